/*
 * Checks the writing side of spreadsheets: what lands in the .xlsx file, which name an export
 * gets, and what happens when the place cannot take it. The fixture points the program's folders
 * at a temporary root and stops the clock, so paths and time stamps are predictable. Written
 * workbooks are read back through a separate helper that exposes types, formats and merges. The
 * refusal tests put awkward things where the file or folder should be, then check the writer's
 * problem text and that nothing was left behind.
 */
#include "platform/Spreadsheet.h"
#include "platform/ChosenFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/Watchdog.h"
#include "support/XlsxReadBack.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace vk;
using vk::test::readXlsx;
using vk::test::Watchdog;

namespace {

// Root and clock are settings shared by the whole process, so TearDown must reset both or later
// tests would run with a deleted folder and a stopped clock.
class SpreadsheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Paths::setRoot(dir.path());
        // Fixes the stamp in export names to "2026-03-10 09.05.07"; two exports in one test
        // therefore always compete for the same name.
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
    // The folder "out" does not exist yet, so create has to make it.
    const QString path = dir.filePath(QStringLiteral("out/liste.xlsx"));
    SpreadsheetWriter w;
    ASSERT_TRUE(w.create(path));
    SheetStyle title;
    title.bold = true;
    title.center = true;
    SheetStyle text;
    text.textFormat = true;
    text.border = true;
    // The arguments are first row, first column, last row and last column, from 0, so this covers
    // A1:D1. The text and its style are expected in A1.
    ASSERT_TRUE(w.merge(0, 0, 0, 3, QStringLiteral("Kıyı Şeridi Listesi"), title));
    ASSERT_TRUE(w.writeText(1, 1, QStringLiteral("0000000012345"), text));
    // This and the next text begin with = and +, which a spreadsheet takes as the start of a
    // formula when typed. They must be stored as strings with no formula attached.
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
    // 49 is the built-in number format for text (@), which keeps a spreadsheet from turning the
    // digits into a number when the cell is edited.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B2")).numFmtId, 49);
    for (const char* ref : {"C2", "D2"}) {
        EXPECT_TRUE(sheet.cells.value(QString::fromLatin1(ref)).isString) << ref;
        EXPECT_FALSE(sheet.cells.value(QString::fromLatin1(ref)).hasFormula) << ref;
    }
    EXPECT_EQ(sheet.text(QStringLiteral("C2")), QStringLiteral("=HYPERLINK(\"http://x\")"));
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("A2")).isString);
    EXPECT_EQ(sheet.text(QStringLiteral("A2")), QStringLiteral("7"));
    EXPECT_TRUE(sheet.cells.contains(QStringLiteral("A3")));
    // Column index 2 is column 3 in the file. The stored width includes some padding on top of the
    // 35 asked for, hence the tolerance.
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
    // After a failed create the writer must refuse further calls without crashing, so a caller who
    // checks just the result of close still learns of the failure.
    EXPECT_FALSE(w.writeText(0, 0, QStringLiteral("x")));
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(QFileInfo(path).isDir());
    // Hidden entries are listed too, because a temporary file left beside the target could be a
    // dot file.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.xlsx")});

    // A workbook dropped half-way leaves nothing, neither under its name nor beside it.
    const QString other = out + QStringLiteral("/yarim.xlsx");
    // The same writer is used again, so a failed create must not block the next one.
    ASSERT_TRUE(w.create(other));
    ASSERT_TRUE(w.writeText(0, 0, QStringLiteral("x")));
    w.discard();
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.xlsx")});
}

