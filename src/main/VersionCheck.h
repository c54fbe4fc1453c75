#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace vk {

// The online version check: the maker publishes the newest version text and an
// optional update question as plain text files; both are fetched with a plain GET.
// Nothing renders a web page: an HTML answer counts as "no".

// How long one fetch may take before it is given up.
inline constexpr int kVersionCheckTimeoutMs = 10000;

// Installation settings (settings store, registryRoot + "\Settings"), with their defaults.
QString versionFileUrl();    // "VersionUrl"
QString updateMessageUrl();  // "MessageUrl"

// Fetches the text at `url` (blanks trimmed from the address). Returns the text,
// "" when nothing could be fetched (no network, refused address, timeout) and "no"
// when the server answered with a web page or an error status. Only https is
// accepted, and http only to this computer's own loopback address. Never throws;
// the user-interface thread waits at most `timeoutMs`, without taking user input.
QString UrlOku(const QString& url, int timeoutMs = kVersionCheckTimeoutMs);

// True when the fetched version text names another release than `running`: the
// trimmed text differs (any difference counts), is neither empty nor "no", and the
// untrimmed text contains no "html".
bool newerVersionAvailable(const QString& fetched, const QString& running);

// The start-up step of the version check. Deletes the leftover download files, then
// fetches the version file; when another version exists, asks the update question
// (the message file's text, or the built-in question). Returns false when start-up
// goes on. Returns true when the librarian accepted: `closeSplash` has been called
// and the updater started; the caller then unloads the main window (its exit
// routine runs) and ends the program.
bool startupVersionCheck(const std::function<void()>& closeSplash = {},
                         int timeoutMs = kVersionCheckTimeoutMs);

// The check run by "Şimdi Güncelle" in the about box, with its messages. When the
// librarian agrees, starts the updater and ends the program at once (no exit routine).
// Returns true in that case.
bool manualVersionCheck(QWidget* parent = nullptr, int timeoutMs = kVersionCheckTimeoutMs);

} // namespace vk
