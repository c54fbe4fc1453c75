/*
 * Feeds member rows to MemberImport and checks which are stored, which are refused and with what
 * code. The sheet tests write a workbook with sheetOf, pass it to runImport and compare the
 * returned counts and failures with the rows of uye; two others hand the cells of a single row
 * straight to importRow. Options are filled in before the importer is built from them, and a new
 * importer is built for each run. Where several cases share one seeded table, each runs inside a
 * Transaction that is rolled back, so that the next case meets the same members. The date and word
 * tests call plain functions and need no database.
 */
#include "import/MemberImport.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "import/SheetFixture.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

class MemberImportTest : public LibraryTest {
protected:
    // Maps the ten fields, in the order of the header below, to sheet columns 1 to 10, so a test's
    // row lists its cells in field order.
    ImportLayout layout() const
    {
        ImportLayout l;
        l.columns = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        return l;
    }
    // The common starting point; a test changes only the fields it is about. The user given here
    // is the name expected later in olusturan and silen, and the fixed time keeps the run
    // independent of the day it is made.
    MemberImport::Options options() const
    {
        MemberImport::Options o;
        o.user = QStringLiteral("Ayşe Kaya (ayse)");
        o.now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        return o;
    }
    // Turns the failures into pairs of sheet row and code, in the order they were listed, so one
    // comparison covers which rows failed, why and in what sequence. Sheet rows count the header
    // as row 1, so the first member is row 2.
    QList<QStringList> failedCodes(const ImportOutcome& out) const
    {
        QList<QStringList> list;
        for (const auto& f : out.failed) list << QStringList{QString::number(f.sheetRow), QString::number(f.code)};
        return list;
    }
    // Holds the workbooks. It is deleted with the fixture, after the sheets a test opened as
    // locals are gone.
    QTemporaryDir dir;
};

const QStringList header = {"Numara", "Ad", "Soyad", "Cinsiyet", "Sınıf", "Bitiş", "Süresiz", "VIP", "Aktif", "Bloke"};

