#pragma once
#include <memory>
#include "preview/Report.h"

namespace vk {

// The member list layouts: all members, holders and debtors on one layout, the top
// readers on another; both landscape.
ReportLayout rprUyeList();
ReportLayout rprOkuma();

// The report of a member list request ("Üye", "Borçlu Üye", "Okuyanlar"): the rows
// the list shows in its order, titled with the list's caption; the debtors' list
// prints the debt in the last column, the top readers' list the range sentence
// (params "Frame4") under the rows.
std::unique_ptr<Report> memberListReport(const QString& kind, const ReportRequest& request);

} // namespace vk
