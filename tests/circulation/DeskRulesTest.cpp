/*
 * Checks four desk rules as plain functions: the fine of a return, the question about that fine
 * together with what its answer decides, whether a loan may be extended, and how a typed extension
 * is read. Today's date is passed in as an argument where a rule needs one, so no clock, database
 * or window takes part. Most tests run a table of cases and name the failing row through
 * SCOPED_TRACE.
 */
#include <gtest/gtest.h>
#include "circulation/DeskRules.h"

namespace vk::test {

namespace {

// A fixed day keeps the results the same whenever the tests run; the due dates below are set
// around it.
const QDate kToday(2026, 3, 10);

TEST(DeskRules, TheReturnChargesLateDaysTimesTheFeeUnlessExemptOrOff)
{
    // With 50 kuruş a day, four days late gives 4 × 50 = 200. A due date three days ahead must
    // give 0 and not -150.
    const Money fee = Money::fromKurus(50);
    const struct {
        const char* name;
        QDate due;
        bool finesOn, vip, vipExempt;
        qint64 kurus;
    } cases[] = {
        {"four days late", kToday.addDays(-4), true, false, false, 200},
        {"one day late", kToday.addDays(-1), true, false, false, 50},
        {"due today", kToday, true, false, false, 0},
        {"due later", kToday.addDays(3), true, false, false, 0},
        {"no due date", QDate(), true, false, false, 0},
        {"fines off", kToday.addDays(-4), false, false, false, 0},
        {"VIP exempt", kToday.addDays(-4), true, true, true, 0},
        {"VIP while VIPs pay", kToday.addDays(-4), true, true, false, 200},
        {"exemption only for VIPs", kToday.addDays(-4), true, false, true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(returnFine({c.due, kToday, fee, c.finesOn, c.vip, c.vipExempt}).kurus(), c.kurus);
    }
}

TEST(DeskRules, TheFineQuestionsBranchesDecideTheReturnAndTheCollection)
{
    const struct {
        qint64 fine;
        bool mayCollect;
        FineQuestion asked;
        MsgResult answer;
        bool takeBack, collectNow;
    } cases[] = {
        {0, true, FineQuestion::None, MsgResult::Ok, true, false},
        {0, false, FineQuestion::None, MsgResult::Ok, true, false},
        {50, true, FineQuestion::CollectOrNot, MsgResult::Yes, true, true},
        {50, true, FineQuestion::CollectOrNot, MsgResult::No, true, false},
        {50, true, FineQuestion::CollectOrNot, MsgResult::Cancel, false, false},
        {50, false, FineQuestion::RecordOnly, MsgResult::Ok, true, false},
        {50, false, FineQuestion::RecordOnly, MsgResult::Cancel, false, false},
        // An answer the question does not offer (a closed box) takes nothing back.
        {50, false, FineQuestion::RecordOnly, MsgResult::Yes, false, false},
        {50, true, FineQuestion::CollectOrNot, MsgResult::Ok, false, false},
    };
    // The question returned by the first call is fed to the second, so a row checks the two as the
    // desk chains them, not each with its own made-up input.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fine << " kuruş, may collect " << c.mayCollect << ", answer " << int(c.answer));
        const FineQuestion q = fineQuestion(Money::fromKurus(c.fine), c.mayCollect);
        EXPECT_EQ(q, c.asked);
        const ReturnDecision d = afterFineAnswer(q, c.answer);
        EXPECT_EQ(d.takeBack, c.takeBack);
        EXPECT_EQ(d.collectNow, c.collectNow);
    }
}

TEST(DeskRules, AnExtensionIsAskedOnlyOfALoanNotLateWhileFinesRun)
{
    // Late begins the day after the due date: yesterday's loan is refused while fines run, today's
    // is still asked.
    EXPECT_EQ(extensionGate(kToday.addDays(-1), kToday, true), ExtensionGate::LateWithFines);
    EXPECT_EQ(extensionGate(kToday.addDays(-1), kToday, false), ExtensionGate::Ask);
    EXPECT_EQ(extensionGate(kToday, kToday, true), ExtensionGate::Ask);
    EXPECT_EQ(extensionGate(QDate(), kToday, true), ExtensionGate::NoDueDate);
}

TEST(DeskRules, TheExtensionsAnswerIsDaysOrALaterDate)
{
    // March has 31 days, so 7 days from the 25th is 1 April and 30 days is 24 April. A typed date
    // must come to the same count: 30.3 is 5 days, and a date without a year falls in 2026.
    const QDate due(2026, 3, 25);
    using K = ExtensionAnswer;
    const struct {
        const char* typed;
        ExtensionAnswer::Kind kind;
        QDate newDue;
        qint64 days;
    } cases[] = {
        {"", K::Nothing, {}, 0},
        {"7", K::Days, QDate(2026, 4, 1), 7},
        {" 30 ", K::Days, QDate(2026, 4, 24), 30},
        {"+3", K::Days, QDate(2026, 3, 28), 3},
        {"0", K::Invalid, {}, 0},
        {"-5", K::Invalid, {}, 0},
        {"1234567", K::Invalid, {}, 0},
        {"abc", K::Invalid, {}, 0},
        {"2,5", K::Invalid, {}, 0},
        {"01.04.2026", K::Date, QDate(2026, 4, 1), 7},
        {"1/4/26", K::Date, QDate(2026, 4, 1), 7},
        {"1-4", K::Date, QDate(2026, 4, 1), 7},
        {"30.3", K::Date, QDate(2026, 3, 30), 5},
        {"25.03.2026", K::NotLater, QDate(2026, 3, 25), 0},
        {"20.03.2026", K::NotLater, QDate(2026, 3, 20), -5},
        {"31.02.2026", K::Invalid, {}, 0},
        {"1.4/2026", K::Invalid, {}, 0}, // the separators differ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const ExtensionAnswer a = readExtension(QString::fromLatin1(c.typed), due, kToday);
        EXPECT_EQ(a.kind, c.kind);
        // Nothing and Invalid carry no date, so their empty columns are not compared. NotLater is
        // compared: 20.03.2026 must still report -5 days.
        if (c.kind != K::Nothing && c.kind != K::Invalid) {
            EXPECT_EQ(a.newDue, c.newDue);
            EXPECT_EQ(a.days, c.days);
        }
    }
}

} // namespace
} // namespace vk::test
