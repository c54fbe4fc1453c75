// A workbook as a spreadsheet program saves it (every text a shared string, numbers the
// librarian typed into text-formatted cells kept as text, others stored as numbers, a
// real date cell), imported row by row: each row's outcome is checked.
#include "catalogue/TitleStore.h"
#include "import/BookImport.h"
#include "import/MemberImport.h"
#include "import/frmExcelKitapAl.h"
#include "platform/SpreadsheetReader.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <xlsxwriter.h>

namespace vk::test {
namespace {

// A cell: text (a shared string, in a text-formatted cell when `asText`), a number, or
// a date; an empty cell writes nothing.
struct Cell {
    enum Kind { Text, Number, Date } kind = Text;
    QString text;
    bool asText = false;
    double number = 0;
    lxw_datetime date{};
};
Cell t(const char* s) { return {Cell::Text, QString::fromUtf8(s)}; }
Cell typed(const char* s) { return {Cell::Text, QString::fromUtf8(s), true}; } // a number typed into a "@" cell
Cell n(double v) { return {Cell::Number, {}, false, v}; }
Cell d(int y, int m, int day) { return {Cell::Date, {}, false, 0, {y, m, day, 0, 0, 0}}; }

using Sheet = QList<QList<Cell>>;

bool writeWorkbook(const QString& path, const QList<QPair<const char*, Sheet>>& sheets)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    for (const auto& [name, rows] : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, name);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows[r].size(); ++c) {
                const Cell& cell = rows[r][c];
                if (cell.kind == Cell::Number) worksheet_write_number(ws, r, c, cell.number, nullptr);
                else if (cell.kind == Cell::Date) worksheet_write_datetime(ws, r, c, const_cast<lxw_datetime*>(&cell.date), date);
                else if (!cell.text.isEmpty())
                    worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), cell.asText ? text : nullptr);
            }
        }
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

const QList<Cell> bookHeader = {t("Barkod"), t("Kitap Adı"), t("ISBN"), t("Türü"), t("Yazarı"), t("Yayın Evi"),
                                t("Basım Yılı"), t("Demirbaş"), t("Dolap"), t("Adeti")};
const QList<Cell> memberHeader = {t("Numara"), t("Adı"), t("Soyadı"), t("Cinsiyeti"), t("Sınıfı"), t("Bitiş")};

// Sheet rows 2..10: two codes that differ only in the check digit, a number cell, letters,
// an empty key cell in the middle, a blank row, and a row below it.
const Sheet books = {
    bookHeader,
    {typed("8690000012343"), t("Çalıkuşu"), t("975-1"), t("Roman"), t("Reşat Nuri"), t("İnkılap"), n(1922), {}, t("A1"), n(2)},
    {typed("8690000012344"), t("Yanlış Kontrol"), {}, t("Roman")},
    {n(9789750719387), t("İnce Memed"), {}, t("Roman"), t("Yaşar Kemal"), {}, n(1955), {}, {}, n(1)},
    {t("ABC-12"), t("Harfli Kod")},
    {{}, t("Barkodsuz Kitap"), {}, t("Şiir")},
    {typed("0012345"), {}, {}, t("Deneme"), t("Adsız")},
    {typed("8690000012367"), t("Yaprak Dökümü"), {}, t("Roman")},
    {},
    {typed("8690000000012"), t("Okunmayan")},
};

const Sheet members = {
    memberHeader,
    {typed("12345678901"), t("Ali"), t("Yılmaz"), t("E"), t("9-A"), t("30.06.2027")},
    {n(12345678901), t("Ayşe"), t("Yılmaz"), t("K"), t("9-A"), t("30.06.2027")},
    {typed("0045"), t("Can"), t("Öz"), t("E"), t("9-A"), d(1900, 1, 1)},
    {{}, t("Numarasız"), t("Öğrenci"), t("K"), t("9-B")},
    {n(1234567890), t("Deniz"), t("Ak"), t("K"), t("10-B"), t("30.06.27")},
    {},
    {typed("777"), t("Okunmayan"), t("Üye")},
};

class SpreadsheetProgramWorkbookTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        TitleStore(*appDb()).prepareSchema();
        path = dir.filePath(QStringLiteral("okul.xlsx"));
        ASSERT_TRUE(writeWorkbook(path, {{"Kitaplar", books}, {"Üyeler", members}}));
    }
    std::unique_ptr<WorkbookReader> sheet(int index)
    {
        QString error;
        auto reader = WorkbookReader::open(path, &error);
        EXPECT_TRUE(reader && reader->selectSheet(index, &error)) << error.toStdString();
        return reader;
    }
    static ImportLayout layout(int fields)
    {
        ImportLayout l;
        for (int c = 1; c <= fields; ++c) l.columns << c;
        return l;
    }
    // Sheet row → failure code of every row the run listed as failed.
    static QMap<int, int> failed(const ImportOutcome& out)
    {
        QMap<int, int> m;
        for (const auto& f : out.failed) m[f.sheetRow] = f.code;
        return m;
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(SpreadsheetProgramWorkbookTest, EveryBookRowHasItsOutcome)
{
    auto reader = sheet(0);
    ASSERT_TRUE(reader);
    BookImport::Options o;
    o.readerOption = true; // the numbers were scanned: a code must end in its check digit
    o.user = QStringLiteral("Ayşe Kaya (ayse)");
    o.today = QDate(2026, 3, 10);
    BookImport import(*appDb(), o);
    const ImportOutcome out = runImport(*appDb(), *reader, layout(15), import, false);

    const QMap<int, int> expectedFailures = {{3, BookImport::BarcodeCheckDigit}, {5, BookImport::BarcodeNotANumber},
                                             {6, BookImport::BarcodeEmpty},      {7, BookImport::NameEmpty}};
    EXPECT_EQ(failed(out), expectedFailures);
    EXPECT_EQ(out.counts.read, 7) << "rows 2 to 8; the blank row 9 ends the run";
    EXPECT_EQ(out.counts.accepted, 3);
    const ResultSet stored = appDb()->query("SELECT barkod, adi, adet FROM kitap ORDER BY barkod");
    ASSERT_EQ(stored.count(), 3);
    const QList<QStringList> expected = {{"0869000001234", "Çalıkuşu", "2"},
                                         {"0869000001236", "Yaprak Dökümü", "1"},
                                         {"0978975071938", "İnce Memed", "1"}};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ((QStringList{stored.at(r, "barkod").toString(), stored.at(r, "adi").toString(),
                               stored.at(r, "adet").toString()}),
                  expected[r]);
    EXPECT_EQ(scalar("SELECT count(*) FROM kodlist").toInt(), 4);
    for (const auto& f : out.failed) EXPECT_FALSE(BookImport::failureTextOf(f.code).isEmpty());
}

TEST_F(SpreadsheetProgramWorkbookTest, EveryMemberRowHasItsOutcome)
{
    auto reader = sheet(1);
    ASSERT_TRUE(reader);
    MemberImport::Options o;
    o.user = QStringLiteral("Ayşe Kaya (ayse)");
    o.now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    MemberImport import(*appDb(), o);
    const ImportOutcome out = runImport(*appDb(), *reader, layout(10), import, false);

    const QMap<int, int> expectedFailures = {
        {2, MemberImport::NumberTooLong}, {3, MemberImport::NumberTooLong}, {5, MemberImport::NumberEmpty}};
    EXPECT_EQ(failed(out), expectedFailures);
    EXPECT_EQ(out.counts.read, 5) << "rows 2 to 6; the blank row 7 ends the run";
    EXPECT_EQ(out.counts.accepted, 2);
    const ResultSet stored = appDb()->query("SELECT numara, ad, bitis, bayan FROM uye ORDER BY numara");
    ASSERT_EQ(stored.count(), 2);
    EXPECT_EQ(stored.at(0, "numara").toString(), QStringLiteral("0045"));
    EXPECT_EQ(stored.at(0, "bitis").toString(), QStringLiteral("1900-01-01 00:00:00"));
    EXPECT_EQ(stored.at(1, "numara").toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(stored.at(1, "bitis").toString(), QStringLiteral("2027-06-30 00:00:00"));
    EXPECT_EQ(stored.at(1, "bayan").toInt(), 1);
}

// The same sheet through the book wizard, by its keys: the end report counts every row
// read and the failed list holds each failed row with its reason.
TEST_F(SpreadsheetProgramWorkbookTest, TheWizardReportsEveryRowRead)
{
    isAdmin = true;
    currentUserLabel = QStringLiteral("Yönetici (admin)");
    frmExcelKitapAl& w = form<frmExcelKitapAl>();
    w.show();
    dialogs.expectFile(path);
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F12);
    // The preview shows the rows a run reads: past the empty key cell, up to the blank row.
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(w.liste[1]->item(6, 2)->text(), QStringLiteral("Barkodsuz Kitap"));
    EXPECT_EQ(w.liste[1]->item(8, 2)->text(), QStringLiteral("Yaprak Dökümü"));
    EXPECT_EQ(w.liste[1]->item(9, 2), nullptr);
    QTest::keyClick(&w, Qt::Key_F12);
    w.chkBarkod->click(); // the numbers were scanned: a code must end in its check digit
    w.chkOnay->click();
    QTest::keyClick(&w, Qt::Key_F12);
    QTest::keyClick(&w, Qt::Key_F2);

    EXPECT_EQ(w.lblBilgi[0]->text(), QStringLiteral(": 7"));
    EXPECT_EQ(w.lblBilgi[1]->text(), QStringLiteral(": 3"));
    EXPECT_EQ(w.lblBilgi[2]->text(), QStringLiteral(": 4"));
    EXPECT_EQ(w.lblOkunuyor->text(), QStringLiteral("Aktarma  İşlemi Tamamlandı"));
    EXPECT_EQ(scalar("SELECT count(*) FROM kitap").toInt(), 3);
    const QStringList failedCodes = {"8690000012344", "ABC-12", "", "0012345"};
    const QStringList failedNames = {"Yanlış Kontrol", "Harfli Kod", "Barkodsuz Kitap", "--YOK--"};
    ASSERT_EQ(w.liste[0]->rowCount(), 2 + 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(w.liste[0]->item(k + 2, 1)->text(), failedCodes[k]);
        EXPECT_EQ(w.liste[0]->item(k + 2, 2)->text(), failedNames[k]);
    }
    dialogs.expectMessage(MsgResult::Ok);
    w.liste[0]->setCurrentCell(2, 1);
    w.liste_DblClick(0);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(BookImport::failureTextOf(BookImport::BarcodeCheckDigit)));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("\"8690000012344\"")));
}

} // namespace
} // namespace vk::test
