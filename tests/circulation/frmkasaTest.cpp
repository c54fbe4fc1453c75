/*
 * Drives the cash window through its load and key handlers and checks what it lists, what it
 * writes to the kasa table and what it prints. Amounts are whole kuruş in the table and lira text
 * on screen and paper, so 1250 shows as 12,50 TL. F10 asks for the password and clears the balance
 * by adding an opposite entry, while Ctrl+P hands the list to the recorded reports, from which the
 * print tests draw a page or make a PDF. Dialogs run inside the key call, so their answers are set
 * up before the key is sent. Today is 10 March 2026 throughout.
 */
#include <QAction>
#include <QFontMetricsF>
#include <cmath>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include "DeskFixture.h"
#include "circulation/frmkasa.h"
#include "main/Passwords.h"
#include "main/Startup.h"
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "shared/PrintPreview.h"
#include "support/PrintedPdf.h"

namespace vk::test {

namespace {

// A cash book with entries of today, of 5 days ago and of 30 days ago, and a
// librarian with the cash permission whose password is "gizli".
class CashBoxTest : public DeskTest {
protected:
    void SetUp() override
    {
        // The base goes first, because the insert below needs the database it prepares.
        DeskTest::SetUp();
        // Index 4 is the cash permission; with it off, the window refuses both loading and F10.
        permissions[4] = true;
        // The new row's id becomes the current user, so the password prompt is checked against
        // this hash and not against plain text.
        currentUserId = insert(QStringLiteral("INSERT INTO tbuser (adi, username, sifre) VALUES ('Ayşe Kaya', 'ayse', ?)"),
                               {hashPassword(QStringLiteral("gizli"), 1000)});
    }
    void entry(qint64 kurus, const QString& date, const QString& note)
    {
        // Negative amounts are stored as 'Girdi' too, so a search for 'Çıktı' finds nothing but
        // the entries a reset wrote.
        sql(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (?, 'Girdi', 'x', ?, ?)"),
            {kurus, date, note});
    }
    // Answers the password prompt with `password` (nothing: Cancel).
    void answerPassword(std::optional<QString> password)
    {
        // The password is captured by value, because the runner is called later, when the window
        // opens its prompt and this method has long returned.
        setModalRunner([password](QDialog& d) {
            if (password) {
                // The prompt's line edit is found by its object name, so that name has to stay
                // "password".
                d.findChild<QLineEdit*>(QStringLiteral("password"))->setText(*password);
                d.accept();
            } else {
                d.reject();
            }
        });
    }
    void TearDown() override
    {
        // The runner is dropped before the base tears down, so that no later test gets this one's
        // password answer.
        setModalRunner(nullptr);
        DeskTest::TearDown();
    }
    // The sum over an empty table is NULL; ifnull makes it 0, as for the reset case that starts
    // without entries.
    qint64 balance() { return scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(); }
};

TEST_F(CashBoxTest, ListsTheLastTwentyDaysAndTheWholeBalance)
{
    // This entry is 30 days old, so it is missing from the list but still counts in the balance:
    // 1050 + 250 - 100 = 1200 kuruş, shown as 12,00 TL.
    entry(1050, QStringLiteral("2026-02-08 00:00:00"), QStringLiteral("eski"));
    entry(250, QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("Ali Yılmaz Gecikme"));
    entry(-100, QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("Geri Ödeme"));
    frmkasa& w = form<frmkasa>();
    w.Form_Load();
    ASSERT_EQ(w.DataGrid1->rowCount(), 2);
    // Row 0 is the newest entry although it was inserted last; the columns checked are 1 for the
    // amount, 4 for the date and 5 for the note.
    EXPECT_EQ(w.DataGrid1->item(0, 5)->text(), QStringLiteral("Geri Ödeme"));
    EXPECT_EQ(w.DataGrid1->item(0, 1)->text(), QStringLiteral("-1,00 TL"));
    EXPECT_EQ(w.DataGrid1->item(1, 4)->text(), QStringLiteral("05.03.2026"));
    EXPECT_EQ(w.lblKasa->text(), QStringLiteral("12,00 TL"));
    // The amount kept for a reset is the balance with its sign turned, so adding it gives zero.
    EXPECT_EQ(w.resetAmount, Money::fromKurus(-1200));
    EXPECT_EQ(w.lblUser->text(), currentUserLabel);
}

TEST_F(CashBoxTest, WrongPasswordWritesNothingAndTheProgramGoesOn)
{
    entry(50, QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("a"));
    frmkasa& w = form<frmkasa>();
    w.Form_Load();
    // Besides a plainly wrong word, these differ from "gizli" by an inner space and by case, so a
    // comparison that ignored either would be caught.
    for (const char* wrong : {"yanlis", "giz li", "GIZLI"}) {
        answerPassword(QString::fromLatin1(wrong));
        dialogs.expectMessage(MsgResult::Ok);
        w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Hatalı şifre girdiniz. Kasa hesabı sıfırlanmadı."));
    }
    // Cancel is answered without preparing a message, since giving up the prompt is not an error
    // to report.
    answerPassword(std::nullopt);
    w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
    EXPECT_EQ(balance(), 50);
    // The row count is checked beside the balance, because two entries that cancel out would leave
    // the sum at 50.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa")).toLongLong(), 1);
    EXPECT_TRUE(shell.quits.isEmpty());
}

TEST_F(CashBoxTest, RightPasswordResetsTheBalanceToExactlyZero)
{
    struct Case {
        qint64 balanceBefore;
        // The amount the reset has to write, the opposite of the balance; 0 means that no entry is
        // written.
        qint64 resetEntry;
    } cases[] = {{50, -50}, {-1234, 1234}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balanceBefore);
        // Each case starts afresh, so the permission and the user from SetUp are made again. The
        // last case relies on this: it expects no reset entry, although the two before it wrote
        // one.
        restart();
        permissions[4] = true;
        currentUserId = insert(QStringLiteral("INSERT INTO tbuser (adi, username, sifre) VALUES ('Ayşe Kaya', 'ayse', ?)"),
                               {hashPassword(QStringLiteral("gizli"), 1000)});
        // The date lies more than twenty days back, so this entry stays off the list and the reset
        // entry is the single row expected below.
        if (c.balanceBefore) entry(c.balanceBefore, QStringLiteral("2026-01-02 00:00:00"), QStringLiteral("eski"));
        frmkasa& w = form<frmkasa>();
        w.Form_Load();
        answerPassword(QStringLiteral("gizli"));
        dialogs.expectMessage(MsgResult::Yes);
        w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
        EXPECT_EQ(balance(), 0);
        EXPECT_EQ(w.lblKasa->text(), QStringLiteral("0,00 TL"));
        if (c.resetEntry) {
            // Joining the four columns checks them in one comparison; for a balance of 50 the text
            // is "-50ÇıktıKasa Sıfırlama İşlemi2026-03-10 00:00:00".
            EXPECT_EQ(scalar(QStringLiteral("SELECT miktar || girdi || bilgi || tarih FROM kasa WHERE girdi = 'Çıktı'")).toString(),
                      QString::number(c.resetEntry) + QStringLiteral("ÇıktıKasa Sıfırlama İşlemi2026-03-10 00:00:00"));
            ASSERT_EQ(w.DataGrid1->rowCount(), 1) << "the reset entry is listed";
        }
        // A second reset writes nothing.
        answerPassword(QStringLiteral("gizli"));
        // The password and the question come again even at a balance of zero; what must not come
        // is another entry.
        dialogs.expectMessage(MsgResult::Yes);
        w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa WHERE girdi = 'Çıktı'")).toLongLong(), c.resetEntry ? 1 : 0);
    }
}

TEST_F(CashBoxTest, PrintingNeedsItsPermissionAndCashNeedsTheCashPermission)
{
    entry(250, QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("Ali"));
    frmkasa& w = form<frmkasa>();
    w.Form_Load();
    EXPECT_FALSE(w.toolButtons[QStringLiteral("yazdir")]->isVisible());
    // The shortcut is tried as well as the button, because hiding a button does not by itself stop
    // its key.
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(recordedReports().empty());
    // Index 8 is the printing permission. The window is loaded again after the change, before the
    // key is tried once more.
    permissions[8] = true;
    w.Form_Load();
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].kind, QStringLiteral("Kasa"));
    ASSERT_EQ(recordedReports()[0].rows.size(), 1);
    // The amount is column 0 in the report, but column 1 in the window's grid.
    EXPECT_EQ(recordedReports()[0].rows[0][0], QStringLiteral("2,50 TL"));

    // The entry is still in the table, so the empty grid below shows that a refused load lists
    // nothing. Loading and F10 each give a message of their own, hence two prepared replies.
    permissions[4] = false;
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_Load();
    EXPECT_EQ(w.DataGrid1->rowCount(), 0);
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Kasa işlemleri yetkiniz")));
}

