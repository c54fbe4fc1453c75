#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include "histories/HistoryFixture.h"
#include "histories/frmKunyeUye.h"
#include "members/PhotoStore.h"
#include "memberlists/MemberListsWindows.h"
#include "memberlists/frmUyeliste.h"
#include "shared/Ean13.h"
#include "shared/PeriodFilter.h"
#include "shared/ResultModel.h"

namespace vk::test {
namespace {

class frmKunyeUyeTest : public HistoryTest {
protected:
    frmKunyeUye& open(const QString& number = {})
    {
        WindowRequest r(QStringLiteral("frmKunyeUye"), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"));
        if (!number.isEmpty()) r.set(QStringLiteral("txtAra"), number).call(QStringLiteral("btnGoster_Click"), QVariant());
        EXPECT_TRUE(windowServices().open(r));
        return form<frmKunyeUye>();
    }
    // Lend date and title of each row shown.
    static QStringList rows(const frmKunyeUye& w)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r) out << w.cellText(r, 8) + QLatin1Char(' ') + w.cellText(r, 5);
        return out;
    }
};

TEST_F(frmKunyeUyeTest, ListsReturnedLoansForEachPeriodKindAndSort)
{
    frmKunyeUye& w = open(QStringLiteral("100"));
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Üye Künyesi: Ali Kaya"));
    EXPECT_EQ(w.k_numara, QStringLiteral("100"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Ali Kaya"));
    EXPECT_EQ(w.k_sinif, QStringLiteral("9-A"));
    // The work period by barcode: returned loans only, deleted titles and copies included.
    EXPECT_EQ(rows(w), (QStringList{"05.01.2026 Çalıkuşu", "15.02.2026 Yeni Kitap", "04.03.2026 Eski Kitap"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("3 adet Kitap okundu"));

    struct Sort {
        int entry;
        QStringList ascending, descending;
    };
    const QString l1 = QStringLiteral("05.01.2026 Çalıkuşu"), l11 = QStringLiteral("15.02.2026 Yeni Kitap"),
                  l12 = QStringLiteral("04.03.2026 Eski Kitap");
    const Sort sorts[] = {
        {0, {l1, l11, l12}, {l11, l12, l1}},  // barcode; the shared number keeps the lending order
        {1, {l1, l12, l11}, {l11, l12, l1}},  // title
        {2, {l12, l1, l11}, {l11, l1, l12}},  // author
        {3, {l11, l1, l12}, {l12, l1, l11}},  // type
        {4, {l1, l11, l12}, {l12, l11, l1}},  // lend date
        {5, {l1, l11, l12}, {l12, l1, l11}},  // librarian
    };
    for (const Sort& s : sorts) {
        SCOPED_TRACE(s.entry);
        w.cmbAlan->setCurrentIndex(s.entry);
        w.optOlcut[0]->setChecked(true);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), s.ascending);
        w.optOlcut[1]->setChecked(true);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), s.descending);
    }

    struct Kind {
        int kind;
        QDate alt, monthYear;
        QStringList expected;
    };
    const Kind kinds[] = {
        {0, QDate(2026, 3, 4), {}, {l12}},
        {1, {}, {}, {}},
        {2, {}, QDate(2025, 2, 1), {l11}},
        {3, {}, QDate(2025, 6, 1), {"31.12.2025 Sinekli Bakkal", "31.12.2025 Çalıkuşu"}}, // one of a deleted copy
        {5, {}, {}, {"31.12.2025 Sinekli Bakkal", "31.12.2025 Çalıkuşu", l1, l11, l12}},
    };
    w.cmbAlan->setCurrentIndex(4);
    w.optOlcut[0]->setChecked(true);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        if (k.alt.isValid()) w.tarih->setPickers(k.alt, QDate());
        if (k.monthYear.isValid()) w.tarih->setMonthYear(k.monthYear);
        w.tarih->setKind(k.kind);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), k.expected);
    }
    EXPECT_EQ(w.tarih->Label2->text(), QStringLiteral("Tarih sınırlaması yok"));
    EXPECT_TRUE(w.tarih->Label3->isHidden());
}

