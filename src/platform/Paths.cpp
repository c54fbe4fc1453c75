#include "platform/Paths.h"
#include "platform/OwnTemporaries.h"
#include "platform/SafeFile.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vk {

namespace {
QString g_root; // empty: the real per-user locations

QString join(const QString& a, const QString& b) { return QDir(a).filePath(b); }
} // namespace

QString Paths::appRoot()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("app"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return join(base, QStringLiteral("Velmora/Kütüphane"));
}

QString Paths::dataDir() { return join(appRoot(), QStringLiteral("data")); }
QString Paths::fotoDir() { return join(dataDir(), QStringLiteral("Foto")); }
QString Paths::databaseFile() { return join(dataDir(), QStringLiteral("vivovorizuviriru.db")); }
QString Paths::settingsIni() { return join(dataDir(), QStringLiteral("settings.ini")); }
QString Paths::dataFile(const QString& name) { return join(dataDir(), name); }

QString Paths::configFile()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("config/Velmora/Kütüphane.conf"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return join(base, QStringLiteral("Velmora/Kütüphane.conf"));
}

QString Paths::autostartDir()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("config/autostart"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return join(base, QStringLiteral("autostart"));
}

namespace {

// This run's temporary folder: removed when the program ends normally; a run that is
// killed leaves it to the next start, which finds it in the record.
struct RunTemp {
    QString base; // the folder it was made in
    QString path;
    int error = 0; // why the latest attempt to make one failed

    void drop()
    {
        if (!path.isEmpty()) ownTemporaries::remove(path);
        path.clear();
        base.clear();
    }
    ~RunTemp() { drop(); }
};
RunTemp g_temp;

} // namespace

QString Paths::tempDirBase()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("tmp"));
    return QDir::tempPath();
}

QString Paths::tempDir()
{
    const QString base = tempDirBase();
    if (!g_temp.path.isEmpty() && g_temp.base == base && ownTemporaries::unchanged(g_temp.path)) return g_temp.path;
    // Gone (a clean-up of the temporary folder), replaced, or made for another root.
    g_temp.drop();
    if (!g_root.isEmpty()) QDir().mkpath(base); // an injected root makes its own
    QByteArray name = QFile::encodeName(
        join(base, QStringLiteral("velmora-kutuphane-") + loginName(::geteuid()) + QStringLiteral("-XXXXXX")));
    if (!::mkdtemp(name.data())) {
        g_temp.error = errno;
        return {};
    }
    g_temp.error = 0;
    g_temp.base = base;
    g_temp.path = QFile::decodeName(name);
    ownTemporaries::note(g_temp.path);
    return g_temp.path;
}

int Paths::tempDirError() { return g_temp.error; }

QString Paths::documentsDir()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("Documents"));
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString Paths::programFile()
{
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

void Paths::setRoot(const QString& root)
{
    g_temp.drop();
    g_root = root;
}

void Paths::reset()
{
    g_temp.drop();
    g_root.clear();
}

bool Paths::ensureDir(const QString& path)
{
    QDir d(path);
    if (d.exists()) return true;
    if (!QDir().mkpath(path)) return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

bool Paths::privateTempDir(bool create)
{
    const bool made = !g_temp.path.isEmpty() && g_temp.base == tempDirBase() && ownTemporaries::unchanged(g_temp.path);
    if (!made && (!create || tempDir().isEmpty())) return false;
    // mkdtemp makes it owner-only; a mode opened since is closed again before use.
    const QByteArray path = QFile::encodeName(g_temp.path);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return false;
    return (st.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}

bool Paths::ensureAppFolders()
{
    return ensureDir(appRoot()) && ensureDir(dataDir()) && ensureDir(fotoDir());
}

} // namespace vk
