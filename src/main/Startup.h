#pragma once
#include <QString>
#include <functional>
#include "shared/Forms.h" // runModal, setModalRunner

namespace vk {

// The initialisation that runs before the main window exists and before anything
// opens the database: the settings root, the digest tables, the splash window, the
// one-time backup of an upgraded installation, a pending restart request (carried
// out instead of a normal start), and the single-instance lock.
// True when the normal start goes on; false when the program has ended.
bool formInitialize();

// The whole start: formInitialize, the main window's load, then the main window is
// shown. False when the program ended on the way (the caller then leaves without
// entering the event loop).
bool startProgram();

// Restart requests: "Repair" (database maintenance) or "BackUp" (restore a backup).
// A request is the word value (a random number 0..9999 as text) and its partner
// named md5Hex(word) holding md5Hex of that text, under registryRoot + "\Open".
bool restartRequestValid(const QString& word);
void writeRestartRequest(const QString& word);
// Writes the request and starts this program again by its absolute path; this
// instance then ends (no batch file is written).
void requestRestart(const QString& word);

// Ends the program while it starts; main() returns `code` as the exit code.
void endStart(int code);
int startExitCode();

// The single-instance lock in the data folder, held for the whole run. False when
// another instance holds it, or when it cannot be made at all: then `problem` says
// why (the data folder cannot be written), else it is left empty.
bool acquireInstanceLock(int waitMs, QString* problem = nullptr);
void releaseInstanceLock();
// The start's lock: taken (the data folder made) and what a killed run left cleared;
// a second instance ends silently, a data folder that takes no lock is named. True
// when this instance holds it; false when the program has ended.
bool lockForStart();
// False when the lock of this run was taken over from a run that had ended without
// giving it back (killed, crashed, power lost).
bool previousRunEndedCleanly();
QString instanceLockFile();
// False once the process `pid` has ended (a lock or a staging folder it left is free).
bool processRunning(qint64 pid);

} // namespace vk
