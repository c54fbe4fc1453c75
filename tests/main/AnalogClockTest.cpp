#include "main/AnalogClock.h"
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>

namespace vk::test {
namespace {

// A 200 × 200 clock (radius 100, centre (100, 100)) that takes the mouse.
class AnalogClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.setClockBkgColor(0x00804000); // a dark blue, unlike every fixed colour of the face
        clock.resize(200, 200);
        clock.setEnabled(true);
        clock.show();
    }
    // The point at `distance` from the centre at clock position `degrees` (0 = 12 o'clock).
    static QPointF point(double degrees, double distance)
    {
        const double a = degrees * M_PI / 180.0;
        return {100 + distance * std::sin(a), 100 - distance * std::cos(a)};
    }
    void pointAt(double degrees, double distance)
    {
        const QPointF p = point(degrees, distance);
        clock.setTimeFromPoint(p.x(), p.y());
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at)
    {
        QMouseEvent e(type, at, clock.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&clock, &e);
    }
    QImage picture()
    {
        QImage img(clock.size(), QImage::Format_RGB32);
        clock.render(&img);
        return img;
    }
    AnalogClock clock;
};

TEST_F(AnalogClockTest, ShortClockTimeIsPaddedParsedAndRewritten)
{
    QStringList seenInChange;
    QObject::connect(&clock, &AnalogClock::change, [&] { seenInChange << clock.ClockTime(); });
    clock.setClockTime(QStringLiteral("7:5"));
    EXPECT_EQ(seenInChange, QStringList{QStringLiteral("7:5     ")}); // raised before the redraw
    EXPECT_DOUBLE_EQ(clock.hour(), 7.0);
    EXPECT_DOUBLE_EQ(clock.minute(), 0.0);
    EXPECT_DOUBLE_EQ(clock.second(), 0.0);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("07:00:00"));

    clock.setClockTime(QStringLiteral("14:30:15 and more"));
    EXPECT_DOUBLE_EQ(clock.hour(), 14.5);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("14:30:15"));
    clock.setClockTime(QStringLiteral("ab:cd:ef"));
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("00:00:00"));
}

TEST_F(AnalogClockTest, ClockPositionOfAPoint)
{
    EXPECT_EQ(AnalogClock::clockPosition(150, 100, 100, 100), 90);  // level, right: 3 o'clock
    EXPECT_EQ(AnalogClock::clockPosition(50, 100, 100, 100), 270);  // level, left: 9 o'clock
    EXPECT_EQ(AnalogClock::clockPosition(100, 40, 100, 100), 0);    // straight up
    EXPECT_EQ(AnalogClock::clockPosition(100, 160, 100, 100), 180); // straight down
    EXPECT_EQ(AnalogClock::clockPosition(150, 50, 100, 100), 45);
    EXPECT_EQ(AnalogClock::clockPosition(50, 150, 100, 100), 225);
    for (int deg : {6, 30, 119, 200, 333, 354}) {
        const QPointF p = point(deg, 80);
        EXPECT_EQ(AnalogClock::clockPosition(p.x(), p.y(), 100, 100), deg);
    }
}

TEST_F(AnalogClockTest, HourSettingFollowsTheHalfOfTheDay)
{
    struct Case {
        int position;
        double previousHour;
        double hour;
        double minute;
    } cases[] = {
        {0, 23.5, 0.0, 0},    // past midnight
        {15, 11.2, 12.5, 30}, // past noon
        {330, 12.3, 11.0, 0}, // back before noon
        {345, 0.4, 23.5, 30}, // back before midnight
        {30, 13.7, 13.0, 0},  // afternoon stays afternoon
        {60, 3.0, 2.0, 0},    // morning stays morning
        {75, 2.1, 2.5, 30},   // same whole hour: as pointed
        {75, 14.1, 14.5, 30}, // other change after noon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const auto s = AnalogClock::timeFromPosition(c.position, true, 99, c.previousHour, 0);
        EXPECT_DOUBLE_EQ(s.hour, c.hour);
        EXPECT_DOUBLE_EQ(s.minute, c.minute);
    }
}

