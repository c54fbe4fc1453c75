#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include "platform/Shell.h"

namespace {

// A desktop of our own making: "xdg-mime" on PATH names a program only for the kinds
// listed in the file "handled"; the launcher takes every file address it is given and
// keeps it, as a real one starts and fails later on its own.
class FakeDesktop : public QObject {
    Q_OBJECT
public:
    FakeDesktop()
    {
        write(QStringLiteral("xdg-mime"),
              "#!/bin/sh\n"
              "grep -qx \"$3\" \"$(dirname \"$0\")/handled\" && echo fake.desktop\n"
              "exit 0\n");
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + m_path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "launch");
    }
    ~FakeDesktop() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qputenv("PATH", m_path);
    }
    void handles(const QString& kind) { write(QStringLiteral("handled"), (kind + QLatin1Char('\n')).toUtf8()); }
    QStringList launched;
    QTemporaryDir bin;

public Q_SLOTS:
    void launch(const QUrl& url) { launched << url.toLocalFile(); }

private:
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray m_path;
};

} // namespace

// A folder is opened only when the desktop names a program that opens folders; with none,
// the answer is false (so the librarian is told) and nothing is started.
TEST(ShellTest, AFolderOpensOnlyWhenAProgramTakesFolders)
{
    QTemporaryDir folder;
    for (bool fileManager : {false, true}) {
        SCOPED_TRACE(fileManager);
        FakeDesktop desktop;
        desktop.handles(fileManager ? QStringLiteral("inode/directory") : QStringLiteral("text/plain"));
        EXPECT_EQ(vk::shell().openFile(folder.path()), fileManager);
        EXPECT_EQ(desktop.launched, fileManager ? QStringList{folder.path()} : QStringList{});
    }
}

// A help page is handed to the launcher only when a browser can take it: on a desktop whose
// launcher is there but no browser, the answer is false, so the librarian is shown the address.
TEST(ShellTest, AWebPageOpensOnlyWhenABrowserTakesIt)
{
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    for (bool hasBrowser : {false, true}) {
        SCOPED_TRACE(hasBrowser);
        FakeDesktop desktop;
        // Nothing but the fake desktop and the tools its xdg-mime uses: no browser on PATH.
        const QByteArray path = qgetenv("PATH");
        for (const char* tool : {"sh", "grep", "dirname"})
            QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)), desktop.bin.filePath(QString::fromLatin1(tool)));
        qputenv("PATH", QFile::encodeName(desktop.bin.path()));
        desktop.handles(hasBrowser ? QStringLiteral("x-scheme-handler/https") : QStringLiteral("text/plain"));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "launch");
        EXPECT_EQ(vk::browserAvailable(), hasBrowser);
        EXPECT_EQ(vk::shell().openUrl(QUrl(QStringLiteral("https://example.invalid/yardim.php"))), hasBrowser);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        qputenv("PATH", path);
    }
    if (!browser.isEmpty()) qputenv("BROWSER", browser);
}

#include "ShellTest.moc"
