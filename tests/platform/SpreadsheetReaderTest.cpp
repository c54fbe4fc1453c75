/*
 * Checks that workbooks, both .xlsx and .xls, are read as the text a person sees, and that
 * oversized or malformed ones are refused with an exact reason. Test input comes from the
 * program's own writer, from fixture files, from zip archives assembled here out of raw XML, and
 * from built .xls bytes. Reading has two steps, opening the workbook and then selecting a sheet,
 * and a refusal can come at either. Tables pair an input at a limit with one just past it, under
 * lowered limits, so that the boundary itself is tested.
 */
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "support/XlsBuilder.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <zip.h>

using namespace vk;
using vk::test::xlsWith;

namespace {

// VK_FIXTURES must be a string literal macro, since it is joined to the slash at compile time.
QString fixture(const char* name) { return QStringLiteral(VK_FIXTURES "/") + QString::fromUtf8(name); }

// Opens a workbook under the default limits and selects one sheet, counted from 0. A failed open
// gives null, but a failed selection is only recorded as a test failure and the reader is still
// returned.
std::unique_ptr<WorkbookReader> openSheet(const QString& path, int sheet = 0)
{
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    EXPECT_TRUE(reader) << error.toStdString();
    if (!reader) return nullptr;
    EXPECT_TRUE(reader->selectSheet(sheet, &error)) << error.toStdString();
    return reader;
}

// Writes a zip archive holding the given entries (name, content).
bool writeZip(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) return false;
    for (const auto& [name, data] : entries) {
        // The data is copied because libzip reads a buffer source when the archive is closed,
        // after this loop has ended. The copy comes from malloc because the final argument 1 below
        // tells libzip to release it with free. The extra byte keeps the allocation above zero for
        // an empty entry.
        auto* copy = static_cast<char*>(malloc(size_t(data.size()) + 1));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    // The archive is written to disk here, so a write error shows up in this result and not in the
    // loop.
    return zip_close(z) == 0;
}

// The parts of a minimal workbook with one sheet whose XML is given.
QList<QPair<QByteArray, QByteArray>> workbookWith(const QByteArray& sheetXml)
{
    // The sheet is found by a chain: r:id="rId1" in the workbook part names the relationship,
    // whose Target is relative to xl/ and leads to xl/worksheets/sheet1.xml. A change to one of
    // these strings must be made in the others too.
    return {
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
}

// The writer counts rows and columns from 0 and the reader from 1, so writeText(3, 4) comes back
// as cell(4, 5) and the last row is 4.
TEST(SpreadsheetReaderTest, OurOwnWorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    SpreadsheetWriter w;
    ASSERT_TRUE(w.create(path, QStringLiteral("Üyeler")));
    SheetStyle text;
    text.textFormat = true;
    ASSERT_TRUE(w.writeText(0, 0, QStringLiteral("Üye No")));
    // Stored as text, the number keeps its leading zeros; as a number it would read back as 45.
    ASSERT_TRUE(w.writeText(1, 0, QStringLiteral("0000045"), text));
    // A text that looks like a formula must come back letter for letter and not as a computed
    // value.
    ASSERT_TRUE(w.writeText(1, 1, QStringLiteral("=SUM(A1)")));
    ASSERT_TRUE(w.writeNumber(1, 2, 9789750719387.0));
    ASSERT_TRUE(w.writeNumber(1, 3, 2.5));
    ASSERT_TRUE(w.writeText(3, 4, QStringLiteral("ılık İLİK")));
    ASSERT_TRUE(w.close());

    auto r = openSheet(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sheetNames(), QStringList{QStringLiteral("Üyeler")});
    EXPECT_EQ(r->cell(1, 1), QStringLiteral("Üye No"));
    EXPECT_EQ(r->cell(2, 1), QStringLiteral("0000045"));
    EXPECT_EQ(r->cell(2, 2), QStringLiteral("=SUM(A1)"));
    // Thirteen digits must come back in full, without an exponent or digit grouping.
    EXPECT_EQ(r->cell(2, 3), QStringLiteral("9789750719387"));
    EXPECT_EQ(r->cell(2, 4), QStringLiteral("2,5"));
    EXPECT_EQ(r->cell(4, 5), QStringLiteral("ılık İLİK"));
    // A gap inside the used area and a position far outside it both read as an empty text, so a
    // caller need not check the bounds first.
    EXPECT_EQ(r->cell(3, 1), QString());
    EXPECT_EQ(r->cell(100, 100), QString());
    EXPECT_EQ(r->lastRow(), 4);
}

// Workbooks saved by other programs: every cell as a person sees it in the sheet.
TEST(SpreadsheetReaderTest, OtherProducersWorkbooksReadAsShown)
{
    for (const char* name : {"okuma.xlsx", "okuma-ortak.xlsx", "okuma.xls"}) {
        SCOPED_TRACE(name);
        QString error;
        auto r = WorkbookReader::open(fixture(name), &error);
        ASSERT_TRUE(r) << error.toStdString();
        // Only the first two names are compared, so a fixture may carry further sheets.
        EXPECT_EQ(r->sheetNames().mid(0, 2), (QStringList{QStringLiteral("Kitaplar"), QStringLiteral("Üyeler")}));
        ASSERT_TRUE(r->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(r->cell(1, 2), QStringLiteral("Kitap Adı"));
        EXPECT_EQ(r->cell(2, 1), QStringLiteral("9789750719387"));
        EXPECT_EQ(r->cell(2, 2), QStringLiteral("Çalıkuşu"));
        EXPECT_EQ(r->cell(2, 3), QStringLiteral("15.03.2023"));
        EXPECT_EQ(r->cell(3, 1), QStringLiteral("0012"));
        EXPECT_EQ(r->cell(3, 2), QStringLiteral("İnce Memed"));
        // The fixtures do not share one layout: the value 12,5 stands in row 2, column 5 of the
        // .xlsx files but in row 3, column 4 of the .xls. The Boolean and date-with-time cells are
        // checked for .xlsx alone.
        if (QByteArray(name).endsWith(".xlsx")) {
            EXPECT_EQ(r->cell(2, 5), QStringLiteral("12,5"));
            EXPECT_EQ(r->cell(2, 6), QStringLiteral("DOĞRU"));
            EXPECT_EQ(r->cell(3, 6), QStringLiteral("YANLIŞ"));
            EXPECT_EQ(r->cell(3, 3), QStringLiteral("02.01.2024 13:30:00"));
            EXPECT_EQ(r->cell(4, 2), QStringLiteral("ılık ILIK"));
            EXPECT_EQ(r->cell(5, 2), QStringLiteral("Şule Ğ Ü"));
            EXPECT_EQ(r->cell(4, 1), QString());
        } else {
            EXPECT_EQ(r->cell(3, 4), QStringLiteral("12,5"));
        }
        // Selecting a second sheet on the same reader must replace the cells of the first.
        ASSERT_TRUE(r->selectSheet(1, &error)) << error.toStdString();
        EXPECT_EQ(r->currentSheet(), 1);
        EXPECT_EQ(r->cell(1, 1), QStringLiteral("Numara"));
    }
}

TEST(SpreadsheetReaderTest, NumbersAndDatesAsAPersonSeesThem)
{
    // Whole values show no decimals and fractions use a comma without a thousands separator, so
    // 1234.5 gives "1234,5".
    const struct { double v; const char* text; } numbers[] = {
        {9789750719387.0, "9789750719387"}, {45.0, "45"}, {-3.0, "-3"}, {0.25, "0,25"}, {1234.5, "1234,5"}, {0.0, "0"}};
    for (const auto& c : numbers) EXPECT_EQ(spreadsheetNumberText(c.v), QString::fromUtf8(c.text)) << c.v;

    // Serials count days, and the 1900 system has a 29 February 1900 that never existed: 59 is 28
    // February, 60 has no real date and gives an empty text, and 61 is 1 March. The 1904 system
    // starts 1462 days later, which moves 45000 from 15.03.2023 to 16.03.2027. The fraction is the
    // time of day: 0.75 of 24 hours is 18:00:00.
    const struct { double serial; bool y1904; const char* text; } dates[] = {
        {45000, false, "15.03.2023"}, {45000, true, "16.03.2027"}, {60, false, ""},   {61, false, "01.03.1900"},
        {59, false, "28.02.1900"},    {1, false, "01.01.1900"},    {-1, false, ""}, {40881.75, false, "04.12.2011 18:00:00"}};
    for (const auto& c : dates) EXPECT_EQ(spreadsheetDateText(c.serial, c.y1904), QString::fromUtf8(c.text)) << c.serial;
}

TEST(SpreadsheetReaderTest, SharedStringsWithRichRunsAndCustomDateFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xlsx"));
    // Three ways to a value in one row: A1 holds index 0 into the shared strings, B1 is a number
    // whose style s="1" makes it a date, and the third is a formula's stored result. That third
    // cell has no r attribute, so its column must follow from its place after B1, which gives
    // column 3.
    auto parts = workbookWith(
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45000</v></c><c t="str"><f>A1</f><v>Ali Veli</v></c></row></sheetData></worksheet>)");
    // The two runs must join to "Ali Veli", with the space after "Ali" kept. The rPh element is a
    // phonetic hint and not part of the shown text, so its x must not appear.
    parts.append(QPair<QByteArray, QByteArray>{"xl/sharedStrings.xml",
                  R"(<sst><si><r><t xml:space="preserve">Ali </t></r><r><t>Veli</t></r><rPh><t>x</t></rPh></si></sst>)"});
    // Style 1 is the second xf, counted from 0; it points to format 164, whose custom code has to
    // be recognised as a date for 45000 to read as 15.03.2023.
    parts.append(QPair<QByteArray, QByteArray>{"xl/styles.xml",
                  R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)"});
    ASSERT_TRUE(writeZip(path, parts));
    auto r = openSheet(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cell(1, 1), QStringLiteral("Ali Veli"));
    EXPECT_EQ(r->cell(1, 2), QStringLiteral("15.03.2023"));
    EXPECT_EQ(r->cell(1, 3), QStringLiteral("Ali Veli"));
}

// Files that are no workbook, or that try to exhaust the reader, are refused with a reason.
TEST(SpreadsheetReaderTest, HostileFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    WorkbookReader::Limits small;
    // One MiB per unpacked entry, against a sheet below that unpacks to a little over 3 MiB.
    small.maxEntryBytes = 1 << 20;
    small.maxRows = 1000;

    // Just two cells, but the second stands in row 1,000,000, so the row limit of 1000 has to act
    // on the position and not on how many rows are present.
    QByteArray millionRows = "<worksheet><sheetData>";
    millionRows += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    millionRows += "<row r=\"1000000\"><c r=\"A1000000\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    millionRows += "</sheetData></worksheet>";
    // A run of spaces packs to almost nothing, so the file on disk stays small and gives no hint
    // of the unpacked size.
    QByteArray bomb = "<worksheet><sheetData>" + QByteArray(3 << 20, ' ') + "</sheetData></worksheet>";

    const struct {
        const char* name;
        QList<QPair<QByteArray, QByteArray>> parts;
        QByteArray raw; // written as is when there are no parts
        // True when the file already fails as a workbook. When false, the archive and its workbook
        // part are good, the open must succeed, and the trouble appears once the sheet's XML is
        // read.
        bool failsAtOpen;
    } cases[] = {
        {"metin.xlsx", {}, "Bu bir çalışma kitabı değil", true},
        {"bozuk-zip.xlsx", {}, QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'), true},
        {"kitapsiz.xlsx", {{"a.txt", "merhaba"}}, {}, true},
        {"bozuk-xml.xlsx", workbookWith("<worksheet><sheetData><row><c></worksheet>"), {}, false},
        {"milyon-satir.xlsx", workbookWith(millionRows), {}, false},
        {"bomba.xlsx", workbookWith(bomb), {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        if (c.parts.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.raw);
        } else {
            ASSERT_TRUE(writeZip(path, c.parts));
        }
        QString error;
        auto r = WorkbookReader::open(path, small, &error);
        if (c.failsAtOpen) {
            EXPECT_FALSE(r);
        } else {
            ASSERT_TRUE(r) << error.toStdString();
            EXPECT_FALSE(r->selectSheet(0, &error));
            // After a failed selection no sheet counts as current, so cells read before the
            // failure are not taken for a sheet.
            EXPECT_EQ(r->currentSheet(), -1);
        }
        EXPECT_FALSE(error.isEmpty());
    }
}

// Each limit refuses a workbook that crosses it by one, with a reason that names it; a
// workbook at the limit reads. Limits are lowered so that the workbooks stay small.
TEST(SpreadsheetReaderTest, EachLimitIsNamedWhenAWorkbookCrossesIt)
{
    WorkbookReader::Limits small;
    small.maxRows = 10;
    small.maxColumns = 5;
    small.maxCells = 6;
    small.maxSharedStrings = 4;
    small.maxCellText = 8;
    small.maxTotalText = 30;

    // Makes one cell that carries its text inline, so that a case needs no shared strings part.
    // Neither text nor reference is escaped; pass plain characters.
    const auto inlineCell = [](const char* ref, const QByteArray& text) -> QByteArray {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const auto sheet = [](const QByteArray& cells) -> QByteArray { return "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"; };
    // Makes n distinct shared strings by adding the index to the text, which lengthens each one:
    // strings(3, "abcdefg") gives "abcdefg0" to "abcdefg2", 8 characters apiece. The attributes
    // let a case declare a count that differs from what is there.
    const auto strings = [](int n, const QByteArray& text, const QByteArray& attributes = {}) -> QByteArray {
        QByteArray x = "<sst" + attributes + ">";
        for (int i = 0; i < n; ++i) x += "<si><t>" + text + QByteArray::number(i) + "</t></si>";
        return x + "</sst>";
    };
    QByteArray sixCells, sevenCells;
    for (const char* ref : {"A1", "B1", "C1", "A2", "B2", "C2"}) sixCells += inlineCell(ref, "x");
    // Six cells equal maxCells; D2 is the seventh, still within the limits of 10 rows and 5
    // columns, so the cell count alone can refuse it.
    sevenCells = sixCells + inlineCell("D2", "x");
    const QByteArray firstString = R"(<c r="A1" t="s"><v>0</v></c>)";

    // The full sentences are compared, including the number in them, so a change to the reader's
    // wording or to the limits above must be made here too.
    const QString rows = QStringLiteral("Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla 10 satır okunur).");
    const QString columns = QStringLiteral("Çalışma sayfası okunamayacak kadar çok sütun içeriyor (en fazla 5 sütun okunur).");
    const QString cells =
        QStringLiteral("Çalışma sayfası okunamayacak kadar çok dolu hücre içeriyor (bir sayfada en fazla 6 hücre okunur).");
    const QString texts = QStringLiteral("Çalışma kitabı okunamayacak kadar çok farklı metin içeriyor (en fazla 4 metin okunur).");
    const QString cellText =
        QStringLiteral("Çalışma kitabında okunamayacak kadar uzun bir metin var (bir hücrede en fazla 8 karakter olur).");
    const QString allText =
        QStringLiteral("Çalışma kitabındaki metinler okunamayacak kadar uzun (hepsi birlikte en fazla 30 karakter okunur).");

    // How the less plain rows add up. The total of 30 is met by three shared strings of 8 plus an
    // inline text of 6; an inline text of 7 makes 31 and is refused. "1234" and "56789", split by
    // an XML comment, still count as one text of 9 against the 8 allowed. A declared uniqueCount
    // of 5 is refused although one string is present. A far row whose cell has a style but no
    // value does not count as a row.
    const struct {
        const char* name;
        QByteArray sheetXml;
        QByteArray sharedStrings; // none when empty
        QString refusal;          // empty: the workbook reads
    } cases[] = {
        {"son satır", sheet(inlineCell("A10", "x")), {}, {}},
        {"satır fazla", sheet(inlineCell("A11", "x")), {}, rows},
        {"değersiz uzak satır", sheet(inlineCell("A1", "x") + R"(<row r="1000000"><c r="A1000000" s="1"/></row>)"), {}, {}},
        {"son sütun", sheet(inlineCell("E1", "x")), {}, {}},
        {"sütun fazla", sheet(inlineCell("F1", "x")), {}, columns},
        {"hücre sınırı", sheet(sixCells), {}, {}},
        {"hücre fazla", sheet(sevenCells), {}, cells},
        {"metin sınırı", sheet(firstString), strings(4, "m"), {}},
        {"metin fazla", sheet(firstString), strings(5, "m"), texts},
        {"sayısı bildirilen", sheet(firstString), strings(1, "m", R"( count="9" uniqueCount="5")"), texts},
        {"uzun hücre sınırı", sheet(inlineCell("A1", "12345678")), {}, {}},
        {"uzun hücre", sheet(inlineCell("A1", "123456789")), {}, cellText},
        {"parçalı uzun hücre", sheet(inlineCell("A1", "1234<!-- -->56789")), {}, cellText},
        {"uzun ortak metin", sheet(firstString), strings(1, "12345678"), cellText},
        {"toplam sınırı", sheet(inlineCell("A1", "123456")), strings(3, "abcdefg"), {}},
        {"toplam fazla", sheet(inlineCell("A1", "1234567")), strings(3, "abcdefg"), allText},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = workbookWith(c.sheetXml);
        if (!c.sharedStrings.isEmpty()) parts.append({"xl/sharedStrings.xml", c.sharedStrings});
        // The same name is used for each case; writeZip truncates, so nothing of the previous
        // archive remains.
        const QString path = dir.filePath(QStringLiteral("w.xlsx"));
        ASSERT_TRUE(writeZip(path, parts));
        QString error;
        auto r = WorkbookReader::open(path, small, &error);
        // A refusal may come from the open or from the selection. The short circuit keeps the
        // error text of whichever step failed first, so the table need not say which one it was.
        const bool read = r && r->selectSheet(0, &error);
        // For a workbook that reads, this also demands that the error text was left empty.
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(read, c.refusal.isEmpty());
        if (r && !read) { EXPECT_EQ(r->currentSheet(), -1); }
    }

    // The limits as the program has them, written as a Turkish reader writes numbers.
    ASSERT_TRUE(writeZip(dir.filePath(QStringLiteral("d.xlsx")), workbookWith(sheet(inlineCell("B100001", "x")))));
    QString error;
    // Opened without a Limits argument, so the built-in ones apply: row 100001 is one past the
    // 100,000 allowed.
    auto r = WorkbookReader::open(dir.filePath(QStringLiteral("d.xlsx")), &error);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->selectSheet(0, &error));
    EXPECT_EQ(error,
              QStringLiteral("Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla 100.000 satır okunur)."));
}

// No run of text or markup is held whole before it is measured, a document type (which
// could define entities) is refused, and a read can be stopped by its progress.
TEST(SpreadsheetReaderTest, LongRunsDeclarationsAndAStoppedReadAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    // An attribute of 2 MiB that no cell ever shows. It must still be refused with the cell text
    // message, so the length check has to cover markup as well as content.
    const QByteArray longAttribute = R"(<worksheet><sheetData><row r="1" x=")" + QByteArray(2 << 20, 'a') + R"("/></sheetData></worksheet>)";
    // Entity b expands to six times the ten letters of a, just 60 characters, so no length limit
    // would catch it; the refusal must rest on the DOCTYPE itself.
    const QByteArray bomb = R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;">]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)";
    // In UTF-16 the unit U+3C3C is two bytes that each read as "<" one byte at a time.
    const QString wide = QStringLiteral("<worksheet><sheetData><row r=\"1\" x=\"") + QString(2 << 20, QChar(0x3C3C))
                         + QStringLiteral("\"/></sheetData></worksheet>");
    // A little-endian byte order mark followed by the string's units in the host's byte order, so
    // the two agree on a little-endian machine. The size is doubled because QString counts 16-bit
    // units and the array counts bytes.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2)
                             + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    const struct { const char* name; QByteArray sheetXml; QString refusal; } cases[] = {
        {"uzun öznitelik", longAttribute,
         QStringLiteral("Çalışma kitabında okunamayacak kadar uzun bir metin var (bir hücrede en fazla 32.767 karakter olur).")},
        {"UTF-16 uzun öznitelik", utf16,
         QStringLiteral("Çalışma kitabında okunamayacak kadar uzun bir metin var (bir hücrede en fazla 32.767 karakter olur).")},
        {"belge tanımı", bomb,
         QStringLiteral("Çalışma kitabı bozuk: bir çalışma kitabında olmayan bir belge tanımı (DOCTYPE) içeriyor.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeZip(path, workbookWith(c.sheetXml)));
        QString error;
        auto r = WorkbookReader::open(path, &error);
        ASSERT_TRUE(r) << error.toStdString();
        // The open succeeds for all three because the sheet's XML is not judged until the sheet is
        // selected.
        EXPECT_FALSE(r->selectSheet(0, &error));
        EXPECT_EQ(error, c.refusal);
    }

    QByteArray rows = "<worksheet><sheetData>";
    // Neither row nor cell has a reference, so the positions come from counting; the later checks
    // on row 20000 depend on that.
    for (int i = 1; i <= 20000; ++i) rows += R"(<row><c t="inlineStr"><is><t>satır</t></is></c></row>)";
    ASSERT_TRUE(writeZip(path, workbookWith(rows + "</sheetData></worksheet>")));
    QString error;
    auto r = WorkbookReader::open(path, &error);
    ASSERT_TRUE(r);
    QList<int> seen;
    // The callback gets the progress in thousandths and its answer decides whether the read goes
    // on. It records the value first, so the list ends with the one that stopped the read, 500 or
    // more.
    EXPECT_FALSE(r->selectSheet(0, &error, [&](int permille) {
        seen << permille;
        return permille < 500;
    }));
    EXPECT_EQ(error, workbookReadStoppedText());
    // More than two reports show that progress comes during the read and not just at its start and
    // end.
    ASSERT_GT(seen.size(), 2);
    EXPECT_GE(seen.last(), 500);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // A stopped read must leave the reader usable: the same object then reads the sheet from the
    // start and to the end.
    EXPECT_TRUE(r->selectSheet(0, &error, [](int) { return true; }));
    EXPECT_EQ(r->lastRow(), 20000);
    EXPECT_EQ(r->cell(20000, 1), QStringLiteral("satır"));
}

// An .xls is read whole by its library (a slot for every position of a sheet's
// declared extent), so it is weighed from its records before: the count of its texts
// and the extent of its sheets.
TEST(SpreadsheetReaderTest, AnXlsIsWeighedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString wide = dir.filePath(QStringLiteral("genis.xls")), small = dir.filePath(QStringLiteral("kucuk.xls"));
    // The wide workbook has an extent of 65536 × 256, which is 16,777,216 positions and far over
    // the program's 2,600,000 cells. The small one must pass under the same limits.
    for (const auto& [path, data] : {std::pair{wide, xlsWith(65536, 256, 1)}, std::pair{small, xlsWith(3, 2, 3)}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    const QString cells = QStringLiteral("Çalışma sayfası okunamayacak kadar çok dolu hücre içeriyor (bir sayfada en fazla %1 hücre okunur).");
    const QString texts = QStringLiteral("Çalışma kitabı okunamayacak kadar çok farklı metin içeriyor (en fazla %1 metin okunur).");
    // Sets the three limits that matter for an .xls and leaves the others at their defaults. The
    // byte limit is 64 MiB unless a case gives its own.
    const auto limitedTo = [](qint64 maxCells, qint64 maxStrings, qint64 maxBytes = 64ll << 20) {
        WorkbookReader::Limits l;
        l.maxCells = maxCells;
        l.maxSharedStrings = maxStrings;
        l.maxXlsBytes = maxBytes;
        return l;
    };
    const WorkbookReader::Limits program;
    // The fixture's two sheets cover 3 × 4 and 2 × 1 positions, 12 + 2 = 14 together. A limit of
    // 14 reads and 13 is refused, so the extents are added up over the sheets, although the
    // message speaks of one sheet. In the same way seven texts pass a limit of 7 and fail one of
    // 6.
    const struct {
        const char* name;
        QString path;
        WorkbookReader::Limits limits;
        QString refusal;
    } cases[] = {
        {"başka programın", fixture("okuma.xls"), program, {}},
        {"metin sınırı", fixture("okuma.xls"), limitedTo(14, 7), {}}, // seven texts, sheets of 3 × 4 and 2 × 1
        {"metin fazla", fixture("okuma.xls"), limitedTo(14, 6), texts.arg(6)},
        {"alan fazla", fixture("okuma.xls"), limitedTo(13, 7), cells.arg(13)},
        {"dosya büyük", fixture("okuma.xls"), limitedTo(14, 7, 1024),
         QStringLiteral("Çalışma kitabı okunamayacak kadar büyük (bir .xls dosyası en fazla 1 KB olabilir).")},
        {"küçük", small, program, {}},
        {"65536 × 256 alan", wide, program, cells.arg(QStringLiteral("2.600.000"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // No sheet is selected here: for an .xls these refusals must already come from the open,
        // before the library builds its cells.
        auto r = WorkbookReader::open(c.path, c.limits, &error);
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(bool(r), c.refusal.isEmpty());
    }
    QString error;
    auto r = WorkbookReader::open(small, &error);
    // Passing the weighing is not enough; the small workbook must also yield its text through the
    // normal read.
    ASSERT_TRUE(r && r->selectSheet(0, &error)) << error.toStdString();
    EXPECT_EQ(r->cell(1, 1), QStringLiteral("metin0"));
}

} // namespace
