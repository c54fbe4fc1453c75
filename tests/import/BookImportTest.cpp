#include "import/BookImport.h"
#include "import/SheetFixture.h"
#include "catalogue/TitleStore.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

class BookImportTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        TitleStore(*appDb()).prepareSchema();
    }
    ImportLayout layout() const
    {
        ImportLayout l;
        for (int c = 1; c <= 15; ++c) l.columns << c;
        return l;
    }
    BookImport::Options options() const
    {
        BookImport::Options o;
        o.user = QStringLiteral("Ayşe Kaya (ayse)");
        o.today = QDate(2026, 3, 10);
        return o;
    }
    static QList<QStringList> codes(const ImportOutcome& out)
    {
        QList<QStringList> list;
        for (const auto& f : out.failed) list << QStringList{QString::number(f.sheetRow), QString::number(f.code)};
        return list;
    }
    qint64 counter() { return scalar("SELECT sira FROM sira WHERE id=1").toLongLong(); }
    QTemporaryDir dir;
};

const QStringList header = {"Barkod", "Ad",    "ISBN",  "Tür",  "Yazar", "Yayınevi", "Basım", "Demirbaş",
                            "Dolap",  "Adet",  "Sayfa", "Fotokopi", "Ödünç", "VIP", "Açıklama"};

QStringList book(const QString& barcode, const QString& name, const QString& type = QStringLiteral("Roman"),
                 const QString& count = QStringLiteral("2"))
{
    return {barcode, name, "975-1", type, "Reşat Nuri", "İnkılap", "1922", "D-1", "A3", count, "320", "", "x", "", "Not"};
}

