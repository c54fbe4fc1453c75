#pragma once
#include <QString>

namespace vk {

// What the start-up checks of the library's own files before it trusts them: a
// database or settings file the librarian has is never replaced or lost without an
// explicit answer.

// Tells the librarian when the per-user settings file could not be read and where it
// was kept (the settings store set it aside at its first read).
void tellDamagedSettingsFile();

// The box for a data folder the program cannot write (`cause` as the folder probe
// gives it).
void tellDataFolderProblem(const QString& cause);

// True when this user has run the program before: the settings store holds values
// of the program, or the data folder holds files besides the instance lock.
bool libraryUsedBefore();
// True when the library was used before and its database is missing: the start asks
// the librarian what to do before it makes anything, the data folder included.
bool missingDatabaseAwaitsAnswer();

// Names the books whose labels, printed before, are read as a member's card now, with what to
// do about them: each such book once (the settings store keeps which were named), and a book
// that becomes one later at the start after. When the database has yet to take the members'
// range, its upgrade step names them all itself: they are only recorded here.
void tellLabelsReadAsMemberCards();

// Opens the library database at start-up. A missing database is created only on a
// first start, or after the librarian has answered that an empty library should
// begin; a damaged or unreadable one is reported and left as it was. False when the
// program has ended (with the start's exit code set).
//
// The whole file is read (every page) only when the run before did not end cleanly
// or a full check was asked for; otherwise the header, the size and the schema are
// checked, and the rest is read by checkDatabaseInBackground once the main window shows.
bool openLibraryDatabase();

// The next openLibraryDatabase reads the whole file.
void requireFullDatabaseCheck();
// After a start that checked the database cheaply: reads the whole file on a thread of
// its own; damage found is told and the program starts again to offer the ways back
// the start offers (a "Check" restart request makes that start read the whole file).
void checkDatabaseInBackground();
// Stops a background check and waits for its thread (the data lock is given back).
void stopDatabaseCheck();
// Waits for a background check to read the file to its end.
void finishDatabaseCheck();

} // namespace vk
