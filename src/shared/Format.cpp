/*
 * Converts dates to and from the forms shown to the user. Stored values are parsed first, and one
 * that gives no valid date becomes empty text; month and day names come from one shared Turkish
 * locale object.
 */
#include "shared/Format.h"
#include "platform/Database.h"
#include <QLocale>

namespace vk {

namespace {
const QLocale& turkish()
{
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}
} // namespace

QString displayDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QString displayDate(const QVariant& stored) { return displayDate(parseDbDate(stored)); }

QString displayDateTime(const QVariant& stored)
{
    const QDateTime dt = parseDbDateTime(stored);
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
}

QDate parseDisplayDate(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    bool a = false, b = false, c = false;
    const int d = parts[0].toInt(&a), m = parts[1].toInt(&b), y = parts[2].toInt(&c);
    if (!a || !b || !c) return {};
    // QDate checks the calendar: "3.5.2026" gives 3 May, "31.2.2026" an invalid date, and a year
    // typed as 26 stays the year 26.
    return QDate(y, m, d);
}

// A month outside 1 to 12 gives an empty name.
QString turkishMonthName(int month) { return turkish().monthName(month, QLocale::LongFormat); }
QString turkishDayName(const QDate& d) { return turkish().dayName(d.dayOfWeek(), QLocale::LongFormat); }

QString turkishLongDate(const QDate& d)
{
    return QString::number(d.day()) + QLatin1Char(' ') + turkishMonthName(d.month()) + QLatin1Char(' ') +
           QString::number(d.year()) + QLatin1Char(' ') + turkishDayName(d);
}

} // namespace vk
