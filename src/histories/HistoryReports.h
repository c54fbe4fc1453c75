#pragma once
#include "preview/Report.h"
#include "shared/PrintPreview.h"
#include <memory>

namespace vk {

// The book loan history page: title, date, the book's barcode, title and author, the
// period sentence, five ruled columns and the count line.
ReportLayout rprKitapKunye();
// The member loan history page (landscape): the member's number, name and class,
// the period sentence, six ruled columns and the count line.
ReportLayout rprKunyeUye();

// The reports of the two history windows' print requests: headers (the grid's column
// captions), fields and rows of the list, params "Label2" (the period sentence) and the
// identity ("k_barkod", "k_adi", "k_yazar" or "k_numara", "k_adi", "k_sinif").
std::unique_ptr<Report> buildHistoryReport(const ReportRequest& request);

// Hands the two layouts to the print preview.
void registerHistoryReports();

} // namespace vk