TEST_F(SpreadsheetTest, ExportPathIsInTheDocumentsFolderUnderTheTitleAndATimeStamp)
{
    const QString first = SpreadsheetWriter::exportPath(QStringLiteral("Kayıp/Kitaplar: Listesi"));
    // Slash and colon in the title become underscores. A slash left in place would split the title
    // into a folder and a file name.
    EXPECT_EQ(first, Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane/Kayıp_Kitaplar_ Listesi 2026-03-10 09.05.07.xlsx"));
    // A second export in the same second does not overwrite the first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(first).absolutePath()));
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(SpreadsheetWriter::exportPath(QStringLiteral("Kayıp/Kitaplar: Listesi")).endsWith(QStringLiteral(" (2).xlsx")));
    // A title of two dots must not turn into a path step that leads out of the export folder.
    EXPECT_FALSE(SpreadsheetWriter::exportPath(QStringLiteral("..")).contains(QStringLiteral("/../")));
}

// Whatever stands at the export folder, an export is answered at once. A folder it cannot
// search or write, or another login's, takes nothing: the problem names the folder, its
// owner and the cause; the same sentence refuses a report or a print job whose chosen
// folder cannot be reached.
TEST_F(SpreadsheetTest, AnExportFolderThatCannotBeUsedIsRefusedAtOnceNamingFolderOwnerAndCause)
{
    const bool asRoot = ::geteuid() == 0;
    const uid_t other = 54321; // a user id no account has, standing in for another login
    const QString docs = Paths::documentsDir();
    const QString folder = SpreadsheetWriter::exportFolder();
    const QString me = loginName(::geteuid());
    // One way to spoil the folder. make sets it up and returns false if that failed, so a broken
    // setup is not mistaken for a refusal. needsRoot and notAsRoot pick the rows that mean
    // something for the current user; no single run covers them all.
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString owner; // the login the refusal names
        QString cause;
        bool needsRoot = false; // another login's folder is made with chown
        bool notAsRoot = false; // root may enter and write every folder
    };
    // The loop is a link whose target is its own name, so following it never ends at a folder. The
    // last case closes the documents folder above, yet the refusal must still name the export
    // folder and give the same cause.
    const std::vector<Case> cases{
        {"a link loop", [&] { return QFile::link(folder, folder); }, me, QStringLiteral("bağlantı döngüsü")},
        {"another login's folder closed to others (0700)",
         [&] {
             return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(folder).constData(), other, other) == 0;
         },
         loginName(other), QStringLiteral("bu oturumun kendi klasörü değil"), true},
        {"another login's link to a folder of this login",
         [&] {
             const QString mine = docs + QStringLiteral("/benim");
             return QDir().mkpath(mine) && QFile::link(mine, folder) &&
                    ::lchown(QFile::encodeName(folder).constData(), other, other) == 0;
         },
         loginName(other), QStringLiteral("başka bir kullanıcının koyduğu"), true},
        {"a folder of this login it may not enter",
         [&] { return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0) == 0; }, me,
         QStringLiteral("girme ya da yazma izni yok"), false, true},
        {"a documents folder it may not enter",
         [&] { return QDir().mkpath(docs) && ::chmod(QFile::encodeName(docs).constData(), 0) == 0; }, me,
         QStringLiteral("girme ya da yazma izni yok"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(QFile::encodeName(docs).constData(), 0700);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // The modes are reset first because a folder with mode 0 can be neither listed nor
        // entered. The link is then removed by itself before the recursive removal; with the link
        // still there, that call could work on the link's target instead.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir().mkpath(docs);
        // Skips one row and says so. GTEST_SKIP would leave the whole test and drop the remaining
        // rows.
        if ((c.needsRoot && !asRoot) || (c.notAsRoot && asRoot)) {
            std::cout << "[ SKIPPED ] " << c.what
                      << (asRoot ? ": root may enter every folder\n" : ": needs root to give a folder to another login (chown)\n");
            continue;
        }
        ASSERT_TRUE(c.make());
        SpreadsheetWriter w;
        {
            // The inner block ends the watchdog as soon as create returns, so the checks below are
            // not timed.
            const Watchdog guard(std::string("an export into ") + c.what);
            EXPECT_FALSE(w.create(SpreadsheetWriter::exportPath(QStringLiteral("Kitap Listesi"))));
        }
        const QString text = w.problem();
        // The quotes pin the folder itself; a longer path that merely begins with the folder would
        // not match.
        EXPECT_TRUE(text.contains(QLatin1Char('"') + folder + QLatin1Char('"'))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.owner)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
        // A report saved or printed into such a folder is refused the same way.
        const QString report = chosenFileRefusal(folder + QStringLiteral("/rapor.pdf"));
        if (QByteArray(c.what).startsWith("another")) {
            EXPECT_TRUE(report.isEmpty()) << "a person may choose another's folder; only an export needs a folder of its own";
        } else {
            EXPECT_TRUE(report.contains(c.cause)) << report.toStdString();
        }
        ::chmod(QFile::encodeName(docs).constData(), 0700);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        // The modes are opened again above so that the listing can see inside. isDir follows
        // links, so for the foreign link this lists the target folder, while a link loop is no
        // folder and is passed over.
        if (QFileInfo(folder).isDir()) {
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
                << "nothing made there, nor at a link's target";
        }
    }
}

// The free-name search ends: after " (2)" to " (99)" an export takes a name with a random
// part, which nobody can make ahead of it, and writes there.
TEST_F(SpreadsheetTest, AfterTheNumberedNamesAnExportTakesANameNobodyCanForesee)
{
    // Nothing has been created yet and the clock stands still, so this is the plain name without a
    // number.
    const QString first = SpreadsheetWriter::exportPath(QStringLiteral("Liste"));
    const QString base = first.chopped(5); // without ".xlsx"
    ASSERT_TRUE(QDir().mkpath(SpreadsheetWriter::exportFolder()));
    // Takes the plain name at n = 1 and then " (2)", " (3)" and so on up to the last number the
    // search tries, so no numbered name is left free.
    for (int n = 1; n <= SpreadsheetWriter::kNumberedNames; ++n) {
        QFile f(n == 1 ? first : base + QStringLiteral(" (%1).xlsx").arg(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString next = SpreadsheetWriter::exportPath(QStringLiteral("Liste"));
    // The base is escaped because it contains dots, as in "09.05.07", which would otherwise match
    // any character. The random part is ten lowercase hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(base) +
                                   QStringLiteral(" [0-9a-f]{10}\\.xlsx$"))
                    .match(next)
                    .hasMatch())
        << next.toStdString();
    // No file was made between the two calls, so a different answer shows that the name is drawn
    // afresh and does not follow from what lies in the folder.
    EXPECT_NE(SpreadsheetWriter::exportPath(QStringLiteral("Liste")), next);
    SpreadsheetWriter w;
    ASSERT_TRUE(w.create(next)) << w.problem().toStdString();
    ASSERT_TRUE(w.writeText(0, 0, QStringLiteral("x")));
    ASSERT_TRUE(w.close()) << w.problem().toStdString();
    EXPECT_TRUE(QFileInfo(next).isFile());
}

} // namespace
