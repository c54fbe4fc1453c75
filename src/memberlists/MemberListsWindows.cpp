/*
 * Registers the handler that shows the member lists; a given ListNo is stored after closing a
 * visible window, because only the first show after a close loads it.
 */
#include "memberlists/MemberListsWindows.h"
#include "memberlists/frmUyeliste.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectMemberListsWindows()
{
    windowServices().setHandler(QStringLiteral("frmUyeliste"), [](const WindowRequest& r) {
        frmUyeliste& w = form<frmUyeliste>();
        if (const QVariant listNo = r.value(QStringLiteral("ListNo")); listNo.isValid()) {
            if (w.isVisible()) w.close();
            w.ListNo = listNo.toInt();
        }
        w.show();
        w.raise();
        w.activateWindow();
    });
}

} // namespace vk
