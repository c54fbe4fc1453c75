#include "circulation/CirculationWindows.h"
#include "circulation/frmOdunc.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include <QLineEdit>
#include <QTabWidget>

namespace vk {

namespace {

// Applies a caller's hand-over to the desk in its order: boxes filled, lookups run,
// the tab chosen. Each opening loads the desk anew before the caller's values arrive.
void openDesk(const WindowRequest& request)
{
    frmOdunc& desk = form<frmOdunc>();
    desk.Form_Load();
    for (const WindowStep& step : request.steps) {
        if (step.call) {
            if (step.member == QLatin1String("bul")) desk.bul(step.value.toInt());
            else if (step.member == QLatin1String("islemyap")) desk.islemyap(quint8(step.value.toInt()));
            continue;
        }
        const QString text = step.value.toString();
        if (step.member == QLatin1String("txtBarkod")) desk.txtBarkod->setText(text);
        else if (step.member == QLatin1String("txtSira")) desk.txtSira->setText(text);
        else if (step.member == QLatin1String("txtNumara(0)")) desk.txtNumara[0]->setText(text);
        else if (step.member == QLatin1String("txtNumara(1)")) desk.txtNumara[1]->setText(text);
        else if (step.member == QLatin1String("tabOdunc")) desk.tabOdunc->setCurrentIndex(step.value.toInt() == 1 ? 1 : 0);
    }
    runModal(desk);
}

} // namespace

void connectCirculationWindows()
{
    windowServices().setHandler(QStringLiteral("frmOdunc"), openDesk);
}

} // namespace vk
