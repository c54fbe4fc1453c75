/*
 * Drives the statistics window through keys, tab changes and list choices, and checks what its
 * grids, printed reports and exported workbooks hold. Each test opens the window through the
 * window service on a January 2026 work period. Expected summary values come from
 * StatisticsQueries on the same database, so those checks prove that the window passes on the
 * right period and book types, not that the queries count correctly. Print requests land in
 * recordedReports() and exported workbooks in shell.files. An expected message is queued in
 * dialogs before the step that raises it.
 */
#include "StatisticsFixture.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTableWidget>
#include "platform/Paths.h"
#include "preview/PageOutput.h"
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "shared/zamanAyarla.h"
#include "statistics/StatisticsWindows.h"
#include "statistics/frmIstatistik.h"
#include "support/PrintedPdf.h"
#include "support/XlsxReadBack.h"
#include "support/ListChecks.h"

namespace vk::test {
namespace {

class frmIstatistikTest : public StatisticsTest {
protected:
    void SetUp() override
    {
        // The base runs first, so that the values set here are laid over its fresh state. Period,
        // rights and window registration must all stand before open(), because the window fills
        // its summary while opening.
        StatisticsTest::SetUp();
        liveSettings().donemBaslangic = QDate(2026, 1, 1);
        liveSettings().donemBitis = QDate(2026, 1, 31);
        liveSettings().chkSinif = 1;
        permissions[8] = true;
        connectStatisticsWindows();
        clearRecordedReports();
    }
    void TearDown() override
    {
        Forms::reset();
        permissions.fill(false);
        StatisticsTest::TearDown();
    }
    // Goes through the window service by name, so the registration made in SetUp is exercised too.
    // The reference is good until Forms::reset() in TearDown.
    frmIstatistik& open()
    {
        windowServices().open(WindowRequest(QStringLiteral("frmIstatistik"), WindowMode::Beside));
        return form<frmIstatistik>();
    }
    // A cell without an item gives an empty string instead of being skipped, so the list has one
    // entry per row and entry r still belongs to grid row r.
    static QStringList column(const QTableWidget* g, int c)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Builds the requested report, checks that no layout field is left without a value, paginates
    // it, saves it as PDF and returns the text of its pages. A function with a return value cannot
    // use ASSERT, so a null report is caught by hand and gives an empty list; callers that take
    // value(0) then compare against an empty text instead of reading past the end.
    static QStringList pdfText(const ReportRequest& r, const QString& path)
    {
        auto report = buildReport(r);
        EXPECT_TRUE(report);
        if (!report) return {};
        EXPECT_EQ(unboundFields(*report), QStringList()) << r.kind.toStdString();
        EXPECT_TRUE(report->paginate(Report::a4(report->layout().orientation)));
        EXPECT_TRUE(saveReport(*report, report->layout().caption, path));
        return pdfPages(path);
    }
};

// Opening shows the work period's summary; another period shows at the refresh only.
TEST_F(frmIstatistikTest, OpensOnTheWorkPeriodAndRefreshesOnF5)
{
    frmIstatistik& w = open();
    StatisticsQueries q(*appDb());
    const StatPeriod jan = StatPeriod::between(QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(column(w.gridKitapInfo, 0), StatisticsQueries::summaryCaptions());
    EXPECT_EQ(column(w.gridKitapInfo, 1), q.summaryValues(jan, {}));
    EXPECT_EQ(w.period_->Label2->text(), QStringLiteral("01 Ocak 2026 Perşembe ile"));
    EXPECT_EQ(w.period_->Label3->text(), QStringLiteral("31 Ocak 2026 Cumartesi arasındaki kayıtlara dayalı istatistik"));
    // With the dates taken from the work period, this control has to stay disabled.
    EXPECT_FALSE(w.period_->alt->isEnabled());

    // The label follows the new kind at once while the grid keeps the January values, so the two
    // differ on purpose until F5.
    w.period_->setKind(6);
    EXPECT_EQ(w.period_->Label2->text(), QStringLiteral("Tarih sınırlaması yok"));
    EXPECT_EQ(column(w.gridKitapInfo, 1), q.summaryValues(jan, {})); // not until the refresh
    w.handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(column(w.gridKitapInfo, 1), q.summaryValues(StatPeriod::everything(), {}));

    // Unticking a type changes the member and class rows at the next refresh.
    w.handleKey(Qt::Key_F12, Qt::NoModifier);
    w.lstKitapTur[0]->item(0)->setCheckState(Qt::Checked); // Öykü alone
    w.handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(column(w.gridKitapInfo, 1), q.summaryValues(StatPeriod::everything(), {QStringLiteral("Öykü")}));

    // The count tabs follow their own lists; the yearly tab its year.
    w.cmbKitap->setCurrentIndex(1);
    // Index 1 of the combo and argument 1 of bookCounts() mean the same field, the author; the two
    // numberings have to stay in step.
    w.bookCountsByField();
    EXPECT_EQ(w.gridKitap->horizontalHeaderItem(0)->text(), QStringLiteral("Yazarı"));
    EXPECT_EQ(w.gridKitap->rowCount(), q.bookCounts(1).rows.size());
    w.tabMain->setCurrentIndex(3);
    w.cmbYil->setCurrentIndex(w.cmbYil->findText(QStringLiteral("2026")));
    w.cmbYil_Click();
    // Row 0 holds no month, so the row index is the month number: row 1 is January with 5 loans,
    // row 2 February with none, row 3 March with 3.
    EXPECT_EQ(w.gridYilSayi[0]->item(1, 1)->text(), QStringLiteral("5"));
    EXPECT_EQ(w.gridYilSayi[0]->item(3, 1)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.gridYilSayi[0]->item(2, 1)->text(), QStringLiteral("0"));
    EXPECT_EQ(w.gridYilSayi[1]->rowCount(), 4);
    // A summary refresh empties the yearly tables again.
    w.tabMain->setCurrentIndex(0);
    w.handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(w.gridYilSayi[0]->item(1, 1)->text(), QStringLiteral("0"));
    // One row is what remains of the class table without a year; the 4 rows above were this one
    // and three more.
    EXPECT_EQ(w.gridYilSayi[1]->rowCount(), 1);
}

// From the keyboard alone: Ctrl+Tab turns the tabs wherever the focus is (the window
// opens with it in the summary grid), Tab leaves a grid for the next control, and the
// arrows choose a year, which fills the yearly tables.
TEST_F(frmIstatistikTest, KeysTurnTheTabsAndChooseAYear)
{
    frmIstatistik& w = open();
    // Without an active window QApplication::focusWidget() is null and no key could be sent.
    QApplication::setActiveWindow(&w);
    // Looks up the focus anew for each key, because the previous key may have moved it. The ASSERT
    // leaves only this lambda, not the test.
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    };
    for (int i = 0; i < 4; ++i) press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.tabMain->currentIndex(), 0); // round to the summary again
    // Shift+Tab reaches Qt as Key_Backtab. One step back from tab 0 wraps round to the last tab,
    // index 3.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(w.tabMain->currentIndex(), 3);
    EXPECT_TRUE(w.cmbYil->isVisible());

