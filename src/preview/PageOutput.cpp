/*
 * Sends report pages to a printer or into a file. printOrder and setPrinterPaper translate printer
 * settings, and renderPages draws a list of pages as one job, for PDF export as well as for
 * printers. saveReport has reportBytes build the whole document in memory and only then writes it
 * through ChosenFile. HTML and text come from the rows and lines Report extracts, and any other
 * extension yields PDF. A false from the progress callback stops the work at every stage, and a
 * stopped save is abandoned.
 */
#include "preview/PageOutput.h"
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextStream>
#include <algorithm>
#include "platform/ChosenFile.h"
#include "preview/Report.h"

namespace vk {

namespace {
// A twip is 1/1440 inch, so 11906 by 16838 becomes about 8.27 by 11.69 inches. The fuzzy match
// lets such rounded values count as the standard size.
QPageSize pageSizeOf(const QSizeF& paperTwips)
{
    return QPageSize(QSizeF(paperTwips.width() / 1440.0, paperTwips.height() / 1440.0), QPageSize::Inch, QString(),
                     QPageSize::FuzzyOrientationMatch);
}

// Escaping comes first, or the inserted <br> tags would be escaped too. "\r\n" goes before "\n" so
// that one line end does not leave a stray "\r".
QString html(const QString& s) { return s.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(QLatin1Char('\n'), QStringLiteral("<br>")); }

// The bytes of the report in the format its file name asks for; false when a page fails.
bool reportBytes(const Report& report, const QString& caption, const QString& suffix, const PageProgress& progress,
                 QByteArray* bytes)
{
    // The comparison is case-sensitive; saveReport passes the suffix in lower case.
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("txt")) {
        const bool asHtml = suffix != QLatin1String("txt");
        QString out;
        if (asHtml)
            out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + html(caption) +
                   QStringLiteral("</title>\n<style>table{border-collapse:collapse;margin-bottom:2em}"
                                  "td{padding:1px 8px;font:9pt Arial,sans-serif;vertical-align:top}</style></head><body>\n");
        for (int p = 0; p < report.pageCount(); ++p) {
            if (asHtml) {
                out += QStringLiteral("<table class=\"page\">\n");
                for (const auto& row : report.pageRows(p)) {
                    out += QStringLiteral("<tr>");
                    for (const auto& cell : row) out += QStringLiteral("<td>") + html(cell.text) + QStringLiteral("</td>");
                    out += QStringLiteral("</tr>\n");
                }
                out += QStringLiteral("</table>\n");
            } else {
                // An empty line separates pages, with none before the first.
                if (p > 0) out += QLatin1Char('\n');
                out += report.pageLines(p).join(QLatin1Char('\n')) + QLatin1Char('\n');
            }
            if (progress && !progress(p)) return false;
        }
        if (asHtml) out += QStringLiteral("</body></html>\n");
        *bytes = out.toUtf8();
        return true;
    }
    // The buffer writes straight into the caller's array and is declared before the writer, so it
    // outlives it.
    QBuffer buffer(bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return false;
    QPdfWriter writer(&buffer);
    writer.setTitle(caption);
    writer.setCreator(QStringLiteral("Velmora Kütüphane"));
    writer.setResolution(600);
    const QSizeF paper = report.paperSizeTwips();
    // QPageLayout takes the upright size plus an orientation: 16838 by 11906 is passed as 11906 by
    // 16838, landscape. Margins are zero because the report's positions already include its own.
    writer.setPageLayout(QPageLayout(pageSizeOf(paper.width() > paper.height() ? paper.transposed() : paper),
                                     paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    return renderPages(writer, report, 0, report.pageCount() - 1, progress);
}
} // namespace

bool renderPages(QPagedPaintDevice& device, const PageSource& pages, int first, int last, const PageProgress& progress)
{
    QList<int> order;
    for (int i = first; i <= last; ++i) order << i;
    return renderPages(device, pages, order, progress);
}

bool renderPages(QPagedPaintDevice& device, const PageSource& pages, const QList<int>& order, const PageProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps twips to device dots: at 600 dpi the factor is 600 / 1440, so 1440 twips cover 600
    // dots.
    const double sx = device.logicalDpiX() / 1440.0, sy = device.logicalDpiY() / 1440.0;
    bool ok = true;
    for (qsizetype n = 0; n < order.size(); ++n) {
        const int i = order[n];
        // begin() already opened the first page, so a new one is asked for only between pages;
        // otherwise the job would start with a blank sheet.
        if (n > 0 && !device.newPage()) { ok = false; break; }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(sx, sy);
        pages.drawPage(i, painter);
        painter.restore();
        if (progress && !progress(i)) { ok = false; break; }
    }
    // end() stands first so that the job is closed even after a failure.
    return painter.end() && ok;
}

QList<int> printOrder(const QPrinter& printer, int pageCount)
{
    int first = 0, last = pageCount - 1;
    // A fromPage of 0 means no range was set. Range 3 to 5 of a four-page report gives indexes 2
    // and 3, and a toPage below fromPage prints just fromPage.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, std::max(printer.fromPage(), printer.toPage()) - 1);
    }
    QList<int> pages;
    for (int i = first; i <= last; ++i) pages << i;
    // Reversed before copies are added, so each collated set runs backwards as a whole.
    if (printer.pageOrder() == QPrinter::LastPageFirst) std::reverse(pages.begin(), pages.end());
    // A printer that makes its copies itself gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> order;
    // Pages 0 and 1 in two copies give 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise.
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c) order << pages;
    } else {
        for (int p : pages)
            for (int c = 0; c < copies; ++c) order << p;
    }
    return order;
}

void setPrinterPaper(QPrinter& printer, const QSizeF& paperTwips)
{
    const bool landscape = paperTwips.width() > paperTwips.height();
    const QSizeF portrait = landscape ? paperTwips.transposed() : paperTwips;
    // Puts the origin at the paper's corner instead of the printable area, which would shift the
    // drawing.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeOf(portrait), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
}

bool saveReport(const Report& report, const QString& caption, const QString& path, const PageProgress& progress,
                QString* problem)
{
    // The name is checked and a new owner-only file made beside it before the report
    // is drawn; the file is renamed over the name once it is whole.
    ChosenFile file(path);
    QByteArray bytes;
    // The order matters: a refused name costs no drawing, and commit is reached only when all
    // bytes were written.
    const bool ok = file.open() && reportBytes(report, caption, QFileInfo(path).suffix().toLower(), progress, &bytes) &&
                    file.write(bytes) && file.commit();
    if (!ok) {
        file.abandon();
        if (problem) *problem = file.problem();
    }
    return ok;
}

} // namespace vk
