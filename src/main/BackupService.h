#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace vk {

// What the start-up and the exit routine need of the backup engine and its two
// windows. The backup subsystem installs the real engine; until then the calls
// are recorded (and a backup "succeeds"), so the callers can be built and tested.
class BackupService {
public:
    virtual ~BackupService() = default;
    // One backup of the data folder. `folder` empty: the configured folder.
    // Shows its own message on failure and returns false; never raises.
    virtual bool runBackup(const QString& folder, bool beforeMaintenance, const QString& archiveName,
                           bool automatic) = 0;
    // The configured archive name ("File" of the schedule key, or "VivovorIzuviriruYedek").
    virtual QString backupFileName() = 0;
    // The database maintenance window, modal (a valid "Repair" request at start-up).
    virtual void showMaintenanceWindow() = 0;
    // The backup window in restore mode (dbgeriyukle true), modal (a valid "BackUp" request).
    virtual void showRestoreWindow() = 0;
    // The way back at start-up from a damaged or missing database: the librarian
    // chooses an archive and it is restored at once. True when the library was
    // restored and the start may go on with it.
    virtual bool restoreAtStartup() = 0;
    // What a killed backup, restore or compaction left behind is removed (start-up,
    // by the instance that holds the data lock).
    virtual void removeLeftovers() {}
    // Runs long work of the start (the upgrade of an older database) in the progress
    // window, which comes up once the work reports its first step.
    virtual bool runShowingProgress([[maybe_unused]] const QString& text, const std::function<bool()>& work) { return work(); }
};

BackupService& backupService();
void setBackupService(BackupService* service); // null restores the recorder

// What the recorder was asked, one line per call, e.g.
// "runBackup|<folder>|<beforeMaintenance 0/1>|<archive>|<automatic 0/1>", "maintenance", "restore", "restoreAtStartup".
QStringList recordedBackupCalls();
void clearRecordedBackupCalls();

} // namespace vk
