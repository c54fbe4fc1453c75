/*
 * Checks what the loan reports window prints and exports, using the loans L1 to L6 that
 * ReportsTest stores. Printing is captured as a recorded report and rendered to text, while an
 * export is read back from the workbook handed to the shell. Both work on the list chosen in
 * cmbListtip, with loans still out first and returned ones at index 1. The export handles events
 * while it runs, which lets a test act on the window in the middle of it.
 */
#include "ReportsFixture.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QDateEdit>
#include <QGroupBox>
#include <QTimer>
#include "platform/Paths.h"
#include "shared/ExcelExport.h"
#include "shared/PeriodFilter.h"
#include "support/XlsxReadBack.h"
#include "support/ListChecks.h"

namespace vk::test {
namespace {

class PrintAndExportTest : public ReportsTest {
protected:
    // The printed report of the window's last print request, as pdftotext reads it.
    QString printedText(frmRaporlar& w, const QString& name)
    {
        // Emptied first, so that the count of 1 below belongs to this key press and not to an
        // earlier print in the same test.
        clearRecordedReports();
        w.handleKey(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(recordedReports().size(), 1u);
        // EXPECT_EQ lets the function continue after a failure, and back() on an empty list would
        // be undefined.
        if (recordedReports().empty()) return {};
        // Joins the pages and squeezes runs of blanks to one space, so a table row can be matched
        // as plain text however widely its columns are set.
        return renderPdf(recordedReports().back(), name).join(QLatin1Char(' ')).simplified();
    }
};

TEST_F(PrintAndExportTest, BothListsPrintWithTheirTitlesHeadingsAndCount)
{
    frmRaporlar& w = open();
    const QString lent = printedText(w, QStringLiteral("lent.pdf"));
    EXPECT_TRUE(lent.contains(QStringLiteral("Ödünç Kitaplar Listesi")));
    EXPECT_TRUE(lent.contains(QStringLiteral("Kitap Bilgileri")));
    EXPECT_TRUE(lent.contains(QStringLiteral("İşlem Bilgileri")));
    EXPECT_TRUE(lent.contains(QStringLiteral("Veriliş Tarihi")));
    EXPECT_TRUE(lent.contains(QStringLiteral("Veren Kullanıcı")));
    // This is L4, whose title and member are both deleted: the loan must still be listed with
    // their names. The row reads barcode, copy, title, due date, member number and name, lending
    // date, librarian.
    EXPECT_TRUE(lent.contains(QStringLiteral("0000000000789 1 Eski Kitap 24.03.2026 102 Silinen Üye 10.03.2026 ") + mehmet));
    EXPECT_TRUE(lent.contains(QStringLiteral("Toplam 3 adet kayıt listelendi")));
    EXPECT_TRUE(lent.contains(QStringLiteral("Sayfa No: 1 / 1")));

    // From here the returned loans L3, L5 and L6 are printed. Changing the selection is enough; no
    // separate listing call is made.
    w.cmbListtip->setCurrentIndex(1);
    const QString back = printedText(w, QStringLiteral("back.pdf"));
    EXPECT_TRUE(back.contains(QStringLiteral("Teslim Alınan Kitap Listesi")));
    EXPECT_TRUE(back.contains(QStringLiteral("İade Tarihi")));
    EXPECT_TRUE(back.contains(QStringLiteral("Geri Alan Kullanıcı")));
    EXPECT_FALSE(back.contains(QStringLiteral("Veren Kullanıcı")));
    // The date and librarian of the return, the deleted copy included.
    EXPECT_TRUE(back.contains(QStringLiteral("0000000000456 1 Aşk-ı Memnu")));
    EXPECT_TRUE(back.contains(QStringLiteral("Ali Kaya 10.03.2026 ") + mehmet));
    EXPECT_TRUE(back.contains(QStringLiteral("Toplam 3 adet kayıt listelendi")));
}

TEST_F(PrintAndExportTest, ExportWritesTheGridAsTextRowByRow)
{
    frmRaporlar& w = open();
    w.cmbListtip->setCurrentIndex(1);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const XlsxSheet sheet = readXlsx(shell.files[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Kitap Listesi"));
    // The title spans A to K, the eleven columns of the headings below it.
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:K1")});
    EXPECT_EQ(sheet.row(2, 11), (QStringList{"Sıra", "Barkod Numarası", "Kitap SN", "Kitap Adı", "Kitap Yazarı", "Bulunduğu Dolap",
                                             "Geleceği Tarih", "Numarası", "Kitabı Ödünç Alan", "İade Tarihi", "Geri Alan Kullanıcı"}));
    // Blanks trimmed from C on, a text that looks like a formula stays text.
    EXPECT_EQ(sheet.row(3, 11), (QStringList{"1", "0000000000123", "1", "Çalıkuşu", "=1+1", "A1", "16.03.2026", "101",
                                             "Zeynep Şen", "01.03.2026", ayse}));
    EXPECT_EQ(sheet.row(5, 2), (QStringList{"3", "0000000000456"}));
    // One title row, one heading row and three loans make five, so nothing follows the last loan.
    EXPECT_EQ(sheet.lastRow, 5);
    // 49 is the spreadsheet format's built-in text format. It keeps the leading zeros of a barcode
    // such as 0000000000123.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B3")).numFmtId, 49);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("E3")).isString);
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("E3")).hasFormula);
    EXPECT_NEAR(sheet.widths.value(11), 35, 1);
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("% 100"));
    EXPECT_TRUE(w.frameBar->isHidden());
    EXPECT_TRUE(w.gridKitaplar->isEnabled());
}

TEST_F(PrintAndExportTest, EscStopsTheExportAfterAWholeRow)
{
    frmRaporlar& w = open();
    // Both start as true, the failing value, so the test also fails if the timer's steps never
    // run.
    bool closedDuring = true, criteriaOpen = true;
    // A zero timer fires when events are next processed, which happens inside the export started
    // below. The steps go in order: try to close, look at the criteria, press a key that must do
    // nothing, then Esc.
    QTimer::singleShot(0, &w, [&]() {
        w.close();
        closedDuring = !w.isVisible();
        criteriaOpen = w.Frame1->isEnabled();
        w.handleKey(Qt::Key_F5, Qt::NoModifier); // ignored while exporting
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
    });
    w.toolform_ButtonClick(QStringLiteral("excel"));
    EXPECT_FALSE(closedDuring);
    EXPECT_FALSE(criteriaOpen);
    ASSERT_EQ(shell.files.size(), 1);
    const XlsxSheet sheet = readXlsx(shell.files[0]);
    // Title, headings and one loan: the row in progress is finished before the export stops.
    EXPECT_EQ(sheet.lastRow, 3);
    EXPECT_EQ(sheet.row(3, 2), (QStringList{"1", "0000000000123"}));
    // One of three loans was written, and 1 / 3 is shown as 33.
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("% 33"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Frame1->isEnabled());
}

TEST_F(PrintAndExportTest, FailedExportLeavesNoFileAndEmptyListExportsNothing)
{
    frmRaporlar& w = open();
    // Makes the export fail at writing its file. The window must then hide the progress bar and
    // enable the grid again, just as after a success.
    ASSERT_TRUE(test::blockExportFolder());
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:Rpr01"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_TRUE(w.gridKitaplar->isEnabled());
    EXPECT_TRUE(w.frameBar->isHidden());

    // No loan was lent, returned or due on 2 February 2026, so listing for that day leaves the
    // grid empty.
    w.tarih->alt->setDate(QDate(2026, 2, 2));
    w.tarih->setKind(0);
    w.btnListele_Click();
    ASSERT_EQ(w.rowCount(), 0);
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    // The folder has not been unblocked, yet the message is about the empty list: that check comes
    // before an attempt to write.
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    EXPECT_TRUE(shell.files.isEmpty());
}

} // namespace
} // namespace vk::test
