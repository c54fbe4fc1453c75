#include "shared/Messages.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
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
    // A write that found no room is no mystery either: name the cause and the place.
    // A failure that left no note (a copy made by a library of its own) is judged by
    // the disks the program writes to.
    const WriteFailure file = takeDiskFullFailure();
    const bool dbFull = appDb() && appDb()->lastFailureWasDiskFull();
    QString where = file.failed() ? QFileInfo(file.path).absolutePath()
                    : dbFull      ? QFileInfo(appDb()->path()).absolutePath()
                                  : QString();
    for (const QString& folder : {Paths::dataDir(), Paths::tempDir()})
        if (where.isEmpty() && diskFullAt(folder)) where = folder;
    if (!where.isEmpty()) {
        msgBox(QStringLiteral("Hata Kodu:") + errorCode +
                   QStringLiteral("\r\nDeğişiklik kaydedilemedi: diskte yer kalmadı.\r\n") +
                   QDir::toNativeSeparators(where) +
                   QStringLiteral("\r\n\r\nÖnceki kayıtlar olduğu gibi duruyor. Diskte yer açıp işlemi yeniden deneyiniz."),
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    msgBox(QStringLiteral("Hata Kodu:") + errorCode +
               QStringLiteral("\r\nBeklenmeyen bir hata oluştu. Hata oluşumu devam ederse\r\nLütfen Program Yapımcınızla görüşünüz"),
           MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
}

void showWriteFailure(const WriteFailure& failure)
{
    // One box until a write succeeds again: a full disk refuses every file of an
    // action (a settings page writes a dozen keys), and one box says it. Other
    // causes stay as quiet as these writes always were; the old file stays either way.
    static bool told = false;
    if (!failure.failed()) {
        told = false;
        return;
    }
    if (!failure.diskFull() || told) return;
    told = true;
    takeDiskFullFailure(); // told here: not the cause of a later error
    msgBox(QStringLiteral("Dosya kaydedilemedi: diskte yer kalmadı.\r\n") + QDir::toNativeSeparators(failure.path) +
               QStringLiteral("\r\n\r\nDosyanın önceki hali olduğu gibi duruyor. Diskte yer açıp yeniden deneyiniz."),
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
    if (shell().openUrl(url)) return;
    // No browser took the page: the librarian is told where the help is, to open it elsewhere.
    msgBox(QStringLiteral("Yardım sayfası açılamadı: bu bilgisayarda sayfayı açacak bir internet tarayıcısı "
                          "bulunamadı.\r\n\r\nYardım sayfasının adresi:\r\n") +
               address,
           MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Yardım"));
}

void startUpdater()
{
    const QString file = updaterFile();
    if (QFileInfo(file).isFile()) shell().startDetached(file, {});
}

} // namespace vk
