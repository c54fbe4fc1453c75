/*
 * Routes each print request to showPreview through one service object.
 */
#include "preview/PreviewWindows.h"
#include "preview/frmRapor.h"

namespace vk {

namespace {
class PreviewService final : public PrintPreviewService {
public:
    void showReport(const ReportRequest& request) override { showPreview(request); }
};
} // namespace

void connectPreviewWindows()
{
    // Static because setPrintPreview receives only its address.
    static PreviewService service;
    setPrintPreview(&service);
}

} // namespace vk