// A sheet with a row for every failure code: the test run and the import fail the
// same rows with the same codes, and the accepted rows are stored exactly once.
TEST_F(MemberImportTest, TestRunPredictsTheImportRowForRow)
{
    // Takes number 500 before the run, so that sheet row 9 meets a member already stored and not
    // one from the sheet.
    sql("INSERT INTO uye (numara, ad, soyadi, aktif) VALUES ('500', 'Eski', 'Üye', 1)");
    const QList<QStringList> rows = {
        header,
        {"101", "Çağla", "Işık", "K", "9-A", "30.06.2027", "", "x", "Evet", ""}, // 2 accepted
        {"12345678901", "Ali", "Veli", "E", "9-A", "30.06.2027"},                 // 3 number too long
        {"102", QString(31, u'a'), "Veli", "E", "9-A", "30.06.2027"},             // 4 name too long
        {"103", "Ali", QString(31, u'b'), "E", "9-A", "30.06.2027"},              // 5 surname too long
        {"104", "Ali", "Veli", "E", "10-Fen-Bil", "30.06.2027"},                  // 6 class too long (10 ok)
        {"105", "Ali", "Veli", "E", "10-Fen-Bilg", "30.06.2027"},                 // 7 class too long
        {"106", "Ali", "Veli", "E", "9-A", "yarın"},                              // 8 not a date
        {"500", "Ali", "Veli", "E", "9-A", "30.06.2027"},                         // 9 number taken
        {"101", "Tekrar", "Satır", "E", "9-A", "30.06.2027"},                     // 10 taken by row 2
        {"   ", "Boş", "Numara", "E", "9-A", "30.06.2027"},                       // 11 number of blanks
        {},                                                                       // ends the run
        {"107", "Okunmaz", "Satır", "E", "9-A", "30.06.2027"},
    };
    auto sheet = sheetOf(dir, rows);
    ASSERT_TRUE(sheet);
    MemberImport::Options o = options();
    o.refuseTooLong = true;
    // Sheet rows 2 and 6 are missing because they are accepted. Row 10 repeats the number of row
    // 2: the test run has to report it as taken as well, although nothing of row 2 stays in the
    // table.
    const QList<QStringList> expected = {{"3", "0"}, {"4", "1"}, {"5", "2"}, {"7", "3"}, {"8", "4"},
                                         {"9", "10"}, {"10", "10"}, {"11", "11"}};

    MemberImport trial(*appDb(), o);
    const ImportOutcome test = runImport(*appDb(), *sheet, layout(), trial, true);
    EXPECT_EQ(failedCodes(test), expected);
    // Sheet rows 2 to 11. The empty row ends the reading, so member 107 after it is neither
    // counted nor stored; row 11 does not end it, since only its number is blank.
    EXPECT_EQ(test.counts.read, 10);
    EXPECT_EQ(test.counts.accepted, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 1) << "a test run writes nothing";

    MemberImport real(*appDb(), o);
    const ImportOutcome done = runImport(*appDb(), *sheet, layout(), real, false);
    EXPECT_EQ(failedCodes(done), expected);
    EXPECT_EQ(done.counts.accepted, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye WHERE numara='101'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye WHERE numara='104'").toInt(), 1);
    // The member seeded above plus numbers 101 and 104.
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 3);
    const ResultSet m = appDb()->query("SELECT * FROM uye WHERE numara='101'");
    ASSERT_EQ(m.count(), 1);
    EXPECT_EQ(m.at(0, "ad").toString(), QStringLiteral("Çağla"));
    // A new member starts with ad2 equal to ad. After an overwrite the same column holds the
    // earlier name, as the overwrite test below checks.
    EXPECT_EQ(m.at(0, "ad2").toString(), QStringLiteral("Çağla"));
    EXPECT_EQ(m.at(0, "sinif").toString(), QStringLiteral("9-A"));
    EXPECT_EQ(m.at(0, "bitis").toString(), QStringLiteral("2027-06-30 00:00:00"));
    EXPECT_EQ(m.at(0, "bayan").toInt(), 1);
    EXPECT_EQ(m.at(0, "vip").toInt(), 1);
    EXPECT_EQ(m.at(0, "aktif").toInt(), 1);
    EXPECT_EQ(m.at(0, "suresiz").toInt(), 0);
    EXPECT_EQ(m.at(0, "olusturan").toString(), QStringLiteral("Ayşe Kaya (ayse)"));
    // Set only when a member is overwritten, so it is empty for a new one.
    EXPECT_TRUE(m.at(0, "silen").isNull());
    for (const auto& f : done.failed) EXPECT_FALSE(MemberImport::failureTextOf(f.code).isEmpty());
}

// A number is never cut to its 10 characters, with or without the options: cut, two
// pupils would share one card. The duplicate search looks for the number as stored.
TEST_F(MemberImportTest, ANumberTooLongIsRefusedNeverCut)
{
    // The first ten characters of both 12345678901 and 12345678902. If the importer cut them, the
    // result would be NumberTaken, so the expected NumberTooLong shows that nothing was cut.
    sql("INSERT INTO uye (numara, ad, soyadi) VALUES ('1234567890', 'Var', 'Olan')");
    sql("INSERT INTO uye (numara, ad, soyadi) VALUES ('ab-1', 'Harfli', 'Numara')");
    // With the reader option a valid last digit is dropped first, then the leading zeros.
    // 012345678905 ends in its right check digit 5, leaves 1234567890 and is taken; 012345678901
    // ends in 1 and fails the check. 0000000001250 leaves 125 and is accepted. 1234567890128 has a
    // valid check digit too, but still leaves twelve digits. AB-1 is taken by the stored ab-1, so
    // letter case does not make another number.
    const struct { const char* cell; bool reader; int code; } cases[] = {
        {"12345678901", false, MemberImport::NumberTooLong},   {"12345678902", false, MemberImport::NumberTooLong},
        {"12345678901", true, MemberImport::NumberTooLong},    {"1234567890128", true, MemberImport::NumberTooLong},
        {"012345678905", true, MemberImport::NumberTaken},     {"1234567890", false, MemberImport::NumberTaken},
        {"AB-1", false, MemberImport::NumberTaken},            {"00000000012508", true, MemberImport::NumberTooLong},
        {"0000000001250", true, RowImporter::Accepted},        {"012345678901", true, MemberImport::NumberCheckDigit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        MemberImport::Options o = options();
        o.readerOption = c.reader;
        o.caseMode = 1;
        QString error;
        // Opened before the row is imported and undone after the checks. Without it the accepted
        // case would leave a third member behind and upset the count for the case after it.
        Transaction undo(*appDb());
        MemberImport run(*appDb(), o);
        EXPECT_EQ(run.importRow({QString::fromUtf8(c.cell), "Yeni", "Üye"}, &error), c.code) << c.reader;
        EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), c.code == RowImporter::Accepted ? 3 : 2);
        undo.rollback();
    }
}

