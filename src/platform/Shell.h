#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace vk {

// What the program asks of the desktop. The program installs the real one; tests
// install a recorder so that nothing is really opened, started or shut down.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens an http or https address in the default browser; other schemes are refused.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens a file with the desktop's default program, or a folder in the file manager;
    // false when nothing could open it (no program for the file's kind).
    virtual bool openFile(const QString& path) = 0;
    // Starts a program by absolute path without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // Starts this program again and ends this instance.
    virtual void restartSelf() = 0;
    virtual void powerOff() = 0;
    // Ends the program.
    virtual void quit(int code) = 0;
};

// True when a browser can take a web page: the desktop names a program for web addresses,
// $BROWSER is set, or one of the browsers the desktop's launcher falls back on is installed.
bool browserAvailable();

Shell& shell();
void setShell(Shell* s); // null restores the real one

} // namespace vk
