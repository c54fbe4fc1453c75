#include "platform/Paths.h"
#include <QCoreApplication>
#include <QStandardPaths>
#include <QDir>
#include <QFile>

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

bool Paths::ensureAppFolders()
{
    return ensureDir(appRoot()) && ensureDir(dataDir()) && ensureDir(fotoDir());
}

} // namespace vk
