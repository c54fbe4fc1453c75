#include <QDir>
#include <QFileInfo>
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

// A database that no longer takes any write stops the run at its first row, which is
// listed with the cause in Turkish; no further row is read.
TEST_F(FailedCommitTest, ADatabaseThatTakesNoWriteStopsTheRunAtItsFirstRow)
{
    QTemporaryDir dir;
    auto sheet = sheetOf(dir, members({"Can", "Ece", "Efe"}));
    ASSERT_TRUE(sheet);
    sql("PRAGMA query_only=ON");
    MemberImport run(*appDb(), options());
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false);
    sql("PRAGMA query_only=OFF");

    EXPECT_EQ(storedNumbers(), QStringList());
    EXPECT_EQ(out.counts.read, 1);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].sheetRow, 2);
    EXPECT_TRUE(out.failed[0].reason.startsWith(QStringLiteral("veritabanı dosyasına yazılamıyor")))
        << out.failed[0].reason.toStdString();
    EXPECT_FALSE(appDb()->inTransaction());
}

using FullDiskImportTest = OnSmallDisk<LibraryTest>;

// The disk fills while a run goes on: the row whose write finds no room ends the run. The
// rows before it stay stored and counted, that row is listed with the cause in Turkish
// (naming the database's folder), and no row after it is read.
TEST_F(FullDiskImportTest, AFullDiskStopsTheRunAtTheRowThatFoundIt)
{
    QTemporaryDir dir; // the workbook lies on a disk with room
    QStringList names;
    for (int i = 0; i < 8; ++i) names << QStringLiteral("Üye%1").arg(i);
    auto sheet = sheetOf(dir, members(names));
    ASSERT_TRUE(sheet);
    MemberImport run(*appDb(), options());
    bool filled = false;
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false, [&](const ImportProgress& p) {
        if (p.read == 3) {
            // The log starts empty, so the next commit needs room of its own.
            appDb()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            filled = disk->fill();
        }
        return true;
    });
    disk->release();
    ASSERT_TRUE(filled);

    EXPECT_EQ(storedNumbers(), (QStringList{"101", "102", "103"}));
    EXPECT_EQ(out.counts.read, 4) << "no row after the one that found the disk full is read";
    EXPECT_EQ(out.counts.accepted, 3);
    EXPECT_EQ(out.counts.failed, 1);
    EXPECT_FALSE(out.stopped);
    ASSERT_EQ(failedNumbers(out), QStringList{"104"});
    EXPECT_EQ(out.failed[0].sheetRow, 5);
    const QString folder = QDir::toNativeSeparators(QFileInfo(Paths::databaseFile()).absolutePath());
    const QString& said = out.failed[0].reason;
    EXPECT_EQ(said, QStringLiteral("veritabanının bulunduğu diskte yer kalmadı (%1)").arg(folder));
    EXPECT_FALSE(appDb()->inTransaction());
}

} // namespace
} // namespace vk::test
