#include <QDesktopServices>
#include <QDir>
#include <QFile>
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

#include "ShellTest.moc"
