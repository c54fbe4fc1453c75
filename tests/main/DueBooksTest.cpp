/*
 * Drives the panel of loans due on a chosen day and the quick-search box, mostly by calling their
 * handlers directly, then reads the widgets back. Both lead to the window frmOdunc, and the tests
 * inspect the recorded request for it: the values set and the calls asked for. The panel and the
 * search box are built as fixture members, before SetUp runs, so whatever depends on rows or
 * permissions has to wait for prepare() or a later handler.
 */
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include "CirculationFixture.h"
#include "main/DueBooksPanel.h"
#include "main/QuickSearch.h"
#include "shared/Ean13.h"
#include "shared/LiveSettings.h"

namespace vk {
namespace {

// Surrounds one loan that belongs in today's list with near misses, each of which fails a single
// condition. A filter dropped from the query adds a row and breaks the count of one.
class DueBooksTest : public test::CirculationTest {
protected:
    void SetUp() override
    {
        CirculationTest::SetUp();
        // Slot 2 makes the panel's buttons available. It is set after the base set-up and before a
        // test calls prepare(), which reads it.
        permissions[2] = true;
        const qint64 a = title(QStringLiteral("Çalıkuşu"), false, QStringLiteral("0000000012345"));
        const qint64 gone = title(QStringLiteral("Silinen Kitap"), true, QStringLiteral("0000000000777"));
        const qint64 ali = member(QStringLiteral("101"), QStringLiteral("Ali"));
        const qint64 left = member(QStringLiteral("102"), QStringLiteral("Veli"), true);
        const qint64 a1 = copy(a, QStringLiteral("1"));
        const qint64 a2 = copy(a, QStringLiteral("2"));
        const qint64 a3 = copy(a, QStringLiteral("3"));
        const qint64 a4 = copy(a, QStringLiteral("4"));
        const qint64 a5 = copy(a, QStringLiteral("5"));
        const qint64 a6 = copy(a, QStringLiteral("6"));
        const qint64 a7 = copy(a, QStringLiteral("7"));
        const qint64 g1 = copy(gone, QStringLiteral("1"));
        copyDueToday = a1;
        dueToday = lend(a1, ali, 1, 10);
        lend(a2, ali, 1, 9);                                   // overdue since yesterday
        const qint64 back = lend(a3, ali, 1, 10);              // returned already
        // Taking the copy back clears gelecek and sets geldi, so this loan no longer counts
        // although it was due on the 10th.
        takeBack(back, 5);
        lend(a4, left, 1, 10);                                 // deleted member
        lend(g1, ali, 1, 10);                                  // deleted title
        lend(a5, ali, 1, 10);
        sql(QStringLiteral("UPDATE kodlist SET silindi = 1 WHERE id = ?"), {a5});   // deleted copy
        const qint64 late = lend(a6, ali, 1, 10);              // due at a later time of that day
        // Only the loan row gets the later time; the copy row keeps midnight. Since the list for
        // the 10th must not contain copy 6, the time of day in odunc matters.
        sql(QStringLiteral("UPDATE odunc SET gelecek = '2026-03-10 23:59:30' WHERE id = ?"), {late});
        dueLater = lend(a7, ali, 2, 12);
    }
    qint64 dueToday = 0, dueLater = 0, copyDueToday = 0;
    QWidget host;
    // Declared after host because it takes that widget's address: members are built in this order
    // and destroyed in reverse, so host outlives the panel.
    DueBooksPanel panel{&host};
};

TEST_F(DueBooksTest, TheChosenDayListsExactlyTheLoansDueThatDay)
{
    panel.slidePauseMs = 0;
    panel.prepare();
    // Button 0 opens the panel and button 1 closes it. isHidden() is used because host is never
    // shown here, and isVisible() would be false for its children whatever their own state.
    EXPECT_FALSE(panel.btnOduncGoster[0]->isHidden());
    // The closed panel stands at -14000 and the open one at 120, so the left edge tells the two
    // states apart.
    EXPECT_EQ(panel.leftTwips(), -14000);
    panel.btnOduncGoster_Click(0);                             // today: filled on opening
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(panel.leftTwips(), 120);
    ASSERT_EQ(panel.dataRows(), 1);
    // Table row 0 is the first data row, since the header isn't counted here. liste_MouseDown
    // counts it, so the same loan is row 1 there.
    EXPECT_EQ(panel.liste->item(0, 1)->text(), QStringLiteral("0000000012345"));
    EXPECT_EQ(panel.liste->item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(panel.liste->item(0, 3)->text(), QStringLiteral("Çalıkuşu"));
    EXPECT_EQ(panel.liste->item(0, 8)->text(), QStringLiteral("Ali Yılmaz"));
    EXPECT_EQ(panel.liste->item(0, 9)->text(), QStringLiteral("Geri Al"));
    EXPECT_TRUE(panel.liste->item(0, 9)->font().underline());
    EXPECT_TRUE(panel.frmeOduncBilgi->isHidden());

    // Choosing the date is enough to refill the list; no click handler is called. Copy 7 is the
    // only loan due on the 12th.
    panel.dtOduncKitaplar->setSelectedDate(QDate(2026, 3, 12));
    ASSERT_EQ(panel.dataRows(), 1);
    EXPECT_EQ(panel.liste->item(0, 2)->text(), QStringLiteral("7"));

    panel.dtOduncKitaplar->setSelectedDate(QDate(2026, 3, 11));
    EXPECT_EQ(panel.dataRows(), 0);
    EXPECT_FALSE(panel.frmeOduncBilgi->isHidden());
    EXPECT_EQ(panel.lblOduncBilgi->text(), QStringLiteral("Bu Gün Geri Gelecek Kitap Bulunamadı"));

    // Closing and opening again on another date keeps that date's rows.
    panel.btnOduncGoster_Click(1);
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.leftTwips(), -14000);
    // Moves copy 7 to the 11th, the date still chosen, while the panel is closed. A fresh query on
    // opening would now find one row, so the zero below proves that the old rows were kept.
    sql(QStringLiteral("UPDATE odunc SET gelecek = ? WHERE id = ?"), {day(11), dueLater});
    sql(QStringLiteral("UPDATE kodlist SET gelecek = ? WHERE kodnum = '7'"), {day(11)});
    panel.btnOduncGoster_Click(0);
    EXPECT_EQ(panel.dataRows(), 0);
    panel.Label5_Click();                                      // "Bugün:" goes back to today
    EXPECT_EQ(panel.dtOduncKitaplar->selectedDate(), QDate(2026, 3, 10));
    EXPECT_EQ(panel.dataRows(), 1);
}

TEST_F(DueBooksTest, TheColumnChooserShowsOneBookColumn)
{
    panel.prepare();
    // Columns 4 to 7 share one place: one of them is 2000 wide and the other three are 0. Column 4
    // is the one shown at the start.
    EXPECT_EQ(panel.widthTwips, (std::array<int, 10>{0, 1500, 1200, 3000, 2000, 0, 0, 0, 2000, 900}));
    EXPECT_EQ(panel.cmbKolon->count(), 4);
    panel.cmbKolon->setCurrentIndex(2);                        // "Türü"
    // The chooser's index counts from column 4, so index 2 shows column 6 and sets 4, 5 and 7 to
    // zero width.
    panel.cmbKolon_Click();
    EXPECT_EQ(panel.widthTwips[4], 0);
    EXPECT_EQ(panel.widthTwips[5], 0);
    EXPECT_EQ(panel.widthTwips[6], 2000);
    EXPECT_EQ(panel.widthTwips[7], 0);
    EXPECT_TRUE(panel.liste->isColumnHidden(4));
    EXPECT_FALSE(panel.liste->isColumnHidden(6));
    EXPECT_EQ(panel.liste->horizontalHeaderItem(6)->text(), QStringLiteral("Türü"));
}

TEST_F(DueBooksTest, TheTodayCaptionStandsBoldOnTheSystemWindowColour)
{
    EXPECT_EQ(panel.Label5->text(), QStringLiteral("Bugün:"));
    EXPECT_TRUE(panel.Label5->font().bold());
    // Without auto-fill Qt wouldn't paint the label's own background, and the palette colour
    // checked next would have no visible effect.
    EXPECT_TRUE(panel.Label5->autoFillBackground());
    EXPECT_EQ(panel.Label5->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Base));
    // Proves that the colour is set on the label and not merely inherited from the frame around
    // it.
    EXPECT_NE(panel.Label5->palette().color(QPalette::Window), panel.frmeOdunc->palette().color(QPalette::Window));
}

TEST_F(DueBooksTest, GeriAlOpensTheDeskSearchedOnThatCopy)
{
    panel.slidePauseMs = 0;
    panel.prepare();
    panel.btnOduncGoster_Click(0);
    // Neither click may produce a request: only column 9 of a data row acts.
    panel.liste_MouseDown(0, 9);       // header row
    panel.liste_MouseDown(1, 3);       // another column
    EXPECT_TRUE(windowServices().requests().empty());

    panel.liste_MouseDown(1, 9);
    const WindowRequest* desk = windowServices().last(QStringLiteral("frmOdunc"));
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->mode, WindowMode::Modal);
    // The copy of the row goes as itself, under either reader option: never its title's
    // stored number, which the desk would read again (and might read as another book).
    EXPECT_EQ(desk->value(QStringLiteral("kodlistId")).toLongLong(), copyDueToday);
    EXPECT_FALSE(desk->value(QStringLiteral("txtBarkod")).isValid());
    EXPECT_FALSE(desk->calls(QStringLiteral("bul"), 0));
    EXPECT_EQ(desk->value(QStringLiteral("tabOdunc")).toInt(), 0);

