#include "preview/frmRapor.h"
#include <QScopeGuard>
#include <QRandomGenerator>
#include "shared/WindowFit.h"
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include "platform/ChosenFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "preview/PageOutput.h"
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "shared/Session.h"
#include "shared/ToolIcons.h"

namespace vk {

namespace {
QString printFailed()
{
    return QStringLiteral("Yazdırma sırasında bir hata meydana geldi.Lütfen yazıcınızı kontrol ediniz. "
                          "Sorunununuz devam ederse ürün satınızla görüşünüz.");
}
QString noRight() { return QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."); }
QString tooWide()
{
    return QStringLiteral("Rapor seçilen kağıda sığmıyor. Lütfen daha geniş bir kağıt ya da yatay sayfa seçiniz.");
}

QPointer<frmRapor> g_open;

// True when the PDF file ends as a PDF writer ends it: a file the disk cut short does not.
bool pdfComplete(const QString& path)
{
    const std::unique_ptr<QFile> f = openForReading(path);
    if (!f || f->size() < 16 || !f->seek(f->size() - 16)) return false;
    return f->read(16).contains("%%EOF");
}
} // namespace

// ------------------------------------------------------------------ page view

// One page at the chosen zoom, drawn on demand from its source.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

    enum Fit { FitWidth, FitPage, Free };
    void setSource(const PageSource* source) { m_source = source; relayout(); }
    void setPage(int index) { m_page = index; update(); }
    void setZoom(Fit fit, double factor = 1.0) { m_fit = fit; m_factor = factor; relayout(); }
    double factor() const { return m_factor; }
    Fit fit() const { return m_fit; }

    // Pixels per twip on the screen at the current zoom.
    double pixelsPerTwip() const { return m_factor * logicalDpiX() / 1440.0; }

    void relayout()
    {
        if (!m_source) return;
        const QSizeF paper = m_source->paperSizeTwips();
        if (auto* area = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
            const QSize room = area->viewport()->size() - QSize(2 * kGap, 2 * kGap);
            const double pxPerTwipAt1 = logicalDpiX() / 1440.0;
            if (m_fit == FitWidth && paper.width() > 0) m_factor = room.width() / (paper.width() * pxPerTwipAt1);
            if (m_fit == FitPage && paper.width() > 0 && paper.height() > 0)
                m_factor = std::min(room.width() / (paper.width() * pxPerTwipAt1), room.height() / (paper.height() * pxPerTwipAt1));
            m_factor = std::clamp(m_factor, 0.1, 8.0);
        }
        const double k = pixelsPerTwip();
        resize(int(paper.width() * k) + 2 * kGap, int(paper.height() * k) + 2 * kGap);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!m_source) return;
        const double k = pixelsPerTwip();
        const QSizeF paper = m_source->paperSizeTwips();
        const QRectF sheet(kGap, kGap, paper.width() * k, paper.height() * k);
        p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
        p.fillRect(sheet, Qt::white);
        p.setClipRect(sheet);
        p.translate(kGap, kGap);
        p.scale(k, k);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_source->drawPage(m_page, p);
    }

private:
    static constexpr int kGap = 12;
    const PageSource* m_source = nullptr;
    int m_page = 0;
    Fit m_fit = FitWidth;
    double m_factor = 1.0;
};

// ------------------------------------------------------------------ frame

