#include "histories/HistoryWindows.h"
#include "histories/HistoryQueries.h"
#include "histories/HistoryReports.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/WindowServices.h"
#include <QLineEdit>
#include <functional>

namespace vk {

namespace {

// The opening protocol: the opener first, then a fresh window and the record. An opener
// hands over the record itself (`idKey`: its id) or its stored number (txtAra); a stored
// number is the number of the record that holds exactly that form, never a text read
// anew (a stored 13-digit number can be another book's label).
void openHistory(HistoryWindow& w, const WindowRequest& r, const QString& idKey,
                 const std::function<qint64(const QString&)>& holderOf, const QDate& from, const QDate& to)
{
    if (w.exporting()) return;
    const QVariant opener = r.value(QStringLiteral("frmName"));
    if (opener.isValid()) w.frmName = opener.toString();
    if (w.isVisible()) w.hide();
    w.Form_Load(from, to);
    qint64 id = r.value(idKey).toLongLong();
    const QVariant number = r.value(QStringLiteral("txtAra"));
    if (id <= 0 && number.isValid() && !number.toString().trimmed().isEmpty())
        id = holderOf(number.toString());
    if (id > 0) {
        w.showRecord(id);
    } else {
        if (number.isValid()) w.txtAra->setText(number.toString());
        if (r.calls(QStringLiteral("btnGoster_Click"), QVariant())) w.btnGoster_Click();
    }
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
        openHistory(form<frmKunye>(), r, QStringLiteral("kitapId"),
                    [](const QString& stored) { return history::findBook(*appDb(), stored).id; }, {}, {});
    });
    windows.setHandler(QStringLiteral("frmKunyeUye"), [](const WindowRequest& r) {
        // From the member lists the period starts from the lists' own days.
        const bool fromList = r.value(QStringLiteral("frmName")).toString() == QLatin1String("frmUyeliste");
        openHistory(form<frmKunyeUye>(), r, QStringLiteral("uyeId"),
                    [](const QString& stored) { return history::findMember(*appDb(), stored.trimmed()).id; },
                    fromList ? r.value(QStringLiteral("alt")).toDate() : QDate(),
                    fromList ? r.value(QStringLiteral("ust")).toDate() : QDate());
    });
}

} // namespace vk
