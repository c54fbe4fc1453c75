#include "BackupFixture.h"
#include "ZipMaker.h"
#include "backup/Archive.h"
#include "platform/Clock.h"
#include <QFileInfo>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::test {

namespace {

using BackupNamesTest = BackupFixture;

// Two files of the data folder whose names an archive holds as one (another letter case,
// or the same letters composed and decomposed): the backup is made with one of each pair
// and names the other, and the restore of what it wrote refuses nothing.
TEST_F(BackupNamesTest, ABackupNamesEachFileItCouldNotHoldBesideItsTwin)
{
    const QString composed = QStringLiteral("Öğrenci Notları.txt");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    ASSERT_NE(composed, decomposed);
    for (const QString& name : {QStringLiteral("Notlar.txt"), QStringLiteral("notlar.txt"), composed, decomposed})
        writeFile(Paths::dataFile(name), name.toUtf8());

    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
    dialogs.expectMessage(MsgResult::Ok);
    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false);
    ASSERT_TRUE(o.made);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString box = dialogs.lastMessage().text;

    ZipReader reader;
    ASSERT_TRUE(reader.open(o.archive, nullptr));
    for (const auto& [a, b] : {std::pair{QStringLiteral("Notlar.txt"), QStringLiteral("notlar.txt")}, std::pair{composed, decomposed}}) {
        SCOPED_TRACE(a.toStdString());
        // One of the pair went in; the box names the other as left out, beside the one packed.
        ASSERT_NE(reader.contains(a), reader.contains(b));
        const QString left = reader.contains(a) ? b : a, packed = reader.contains(a) ? a : b;
        EXPECT_TRUE(box.contains(QStringLiteral("Yedeğe alınmayan dosya: ") + Paths::dataFile(left))) << box.toStdString();
        EXPECT_TRUE(box.contains(Paths::dataFile(packed))) << box.toStdString();
    }
    QString why;
    EXPECT_TRUE(BackupEngine::checkArchive(o.archive, &why)) << why.toStdString();
}

// Sizes an archive's ZIP64 fields declare that its data does not keep are refused when the
// archive is picked (nothing is asked and no restart is requested), never after the restart.
TEST_F(BackupNamesTest, ALyingZip64SizeIsRefusedWhenTheArchiveIsPicked)
{
    const QString good = QDir(backupDir).filePath(QStringLiteral("Yedek.zip"));
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
    ASSERT_TRUE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
    QByteArray database;
    {
        ZipReader reader;
        const QString db = QDir(root()).filePath(QStringLiteral("snap.db"));
        ASSERT_TRUE(reader.open(good, nullptr) && reader.extract(QStringLiteral("vivovorizuviriru.db"), db, nullptr));
        database = readFile(db);
    }
    const QByteArray twelveMegabytes(12 << 20, '\0');
    struct Case {
        const char* what;
        Zip64Entry text;
    } cases[] = {
        {"declares 10 bytes, inflates to 12 MB", {QStringLiteral("ek1.ini"), twelveMegabytes, 10}},
        {"declares 2^64 - 1 bytes", {QStringLiteral("ek1.ini"), "taahhut metni", -1, ~quint64(0)}},
        {"declares more than it inflates to", {QStringLiteral("ek1.ini"), "taahhut metni", 1000}},
    };
    const QString path = QDir(backupDir).filePath(QStringLiteral("Yalanci.zip"));
    // The same archive with its sizes told truly is taken.
    ASSERT_TRUE(makeZip64(path, {{QStringLiteral("vivovorizuviriru.db"), database}, {QStringLiteral("ek1.ini"), "taahhut metni"}}));
    QString why;
    EXPECT_TRUE(BackupEngine::checkArchive(path, &why)) << why.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeZip64(path, {{QStringLiteral("vivovorizuviriru.db"), database}, c.text}));
        why.clear();
        EXPECT_FALSE(BackupEngine::checkArchive(path, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("ek1.ini"))) << why.toStdString();
    }
}

