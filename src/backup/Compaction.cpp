/*
 * Judges the state of a SQLite file and rewrites the library database into a compact copy that
 * takes its place. The checks end in a HealthCheck: integrity() sorts what SQLite reports,
 * openChecked() and heldElsewhere() catch files that do not open or are locked, and
 * healthMessage() turns the verdict into text. compactDatabase() starts from such a verdict, then
 * copies, verifies and swaps in that order. Until the rename the live name still leads to the old
 * file, so a failure before it only has to clear away the new files.
 */
#include "backup/Compaction.h"
#include "backup/Archive.h"
#include "backup/BackupEngine.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SqlFunctions.h"
#include "shared/Db.h"
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <QRegularExpression>
#include <sqlite3.h>
#include <sys/stat.h>
#include <cerrno>
#include <unistd.h>

namespace vk::Compaction {

namespace {

// This text and the next already say that the database was left as it was, so compactDatabase()
// returns them as they are, without the frame that fail() adds.
const QString kDamaged = QStringLiteral(
    "Veritabanınızın tablo verileri hasarlı; bakım ve onarım bunu düzeltemez. Veritabanı olduğu gibi bırakıldı.\r\n"
    "Verilerinizi geri almak için hasarsız bir yedeği geri yükleyiniz: programı yeniden başlattığınızda açılan "
    "uyarıda \"yedeği geri yükle\" seçeneğini ya da Yedekleme penceresinin \"Geri Yükleme\" bölümünü kullanınız.");
const QString kInUse = QStringLiteral(
    "Veritabanı şu anda başka bir program tarafından kullanılıyor (kilitli); hasarlı olduğu için değil. "
    "Bakım ve onarım yapılmadı, veritabanı olduğu gibi bırakıldı.\r\n"
    "Veritabanını kullanan programı kapatıp bakım ve onarımı yeniden başlatınız.");

// Extended result codes keep the primary code in their low byte, so the mask catches the variants
// too: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Problems the integrity check reports of an index alone, which a rebuild repairs.
bool indexOnlyProblem(const QString& line)
{
    // Anchored at the start, so "row 12 missing from index x" matches, while a line that merely
    // mentions an index further on counts as damage to the data.
    static const QRegularExpression index(
        QStringLiteral("^(row \\d+ missing from index |wrong # of entries in index |non-unique entry in index )"));
    return index.match(line).hasMatch();
}

// The tables of a file with, when `counted`, their rows.
QMap<QString, qint64> rowCounts(Database& db, bool counted, bool* ok)
{
    QMap<QString, qint64> counts;
    ResultSet tables = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    *ok = tables.isOpen();
    for (int i = 0; *ok && i < tables.count(); ++i) {
        const QString name = tables.at(i, 0).toString();
        // Without counting, each table gets 0, so comparing two maps compares the table names
        // alone.
        if (!counted) {
            counts.insert(name, 0);
            continue;
        }
        // A quote inside a quoted SQL identifier is written twice: a"b becomes "a""b".
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        // Counted from the table itself: an index may be what is being repaired.
        const QVariant n = db.scalar(QStringLiteral("SELECT count(*) FROM \"") + quoted + QStringLiteral("\" NOT INDEXED"));
        // An invalid result means the table could not be read. It ends the loop, and the map is
        // then incomplete, so callers must look at `ok` before using it.
        if (!n.isValid()) *ok = false;
        counts.insert(name, n.toLongLong());
    }
    return counts;
}

// The side files have to go with the main file: SQLite would take a stale -wal or -journal for
// part of a new database of the same name. Removing a file that is not there does nothing.
void removeWithSidecars(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

// Lies in the data folder like the live file, so that the final rename replaces one with the other
// in a single step.
QString newFilePath() { return Paths::dataFile(QStringLiteral("velmorakutuphanex.db")); }

int& lockWaitMs()
{
    // Handed out by reference, so a caller can change the wait; openChecked() reads it at each
    // opening.
    static int ms = 5000;
    return ms;
}

namespace {
// The integrity check on an open connection, its findings sorted into what they mean.
HealthCheck integrity(sqlite3* h)
{
    sqlite3_stmt* st = nullptr;
    QStringList problems;
    // At most 100 problems are collected. A sound file gives the single row "ok", which is not
    // kept as a problem.
    int rc = sqlite3_prepare_v2(h, "PRAGMA integrity_check(100)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const QString line = QString::fromUtf8(text ? text : "");
            if (line != QLatin1String("ok")) problems << line;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // Taken before the statement is finalized, while the message still belongs to the step that
    // ended the loop.
    const QString error = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    // The order matters: a lock says nothing about the file's state, so it must not fall through
    // to the next line and be reported as damage.
    if (busy(rc)) return {Health::InUse, error};
    if (rc != SQLITE_OK) return {Health::DataDamaged, error};
    if (problems.isEmpty()) return {Health::Sound, {}};
    // One finding of another kind is enough for DataDamaged, because a rebuild of the indexes
    // would not cure it. Only the first three findings go into the detail.
    const bool indexOnly = std::all_of(problems.cbegin(), problems.cend(), indexOnlyProblem);
    return {indexOnly ? Health::IndexDamaged : Health::DataDamaged, problems.mid(0, 3).join(QStringLiteral("; "))};
}

// Opens the file for the check; a file that does not open is in use or damaged.
std::unique_ptr<Database> openChecked(const QString& path, HealthCheck* failed)
{
    QString why;
    auto db = Database::open(path, &why, false);
    if (!db) {
        // The opening reports its failure only as text, so the wording has to tell a locked file
        // from a damaged one.
        const QString lower = why.toLower();
        const bool locked = lower.contains(QStringLiteral("locked")) || lower.contains(QStringLiteral("busy"));
        *failed = {locked ? Health::InUse : Health::DataDamaged, why};
        return nullptr;
    }
    sqlite3_busy_timeout(db->handle(), lockWaitMs());
    return db;
}

// A write lock tells whether another program holds the file; it is given back at once.
bool heldElsewhere(sqlite3* h, HealthCheck* inUse)
{
    // When this returns false after a successful BEGIN, the write transaction is still open and
    // the caller must end it with ROLLBACK. checkHealth() holds it through the integrity check,
    // which keeps other writers out meanwhile.
    if (!busy(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))) return false;
    *inUse = {Health::InUse, QString::fromUtf8(sqlite3_errmsg(h))};
    return true;
}
} // namespace

void readForCheck(sqlite3* db, const QString& path)
{
    // A negative cache_size counts KiB, so -65536 is 64 MiB. The mapping covers the file and 1 MiB
    // more: a file of 10485760 bytes gets 11534336.
    const QByteArray pragmas = "PRAGMA cache_size=-65536; PRAGMA mmap_size=" +
                               QByteArray::number(QFileInfo(path).size() + (qint64(1) << 20)) + ";";
    sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr);
}

HealthCheck checkHealth(const QString& path)
{
    if (!QFileInfo::exists(path)) return {Health::Missing, QStringLiteral("Veritabanı dosyası bulunamadı: ") + path};
    HealthCheck found;
    auto db = openChecked(path, &found);
    if (!db) return found;
    sqlite3* h = db->handle();
    if (heldElsewhere(h, &found)) return found;
    readForCheck(h, path);
    BackupEngine::reportWhileRunning(h, QStringLiteral("Veritabanı denetleniyor"));
    found = integrity(h);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return found;
}

HealthCheck checkCopy(const QString& path)
{
    if (!QFileInfo::exists(path)) return {Health::Missing, QStringLiteral("Veritabanı dosyası bulunamadı: ") + path};
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // must still be closed. Closing a null handle does nothing.
        const QString why = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("sqlite3_open_v2");
        sqlite3_close(h);
        return {Health::DataDamaged, why};
    }
    sqlite3_extended_result_codes(h, 1);
    installSqlFunctions(h); // the indexes are checked in their own order
    readForCheck(h, path);
    BackupEngine::reportWhileRunning(h, QStringLiteral("Veritabanı denetleniyor"));
    const HealthCheck found = integrity(h);
    sqlite3_close(h);
    return found;
}

HealthCheck checkAccess(const QString& path)
{
    if (!QFileInfo::exists(path)) return {Health::Missing, QStringLiteral("Veritabanı dosyası bulunamadı: ") + path};
    HealthCheck found{Health::Sound, {}};
    auto db = openChecked(path, &found);
    // ROLLBACK runs only when the lock was obtained; otherwise `found` already holds the reason.
    if (db && !heldElsewhere(db->handle(), &found)) sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return found;
}

QString healthMessage(const HealthCheck& check)
{
    switch (check.health) {
    case Health::Sound:
    // Index damage gives no message because compactDatabase() can repair it, so checkDatabase()
    // returns true for such a file as well.
    case Health::IndexDamaged: return QString();
    case Health::Missing: return check.detail;
    case Health::InUse: return kInUse;
    case Health::DataDamaged: return kDamaged;
    }
    return kDamaged;
}

bool checkDatabase(QString* message)
{
    *message = healthMessage(checkHealth(Paths::databaseFile()));
    return message->isEmpty();
}

CompactionOutcome compactDatabase(const QString& dbName, const HealthCheck* checked)
{
    CompactionOutcome out;
    auto fail = [&](const QString& why) {
        out.message = QStringLiteral("Bakım ve onarım yapılamadı: ") + why +
                      QStringLiteral("\r\nVeritabanınız olduğu gibi bırakıldı.");
        return out;
    };
    // Only the file name of `dbName` is used, so a path in it cannot lead outside the data folder.
    // The set-aside name is built from the same part: "a.db" gives "a_old.db".
    const QString live = Paths::dataFile(QFileInfo(dbName).fileName());
    const QString fresh = newFilePath();
    const QString aside = Paths::dataFile(QFileInfo(dbName).completeBaseName() + QStringLiteral("_old.") +
                                          QFileInfo(dbName).suffix());
    closeAppDb();
    // A file left from an earlier run is ours and never the live database.
    removeWithSidecars(fresh);

    QString why;
    const HealthCheck health = checked ? *checked : checkHealth(live);
    switch (health.health) {
    case Health::Sound:
    case Health::IndexDamaged: break;
    case Health::InUse: out.message = kInUse; return out;
    case Health::DataDamaged: out.message = kDamaged; return out;
    case Health::Missing: return fail(health.detail);
    }
    // VACUUM INTO writes the new file afresh from the tables of a file just checked: the
    // new file needs the same tables, and, when its indexes are rebuilt there, the
    // same rows in each (counted from the tables themselves).
    const bool repairing = health.health == Health::IndexDamaged;
    QMap<QString, qint64> before;
    {
        auto db = Database::open(live, &why, false);
        if (!db) return fail(QStringLiteral("veritabanı açılamadı (") + why + QLatin1Char(')'));
        bool ok = false;
        before = rowCounts(*db, repairing, &ok);
        if (ok) {
            BackupEngine::reportWhileRunning(db->handle(), QStringLiteral("Veritabanı sıkıştırılıyor"));
            const OwnerOnlyFiles ownerOnly; // the new file is the library's
            // VACUUM INTO fails when its target already holds data, hence the removal of `fresh`
            // above.
            ok = db->exec(QStringLiteral("VACUUM INTO ?"), {fresh});
        }
        if (!ok) {
            // The message is copied first because reset() destroys the connection that holds it.
            const QString e = db->lastError();
            db.reset();
            removeWithSidecars(fresh);
            return fail(e);
        }
        // Moves the write-ahead log into the main file and cuts it to zero bytes, which gives the
        // size test before the swap its meaning.
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The new file is the library's: owner-only.
    ::chmod(QFile::encodeName(fresh).constData(), 0600);
    {
        auto db = Database::open(fresh, &why, false);
        if (db) BackupEngine::reportWhileRunning(db->handle(), QStringLiteral("Yeni veritabanı denetleniyor"));
        // Damaged indexes are rebuilt on the copy, never on the live file.
        if (db && repairing && !db->exec(QStringLiteral("REINDEX"))) db.reset();
        bool ok = db != nullptr;
        // rowCounts() sets `ok` before the right side of && reads it, so a count that failed
        // cannot pass even if the maps happen to be equal.
        if (ok) ok = rowCounts(*db, repairing, &ok) == before && ok;
        db.reset();
        if (!ok) {
            removeWithSidecars(fresh);
            return fail(QStringLiteral("yeni veritabanı denetimden geçemedi"));
        }
    }
    const QFileInfo wal(live + QStringLiteral("-wal"));
    // A log that still has content holds changes the copy may lack; swapping now would lose them.
    if (wal.exists() && wal.size() > 0) {
        removeWithSidecars(fresh);
        return fail(QStringLiteral("veritabanı başka bir program tarafından kullanılıyor"));
    }
    QFile::remove(fresh + QStringLiteral("-wal"));
    QFile::remove(fresh + QStringLiteral("-shm"));

    // Keep the old file under a second name, then the new one takes its name at once.
    QFile::remove(aside);
    const QByteArray liveName = QFile::encodeName(live);
    const QByteArray asideName = QFile::encodeName(aside);
    // A hard link keeps the old data reachable under the second name without copying it; where the
    // file system refuses links, a real copy is made. Either way the live name never goes missing.
    if (::link(liveName.constData(), asideName.constData()) != 0 && !QFile::copy(live, aside)) {
        removeWithSidecars(fresh);
        return fail(QStringLiteral("eski veritabanının kopyası alınamadı"));
    }
    if (::rename(QFile::encodeName(fresh).constData(), liveName.constData()) != 0) {
        const QString e = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(aside);
        removeWithSidecars(fresh);
        return fail(e);
    }
    bool opened = false;
    {
        // A query is needed besides the opening, since SQLite may not read the file until a
        // statement runs. If it fails, renaming the set-aside file back restores the old database.
        auto db = Database::open(live, &why, false);
        opened = db && db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
    }
    if (!opened) {
        ::rename(asideName.constData(), liveName.constData());
        return fail(QStringLiteral("yeni veritabanı açılamadı"));
    }
    QFile::remove(aside);
    out.compacted = true;
    out.repaired = repairing;
    return out;
}

} // namespace vk::Compaction
