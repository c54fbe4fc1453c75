/*
 * Opens the book list window on fixture data, presses Ctrl+P and reads back what the preview draws
 * on a recording canvas. A value is looked up by position, so it must stand both on the right row
 * and below the right heading. The tests then unplug the preview before the key press, take the
 * bare request and print it to a PDF whose pages are checked against the request's rows. The
 * preview is shared state, so a test that unplugs it connects it again before printing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include "catalogue/BookListFixture.h"
#include "catalogue/frmKitapLst.h"
#include "preview/PreviewWindows.h"
#include "preview/Report.h"
#include "preview/frmRapor.h"
#include "shared/Forms.h"
#include "support/PrintedPdf.h"

namespace vk::test {
namespace {

// The book lists print through the real preview: each column lands under its heading.
class PrintRequestsTest : public BookListFixture {
protected:
    void SetUp() override
    {
        BookListFixture::SetUp();
        connectPreviewWindows();
        permissions[8] = true;
    }
    void TearDown() override
    {
        // The preview is closed and unplugged before the base fixture is torn down, the reverse of
        // the order in SetUp.
        closePreview();
        setPrintPreview(nullptr);
        BookListFixture::TearDown();
    }
    frmKitapLst& open(int kind)
    {
        auto& w = form<frmKitapLst>();
        // The kind is set before show, so the window already has it when it appears.
        w.ListNo = kind;
        w.show();
        return w;
    }
    // The texts of a page of the open preview.
    static QStringList page(int index)
    {
        RecordingCanvas c;
        openPreview()->report()->drawPage(index, c);
        return c.texts();
    }
    // The text drawn at the left of the column headed `heading` on the row of `key`.
    static QString under(const QString& heading, const QString& key)
    {
        RecordingCanvas c;
        openPreview()->report()->drawPage(0, c);
        const auto* head = c.find(heading);
        const auto* row = c.find(key);
        if (!head || !row) return QStringLiteral("<missing>");
        // Takes the first text within 40 units of the row's top and less than 200 from the
        // heading's left edge. An empty result means both were drawn but nothing stands where they
        // cross.
        for (const auto& i : c.items)
            if (i.kind == RecordingCanvas::Item::Text && std::abs(i.rect.top() - row->rect.top()) <= 40 &&
                std::abs(i.rect.left() - head->rect.left()) < 200)
                return i.text;
        return {};
    }
};

TEST_F(PrintRequestsTest, BookListsPrintTheirRowsUnderTheRightHeadings)
{
    frmKitapLst& w = open(0);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(openPreview() && openPreview()->report());
    EXPECT_EQ(openPreview()->frmTip, "Kitap Listesi");
    EXPECT_EQ(under("Kitap Türü", "Ali Baba"), "Roman");
    EXPECT_EQ(under("Yazarı", "Ali Baba"), "Ahmet Ümit");
    EXPECT_EQ(under("Bulunduğu Dolap", "Çalıkuşu"), "B2");
    EXPECT_EQ(under("Barkod", "Çalıkuşu"), "0000000000002");
    EXPECT_EQ(under("Adet", "Çalıkuşu"), "2");
    // QStringList::contains compares whole entries, so an 8 inside a barcode does not count.
    EXPECT_TRUE(page(0).contains("8")); // copies of the four titles listed

    w.cmbListtip->setCurrentIndex(8);
    w.btnGoster_Click();
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(page(0).contains("ISBN Listesi"));
    EXPECT_EQ(under("ISBN", "İnce Memed"), "978-3");

    w.cmbListtip->setCurrentIndex(1);
    w.btnGoster_Click();
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(openPreview()->frmTip, "Kitap Listesi2");
    EXPECT_EQ(under("Üye Adı", "Ali Baba"), "Şule Işık");
    EXPECT_EQ(under("Geleceği Tarih", "Ali Baba"), "05.03.2026");

    // Printed, every kind of the window holds its rows.
    for (int kind : {0, 1, 3, 8}) {
        w.cmbListtip->setCurrentIndex(kind);
        w.btnGoster_Click();
        clearRecordedReports();
        setPrintPreview(nullptr); // the request as the window hands it over
        w.handleKey(Qt::Key_P, Qt::ControlModifier);
        // Connected again before printing, because the recorded request now goes through the
        // preview.
        connectPreviewWindows();
        ASSERT_EQ(recordedReports().size(), 1u) << kind;
        const ReportRequest r = recordedReports().back();
        expectRowsPrinted(r, printThroughPreview(r, dialogs, root() + QStringLiteral("/liste%1.pdf").arg(kind)));
    }
}

TEST_F(PrintRequestsTest, GroupedBookListPrintsAPagePerClass)
{
    frmKitapLst& w = open(4);
    w.chkGrupla->setChecked(true);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(openPreview() && openPreview()->report());
    // The group count comes from the report's own data; with a single group, a page per class
    // would prove nothing.
    const int classes = int(openPreview()->report()->data().groups.size());
    ASSERT_GE(classes, 2);
    EXPECT_EQ(openPreview()->pageCount(), classes);
    for (int p = 0; p < classes; ++p) {
        const QStringList t = page(p);
        // Pages count from 0 here and from 1 on paper: with two classes, p = 0 expects Sayfa No:
        // 1/2.
        EXPECT_TRUE(t.contains(QStringLiteral("Sayfa No: %1/%2").arg(p + 1).arg(classes)));
        EXPECT_TRUE(t.contains(openPreview()->report()->data().groups[p].values[0])) << p;
    }

    // Printed, every class's rows are on paper.
    clearRecordedReports();
    setPrintPreview(nullptr);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    connectPreviewWindows();
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest r = recordedReports().back();
    const QStringList pages = printThroughPreview(r, dialogs, root() + QStringLiteral("/sinif.pdf"));
    EXPECT_EQ(pages.size(), classes);
    expectRowsPrinted(r, pages);
}

} // namespace
} // namespace vk::test
