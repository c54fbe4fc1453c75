/*
 * Runs the backup engine against a real library folder and checks what lands on disk: archives and
 * their index, the live data after a restore, and the words of each refusal. The usual path is to
 * make a backup, change the library, close the application's connection, restore, then compare
 * table contents and files with what was read before. Refusal tests take a picture of the live
 * data first and require the same picture afterwards. Tests steer the engine through shared
 * process-wide hooks (size limits, lock wait, interruption point, progress sink, fixed clock); the
 * limits, lock wait, interruption point and sink are put back within the test that changed them,
 * since later tests run in the same process.
 */
#include "BackupFixture.h"
#include "ZipMaker.h"
#include "backup/Archive.h"
#include "backup/RestoreRequest.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <csignal>
#include <iostream>
#include <tuple>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vk::test {

namespace {

// Adds to the fixture a comparable picture of the live data and the helpers the tests share.
// Helpers that run SQL need the application's database open, while the restores run with it
// closed, so a test does its changes first, then closeAppDb(), then live().
class BackupEngineTest : public BackupFixture {
protected:
    // The live state a failed restore must leave exactly as it was.
    struct LiveState {
        // Table contents rather than the file's bytes, so a database that SQLite has merely
        // rewritten still compares equal.
        QMap<QString, QStringList> rows;
        QByteArray ek1, photo1;
        // Names in the data folder, hidden ones and folders included. A staging folder left behind
        // by a refused restore therefore counts as a difference even when the data itself is
        // intact.
        QStringList dataFiles;
        // The defaulted comparison covers each field, so a field added to the struct joins the
        // check without further work here, provided live() fills it.
        bool operator==(const LiveState&) const = default;
    };
    // Reads from disk on each call and keeps nothing, so a test takes one picture before the
    // restore and a second one inside the comparison. The tests call it after closeAppDb(), when
    // no open connection is still changing the files beside the database.
    LiveState live()
    {
        LiveState s;
        s.rows = tables(Paths::databaseFile());
        s.ek1 = readFile(Paths::dataFile(QStringLiteral("ek1.ini")));
        s.photo1 = readFile(photo(1));
        s.dataFiles = QDir(Paths::dataDir()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        return s;
    }
    // The database file an archive holds.
    QByteArray databaseIn(const QString& archive)
    {
        ZipReader r;
        // The extracted file stays at this path after the call. AKeptArchiveIsNeverWrittenOver
        // depends on that and opens good.db again to compare its tables, so a change of name or a
        // cleanup here must be carried over there.
        const QString db = QDir(root()).filePath(QStringLiteral("good.db"));
        if (!r.open(archive, nullptr) || !r.extract(QStringLiteral("vivovorizuviriru.db"), db, nullptr)) return {};
        return readFile(db);
    }
    // The library after the backup: rows changed, a file and a photo changed, a photo added.
    void changeLibrary()
    {
        // Each change tests a different way of coming back: a row altered, a row removed, a row
        // added, a text file and a photo with new contents. Photo 3 is not in the backup, so it
        // shows what a restore does with files the archive does not know. The statements go
        // through the application's connection, so call this before closeAppDb().
        sql(QStringLiteral("UPDATE uye SET ad = 'Değişti' WHERE numara = '101'"));
        sql(QStringLiteral("DELETE FROM uye WHERE numara = '102'"));
        sql(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000002', 'Yeni Kitap')"));
        writeFile(Paths::dataFile(QStringLiteral("ek1.ini")), "yeni metin");
        writeFile(photo(1), QByteArray(100, 'z'));
        writeFile(photo(3), QByteArray(100, 'c'));
    }
    // The archive `file` of the backup folder is refused by the check and by the restore
    // in the same words, which say `says`, with next to nothing written and the live data
    // as it was (`before`).
    void expectRefusedWritingNothing(const QString& file, const QString& says, const LiveState& before);
};

TEST_F(BackupEngineTest, RoundTripBringsBackEveryTableTheFilesAndThePhotos)
{
    const auto backedUp = tables(Paths::databaseFile());
    const QString archive = backUp();
    // Qt reports permissions in four groups of bits: owner 0x7000, current user 0x0700, group
    // 0x0070 and others 0x0007. The mask 0x7077 drops the current user's group, which depends on
    // who runs the test. What is left must be 0x4000 + 0x2000, read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(QFileInfo(archive).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);

    changeLibrary();
    // The restore puts another file in the place of the database, so the application's connection
    // is closed first. The other tests that restore keep the same order.
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(r.restored) << r.message.toStdString();

    EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
    EXPECT_EQ(readFile(Paths::dataFile(QStringLiteral("ek1.ini"))), "taahhut metni");
    EXPECT_EQ(readFile(photo(1)), QByteArray(3000, 'a'));
    EXPECT_EQ(readFile(photo(2)), QByteArray(2000, 'b'));
    EXPECT_EQ(readFile(photo(3)), QByteArray(100, 'c')) << "a newer photo that the backup does not hold stays";
    // Neither a set-aside copy of the old database nor a .restore-* staging folder may outlive a
    // successful restore. The second check asks for hidden folders explicitly, because names that
    // begin with a dot are not listed otherwise.
    EXPECT_FALSE(QFileInfo::exists(Paths::dataFile(QStringLiteral("vivovorizuviriru_old.db"))));
    EXPECT_TRUE(QDir(Paths::dataDir()).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(BackupEngineTest, ArchiveHoldsADatabaseSnapshotAndThePhotoArchiveButNoLiveSidecars)
{
    // A lock file lies in the data folder during the backup; the exact list of names further down
    // shows that it is not packed.
    writeFile(Paths::dataFile(QStringLiteral("vivovorizuviriru.lock")), "1");
    sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('103', 'WAL içinde')"));
    // Makes sure the scene is real: the connection is still open and the WAL exists. Without it
    // the later comparison could pass for an engine that merely copied the main database file.
    ASSERT_TRUE(QFileInfo::exists(Paths::databaseFile() + QStringLiteral("-wal")));
    const QString archive = backUp();

    ZipReader reader;
    ArchiveError e;
    ASSERT_TRUE(reader.open(archive, &e)) << e.description.toStdString();
    QStringList names = reader.names();
    // Sorted so that the test does not depend on the order of packing. The sort is case-sensitive,
    // which puts the name with the capital V ahead of ek1.ini.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("VivovorIzuviriruFotoYedek.zip"), QStringLiteral("ek1.ini"),
                                  QStringLiteral("vivovorizuviriru.db")}));
    // The snapshot holds what was still only in the WAL.
    const QString db = QDir(root()).filePath(QStringLiteral("snap.db"));
    // The snapshot is extracted alone, with no -wal file beside it. Equal tables therefore mean
    // that the inserted row is in the database file itself.
    ASSERT_TRUE(reader.extract(QStringLiteral("vivovorizuviriru.db"), db, &e));
    EXPECT_EQ(tables(db), tables(Paths::databaseFile()));
}

TEST_F(BackupEngineTest, FaultyArchivesAreRefusedAndLeaveTheLiveDataAsItWas)
{
    const QString good = backUp();
    // The bad archives are built around this good snapshot, so that where it is used as it stands
    // the database gives no reason for refusal and the other entry must be the cause.
    const QByteArray snapshot = databaseIn(good);
    ASSERT_FALSE(snapshot.isEmpty());
    QByteArray damaged = snapshot;
    // Overwrites one byte in seven from offset 4196 up to 16384. The start of the file, with its
    // 100-byte SQLite header, stays intact, so the file still passes for a database at first sight
    // and the damage shows only when its contents are checked.
    for (int i = 4096 + 100; i < damaged.size() && i < 4096 * 4; i += 7) damaged[i] = char(0x5a);
    QByteArray foreignDb;
    {
        const QString path = QDir(root()).filePath(QStringLiteral("foreign.db"));
        auto other = Database::open(path);
        other->exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
        // Closes the connection before the file is read, so that SQLite has finished with it and
        // the new table is in the main file rather than in a file beside it.
        other.reset();
        foreignDb = readFile(path);
    }

    changeLibrary();
    closeAppDb();
    const LiveState before = live();

    // An archive whose headers claim a small entry that really inflates to 3 MB.
    QByteArray lying;
    {
        const QString path = QDir(root()).filePath(QStringLiteral("lying.zip"));
        ASSERT_TRUE(makeZip(path, {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("ek1.ini"), QByteArray(3 << 20, '\0')}}));
        lying = readFile(path);
        const QByteArray name("ek1.ini");
        // A zip states an entry's unpacked size twice, in its local header and in the central
        // directory. Each tuple holds a header's signature, the offset of that size and the offset
        // of the name. Both copies are changed, so that the two agree with each other and only
        // unpacking the entry shows that they are wrong.
        for (const auto& [signature, sizeAt, nameAt] : {std::tuple{QByteArray("PK\x03\x04"), 22, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
            for (int at = lying.indexOf(signature); at >= 0; at = lying.indexOf(signature, at + 4)) {
                // The signature is also found at the database's headers, and could occur by chance
                // in packed data; only a match followed by the name ek1.ini at the right place is
                // changed.
                if (lying.mid(at + nameAt, name.size()) != name) continue;
                // The size is four bytes, lowest first, so 100, 0, 0, 0 reads as 100 bytes, while
                // the entry really unpacks to 3 << 20 = 3145728.
                lying[at + sizeAt] = 100;
                lying[at + sizeAt + 1] = lying[at + sizeAt + 2] = lying[at + sizeAt + 3] = 0;
            }
        }
    }

    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
        QByteArray raw; // when set, the archive file is these bytes
    };
    // Each case has one fault. The two names in "the same name twice" differ only in case, so the
    // check has to compare names without regard to case. The lying archive passes a test of stated
    // sizes with its 100 bytes and must be stopped while it unpacks.
    const std::vector<Case> cases = {
        {"no database", {{QStringLiteral("ek1.ini"), "x"}}, {}},
        // The size of an end record, so that a reader goes past its length check.
        {"not a zip", {}, QByteArray("PK\x03\x04 kesik ve bozuk") + QByteArray(3, '\0')},
        {"damaged database", {{QStringLiteral("vivovorizuviriru.db"), damaged}}, {}},
        {"dot-dot entry", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("../ek1.ini"), "x"}}, {}},
        {"absolute entry", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("/tmp/ek1.ini"), "x"}}, {}},
        {"backslash entry", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("..\\ek1.ini"), "x"}}, {}},
        {"symlink entry", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("ek1.ini"), "/etc/passwd", true}}, {}},
        {"inflates past the cap", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("ek1.ini"), QByteArray(3 << 20, '\0')}}, {}},
        {"inflates past what its header says", {}, lying},
        {"the same name twice", {{QStringLiteral("vivovorizuviriru.db"), snapshot}, {QStringLiteral("ek1.ini"), "a"}, {QStringLiteral("EK1.ini"), "b"}}, {}},
        {"old Access backup", {{QStringLiteral("vivovorizuviriru.mdb"), "Standard Jet DB"}}, {}},
        {"another program's database", {{QStringLiteral("vivovorizuviriru.db"), foreignDb}}, {}},
        {"text file named as the database", {{QStringLiteral("vivovorizuviriru.db"), "merhaba"}}, {}},
    };
    // One mebibyte is enough for the database of the fixture and too little for the 3 MiB of
    // zeros, so the cap is passed without building a huge archive. It is lowered after backUp(),
    // so the good archive was made under the usual limits.
    archiveLimits().entryBytes = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(backupDir).filePath(QStringLiteral("kotu.zip"));
        QFile::remove(path);
        if (!c.raw.isEmpty()) writeFile(path, c.raw);
        else ASSERT_TRUE(makeZip(path, c.entries));
        // The same file name serves each case, and the live data is compared after each one, so a
        // case that did change something is named by its trace.
        const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("kotu.zip"));
        EXPECT_FALSE(r.restored);
        EXPECT_TRUE(r.message.contains(QStringLiteral("Verileriniz değiştirilmedi"))) << r.message.toStdString();
        EXPECT_TRUE(live() == before);
    }
    // archiveLimits() hands out shared state; without this the later tests would run under the
    // lowered cap.
    archiveLimits() = ArchiveLimits();
}

