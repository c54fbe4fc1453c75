#include "import/MemberImport.h"
#include "import/SheetFixture.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"
#include "support/SmallDisk.h"

namespace vk::test {
namespace {

const QStringList header = {"Numara", "Ad", "Soyad", "Cinsiyet", "Sınıf", "Bitiş", "Süresiz", "VIP", "Aktif", "Bloke"};

QList<QStringList> members(const QStringList& names)
{
    QList<QStringList> rows = {header};
    for (int i = 0; i < names.size(); ++i) rows << QStringList{QString::number(101 + i), names[i], "Yıldız"};
    return rows;
}

ImportLayout layout()
{
    ImportLayout l;
    l.columns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return l;
}

MemberImport::Options options()
{
    MemberImport::Options o;
    o.user = QStringLiteral("Ayşe Kaya (ayse)");
    o.now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    return o;
}

// The numbers of the members the database holds, and those the run says it stored.
QStringList storedNumbers()
{
    QStringList numbers;
    const ResultSet rs = appDb()->query(QStringLiteral("SELECT numara FROM uye ORDER BY numara"));
    for (int i = 0; i < rs.count(); ++i) numbers << rs.at(i, 0).toString();
    return numbers;
}
QStringList failedNumbers(const ImportOutcome& out)
{
    QStringList numbers;
    for (const FailedImportRow& f : out.failed) numbers << f.cells.value(0);
    return numbers;
}

using FailedCommitTest = LibraryTest;

// A statement the database answers by undoing the whole open transaction (as SQLite does
// for a full disk or an I/O error) takes the rows of the open batch with it: they are
// counted as failed with that statement's own cause, and every row after it is stored
// in a batch of its own and counted as stored. The counts are the rows the database holds.
TEST_F(FailedCommitTest, RowsUndoneWithTheirBatchAreCountedAsFailedWithTheCause)
{
    sql("CREATE TRIGGER undo_all BEFORE INSERT ON uye WHEN NEW.ad='Ali' "
        "BEGIN SELECT RAISE(ROLLBACK, 'veritabanı diski dolu'); END");
    QTemporaryDir dir;
    auto sheet = sheetOf(dir, members({"Can", "Ece", "Ali", "Efe", "Naz", "Ela"}));
    ASSERT_TRUE(sheet);
    MemberImport run(*appDb(), options());
    // One batch for the whole run: it is committed only at its end.
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false, {}, 1000 * 1000 * 1000);

    EXPECT_EQ(storedNumbers(), (QStringList{"104", "105", "106"}));
    EXPECT_EQ(out.counts.read, 6);
    EXPECT_EQ(out.counts.accepted, 3);
    EXPECT_EQ(out.counts.failed, 3);
    EXPECT_EQ(failedNumbers(out), (QStringList{"101", "102", "103"}));
    for (const FailedImportRow& f : out.failed) {
        SCOPED_TRACE(f.cells.value(0).toStdString());
        EXPECT_EQ(f.code, DatabaseFailure);
        EXPECT_TRUE(f.reason.contains(QStringLiteral("veritabanı diski dolu"))) << f.reason.toStdString();
        EXPECT_FALSE(f.reason.contains(QStringLiteral("no transaction"))) << f.reason.toStdString();
    }
    // The rows undone with the batch name the row whose statement undid it.
    EXPECT_TRUE(out.failed[0].reason.contains(QStringLiteral("4. satır"))) << out.failed[0].reason.toStdString();
    EXPECT_FALSE(appDb()->inTransaction());
}

// The batch's commit itself fails (a constraint checked only at the commit): nothing of
// the batch is stored, its rows are counted as failed, and each gives the commit's own
// cause, not what the rollback after it said.
TEST_F(FailedCommitTest, ABatchWhoseCommitFailsGivesTheCommitsOwnCause)
{
    QTemporaryDir dir;
    auto sheet = sheetOf(dir, members({"Can", "Ece", "Efe"}));
    ASSERT_TRUE(sheet);
    // A row whose key is checked only when the transaction commits, and refused then.
    sql("CREATE TEMP TABLE anahtar (id INTEGER PRIMARY KEY)");
    sql("CREATE TEMP TABLE bagli (anahtarId INTEGER REFERENCES anahtar(id) DEFERRABLE INITIALLY DEFERRED)");
    sql("CREATE TEMP TRIGGER unmatched AFTER INSERT ON main.uye WHEN NEW.ad='Ece' "
        "BEGIN INSERT INTO bagli VALUES (999999); END");
    MemberImport run(*appDb(), options());
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false, {}, 1000 * 1000 * 1000);

    EXPECT_EQ(storedNumbers(), QStringList());
    EXPECT_EQ(out.counts.accepted, 0);
    EXPECT_EQ(out.counts.failed, 3);
    ASSERT_EQ(out.failed.size(), 3);
    for (const FailedImportRow& f : out.failed)
        EXPECT_TRUE(f.reason.contains(QStringLiteral("FOREIGN KEY constraint failed"))) << f.reason.toStdString();
    EXPECT_FALSE(appDb()->inTransaction());
}

using FullDiskImportTest = OnSmallDisk<LibraryTest>;

// The disk fills while a run goes on and has room again later: the commit that found no
// room fails, its row is counted as failed with a full disk as the cause, and the counts
// are the rows the database holds.
TEST_F(FullDiskImportTest, ACommitThatFindsNoRoomCountsTheRowsStoredAndSaysTheDiskIsFull)
{
    QTemporaryDir dir; // the workbook lies on a disk with room
    QStringList names;
    for (int i = 0; i < 8; ++i) names << QStringLiteral("Üye%1").arg(i);
    auto sheet = sheetOf(dir, members(names));
    ASSERT_TRUE(sheet);
    MemberImport run(*appDb(), options());
    bool filled = false;
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false, [&](const ImportProgress& p) {
        if (p.read == 3) filled = disk->fill();
        if (p.read == 5) disk->release();
        return true;
    });
    ASSERT_TRUE(filled);

    const QStringList stored = storedNumbers();
    EXPECT_EQ(out.counts.accepted, stored.size());
    EXPECT_EQ(out.counts.read, 8);
    EXPECT_EQ(out.counts.failed, 8 - stored.size());
    ASSERT_FALSE(out.failed.isEmpty());
    for (const FailedImportRow& f : out.failed) {
        EXPECT_FALSE(stored.contains(f.cells.value(0))) << f.cells.value(0).toStdString();
        EXPECT_TRUE(f.reason.contains(QStringLiteral("diskte yer kalmadı"))) << f.reason.toStdString();
    }
    // The rows before the disk filled and after it had room again are stored.
    for (const char* number : {"101", "102", "103", "106", "107", "108"}) EXPECT_TRUE(stored.contains(number)) << number;
}

} // namespace
} // namespace vk::test
