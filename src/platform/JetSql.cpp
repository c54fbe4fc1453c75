/*
 * Turns dates into the text form used for the database and back, and rewrites # date literals in
 * SQL into that same form. Everything goes through "yyyy-MM-dd HH:mm:ss", whose fields run from
 * year down to second, so comparing two texts as strings also orders them in time. An invalid date
 * becomes a null string and unreadable text an invalid date, so neither direction reports an
 * error.
 */
#include "platform/Database.h"
#include <QRegularExpression>

namespace vk {

// ---------------------------------------------------------------- dates

QString dbDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QString dbDateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDateTime parseDbDateTime(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    // The formats are tried from the fullest down. "2026-03-05 14:30" passes the second, while
    // "2026-03-05T14:30:00" passes neither and keeps only its first ten characters, giving
    // midnight of that day.
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QDate parseDbDate(const QVariant& v) { return parseDbDateTime(v).date(); }

QString Database::rewriteJetDates(const QString& sql)
{
    // \G ties the match to the offset passed in, otherwise a # here could pick up a literal
    // further on.
    static const QRegularExpression lit(
        QStringLiteral("\\G#\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*#"));
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            // A doubled quote inside a string closes it and opens it again at once, so no escape
            // handling is needed.
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // Comments are copied as they stand: a date written in one is no literal.
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0) end = sql.size() - 1;
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? sql.size() - 1 : end + 1;
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const auto m = lit.match(sql, i);
            if (m.hasMatch()) {
                // The month comes first: #3/5/2026# becomes '2026-03-05 00:00:00'. An impossible
                // date such as #13/40/2026# is copied unchanged.
                const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
                const QTime t(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                              m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                              m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
                if (d.isValid() && t.isValid()) {
                    out += QLatin1Char('\'') + dbDateTime(QDateTime(d, t)) + QLatin1Char('\'');
                    // Stops on the closing #, because the loop's ++i then steps past it.
                    i = m.capturedEnd(0) - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace vk
