#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QFile;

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

// Writes a new file `path` (which must not exist) owner-only and syncs it: `bytes`, or
// a copy of `source` in small pieces. The source is opened as openForReading opens a
// chosen file (never a link, a pipe or a device). A partly written file is removed.
// Used to stage a file before it is renamed into place.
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

// ---- Opening files in places other logins can write to (a shared backup folder, a
// photo or workbook the librarian picked). Nothing here ever waits on a pipe or
// a device, and a refusal always names the file.

// How an existing file may be opened for reading.
struct OpenRules {
    bool followLinks = false; // a symbolic link as the last part of the path is refused unless set
    bool ownOnly = false;     // the file must belong to this login
};

// Why a file was not opened or read.
struct OpenRefusal {
    enum Kind { None, Missing, Link, NotRegular, OtherOwner, TooLarge, Unreadable };
    Kind kind = None;
    int error = 0;   // the system's error number, when one caused it
    QString path;
    QString owner;   // the login the file belongs to (OtherOwner)
    qint64 size = 0; // the file's size (TooLarge)
    qint64 limit = 0;
    bool refused() const { return kind != None; }
    // The librarian's sentence: names the file, and its owner when it is another login's.
    QString message() const;
};

// Opens an existing file for reading without waiting: opened non-blocking and without
// following a final link (unless `rules.followLinks`), then checked on the open
// descriptor: a regular file (and this login's, with `rules.ownOnly`). Returns the
// file open for reading (it owns the descriptor), or null with `refusal` filled.
std::unique_ptr<QFile> openForReading(const QString& path, const OpenRules& rules = {},
                                      OpenRefusal* refusal = nullptr);

// Reads the whole of a file opened as openForReading does; a file larger than
// `maxBytes` is refused (TooLarge) without reading it.
bool readWholeFile(const QString& path, QByteArray* bytes, qint64 maxBytes, const OpenRules& rules = {},
                   OpenRefusal* refusal = nullptr);

// True when anything at all lies at `path`, even a dangling link or a pipe (lstat).
bool nameTaken(const QString& path);

// Creates the new file `path` owner-only (0600) for writing: never over an existing
// name and never through a link (O_CREAT|O_EXCL|O_NOFOLLOW). Null with `failure`
// filled (EEXIST when the name is taken) when it cannot.
std::unique_ptr<QFile> createNewFile(const QString& path, WriteFailure* failure = nullptr);

// The login name of user id `uid` (its number when it has no name).
QString loginName(unsigned uid);

} // namespace vk
