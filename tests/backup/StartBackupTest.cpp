#include "BackupFixture.h"
#include "backup/Archive.h"
#include "backup/ProgressWindow.h"
#include <QSet>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include "main/StartupChecks.h"
#include "main/frmSplash.h"
#include "platform/SettingsStore.h"
#include <QDirIterator>
#include <sys/wait.h>

namespace vk::test {
namespace {

// The database of an archive, read back: whole, and the name of its first member.
QString memberInArchive(const QString& archive, const QString& scratch)
{
    ZipReader reader;
    ArchiveError error;
    if (!reader.open(archive, &error)) return QStringLiteral("açılamadı: ") + error.description;
    ZipReader photos;
    if (!photos.openNested(reader, QStringLiteral("VivovorIzuviriruFotoYedek.zip"), &error))
        return QStringLiteral("fotoğraf arşivi açılamadı: ") + error.description;
    if (!reader.extract(QStringLiteral("vivovorizuviriru.db"), scratch, &error))
        return QStringLiteral("veritabanı çıkarılamadı: ") + error.description;
    auto db = Database::open(scratch, nullptr, false);
    if (!db) return QStringLiteral("veritabanı açılamadı");
    const QString check = db->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QLatin1String("ok")) return check;
    return db->scalar(QStringLiteral("SELECT ad FROM uye ORDER BY id LIMIT 1")).toString();
}

// Runs the program's folders as a real installation does (no injected root), with
// the user's temporary folder and settings shared and a data folder chosen by name.
class SideBySideTest : public BackupFixture {
protected:
    void SetUp() override
    {
        BackupFixture::SetUp();
        closeAppDb();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TMPDIR"}) m_saved.push_back({name, qgetenv(name)});
        const QString temp = QDir(root()).filePath(QStringLiteral("ortak-tmp"));
        QDir().mkpath(temp);
        qputenv("TMPDIR", QFile::encodeName(temp));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(root()).filePath(QStringLiteral("ortak-ayar"))));
        Paths::reset();
        SettingsStore::reload();
    }
    void TearDown() override
    {
        BackupEngine::progressSink() = nullptr;
        closeAppDb();
        for (const auto& [name, value] : m_saved) value.isNull() ? qunsetenv(name) : qputenv(name, value);
        Paths::setRoot(root());
        SettingsStore::reload();
        BackupFixture::TearDown();
    }
    void useDataFolder(const QString& name)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(root()).filePath(name)));
    }
    // A library of its own in the data folder `name`, with one member.
    void makeLibrary(const QString& name, const QString& member)
    {
        useDataFolder(name);
        ASSERT_TRUE(openAppDb());
        sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('1', ?)"), {member});
        writeFile(QDir(Paths::fotoDir()).filePath(md5Hex(1) + QStringLiteral(".jpg")), member.toUtf8());
        closeAppDb();
    }

private:
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

// While one instance's backup is half-way, a second instance starts on the same data
// folder (it clears what killed runs left), and a third on a data folder of its own
// starts and backs up: both archives come out whole.
TEST_F(SideBySideTest, InstancesWithTheirOwnDataFoldersBackUpAndStartSideBySide)
{
    makeLibrary(QStringLiteral("b"), QStringLiteral("Berk"));
    makeLibrary(QStringLiteral("a"), QStringLiteral("Aslı"));
    ASSERT_TRUE(openAppDb());
    const QString folderA = QDir(root()).filePath(QStringLiteral("yedekA"));
    const QString folderB = QDir(root()).filePath(QStringLiteral("yedekB"));
    QDir().mkpath(folderA);
    QDir().mkpath(folderB);

    int status = -1;
    bool forked = false;
    // Once A's snapshot is staged, the other starts run in a process of their own.
    BackupEngine::progressSink() = [&](const QString& step, int) {
        if (forked || step != QLatin1String("Yedek denetleniyor")) return;
        forked = true;
        const pid_t other = ::fork();
        if (other == 0) {
            BackupEngine::removeLeftovers(); // a second start on A's data folder
            useDataFolder(QStringLiteral("b"));
            BackupEngine::removeLeftovers();
            ::_exit(BackupEngine::backupDatabase(folderB, QStringLiteral("B"), false).made ? 0 : 1);
        }
        ::waitpid(other, &status, 0);
    };
    const BackupOutcome a = BackupEngine::runBackup(folderA, false, QStringLiteral("A"), false);
    BackupEngine::progressSink() = nullptr;
    ASSERT_TRUE(forked);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(a.made);
    EXPECT_EQ(memberInArchive(QDir(folderA).filePath(QStringLiteral("A.zip")), QDir(root()).filePath(QStringLiteral("a.db"))),
              QStringLiteral("Aslı"));
    EXPECT_EQ(memberInArchive(QDir(folderB).filePath(QStringLiteral("B.zip")), QDir(root()).filePath(QStringLiteral("b.db"))),
              QStringLiteral("Berk"));
}

