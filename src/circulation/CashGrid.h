#pragma once
#include <QString>
#include "shared/PrintPreview.h"

class QTableWidget;

namespace vk {

class ResultSet;

// The grid of cash entries shared by the cash box and the cash list: hidden id,
// "Miktar", "Bilgi", "Kullanıcı", "Tarih", "Açıklama" (whose width differs).
void layoutCashGrid(QTableWidget* grid, int noteWidthTwips);
void fillCashGrid(QTableWidget* grid, ResultSet& rows);
// The print request of the rows the grid shows, under the report kind.
ReportRequest cashReport(const QString& kind, const QTableWidget* grid);

// A masked password question, answered OK or cancelled; shown through the modal
// runner so that tests can answer it. Nothing when cancelled.
std::optional<QString> askPassword(const QString& title, const QString& text, QWidget* parent);

} // namespace vk
