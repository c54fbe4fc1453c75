#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace vk;

namespace {

QString fixture(const char* name) { return QStringLiteral(VK_FIXTURES "/") + QString::fromUtf8(name); }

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
        auto* copy = static_cast<char*>(malloc(size_t(data.size()) + 1));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// The parts of a minimal workbook with one sheet whose XML is given.
QList<QPair<QByteArray, QByteArray>> workbookWith(const QByteArray& sheetXml)
{
    return {
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
}

TEST(SpreadsheetReaderTest, OurOwnWorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.xlsx"));
    SpreadsheetWriter w;
    ASSERT_TRUE(w.create(path, QStringLiteral("Üyeler")));
    SheetStyle text;
    text.textFormat = true;
    ASSERT_TRUE(w.writeText(0, 0, QStringLiteral("Üye No")));
    ASSERT_TRUE(w.writeText(1, 0, QStringLiteral("0000045"), text));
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
    EXPECT_EQ(r->cell(2, 3), QStringLiteral("9789750719387"));
    EXPECT_EQ(r->cell(2, 4), QStringLiteral("2,5"));
    EXPECT_EQ(r->cell(4, 5), QStringLiteral("ılık İLİK"));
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
        EXPECT_EQ(r->sheetNames().mid(0, 2), (QStringList{QStringLiteral("Kitaplar"), QStringLiteral("Üyeler")}));
        ASSERT_TRUE(r->selectSheet(0, &error)) << error.toStdString();
        EXPECT_EQ(r->cell(1, 2), QStringLiteral("Kitap Adı"));
        EXPECT_EQ(r->cell(2, 1), QStringLiteral("9789750719387"));
        EXPECT_EQ(r->cell(2, 2), QStringLiteral("Çalıkuşu"));
        EXPECT_EQ(r->cell(2, 3), QStringLiteral("15.03.2023"));
        EXPECT_EQ(r->cell(3, 1), QStringLiteral("0012"));
        EXPECT_EQ(r->cell(3, 2), QStringLiteral("İnce Memed"));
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
        ASSERT_TRUE(r->selectSheet(1, &error)) << error.toStdString();
        EXPECT_EQ(r->currentSheet(), 1);
        EXPECT_EQ(r->cell(1, 1), QStringLiteral("Numara"));
    }
}

TEST(SpreadsheetReaderTest, NumbersAndDatesAsAPersonSeesThem)
{
    const struct { double v; const char* text; } numbers[] = {
        {9789750719387.0, "9789750719387"}, {45.0, "45"}, {-3.0, "-3"}, {0.25, "0,25"}, {1234.5, "1234,5"}, {0.0, "0"}};
    for (const auto& c : numbers) EXPECT_EQ(spreadsheetNumberText(c.v), QString::fromUtf8(c.text)) << c.v;

    const struct { double serial; bool y1904; const char* text; } dates[] = {
        {45000, false, "15.03.2023"}, {45000, true, "16.03.2027"}, {60, false, ""},   {61, false, "01.03.1900"},
        {59, false, "28.02.1900"},    {1, false, "01.01.1900"},    {-1, false, ""}, {40881.75, false, "04.12.2011 18:00:00"}};
    for (const auto& c : dates) EXPECT_EQ(spreadsheetDateText(c.serial, c.y1904), QString::fromUtf8(c.text)) << c.serial;
}

TEST(SpreadsheetReaderTest, SharedStringsWithRichRunsAndCustomDateFormats)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xlsx"));
    auto parts = workbookWith(
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" s="1"><v>45000</v></c><c t="str"><f>A1</f><v>Ali Veli</v></c></row></sheetData></worksheet>)");
    parts.append(QPair<QByteArray, QByteArray>{"xl/sharedStrings.xml",
                  R"(<sst><si><r><t xml:space="preserve">Ali </t></r><r><t>Veli</t></r><rPh><t>x</t></rPh></si></sst>)"});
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
    small.maxEntryBytes = 1 << 20;
    small.maxRows = 1000;

    QByteArray millionRows = "<worksheet><sheetData>";
    millionRows += "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
    millionRows += "<row r=\"1000000\"/></sheetData></worksheet>";
    QByteArray bomb = "<worksheet><sheetData>" + QByteArray(3 << 20, ' ') + "</sheetData></worksheet>";

    const struct {
        const char* name;
        QList<QPair<QByteArray, QByteArray>> parts;
        QByteArray raw; // written as is when there are no parts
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
            EXPECT_EQ(r->currentSheet(), -1);
        }
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
