#include <QKeyEvent>
#include <gtest/gtest.h>
#include "shared/ScanRun.h"

namespace vk::test {

namespace {

using Step = ScanRun::Step;

// A key at `ms` on the platform's stamp; "\n" for Enter, "" for a key that types nothing (Tab).
struct Key {
    qint64 ms;
    const char* text;
};

std::vector<Step> run(std::initializer_list<Key> keys, bool stamped = true)
{
    ScanRun r;
    std::vector<Step> steps;
    for (const Key& k : keys) {
        const QString text = QString::fromLatin1(k.text);
        const bool enter = text == QLatin1String("\n");
        const int code = enter ? int(Qt::Key_Return) : text.isEmpty() ? int(Qt::Key_Tab) : int(Qt::Key_0);
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, enter ? QStringLiteral("\r") : text);
        // Without a stamp (0) the time of arrival counts.
        const ScanRun::Moment at = stamped ? ScanRun::Moment{quint64(1000 + k.ms), 999999} : ScanRun::Moment{0, k.ms};
        steps.push_back(r.feed(e, at));
    }
    return steps;
}

TEST(ScanRunTest, AQuickRunOfFourOrMoreEndedByItsEnterIsAScan)
{
    const Step S = Step::Started, C = Step::Continued, E = Step::Enter, X = Step::ScanEnter, B = Step::Broken;
    struct Case {
        const char* name;
        std::initializer_list<Key> keys;
        std::vector<Step> steps;
    } cases[] = {
        {"a card", {{0, "1"}, {15, "2"}, {30, "3"}, {45, "4"}, {60, "\n"}}, {S, C, C, C, X}},
        {"three keys are typing", {{0, "1"}, {15, "2"}, {30, "3"}, {45, "\n"}}, {S, C, C, E}},
        {"50 ms apart is still a run", {{0, "1"}, {50, "2"}, {100, "3"}, {150, "4"}, {200, "\n"}}, {S, C, C, C, X}},
        {"51 ms apart is a person", {{0, "1"}, {51, "2"}, {102, "3"}, {153, "4"}, {160, "\n"}}, {S, S, S, S, E}},
        {"an Enter half a second late", {{0, "1"}, {10, "2"}, {20, "3"}, {30, "4"}, {530, "\n"}}, {S, C, C, C, X}},
        {"an Enter later than that", {{0, "1"}, {10, "2"}, {20, "3"}, {30, "4"}, {531, "\n"}}, {S, C, C, C, E}},
        {"a pause starts a new run", {{0, "1"}, {300, "2"}, {310, "3"}, {320, "4"}, {330, "\n"}}, {S, S, C, C, E}},
        {"Tab breaks the run", {{0, "1"}, {10, "2"}, {20, ""}, {30, "3"}, {40, "4"}, {50, "\n"}}, {S, C, B, S, C, E}},
        {"an Enter ends the run", {{0, "1"}, {10, "2"}, {20, "3"}, {30, "4"}, {40, "\n"}, {50, "\n"}}, {S, C, C, C, X, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.keys), c.steps);
        EXPECT_EQ(run(c.keys, false), c.steps) << "by the time of arrival";
    }
}

TEST(ScanRunTest, StampsCountWhenBothKeysHaveOneAndRunForward)
{
    EXPECT_EQ(ScanRun::gapMs({100, 0}, {130, 5000}), 30);
    EXPECT_EQ(ScanRun::gapMs({0, 100}, {130, 170}), 70);    // one without a stamp
    EXPECT_EQ(ScanRun::gapMs({500, 100}, {130, 120}), 20);  // the stamps went back
}

TEST(ScanRunTest, ModifiersAloneAreIgnoredAndChordsBreakTheRun)
{
    ScanRun r;
    for (int i = 0; i < 4; ++i) r.character({quint64(10 * i), 0});
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(r.feed(shift, {45, 0}), Step::Ignored);
    EXPECT_TRUE(r.isScan());
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(r.feed(ctrlA, {50, 0}), Step::Broken);
    EXPECT_FALSE(r.active());

    for (int i = 0; i < 4; ++i) r.character({quint64(100 + 10 * i), 0});
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_EQ(r.feed(ctrlEnter, {140, 0}), Step::Enter);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), true);
    EXPECT_EQ(r.feed(held, {150, 0}), Step::Broken);
}

} // namespace
} // namespace vk::test
