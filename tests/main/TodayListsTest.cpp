/*
 * Checks today's lists and the undo of a return against a small library database rebuilt for each
 * test. The fixture writes titles, copies, members and loans, then the tests fill the lists with
 * Listeler(), press page buttons through toolform_ButtonClick, or call undoReturn directly with a
 * copy and a loan. Results are read from the list models, the recorded dialogs and print reports,
 * and the tables themselves. Dialog answers are queued before the action that asks for them. Where
 * an undo must change nothing, a snapshot taken beforehand is compared with one taken after.
 */
#include <QAction>
#include <QLabel>
#include <QTableView>
#include "support/PrintedPdf.h"
#include "CirculationFixture.h"
#include "main/ReturnUndo.h"
#include "main/TodayLists.h"
#include "platform/Clock.h"
#include "shared/LiveSettings.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"

namespace vk {
namespace {

// Reads the oduncno column from top to bottom, so comparing the result with a list of ids checks
// the row order as well as which loans are present.
QList<qint64> loans(const ResultModel* model)
{
    QList<qint64> ids;
    for (int r = 0; r < model->rowCount(); ++r) ids << model->value(r, QStringLiteral("oduncno")).toLongLong();
    return ids;
}

// Gives the tests a set of loans in which each one probes a different rule about which page it
// belongs on. Tests address rows by position, so adding or reordering loans in SetUp shifts the
// rows they pick.
class TodayListsTest : public test::CirculationTest {
protected:
    void SetUp() override
    {
        CirculationTest::SetUp();
        const qint64 a = title(QStringLiteral("Çalıkuşu"));
        const qint64 b = title(QStringLiteral("İnce Memed"));
        const qint64 gone = title(QStringLiteral("Silinen Kitap"), true);
        a1 = copy(a, QStringLiteral("1"));
        a2 = copy(a, QStringLiteral("2"));
        b1 = copy(b, QStringLiteral("1"));
        b2 = copy(b, QStringLiteral("2"));
        b3 = copy(b, QStringLiteral("3"));
        b4 = copy(b, QStringLiteral("4"), true);
        c1 = copy(gone, QStringLiteral("1"));
        ali = member(QStringLiteral("101"), QStringLiteral("Ali"));
        const qint64 left = member(QStringLiteral("102"), QStringLiteral("Ayşe"), true);

        // The last two arguments are the day lent and the day due, both in March 2026. The list
        // day is the 10th, so 10 means lent today, and 25 appears in the grid as 25.03.2026.
        lentToday = lend(a1, ali, 10, 25);                  // out: pages 1 and 2
        returnedToday = lend(b1, ali, 9, 24);                 // lent yesterday, back today: page 3
        takeBack(returnedToday, 10);
        sameDay = lend(a2, ali, 10, 25);                      // lent and back today: page 3 only
        takeBack(sameDay, 10);
        lend(b2, ali, 9, 24);                                 // lent yesterday, still out: nowhere
        // The order matters: b3 must be taken back before it is lent again, so that its return is
        // no longer the copy's latest movement. The undo tests rely on this loan being refused.
        backThenOut = lend(b3, ali, 8, 23);                   // back today, lent again today
        takeBack(backThenOut, 10);
        outAgain = lend(b3, ali, 10, 25);
        byDeletedMember = lend(c1, left, 10, 25);             // deleted member and deleted title: pages 1 and 2
        ofDeletedCopy = lend(b4, ali, 10, 25);                // copy deleted since: page 2 only
        // Deleted only after the loan exists, so the loan is kept on the members page but drops
        // out of the lent books, which makes those two counts differ.
        sql(QStringLiteral("UPDATE kodlist SET silindi = 1 WHERE id = ?"), {b4});
    }

