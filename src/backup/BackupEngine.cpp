#include "backup/BackupEngine.h"
#include "backup/Archive.h"
#include "backup/Compaction.h"
#include "backup/UnfinishedWork.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SqlFunctions.h"
#include "platform/SafeFile.h"
#include "shared/Db.h"
#include "shared/Md5.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "main/Startup.h"
#include <QCryptographicHash>
#include <algorithm>
#include <QElapsedTimer>
#include <QStorageInfo>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::BackupEngine {

namespace {

const QString kSqliteMagic = QStringLiteral("SQLite format 3");

// Every file a backup folder holds (its archives and its index) is read only when it
// is a regular file of this login and no link: another login may make entries in a
// shared backup folder.
const OpenRules kBackupPlace{false, true};

// What went wrong with the index files of the backup folders while one backup ran
// (Turkish, each naming its file); told once the backup is over. The archive's own entry
// (its date and description, which the restore list shows) and the day's entry of the
// configured folder (its path, for information) are told apart: in dated mode they lie
// in different files.
QStringList& indexTroubles()
{
    static QStringList troubles;
    return troubles;
}
QStringList& dayEntryTroubles()
{
    static QStringList troubles;
    return troubles;
}

// Sets one value of a backup folder's index. Why it could not be (Turkish, naming the
// file), or empty.
QString writeIndexValue(const QString& folder, const QString& section, const QString& key, const QString& value)
{
    const QString index = QDir(folder).filePath(QLatin1String(BackupEngine::indexFileName));
    OpenRefusal refusal;
    WriteFailure failure;
    if (IniFile::write(section, key, value, index, kBackupPlace, &refusal, &failure)) return QString();
    if (refusal.refused()) return refusal.message();
    return QStringLiteral("\"%1\" yazılamadı: %2.").arg(index, failure.reason());
}

// What lies under `archive`'s name when it is something other than an earlier archive of
// this login (a pipe, a link, a folder, another login's file), naming it and its owner;
// nothing when the name is free or holds such an archive. Such an entry is never written over.
OpenRefusal archiveNameHeld(const QString& archive)
{
    OpenRefusal inTheWay;
    openForReading(archive, kBackupPlace, &inTheWay);
    if (inTheWay.kind == OpenRefusal::Missing) return {};
    return inTheWay;
}

// True for a folder only this login can make entries in: its own, not a link, and
// writable by no one else.
bool privateFolder(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

QString stamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd_MM_yyyy")) + QLatin1Char('-') + when.toString(QStringLiteral("HH_mm_ss"));
}

QString databaseName() { return QFileInfo(Paths::databaseFile()).fileName(); }

bool isDatabaseSidecar(const QString& name)
{
    const QString db = databaseName();
    return name == db || name == db + QStringLiteral("-wal") || name == db + QStringLiteral("-shm") ||
           name == db + QStringLiteral("-journal") || name.endsWith(QStringLiteral(".lock"));
}

// Files of the data folder other than the database that a backup carries and a
// restore may write back: the program's INI and text files.
bool restorableDataFile(const QString& name)
{
    const QString lower = name.toLower();
    return isBareName(name) && !name.startsWith(QLatin1Char('.')) && !isDatabaseSidecar(name) &&
           (lower.endsWith(QStringLiteral(".ini")) || lower.endsWith(QStringLiteral(".txt")));
}

bool restorablePhoto(const QString& name)
{
    static const QRegularExpression photo(QStringLiteral("^[0-9a-fA-F]{32}\\.jpg$"));
    return photo.match(name).hasMatch() || name.compare(QLatin1String(indexFileName), Qt::CaseInsensitive) == 0;
}

void showFailureBox()
{
    msgBox(QStringLiteral("Yedekleme belirlenmeyen bi nedenden dolayı yapılamadı.\r\n"
                          "Lütfen yedekleme ayarlarınızı kontrol ediniz veya elle yedekleme yapınız.\r\n"
                          "Probleminiz devam ederse ürün satıcınızla görüşünüz"),
           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
}

// An online copy of the live database (the SQLite backup API), consistent even while
// the program has it open in WAL mode.
bool snapshotDatabase(const QString& target, QString* error)
{
    sqlite3* source = nullptr;
    bool ownSource = false;
    if (appDb() && QFileInfo(appDb()->path()) == QFileInfo(Paths::databaseFile())) {
        source = appDb()->handle();
    } else {
        if (!QFileInfo::exists(Paths::databaseFile())) {
            *error = QStringLiteral("Veritabanı dosyası bulunamadı");
            return false;
        }
        if (sqlite3_open_v2(QFile::encodeName(Paths::databaseFile()).constData(), &source,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(source));
            sqlite3_close(source);
            return false;
        }
        ownSource = true;
    }
    // Each step waits only briefly for a lock; the whole wait is bounded below.
    if (ownSource) sqlite3_busy_timeout(source, 100);
    const OwnerOnlyFiles ownerOnly; // the copy and its journal
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(target).constData(), &dest,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
        ok = b != nullptr;
        if (b) {
            int rc;
            QElapsedTimer waited;
            bool gaveUp = false;
            do {
                rc = sqlite3_backup_step(b, 4096);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    if (!waited.isValid()) waited.start();
                    if (waited.elapsed() >= lockWaitMs()) {
                        gaveUp = true;
                        break;
                    }
                    sqlite3_sleep(20);
                } else {
                    waited.invalidate();
                }
                const int total = sqlite3_backup_pagecount(b);
                if (total > 0) reportProgress(QStringLiteral("Veritabanı kopyalanıyor"), 100 - 100 * sqlite3_backup_remaining(b) / total);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            ok = rc == SQLITE_DONE;
            sqlite3_backup_finish(b);
            if (gaveUp) {
                *error = QStringLiteral("Veritabanı başka bir program tarafından kilitli tutuluyor: yedekleme %1 saniye "
                                        "bekledi ve durduruldu.\r\nVeritabanını kullanan programı kapatıp yedeklemeyi "
                                        "yeniden deneyiniz.")
                             .arg((lockWaitMs() + 999) / 1000);
                if (ownSource) sqlite3_close(source);
                sqlite3_close(dest);
                return false;
            }
        }
        if (!ok && error->isEmpty()) *error = QString::fromUtf8(sqlite3_errmsg(dest));
    } else {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
    }
    // The copy is a plain file of its own: no journal beside it in the archive.
    if (ok) sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    // Pages freed by large deletions are zeros on disk and pack far tighter than any data a
    // restore accepts; a copy that is mostly free pages is compacted first, so that every
    // archive of ours restores.
    if (ok) {
        const auto pragma = [dest](const char* sql) {
            sqlite3_stmt* st = nullptr;
            qint64 v = 0;
            if (sqlite3_prepare_v2(dest, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                v = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
            return v;
        };
        const qint64 pages = pragma("PRAGMA page_count");
        const qint64 freePages = pragma("PRAGMA freelist_count");
        if (pages > 0 && freePages * 4 > pages) {
            installSqlFunctions(dest); // its indexes are rebuilt in their own order
            reportProgress(QStringLiteral("Veritabanı kopyası sıkıştırılıyor"), -1);
            ok = sqlite3_exec(dest, "VACUUM", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ok && error->isEmpty()) *error = QString::fromUtf8(sqlite3_errmsg(dest));
        }
    }
    if (sqlite3_close(dest) != SQLITE_OK) ok = false;
    if (ownSource) sqlite3_close(source);
    ::chmod(QFile::encodeName(target).constData(), 0600);
    return ok;
}

void showZipError(const ArchiveError& e) { showErrorCode(QStringLiteral("ZipFile:") + QString::number(e.number)); }

// The folder whose disk a failed backup found full, or empty when that was not the cause.
QString fullDiskOf(const QStringList& folders)
{
    const WriteFailure noted = takeDiskFullFailure();
    if (noted.failed()) return QFileInfo(noted.path).absolutePath();
    for (const QString& folder : folders)
        if (diskFullAt(folder)) return folder;
    return QString();
}

// One box for a backup that found no room, in place of the error number and the
// failure box that says the cause is unknown.
bool tellFullDisk(const QStringList& folders)
{
    const QString where = fullDiskOf(folders);
    if (where.isEmpty()) return false;
    msgBox(QStringLiteral("Yedekleme yapılamadı: diskte yer kalmadı.\r\n") + QDir::toNativeSeparators(where) +
               QStringLiteral("\r\n\r\nÖnceki yedekleriniz olduğu gibi duruyor. Diskte yer açıp yedeklemeyi yeniden deneyiniz."),
           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
    return true;
}

QStringList plainFiles(const QString& folder)
{
    QStringList names;
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : list)
        if (!fi.isSymLink() && fi.isFile()) names << fi.fileName();
    return names;
}

// How many entries `names` make in an archive: names that differ only in letter case
// or Unicode form are packed once.
QSet<QString> foldedNames(const QStringList& names)
{
    QSet<QString> folded;
    folded.reserve(names.size());
    for (const QString& n : names) folded.insert(foldedName(n));
    return folded;
}

QString turkishNumber(qint64 n) { return QLocale(QLocale::Turkish).toString(n); }

// The data folder's files that a backup packs beside the database and the photo archive.
QStringList packedDataFiles()
{
    QStringList names;
    for (const QString& f : plainFiles(Paths::dataDir()))
        if (restorableDataFile(f)) names << f;
    return names;
}

// What a backup would pack, counted before anything is written, against the entries a
// restore takes: the folder that holds too many files and why (in Turkish), or nothing.
struct OverLimit {
    QString folder, why;
};
OverLimit packsOverLimit()
{
    const ArchiveLimits& limits = archiveLimits();
    const qsizetype photos = foldedNames(plainFiles(Paths::fotoDir())).size();
    if (photos > limits.entries)
        return {Paths::fotoDir(), QStringLiteral("Fotoğraf klasöründe %1 dosya var; %2.")
                                      .arg(turkishNumber(photos), mostEntriesOfABackup(limits.entries))};
    const qsizetype files = foldedNames(packedDataFiles()).size();
    if (files + 2 > limits.dataEntries)
        return {Paths::dataDir(), QStringLiteral("Veri klasöründe yedeklenecek %1 ayar ve metin dosyası var; veritabanı ve "
                                                 "fotoğraf arşiviyle %2 kayıt eder, %3.")
                                      .arg(turkishNumber(files), turkishNumber(files + 2), mostEntriesOfABackup(limits.dataEntries))};
    return {};
}

using Report = std::function<void(const QString& step, int percent)>;

// Packs `database` under the database's name, the member photos as an archive of
// their own (built in `work`) and the data folder's INI and text files into `archive`.
// Only the live database's files travel: never a compaction's or a restore's leftovers.
// `report` hears how far it is (on the thread that packs); `verify` reads the archive
// written before it takes its place. A file whose name an archive cannot hold beside
// another's (the same name in another letter case or Unicode form) is left out and
// named in `leftOut`, as "<left out>\n<the one packed>".
bool packArchive(const QString& archive, const QString& database, const QString& work, ArchiveError* error,
                 ZipWriter::Packing databasePacking = ZipWriter::Packing::Deflate, const Report& report = reportProgress,
                 const ZipWriter::Verify& verify = {}, QStringList* leftOut = nullptr)
{
    const QString photoArchive = QDir(work).filePath(QLatin1String(photoArchiveName));
    QStringList twins;
    // Adds `name` of `folder`, or notes it as left out for the file packed under its name.
    const auto add = [&twins](ZipWriter& writer, QHash<QString, QString>& packed, const QString& folder,
                              const QString& name, ZipWriter::Packing packing) {
        const QString path = QDir(folder).filePath(name);
        if (writer.addFile(path, name, packing, nullptr)) {
            packed.insert(foldedName(name), path);
            return;
        }
        if (packed.contains(foldedName(name))) twins << path + QLatin1Char('\n') + packed.value(foldedName(name));
    };
    {
        // Stored: photos are compressed already.
        ZipWriter photos(photoArchive);
        QHash<QString, QString> packed;
        for (const QString& f : plainFiles(Paths::fotoDir())) add(photos, packed, Paths::fotoDir(), f, ZipWriter::Packing::Store);
        if (photos.fileCount() == 0) {
            // An empty archive still marks the backup as one with its photo folder.
            QFile empty(photoArchive);
            static const char emptyZip[22] = {'P', 'K', 5, 6};
            if (!empty.open(QIODevice::WriteOnly) || empty.write(emptyZip, 22) != 22) {
                *error = ArchiveError{EIO, QStringLiteral("CGZipFiles::MakeZipFile"), empty.errorString(), false, {}};
                return false;
            }
        } else if (!photos.write(error, [&report](double p) { report(QStringLiteral("Fotoğraflar arşivleniyor"), int(p * 100)); })) {
            return false;
        }
    }
    ZipWriter data(archive);
    QHash<QString, QString> packed;
    data.addFile(database, databaseName(), databasePacking, nullptr);
    data.addFile(photoArchive, QLatin1String(photoArchiveName), ZipWriter::Packing::Store, nullptr);
    for (const QString& f : packedDataFiles()) add(data, packed, Paths::dataDir(), f, ZipWriter::Packing::Deflate);
    const bool ok = data.write(error, [&report](double p) { report(QStringLiteral("Yedek dosyası yazılıyor"), int(p * 100)); }, verify);
    QFile::remove(photoArchive);
    if (leftOut) *leftOut = twins;
    return ok;
}

// The section of an archive in its folder's "BackUp.ini": when it was made and what it
// holds. Why it could not be written (Turkish, naming the file), or empty.
QString writeIndexEntry(const QString& folder, const QString& section, const QDateTime& when, const QString& description)
{
    QString why = writeIndexValue(folder, section, QStringLiteral("Tarih"),
                                  when.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                                      when.toString(QStringLiteral("HH:mm:ss")));
    if (why.isEmpty()) why = writeIndexValue(folder, section, QStringLiteral("Description"), description);
    return why;
}

// Makes every WAL content part of the database file and closes it, so that the file
// alone is the whole database (before it is replaced).
bool settleLiveDatabase(QString* error)
{
    const QString path = Paths::databaseFile();
    if (!QFileInfo::exists(path)) return true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    const QFileInfo wal(path + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0) {
        *error = QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor.");
        return false;
    }
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    return true;
}

// A database file of this program: SQLite, opens, passes the integrity check and
// holds the library's tables.
bool checkLibraryDatabase(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.read(16).startsWith(kSqliteMagic.toLatin1())) {
        *error = QStringLiteral("Seçtiğiniz dosya bu programın bir veritabanı yedeğini içermiyor.");
        return false;
    }
    f.close();
    QString why;
    auto db = Database::open(path, &why, false);
    if (!db) {
        *error = QStringLiteral("Yedekteki veritabanı açılamadı: ") + why;
        return false;
    }
    Compaction::readForCheck(db->handle(), path);
    reportWhileRunning(db->handle(), QStringLiteral("Veritabanı denetleniyor"));
    const QString check = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QLatin1String("ok")) {
        *error = QStringLiteral("Yedekteki veritabanı bozuk (bütünlük denetimi başarısız).");
        return false;
    }
    for (const char* table : {"kitap", "kodlist", "uye"}) {
        if (!db->hasTable(QString::fromLatin1(table))) {
            *error = QStringLiteral("Seçtiğiniz dosya bu programın bir veritabanı yedeğini içermiyor.");
            return false;
        }
    }
    return true;
}

// A snapshot whose check found damaged indexes alone has sound table data: its
// indexes are rebuilt from the tables. False when they cannot be (a unique index
// whose table holds the same key twice).
bool rebuildIndexes(const QString& path)
{
    auto db = Database::open(path, nullptr, false);
    return db && db->exec(QStringLiteral("REINDEX"));
}

// File work (packing, unpacking) on a thread of its own while this thread checks a
// database. Only this thread reports progress and processes events (a check reports
// through SQLite's progress handler); the other one only reads and writes files.
// Every file either thread creates meanwhile is owner-only.
class FilesAside {
public:
    explicit FilesAside(std::function<bool(const Report&)> work)
        : m_thread([this, work = std::move(work)] {
              m_ok = work([this](const QString&, int p) { m_percent = p; });
              m_done = true;
          })
    {
    }
    ~FilesAside()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    FilesAside(const FilesAside&) = delete;
    FilesAside& operator=(const FilesAside&) = delete;
    // Waits for the work, showing `step` with how far it has come; its result.
    bool finish(const QString& step)
    {
        while (!m_done) {
            reportProgress(step, std::clamp(m_percent.load(), 1, 99));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_thread.join();
        reportProgress(step, 100);
        return m_ok;
    }

private:
    const OwnerOnlyFiles m_ownerOnly; // one file-creation mask for both threads, from before the thread starts
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_done{false};
    bool m_ok = false;
    std::thread m_thread;
};

// Brings every file staged in `folders` (and the folders' own entries) to the disk, so
// that nothing renamed from there into the library can be lost or empty after a power
// cut. One sync of the staging folder's file system does it in one go, where a sync of
// each file would wait on the disk once per file; where that call fails, each file and
// then each folder is synced in turn. False, with the cause, when a sync fails.
bool syncStaged(const QString& staging, const QStringList& folders, ArchiveError* error)
{
    const auto failed = [&](int err, const QString& path) {
        if (error)
            *error = ArchiveError{err, QStringLiteral("syncfs"),
                                  QString::fromLocal8Bit(strerror(err)) + QStringLiteral(": ") + path, false, {}};
        return false;
    };
    const int dir = ::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return failed(errno, staging);
    const bool whole = ::syncfs(dir) == 0;
    const int err = errno;
    ::close(dir);
    if (whole) return true;
    if (err == EIO || err == ENOSPC || err == EDQUOT) return failed(err, staging);
    for (const QString& folder : folders) {
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const int fd = ::open(QFile::encodeName(fi.filePath()).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) return failed(errno, fi.filePath());
            const bool ok = ::fsync(fd) == 0;
            const int e = errno;
            ::close(fd);
            if (!ok) return failed(e, fi.filePath());
        }
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return failed(errno, folder);
        const bool ok = ::fsync(fd) == 0;
        const int e = errno;
        ::close(fd);
        if (!ok) return failed(e, folder);
    }
    return true;
}

// Stages the archive's text files in `fresh` and its member photos in `freshFoto`
// (through the photo archive inside, unpacked into `staging`), with a reader of its
// own; their names in `dataFiles` and `photos`. On a refusal `what` names the archive.
// The files are written without a sync each and synced all together at the end: none of
// them is in the library before the swap, and the swap comes only after this.
bool stageFilesAndPhotos(const QString& archive, const QString& staging, const QString& fresh, const QString& freshFoto,
                         QStringList* dataFiles, QStringList* photos, ArchiveError* error, QString* what)
{
    *what = QStringLiteral("Yedek dosyası");
    constexpr ZipReader::Sync later = ZipReader::Sync::Unsynced;
    ZipReader reader;
    if (!reader.open(archive, error)) return false;
    for (const QString& name : reader.names()) {
        if (!restorableDataFile(name)) continue;
        if (!reader.extract(name, QDir(fresh).filePath(name), error, archiveLimits().smallFileBytes, later)) return false;
        *dataFiles << name;
    }
    if (reader.contains(QLatin1String(photoArchiveName))) {
        *what = QStringLiteral("Fotoğraf yedeği");
        const QString stagedPhotos = QDir(staging).filePath(QLatin1String(photoArchiveName));
        ZipReader photoReader;
        // The photo archive is only read from here: it never needs to reach the disk.
        if (!reader.extract(QLatin1String(photoArchiveName), stagedPhotos, error, -1, later) ||
            !photoReader.open(stagedPhotos, error))
            return false;
        for (const QString& name : photoReader.names()) {
            if (!restorablePhoto(name)) continue;
            if (!photoReader.extract(name, QDir(freshFoto).filePath(name), error, archiveLimits().smallFileBytes, later))
                return false;
            *photos << name;
        }
        QFile::remove(stagedPhotos); // read through (the open reader keeps what it needs)
    }
    *what = QStringLiteral("Yedek dosyası");
    return syncStaged(staging, {fresh, freshFoto}, error);
}

bool interrupted(const QString& step)
{
    auto& hook = restoreInterruption();
    return hook && hook(step);
}

// What an earlier restore cut short left goes as the program's own record names it.
void removeStaleStaging() { UnfinishedWork::removeLeft(); }

// Set aside the live file (a second name for the same data), then move the new one
// into its place in one step.
struct Swap {
    QString live, fresh, aside;
    bool hadLive = false;
};

bool setAsideAndReplace(Swap& s, QString* error)
{
    const QByteArray live = QFile::encodeName(s.live);
    s.hadLive = QFileInfo::exists(s.live);
    if (s.hadLive && ::link(live.constData(), QFile::encodeName(s.aside).constData()) != 0 &&
        !QFile::copy(s.live, s.aside)) {
        *error = QStringLiteral("Dosya bir kenara alınamadı: ") + s.live;
        return false;
    }
    if (::rename(QFile::encodeName(s.fresh).constData(), live.constData()) != 0) {
        *error = QStringLiteral("Dosya yerine konamadı: ") + s.live + QStringLiteral(" (") +
                 folderErrorText(errno) + QLatin1Char(')');
        return false;
    }
    return true;
}

void rollBack(const std::vector<Swap>& done)
{
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        if (it->hadLive) ::rename(QFile::encodeName(it->aside).constData(), QFile::encodeName(it->live).constData());
        else QFile::remove(it->live);
    }
}

} // namespace

