/*
 * Hands out the one backup service the program uses: the installed one, or a recorder that makes
 * no backup and notes the requests as lines of text. The installed pointer and the recorded lines
 * are shared by the whole process, so lines pile up until clearRecordedBackupCalls empties them.
 */
#include "main/BackupService.h"
#include "shared/Stores.h"

namespace vk {

namespace {
QStringList g_calls;

class RecordingBackupService final : public BackupService {
public:
    bool runBackup(const QString& folder, bool beforeMaintenance, const QString& archiveName, bool automatic) override
    {
        // An empty folder leaves its field empty: folder "", no maintenance, archive "X",
        // automatic gives "runBackup||0|X|1".
        g_calls << QStringLiteral("runBackup|%1|%2|%3|%4")
                       .arg(folder)
                       .arg(beforeMaintenance ? 1 : 0)
                       .arg(archiveName)
                       .arg(automatic ? 1 : 0);
        return true;
    }
    QString backupFileName() override
    {
        const QString name = regReadString(RegRoot::CurrentUser, settingsKey(QStringLiteral("Yedekleme")),
                                           QStringLiteral("File"));
        return name.isEmpty() ? QStringLiteral("VivovorIzuviriruYedek") : name;
    }
    void showMaintenanceWindow() override { g_calls << QStringLiteral("maintenance"); }
    void showRestoreWindow() override { g_calls << QStringLiteral("restore"); }
    bool restoreAtStartup() override
    {
        // False tells the start that no library was restored.
        g_calls << QStringLiteral("restoreAtStartup");
        return false;
    }
};

RecordingBackupService g_recorder;
BackupService* g_service = nullptr;
} // namespace

BackupService& backupService() { return g_service ? *g_service : static_cast<BackupService&>(g_recorder); }
// Only the pointer is kept, so the installed service must outlive its use here.
void setBackupService(BackupService* service) { g_service = service; }
QStringList recordedBackupCalls() { return g_calls; }
void clearRecordedBackupCalls() { g_calls.clear(); }

} // namespace vk
