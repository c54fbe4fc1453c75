#pragma once
#include <QListWidget>
#include <QStringList>
#include "memberlists/frmUyeliste.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"
#include "support/ListChecks.h"

namespace vk::test {


// A small library for the four member lists (today is 10 March 2026, the work
// period the first quarter of 2026):
//  members  m1 101 Şule Işık 5-Ç (f), m2 102 İpek Çınar 5-Ç (f, VIP, debt 2,50 TL),
//           m3 103 Ömer Ünal Hazırlık (deleted, debt, holds a copy), m4 104 Can Öz hazırlık
//           (closed, debt 5,00 TL), m5 105 Ilgaz İnce 5-A (blocked), m6 106 Zeynep Şen 5-A (f, debt 12,00 TL)
//  titles   t1 "Ali Baba" (Roman, 100 pages), t2 "Çalıkuşu" (Öykü, 300 pages)
//  loans    open: m1 twice (one overdue), m2, m3 (overdue); returned: m1 twice and m2 once in
//           the period, m5 once lent and returned today and once lent yesterday, m4 in 2025
class MemberListFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = false;
        permissions.fill(false);
        permissions[7] = true;
        liveSettings().donemBaslangic = QDate(2026, 1, 1);
        liveSettings().donemBitis = QDate(2026, 3, 31);
        liveSettings().chkSinif = 1;
        auto member = [&](const char* numara, const char* ad, const char* soyadi, const char* sinif, const char* bitis,
                          int vip, int aktif, int bloke, int borcu, int bayan, int silindi) {
            return insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, bitis, vip, aktif, bloke, borcu, bayan, "
                                         "silindi) values (?,?,?,?,?,?,?,?,?,?,?)"),
                          {QString::fromLatin1(numara), QString::fromUtf8(ad), QString::fromUtf8(soyadi), QString::fromUtf8(sinif),
                           bitis ? QVariant(QString::fromLatin1(bitis)) : QVariant(), vip, aktif, bloke, borcu, bayan, silindi});
        };
        m1 = member("101", "Şule", "Işık", "5-Ç", "2026-12-01 00:00:00", 0, 1, 0, 0, 1, 0);
        m2 = member("102", "İpek", "Çınar", "5-Ç", "2025-01-02 00:00:00", 1, 1, 0, 250, 1, 0);
        m3 = member("103", "Ömer", "Ünal", "Hazırlık", nullptr, 0, 1, 0, 1000, 0, 1);
        m4 = member("104", "Can", "Öz", "hazırlık", nullptr, 0, 0, 0, 500, 0, 0);
        m5 = member("105", "Ilgaz", "İnce", "5-A", "2025-06-15 00:00:00", 0, 1, 1, 0, 0, 0);
        m6 = member("106", "Zeynep", "Şen", "5-A", nullptr, 0, 1, 0, 1200, 1, 0);

        auto title = [&](const char* adi, const char* turu, int sayfa) {
            return insert(QStringLiteral("insert into kitap (barkod, adi, yazari, turu, dolap, sayfa, adet) values (?,?,?,?,?,?,1)"),
                          {QStringLiteral("00000000000%1").arg(adi[0] == 'A' ? 1 : 2, 2, 10, QLatin1Char('0')),
                           QString::fromUtf8(adi), QStringLiteral("Yazar"), QString::fromUtf8(turu), QStringLiteral("A1"), sayfa});
        };
        t1 = title("Ali Baba", "Roman", 100);
        t2 = title("Çalıkuşu", "Öykü", 300);
        auto copy = [&](qint64 book, const char* kodnum) {
            return insert(QStringLiteral("insert into kodlist (kitapId, kodnum) values (?,?)"), {book, QString::fromLatin1(kodnum)});
        };
        const qint64 c1 = copy(t1, "1"), c2 = copy(t1, "2"), c3 = copy(t2, "1"), c4 = copy(t2, "2"), c5 = copy(t2, "3");
        auto loan = [&](qint64 c, qint64 m, const char* verilis, const char* alinma, int geldi) {
            insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, gelecek, alinma, geldi) values (?,?,?,?,?,?)"),
                   {c, m, QString::fromLatin1(verilis), geldi ? QVariant() : QVariant(QStringLiteral("2026-03-09 00:00:00")),
                    alinma ? QVariant(QString::fromLatin1(alinma)) : QVariant(), geldi});
        };
        loan(c1, m1, "2026-03-01 00:00:00", nullptr, 0);
        loan(c5, m1, "2026-03-08 00:00:00", nullptr, 0);
        loan(c3, m2, "2026-03-02 00:00:00", nullptr, 0);
        loan(c2, m3, "2026-02-01 00:00:00", nullptr, 0);
        loan(c2, m1, "2026-01-10 00:00:00", "2026-01-20 00:00:00", 1);
        loan(c4, m1, "2026-02-01 00:00:00", "2026-02-10 00:00:00", 1);
        loan(c4, m2, "2026-01-05 00:00:00", "2026-01-06 00:00:00", 1);
        loan(c4, m5, "2026-03-10 00:00:00", "2026-03-10 00:00:00", 1);
        loan(c1, m5, "2026-03-09 00:00:00", "2026-03-10 00:00:00", 1);
        loan(c3, m4, "2025-05-01 00:00:00", "2025-05-10 00:00:00", 1);
    }
    void TearDown() override
    {
        windowServices().reset();
        LibraryTest::TearDown();
    }

    frmUyeliste& open(int kind)
    {
        auto& w = form<frmUyeliste>();
        w.ListNo = kind;
        w.show();
        return w;
    }
    // Each listed row as the values of `fields` joined by "|".
    static QStringList rows(frmUyeliste& w, const QStringList& fields) { return test::joinedRows(*w.adoAra, fields); }
    static QStringList numbers(frmUyeliste& w) { return rows(w, {QStringLiteral("numara")}); }
    static void tickOnly(QListWidget* list, const QStringList& items)
    {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(items.contains(list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    qint64 m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, t1 = 0, t2 = 0;
};

} // namespace vk::test