QString backupSettingsKey() { return settingsKey(QStringLiteral("Yedekleme")); }

int& lockWaitMs()
{
    static int ms = 10000;
    return ms;
}

QString keptDataName(const QDateTime& when) { return QStringLiteral("Geri Yükleme Öncesi ") + stamp(when); }

QString readIndex(const QString& folder, const QString& section, const QString& key, QString* refusal)
{
    OpenRefusal refused;
    const QString value =
        IniFile::read(section, key, QDir(folder).filePath(QLatin1String(indexFileName)), kBackupPlace, &refused);
    if (refusal) *refusal = refused.kind == OpenRefusal::Missing ? QString() : refused.message();
    return value;
}

QString keptDataFolder()
{
    const QString configured = regReadString(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("Path")).trimmed();
    if (!configured.isEmpty() && QFileInfo(configured).isDir()) return configured;
    const QString folder = QDir(Paths::appRoot()).filePath(QStringLiteral("Yedekler"));
    Paths::ensureDir(folder);
    return folder;
}

namespace {
quint32 bigEndian32(const QByteArray& b, int at)
{
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8) |
           quint32(uchar(b[at + 3]));
}
QString megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB"); }
} // namespace

namespace {
// Why a restore refuses an archive, for the restore and the backup to lead in with their own words.
struct ArchiveFault {
    QString why;           // Turkish
    bool unsafe = false;   // refused for what it holds, not unreadable
    QString entry;         // the entry that broke a limit, when one did
    bool inPhotos = false; // that entry lies in the photo archive
};

// The names of the files a restore of an archive writes: its text and INI files and its
// member photos.
struct RestoredNames {
    QStringList dataFiles, photos;
};

// What a restore checks of an archive before it writes anything; `unpacked` takes what
// its entries and the photos inside declare, `restored` what it would write. The backup
// reads what it wrote through these same checks.
// With `inflate`, every entry is inflated too (nothing written) and must come to the size
// it declares: a size that lies is refused when the archive is picked, not after the restart.
bool checkContents(const QString& path, ArchiveFault* fault, qint64* unpacked, RestoredNames* restored = nullptr,
                   bool inflate = false)
{
    const auto refused = [&](const QString& why, bool unsafe, const QString& entry = QString(), bool inPhotos = false) {
        *fault = ArchiveFault{why, unsafe, entry, inPhotos};
        return false;
    };
    ZipReader reader;
    ArchiveError error;
    if (!reader.open(path, &error, archiveLimits().dataEntries))
        return error.unsafe ? refused(error.description, true, error.entry)
                            : refused(QStringLiteral("Seçtiğiniz dosya okunamadı ya da bozuk bir zip arşivi (") +
                                          error.description + QLatin1Char(')'),
                                      false);
    if (!reader.contains(databaseName()))
        return refused(QStringLiteral("Seçtiğiniz dosya bu programın bir veritabanı yedeğini içermiyor."), false);
    // The database entry's header, read without writing anything, must describe an
    // entry of the size the archive declares.
    const QByteArray head = reader.head(databaseName(), 100, &error);
    const qint64 size = reader.declaredSize(databaseName());
    if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return refused(QStringLiteral("içindeki veritabanı kaydı bir SQLite veritabanı değil."), true, databaseName());
    quint32 pageSize = (quint32(uchar(head[16])) << 8) | quint32(uchar(head[17]));
    if (pageSize == 1) pageSize = 65536;
    const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    const bool countHolds = bigEndian32(head, 24) == bigEndian32(head, 92);
    const qint64 expected = qint64(bigEndian32(head, 28)) * pageSize;
    if (!pageSizeOk || size < 0 || size % pageSize != 0 || (countHolds && expected > 0 && size != expected))
        return refused(QStringLiteral("veritabanı kaydının boyu (%1 bayt) kendi başlığıyla uyuşmuyor.").arg(size), true,
                       databaseName());
    // The program's own text and INI files and its member photos are small; one that is
    // not is no file of ours.
    const auto tooLarge = [&](const ZipReader& r, const QString& name, bool inPhotos) {
        if (r.declaredSize(name) <= archiveLimits().smallFileBytes) return false;
        refused(name + QStringLiteral(" açıldığında ") + megabytes(r.declaredSize(name)) +
                    QStringLiteral(" tutacak; bu programın dosyaları bu kadar büyük olmaz."),
                true, name, inPhotos);
        return true;
    };
    for (const QString& name : reader.names()) {
        if (!restorableDataFile(name)) continue;
        if (tooLarge(reader, name, false)) return false;
        if (restored) restored->dataFiles << name;
    }
    // The photo archive inside is checked as this one is, read in place.
    qint64 photosTotal = 0;
    // How much of the inflating is done, the photos inside first: shown as the step
    // "Yedek denetleniyor", once for each percent.
    int shown = -1;
    const auto checked = [&](double bytes) {
        const double all = double(photosTotal + reader.declaredTotal());
        const int percent = all > 0 ? std::clamp(int(bytes * 100 / all), 0, 100) : 100;
        if (percent == shown) return;
        shown = percent;
        reportProgress(QStringLiteral("Yedek denetleniyor"), percent);
    };
    if (reader.contains(QLatin1String(photoArchiveName))) {
        ZipReader photos;
        if (!photos.openNested(reader, QLatin1String(photoArchiveName), &error, archiveLimits().entries))
            return error.unsafe ? refused(error.description, true, error.entry, !error.entry.isEmpty())
                                : refused(QStringLiteral("Yedekteki fotoğraf arşivi okunamadı (") + error.description +
                                              QLatin1Char(')'),
                                          false);
        for (const QString& name : photos.names()) {
            if (!restorablePhoto(name)) continue;
            if (tooLarge(photos, name, true)) return false;
            if (restored) restored->photos << name;
        }
        photosTotal = photos.declaredTotal();
        if (inflate && !photos.inflatesAsDeclared(&error, [&](double p) { checked(p * double(photosTotal)); }))
            return refused(error.description, error.unsafe, error.entry, error.unsafe);
    }
    if (inflate && !reader.inflatesAsDeclared(&error, [&](double p) { checked(double(photosTotal) + p * double(reader.declaredTotal())); }))
        return refused(error.description, error.unsafe, error.entry);
    *unpacked = reader.declaredTotal() + photosTotal;
    return true;
}

// The member whose photo file is `name` ("<md5 of the id>.jpg"): number and name, or empty.
QString photoOwner(const QString& name)
{
    if (!appDb()) return QString();
    const ResultSet members = appDb()->query(QStringLiteral("SELECT id, numara, ad, soyadi FROM uye"));
    for (int i = 0; i < members.count(); ++i)
        if (md5Hex(members.at(i, 0).toLongLong()) + QStringLiteral(".jpg") == name.toLower())
            return QStringList{members.at(i, 1).toString(), members.at(i, 2).toString(), members.at(i, 3).toString()}
                .join(QLatin1Char(' '))
                .simplified();
    return QString();
}

// One box for a backup whose archive its own restore would refuse: the file at fault,
// where it lies and why. The archive was not kept.
void tellUnrestorable(const ArchiveFault& fault)
{
    QString text = QStringLiteral("Yedekleme yapılamadı: yazılan yedek geri yüklenirken reddedilecekti, bu yüzden saklanmadı.\r\n");
    if (!fault.entry.isEmpty()) {
        const QString file = fault.inPhotos                ? QDir(Paths::fotoDir()).filePath(fault.entry)
                             : fault.entry == databaseName() ? Paths::databaseFile()
                                                           : QDir(Paths::dataDir()).filePath(fault.entry);
        text += QStringLiteral("Sorunlu dosya: ") + QDir::toNativeSeparators(file) + QStringLiteral("\r\n");
        const QString owner = fault.inPhotos ? photoOwner(fault.entry) : QString();
        if (!owner.isEmpty()) text += QStringLiteral("Fotoğrafın sahibi olan üye: ") + owner + QStringLiteral("\r\n");
    }
    text += QStringLiteral("Nedeni: ") + fault.why + QStringLiteral("\r\n\r\n");
    if (!fault.entry.isEmpty()) text += QStringLiteral("Bu dosyayı küçültüp ya da kaldırıp yedeklemeyi yeniden deneyiniz. ");
    text += QStringLiteral("Önceki yedekleriniz olduğu gibi duruyor.");
    msgBox(text, MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
}

// A folder of this backup's own, made owner-only under a fresh name in `folder`, where no
// other login can make or name anything inside it. Empty, with the cause in `why`, when it
// cannot be made.
QString makeStagingFolderIn(const QString& folder, QString* why)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QLatin1String(stagingPrefix) + QString::number(::getpid()) +
                                                              QStringLiteral("-XXXXXX")));
    if (!::mkdtemp(name.data())) {
        *why = folderErrorText(errno);
        return QString();
    }
    const QString made = QFile::decodeName(name);
    UnfinishedWork::made(made, UnfinishedWork::Kind::WorkFolder);
    return made;
}

