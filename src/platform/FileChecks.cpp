/*
 * Finds out whether a folder accepts writes and what state a SQLite file is in.
 * folderWriteProblem() makes a real write and turns the errno into Turkish text through
 * causeText(), which falls back on the table behind systemErrorInTurkish(). checkDatabaseFile()
 * goes from cheap to costly: existence, header, size against page count, then SQLite itself in
 * readThroughSqlite(). checkOpenDatabaseFile() goes from the existence test straight to that last
 * step.
 */
#include "platform/FileChecks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk {

namespace {

// Pairs an errno with its UTF-8 text; systemErrorInTurkish() takes the first entry that matches.
struct Cause {
    int error;
    const char* turkish;
};
// The failures a file can meet on the way, in the librarian's words.
constexpr Cause kCauses[] = {
    {ENAMETOOLONG, "dosyanın adı ya da yolu, sistemin kabul ettiğinden uzun"},
    {ELOOP, "dosyanın yolundaki bağlantılar birbirini gösteriyor"},
    {EIO, "disk okunurken ya da diske yazılırken bir donanım hatası oluştu"},
    {EFBIG, "dosya, diskin kabul ettiği boyuttan büyük"},
    {EISDIR, "bu ad bir klasöre ait"},
    {ENOENT, "böyle bir dosya ya da klasör yok"},
    {ENOTDIR, "yolun bir parçası klasör değil"},
    {EACCES, "erişim izni yok"},
    {EPERM, "bu işleme izin verilmiyor"},
    {EROFS, "disk salt okunur bağlanmış"},
    {ENOSPC, "diskte yer kalmadı"},
    {EDQUOT, "kullanıcının disk kotası doldu"},
    {EEXIST, "bu adla bir giriş zaten var"},
    {EBUSY, "dosya ya da aygıt kullanımda"},
    {ETXTBSY, "dosya kullanımda"},
    {ENFILE, "sistemde aynı anda açık tutulabilecek dosya sınırına ulaşıldı"},
    {EMFILE, "aynı anda açık tutulabilecek dosya sınırına ulaşıldı"},
    {ENXIO, "aygıt bulunamadı"},
    {ENODEV, "aygıt bulunamadı"},
    {EXDEV, "dosya başka bir diske taşınamıyor"},
    {ESTALE, "ağ diskindeki dosyaya artık ulaşılamıyor"},
    {EINVAL, "geçersiz bir değer"},
};

QString causeText(int error)
{
    // These wordings are for a failed write: EACCES gives "yazma izni yok" here, while the table
    // speaks of access in general. Other codes use the table.
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("yazma izni yok");
    case EROFS: return QStringLiteral("disk salt okunur olarak bağlanmış");
    case ENOSPC: return QStringLiteral("diskte yer kalmamış");
    case EDQUOT: return QStringLiteral("disk kotası dolmuş");
    default: return systemErrorInTurkish(error);
    }
}

quint32 bigEndian32(const QByteArray& b, int at)
{
    // Each byte becomes uchar first, since a signed char of 0x80 or more would spread its sign
    // over the higher bits. The bytes 00 00 01 02 give 258. The caller must ensure that at + 3
    // lies inside the array.
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}

// The check needs the collation only to read the schema; it never compares keys with it.
int byteOrder(void*, int n1, const void* a, int n2, const void* b)
{
    // Compares the common length, then lets the shorter text come first: "ab" against "abc" gives
    // 2 - 3 = -1.
    const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

// Every read goes through SQLite, which shares its file locks with any other
// connection of this process to the same file: closing this connection never
// gives up a lock that the program's own connection holds.
DatabaseFileCheck readThroughSqlite(const QString& path, bool full, const std::atomic<bool>* stop)
{
    using S = DatabaseFileState;
    sqlite3* db = nullptr;
    const QByteArray p = path.toUtf8();
    // Opening read-only keeps SQLite from creating a missing file. A failed open can still hand
    // back a handle, which holds the message and must be closed; closing null does nothing.
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sqlite3_open_v2");
        sqlite3_close_v2(db);
        return {S::Unreadable, why};
    }
    // Extended codes are needed below to tell a short read from other I/O errors.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to five seconds for another connection's lock; if it is still held, the result is
    // Unreadable.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_create_collation_v2(db, "TR_CI", SQLITE_UTF8, nullptr, byteOrder, nullptr);
    DatabaseFileCheck result{S::Sound, {}};
    sqlite3_stmt* st = nullptr;
    // SQLite calls this about every 1000 steps of its virtual machine. A nonzero answer interrupts
    // the query, and that code reaches the default case below as Unreadable. The flag must outlive
    // the call; it is only loaded, so the const_cast changes nothing.
    if (stop)
        sqlite3_progress_handler(
            db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic<bool>*>(stop));
    // The cheap check reads the schema alone.
    int rc = sqlite3_prepare_v2(db, full ? "PRAGMA quick_check" : "SELECT 'ok' FROM (SELECT count(*) FROM sqlite_master)",
                                -1, &st, nullptr);
    QStringList problems;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const QString line = QString::fromUtf8(text ? text : "");
            // quick_check answers with a single "ok" or one row per problem. Three are kept for
            // the message, but stepping goes on so that a later read error still reaches rc.
            if (line != QLatin1String("ok") && problems.size() < 3) problems << line.simplified();
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        // The low byte is the primary code: SQLITE_IOERR_SHORT_READ is 522, and 522 & 0xff is 10,
        // SQLITE_IOERR. An error here outweighs any problems already collected.
        switch (rc & 0xff) {
        case SQLITE_NOTADB: result = {S::NotDatabase, why}; break;
        case SQLITE_IOERR:
            result = {rc == SQLITE_IOERR_SHORT_READ ? S::Truncated : S::Unreadable, why};
            break;
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: result = {S::Damaged, why}; break;
        default: result = {S::Unreadable, why}; break;
        }
    } else if (!problems.isEmpty()) {
        result = {S::Damaged, problems.join(QStringLiteral("; "))};
    }
    // The statement goes before its connection; it is null after a failed prepare, which finalize
    // accepts.
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return result;
}

} // namespace

