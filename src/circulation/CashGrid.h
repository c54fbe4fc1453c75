#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>
#include "shared/ExcelExport.h"
#include "shared/PrintPreview.h"

class QAction;
class QTableWidget;
class QToolBar;

namespace vk {

class ResultSet;

// The grid of cash entries shared by the cash box and the cash list: hidden id,
// "Miktar", "Bilgi", "Kullanıcı", "Tarih", "Açıklama" (whose width differs).
void layoutCashGrid(QTableWidget* grid, int noteWidthTwips);
void fillCashGrid(QTableWidget* grid, ResultSet& rows);
// The print request of the rows the grid shows, under the report kind, with the line
// the window shows under them (its balance or its count).
ReportRequest cashReport(const QString& kind, const QTableWidget* grid, const QString& total);

// Writes the rows the grid shows into a workbook titled "Kasa Listesi": amounts as
// numbers in the money format, dates as dates, the other columns as text. Sheet
// widths from column A; `trimInfo` trims the in/out word. An empty grid says so and
// writes nothing.
ExportOutcome exportCashGrid(const QTableWidget* grid, const QList<double>& widths, bool trimInfo,
                             const QString& errorCode, ExportProgressFrame& frame, bool& stopRequested,
                             const std::function<void(bool)>& enableDrm, QString* writtenPath = nullptr);

// A tool bar of text keys, each with its key name and tip; a click calls `onClick`
// with the key name.
struct BarKey {
    const char* key;
    const char* caption;
    const char* tip;
};
QToolBar* keyedToolBar(std::initializer_list<BarKey> keys, QHash<QString, QAction*>& actions, QObject* context,
                       const std::function<void(const QString&)>& onClick);

// A masked password question, answered OK or cancelled; shown through the modal
// runner so that tests can answer it. Nothing when cancelled.
std::optional<QString> askPassword(const QString& title, const QString& text, QWidget* parent);

} // namespace vk