    // Turns the reader option on and repeats the click; the request must still name the copy by
    // its id.
    liveSettings().chkBarkodKitap = true;
    panel.liste_MouseDown(1, 9);
    EXPECT_EQ(windowServices().last(QStringLiteral("frmOdunc"))->value(QStringLiteral("kodlistId")).toLongLong(),
              copyDueToday);
}

TEST_F(DueBooksTest, OnlyLibrariansWhoTakeBooksBackGetThePanel)
{
    // Takes back what SetUp granted. It has to come before prepare(), which decides whether the
    // buttons are hidden.
    permissions[2] = false;
    panel.prepare();
    EXPECT_TRUE(panel.btnOduncGoster[0]->isHidden());
    EXPECT_TRUE(panel.btnOduncGoster[1]->isHidden());
}

// ---- quick search -------------------------------------------------------------------------

class QuickSearchTest : public test::CirculationTest {
protected:
    QWidget host;
    QuickSearch search{&host};
};

TEST_F(QuickSearchTest, HandsTheNumberAsTypedToTheDesk)
{
    EXPECT_EQ(search.txtAra->text(), QStringLiteral("Kitap Numarasını Giriniz"));
    // The prompt is ordinary text in the field, so the search has to recognise it and not send it
    // on as a number.
    search.imgBul_Click();                                   // the prompt: nothing
    search.txtAra_GotFocus();
    EXPECT_EQ(search.txtAra->text(), QString());
    search.imgBul_Click();                                   // empty: nothing
    EXPECT_TRUE(windowServices().requests().empty());

    search.txtAra->setText(QStringLiteral(" 12345 "));
    // Key code 13 is Enter and starts the same search as the button. The blanks around 12345 must
    // arrive untouched, as no trimming happens on this side.
    search.txtAra_KeyDown(13);
    const WindowRequest* desk = windowServices().last(QStringLiteral("frmOdunc"));
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->value(QStringLiteral("txtBarkod")).toString(), QStringLiteral(" 12345 "));
    EXPECT_TRUE(desk->calls(QStringLiteral("bul"), 0));
    EXPECT_EQ(desk->value(QStringLiteral("tabOdunc")).toInt(), 0);
    EXPECT_EQ(search.txtAra->text(), QStringLiteral("Kitap Numarasını Giriniz"));

    // Member search differs in three places: the number goes to txtNumara(1), bul is called with
    // 2, and tabOdunc is 1. For books these are txtBarkod, 0 and 0.
    search.optHizli[1]->click();
    EXPECT_EQ(search.txtAra->text(), QStringLiteral("Üye Numarasını Giriniz"));
    search.txtAra_GotFocus();
    search.txtAra->setText(QStringLiteral("101"));
    search.imgBul_Click();
    desk = windowServices().last(QStringLiteral("frmOdunc"));
    EXPECT_EQ(desk->value(QStringLiteral("txtNumara(1)")).toString(), QStringLiteral("101"));
    EXPECT_TRUE(desk->calls(QStringLiteral("bul"), 2));
    EXPECT_EQ(desk->value(QStringLiteral("tabOdunc")).toInt(), 1);
    EXPECT_EQ(search.txtAra->text(), QStringLiteral("Üye Numarasını Giriniz"));

    search.optHizli[0]->click();
    EXPECT_EQ(search.txtAra->text(), QStringLiteral("Kitap Numarasını Giriniz"));
    // Two searches, two requests: changing the option and the two refused searches added none.
    EXPECT_EQ(windowServices().requests().size(), 2u);
}

TEST_F(QuickSearchTest, ClickingTheSearchButtonKeepsTheTypedNumber)
{
    host.show();
    // A widget gets keyboard focus only in the active window, so host is shown and activated
    // before setFocus().
    QApplication::setActiveWindow(&host);
    search.txtAra->setFocus();
    ASSERT_TRUE(search.txtAra->hasFocus());
    QTest::keyClicks(search.txtAra, QStringLiteral("4711"));
    // A real click, unlike a direct handler call, can move the focus out of the field first. The
    // typed number must survive that and not give way to the prompt.
    QTest::mouseClick(search.imgBul, Qt::LeftButton);
    const WindowRequest* desk = windowServices().last(QStringLiteral("frmOdunc"));
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->value(QStringLiteral("txtBarkod")).toString(), QStringLiteral("4711"));
    host.hide();
}

} // namespace
} // namespace vk
