/*
 * Drives the report preview as a user would: a test hands a ReportRequest to
 * printPreview().showReport, fetches the window with openPreview, presses toolbar keys by name
 * through bar_ButtonClick, then reads the window's state or the files it wrote. Requests carry
 * either rows, which the program lays out itself, or ready pages drawn by a FakeSheet. The dialogs
 * are scripted, so an answer is queued with expectPrint, expectFile or expectMessage before the
 * click that needs it. Printed output mostly goes to a PDF named by printToFile, whose text is
 * read back page by page. One test calls saveReport without a window, to act in the middle of a
 * save.
 */
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include "PreviewFixture.h"
#include "preview/PreviewWindows.h"
#include "preview/frmRapor.h"
#include "platform/Paths.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace vk::test {
namespace {

// A sheet of pages that records which pages were drawn, in order.
class FakeSheet final : public PageSource {
public:
    explicit FakeSheet(int pages) : m_pages(pages) {}
    int pageCount() const override { return m_pages; }
    // A4 portrait in twips, 1440 to the inch: 11906 / 1440 is 8.27 inches or 210 mm, and 16838 /
    // 1440 is 11.69 inches or 297 mm.
    QSizeF paperSizeTwips() const override { return {11906, 16838}; }
    void drawPage(int index, QPainter& p) const override
    {
        // The index counts from 0 while the drawn text counts from 1, so index 2 is recorded as 2
        // but reads "Etiket sayfası 3" in the PDF.
        drawn.push_back(index);
        p.drawText(QRectF(1000, 1000, 5000, 500), QStringLiteral("Etiket sayfası %1").arg(index + 1));
    }
    // Mutable because drawPage is const. The test keeps its own shared_ptr to the sheet, so it can
    // clear and read this record while the preview holds the same object. Painting on the screen
    // adds entries too, not just printing.
    mutable std::vector<int> drawn;

private:
    int m_pages;
};

class frmRaporTest : public PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        connectPreviewWindows();
        // The permission that printing and saving ask for. It is granted here so that a test about
        // something else is not stopped by the refusal message; the permission test takes it away
        // again.
        permissions[8] = true;
    }
    void TearDown() override
    {
        // The window goes first, while the fixture underneath it still stands; the base TearDown
        // runs last, mirroring SetUp.
        closePreview();
        setPrintPreview(nullptr);
        PreviewTest::TearDown();
    }

    // Builds a book list whose rows can be told apart: row i has barcode 1000 + i and title "Kitap
    // i", so 100 rows end with barcode 1099 and "Kitap 99". The cells must follow the order of the
    // field names given to request. Tests rely on 100 rows filling three pages and 2 rows fitting
    // on one.
    static ReportRequest bookList(int rows)
    {
        ReportRequest r = request("Kitap Listesi", {"barkod", "adi", "yazari", "yayinevi", "dolap", "turu", "adet"}, {}, "Kitap Listesi");
        for (int i = 0; i < rows; ++i)
            r.rows << QStringList{QString::number(1000 + i), QStringLiteral("Kitap %1").arg(i), "Yazar", "Yayınevi", "D", "Roman", "1"};
        r.params["listKind"] = 0;
        return r;
    }

    // Builds a request that brings its own pages instead of rows. The kind decides how the window
    // treats them: "KimlikAyarOnizle" is shown as a sample without paging, while the barcode and
    // card kinds used below are paged.
    static ReportRequest sheet(const QString& kind, std::shared_ptr<FakeSheet> pages)
    {
        ReportRequest r;
        r.kind = kind;
        r.pages = std::move(pages);
        return r;
    }
};

