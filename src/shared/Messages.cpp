#include "shared/Messages.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "shared/Db.h"
#include "shared/Stores.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vk {

void showErrorCode(const QString& errorCode)
{
    // A write refused by a read-only database file is not unexpected: say what it is.
    if (appDb() && appDb()->lastFailureWasReadOnly()) {
        msgBox(QStringLiteral("Veritabanı dosyası salt okunur olduğu için değişiklik kaydedilemedi:\r\n") +
                   QDir::toNativeSeparators(appDb()->path()) +
                   QStringLiteral("\r\n\r\nDosyanın ve bulunduğu klasörün yazma izinlerini denetleyiniz; "
                                  "diskin salt okunur bağlanmadığından emin olunuz.\r\nHata Kodu:") + errorCode,
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    msgBox(QStringLiteral("Hata Kodu:") + errorCode +
               QStringLiteral("\r\nBeklenmeyen bir hata oluştu. Hata oluşumu devam ederse\r\nLütfen Program Yapımcınızla görüşünüz"),
           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
}

QString makerSiteAddress()
{
    const QString v = regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("MakerSite"));
    return v.isEmpty() ? QStringLiteral("https://www.velmora.com.tr") : v;
}

QString updaterFile()
{
    QString name = regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Updater"));
    if (name.isEmpty()) name = QStringLiteral("velmora-guncelle");
    // Only a plain file name inside the program folder is accepted.
    name = QFileInfo(name).fileName();
    return QDir(Paths::appRoot()).filePath(name);
}

QString helpAddress(const QString& pageKey)
{
    const QString address = makerSiteAddress() + QStringLiteral("/yardim.php?program=kutuphane&sayfa=") + pageKey.trimmed();
    return address.trimmed();
}

void showHelp(const QString& pageKey)
{
    const QString address = helpAddress(pageKey);
    QUrl url(address, QUrl::TolerantMode);
    shell().openUrl(url);
}

void startUpdater()
{
    const QString file = updaterFile();
    if (QFileInfo(file).isFile()) shell().startDetached(file, {});
}

} // namespace vk
