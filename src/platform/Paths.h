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
    // The program's own temporary folder for this run: made on first use with mkdtemp in
    // the system's temporary folder ($TMPDIR, else /tmp) under a fresh name nobody can
    // foresee, owner-only (0700), and noted in the program's record of what it makes, so
    // that a start after a run that was killed removes it (ownTemporaries). Made anew when
    // it is gone or no longer the folder made. Empty when no folder can be made there
    // (tempDirError() says why); there is no other place to fall back on.
    static QString tempDir();
    // True when this run's temporary folder is usable: made (with `create`, when it is
    // not made yet or gone), still the folder made, and closed to everyone else.
    static bool privateTempDir(bool create);
    // Why the latest attempt to make the temporary folder failed: the folder it was to be
    // made in and the system's error number.
    static int tempDirError();
    static QString tempDirBase();      // where the temporary folder is made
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
