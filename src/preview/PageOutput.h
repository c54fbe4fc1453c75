#pragma once
#include <QList>
#include <QString>
#include <functional>
#include "shared/PrintPreview.h"

class QPagedPaintDevice;
class QPrinter;

namespace vk {

class Report;

// Called after each page is drawn (0-based index); false stops the work.
using PageProgress = std::function<bool(int page)>;

// Draws pages [first, last] of a page source onto a printer or a PDF writer, one page
// after another in one job, at the device's own resolution. False when the device
// refuses a page or the painter cannot start.
bool renderPages(QPagedPaintDevice& device, const PageSource& pages, int first, int last,
                 const PageProgress& progress = {});

// Draws the pages of `order` (0-based indexes, a page may come more than once) in one job.
bool renderPages(QPagedPaintDevice& device, const PageSource& pages, const QList<int>& order,
                 const PageProgress& progress = {});

// The pages a print job prints, in order, from what the print dialog left in the printer:
// its page range (1-based, kept inside the document), its page order, and its copies when
// the printer does not make them itself (a PDF file), collated or page by page.
QList<int> printOrder(const QPrinter& printer, int pageCount);

// Prepares a printer for pages of this size: the paper, no margins.
void setPrinterPaper(QPrinter& printer, const QSizeF& paperTwips);

// Saves a report as PDF, HTML or plain text (chosen by the file's extension: .pdf,
// .html/.htm, .txt). The name passes the check of every chosen file first
// (chosenFileRefusal); the report is written into a new owner-only file beside it and
// renamed over it, so the file appears whole or not at all and nothing a link points
// to is ever written. False when refused or not written, with `problem` naming the
// file and the reason (empty when a page failed to draw).
bool saveReport(const Report& report, const QString& caption, const QString& path, const PageProgress& progress = {},
                QString* problem = nullptr);

} // namespace vk
