#pragma once
#include <QString>

namespace vk {

// Why a file cannot be created and written in `folder` (the folder is created first
// when it is missing), in Turkish: no permission, a read-only disk, a full disk, a
// file in the folder's place. Empty when a file can be written there. Writes and
// removes a small probe file; meant for the moment something already failed.
QString folderWriteProblem(const QString& folder);

} // namespace vk