// A work folder of this backup's goes, with what it holds.
void removeWorkFolder(const QString& path)
{
    if (path.isEmpty()) return;
    QDir(path).removeRecursively();
    UnfinishedWork::finished(path);
}

// The backup's snapshot is staged in one in the data folder.
QString makeStagingFolder(QString* why) { return makeStagingFolderIn(Paths::dataDir(), why); }

// Makes a new folder at `path`, or, when that name is taken (by a folder, a file or a
// link), at the same name with " (2)", " (3)" ...: never an existing one. The folder
// made, or empty with the cause in `why`.
// The folder is noted as unfinished until its caller has filled it (UnfinishedWork).
QString makeNewFolder(const QString& path, QString* why)
{
    QString made;
    for (int n = 1; n <= 99 && made.isEmpty(); ++n) {
        const QString candidate = n == 1 ? path : path + QStringLiteral(" (%1)").arg(n);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) == 0) made = candidate;
        else if (errno != EEXIST) {
            *why = folderErrorText(errno);
            return QString();
        }
    }
    if (made.isEmpty()) {
        // Another login of a shared backup place can make every numbered name first: then a
        // name no one can foresee, the same name with a random end, made owner-only.
        QByteArray unforeseen = QFile::encodeName(path + QStringLiteral("-XXXXXX"));
        if (!::mkdtemp(unforeseen.data())) {
            *why = folderErrorText(errno);
            return QString();
        }
        made = QFile::decodeName(unforeseen);
    }
    UnfinishedWork::made(made, UnfinishedWork::Kind::EmptyFolder);
    return made;
}

