#include "shared/Stores.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QSaveFile>
#include <QSysInfo>

namespace vk {

QString registryRoot = QStringLiteral("Velmora\\Kütüphane");

QString settingsKey(const QString& section) { return registryRoot + QLatin1Char('\\') + section; }

QString regReadString(RegRoot root, const QString& subKey, const QString& name)
{
    return SettingsStore::readString(root, subKey, name);
}

QString settingOr(const QString& name, const QString& fallback)
{
    const QString v = regReadString(RegRoot::CurrentUser, settingsKey(), name).trimmed();
    return v.isEmpty() ? fallback : v;
}

void regWriteString(RegRoot root, const QString& subKey, const QString& name, const QString& value)
{
    SettingsStore::writeString(root, subKey, name, value);
}

qint32 regReadDword(RegRoot root, const QString& subKey, const QString& name)
{
    return SettingsStore::readDword(root, subKey, name);
}

void regWriteDword(RegRoot root, const QString& subKey, const QString& name, qint32 value)
{
    SettingsStore::writeDword(root, subKey, name, value);
}

void regDeleteValue(RegRoot root, const QString& subKey, const QString& name)
{
    SettingsStore::deleteValue(root, subKey, name);
}

QString readIni(const QString& section, const QString& key, const QString& file)
{
    return IniFile::read(section, key, file);
}

void writeIni(const QString& section, const QString& key, const QString& value, const QString& file)
{
    IniFile::write(section, key, value, file);
}

void writeTextFile(const QString& text, const QString& file)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString t = text;
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    f.write((t + QStringLiteral("\r\n")).toUtf8());
    f.commit();
}

QString readTextFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("Null");
    return decodeText(f.readAll());
}

void deleteTempFiles()
{
    if (!Paths::privateTempDir(false)) return; // missing, or not this user's own
    const QDir dir(Paths::tempDir());
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& pattern : {QStringLiteral("kutuphane"), QStringLiteral("hatamesaji")})
        for (const QString& name : files)
            if (name.contains(pattern, Qt::CaseInsensitive)) QFile::remove(dir.filePath(name));
}

} // namespace vk
