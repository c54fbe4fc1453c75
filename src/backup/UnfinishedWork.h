#pragma once
#include <QString>

namespace vk {

// The program's own record of the folders a backup or a restore makes outside its data
// folder (a dated or maintenance backup folder, the folder for the data a restore keeps,
// the owner-only folders its archives are written in) for as long as they are not
// finished. A start removes what a run cut short left of them, and nothing else: each
// entry names its folder by path and identity (device and inode), the process that made
// it and how it may go. A name alone never makes anything this program's: the
// librarian's own folders and files stay whatever they are called.
//
// The record is one owner-only file in the data folder, read and replaced in one
// rename under a lock file beside it, so that instances and threads that back up side
// by side keep each other's entries, and a run killed while it writes the record leaves
// it whole.
namespace UnfinishedWork {

enum class Kind {
    EmptyFolder, // goes only when it is still empty (a folder a backup was to fill)
    WorkFolder,  // an owner-only folder of the program's own work: goes with what it holds
};

// Notes the folder `path`, just made by this process. Nothing is noted when it is not
// a folder of this login (a link, something else made under its name meanwhile).
void made(const QString& path, Kind kind);
// The folder at `path` is finished: it holds what it was made for, or it has gone.
void finished(const QString& path);
// Removes what processes that have ended left unfinished, each only when it is still
// the folder noted (same device and inode, this login's, no link; a work folder still
// owner-only; a folder to fill still empty), and drops their entries. Entries of
// processes that run stay.
void removeLeft();

// The record file ("<data folder>/.bitmemis-isler"; its lock ".bitmemis-isler.lock").
QString recordFile();

} // namespace UnfinishedWork

} // namespace vk
