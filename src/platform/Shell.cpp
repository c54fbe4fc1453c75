#include "platform/Shell.h"
#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace vk {

namespace {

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
        if (!QFileInfo::exists(path)) return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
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