// The preview is left by Esc as every other window, without a window manager too, and
// its close key shows it.
TEST_F(frmRaporTest, EscClosesThePreview)
{
    printPreview().showReport(bookList(3));
    // Closing may delete the window, and a QPointer then turns null instead of dangling. The check
    // after the key press therefore accepts either a deleted window or a hidden one.
    QPointer<frmRapor> preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->button(QStringLiteral("kapat"))->text(), QStringLiteral("Kapat[ESC]"));
    // Makes the preview active by hand, since without a window manager nothing else may do so and
    // focusWidget could return null.
    QApplication::setActiveWindow(preview);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && focused->window() == preview);
    // The key goes to the focused child rather than to the window itself, as a real key press
    // does, so the test also covers Esc getting from that child to the preview.
    QTest::keyClick(focused, Qt::Key_Escape);
    // Objects released with deleteLater wait for a DeferredDelete event. Sending those events now
    // completes the deletion before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!preview || !preview->isVisible());
    EXPECT_EQ(openPreview(), nullptr);
}

TEST_F(frmRaporTest, EachRequestOpensItsOwnPreviewInPlaceOfTheOpenOne)
{
    ReportRequest first = bookList(3);
    printPreview().showReport(first);
    frmRapor* a = openPreview();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->windowTitle(), "Baskı Önizleme");
    EXPECT_EQ(a->frmTip, "Kitap Listesi");
    // The report is a snapshot: the opener's data changing later does not reach it.
    first.rows.clear();
    EXPECT_EQ(a->report()->data().rows.size(), 3);

    printPreview().showReport(request("Kitap Teslim", {"adi"}, {}));
    frmRapor* b = openPreview();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->frmTip, "Kitap Teslim");
    EXPECT_EQ(b->report()->layout().name, "rprOduncKitap");

    // Any other text opens the empty frame.
    printPreview().showReport(request("Başka", {}, {}));
    ASSERT_TRUE(openPreview());
    // The window still opens for an unknown kind, but it has no page source, so callers of pages()
    // must expect a null result.
    EXPECT_FALSE(openPreview()->pages());
}

TEST_F(frmRaporTest, PagesAndZoomAsAPreviewShouldOffer)
{
    printPreview().showReport(bookList(100));
    frmRapor* w = openPreview();
    ASSERT_TRUE(w);
    const int n = w->pageCount();
    ASSERT_EQ(n, 3);
    // isVisibleTo asks whether the bar would show if its window were shown, so the result does not
    // depend on the window being on the screen.
    EXPECT_TRUE(w->scBar->isVisibleTo(w));
    EXPECT_EQ(w->txtSayfa->text(), "1/3");
    w->bar_ButtonClick("sonraki");
    EXPECT_EQ(w->txtSayfa->text(), "2/3");
    w->bar_ButtonClick("son");
    EXPECT_EQ(w->currentPage(), 3);
    // Already on page 3 of 3, so "sonraki" must stay there and not run past the end or wrap to
    // page 1.
    w->bar_ButtonClick("sonraki");
    EXPECT_EQ(w->txtSayfa->text(), "3/3");
    w->bar_ButtonClick("ilk");
    EXPECT_EQ(w->txtSayfa->text(), "1/3");
    w->resize(1200, 800);
    // Lets the resize reach the window's layout before the zoom is read; a zoom taken earlier
    // could belong to the old width.
    QCoreApplication::processEvents();
    const double z = w->zoom(); // the page fits the window's width
    EXPECT_GT(z, 0.3);
    w->bar_ButtonClick("buyut");
    EXPECT_GT(w->zoom(), z);
    // The first step out may do no more than undo the step in. The second one brings the zoom
    // below the fitted value.
    w->bar_ButtonClick("kucult");
    w->bar_ButtonClick("kucult");
    EXPECT_LT(w->zoom(), z);
    // Fitting to the width is computed afresh from the unchanged window, so it must land on the
    // starting zoom whatever steps came before.
    w->bar_ButtonClick("genislik");
    EXPECT_NEAR(w->zoom(), z, 1e-9);
}

