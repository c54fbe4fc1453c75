#include "main/StartupChecks.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include <QDir>

namespace vk {

namespace {
const QString kLines = QStringLiteral("\r\n");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }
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

} // namespace vk
