#pragma once
#include <QStringList>
#include "platform/Shell.h"

namespace vk::test {

// Records what the program asks of the desktop; nothing is really opened or started.
class TestShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override { urls << url.toString(); return true; }
    bool openFile(const QString& path) override { files << path; return opens; }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started << (program + (arguments.isEmpty() ? QString() : QLatin1Char(' ') + arguments.join(QLatin1Char(' '))));
        return true;
    }
    void restartSelf() override { ++restarts; }
    void powerOff() override { ++powerOffs; }
    void quit(int code) override { quits << code; }

    QStringList urls, files, started;
    QList<int> quits;
    bool opens = true; // false: no program on this desktop opens a file
    int restarts = 0;
    int powerOffs = 0;
};

} // namespace vk::test
