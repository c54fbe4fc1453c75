/*
 * Prints and exports the two loan histories and reads the results back from the PDF and Excel
 * files. Each test opens a window through the window services with a number already searched, so
 * its grid holds rows from HistoryTest's sample loans. Printing records a report request, which is
 * built, paged and saved as a PDF here; exporting returns the path of the written sheet, or an
 * empty one on failure. The expected totals follow from the loans inside the work period.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include "support/PrintedPdf.h"
#include "histories/HistoryFixture.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "platform/Paths.h"
#include "preview/PageOutput.h"
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "shared/PrintPreview.h"
#include "support/XlsxReadBack.h"
#include "support/ListChecks.h"

namespace vk::test {
namespace {

// The printed reports and the Excel sheets of the two histories, read back.
class HistoryOutputTest : public HistoryTest {
protected:
    // Sets the opener's name and the number, then calls btnGoster_Click, so the window returned
    // has already searched. The name string chooses what is opened and W what is returned, so the
    // two must match.
    template <class W> W& open(const char* window, const QString& number)
    {
        WindowRequest r(QString::fromLatin1(window), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"))
            .set(QStringLiteral("txtAra"), number)
            .call(QStringLiteral("btnGoster_Click"), QVariant());
        EXPECT_TRUE(windowServices().open(r));
        return form<W>();
    }
    // Returns an empty string when no report was built, so the callers' text checks fail too. The
    // report is paged on A4 in its own orientation before it is saved, and blanks are collapsed so
    // that a printed row compares as single-spaced text.
    QString pdfText(const ReportRequest& r, const char* name)
    {
        auto report = buildReport(r);
        EXPECT_TRUE(report);
        if (!report) return {};
        EXPECT_EQ(unboundFields(*report), QStringList()) << r.kind.toStdString();
        EXPECT_TRUE(report->paginate(Report::a4(report->layout().orientation)));
        const QString path = root() + QLatin1Char('/') + QLatin1String(name);
        EXPECT_TRUE(saveReport(*report, report->layout().caption, path));
        return test::pdfPages(path).join(QLatin1Char(' ')).simplified();
    }
};

TEST_F(HistoryOutputTest, ReportsPrintIdentityPeriodHeadingsRowsAndCount)
{
    // The short 111 finds the book whose stored number is 0000000000111, and the report prints the
    // stored form.
    frmKunye& book = open<frmKunye>("frmKunye", QStringLiteral("111"));
    book.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest& br = recordedReports().back();
    EXPECT_EQ(br.kind, QStringLiteral("Kitap Künyesi"));
    EXPECT_EQ(buildReport(br)->layout().orientation, Orientation::PrinterDefault);
    const QString b = pdfText(br, "kitap.pdf");
    // The total of 4 includes a loan to the deleted member Can Öz and one still out, while L10 of
    // 2025-12-31 falls before the period.
    for (const char* part : {"Kitap Künyesi", "Barkod Numarası : 0000000000111", "Kitap Adı : Çalıkuşu", "Yazarı : Reşat Nuri",
                             "01 Ocak 2026 Perşembe ile 30 Haziran 2026 Salı arasındaki kayıtlar",
                             "Numarası Adı Soyadı Sınıfı Veriliş T. Ödünç Veren",
                             "100 Ali Kaya 9-A 05.01.2026 Ayla Yıldız(ayla)", "102 Can Öz 8 09.03.2026 Ayla Yıldız(ayla)",
                             "Toplam 4 adet kayıt listelendi", "Sayfa: 1 / 1", "Tarih:10.03.2026"})
        EXPECT_TRUE(b.contains(QString::fromUtf8(part))) << part << "\n" << b.toStdString();

    // The class word follows the grid: groups print "Grubu".
    liveSettings().chkSinif = 0;
    book.close();
    frmKunye& grouped = open<frmKunye>("frmKunye", QStringLiteral("111"));
    // The toolbar button is used where the first report used Ctrl+P, so both ways of printing are
    // covered.
    grouped.toolform_ButtonClick(QStringLiteral("yazdir"));
    EXPECT_TRUE(pdfText(recordedReports().back(), "grup.pdf").contains(QStringLiteral("Adı Soyadı Grubu Veriliş T.")));

    frmKunyeUye& member = open<frmKunyeUye>("frmKunyeUye", QStringLiteral("100"));
    member.handleKey(Qt::Key_P, Qt::ControlModifier);
    const ReportRequest& mr = recordedReports().back();
    EXPECT_EQ(mr.kind, QStringLiteral("Üye Künyesi"));
    EXPECT_EQ(buildReport(mr)->layout().orientation, Orientation::Landscape);
    const QString m = pdfText(mr, "uye.pdf");
    // Loans still out are not listed for a member: of Ali Kaya's five in the period, L13 and L15
    // are out, which leaves L1, L11 and L12. The deleted title Eski Kitap is among them.
    for (const char* part : {"Üye Künyesi", "Üye Numarası : 100", "Adı Soyadı : Ali Kaya", "Sınıfı/Grubu : 9-A",
                             "Barkod Kitap Adı Yazarı Türü Veriliş T. Ödünç Veren",
                             "0000000000111 Çalıkuşu Reşat Nuri Roman 05.01.2026 Ayla Yıldız(ayla)",
                             "0000000000222 Eski Kitap Eski Yazar Tarih 04.03.2026 Bora Tan(bora)",
                             "Toplam 3 adet kayıt listelendi", "Sayfa: 1 / 1"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(part))) << part << "\n" << m.toStdString();
}

TEST_F(HistoryOutputTest, ExportsWriteTheListAsText)
{
    // Blanks around texts: kept in the first two exported columns, trimmed after them.
    sql(QStringLiteral("UPDATE uye SET sinif=' 9-A ', soyadi='Kaya  ' WHERE id=?"), {m1});
    sql(QStringLiteral("UPDATE kitap SET yazari='  Reşat Nuri ', adi=' Çalıkuşu' WHERE id=?"), {t1});
    sql(QStringLiteral("UPDATE uye SET numara='00100' WHERE id=?"), {m1});

    frmKunye& book = open<frmKunye>("frmKunye", QStringLiteral("111"));
    book.txtAra->setText(QStringLiteral("  0000000000111 ")); // the box as it reads now
    const QString bookPath = book.ExcelYaz();
    ASSERT_FALSE(bookPath.isEmpty());
    EXPECT_EQ(shell.files, QStringList{bookPath});
    XlsxSheet s = readXlsx(bookPath);
    ASSERT_TRUE(s.ok);
    // Of the two blanks after the colon, one belongs to the caption and one to the stored title '
    // Çalıkuşu'. The number comes from the box with its outer blanks removed.
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("Kitap Künyesi:  Çalıkuşu(0000000000111)"));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A1:F1")));
    EXPECT_EQ(s.row(2, 6), (QStringList{"Sıra No", "Numarası", "Adı Soyadı", "Sınıfı", "Veriliş T.", "Ödünç Veren"}));
    EXPECT_EQ(s.row(3, 6), (QStringList{"1", "00100", "Ali Kaya  ", "9-A", "05.01.2026", "Ayla Yıldız(ayla)"}));
    EXPECT_EQ(s.lastRow, 6);
    EXPECT_FALSE(s.cells.value(QStringLiteral("A3")).isString);
    EXPECT_TRUE(s.cells.value(QStringLiteral("B3")).isString);
    // Format 49 is Excel's built-in text format. B3 keeps its leading zeros without it because the
    // cell holds a string.
    EXPECT_NE(s.cells.value(QStringLiteral("B3")).numFmtId, 49); // the member number gets no text format
    EXPECT_NEAR(s.widths.value(6), 45, 1);
    EXPECT_EQ(book.frameBar->lblyuzdeBar->text(), QStringLiteral("% 100"));
    EXPECT_TRUE(book.frameBar->isHidden());
    book.close();

    frmKunyeUye& member = open<frmKunyeUye>("frmKunyeUye", QStringLiteral("00100"));
    s = readXlsx(member.ExcelYaz());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text(QStringLiteral("A1")), QStringLiteral("Üye Künyesi: Ali Kaya  (00100)"));
    EXPECT_TRUE(s.merges.contains(QStringLiteral("A1:G1")));
    EXPECT_EQ(s.row(2, 7), (QStringList{"Sıra No", "Barkod", "Kitap Adı", "Yazarı", "Türü", "Veriliş T.", "Ödünç Veren"}));
    EXPECT_EQ(s.row(3, 7),
              (QStringList{"1", "0000000000111", " Çalıkuşu", "Reşat Nuri", "Roman", "05.01.2026", "Ayla Yıldız(ayla)"}));
    EXPECT_EQ(s.cells.value(QStringLiteral("B3")).numFmtId, 49); // leading zeros kept as text
    EXPECT_EQ(s.lastRow, 5);
}

TEST_F(HistoryOutputTest, StoppedFailedAndEmptyExports)
{
    frmKunye& w = open<frmKunye>("frmKunye", QStringLiteral("111"));
    // Esc during the export: the row being written ends, then the sheet stops there.
    QTimer::singleShot(0, &w, [&w]() {
        // The zero timer fires once the export lets events run, so this sees the window in the
        // middle of its work, with the toolbar locked.
        EXPECT_FALSE(w.toolform->isEnabled());
        w.handleKey(Qt::Key_Escape, Qt::NoModifier);
    });
    const QString path = w.ExcelYaz();
    XlsxSheet s = readXlsx(path);
    ASSERT_TRUE(s.ok);
    // The title line, the heading line and one of the four loans: the sheet is cut short but still
    // reads as a valid file.
    EXPECT_EQ(s.lastRow, 3);
    EXPECT_EQ(s.text(QStringLiteral("A3")), QStringLiteral("1"));
    EXPECT_TRUE(w.isVisible()); // Esc stopped the export, it did not close the window
    EXPECT_TRUE(w.toolform->isEnabled());
    EXPECT_TRUE(w.frameBar->isHidden());

    // The export folder cannot be made: the error box with the window's code, no file.
    ASSERT_TRUE(test::blockExportFolder());
    // Cleared so that the check below sees just what the failed export hands over.
    shell.files.clear();
    // The reply is set up before the call because the error box appears inside ExcelYaz.
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(w.ExcelYaz().isEmpty());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:KitapKunye01")));
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_TRUE(w.frameBar->isHidden());
    EXPECT_TRUE(w.toolform->isEnabled());
}

} // namespace
} // namespace vk::test
