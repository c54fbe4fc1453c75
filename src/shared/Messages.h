#pragma once
#include <QString>

namespace vk {

// The standard box of an unexpected error: "Hata Kodu:" and the code, then the two
// fixed lines, critical icon, title "Hata".
void showErrorCode(const QString& errorCode);

// Opens the help page of `pageKey` on the maker's web site in the default browser.
void showHelp(const QString& pageKey);
QString helpAddress(const QString& pageKey);

// Starts the separate updater program of the program folder, when it exists.
void startUpdater();

// Installation settings (settings store, registryRoot + "\Settings"), with their defaults.
QString makerSiteAddress();   // "MakerSite"
QString updaterFile();        // absolute path of the updater ("Updater" names the file)

} // namespace vk
