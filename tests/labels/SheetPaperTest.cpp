#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTextEdit>
#include "labels/LabelFixture.h"
#include "shared/Session.h"
#include "support/PrintedPdf.h"

using namespace vk;
using namespace vk::test;

namespace {
// What the system's print dialog does to a paper it does not list: it falls back to Letter.
void dialogFallsBackToLetter(QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); }

void expectPaper(const QList<QSizeF>& pages, const QSizeF& mm, const char* what)
{
    ASSERT_FALSE(pages.isEmpty()) << what;
    for (const QSizeF& p : pages) {
        EXPECT_NEAR(p.width(), mm.width(), 0.5) << what;
        EXPECT_NEAR(p.height(), mm.height(), 0.5) << what;
    }
}
} // namespace

TEST_F(LabelTest, LabelSheetsPrintOnTheirPaperAndOrientationWhateverTheDialogFallsBackTo)
{
    permissions[8] = true; // the preview prints for a librarian with the print permission
    addBook(QStringLiteral("0000000001234"), QStringLiteral("Sefiller"));
    frmBarkodYap& w = books();
    w.txtBrkdEn->setText(QStringLiteral("44"));
    w.txtBrkdBoy->setText(QStringLiteral("31"));
    w.txtMiktar->setText(QStringLiteral("3"));
    w.txtBarkod->setText(QStringLiteral("1234"));
    w.btnEkle_Click();
    struct Case {
        int paper;
        const char* width;
        const char* height;
        QSizeF mm;
    };
    const Case cases[] = {{1, "", "", {210, 297}}, {8, "150", "100", {150, 100}}, {8, "100", "150", {100, 150}}};
    for (const Case& c : cases) {
        w.cmbKagitTur->setCurrentIndex(c.paper);
        w.cmbKagitTur_Click();
        if (c.paper == 8) {
            w.txtEn->setText(QString::fromLatin1(c.width));
            w.txtBoy->setText(QString::fromLatin1(c.height));
        }
        w.bar_ButtonClick(QStringLiteral("barkod"));
        ASSERT_FALSE(recordedReports().empty());
        const QString path = root() + QStringLiteral("/etiket-%1x%2.pdf").arg(c.mm.width()).arg(c.mm.height());
        printThroughPreview(recordedReports().back(), dialogs, path, dialogFallsBackToLetter);
        expectPaper(pdfPageSizesMm(path), c.mm, c.width);
    }
}

TEST_F(LabelTest, LabelSheetPrintsThePagesAndCopiesAskedFor)
{
    permissions[8] = true; // the preview prints for a librarian with the print permission
    addBook(QStringLiteral("0000000001234"), QStringLiteral("Sefiller"));
    frmBarkodYap& w = books();
    w.cmbKagitTur->setCurrentIndex(3); // A6: 2 × 4 labels of 44 × 31 mm
    w.cmbKagitTur_Click();
    w.txtBrkdEn->setText(QStringLiteral("44"));
    w.txtBrkdBoy->setText(QStringLiteral("31"));
    w.txtEtktMetin->setPlainText(QStringLiteral("[E]"));
    w.chkMiktar->setChecked(false); // the number typed, not the title's copies
    w.txtMiktar->setText(QStringLiteral("20"));
    w.txtBarkod->setText(QStringLiteral("1234"));
    w.btnEkle_Click();
    ASSERT_EQ(w.pageCount, 3);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    ASSERT_FALSE(recordedReports().empty());
    const QString path = root() + QStringLiteral("/aralik.pdf");
    const QStringList pages = printThroughPreview(recordedReports().back(), dialogs, path, [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(3, 3);
        p.setCopyCount(2);
    });
    EXPECT_EQ(dialogs.printPageCounts(), QList<int>{3}); // the dialog offers the sheet's pages
    // The last page holds the 4 labels left over: twice, on the sheet's own paper.
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) EXPECT_EQ(page.count(QStringLiteral("Sefiller")), 4);
    const QList<QSizeF> sizes = pdfPageSizesMm(path);
    EXPECT_EQ(sizes.size(), 2);
    expectPaper(sizes, {105, 148}, "A6");
}