TEST_F(BackupEngineTest, AnArchiveChangedSinceTheRequestIsRefused)
{
    const QString archive = backUp();
    qint64 size = 0;
    QString sha;
    ASSERT_TRUE(BackupEngine::fileDigest(archive, &size, &sha));
    const QString otherSha = QString(64, QLatin1Char('0'));
    changeLibrary();
    closeAppDb();
    const LiveState before = live();
    // The first call has the right size and a wrong digest, the second a wrong size and the right
    // digest, so each value is shown to count by itself. The last call passes both as measured and
    // succeeds, which proves that the earlier refusals came from the values and not from the
    // archive.
    EXPECT_FALSE(BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"), size, otherSha).restored);
    EXPECT_FALSE(BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"), size + 1, sha).restored);
    EXPECT_TRUE(live() == before);
    EXPECT_TRUE(BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"), size, sha).restored);
}

TEST_F(BackupEngineTest, AKilledRestoreLeavesTheOldOrTheNewDatabaseWhole)
{
    const auto backedUp = tables(Paths::databaseFile());
    backUp();
    changeLibrary();
    closeAppDb();
    const auto changed = tables(Paths::databaseFile());
    // The steps run in the order the restore reaches them, and before-swap has to stay first: it
    // is the step after which the old data must still be there, and the old data equals `changed`
    // only until the end of the first round, where the tables are emptied.
    for (const char* step : {"before-swap", "database-swapped", "files-swapped", "photos-swapped"}) {
        SCOPED_TRACE(step);
        // The restore stops where this hook returns true, which stands in for a process killed at
        // that point. The lambda refers to the loop's `step`, so it is taken away again before the
        // round goes on.
        BackupEngine::restoreInterruption() = [&](const QString& s) { return s == QLatin1String(step); };
        BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
        BackupEngine::restoreInterruption() = nullptr;
        // The next start.
        auto db = Database::open(Paths::databaseFile(), nullptr, false);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        db.reset();
        const auto now = tables(Paths::databaseFile());
        EXPECT_TRUE(now == backedUp || now == changed);
        // States on which side of the swap each step lies: stopped at before-swap the old rows
        // remain, and from database-swapped onwards the backed-up rows are in place, even though
        // files or photos may still be waiting.
        EXPECT_EQ(now == backedUp, QLatin1String(step) != QLatin1String("before-swap"));
        // Put the changed state back for the next step.
        ASSERT_TRUE(openAppDb());
        // Emptied tables differ from the backup's rows. If the next round reads the backed-up
        // rows, they can only have come from that round's own swap and not from the one before.
        sql(QStringLiteral("DELETE FROM uye"));
        sql(QStringLiteral("DELETE FROM kodlist"));
        sql(QStringLiteral("DELETE FROM kitap"));
        closeAppDb();
    }
    // A later restore clears what the killed ones left behind.
    ASSERT_TRUE(BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip")).restored);
    EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
    EXPECT_TRUE(QDir(Paths::dataDir()).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(BackupEngineTest, AFullDiskKeepsThePreviousArchiveOfTheSameName)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    // A day later than the first backup, so a failed run that touched the index would show up as a
    // changed date.
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0, 0)));
    QByteArray noise(4 << 20, '\0');
    // Unsigned multiplication wraps at 32 bits and the shift takes bits from the middle of the
    // product, which scatters the values: i = 1 gives 2654435761 >> 13 = 324027, whose low byte is
    // 187. The photo needs bytes that hardly pack, since 4 MiB of zeros would shrink to almost
    // nothing and never reach the 3 MiB limit.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
    writeFile(photo(4), noise);

    dialogs.expectMessage(MsgResult::Ok); // "Hata Kodu:ZipFile:..."
    dialogs.expectMessage(MsgResult::Ok); // the engine's failure box
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error instead, which the engine then meets much as it would a
    // full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user may raise the soft
    // one again afterwards.
    small.rlim_cur = 3 << 20;
    setrlimit(RLIMIT_FSIZE, &small);
    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false);
    // Lifted before the first expectation, because the limit holds for any file this process
    // writes, the test's own output included.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(o.made);
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Velmora Kütüphane Kelbrin"));
    EXPECT_EQ(readFile(archive), previous);
    // The old archive is not dated as new.
    EXPECT_EQ(IniFile::read(QStringLiteral("Yedek"), QStringLiteral("Tarih"), QDir(backupDir).filePath(QStringLiteral("BackUp.ini"))),
              QStringLiteral("10.03.2026 10:00:00"));
    // The exact list, hidden files included, shows that no partial archive is left beside the old
    // one.
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("BackUp.ini"), QStringLiteral("Yedek.zip")}));
}