// A backup or maintenance killed early leaves its dated folder with nothing in it but the
// folder it was writing its archive in: the next start removes both. A folder that holds an
// archive, another login's, and one a running backup writes in stay.
TEST_F(BackupNamesTest, TheNextStartRemovesTheEmptyDatedFoldersOfABackupCutShort)
{
    // Another owner's file is made by handing it over with chown, which only root may do.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another owner's file (chown)";
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    const auto folder = [](const QString& in, const QString& name) {
        const QString path = QDir(in).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    };
    const QString cutShort = folder(backupDir, QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00"));
    const QString writing = folder(cutShort, QStringLiteral(".yedek-%1-Ab12Cd").arg(endedProcess()));
    writeFile(QDir(writing).filePath(QStringLiteral(".Yedek.zip.1-1.part")), "yarım");
    const QString maintenance = folder(Paths::appRoot(), QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_10_03_2026-10_00_00"));
    const QString keptFor = folder(backupDir, QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_00_00"));

    const QString holding = folder(backupDir, QStringLiteral("Velmora Kütüphane Yedek09_03_2026-10_00_00"));
    writeFile(QDir(holding).filePath(QStringLiteral("Yedek.zip")), "arşiv");
    const QString others = folder(backupDir, QStringLiteral("Velmora Kütüphane Yedek08_03_2026-10_00_00"));
    ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 54321, 54321), 0);
    const QString running = folder(backupDir, QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_05_00"));
    const QString runningWork = folder(running, QStringLiteral(".yedek-%1-Ef34Gh").arg(::getpid()));

    BackupEngine::removeLeftovers();
    for (const QString& gone : {cutShort, maintenance, keptFor}) EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    for (const QString& stays : {holding, others, runningWork}) EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
}

// A start clears what its own cut-short archive writing left: this login's own files of
// the exact form of a partial archive (".<archive>.<process id>-<n>.part", and the zip
// library's file beside it) whose process has ended. In a shared backup folder, and in
// the folders one level below it, nothing else goes: not another login's files of any
// name, not a file of a like name, not a link, not a partial archive of a process that
// runs (process 1 always does).
TEST_F(BackupNamesTest, TheNextStartDeletesOnlyItsOwnPartialArchives)
{
    ASSERT_EQ(::chmod(QFile::encodeName(backupDir).constData(), 01777), 0);
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    const QString ended = QString::number(endedProcess());
    const auto folder = [&](const QString& name) {
        const QString path = QDir(backupDir).filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 01777), 0);
        return path;
    };
    const QString shared = folder(QStringLiteral("ortak"));
    const QString othersOwn = folder(QStringLiteral("oth7sub")); // another login's own folder
    constexpr uid_t otherLogin = 54321;
    struct Row {
        const char* what;
        QString folder, name;
        bool others; // the file is another login's
        bool stays;
    };
    const std::vector<Row> rows = {
        {"another login's partial archive of a process that runs", shared, QStringLiteral(".x.1-1.part"), true, true},
        {"this login's partial archive of a process that runs", shared, QStringLiteral(".y.1-1.part"), false, true},
        {"another login's partial archive of a process that has ended", othersOwn,
         QStringLiteral(".a.%1-1.part").arg(ended), true, true},
        {"another login's file of a like name", othersOwn, QStringLiteral(".b.part"), true, true},
        {"another login's partial archive in the backup folder itself", backupDir,
         QStringLiteral(".c.zip.%1-1.part").arg(ended), true, true},
        {"this login's file of a like name", shared, QStringLiteral(".b.part"), false, true},
        {"this login's file that only begins like a partial archive", shared,
         QStringLiteral(".d.zip.%1-1.partial").arg(ended), false, true},
        {"this login's partial archive of a process that has ended", shared,
         QStringLiteral(".Yedek.zip.%1-1.part").arg(ended), false, false},
        {"the zip library's file beside it", shared, QStringLiteral(".Yedek.zip.%1-1.part.Ab12Cd").arg(ended), false, false},
    };
    // Another login's file is made by handing it over, which only the superuser can do:
    // as an ordinary login those rows are skipped, each named.
    const bool canHandOver = ::geteuid() == 0;
    const auto skipped = [&](const Row& row) {
        if (!row.others || canHandOver) return false;
        std::cout << "[ SKIPPED  ] " << row.what << ": making another login's file needs the superuser\n";
        return true;
    };
    for (const Row& row : rows) {
        if (skipped(row)) continue;
        const QString path = QDir(row.folder).filePath(row.name);
        writeFile(path, "yarım arşiv");
        if (row.others) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), otherLogin, otherLogin), 0) << row.what;
        }
    }
    if (canHandOver) {
        ASSERT_EQ(::chown(QFile::encodeName(othersOwn).constData(), otherLogin, otherLogin), 0);
    }
    // A link of this login under a partial archive's name, to a file of its own.
    const QString target = QDir(root()).filePath(QStringLiteral("hedef.txt"));
    writeFile(target, "bağlantının hedefi");
    const QString link = QDir(shared).filePath(QStringLiteral(".l.zip.%1-2.part").arg(ended));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);

    BackupEngine::removeLeftovers();
    for (const Row& row : rows) {
        if (row.others && !canHandOver) continue;
        SCOPED_TRACE(row.what);
        const QString path = QDir(row.folder).filePath(row.name);
        EXPECT_EQ(QFileInfo::exists(path), row.stays) << path.toStdString();
        if (row.stays) {
            EXPECT_EQ(readFile(path), "yarım arşiv");
        }
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), "bağlantının hedefi");
}

} // namespace
} // namespace vk::test