TEST_F(frmRaporTest, PrintAndSaveNeedThePrintPermission)
{
    permissions[8] = false;
    printPreview().showReport(bookList(2));
    frmRapor* w = openPreview();
    ASSERT_TRUE(w);
    for (const char* key : {"yazdir", "kaydet"}) {
        dialogs.expectMessage(MsgResult::Ok);
        w->bar_ButtonClick(key);
        EXPECT_EQ(dialogs.lastMessage().text, "Bu işlem için yetkiniz bulunmamaktadır.");
    }
    // The refusal comes before the save dialog: no file name was asked for.
    EXPECT_TRUE(dialogs.fileRequests().empty());

    isAdmin = true; // an administrator holds every permission
    // The permission itself is still false here. Reaching the print dialog, which is then
    // cancelled, is what shows that isAdmin overrides it.
    dialogs.expectPrint(false);
    w->bar_ButtonClick("yazdir");
}

TEST_F(frmRaporTest, PrintWritesEveryPageOnThePrintersPaper)
{
    printPreview().showReport(bookList(100));
    frmRapor* w = openPreview();
    // Sends the print job to this PDF instead of a device, so the pages can be read back.
    w->printToFile = root() + "/print.pdf";
    dialogs.expectPrint(false); // cancelled: nothing printed
    w->bar_ButtonClick("yazdir");
    EXPECT_FALSE(QFile::exists(w->printToFile));

    dialogs.expectPrint(true);
    w->bar_ButtonClick("yazdir");
    const QStringList pages = pdfPages(w->printToFile);
    ASSERT_EQ(pages.size(), 3);
    // The list index counts from 0, so pages[2] is the third and last page. It must hold the last
    // row, "Kitap 99", which shows that no rows were lost at the page breaks.
    EXPECT_TRUE(words(pages[2]).contains("Sayfa No: 3 / 3"));
    EXPECT_TRUE(words(pages[2]).contains("Kitap 99"));

    // A file that cannot be made names the file and the cause, not the printer, and the
    // preview stays open.
    w->printToFile = root() + "/missing/folder/print.pdf";
    dialogs.expectPrint(true);
    dialogs.expectMessage(MsgResult::Ok);
    w->bar_ButtonClick("yazdir");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(w->printToFile)) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.contains("klasörü bulunamadı")) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(openPreview(), w);
}

TEST_F(frmRaporTest, SaveWritesPdfHtmlOrText)
{
    printPreview().showReport(bookList(2));
    frmRapor* w = openPreview();
    // The chosen name has no extension, and the report is then expected as liste.pdf: PDF is the
    // default format. The names further down pick HTML and text by their extension.
    dialogs.expectFile(root() + "/liste");
    w->bar_ButtonClick("kaydet");
    EXPECT_EQ(dialogs.fileRequests().back().kind, FileRequest::Save);
    const QStringList pdf = pdfPages(root() + "/liste.pdf");
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(words(pdf[0]).contains("Kitap 1"));

    dialogs.expectFile(root() + "/liste.html");
    w->bar_ButtonClick("kaydet");
    QFile html(root() + "/liste.html");
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString h = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(h.contains("<td>Kitap 1</td>"));
    EXPECT_TRUE(h.contains("<td>Kitap Listesi</td>"));

    dialogs.expectFile(root() + "/liste.txt");
    w->bar_ButtonClick("kaydet");
    QFile txt(root() + "/liste.txt");
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(txt.readAll()).split('\n');
    // The columns follow the printed report, not the request: the kind "Roman" moves up from sixth
    // place to third, ahead of author, publisher and shelf. Row 1 therefore starts 1001, Kitap 1,
    // Roman. Cells are separated by tabs.
    EXPECT_TRUE(lines.contains("1001\tKitap 1\tRoman\tYazar\tYayınevi\tD\t1")) << lines.join('\n').toStdString();

    dialogs.expectFile(QString()); // cancelled
    w->bar_ButtonClick("kaydet");

    // A saved report is the owner's only, as every export.
    for (const char* name : {"/liste.pdf", "/liste.html", "/liste.txt"})
        EXPECT_EQ(QFile::permissions(root() + name) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions()) << name;
}

