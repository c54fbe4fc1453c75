/*
 * Connects window names to handlers that fetch the form, copy the request's values into its
 * fields, load it and show it. The fields are set before Form_Load, so that loading can use them.
 */
#include "members/MembersWindows.h"
#include "main/Startup.h"
#include "members/MemberStore.h"
#include "members/frmProfilTasi.h"
#include "members/frmUye.h"
#include "members/frmUyeYetki.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

void connectMembersWindows()
{
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmUye"), [](const WindowRequest& r) {
        frmUye& w = form<frmUye>();
        if (const QVariant tip = r.value(QStringLiteral("frmTip")); tip.isValid()) w.frmTip = tip.toString();
        qint64 id = 0;
        // kno wins over numara; a number that idByNumber can't resolve leaves id at 0, as for a
        // new member.
        if (const QVariant kno = r.value(QStringLiteral("kno")); kno.isValid()) id = kno.toLongLong();
        else if (const QVariant numara = r.value(QStringLiteral("numara")); numara.isValid())
            id = MemberStore::idByNumber(numara.toString());
        // Entry beside the main window is not modal: the handler shows the window, brings it to
        // the front and returns without calling Form_Load itself.
        if (r.mode == WindowMode::Beside && id == 0) {
            w.kayitDuzenle = false;
            w.show();
            w.raise();
            w.activateWindow();
            return;
        }
        w.kno = id;
        w.kayitDuzenle = id != 0;
        // A form already loaded only reloads the record, and only when there is a member to edit.
        if (!w.isLoadedForm()) w.Form_Load();
        else if (w.kayitDuzenle) w.kayityukle();
        runModal(w);
    });
    windows.setHandler(QStringLiteral("frmUyeYetki"), [](const WindowRequest& r) {
        frmUyeYetki& w = form<frmUyeYetki>();
        if (const QVariant tip = r.value(QStringLiteral("frmTip")); tip.isValid()) w.frmTip = tip.toString();
        w.Form_Load();
        runModal(w);
    });
    windows.setHandler(QStringLiteral("frmProfilTasi"), [](const WindowRequest& r) {
        frmProfilTasi& w = form<frmProfilTasi>();
        // Without a valid yetkiId the form keeps the value it has.
        if (const QVariant id = r.value(QStringLiteral("yetkiId")); id.isValid()) w.yetkiId = id.toLongLong();
        w.Form_Load();
        runModal(w);
    });
}

} // namespace vk
