/*
 * Checks that staged photo-file changes and a database transaction succeed or fail together. The
 * fixture writes old files in the photo folder, stages a replacement, a removal and a new file,
 * records them inside a transaction, and leaves them as a dead process would. Two tests then run
 * the recovery step, once after a commit and once without, and look at the files on disk. The last
 * test takes the ordinary path, where the same object either applies its changes after the commit
 * or goes out of scope without one.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include "platform/Database.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

class FileChangesTest : public test::LibraryTest {
protected:
    QString file(const char* name) const { return QDir(Paths::fotoDir()).filePath(QString::fromLatin1(name)); }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    static void put(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QStringList hidden() const
    {
        // Names with a leading dot are listed only when QDir::Hidden is given; without it the
        // checks for leftovers would pass on a full folder.
        return QDir(Paths::fotoDir()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }
    // Stages: new content over a, removal of b, a new file c. The changes are left
    // as a crash leaves them: neither applied nor undone.
    void stageAndCrash(bool commit)
    {
        ASSERT_TRUE(Paths::ensureAppFolders());
        put(file("a.jpg"), "old a");
        put(file("b.jpg"), "old b");
        // This leftover is put there directly and belongs to no staged change, yet recovery has to
        // clear it too, since both crash tests expect hidden() to be empty.
        put(QDir(Paths::fotoDir()).filePath(".x.jpg.1a2b3c.tmp"), "half a whole-file write");
        auto* changes = new FileChanges(*appDb()); // never destroyed: the process "died"
        Transaction t(*appDb());
        ASSERT_TRUE(changes->stageBytes(file("a.jpg"), "new a"));
        ASSERT_TRUE(changes->stageRemoval(file("b.jpg")));
        ASSERT_TRUE(changes->stageBytes(file("c.jpg"), "new c"));
        ASSERT_TRUE(changes->record());
        if (commit) { ASSERT_TRUE(t.commit()); }
        // Until the changes are put in place the old files are what readers see.
        EXPECT_EQ(bytes(file("a.jpg")), "old a");
        EXPECT_FALSE(QFile::exists(file("c.jpg")));
    }
};

TEST_F(FileChangesTest, AStartAfterACrashFinishesCommittedChanges)
{
    stageAndCrash(true);
    FileChanges::finishInterruptedChanges(*appDb());
    EXPECT_EQ(bytes(file("a.jpg")), "new a");
    EXPECT_FALSE(QFile::exists(file("b.jpg")));
    EXPECT_EQ(bytes(file("c.jpg")), "new c");
    EXPECT_TRUE(hidden().isEmpty()) << hidden().join(',').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dosyaasama")).toInt(), 0);
}

TEST_F(FileChangesTest, AStartAfterACrashUndoesChangesThatNeverCommitted)
{
    stageAndCrash(false);
    FileChanges::finishInterruptedChanges(*appDb());
    EXPECT_EQ(bytes(file("a.jpg")), "old a");
    EXPECT_EQ(bytes(file("b.jpg")), "old b");
    EXPECT_FALSE(QFile::exists(file("c.jpg")));
    EXPECT_TRUE(hidden().isEmpty()) << hidden().join(',').toStdString();
}

TEST_F(FileChangesTest, AppliedAfterTheCommitOrUndoneWithoutIt)
{
    ASSERT_TRUE(Paths::ensureAppFolders());
    put(file("a.jpg"), "old a");
    {
        // Declared before the transaction, so it is destroyed after it: the rollback has already
        // happened when the staged changes are dropped.
        FileChanges changes(*appDb());
        Transaction t(*appDb());
        ASSERT_TRUE(changes.stageRemoval(file("a.jpg")));
        ASSERT_TRUE(changes.stageBytes(file("c.jpg"), "new c"));
        ASSERT_TRUE(changes.record());
        // no commit: the changes go with the transaction
    }
    EXPECT_EQ(bytes(file("a.jpg")), "old a");
    EXPECT_FALSE(QFile::exists(file("c.jpg")));
    {
        FileChanges changes(*appDb());
        Transaction t(*appDb());
        ASSERT_TRUE(changes.stageRemoval(file("a.jpg")));
        ASSERT_TRUE(changes.stageBytes(file("c.jpg"), "new c"));
        ASSERT_TRUE(changes.record());
        ASSERT_TRUE(t.commit());
        EXPECT_TRUE(changes.apply());
    }
    EXPECT_FALSE(QFile::exists(file("a.jpg")));
    EXPECT_EQ(bytes(file("c.jpg")), "new c");
    // The mask keeps only the group and other read bits: mode 0600 leaves nothing and passes, 0644
    // leaves both and fails.
    EXPECT_EQ(QFile::permissions(file("c.jpg")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from dosyaasama")).toInt(), 0);
}

} // namespace
