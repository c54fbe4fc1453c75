#pragma once
#include <QString>

namespace vk {

// A typed per-user store standing in for the registry: keys are backslash paths,
// each holding named values that are either strings or 32-bit numbers. Key paths
// and value names compare case-insensitively, as the registry's do. The whole store
// lives in one owner-only file and is saved on every write.
struct WriteFailure;
enum class RegRoot { CurrentUser, LocalMachine };

class SettingsStore {
public:
    enum class Type { None, String, Dword };

    static Type type(RegRoot root, const QString& key, const QString& name);
    static bool keyExists(RegRoot root, const QString& key);
    static QString readString(RegRoot root, const QString& key, const QString& name, bool* found = nullptr);
    static qint32 readDword(RegRoot root, const QString& key, const QString& name, bool* found = nullptr);
    // Writes go to the file at once, whole or not at all: when the file cannot be
    // written (a full disk) it stays as it was and false comes back with the cause.
    static bool writeString(RegRoot root, const QString& key, const QString& name, const QString& value,
                            WriteFailure* failure = nullptr);
    static bool writeDword(RegRoot root, const QString& key, const QString& name, qint32 value,
                           WriteFailure* failure = nullptr);
    static bool deleteValue(RegRoot root, const QString& key, const QString& name, WriteFailure* failure = nullptr);

    // Forgets what was read from the file (after Paths::setRoot in tests).
    static void reload();

    // A settings file that cannot be read as settings is never overwritten: it is
    // renamed aside with a time stamp and the store starts empty. When it cannot be
    // moved (or not even read), the store leaves it as it is and writes nothing.
    struct DamagedFile {
        QString file;    // the settings file as it was found
        QString keptAs;  // where it lies now; empty when it could not be moved
        QString cause;   // why it could not be read or moved
    };
    // What happened to the file at this run's first read, told once (the start-up
    // tells the librarian); an empty `file` when the file was sound or absent.
    static DamagedFile takeDamagedFile();
};

} // namespace vk
