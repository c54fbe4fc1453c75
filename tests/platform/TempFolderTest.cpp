#include "platform/ChosenFile.h"
#include "platform/OwnTemporaries.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/Spreadsheet.h"
#include "support/Watchdog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vk;

namespace {

constexpr uid_t kOtherLogin = 54321; // a user id no account has, standing in for another login

bool present(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kütüphanecinin");
}

// Puts a new file of this login under the name (made beside it first, so that it is
// another file, not the old one's inode given again).
void replace(const QString& path)
{
    touch(path + QStringLiteral(".yeni"));
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".yeni")).constData(), QFile::encodeName(path).constData()), 0);
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Paths::setRoot(dir.path());
    }
    void TearDown() override { Paths::reset(); }
    QTemporaryDir dir;
};

// The program's temporary folder is made fresh, owner-only, under a name with a random
// part: what another login makes under the name it could foresee is never used. Gone or
// replaced mid-run, it is made anew; what took its name is left alone; a normal end
// removes it.
TEST_F(TempFolderTest, TheTemporaryFolderIsFreshOwnerOnlyAndUnderNoNameAnybodyCanForesee)
{
    const QString base = Paths::tempDirBase();
    const QString foreseen = base + QStringLiteral("/velmora-kutuphane-") + loginName(::geteuid());
    ASSERT_TRUE(QDir().mkpath(foreseen));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(foreseen).constData(), kOtherLogin, kOtherLogin), 0);
    }

    const QString made = Paths::tempDir();
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(QFileInfo(made).absolutePath(), base);
    EXPECT_TRUE(QFileInfo(made).fileName().startsWith(QFileInfo(foreseen).fileName() + QLatin1Char('-'))) << made.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Paths::tempDir(), made) << "one folder for the run";
    EXPECT_TRUE(entries(foreseen).isEmpty());

    // Removed by the system's clean-up and its name taken by a link: a new folder.
    const QString elsewhere = dir.filePath(QStringLiteral("baskasinin"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir(made).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, made));
    EXPECT_FALSE(Paths::privateTempDir(false));
    ASSERT_TRUE(Paths::privateTempDir(true));
    const QString again = Paths::tempDir();
    EXPECT_NE(again, made);
    EXPECT_TRUE(QFileInfo(made).isSymLink());

    // The run ends (here: the program folder is set again): its folder goes, the link stays.
    Paths::setRoot(dir.path());
    EXPECT_FALSE(present(again));
    EXPECT_TRUE(QFileInfo(made).isSymLink());
    EXPECT_TRUE(QFileInfo(foreseen).isDir());
    EXPECT_FALSE(present(ownTemporaries::recordFile())) << "nothing left in the record";
}

// A run killed while it exports and prints leaves its temporary folder (with the
// workbook library's files in it) and the new files beside the chosen names. The next
// start removes exactly those: never a name of the librarian's own that only looks
// like one of them, never an entry put under a recorded name since, never what a run
// still going made.
TEST_F(TempFolderTest, TheNextStartRemovesWhatAKilledRunMadeAndNothingElse)
{
    const QString docs = dir.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(docs));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        SpreadsheetWriter sheet;
        ChosenFile print(docs + QStringLiteral("/rapor.pdf"));
        if (!sheet.create(docs + QStringLiteral("/liste.xlsx")) || !print.open()) ::_exit(1);
        const QString pdf = Paths::tempDir() + QStringLiteral("/.baski.1.pdf");
        if (!createNewFile(pdf)) ::_exit(1);
        (void)::write(ready[1], "r", 1);
        for (int row = 0;; ++row) sheet.writeText(row % 100000, 0, QStringLiteral("Sefiller"));
    }
    ::close(ready[1]);
    char c = 0;
    bool started = false;
    {
        const test::Watchdog guard("the run to be killed getting to work");
        started = ::read(ready[0], &c, 1) == 1;
    }
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "the killed run never got to work";

    const QString base = Paths::tempDirBase();
    const QStringList killedTemp = entries(base);
    ASSERT_EQ(killedTemp.size(), 1);
    const QStringList staged = QDir(docs).entryList({QStringLiteral(".vk.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(staged.size(), 2);

    // One new file's name now holds something else: a file of the librarian's own made
    // there since (as root: another login's).
    const QString replaced = docs + QLatin1Char('/') + staged[1];
    replace(replaced);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(replaced).constData(), kOtherLogin, kOtherLogin), 0);
    }
    // Look-alikes nobody recorded, and the temporary folder of a run still going (this one).
    const QString ownFolder = base + QStringLiteral("/velmora-kutuphane-") + loginName(::geteuid()) + QStringLiteral("-AbC123");
    touch(ownFolder + QStringLiteral("/not.txt"));
    const QString ownFile = docs + QStringLiteral("/.vk.0123456789ab.tmp");
    touch(ownFile);
    const QString running = Paths::tempDir();
    touch(running + QStringLiteral("/.baski.2.pdf"));

    ownTemporaries::removeLeftovers();

    EXPECT_FALSE(present(base + QLatin1Char('/') + killedTemp[0]));
    EXPECT_FALSE(present(docs + QLatin1Char('/') + staged[0]));
    EXPECT_TRUE(present(replaced));
    EXPECT_TRUE(present(ownFolder + QStringLiteral("/not.txt")));
    EXPECT_TRUE(present(ownFile));
    EXPECT_TRUE(present(running + QStringLiteral("/.baski.2.pdf")));
    EXPECT_FALSE(present(docs + QStringLiteral("/liste.xlsx")));
    EXPECT_FALSE(present(docs + QStringLiteral("/rapor.pdf")));
    // What the killed run made is out of the record: a second start finds nothing more to do.
    replace(replaced);
    ownTemporaries::removeLeftovers();
    EXPECT_TRUE(present(replaced));
    EXPECT_TRUE(present(running));
}

} // namespace