// A number shared by a deleted and a live member shows the live member and only his loans.
TEST_F(frmKunyeUyeTest, FindsTheLiveMemberByTheStoredNumber)
{
    frmKunyeUye& w = open(QStringLiteral("102"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Deniz Ak"));
    EXPECT_EQ(w.k_sinif, QStringLiteral("11"));
    EXPECT_EQ(w.shownMemberId(), m4);
    w.cmbAlan->setCurrentIndex(4);
    w.btnGoster_Click();
    EXPECT_EQ(rows(w), (QStringList{"20.01.2026 Eski Kitap", "02.03.2026 Yeni Kitap"}));

    struct Case {
        const char* number;
        const char* caption;
        int rows;
    };
    // A member whose loans are all out: found, nothing listed. A deleted member: found and
    // shown as deleted, with his own returned loans.
    for (const Case& c : {Case{"103", "Üye Künyesi: Eda Su", 0}, Case{"104", "Üye Künyesi: Fikret Gül (Silinmiş Kayıt)", 1}}) {
        w.txtAra->setText(QString::fromLatin1(c.number));
        w.btnGoster_Click();
        EXPECT_EQ(w.lblGridCaption->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.rowCount(), c.rows);
        EXPECT_EQ(w.lblBilgi->text(), QString::number(c.rows) + QStringLiteral(" adet Kitap okundu"));
    }

    // The reader option reads a scanned card as its number; without it the text is kept.
    liveSettings().chkBarkodUye = true;
    w.txtAra->setText(ean13(QStringLiteral("100")));
    w.btnGoster_Click();
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("100"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Ali Kaya"));
    liveSettings().chkBarkodUye = false;
    dialogs.expectMessage(MsgResult::Ok);
    w.txtAra->setText(QStringLiteral("00100"));
    w.btnGoster_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Aradığınız Üye Bulunamadı"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Üye Bul"));
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("00100"));
    // Nothing found: no name, no count, no photo of the member shown before.
    EXPECT_EQ(w.k_adi, QString());
    EXPECT_EQ(w.k_numara, QString());
    EXPECT_EQ(w.shownMemberId(), 0);
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Üye Künyesi"));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("0 adet Kitap okundu"));
    EXPECT_EQ(w.rowCount(), 0);

    w.txtAra->clear();
    w.btnGoster_Click();
    EXPECT_EQ(w.velmoraErrlblHatamsg->text(), QStringLiteral("Üyenin Numarasını Giriniz"));
}

// With the reader option a number is looked up as the loan desk looks it up: as typed
// first, then as the stored form of a scanned card, so each finds its own member.
TEST_F(frmKunyeUyeTest, TypedAndScannedNumbersFindTheirOwnMemberWithTheReaderOption)
{
    insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi) VALUES ('12', 'On', 'İki')"));
    insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi) VALUES ('12-A', 'On', 'İki A')"));
    insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi) VALUES ('000123', 'Sıfırlı', 'Numara')"));
    insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi) VALUES ('123', 'Yüz', 'Yirmi Üç')"));
    liveSettings().chkBarkodUye = true;
    frmKunyeUye& w = open();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.txtAra);
    const struct { const char* typed; const char* number; const char* name; } cases[] = {
        {"12-A", "12-A", "On İki A"},
        {"0000000000123", "12", "On İki"}, // the card of member 12
        {"000123", "000123", "Sıfırlı Numara"},
        {"0000000001236", "123", "Yüz Yirmi Üç"},
        {"12", "12", "On İki"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.txtAra->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(w.k_numara, QString::fromLatin1(c.number));
        EXPECT_EQ(w.k_adi, QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(frmKunyeUyeTest, ShowsThePhotoOfTheMemberFound)
{
    QImage photo(40, 40, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(PhotoStore::write(m1, photo));
    frmKunyeUye& w = open(QStringLiteral("100"));
    EXPECT_TRUE(w.imgFoto->isVisible());
    EXPECT_FALSE(w.imgFoto->pixmap().isNull());
    // The next member has none: the placeholder shows again.
    w.txtAra->setText(QStringLiteral("101"));
    w.btnGoster_Click();
    EXPECT_FALSE(w.imgFoto->isVisible());
    EXPECT_TRUE(w.lblFoto->isVisible());
    // A number no member holds: the photo shown before goes too.
    w.txtAra->setText(QStringLiteral("100"));
    w.btnGoster_Click();
    ASSERT_TRUE(w.imgFoto->isVisible());
    dialogs.expectMessage(MsgResult::Ok);
    w.txtAra->setText(QStringLiteral("999"));
    w.btnGoster_Click();
    EXPECT_FALSE(w.imgFoto->isVisible());
    EXPECT_TRUE(w.lblFoto->isVisible());
}

// The member lists open the history on the row's member over the lists' own days, and
// come back when it closes.
TEST_F(frmKunyeUyeTest, MemberListsOpenItOverTheirPeriod)
{
    connectMemberListsWindows();
    sql(QStringLiteral("UPDATE uye SET aktif=1, suresiz=1"));
    frmUyeliste& list = form<frmUyeliste>();
    list.ListNo = 0;
    list.show();
    list.tarih->setPickers(QDate(2026, 2, 1), QDate(2026, 2, 28));
    int row = -1;
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.adoAra->value(r, QStringLiteral("numara")).toString() == QLatin1String("100")) row = r;
    ASSERT_GE(row, 0);
    list.setCurrentRow(row);
    list.handleKey(Qt::Key_N, Qt::ControlModifier);

    frmKunyeUye& w = form<frmKunyeUye>();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(list.isVisible());
    EXPECT_EQ(w.frmName, QStringLiteral("frmUyeliste"));
    EXPECT_EQ(w.tarih->periodKind(), int(PeriodFilter::ThisPeriod));
    EXPECT_EQ(w.tarih->periodStart, QDate(2026, 2, 1));
    EXPECT_EQ(w.tarih->periodEnd, QDate(2026, 2, 28));
    EXPECT_EQ(rows(w), QStringList{"15.02.2026 Yeni Kitap"});
    w.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.isVisible());

    // From the main window the work period is the start again.
    frmKunyeUye& again = open(QStringLiteral("100"));
    EXPECT_EQ(again.tarih->periodStart, QDate(2026, 1, 1));
    EXPECT_EQ(again.rowCount(), 3);
}

} // namespace
} // namespace vk::test
