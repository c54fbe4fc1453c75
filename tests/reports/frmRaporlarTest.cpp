/*
 * Drives the loan reports window against the fixture's loans and reads back its rows, captions and
 * texts. The tests follow one path: period, librarians, sort column and direction are set on the
 * controls, a listing is triggered by button, key or header click, and the listed loans are
 * compared in order. The period filter is also driven directly, through the window's own instance.
 * Librarian ticks take effect only at the next listing, so a test must list again before it reads
 * the rows.
 */
#include "ReportsFixture.h"
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include "shared/PeriodFilter.h"

namespace vk::test {
namespace {

class frmRaporlarTest : public ReportsTest {};

// Collects the texts in index order, so comparing the result with a list checks order and count as
// well as wording.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

TEST_F(frmRaporlarTest, OpensOnTheLentListOfTheWorkPeriodForEveryLibrarian)
{
    bool mainShown = false;
    windowServices().setMainWindowShower([&]() { mainShown = true; });
    frmRaporlar& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velmora Kütüphane V.1 [İşlem Raporları]"));
    EXPECT_EQ(w.cmbListtip->currentIndex(), 0);
    EXPECT_EQ(w.tarih->periodKind(), 4);
    EXPECT_EQ(w.tarih->cmbsinirtur->itemText(5), QStringLiteral("Tüm Kayıtlar"));
    EXPECT_EQ(w.tarih->Label2->text(), QStringLiteral("01 Şubat 2026 Pazar ile"));
    EXPECT_EQ(w.tarih->Label3->text(), QStringLiteral("31 Mart 2026 Salı arasındaki kayıtlar"));
    EXPECT_TRUE(w.optuser[0]->isChecked());
    // The deleted account is not offered.
    ASSERT_EQ(w.lstUser->count(), 2);
    EXPECT_EQ(w.lstUser->item(0)->text(), QStringLiteral("Ayşe Yılmaz(ayse)"));
    EXPECT_EQ(w.lstUser->item(1)->text(), QStringLiteral("Mehmet Kemal Karaosmanoğlu Demir(mkemal)"));
    // Rows of the deleted title and member are listed; sorted by the barcode.
    EXPECT_EQ(listed(w), (QStringList{"L1", "L2", "L4"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("3 Adet Kayıt Görüntüleniyor"));
    // Rows count from 0 and columns from 1: (2, 3) is the book name in the third row, which is L4.
    EXPECT_EQ(w.cellText(2, 3), QStringLiteral("Eski Kitap"));
    EXPECT_EQ(w.cellText(0, 6), QStringLiteral("16.03.2026"));
    EXPECT_EQ(w.cellText(0, 8), QStringLiteral("Ali Kaya"));
    const QStringList lentCaptions{"Barkod Numarası", "Kitap SN",       "Kitap Adı", "Kitap Yazarı",   "Bulunduğu Dolap",
                                   "Geleceği Tarih",  "Numarası",       "Kitabı Ödünç Alan", "Veriliş Tarihi", "Veren Kullanıcı"};
    EXPECT_EQ(items(w.cmbAlan), lentCaptions);
    EXPECT_EQ(w.cmbAlan->currentIndex(), 0);

    // The returned list changes the last two captions of the grid, not of the sort list.
    w.cmbListtip->setCurrentIndex(1);
    EXPECT_EQ(w.columnCaption(9), QStringLiteral("İade Tarihi"));
    EXPECT_EQ(w.columnCaption(10), QStringLiteral("Geri Alan Kullanıcı"));
    EXPECT_EQ(items(w.cmbAlan), lentCaptions);
    EXPECT_EQ(w.cellText(0, 10), ayse);

    // Ticking a librarian chooses the chosen-librarians option but lists nothing yet.
    w.lstUser->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(w.optuser[1]->isChecked());
    EXPECT_EQ(w.rowCount(), 3);
    w.handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(listed(w), QStringList{"L3"});

    // Escape closes the window and has to bring the main window back through the callback
    // installed above.
    w.handleKey(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(mainShown);
    // The installed lambda refers to the local mainShown, so it is replaced here before that
    // variable goes out of scope.
    windowServices().setMainWindowShower({});
}

// One row per case: list kind, period kind (with the day picker when it matters),
// the ticked librarians (none: the all-librarians option), sort column and direction.
struct Case {
    const char* name;
    // 0 is the lent list, 1 the returned list.
    int listKind;
    // 0 is a single day, 1 this week, 2 this month, 3 this year, 4 the work period and 5 no date
    // limit.
    int period;
    QDate day;
    // No value selects the all-librarians option. An empty list selects the chosen-librarians
    // option with nobody ticked, which is expected to list the same loans as all librarians.
    std::optional<QStringList> librarians;
    // Counted from 1 like the grid columns, so it is one more than the index in the sort box.
    int sortColumn;
    bool ascending;
    QStringList expected;
};

TEST_F(frmRaporlarTest, ListsExactlyTheLoansOfEachPeriodLibrarianAndSort)
{
    const QStringList none;
    const QStringList onlyAyse{QStringLiteral("ayse")};
    const QStringList onlyMehmet{QStringLiteral("mkemal")};
    const Case cases[] = {
        {"lent, work period", 0, 4, {}, std::nullopt, 1, true, {"L1", "L2", "L4"}},
        {"lent, this week", 0, 1, {}, std::nullopt, 1, true, {"L2", "L4"}},
        {"lent, a day without loans", 0, 0, QDate(2026, 2, 1), std::nullopt, 1, true, {}},
        {"lent, one day", 0, 0, QDate(2026, 3, 9), std::nullopt, 1, true, {"L2"}},
        {"lent, everything, newest first", 0, 5, {}, std::nullopt, 9, false, {"L4", "L2", "L1"}},
        {"lent, chosen option with nobody ticked", 0, 4, {}, none, 1, true, {"L1", "L2", "L4"}},
        {"lent by the cut label", 0, 4, {}, onlyMehmet, 1, true, {"L2", "L4"}},
        {"lent, by librarian descending", 0, 4, {}, std::nullopt, 10, false, {"L2", "L4", "L1"}},
        {"returned, this month", 1, 2, {}, std::nullopt, 1, true, {"L6", "L3"}},
        {"returned, work period by return date", 1, 4, {}, std::nullopt, 9, true, {"L5", "L6", "L3"}},
        {"returned, this year, taken back by Ayşe", 1, 3, {}, onlyAyse, 1, true, {"L6", "L5"}},
        {"returned, everything, taken back by Mehmet", 1, 5, {}, onlyMehmet, 1, true, {"L3"}},
        {"returned, by borrower", 1, 5, {}, std::nullopt, 8, true, {"L3", "L5", "L6"}},
        {"returned, by taking-back librarian descending", 1, 5, {}, std::nullopt, 10, false, {"L3", "L5", "L6"}},
        {"returned, one day", 1, 0, QDate(2026, 3, 1), std::nullopt, 1, true, {"L6"}},
    };
    frmRaporlar& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.cmbListtip->setCurrentIndex(c.listKind);
        // All cases share one window, so without the fallback the day picked by an earlier case
        // would stay in the picker.
        w.tarih->alt->setDate(c.day.isValid() ? c.day : QDate(2026, 2, 1)); // else the work period's start
        w.tarih->setKind(c.period);
        w.optuser[c.librarians ? 1 : 0]->setChecked(true);
        for (int i = 0; i < w.lstUser->count(); ++i) {
            // The login name is cut out of the item text: "Ayşe Yılmaz(ayse)" gives "ayse)" after
            // the bracket, and dropping the last character leaves "ayse".
            const bool tick = c.librarians && c.librarians->contains(w.lstUser->item(i)->text().section('(', 1).chopped(1));
            w.lstUser->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
        }
        // Ticking a librarian selects the chosen-librarians option by itself, so the option is set
        // again once the ticks are final.
        w.optuser[c.librarians ? 1 : 0]->setChecked(true);
        // Column 9 is index 8. In the returned list that column sorts by return date, although
        // this box keeps the captions of the lent list.
        w.cmbAlan->setCurrentIndex(c.sortColumn - 1);
        w.optOlcut[c.ascending ? 0 : 1]->setChecked(true);
        // Lists explicitly, because changed ticks alone leave the old rows in the grid.
        w.btnListele_Click();
        EXPECT_EQ(listed(w), c.expected);
        EXPECT_EQ(w.lblBilgi->text(), QString::number(c.expected.size()) + QStringLiteral(" Adet Kayıt Görüntüleniyor"));
    }
}

TEST_F(frmRaporlarTest, HeaderClicksSortAndTheSameHeaderTwiceReverses)
{
    frmRaporlar& w = open();
    w.gridKitaplar_HeadClick(9); // by the lend date, ascending
    EXPECT_EQ(listed(w), (QStringList{"L1", "L2", "L4"}));
    // The second click on header 9 flips ascending to descending, and the direction buttons must
    // follow.
    w.gridKitaplar_HeadClick(9);
    EXPECT_TRUE(w.optOlcut[1]->isChecked());
    EXPECT_EQ(listed(w), (QStringList{"L4", "L2", "L1"}));
    w.gridKitaplar_HeadClick(7); // another header keeps the direction
    // This check is what shows that the column changed: descending by column 9 and by column 7
    // both give L4, L2, L1.
    EXPECT_EQ(w.cmbAlan->currentIndex(), 6);
    EXPECT_EQ(listed(w), (QStringList{"L4", "L2", "L1"}));
    w.gridKitaplar_HeadClick(7);
    EXPECT_EQ(listed(w), (QStringList{"L1", "L2", "L4"}));
}

TEST_F(frmRaporlarTest, ReportPeriodKindsKeepTheirOwnTexts)
{
    frmRaporlar& w = open();
    PeriodFilter& p = *w.tarih;
    // Single-date mode: the end picker is disabled and the period ends on the day it starts, here
    // 1 February. The fifth entry of the kind box is reworded to match, and passing true restores
    // it.
    p.tektrh_Click(false);
    EXPECT_EQ(p.cmbsinirtur->itemText(4), QStringLiteral("Bu Tarih"));
    EXPECT_FALSE(p.ust->isEnabled());
    EXPECT_EQ(p.periodStart, QDate(2026, 2, 1));
    EXPECT_EQ(p.periodEnd, QDate(2026, 2, 1));
    EXPECT_EQ(p.Label3->text(), QStringLiteral("Tarihdeki kayıtlar"));
    p.tektrh_Click(true);
    EXPECT_EQ(p.cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem Kayıtları"));
    // Kind 5 has no bounds, so limits() is false and the second label is left empty.
    p.setKind(5);
    EXPECT_EQ(p.Label2->text(), QStringLiteral("Tarih sınırlaması yok"));
    EXPECT_TRUE(p.Label3->text().isEmpty());
    EXPECT_FALSE(p.limits());

    // A new opening starts from the designed texts again.
    p.tektrh_Click(false);
    // p is used again after the window reopens, so the test relies on the same filter object
    // surviving close().
    w.close();
    open();
    EXPECT_EQ(p.cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem Kayıtları"));
    EXPECT_TRUE(p.tektrh->isChecked());
    EXPECT_EQ(p.periodEnd, QDate(2026, 3, 31));
}

TEST_F(frmRaporlarTest, WithoutThePrintRightNeitherKeyNorHotKeyActs)
{
    // Entry 8 is the print right; it is withdrawn before the window opens.
    permissions[8] = false;
    frmRaporlar& w = open();
    EXPECT_FALSE(w.actYazdir->isVisible());
    EXPECT_FALSE(w.actExcel->isVisible());
    // Hidden actions do not stop a shortcut or a direct toolbar call, so each of these paths has
    // to refuse by itself.
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    w.toolform_ButtonClick(QStringLiteral("yazdir"));
    w.toolform_ButtonClick(QStringLiteral("excel"));
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_TRUE(shell.files.isEmpty());
}

} // namespace
} // namespace vk::test
