#pragma once
#include <QString>

struct sqlite3;

namespace vk {

struct CompactionOutcome {
    bool compacted = false;
    bool repaired = false; // damaged indexes were rebuilt
    QString message; // why not, in Turkish
};

namespace Compaction {

// The compacted file written beside the library database while a compaction runs.
QString newFilePath();

// What the check of a database file found.
enum class Health {
    Sound,
    IndexDamaged, // only indexes disagree with their tables: rebuilding them repairs the file
    DataDamaged,  // table data itself cannot be read back: only a backup brings it back
    InUse,        // another program holds the file locked; nothing is known of its state
    Missing,
};
struct HealthCheck {
    Health health = Health::Missing;
    QString detail;
};
// Reads the whole file (integrity check) without changing it.
HealthCheck checkHealth(const QString& path);
// The same check of a copy that nothing else writes (a backup's snapshot), opened
// read-only so that the copy can be read meanwhile by another thread, for example to
// pack it. No lock is probed.
HealthCheck checkCopy(const QString& path);
// Whether the file is there and no other program holds it, without reading it
// through: Missing, InUse (after the bounded wait), DataDamaged (it does not open)
// or Sound (usable; its content is not checked).
HealthCheck checkAccess(const QString& path);
// How long the check waits for a database another program holds locked.
int& lockWaitMs();
// Opens the library database and runs its integrity check; false with a Turkish
// text when the file is missing, does not open or is damaged.
bool checkDatabase(QString* message);
// Lets a connection that checks the whole file at `path` read it through memory
// mapping and a larger page cache: the check visits every index page many times.
void readForCheck(sqlite3* db, const QString& path);
// What the librarian is told of a check that found the file unusable (empty when it is usable).
QString healthMessage(const HealthCheck& check);
// Compacts the library database (`dbName` in the data folder) into a new file beside
// it, rebuilds its indexes there when they were damaged, makes sure the new file opens
// with the same tables, and puts it in place by one rename; the old file is kept until
// the new one has opened. On any failure the old file stays as it was. A file whose
// table data is damaged is not touched.
// `checked`: what a check of the same file found just before (the maintenance's
// backup checks it); without one the file is checked here first. VACUUM INTO writes
// the new file afresh from the tables, so it is not read through once more.
CompactionOutcome compactDatabase(const QString& dbName, const HealthCheck* checked = nullptr);

} // namespace Compaction
} // namespace vk
