/*
 * Translates a finished failure message by searching it for the system's error texts, so a caller
 * passes the message and the path but no error number. The table pairs error numbers with Turkish
 * wording, and the text swaps run before the disk is asked whether the path has an entry.
 */
#include "import/FileCause.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vk {

namespace {
struct Cause {
    int error;
    const char* turkish;
};
// The failures a file can meet on the way, in the librarian's words. A system text that
// begins another ("Too many open files" and "... in system") comes after it.
constexpr Cause kCauses[] = {
    {ENAMETOOLONG, "dosyanın adı ya da yolu, sistemin kabul ettiğinden uzun"},
    {ELOOP, "dosyanın yolundaki bağlantılar birbirini gösteriyor"},
    {EIO, "disk okunurken ya da diske yazılırken bir donanım hatası oluştu"},
    {EFBIG, "dosya, diskin kabul ettiği boyuttan büyük"},
    {EISDIR, "bu ad bir klasöre ait"},
    {ENOENT, "böyle bir dosya ya da klasör yok"},
    {ENOTDIR, "yolun bir parçası klasör değil"},
    {EACCES, "erişim izni yok"},
    {EPERM, "bu işleme izin verilmiyor"},
    {EROFS, "disk salt okunur bağlanmış"},
    {ENOSPC, "diskte yer kalmadı"},
    {EDQUOT, "kullanıcının disk kotası doldu"},
    {EEXIST, "bu adla bir giriş zaten var"},
    {EBUSY, "dosya ya da aygıt kullanımda"},
    {ETXTBSY, "dosya kullanımda"},
    {ENFILE, "sistemde aynı anda açık tutulabilecek dosya sınırına ulaşıldı"},
    {EMFILE, "aynı anda açık tutulabilecek dosya sınırına ulaşıldı"},
    {ENXIO, "aygıt bulunamadı"},
    {ENODEV, "aygıt bulunamadı"},
    {EXDEV, "dosya başka bir diske taşınamıyor"},
    {ESTALE, "ağ diskindeki dosyaya artık ulaşılamıyor"},
    {EINVAL, "geçersiz bir değer"},
};
// The leading space belongs to the match, so removing the sentence leaves no stray blank behind.
const QString kEarlierFile = QStringLiteral(" Dosyanın önceki hali olduğu gibi duruyor.");
} // namespace

QString fileMessageInTurkish(QString message, const QString& path)
{
    // Were EMFILE tried before ENFILE, "Too many open files in system" would keep its English tail
    // "in system".
    for (const Cause& c : kCauses) {
        const QString english = QString::fromLocal8Bit(::strerror(c.error));
        // Every string contains the empty one, and replacing it would insert the Turkish between
        // all letters.
        if (!english.isEmpty() && message.contains(english)) message.replace(english, QString::fromUtf8(c.turkish));
    }
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as an entry.
    if (message.contains(kEarlierFile) && ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        message.remove(kEarlierFile);
    return message;
}

} // namespace vk
