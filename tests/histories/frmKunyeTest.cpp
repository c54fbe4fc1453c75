#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include "histories/HistoryFixture.h"
#include "histories/frmKunye.h"
#include "shared/Ean13.h"
#include "shared/PeriodFilter.h"
#include "shared/PrintPreview.h"
#include "shared/Stores.h"

namespace vk::test {
namespace {

class frmKunyeTest : public HistoryTest {
protected:
    frmKunye& open(const QString& number = {})
    {
        WindowRequest r(QStringLiteral("frmKunye"), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"));
        if (!number.isEmpty()) r.set(QStringLiteral("txtAra"), number).call(QStringLiteral("btnGoster_Click"), QVariant());
        EXPECT_TRUE(windowServices().open(r));
        return form<frmKunye>();
    }
    // Lend date and member number of each row shown.
    static QStringList rows(const frmKunye& w)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r) out << w.cellText(r, 6) + QLatin1Char(' ') + w.cellText(r, 3);
        return out;
    }
};

TEST_F(frmKunyeTest, ListsTheTitlesLoansForEachPeriodKind)
{
    frmKunye& w = open(QStringLiteral("0000000000111"));
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Kitap Künyesi: Çalıkuşu"));
    EXPECT_EQ(w.k_barkod, QStringLiteral("0000000000111"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Çalıkuşu"));
    EXPECT_EQ(w.k_yazar, QStringLiteral("Reşat Nuri"));
    // The work period, by member number: loans of a deleted copy and to a deleted member included.
    EXPECT_EQ(rows(w), (QStringList{"05.01.2026 100", "02.02.2026 101", "10.03.2026 101", "09.03.2026 102"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("4 defa okundu"));
    EXPECT_EQ(w.tarih->Label2->text(), QStringLiteral("01 Ocak 2026 Perşembe ile 30 Haziran 2026 Salı arasındaki kayıtlar"));
    EXPECT_EQ(w.tarih->cmbsinirtur->count(), 5); // no "all records" here

    struct Case {
        int kind;
        QDate alt, ust, monthYear;
        QStringList expected;
        const char* sentence;
    };
    const Case cases[] = {
        {0, QDate(2026, 3, 9), {}, {}, {"09.03.2026 102"}, "09 Mart 2026 Pazartesi"},
        {1, {}, {}, {}, {"09.03.2026 102", "10.03.2026 101"}, "09 Mart 2026 Pazartesi ile 15 Mart 2026 Pazar arasındaki kayıtlar"},
        {2, {}, {}, QDate(2025, 2, 1), {"02.02.2026 101"}, nullptr}, // the month of today's year
        {3, {}, {}, QDate(2025, 6, 1), {"31.12.2025 100"}, nullptr},
        // Both end days included, a reversed range put in order.
        {4, QDate(2026, 2, 2), QDate(2026, 1, 5), {}, {"05.01.2026 100", "02.02.2026 101"}, nullptr},
        {4, QDate(2026, 1, 6), QDate(2026, 2, 1), {}, {}, nullptr},
    };
    w.cmbAlan->setCurrentIndex(3); // by lend date
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.alt.isValid()) w.tarih->setPickers(c.alt, c.ust);
        if (c.monthYear.isValid()) w.tarih->setMonthYear(c.monthYear);
        w.tarih->setKind(c.kind);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), c.expected);
        EXPECT_EQ(w.lblBilgi->text(), QString::number(c.expected.size()) + QStringLiteral(" defa okundu"));
        if (c.sentence) { EXPECT_EQ(w.tarih->Label2->text(), QString::fromUtf8(c.sentence)); }
    }
}

TEST_F(frmKunyeTest, SortsByEachColumnBothWays)
{
    frmKunye& w = open(QStringLiteral("0000000000111"));
    EXPECT_EQ(w.cmbAlan->count(), 5);
    EXPECT_EQ(w.cmbAlan->itemText(2), QStringLiteral("Sınıfı"));
    struct Case {
        int entry;
        QStringList ascending, descending; // ties keep the lending order both ways
    };
    const Case cases[] = {
        {0, {"05.01.2026 100", "02.02.2026 101", "10.03.2026 101", "09.03.2026 102"},
         {"09.03.2026 102", "02.02.2026 101", "10.03.2026 101", "05.01.2026 100"}},
        {1, {"05.01.2026 100", "02.02.2026 101", "10.03.2026 101", "09.03.2026 102"},
         {"09.03.2026 102", "02.02.2026 101", "10.03.2026 101", "05.01.2026 100"}},
        {2, {"02.02.2026 101", "10.03.2026 101", "09.03.2026 102", "05.01.2026 100"},
         {"05.01.2026 100", "09.03.2026 102", "02.02.2026 101", "10.03.2026 101"}},
        {3, {"05.01.2026 100", "02.02.2026 101", "09.03.2026 102", "10.03.2026 101"},
         {"10.03.2026 101", "09.03.2026 102", "02.02.2026 101", "05.01.2026 100"}},
        {4, {"05.01.2026 100", "09.03.2026 102", "02.02.2026 101", "10.03.2026 101"},
         {"02.02.2026 101", "10.03.2026 101", "05.01.2026 100", "09.03.2026 102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        w.cmbAlan->setCurrentIndex(c.entry);
        w.optOlcut[0]->setChecked(true);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), c.ascending);
        w.optOlcut[1]->setChecked(true);
        w.btnGoster_Click();
        EXPECT_EQ(rows(w), c.descending);
    }
    // Headings: a click chooses the column's entry keeping the direction, a second flips it;
    // with automatic listing each click lists again.
    w.chkotoList->setChecked(true);
    w.optOlcut[0]->setChecked(true);
    w.gridListe_HeadClick(4); // "Adı Soyadı"
    EXPECT_EQ(w.cmbAlan->currentText(), QStringLiteral("Adı Soyadı"));
    EXPECT_TRUE(w.ascending());
    EXPECT_EQ(rows(w).first(), QStringLiteral("05.01.2026 100"));
    w.gridListe_HeadClick(4);
    EXPECT_FALSE(w.ascending());
    EXPECT_EQ(rows(w).first(), QStringLiteral("09.03.2026 102"));
    w.gridListe_HeadClick(7); // "Ödünç Veren": the direction stays descending
    EXPECT_EQ(w.cmbAlan->currentIndex(), 4);
    EXPECT_FALSE(w.ascending());
    EXPECT_EQ(rows(w).first(), QStringLiteral("02.02.2026 101"));
    w.gridListe_HeadClick(1); // a hidden column chooses nothing
    EXPECT_EQ(w.cmbAlan->currentIndex(), 4);
}

// The number typed is brought to its stored form, with and without the reader option;
// a number shared by a deleted and a live title shows the live title and its loans only.
TEST_F(frmKunyeTest, LooksUpTheStoredNumberAndTheLiveRecord)
{
    frmKunye& w = open();
    struct Case {
        bool reader;
        QString typed;
    };
    const Case cases[] = {{false, QStringLiteral("111")}, {true, QStringLiteral("111")}, {true, ean13(QStringLiteral("111"))}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        liveSettings().chkBarkodKitap = c.reader;
        w.txtAra->setText(c.typed);
        w.btnGoster_Click();
        EXPECT_EQ(w.txtAra->text(), QStringLiteral("0000000000111"));
        EXPECT_EQ(w.rowCount(), 4);
    }
    liveSettings().chkBarkodKitap = false;

    w.cmbAlan->setCurrentIndex(3); // by lend date
    w.txtAra->setText(QStringLiteral("222"));
    w.btnGoster_Click();
    EXPECT_EQ(w.k_adi, QStringLiteral("Yeni Kitap"));
    EXPECT_EQ(w.k_yazar, QStringLiteral("Yazar Y"));
    // The live title's loans (one still out), never those of the deleted title on its number.
    EXPECT_EQ(rows(w), (QStringList{"10.02.2026 102", "15.02.2026 100", "02.03.2026 102", "06.03.2026 100"}));
    EXPECT_EQ(w.cellText(0, 4), QStringLiteral("Can Öz")); // the deleted member's loan of the live title
    EXPECT_EQ(w.cellText(2, 4), QStringLiteral("Deniz Ak"));

    // A deleted title: found and shown as deleted, with its own loans.
    w.txtAra->setText(QStringLiteral("444"));
    w.btnGoster_Click();
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Kitap Künyesi: Silinmiş (Silinmiş Kayıt)"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Silinmiş"));
    EXPECT_EQ(rows(w), (QStringList{"01.02.2026 104", "20.02.2026 100"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("2 defa okundu"));

    // No such title: the message; the list empties and so does the identity shown before.
    w.txtAra->setText(QStringLiteral("111"));
    w.btnGoster_Click();
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("4 defa okundu"));
    dialogs.expectMessage(MsgResult::Ok);
    w.txtAra->setText(QStringLiteral("999"));
    w.btnGoster_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Aradığınız Kitap Bulunamadı"));
    EXPECT_EQ(w.rowCount(), 0);
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("0 defa okundu"));
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Kitap Künyesi"));
    EXPECT_EQ(w.k_adi, QString());
    EXPECT_EQ(w.k_barkod, QString());
    EXPECT_EQ(w.shownRecordId(), 0);

    // An empty box: the blinking line, nothing else changes.
    w.txtAra->setText(QStringLiteral("111"));
    w.btnGoster_Click();
    w.txtAra->clear();
    w.btnGoster_Click();
    EXPECT_EQ(w.velmoraErrlblHatamsg->text(), QStringLiteral("Kitabın Barkod Numarasını Giriniz"));
    EXPECT_TRUE(w.velmoraErrTimer->isActive());
    EXPECT_EQ(w.velmoraErrTimer->interval(), 750);
    EXPECT_EQ(w.k_adi, QStringLiteral("Çalıkuşu"));
    w.txtAra->setText(QStringLiteral("111"));
    w.btnGoster_Click();
    EXPECT_FALSE(w.velmoraErrTimer->isActive());
    EXPECT_TRUE(w.velmoraErr->isHidden());
}