frmRapor::frmRapor(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    setAttribute(Qt::WA_DeleteOnClose);
    bar = addToolBar(QStringLiteral("bar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto add = [this](const QString& key, const QString& caption, const QString& tip, const QKeySequence& keys = {}) {
        QAction* a = bar->addAction(caption);
        setToolIconForKey(a, key);
        a->setObjectName(key);
        if (!tip.isEmpty()) a->setToolTip(tip);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        connect(a, &QAction::triggered, this, [this, key] { bar_ButtonClick(key); });
        return a;
    };
    add(QStringLiteral("yazdir"), QStringLiteral("Yazdır"), QStringLiteral("Raporu Yazdır"), QKeySequence(Qt::CTRL | Qt::Key_P));
    add(QStringLiteral("kaydet"), QStringLiteral("Kaydet"), QString(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Esc closes the preview as it closes every other window, with or without a window manager.
    add(QStringLiteral("kapat"), QStringLiteral("Kapat[ESC]"), QStringLiteral("Baskı Önizlemeyi Kapat"),
        QKeySequence(Qt::Key_Escape));
    bar->addSeparator();
    add(QStringLiteral("ilk"), QStringLiteral("|<"), QStringLiteral("İlk Sayfa"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    add(QStringLiteral("onceki"), QStringLiteral("<"), QStringLiteral("Önceki Sayfa"), QKeySequence(Qt::Key_PageUp));

    // The page text over its scroll bar: "current/count".
    auto* pager = new QWidget(bar);
    auto* pagerLayout = new QHBoxLayout(pager);
    pagerLayout->setContentsMargins(4, 0, 4, 0);
    scBar = new QScrollBar(Qt::Horizontal, pager);
    scBar->setObjectName(QStringLiteral("scBar"));
    scBar->setRange(1, 100);
    scBar->setValue(1);
    // One page a step: the thumb is one page long and stands where the shown page is
    // (with the default step of ten pages it would fill the bar and leave only the
    // groove to be seen, at the wrong end).
    scBar->setPageStep(1);
    scBar->setSingleStep(1);
    scBar->setFixedWidth(1335 / 15 * 2);
    txtSayfa = new QLineEdit(pager);
    txtSayfa->setObjectName(QStringLiteral("txtSayfa"));
    txtSayfa->setReadOnly(true);
    txtSayfa->setFrame(false);
    txtSayfa->setAlignment(Qt::AlignCenter);
    txtSayfa->setFixedWidth(855 / 15 + 30);
    txtSayfa->setFocusPolicy(Qt::NoFocus);
    pagerLayout->addWidget(scBar);
    pagerLayout->addWidget(txtSayfa);
    bar->addWidget(pager);
    scBar->hide();
    txtSayfa->hide();
    connect(scBar, &QScrollBar::valueChanged, this, [this] { scBar_Change(); });

    add(QStringLiteral("sonraki"), QStringLiteral(">"), QStringLiteral("Sonraki Sayfa"), QKeySequence(Qt::Key_PageDown));
    add(QStringLiteral("son"), QStringLiteral(">|"), QStringLiteral("Son Sayfa"), QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    add(QStringLiteral("buyut"), QStringLiteral("Büyüt"), QStringLiteral("Yakınlaştır"), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    add(QStringLiteral("kucult"), QStringLiteral("Küçült"), QStringLiteral("Uzaklaştır"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    add(QStringLiteral("genislik"), QStringLiteral("Sayfa Genişliği"), QStringLiteral("Sayfayı pencere genişliğine sığdır"));
    add(QStringLiteral("sayfa"), QStringLiteral("Tam Sayfa"), QStringLiteral("Sayfanın tamamını göster"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    lblRapor = new QLabel(central);
    lblRapor->setTextFormat(Qt::PlainText);
    lblRapor->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(lblRapor);
    m_scroll = new QScrollArea(central);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->installEventFilter(this);
    // The page takes the keyboard: arrows and page keys scroll it, Esc closes the preview.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocus();
    layout->addWidget(m_scroll, 1);
    setCentralWidget(central);
    resize(1100, 760);
}

frmRapor::~frmRapor() = default;

bool frmRapor::eventFilter(QObject* watched, QEvent* event)
{
    // A page fitted to the window follows the window's size.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_view->fit() != PageView::Free)
        m_view->relayout();
    return QMainWindow::eventFilter(watched, event);
}

bool frmRapor::isPageKind() const
{
    const ReportKindInfo* k = findReportKind(frmTip);
    return k && k->type != ReportKindInfo::Report;
}

bool frmRapor::isSampleKind() const
{
    const ReportKindInfo* k = findReportKind(frmTip);
    return k && k->type == ReportKindInfo::SamplePage;
}

bool frmRapor::load(const ReportRequest& request, std::shared_ptr<Report> report)
{
    frmTip = request.kind;
    const ReportKindInfo* info = findReportKind(frmTip);
    m_report = std::move(report);
    m_pages.reset();
    if (m_report) {
        if (!m_report->paginate(Report::a4(m_report->layout().orientation))) {
            msgBox(tooWide(), MsgIcon::Exclamation);
            m_report.reset();
            return false;
        }
        m_pages = m_report;
        lblRapor->setText(m_report->layout().caption);
        setWindowTitle(QStringLiteral("Baskı Önizleme"));
    } else if (info && info->type != ReportKindInfo::Report && request.pages && request.pages->pageCount() > 0) {
        m_pages = request.pages;
        lblRapor->setText(request.title);
    }
    lblRapor->setVisible(!lblRapor->text().isEmpty());
    m_view->setSource(m_pages.get());
    m_currentPage = 1;
    // A sample sheet is one page and shows no paging.
    const bool paged = m_pages && !isSampleKind();
    {
        const QSignalBlocker block(scBar);
        scBar->setRange(1, paged ? std::max(1, pageCount()) : 100);
        scBar->setValue(1);
    }
    scBar->setVisible(paged);
    txtSayfa->setVisible(paged);
    for (const char* key : {"ilk", "onceki", "sonraki", "son"}) button(QString::fromLatin1(key))->setEnabled(paged);
    formYukle();
    return true;
}

int frmRapor::pageCount() const
{
    if (!m_pages) return 0;
    return isSampleKind() ? 1 : m_pages->pageCount();
}

double frmRapor::zoom() const { return m_view->factor(); }

QAction* frmRapor::button(const QString& key) const { return bar->findChild<QAction*>(key); }

void frmRapor::formYukle()
{
    m_view->setPage(m_currentPage - 1);
    txtSayfa->setText(QString::number(m_currentPage) + QLatin1Char('/') + QString::number(pageCount()));
}

void frmRapor::scBar_Change()
{
    const int page = scBar->value();
    if (page == m_currentPage) return;
    m_currentPage = page;
    formYukle();
    m_scroll->verticalScrollBar()->setValue(0);
}

void frmRapor::bar_ButtonClick(const QString& key)
{
    if (m_busy) return;
    if (key == QLatin1String("yazdir")) printPages();
    else if (key == QLatin1String("kaydet")) savePages();
    else if (key == QLatin1String("kapat")) close();
    else if (key == QLatin1String("ilk")) scBar->setValue(scBar->minimum());
    else if (key == QLatin1String("onceki")) scBar->setValue(scBar->value() - 1);
    else if (key == QLatin1String("sonraki")) scBar->setValue(scBar->value() + 1);
    else if (key == QLatin1String("son")) scBar->setValue(scBar->maximum());
    else if (key == QLatin1String("buyut")) m_view->setZoom(PageView::Free, m_view->factor() * 1.25);
    else if (key == QLatin1String("kucult")) m_view->setZoom(PageView::Free, m_view->factor() / 1.25);
    else if (key == QLatin1String("genislik")) m_view->setZoom(PageView::FitWidth);
    else if (key == QLatin1String("sayfa")) m_view->setZoom(PageView::FitPage);
}

void frmRapor::printPages()
{
    // Printing is a permission of its own, checked here whatever key brought us.
    if (!hasPermission(8)) {
        msgBox(noRight(), MsgIcon::Exclamation);
        return;
    }
    if (!m_pages) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(lblRapor->text().isEmpty() ? windowTitle() : lblRapor->text());
    if (m_report) {
        const Orientation o = m_report->layout().orientation;
        if (o == Orientation::Landscape) printer.setPageOrientation(QPageLayout::Landscape);
        else if (o == Orientation::Portrait) printer.setPageOrientation(QPageLayout::Portrait);
    } else {
        setPrinterPaper(printer, m_pages->paperSizeTwips());
    }
    if (!printToFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile);
    }
    printer.setFromTo(1, pageCount()); // the pages the dialog offers
    if (!dialogs().print(&printer, this)) return;
    // The dialog knows only the standard papers and falls back to one of them: a sheet of
    // labels or cards keeps the size and orientation it was laid out for.
    if (!m_report) setPrinterPaper(printer, m_pages->paperSizeTwips());

    // A job that goes to a file (the dialog's "print to file", the only choice where no
    // printer is installed) passes the check of every chosen name, and the printer
    // writes a new owner-only file beside it, renamed over the name once it is whole.
    std::unique_ptr<ChosenFile> file;
    QString privatePdf;
    // The private copy goes whatever happens.
    const auto removePrivate = qScopeGuard([&privatePdf] {
        if (!privatePdf.isEmpty()) QFile::remove(privatePdf);
    });
    if (!printer.outputFileName().isEmpty()) {
        file = std::make_unique<ChosenFile>(printer.outputFileName());
        if (!file->open()) {
            msgBox(file->problem(), MsgIcon::Exclamation);
            return;
        }
        // The printer opens its file by name: it writes into the program's own folder for
        // temporary files, where no other login can put anything in its way, and the whole
        // PDF is then copied into the new file made beside the chosen name.
        const QString temp = Paths::tempDir();
        WriteFailure made{temp.isEmpty() ? Paths::tempDirError() : 0, Paths::tempDirBase()};
        if (!temp.isEmpty()) {
            privatePdf = temp + QStringLiteral("/.baski.") +
                         QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16) +
                         QStringLiteral(".pdf");
            if (!createNewFile(privatePdf, &made)) made = {made.error ? made.error : EIO, temp};
        }
        if (made.failed()) {
            // Said of the folder that failed, not of the librarian's.
            privatePdf.clear();
            file->abandon();
            msgBox(tempFailureMessage(file->path(), made), MsgIcon::Exclamation);
            return;
        }
        printer.setOutputFileName(privatePdf);
    }

    m_busy = true;
    bool ok = true;
    QList<int> order;
    if (m_report) {
        // The report is laid out again on the paper that the printer holds.
        printer.setFullPage(true);
        const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size() * 20.0;
        const QSizeF shown = m_report->paperSizeTwips();
        if (!m_report->paginate(paper)) {
            m_report->paginate(shown);
            m_busy = false;
            msgBox(tooWide(), MsgIcon::Exclamation);
            return;
        }
        ok = renderPages(printer, *m_report, printOrder(printer, m_report->pageCount()), [](int) {
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        m_report->paginate(shown);
        formYukle();
    } else {
        // Sheets print in page order from the first page asked for, whatever page is
        // shown, and end on the last page printed; a sample sheet prints once.
        order = printOrder(printer, pageCount());
        ok = renderPages(printer, *m_pages, order, [this](int i) {
            if (scBar->isVisible()) scBar->setValue(i + 1);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    }
    m_busy = false;
    if (file) {
        // The PDF writer does not report a write that failed: a file cut short lacks
        // its last line.
        if (ok && !pdfComplete(privatePdf)) {
            file->failed(diskFullAt(QFileInfo(privatePdf).absolutePath()) ? ENOSPC : EIO);
        } else if (ok) {
            QFile pdf(privatePdf);
            if (!pdf.open(QIODevice::ReadOnly)) file->failed(EIO);
            else ok = file->write(pdf.readAll()) && file->commit();
        } else {
            file->abandon();
        }
        if (!file->problem().isEmpty()) {
            msgBox(file->problem(), MsgIcon::Exclamation);
            return;
        }
    }
    if (!ok) {
        msgBox(printFailed(), MsgIcon::Exclamation);
        return;
    }
    if (!m_report && !isSampleKind()) m_pages->printed(order);
    // A job that went to a file (the only choice where no printer is installed) says
    // where, once the file is in place.
    if (file && printToFile.isEmpty()) {
        const QString where = QDir::toNativeSeparators(file->path());
        const QString why = QPrinterInfo::availablePrinters().isEmpty()
                                ? QStringLiteral("Bu bilgisayarda kurulu bir yazıcı bulunamadı. ")
                                : QString();
        msgBox(why + QStringLiteral("Rapor PDF dosyası olarak kaydedildi:\n") + where, MsgIcon::Information);
    }
}

void frmRapor::savePages()
{
    if (!hasPermission(8)) {
        msgBox(noRight(), MsgIcon::Exclamation);
        return;
    }
    if (isPageKind() || !m_report) {
        if (isPageKind()) msgBox(QStringLiteral("Bu rapor türü kaydedilemez"), MsgIcon::Exclamation);
        return;
    }
    FileRequest fr;
    fr.kind = FileRequest::Save;
    fr.title = QStringLiteral("Raporu Kaydet");
    fr.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(fr.directory).isDir()) fr.directory = QDir::homePath(); // a home without a documents folder
    fr.filter = QStringLiteral("PDF Dosyası (*.pdf);;HTML Dosyası (*.html *.htm);;Metin Dosyası (*.txt)");
    fr.suggested = (m_report->layout().caption.isEmpty() ? QStringLiteral("Rapor") : m_report->layout().caption) +
                   QStringLiteral(".pdf");
    QString path = dialogs().file(fr, this);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    m_busy = true;
    const int count = m_report->pageCount();
    // The program's own files and places, another login's file, and a name another
    // login may have laid a link under never take a report: refused by name before
    // anything is written; a file that cannot be written is named with the cause.
    QString problem;
    const bool ok = saveReport(*m_report, lblRapor->text(), path, [this, count](int i) {
        if (i % 25 == 0) {
            statusBar()->showMessage(QStringLiteral("Kaydediliyor... %1/%2").arg(i + 1).arg(count));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    }, &problem);
    statusBar()->clearMessage();
    m_busy = false;
    if (!ok) msgBox(problem.isEmpty() ? printFailed() : problem, MsgIcon::Exclamation);
}

frmRapor* openPreview() { return g_open.data(); }

void closePreview()
{
    if (frmRapor* w = g_open.data()) {
        g_open.clear();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
        delete w;
    }
}

void showPreview(const ReportRequest& request)
{
    // The report is built now, from what the request carries and what the database
    // holds at this moment: later changes in the opener never reach it.
    std::shared_ptr<Report> report(buildReport(request).release());
    // A new request replaces the preview that is open.
    closePreview();
    // A modal window blocks every window but its own: a preview opened from one (the
    // cash list opened from the cash box) belongs to it, so that it answers keys and clicks.
    auto* w = new frmRapor(QApplication::activeModalWidget());
    if (!w->load(request, report)) {
        delete w;
        return;
    }
    g_open = w;
    fitToScreen(w); // its size when the librarian leaves the maximised state
    w->showMaximized();
    w->raise();
    w->activateWindow();
}

} // namespace vk