    // The limit of 20 presses turns a grid that holds on to the focus into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 20 && QApplication::focusWidget() != w.cmbYil; ++i) press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.cmbYil);
    // No year is chosen at first, so the first Down lands on the earliest one, 2025, and the
    // second on 2026.
    press(Qt::Key_Down);
    EXPECT_EQ(w.cmbYil->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(w.gridYilSayi[0]->item(12, 1)->text(), QStringLiteral("1")); // December
    press(Qt::Key_Down);
    EXPECT_EQ(w.cmbYil->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(w.gridYilSayi[0]->item(1, 1)->text(), QStringLiteral("5"));
    // December drops from 1 to 0: the figures of 2025 must be replaced, not left standing where
    // 2026 has no loans.
    EXPECT_EQ(w.gridYilSayi[0]->item(12, 1)->text(), QStringLiteral("0"));
}

TEST_F(frmIstatistikTest, WithoutPrintRightNoPrintOrExport)
{
    // Withdrawn before open(), so that the window is built without the right. The keys are pressed
    // as well, since hiding the button alone would not stop the shortcuts.
    permissions[8] = false;
    frmIstatistik& w = open();
    EXPECT_FALSE(w.actYazdir->isVisible());
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_TRUE(shell.files.isEmpty());
}

// The three printed reports, rendered to PDF and read back.
TEST_F(frmIstatistikTest, PrintsSummaryAndCountReports)
{
    frmIstatistik& w = open();
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    // Copied, because the later prints in this test add to the same list.
    const ReportRequest summary = recordedReports().back();
    EXPECT_EQ(summary.kind, QStringLiteral("Istatistik"));
    const QStringList pages = pdfText(summary, root() + QStringLiteral("/s.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // Line breaks and runs of blanks from the page layout shrink to single spaces, so a caption
    // and its value can be searched for as one text.
    const QString page = pages[0].simplified();
    for (int r = 0; r < 21; ++r) {
        const QString line = w.gridKitapInfo->item(r, 0)->text() + QLatin1Char(' ') + w.gridKitapInfo->item(r, 1)->text();
        EXPECT_TRUE(page.contains(line)) << line.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("01 Ocak 2026 Perşembe ile 31 Ocak 2026 Cumartesi arasındaki kayıtlara dayalı istatistik")));

    // The member counts: the class named 10 prints as it is, with its count under "Sayı".
    w.tabMain->setCurrentIndex(2);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    const ReportRequest members = recordedReports().back();
    EXPECT_EQ(members.kind, QStringLiteral("UyeIstatistik"));
    const QString m = pdfText(members, root() + QStringLiteral("/m.pdf")).value(0).simplified();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Üye Sayıları Sınıf Sayı"))) << m.toStdString();
    // Class 10 has one member and 9-A has two. The names sort as text, which puts "10" before
    // "9-A".
    EXPECT_TRUE(m.contains(QStringLiteral("10 1 9-A 2"))) << m.toStdString();

    w.tabMain->setCurrentIndex(1);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    const QString b = pdfText(recordedReports().back(), root() + QStringLiteral("/b.pdf")).value(0).simplified();
    EXPECT_TRUE(b.contains(QStringLiteral("Kitap Türü İstatistikleri Kitap Türü Sayı Roman 3 Öykü 1"))) << b.toStdString();

    // The yearly tab has no report.
    w.tabMain->setCurrentIndex(3);
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu bilgilere ait rapor bulunamadı. Bilgileri Excel' e aktarınız"));
    // Still the three requests from the summary, member and book tabs; the yearly tab added none.
    EXPECT_EQ(recordedReports().size(), 3u);
}

TEST_F(frmIstatistikTest, ALongTieForMostReadKeepsItsCountOnThePrintedSummary)
{
    // Thirty members with two loans each in the period: a tie of thirty names.
    for (int i = 0; i < 30; ++i) {
        // The numbers run from 200 to 229, so 229 is the last name of the tie. The rows are
        // written before open(), which is when the summary is worked out.
        const qint64 m = insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES (?, 'Muhammed Ali', "
                                               "'Uzunsoyadlıoğlu', '11-C')"),
                                {QString::number(200 + i)});
        // Both days lie in the January work period, which gives each member exactly two loans.
        for (const char* day : {"2026-01-07 00:00:00", "2026-01-08 00:00:00"})
            sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma) VALUES (3, ?, ?, 1, ?)"),
                {m, QString::fromLatin1(day), QString::fromLatin1(day)});
    }
    frmIstatistik& w = open();
    int row = 0;
    // The row is found by its caption, not by a fixed index; the check after the loop stops the
    // test if no caption matches.
    while (row < w.gridKitapInfo->rowCount() && !w.gridKitapInfo->item(row, 0)->text().startsWith(QStringLiteral("En Fazla Kitap Okuyan Üye")))
        ++row;
    ASSERT_LT(row, w.gridKitapInfo->rowCount());
    const QString value = w.gridKitapInfo->item(row, 1)->text();
    ASSERT_TRUE(value.endsWith(QStringLiteral("(2 adet)"))) << value.toStdString();
    // Thirty names need 29 commas, so the grid still shows a long list and the shortening seen
    // below belongs to the printed page.
    ASSERT_GT(value.count(QLatin1Char(',')), 20);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    const QString page = printThroughPreview(recordedReports().back(), dialogs, root() + QStringLiteral("/tie.pdf")).value(0).simplified();
    // The names are cut short with "…", the count stays; the next row follows untouched.
    EXPECT_TRUE(page.contains(QStringLiteral("200-Muhammed Ali Uzunsoyadlıoğlu,"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QString(QChar(0x2026)) + QStringLiteral("(2 adet)"))) << page.toStdString();
    // The last name of the tie must be missing, which shows that the list really was cut and did
    // not just fit.
    EXPECT_FALSE(page.contains(QStringLiteral("229-Muhammed")));
    EXPECT_TRUE(page.contains(w.gridKitapInfo->item(row + 1, 0)->text() + QLatin1Char(' ') + w.gridKitapInfo->item(row + 1, 1)->text()));
}

TEST_F(frmIstatistikTest, ExportsEveryTab)
{
    frmIstatistik& w = open();
    // The summary: all 21 rows, values as text cells.
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    XlsxSheet s = readXlsx(shell.files.last());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("İstatistikler"));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A1:B1")));
    for (int r = 0; r < 21; ++r) {
        // Sheet row 1 is the title, so grid row r stands in sheet row r + 2: row 0 in row 2, row
        // 20 in row 22.
        EXPECT_EQ(s.row(r + 2, 2), (QStringList{w.gridKitapInfo->item(r, 0)->text(), w.gridKitapInfo->item(r, 1)->text()}));
        // 49 is the built-in number format for text in xlsx files.
        EXPECT_EQ(s.cells.value(QStringLiteral("B%1").arg(r + 2)).numFmtId, 49);
    }
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("% 100"));
    // The progress bar has to be hidden again once the export is done.
    EXPECT_TRUE(w.frameBar->isHidden());