TEST_F(frmKunyeTest, AutomaticListingFollowsThePeriodAndIsRemembered)
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List"), 1);
    // Opened with no number: the load's listing meets the empty box.
    frmKunye& w = open();
    EXPECT_TRUE(w.chkotoList->isChecked());
    EXPECT_TRUE(w.velmoraErrTimer->isActive());
    EXPECT_EQ(w.velmoraErrlblHatamsg->text(), QStringLiteral("Kitabın Barkod Numarasını Giriniz"));
    w.txtAra->setText(QStringLiteral("0000000000111"));
    w.tarih->setKind(PeriodFilter::ThisWeek);
    EXPECT_EQ(w.rowCount(), 2);
    w.tarih->setKind(PeriodFilter::ThisPeriod);
    EXPECT_EQ(w.rowCount(), 4);
    w.tarih->tektrh_Click(false); // one day: the day picker's
    EXPECT_EQ(w.tarih->cmbsinirtur->itemText(4), QStringLiteral("Bu Tarih"));
    EXPECT_EQ(w.rowCount(), 0); // the work period's first day
    w.tarih->alt->setDate(QDate(2026, 1, 5));
    EXPECT_EQ(rows(w), QStringList{"05.01.2026 100"});
    w.tarih->tektrh_Click(true);
    EXPECT_EQ(w.tarih->cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem Kayıtları"));

    EXPECT_EQ(w.rowCount(), 4);
    w.chkotoList->click();
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List")), 0);
    w.tarih->setKind(PeriodFilter::ThisWeek);
    EXPECT_EQ(w.rowCount(), 4); // unchanged until listed
}

TEST_F(frmKunyeTest, PrintAndExportNeedTheRightAndRows)
{
    frmKunye& w = open();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Yazdırılacak Kayıt Yok"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_TRUE(shell.files.isEmpty());

    w.close();
    permissions[8] = false;
    frmKunye& v = open(QStringLiteral("111"));
    EXPECT_FALSE(v.tbYazdir->isVisible());
    EXPECT_FALSE(v.tbExcel->isVisible());
    v.handleKey(Qt::Key_P, Qt::ControlModifier);
    v.handleKey(Qt::Key_F7, Qt::NoModifier);
    v.toolform_ButtonClick(QStringLiteral("excel"));
    v.toolform_ButtonClick(QStringLiteral("yazdir"));
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_TRUE(shell.files.isEmpty());
}

} // namespace
} // namespace vk::test
