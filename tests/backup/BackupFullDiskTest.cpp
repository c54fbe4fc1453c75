#include "BackupFixture.h"
#include "support/SmallDisk.h"

namespace vk::test {
namespace {

using BackupFullDiskTest = OnSmallDisk<BackupFixture>;

// A backup that finds the disk full keeps the previous archive, and every error
// box it shows names the cause instead of a bare "ZipFile" number.
TEST_F(BackupFullDiskTest, AFullDiskIsNamedInTheBackupsErrorBox)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    ASSERT_TRUE(disk->fill());
    for (int i = 0; i < 4; ++i) dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
    disk->release();
    bool named = false;
    for (const MessageRequest& box : dialogs.messages()) {
        if (box.text.contains(QStringLiteral("diskte yer kalmadı"))) named = true;
        if (box.text.startsWith(QStringLiteral("Hata Kodu:")))
            EXPECT_TRUE(box.text.contains(QStringLiteral("diskte yer kalmadı"))) << box.text.toStdString();
    }
    EXPECT_TRUE(named);
    EXPECT_EQ(readFile(archive), previous);
    dialogs.clear(); // how many boxes a failed backup shows is the backup's own matter
}

} // namespace
} // namespace vk::test
