#include "BackupFixture.h"
#include "support/SmallDisk.h"
#include "platform/Clock.h"

namespace vk::test {
namespace {

using BackupFullDiskTest = OnSmallDisk<BackupFixture>;

// A backup that finds the disk full keeps the previous archive and says so in one
// box that names the cause; in dated mode it leaves no empty dated folder behind.
TEST_F(BackupFullDiskTest, AFullDiskIsNamedInOneBoxAndLeavesNoEmptyFolder)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    const QStringList foldersBefore = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const int dated : {0, 1}) {
        SCOPED_TRACE(dated ? "dated" : "overwrite");
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), dated);
        Clock::setFixed(Clock::now().addSecs(1));
        ASSERT_TRUE(disk->fill());
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_FALSE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
        disk->release();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("diskte yer kalmadı"))) << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        EXPECT_EQ(readFile(archive), previous);
    }
}

} // namespace
} // namespace vk::test