TEST_F(AnalogClockTest, MinuteSettingCarriesTheHourAcrossTwelve)
{
    struct Case {
        int position;
        double currentHour;
        double previousMinute;
        double hour;
        double minute;
    } cases[] = {
        {8, 10.9666, 58, 11 + 1 / 60.0, 1},  // clockwise across 12
        {350, 0.0333, 2, 23 + 58 / 60.0, 58}, // counter-clockwise from just after midnight
        {350, 5.0333, 2, 4 + 58 / 60.0, 58},
        {8, 23.9666, 58, 1 / 60.0, 1},        // past midnight wraps to 0
        {180, 10.5, 58, 10.5, 30},            // no crossing
        {10, 10.0, 30, 10 + 1 / 60.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const auto s = AnalogClock::timeFromPosition(c.position, false, c.currentHour, 0, c.previousMinute);
        EXPECT_NEAR(s.hour, c.hour, 1e-9);
        EXPECT_DOUBLE_EQ(s.minute, c.minute);
    }
}

TEST_F(AnalogClockTest, MouseSettingsOnTheFace)
{
    // The hour reach is 0.7 R = 70 pixels; the minute hand is set beyond it.
    ASSERT_NEAR(clock.hourFactor(), 0.7, 1e-9);
    clock.setClockTime(QStringLiteral("10:30:00"));
    pointAt(350, 85); // the minute hand to 58: no crossing from the time as set
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("10:58:00"));
    pointAt(8, 85);   // dragged clockwise across 12
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("11:01:00"));

    clock.setClockTime(QStringLiteral("00:02:30"));
    pointAt(14, 85);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("00:02:00")); // seconds cleared
    pointAt(350, 85);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("23:58:00"));

    // Hour reach: 11 o'clock after a morning hour gives 23, then 1 o'clock after 23.x gives 13:00.
    AnalogClock fresh;
    fresh.resize(200, 200);
    fresh.setEnabled(true);
    fresh.setTimeFromPoint(point(330, 40).x(), point(330, 40).y());
    EXPECT_EQ(fresh.ClockTime(), QStringLiteral("23:00:00"));
    fresh.setTimeFromPoint(point(30, 40).x(), point(30, 40).y());
    EXPECT_EQ(fresh.ClockTime(), QStringLiteral("13:00:00"));

    // The half of the day follows a time set by the program, too.
    clock.setClockTime(QStringLiteral("15:00:00"));
    pointAt(120, 40);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("16:00:00"));
}

TEST_F(AnalogClockTest, MouseButtonsAndEvents)
{
    int changes = 0;
    QList<qint16> buttons;
    QObject::connect(&clock, &AnalogClock::change, [&] { ++changes; });
    QObject::connect(&clock, &AnalogClock::MouseDown, [&](qint16& button, qint16&, float& x, float& y) {
        buttons << button;
        EXPECT_NEAR(x, 185, 0.01);
        EXPECT_NEAR(y, 100, 0.01);
    });
    clock.setClockTime(QStringLiteral("08:00:00"));
    changes = 0;

    mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, QPointF(185, 100));
    EXPECT_EQ(buttons, QList<qint16>{2});
    EXPECT_EQ(changes, 0); // the right button only raises MouseDown
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:00:00"));

    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(185, 100));
    EXPECT_EQ(buttons, (QList<qint16>{2, 1}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:15:00"));

    // A move with any button held (the right one too) sets the time, without MouseDown.
    const QPointF half = point(180, 85);
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::RightButton, half);
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:30:00"));
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, point(270, 85));
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:30:00"));
    EXPECT_EQ(buttons.size(), 2);

    // The handler may change the point before the control uses it.
    QObject::disconnect(&clock, &AnalogClock::MouseDown, nullptr, nullptr);
    QObject::connect(&clock, &AnalogClock::MouseDown, [](qint16&, qint16&, float& x, float& y) { x = 15; y = 100; });
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(185, 100));
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:45:00"));

    // A disabled control takes no mouse input.
    clock.setEnabled(false);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(100, 15));
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("08:45:00"));
}

TEST_F(AnalogClockTest, KeysAreReportedOnly)
{
    QList<std::pair<qint16, qint16>> keys;
    QObject::connect(&clock, &AnalogClock::KeyDown, [&](qint16& code, qint16& shift) { keys.push_back({code, shift}); });
    clock.setClockTime(QStringLiteral("09:10:00"));
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(&clock, &f5);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&clock, &a);
    EXPECT_EQ(keys, (QList<std::pair<qint16, qint16>>{{116, 3}, {65, 0}}));
    EXPECT_EQ(clock.ClockTime(), QStringLiteral("09:10:00"));
}

TEST_F(AnalogClockTest, HandLengthsFollowTheLabels)
{
    struct Case {
        bool minuteLabels, hourLabels;
        double minute, hour;
    } cases[] = {{false, false, 0.9, 0.7}, {true, false, 0.8, 0.6}, {false, true, 0.9, 0.6}, {true, true, 0.8, 0.5}};
    for (const Case& c : cases) {
        clock.setHourLabels(c.hourLabels);      // shows at the next drawing of the face
        clock.setMinuteLabels(c.minuteLabels);  // draws the face
        EXPECT_NEAR(clock.minuteFactor(), c.minute, 1e-9);
        EXPECT_NEAR(clock.hourFactor(), c.hour, 1e-9);
    }
    EXPECT_DOUBLE_EQ(clock.radius(), 100.0);
}

