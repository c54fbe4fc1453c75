#pragma once
#include <QString>

namespace vk {

// The standard box of an unexpected error: "Hata Kodu:" and the code, then the two
// fixed lines, critical icon, title "Hata".
// When the failure behind it found no room on the disk (a database write or a file
// write), the box says so and names the folder.
void showErrorCode(const QString& errorCode);

struct WriteFailure;
// Tells that a file could not be written for want of room on the disk, once until a
// write succeeds again (a failure that is no failure, error 0, marks that success).
// Other causes are not told here.
void showWriteFailure(const WriteFailure& failure);

// Opens the help page of `pageKey` on the maker's web site in the default browser; when
// no browser opens it, a box names the page's address.
void showHelp(const QString& pageKey);
QString helpAddress(const QString& pageKey);

// Starts the separate updater program of the program folder, when it exists.
void startUpdater();

// Installation settings (settings store, registryRoot + "\Settings"), with their defaults.
QString makerSiteAddress();   // "MakerSite"
QString updaterFile();        // absolute path of the updater ("Updater" names the file)

} // namespace vk