// The one-time backup of an upgraded installation at the start, with the real engine.
class UpgradeStartTest : public BackupWindowsFixture {
protected:
    void SetUp() override
    {
        BackupWindowsFixture::SetUp();
        regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
        regWriteString(RegRoot::CurrentUser, settings(), QStringLiteral("news"), QStringLiteral("v.1.5.0"));
        closeAppDb();
    }
    void TearDown() override
    {
        Forms::reset();
        BackupWindowsFixture::TearDown();
    }
    static QString settings() { return registryRoot + QStringLiteral("\\Settings"); }
    static QString backupQuery() { return regReadString(RegRoot::CurrentUser, settings(), QStringLiteral("BackupQuery")); }
    QString upgradeArchive() const { return QDir(backupDir).filePath(QStringLiteral("VivovorIzuviriru150OncesiYedek.zip")); }
    void nextStart()
    {
        releaseInstanceLock();
        Forms::reset();
        dialogs.clear();
    }
};

TEST_F(UpgradeStartTest, AMissingDatabaseIsNamedInOneBoxAndBackedUpOnceItIsThere)
{
    const QString kept = QDir(root()).filePath(QStringLiteral("kenarda.db"));
    ASSERT_TRUE(QFile::rename(Paths::databaseFile(), kept));
    dialogs.expectMessage(MsgResult::Cancel);
    EXPECT_TRUE(formInitialize());
    EXPECT_FALSE(openLibraryDatabase());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Kütüphane veritabanı bulunamadı."))) << dialogs.messages()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(upgradeArchive()));
    EXPECT_TRUE(backupQuery().isEmpty());

    // The database is back (its disk was mounted again): this start backs it up.
    nextStart();
    ASSERT_TRUE(QFile::rename(kept, Paths::databaseFile()));
    EXPECT_TRUE(formInitialize());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QFileInfo::exists(upgradeArchive()));
    EXPECT_EQ(backupQuery(), QStringLiteral("Yes"));
}

TEST_F(UpgradeStartTest, AFailedUpgradeBackupIsTriedAgainAtTheNextStart)
{
    // The backup folder is on a disk that is not mounted now.
    const QString gone = QDir(root()).filePath(QStringLiteral("usb/Yedekler"));
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), gone);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(formInitialize());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Yedekleme belirlenmeyen bi nedenden")));
    EXPECT_TRUE(backupQuery().isEmpty());

    nextStart();
    QDir().mkpath(gone);
    EXPECT_TRUE(formInitialize());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(QFileInfo::exists(QDir(gone).filePath(QStringLiteral("VivovorIzuviriru150OncesiYedek.zip"))));
    EXPECT_EQ(backupQuery(), QStringLiteral("Yes"));

    nextStart();
    EXPECT_TRUE(formInitialize());
    EXPECT_TRUE(dialogs.messages().empty());
}


// What the screen shows while the start opens the database: the progress window's
// steps and bar, whenever the work lets events through.
struct ProgressSeen {
    QStringList steps;
    QSet<int> barStates; // values, and -1 while the bar only moves
};
ProgressSeen watchWhile(const std::function<void()>& work)
{
    ProgressSeen seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* p = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget());
        if (!p || !p->isVisible()) return;
        if (seen.steps.isEmpty() || seen.steps.last() != p->lblAdim->text()) seen.steps << p->lblAdim->text();
        seen.barStates << (p->pbar->maximum() == 0 ? -1 : p->pbar->value());
    });
    timer.start(0);
    work();
    timer.stop();
    return seen;
}

TEST_F(UpgradeStartTest, AnOlderDatabaseIsUpgradedInTheProgressWindow)
{
    // A library of the version before the loans kept their title: no column, no
    // triggers, none of the indexes that use it.
    ASSERT_TRUE(openAppDb());
    {
        Transaction tx(*appDb());
        for (int i = 0; i < 3000; ++i)
            sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi) VALUES (1, 1, '2026-01-05 00:00:00', 1)"));
        ASSERT_TRUE(tx.commit());
    }
    for (const char* step : {"DROP TRIGGER odunc_title_insert", "DROP TRIGGER odunc_title_copy", "DROP TRIGGER kodlist_title_loans",
                             "DROP INDEX odunc_lent_titles", "DROP INDEX odunc_returned_titles", "DROP INDEX odunc_lent_readers",
                             "ALTER TABLE odunc DROP COLUMN kitapId"})
        sql(QString::fromLatin1(step));
    closeAppDb();

    const ProgressSeen upgrade = watchWhile([] { EXPECT_TRUE(openLibraryDatabase()); });
    const QString steps = upgrade.steps.join(QLatin1Char('|'));
    EXPECT_TRUE(steps.startsWith(QStringLiteral("Ödünç kayıtlarına kitap bilgisi ekleniyor|Dizinler oluşturuluyor (1/3)"))) << steps.toStdString();
    EXPECT_GE(upgrade.barStates.size(), 2); // the bar moved
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(scalar("SELECT count(*) FROM odunc WHERE kitapId IS NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM sqlite_master WHERE name IN ('odunc_lent_titles', 'odunc_returned_titles', "
                     "'odunc_lent_readers', 'odunc_title_insert')").toInt(), 4);
    EXPECT_TRUE(dialogs.messages().empty());

    // An opening with nothing to upgrade shows no window.
    closeAppDb();
    const ProgressSeen plain = watchWhile([] { EXPECT_TRUE(openLibraryDatabase()); });
    EXPECT_TRUE(plain.steps.isEmpty()) << plain.steps.join('|').toStdString();
}

} // namespace
} // namespace vk::test
