/*
 * Binds two window names to handlers that fetch the matching label window, run its load step and
 * then show it ready to scan; the request's contents are not read.
 */
#include "labels/LabelWindows.h"
#include "labels/frmBarkodUye.h"
#include "labels/frmBarkodYap.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

namespace {
template <class W> void showLabelWindow()
{
    W& w = form<W>();
    w.Form_Load();
    w.showReadyToScan();
}
} // namespace

void connectLabelWindows()
{
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmBarkodYap"), [](const WindowRequest&) { showLabelWindow<frmBarkodYap>(); });
    windows.setHandler(QStringLiteral("frmBarkodUye"), [](const WindowRequest&) { showLabelWindow<frmBarkodUye>(); });
}

} // namespace vk
