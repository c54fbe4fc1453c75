#pragma once
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>

namespace vk {

// A clock face that shows the time held in ClockTime and lets the user set it by
// pointing at the face with the mouse. It has no timer of its own: the time changes
// only through ClockTime or the mouse, and every change is reported by change().
class AnalogClock : public QWidget {
    Q_OBJECT
public:
    // A colour as 0x00BBGGRR, or a system colour when the high bit is set (0x8000000F = button face).
    using OleColor = quint32;

    explicit AnalogClock(QWidget* parent = nullptr);

    // Properties, in the order they are stored.
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool value);
    bool ShowTime() const { return m_showTime; }
    void setShowTime(bool value);
    QString ClockTime() const { return m_clockTime; }
    void setClockTime(const QString& value);
    bool SecondHand() const { return m_secondHand; }
    void setSecondHand(bool value);
    qint32 ViewClock() const { return m_viewClock; }
    void setViewClock(qint32 value);
    qint32 ViewHand() const { return m_viewHand; }
    void setViewHand(qint32 value);
    bool MinuteLabels() const { return m_minuteLabels; }
    void setMinuteLabels(bool value);
    OleColor ClockBkgColor() const { return m_clockBkgColor; }
    void setClockBkgColor(OleColor value);
    OleColor ColorHourLables() const { return m_colorHourLables; }
    void setColorHourLables(OleColor value);
    bool HourLabels() const { return m_hourLabels; }
    void setHourLabels(bool value);
    OleColor ColorMinuteLables() const { return m_colorMinuteLables; }
    void setColorMinuteLables(OleColor value);
    OleColor ColorMinutePoints() const { return m_colorMinutePoints; }
    void setColorMinutePoints(OleColor value);
    OleColor ColorHourPoints() const { return m_colorHourPoints; }
    void setColorHourPoints(OleColor value);
    OleColor ColorSecondHand() const { return m_colorSecondHand; }
    void setColorSecondHand(OleColor value);

    // The stored settings of a placed control: every property read with its stored
    // default when missing, and written back under its own name.
    void readProperties(const QVariantMap& bag);
    QVariantMap writeProperties() const;

    // The time as held: hour with the minutes as fraction (14:30 is 14.5), whole minutes, seconds.
    double hour() const { return m_hour; }
    double minute() const { return m_minute; }
    double second() const { return m_second; }
    // Radius in pixels and the hand lengths as fractions of it, set by the last drawing of the face.
    double radius() const { return m_radius; }
    double minuteFactor() const { return m_minuteFactor; }
    double hourFactor() const { return m_hourFactor; }

    // Sets the time from a point on the face, as a press of the left button there does.
    void setTimeFromPoint(double x, double y);

    // Clock position (0 at 12 o'clock, 90 at 3 o'clock, whole degrees) of a point seen from the centre.
    static int clockPosition(double x, double y, double cx, double cy);

    struct Setting {
        double hour;
        double minute;
    };
    // The time that pointing at clock position `m` gives: the hour when the point lies
    // inside the hour hand's reach, else the minute; the previous values are those of
    // the last setting and decide the half of the day and the carry across 12.
    static Setting timeFromPosition(int m, bool inHourReach, double currentHour, double previousHour,
                                    double previousMinute);

    static QColor toColor(OleColor colour, const QPalette& palette);

Q_SIGNALS:
    // Raised for every key pressed on the control (key codes as the desktop's virtual keys,
    // Shift 1 / Ctrl 2 / Alt 4); the arguments may be changed by the handler.
    void KeyDown(qint16& KeyCode, qint16& Shift);
    // Raised for every mouse button pressed, before the control handles it (Button: left 1,
    // right 2, middle 4); the control uses the values as the handler leaves them.
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    // The time changed through ClockTime or the mouse; raised before the hands are redrawn.
    void change();
    // A property was set (its name), so that a stored copy of the settings can be updated.
    void propertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void drawFace();
    void ensureFace();
    void drawHands();
    void paintHands(QPainter& p);
    void rewriteClockTime();
    void parseClockTime();
    QPointF at(double clockPos, double distance, double dx = 0, double dy = 0) const;
    static QPoint pixel(const QPointF& pt); // rounded to whole pixels, halves to even
    void dots(QPainter& p, int step, double ringRadius, int width, const QColor& colour, int offset) const;
    void labels(QPainter& p, bool minuteLabels, double ringRadius, const QColor& colour, int offset) const;
    void polygonHand(QPainter& p, const QColor& c, double length, double width, double clockPos, double dx,
                     double dy);

    bool m_showTime = true;
    QString m_clockTime = QStringLiteral("00:00:00");
    bool m_secondHand = true;
    qint32 m_viewClock = 0;
    qint32 m_viewHand = 0;
    bool m_minuteLabels = false;
    OleColor m_clockBkgColor = 0x8000000F;
    OleColor m_colorHourLables = 0xFFFFFF;
    bool m_hourLabels = false;
    OleColor m_colorMinuteLables = 0xFFFFFF;
    OleColor m_colorMinutePoints = 0;
    OleColor m_colorHourPoints = 0xFFFFFF;
    OleColor m_colorSecondHand = 0;

    double m_hour = 0, m_minute = 0, m_second = 0;
    double m_previousHour = 0, m_previousMinute = 0;
    double m_radius = 0, m_minuteFactor = 0.9, m_hourFactor = 0.7;
    // The drawing colours left by the last filled shape (the centre disc uses them).
    QColor m_foreColor = Qt::black, m_fillColor = Qt::black;
    QImage m_face;
};

} // namespace vk
