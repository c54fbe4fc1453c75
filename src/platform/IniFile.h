#pragma once
#include <QString>
#include <QStringList>
#include "platform/SafeFile.h"

namespace vk {

// INI files with the Windows semantics the program relies on: section and key
// names compare case-insensitively, a value reads back cut to 254 characters,
// writing creates the file, the section and the key as needed and keeps names
// as written. Files are written in UTF-8; an old file that is not valid UTF-8
// is read as Windows-1254.
// A file is never waited on: a pipe, a device or a folder under the name reads as
// no file. Where other logins can write (a shared backup folder), the calls that take
// `OpenRules` read only a regular file of this login and no link, and say why not.
class IniFile {
public:
    // An INI file read or written whole is never larger than this.
    static constexpr qint64 maxBytes = qint64(16) << 20;
    static QString read(const QString& section, const QString& key, const QString& file);
    // The file is written whole or not at all (a full disk leaves it as it was);
    // false with the cause in `failure`.
    static bool write(const QString& section, const QString& key, const QString& value, const QString& file,
                      WriteFailure* failure = nullptr);
    static QStringList keys(const QString& section, const QString& file);
    static bool removeKey(const QString& section, const QString& key, const QString& file);

    // The same, with the file held to `rules`: a file there that the rules refuse is
    // neither read nor replaced; `refusal` says why (it names the file). A missing file
    // reads as empty and is made by a write.
    static QString read(const QString& section, const QString& key, const QString& file, const OpenRules& rules,
                        OpenRefusal* refusal);
    static bool write(const QString& section, const QString& key, const QString& value, const QString& file,
                      const OpenRules& rules, OpenRefusal* refusal, WriteFailure* failure = nullptr);
};

// Reads a text file as UTF-8, or as Windows-1254 when it is not valid UTF-8.
QString decodeText(const QByteArray& bytes);

} // namespace vk
