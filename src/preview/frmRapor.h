#pragma once
#include <QMainWindow>
#include <QString>
#include <memory>
#include "shared/PrintPreview.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QScrollBar;
class QToolBar;

namespace vk {

class Report;
class PageView;

// The print preview "Baskı Önizleme": shows a report or a sheet of pages one page at a
// time, pages and zooms, prints through the system's printers and saves the report as
// PDF, HTML or text. Each request gets its own preview with its own data.
class frmRapor : public QMainWindow {
    Q_OBJECT
public:
    explicit frmRapor(QWidget* parent = nullptr);
    ~frmRapor() override;

    QString frmTip;

    // Shows a request of a report kind with its built report, or of a page kind with
    // the pages it carries. A report that fits no paper is refused (false, after the message).
    bool load(const ReportRequest& request, std::shared_ptr<Report> report);

    // Tool-bar keys: "yazdir", "kaydet", "kapat"; and the paging and zoom keys
    // "ilk", "onceki", "sonraki", "son", "buyut", "kucult", "genislik", "sayfa".
    void bar_ButtonClick(const QString& key);
    QAction* button(const QString& key) const;
    void scBar_Change();
    void formYukle();

    int currentPage() const { return m_currentPage; } // 1-based
    int pageCount() const;
    double zoom() const;
    const Report* report() const { return m_report.get(); }
    const PageSource* pages() const { return m_pages.get(); }

    QToolBar* bar = nullptr;
    QLineEdit* txtSayfa = nullptr;
    QScrollBar* scBar = nullptr;
    QLabel* lblRapor = nullptr;

    // Test seam: printing writes this PDF file instead of going to a printer.
    QString printToFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printPages();
    void savePages();
    bool busyGuard();
    bool isPageKind() const;
    bool isSampleKind() const;

    std::shared_ptr<Report> m_report;
    std::shared_ptr<const PageSource> m_pages;
    QScrollArea* m_scroll = nullptr;
    PageView* m_view = nullptr;
    int m_currentPage = 1;
    bool m_busy = false;
};

// Opens a preview of the request in place of the one that is open.
void showPreview(const ReportRequest& request);
// The one open preview, or null.
frmRapor* openPreview();
// Closes and destroys the open preview.
void closePreview();

} // namespace vk
