#pragma once
#include <QString>

namespace vk {

// A typed per-user store standing in for the registry: keys are backslash paths,
// each holding named values that are either strings or 32-bit numbers. Key paths
// and value names compare case-insensitively, as the registry's do. The whole store
// lives in one owner-only file and is saved on every write.
enum class RegRoot { CurrentUser, LocalMachine };

class SettingsStore {
public:
    enum class Type { None, String, Dword };

    static Type type(RegRoot root, const QString& key, const QString& name);
    static bool keyExists(RegRoot root, const QString& key);
    static QString readString(RegRoot root, const QString& key, const QString& name, bool* found = nullptr);
    static qint32 readDword(RegRoot root, const QString& key, const QString& name, bool* found = nullptr);
    static bool writeString(RegRoot root, const QString& key, const QString& name, const QString& value);
    static bool writeDword(RegRoot root, const QString& key, const QString& name, qint32 value);
    static bool deleteValue(RegRoot root, const QString& key, const QString& name);

    // Forgets what was read from the file (after Paths::setRoot in tests).
    static void reload();
};

} // namespace vk
