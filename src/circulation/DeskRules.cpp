/*
 * Decides a return's late fine, the question it calls for and what the answer leads to, and
 * whether and to when a loan is extended. Today's date and the settings are passed in, so nothing
 * is read from a clock or database here. A return uses the fine, the question and the answer in
 * that order; an extension passes the gate first, because reading the typed answer counts from a
 * valid due date.
 */
#include "circulation/DeskRules.h"
#include "circulation/LoanDesk.h"
#include <QRegularExpression>

namespace vk {

Money returnFine(const FineCase& c)
{
    if (!c.finesOn || (c.vip && c.vipExempt)) return Money();
    return lateFine(c.due, c.today, c.feePerDay);
}

FineQuestion fineQuestion(Money fine, bool mayCollect)
{
    if (fine <= Money()) return FineQuestion::None;
    return mayCollect ? FineQuestion::CollectOrNot : FineQuestion::RecordOnly;
}

ReturnDecision afterFineAnswer(FineQuestion q, MsgResult answer)
{
    switch (q) {
    case FineQuestion::None: return {true, false};
    case FineQuestion::CollectOrNot:
        if (answer == MsgResult::Yes) return {true, true};
        if (answer == MsgResult::No) return {true, false};
        // Any other answer, such as a cancelled box, leaves the loan open.
        return {};
    case FineQuestion::RecordOnly: return {answer == MsgResult::Ok, false};
    }
    return {};
}

ExtensionGate extensionGate(const QDate& due, const QDate& today, bool finesOn)
{
    if (!due.isValid()) return ExtensionGate::NoDueDate;
    if (finesOn && due < today) return ExtensionGate::LateWithFines;
    return ExtensionGate::Ask;
}

ExtensionAnswer readExtension(const QString& answer, const QDate& due, const QDate& today)
{
    ExtensionAnswer a;
    if (answer.isEmpty()) return a;
    // The \2 demands the same separator again, so "5.3/24" is not a date.
    static const QRegularExpression dateForm(
        QStringLiteral("^\\s*(\\d{1,2})\\s*([./-])\\s*(\\d{1,2})(?:\\s*\\2\\s*(\\d{2}|\\d{4}))?\\s*$"));
    if (const QRegularExpressionMatch m = dateForm.match(answer); m.hasMatch()) {
        int year = today.year();
        if (m.capturedLength(4) == 4) year = m.captured(4).toInt();
        else if (m.capturedLength(4) == 2) year = 2000 + m.captured(4).toInt();
        const QDate date(year, m.captured(3).toInt(), m.captured(1).toInt());
        // An impossible date such as "31.2" falls through, fails the days form too and ends as
        // Invalid.
        if (date.isValid()) {
            a.newDue = date;
            a.days = due.daysTo(date);
            a.kind = date > due ? ExtensionAnswer::Date : ExtensionAnswer::NotLater;
            return a;
        }
    }
    static const QRegularExpression daysForm(QStringLiteral("^\\s*[-+]?\\d{1,6}\\s*$"));
    if (daysForm.match(answer).hasMatch()) {
        const qint64 days = answer.trimmed().toLongLong();
        // "0" and "-5" match the form but end as Invalid.
        if (days > 0) {
            a.kind = ExtensionAnswer::Days;
            a.days = days;
            a.newDue = due.addDays(days);
            return a;
        }
    }
    a.kind = ExtensionAnswer::Invalid;
    return a;
}

} // namespace vk
