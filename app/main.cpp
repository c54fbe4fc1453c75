#include <QApplication>
#include "main/Startup.h"
#include "main/VersionCheck.h"
#include "main/frmMain.h"
#include "main/frmNews.h"
#include "main/frmSplash.h"
#include "backup/BackupWindows.h"
#include "catalogue/WindowLinks.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapKayit.h"
#include "catalogue/frmKitapLst.h"
#include "members/MembersWindows.h"
#include "circulation/CirculationWindows.h"
#include "labels/LabelWindows.h"
#include "preview/PreviewWindows.h"
#include "statistics/StatisticsWindows.h"
#include "shared/WindowServices.h"
#include "shared/Db.h"
#include "shared/Forms.h"

namespace {
// What the main window reaches of the other windows of the program.
void connectMainWindow()
{
    vk::frmMain& main = vk::form<vk::frmMain>();
    main.versionCheck = [] { return vk::startupVersionCheck([] { vk::form<vk::frmSplash>().close(); }); };
    main.showReleaseNotes = [] { vk::runModal(vk::form<vk::frmNews>()); };

    vk::WindowLinks::openBookEntry = [](qint64 titleId, const QString& frmTip) {
        vk::frmKitapKayit& entry = vk::form<vk::frmKitapKayit>();
        entry.kayitDuzenle = true;
        entry.kno = titleId;
        entry.frmTip = frmTip;
        entry.kayityukle();
        vk::runModal(entry);
    };
    vk::WindowLinks::showMainWindow = [](bool visible) { vk::form<vk::frmMain>().setVisible(visible); };

    // The catalogue's windows that the main window's commands open.
    vk::WindowServices& windows = vk::windowServices();
    windows.setHandler(QStringLiteral("frmKitapKayit"), [](const vk::WindowRequest& r) {
        vk::frmKitapKayit& w = vk::form<vk::frmKitapKayit>();
        w.kayitDuzenle = false;
        w.frmTip = r.value(QStringLiteral("frmTip")).toString();
        w.show();
        w.raise();
    });
    windows.setHandler(QStringLiteral("frmKitapAra"),
                       [](const vk::WindowRequest&) { vk::runModal(vk::form<vk::frmKitapAra>()); });
    vk::connectMembersWindows();
    vk::connectBackupWindows();
    vk::connectLabelWindows();
    windows.setHandler(QStringLiteral("frmKitapLst"), [](const vk::WindowRequest& r) {
        vk::frmKitapLst& w = vk::form<vk::frmKitapLst>();
        w.ListNo = r.value(QStringLiteral("ListNo")).toInt();
        w.show();
        w.raise();
    });
    vk::connectCirculationWindows();
    vk::connectPreviewWindows();
    vk::connectStatisticsWindows();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Kütüphane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));

    connectMainWindow();
    int code = 0;
    // The start either shows the main window or has already ended the program
    // (a restart request carried out, a second instance, no login).
    if (vk::startProgram()) code = app.exec();
    vk::Forms::reset();
    vk::closeAppDb();
    vk::releaseInstanceLock();
    return code;
}