// After every numbered name of an archive: a name no one can foresee, "<name>-XXXXXX.zip".
// An earlier archive of this login of that form is taken again (the latest), so that
// overwrite mode still keeps one archive of the name; else an empty owner-only file is
// made under a fresh such name (`placeholder`) for the archive to take its place. The
// archive's path, or empty with the cause in `why`.
QString unforeseenArchive(const QString& folder, const QString& base, QString* placeholder, QString* why)
{
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(base) +
                                  QStringLiteral("-[0-9A-Za-z]{6}\\.zip$"));
    const QFileInfoList earlier = QDir(folder).entryInfoList({base + QStringLiteral("-??????.zip")},
                                                             QDir::Files | QDir::System | QDir::Hidden, QDir::Time);
    for (const QFileInfo& fi : earlier)
        if (form.match(fi.fileName()).hasMatch() && !archiveNameHeld(fi.filePath()).refused()) return fi.filePath();
    QByteArray name = QFile::encodeName(QDir(folder).filePath(base + QStringLiteral("-XXXXXX.zip")));
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) {
        *why = folderErrorText(errno);
        return QString();
    }
    ::close(fd);
    *placeholder = QFile::decodeName(name);
    return *placeholder;
}

// The empty file made to hold a name goes when the archive did not take it, and only
// while it is still that empty file of this login.
void dropPlaceholder(const QString& path)
{
    if (path.isEmpty()) return;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size == 0)
        ::unlink(name.constData());
}

// A folder made to be filled is done with: it goes when it received nothing.
void settleNewFolder(const QString& path)
{
    if (path.isEmpty()) return;
    QDir().rmdir(path);
    UnfinishedWork::finished(path);
}

// What a backup made without some of the library's files tells: each left out names the
// file of the same name it gave way to.
QString leftOutNote(const QStringList& leftOut)
{
    QString text = QStringLiteral("Aşağıdaki dosyalar yedeğe alınamadı:\r\n");
    for (const QString& pair : leftOut) {
        const QString left = pair.section(QLatin1Char('\n'), 0, 0), packed = pair.section(QLatin1Char('\n'), 1);
        text += QStringLiteral("Yedeğe alınmayan dosya: ") + QDir::toNativeSeparators(left) +
                QStringLiteral("\r\nAdı yalnızca büyük/küçük harf ya da harf biçimiyle şu dosyadan ayrılıyor: ") +
                QDir::toNativeSeparators(packed) + QStringLiteral("\r\n");
    }
    return text + QStringLiteral("Bir yedek aynı adı iki kez tutamaz. Bu dosyalardan birinin adını değiştirip "
                                 "yedeklemeyi yeniden yapınız.");
}

// What a backup whose archive stands tells when its folder's index could not take its
// entry (another login's file, a pipe or a link under its name in a shared folder); or,
// when only the day's entry of the configured folder's index was refused, just that:
// the archive's own entry lies in the index beside it.
QString indexNote()
{
    QStringList all = indexTroubles();
    for (const QString& why : dayEntryTroubles())
        if (!all.contains(why)) all << why;
    if (indexTroubles().isEmpty())
        return QStringLiteral("Yalnızca yedek klasörünün dizin dosyasına günün kaydı (yedek klasörünün yolu) yazılamadı:\r\n") +
               all.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\nYedeğin tarihi ve açıklaması kendi klasörünün dizin dosyasına yazıldı; geri yükleme "
                              "listesinde görünür.");
    return QStringLiteral("Yedek klasörünün dizin dosyasına yedeğin kaydı yazılamadı:\r\n") + all.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nYedeğin tarihi ve açıklaması geri yükleme listesinde görünmeyecek. Bu dosyayı kaldırınız ya "
                          "da kendinize ait bir yedek klasörü seçiniz.");
}

