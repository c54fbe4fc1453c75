#include "platform/Spreadsheet.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/XlsxReadBack.h"
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vk;
using vk::test::readXlsx;

namespace {

class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Paths::setRoot(dir.path());
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 7)));
    }
    void TearDown() override
    {
        Clock::reset();
        Paths::reset();
    }
    QTemporaryDir dir;
};

TEST_F(SpreadsheetTest, TextsStayTextNumbersStayNumbersAndFormatsAreKept)
{
    const QString path = dir.filePath(QStringLiteral("out/liste.xlsx"));
    SpreadsheetWriter w;
    ASSERT_TRUE(w.create(path));
    SheetStyle title;
    title.bold = true;
    title.center = true;
    SheetStyle text;
    text.textFormat = true;
    text.border = true;
    ASSERT_TRUE(w.merge(0, 0, 0, 3, QStringLiteral("Kıyı Şeridi Listesi"), title));
    ASSERT_TRUE(w.writeText(1, 1, QStringLiteral("0000000012345"), text));
    ASSERT_TRUE(w.writeText(1, 2, QStringLiteral("=HYPERLINK(\"http://x\")")));
    ASSERT_TRUE(w.writeText(1, 3, QStringLiteral("+90 555")));
    ASSERT_TRUE(w.writeNumber(1, 0, 7));
    ASSERT_TRUE(w.writeText(2, 0, QString(), text)); // an empty text keeps its format
    ASSERT_TRUE(w.setColumnWidth(2, 35));
    ASSERT_TRUE(w.close());

    const auto sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Kıyı Şeridi Listesi"));
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("A1")).bold);
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:D1")});
    EXPECT_EQ(sheet.text(QStringLiteral("B2")), QStringLiteral("0000000012345"));
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B2")).isString);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B2")).numFmtId, 49);
    for (const char* ref : {"C2", "D2"}) {
        EXPECT_TRUE(sheet.cells.value(QString::fromLatin1(ref)).isString) << ref;
        EXPECT_FALSE(sheet.cells.value(QString::fromLatin1(ref)).hasFormula) << ref;
    }
    EXPECT_EQ(sheet.text(QStringLiteral("C2")), QStringLiteral("=HYPERLINK(\"http://x\")"));
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("A2")).isString);
    EXPECT_EQ(sheet.text(QStringLiteral("A2")), QStringLiteral("7"));
    EXPECT_TRUE(sheet.cells.contains(QStringLiteral("A3")));
    EXPECT_NEAR(sheet.widths.value(3), 35.7, 0.5);
}

TEST_F(SpreadsheetTest, ANameThatCannotTakeTheWorkbookIsRefusedByNameAndLeavesNoFile)
{
    // A folder standing where the file should go: refused before anything is written.
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString path = out + QStringLiteral("/taken.xlsx");
    ASSERT_TRUE(QDir().mkpath(path));
    SpreadsheetWriter w;
    EXPECT_FALSE(w.create(path));
    EXPECT_TRUE(w.problem().startsWith(path)) << w.problem().toStdString();
    EXPECT_FALSE(w.writeText(0, 0, QStringLiteral("x")));
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.xlsx")});

    // A workbook dropped half-way leaves nothing, neither under its name nor beside it.
    const QString other = out + QStringLiteral("/yarim.xlsx");
    ASSERT_TRUE(w.create(other));
    ASSERT_TRUE(w.writeText(0, 0, QStringLiteral("x")));
    w.discard();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.xlsx")});
}

TEST_F(SpreadsheetTest, ExportPathIsInTheDocumentsFolderUnderTheTitleAndATimeStamp)
{
    const QString first = SpreadsheetWriter::exportPath(QStringLiteral("Kayıp/Kitaplar: Listesi"));
    EXPECT_EQ(first, Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane/Kayıp_Kitaplar_ Listesi 2026-03-10 09.05.07.xlsx"));
    // A second export in the same second does not overwrite the first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(first).absolutePath()));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(SpreadsheetWriter::exportPath(QStringLiteral("Kayıp/Kitaplar: Listesi")).endsWith(QStringLiteral(" (2).xlsx")));
    EXPECT_FALSE(SpreadsheetWriter::exportPath(QStringLiteral("..")).contains(QStringLiteral("/../")));
}

} // namespace
