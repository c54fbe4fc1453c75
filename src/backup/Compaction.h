#pragma once
#include <QString>

namespace vk {

struct CompactionOutcome {
    bool compacted = false;
    QString message; // why not, in Turkish
};

namespace Compaction {

// The compacted file written beside the library database while a compaction runs.
QString newFilePath();
// Opens the library database and runs its integrity check; false with a Turkish
// text when the file is missing, does not open or is damaged.
bool checkDatabase(QString* message);
// Compacts the library database (`dbName` in the data folder) into a new file beside
// it, checks the new file (opens, integrity check, the same rows in every table)
// and puts it in place by one rename; the old file is kept until the new one has
// opened. On any failure the old file stays as it was.
CompactionOutcome compactDatabase(const QString& dbName);

} // namespace Compaction
} // namespace vk
