/*
 * Checks the stores that keep settings and text outside the database: the registry-like store, ini
 * files, whole text files and the temporary folder. Tests write through the store's functions and
 * then look at the raw file, or change the file behind the store's back and see what it reads.
 * SettingsStore keeps its values in memory between calls, so reload() comes before a check that is
 * meant to prove what is on disk. Backup names that carry the time rely on the fixture's clock
 * standing at 2026-03-10 10:00:00.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

class StoresTest : public test::LibraryTest {};

// The marker lets a comparison tell a file that cannot be opened from an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names match without regard to case, and a value read as the wrong type gives the same "" or 0 as
// a missing one. Only SettingsStore::type tells these apart.
TEST_F(StoresTest, RegistryValuesKeepTheirTypes)
{
    const RegRoot cu = RegRoot::CurrentUser;
    const QString settings = registryRoot + "\\Settings";
    EXPECT_EQ(regReadString(cu, settings, "news"), "");
    EXPECT_EQ(regReadDword(cu, settings, "news"), 0);
    EXPECT_FALSE(SettingsStore::keyExists(cu, settings)) << "reading creates no key";

    // Writes to a key below Settings, so the check that follows shows the parent being created as
    // well.
    regWriteString(cu, settings + "\\Barkod", "EtiketMetni", "Kütüphane");
    EXPECT_TRUE(SettingsStore::keyExists(cu, settings)) << "writing creates every key of the path";
    EXPECT_EQ(regReadString(cu, registryRoot.toUpper() + "\\settings\\BARKOD", "etiketmetni"), "Kütüphane");
    EXPECT_EQ(regReadDword(cu, settings + "\\Barkod", "EtiketMetni"), 0) << "a number read of a string";

    regWriteDword(cu, settings, "Auto List", -7);
    EXPECT_EQ(regReadDword(cu, settings, "Auto List"), -7);
    EXPECT_EQ(regReadString(cu, settings, "Auto List"), "") << "a string read of a number";
    regWriteString(cu, settings, "Auto List", "");
    EXPECT_EQ(regReadDword(cu, settings, "Auto List"), 0) << "a value of another type is replaced";
    EXPECT_EQ(SettingsStore::type(cu, settings, "Auto List"), SettingsStore::Type::String);

    // Three cases: a value that exists, a missing value in an existing key, and a key that does
    // not exist. The last two must pass quietly.
    regDeleteValue(cu, settings, "Auto List");
    regDeleteValue(cu, settings, "yok");
    regDeleteValue(cu, "Velmora\\Yok", "yok");
    EXPECT_EQ(SettingsStore::type(cu, settings, "Auto List"), SettingsStore::Type::None);

    // The store survives a reload from its file, which only its owner may read.
    SettingsStore::reload();
    EXPECT_EQ(regReadString(cu, settings + "\\Barkod", "EtiketMetni"), "Kütüphane");
    EXPECT_EQ(QFile::permissions(Paths::configFile()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

TEST_F(StoresTest, ASettingsFileThatIsNoSettingsIsKeptAsideNotOverwritten)
{
    const RegRoot cu = RegRoot::CurrentUser;
    const QString settings = registryRoot + "\\Settings";
    const QString file = Paths::configFile();
    ASSERT_TRUE(Paths::ensureDir(QFileInfo(file).absolutePath()));
    // The name is the settings file's own plus a stamp of the current time, known in advance
    // because the clock is fixed.
    const QString aside = file + ".bozuk-20260310-100000";
    const QByteArray cut = "{\"HKEY_CURRENT_USER\\\\Velmora\\\\Kütüphane\\\\Yedekleme\": {\"Path\": {\"type\": \"str";
    // Three kinds of damage: JSON cut off inside a string, valid JSON that is an array and not an
    // object, and bytes that are not JSON at all.
    for (const QByteArray& damaged : {cut, QByteArray("[1, 2]"), QByteArray("\xff\xfe binary")}) {
        SCOPED_TRACE(damaged.toStdString());
        // Frees the plain name for this round. The clock does not move, so a file left over from
        // the round before would push the next one to "-2".
        QFile::remove(aside);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        f.close();
        SettingsStore::reload();

        EXPECT_EQ(regReadString(cu, settings, "news"), "");
        // This write is what would destroy the damaged content if the file had not been put aside
        // before.
        regWriteString(cu, settings, "news", "v.1.6.10");
        EXPECT_EQ(fileBytes(aside), damaged) << "the damaged file is kept whole";
        SettingsStore::reload();
        EXPECT_EQ(regReadString(cu, settings, "news"), "v.1.6.10") << "the new file holds what was written since";
        // Nobody took the notice about the damaged file in this loop, so a reload of a good file
        // must also drop a pending one.
        const SettingsStore::DamagedFile told = SettingsStore::takeDamagedFile();
        EXPECT_TRUE(told.file.isEmpty()) << "a reload of the new file has nothing to tell";
    }

    // Told once, with where the file went; a second one in the same second gets its own name.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cut);
    f.close();
    SettingsStore::reload();
    const SettingsStore::DamagedFile told = SettingsStore::takeDamagedFile();
    EXPECT_EQ(told.file, file);
    // The file kept in the last round of the loop still has the plain name, so this one gets "-2".
    // No value has been written since the reload, so the file is put aside without waiting for a
    // write.
    EXPECT_EQ(told.keptAs, aside + "-2");
    EXPECT_TRUE(SettingsStore::takeDamagedFile().file.isEmpty());

    // An empty file holds nothing to lose: it is simply written over.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.close();
    SettingsStore::reload();
    EXPECT_TRUE(SettingsStore::takeDamagedFile().file.isEmpty());
    regWriteString(cu, settings, "news", "x");
    SettingsStore::reload();
    EXPECT_EQ(regReadString(cu, settings, "news"), "x");
}

// The store has to take in the file's present content before it writes. If it wrote out what it
// remembers, it would bring back BackUp and lose Other.
TEST_F(StoresTest, AValueAnotherRunningCopyRemovedDoesNotComeBack)
{
    const RegRoot cu = RegRoot::CurrentUser;
    const QString open = registryRoot + "\\Open";
    regWriteString(cu, open, "BackUp", "1");
    regWriteString(cu, open, "BackUpPath", "/yedek");
    ASSERT_EQ(regReadString(cu, open, "BackUp"), "1");

    // The other copy of the program, which has its own store of the same file, takes
    // the restart request away and writes a value of its own.
    QFile f(Paths::configFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray other = f.readAll();
    f.close();
    // The closing quote is part of the search, so "BackUpPath" is not matched. The 8 bytes
    // replaced are the name with both quotes; the value "1" stays and now belongs to Other.
    const qsizetype at = other.indexOf("\"BackUp\"");
    ASSERT_GE(at, 0);
    other.replace(at, 8, "\"Other\"");
    // QSaveFile writes to a temporary file and puts it in place on commit, so the settings file is
    // replaced as a whole.
    QSaveFile w(Paths::configFile());
    ASSERT_TRUE(w.open(QIODevice::WriteOnly));
    w.write(other);
    ASSERT_TRUE(w.commit());

    regWriteString(cu, open, "OsWarning", "x"); // an unrelated write of this copy, with nothing read first
    EXPECT_EQ(regReadString(cu, open, "BackUp"), "");
    // The checks after this read from the file; the one before could have been answered from
    // memory.
    SettingsStore::reload();
    EXPECT_EQ(regReadString(cu, open, "BackUp"), "") << "the removed request stays removed";
    EXPECT_EQ(regReadString(cu, open, "Other"), "1") << "the other copy's value is kept";
    EXPECT_EQ(regReadString(cu, open, "BackUpPath"), "/yedek");
    EXPECT_EQ(regReadString(cu, open, "OsWarning"), "x");
}

// Values under this machine key become files in the autostart folder, so the test looks there as
// well as through the registry functions. The entry's file name is left open; only its Exec line
// is checked.
TEST_F(StoresTest, MachineRunValueIsAnAutostartEntry)
{
    const QString run = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    regWriteString(RegRoot::LocalMachine, run, "Velmora Kütüphane", "/opt/velmora/vivovorizuviriru");
    EXPECT_EQ(regReadString(RegRoot::LocalMachine, run, "Velmora Kütüphane"), "/opt/velmora/vivovorizuviriru");
    const QStringList entries = QDir(Paths::autostartDir()).entryList(QDir::Files);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(fileBytes(QDir(Paths::autostartDir()).filePath(entries[0])).contains("Exec=\"/opt/velmora/vivovorizuviriru\""));
    regDeleteValue(RegRoot::LocalMachine, run, "Velmora Kütüphane");
    EXPECT_TRUE(QDir(Paths::autostartDir()).entryList(QDir::Files).isEmpty());
    regDeleteValue(RegRoot::LocalMachine, run, "Velmora Kütüphane"); // already gone: nothing happens
}

TEST_F(StoresTest, IniFiles)
{
    const QString ini = Paths::settingsIni();
    EXPECT_EQ(readIni("KitapHızlıGiris", "Yazar", ini), "");
    writeIni("KitapHızlıGiris", "Yazar", "1", ini);
    writeIni("KitapGridWith", "Kitap Adı", "2400", ini);
    // The write changes the existing line and keeps the spelling used first, as the file bytes
    // below show: one Yazar line, now 0, and no second section.
    writeIni("kitaphızlıgiris", "YAZAR", "0", ini); // same section and key, other case
    EXPECT_EQ(readIni("KitapHızlıGiris", "Yazar", ini), "0");
    EXPECT_EQ(readIni("KitapGridWith", "kitap adı", ini), "2400");
    EXPECT_EQ(fileBytes(ini), QString("[KitapHızlıGiris]\r\nYazar=0\r\n\r\n[KitapGridWith]\r\nKitap Adı=2400\r\n").toUtf8());
    // Reading gives back at most 254 characters, so the 300 written here come back cut.
    writeIni("X", "uzun", QString(300, 'a'), ini);
    EXPECT_EQ(readIni("X", "uzun", ini), QString(254, 'a'));
    // An old file in the Turkish code page still reads.
    const QString old = Paths::dataFile("eski.ini");
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte f6 cannot occur in UTF-8, so the text has to be read in the old code page. In C++ a
    // hex escape takes in every hex digit that follows; the letters after these are not hex
    // digits, so keep that in mind when changing the words.
    f.write("[B\xf6l\xfcm]\r\nAd=\xdeule \xfd\xfe\xfdk\r\n"); // "[Bölüm]" and "Şule ışık" in Windows-1254
    f.close();
    // The lookup ignores case for Turkish letters too: BÖLÜM finds Bölüm.
    EXPECT_EQ(readIni("BÖLÜM", "ad", old), "Şule ışık");
}

// Text is trimmed and ends in CRLF when written, and reading returns that line end, so what comes
// back is not what was passed in. A file that cannot be read gives the word "Null", which a file's
// own text could not equal after a write, as it would end in CRLF.
TEST_F(StoresTest, WholeTextFiles)
{
    const QString file = Paths::dataFile("ek1.ini");
    EXPECT_EQ(readTextFile(file), "Null");
    writeTextFile("  Ali  ", file);
    EXPECT_EQ(fileBytes(file), QByteArray("Ali\r\n"));
    EXPECT_EQ(readTextFile(file), "Ali\r\n");
    writeTextFile("Çalışkan öğrenci", file);
    EXPECT_EQ(readTextFile(file), "Çalışkan öğrenci\r\n");
    writeTextFile("x", Paths::dataFile("yok/dosya.txt")); // cannot be opened: nothing happens
    EXPECT_EQ(readTextFile(Paths::dataFile("yok/dosya.txt")), "Null");
}

TEST_F(StoresTest, DeleteTempFilesOnlyInTheProgramsFolder)
{
    const QDir tmp(Paths::tempDir());
    ASSERT_TRUE(Paths::ensureDir(tmp.path()));
    ASSERT_TRUE(Paths::ensureDir(tmp.filePath("alt")));
    // The first two names are to be removed, one of them in capitals to show that case does not
    // matter. kitap.txt is not one of the program's names, and the last file lies in a subfolder,
    // which the clean-up does not enter.
    for (const char* name : {"kutuphanesurum.txt", "HATAMESAJI.TXT", "kitap.txt", "alt/kutuphane.txt"}) {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    deleteTempFiles();
    EXPECT_EQ(tmp.entryList(QDir::Files), QStringList{"kitap.txt"});
    EXPECT_TRUE(QFile::exists(tmp.filePath("alt/kutuphane.txt")));
}

TEST_F(StoresTest, TheTemporaryFolderIsPrivateAndNeverALink)
{
    const QString tmp = Paths::tempDir();
    const auto privateOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Only the group and other bits are compared, so the owner's rights do not affect the result.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    ASSERT_TRUE(Paths::privateTempDir(true));
    EXPECT_EQ(QFile::permissions(tmp) & others, 0);
    // Opens the folder to others on purpose, so that the next call has rights to take away.
    QFile::setPermissions(tmp, privateOnly | QFile::ReadOther | QFile::ExeOther);
    EXPECT_TRUE(Paths::privateTempDir(false));
    EXPECT_EQ(QFile::permissions(tmp) & others, 0) << "a folder others may enter is closed first";

    // A link in its place (to a folder with a name the clean-up would remove) is refused.
    ASSERT_TRUE(QDir(tmp).removeRecursively());
    const QString elsewhere = QDir(root()).filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile f(QDir(elsewhere).filePath("kutuphane.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::link(elsewhere, tmp));
    EXPECT_FALSE(Paths::privateTempDir(false));
    // Called with the link still in place: following it would delete kutuphane.txt in the other
    // folder, which the last check looks for.
    deleteTempFiles();
    EXPECT_TRUE(f.exists());
}

} // namespace
