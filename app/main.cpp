#include <QApplication>
#include "main/Startup.h"
#include "main/VersionCheck.h"
#include "main/frmMain.h"
#include "main/frmNews.h"
#include "main/frmSplash.h"
#include "platform/QtTranslations.h"
#include "backup/BackupWindows.h"
#include "bulk/BulkWindows.h"
#include "cards/CardWindows.h"
#include "catalogue/CatalogueWindows.h"
#include "import/ImportWindows.h"
#include "circulation/CirculationWindows.h"
#include "labels/LabelWindows.h"
#include "members/MembersWindows.h"
#include "memberlists/MemberListsWindows.h"
#include "preview/PreviewWindows.h"
#include "reports/ReportsWindows.h"
#include "statistics/StatisticsWindows.h"
#include "histories/HistoryWindows.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/ToolIcons.h"

namespace {
// What the main window reaches of the other windows of the program.
void connectMainWindow()
{
    vk::frmMain& main = vk::form<vk::frmMain>();
    main.versionCheck = [] { return vk::startupVersionCheck([] { vk::form<vk::frmSplash>().close(); }); };
    main.showReleaseNotes = [] { vk::runModal(vk::form<vk::frmNews>()); };

    vk::connectCatalogueWindows();
    vk::connectMembersWindows();
    vk::connectCirculationWindows();
    vk::connectBackupWindows();
    vk::connectLabelWindows();
    vk::connectBulkWindows();
    vk::connectPreviewWindows();
    vk::connectMemberListsWindows();
    vk::connectCardWindows();
    vk::connectStatisticsWindows();
    vk::connectImportWindows();
    vk::connectReportsWindows();
    vk::connectHistoryWindows();
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Kütüphane"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    vk::installQtTurkish(); // Qt's own dialogs speak Turkish from the first window on
    vk::installToolIconTheme();

    connectMainWindow();
    int code = 0;
    // The start either shows the main window or has already ended the program
    // (a restart request carried out, a second instance, no login).
    if (vk::startProgram()) code = app.exec();
    else code = vk::startExitCode();
    vk::Forms::reset();
    vk::closeAppDb();
    vk::releaseInstanceLock();
    return code;
}
