#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSysInfo>
#include <QScopeGuard>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include "main/frmLogin.h"
#include "main/StartupChecks.h"
#include "main/frmMain.h"
#include "platform/FileChecks.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "StartupFixture.h"

using namespace vk;

namespace {

// The start on the library's own files when they are not as the program left them.
class StartupFilesTest : public test::MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        form<frmMain>().startPauseMs = 0;
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static bool databaseFilesGone()
    {
        return !QFile::exists(Paths::databaseFile()) && !QFile::exists(Paths::databaseFile() + "-wal");
    }
    // Closes the library and removes its database, as a librarian would find it gone.
    static void loseTheDatabase()
    {
        closeAppDb();
        for (const char* end : {"", "-wal", "-shm"}) QFile::remove(Paths::databaseFile() + QLatin1String(end));
    }
    // The lock file of a run that was killed: its process is gone.
    static void leaveTheLockOfAKilledRun()
    {
        releaseInstanceLock();
        write(instanceLockFile(), "2147480000\nvivovorizuviriru\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    void restartClean()
    {
        Forms::reset();
        releaseInstanceLock();
        clearRecordedBackupCalls();
        shell.quits.clear();
        dialogs.clear();
        form<frmMain>().startPauseMs = 0;
    }
};

TEST_F(StartupFilesTest, AUsedLibraryWithoutItsDatabaseIsNeverReplacedUnasked)
{
    struct Trace {
        const char* what;
        std::function<void()> leave;
    } traces[] = {
        {"settings of an earlier run", [] { regWriteString(RegRoot::CurrentUser, registryRoot + "\\Settings", "news", "v.1.6.10"); }},
        {"a file in the data folder", [] { write(Paths::settingsIni(), "[KitapGridWith]\r\nAdı=2000\r\n"); }},
        {"a member photo", [] { write(QDir(Paths::fotoDir()).filePath("a.jpg"), "jpg"); }},
    };
    for (const Trace& t : traces) {
        SCOPED_TRACE(t.what);
        loseTheDatabase();
        QDir(Paths::dataDir()).removeRecursively();
        Paths::ensureAppFolders();
        SettingsStore::reload();
        QFile::remove(Paths::configFile());
        SettingsStore::reload();
        t.leave();
        restartClean();

        dialogs.expectMessage(MsgResult::Cancel);
        EXPECT_FALSE(startProgram());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const MessageRequest& m = dialogs.messages()[0];
        EXPECT_TRUE(m.text.startsWith("Kütüphane veritabanı bulunamadı.\r\nAranan dosya: " + Paths::databaseFile())) << m.text.toStdString();
        EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(m.defaultButton, 2); // Enter alone never starts an empty library
        EXPECT_EQ(shell.quits, QList<int>{1});
        EXPECT_EQ(startExitCode(), 1);
        EXPECT_TRUE(databaseFilesGone());
        EXPECT_EQ(appDb(), nullptr);
    }

    // "No": the way back through a backup; nothing restored ends the start.
    restartClean();
    dialogs.expectMessage(MsgResult::No);
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(recordedBackupCalls(), QStringList{"restoreAtStartup"});
    EXPECT_EQ(shell.quits, QList<int>{0});
    EXPECT_TRUE(databaseFilesGone());

    // "Yes": an empty library, then the first administrator as on a first start.
    restartClean();
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok); // no administrator yet
    setModalRunner([](QDialog& d) { EXPECT_EQ(d.objectName(), "frmUser"); }); // left without saving
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(dialogs.messages().back().text.left(30), QString("Programda Yönetici Yetkilerine"));
    ASSERT_NE(appDb(), nullptr);
    EXPECT_TRUE(appDb()->hasTable("kitap"));
}

// The data folder gone with its database (renamed, or on a disk not mounted): the start
// asks before it makes anything, so the box's "nothing was made" holds.
TEST_F(StartupFilesTest, ALibraryWhoseDataFolderIsGoneIsAskedAboutBeforeAnythingIsMade)
{
    auto everything = [] {
        QStringList all;
        QDirIterator it(Paths::appRoot(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) all << it.next();
        all.sort();
        return all;
    };
    regWriteString(RegRoot::CurrentUser, registryRoot + "\\Settings", "news", "v.1.6.10");
    loseTheDatabase();
    restartClean();
    ASSERT_TRUE(QDir(Paths::dataDir()).removeRecursively());
    const QStringList before = everything();

    dialogs.expectMessage(MsgResult::Cancel);
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("Hiçbir dosya oluşturulmadı, hiçbir şey değiştirilmedi."));
    EXPECT_EQ(everything(), before);
    EXPECT_FALSE(QFileInfo::exists(Paths::dataDir()));
    EXPECT_EQ(shell.quits, QList<int>{1});

    // "Yes": only then the data folder, its photo folder and an empty library.
    restartClean();
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok); // no administrator yet
    setModalRunner([](QDialog& d) { EXPECT_EQ(d.objectName(), "frmUser"); });
    EXPECT_FALSE(startProgram());
    EXPECT_TRUE(QFileInfo(Paths::fotoDir()).isDir());
    ASSERT_NE(appDb(), nullptr);
    EXPECT_TRUE(appDb()->hasTable("kitap"));
}