// "Raporu Kaydet" never writes over what the program keeps, nor through a name another
// login laid in a shared folder: each such target is refused by name and stays as it was.
TEST_F(frmRaporTest, SaveRefusesTheProgramsOwnFilesAndLinksByName)
{
    // Creates the folder as well if it is missing. ASSERT_TRUE leaves just the lambda when it
    // fails; the test is marked as failed but runs on.
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto content = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    // A backup folder of the librarian's choosing, outside the program folder.
    const QString backups = root() + "/usb/Yedekler";
    QDir().mkpath(backups);
    regWriteString(RegRoot::CurrentUser, settingsKey("Yedekleme"), "Path", backups); // writes the settings file
    ASSERT_TRUE(QFileInfo(Paths::configFile()).isFile());
    const QString docs = root() + "/docs";
    const QString mine = root() + "/private/notlar.txt"; // what a planted link points to
    writeFile(mine, "kütüphanecinin dosyası");
    QDir().mkpath(docs);
    QFile::link(mine, docs + "/rapor.pdf");
    // A named pipe instead of a regular file. Its row in the table watches another file, because
    // opening a pipe for reading would wait for a writer and hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(docs + "/boru.pdf").constData(), 0600), 0);
    QDir().mkpath(root() + "/elsewhere");
    writeFile(root() + "/elsewhere/BackUp.ini", "[x]\n"); // a folder that receives backups

    struct Row {
        const char* what;
        QString target;  // the name chosen in the save dialog
        QString watched; // the file that must stay as it was
    };
    // Where the target is a new name in a protected folder, the watched file is one the program
    // keeps, such as the settings file beside rapor.pdf. For the link it is the file pointed to,
    // since that is where a write through the link would land.
    const std::vector<Row> rows{
        {"the settings file", Paths::configFile(), Paths::configFile()},
        {"beside the settings file", QFileInfo(Paths::configFile()).absolutePath() + "/rapor.pdf", Paths::configFile()},
        {"an archive in the backup folder", backups + "/VivovorIzuviriruYedek.zip", backups + "/VivovorIzuviriruYedek.zip"},
        {"a new name in the backup folder", backups + "/rapor.pdf", backups + "/VivovorIzuviriruYedek.zip"},
        {"the program folder's own backups", Paths::appRoot() + "/Yedekler/rapor.pdf", Paths::databaseFile()},
        {"the database", Paths::databaseFile(), Paths::databaseFile()},
        {"a folder holding a backup index", root() + "/elsewhere/rapor.pdf", root() + "/elsewhere/BackUp.ini"},
        {"an archive elsewhere", docs + "/eski.zip", docs + "/eski.zip"},
        {"a database elsewhere", docs + "/kopya.db", docs + "/kopya.db"},
        {"a settings file elsewhere", docs + "/ayar.ini", docs + "/ayar.ini"},
        {"a link laid as rapor.pdf", docs + "/rapor.pdf", mine},
        {"a pipe", docs + "/boru.pdf", mine},
    };
    // The table holds paths alone, so these files can be made after it, but they must exist before
    // the loop takes its first reading. The pretend archives and database need no valid contents;
    // they are compared byte for byte.
    writeFile(backups + "/VivovorIzuviriruYedek.zip", "PK\x03\x04 yedek");
    // The space after \x04 ends the hex escape. Without it the e of "eski" would be read as a
    // further hex digit.
    writeFile(docs + "/eski.zip", "PK\x03\x04 eski");
    writeFile(docs + "/kopya.db", "SQLite format 3");
    writeFile(docs + "/ayar.ini", "[a]\nb=c\n");

    printPreview().showReport(bookList(2));
    frmRapor* w = openPreview();
    ASSERT_TRUE(w);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const QByteArray before = content(r.watched);
        dialogs.expectFile(r.target);
        // A refusal is shown as a message, so an answer is queued for each row. The preview stays
        // open throughout and serves the whole table.
        dialogs.expectMessage(MsgResult::Ok);
        w->bar_ButtonClick("kaydet");
        EXPECT_TRUE(dialogs.lastMessage().text.contains(QDir::toNativeSeparators(r.target)))
            << dialogs.lastMessage().text.toStdString();
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(content(r.watched), before);
    }
    // Comparing the contents of the file behind the link would not notice the link itself being
    // replaced by a report, so that is checked separately.
    EXPECT_TRUE(QFileInfo(docs + "/rapor.pdf").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(backups + "/rapor.pdf"));

    // A report of the librarian's own in the documents folder is replaced as asked.
    writeFile(docs + "/liste.pdf", "eski rapor");
    dialogs.expectFile(docs + "/liste.pdf");
    // No message is queued, as a successful save in this format says nothing. The old text must be
    // gone and a PDF header stand in its place.
    w->bar_ButtonClick("kaydet");
    EXPECT_TRUE(content(docs + "/liste.pdf").startsWith("%PDF"));
}

