#pragma once
#include <QByteArray>
#include <QString>

namespace vk {

// Why a file could not be written: the system's error number and the file.
struct WriteFailure {
    int error = 0;
    QString path;
    bool failed() const { return error != 0; }
    // No room left on the disk (or the user's quota is used up).
    bool diskFull() const;
    // The cause in the librarian's words ("diskte yer kalmadı", or the system's text).
    QString reason() const;
};

// Writes `bytes` as the whole new content of `path`, owner-only: into a new file
// beside it, flushed and synced to the disk, then renamed over it. When any step
// fails (a full disk, no permission) the old file stays exactly as it was, the
// new one is removed and false is returned with the cause.
bool writeFileWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure = nullptr);

// Writes a new file `path` (which must not exist) owner-only and syncs it; copies
// from `source` in small pieces when `source` is given, else writes `bytes`. A
// partly written file is removed. Used to stage a file before it is renamed into place.
bool writeNewFile(const QString& path, const QByteArray& bytes, WriteFailure* failure = nullptr);
bool copyToNewFile(const QString& source, const QString& path, WriteFailure* failure = nullptr);

// Renames `from` over `to` and syncs their folder.
bool renameSynced(const QString& from, const QString& to, WriteFailure* failure = nullptr);
// Flushes the entries of a folder (a rename or a removal in it) to the disk.
void syncFolder(const QString& folder);

// The latest write of this process that failed for want of room, until it is taken
// (the error box that names the cause takes it) or a later write succeeds. Writers
// outside this file report their failures with noteWriteFailure.
void noteWriteFailure(int error, const QString& path);
WriteFailure takeDiskFullFailure();
// True when the disk that holds `folder` has no room left for a user's file.
bool diskFullAt(const QString& folder);

} // namespace vk
