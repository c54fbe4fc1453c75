#pragma once
#include <QString>
#include "platform/SettingsStore.h"

namespace vk {

// The program's key in the settings store ("Velmora\Kütüphane").
extern QString registryRoot;

// A key under the program's key: registryRoot + "\" + section ("Settings",
// "Yedekleme", "Open").
QString settingsKey(const QString& section = QStringLiteral("Settings"));

// Registry-style settings. A missing key or value reads as "" or 0. A write that
// cannot reach the disk leaves the stored file as it was; a full disk is told to
// the librarian (showWriteFailure), as it is for the INI and text writes below.
QString regReadString(RegRoot root, const QString& subKey, const QString& name);
// A text of the program's settings key (settingsKey()), trimmed; `fallback` when it is
// missing or blank.
QString settingOr(const QString& name, const QString& fallback);
void regWriteString(RegRoot root, const QString& subKey, const QString& name, const QString& value);
qint32 regReadDword(RegRoot root, const QString& subKey, const QString& name);
void regWriteDword(RegRoot root, const QString& subKey, const QString& name, qint32 value);
void regDeleteValue(RegRoot root, const QString& subKey, const QString& name);

// The date of the last backup as the backup window and the import wizards show it
// ("dd.mm.yyyy", from "Day" of the backup settings), or "Yedekleme Yapılmadı" while the
// library has never been backed up (no date kept).
QString lastBackupText();

// INI files: a missing file, section or key reads as ""; values read back cut to 254 characters.
QString readIni(const QString& section, const QString& key, const QString& file);
void writeIni(const QString& section, const QString& key, const QString& value, const QString& file);

// Whole-text files: the text is written trimmed of blanks and ended by CR LF;
// an unreadable file reads as "Null".
void writeTextFile(const QString& text, const QString& file);
QString readTextFile(const QString& file);

// Deletes leftover files of the program's own temporary folder whose names contain
// "kutuphane" or "hatamesaji" (any letter case); sub-folders are not touched.
void deleteTempFiles();

} // namespace vk
