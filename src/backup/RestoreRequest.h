#pragma once
#include "backup/BackupEngine.h"
#include <QString>

namespace vk::RestoreRequest {

// The restore form of the restart request under registryRoot + "\Open": "BackUp"
// with its partner value, "BackUpPath", "BackUpFile", and the chosen archive's size
// ("BackUpSize") and SHA-256 ("BackUpSha256") taken when the request was made, and
// the name the replaced data is kept under ("BackUpKeep"); once the restore has kept
// that data and again before it swaps the database in, what it did ("BackUpSwap",
// "BackUpKept").
struct Pending {
    QString folder, file;
    QString keepAs; // the name the replaced data is kept under, as the question told it
    qint64 size = -1;
    QString sha256;
    BackupEngine::SwapRecord swap; // what a run of this request cut short had done
};

// Writes the request for `file` of `folder`; false when the archive cannot be read
// (`why` names it when it is no regular file of this login).
bool write(const QString& folder, const QString& file, const QString& keepAs = QString(), QString* why = nullptr);
Pending read();
// Notes in the request what its restore has done (see BackupEngine::restoreBackup).
void recordSwap(const BackupEngine::SwapRecord& swap);
// Deletes every value of the request.
void clear();
// True when the request was written by the program and the archive it names is
// still there with the size and digest recorded then.
bool verify(QString* why);
// The start-up check: a request that does not verify is deleted and refused with a
// message; true when the restore may run.
bool acceptAtStartup();

} // namespace vk::RestoreRequest