TEST_F(StartupFilesTest, AFirstStartCreatesTheLibraryWithoutAQuestion)
{
    loseTheDatabase();
    releaseInstanceLock();
    ASSERT_TRUE(acquireInstanceLock(0)); // the lock file alone is no trace of an earlier run
    EXPECT_FALSE(libraryUsedBefore());
    EXPECT_TRUE(openLibraryDatabase());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QFile::exists(Paths::databaseFile()));
}

TEST_F(StartupFilesTest, ADamagedDatabaseIsReportedAndLeftAsItWas)
{
    // A library of several hundred pages, closed as the program closes it.
    {
        Transaction tx(*appDb());
        for (int i = 0; i < 3000; ++i)
            sql("insert into kitap (adi, yazari) values (?, ?)", {QString("Kitap adı %1 ").arg(i).repeated(4), "Yazar"});
        ASSERT_TRUE(tx.commit());
    }
    closeAppDb();
    const QByteArray sound = bytes(Paths::databaseFile());
    const int pageSize = (uchar(sound[16]) << 8) | uchar(sound[17]);
    ASSERT_GT(sound.size() / pageSize, 100);
    ASSERT_EQ(checkDatabaseFile(Paths::databaseFile()).state, DatabaseFileState::Sound);

    QByteArray malformed = sound;
    const qsizetype middle = qsizetype(sound.size() / pageSize / 2) * pageSize;
    malformed.replace(middle, 12, QByteArray(12, '\x7f')); // the page's header: no such page kind
    struct Case {
        const char* what;
        QByteArray content;
        DatabaseFileState state;
    } cases[] = {
        {"another program's file", "Standard Jet DB\nnot a library", DatabaseFileState::NotDatabase},
        {"an empty file", QByteArray(), DatabaseFileState::NotDatabase},
        {"cut short", sound.left(sound.size() / 2), DatabaseFileState::Truncated},
        {"a malformed page", malformed, DatabaseFileState::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAppDb();
        write(Paths::databaseFile(), c.content);
        EXPECT_EQ(checkDatabaseFile(Paths::databaseFile()).state, c.state);
        restartClean();
        leaveTheLockOfAKilledRun(); // the whole file is read after a run that did not end cleanly

        dialogs.expectMessage(MsgResult::Cancel);
        EXPECT_FALSE(startProgram());
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const MessageRequest& m = dialogs.messages()[0];
        EXPECT_TRUE(m.text.startsWith("Kütüphane veritabanı hasarlı, açılamıyor:\r\n" + Paths::databaseFile())) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("Dosyada hiçbir değişiklik yapılmadı."));
        EXPECT_TRUE(m.text.contains("yedeğinizi geri yüklemek"));
        EXPECT_TRUE(m.text.contains("bakım penceresi"));
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(shell.quits, QList<int>{1});
        EXPECT_EQ(startExitCode(), 1);
        EXPECT_EQ(appDb(), nullptr);
        EXPECT_EQ(bytes(Paths::databaseFile()), c.content) << "the damaged file was changed";
    }

    // The two ways out that the box offers; the program still ends as not started.
    for (auto [answer, call] : {std::pair{MsgResult::Yes, "restoreAtStartup"}, std::pair{MsgResult::No, "maintenance"}}) {
        restartClean();
        leaveTheLockOfAKilledRun();
        dialogs.expectMessage(answer);
        EXPECT_FALSE(startProgram());
        EXPECT_EQ(recordedBackupCalls(), QStringList{call});
        EXPECT_EQ(shell.quits, QList<int>{1});
        EXPECT_EQ(bytes(Paths::databaseFile()), malformed);
    }
}

TEST_F(StartupFilesTest, AfterACleanExitDamageInsideTheFileIsFoundAfterTheMainWindowShowsAndToldAsTheStartTellsIt)
{
    addAccount(QStringLiteral("Yönetici"), QStringLiteral("admin"), QStringLiteral("1"), true);
    setReg(settings(), QStringLiteral("news"), QStringLiteral("v.1.6.10"));
    {
        Transaction tx(*appDb());
        for (int i = 0; i < 3000; ++i)
            sql("insert into kitap (adi, yazari) values (?, ?)", {QString("Kitap adı %1 ").arg(i).repeated(4), "Yazar"});
        ASSERT_TRUE(tx.commit());
    }
    closeAppDb();
    QByteArray bytes = StartupFilesTest::bytes(Paths::databaseFile());
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype middle = qsizetype(bytes.size() / pageSize / 2) * pageSize;
    bytes.replace(middle, 12, QByteArray(12, '\x7f'));
    write(Paths::databaseFile(), bytes);

    // The start reads the header, the size and the schema: it goes on to the login.
    restartClean();
    form<frmMain>().versionCheck = [] { return false; };
    form<frmMain>().showReleaseNotes = [] {};
    setModalRunner([](QDialog& d) {
        if (auto* l = qobject_cast<frmLogin*>(&d)) {
            l->rumuzu->setText(QStringLiteral("admin"));
            l->sifre->setText(QStringLiteral("1"));
            l->cmdOK_Click();
        }
    });
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(dialogs.messages().empty());
    // The whole file is read meanwhile; the damage is told and the program starts again.
    dialogs.expectMessage(MsgResult::Ok);
    QElapsedTimer waited;
    waited.start();
    while (dialogs.messages().empty() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Kütüphane veritabanında hasar bulundu:\r\n" + Paths::databaseFile()))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(shell.restarts, 1);
    EXPECT_TRUE(restartRequestValid(QStringLiteral("Check")));

    // That start reads the whole file and offers the ways back.
    form<frmMain>().hide();
    closeAppDb();
    restartClean();
    dialogs.expectMessage(MsgResult::Cancel);
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("Kütüphane veritabanı hasarlı, açılamıyor:")) << dialogs.messages()[0].text.toStdString();
    EXPECT_FALSE(restartRequestValid(QStringLiteral("Check")));
    EXPECT_EQ(StartupFilesTest::bytes(Paths::databaseFile()), bytes);
}

