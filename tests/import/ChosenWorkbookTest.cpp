#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include "import/frmExcelUyeAl.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"
#include "support/SpecialFiles.h"
#include "support/Watchdog.h"

namespace vk::test {
namespace {

class ChosenWorkbookTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
    }
};

// What another login can lay under a name a person then picks as a workbook: the
// wizard never waits on it (and Esc is never needed to get out), refuses it naming
// the file, and offers no sheet.
TEST_F(ChosenWorkbookTest, APipeASocketOrALinkToAPipeChosenAsAWorkbookIsRefusedByName)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    for (SpecialFile kind : {SpecialFile::Pipe, SpecialFile::Socket, SpecialFile::LinkToPipe}) {
        SCOPED_TRACE(specialFileName(kind));
        const QString path = shared.filePath(QStringLiteral("uyeler%1.xlsx").arg(int(kind)));
        ASSERT_TRUE(makeSpecialFile(kind, path));
        dialogs.expectFile(path);
        dialogs.expectMessage(MsgResult::Ok);
        {
            Watchdog guard(std::string("choosing ") + specialFileName(kind) + " as a workbook");
            QTest::keyClick(&w, Qt::Key_F3);
        }
        EXPECT_TRUE(dialogs.lastMessage().text.contains(path)) << dialogs.lastMessage().text.toStdString();
        EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("ExcelU001")));
        EXPECT_FALSE(w.reading());
        EXPECT_FALSE(w.workbook());
        EXPECT_FALSE(w.btnAdim[0]->isEnabled());
    }
}

} // namespace
} // namespace vk::test