// An end date that names no day fails its row with the reason, whether or not the long
// fields are refused and whether the member is new or overwritten; an empty one does not.
TEST_F(MemberImportTest, AnEndDateThatIsNoDayIsListedNotStoredAsNoEnd)
{
    // An overwrite with 31.02.2026 must leave this date alone; treating the bad cell as empty or
    // as no end would lose it.
    sql("INSERT INTO uye (numara, ad, soyadi, bitis) VALUES ('9', 'Eski', 'Üye', '2026-06-30 00:00:00')");
    const struct { const char* number; const char* end; int code; } cases[] = {
        {"1", "31.02.2026", MemberImport::NotADate}, {"2", "00.00.0000", MemberImport::NotADate},
        {"3", "yarın", MemberImport::NotADate},      {"9", "31.02.2026", MemberImport::NotADate},
        {"4", "", RowImporter::Accepted},            {"5", "28.02.2026", RowImporter::Accepted},
    };
    for (bool refuseTooLong : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.number, QString::fromUtf8(c.end)).arg(refuseTooLong).toStdString());
            MemberImport::Options o = options();
            o.refuseTooLong = refuseTooLong;
            o.overwrite = true;
            Transaction undo(*appDb());
            MemberImport run(*appDb(), o);
            QString error;
            // Member 4 has an empty end date. That is accepted while refuseTooLong is off, but
            // counts as NotADate when it is on, so this one case has two expected results.
            const int expected = refuseTooLong && qstrcmp(c.number, "4") == 0 ? int(MemberImport::NotADate) : c.code;
            EXPECT_EQ(run.importRow({QString::fromLatin1(c.number), "Yeni", "Üye", "", "", QString::fromUtf8(c.end)}, &error),
                      expected);
            // The reason must quote the cell. The empty cell is left out because there is no text
            // to quote.
            if (expected == MemberImport::NotADate && *c.end) { EXPECT_TRUE(error.contains(QString::fromUtf8(c.end))); }
            EXPECT_EQ(scalar("SELECT count(*) FROM uye WHERE ad='Yeni'").toInt(), expected == RowImporter::Accepted ? 1 : 0);
            EXPECT_EQ(scalar("SELECT bitis FROM uye WHERE numara='9'").toString(), QStringLiteral("2026-06-30 00:00:00"));
            undo.rollback();
        }
}

