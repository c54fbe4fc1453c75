/*
 * Routes report requests to the installed preview, or stores them in order in a recorder while
 * none is installed.
 */
#include "shared/PrintPreview.h"

namespace vk {

namespace {
class Recorder final : public PrintPreviewService {
public:
    void showReport(const ReportRequest& request) override { requests.push_back(request); }
    std::vector<ReportRequest> requests;
};

Recorder g_recorder;
PrintPreviewService* g_service = nullptr;
} // namespace

PrintPreviewService& printPreview() { return g_service ? *g_service : static_cast<PrintPreviewService&>(g_recorder); }
// The pointer is not owned: set it back to null before the service is destroyed.
void setPrintPreview(PrintPreviewService* service) { g_service = service; }
const std::vector<ReportRequest>& recordedReports() { return g_recorder.requests; }
void clearRecordedReports() { g_recorder.requests.clear(); }

} // namespace vk
