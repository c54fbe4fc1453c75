/*
 * Checks the cash list window: which entries each kind of period brings up, who may print or
 * export them, and what happens to the main window and an open preview when the list closes. The
 * tests share eight dated entries written by the fixture and drive frmKasaListe through its
 * handlers and keys. Results are read back from the table, the recorded report, the printed PDF or
 * the written workbook. Where permission 8 is granted to a list already open, Form_Load runs again
 * before the key is tried.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include "DeskFixture.h"
#include "circulation/CirculationWindows.h"
#include "circulation/frmKasaListe.h"
#include "main/Startup.h"
#include "shared/ExcelExport.h"
#include "support/XlsxReadBack.h"
#include "shared/PrintPreview.h"
#include "support/PrintedPdf.h"
#include "preview/PreviewWindows.h"
#include "preview/frmRapor.h"
#include <QTest>
#include "shared/zamanAyarla.h"

namespace vk::test {

namespace {

// Entries around Tuesday 10 March 2026, each named by its note; written out of date
// order so that the list's order shows.
class CashListTest : public DeskTest {
protected:
    void SetUp() override
    {
        // Permission 8 stays off here, so the tests that print or export grant it themselves and
        // can first check the refusal.
        DeskTest::SetUp();
        permissions[4] = true;
        // The dates sit on the edges of the periods: 9 and 15 March are the Monday and Sunday of
        // the week of the 10th, and the 16th is the first day outside it. The entry of 10 March
        // 2025 shares day and month with today, so a filter that ignored the year would list it.
        const char* const rows[][2] = {{"2026-07-01", "temmuz"}, {"2026-03-10", "bugün-1"}, {"2026-03-15", "pazar"},
                                       {"2026-03-09", "pazartesi"}, {"2026-03-10", "bugün-2"}, {"2026-03-16", "gelecek-hafta"},
                                       {"2026-02-20", "şubat"}, {"2025-03-10", "geçen-yıl"}};
        // Amounts are in hundredths, so 100 prints as 1,00 TL. The notes hold Turkish letters and
        // are read as UTF-8.
        for (const auto& r : rows)
            sql(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (100, 'Girdi', 'x', ?, ?)"),
                QVariantList{QString(QString::fromLatin1(r[0]) + QStringLiteral(" 00:00:00")), QString::fromUtf8(r[1])});
    }
    // Column 5 holds the note, so the result names the entries in the order shown.
    QStringList listed(frmKasaListe& w)
    {
        QStringList notes;
        for (int r = 0; r < w.DataGrid1->rowCount(); ++r) notes << w.DataGrid1->item(r, 5)->text();
        return notes;
    }
};

TEST_F(CashListTest, EachPeriodKindListsItsEntriesInDateOrder)
{
    // These two days bound period kind 5, checked further down.
    liveSettings().donemBaslangic = QDate(2026, 2, 1);
    liveSettings().donemBitis = QDate(2026, 3, 9);
    frmKasaListe& w = form<frmKasaListe>();
    w.Form_Load();
    EXPECT_EQ(listed(w), (QStringList{"bugün-1", "bugün-2"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("Toplam 2 adet kayıt listelendi"));
    EXPECT_EQ(w.period->Label3->text(), QStringLiteral("Tarihdeki kayıtlar"));

    // Kind 1 is the week from Monday to Sunday, both included: the 9th and the 15th are in, the
    // 16th is out.
    w.cmbsinirtur_Click(1);
    EXPECT_EQ(listed(w), (QStringList{"pazartesi", "bugün-1", "bugün-2", "pazar"}));
    w.period->ay_yil->setDate(QDate(2025, 2, 3)); // February, of the current year
    w.cmbsinirtur_Click(2);
    EXPECT_EQ(listed(w), (QStringList{"şubat"}));
    // The picker still holds February 2025. The month kind took only its month, while the year
    // kind takes its year and so finds the single entry of 2025.
    w.cmbsinirtur_Click(3);
    EXPECT_EQ(listed(w), (QStringList{"geçen-yıl"}));
    w.period->ay_yil->setDate(QDate(2026, 3, 1));
    w.cmbsinirtur_Click(3);
    EXPECT_EQ(listed(w), (QStringList{"şubat", "pazartesi", "bugün-1", "bugün-2", "pazar", "gelecek-hafta", "temmuz"}));

    // A range given backwards, then one date.
    w.period->alt->setDate(QDate(2026, 3, 16));
    w.period->ust->setDate(QDate(2026, 3, 15));
    // The bounds are put in order for the query and the caption, but the pickers keep their
    // values: the single date listed next is the 16th, still in the first picker.
    w.cmbsinirtur_Click(4);
    EXPECT_EQ(listed(w), (QStringList{"pazar", "gelecek-hafta"}));
    EXPECT_TRUE(w.period->Label2->text().startsWith(QStringLiteral("15 Mart 2026")));
    w.tektrh_Click(false);
    EXPECT_EQ(w.period->cmbsinirtur->itemText(4), QStringLiteral("Bu Tarih"));
    w.btnGoster_Click();
    EXPECT_EQ(listed(w), (QStringList{"gelecek-hafta"}));

    // The last day of the term counts: the entry of 9 March is listed, those of the 10th are not.
    w.cmbsinirtur_Click(5);
    EXPECT_EQ(listed(w), (QStringList{"şubat", "pazartesi"}));
    EXPECT_FALSE(w.period->alt->isEnabled());
    w.cmbsinirtur_Click(6);
    EXPECT_EQ(listed(w).size(), 8);
    EXPECT_EQ(listed(w).first(), QStringLiteral("geçen-yıl"));
    EXPECT_EQ(w.period->Label2->text(), QStringLiteral("Tarih sınırlaması yok"));

    // A new day in the picker lists only when asked.
    w.period->alt->setDate(QDate(2026, 3, 10));
    w.cmbsinirtur_Click(0);
    w.period->alt->setDate(QDate(2026, 1, 1));
    EXPECT_EQ(listed(w).size(), 2);
    // F5 reads the picker again; no entry is dated 1 January 2026, so the count falls from 2 to 0.
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(listed(w).size(), 0);
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("Toplam 0 adet kayıt listelendi"));
}

TEST_F(CashListTest, OpenedFromTheCashBoxOrTheMainWindowAndPrinted)
{
    connectCirculationWindows();
    // Counts the returns to the main window. Closing the list opened with kasaGoster true must
    // leave it at 0; Escape in the one opened with false brings it to 1.
    int mainShown = 0;
    windowServices().setMainWindowShower([&mainShown] { ++mainShown; });
    bool modal = false;
    setModalRunner([&modal](QDialog& d) {
        modal = true;
        d.reject();
    });
    windowServices().open(WindowRequest(QStringLiteral("frmKasaListe"), WindowMode::Modal).set(QStringLiteral("kasaGoster"), true));
    EXPECT_TRUE(modal);
    EXPECT_EQ(mainShown, 0);
    setModalRunner(nullptr);
    windowServices().open(WindowRequest(QStringLiteral("frmKasaListe"), WindowMode::Beside).set(QStringLiteral("kasaGoster"), false));
    frmKasaListe& w = form<frmKasaListe>();
    EXPECT_FALSE(w.toolButtons[QStringLiteral("yazdir")]->isVisible());
    // The shortcut has to be refused as well as the button hidden, since a key press does not go
    // through the button.
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(recordedReports().empty());
    permissions[8] = true;
    w.Form_Load();
    w.Form_KeyDown(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].kind, QStringLiteral("Kasa2"));
    // After Form_Load the list is on today's entries, so the report has two rows and not eight.
    EXPECT_EQ(recordedReports()[0].rows.size(), 2);
    // Printed, the list holds its rows in its order.
    const QString printed = printThroughPreview(recordedReports()[0], dialogs, root() + QStringLiteral("/kasa2.pdf")).join(QLatin1Char(' '));
    EXPECT_TRUE(printed.simplified().contains(QStringLiteral("1,00 TL Girdi x 10.03.2026 bugün-1")));
    EXPECT_LT(printed.indexOf(QStringLiteral("bugün-1")), printed.indexOf(QStringLiteral("bugün-2")));
    // and the count the window shows under it.
    EXPECT_TRUE(printed.simplified().contains(QStringLiteral("Toplam 2 adet kayıt listelendi"))) << printed.toStdString();
    w.Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(mainShown, 1);
}

TEST_F(CashListTest, APreviewOpenedFromTheModalListAnswersKeys)
{
    connectCirculationWindows();
    connectPreviewWindows();
    permissions[8] = true;
    // Both stay 0 if no preview opens or it never becomes active, and the check that the first
    // zoom is above 0 then fails instead of passing unnoticed.
    double before = 0, after = 0;
    setModalRunner([&](QDialog& d) {
        // The list as the cash box opens it: modal, blocking every window but its own.
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        QTest::keyClick(&d, Qt::Key_P, Qt::ControlModifier);
        frmRapor* preview = openPreview();
        if (preview && QTest::qWaitForWindowActive(preview)) {
            before = preview->zoom();
            // Keys as the window system delivers them: a blocked window gets none.
            QTest::keyClick(preview->windowHandle(), Qt::Key_Minus, Qt::ControlModifier);
            after = preview->zoom();
        }
        // The list is closed while its preview is still open, which the check after the runner
        // depends on.
        d.reject();
    });
    windowServices().open(WindowRequest(QStringLiteral("frmKasaListe"), WindowMode::Modal).set(QStringLiteral("kasaGoster"), true));
    setModalRunner(nullptr);
    // The list closed, its preview stays open.
    EXPECT_TRUE(openPreview() && openPreview()->isVisible());
    closePreview();
    setPrintPreview(nullptr);
    EXPECT_GT(before, 0.0);
    EXPECT_LT(after, before);
}

TEST_F(CashListTest, ExportWritesAmountsAsMoneyAndNotesAsText)
{
    // The oldest entry of all, so it comes first in date order and lands in sheet row 3. The
    // spaces around the name and the note are there to be trimmed, and the note looks like a
    // formula.
    sql(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (123450, 'Girdi', ' ayşe ', "
                       "'2024-01-01 00:00:00', ' =1+1 ')"));
    frmKasaListe& w = form<frmKasaListe>();
    w.Form_Load();
    // Kind 6 has no date limit; today's list would leave out the entry of 2024.
    w.cmbsinirtur_Click(6);
    EXPECT_FALSE(w.toolButtons[QStringLiteral("excel")]->isVisible()); // export needs permission 8
    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(shell.files.isEmpty());

    permissions[8] = true;
    w.Form_Load();
    w.cmbsinirtur_Click(6);
    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = readXlsx(shell.files[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Kasa Listesi"));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:F1")});
    EXPECT_EQ(sheet.row(2, 6), (QStringList{"Sıra No", "Miktar", "Bilgi", "Kullanıcı", "Tarih", "Açıklama"}));
    // 123450 hundredths become the number 1234.5, and 45292 is the spreadsheet day number of 1
    // January 2024.
    EXPECT_EQ(sheet.row(3, 6), (QStringList{"1", "1234.5", "Girdi", "ayşe", "45292", "=1+1"}));
    // Title in row 1, headings in row 2, then nine entries in rows 3 to 11.
    EXPECT_EQ(sheet.lastRow, 11);
    const XlsxCell amount = sheet.cells.value(QStringLiteral("B3"));
    EXPECT_FALSE(amount.isString);
    // Number formats a workbook defines itself are numbered from 164 up; lower ids are built in.
    EXPECT_GE(amount.numFmtId, 164); // the own money format
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("E3")).isString);
    EXPECT_GE(sheet.cells.value(QStringLiteral("E3")).numFmtId, 164);
    const XlsxCell note = sheet.cells.value(QStringLiteral("F3"));
    EXPECT_TRUE(note.isString);
    EXPECT_FALSE(note.hasFormula);
    EXPECT_NEAR(sheet.widths.value(1), 8, 1); // the writer adds its padding
    EXPECT_FALSE(w.frameBar->isVisible());

    // An empty list says so and writes nothing.
    sql(QStringLiteral("DELETE FROM kasa"));
    // Deleting the rows does not touch the table on screen, so the list is read again before the
    // export is tried.
    w.btnGoster_Click();
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    // Still the one file from the export above.
    EXPECT_EQ(shell.files.size(), 1);
}

} // namespace
} // namespace vk::test
