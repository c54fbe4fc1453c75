#include "platform/Shell.h"
#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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

class RealShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override
    {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return false;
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
