/*
 * Sets up a small library on disk for backup and restore tests, and gives those tests ways to take
 * a backup, read a database back and damage it on purpose. Setup fills the database and files
 * through the base fixture; a test then calls backUp, harms or changes something, and compares
 * results from tables, readFile or integrity. The static helpers take a path, so they work equally
 * on the live database and on a restored copy. The second fixture adds window and service hooks on
 * top. Those hooks outlive a single test, so teardown clears them before the base fixture goes.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include "backup/BackupEngine.h"
#include "backup/BackupWindows.h"
#include "main/BackupService.h"
#include "main/RestoreRequestCheck.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vk::test {

// A small library with members, titles, copies, a settings file and two photos.
class BackupFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        registryRoot = QStringLiteral("Velmora\\Kütüphane");
        // Must run before the photo calls below, because photo file names come from md5Hex.
        initMd5Tables();
        sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('101', 'Ayşe', 'Işık', '5A')"));
        sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('102', 'İlker', 'Çağ', '6B')"));
        // The new row's id is kept because the copy inserted next refers to its title by kitapId.
        const qint64 title = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000001', 'Şeker Portakalı')"));
        sql(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '1')"), {title});
        writeFile(Paths::dataFile(QStringLiteral("ek1.ini")), "taahhut metni");
        // The photos differ in both length and content, so a swapped or truncated file shows up in
        // a comparison. The arguments are member ids, not the numara values 101 and 102.
        writeFile(photo(1), QByteArray(3000, 'a'));
        writeFile(photo(2), QByteArray(2000, 'b'));
        backupDir = QDir(root()).filePath(QStringLiteral("Yedeklerim"));
        QDir().mkpath(backupDir);
    }
    void TearDown() override
    {
        // The hook is returned by reference and is reached without an object, so one left set by a
        // test would carry over into the next.
        BackupEngine::restoreInterruption() = nullptr;
        LibraryTest::TearDown();
    }

    static QString photo(int memberId) { return QDir(Paths::fotoDir()).filePath(md5Hex(memberId) + QStringLiteral(".jpg")); }
    // A failed open ends only this helper, as ASSERT_TRUE returns from the enclosing void
    // function; the calling test goes on with the failure recorded. The QFile destructor flushes
    // and closes the file.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty array as an empty file.
    static QByteArray readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every row of every table, as text, from the library database at `path`.
    static QMap<QString, QStringList> tables(const QString& path)
    {
        QMap<QString, QStringList> out;
        auto db = Database::open(path, nullptr, false);
        if (!db) return out;
        ResultSet names = db->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        for (int i = 0; i < names.count(); ++i) {
            const QString t = names.at(i, 0).toString();
            // Sorting by the first column keeps the row order steady, so two databases can be
            // compared directly. A row holding 1 and 30 becomes "1|30".
            ResultSet rows = db->query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
            QStringList lines;
            for (int r = 0; r < rows.count(); ++r) {
                QStringList cells;
                for (int c = 0; c < rows.columnCount(); ++c) cells << rows.at(r, c).toString();
                lines << cells.join(QLatin1Char('|'));
            }
            out.insert(t, lines);
        }
        return out;
    }

    // A manual backup into backupDir in overwrite mode; the archive's path.
    QString backUp(const QString& name = QStringLiteral("Yedek"))
    {
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
        const BackupOutcome o = BackupEngine::runBackup(backupDir, false, name, false);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(o.made);
        return o.archive;
    }

    // Makes an index of `path` disagree with its table, as a damaged index page does:
    // the rows are whole, the integrity check fails on the index alone.
    static void damageAnIndex(const QString& path)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        for (const char* step : {"CREATE TABLE IF NOT EXISTS notlar (a INTEGER, b INTEGER)",
                                 "INSERT INTO notlar VALUES (1, 30), (2, 20), (3, 10)",
                                 "CREATE INDEX IF NOT EXISTS ix_hasar ON notlar(a)", "PRAGMA writable_schema=ON",
                                 "UPDATE sqlite_master SET sql='CREATE INDEX ix_hasar ON notlar(b)' WHERE name='ix_hasar'",
                                 "PRAGMA writable_schema=OFF"})
            ASSERT_EQ(sqlite3_exec(db, step, nullptr, nullptr, nullptr), SQLITE_OK) << step << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Overwrites the middle of the database file's table pages: the rows cannot be read back.
    static void damageAPage(const QString& path)
    {
        QByteArray bytes = readFile(path);
        // SQLite stores the page size as two big-endian bytes at offset 16: 0x10 0x00 gives 4096.
        // The file must therefore exist and be readable.
        const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
        // Page one, with the file header and schema, is left whole, as are the first 8 bytes of
        // page two. With 4096-byte pages the damage starts at 4104 and hits every fifth byte.
        for (qsizetype i = pageSize + 8; i < bytes.size(); i += 5) bytes[i] = char(0x7f);
        writeFile(path, bytes);
    }
    // The number of a process that has ended.
    static qint64 endedProcess()
    {
        const pid_t child = ::fork();
        // _exit skips the exit handlers and static destructors the child inherited from the test
        // process. The wait that follows reaps the child, as an unreaped one would still hold its
        // process number.
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
    static QString integrity(const QString& path)
    {
        auto db = Database::open(path, nullptr, false);
        // A sound database gives "ok", so the fallback text for one that will not open can never
        // pass for success.
        return db ? db->scalar(QStringLiteral("PRAGMA integrity_check")).toString() : QStringLiteral("açılamadı");
    }

    QString backupDir;
};

// The same with the backup subsystem's windows and service installed.
class BackupWindowsFixture : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        connectBackupWindows();
        // Dialogs handed to this runner return at once, so no test blocks waiting for a user.
        setModalRunner([](QDialog&) {});
    }
    void TearDown() override
    {
        setModalRunner({});
        setBackupService(nullptr);
        setRestoreRequestCheck({});
        windowServices().reset();
        releaseInstanceLock();
        BackupFixture::TearDown();
    }
};

} // namespace vk::test
