#pragma once
#include "preview/Report.h"
#include "shared/PrintPreview.h"
#include <memory>

namespace vk {

// The summary page: 21 framed rows of caption and value, and the period sentence.
ReportLayout rprIstatistik();
// The count list: a title, the name and "Sayı" headings, one ruled row per name.
ReportLayout rprIstatistikSayi();

// The reports of the statistics window's print requests:
//  "Istatistik": rows of [caption, value] (the summary grid), params "Label2" and "Label3";
//  "KitapIstatistik" / "UyeIstatistik": title (the chosen list), headers[0] the name
//  column's heading, fields [name field, "sayisi"], rows [name, count].
std::unique_ptr<Report> buildStatisticsReport(const ReportRequest& request);

// Hands the two layouts to the print preview.
void registerStatisticsReports();

} // namespace vk
