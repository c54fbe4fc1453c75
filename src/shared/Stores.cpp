/*
 * Gives the program one set of calls for settings, INI files and whole-text files, and clears
 * leftover temporary files. Setting and INI reads hand back what the platform classes return.
 * Writes share a route: they pass a WriteFailure to the platform call and let tell decide what
 * reaches showWriteFailure. The write functions return nothing, so a caller cannot learn from them
 * whether the value was stored.
 */
#include "shared/Stores.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shared/Messages.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace vk {

QString registryRoot = QStringLiteral("Velmora\\Kütüphane");

QString settingsKey(const QString& section) { return registryRoot + QLatin1Char('\\') + section; }

QString lastBackupText()
{
    const qint32 serial = regReadDword(RegRoot::CurrentUser, settingsKey(QStringLiteral("Yedekleme")), QStringLiteral("Day"));
    if (serial <= 0) return QStringLiteral("Yedekleme Yapılmadı");
    // The stored number counts days from 30.12.1899, so a serial of 2 shows as 01.01.1900.
    return QDate(1899, 12, 30).addDays(serial).toString(QStringLiteral("dd.MM.yyyy"));
}

namespace {

// A write refused by a full disk is told (see showWriteFailure).
void tell(bool ok, const WriteFailure& failure)
{
    // Success passes on an empty failure; a write that returns false without a recorded failure
    // shows nothing.
    if (ok) showWriteFailure(WriteFailure());
    else if (failure.failed()) showWriteFailure(failure);
}

} // namespace

QString regReadString(RegRoot root, const QString& subKey, const QString& name)
{
    return SettingsStore::readString(root, subKey, name);
}

QString settingOr(const QString& name, const QString& fallback)
{
    // Trimming comes before the test, so a value of spaces alone also yields the fallback, which
    // is returned untrimmed.
    const QString v = regReadString(RegRoot::CurrentUser, settingsKey(), name).trimmed();
    return v.isEmpty() ? fallback : v;
}

void regWriteString(RegRoot root, const QString& subKey, const QString& name, const QString& value)
{
    WriteFailure failure;
    tell(SettingsStore::writeString(root, subKey, name, value, &failure), failure);
}

qint32 regReadDword(RegRoot root, const QString& subKey, const QString& name)
{
    return SettingsStore::readDword(root, subKey, name);
}

void regWriteDword(RegRoot root, const QString& subKey, const QString& name, qint32 value)
{
    WriteFailure failure;
    tell(SettingsStore::writeDword(root, subKey, name, value, &failure), failure);
}

void regDeleteValue(RegRoot root, const QString& subKey, const QString& name)
{
    WriteFailure failure;
    const bool removed = SettingsStore::deleteValue(root, subKey, name, &failure);
    // Only a recorded failure reaches tell, so a delete without one, whatever it returned, does
    // not hand on an empty failure as a successful write does.
    if (failure.failed()) tell(removed, failure);
}

QString readIni(const QString& section, const QString& key, const QString& file)
{
    return IniFile::read(section, key, file);
}

void writeIni(const QString& section, const QString& key, const QString& value, const QString& file)
{
    WriteFailure failure;
    tell(IniFile::write(section, key, value, file, &failure), failure);
}

void writeTextFile(const QString& text, const QString& file)
{
    // Only blanks are cut, not tabs or line ends: "  abc " is stored as "abc" plus CR LF, and a
    // text of blanks as CR LF alone.
    QString t = text;
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    WriteFailure failure;
    tell(writeFileWhole(file, (t + QStringLiteral("\r\n")).toUtf8(), &failure), failure);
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
    // QDir::Files alone would pass over hidden files, so they are asked for by name. The list is
    // taken once, before anything is removed.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& pattern : {QStringLiteral("kutuphane"), QStringLiteral("hatamesaji")})
        for (const QString& name : files)
            if (name.contains(pattern, Qt::CaseInsensitive)) QFile::remove(dir.filePath(name));
}

} // namespace vk
