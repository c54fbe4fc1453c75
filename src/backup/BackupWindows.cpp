/*
 * Connects the rest of the program to the backup windows and engine. EngineBackupService answers
 * the BackupService calls, mostly by preparing a form and running it modally, and
 * connectBackupWindows() installs it with the restore request check and the "frmYedek" handler.
 * Code that asks for a backup or restore window thus needs no form class, but
 * connectBackupWindows() has to run first.
 */
#include "backup/BackupWindows.h"
#include "backup/BackupEngine.h"
#include "backup/RestoreRequest.h"
#include "backup/frmBakim.h"
#include "backup/frmGeriYukle.h"
#include "backup/frmYedek.h"
#include "backup/ProgressWindow.h"
#include "main/frmSplash.h"
#include "main/BackupService.h"
#include "main/RestoreRequestCheck.h"
#include "main/Startup.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"

namespace vk {

namespace {

class EngineBackupService final : public BackupService {
public:
    // The backups of the exit routine and of an upgrade show themselves while they run;
    // no window takes input meanwhile.
    bool runBackup(const QString& folder, bool beforeMaintenance, const QString& archiveName, bool automatic) override
    {
        return runBackupWithProgress(folder, beforeMaintenance, archiveName, automatic).made;
    }
    QString backupFileName() override { return BackupEngine::backupFileName(); }
    void showMaintenanceWindow() override
    {
        form<frmSplash>().close();
        frmBakim& w = form<frmBakim>();
        w.Form_Load();
        runModal(w);
    }
    void showRestoreWindow() override
    {
        form<frmSplash>().close();
        frmYedek& w = form<frmYedek>();
        w.dbgeriyukle = true;
        w.Form_Load();
        runModal(w);
    }
    bool restoreAtStartup() override
    {
        form<frmSplash>().close();
        frmGeriYukle& w = form<frmGeriYukle>();
        w.Form_Load();
        runModal(w);
        return w.restored();
    }
    void removeLeftovers() override { BackupEngine::removeLeftovers(); }
    bool runShowingProgress(const QString& text, const std::function<bool()>& work) override
    {
        // The vk:: is needed: the bare name would find this method, which accepts the same two
        // arguments, and it would call itself without end.
        return vk::runShowingProgress(text, work);
    }
};

} // namespace

void connectBackupWindows()
{
    // Static because setBackupService() gets only its address, which must stay valid after this
    // function returns.
    static EngineBackupService service;
    setBackupService(&service);
    setRestoreRequestCheck([] { return RestoreRequest::acceptAtStartup(); });
    windowServices().setHandler(QStringLiteral("frmYedek"), [](const WindowRequest& r) {
        frmYedek& w = form<frmYedek>();
        const QVariant mode = r.value(QStringLiteral("dbgeriyukle"));
        // A request without this value leaves the form's flag as it stands.
        if (mode.isValid()) w.dbgeriyukle = mode.toBool();
        w.Form_Load();
        runModal(w);
    });
}

} // namespace vk
