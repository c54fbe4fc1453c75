#include "BackupFixture.h"
#include "support/SmallDisk.h"
#include "ZipMaker.h"
#include "backup/Archive.h"
#include <QRandomGenerator>
#include <QTemporaryDir>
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


// A disk full to its last file entry takes not even the dated folder of a backup: the
// one box names the cause, as it does when the archive finds no room.
TEST_F(BackupFullDiskTest, ADatedFolderThatCannotBeMadeIsNamedInOneBox)
{
    SmallDisk folderDisk(backupDir, 4096, 16);
    if (!folderDisk.mounted()) GTEST_SKIP() << folderDisk.problem().toStdString();
    for (int i = 0; QFile(QDir(backupDir).filePath(QString::number(i))).open(QIODevice::WriteOnly); ++i) {}
    ASSERT_FALSE(QDir(backupDir).mkdir(QStringLiteral("deneme")));
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 1);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("diskte yer kalmadı"))) << dialogs.messages()[0].text.toStdString();
}

// A disk with room for the library, the archive's own entries and the staging margin,
// but not for the photos packed inside its photo archive.
class RestoreRoomTest : public BackupFixture {
protected:
    void SetUp() override
    {
        disk = std::make_unique<SmallDisk>(root(), 24 * 1024);
        if (!disk->mounted()) GTEST_SKIP() << disk->problem().toStdString();
        BackupFixture::SetUp();
    }
    void TearDown() override
    {
        BackupFixture::TearDown();
        disk.reset();
    }
    std::unique_ptr<SmallDisk> disk;
};

TEST_F(RestoreRoomTest, ThePhotosInsideCountInTheRoomARestoreNeeds)
{
    closeAppDb();
    const QByteArray database = readFile(Paths::databaseFile());
    QTemporaryDir elsewhere; // the archive lies on another disk (a memory stick)
    // Eight photos of a little over a megabyte that pack twenty to one, as a scan might.
    std::vector<ZeroEntry> photos;
    for (int i = 0; i < 8; ++i) {
        QByteArray noise(50 * 1024, Qt::Uninitialized);
        QRandomGenerator(i + 1).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        photos.push_back({md5Hex(100 + i) + QStringLiteral(".jpg"), noise, (qint64(1) << 20) + noise.size()});
    }
    const QString inner = elsewhere.filePath(QStringLiteral("fotolar.zip"));
    ASSERT_TRUE(makeZeroBombs(inner, photos));
    const QString archive = elsewhere.filePath(QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(makeZip(archive, {{QStringLiteral("vivovorizuviriru.db"), database},
                                  {QStringLiteral("VivovorIzuviriruFotoYedek.zip"), readFile(inner), false, true}}));
    QString why;
    EXPECT_FALSE(BackupEngine::checkArchive(archive, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Diskte yer kalmadı"))) << why.toStdString();
}

// The data replaced is kept as an archive first, on the same disk where no other folder is
// set: a restore that leaves no room for it is refused before anything is copied.
TEST_F(RestoreRoomTest, TheArchiveOfTheDataReplacedCountsInTheRoomARestoreNeeds)
{
    closeAppDb();
    const QByteArray database = readFile(Paths::databaseFile());
    QTemporaryDir elsewhere;
    const QString archive = elsewhere.filePath(QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(makeZip(archive, {{QStringLiteral("vivovorizuviriru.db"), database}}));
    QString why;
    EXPECT_TRUE(BackupEngine::checkArchive(archive, &why)) << why.toStdString();
    // Four megabytes of the live library's photos, which do not pack.
    Paths::ensureDir(Paths::fotoDir());
    for (int i = 0; i < 4; ++i) {
        QByteArray noise(1 << 20, Qt::Uninitialized);
        QRandomGenerator(i + 7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QFile f(QDir(Paths::fotoDir()).filePath(md5Hex(200 + i) + QStringLiteral(".jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(noise), noise.size());
    }
    EXPECT_FALSE(BackupEngine::checkArchive(archive, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Diskte yer kalmadı"))) << why.toStdString();
}

} // namespace
} // namespace vk::test