// Only a two-digit year takes the century rule; a four-digit year is taken as written.
TEST(ImportDateTest, FourDigitYearsAsWritten)
{
    // Two-digit years turn between 29 and 30: 1.1.29 is 2029, 1.1.30 is 1930. A time after the
    // date is ignored, and text that is no date gives an invalid QDate, which equals the QDate()
    // expected for it.
    const struct { const char* cell; QDate date; } cases[] = {
        {"1.1.1900", QDate(1900, 1, 1)},   {"01.01.1900", QDate(1900, 1, 1)}, {"15.03.1925", QDate(1925, 3, 15)},
        {"1925-03-15", QDate(1925, 3, 15)}, {"30.06.27", QDate(2027, 6, 30)},  {"30.06.30", QDate(1930, 6, 30)},
        {"30.06.2027 00:00:00", QDate(2027, 6, 30)}, {"yarın", QDate()}, {"1.1.29", QDate(2029, 1, 1)},
        {"1.1.30", QDate(1930, 1, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(importDate(QString::fromUtf8(c.cell)), c.date) << c.cell;
}

// Without the refusal option, long texts are cut, empty names become "YOK" and the
// letter case is the one the librarian chose; an overwrite keeps the edit trail.
TEST_F(MemberImportTest, CutsCaseAndOverwriteAsChosen)
{
    sql("INSERT INTO uye (numara, ad, soyadi, bitis, aktif) VALUES ('500', 'eski', 'ad', '2026-06-30 00:00:00', 1)");
    // Each text of the first member is over its limit or empty: 35 letters are cut to 30,
    // 10-Fen-Bilgi to the ten characters 10-Fen-Bil, and the empty surname becomes YOK. The second
    // row overwrites member 500 with an empty end date.
    auto sheet = sheetOf(dir, {header,
                               {"1234567890", QString(35, u'ı'), "", "bayan", "10-Fen-Bilgi", ""},
                               {"500", "ilker", "ışık", "", "9-b", "", "", "", "1"}});
    ASSERT_TRUE(sheet);
    for (int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        MemberImport::Options o = options();
        o.caseMode = mode;
        o.overwrite = true;
        MemberImport run(*appDb(), o);
        // Both modes must overwrite the same seeded member. If the first pass stayed stored, the
        // second would find İLKER as the earlier name and the check of ad2 would fail.
        Transaction undo(*appDb());
        const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false);
        EXPECT_EQ(out.counts.accepted, 2);
        const ResultSet n = appDb()->query("SELECT * FROM uye WHERE numara='1234567890'");
        ASSERT_EQ(n.count(), 1);
        EXPECT_EQ(n.at(0, "ad").toString(), mode == 1 ? QString(30, u'I') : QString(30, u'ı'));
        EXPECT_EQ(n.at(0, "soyadi").toString(), QStringLiteral("YOK"));
        EXPECT_EQ(n.at(0, "sinif").toString(), mode == 1 ? QStringLiteral("10-FEN-BİL") : QStringLiteral("10-Fen-Bil"));
        EXPECT_EQ(n.at(0, "bayan").toInt(), 1);
        EXPECT_TRUE(n.at(0, "bitis").isNull());
        const ResultSet o500 = appDb()->query("SELECT * FROM uye WHERE numara='500'");
        ASSERT_EQ(o500.count(), 1);
        EXPECT_EQ(o500.at(0, "ad").toString(), mode == 1 ? QStringLiteral("İLKER") : QStringLiteral("ilker"));
        // The overwrite moves the earlier names to ad2 and soyadi2 and writes the user into silen;
        // together these are the edit trail.
        EXPECT_EQ(o500.at(0, "ad2").toString(), QStringLiteral("eski"));
        EXPECT_EQ(o500.at(0, "soyadi2").toString(), QStringLiteral("ad"));
        EXPECT_EQ(o500.at(0, "silen").toString(), QStringLiteral("Ayşe Kaya (ayse)"));
        EXPECT_EQ(o500.at(0, "bitis").toString(), QStringLiteral("2026-06-30 00:00:00")) << "kept when no date is read";
        EXPECT_EQ(o500.at(0, "aktif").toInt(), 1);
        undo.rollback();
    }
}

// With the reader option the number is the member-number rule's: card numbers
// lose their check digit and leading zeros, and the size check reads that number.
TEST_F(MemberImportTest, ReaderOptionStoresTheCardNumber)
{
    // 0000000000017 ends in its check digit 7, and what is left without leading zeros is 1. The
    // letters of the second row cannot be a card number and are refused.
    auto sheet = sheetOf(dir, {header, {"0000000000017", "Kart", "Okunan"}, {"abc", "Harf", "Numara"}});
    ASSERT_TRUE(sheet);
    MemberImport::Options o = options();
    o.readerOption = true;
    o.overwrite = true;
    MemberImport run(*appDb(), o);
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false);
    EXPECT_EQ(out.counts.accepted, 1);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].code, MemberImport::NumberNotANumber);
    EXPECT_EQ(scalar("SELECT numara FROM uye WHERE ad='Kart'").toString(), QStringLiteral("1"));
}

