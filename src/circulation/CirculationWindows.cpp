#include "circulation/CirculationWindows.h"
#include "circulation/frmOdunc.h"
#include "circulation/frmTahsilat.h"
#include "circulation/frmKasaListe.h"
#include "circulation/frmkasa.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include <QLineEdit>
#include <QTabWidget>

namespace vk {

namespace {

// Applies a caller's hand-over to the desk in its order: boxes filled, lookups run,
// the tab chosen. Each opening loads the desk anew before the caller's values arrive.
// A record the caller names by its id is taken as itself: "kitapId" a title, "kodlistId" a
// copy (its title shown with that copy chosen), "uyeId" a member on the tab "tabOdunc"
// names. Text keys hand over a number the librarian typed, read as the desk reads it.
void openDesk(const WindowRequest& request)
{
    frmOdunc& desk = form<frmOdunc>();
    desk.Form_Load();
    const int memberTab = request.value(QStringLiteral("tabOdunc")).toInt() == 1 ? 1 : 0;
    for (const WindowStep& step : request.steps) {
        if (!step.call && step.member == QLatin1String("kitapId")) {
            desk.showTitleById(step.value.toLongLong());
            continue;
        }
        if (!step.call && step.member == QLatin1String("kodlistId")) {
            desk.showCopyById(step.value.toLongLong());
            continue;
        }
        if (!step.call && step.member == QLatin1String("uyeId")) {
            desk.showMemberById(memberTab, step.value.toLongLong());
            continue;
        }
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

// The collection window, empty or with the member the caller names.
void openCollection(const WindowRequest& request)
{
    frmTahsilat& w = form<frmTahsilat>();
    w.Form_Load();
    for (const WindowStep& step : request.steps) {
        if (!step.call && step.member == QLatin1String("kno")) w.kno = step.value.toLongLong();
        else if (step.call && step.member == QLatin1String("kayityukle")) w.kayityukle();
    }
    runModal(w);
}

} // namespace

void connectCirculationWindows()
{
    windowServices().setHandler(QStringLiteral("frmOdunc"), openDesk);
    windowServices().setHandler(QStringLiteral("frmTahsilat"), openCollection);
    // The cash box opens beside the main window, which it shows again when it closes.
    windowServices().setHandler(QStringLiteral("frmkasa"), [](const WindowRequest&) {
        frmkasa& w = form<frmkasa>();
        w.Form_Load();
        w.show();
        w.raise();
    });
    // The cash list: from the cash box over it, from the main window beside it.
    windowServices().setHandler(QStringLiteral("frmKasaListe"), [](const WindowRequest& r) {
        frmKasaListe& w = form<frmKasaListe>();
        w.kasaGoster = r.value(QStringLiteral("kasaGoster")).toBool();
        w.Form_Load();
        if (w.kasaGoster) {
            runModal(w);
        } else {
            w.show();
            w.raise();
        }
    });
}

} // namespace vk
