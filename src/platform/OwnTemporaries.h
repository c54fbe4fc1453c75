#pragma once
#include <QString>

namespace vk {

// The program's record of the temporary folders and files it makes where a run that
// is killed would leave them: its own temporary folder, and the new file it makes
// beside a chosen name until that file is renamed over the name. Each entry names the
// process that made it (its id and start time) and the entry itself (device and
// inode), so that a later start removes exactly what a run that has ended made: never
// what a run still going made, never a name nobody recorded (a look-alike of the
// librarian's own), never an entry that has been put under a recorded name since
// (another login's, a link). The record is a file of this login in the program folder.
namespace ownTemporaries {

// Notes the folder or file at `path`, just made by this process, in the record.
void note(const QString& path);
// Drops `path` from the record once it is removed or renamed into place.
void forget(const QString& path);
// True while what lies at `path` is still the folder or file noted there by this
// process (not removed, not replaced by anything else, not a link).
bool unchanged(const QString& path);
// Removes what was noted at `path` (a folder with everything in it) when it is still
// the entry noted, and drops it from the record.
void remove(const QString& path);
// At start: removes what runs that have ended left, and drops it from the record.
void removeLeftovers();
// The record's file.
QString recordFile();

} // namespace ownTemporaries
} // namespace vk