// A folder nobody may write into: read-only for a user, immutable for the superuser.
bool setReadOnly(const QString& dir, bool on)
{
    // Permission bits do not hold back the superuser, so that case uses the immutable flag of the
    // file system instead. Read and enter rights stay for an ordinary user, so the folder can
    // still be listed. The result is false where the change cannot be made, and callers then skip
    // their test. A caller must switch it off again, or the folder cannot be cleaned up.
    if (::geteuid() != 0)
        return QFile::setPermissions(dir, on ? QFile::ReadOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The present flags are read first and only the immutable bit is changed, so other flags of
    // the folder survive. The && chain stops at the first failure: with no descriptor nothing is
    // asked, and with unread flags nothing is written. The comma expression computes the new flags
    // just before they are set.
    const bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                    (flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) ::close(fd);
    return ok;
}

TEST_F(BackupEngineTest, AReadOnlyFolderKeepsThePreviousArchive)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    if (!setReadOnly(backupDir, true)) GTEST_SKIP() << "this file system cannot make a folder read-only";
    // One box that names the folder and the cause, before anything is written.
    dialogs.expectMessage(MsgResult::Ok);
    // The outcome is kept in a variable so that the folder becomes writable again before any
    // expectation runs.
    const bool made = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made;
    setReadOnly(backupDir, false);
    EXPECT_FALSE(made);
    EXPECT_EQ(readFile(archive), previous);
    EXPECT_TRUE(dialogs.lastMessage().text.contains(backupDir)) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("yazma izniniz yok"))) << dialogs.lastMessage().text.toStdString();
}

TEST_F(BackupEngineTest, FirstExitBackupMakesTheDefaultFolderAndItsIndex)
{
    // The empty folder argument asks for the configured folder. None is set here, so the engine
    // falls back to Yedekler under the application root and writes that choice to the registry,
    // where the next backup finds it.
    const BackupOutcome o = BackupEngine::runBackup(QString(), false, BackupEngine::backupFileName(), true);
    const QString folder = QDir(Paths::appRoot()).filePath(QStringLiteral("Yedekler"));
    ASSERT_TRUE(o.made);
    EXPECT_EQ(regReadString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path")), folder);
    // OWrite missing reads 0: overwrite mode, the archive directly in the folder.
    EXPECT_EQ(o.archive, QDir(folder).filePath(QStringLiteral("VivovorIzuviriruYedek.zip")));
    // A folder also needs the owner's execute bit to be entered, so the expected value is 0x7000,
    // where an archive has 0x6000.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString index = QDir(folder).filePath(QStringLiteral("BackUp.ini"));
    EXPECT_EQ(IniFile::read(QStringLiteral("VivovorIzuviriruYedek"), QStringLiteral("Tarih"), index),
              QStringLiteral("10.03.2026 10:00:00"));
    EXPECT_EQ(IniFile::read(QStringLiteral("VivovorIzuviriruYedek"), QStringLiteral("Description"), index),
              QStringLiteral("Otomatik olarak yedeklendi"));
    // Besides the section named after the archive, the index has one named after the day, which
    // leads to the folder holding that day's backup.
    EXPECT_EQ(IniFile::read(QStringLiteral("10.03.2026"), QStringLiteral("Path"), index), folder);
}

TEST_F(BackupEngineTest, DatedModeWritesOneFolderPerBackup)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    // With OWrite at 1 each backup gets a folder of its own, named after the date and time.
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 1);
    const BackupOutcome first = BackupEngine::runBackup(QString(), false, QStringLiteral("  Ara Yedek "), false);
    // One second later is enough, as the folder's name goes down to the second: 10_00_00 becomes
    // 10_00_01. The same archive name can then be used twice without either backup replacing the
    // other.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 1)));
    const BackupOutcome second = BackupEngine::runBackup(QString(), false, QStringLiteral("Ara Yedek"), false);
    ASSERT_TRUE(first.made && second.made);
    EXPECT_EQ(first.folder, QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00")));
    EXPECT_EQ(second.folder, QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_01")));
    // The name is trimmed alike for the archive and its index section.
    EXPECT_EQ(first.archive, QDir(first.folder).filePath(QStringLiteral("Ara Yedek.zip")));
    EXPECT_EQ(IniFile::read(QStringLiteral("Ara Yedek"), QStringLiteral("Description"),
                            QDir(first.folder).filePath(QStringLiteral("BackUp.ini"))),
              QStringLiteral("Elle yedekleme yapıldı"));
}

TEST_F(BackupEngineTest, MaintenanceBackupGoesToItsOwnFolderWhateverIsConfigured)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    // The second argument marks a backup before maintenance. The configured folder does not decide
    // where the archive goes and the empty name is accepted, since folder and file name are both
    // fixed for this kind. The configured folder's index still receives the entry for the day, as
    // the last check shows.
    const BackupOutcome o = BackupEngine::runBackup(QString(), true, QString(), true);
    ASSERT_TRUE(o.made);
    EXPECT_EQ(o.archive, QDir(Paths::appRoot()).filePath(QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_10_03_2026-10_00_00/BakımOncesiYedek.zip")));
    EXPECT_EQ(IniFile::read(QStringLiteral("BakımOncesiYedek"), QStringLiteral("Description"),
                            QDir(o.folder).filePath(QStringLiteral("BackUp.ini"))),
              QStringLiteral("Veritabanı bakım öncesi yedeği"));
    EXPECT_EQ(IniFile::read(QStringLiteral("10.03.2026"), QStringLiteral("Path"), QDir(backupDir).filePath(QStringLiteral("BackUp.ini"))),
              backupDir);
}

TEST_F(BackupEngineTest, BeforeMaintenanceOnlyDamagedTableDataMakesADamagedArchive)
{
    // Damaged indexes, which maintenance repairs: the table data is archived as usual,
    // with no box, and restores with every row and a sound file.
    closeAppDb();
    // The file is damaged with the connection closed and opened again afterwards, so that the
    // engine reads the damaged pages from disk and not good ones from a cache.
    damageAnIndex(Paths::databaseFile());
    const auto rows = tables(Paths::databaseFile());
    ASSERT_TRUE(openAppDb());
    const BackupOutcome o = BackupEngine::runBackup(QString(), true, QString(), true);
    EXPECT_TRUE(o.made);
    EXPECT_FALSE(o.damaged);
    EXPECT_EQ(QFileInfo(o.archive).fileName(), QStringLiteral("BakımOncesiYedek.zip"));
    EXPECT_EQ(IniFile::read(QStringLiteral("BakımOncesiYedek"), QStringLiteral("Description"),
                            QDir(o.folder).filePath(QStringLiteral("BackUp.ini"))),
              QStringLiteral("Veritabanı bakım öncesi yedeği"));
    EXPECT_TRUE(dialogs.messages().empty());
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(o.folder, QStringLiteral("BakımOncesiYedek.zip"));
    ASSERT_TRUE(r.restored) << r.message.toStdString();
    // The source had broken indexes, so an "ok" here shows that the archived copy had sound ones,
    // while the equal rows show that no data was lost on the way.
    EXPECT_EQ(integrity(Paths::databaseFile()), QStringLiteral("ok"));
    EXPECT_EQ(tables(Paths::databaseFile()), rows);

    // Damaged table data: the archive says so and the box tells it.
    damageAPage(Paths::databaseFile());
    // The new time ends up in the damaged archive's name, 11_03_2026-09_00_00, and keeps this
    // backup apart from the one above.
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0, 0)));
    dialogs.expectMessage(MsgResult::Ok);
    const BackupOutcome bad = BackupEngine::runBackup(QString(), true, QString(), true);
    // `made` stands for a usable backup and not for the presence of a file: with damaged table
    // data it is false while `damaged` is true and `archive` still names what was written. Callers
    // have to look at both flags.
    EXPECT_FALSE(bad.made);
    EXPECT_TRUE(bad.damaged);
    EXPECT_EQ(QFileInfo(bad.archive).fileName(), QStringLiteral("BakımOncesiYedek Hasarlı 11_03_2026-09_00_00.zip"));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("hasar bulundu")));
}