// One box for a backup whose archive a restore would refuse for the count of its
// entries, told before anything is written.
void tellOverLimit(const OverLimit& over)
{
    msgBox(QStringLiteral("Yedekleme yapılamadı: bu yedek geri yüklenirken reddedilecekti, bu yüzden başlatılmadı.\r\n"
                          "Sorunlu klasör: ") +
               QDir::toNativeSeparators(over.folder) + QStringLiteral("\r\nNedeni: ") + over.why +
               QStringLiteral("\r\n\r\nBu klasördeki fazla dosyaları kaldırıp yedeklemeyi yeniden deneyiniz. "
                              "Önceki yedekleriniz olduğu gibi duruyor."),
           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
}

// A restore adds the archive's photos and text files to those of the library it does
// not replace. Why what it would leave could not be backed up again (in Turkish), or
// nothing. `photosNow`: the plain files of the photo folder.
QString restoredOverLimit(const RestoredNames& restored, const QStringList& photosNow)
{
    const ArchiveLimits& limits = archiveLimits();
    QSet<QString> photos = foldedNames(restored.photos);
    const qsizetype fromArchive = photos.size();
    for (const QString& f : photosNow) photos.insert(f.toCaseFolded());
    if (photos.size() > limits.entries)
        return QStringLiteral("Geri yüklemeden sonra fotoğraf klasöründe %1 dosya olacaktı (yedekteki %2 fotoğraf ve "
                              "klasörde kalan %3 dosya); %4, geri yüklenen kütüphane bir daha yedeklenemezdi.\r\n"
                              "Fotoğraf klasörü: %5")
            .arg(turkishNumber(photos.size()), turkishNumber(fromArchive), turkishNumber(photos.size() - fromArchive),
                 mostEntriesOfABackup(limits.entries), QDir::toNativeSeparators(Paths::fotoDir()));
    QSet<QString> files = foldedNames(restored.dataFiles);
    const qsizetype filesFromArchive = files.size();
    for (const QString& f : packedDataFiles()) files.insert(f.toCaseFolded());
    if (files.size() + 2 > limits.dataEntries)
        return QStringLiteral("Geri yüklemeden sonra veri klasöründe yedeklenecek %1 ayar ve metin dosyası olacaktı "
                              "(yedekteki %2 ve klasörde kalan %3); veritabanı ve fotoğraf arşiviyle %4 kayıt eder, %5, "
                              "geri yüklenen kütüphane bir daha yedeklenemezdi.\r\nVeri klasörü: %6")
            .arg(turkishNumber(files.size()), turkishNumber(filesFromArchive), turkishNumber(files.size() - filesFromArchive),
                 turkishNumber(files.size() + 2), mostEntriesOfABackup(limits.dataEntries),
                 QDir::toNativeSeparators(Paths::dataDir()));
    return QString();
}
} // namespace

namespace {
bool checkArchiveAt(const QString& path, QString* why, bool inflate)
{
    ArchiveFault fault;
    qint64 unpacked = 0;
    RestoredNames restored;
    if (!checkContents(path, &fault, &unpacked, &restored, inflate)) {
        *why = fault.unsafe ? QStringLiteral("Seçtiğiniz yedek güvenli değil: ") + fault.why : fault.why;
        return false;
    }
    QStringList photosNow;
    qint64 photosNowBytes = 0;
    for (const QFileInfo& fi : QDir(Paths::fotoDir()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (fi.isSymLink() || !fi.isFile()) continue;
        photosNow << fi.fileName();
        photosNowBytes += fi.size();
    }
    // A restored library can always be backed up again.
    *why = restoredOverLimit(restored, photosNow);
    if (!why->isEmpty()) return false;
    // Room for what is staged: the archive's copy, its entries, the photos inside and a
    // margin; and, where it is kept on the same disk, the archive of the data replaced
    // (its database and photos, counted unpacked: the most it can take).
    const bool staged = QFileInfo(path).absoluteFilePath().startsWith(QFileInfo(Paths::dataDir()).absoluteFilePath() + QLatin1Char('/'));
    qint64 need = (staged ? 0 : QFileInfo(path).size()) + unpacked + (qint64(16) << 20);
    const QStorageInfo volume(Paths::dataDir());
    if (QStorageInfo(keptDataFolder()).device() == volume.device())
        need += QFileInfo(Paths::databaseFile()).size() + photosNowBytes;
    if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < need) {
        *why = QStringLiteral("Diskte yer kalmadı: yedek açıldığında %1 yer gerekiyor, veri klasörünün diskinde %2 boş.")
                   .arg(megabytes(need), megabytes(volume.bytesAvailable()));
        return false;
    }
    return true;
}

// Copies the open file `from` into the new file `to` (owner-only, never over anything).
bool copyOpenFile(QFile& from, const QString& to)
{
    WriteFailure failure;
    auto target = createNewFile(to, &failure);
    if (!target) return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    bool ok = from.seek(0);
    while (ok) {
        const qint64 n = from.read(buffer.data(), buffer.size());
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = target->write(buffer.constData(), n) == n;
    }
    ok = ok && target->flush() && ::fsync(target->handle()) == 0;
    target->close();
    if (!ok) QFile::remove(to);
    return ok;
}
} // namespace

bool checkArchive(const QString& path, QString* why) { return checkArchiveAt(path, why, true); }

QString othersArchiveAdvice(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == ::geteuid())
        return QString();
    return QStringLiteral(" Bu yedeği geri yüklemek için önce onu kendinize ait bir klasöre kopyalayınız, sonra "
                          "oradan seçiniz.");
}

void removeLeftovers()
{
    const QDir data(Paths::dataDir());
    // The compaction's new file and the set-aside one: the live file is whole either way.
    const QFileInfo live(Paths::databaseFile());
    for (const QString& f : {Compaction::newFilePath(),
                             data.filePath(live.completeBaseName() + QStringLiteral("_old.") + live.suffix()),
                             data.filePath(QLatin1String(photoArchiveName))})
        for (const char* end : {"", "-wal", "-shm", "-journal"}) QFile::remove(f + QLatin1String(end));
    // What a backup or a restore cut short left (its snapshot and restore staging in the
    // data folder, a dated or maintenance folder it was to fill, the folder it wrote an
    // archive in, the folder for the data a restore keeps) goes only as the program's own
    // record of unfinished work names it: the librarian's own files and folders stay,
    // whatever their names.
    UnfinishedWork::removeLeft();
    // Every file of the library owner-only.
    for (const QString& folder : {Paths::dataDir(), Paths::fotoDir()})
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            if (!fi.isSymLink() && (fi.permissions() & 0x0077))
                ::chmod(QFile::encodeName(fi.absoluteFilePath()).constData(), 0600);
}

std::function<bool(const QString&)>& restoreInterruption()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

QString backupFileName()
{
    const QString name = regReadString(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("File"));
    return name.isEmpty() ? QString::fromLatin1(defaultFileName) : name;
}

void createBackupFolder()
{
    const QString folder = QDir(Paths::appRoot()).filePath(QStringLiteral("Yedekler"));
    Paths::ensureDir(folder);
    regWriteString(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("Path"), folder.trimmed());
}

QString backupFolder()
{
    if (regReadString(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("Path")).trimmed().isEmpty())
        createBackupFolder();
    const QString folder = regReadString(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("Path")).trimmed();
    // A configured folder that has gone is neither made nor replaced: the backup fails.
    if (QFileInfo(folder).isDir()) {
        const QString why = writeIndexValue(folder, Clock::today().toString(QStringLiteral("dd.MM.yyyy")),
                                            QStringLiteral("Path"), folder);
        if (!why.isEmpty() && !dayEntryTroubles().contains(why)) dayEntryTroubles() << why;
    }
    return folder;
}

void createPhotoFolder()
{
    const QString foto = Paths::fotoDir();
    if (QFileInfo::exists(foto)) return;
    if (!Paths::ensureDir(foto)) return;
    const QString marker = QDir(foto).filePath(QLatin1String(indexFileName));
    writeIni(QStringLiteral("Photo"), QStringLiteral("PhotoPath"), marker, marker);
}

bool validArchiveName(const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty() || n.size() > 50 || n.startsWith(QLatin1Char('.')) || !isBareName(n)) return false;
    for (const QChar c : n)
        if (QStringLiteral("*?\"<>|[]=").contains(c)) return false;
    return true;
}

QString folderErrorText(int err)
{
    switch (err) {
    case EEXIST: return QStringLiteral("Bu klasör zaten mevcut");
    case EACCES:
    case EPERM: return QStringLiteral("Bu klasöre yazma izniniz yok");
    case EROFS: return QStringLiteral("Disk salt okunur");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("Diskte yer kalmadı");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("Klasör bulunamadı");
    case ENAMETOOLONG:
    case EINVAL: return QStringLiteral("Klasör adı geçersiz");
    default: return QString::fromLocal8Bit(strerror(err));
    }
}

