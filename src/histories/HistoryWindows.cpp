#include "histories/HistoryWindows.h"
#include "histories/HistoryReports.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/WindowServices.h"
#include <QLineEdit>

namespace vk {

namespace {

// The opening protocol: the opener first, then a fresh window, the number, the listing.
void openHistory(HistoryWindow& w, const WindowRequest& r, const QString& number, const QDate& from, const QDate& to)
{
    if (w.exporting()) return;
    const QVariant opener = r.value(QStringLiteral("frmName"));
    if (opener.isValid()) w.frmName = opener.toString();
    if (w.isVisible()) w.hide();
    w.Form_Load(from, to);
    if (r.value(QStringLiteral("txtAra")).isValid()) w.txtAra->setText(number);
    if (r.calls(QStringLiteral("btnGoster_Click"), QVariant())) w.btnGoster_Click();
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace

void connectHistoryWindows()
{
    registerHistoryReports();
    WindowServices& windows = windowServices();
    windows.setHandler(QStringLiteral("frmKunye"), [](const WindowRequest& r) {
        // Openers hand over the stored number; under the reader option the box takes
        // its EAN-13, which the window's own rule brings back to the stored number.
        const QString stored = r.value(QStringLiteral("txtAra")).toString();
        openHistory(form<frmKunye>(), r, bookLookupText(stored, liveSettings().chkBarkodKitap), {}, {});
    });
    windows.setHandler(QStringLiteral("frmKunyeUye"), [](const WindowRequest& r) {
        // From the member lists the period starts from the lists' own days.
        const bool fromList = r.value(QStringLiteral("frmName")).toString() == QLatin1String("frmUyeliste");
        openHistory(form<frmKunyeUye>(), r, r.value(QStringLiteral("txtAra")).toString(),
                    fromList ? r.value(QStringLiteral("alt")).toDate() : QDate(),
                    fromList ? r.value(QStringLiteral("ust")).toDate() : QDate());
    });
}

} // namespace vk
