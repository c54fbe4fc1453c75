#pragma once
#include <QString>

namespace vk {

// Where the program keeps its files. The application root stands for the
// "program folder": it holds data/ (database, INI and text files) and data/Foto.
// Tests point every location at a temporary folder with setRoot().
class Paths {
public:
    static QString appRoot();
    static QString dataDir();          // appRoot/data
    static QString fotoDir();          // appRoot/data/Foto
    static QString databaseFile();     // data/vivovorizuviriru.db
    static QString settingsIni();      // data/settings.ini
    static QString dataFile(const QString& name); // a file directly in data/
    static QString configFile();       // the settings store (per user)
    static QString autostartDir();     // XDG autostart folder
    static QString tempDir();          // the program's own temporary folder
    // True when the temporary folder (created with `create` when missing, mode 0700)
    // is a folder of this user, not a link, that only this user may enter.
    static bool privateTempDir(bool create);
    static QString documentsDir();     // the user's documents folder
    static QString programFile();      // absolute path of the running executable

    // Redirects every location below `root` (tests, benchmarks).
    static void setRoot(const QString& root);
    static void reset();

    // Creates the folder (and its parents) owner-only; true when it exists afterwards.
    static bool ensureDir(const QString& path);
    // Creates appRoot, data/ and data/Foto.
    static bool ensureAppFolders();
};

} // namespace vk
