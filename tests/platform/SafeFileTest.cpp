/*
 * Exercises opening and creating files by name in places where another login may have left
 * something else. A temporary folder is filled with plain files, pipes, links and files of a
 * foreign owner, and the calls are made on those names under a watchdog, so that a call that waits
 * on a pipe is caught. Refusals are checked by kind and by message text. The first test needs root
 * because it gives files away; the others run as any user.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/SafeFile.h"
#include "support/Watchdog.h"

using namespace vk;

namespace {

// Builds the things a name can stand for inside a temporary folder that is deleted with the
// object. The helpers return the full path, so a result can go straight to the call under test.
// Their EXPECT checks report a failed setup but let the test go on.
struct Place {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QString pipe(const QString& name)
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0666), 0);
        return path(name);
    }
    QString link(const QString& name, const QString& target)
    {
        // The target is stored as given and need not exist, which is how the dangling links are
        // made.
        EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(name)).constData()), 0);
        return path(name);
    }
};

// One row of the table: what is a key of the paths map and also the label in failure output, so it
// must match a key exactly or paths.at throws.
struct Case {
    const char* what;
    OpenRules rules;
    OpenRefusal::Kind expected;
};

} // namespace

TEST(SafeFile, OpensOnlyRegularFilesOfTheRightOwnerAndNeverWaits)
{
    // Another owner's file is made by handing it over with chown, which only root may do.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another owner's file (chown)";
    Place place;
    const QString plain = place.file("plain.txt", "içerik");
    const QString other = place.file("other.txt", "başkasının");
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 54321, 54321), 0);
    QDir(place.dir.path()).mkdir("folder");
    // What another login leaves in a shared place: a pipe and a link of his.
    const QString othersPipe = place.pipe("others.fifo");
    ASSERT_EQ(::chown(QFile::encodeName(othersPipe).constData(), 54321, 54321), 0);
    const QString othersLink = place.link("others.lnk", plain);
    // lchown changes the link itself; chown would follow it and give plain.txt away, which would
    // spoil the rows that expect this login's file.
    ASSERT_EQ(::lchown(QFile::encodeName(othersLink).constData(), 54321, 54321), 0);

    const std::map<std::string, QString> paths = {
        {"plain", plain},
        {"pipe", place.pipe("BackUp.ini")},
        {"dangling link", place.link("dangling.zip", place.path("gone.zip"))},
        {"link to a file", place.link("link.txt", plain)},
        {"folder", place.path("folder")},
        {"other owner", other},
        {"other's pipe", othersPipe},
        {"other's link", othersLink},
        {"missing", place.path("missing.txt")},
    };
    // The braces of the rules set followLinks, then ownOnly. With {} a foreign regular file opens,
    // and {false, true} turns the same file into OtherOwner. A pipe stays NotRegular even with
    // {true, false}, while the link to a file then opens.
    const Case cases[] = {
        {"plain", {}, OpenRefusal::None},
        {"plain", {false, true}, OpenRefusal::None},
        {"pipe", {}, OpenRefusal::NotRegular},
        {"pipe", {true, false}, OpenRefusal::NotRegular},
        {"dangling link", {}, OpenRefusal::Link},
        {"link to a file", {}, OpenRefusal::Link},
        {"link to a file", {true, false}, OpenRefusal::None},
        {"folder", {}, OpenRefusal::NotRegular},
        {"other owner", {}, OpenRefusal::None},
        {"other owner", {false, true}, OpenRefusal::OtherOwner},
        {"other's pipe", {}, OpenRefusal::NotRegular},
        {"other's link", {}, OpenRefusal::Link},
        {"missing", {}, OpenRefusal::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.rules.followLinks ? " following links" : "") +
                     (c.rules.ownOnly ? " own only" : ""));
        const QString path = paths.at(c.what);
        // A plain blocking open of a pipe for reading waits until someone opens it for writing,
        // and nobody does here.
        test::Watchdog watchdog(std::string("opening ") + c.what, 5);
        OpenRefusal refusal;
        auto file = openForReading(path, c.rules, &refusal);
        EXPECT_EQ(refusal.kind, c.expected);
        EXPECT_EQ(file == nullptr, c.expected != OpenRefusal::None);
        QByteArray bytes;
        OpenRefusal readRefusal;
        // The whole-file read must reach the same verdict as the bare open. The cap of 1 << 20
        // bytes is far above the few bytes written, so TooLarge cannot interfere.
        EXPECT_EQ(readWholeFile(path, &bytes, 1 << 20, c.rules, &readRefusal), c.expected == OpenRefusal::None);
        EXPECT_EQ(readRefusal.kind, c.expected);
        if (c.expected == OpenRefusal::None) {
            EXPECT_EQ(file->readAll(), bytes);
            EXPECT_FALSE(bytes.isEmpty());
        } else {
            // Every refusal names the file, and another login's file names its owner.
            EXPECT_TRUE(refusal.message().contains(path)) << refusal.message().toStdString();
            // rfind with position 0 is a prefix test. It picks "other's pipe" and "other's link"
            // but not "other owner", whose ownOnly row is covered by the kind.
            if (c.expected == OpenRefusal::OtherOwner || std::string(c.what).rfind("other's", 0) == 0) {
                EXPECT_TRUE(refusal.message().contains("54321"));
            }
        }
    }
}

TEST(SafeFile, ReadingWholeRefusesAFileOverTheCapWithItsName)
{
    Place place;
    const QString path = place.file("big.zip", QByteArray(1000, 'x'));
    QByteArray bytes = "önceki";
    OpenRefusal refusal;
    // The file has 1000 bytes, so a cap of 999 refuses it and 1000 accepts it: the cap itself is
    // still allowed. On refusal the caller's buffer must keep its earlier content.
    EXPECT_FALSE(readWholeFile(path, &bytes, 999, {}, &refusal));
    EXPECT_EQ(refusal.kind, OpenRefusal::TooLarge);
    EXPECT_EQ(bytes, "önceki");
    EXPECT_TRUE(refusal.message().contains(path));
    EXPECT_TRUE(readWholeFile(path, &bytes, 1000, {}, &refusal));
    EXPECT_EQ(bytes.size(), 1000);
}

TEST(SafeFile, ANameIsTakenByWhateverLiesThereAndANewFileNeverGoesThroughIt)
{
    Place place;
    const QString dangling = place.link("next.zip", place.path("target.zip"));
    const QString pipe = place.pipe("pipe.zip");
    // An existence check that follows links would call this name free, since the target is
    // missing, yet a new file could not be made under it.
    EXPECT_TRUE(nameTaken(dangling));
    EXPECT_TRUE(nameTaken(pipe));
    EXPECT_TRUE(nameTaken(place.file("plain.zip", "x")));
    EXPECT_FALSE(nameTaken(place.path("free.zip")));

    for (const QString& taken : {dangling, pipe}) {
        test::Watchdog watchdog("creating over " + taken.toStdString(), 5);
        WriteFailure failure;
        // Both names must fail with EEXIST at once. Opening the pipe for writing instead would
        // wait for a reader.
        EXPECT_EQ(createNewFile(taken, &failure), nullptr);
        EXPECT_EQ(failure.error, EEXIST);
    }
    EXPECT_FALSE(QFileInfo::exists(place.path("target.zip"))); // the link was not followed

    auto created = createNewFile(place.path("free.zip"));
    ASSERT_NE(created, nullptr);
    created->write("yeni");
    created->close();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(place.path("free.zip")).constData(), &st), 0);
    // The mask drops the file type bits from st_mode; what remains must let the owner read and
    // write and give nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
