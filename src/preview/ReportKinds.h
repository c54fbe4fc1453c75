#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <vector>
#include "preview/Report.h"
#include "shared/PrintPreview.h"

namespace vk {

// The texts a window hands to the preview as its report kind, compared exactly.
struct ReportKindInfo {
    enum Type { Report, SamplePage, PagedPage };
    const char* kind;      // UTF-8
    const char* layout;    // the layout that prints it; empty for the page kinds
    Orientation orientation;
    Type type;
};

const std::vector<ReportKindInfo>& reportKinds();
const ReportKindInfo* findReportKind(const QString& kind); // null for any other text

// Turns a request into its report: the layout of its kind, bound to the request's rows
// and with the titles, headings, counts and sentences of that kind. The values that the
// request does not carry (the member of an Ek-1 card, the institution name) are read
// now, so the report is a snapshot of the moment of the request. Null for the page
// kinds and for any other text.
std::unique_ptr<vk::Report> buildReport(const ReportRequest& request);

// A window whose report layouts live in its own folder hands the preview the builder of
// one layout; buildReport then uses it for every kind printed with that layout.
using ReportBuilder = std::function<std::unique_ptr<vk::Report>(const ReportRequest& request)>;
void setReportBuilder(const QString& layout, ReportBuilder builder);

// The sentence under the pages of the all-books list naming the options in force.
QString bookOptionSentence(bool notForLoan, bool noCopy, bool vipOnly);

} // namespace vk
