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

// Opens the library database at start-up. A missing database is created only on a
// first start, or after the librarian has answered that an empty library should
// begin; a damaged or unreadable one is reported and left as it was. False when the
// program has ended (with the start's exit code set).
bool openLibraryDatabase();

} // namespace vk