    qint64 a1 = 0, a2 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, c1 = 0, ali = 0;
    qint64 lentToday = 0, returnedToday = 0, sameDay = 0, backThenOut = 0, outAgain = 0, byDeletedMember = 0,
           ofDeletedCopy = 0;
    // Constructed with the fixture, before SetUp writes any loan, so each test that reads the
    // lists has to call Listeler() first.
    TodayLists lists;
};

// Five loans were made on the 10th. sameDay is already back, which leaves four rows for the
// members page, and the deleted copy is left out of the books page, which leaves three.
TEST_F(TodayListsTest, EachListShowsOneRowPerLoanOfToday)
{
    lists.Listeler();
    EXPECT_EQ(loans(lists.adoOdunc), (QList<qint64>{lentToday, outAgain, byDeletedMember}));
    EXPECT_EQ(loans(lists.adoAlinan), (QList<qint64>{returnedToday, sameDay, backThenOut}));
    // Rows stand for loans, not distinct members: Ali has three of the four. Row 2 is the deleted
    // member's loan, number 102, and row 3 is the deleted copy b4, whose kodnum is 4.
    ASSERT_EQ(lists.adoUyeler->rowCount(), 4);
    EXPECT_EQ(lists.adoUyeler->value(2, QStringLiteral("numara")).toString(), QStringLiteral("102"));
    EXPECT_EQ(lists.adoUyeler->value(3, QStringLiteral("kodnum")).toString(), QStringLiteral("4"));
    EXPECT_EQ(lists.lblInfo[0]->text(), QStringLiteral("Bügün 3 Adet Kitap Ödünç Verildi"));
    EXPECT_EQ(lists.lblInfo[1]->text(), QStringLiteral("Bügün 4 Kişiye Kitap Ödünç Verildi"));

    // Layout: captions, hidden key columns, grid captions.
    EXPECT_EQ(lists.adoOdunc->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Kitap Adı"));
    EXPECT_EQ(lists.adoOdunc->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Geleceği Tarih"));
    EXPECT_EQ(lists.adoOdunc->data(lists.adoOdunc->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("25.03.2026"));
    EXPECT_EQ(lists.adoOdunc->data(lists.adoOdunc->index(0, 7), Qt::DisplayRole).toString(), QStringLiteral("Ali Yılmaz"));
    for (int c : {0, 8, 9}) EXPECT_TRUE(lists.gridKitaplar[1]->isColumnHidden(c)) << c;
    EXPECT_TRUE(lists.gridAlanlar->isColumnHidden(0));
    EXPECT_EQ(lists.adoUyeler->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Sınıfı"));
    EXPECT_EQ(lists.gridCaption[0]->text(), QStringLiteral("Bugün Ödünç Verilen Kitap Listesi"));
    EXPECT_EQ(lists.gridCaption[1]->text(), QStringLiteral("Bugün Geri Alınan Kitap Listesi"));
    EXPECT_EQ(lists.gridCaption[2]->text(), QStringLiteral("Bugün Kitap Alan Üyelerin Listesi"));
}

// The day shown is fixed by Listeler(), and a refresh queries that same day again, even when the
// clock has since passed midnight.
TEST_F(TodayListsTest, RefreshKeepsTheStartDayAndShowsNewLoans)
{
    lists.Listeler();
    lend(b2, ali, 10, 25);   // b2's earlier loan stays open in the data; a new loan today
    // Moved on after the first fill. If the refresh took the date from the clock, it would look
    // for loans of the 11th and find none instead of the expected four.
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    lists.toolform_ButtonClick(0, QStringLiteral("yenile"));
    EXPECT_EQ(lists.adoOdunc->rowCount(), 4);
    EXPECT_EQ(lists.lblInfo[0]->text(), QStringLiteral("Bügün 4 Adet Kitap Ödünç Verildi"));
    EXPECT_EQ(lists.listDate(), QDate(2026, 3, 10));
}

// Here the clock moves before Listeler(), so the lists take 1 April as their day, on which the
// fixture has no loans. Row counts cannot be negative, so a sum of zero means all three lists are
// empty.
TEST_F(TodayListsTest, EmptyDayShowsZeroCounts)
{
    Clock::setFixed(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    lists.Listeler();
    EXPECT_EQ(lists.adoOdunc->rowCount() + lists.adoUyeler->rowCount() + lists.adoAlinan->rowCount(), 0);
    EXPECT_EQ(lists.lblInfo[0]->text(), QStringLiteral("Bügün 0 Adet Kitap Ödünç Verildi"));
    EXPECT_EQ(lists.lblInfo[1]->text(), QStringLiteral("Bügün 0 Kişiye Kitap Ödünç Verildi"));
}

// Buttons are addressed by page: 0 is the lent books, 1 the members and 2 the books taken back.
TEST_F(TodayListsTest, PrintHandsTheListToThePreviewWithPrintingPermission)
{
    lists.Listeler();
    lists.toolform_ButtonClick(1, QStringLiteral("yazdir"));
    EXPECT_TRUE(recordedReports().empty());   // printing needs slot 8

    permissions[8] = true;
    lists.toolform_ButtonClick(1, QStringLiteral("yazdir"));
    lists.toolform_ButtonClick(2, QStringLiteral("yazdir"));
    lists.toolform_ButtonClick(0, QStringLiteral("yazdir"));
    // Reports are recorded in the order pressed, pages 1, 2 and 0, so index 0 holds the members
    // and index 2 the lent books. The press without permission must have left nothing behind. The
    // check is fatal because the lines below index into the records.
    ASSERT_EQ(recordedReports().size(), 3u);
    const ReportRequest& members = recordedReports()[0];
    EXPECT_EQ(members.kind, QStringLiteral("Kitap Alanlar"));
    EXPECT_EQ(members.headers, (QStringList{"Numarası", "Adı Soyadı", "Sınıfı", "Kitap Adı", "Kitap Yazarı",
                                            "Bulunduğu Dolap", "Sıra No"}));
    EXPECT_EQ(members.rows.size(), 4);
    EXPECT_EQ(members.rows[0][0], QStringLiteral("101"));
    EXPECT_EQ(members.title, QStringLiteral("Bugün Kitap Alan Üyelerin Listesi"));
    EXPECT_EQ(recordedReports()[1].kind, QStringLiteral("Kitap Teslim"));
    EXPECT_EQ(recordedReports()[1].title, QStringLiteral("Bugün Geri Alınan Kitap Listesi"));
    EXPECT_EQ(recordedReports()[2].title, QStringLiteral("Bugün Ödünç Verilen Kitap Listesi"));
    EXPECT_EQ(recordedReports()[1].rows.size(), 3);
    EXPECT_EQ(recordedReports()[2].kind, QStringLiteral("Odunc Kitaplar"));
    // The title is column 0 in print but column 1 in the grid, because the hidden key column in
    // front of it is not printed.
    EXPECT_EQ(recordedReports()[2].rows[0][0], QStringLiteral("Çalıkuşu"));
    // Printed, each list holds its rows under the layout's columns.
    for (size_t i = 0; i < 3; ++i) {
        const ReportRequest& r = recordedReports()[i];
        // Each report gets a file of its own, bugun0 to bugun2, so a later print cannot overwrite
        // an earlier one.
        test::expectRowsPrinted(r, test::printThroughPreview(r, dialogs, root() + QStringLiteral("/bugun%1.pdf").arg(i)));
    }
}

// The close key only calls onKapat, and moving the panel is left to whoever sets that callback. A
// key that a page does not have comes back as nullptr, as the refresh key does on the taken-back
// page.
TEST_F(TodayListsTest, KapatSlidesThePanelOutAndKeysShowTheirCaptions)
{
    int slides = 0;
    lists.onKapat = [&] { ++slides; };
    lists.toolform_ButtonClick(2, QStringLiteral("kapat"));
    EXPECT_EQ(slides, 1);
    EXPECT_EQ(lists.toolButton(2, QStringLiteral("iptal"))->text(), QStringLiteral("Geri Alma İşlemini İptal Et [Ctrl+Z]"));
    // The trailing spaces belong to the caption and are compared as well.
    EXPECT_EQ(lists.toolButton(0, QStringLiteral("yenile"))->text(), QStringLiteral("Yenile                "));
    EXPECT_EQ(lists.toolButton(2, QStringLiteral("yenile")), nullptr);
    lists.setPrintVisible(false);
    lists.setUndoVisible(false);
    EXPECT_FALSE(lists.toolButton(1, QStringLiteral("yazdir"))->isVisible());
    EXPECT_FALSE(lists.toolButton(2, QStringLiteral("iptal"))->isVisible());
}

// ---- undo of a return ---------------------------------------------------------------------

const QString kAsk = QStringLiteral("İşlemi geri almak istediğiniz eminmisiniz. Devam ederseniz işlem geri alınacak");
// Shared by two tests: one calls undoReturn directly and compares the start of the message, the
// other goes through the undo key and compares the whole text.
const QString kNotLatest = QStringLiteral(
    "Bu kitap bu iadeden sonra yeniden ödünç verilmiş. Yalnızca kitabın son iadesi geri alınabilir. İşlem Geri alınamıyor");

// Follows a successful undo through both tables: the loan in odunc is open again, its copy in
// kodlist is marked as lent, and both carry the due date from before the return.
TEST_F(TodayListsTest, UndoReopensTheLoanWithItsDueDateInOneStep)
{
    permissions[2] = true;
    lists.Listeler();
    // Row 1 is sameDay, since the taken-back list runs returnedToday, sameDay, backThenOut. Column
    // 1 is used because column 0 is hidden.
    lists.gridKitaplar[1]->setCurrentIndex(lists.adoAlinan->index(1, 1));   // the same-day loan
    // The first answer is for the confirmation question, the second for the success message that
    // follows the write.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    lists.toolform_ButtonClick(2, QStringLiteral("iptal"));

    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("\"Çalıkuşu\" adlı kitabın \"Ali Yılmaz\" adlı üyeden geri alınması iptal edilecek.\r\n") + kAsk);
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith(QStringLiteral("İşlem Başarı ile İptal edildi.\r\n")));
    EXPECT_TRUE(dialogs.messages()[1].text.endsWith(QStringLiteral("\r\nListeler-Kasa Listesi menüsünden görebilirsiniz.")));

    ResultSet loan = appDb()->query(QStringLiteral("SELECT * FROM odunc WHERE id = ?"), {sameDay});
    loan.moveFirst();
    EXPECT_EQ(loan.integer(QStringLiteral("geldi")), 0);
    EXPECT_TRUE(loan.value(QStringLiteral("alinma")).isNull());
    EXPECT_EQ(loan.text(QStringLiteral("gelecek")), day(25));
    // The undo leaves its mark in alan, the prefix "Geri:" followed by the current user's label,
    // while veren still names who lent the book.
    EXPECT_EQ(loan.text(QStringLiteral("alan")), QStringLiteral("Geri:Ayşe Kaya(ayse)"));
    EXPECT_EQ(loan.text(QStringLiteral("veren")), QStringLiteral("Ayşe Kaya(ayse)"));
    ResultSet c = appDb()->query(QStringLiteral("SELECT * FROM kodlist WHERE id = ?"), {a2});
    c.moveFirst();
    EXPECT_EQ(c.integer(QStringLiteral("odunc")), 1);
    EXPECT_EQ(c.text(QStringLiteral("gelecek")), day(25));
    // While a copy is back, silinme holds the due date of its last loan. The undo restores gelecek
    // from it and then empties it.
    EXPECT_TRUE(c.value(QStringLiteral("silinme")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT borcu FROM uye WHERE id = ?"), {ali}).toLongLong(), 250);

    // Lent today as well: it moves from the taken-back list to the lent list.
    EXPECT_EQ(loans(lists.adoAlinan), (QList<qint64>{returnedToday, backThenOut}));
    EXPECT_TRUE(loans(lists.adoOdunc).contains(sameDay));
}

TEST_F(TodayListsTest, TheLongestLabelFitsWithTheUndoMark)
{
    permissions[2] = true;
    currentUserLabel = QStringLiteral("Abdurrahman Karaosmanoğlu(abc)");   // 30 characters
    // Guards the test's own premise: with the five characters of "Geri:" in front, 35 characters
    // must be stored in alan and read back uncut.
    ASSERT_EQ(currentUserLabel.size(), 30);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    ASSERT_EQ(undoReturn(b1, returnedToday), UndoResult::Done);
    EXPECT_EQ(scalar(QStringLiteral("SELECT alan FROM odunc WHERE id = ?"), {returnedToday}).toString(),
              QStringLiteral("Geri:") + currentUserLabel);
}

// Each refusal has its own result and shows one error message without asking first, and the data
// stays exactly as it was.
TEST_F(TodayListsTest, RefusalsLeaveTheDataAsItWas)
{
    permissions[2] = true;
    // A copy returned twice today: the older return belongs to a loan the copy has moved past.
    const qint64 d = title(QStringLiteral("Dede Korkut"), false, QStringLiteral("0000000000009"));
    const qint64 d1 = copy(d, QStringLiteral("1"));
    const qint64 first = lend(d1, ali, 10, 20);
    takeBack(first, 10);
    const qint64 second = lend(d1, ali, 10, 30);
    takeBack(second, 10);
    // A copy returned today and deleted since.
    const qint64 e1 = copy(d, QStringLiteral("2"));
    const qint64 deletedAfter = lend(e1, ali, 9, 20);
    takeBack(deletedAfter, 10);
    sql(QStringLiteral("UPDATE kodlist SET silindi = 1 WHERE id = ?"), {e1});

    // Taken once all the setup writes are done, so any difference found later comes from
    // undoReturn.
    const QString before = snapshot();
    struct Case {
        qint64 copyId, loanId;
        UndoResult result;
        QString text;
    };
    // The last pair does not match: returnedToday is a loan of b1, not a1. The copy and the loan
    // must belong together, otherwise the undo ends as NotFound.
    const QList<Case> cases{
        {b3, backThenOut, UndoResult::NotLatest, kNotLatest},
        {d1, first, UndoResult::NotLatest, kNotLatest},
        {e1, deletedAfter, UndoResult::Deleted,
         QStringLiteral("İşlem Yapmaya Çalıştığınız Kitap Silinmiş. İşlem Geri alınamıyor")},
        {a1, returnedToday, UndoResult::NotFound, QStringLiteral("Hata Kodu:FRMMAIN:Geri Al")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loanId);
        // Clears the previous case's messages, so the count of one below refers to this case
        // alone.
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(undoReturn(c.copyId, c.loanId), c.result);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(c.text)) << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Hata"));
        EXPECT_EQ(snapshot(), before);
    }

    // Answering No writes nothing; without the take-back permission nothing is asked.
    dialogs.clear();
    dialogs.expectMessage(MsgResult::No);
    EXPECT_EQ(undoReturn(d1, second), UndoResult::Cancelled);
    EXPECT_EQ(snapshot(), before);
    permissions[2] = false;
    EXPECT_EQ(undoReturn(d1, second), UndoResult::Denied);
    EXPECT_EQ(snapshot(), before);

    // The latest return of the copy is undone with the due date it kept.
    permissions[2] = true;
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_EQ(undoReturn(d1, second), UndoResult::Done);
    // The copy gets the due date of its second loan, the 30th, not the 20th of the first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM kodlist WHERE id = ?"), {d1}).toString(), day(30));
}

// Covers a return for which no due date was kept: the new one is the day of lending plus the days
// in txtAyar[5].
TEST_F(TodayListsTest, UndoWithoutAKeptDueDateUsesTheGeneralLoanDays)
{
    permissions[2] = true;
    sql(QStringLiteral("UPDATE kodlist SET silinme = NULL WHERE id = ?"), {b1});
    // Ali gets a vip mark and a profile, yet the date expected below still follows the general
    // setting.
    sql(QStringLiteral("UPDATE uye SET vip = 1, profilId = 5 WHERE id = ?"), {ali});
    liveSettings().txtAyar[5] = QStringLiteral("15");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    ASSERT_EQ(undoReturn(b1, returnedToday), UndoResult::Done);
    // Lent on the 9th plus 15 days gives the 24th. Counting from today, the 10th, would give the
    // 25th.
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE id = ?"), {returnedToday}).toString(), day(24));

    sql(QStringLiteral("UPDATE kodlist SET silinme = NULL WHERE id = ?"), {a2});
    liveSettings().txtAyar[5].clear();
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    ASSERT_EQ(undoReturn(a2, sameDay), UndoResult::Done);
    // An empty setting counts as zero days, so the book falls due on the day it was lent, the
    // 10th, rather than on the 25th it was lent with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM kodlist WHERE id = ?"), {a2}).toString(), day(10));
}

// Both tables must change together or not at all. The user still answers the question, but the
// second message is the error instead of the success text.
TEST_F(TodayListsTest, AFailedWriteUndoesBothUpdatesAndShowsNoSuccess)
{
    permissions[2] = true;
    // Makes any update of the copy's odunc column fail. In SQLite, ABORT cancels only the failing
    // statement, so a change already made to the loan row goes away only if the whole transaction
    // is rolled back.
    sql(QStringLiteral("CREATE TRIGGER no_copy_update BEFORE UPDATE OF odunc ON kodlist "
                       "BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_EQ(undoReturn(b1, returnedToday), UndoResult::Failed);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_TRUE(dialogs.messages()[1].text.startsWith(QStringLiteral("Hata Kodu:FRMMAIN:Geri Al")));
    EXPECT_EQ(snapshot(), before);
}

// With no rows at all, the key gives an information message of its own instead of asking to select
// a row, which is the answer when rows exist but none is highlighted.
TEST_F(TodayListsTest, UndoKeyOnAnEmptyListSaysSo)
{
    permissions[2] = true;
    Clock::setFixed(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    lists.Listeler();
    dialogs.expectMessage(MsgResult::Ok);
    lists.toolform_ButtonClick(2, QStringLiteral("iptal"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Geri Alınacak Kayıt Yok"));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Velmora Kütüphane Kelbrin"));
}

// The undo key works on the selected row, not on the grid's current cell, so a librarian cannot
// undo a return that is not visibly marked.
TEST_F(TodayListsTest, UndoActsOnlyOnTheHighlightedRow)
{
    permissions[2] = true;
    lists.Listeler();
    const QString before = snapshot();
    // Nothing highlighted after a fill, nor after the highlight is cleared.
    for (bool clearAfterPick : {false, true}) {
        if (clearAfterPick) {
            lists.gridKitaplar[1]->setCurrentIndex(lists.adoAlinan->index(0, 1));
            // In Qt, clearSelection() leaves the current index where it was. Code that looked only
            // at the current index would still find row 0 here and go on to undo it.
            lists.gridKitaplar[1]->clearSelection();
        }
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        lists.toolform_ButtonClick(2, QStringLiteral("iptal"));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text,
                  QStringLiteral("Lütfen listeden geri alma işlemini iptal etmek istediğiniz kaydı seçiniz."));
        EXPECT_EQ(snapshot(), before);
    }
    // A refresh drops the highlight again.
    lists.gridKitaplar[1]->setCurrentIndex(lists.adoAlinan->index(0, 1));
    EXPECT_EQ(lists.currentAlinanRow(), 0);
    lists.yenile();
    EXPECT_EQ(lists.currentAlinanRow(), -1);
    // A highlighted row that is not the copy's latest return is refused with the reason.
    lists.gridKitaplar[1]->setCurrentIndex(lists.adoAlinan->index(2, 1));   // back, then lent again
    dialogs.clear();
    dialogs.expectMessage(MsgResult::Ok);
    lists.toolform_ButtonClick(2, QStringLiteral("iptal"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, kNotLatest);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
} // namespace vk
