#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFile;

namespace vk {

// Zip archives over libzip. A failure carries a number, the routine that failed and
// a description; the backup engine shows the number in its error box.
struct ArchiveError {
    int number = 0;
    QString source;
    QString description;
    bool unsafe = false; // refused by our own checks (names, kinds, sizes), not unreadable
    QString entry;       // the entry that broke a limit, when one entry did
    bool failed() const { return number != 0 || !description.isEmpty(); }
};

// Builds one archive from files named one by one. The archive is written owner-only
// in a folder of its own beside its target and renamed over the target only when it
// is complete, so an earlier archive of the same name survives a failure (a full
// disk, a read-only folder), and a run cut short leaves only that folder, noted in
// the record of unfinished work (UnfinishedWork) for the next start to remove.
class ZipWriter {
public:
    enum class Packing { Deflate, Store };
    // Reads the archive just written (under its temporary name) before it takes its
    // place; false, with the reason in the error, keeps it out.
    using Verify = std::function<bool(const QString& written, ArchiveError* error)>;
    explicit ZipWriter(QString archivePath) : m_path(std::move(archivePath)) {}

    // Adds `file` under the bare name `entryName`. A name listed twice (in any
    // letter case) is refused with "File is already in Zip List".
    bool addFile(const QString& file, const QString& entryName, Packing packing, ArchiveError* error);
    int fileCount() const { return int(m_entries.size()); }
    // Writes the archive; `progress` (0..1) is called while it is written. An archive
    // that `verify` refuses is removed and an earlier one of the same name stays.
    bool write(ArchiveError* error, const std::function<void(double)>& progress = {}, const Verify& verify = {});

private:
    struct Entry { QString file, name; Packing packing; };
    QString m_path;
    std::vector<Entry> m_entries;
    QSet<QString> m_folded; // the names listed, case-folded
};

// Limits that an archive must keep before anything of it is extracted.
struct ArchiveLimits {
    qint64 entryBytes = qint64(8) << 30;  // one entry, inflated
    qint64 totalBytes = qint64(16) << 30; // every entry, inflated
    // Entries of one archive. The photo archive holds a photo per member and the photo
    // folder's marker: a hundred thousand is five times the members of the largest
    // library the program is measured with. The data archive holds the database, the
    // photo archive and the data folder's INI and text files: the program keeps five
    // of them, and a thousand leaves room for any a librarian keeps there.
    int entries = 100000;
    int dataEntries = 1000;
    qint64 smallFileBytes = qint64(16) << 20; // a text or INI file of the data folder, a member photo
    // Declared size against packed size, for an entry and for the whole archive. No
    // database, photo or text file of a library packs tighter than this; runs of
    // zeros made to fill a disk pack about a thousand to one.
    int packRatio = 100;
    qint64 ratioFloorBytes = qint64(1) << 20; // smaller entries and archives may pack as they like
};
ArchiveLimits& archiveLimits(); // tests lower them
// The end of every refusal for a count over a limit: "bu programın bir yedeği en çok
// <most> kayıt tutar".
QString mostEntriesOfABackup(int most);

// Reads one archive whose entries are all plain files with bare names. The archive is
// opened without waiting and must be a regular file of this login, not a link (a refusal
// names the file); every check reads that one open file. Opening
// refuses an archive that is not a zip, is damaged, holds a directory, a symlink,
// a name with a folder part, an absolute name, "..", a control character or the
// same name twice, holds more entries than `maxEntries` (-1: the limit for any archive),
// has entries whose local headers or packed data share bytes with another's, or is
// larger than the limits.
class ZipReader {
public:
    ~ZipReader();
    bool open(const QString& archivePath, ArchiveError* error, int maxEntries = -1);
    // Opens the entry `name` of `outer`, itself an archive, in place for its checks:
    // nothing is inflated or written, and its entries are checked as open() checks those
    // of an archive on disk, from its own directory and local headers (head() and
    // extract() need an archive opened from a file). The entry must be stored unpacked,
    // as the program writes it. `outer` must stay open while this one is used.
    bool openNested(ZipReader& outer, const QString& name, ArchiveError* error, int maxEntries = -1);
    QStringList names() const { return m_names; }
    bool contains(const QString& name) const { return m_index.contains(name); }
    // The inflated size the archive declares for `name` (-1 when unknown), and the
    // declared sizes of every entry together.
    qint64 declaredSize(const QString& name) const;
    qint64 declaredTotal() const { return m_declaredTotal; }
    // The first `count` bytes of the entry, read without writing anything.
    QByteArray head(const QString& name, int count, ArchiveError* error);
    // Writes the entry `name` into `target` (created owner-only), counting what it
    // inflates against the limits and against the size the entry declares: no more
    // than that is ever written. A partly written file is removed on failure.
    // `limit` >= 0 caps this entry further. The file is synced to the disk before this
    // returns unless `Unsynced` is asked for: the caller then syncs it (with the rest of
    // a staging folder, in one go) before it takes its place anywhere.
    enum class Sync { Synced, Unsynced };
    bool extract(const QString& name, const QString& target, ArchiveError* error, qint64 limit = -1, Sync sync = Sync::Synced);
    // Inflates every entry without writing anything: each must inflate to exactly the
    // size it declares, with its checksum. The entries are read in the order they lie in
    // the file, through one buffer. `progress` hears the share done (0..1).
    bool inflatesAsDeclared(ArchiveError* error, const std::function<void(double)>& progress = {});

    // One entry as the archive's central directory lists it, and where its local header
    // and packed data lie (from the archive's start).
    struct Listed {
        QByteArray rawName;
        qint64 localHeader = 0, data = 0, packed = 0;
        quint64 size = 0;
        quint32 crc = 0, attributes = 0;
        quint16 method = 0, flags = 0;
        quint8 os = 0; // the system the entry was made on (the high byte of "version made by")
        bool localAgrees = true; // its local header says what the directory says
    };

private:
    bool entriesWithin(int maxEntries, ArchiveError* error) const;
    bool entriesApart(ArchiveError* error);
    bool checkEntries(ArchiveError* error);

    void* m_zip = nullptr;
    QString m_path;
    QString m_label;    // how refusals place a count in this archive ("arşivde", or in one inside another)
    std::shared_ptr<QFile> m_file; // the open file that holds the archive's bytes (shared with a nested reader)
    qint64 m_base = 0;  // where in that file the archive begins
    std::vector<Listed> m_listed; // the entries, in the order of the directory
    QString m_layoutWhy;          // why the directory and local headers could not be read (empty: they were)
    QStringList m_names;
    QHash<QString, qsizetype> m_index; // name -> place in m_names
    std::vector<qint64> m_sizes;
    qint64 m_declaredTotal = 0;
    qint64 m_extracted = 0;
    qint64 m_bytes = -1; // the archive's own size: its entries' packed data lie within it
};

// While one lives, every file and folder this process creates is owner-only from
// its first byte (the process's file-creation mask is 077).
class OwnerOnlyFiles {
public:
    OwnerOnlyFiles();
    ~OwnerOnlyFiles();
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
    unsigned m_previous;
};

// The form under which two entry names are one name: letter case and the Unicode
// form (composed or decomposed) set aside.
QString foldedName(const QString& name);

// True for a name that is a single plain file name (no folder part, not "." or
// "..", no control character, no drive letter).
bool isBareName(const QString& name);

} // namespace vk
