#include "BackupFixture.h"
#include "backup/RestoreRequest.h"
#include "backup/frmGeriYukle.h"
#include "backup/frmYedek.h"
#include "platform/Clock.h"
#include "platform/SafeFile.h"
#include "support/Watchdog.h"
#include <QLabel>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::test {

namespace {

// Another login stands in as a user id no account has: the tests run as root, so a
// file of another owner is made by handing it over with chown.
constexpr uid_t kOtherLogin = 54321;

// A backup folder shared by every login of the computer (1777, as /tmp is), in which
// another login makes entries of its own.
class SharedBackupPlaceTest : public BackupWindowsFixture {
protected:
    void SetUp() override
    {
        BackupWindowsFixture::SetUp();
        // Another owner's entries are made by handing files over with chown, which only
        // root may do: an ordinary login cannot set this table up.
        if (::geteuid() != 0) GTEST_SKIP() << "SharedBackupPlaceTest needs root to make another owner's files (chown)";
        shared = QDir(root()).filePath(QStringLiteral("Ortak Yedekler"));
        // The archive the restore request names, made by this login.
        backUp(QStringLiteral("Onceki"));
        archived = tables(Paths::databaseFile());
        sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('900', 'Yedekten sonra')"));
    }

public:
    // What the other login does, called from the cases of the table.
    static QString openValue(const QString& name)
    {
        return regReadString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Open"), name);
    }
    // The shared folder as it is before the other login makes anything: this login's
    // archive "Onceki.zip" alone.
    void freshSharedFolder()
    {
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        ASSERT_TRUE(QFile::copy(QDir(backupDir).filePath(QStringLiteral("Onceki.zip")), in(QStringLiteral("Onceki.zip"))));
        regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), shared);
    }
    QString in(const QString& name) const { return QDir(shared).filePath(name); }

    void pipe(const QString& name) { ASSERT_EQ(::mkfifo(QFile::encodeName(in(name)).constData(), 0666), 0); }
    void danglingLink(const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(QDir(root()).filePath(QStringLiteral("hedef"))).constData(),
                            QFile::encodeName(in(name)).constData()),
                  0);
    }
    void othersFile(const QString& name, const QByteArray& bytes)
    {
        QFile::remove(in(name));
        writeFile(in(name), bytes);
        ASSERT_EQ(::chown(QFile::encodeName(in(name)).constData(), kOtherLogin, kOtherLogin), 0);
    }
    // What lies under a name, as the other login left it: kind, owner and bytes.
    QString state(const QString& name) const
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(in(name)).constData(), &st) != 0) return QStringLiteral("yok");
        return QStringLiteral("%1:%2:%3").arg(st.st_mode & S_IFMT).arg(st.st_uid).arg(
            S_ISREG(st.st_mode) ? QString::fromLatin1(readFile(in(name)).toHex()) : QString());
    }

    QString shared;
    QMap<QString, QStringList> archived; // the tables "Onceki.zip" holds
};

// What one action did: made (or restored), and the Turkish box it ended with ("" none).
struct Ended {
    bool made = false;
    QString box;
};