TEST_F(StartupFilesTest, ADataFolderThatTakesNoLockIsNamedWithItsCause)
{
    closeAppDb();
    releaseInstanceLock();
    ASSERT_TRUE(QDir(Paths::dataDir()).removeRecursively());
    write(Paths::dataDir(), "a file where the data folder belongs");

    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(formInitialize());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest& m = dialogs.messages()[0];
    EXPECT_TRUE(m.text.startsWith("Program veri klasörüne yazamıyor:\r\n" + Paths::dataDir() + "\r\nNedeni: ")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("bir klasörün değil, bir dosyanın: " + Paths::dataDir())) << m.text.toStdString();
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    EXPECT_EQ(shell.quits, QList<int>{1});
    EXPECT_EQ(startExitCode(), 1);

    // A folder that takes files has no problem to name.
    EXPECT_TRUE(folderWriteProblem(root() + "/yeni/alt").isEmpty());
    EXPECT_TRUE(QDir(root() + "/yeni/alt").isEmpty());
}

TEST_F(StartupFilesTest, ASettingsFileSetAsideAtTheFirstReadIsToldAtTheStart)
{
    ASSERT_TRUE(Paths::ensureDir(QFileInfo(Paths::configFile()).absolutePath()));
    write(Paths::configFile(), "{\"HKEY_CURRENT_USER\\\\Velmora\": {\"news\": ");
    SettingsStore::reload();
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(formInitialize());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString aside = Paths::configFile() + ".bozuk-20260310-100000";
    EXPECT_TRUE(dialogs.messages()[0].text.contains("Dosya silinmedi, şu adla bir kenara kondu:\r\n" + aside))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_TRUE(QFile::exists(aside));
}

} // namespace

// After a start that follows a clean exit the whole file is read on a thread of its
// own while the library is open. The program keeps its lock on the file all the
// while: another program that opens and closes the database meanwhile must not take
// the write-ahead log for its own and remove it, or every later change would live in
// a deleted file and be lost at the first crash.
TEST_F(StartupFilesTest, TheBackgroundCheckLeavesTheProgramsLockOnItsDatabase)
{
    sql("insert into kitap (adi, yazari) values ('Önceki', 'Yazar')");
    closeAppDb();
    releaseInstanceLock(); // a clean exit: no lock file left behind
    const QString path = Paths::databaseFile();

    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The program: its start, the background check to the end, then a lend-sized write.
        char c = 'x';
        const bool started = acquireInstanceLock(0) && previousRunEndedCleanly() && openLibraryDatabase();
        if (started) {
            checkDatabaseInBackground();
            finishDatabaseCheck();
            c = 'r';
        }
        (void)::write(toParent[1], &c, 1);
        if (!started || ::read(toChild[0], &c, 1) != 1) ::_exit(1);
        c = appDb()->exec(QStringLiteral("insert into kitap (adi, yazari) values ('Sonraki', 'Yazar')")) ? 'w' : 'x';
        (void)::write(toParent[1], &c, 1);
        for (;;) ::pause();
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    const auto killProgram = qScopeGuard([&] {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    });
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'r') << "the program did not start";

    // Another program: an ordinary read-write connection, opened and closed.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 2000);
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_close(other), SQLITE_OK);
    EXPECT_TRUE(QFile::exists(path + "-wal")) << "the other program took the log for its own";

    c = 'g';
    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'w');
    ::kill(pid, SIGKILL); // a power cut right after the write
    ::waitpid(pid, nullptr, 0);

    sqlite3* after = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &after, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(after, "SELECT count(*) FROM kitap NOT INDEXED WHERE yazari || adi = 'YazarSonraki'", -1, &st,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(after);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "the write made after the other program's visit was lost";
    sqlite3_finalize(st);
    sqlite3_close(after);
    ::close(toParent[0]);
    ::close(toChild[1]);
}
