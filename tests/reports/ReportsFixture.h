#pragma once
#include <QHash>
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "reports/ReportsWindows.h"
#include "reports/frmRaporlar.h"
#include "preview/PreviewFixture.h"

namespace vk::test {

// Loans across two librarians (one whose name is cut in the stored label), many days,
// a deleted title, a deleted copy and a deleted member; a deleted account; the work
// period February to March 2026; today Tuesday 10 March 2026.
//   L1 copy 123/1 to 100, lent 02.03 by Ayşe, still out
//   L2 copy 123/2 to 101, lent 09.03 by Mehmet, still out
//   L3 copy 456/1 (deleted) to 100, lent 10.02 by Ayşe, back 10.03 to Mehmet
//   L4 copy 789/1 (deleted title) to 102 (deleted member), lent 10.03 by Mehmet, out
//   L5 copy 456/2 to 101, lent 15.01 by Mehmet, back 01.02 to Ayşe
//   L6 copy 123/1 to 101, lent 20.02 by Ayşe, back 01.03 to Ayşe
class ReportsTest : public PreviewTest {
protected:
    const QString ayse = QStringLiteral("Ayşe Yılmaz(ayse)");
    const QString mehmet = QStringLiteral("Mehmet Kemal Karaosman(mkemal)"); // as the loan desk stored it

    void SetUp() override
    {
        PreviewTest::SetUp();
        sql(QStringLiteral("INSERT INTO tbuser (adi, username, silindi) VALUES (?,?,0),(?,?,0),(?,?,1)"),
            {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("ayse"), QStringLiteral("Mehmet Kemal Karaosmanoğlu Demir"),
             QStringLiteral("mkemal"), QStringLiteral("Zeki Uzun"), QStringLiteral("zeki")});
        sql(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, dolap, silindi) VALUES (?,?,?,?,0),(?,?,?,?,0),(?,?,?,?,1)"),
            {QStringLiteral("0000000000123"), QStringLiteral("Çalıkuşu"), QStringLiteral("=1+1"), QStringLiteral(" A1 "),
             QStringLiteral("0000000000456"), QStringLiteral("Aşk-ı Memnu"), QStringLiteral("Halit Ziya"), QStringLiteral("B2"),
             QStringLiteral("0000000000789"), QStringLiteral("Eski Kitap"), QStringLiteral("Yok"), QStringLiteral("C3")});
        sql(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, silindi, gelecek) VALUES (1,'1',0,?),(1,'2',0,?),(2,'1',1,NULL),"
                           "(3,'1',0,?),(2,'2',0,NULL)"),
            {QStringLiteral("2026-03-16 00:00:00"), QStringLiteral("2026-03-23 00:00:00"), QStringLiteral("2026-03-24 00:00:00")});
        sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, silindi) VALUES ('100','Ali','Kaya',0),('101','Zeynep','Şen',0),"
                           "('102','Silinen','Üye',1)"));
        struct Loan { int copy, member; const char *lent, *back, *veren, *alan; };
        const Loan loans[] = {
            {1, 1, "2026-03-02", nullptr, "a", nullptr},
            {2, 2, "2026-03-09", nullptr, "m", nullptr},
            {3, 1, "2026-02-10", "2026-03-10", "a", "m"},
            {4, 3, "2026-03-10", nullptr, "m", nullptr},
            {5, 2, "2026-01-15", "2026-02-01", "m", "a"},
            {1, 2, "2026-02-20", "2026-03-01", "a", "a"},
        };
        auto who = [this](const char* w) { return !w ? QVariant() : QVariant(*w == 'a' ? ayse : mehmet); };
        auto day = [](const char* d) { return d ? QVariant(QString::fromLatin1(d) + QStringLiteral(" 00:00:00")) : QVariant(); };
        for (const Loan& l : loans)
            sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma, veren, alan) VALUES (?,?,?,?,?,?,?)"),
                {l.copy, l.member, day(l.lent), l.back ? 1 : 0, day(l.back), who(l.veren), who(l.alan)});

        liveSettings().donemBaslangic = QDate(2026, 2, 1);
        liveSettings().donemBitis = QDate(2026, 3, 31);
        permissions[8] = true;
        connectReportsWindows();
        windowServices().clearRecorded();
        clearRecordedReports();
    }

    void TearDown() override
    {
        Forms::reset();
        permissions.fill(false);
        PreviewTest::TearDown();
    }

    frmRaporlar& open()
    {
        EXPECT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmRaporlar"), WindowMode::Beside)));
        return form<frmRaporlar>();
    }

    // The loans the grid lists, in order, by their names above (the date and the member tell them apart).
    static QStringList listed(const frmRaporlar& w)
    {
        static const QHash<QString, QString> names{
            {QStringLiteral("02.03.2026 100"), QStringLiteral("L1")}, {QStringLiteral("09.03.2026 101"), QStringLiteral("L2")},
            {QStringLiteral("10.03.2026 100"), QStringLiteral("L3")}, {QStringLiteral("10.03.2026 102"), QStringLiteral("L4")},
            {QStringLiteral("01.02.2026 101"), QStringLiteral("L5")}, {QStringLiteral("01.03.2026 101"), QStringLiteral("L6")}};
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r) {
            const QString key = w.cellText(r, 9) + QLatin1Char(' ') + w.cellText(r, 7);
            out << names.value(key, key);
        }
        return out;
    }
};

} // namespace vk::test
