/*
 * Turns Turkish amount text into whole kuruş and back, and scales amounts by time, using integer
 * arithmetic throughout.
 */
#include "shared/Money.h"
#include <QRegularExpression>

namespace vk {

std::optional<Money> Money::parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^\\s*([-+]?)\\s*([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]*)(?:,([0-9]*))?\\s*(?:TL)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    whole.remove(QLatin1Char('.'));
    // Fifteen digits times 100 stay below 10^17, well within qint64.
    if (whole.size() > 15) return std::nullopt;
    qint64 k = whole.toLongLong() * 100;
    if (!frac.isEmpty()) {
        const QString two = frac.left(2).leftJustified(2, QLatin1Char('0'));
        k += two.toLongLong();
        // Only the third decimal decides: "2,345" gives 234 + 1 = 235, and "0,999" carries over to
        // 100.
        if (frac.size() > 2 && frac[2] >= QLatin1Char('5')) k += 1;
    }
    // The sign comes last, so the rounding above moves negative amounts away from zero too.
    if (m.captured(1) == QLatin1String("-")) k = -k;
    return fromKurus(k);
}

QString Money::formatNumber() const
{
    const qint64 a = m_kurus < 0 ? -m_kurus : m_kurus;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    return (m_kurus < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Money::format() const { return formatNumber() + QStringLiteral(" TL"); }

Money Money::timesSeconds(qint64 seconds) const
{
    // kuruş × seconds / 86400, rounded half away from zero, in 128-bit to avoid overflow.
    const __int128 p = static_cast<__int128>(m_kurus) * seconds;
    // Division truncates towards zero, so half a day is added with the sign of p: 5 kuruş over
    // 43200 seconds gives 259200 / 86400 = 3.
    const __int128 q = p >= 0 ? (p + 43200) / 86400 : (p - 43200) / 86400;
    return fromKurus(static_cast<qint64>(q));
}

} // namespace vk
