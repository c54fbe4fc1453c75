#include "platform/Shell.h"
#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace vk {

namespace {

// False only when the desktop's MIME database names no program for the file's kind (a
// folder's kind is "inode/directory", the file manager's); true when it names one or
// cannot be asked (the launcher then decides).
bool hasDefaultProgram(const QFileInfo& file)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

// The default program the desktop's MIME database names for a kind, "" when none; nothing
// when it cannot be asked (no xdg-mime, or it failed).
std::optional<QString> defaultProgramFor(const QString& mimeKind)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeKind});
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput().trimmed());
}

} // namespace

bool browserAvailable()
{
    // The launcher (xdg-open) starts at once and only then looks for a browser, so its start
    // says nothing: ask whether the desktop names one for web pages, or whether one of the
    // browsers the launcher falls back on is there.
    for (const char* kind : {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"}) {
        const std::optional<QString> program = defaultProgramFor(QString::fromLatin1(kind));
        if (program && !program->isEmpty()) return true;
    }
    if (!qEnvironmentVariableIsEmpty("BROWSER")) return true;
    for (const char* name : {"x-www-browser", "www-browser", "firefox", "firefox-esr", "chromium", "chromium-browser",
                             "google-chrome", "epiphany", "konqueror", "falkon", "midori", "lynx", "w3m", "links"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return true;
    return false;
}

namespace {

class RealShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override
    {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
        if (!browserAvailable()) return false;
        return QDesktopServices::openUrl(url);
    }

    bool openFile(const QString& path) override
    {
        const QFileInfo fi(path);
        if (!fi.exists()) return false;
        // The desktop's launcher starts and then fails on its own when no program takes
        // the file's kind (or no file manager takes a folder), so ask first whether one does.
        if (!hasDefaultProgram(fi)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    }

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        const QFileInfo fi(program);
        if (!fi.isAbsolute() || !fi.isFile() || !fi.isExecutable()) return false;
        return QProcess::startDetached(fi.absoluteFilePath(), arguments);
    }

    void restartSelf() override
    {
        startDetached(Paths::programFile(), {});
        quit(0);
    }

    void powerOff() override { QProcess::startDetached(QStringLiteral("/usr/bin/systemctl"), {QStringLiteral("poweroff")}); }

    void quit(int code) override
    {
        if (QCoreApplication::instance()) QCoreApplication::exit(code);
        else std::exit(code);
    }
};

RealShell g_real;
Shell* g_shell = nullptr;

} // namespace

Shell& shell() { return g_shell ? *g_shell : static_cast<Shell&>(g_real); }
void setShell(Shell* s) { g_shell = s; }

} // namespace vk
