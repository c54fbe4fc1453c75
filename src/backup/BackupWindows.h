#pragma once

namespace vk {

// Installs the backup engine behind backupService(), the start-up check of restore
// requests, and the handler of the backup window "frmYedek".
void connectBackupWindows();

} // namespace vk
