#pragma once
#include <QString>
#include <atomic>

namespace vk {

// Why a file cannot be created and written in `folder` (the folder is created first
// when it is missing), in Turkish: no permission, a read-only disk, a full disk, a
// file in the folder's place. Empty when a file can be written there. Writes and
// removes a small probe file; meant for the moment something already failed.
QString folderWriteProblem(const QString& folder);

// A system error (errno) in the librarian's words, for the files and folders the program
// reads and writes; never the system's English text.
QString systemErrorInTurkish(int error);

// What a database file looks like before anything opens it for writing. The check
// only reads: it never creates, changes or repairs the file.
enum class DatabaseFileState {
    Missing,      // no file at the path
    Sound,        // a SQLite database whose pages all read back whole
    NotDatabase,  // something else (another program's file, an empty file)
    Truncated,    // shorter than the database it holds says it is
    Damaged,      // a SQLite database with a malformed page or structure
    Unreadable,   // exists but cannot be read (permissions, a disk error)
};

struct DatabaseFileCheck {
    DatabaseFileState state = DatabaseFileState::Missing;
    QString detail; // what was found, for the librarian's message (may be empty)
};

// `full` reads every page (SQLite's quick check: seconds on a large library);
// otherwise only the header, the size and the schema are read. Setting `*stop`
// ends a full check early (its result is then Unreadable).
// Reads the file itself (its header and size) as well: only before this process
// opens the database, since closing a plain handle on Linux drops every lock the
// process holds on the file, SQLite's own included.
DatabaseFileCheck checkDatabaseFile(const QString& path, bool full = true, const std::atomic<bool>* stop = nullptr);
// The full check of a database this process has open: every page is read through
// SQLite alone, so the program's own connection keeps its locks and another program
// never takes the write-ahead log for its own.
DatabaseFileCheck checkOpenDatabaseFile(const QString& path, const std::atomic<bool>* stop = nullptr);

} // namespace vk
