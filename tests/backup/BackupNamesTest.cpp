#include "BackupFixture.h"
#include "ZipMaker.h"
#include "backup/Archive.h"
#include "platform/Clock.h"
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <sys/wait.h>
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

// What a start removes outside the data folder is what the program's own record of
// unfinished work names: the folders of backups killed while they wrote (in overwrite
// mode, in dated mode, before maintenance), each only while it is still the folder made.
// Nothing goes for its name alone: the librarian's own files and folders named like the
// program's, and another login's, stay as they are.
TEST_F(BackupNamesTest, TheNextStartRemovesOnlyWhatItsOwnRecordNames)
{
    ASSERT_EQ(::chmod(QFile::encodeName(backupDir).constData(), 01777), 0);
    const QString key = BackupEngine::backupSettingsKey();
    regWriteString(RegRoot::CurrentUser, key, QStringLiteral("Path"), backupDir);
    // Everything this test and its killed backups make below the two places a start looks at.
    const auto everything = [this] {
        QStringList all;
        for (const QString& place : {backupDir, Paths::appRoot()}) {
            QDirIterator it(place, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (!path.startsWith(Paths::dataDir() + QLatin1Char('/')) && path != Paths::dataDir()) all << path;
            }
        }
        all.sort();
        return all;
    };
    const QStringList before = everything();

    // A backup killed while it writes its archive, in a process of its own.
    const auto killedWhileWriting = [&](bool dated, bool maintenance) {
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("OWrite"), dated ? 1 : 0);
        const pid_t child = ::fork();
        if (child == 0) {
            BackupEngine::progressSink() = [](const QString& step, int) {
                if (step == QStringLiteral("Yedek dosyası yazılıyor")) ::_exit(0);
            };
            BackupEngine::runBackup(QString(), maintenance, QStringLiteral("Yedek"), false);
            ::_exit(3); // it was not killed
        }
        int status = -1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(killedWhileWriting(false, false));
    ASSERT_TRUE(killedWhileWriting(true, false));
    ASSERT_TRUE(killedWhileWriting(false, true));
    const QStringList killedLeft = everything();
    ASSERT_GT(killedLeft.size(), before.size()) << "the killed backups left nothing to remove";

    // One folder a killed backup left, no longer as it was made: the librarian put a
    // folder of the same name in its place.
    QString replaced;
    for (const QString& path : killedLeft)
        if (!before.contains(path) && QFileInfo(path).fileName().startsWith(QLatin1String(BackupEngine::stagingPrefix)) &&
            QFileInfo(path).absolutePath() == backupDir)
            replaced = path;
    ASSERT_FALSE(replaced.isEmpty());
    ASSERT_TRUE(QDir().rename(replaced, replaced + QStringLiteral(".eski")));
    ASSERT_TRUE(QDir(replaced + QStringLiteral(".eski")).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(replaced));
    writeFile(QDir(replaced).filePath(QStringLiteral("notlarım.txt")), "kütüphanecinin");

    // The librarian's own entries named like the program's (this login's), and another
    // login's (made by handing files over, which only the superuser can do).
    const QString ended = QString::number(endedProcess());
    constexpr uid_t otherLogin = 54321;
    struct Row {
        const char* what;
        QString path;
        bool folder;
        bool others;
    };
    const QString sub = QDir(backupDir).filePath(QStringLiteral("ortak"));
    const std::vector<Row> rows = {
        {"an empty folder named like a dated backup folder",
         QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek01_02_2025-09_30_00")), true, false},
        {"an empty folder named like a maintenance backup folder",
         QDir(Paths::appRoot()).filePath(QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_01_02_2025-09_30_00")), true, false},
        {"an empty folder named like the folder of the data a restore keeps",
         QDir(backupDir).filePath(QStringLiteral("Geri Yükleme Öncesi 01_02_2025-09_30_00")), true, false},
        {"a folder named like a backup's work folder, with a file in it",
         QDir(backupDir).filePath(QStringLiteral(".yedek-%1-Ab12Cd").arg(ended)), true, false},
        {"a file named like a partial archive", QDir(backupDir).filePath(QStringLiteral(".Yedek.zip.%1-1.part").arg(ended)),
         false, false},
        {"a file named like the zip library's partial file, one level below",
         QDir(sub).filePath(QStringLiteral(".Yedek.zip.%1-2.part.x7Yq2b").arg(ended)), false, false},
        {"another login's partial archive of an ended process", QDir(sub).filePath(QStringLiteral(".a.%1-1.part").arg(ended)),
         false, true},
        {"another login's empty folder named like a dated backup folder",
         QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek08_03_2026-10_00_00")), true, true},
    };
    const bool canHandOver = ::geteuid() == 0;
    for (const Row& row : rows) {
        if (row.others && !canHandOver) {
            std::cout << "[ SKIPPED  ] " << row.what << ": making another login's file needs the superuser (chown)\n";
            continue;
        }
        if (row.folder) {
            ASSERT_TRUE(QDir().mkpath(row.path)) << row.what;
            if (row.path.contains(QLatin1String(".yedek-"))) writeFile(QDir(row.path).filePath(QStringLiteral("Yedek.zip")), "arşiv");
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(row.path).absolutePath()));
            writeFile(row.path, "yarım arşiv");
        }
        if (row.others) {
            ASSERT_EQ(::chown(QFile::encodeName(row.path).constData(), otherLogin, otherLogin), 0) << row.what;
        }
    }

    BackupEngine::removeLeftovers();
    for (const Row& row : rows) {
        if (row.others && !canHandOver) continue;
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(QFileInfo::exists(row.path)) << row.path.toStdString();
        if (!row.folder) {
            EXPECT_EQ(readFile(row.path), "yarım arşiv");
        }
    }
    EXPECT_EQ(readFile(QDir(replaced).filePath(QStringLiteral("notlarım.txt"))), "kütüphanecinin");
    // Of what the killed backups made, nothing is left.
    QStringList left;
    for (const QString& path : everything())
        if (!before.contains(path) && !path.startsWith(replaced) && !path.startsWith(sub) &&
            QFileInfo(path).fileName() != QLatin1String(BackupEngine::indexFileName) &&
            std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return path.startsWith(r.path); }))
            left << path;
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vk::test