// A link laid under the name after the check is never written through: the file it
// points to stays as it was.
TEST_F(frmRaporTest, ASavedReportNeverWritesThroughALink)
{
    const QString mine = root() + "/notlar.txt";
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kütüphanecinin dosyası");
    }
    const QString target = root() + "/rapor.txt";
    auto report = buildReport(bookList(2));
    // The report is built without a window here, so the test must divide it into pages itself
    // before saving, on A4 in the layout's own orientation.
    ASSERT_TRUE(report && report->paginate(Report::a4(report->layout().orientation)));
    // The link comes while the report is drawn, after the name was checked.
    QString problem;
    // The progress callback serves as the moment to act: its first call lays the link, and the
    // isSymLink test keeps later calls from laying it again. Returning true lets the save go on.
    const bool saved = saveReport(*report, "Kitap Listesi", target, [&](int) {
        if (!QFileInfo(target).isSymLink()) QFile::link(mine, target);
        return true;
    }, &problem);
    QFile f(mine);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kütüphanecinin dosyası"));
    // Two outcomes are acceptable: the save succeeds by replacing the link with a real file, or it
    // fails with a problem that names the target. The file behind the link is unchanged in both.
    if (saved) {
        EXPECT_FALSE(QFileInfo(target).isSymLink()); // the link itself was replaced
    } else {
        EXPECT_TRUE(problem.contains(target)) << problem.toStdString();
    }
    // No hidden working file named after the target may remain. QDir::Hidden is needed because
    // names starting with a dot are otherwise left out of the list.
    EXPECT_EQ(QDir(root()).entryList({".rapor.txt*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(frmRaporTest, PrintHonoursThePagesAndCopiesAskedForOnThePaperOfTheReport)
{
    printPreview().showReport(bookList(100));
    frmRapor* w = openPreview();
    ASSERT_EQ(w->pageCount(), 3);
    w->printToFile = root() + "/aralik.pdf";
    struct Case {
        bool collate;
        QStringList pages;
    };
    // Two copies of pages 2 to 3: collated they come as whole sets, 2 3 2 3; uncollated each page
    // is repeated in turn, 2 2 3 3.
    for (const Case& c : {Case{true, {"2", "3", "2", "3"}}, Case{false, {"2", "2", "3", "3"}}}) {
        // The callback sets up the printer as the user would in the dialog, before the dialog
        // counts as accepted.
        dialogs.expectPrint(true, [&c](QPrinter& p) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(2, 3);
            p.setCopyCount(2);
            p.setCollateCopies(c.collate);
        });
        w->bar_ButtonClick("yazdir");
        QStringList printed;
        for (const QString& page : pdfPages(w->printToFile)) {
            const QString t = words(page);
            const qsizetype at = t.indexOf("Sayfa No: ");
            // "Sayfa No: " is 10 characters long, so the page number starts at at + 10. One digit
            // is enough for a three-page report; a page without the label gives an empty string
            // and fails the comparison.
            printed << (at < 0 ? QString() : t.mid(at + 10, 1));
        }
        EXPECT_EQ(printed, c.pages) << c.collate;
    }
    EXPECT_EQ(dialogs.printPageCounts(), (QList<int>{3, 3})); // the dialog offers the report's pages
    // The book list prints landscape on A4.
    for (const QSizeF& mm : pdfPageSizesMm(w->printToFile)) {
        EXPECT_NEAR(mm.width(), 297, 0.5);
        EXPECT_NEAR(mm.height(), 210, 0.5);
    }

    // A sheet prints the pages asked for, in order, and ends on the last one printed.
    auto sheetPages = std::make_shared<FakeSheet>(5);
    printPreview().showReport(sheet("barkodBaskiOnizle", sheetPages));
    w = openPreview();
    w->printToFile = root() + "/sayfalar.pdf";
    sheetPages->drawn.clear();
    dialogs.expectPrint(true, [](QPrinter& p) {
        p.setPrintRange(QPrinter::PageRange);
        p.setFromTo(2, 4);
    });
    w->bar_ButtonClick("yazdir");
    const QStringList pages = pdfPages(w->printToFile);
    ASSERT_EQ(pages.size(), 3);
    // The PDF holds just the range, so its first page is sheet page 2 and its third is sheet page
    // 4.
    EXPECT_TRUE(words(pages[0]).contains("Etiket sayfası 2"));
    EXPECT_TRUE(words(pages[2]).contains("Etiket sayfası 4"));
    EXPECT_EQ(w->txtSayfa->text(), "4/5");
}

TEST_F(frmRaporTest, PrintingToAFileSaysWhereTheFileWent)
{
    printPreview().showReport(bookList(2));
    frmRapor* w = openPreview();
    const QString file = root() + "/Baskı Önizleme.pdf";
    // Without a printer the dialog offers only a file, named after the document.
    dialogs.expectPrint(true, [&file](QPrinter& p) {
        // Here the file is chosen in the dialog and printToFile stays unset, which is the case
        // where the user is told where the report went.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    });
    dialogs.expectMessage(MsgResult::Ok);
    w->bar_ButtonClick("yazdir");
    EXPECT_EQ(pdfPages(file).size(), 1);
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const MessageRequest& m = dialogs.lastMessage();
    EXPECT_EQ(m.icon, MsgIcon::Information);
    EXPECT_TRUE(m.text.contains("Rapor PDF dosyası olarak kaydedildi:\n" + file)) << m.text.toStdString();
    // The sentence about a missing printer must appear exactly when the computer has none, so the
    // test holds on machines with and without printers.
    EXPECT_EQ(m.text.contains("Bu bilgisayarda kurulu bir yazıcı bulunamadı."), QPrinterInfo::availablePrinters().isEmpty());
}

TEST_F(frmRaporTest, ThePageBarThumbStandsWhereTheShownPageIs)
{
    printPreview().showReport(sheet("barkodBaskiOnizle", std::make_shared<FakeSheet>(4)));
    frmRapor* w = openPreview();
    // Asks the style where it would draw the thumb. The option is filled in by hand because the
    // scroll bar's own initStyleOption is protected.
    auto thumb = [w] {
        QStyleOptionSlider opt;
        opt.initFrom(w->scBar);
        opt.orientation = Qt::Horizontal;
        opt.minimum = w->scBar->minimum();
        opt.maximum = w->scBar->maximum();
        opt.sliderPosition = opt.sliderValue = w->scBar->value();
        opt.pageStep = w->scBar->pageStep();
        opt.singleStep = w->scBar->singleStep();
        opt.subControls = QStyle::SC_All;
        const QRect groove = w->scBar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, w->scBar);
        const QRect slider = w->scBar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, w->scBar);
        // Where the thumb's middle stands along the groove, 0 to 1, and its share of the groove.
        return std::pair{double(slider.center().x() - groove.left()) / groove.width(), double(slider.width()) / groove.width()};
    };
    const auto first = thumb();
    // With four pages an ideal thumb covers a quarter of the groove, its middle at 0.125 on page
    // 1, 0.375 on page 2 and 0.875 on page 4. The limits leave room for the style's rounding.
    EXPECT_LT(first.first, 0.25);
    EXPECT_LE(first.second, 0.3); // a page long, not the whole bar
    w->bar_ButtonClick("sonraki");
    const auto second = thumb();
    EXPECT_GT(second.first, first.first);
    EXPECT_LT(second.first, 0.5);
    w->bar_ButtonClick("son");
    EXPECT_GT(thumb().first, 0.75);
}

TEST_F(frmRaporTest, SheetsPrintFromTheFirstPageToTheLastAndCannotBeSaved)
{
    auto sheetPages = std::make_shared<FakeSheet>(5);
    printPreview().showReport(sheet("barkodBaskiOnizle", sheetPages));
    frmRapor* w = openPreview();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtSayfa->text(), "1/5");
    EXPECT_EQ(w->scBar->maximum(), 5);
    // Moving the bar turns the page, and its values are page numbers from 1, not indexes from 0.
    w->scBar->setValue(3);
    EXPECT_EQ(w->txtSayfa->text(), "3/5");
    w->printToFile = root() + "/labels.pdf";
    // Showing the sheet and moving to page 3 may already have drawn pages, so the record is
    // emptied to hold what printing causes.
    sheetPages->drawn.clear();
    dialogs.expectPrint(true);
    w->bar_ButtonClick("yazdir");
    // The screen repaints each page as it is printed; in order, pages 1 to 5.
    std::vector<int> order;
    // Folds repeats that follow each other into one, so 0 0 1 1 2 becomes 0 1 2. A page drawn
    // again later, out of turn, would still show up and fail the check.
    for (int i : sheetPages->drawn)
        if (order.empty() || order.back() != i) order.push_back(i);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pdfPages(w->printToFile).size(), 5);
    EXPECT_EQ(w->txtSayfa->text(), "5/5");
    EXPECT_TRUE(words(pdfPages(w->printToFile)[2]).contains("Etiket sayfası 3"));

    dialogs.expectMessage(MsgResult::Ok);
    w->bar_ButtonClick("kaydet");
    EXPECT_EQ(dialogs.lastMessage().text, "Bu rapor türü kaydedilemez");
    EXPECT_EQ(dialogs.lastMessage().title, appTitle());
    EXPECT_TRUE(dialogs.fileRequests().empty());
}

