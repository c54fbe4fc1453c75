/*
 * Ties the transaction reports to the program by registering a report builder and a window opener
 * under fixed string keys.
 */
#include "reports/ReportsWindows.h"
#include "preview/ReportKinds.h"
#include "reports/TransactionReport.h"
#include "reports/frmRaporlar.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectReportsWindows()
{
    setReportBuilder(QStringLiteral("rprRaporlar"), buildTransactionReport);
    windowServices().setHandler(QStringLiteral("frmRaporlar"), [](const WindowRequest&) {
        frmRaporlar& w = form<frmRaporlar>();
        w.show();
        // Runs on every request, so a window that is already open loads again.
        w.Form_Load();
        w.raise();
        w.activateWindow();
    });
}

} // namespace vk