// Every failure code on one sheet: the test run and the import fail the same rows with
// the same codes, the accepted rows are stored once with their copies and the counter.
TEST_F(BookImportTest, TestRunPredictsTheImportRowForRow)
{
    sql("INSERT INTO kitap (barkod, adi) VALUES ('0000000000500', 'Var Olan')");
    const QList<QStringList> rows = {
        header,
        book("12345", "Çalıkuşu"),                     // 2 accepted
        book("500", "Başka"),                          // 3 barcode taken
        book("600", "var olan"),                       // 4 name taken (Turkish, any case)
        book("601", "Uzun Tür", QString(51, u't')),    // 5 type too long
        book("12345", "Tekrar"),                       // 6 barcode taken by row 2
        book("   ", "Boş Barkod"),                     // 7 barcode of blanks
        book("602", "Yaprak Dökümü", "Roman", "abc"),  // 8 a word for the count
        {},                                            // ends the run
        book("603", "Okunmaz"),
    };
    auto sheet = sheetOf(dir, rows);
    ASSERT_TRUE(sheet);
    BookImport::Options o = options();
    o.refuseTooLong = true;
    const QList<QStringList> expected = {{"3", "0"}, {"4", "10"}, {"5", "3"}, {"6", "0"}, {"7", "11"}, {"8", "18"}};

    const qint64 before = counter();
    BookImport trial(*appDb(), o);
    const ImportOutcome test = runImport(*appDb(), *sheet, layout(), trial, true);
    EXPECT_EQ(codes(test), expected);
    EXPECT_EQ(test.counts.accepted, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kitap").toInt(), 1) << "a test run writes nothing";
    EXPECT_EQ(scalar("SELECT count(*) FROM kodlist").toInt(), 0);
    EXPECT_EQ(counter(), before);

    BookImport real(*appDb(), o);
    const ImportOutcome done = runImport(*appDb(), *sheet, layout(), real, false);
    EXPECT_EQ(codes(done), expected);
    EXPECT_EQ(counter(), before + 1);
    const ResultSet t = appDb()->query("SELECT * FROM kitap WHERE barkod='0000000012345'");
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(t.at(0, "adi").toString(), QStringLiteral("Çalıkuşu"));
    EXPECT_EQ(t.at(0, "yazari").toString(), QStringLiteral("Reşat Nuri"));
    EXPECT_EQ(t.at(0, "basim").toInt(), 1922);
    EXPECT_EQ(t.at(0, "sayfa").toInt(), 320);
    EXPECT_EQ(t.at(0, "sabit").toInt(), 1);
    EXPECT_EQ(t.at(0, "fotokopi").toInt(), 0);
    EXPECT_EQ(t.at(0, "olusturan").toString(), QStringLiteral("Ayşe Kaya (ayse)"));
    const qint64 id = t.at(0, "id").toLongLong();
    EXPECT_EQ(scalar("SELECT group_concat(kodnum, ',') FROM kodlist WHERE kitapId=?", {id}).toString(), QStringLiteral("1,2"));
    for (const auto& f : done.failed) EXPECT_FALSE(BookImport::failureTextOf(f.code).isEmpty());
}

// A letter or a word in a number column (year, copies, pages) is an error when rows with
// errors are refused: the row is listed with the column and the cell, and nothing of it is
// stored. Without that choice the cell reads as the Part says (a word gives one copy).
TEST_F(BookImportTest, AWordInANumberColumnIsAnErrorWhenErrorsAreRefused)
{
    const auto withCell = [](const QString& barcode, int column, const QString& cell) {
        QStringList row = book(barcode, QStringLiteral("Kitap ") + barcode);
        row[column] = cell;
        return row;
    };
    const QList<QStringList> rows = {
        header,
        withCell("701", 9, "iki"),          // 2 copies in letters
        withCell("702", 6, "bin dokuz yüz"), // 3 a year in words
        withCell("703", 10, "12 sayfa"),     // 4 a number with a word after it
        withCell("704", 9, " 3 "),           // 5 a count between blanks
        withCell("705", 10, "1 250"),        // 6 blanks between the digits
        withCell("706", 6, ""),              // 7 an empty year
    };
    auto sheet = sheetOf(dir, rows);
    ASSERT_TRUE(sheet);
    BookImport::Options o = options();
    o.refuseTooLong = true;
    BookImport run(*appDb(), o);
    const ImportOutcome out = runImport(*appDb(), *sheet, layout(), run, false);

    QStringList said;
    for (const FailedImportRow& f : out.failed) said << QString::number(f.sheetRow) + u' ' + BookImport::failureTextOf(f.code);
    EXPECT_EQ(said, (QStringList{QStringLiteral("2 Adeti Alanına sayı girilmediği için kaydedilemedi"),
                                 QStringLiteral("3 Basım Yılı Alanına sayı girilmediği için kaydedilemedi"),
                                 QStringLiteral("4 Sayfa Sayısı Alanına sayı girilmediği için kaydedilemedi")}));
    EXPECT_EQ(scalar("SELECT count(*) FROM kitap WHERE barkod IN ('0000000000701','0000000000702','0000000000703')").toInt(), 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM kodlist WHERE kitapId=(SELECT id FROM kitap WHERE barkod='0000000000704')").toInt(), 3);
    EXPECT_EQ(scalar("SELECT sayfa FROM kitap WHERE barkod='0000000000705'").toInt(), 1250);
    ASSERT_FALSE(out.failed.isEmpty());
    EXPECT_TRUE(out.failed[0].reason.contains(QStringLiteral("\"iki\""))) << out.failed[0].reason.toStdString();

    // Without the choice, "iki" is stored as one copy.
    sql("DELETE FROM kodlist");
    sql("DELETE FROM kitap");
    BookImport lenient(*appDb(), options());
    const ImportOutcome kept = runImport(*appDb(), *sheet, layout(), lenient, false);
    EXPECT_TRUE(kept.failed.isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM kodlist WHERE kitapId=(SELECT id FROM kitap WHERE barkod='0000000000701')").toInt(), 1);
}

// A cell is stored by the one book-number rule of book entry: a code's last digit is
// dropped only under the reader option and only when it is the code's check digit, so two
// distinct codes never become one stored number; what cannot be stored whole fails.
TEST_F(BookImportTest, BarcodeNormalisation)
{
    const struct { const char* cell; bool reader; const char* stored; int code; } cases[] = {
        {"12345", false, "0000000012345", 0},          {"12 34", false, "0000000001234", 0},
        {"12345", true, "0000000012345", 0},           {"036000291452", false, "0036000291452", 0},
        {"036000291452", true, "0003600029145", 0},    {"036000291453", true, "", BookImport::BarcodeCheckDigit},
        {"8690000012343", false, "8690000012343", 0},  {"8690000012343", true, "0869000001234", 0},
        {"8690000012344", false, "8690000012344", 0},
        {"8690000012344", true, "", BookImport::BarcodeCheckDigit},
        {"0008690000012343", false, "", BookImport::BarcodeTooLong}, // never shortened to fit
        {"0000000012348", true, "0000000001234", 0},   {"0000000012345", true, "", BookImport::BarcodeCheckDigit},
        {"0000000012345", false, "0000000012345", 0},  {"86900000123430", false, "", BookImport::BarcodeTooLong},
        {"abc", false, "", BookImport::BarcodeNotANumber}, {"12A", true, "", BookImport::BarcodeNotANumber},
        {"978-975", false, "", BookImport::BarcodeNotANumber},
    };
    for (const auto& c : cases) {
        int code = 0;
        EXPECT_EQ(BookImport::storedBarcode(QString::fromUtf8(c.cell), c.reader, &code), QString::fromUtf8(c.stored))
            << c.cell << " reader " << c.reader;
        if (!*c.stored) { EXPECT_EQ(code, c.code) << c.cell; }
    }
}

// A school's list of its own 13-digit numbers imported with the reader box ticked: the box
// reads each number as a scanned label, so nearly every row fails for its last digit (and
// one in ten is stored as another number). Each refusal says the box read it so and that
// unticking it takes the numbers as they are; unticked, the same sheet goes in whole.
TEST_F(BookImportTest, OrdinaryNumbersRefusedUnderTheReaderBoxNameTheBox)
{
    QList<QStringList> rows = {header};
    for (int n = 401; n <= 406; ++n) rows << book(QStringLiteral("1000000000%1").arg(n), QStringLiteral("Kitap %1").arg(n));
    auto sheet = sheetOf(dir, rows);
    ASSERT_TRUE(sheet);
    BookImport::Options o = options();
    o.readerOption = true;
    BookImport ticked(*appDb(), o);
    const ImportOutcome refused = runImport(*appDb(), *sheet, layout(), ticked, true);
    ASSERT_EQ(refused.failed.size(), 5); // 1000000000405 happens to end in its check digit
    for (const FailedImportRow& f : refused.failed) {
        const QString number = rows.value(f.sheetRow - 1).value(0);
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(f.code, BookImport::BarcodeCheckDigit);
        EXPECT_TRUE(f.reason.startsWith(u'"' + number + u'"')) << f.reason.toStdString();
        EXPECT_TRUE(f.reason.contains(QStringLiteral("\"Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum\" kutusu işaretli")));
        EXPECT_TRUE(f.reason.contains(QStringLiteral("okutulmuş bir barkod olarak okundu")));
        EXPECT_TRUE(f.reason.contains(QStringLiteral("kutunun işaretini kaldırıp")));
    }
    EXPECT_TRUE(BookImport::failureTextOf(BookImport::BarcodeCheckDigit).startsWith(QStringLiteral("Barkod okuyucu kutusu")));

    o.readerOption = false;
    BookImport unticked(*appDb(), o);
    const ImportOutcome done = runImport(*appDb(), *sheet, layout(), unticked, false);
    EXPECT_TRUE(done.failed.isEmpty());
    EXPECT_EQ(scalar("SELECT group_concat(barkod, ',') FROM (SELECT barkod FROM kitap ORDER BY id)").toString(),
              QStringLiteral("1000000000401,1000000000402,1000000000403,1000000000404,1000000000405,1000000000406"));
}

// An overwrite by number keeps the title's copies and the counter; by name it gives the
// title the row's number; "add again" adds one more title of the same name.
TEST_F(BookImportTest, OverwritesKeepCopiesAndAddAgainAddsATitle)
{
    sql("INSERT INTO kitap (barkod, adi, adet) VALUES ('0000000000500', 'Eski Ad', 1)");
    const qint64 old = appDb()->lastInsertId();
    sql("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '1')", {old});
    auto sheet = sheetOf(dir, {header, book("500", "Yeni Ad", "Şiir", "5")});
    ASSERT_TRUE(sheet);
    const qint64 before = counter();

    BookImport::Options o = options();
    o.overwriteBarcode = true;
    BookImport byBarcode(*appDb(), o);
    EXPECT_EQ(runImport(*appDb(), *sheet, layout(), byBarcode, false).counts.accepted, 1);
    EXPECT_EQ(scalar("SELECT adi FROM kitap WHERE id=?", {old}).toString(), QStringLiteral("Yeni Ad"));
    EXPECT_EQ(scalar("SELECT turu FROM kitap WHERE id=?", {old}).toString(), QStringLiteral("Şiir"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kodlist WHERE kitapId=? AND silindi=0", {old}).toInt(), 1);
    EXPECT_EQ(counter(), before);

    auto byNameSheet = sheetOf(dir, {header, book("777", "yeni ad")}, QStringLiteral("ad.xlsx"));
    o.overwriteBarcode = false;
    o.sameName = BookImport::SameName::Overwrite;
    BookImport byName(*appDb(), o);
    EXPECT_EQ(runImport(*appDb(), *byNameSheet, layout(), byName, false).counts.accepted, 1);
    EXPECT_EQ(scalar("SELECT barkod FROM kitap WHERE id=?", {old}).toString(), QStringLiteral("0000000000777"));

    auto againSheet = sheetOf(dir, {header, book("778", "Yeni Ad")}, QStringLiteral("yine.xlsx"));
    o.sameName = BookImport::SameName::AddAgain;
    BookImport again(*appDb(), o);
    EXPECT_EQ(runImport(*appDb(), *againSheet, layout(), again, false).counts.accepted, 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kitap WHERE adi='Yeni Ad'").toInt(), 2);
}

} // namespace
} // namespace vk::test
