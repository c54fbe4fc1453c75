#pragma once
#include <QString>
#include <QStringList>

namespace vk {

struct WriteFailure;

// INI files with the Windows semantics the program relies on: section and key
// names compare case-insensitively, a value reads back cut to 254 characters,
// writing creates the file, the section and the key as needed and keeps names
// as written. Files are written in UTF-8; an old file that is not valid UTF-8
// is read as Windows-1254.
class IniFile {
public:
    static QString read(const QString& section, const QString& key, const QString& file);
    // The file is written whole or not at all (a full disk leaves it as it was);
    // false with the cause in `failure`.
    static bool write(const QString& section, const QString& key, const QString& value, const QString& file,
                      WriteFailure* failure = nullptr);
    static QStringList keys(const QString& section, const QString& file);
    static bool removeKey(const QString& section, const QString& key, const QString& file);
};

// Reads a text file as UTF-8, or as Windows-1254 when it is not valid UTF-8.
QString decodeText(const QByteArray& bytes);

} // namespace vk