TEST_F(SharedBackupPlaceTest, NothingAnotherLoginLeavesInTheBackupFolderHangsStopsOrIsWrittenOver)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0, 0)));
    const QString keptName = BackupEngine::keptDataName(Clock::now());
    const QString archive = BackupEngine::backupFileName() + QStringLiteral(".zip");
    const QString dated = QStringLiteral("Velmora Kütüphane Yedek10_03_2026-12_00_00");

    // What each action must end with: nothing (""), or a box that names this entry.
    struct Row {
        const char* what;
        std::function<void(SharedBackupPlaceTest&)> make;
        QString named; // the entry the other login made, as the boxes name it
        bool overwriteMade, overwriteTold, datedMade, datedTold, restored, restoreTold;
    };
    const QString otherIndex = QStringLiteral("[x]\r\nkimin=başka bir kullanıcının\r\n");
    const std::vector<Row> rows = {
        {"a pipe named BackUp.ini", [](auto& t) { t.pipe(QStringLiteral("BackUp.ini")); }, QStringLiteral("BackUp.ini"),
         true, true, true, true, true, false},
        {"another login's BackUp.ini", [&](auto& t) { t.othersFile(QStringLiteral("BackUp.ini"), otherIndex.toUtf8()); },
         QStringLiteral("BackUp.ini"), true, true, true, true, true, false},
        {"a pipe named like the next archive", [&](auto& t) { t.pipe(archive); }, archive, true, true, true, false, true, false},
        {"a dangling link named like the next archive", [&](auto& t) { t.danglingLink(archive); }, archive, true, true, true,
         false, true, false},
        {"another login's file named like the next archive", [&](auto& t) { t.othersFile(archive, "başkasının"); }, archive,
         true, true, true, false, true, false},
        {"a pipe named like the next dated folder", [&](auto& t) { t.pipe(dated); }, dated, true, false, true, false, true,
         false},
        {"a pipe and dangling links named like the next kept archive",
         [&](auto& t) {
             t.pipe(keptName + QStringLiteral(".zip"));
             t.danglingLink(keptName);
             for (int n = 2; n <= 300; ++n) {
                 t.danglingLink(keptName + QStringLiteral(" (%1)").arg(n));
                 t.danglingLink(keptName + QStringLiteral(" (%1).zip").arg(n));
             }
         },
         keptName + QStringLiteral(".zip"), true, false, true, false, true, false},
        {"another login's file under the name of the archive the restore request names",
         [](auto& t) { ASSERT_EQ(::chown(QFile::encodeName(t.in(QStringLiteral("Onceki.zip"))).constData(), kOtherLogin, kOtherLogin), 0); },
         QStringLiteral("Onceki.zip"), true, false, true, false, false, true},
    };

    const auto expectEnded = [&](const Row& row, const char* action, const Ended& got, bool made, bool told) {
        SCOPED_TRACE(action);
        EXPECT_EQ(got.made, made);
        if (!told) {
            EXPECT_TRUE(got.box.isEmpty()) << got.box.toStdString();
            return;
        }
        EXPECT_TRUE(got.box.contains(QDir::toNativeSeparators(in(row.named)))) << got.box.toStdString();
    };
    // The text of the last box an action showed, or "" when it showed none.
    const auto lastBox = [&](std::size_t before) {
        return dialogs.messages().size() > before ? dialogs.messages().back().text : QString();
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        freshSharedFolder();
        ASSERT_TRUE(openAppDb());
        ASSERT_TRUE(RestoreRequest::write(shared, QStringLiteral("Onceki.zip"), keptName));
        row.make(*this);
        const QString left = state(row.named);
        const auto before = tables(Paths::databaseFile());

        // The exit backup in overwrite mode, then in dated mode.
        for (const bool datedMode : {false, true}) {
            regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), datedMode ? 1 : 0);
            const std::size_t shown = dialogs.messages().size();
            if (datedMode ? row.datedTold : row.overwriteTold) dialogs.expectMessage(MsgResult::Ok);
            Ended ended;
            {
                Watchdog watchdog(std::string(row.what) + (datedMode ? ": dated backup" : ": overwrite backup"), 30);
                ended.made = BackupEngine::runBackup(QString(), false, BackupEngine::backupFileName(), true).made;
            }
            ended.box = lastBox(shown);
            expectEnded(row, datedMode ? "dated backup" : "overwrite backup", ended, datedMode ? row.datedMade : row.overwriteMade,
                        datedMode ? row.datedTold : row.overwriteTold);
            if (!datedMode && row.named == archive) {
                // The archive is written beside what holds its name, under a free name the box gives.
                const QString beside = BackupEngine::backupFileName() + QStringLiteral(" (2)");
                EXPECT_TRUE(ended.box.contains(QDir::toNativeSeparators(in(beside + QStringLiteral(".zip")))))
                    << ended.box.toStdString();
                EXPECT_TRUE(QFileInfo(in(beside + QStringLiteral(".zip"))).isFile());
                EXPECT_EQ(BackupEngine::readIndex(shared, beside, QStringLiteral("Description")),
                          QStringLiteral("Otomatik olarak yedeklendi"));
                // The next exit backup replaces that archive of its own: no third name.
                dialogs.expectMessage(MsgResult::Ok);
                EXPECT_TRUE(BackupEngine::runBackup(QString(), false, BackupEngine::backupFileName(), true).made);
                EXPECT_FALSE(nameTaken(in(BackupEngine::backupFileName() + QStringLiteral(" (3).zip"))));
            }
            if (datedMode && row.datedTold) {
                // Only the day's entry of the shared folder's index was refused: the archive's own
                // entry lies in its dated folder, and the restore list shows it.
                EXPECT_FALSE(ended.box.contains(QStringLiteral("geri yükleme listesinde görünmeyecek"))) << ended.box.toStdString();
            }
            EXPECT_EQ(tables(Paths::databaseFile()), before);
        }
        if (row.named.startsWith(QStringLiteral("BackUp"))) {
            // The other login's sections are not merged into an index of this program.
            EXPECT_EQ(BackupEngine::readIndex(shared, QStringLiteral("x"), QStringLiteral("kimin")), QString());
        }

        // The restore picker of a start on a damaged database lists the folder's archives.
        {
            Watchdog watchdog(std::string(row.what) + ": restore picker", 30);
            frmGeriYukle picker;
            picker.Form_Load();
            bool listed = false;
            for (int i = 0; i < picker.lstYedek->topLevelItemCount(); ++i)
                listed = listed || picker.lstYedek->topLevelItem(i)->text(0) == QStringLiteral("Onceki.zip");
            EXPECT_TRUE(listed);
        }

        // The next start carries out the restore request, or ends it with a box.
        closeAppDb();
        Forms::reset();
        const std::size_t shown = dialogs.messages().size();
        if (row.restoreTold) dialogs.expectMessage(MsgResult::Ok);
        Ended restore;
        {
            Watchdog watchdog(std::string(row.what) + ": restore at the next start", 30);
            if (restoreRequestAccepted()) {
                backupService().showRestoreWindow();
                restore.made = form<frmYedek>().Label7->text().startsWith(QStringLiteral("Geri Yükleme Tamamlandı"));
            }
        }
        if (restore.made) {
            // The replaced data is kept in a folder the restore made, owner-only.
            const QFileInfo kept(form<frmYedek>().Label7->toolTip().section(QStringLiteral(": "), 1));
            EXPECT_TRUE(kept.isFile()) << kept.filePath().toStdString();
            EXPECT_NE(kept.absolutePath(), shared);
            EXPECT_EQ(QFileInfo(kept.absolutePath()).permissions() & 0x0077, 0);
        }
        restore.box = lastBox(shown);
        expectEnded(row, "restore", restore, row.restored, row.restoreTold);
        if (row.restoreTold) {
            EXPECT_TRUE(restore.box.contains(QString::number(kOtherLogin))) << restore.box.toStdString();
        }
        EXPECT_EQ(tables(Paths::databaseFile()), row.restored ? archived : before);
        // The request is over either way: the next start is an ordinary one.
        EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
        EXPECT_TRUE(openValue(QStringLiteral("BackUpFile")).isEmpty());

        // What the other login made is as it was.
        EXPECT_EQ(state(row.named), left);
        EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("hedef"))));
        // Put back what this row's restore replaced.
        if (row.restored) {
            ASSERT_TRUE(openAppDb());
            sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('900', 'Yedekten sonra')"));
        }
        closeAppDb();
        Forms::reset();
    }
}

} // namespace
} // namespace vk::test