bool makeFolder(const QString& path, QString* error)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0) return true;
    const int err = errno;
    if (error) *error = QStringLiteral("Hata Kodu:") + QString::number(err) + QStringLiteral("\r\n") + folderErrorText(err);
    return false;
}

BackupOutcome backupDatabase(const QString& folderIn, const QString& name, bool automatic, DamagedData onDamage)
{
    BackupOutcome outcome;
    const bool maintenance = folderIn.trimmed().isEmpty();
    QString folder = folderIn.trimmed();
    if (maintenance) {
        folder = QDir(Paths::appRoot()).filePath(QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_") +
                                                 stamp(Clock::now()));
        if (makeFolder(folder, nullptr)) UnfinishedWork::made(folder, UnfinishedWork::Kind::EmptyFolder);
    }
    outcome.folder = folder;
    if (!QFileInfo(folder).isDir()) {
        // A folder that could not be made on a full disk is named with its cause in one box.
        outcome.told = tellFullDisk({QFileInfo(folder).absolutePath()});
        return outcome;
    }

    // The snapshot is staged in a folder of this backup's own in the data folder.
    const QStringList written{folder, Paths::dataDir()};
    QString pendingFolder;
    const auto failed = [&] {
        removeWorkFolder(pendingFolder);
        // A folder made for this backup alone is not left behind empty.
        if (maintenance) settleNewFolder(folder);
        return outcome;
    };
    QString why;
    // The archive is written in a folder of this backup's own inside the target folder,
    // made owner-only under a fresh name: nothing another login leaves in a shared backup
    // folder stands in its way until it takes the archive's name.
    pendingFolder = makeStagingFolderIn(folder, &why);
    if (pendingFolder.isEmpty()) {
        outcome.told = tellFullDisk({folder});
        if (!outcome.told)
            msgBox(QStringLiteral("Yedekleme yapılamadı: yedek klasöründe çalışma klasörü oluşturulamadı.\r\n") +
                       QDir::toNativeSeparators(folder) + QStringLiteral("\r\n") + why,
                   MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
        outcome.told = true;
        return failed();
    }
    const QString work = makeStagingFolder(&why);
    if (work.isEmpty()) {
        outcome.told = tellFullDisk(written);
        if (!outcome.told)
            msgBox(QStringLiteral("Yedekleme yapılamadı: veritabanının kopyası için çalışma klasörü oluşturulamadı.\r\n") +
                       QDir::toNativeSeparators(Paths::dataDir()) + QStringLiteral("\r\n") + why,
                   MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
        outcome.told = true;
        return failed();
    }
    const auto removeWork = qScopeGuard([&] { removeWorkFolder(work); });
    const QString snapshot = QDir(work).filePath(databaseName());
    reportProgress(QStringLiteral("Veritabanı kopyalanıyor"), 0);
    if (!snapshotDatabase(snapshot, &why)) {
        if (why.startsWith(QStringLiteral("Veritabanı başka bir program"))) {
            msgBox(why, MsgIcon::Critical);
            outcome.told = true;
        } else {
            outcome.told = tellFullDisk(written);
            if (!outcome.told) showErrorCode(QStringLiteral("ZipFile:") + QString::number(SQLITE_ERROR));
        }
        return failed();
    }
    // The snapshot's one check runs while it is packed, into a file of its own beside the
    // archive: only a snapshot that passed takes the archive's name. One that fails never
    // takes the place of an archive: it is written beside it under a name that says it
    // is damaged.
    reportProgress(QStringLiteral("Yedek denetleniyor"), 0);
    const QString pending = QDir(pendingFolder).filePath(name.trimmed() + QStringLiteral(".zip"));
    const QString photoWork = QDir(work).filePath(QStringLiteral("p"));
    QDir(work).mkdir(QStringLiteral("p"));
    ArchiveError error;
    // What was written is read back through the restore's own checks (its entries and
    // the database's header, not its pages) before it takes the archive's name: no
    // backup stands that its restore would refuse. Run on the thread that packs; the
    // box that names the file comes once that thread is done.
    ArchiveFault fault;
    const auto restorable = [&fault](const QString& written, ArchiveError* e) {
        qint64 unpacked = 0;
        if (checkContents(written, &fault, &unpacked)) return true;
        *e = ArchiveError{-1, QStringLiteral("CGZipFiles::MakeZipFile"), fault.why, true, fault.entry};
        return false;
    };
    bool packed = false;
    {
        FilesAside packing([&](const Report& report) {
            return packArchive(pending, snapshot, photoWork, &error, ZipWriter::Packing::Deflate, report, restorable,
                               &outcome.leftOut);
        });
        outcome.check = Compaction::checkCopy(snapshot);
        packed = packing.finish(QStringLiteral("Yedek dosyası yazılıyor"));
    }
    outcome.checked = true;
    bool sound = outcome.check.health == Compaction::Health::Sound;
    // Damaged indexes are what maintenance repairs: before it, a snapshot whose table
    // data is sound is archived as an ordinary backup, its indexes rebuilt so that it
    // restores like any other.
    if (packed && maintenance && outcome.check.health == Compaction::Health::IndexDamaged && rebuildIndexes(snapshot)) {
        sound = true;
        packed = packArchive(pending, snapshot, photoWork, &error, ZipWriter::Packing::Deflate, reportProgress, restorable,
                             &outcome.leftOut);
    }
    const QDateTime now = Clock::now();
    QString section = sound ? name.trimmed() : name.trimmed() + QStringLiteral(" Hasarlı ") + stamp(now);
    QString archive = QDir(folder).filePath(section + QStringLiteral(".zip"));
    // The archive's name is taken only from an earlier archive of this login: anything
    // else under it (a pipe, a link, another login's file, which the librarian cannot
    // even remove from a shared folder) stays. The archive then goes beside it under the
    // first of "<name> (2)" ... "<name> (99)" that is free or an earlier archive of this
    // login (so the next backup replaces it, as this mode does), and when another login
    // has taken every one of them, under a name no one can foresee; the box says which.
    const bool wanted = packed && (sound || onDamage == DamagedData::ArchiveAndTell);
    const QString heldName = archive;
    const OpenRefusal held = wanted ? archiveNameHeld(archive) : OpenRefusal{};
    QString placeholder; // the empty file made to hold an unforeseeable name, until the archive takes it
    bool numberedTaken = false;
    if (held.refused()) {
        const QString base = section;
        numberedTaken = true;
        for (int n = 2; n <= 99 && numberedTaken; ++n) {
            archive = QDir(folder).filePath(base + QStringLiteral(" (%1).zip").arg(n));
            numberedTaken = archiveNameHeld(archive).refused();
        }
        if (numberedTaken) {
            QString whyNot;
            archive = unforeseenArchive(folder, base, &placeholder, &whyNot);
            if (archive.isEmpty()) {
                QFile::remove(pending);
                outcome.told = tellFullDisk(written);
                if (!outcome.told)
                    msgBox(QStringLiteral("Yedekleme yapılamadı: yedeğin adı ve \"%1 (2).zip\" ile \"%1 (99).zip\" "
                                          "arasındaki adların hepsi başka dosyalarca tutuluyor ve yeni bir ad "
                                          "oluşturulamadı.\r\n")
                                   .arg(QDir::toNativeSeparators(QDir(folder).filePath(base))) +
                               held.message() + QStringLiteral("\r\nNedeni: ") + whyNot +
                               QStringLiteral("\r\n\r\nÖnceki yedekleriniz olduğu gibi duruyor. Kendinize ait bir yedek "
                                              "klasörü seçiniz."),
                           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
                outcome.told = true;
                return failed();
            }
        }
        section = QFileInfo(archive).fileName().chopped(4);
    }
    const bool placed = wanted && ::rename(QFile::encodeName(pending).constData(), QFile::encodeName(archive).constData()) == 0;
    if (!placed) {
        const int err = errno;
        QFile::remove(pending);
        dropPlaceholder(placeholder);
        if (!sound && onDamage == DamagedData::LeaveToCaller && (packed || !fault.why.isEmpty())) {
            outcome.told = true; // the caller tells of the damage: nothing would have been kept
            return failed();
        }
        if (!fault.why.isEmpty()) {
            tellUnrestorable(fault);
            outcome.told = true;
            return failed();
        }
        outcome.told = tellFullDisk(written);
        if (!outcome.told && packed) {
            // The archive was whole; only its name could not be taken.
            msgBox(QStringLiteral("Yedekleme yapılamadı: yazılan yedek kendi adıyla yerine konamadı.\r\n") +
                       QDir::toNativeSeparators(archive) + QStringLiteral("\r\nNedeni: ") + folderErrorText(err) +
                       QStringLiteral("\r\n\r\nÖnceki yedekleriniz olduğu gibi duruyor."),
                   MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
            outcome.told = true;
        }
        if (!outcome.told) showZipError(error);
        return failed();
    }
    removeWorkFolder(pendingFolder);
    if (maintenance) UnfinishedWork::finished(folder);
    syncFolder(folder);
    // The index entry only once its archive is in place: a failed backup never dates
    // the archive of the same name as new.
    const QString indexWhy =
        writeIndexEntry(folder, section, now,
                        !sound        ? QString::fromUtf8(damagedDescription)
                        : maintenance ? QStringLiteral("Veritabanı bakım öncesi yedeği")
                                      : (automatic ? QStringLiteral("Otomatik olarak yedeklendi") : QStringLiteral("Elle yedekleme yapıldı")));
    if (!indexWhy.isEmpty() && !indexTroubles().contains(indexWhy)) indexTroubles() << indexWhy;
    if (held.refused()) {
        const QString base = QFileInfo(heldName).fileName().chopped(4);
        outcome.notes << (numberedTaken ? QStringLiteral("Yedeğin adında ve \"%1 (2).zip\" ile \"%1 (99).zip\" arasındaki "
                                                         "numaralı adların hepsinde bu programın yerine yazamayacağı dosyalar "
                                                         "olduğu için yedek \"%2\" yerine, önceden kimsenin bilemeyeceği "
                                                         "\"%3\" adıyla yazıldı.\r\n")
                                              .arg(base, QDir::toNativeSeparators(heldName), QDir::toNativeSeparators(archive))
                                        : QStringLiteral("Yedeğin adında bu programın yerine yazamayacağı bir dosya olduğu için "
                                                         "yedek \"%1\" yerine yanına \"%2\" adıyla yazıldı.\r\n")
                                              .arg(QDir::toNativeSeparators(heldName), QDir::toNativeSeparators(archive))) +
                             QStringLiteral("Adı tutan dosya: ") + held.message() +
                             QStringLiteral("\r\nO dosya orada durdukça aynı adla alınan sonraki yedekler de bu adla "
                                            "yazılacak. Dilerseniz kendinize ait bir yedek klasörü seçiniz.");
    }
    outcome.archive = archive;
    outcome.made = sound;
    outcome.damaged = !sound;
    return outcome;
}

QString notesText(const BackupOutcome& outcome)
{
    return outcome.notes.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + outcome.notes.join(QStringLiteral("\r\n\r\n"));
}

BackupOutcome runBackup(const QString& folderIn, bool beforeMaintenance, const QString& name, bool automatic,
                        DamagedData onDamage, Notes notes)
{
    // Events are pumped while an archive is written: a second request meanwhile (a
    // second close of the main window) is not started on top of the first.
    static bool running = false;
    if (running) return {};
    running = true;
    indexTroubles().clear();
    dayEntryTroubles().clear();
    const auto done = qScopeGuard([] { running = false; });
    createPhotoFolder();
    // Counted before anything is written: a library with more files than a restore takes
    // is refused at once, naming the folder, instead of after the whole work.
    if (const OverLimit over = packsOverLimit(); !over.folder.isEmpty()) {
        tellOverLimit(over);
        BackupOutcome refused;
        refused.told = true;
        return refused;
    }
    QString folder = folderIn.trimmed().isEmpty() ? backupFolder() : folderIn.trimmed();
    BackupOutcome outcome;
    if (beforeMaintenance) {
        outcome = backupDatabase(QString(), QStringLiteral("BakımOncesiYedek"), automatic, onDamage);
    } else if (!validArchiveName(name)) {
        msgBox(QStringLiteral("Yedek dosya adı geçersiz: \"") + name.trimmed() +
                   QStringLiteral("\"\r\nÖzel karakterler kullanmayınız (en fazla 50 karakter)."),
               MsgIcon::Critical);
    } else {
        bool dated = false;
        if (regReadDword(RegRoot::CurrentUser, backupSettingsKey(), QStringLiteral("OWrite")) != 0 &&
            QFileInfo(folder).isDir()) {
            // Dated mode: a new folder per backup, made by this backup and owner-only; a
            // name someone else took first (in a shared backup place) is never used.
            // Overwrite mode needs nothing first: the new archive replaces the old one
            // only once it is complete.
            const QString wanted = QDir(folder).filePath(QStringLiteral("Velmora Kütüphane Yedek") + stamp(Clock::now()));
            QString why;
            const QString made = makeNewFolder(wanted, &why);
            if (made.isEmpty()) {
                outcome.folder = wanted;
                outcome.told = tellFullDisk({folder});
                if (!outcome.told)
                    msgBox(QStringLiteral("Yedekleme yapılamadı: tarihli yedek klasörü oluşturulamadı.\r\n") +
                               QDir::toNativeSeparators(wanted) + QStringLiteral("\r\n") + why,
                           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
                outcome.told = true;
            }
            folder = made;
            dated = !made.isEmpty();
        }
        if (!outcome.told) outcome = backupDatabase(folder, name, automatic, onDamage);
        // A dated folder that received nothing does not stand among the backups.
        if (dated && !outcome.made && !outcome.damaged) settleNewFolder(folder);
        else if (dated) UnfinishedWork::finished(folder);
    }
    if (outcome.made && !outcome.leftOut.isEmpty()) outcome.notes << leftOutNote(outcome.leftOut);
    if ((outcome.made || outcome.damaged) && !(indexTroubles().isEmpty() && dayEntryTroubles().isEmpty()))
        outcome.notes << indexNote();
    indexTroubles().clear();
    dayEntryTroubles().clear();
    // One box per backup, whatever it met on the way: the damage, the failure, or the
    // archive written with all it should be known for.
    const QString alsoNoted = notesText(outcome);
    if (outcome.damaged) {
        msgBox(QStringLiteral("Veritabanınızda hasar bulundu (bütünlük denetiminden geçemedi); bu yedek geri yüklenemez.\r\n"
                              "Önceki yedeğiniz korundu. Hasarlı veritabanı ayrıca şu adla yazıldı:\r\n") +
                   QDir::toNativeSeparators(outcome.archive) +
                   QStringLiteral("\r\n\r\nVeritabanı Bakım ve Onarımını çalıştırınız ya da hasarsız bir yedeği geri yükleyiniz.") +
                   alsoNoted,
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
    } else if (!outcome.made && !outcome.told) {
        showFailureBox();
    } else if (outcome.made && !alsoNoted.isEmpty() && notes == Notes::Tell) {
        msgBox(QStringLiteral("Yedek yazıldı:\r\n") + QDir::toNativeSeparators(outcome.archive) + alsoNoted,
               MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Velmora Kütüphane Kelbrin"));
    }
    return outcome;
}

bool fileDigest(const QString& path, qint64* size, QString* sha256, QString* refusal)
{
    OpenRefusal refused;
    const std::unique_ptr<QFile> f = openForReading(path, kBackupPlace, &refused);
    if (refusal) *refusal = refused.kind == OpenRefusal::Missing ? QString() : refused.message();
    if (!f) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(f.get())) return false;
    if (size) *size = f->size();
    if (sha256) *sha256 = QString::fromLatin1(hash.result().toHex());
    return true;
}

QString fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
}

bool databaseSwappedIn(const SwapRecord& swap)
{
    return !swap.database.isEmpty() && fileIdentity(Paths::databaseFile()) == swap.database;
}

RestoreOutcome restoreBackup(const QString& folder, const QString& file, qint64 expectedSize,
                             const QString& expectedSha256, const QString& keepAs, const SwapRecord& earlier,
                             const std::function<void(const SwapRecord&)>& recordSwap)
{
    RestoreOutcome out;
    QString keptHere; // the kept archive this run writes: a run that replaces nothing removes it
    // A run of the same request that was cut short once its database was in place is
    // finished, never run from the start again: the database it put in place stays,
    // and the data it kept is not kept once more over the archive that holds it.
    const bool databaseIn = databaseSwappedIn(earlier);
    if (databaseIn) out.kept = earlier.kept;
    auto fail = [&](const QString& why) {
        out.message = why + (databaseIn ? QStringLiteral("\r\nVeritabanı yedekten geri yüklenmişti; fotoğraflar ve ayar "
                                                         "dosyaları tamamlanamadı.")
                                        : QStringLiteral("\r\nVerileriniz değiştirilmedi."));
        if (!keptHere.isEmpty()) out.kept.clear();
        return out;
    };
    const QString archivePath = QDir::cleanPath(QDir(folder).filePath(file));
    // Opened without waiting and read through the one open file: a pipe, a link or
    // another login's file under the archive's name is refused by name.
    OpenRefusal refusal;
    const std::unique_ptr<QFile> source = openForReading(archivePath, kBackupPlace, &refusal);
    if (!source)
        return fail(refusal.kind == OpenRefusal::Missing ? QStringLiteral("Yedek dosyası bulunamadı: ") + archivePath
                                                         : refusal.message());
    // Nothing of an archive that fails what can be checked without writing is copied.
    // (Its sizes were inflated and checked when it was picked.)
    QString why;
    if (!checkArchiveAt(archivePath, &why, false)) return fail(why);

    // The restore runs before anything has opened the database; a connection of this
    // process would keep the old file alive under the new one.
    closeAppDb();
    removeStaleStaging();
    QTemporaryDir staging(QDir(Paths::dataDir()).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid()) return fail(QStringLiteral("Geçici klasör oluşturulamadı."));
    // Noted as the program's own work until it has gone, so that a start after a restore cut
    // short removes it, and nothing else of a like name.
    UnfinishedWork::made(staging.path(), UnfinishedWork::Kind::WorkFolder);
    const QScopeGuard stagingGone([&] {
        staging.remove();
        UnfinishedWork::finished(staging.path());
    });
    const QString stagedArchive = staging.filePath(QStringLiteral("archive.zip"));
    if (!copyOpenFile(*source, stagedArchive))
        return fail(QStringLiteral("Yedek dosyası okunamadı: ") + QDir::toNativeSeparators(archivePath));
    if (expectedSize >= 0) {
        qint64 size = -1;
        QString sha;
        if (!fileDigest(stagedArchive, &size, &sha) || size != expectedSize || sha != expectedSha256)
            return fail(QStringLiteral("Yedek dosyası geri yükleme istendikten sonra değişmiş."));
    }

    if (!checkArchiveAt(stagedArchive, &why, false)) return fail(why);
    ZipReader reader;
    ArchiveError error;
    // Says whether an archive was refused for what it holds or could not be read.
    const auto refused = [&](const QString& what) {
        return fail(error.unsafe ? QString(QStringLiteral("Seçtiğiniz yedek güvenli değil: ") + error.description)
                                 : QString(what + QStringLiteral(" açılamadı: ") + error.description));
    };
    if (!reader.open(stagedArchive, &error)) return refused(QStringLiteral("Yedek dosyası"));

    const QString fresh = staging.filePath(QStringLiteral("new"));
    const QString freshFoto = staging.filePath(QStringLiteral("newFoto"));
    const QString aside = staging.filePath(QStringLiteral("old"));
    const QString asideFoto = staging.filePath(QStringLiteral("oldFoto"));
    for (const QString& d : {fresh, freshFoto, aside, asideFoto}) Paths::ensureDir(d);
    const QString freshDatabase = QDir(fresh).filePath(databaseName());

    // While the database from the archive is checked, what it replaces is kept as an
    // archive of its own and the archive's text files and photos are staged, aside;
    // without the kept archive nothing is replaced. The database goes into it as it lies
    // on disk (stored): it is a copy, not a second packing. A kept archive is never
    // written over.
    ArchiveError keepError, stageError;
    QString keepFolder, keepName, refusedWhat;
    QString keptFolderHere; // the folder this run made for the kept archive
    QStringList dataFiles, photos;
    bool keptMade = true;
    const auto dropKept = qScopeGuard([&] {
        // Nothing was replaced: the copy this run kept of it goes. The folder made for it
        // is done with either way: it holds the kept archive, or it goes with it.
        if (keptHere.isEmpty() || out.restored) {
            if (!keptFolderHere.isEmpty()) UnfinishedWork::finished(keptFolderHere);
            return;
        }
        QFile::remove(keptHere);
        if (!keptFolderHere.isEmpty()) {
            QFile::remove(QDir(keptFolderHere).filePath(QLatin1String(indexFileName)));
            settleNewFolder(keptFolderHere);
        }
    });
    const auto stage = [&] {
        return stageFilesAndPhotos(stagedArchive, staging.path(), fresh, freshFoto, &dataFiles, &photos, &stageError,
                                   &refusedWhat);
    };
    bool staged = true;
    if (databaseIn) {
        staged = stage();
    } else {
        if (!reader.extract(databaseName(), freshDatabase, &error)) return refused(QStringLiteral("Yedek dosyası"));
        if (!settleLiveDatabase(&why)) return fail(why);
        QString keepWork;
        if (!earlier.kept.isEmpty() && QFileInfo(earlier.kept).isFile()) {
            // Kept by the run that was cut short before its swap: it holds this very data.
            out.kept = earlier.kept;
        } else if (QFileInfo::exists(Paths::databaseFile())) {
            keepFolder = keptDataFolder();
            const QString base = keepAs.trimmed().isEmpty() ? keptDataName(Clock::now()) : keepAs.trimmed();
            keepName = base;
            if (!privateFolder(keepFolder)) {
                // Other logins can make entries in this folder: the kept archive and its
                // index go into a folder this run makes, owner-only and under a new name.
                QString whyNot;
                const QString wanted = QDir(keepFolder).filePath(base);
                keptFolderHere = makeNewFolder(wanted, &whyNot);
                if (keptFolderHere.isEmpty())
                    return fail(QStringLiteral("Mevcut verileriniz saklanamadığı için geri yükleme yapılmadı: ") +
                                QDir::toNativeSeparators(wanted) + QStringLiteral(" klasörü oluşturulamadı (") + whyNot +
                                QStringLiteral(")."));
                keepFolder = keptFolderHere;
            }
            // Whatever lies under a name takes it, a dangling link too.
            for (int n = 2; nameTaken(QDir(keepFolder).filePath(keepName + QStringLiteral(".zip"))); ++n)
                keepName = base + QStringLiteral(" (%1)").arg(n);
            out.kept = keptHere = QDir(keepFolder).filePath(keepName + QStringLiteral(".zip"));
            keepWork = staging.filePath(QStringLiteral("keep"));
            Paths::ensureDir(keepWork);
        }
        {
            FilesAside filesAside([&, keepWork](const Report& report) {
                keptMade = keepWork.isEmpty() ||
                           packArchive(keptHere, Paths::databaseFile(), keepWork, &keepError, ZipWriter::Packing::Store, report);
                return keptMade && stage();
            });
            // The restored database's one check, before anything is swapped.
            reportProgress(QStringLiteral("Yedekteki veritabanı denetleniyor"), 0);
            if (!checkLibraryDatabase(freshDatabase, &why)) return fail(why);
            staged = filesAside.finish(QStringLiteral("Mevcut verileriniz saklanıyor"));
        }
        QFile::remove(freshDatabase + QStringLiteral("-wal"));
        QFile::remove(freshDatabase + QStringLiteral("-shm"));
        if (!keptMade)
            return fail(QStringLiteral("Mevcut verileriniz saklanamadığı için geri yükleme yapılmadı: ") +
                        (keepError.number == ENOSPC || diskFullAt(keepFolder) ? QStringLiteral("diskte yer kalmadı")
                                                                               : keepError.description));
    }
    if (!staged) {
        error = stageError;
        return refused(refusedWhat);
    }
    if (!keptHere.isEmpty())
        writeIndexEntry(keepFolder, keepName, Clock::now(), QStringLiteral("Geri yüklemeden önceki veriler"));
    // The next start finds the kept archive even when this run is cut short now.
    if (!databaseIn && recordSwap) recordSwap({QString(), out.kept});
    Paths::ensureDir(Paths::fotoDir());
    reportProgress(QStringLiteral("Dosyalar yerine konuyor"), 90);

    // The swap: the database first (one rename), then the other files.
    std::vector<Swap> done;
    auto swapOne = [&](const QString& liveDir, const QString& freshDir, const QString& asideDir, const QString& name) {
        Swap s{QDir(liveDir).filePath(name), QDir(freshDir).filePath(name), QDir(asideDir).filePath(name)};
        const bool ok = setAsideAndReplace(s, &why);
        if (ok || QFileInfo::exists(s.live) != s.hadLive) done.push_back(s);
        return ok;
    };
    const auto abandon = [&] {
        staging.setAutoRemove(false);
        keptHere.clear();
        return out;
    };
    if (interrupted(QStringLiteral("before-swap"))) return abandon();
    bool ok = true;
    if (!databaseIn) {
        // The file swapped in keeps its identity under its new name: a start after a run
        // cut short from here on knows the database is in place.
        if (recordSwap) recordSwap({fileIdentity(freshDatabase), out.kept});
        ok = swapOne(Paths::dataDir(), fresh, aside, databaseName());
    }
    if (interrupted(QStringLiteral("database-swapped"))) return abandon();
    for (int i = 0; ok && i < dataFiles.size(); ++i) ok = swapOne(Paths::dataDir(), fresh, aside, dataFiles[i]);
    if (interrupted(QStringLiteral("files-swapped"))) return abandon();
    for (int i = 0; ok && i < photos.size(); ++i) ok = swapOne(Paths::fotoDir(), freshFoto, asideFoto, photos[i]);
    if (interrupted(QStringLiteral("photos-swapped"))) return abandon();

    if (ok) {
        auto db = Database::open(Paths::databaseFile(), &why, false);
        ok = db && db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).isValid();
        if (!ok) why = QStringLiteral("Geri yüklenen veritabanı açılamadı: ") + why;
    }
    if (!ok) {
        rollBack(done);
        return fail(why);
    }
    out.restored = true;
    return out; // the staging folder with the set-aside files goes now
}

} // namespace vk::BackupEngine