    // The member counts: names as text ("10" stays text), counts as numbers.
    w.tabMain->setCurrentIndex(2);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    s = readXlsx(shell.files.last());
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("Üye Sayıları"));
    // The heading "Sınıf " ends in a blank, and the comparison is exact. Unlike the summary, this
    // sheet has a heading row, so its data starts in row 3.
    EXPECT_EQ(s.row(2, 2), (QStringList{QStringLiteral("Sınıf "), QStringLiteral("Sayısı")}));
    // Classes first, the members without a class after them.
    EXPECT_EQ(s.text(QStringLiteral("A3")), QStringLiteral("10"));
    EXPECT_TRUE(s.cells.value(QStringLiteral("A3")).isString);
    EXPECT_EQ(s.cells.value(QStringLiteral("A3")).numFmtId, 49);
    EXPECT_FALSE(s.cells.value(QStringLiteral("B3")).isString);
    EXPECT_EQ(s.text(QStringLiteral("B4")), QStringLiteral("2"));
    EXPECT_EQ(s.text(QStringLiteral("A5")), QString());

    // An empty count list: the message, and a sheet with its title only.
    w.cmbUye->setCurrentIndex(3);
    // Entry 3 counts blocked members, so clearing every block empties the list. The counts have to
    // be fetched again afterwards, because the combo was set while the old data still stood.
    sql(QStringLiteral("UPDATE uye SET bloke=0"));
    w.memberCountsByClass();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    // The message does not stop the export: a file is still written, and its title is the last
    // row.
    EXPECT_EQ(readXlsx(shell.files.last()).lastRow, 1);

    // The yearly tab: no year, no sheet; with a year both tables and the ticked types.
    w.tabMain->setCurrentIndex(3);
    // Earlier exports in this test have already left files, so only the difference tells whether a
    // new one appeared.
    const int before = int(shell.files.size());
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Rapor almak istediğiniz yılı giriniz"));
    EXPECT_EQ(shell.files.size(), before);
    w.cmbYil->setCurrentIndex(w.cmbYil->findText(QStringLiteral("2026")));
    // Item 0 is Öykü. January falls from 5 loans with all types to 2 with Roman alone, and March
    // from 3 to 2.
    w.lstKitapTur[1]->item(0)->setCheckState(Qt::Unchecked); // Roman alone
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), before + 1);
    s = readXlsx(shell.files.last());
    EXPECT_EQ(s.row(1, 2), (QStringList{QStringLiteral("Yıl:"), QStringLiteral("2026")}));
    EXPECT_EQ(s.text(QStringLiteral("A2")), QStringLiteral("Aylık Kitap Okuma İstatistikleri"));
    EXPECT_EQ(s.text(QStringLiteral("D2")), QStringLiteral("Sınıf Kitap Okuma İstatistikleri"));
    EXPECT_EQ(s.text(QStringLiteral("G2")), QStringLiteral("Filtrelenen Kitap Türleri"));
    // Months fill columns A and B, classes D and E, ticked types G, with C and F left blank
    // between them. Months start in row 4, so month n is in row n + 3: March in 6, December in 15.
    EXPECT_EQ(s.row(3, 5), (QStringList{QStringLiteral("Aylar"), QStringLiteral("Okunan Kitap Sayısı"), QString(),
                                        QStringLiteral("Sınıf "), QStringLiteral("Okunan Kitap Sayısı")}));
    EXPECT_EQ(s.row(4, 2), (QStringList{QStringLiteral("Ocak"), QStringLiteral("2")}));
    EXPECT_EQ(s.row(6, 2), (QStringList{QStringLiteral("Mart"), QStringLiteral("2")}));
    EXPECT_EQ(s.text(QStringLiteral("A15")), QStringLiteral("Aralık"));
    EXPECT_FALSE(s.cells.value(QStringLiteral("B4")).isString);
    EXPECT_TRUE(s.cells.value(QStringLiteral("D5")).isString);
    EXPECT_FALSE(s.cells.value(QStringLiteral("E5")).isString);
    EXPECT_EQ(s.text(QStringLiteral("G3")), QStringLiteral("Roman"));
    EXPECT_TRUE(s.text(QStringLiteral("G4")).isEmpty());
    // The window shows what the sheet holds.
    EXPECT_EQ(w.gridYilSayi[0]->item(1, 1)->text(), QStringLiteral("2"));
}

TEST_F(frmIstatistikTest, FailedExportShowsItsCodeAndLeavesNoFile)
{
    frmIstatistik& w = open();
    // The export folder's place is taken by a file: nothing can be written there.
    ASSERT_TRUE(test::blockExportFolder());
    dialogs.expectMessage(MsgResult::Ok);
    // Called directly instead of through F7, because its result is checked too: an empty path
    // means that no workbook was written.
    EXPECT_TRUE(w.ExcelYaz().isEmpty());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:Istatistik000")));
    EXPECT_TRUE(shell.files.isEmpty());
    // A failed export must leave the window usable, with the bar hidden and the toolbar enabled.
    EXPECT_TRUE(w.frameBar->isHidden());
    EXPECT_TRUE(w.toolAyarKaydet->isEnabled());
}

} // namespace
} // namespace vk::test
