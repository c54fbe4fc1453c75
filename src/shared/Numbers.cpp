#include "shared/Numbers.h"
#include "platform/Paths.h"
#include "shared/Ean13.h"
#include "shared/Md5.h"
#include <QDir>

namespace vk {

namespace {
bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0')) ++i;
    const QString r = digits.mid(i);
    return r.isEmpty() ? QStringLiteral("0") : r;
}
} // namespace

QString completedReaderCode(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.size() == 12) return QLatin1Char('0') + t;
    if (t.size() < 12) return ean13(t);
    return t;
}

QString storedBookBarcode(const QString& typed, bool readerOption)
{
    if (!readerOption) return typed.trimmed().rightJustified(13, QLatin1Char('0')).trimmed();
    return QLatin1Char('0') + completedReaderCode(typed).left(12);
}

QString bookBarcodeDisplay(const QString& stored, bool readerOption)
{
    return readerOption ? ean13(stored) : stored;
}

std::optional<QString> memberCardNumber(const QString& typed, bool readerOption)
{
    QString t = typed.trimmed();
    if (!readerOption) return t;
    if (!allDigits(t)) return std::nullopt;
    if (t.size() == 12) t = QLatin1Char('0') + t;
    else if (t.size() < 13) t = ean13(t);
    t = withoutLeadingZeros(t);
    t.chop(1); // the EAN-13 check digit
    t = t.isEmpty() ? QStringLiteral("0") : withoutLeadingZeros(t);
    if (t.size() > 10) t = t.right(10);
    return t;
}

QString memberPhotoPath(qint64 memberId)
{
    return QDir(Paths::fotoDir()).filePath(md5Hex(memberId) + QStringLiteral(".jpg"));
}

} // namespace vk
