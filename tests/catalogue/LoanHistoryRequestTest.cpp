/*
 * Drives the two windows that can ask for a title's loan history with Ctrl+K, and checks both the
 * request they send and which windows stay visible. Each test walks the same table of openers, so
 * both windows are held to one behaviour. The tests differ in what stands behind the name
 * "frmKunye": nothing, a handler that takes the request, or an opener that returns false. The
 * windows come from form<>(), which the tests call again and expect to give the same object, so a
 * round has to leave them fit for the next one.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include "shared/ResultModel.h"
#include "catalogue/BookListFixture.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapLst.h"
#include "main/frmMain.h"
#include "shared/Forms.h"
#include "shared/Session.h"

using namespace vk;

namespace {

// "Kitap İncele" (Ctrl+K) of the book search and the book lists asks for the book's
// loan history. The window and the main window step aside only once it has opened.
class LoanHistoryRequestTest : public test::BookListFixture {
protected:
    void SetUp() override
    {
        BookListFixture::SetUp();
        permissions[7] = true;
        // The main window has to be visible beforehand, or the checks that it stays or steps aside
        // would prove nothing.
        form<frmMain>().show();
    }

    struct Opener {
        const char* name;
        std::function<QWidget&()> open; // shows the window on a list whose second row is t2
    };
    std::vector<Opener> openers()
    {
        return {
            {"frmKitapAra",
             [] () -> QWidget& {
                 frmKitapAra& w = form<frmKitapAra>();
                 w.show();
                 // Rows count from 0, so this is the second row, the one rowId reads.
                 w.setCurrentRow(1);
                 return w;
             }},
            {"frmKitapLst",
             [] () -> QWidget& {
                 frmKitapLst& w = form<frmKitapLst>();
                 w.ListNo = 0;
                 w.show();
                 w.cmbListtip->setCurrentIndex(0);
                 w.setCurrentRow(1);
                 return w;
             }},
        };
    }
    static void ctrlK(QWidget& w)
    {
        // The cast in the other branch holds because openers() yields just these two types; a
        // third opener needs its own branch here and in rowId.
        if (auto* search = qobject_cast<frmKitapAra*>(&w)) search->handleKey(Qt::Key_K, Qt::ControlModifier);
        else static_cast<frmKitapLst&>(w).handleKey(Qt::Key_K, Qt::ControlModifier);
    }
    static qint64 rowId(QWidget& w)
    {
        if (auto* search = qobject_cast<frmKitapAra*>(&w)) return search->adoAra->value(1, QStringLiteral("id")).toLongLong();
        return static_cast<frmKitapLst&>(w).adoAra->value(1, QStringLiteral("id")).toLongLong();
    }
};

TEST_F(LoanHistoryRequestTest, WithoutTheHistoryWindowNothingHidesAndTheLibrarianIsTold)
{
    windowServices().setTellNotBuilt(true);
    for (const Opener& o : openers()) {
        SCOPED_TRACE(o.name);
        QWidget& w = o.open();
        // Queued before the key press, since the message comes up inside handleKey.
        dialogs.expectMessage(MsgResult::Ok);
        ctrlK(w);
        EXPECT_EQ(dialogs.lastMessage().text, WindowServices::notBuiltText());
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(form<frmMain>().isVisible());
        ASSERT_NE(windowServices().last(QStringLiteral("frmKunye")), nullptr);
        w.close();
    }
}

// The row's title goes as itself (its id), never as its number to be read anew.
TEST_F(LoanHistoryRequestTest, TheRequestCarriesTheRowsTitleAndTheOpenerStepsAside)
{
    for (const Opener& o : openers()) {
        SCOPED_TRACE(o.name);
        std::vector<WindowRequest> served;
        // Set anew in each round to refer to that round's vector, so a size of 1 counts a single
        // key press.
        windowServices().setHandler(QStringLiteral("frmKunye"), [&](const WindowRequest& r) { served.push_back(r); });
        form<frmMain>().show();
        QWidget& w = o.open();
        const qint64 id = rowId(w);
        // A missing row would read as id 0, and the comparison below could then match 0 with 0.
        ASSERT_GT(id, 0);
        ctrlK(w);
        ASSERT_EQ(served.size(), 1u);
        EXPECT_EQ(served[0].mode, WindowMode::Beside);
        EXPECT_EQ(served[0].value(QStringLiteral("kitapId")).toLongLong(), id);
        EXPECT_FALSE(served[0].value(QStringLiteral("txtAra")).isValid());
        EXPECT_EQ(served[0].value(QStringLiteral("frmName")).toString(), QString::fromLatin1(o.name));
        EXPECT_TRUE(w.isHidden());
        EXPECT_TRUE(form<frmMain>().isHidden());
        // The history closing shows its opener's main window again.
        windowServices().showMainWindow();
        EXPECT_TRUE(form<frmMain>().isVisible());
    }
}

TEST_F(LoanHistoryRequestTest, AHandlerThatDeclinesLeavesEverythingInPlace)
{
    // Unlike the handler above, this callback returns a bool; false means the request was
    // declined.
    windowServices().setOpener(QStringLiteral("frmKunye"), [](const WindowRequest&) { return false; });
    for (const Opener& o : openers()) {
        SCOPED_TRACE(o.name);
        QWidget& w = o.open();
        ctrlK(w);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(form<frmMain>().isVisible());
        w.close();
    }
}

} // namespace