TEST_F(CashBoxTest, PrintedCashReportHoldsEveryListedRowUnderItsHeading)
{
    entry(123450, QStringLiteral("2026-03-09 00:00:00"), QStringLiteral("Gecikme cezası"));
    entry(-2000, QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("İade"));
    permissions[8] = true;
    frmkasa& w = form<frmkasa>();
    w.Form_Load();
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    const QStringList pages = printThroughPreview(recordedReports().back(), dialogs, root() + QStringLiteral("/kasa.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // Newest first, each amount in the money format on the line of its own note and date.
    const QStringList lines = pages[0].split(QLatin1Char('\n'));
    // Finds the first printed line holding the note and squeezes the gaps between columns to
    // single spaces, so the comparison does not depend on column positions. A note that was not
    // printed gives an empty text, which fails the comparison.
    auto lineOf = [&](const QString& note) {
        for (const QString& l : lines)
            if (l.contains(note)) return l.simplified();
        return QString();
    };
    EXPECT_EQ(lineOf(QStringLiteral("İade")), QStringLiteral("-20,00 TL Girdi x 10.03.2026 İade"));
    EXPECT_EQ(lineOf(QStringLiteral("Gecikme")), QStringLiteral("1.234,50 TL Girdi x 09.03.2026 Gecikme cezası"));
    // An absent note would give index -1 here, but the two line checks above already fail in that
    // case.
    EXPECT_LT(pages[0].indexOf(QStringLiteral("İade")), pages[0].indexOf(QStringLiteral("Gecikme")));
    // On the printer's default paper and orientation: A4 upright.
    for (const QSizeF& mm : pdfPageSizesMm(root() + QStringLiteral("/kasa.pdf"))) {
        // PDF pages are commonly sized in whole points, 595 by 842 for A4, which is about 209.9 by
        // 297.0 mm; hence the half millimetre of play.
        EXPECT_NEAR(mm.width(), 210, 0.5);
        EXPECT_NEAR(mm.height(), 297, 0.5);
    }
}

// The printed cash list carries what the window shows: a long librarian label and a long
// note whole, each within its column and short of the right end of the rules (the row
// grows to hold them), and the balance under the list.
TEST_F(CashBoxTest, PrintedCashListHoldsLongNamesAndNotesWithinTheirColumnsAndTheBalance)
{
    const QString who = QStringLiteral("Zeynep Yıldız(zeynep.yildiz)");
    const QString note = QStringLiteral("Ali Yılmaz Gecikme Bedeli Tahsilatı - kitap yırtık geldi, veliye haber verildi, "
                                        "kalan borç gelecek hafta ödenecek");
    // Written directly, because entry() puts 'x' as the collector and this test needs a long one.
    sql(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (1250, 'Girdi', ?, ?, ?)"),
        {who, QStringLiteral("2026-03-10 00:00:00"), note});
    entry(-250, QStringLiteral("2026-03-09 00:00:00"), QStringLiteral("İade"));
    permissions[8] = true;
    frmkasa& w = form<frmkasa>();
    w.Form_Load();
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    // The report has to be paginated before its pages can be counted or drawn, here on A4 in the
    // layout's own orientation.
    const auto report = buildReport(recordedReports().back());
    ASSERT_TRUE(report && report->paginate(Report::a4(report->layout().orientation)));
    ASSERT_EQ(report->pageCount(), 1);
    RecordingCanvas page;
    report->drawPage(0, page);

    const ReportControl* rule = report->layout().control(QStringLiteral("Section2"), QStringLiteral("Line1"));
    ASSERT_TRUE(rule);
    // A control's left is counted from the margin and a drawn item's from the page edge, so the
    // margin is added before they are compared.
    const double ruleEnd = report->layout().marginLeft + rule->left + rule->width;
    for (const QString& text : {who, note}) {
        SCOPED_TRACE(text.toStdString());
        const RecordingCanvas::Item* item = page.find(text);
        ASSERT_TRUE(item) << page.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_LE(item->rect.right(), ruleEnd);
        // Wider than its column, the text is given the lines it needs there.
        const QFontMetricsF fm(twipsFont(item->font));
        const double width = fm.horizontalAdvance(text);
        // Guards the test itself: if the sample text fitted on one line, the wrap and height
        // checks below would prove nothing.
        ASSERT_GT(width, item->rect.width());
        // A text 2.3 times as wide as its column needs at least 3 lines, so 3 line heights and 2
        // gaps between them. Breaking at words can take more, so the height is checked as a lower
        // bound.
        const int lines = int(std::ceil(width / item->rect.width()));
        EXPECT_TRUE(item->wrap);
        EXPECT_GE(item->rect.height(), lines * (fm.ascent() + fm.descent()) + (lines - 1) * fm.leading());
    }
    // 1250 - 250 = 1000 kuruş; the same text is then looked for on the page.
    ASSERT_EQ(w.lblKasa->text(), QStringLiteral("10,00 TL"));
    EXPECT_TRUE(page.find(QStringLiteral("Toplam Kasa Tutarı: 10,00 TL"))) << page.texts().join(QLatin1Char('|')).toStdString();
}

// The amounts a cash book holds, up to a reset of a balance far past what one entry can
// take, each print whole inside the amount column (before the "Bilgi" column), and the
// balance line whole within the rules.
TEST_F(CashBoxTest, PrintedCashListHoldsEveryAmountWholeWithinItsColumn)
{
    const qint64 amounts[] = {-99999999, -1234567, 123456789, 999999999, -4599999999999, 10000};
    qint64 sum = 0;
    for (qint64 k : amounts) {
        entry(k, QStringLiteral("2026-03-10 00:00:00"), QStringLiteral("not"));
        sum += k;
    }
    permissions[8] = true;
    frmkasa& w = form<frmkasa>();
    w.show();
    // The key press goes to the active window, unlike the direct handler calls in the other tests,
    // so the window is shown and activated first.
    QApplication::setActiveWindow(&w);
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    const auto report = buildReport(recordedReports().back());
    ASSERT_TRUE(report && report->paginate(Report::a4(report->layout().orientation)));
    RecordingCanvas page;
    report->drawPage(0, page);

    ReportLayout& lay = report->layout();
    const double columnLeft = lay.marginLeft + lay.control(QStringLiteral("Section2"), QStringLiteral("Label2"))->left;
    const double nextColumn = lay.marginLeft + lay.control(QStringLiteral("Section1"), QStringLiteral("Text2"))->left;
    const ReportControl* rule = lay.control(QStringLiteral("Section2"), QStringLiteral("Line1"));
    const double ruleEnd = lay.marginLeft + rule->left + rule->width;
    // The first two checks keep the item's box between the given edges, the last keeps the text
    // inside that box. A missing text ends this call alone, so the other amounts are still
    // checked.
    auto whole = [&](const QString& text, double left, double right) {
        SCOPED_TRACE(text.toStdString());
        const RecordingCanvas::Item* item = page.find(text);
        ASSERT_TRUE(item) << page.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_GE(item->rect.left(), left);
        EXPECT_LE(item->rect.right(), right);
        EXPECT_LE(QFontMetricsF(twipsFont(item->font)).horizontalAdvance(text), item->rect.width());
    };
    for (qint64 k : amounts) whole(Money::fromKurus(k).format(), columnLeft, nextColumn);
    // The balance line is longer than an amount, so it may run past the amount column up to the
    // end of the rule.
    whole(QStringLiteral("Toplam Kasa Tutarı: ") + Money::fromKurus(sum).format(), columnLeft, ruleEnd);
    w.close();
}

} // namespace
} // namespace vk::test
