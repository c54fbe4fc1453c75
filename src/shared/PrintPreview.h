#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QSizeF>
#include <QVariantMap>
#include <memory>
#include <vector>

class QPainter;

namespace vk {

// Whole pages that their own window lays out (label sheets, ID cards): the preview
// shows, prints and saves them page by page. The painter handed to drawPage works in
// twips (1440 to the inch) with its origin at the paper's top-left corner.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF paperSizeTwips() const = 0;   // width and height of one sheet
    virtual void drawPage(int index, QPainter& painter) const = 0;
    // Told once the pages of `order` (0-based, a page may come more than once) went whole to
    // a printer or its file: a sheet of cards records whom it handed a card.
    virtual void printed(const QList<int>& /*order*/) const {}
};

// What a window hands to the print preview: the report kind (the preview's
// frmTip) and the data the report prints. The preview and its layouts decide
// how it looks; until the preview is installed the requests are only recorded.
struct ReportGroup {
    QString caption;             // e.g. the class "9-A"
    QList<QStringList> rows;
};

struct ReportRequest {
    QString kind;                // the preview's frmTip, e.g. "KitapListesi"
    QString title;               // heading of the report
    QStringList headers;         // column captions
    QStringList fields;          // the field name of each column (same order as headers and cells)
    QList<QStringList> rows;     // plain reports
    QList<ReportGroup> groups;   // grouped reports (rows per group)
    QVariantMap params;          // anything else the layout needs (ids, dates, texts)
    std::shared_ptr<const PageSource> pages; // page kinds: the window draws the pages itself
};

class PrintPreviewService {
public:
    virtual ~PrintPreviewService() = default;
    virtual void showReport(const ReportRequest& request) = 0;
};

// The installed preview; by default a recorder that keeps every request.
PrintPreviewService& printPreview();
void setPrintPreview(PrintPreviewService* service); // null restores the recorder
const std::vector<ReportRequest>& recordedReports();
void clearRecordedReports();

} // namespace vk