TEST_F(AnalogClockTest, EachHandStyleDraws)
{
    // 03:00: the hour hand points right (length 70), the minute hand up (length 90).
    clock.setSecondHand(false);
    clock.setShowTime(false);
    clock.setClockTime(QStringLiteral("03:00:00"));
    const QRgb background = picture().pixel(50, 150);
    ASSERT_EQ(QColor(background), QColor(0x00, 0x40, 0x80));
    const QPoint onHour(150, 100), onMinute(100, 40);
    auto colourAt = [](const QImage& img, QPoint p) { return QColor(img.pixel(p)); };

    clock.setViewHand(0); // lines: dark grey hour, black minute
    QImage img = picture();
    EXPECT_EQ(colourAt(img, onHour), QColor(128, 128, 128));
    EXPECT_EQ(colourAt(img, onMinute), QColor(0, 0, 0));

    clock.setViewHand(1); // flat polygons: black hour, dark grey minute
    img = picture();
    EXPECT_EQ(colourAt(img, onHour), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(img, onMinute), QColor(128, 128, 128));
    EXPECT_EQ(colourAt(img, QPoint(95, 104)), QColor(0, 0, 0)); // hour hand's side at 0.09 R, behind the minute hand

    clock.setViewHand(2); // raised: light grey core, white and black edges
    img = picture();
    EXPECT_EQ(colourAt(img, onHour), QColor(192, 192, 192));
    EXPECT_EQ(colourAt(img, onMinute), QColor(192, 192, 192));
    bool white = false, black = false;
    for (int y = 92; y <= 108; ++y) {
        white = white || colourAt(img, QPoint(150, y)) == QColor(255, 255, 255);
        black = black || colourAt(img, QPoint(150, y)) == QColor(0, 0, 0);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);

    clock.setViewHand(3); // no hour or minute hand
    img = picture();
    EXPECT_EQ(img.pixel(onHour), background);
    EXPECT_EQ(img.pixel(onMinute), background);

    // The second hand in its own colour, at 15 seconds: right.
    clock.setColorSecondHand(0x000000FF); // red
    clock.setSecondHand(true);
    clock.setClockTime(QStringLiteral("03:00:15"));
    img = picture();
    EXPECT_EQ(colourAt(img, QPoint(160, 100)), QColor(255, 0, 0));
}

TEST_F(AnalogClockTest, TimeTextShowsSecondsOnlyWithTheSecondHand)
{
    clock.setViewHand(3);
    clock.setShowTime(true);
    clock.setSecondHand(false);
    clock.setClockTime(QStringLiteral("10:20:30"));
    const QImage a = picture();
    clock.setClockTime(QStringLiteral("10:20:45"));
    EXPECT_EQ(picture(), a); // hour and minute only, and no second hand

    clock.setClockTime(QStringLiteral("10:21:45"));
    EXPECT_NE(picture(), a);

    clock.setShowTime(false);
    const QImage without = picture();
    EXPECT_NE(without.copy(0, 0, 60, 14), a.copy(0, 0, 60, 14)); // the text sits in the top-left corner
}

TEST_F(AnalogClockTest, StaysSquare)
{
    clock.resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(clock.width(), clock.height());
    EXPECT_EQ(clock.height(), 150);
    clock.setClockTime(QStringLiteral("01:00:00"));
    EXPECT_DOUBLE_EQ(clock.radius(), 75.0);
}

TEST_F(AnalogClockTest, PropertyBag)
{
    AnalogClock placed;
    EXPECT_FALSE(placed.Enabled()); // a newly placed control starts disabled
    EXPECT_TRUE(placed.ShowTime());
    EXPECT_EQ(placed.ClockBkgColor(), 0x8000000Fu);

    QStringList changed;
    QObject::connect(&placed, &AnalogClock::propertyChanged, [&](const QString& n) { changed << n; });
    placed.readProperties({{QStringLiteral("ViewHand"), 2}, {QStringLiteral("ClockTime"), QStringLiteral("12:34:56")}});
    EXPECT_TRUE(placed.Enabled()); // stored default
    EXPECT_EQ(placed.ViewHand(), 2);
    EXPECT_EQ(placed.ClockTime(), QStringLiteral("12:34:56"));
    EXPECT_EQ(changed.first(), QStringLiteral("Enabled"));
    EXPECT_EQ(changed.size(), 14);

    AnalogClock copy;
    copy.readProperties(placed.writeProperties());
    EXPECT_EQ(copy.writeProperties(), placed.writeProperties());
    EXPECT_EQ(copy.ColorHourPoints(), 0xFFFFFFu);
}

} // namespace
} // namespace vk::test
