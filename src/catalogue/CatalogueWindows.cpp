/*
 * Opens the catalogue's windows through the window services and registers the handlers that answer
 * such requests. A request names its window and carries values by key, so the keys set by the
 * openers must match those the handlers read. The handlers fill the window's fields before showing
 * it.
 */
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapKayit.h"
#include "catalogue/frmKitapLst.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

bool openLoanHistory(QWidget& opener, qint64 titleId, const QString& frmName)
{
    // The row's title as itself: its stored number, read anew, may name another title (a
    // live one that took over a deleted title's number, or a second title on one number).
    WindowRequest history(QStringLiteral("frmKunye"), WindowMode::Beside);
    history.set(QStringLiteral("frmName"), frmName).set(QStringLiteral("kitapId"), titleId);
    // The windows hide only after a successful open, so a failed request leaves the opener and the
    // main window on screen.
    if (!windowServices().open(history, &opener)) return false;
    opener.hide();
    windowServices().hideMainWindow();
    return true;
}

WindowRequest bookEntryRequest(qint64 titleId, const QString& frmTip)
{
    // The frmKitapKayit handler reads these three keys; kayitDuzenle chooses its editing branch,
    // and kno is used only there.
    WindowRequest r(QStringLiteral("frmKitapKayit"), WindowMode::Modal);
    r.set(QStringLiteral("frmTip"), frmTip).set(QStringLiteral("kno"), titleId).set(QStringLiteral("kayitDuzenle"), true);
    return r;
}

void connectCatalogueWindows()
{
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmKitapKayit"), [](const WindowRequest& r) {
        frmKitapKayit& w = form<frmKitapKayit>();
        w.frmTip = r.value(QStringLiteral("frmTip")).toString();
        if (r.value(QStringLiteral("kayitDuzenle")).toBool()) {
            // The mode and the title id are in place before kayityukle() runs, and the modal run
            // starts last.
            w.kayitDuzenle = true;
            w.kno = r.value(QStringLiteral("kno")).toLongLong();
            w.kayityukle();
            runModal(w);
            return;
        }
        w.kayitDuzenle = false;
        w.show();
        w.raise();
    });
    windows.setHandler(QStringLiteral("frmKitapAra"), [](const WindowRequest&) { runModal(form<frmKitapAra>()); });
    windows.setHandler(QStringLiteral("frmKitapLst"), [](const WindowRequest& r) {
        frmKitapLst& w = form<frmKitapLst>();
        w.ListNo = r.value(QStringLiteral("ListNo")).toInt();
        w.show();
        w.raise();
    });
}

} // namespace vk
