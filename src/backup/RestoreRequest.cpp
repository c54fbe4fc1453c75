/*
 * Carries a restore request across a program restart as values under one registry key. write()
 * digests the chosen archive and stores its folder, name, size and SHA-256; read() loads them back
 * without judging them. At start-up acceptAtStartup() relies on verify(), which wants a valid
 * restart request and an archive whose size and digest still match the stored ones. A request that
 * fails is deleted, and the message then depends on what recordSwap() had noted.
 */
#include "backup/RestoreRequest.h"
#include "backup/BackupEngine.h"
#include "main/Startup.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include <QDir>

namespace vk::RestoreRequest {

namespace {
QString openKey() { return registryRoot + QStringLiteral("\\Open"); }
const QString kWord = QStringLiteral("BackUp");
} // namespace

bool write(const QString& folder, const QString& file, const QString& keepAs, QString* why)
{
    qint64 size = -1;
    QString sha;
    // The digest is taken before the first registry write, so an archive that cannot be read
    // leaves an earlier request as it was.
    if (!BackupEngine::fileDigest(QDir(folder).filePath(file), &size, &sha, why)) return false;
    writeRestartRequest(kWord);
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpPath"), folder);
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpFile"), file);
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSize"), QString::number(size));
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSha256"), sha);
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpKeep"), keepAs);
    // A new request starts with nothing done.
    recordSwap({});
    return true;
}

Pending read()
{
    Pending p;
    p.folder = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpPath"));
    p.file = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpFile"));
    bool ok = false;
    const qint64 size = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSize")).toLongLong(&ok);
    // toLongLong gives 0 for text that is not a number, and 0 would match an empty file; -1 makes
    // verify() refuse instead.
    p.size = ok ? size : -1;
    p.sha256 = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSha256"));
    p.keepAs = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpKeep"));
    p.swap.database = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSwap"));
    p.swap.kept = regReadString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpKept"));
    return p;
}

void recordSwap(const BackupEngine::SwapRecord& swap)
{
    // The kept name goes in before the database mark, so a run killed between the two writes
    // leaves no new mark without the name that belongs to it.
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpKept"), swap.kept);
    regWriteString(RegRoot::CurrentUser, openKey(), QStringLiteral("BackUpSwap"), swap.database);
}

void clear()
{
    for (const QString& name : {kWord, md5Hex(kWord), QStringLiteral("BackUpPath"), QStringLiteral("BackUpFile"),
                                QStringLiteral("BackUpSize"), QStringLiteral("BackUpSha256"), QStringLiteral("BackUpKeep"),
                                QStringLiteral("BackUpKept"), QStringLiteral("BackUpSwap")})
        regDeleteValue(RegRoot::CurrentUser, openKey(), name);
}

bool verify(QString* why)
{
    if (!restartRequestValid(kWord)) {
        *why = QStringLiteral("Geri yükleme isteği program tarafından yazılmamış.");
        return false;
    }
    const Pending p = read();
    qint64 size = -1;
    QString sha, refused;
    // The stored values are tested first, so a request without size or digest costs no file
    // access. The comparisons are reached only after fileDigest succeeded: with 1000 stored and
    // 1001 bytes found, the size alone refuses the archive.
    if (p.size < 0 || p.sha256.isEmpty() ||
        !BackupEngine::fileDigest(QDir(p.folder).filePath(p.file), &size, &sha, &refused) || size != p.size ||
        sha != p.sha256) {
        *why = QStringLiteral("Geri yüklenecek yedek dosyası bulunamadı ya da istek yapıldıktan sonra değişmiş.");
        // A file under the archive's name that is not one to read (a pipe, a link, another
        // login's) is named.
        if (!refused.isEmpty()) *why += QStringLiteral("\r\n") + refused;
        return false;
    }
    return true;
}

bool acceptAtStartup()
{
    QString why;
    // An accepted request stays in the registry, where read() can still load it.
    if (verify(&why)) return true;
    // A run cut short after it had put the database in place did change the library.
    const Pending p = read();
    const bool databaseIn = BackupEngine::databaseSwappedIn(p.swap);
    // The swap record had to be read before this, because its values are deleted with the rest.
    clear();
    QString text = QStringLiteral("Geri yükleme isteği reddedildi, verilerinizde hiçbir değişiklik yapılmadı.\r\n") + why;
    if (databaseIn) {
        text = QStringLiteral("Geri yükleme yarıda kesilmişti: veritabanı yedekten geri yüklendi, ancak fotoğraflar ve "
                              "ayar dosyaları tamamlanamadı.\r\n") + why;
        if (!p.swap.kept.isEmpty())
            text += QStringLiteral("\r\nÖnceki verileriniz şu adla saklı: ") + QDir::toNativeSeparators(p.swap.kept);
    }
    msgBox(text, MsgIcon::Critical);
    return false;
}

} // namespace vk::RestoreRequest