TEST_F(frmRaporTest, ASampleSheetShowsNoPagingAndPrintsOnce)
{
    auto sample = std::make_shared<FakeSheet>(7);
    printPreview().showReport(sheet("KimlikAyarOnizle", sample));
    frmRapor* w = openPreview();
    EXPECT_FALSE(w->scBar->isVisibleTo(w));
    EXPECT_FALSE(w->txtSayfa->isVisibleTo(w));
    w->printToFile = root() + "/sample.pdf";
    dialogs.expectPrint(true);
    w->bar_ButtonClick("yazdir");
    // The source has seven pages, yet this kind prints a single one: the page count is not
    // followed for a sample.
    EXPECT_EQ(pdfPages(w->printToFile).size(), 1);

    // A paged sheet of one page reads 1/1 and prints one page.
    printPreview().showReport(sheet("KimlikKartOnizle", std::make_shared<FakeSheet>(1)));
    w = openPreview();
    EXPECT_EQ(w->txtSayfa->text(), "1/1");
    EXPECT_EQ(w->scBar->minimum(), 1);
    EXPECT_EQ(w->scBar->maximum(), 1);
    // More than 255 pages page as any other count.
    printPreview().showReport(sheet("barkodBaskiOnizleUye", std::make_shared<FakeSheet>(300)));
    w = openPreview();
    // 300 does not fit in one byte, where it would wrap to 44, so the bar and the page text must
    // both carry a wider number.
    w->scBar->setValue(300);
    EXPECT_EQ(w->txtSayfa->text(), "300/300");
}

} // namespace
} // namespace vk::test
