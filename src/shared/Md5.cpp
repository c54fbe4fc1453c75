/*
 * Digests text through Qt's MD5; numbers take the same path as text.
 */
#include "shared/Md5.h"
#include "platform/TurkishText.h"
#include <QCryptographicHash>

namespace vk {

void initMd5Tables() {}

QString md5Hex(const QString& text)
{
    // Hex digits are plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QCryptographicHash::hash(toCp1254(text), QCryptographicHash::Md5).toHex());
}

QString md5Hex(qint64 number) { return md5Hex(QString::number(number)); }

} // namespace vk
