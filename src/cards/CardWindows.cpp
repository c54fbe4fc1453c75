/*
 * Registers a handler that, on each request for this window, loads the card window first and then
 * readies it for scanning.
 */
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectCardWindows()
{
    windowServices().setHandler(QStringLiteral("frmUyeKimlik"), [](const WindowRequest&) {
        frmUyeKimlik& w = form<frmUyeKimlik>();
        w.Form_Load();
        w.showReadyToScan();
    });
}

} // namespace vk
