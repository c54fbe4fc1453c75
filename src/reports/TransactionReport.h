#pragma once
#include "preview/Report.h"
#include "shared/PrintPreview.h"
#include <memory>

namespace vk {

// The transaction report: title, date, a two-row heading (book, member and operation
// over eight columns), one ruled row per loan, page numbers and the count line.
ReportLayout rprRaporlar();

// The report of a "Raporlama" request: rows under the fields barkod, kodnum, adi,
// gelecek, numara, isim, tarih, userisim; headers the ten grid captions (the ninth and
// tenth head the date and librarian columns); params "listKind" 0 lent, 1 returned.
std::unique_ptr<Report> buildTransactionReport(const ReportRequest& request);

} // namespace vk