QString systemErrorInTurkish(int error)
{
    for (const Cause& c : kCauses)
        if (c.error == error) return QString::fromUtf8(c.turkish);
    // A code outside the table is shown by number, so 11 gives "sistem hatası 11".
    return QStringLiteral("sistem hatası %1").arg(error);
}

QString folderWriteProblem(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString existing = path;
    // Climbs to the nearest existing ancestor. With only /a present, /a/b/c leaves /a/b and /a/b/c
    // in that order, so each mkdir finds its parent. The root is its own parent, which ends the
    // climb.
    while (!QFileInfo::exists(existing)) {
        missing.prepend(existing);
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing) break;
        existing = up;
    }
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("yoldaki bu ad bir klasörün değil, bir dosyanın: ") + QDir::toNativeSeparators(existing);
    for (const QString& m : missing) {
        // EEXIST is accepted because something else may have created the folder since the check.
        // Created folders are open to the owner alone and stay after the probe.
        if (::mkdir(QFile::encodeName(m).constData(), 0700) != 0 && errno != EEXIST) return causeText(errno);
    }
    // mkstemp writes the chosen name over the X's in this buffer, and the unlink below relies on
    // that.
    QByteArray probe = QFile::encodeName(path + QStringLiteral("/.yazma-denemesi-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return causeText(errno);
    // A full disk may take the file and refuse its first bytes only when they are flushed.
    int error = 0;
    // A short write need not set errno, so EIO stands in to keep the failure from reading as
    // success.
    if (::write(fd, "velmora\n", 8) != 8 || ::fsync(fd) != 0) error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.constData());
    return error ? causeText(error) : QString();
}

DatabaseFileCheck checkDatabaseFile(const QString& path, bool full, const std::atomic<bool>* stop)
{
    using S = DatabaseFileState;
    if (!QFileInfo::exists(path)) return {S::Missing, {}};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {S::Unreadable, f.errorString()};
    const qint64 size = f.size();
    const QByteArray header = f.read(100);
    f.close();
    if (size == 0) return {S::NotDatabase, QStringLiteral("dosya boş")};
    // The signature is 15 characters plus a zero byte; the explicit length of 16 includes that
    // byte. A file under 100 bytes cannot hold the header.
    if (header.size() < 100 || !header.startsWith(QByteArray::fromRawData("SQLite format 3\0", 16)))
        return {S::NotDatabase, QStringLiteral("dosya bir SQLite veritabanı değil")};
    // The size is two big-endian bytes: 10 00 gives 4096. 65536 does not fit and is stored as 1. A
    // power of two shares no bit with its predecessor, so 4096 passes and 3000 is Damaged.
    quint32 pageSize = (quint32(uchar(header[16])) << 8) | quint32(uchar(header[17]));
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return {S::Damaged, QStringLiteral("dosyanın başlığı bozuk")};
    // The header's page count holds when its two change counters agree. A write-ahead
    // log with content may still hold pages of a checkpoint cut short: then SQLite's
    // own check below decides.
    const quint32 pages = bigEndian32(header, 28);
    const bool countHolds = pages > 0 && bigEndian32(header, 24) == bigEndian32(header, 92);
    const bool logHasPages = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    // Widened before multiplying, so large files do not overflow 32 bits. Ten pages of 4096 need
    // 40960 bytes: 36864 is Truncated, as is 41000, which ends inside a page, while 45056 passes
    // on to SQLite.
    const qint64 expected = qint64(pages) * pageSize;
    if (countHolds && !logHasPages && (size < expected || size % pageSize != 0))
        return {S::Truncated, QStringLiteral("dosya %1 bayt, olması gereken %2 bayt").arg(size).arg(expected)};

    return readThroughSqlite(path, full, stop);
}

DatabaseFileCheck checkOpenDatabaseFile(const QString& path, const std::atomic<bool>* stop)
{
    // Tested first because a read-only open would report a missing file as Unreadable.
    if (!QFileInfo::exists(path)) return {DatabaseFileState::Missing, {}};
    return readThroughSqlite(path, true, stop);
}

} // namespace vk
