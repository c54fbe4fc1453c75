#include "main/StartupChecks.h"
#include "main/BackupService.h"
#include "main/Startup.h"
#include "platform/Dialogs.h"
#include "platform/FileChecks.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "shared/Db.h"
#include "shared/Stores.h"
#include <QDir>

namespace vk {

namespace {
const QString kLines = QStringLiteral("\r\n");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

void tellDamagedDatabase(const QString& path, const QString& detail)
{
    const MsgResult answer = msgBox(
        QStringLiteral("Kütüphane veritabanı hasarlı, açılamıyor:") + kLines + shown(path) + kLines +
            (detail.isEmpty() ? QString() : QLatin1Char('(') + detail + QLatin1Char(')') + kLines) + kLines +
            QStringLiteral("Dosyada hiçbir değişiklik yapılmadı.") + kLines + kLines +
            QStringLiteral("Son yedeğinizi geri yüklemek için EVET") + kLines +
            QStringLiteral("Veritabanı bakım penceresiyle onarmayı denemek için HAYIR") + kLines +
            QStringLiteral("Programı kapatmak için İPTAL düğmesine basınız.") + kLines +
            QStringLiteral("Sorun sürerse program yapımcınızla görüşünüz."),
        MsgIcon::Critical, MsgButtons::YesNoCancel, appTitle(), 2);
    if (answer == MsgResult::Yes) backupService().showRestoreWindow();
    else if (answer == MsgResult::No) backupService().showMaintenanceWindow();
}
} // namespace

void tellDamagedSettingsFile()
{
    const SettingsStore::DamagedFile damaged = SettingsStore::takeDamagedFile();
    if (damaged.file.isEmpty()) return;
    QString text;
    if (!damaged.keptAs.isEmpty()) {
        text = QStringLiteral("Kullanıcı ayarları dosyası bozuk olduğu için okunamadı:") + kLines + shown(damaged.file) +
               kLines + kLines + QStringLiteral("Dosya silinmedi, şu adla bir kenara kondu:") + kLines +
               shown(damaged.keptAs) + kLines + kLines +
               QStringLiteral("Kullanıcı ayarları (yedekleme planı, etiket ve fotoğraf ayarları gibi) baştan "
                              "başlıyor. Eski ayarlar gerekirse bu dosyayı program yapımcınıza iletiniz.");
    } else {
        text = QStringLiteral("Kullanıcı ayarları dosyası okunamadı:") + kLines + shown(damaged.file) + kLines +
               QStringLiteral("Nedeni: ") + damaged.cause + kLines + kLines +
               QStringLiteral("Dosyaya dokunulmadı. Bu oturumda ayarlarda yapılan değişiklikler kaydedilmeyecek.");
    }
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok);
}

void tellDataFolderProblem(const QString& cause)
{
    msgBox(QStringLiteral("Program veri klasörüne yazamıyor:") + kLines + shown(Paths::dataDir()) + kLines +
               QStringLiteral("Nedeni: ") + cause + kLines + kLines +
               QStringLiteral("Program bu klasöre yazamadan çalışamaz ve kapatılacak. Klasörün yazma izinlerini ve "
                              "diskteki boş yeri denetleyiniz."),
           MsgIcon::Critical, MsgButtons::Ok);
}

bool openLibraryDatabase()
{
    const QString path = connectionString();
    const DatabaseFileCheck check = checkDatabaseFile(path);
    switch (check.state) {
    case DatabaseFileState::Missing:
    case DatabaseFileState::Sound:
        break;
    case DatabaseFileState::Unreadable:
        msgBox(QStringLiteral("Kütüphane veritabanı okunamadı:") + kLines + shown(path) + kLines +
                   QStringLiteral("Nedeni: ") + check.detail + kLines + kLines +
                   QStringLiteral("Dosyada hiçbir değişiklik yapılmadı. Dosyanın okuma izinlerini denetleyiniz."),
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
        endStart(1);
        return false;
    case DatabaseFileState::NotDatabase:
    case DatabaseFileState::Truncated:
    case DatabaseFileState::Damaged:
        tellDamagedDatabase(path, check.detail);
        endStart(1);
        return false;
    }
    QString error;
    if (!openAppDb(&error)) {
        msgBox(QStringLiteral("Veritabanı açılamadı:\r\n") + error, MsgIcon::Critical, MsgButtons::Ok,
               QStringLiteral("Hata"));
        endStart(1);
        return false;
    }
    return true;
}

} // namespace vk