TEST_F(BackupEngineTest, AMissingFolderOrABadNameFailsWithTheFailureBox)
{
    const QString gone = QDir(root()).filePath(QStringLiteral("cikarilan-disk"));
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), gone);
    // The first name is a good one and fails because the configured folder is gone. The others are
    // refused for themselves: one climbs out of the folder, one has a bracket that would end an
    // index section early, one is empty.
    for (const QString& name : {QStringLiteral("Yedek"), QStringLiteral("../../disari"), QStringLiteral("a]b"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        // A bad name brings two boxes, its own refusal and then the general failure box; the good
        // name brings just the second. The order matters, because the check below reads the last
        // one.
        if (name != QLatin1String("Yedek")) dialogs.expectMessage(MsgResult::Ok); // the name's refusal
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_FALSE(BackupEngine::runBackup(QString(), false, name, false).made);
        EXPECT_EQ(dialogs.lastMessage().text.left(20), QStringLiteral("Yedekleme belirlenme"));
    }
    // The missing folder is not created, and its setting is kept, so a disk that is plugged in
    // again serves as before.
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(regReadString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path")), gone);
    // For the climbing name the archive would have landed at <gone>/../../disari.zip. The first
    // step up leads to root() and the second to its parent, so cleanPath gives disari.zip beside
    // the test's own folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(gone + QStringLiteral("/../../disari.zip"))));
}

TEST_F(BackupEngineTest, RestoreRequestIsCarriedOutOnlyForTheArchiveItNamed)
{
    const QString archive = backUp();
    // A row added between the two backups makes Baska.zip differ in content from Yedek.zip, so a
    // request for one cannot match the digest of the other.
    sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('900', 'Sonra')"));
    backUp(QStringLiteral("Baska"));
    ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip")));
    QString why;
    EXPECT_TRUE(RestoreRequest::verify(&why));

    // Names another archive.
    regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Open"), QStringLiteral("BackUpFile"),
                   QStringLiteral("Baska.zip"));
    // Only the file name in the registry was swapped. The size and digest recorded by write()
    // still belong to Yedek.zip, so the request no longer fits the archive it names.
    EXPECT_FALSE(RestoreRequest::verify(&why));
    // The archive changed after the request was made.
    ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip")));
    QByteArray bytes = readFile(archive);
    // Flips a single bit in the middle. The size stays the same, so the digest alone can reveal
    // the change.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
    writeFile(archive, bytes);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(RestoreRequest::acceptAtStartup());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Geri yükleme isteği reddedildi")));
    // A refused request is also cleared, in what read() returns and in the registry itself, so the
    // next start does not meet it again.
    EXPECT_TRUE(RestoreRequest::read().file.isEmpty());
    EXPECT_TRUE(regReadString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Open"), QStringLiteral("BackUp")).isEmpty());

    // A restore cut short once its database was in place, whose archive changed since:
    // the refusal does not say that nothing changed.
    ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip")));
    // Records that the database now in place came from this restore, together with the path of the
    // archive that keeps the replaced data. With that record the refusal has to admit that data
    // was changed and to end with the path where the old data lies.
    RestoreRequest::recordSwap({BackupEngine::fileIdentity(Paths::databaseFile()), QStringLiteral("/yedek/saklanan.zip")});
    writeFile(archive, readFile(archive) + "ek");
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(RestoreRequest::acceptAtStartup());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Geri yükleme yarıda kesilmişti"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.endsWith(QStringLiteral("/yedek/saklanan.zip")));
    EXPECT_TRUE(RestoreRequest::read().swap.database.isEmpty());
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

TEST_F(BackupEngineTest, ARestoreKeepsWhatItReplacesAsARestorableArchive)
{
    // The kept archive goes to the configured folder, so the setting is needed although the
    // restore is told its folder directly.
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    const auto backedUp = tables(Paths::databaseFile());
    backUp();
    changeLibrary();
    const auto changed = tables(Paths::databaseFile());
    const QByteArray changedPhoto = readFile(photo(1));
    closeAppDb();

    const RestoreOutcome first = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(first.restored) << first.message.toStdString();
    EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
    // The replaced data lies in the backup folder under a dated name, with its index entry.
    const QString keptName = QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_00_00");
    EXPECT_EQ(first.kept, QDir(backupDir).filePath(keptName + QStringLiteral(".zip")));
    // Tests group and others alone: the replaced data holds the same personal records as a backup
    // and must be just as private.
    EXPECT_EQ(QFileInfo(first.kept).permissions() & 0x0077, 0);
    const QString index = QDir(backupDir).filePath(QStringLiteral("BackUp.ini"));
    EXPECT_EQ(IniFile::read(keptName, QStringLiteral("Tarih"), index), QStringLiteral("10.03.2026 10:00:00"));
    EXPECT_FALSE(IniFile::read(keptName, QStringLiteral("Description"), index).isEmpty());

    // ... and it is restored in its turn, photos and text files with it.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 5, 0)));
    // Restoring the kept archive is the way back from a mistaken restore. It also keeps what it
    // replaces; the clock was moved on five minutes, so that second kept archive gets the name
    // ending in 10_05_00.
    const RestoreOutcome back = BackupEngine::restoreBackup(backupDir, keptName + QStringLiteral(".zip"));
    ASSERT_TRUE(back.restored) << back.message.toStdString();
    EXPECT_EQ(tables(Paths::databaseFile()), changed);
    EXPECT_EQ(readFile(photo(1)), changedPhoto);
    EXPECT_EQ(readFile(Paths::dataFile(QStringLiteral("ek1.ini"))), QByteArray("yeni metin"));
    EXPECT_TRUE(QFileInfo::exists(QDir(backupDir).filePath(QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_05_00.zip"))));
}

TEST_F(BackupEngineTest, ARestoreThatCannotKeepTheReplacedDataReplacesNothing)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    backUp();
    changeLibrary();
    closeAppDb();
    const LiveState before = live();
    // The folder that receives the kept archive takes nothing.
    if (!setReadOnly(backupDir, true)) GTEST_SKIP() << "this file system cannot make a folder read-only";
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    // Made writable before the expectations, so a failing check does not leave a folder the
    // fixture cannot remove.
    setReadOnly(backupDir, false);
    EXPECT_FALSE(r.restored);
    // Keeping the old data comes before replacing it. Where it cannot be kept, the restore stops
    // with this message and the live data stays as it was.
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Mevcut verileriniz saklanamadığı için"))) << r.message.toStdString();
    EXPECT_TRUE(live() == before);
}

TEST_F(BackupEngineTest, AKeptArchiveIsNeverWrittenOver)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    backUp();
    changeLibrary();
    const auto changed = tables(Paths::databaseFile());
    closeAppDb();
    // An archive of the same name is there already (a restore in the same second).
    const QString taken = QDir(backupDir).filePath(QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_00_00.zip"));
    // The contents are not a zip on purpose: the name being taken is enough, and the bytes are
    // easy to compare afterwards. The new archive has to move on to the same name with " (2)".
    writeFile(taken, "önceki saklanan");
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    ASSERT_TRUE(r.restored) << r.message.toStdString();
    EXPECT_EQ(readFile(taken), QByteArray("önceki saklanan"));
    EXPECT_EQ(r.kept, QDir(backupDir).filePath(QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_00_00 (2).zip")));
    ASSERT_FALSE(databaseIn(r.kept).isEmpty()); // extracted as good.db
    EXPECT_EQ(tables(QDir(root()).filePath(QStringLiteral("good.db"))), changed);
}

TEST_F(BackupEngineTest, ADamagedSnapshotNeverReplacesAGoodArchive)
{
    const QString good = backUp();
    const QByteArray goodBytes = readFile(good);
    const QString index = QDir(backupDir).filePath(QStringLiteral("BackUp.ini"));
    closeAppDb();
    // The same damage as in the maintenance test has another result here: an ordinary backup with
    // a broken index counts as damaged and goes under a name of its own, while a backup before
    // maintenance accepts it.
    damageAnIndex(Paths::databaseFile());
    ASSERT_TRUE(openAppDb());
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(17, 30, 0)));

    dialogs.expectMessage(MsgResult::Ok);
    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), true);
    EXPECT_FALSE(o.made);
    EXPECT_TRUE(o.damaged);
    // The good archive and its date stay; the damaged one lies beside it under a name that says so.
    EXPECT_EQ(readFile(good), goodBytes);
    EXPECT_EQ(IniFile::read(QStringLiteral("Yedek"), QStringLiteral("Tarih"), index), QStringLiteral("10.03.2026 10:00:00"));
    const QString damagedName = QStringLiteral("Yedek Hasarlı 11_03_2026-17_30_00");
    EXPECT_EQ(o.archive, QDir(backupDir).filePath(damagedName + QStringLiteral(".zip")));
    EXPECT_TRUE(QFileInfo::exists(o.archive));
    EXPECT_TRUE(IniFile::read(damagedName, QStringLiteral("Description"), index).startsWith(QStringLiteral("Hasarlı")));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("Önceki yedeğiniz korundu"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.contains(o.archive));
    // The good archive is still the one a restore takes.
    closeAppDb();
    EXPECT_TRUE(BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip")).restored);
    // A restore replaces the whole database file, so the broken index goes with it.
    EXPECT_EQ(integrity(Paths::databaseFile()), QStringLiteral("ok"));
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// Bytes this process has written so far (every write call, whatever the file).
qint64 bytesWrittenByThisProcess()
{
    // The kernel counts in wchar the bytes passed to write calls, whether or not they reach the
    // disk. The result is -1 where the file cannot be read or has no such line.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

void BackupEngineTest::expectRefusedWritingNothing(const QString& file, const QString& says, const LiveState& before)
{
    // Asks the check first and the restore second, and requires the restore's message to begin
    // with the check's own words, so the two cannot drift apart.
    QString why;
    EXPECT_FALSE(BackupEngine::checkArchive(QDir(backupDir).filePath(file), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Seçtiğiniz yedek güvenli değil: ")) && why.contains(says)) << why.toStdString();

    // Without a working counter both readings would be -1, their difference 0, and the limit below
    // would pass without having measured anything.
    ASSERT_GE(bytesWrittenByThisProcess(), 0);
    const qint64 written = bytesWrittenByThisProcess();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, file);
    // Leaves room for small writes such as the test's own output, but none for an unpacked
    // database or photo.
    EXPECT_LT(bytesWrittenByThisProcess() - written, 16 * 1024);
    EXPECT_FALSE(r.restored);
    EXPECT_TRUE(r.message.startsWith(why)) << r.message.toStdString();
    EXPECT_TRUE(live() == before);
}

TEST_F(BackupEngineTest, BombsWithOrdinaryModeBitsAreRefusedBeforeAnythingIsWritten)
{
    const QString good = backUp();
    const QByteArray snapshot = databaseIn(good);
    ASSERT_FALSE(snapshot.isEmpty());
    closeAppDb();
    const LiveState before = live();
    const qint64 gib = qint64(1) << 30;
    // A header that agrees with a database of a gibibyte: its page count and the
    // version that makes SQLite trust it.
    QByteArray gibHeader = snapshot.left(100);
    // Bytes 16 and 17 of a SQLite header hold the page size, high byte first. With 0x10 and 0x00
    // that is 4096, so a gibibyte makes 262144 pages, or 0x00040000, which the next line stores at
    // offset 28 as 0, 4, 0, 0.
    const quint32 pages = quint32(gib / ((uchar(gibHeader[16]) << 8) | uchar(gibHeader[17])));
    for (int i = 0; i < 4; ++i) gibHeader[28 + i] = char(pages >> (24 - 8 * i));
    // Copies the change counter at offset 24 to offset 92. SQLite believes the stored page count
    // only when these two are equal, so without this step the header would not vouch for its
    // gibibyte.
    for (int i = 0; i < 4; ++i) gibHeader[92 + i] = gibHeader[24 + i];
    // A photo archive of 120 "photos" of 15 MiB zeros, about 1.8 GB unpacked.
    const QString innerPath = QDir(root()).filePath(QStringLiteral("fotolar.zip"));
    std::vector<ZeroEntry> zeroPhotos;
    for (int i = 0; i < 120; ++i) zeroPhotos.push_back({md5Hex(1000 + i) + QStringLiteral(".jpg"), {}, qint64(15) << 20});
    ASSERT_TRUE(makeZeroBombs(innerPath, zeroPhotos));
    const QByteArray inner = readFile(innerPath);
    const QString photoArchive = QStringLiteral("VivovorIzuviriruFotoYedek.zip");
    const QString dbName = QStringLiteral("vivovorizuviriru.db");
    struct Case {
        const char* what;
        // A maker instead of finished bytes, so each archive is built on disk when its turn comes
        // and the list does not hold them all in memory.
        std::function<bool(const QString&)> make;
    };
    const std::vector<Case> cases = {
        {"zeros named as the database", [&](const QString& p) { return makeZeroBomb(p, dbName, {}, gib); }},
        {"a database header over zeros", [&](const QString& p) { return makeZeroBomb(p, dbName, snapshot.left(100), gib); }},
        {"a database header that agrees with a gibibyte of zeros",
         [&](const QString& p) { return makeZeroBomb(p, dbName, gibHeader, gib); }},
        {"a text file of zeros beside a good database",
         [&](const QString& p) { return makeZeroBomb(p, QStringLiteral("ek1.ini"), {}, gib, {{dbName, snapshot}}); }},
        {"a good database and a photo archive of zeros, packed again",
         [&](const QString& p) { return makeZip(p, {{dbName, snapshot}, {photoArchive, inner}}); }},
        {"a good database and a photo archive of zeros, kept unpacked as the program keeps it",
         [&](const QString& p) { return makeZip(p, {{dbName, snapshot}, {photoArchive, inner, false, true}}); }},
        {"photos that all inflate from one packed stream, each packing no tighter than a real one",
         [&](const QString& p) {
             // The last two flags of an entry are "symbolic link" and "kept unpacked". The photo
             // archive is kept unpacked here, so the outer zip shows no suspicious ratio and the
             // check has to look at the entries inside it.
             return makeZip(p, {{dbName, snapshot}, {photoArchive, makeOverlappingPhotos(40, qint64(2) << 20, 200 * 1024), false, true}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(backupDir).filePath(QStringLiteral("bomba.zip"));
        ASSERT_TRUE(c.make(path));
        // Each archive stays under 8 MiB on disk, so its own size cannot be what gives it away.
        ASSERT_LT(QFileInfo(path).size(), 8 << 20);
        expectRefusedWritingNothing(QStringLiteral("bomba.zip"), QString(), before);
    }
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

TEST_F(BackupEngineTest, ABackupOfADatabaseHeldLockedStopsAfterABoundedWaitAndSaysWhy)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    closeAppDb();
    // Another program holds the file for itself alone.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Paths::databaseFile()).constData(), &other), SQLITE_OK);
    // The exclusive mode, the open transaction and a real write together make sure that this
    // connection holds the file's lock until the COMMIT, so the engine cannot read a snapshot in
    // between.
    for (const char* step : {"PRAGMA locking_mode=EXCLUSIVE", "BEGIN EXCLUSIVE", "UPDATE uye SET ad = ad"})
        ASSERT_EQ(sqlite3_exec(other, step, nullptr, nullptr, nullptr), SQLITE_OK) << step;
    // Shortens the engine's wait from 10000 ms, the value put back below, so that the test ends
    // quickly. The limit of 5000 ms is well above 300 and below the usual wait, so it tells
    // whether this setting was used.
    BackupEngine::lockWaitMs() = 300;
    dialogs.expectMessage(MsgResult::Ok); // why it stopped, and nothing after it
    QElapsedTimer took;
    took.start();
    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), true);
    // Read before the other connection commits, so that the time covers the backup alone.
    const qint64 ms = took.elapsed();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    BackupEngine::lockWaitMs() = 10000;
    EXPECT_FALSE(o.made);
    EXPECT_LT(ms, 5000);
    // Has to be an ASSERT: the lines after it read messages()[0], which needs at least one entry.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Veritabanı başka bir program tarafından kilitli tutuluyor")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(readFile(archive), previous);
}

TEST_F(BackupEngineTest, PartialArchivesAndSnapshotsAreOwnerOnlyAndStagedPrivately)
{
    // Lists the engine's hidden .yedek-* staging folders in the data folder. It is asked during
    // the backup, to find them, and after it, to see that they are gone.
    const auto staging = [] {
        return QDir(Paths::dataDir()).entryInfoList({QStringLiteral(".yedek-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    QStringList seen;
    bool staged = false;
    // The engine calls this sink as it goes along, which gives a view of files that exist only
    // while the backup runs. At each call the backup folder and the staging folders are searched,
    // and whatever group or others may touch is noted.
    BackupEngine::progressSink() = [&](const QString&, int) {
        QStringList folders{backupDir};
        for (const QFileInfo& fi : staging()) {
            folders << fi.absoluteFilePath();
            // Remembers that a staging folder was really seen. Otherwise an empty `seen` could
            // just mean that the sink found nothing to look at.
            staged = true;
            if (fi.permissions() & 0x0077) seen << fi.absoluteFilePath();
        }
        for (const QString& folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (it.fileInfo().permissions() & 0x0077) seen << it.filePath();
            }
        }
    };
    const QString archive = backUp();
    // The sink refers to local variables, so it must be gone before the test returns.
    BackupEngine::progressSink() = nullptr;
    EXPECT_TRUE(staged);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(QFileInfo(archive).permissions() & 0x0077, 0);
    // Nothing of the backup is left where it staged.
    EXPECT_TRUE(staging().isEmpty());
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// A library after a large deletion: most of its pages are free, and freed pages are zeros
// that pack tighter than any restore accepts. Its backup is compacted, so that it restores.
TEST_F(BackupEngineTest, TheBackupOfALibraryAfterALargeDeletionRestores)
{
    sql("CREATE TABLE eski (veri BLOB)");
    {
        Transaction tx(*appDb());
        // 400 blobs of 20000 bytes make about 8 MB, far more than the rest of the library. One
        // transaction around them avoids a commit for each row.
        for (int i = 0; i < 400; ++i) sql("INSERT INTO eski VALUES (randomblob(20000))");
        ASSERT_TRUE(tx.commit());
    }
    sql("PRAGMA secure_delete = ON"); // freed pages as zeros, as a build of SQLite may leave them
    sql("DROP TABLE eski");
    sql("INSERT INTO uye (numara, ad, soyadi) VALUES ('77', 'Kalan', 'Üye')");
    // Checks the scene before the backup: free pages times four must exceed the page count, which
    // means more than a quarter of the file is free. With 2000 pages, 501 free ones would do, as
    // 2004 > 2000.
    ASSERT_GT(scalar("PRAGMA freelist_count").toLongLong() * 4, scalar("PRAGMA page_count").toLongLong());
    const QString archive = backUp();
    QString why;
    EXPECT_TRUE(BackupEngine::checkArchive(archive, &why)) << why.toStdString();
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QFileInfo(archive).fileName());
    EXPECT_TRUE(r.restored) << r.message.toStdString();
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// A file of `bytes` that does not pack, as a camera's JPEG.
QByteArray noise(qint64 bytes, quint32 seed)
{
    QByteArray b(qsizetype(bytes), '\0');
    // Fills whole 32-bit words, so a length that is no multiple of 4 ends in one to three zero
    // bytes: 10 bytes get two words and two zeros. The fixed seed makes the same bytes on each
    // run.
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
    return b;
}

// Gives `path` to the login "nobody", as a folder another user of the computer made;
// false where this process may not give files away.
bool giveToAnotherLogin(const QString& path)
{
    // Changes the owner of the name itself and does not follow a link. Giving files away takes
    // special rights, so an ordinary user gets false.
    return ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
}

// A photo over the restore's limit for one file, put into the photo folder directly as
// an older version could: the backup reads what it wrote through the restore's own
// checks and keeps nothing of it; the one box names the photo and its member.
TEST_F(BackupEngineTest, ABackupItsOwnRestoreWouldRefuseIsNotKeptAndNamesTheFile)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    // One byte over the limit, so that together with the last part of the test, where a photo of
    // exactly the limit passes, the boundary is fixed from both sides.
    writeFile(photo(1), noise(archiveLimits().smallFileBytes + 1, 43));
    for (const int dated : {0, 1}) {
        SCOPED_TRACE(dated ? "dated" : "overwrite");
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), dated);
        // In dated mode the engine makes a folder before the archive is checked. Comparing the
        // folders afterwards shows that it is taken away again with the refused archive.
        const QStringList foldersBefore = QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Forgets the boxes of the round before, so that the count of exactly one holds for each
        // mode.
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_FALSE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString text = dialogs.messages()[0].text;
        for (const QString& part : {QStringLiteral("Yedekleme yapılamadı"), QDir::toNativeSeparators(photo(1)),
                                    QStringLiteral("101 Ayşe Işık"), QStringLiteral("17 MB")})
            EXPECT_TRUE(text.contains(part)) << text.toStdString();
        EXPECT_EQ(readFile(archive), previous);
        EXPECT_EQ(QDir(backupDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
        EXPECT_EQ(QDir(backupDir).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("BackUp.ini"), QStringLiteral("Yedek.zip")}));
    }
    // The same photo within the limit backs up and restores.
    writeFile(photo(1), noise(archiveLimits().smallFileBytes, 43));
    // Back to overwrite mode, because the restore below looks for Yedek.zip directly in backupDir
    // and not in a dated folder.
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
    ASSERT_TRUE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("Yedek.zip"));
    EXPECT_TRUE(r.restored) << r.message.toStdString();
}

// Another login of the computer takes the name the program once staged under in the
// shared temporary folder: a folder of its own, a link to one, a file. Backups stage in a
// fresh folder of their own in the data folder and go on, writing nothing elsewhere.
TEST_F(BackupEngineTest, ANameTakenFirstInTheTemporaryFolderDoesNotStopABackup)
{
    const QString elsewhere = QDir(root()).filePath(QStringLiteral("baskasinin"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString taken = Paths::tempDir();
    struct Case {
        const char* what;
        std::function<bool()> take;
    };
    const std::vector<Case> cases = {
        {"a folder of another login", [&] { return QDir().mkpath(taken) && giveToAnotherLogin(taken); }},
        {"a link to another login's folder", [&] { return QFile::link(elsewhere, taken); }},
        {"a file", [&] { return QFile(taken).open(QIODevice::WriteOnly); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link or a file is removed by its own name. The test for a link comes first, since
        // clearing a linked folder recursively could empty the folder it points to.
        if (QFileInfo(taken).isSymLink() || QFileInfo(taken).isFile()) QFile::remove(taken);
        else QDir(taken).removeRecursively();
        // Some scenes need rights that the process may lack. Such a case is reported and passed
        // over, while the remaining ones still run.
        if (!c.take()) {
            std::cout << "[ skipped ] " << c.what << ": cannot be made here\n";
            continue;
        }
        dialogs.clear(); // any box fails the test
        const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false);
        EXPECT_TRUE(o.made);
        QString why;
        EXPECT_TRUE(BackupEngine::checkArchive(o.archive, &why)) << why.toStdString();
        // Nothing may have been written through the link into the other folder.
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
    QFile::remove(taken);
}

// A data folder that takes no new folder: the backup names where and why in one box.
TEST_F(BackupEngineTest, AStagingFolderThatCannotBeMadeIsNamedWithItsCause)
{
    if (!setReadOnly(Paths::dataDir(), true)) GTEST_SKIP() << "this file system cannot make a folder read-only";
    dialogs.expectMessage(MsgResult::Ok);
    // The outcome is stored so that the data folder is writable again before anything is checked.
    const bool made = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made;
    setReadOnly(Paths::dataDir(), false);
    EXPECT_FALSE(made);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("çalışma klasörü oluşturulamadı")) && text.contains(QStringLiteral("Bu klasöre yazma izniniz yok")))
        << text.toStdString();
}

// In a shared backup place the dated folder's name can be taken first (a folder of
// another login with its own file, a link): the backup writes only into a folder it made
// itself, owner-only, under the next free name. Where it can make none, the box says why.
TEST_F(BackupEngineTest, ADatedBackupGoesOnlyIntoAFolderItMade)
{
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 1);
    const QString dated = QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00"));
    const QString elsewhere = QDir(root()).filePath(QStringLiteral("baskasinin"));
    ASSERT_TRUE(QDir().mkpath(dated) && QDir().mkpath(elsewhere));
    writeFile(QDir(dated).filePath(QStringLiteral("BackUp.ini")), "[Yedek]\r\nDescription=başkasının\r\n");
    // The result does not matter here. Where the folder cannot be given away it still exists with
    // a foreign index in it, and the backup has to avoid it just the same.
    giveToAnotherLogin(dated);
    ASSERT_TRUE(QFile::link(elsewhere, dated + QStringLiteral(" (2)")));

    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false);
    ASSERT_TRUE(o.made);
    // The plain name is a folder that exists and " (2)" is a link, so " (3)" is the first free
    // one. A link counts as taken even though it leads to an empty folder.
    EXPECT_EQ(o.folder, dated + QStringLiteral(" (3)"));
    EXPECT_EQ(o.archive, QDir(o.folder).filePath(QStringLiteral("Yedek.zip")));
    EXPECT_EQ(QFileInfo(o.folder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir(dated).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("BackUp.ini")});
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    // A new second gives a name that nobody has taken, so the failure that follows can only come
    // from the read-only backup folder.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 1)));
    if (!setReadOnly(backupDir, true)) GTEST_SKIP() << "this file system cannot make a folder read-only";
    dialogs.expectMessage(MsgResult::Ok);
    const bool made = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made;
    setReadOnly(backupDir, false);
    EXPECT_FALSE(made);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("tarihli yedek klasörü oluşturulamadı")) &&
                text.contains(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_01")) &&
                text.contains(QStringLiteral("Bu klasöre yazma izniniz yok")))
        << text.toStdString();
}

// Entries that share packed bytes, padded so that their packed sizes add up to less than
// the archive, in the archive and in the photo archive inside it; and more entries than a
// backup of the program holds. Each is refused before anything is written, saying which.
TEST_F(BackupEngineTest, SharedBytesAndMoreEntriesThanABackupHoldsAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray snapshot = databaseIn(backUp());
    ASSERT_FALSE(snapshot.isEmpty());
    closeAppDb();
    const LiveState before = live();
    const QString dbName = QStringLiteral("vivovorizuviriru.db");
    const qint64 mib = qint64(1) << 20;
    QList<QByteArray> texts;
    for (int i = 0; i < 20; ++i) texts << "metin" + QByteArray::number(i) + ".ini";
    std::vector<ZipEntry> many{{dbName, snapshot}};
    // The loop includes its upper bound: with a limit of 1000 it adds 1001 text files, and the
    // database makes 1002 entries, the number the refusal must state.
    for (int i = 0; i <= archiveLimits().dataEntries; ++i) many.push_back({QStringLiteral("k%1.ini").arg(i), "x"});
    struct Case {
        const char* what;
        QByteArray archive;
        QString says;
    };
    // Two directory entries at one local header: ek1.ini pointed at the database's.
    QByteArray sharedHeader;
    {
        const QString path = QDir(root()).filePath(QStringLiteral("ayni-baslik.zip"));
        makeZip(path, {{dbName, snapshot}, {QStringLiteral("ek1.ini"), "taahhut metni"}});
        sharedHeader = readFile(path);
        // The inner search finds the first directory entry, the database's; the outer one starts
        // four bytes after it and so finds the entry of ek1.ini.
        const qsizetype entry = sharedHeader.indexOf(QByteArray("PK\x01\x02", 4), sharedHeader.indexOf(QByteArray("PK\x01\x02", 4)) + 4);
        // Offset 42 of a directory entry says where its local header starts. Zero is the beginning
        // of the archive, where the database was written first, so both entries now lead to the
        // same bytes.
        for (int i = 0; i < 4; ++i) sharedHeader[entry + 42 + i] = '\0';
    }
    const std::vector<Case> cases = {
        {"two entries at one local header", sharedHeader,
         QStringLiteral("vivovorizuviriru.db ve ek1.ini kayıtları arşivde aynı baytları paylaşıyor")},
        {"text files that share one packed stream beside a good database",
         makeOverlappingEntries(texts, mib, 100 * 1024, 4 * mib, {{dbName, snapshot}}),
         QStringLiteral("metin0.ini ve metin1.ini kayıtları arşivde aynı baytları paylaşıyor")},
        {"photos that share one packed stream",
         [&] {
             const QString path = QDir(root()).filePath(QStringLiteral("ortak.zip"));
             makeZip(path, {{dbName, snapshot},
                            {QStringLiteral("VivovorIzuviriruFotoYedek.zip"), makeOverlappingPhotos(20, mib, 100 * 1024, 4 * mib), false, true}});
             return readFile(path);
         }(),
         QStringLiteral("kayıtları VivovorIzuviriruFotoYedek.zip arşivinde aynı baytları paylaşıyor")},
        {"a thousand and two entries",
         [&] {
             const QString path = QDir(root()).filePath(QStringLiteral("kalabalik.zip"));
             makeZip(path, many);
             return readFile(path);
         }(),
         QStringLiteral("arşivde 1.002 kayıt var; bu programın bir yedeği en çok 1.000 kayıt tutar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file would be refused as well, but not for the reason the case is about.
        ASSERT_FALSE(c.archive.isEmpty());
        writeFile(QDir(backupDir).filePath(QStringLiteral("paylasan.zip")), c.archive);
        expectRefusedWritingNothing(QStringLiteral("paylasan.zip"), c.says, before);
    }
}

// Entries whose Unix mode has no file-type bits (Python's zipfile writes them so) are
// plain files, as unzip takes them; folders, devices, pipes and sockets stay refused.
TEST_F(BackupEngineTest, EntriesWithoutFileTypeBitsArePlainFilesOtherKindsAreRefused)
{
    const QByteArray snapshot = databaseIn(backUp());
    ASSERT_FALSE(snapshot.isEmpty());
    const QString dbName = QStringLiteral("vivovorizuviriru.db");
    const QString path = QDir(backupDir).filePath(QStringLiteral("python.zip"));
    struct Case {
        const char* what;
        quint32 mode;
        bool accepted;
    };
    // The mode 0600 has permission bits only, while the others name their kind through the S_IF
    // bits. The two plain forms must be accepted and the rest refused, with the entry's name in
    // the reason.
    for (const Case& c : {Case{"permissions only", 0600, true}, Case{"a plain file", S_IFREG | 0644, true},
                          Case{"a folder", S_IFDIR | 0755, false}, Case{"a character device", S_IFCHR | 0600, false},
                          Case{"a block device", S_IFBLK | 0600, false}, Case{"a pipe", S_IFIFO | 0600, false},
                          Case{"a socket", S_IFSOCK | 0600, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(makeZip(path, {{dbName, snapshot, false, false, 0600}, {QStringLiteral("ek1.ini"), "python", false, false, c.mode}}));
        QString why;
        EXPECT_EQ(BackupEngine::checkArchive(path, &why), c.accepted) << why.toStdString();
        if (!c.accepted) { EXPECT_TRUE(why.contains(QStringLiteral("Dosya olmayan kayıt: ek1.ini"))) << why.toStdString(); }
    }
    // The last round of the loop left an archive with a socket in it, so a good one is written
    // again. Restoring it shows that an entry without type bits is also put in place and not just
    // let through the check.
    ASSERT_TRUE(makeZip(path, {{dbName, snapshot, false, false, 0600}, {QStringLiteral("ek1.ini"), "python", false, false, 0600}}));
    closeAppDb();
    const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QStringLiteral("python.zip"));
    EXPECT_TRUE(r.restored) << r.message.toStdString();
    EXPECT_EQ(readFile(Paths::dataFile(QStringLiteral("ek1.ini"))), QByteArray("python"));
}

// A restore keeps the photos and text files it does not replace; an archive that would
// leave more of them than one backup holds is refused before anything is written, so a
// restored library can always be backed up again.
TEST_F(BackupEngineTest, ARestoreThatWouldLeaveMoreFilesThanABackupHoldsIsRefused)
{
    for (int id = 3; id <= 5; ++id) writeFile(photo(id), QByteArray(10, char('0' + id)));
    const QString archive = backUp(); // five photos, ek1.ini
    // Lowered after the backup, so that a handful of files reaches the limits: 6 for photos, and 5
    // for the data archive, where the database and the photo archive take two places and leave
    // three for text files.
    archiveLimits().entries = 6;
    archiveLimits().dataEntries = 5;
    // The archive holds photos 1 to 5, and the folder now has 1, 2, 6 and 7. A restore would bring
    // back five and leave 6 and 7, seven in all and one over the limit. Photos 1 and 2 are
    // replaced and so are not counted twice.
    for (int id = 3; id <= 5; ++id) QFile::remove(photo(id));
    for (int id = 6; id <= 7; ++id) writeFile(photo(id), "yeni");
    writeFile(Paths::dataFile(QStringLiteral("a.ini")), "a");
    writeFile(Paths::dataFile(QStringLiteral("b.txt")), "b");
    closeAppDb();
    const QString foto = QDir::toNativeSeparators(Paths::fotoDir());
    const QString data = QDir::toNativeSeparators(Paths::dataDir());
    struct Case {
        const char* what;
        std::function<void()> change;
        QStringList says; // empty: restored
    };
    // The changes build on each other, so the order counts. Removing photo 7 leaves six photos,
    // which fits, while c.ini makes 1 + 3 = 4 text files and 6 entries with the two archives'
    // places. Without c.ini there are 3 text files and 5 entries, exactly at both limits, and the
    // restore goes through.
    const std::vector<Case> cases = {
        {"five photos and two it does not replace",
         [] {},
         {QStringLiteral("fotoğraf klasöründe 7 dosya olacaktı (yedekteki 5 fotoğraf ve klasörde kalan 2 dosya)"),
          QStringLiteral("en çok 6 kayıt tutar"), foto}},
        {"a text file more than the data archive takes",
         [&] { QFile::remove(photo(7)); writeFile(Paths::dataFile(QStringLiteral("c.ini")), "c"); },
         {QStringLiteral("veri klasöründe yedeklenecek 4 ayar ve metin dosyası olacaktı (yedekteki 1 ve klasörde kalan 3)"),
          QStringLiteral("en çok 5 kayıt tutar"), data}},
        {"as many as a backup holds", [&] { QFile::remove(Paths::dataFile(QStringLiteral("c.ini"))); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        QString why;
        const bool accepted = BackupEngine::checkArchive(archive, &why);
        EXPECT_EQ(accepted, c.says.isEmpty()) << why.toStdString();
        for (const QString& part : c.says) EXPECT_TRUE(why.contains(part)) << why.toStdString();
        // Taken anew in each round, after the case's own change, since that change is part of what
        // a refused restore must leave alone.
        const LiveState now = live();
        const RestoreOutcome r = BackupEngine::restoreBackup(backupDir, QFileInfo(archive).fileName());
        EXPECT_EQ(r.restored, c.says.isEmpty()) << r.message.toStdString();
        if (!r.restored) {
            EXPECT_TRUE(r.message.startsWith(why)) << r.message.toStdString();
            EXPECT_TRUE(live() == now);
        }
    }
    // What the restore left is backed up again.
    dialogs.clear(); // any box fails the test
    // Runs while the lowered limits are still in force: the restored library stands exactly at
    // them, so this proves that what a restore accepts can also be backed up.
    EXPECT_TRUE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Sonra"), false).made);
    archiveLimits() = ArchiveLimits();
}

// A library with more photos or text files than a restore takes is refused at once, in
// one box that names the folder, before anything is written: no folder, snapshot or archive.
TEST_F(BackupEngineTest, ABackupOfMoreFilesThanARestoreTakesIsRefusedBeforeAnythingIsWritten)
{
    const QString archive = backUp();
    const QByteArray previous = readFile(archive);
    // The fixture's two photos fit under 3, and its one text file with the database and the photo
    // archive makes 3 entries, under 4. Each case then goes over one limit only: first four
    // photos, then three photos but 3 + 2 = 5 data entries.
    archiveLimits().entries = 3;
    archiveLimits().dataEntries = 4;
    struct Case {
        const char* what;
        std::function<void()> change;
        QString folder, says;
    };
    const std::vector<Case> cases = {
        {"four photos", [&] { writeFile(photo(3), "c"); writeFile(photo(4), "d"); }, Paths::fotoDir(),
         QStringLiteral("Fotoğraf klasöründe 4 dosya var; bu programın bir yedeği en çok 3 kayıt tutar.")},
        {"three text files beside the database and the photos",
         [&] {
             QFile::remove(photo(4));
             writeFile(Paths::dataFile(QStringLiteral("a.ini")), "a");
             writeFile(Paths::dataFile(QStringLiteral("b.txt")), "b");
         },
         Paths::dataDir(), QStringLiteral("Veri klasöründe yedeklenecek 3 ayar ve metin dosyası var; veritabanı ve fotoğraf arşiviyle 5 kayıt eder")},
    };
    for (const Case& c : cases) {
        // Applied once for both modes; the second case first removes photo 4, so that the photo
        // count is back within its limit and the text files alone are the cause.
        c.change();
        for (const int dated : {0, 1}) {
            SCOPED_TRACE(std::string(c.what) + (dated ? ", dated" : ", overwrite"));
            regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), dated);
            const QStringList dataBefore = QDir(Paths::dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            const QStringList backupsBefore = QDir(backupDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            dialogs.clear();
            dialogs.expectMessage(MsgResult::Ok);
            const qint64 written = bytesWrittenByThisProcess();
            EXPECT_FALSE(BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false).made);
            // The limit is less than one staged snapshot would need, so the count of files has to
            // come before any packing.
            EXPECT_LT(bytesWrittenByThisProcess() - written, 4096);
            ASSERT_EQ(dialogs.messages().size(), 1u);
            const QString text = dialogs.messages()[0].text;
            EXPECT_TRUE(text.contains(QStringLiteral("Sorunlu klasör: ") + QDir::toNativeSeparators(c.folder)) && text.contains(c.says))
                << text.toStdString();
            EXPECT_EQ(readFile(archive), previous);
            EXPECT_EQ(QDir(Paths::dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), dataBefore);
            EXPECT_EQ(QDir(backupDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), backupsBefore);
        }
    }
    archiveLimits() = ArchiveLimits();
}

// Another login of a shared backup place makes the dated folder's name and every
// numbered one first: the backup still goes into a folder of its own, owner-only.
TEST_F(BackupEngineTest, ADatedBackupWhoseNumberedNamesAreAllTakenStillMakesAFolderOfItsOwn)
{
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 1);
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)));
    const QString dated = QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00"));
    QStringList taken{dated};
    // With the plain name and the numbers 2 to 99 there are 99 folders, which uses up the numbered
    // names the engine tries.
    for (int n = 2; n <= 99; ++n) taken << dated + QStringLiteral(" (%1)").arg(n);
    // mkdir fails for a name that exists, so the assertion also shows that each of these names was
    // free before.
    for (const QString& t : taken) ASSERT_TRUE(QDir().mkdir(t));
    const QStringList before = QDir(backupDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    dialogs.clear(); // any box fails the test
    const BackupOutcome o = BackupEngine::runBackup(backupDir, false, QStringLiteral("Yedek"), false);
    ASSERT_TRUE(o.made);
    // After the numbered names the engine goes on with the dated name, a hyphen and a further
    // part. That part is not fixed, so the test checks the beginning, that the name is new, and
    // that the folder lies directly in the backup folder.
    EXPECT_TRUE(QFileInfo(o.folder).fileName().startsWith(QFileInfo(dated).fileName() + QLatin1Char('-'))) << o.folder.toStdString();
    EXPECT_FALSE(before.contains(QFileInfo(o.folder).fileName()));
    EXPECT_EQ(QFileInfo(o.folder).absolutePath(), QFileInfo(backupDir).absoluteFilePath());
    EXPECT_EQ(QFileInfo(o.folder).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo::exists(QDir(o.folder).filePath(QStringLiteral("Yedek.zip"))));
    for (const QString& t : taken) EXPECT_TRUE(QDir(t).isEmpty()) << t.toStdString();
}

} // namespace
} // namespace vk::test