// A row the database refuses is rolled back whole and listed with its reason.
TEST_F(MemberImportTest, ARefusedRowIsRolledBackAndListed)
{
    // RAISE(ABORT) undoes only the failing statement and leaves an open transaction open, so the
    // importer itself has to clear away the refused row and go on with the next one.
    sql("CREATE TRIGGER no_ali BEFORE INSERT ON uye WHEN NEW.ad='Ali' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto sheet = sheetOf(dir, {header, {"1", "Ali", "Veli"}, {"2", "Can", "Yıldız"}});
    ASSERT_TRUE(sheet);
    MemberImport run(*appDb(), options());
    int ticks = 0;
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false, [&](const ImportProgress& p) {
        ++ticks;
        return p.read < 5;
    });
    // One report for each of the two rows, the refused one included. The callback returns true
    // both times, as read stays below 5.
    EXPECT_EQ(ticks, 2);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].code, DatabaseFailure);
    EXPECT_EQ(out.failed[0].sheetRow, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 1);

    // Stopping after the first row keeps what was written.
    sql("DELETE FROM uye");
    // Without the trigger the first row, Ali, is accepted. The run stops at its first report, so
    // the one member counted below is that row, and Can is not stored.
    sql("DROP TRIGGER no_ali");
    MemberImport again(*appDb(), options());
    const ImportOutcome stopped = runImport(*appDb(), *sheet, layout(), again, false, [](const ImportProgress&) { return false; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 1);
}

// Rows committed in batches by time: whenever the progress is reported no transaction is
// open and every row counted as accepted is stored; a failing row takes nothing with it.
TEST_F(MemberImportTest, ProgressIsReportedOnStoredRowsOnly)
{
    sql("CREATE TRIGGER no_ali BEFORE INSERT ON uye WHEN NEW.ad='Ali' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QList<QStringList> rows = {header};
    // The header is sheet row 1, so member 150, the only Ali, stands in row 151.
    for (int i = 1; i <= 400; ++i) rows << QStringList{QString::number(i), i == 150 ? "Ali" : "Can", "Yıldız"};
    auto sheet = sheetOf(dir, rows);
    ASSERT_TRUE(sheet);
    // A second connection sees only what has been committed. Comparing its count with p.accepted
    // inside the callback shows that the accepted rows are stored at that moment, which the
    // importer's own connection could not show.
    auto other = Database::open(Paths::databaseFile(), nullptr, false);
    ASSERT_TRUE(other);
    MemberImport run(*appDb(), options());
    int ticks = 0;
    const ImportOutcome out = runImport(
        *appDb(), *sheet, layout(), run, false,
        [&](const ImportProgress& p) {
            ++ticks;
            EXPECT_FALSE(appDb()->inTransaction());
            EXPECT_EQ(other->scalar("SELECT count(*) FROM uye").toLongLong(), p.accepted) << p.read;
            return true;
        },
        1);
    // How many batches there are depends on the speed of the machine, so only a lower bound holds.
    // It also makes sure that the checks inside the callback ran at all.
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(out.counts.accepted, 399);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].sheetRow, 151);
    EXPECT_EQ(other->scalar("SELECT count(*) FROM uye").toInt(), 399);
}

// Blanks around a word and its letter case do not matter, with Turkish letters matched as such:
// KIZ is kız, but kiz with a dotted i is another word. The letter e means yes in one function
// while E is not a woman in the other, so each column needs its own function.
TEST(ImportWordsTest, YesAndWomanWords)
{
    for (const char* yes : {" x ", "Evet", "evet", "1", "VERİLEMEZ", "verilemez", "doğru", "Y", "e"})
        EXPECT_TRUE(isYesWord(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"Hayır", "", "2", "ja"}) EXPECT_FALSE(isYesWord(QString::fromUtf8(no))) << no;
    for (const char* w : {"B", "bayan", "K", "kız", "KIZ"}) EXPECT_TRUE(isWomanWord(QString::fromUtf8(w))) << w;
    for (const char* m : {"E", "Erkek", "", "kiz"}) EXPECT_FALSE(isWomanWord(QString::fromUtf8(m))) << m;
}

} // namespace
} // namespace vk::test
