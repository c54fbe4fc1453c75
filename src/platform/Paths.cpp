#include "platform/Paths.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <cerrno>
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

QString Paths::tempDir()
{
    if (!g_root.isEmpty()) return join(g_root, QStringLiteral("tmp"));
    return join(QDir::tempPath(), QStringLiteral("velmora-kutuphane-") + qEnvironmentVariable("USER", QStringLiteral("user")));
}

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

void Paths::setRoot(const QString& root) { g_root = root; }
void Paths::reset() { g_root.clear(); }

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
    // The folder has a fixed name under the shared temporary folder (leftovers of an
    // earlier run are cleared by name), so it is used only when it is a real folder of
    // this user that nobody else may enter: never through a link, never someone else's.
    const QByteArray path = QFile::encodeName(tempDir());
    if (create && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        if (!QDir().mkpath(tempDir())) return false; // a missing parent (an injected root)
        ::chmod(path.constData(), 0700);
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

bool Paths::ensureAppFolders()
{
    return ensureDir(appRoot()) && ensureDir(dataDir()) && ensureDir(fotoDir());
}

} // namespace vk
