#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include "backup/Compaction.h"
#include "shared/Progress.h"

namespace vk {

// What one backup did.
struct BackupOutcome {
    bool made = false;
    bool damaged = false; // the database failed its check: the archive was written under a name saying so
    QString folder;  // the folder the archive was written into
    QString archive; // the archive's full path
    bool told = false; // the cause was told (or is left to the caller): no further box
    bool checked = false;       // the snapshot was checked (it was made) ...
    Compaction::HealthCheck check; // ... and this is what its check found
    // Files the archive could not hold beside another of the same name in another letter
    // case or Unicode form: "<left out>\n<the one packed>" each.
    QStringList leftOut;
    // What the librarian should know of the archive written (Turkish, a paragraph each):
    // its name held by something else and the name it took instead, files it could not
    // hold, an index that could not take its entry.
    QStringList notes;
};

// What a backup does with a snapshot whose table data fails its check.
enum class DamagedData {
    ArchiveAndTell, // written beside the archive under a name that says so, and told in a box
    LeaveToCaller,  // nothing is written and nothing told: the caller (maintenance) tells of it
};

// Who tells the notes of a backup that was made: the engine, in one box that names the
// archive; or the caller, in its own report of the backup.
enum class Notes { Tell, LeaveToCaller };

// What one restore did. On any failure the live data is as it was before and
// `message` says why, in Turkish.
struct RestoreOutcome {
    bool restored = false;
    QString message;
    QString kept; // the archive that keeps the replaced data ("Geri Yükleme Öncesi ...")
};

// The backup of the data folder into a zip archive: every file directly in data/
// (the database as an online snapshot, never the live file), with the member photos
// as an archive of their own inside it; the index file "BackUp.ini" of every folder
// that receives a backup; and the restore of such an archive over the data folder.
namespace BackupEngine {

inline constexpr const char* defaultFileName = "VivovorIzuviriruYedek";
inline constexpr const char* photoArchiveName = "VivovorIzuviriruFotoYedek.zip";
inline constexpr const char* indexFileName = "BackUp.ini";
// The index description of an archive whose database failed its check.
inline constexpr const char* damagedDescription = "Hasarlı veritabanının yedeği; geri yüklenemez";

QString backupSettingsKey(); // registryRoot + "\Yedekleme"

// The stored "File", or "VivovorIzuviriruYedek" when it is empty.
QString backupFileName();
// The configured backup folder, after making the default one when none is configured.
QString backupFolder();
// Makes "Yedekler" under the program folder and stores it as "Path".
void createBackupFolder();
// Makes data/Foto with its marker file when it is missing.
void createPhotoFolder();

// True for a name that can name an archive and its index section: after trimming
// 1 to 50 characters, one plain file name, no leading dot, none of / \ : * ? " < > | [ ] =
// and no control character.
bool validArchiveName(const QString& name);
// Text of an operating-system error number for the librarian ("Bu klasör zaten mevcut", ...).
QString folderErrorText(int err);
// Makes one folder owner-only; false with the real cause in `error`.
bool makeFolder(const QString& path, QString* error);

// One backup. `folder` empty: the configured folder. Shows one box at most: the
// engine's failure box when it cannot be made, or, for a backup made with notes, the
// archive and its notes (unless the caller tells them). The snapshot of the database is
// checked once, while it is packed; maintenance takes that check as its check of the
// database.
BackupOutcome runBackup(const QString& folder, bool beforeMaintenance, const QString& name, bool automatic,
                        DamagedData onDamage = DamagedData::ArchiveAndTell, Notes notes = Notes::Tell);
// The notes of a backup as paragraphs that follow a report of it ("" when it has none).
QString notesText(const BackupOutcome& outcome);
// The index entry, the photo archive and the data archive, into `folder` (empty: a new
// maintenance backup folder under the program folder).
BackupOutcome backupDatabase(const QString& folder, const QString& name, bool automatic,
                             DamagedData onDamage = DamagedData::ArchiveAndTell);

// The name of the archive that keeps the data a restore replaces, dated `when`.
QString keptDataName(const QDateTime& when);
// The folder that receives it: the configured backup folder, or "Yedekler" under the
// program folder when that is missing.
QString keptDataFolder();

// What can be checked of an archive without writing anything: it is a regular file of
// this login, a zip whose entries are plain files within the limits and inflate to the
// sizes they declare, it holds a database of this program whose first bytes are a SQLite
// header that agrees with the entry's declared size, and its declared sizes fit in the
// free space of the data folder. False with the real reason for the librarian in `why`.
bool checkArchive(const QString& path, QString* why);

// For an archive another login owns, which a restore refuses by name and owner: how it
// can still be restored (Turkish, to follow that refusal); empty for any other file.
QString othersArchiveAdvice(const QString& path);

// What a restore run for a restart request leaves in the request about its swap, so
// that the next start after a run cut short finishes it instead of running it again.
struct SwapRecord {
    QString database; // fileIdentity of the database about to be swapped in (empty: not yet)
    QString kept;     // the archive that keeps the replaced data
};
// Device and inode of a file ("" when it is missing): a rename keeps them.
QString fileIdentity(const QString& path);
// True when the database a cut-short restore recorded is the one in place now.
bool databaseSwappedIn(const SwapRecord& swap);

// Puts the archive `file` of `folder` back in place. With `expectedSize` >= 0 the
// archive must still have that size and SHA-256 (hex). Everything is staged and
// checked inside the data folder first, then swapped in by renames; the set-aside
// files are deleted only after the new database has opened.
// The replaced database, photos and text files are first kept as an archive of their
// own (named `keepAs`, or keptDataName(now) when empty, with " (2)", " (3)" ... when
// that archive exists already) in keptDataFolder(); when they cannot be kept, nothing
// is restored.
// `recordSwap` hears, before the swap, what `earlier` hands to the next run of the
// same request: when its database is the one in place, that run only finishes the
// swap of the other files; when the kept archive is there, it is used again.
RestoreOutcome restoreBackup(const QString& folder, const QString& file, qint64 expectedSize = -1,
                             const QString& expectedSha256 = QString(), const QString& keepAs = QString(),
                             const SwapRecord& earlier = {},
                             const std::function<void(const SwapRecord&)>& recordSwap = {});

// What a killed backup, restore or compaction left behind: staging folders, partial
// archives, the compaction's new and set-aside files; and the library's files made
// owner-only again. Run at start-up by the instance that holds the data lock.
// Only what belongs to this data folder and to a process that has ended is removed:
// another instance's backup running meanwhile keeps its files. Outside the data folder
// only what the program's record of unfinished work names goes (UnfinishedWork), and
// only while it is still as it was made: no name alone makes a file or a folder there
// the program's, so the librarian's own and another login's stay, whatever their names.
void removeLeftovers();
// Backups stage their snapshots in a folder of their own inside the data folder, made
// owner-only under a fresh name: ".yedek-<process id>-XXXXXX".
inline constexpr const char* stagingPrefix = ".yedek-";

// Long work (a backup, a restore, a check) reports its step and percentage through
// the program's one progress sink (shared/Progress.h).
using vk::ProgressSink;
using vk::progressSink;
using vk::reportProgress;
using vk::reportWhileRunning;

// How long a backup waits for a database another process holds locked.
int& lockWaitMs();

// Hex SHA-256 and size of an archive, read without waiting; false when it cannot be read
// or is no regular file of this login (or a link), with the reason naming it in `refusal`.
bool fileDigest(const QString& path, qint64* size, QString* sha256, QString* refusal = nullptr);

// A value of a backup folder's index, read only when the index is a regular file of
// this login (no link, never waited on); `refusal` names the file when it is not.
QString readIndex(const QString& folder, const QString& section, const QString& key, QString* refusal = nullptr);

// Test seam: called at each step of a restore's swap with the step's name; true
// stops the restore there at once, as if the program had been killed.
std::function<bool(const QString& step)>& restoreInterruption();

} // namespace BackupEngine

} // namespace vk
