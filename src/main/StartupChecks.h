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

// Opens the library database at start-up (creating it when it is missing); a damaged
// or unreadable one is reported and left as it was. False when the program has ended
// (with the start's exit code set).
bool openLibraryDatabase();

} // namespace vk
