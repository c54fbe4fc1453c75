/*
 * Checks the helpers that list windows share: grouping report rows by class, moving the grid
 * cursor and mapping it to record ids, turning over a basket mark, and holding a window open while
 * an export runs. Most of the data comes from literal selects, so those tests need no stored
 * records; the basket test inserts a book of its own.
 */
#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QTableView>
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/ListWindow.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

class ListWindowTest : public test::LibraryTest {};

TEST_F(ListWindowTest, ClassGroupsFoldTurkishCaseAndDropStrayRows)
{
    // The Turkish capital of i is İ and that of ı is I, so 'i-1' belongs to 'İ-1' and 'ı-2' to
    // 'I-2'.
    const ResultSet classes = appDb()->query(QStringLiteral("select 'İ-1' as sinif, 2 as Saysinif union all select 'I-2', 1"));
    // "i-2" is not "I-2" in Turkish: its row belongs to no class and is left out.
    const ResultSet rows = appDb()->query(QStringLiteral(
        "select 'i-1' as sinif, 'a' as adi union all select 'ı-2', 'b' union all select 'i-2', 'c' union all select 'İ-1', 'd'"));
    ReportRequest req;
    groupRowsByClass(req, classes, rows, [&](int r) { return QStringList{rows.at(r, QStringLiteral("adi")).toString()}; });
    ASSERT_EQ(req.groups.size(), 2);
    EXPECT_EQ(req.groups[0].caption, QStringLiteral("İ-1"));
    // Rows a and d are not neighbours in the query, yet they share a group and keep their query
    // order.
    EXPECT_EQ(req.groups[0].rows, (QList<QStringList>{{"a"}, {"d"}}));
    EXPECT_EQ(req.groups[1].caption, QStringLiteral("I-2"));
    EXPECT_EQ(req.groups[1].rows, (QList<QStringList>{{"b"}}));
    // The class sizes are passed on in the order of the groups.
    EXPECT_EQ(req.params.value(QStringLiteral("Saysinif")).toList(), (QVariantList{2, 1}));
}

TEST_F(ListWindowTest, GridCursorAndIdsStayWithinTheList)
{
    ResultModel list;
    list.setResult(appDb()->query(QStringLiteral("select 7 as id, 'a' as adi union all select 9, 'b'")));
    QTableView grid;
    grid.setModel(&list);
    // A fresh grid has no current row; the resulting -1 must give id 0 instead of reading outside
    // the list.
    EXPECT_EQ(currentGridRow(&grid), -1);
    EXPECT_EQ(rowId(list, currentGridRow(&grid)), 0);
    EXPECT_TRUE(setCurrentGridRow(&grid, 1));
    EXPECT_FALSE(setCurrentGridRow(&grid, 2)); // no such row: the cursor stays
    EXPECT_FALSE(setCurrentGridRow(&grid, -1));
    EXPECT_EQ(currentGridRow(&grid), 1);
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(rowId(list, 1), 9);
    EXPECT_EQ(rowOfId(list, 9), 1);
    EXPECT_EQ(rowOfId(list, 8), -1);
    // The columns come out in the order asked for: name first, then id.
    EXPECT_EQ(rowTexts(list, {1, 0}, 0), (QStringList{"a", "7"}));
}

TEST_F(ListWindowTest, BasketMarkTurnsOverOnlyAnExistingRecord)
{
    const qint64 id = insert(QStringLiteral("insert into kitap (barkod, adi, isaretli) values ('1', 'Kitap', 0)"));
    ResultModel list;
    list.setResult(appDb()->query(QStringLiteral("select id, isaretli from kitap")));
    EXPECT_TRUE(flipBasketMark(list, 0, QStringLiteral("kitap"), QStringLiteral("Sepet9")));
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap where id=?"), {id}).toInt(), 1);

    // The loaded list still holds the row after its record is gone, so the flip must fail and show
    // the error code it was given.
    sql(QStringLiteral("delete from kitap"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(flipBasketMark(list, 0, QStringLiteral("kitap"), QStringLiteral("Sepet9")));
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:Sepet9")));
}

TEST_F(ListWindowTest, RunningExportKeepsTheWindowAndTakesEveryKey)
{
    QWidget window;
    ExportProgressFrame bar(&window);
    bool stop = false;
    bool closed = false;
    // Qt counts a child widget as visible only while its parent is shown.
    window.show();

    bar.show();
    // A new close event starts out accepted, so the refusal has to be set by the helper.
    QCloseEvent refused;
    closeListWindow(&refused, bar, [&]() { closed = true; });
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(closed);
    // A visible bar means an export is running: F5 is swallowed without effect, while Escape also
    // raises the stop flag.
    EXPECT_TRUE(exportTakesKey(bar, Qt::Key_F5, stop));
    EXPECT_FALSE(stop);
    EXPECT_TRUE(exportTakesKey(bar, Qt::Key_Escape, stop));
    EXPECT_TRUE(stop);

    bar.hide();
    // Cleared because the Escape above left it true, which would hide a wrong change below.
    stop = false;
    EXPECT_FALSE(exportTakesKey(bar, Qt::Key_Escape, stop));
    EXPECT_FALSE(stop);
    QCloseEvent allowed;
    closeListWindow(&allowed, bar, [&]() { closed = true; });
    EXPECT_TRUE(closed);
}

} // namespace
