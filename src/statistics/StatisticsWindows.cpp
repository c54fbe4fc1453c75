/*
 * Connects the statistics window to the program: each request shows it, reloads its lists and
 * figures through Form_Load, and brings it to the front.
 */
#include "statistics/StatisticsWindows.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include "statistics/StatisticsReports.h"
#include "statistics/frmIstatistik.h"

namespace vk {

void connectStatisticsWindows()
{
    registerStatisticsReports();
    windowServices().setHandler(QStringLiteral("frmIstatistik"), [](const WindowRequest&) {
        frmIstatistik& w = form<frmIstatistik>();
        w.show();
        w.Form_Load();
        w.raise();
        w.activateWindow();
    });
}

} // namespace vk
