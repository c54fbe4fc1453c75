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


// `count` digits `gap` ms apart from 0, then Enter `enterGap` ms after the last.
std::vector<Key> digits(int count, qint64 gap, qint64 enterGap)
{
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) keys.push_back({i * gap, "7"});
    keys.push_back({(count - 1) * gap + enterGap, "\n"});
    return keys;
}

std::vector<Step> run(const std::vector<Key>& keys, bool stamped = true)
{
    ScanRun r;
    std::vector<Step> steps;
    for (const Key& k : keys) {
        const QString text = QString::fromLatin1(k.text);
        const bool enter = text == QLatin1String("\n");
        const int code = enter ? int(Qt::Key_Return) : text.isEmpty() ? int(Qt::Key_Tab) : int(Qt::Key_0);
        QKeyEvent e(QEvent::KeyPress, code, Qt::NoModifier, enter ? QStringLiteral("\r") : text);
        const ScanRun::Moment at = stamped ? ScanRun::Moment{quint64(1000 + k.ms), 999999} : ScanRun::Moment{0, k.ms};
        steps.push_back(r.feed(e, at));
    }
    return steps;
}

// The Enter of a run of keys: a scan's, or an Enter that ends no scan.
bool endsAScan(const std::vector<Key>& keys, bool stamped = true) { return run(keys, stamped).back() == Step::ScanEnter; }

TEST(ScanRunTest, OnlyACodeLongRunFasterThanAnyTypistIsAScan)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool scan;
    } cases[] = {
        {"a card, 13 keys 8 ms apart", digits(13, 8, 8), true},
        {"a label read as 12 digits", digits(12, 5, 5), true},
        {"a slow scanner, 20 ms a key", digits(13, 20, 20), true},
        {"eight keys are a code's length", digits(8, 10, 10), true},
        {"seven are not", digits(7, 10, 10), false},
        {"21 ms a key is a person", digits(13, 21, 21), false},
        {"a quick typist at 40 ms", digits(13, 40, 40), false},
        {"a typist at 150 ms", digits(13, 150, 150), false},
        {"two quick keys and an Enter", digits(2, 5, 5), false},
        {"an Enter half a second late", digits(13, 8, 500), true},
        {"an Enter later than that", digits(13, 8, 501), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(endsAScan(c.keys), c.scan);
        EXPECT_EQ(endsAScan(c.keys, false), c.scan) << "by the time of arrival";
    }
}

TEST(ScanRunTest, EveryKeyOfTheRunMustBeQuick)
{
    // 85 ms a key with the last pair rolled 16 ms apart: typing, at any place of the number.
    std::vector<Key> rolled;
    for (int i = 0; i < 12; ++i) rolled.push_back({i * 85, "0"});
    rolled.push_back({11 * 85 + 16, "9"});
    rolled.push_back({11 * 85 + 30, "\n"});
    EXPECT_FALSE(endsAScan(rolled));
    // One slow key in a scanner's run starts a run anew: the rest is too short to be a code.
    std::vector<Key> paused = digits(13, 8, 8);
    for (size_t i = 6; i < paused.size(); ++i) paused[i].ms += 200;
    EXPECT_FALSE(endsAScan(paused));
    const std::vector<Step> steps = run(paused);
    EXPECT_EQ(steps[6], Step::Started);
    // Tab breaks the run.
    std::vector<Key> tabbed = digits(13, 8, 8);
    tabbed.insert(tabbed.begin() + 6, Key{45, ""});
    for (size_t i = 7; i < tabbed.size(); ++i) tabbed[i].ms += 1;
    EXPECT_EQ(run(tabbed)[6], Step::Broken);
    EXPECT_FALSE(endsAScan(tabbed));
    // The Enter ends the run: a second Enter is a person's.
    std::vector<Key> twice = digits(13, 8, 8);
    twice.push_back({13 * 8 + 10, "\n"});
    const std::vector<Step> two = run(twice);
    EXPECT_EQ(two[13], Step::ScanEnter);
    EXPECT_EQ(two[14], Step::Enter);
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
    for (int i = 0; i < ScanRun::kMinKeys; ++i) r.character({quint64(10 * i), 0});
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(r.feed(shift, {quint64(10 * ScanRun::kMinKeys), 0}), Step::Ignored);
    EXPECT_TRUE(r.isScan());
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(r.feed(ctrlA, {quint64(10 * ScanRun::kMinKeys + 5), 0}), Step::Broken);
    EXPECT_FALSE(r.active());

    for (int i = 0; i < ScanRun::kMinKeys; ++i) r.character({quint64(200 + 10 * i), 0});
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_EQ(r.feed(ctrlEnter, {300, 0}), Step::Enter);
    QKeyEvent held(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), true);
    EXPECT_EQ(r.feed(held, {305, 0}), Step::Broken);
}

} // namespace
} // namespace vk::test
