/*
 * Draws an analog clock and lets the mouse set its time, which is held both as numbers and as an
 * eight-character text. Setters store a value and announce it through propertyChanged; several
 * then redraw. The face is rendered into a cached image, and that step also fixes the radius and
 * the two hand lengths. Painting copies the image and puts the hands and the text over it. A mouse
 * point becomes a clock position and then an hour or a minute, judged against the previous setting
 * to keep the half of the day. Drawing and measuring rely on ensureFace having run first.
 */
#include "main/AnalogClock.h"
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <cmath>

namespace vk {

namespace {

const double kPi = 4.0 * std::atan(1.0);
const double kDegToRad = kPi / 180.0;

// The four fixed colours of the standard palette that the face uses.
const QColor kBlack(0, 0, 0);
const QColor kDarkGrey(128, 128, 128);
const QColor kLightGrey(192, 192, 192);
const QColor kWhite(255, 255, 255);

// Whole number, halves to the even neighbour.
long roundEven(double v) { return std::lrint(v); }

// The numeric value at the start of a text, blanks skipped; 0 when there is none.
double leadingValue(const QString& text)
{
    // Blanks go from the whole text, not just the front, so "1 2" reads as 12.
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("[ \\t\\r\\n]")));
    // Matches digits with an optional sign and decimal point but no exponent. "7:" gives 7 and
    // ":3" gives 0.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = number.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// Rounds down before padding, so an hour held as 14.5 prints as "14" and 9.5 as "09".
QString twoDigits(double v) { return QStringLiteral("%1").arg(static_cast<long>(std::floor(v)), 2, 10, QLatin1Char('0')); }

// Maps a Qt key to the number sent with KeyDown; a key not listed gives 0.
qint16 virtualKey(int key)
{
    // Qt numbers letters and digits by their ASCII codes, which are the virtual key codes too, so
    // they pass unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return qint16(key);
    // The function keys are consecutive in both numberings: F5 becomes 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return qint16(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// The three modifiers are separate bits, so Shift with Alt gives 1 + 4 = 5.
qint16 shiftMask(Qt::KeyboardModifiers m)
{
    return qint16((m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0));
}

qint16 buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

} // namespace

AnalogClock::AnalogClock(QWidget* parent) : QWidget(parent)
{
    // A newly placed control starts disabled, as its own design-time state is.
    QWidget::setEnabled(false);
    // Lets the control take the keyboard focus by Tab or click; without focus no key press would
    // reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toColor(m_clockBkgColor, palette()));
    setPalette(pal);
    resize(120, 120);
}

// The high bit selects a system colour, whose index in the low byte is looked up in the palette;
// an index not listed falls back to the window colour.
QColor AnalogClock::toColor(OleColor colour, const QPalette& palette)
{
    if (colour & 0x80000000u) {
        switch (colour & 0xFFu) {
        case 0x05: return palette.color(QPalette::Base);
        case 0x08: return palette.color(QPalette::Text);
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0E: return palette.color(QPalette::HighlightedText);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x10: return palette.color(QPalette::Dark);
        case 0x11: return palette.color(QPalette::PlaceholderText);
        case 0x12: return palette.color(QPalette::ButtonText);
        case 0x14: return palette.color(QPalette::Light);
        case 0x15: return palette.color(QPalette::Shadow);
        case 0x16: return palette.color(QPalette::Midlight);
        case 0x17: return palette.color(QPalette::ToolTipText);
        case 0x18: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte, the reverse of the usual RGB order: 0x00FF8000 gives red 0,
    // green 128, blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// ---- properties ----

void AnalogClock::setEnabled(bool value)
{
    // Sent before the state changes, so a handler that reads Enabled() here still sees the old
    // value.
    Q_EMIT propertyChanged(QStringLiteral("Enabled"));
    QWidget::setEnabled(value);
}

void AnalogClock::setShowTime(bool value)
{
    m_showTime = value;
    Q_EMIT propertyChanged(QStringLiteral("ShowTime"));
    drawHands();
}

void AnalogClock::setClockTime(const QString& value)
{
    // Forces exactly eight characters, because parseClockTime reads by fixed position. "14:30" is
    // padded with blanks, reads as 14, 30 and 0, and drawHands then rewrites it as "14:30:00".
    m_clockTime = value.left(8).leftJustified(8, QLatin1Char(' '));
    Q_EMIT propertyChanged(QStringLiteral("ClockTime"));
    parseClockTime();
    drawHands();
}

void AnalogClock::setSecondHand(bool value)
{
    m_secondHand = value;
    Q_EMIT propertyChanged(QStringLiteral("SecondHand"));
    drawHands();
}

// The value 1 adds white copies, one pixel down and right, behind the labels and larger dots. They
// are part of the cached image, so the face must be drawn again.
void AnalogClock::setViewClock(qint32 value)
{
    m_viewClock = value;
    Q_EMIT propertyChanged(QStringLiteral("ViewClock"));
    drawFace();
    drawHands();
}

// The hand styles are 0 for lines, 1 for flat polygons and 2 for raised polygons; other values
// show no hour or minute hand. The cached face does not depend on it.
void AnalogClock::setViewHand(qint32 value)
{
    m_viewHand = value;
    Q_EMIT propertyChanged(QStringLiteral("ViewHand"));
    drawHands();
}

// Minute labels push the dot rings inward and so shorten both hands, which is why the face is
// redrawn before the hands.
void AnalogClock::setMinuteLabels(bool value)
{
    m_minuteLabels = value;
    Q_EMIT propertyChanged(QStringLiteral("MinuteLabels"));
    drawFace();
    drawHands();
}

void AnalogClock::setClockBkgColor(OleColor value)
{
    m_clockBkgColor = value;
    Q_EMIT propertyChanged(QStringLiteral("ClockBkgColor"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toColor(value, palette()));
    setPalette(pal);
}

void AnalogClock::setColorHourLables(OleColor value)
{
    m_colorHourLables = value;
    Q_EMIT propertyChanged(QStringLiteral("ColorHourLables"));
}

void AnalogClock::setHourLabels(bool value)
{
    m_hourLabels = value;
    Q_EMIT propertyChanged(QStringLiteral("HourLabels"));
}

void AnalogClock::setColorMinuteLables(OleColor value)
{
    m_colorMinuteLables = value;
    Q_EMIT propertyChanged(QStringLiteral("ColorMinuteLables"));
    drawFace();
}

void AnalogClock::setColorMinutePoints(OleColor value)
{
    m_colorMinutePoints = value;
    Q_EMIT propertyChanged(QStringLiteral("ColorMinutePoints"));
    drawFace();
}

void AnalogClock::setColorHourPoints(OleColor value)
{
    m_colorHourPoints = value;
    Q_EMIT propertyChanged(QStringLiteral("ColorHourPoints"));
    drawFace();
}

void AnalogClock::setColorSecondHand(OleColor value)
{
    m_colorSecondHand = value;
    Q_EMIT propertyChanged(QStringLiteral("ColorSecondHand"));
    drawFace();
}

// Goes through the setters, so loading raises propertyChanged for each property, and change() once
// for ClockTime.
void AnalogClock::readProperties(const QVariantMap& bag)
{
    auto read = [&bag](const char* name, const QVariant& fallback) {
        return bag.value(QString::fromLatin1(name), fallback);
    };
    // The fallback is true although the constructor disables the control, so loading an empty bag
    // enables it.
    setEnabled(read("Enabled", true).toBool());
    setShowTime(read("ShowTime", true).toBool());
    setClockTime(read("ClockTime", QStringLiteral("00:00:00")).toString());
    setSecondHand(read("SecondHand", true).toBool());
    setViewClock(read("ViewClock", 0).toInt());
    setViewHand(read("ViewHand", 0).toInt());
    setMinuteLabels(read("MinuteLabels", false).toBool());
    setClockBkgColor(read("ClockBkgColor", 0x8000000Fu).toUInt());
    setColorHourLables(read("ColorHourLables", 0xFFFFFFu).toUInt());
    setHourLabels(read("HourLabels", false).toBool());
    // This call redraws the face, which also brings in the background and hour label settings read
    // just above.
    setColorMinuteLables(read("ColorMinuteLables", 0xFFFFFFu).toUInt());
    setColorMinutePoints(read("ColorMinutePoints", 0u).toUInt());
    setColorHourPoints(read("ColorHourPoints", 0xFFFFFFu).toUInt());
    setColorSecondHand(read("ColorSecondHand", 0u).toUInt());
}

// The names must match those in readProperties, or a stored value would be replaced by its default
// on loading.
QVariantMap AnalogClock::writeProperties() const
{
    return {{QStringLiteral("Enabled"), Enabled()},
            {QStringLiteral("ShowTime"), m_showTime},
            {QStringLiteral("ClockTime"), m_clockTime},
            {QStringLiteral("SecondHand"), m_secondHand},
            {QStringLiteral("ViewClock"), m_viewClock},
            {QStringLiteral("ViewHand"), m_viewHand},
            {QStringLiteral("MinuteLabels"), m_minuteLabels},
            {QStringLiteral("ClockBkgColor"), m_clockBkgColor},
            {QStringLiteral("ColorHourLables"), m_colorHourLables},
            {QStringLiteral("HourLabels"), m_hourLabels},
            {QStringLiteral("ColorMinuteLables"), m_colorMinuteLables},
            {QStringLiteral("ColorMinutePoints"), m_colorMinutePoints},
            {QStringLiteral("ColorHourPoints"), m_colorHourPoints},
            {QStringLiteral("ColorSecondHand"), m_colorSecondHand}};
}

// ---- time ----

void AnalogClock::parseClockTime()
{
    // Hour, minute and second are taken from positions 0, 3 and 6 of the eight characters; the
    // separators between them are not examined.
    m_hour = leadingValue(m_clockTime.mid(0, 2));
    m_minute = leadingValue(m_clockTime.mid(3, 2));
    m_second = leadingValue(m_clockTime.right(2));
    m_hour = m_hour + m_minute / 60.0;
    // The mouse's carry rules compare with the time shown, however it was set.
    m_previousHour = m_hour;
    m_previousMinute = m_minute;
    Q_EMIT change();
}

// Builds the text from the numbers, so a time set by mouse shows up in ClockTime: 14.5, 30 and 0
// give "14:30:00".
void AnalogClock::rewriteClockTime()
{
    m_clockTime = twoDigits(m_hour) + QLatin1Char(':') + twoDigits(m_minute) + QLatin1Char(':') + twoDigits(m_second);
}

// Finds the angle counter-clockwise from 3 o'clock, then turns it into clockwise degrees from 12.
// A point straight below the centre has g = 90 + 180 = 270, and 450 - 270 = 180.
int AnalogClock::clockPosition(double x, double y, double cx, double cy)
{
    double g;
    if (y != cy) {
        g = (std::atan((x - cx) / (y - cy)) + 1.5708) * 180.0 / kPi;
        if (y > cy) g += 180.0;
    } else {
        // Level with the centre the division above would be by zero. The left side gives 270 and
        // the right side 90, as does the centre itself.
        g = x < cx ? 180.0 : 0.0;
    }
    long m = roundEven(450.0 - g) % 360;
    if (m < 0) m += 360;
    return int(m);
}

AnalogClock::Setting AnalogClock::timeFromPosition(int m, bool inHourReach, double currentHour, double previousHour,
                                                   double previousMinute)
{
    double hour, minute;
    if (inHourReach) {
        // Each hour spans 30 degrees, so one degree is two minutes: position 105 gives 3.5, which
        // is 3:30.
        hour = m / 30.0;
        minute = std::floor((hour - std::floor(hour)) * 60.0);
        const int whole = int(std::floor(hour));
        const int previous = int(std::floor(previousHour));
        // The dial yields only 0 to just under 12, so an equal whole hour is already a morning
        // hour and needs no shift. The two empty branches keep midnight after 23 and 11 in the
        // morning after 12.
        if (whole != previous) {
            // The half of the day follows the previous hour.
            if (whole == 0 && previous == 23) {
            } else if (whole == 0 && previous == 11) {
                // Moving forward from 11 in the morning passes noon, so 0 becomes 12.
                hour += 12;
            } else if (whole == 11 && previous == 12) {
            } else if (whole == 11 && previous == 0) {
                // Moving back from the hour after midnight gives 23, not 11.
                hour += 12;
            } else if (previousHour >= 12) {
                // Otherwise an afternoon stays an afternoon: from 14.5, position 105 gives 3.5 +
                // 12 = 15.5.
                hour += 12;
            }
        }
    } else {
        minute = m / 6; // integer division: 0..59
        hour = std::floor(currentHour) + minute / 60.0;
        // Crossing 12 o'clock carries the hour.
        if (minute < 5 && previousMinute > 55) {
            hour += 1;
            // From 23:58 to minute 2 the hour goes 23.03, 24.03 and then 0.03. A jump such as 50
            // to 10 lies outside the limits and carries nothing.
            if (hour >= 24) hour -= 24;
        } else if (minute > 55 && previousMinute < 5) {
            hour -= 1;
            // From 0:02 back to minute 58 the hour goes 0.97, -0.03 and then 23.97.
            if (hour <= 0) hour += 24;
        }
    }
    return {hour, minute};
}

void AnalogClock::setTimeFromPoint(double x, double y)
{
    // The radius and the hour hand's reach used below come from the last drawing of the face,
    // which must fit the present size.
    ensureFace();
    const double cx = m_radius, cy = m_radius;
    const double d = std::hypot(x - cx, y - cy);
    const int m = clockPosition(x, y, cx, cy);
    // With no labels and a width of 120, the reach is 0.7 * 60 = 42 pixels; nearer points set the
    // hour, others the minute.
    const Setting s = timeFromPosition(m, d < m_hourFactor * m_radius, m_hour, m_previousHour, m_previousMinute);
    m_hour = s.hour;
    m_minute = s.minute;
    // Stored at each step, so that during a drag the carry rules compare with the last point, not
    // with the start.
    m_previousMinute = m_minute;
    m_previousHour = m_hour;
    m_second = 0;
    // A handler already gets the new hour() and minute(), but ClockTime() holds the old text until
    // drawHands rewrites it.
    Q_EMIT change();
    drawHands();
}

// ---- drawing ----

QPointF AnalogClock::at(double clockPos, double distance, double dx, double dy) const
{
    // Screen y grows downward and angle 0 points right, so 270 is added: position 0 becomes 270
    // degrees, straight up.
    const double a = (clockPos + 270.0) * kDegToRad;
    return {m_radius + distance * std::cos(a) + dx, m_radius + distance * std::sin(a) + dy};
}

QPoint AnalogClock::pixel(const QPointF& pt)
{
    return {int(roundEven(pt.x())), int(roundEven(pt.y()))};
}

void AnalogClock::dots(QPainter& p, int step, double ringRadius, int width, const QColor& colour, int offset) const
{
    // The step must be above zero or the loop would not end. Angle 360 repeats the dot at 0 on the
    // same pixel.
    for (int angle = 0; angle <= 360; angle += step) {
        const QPoint pt = pixel(at(angle, ringRadius, offset, offset));
        p.fillRect(QRect(pt.x() - width / 2, pt.y() - width / 2, width, width), colour);
    }
}

void AnalogClock::labels(QPainter& p, bool minuteLabels, double ringRadius, const QColor& colour, int offset) const
{
    const QFontMetrics fm(p.font());
    p.setPen(colour);
    // Minutes run 0 to 55 from the top, while hours run 1 to 12 so that the top reads 12 and not
    // 0.
    for (int k = minuteLabels ? 0 : 1; k <= (minuteLabels ? 11 : 12); ++k) {
        const QString text = QString::number(minuteLabels ? k * 5 : k);
        const QPointF pt = at(k * 30.0, ringRadius, offset, offset);
        const double left = pt.x() - fm.horizontalAdvance(text) / 2.0;
        const double top = pt.y() - fm.height() / 2.0;
        // The text is placed by its baseline, so the ascent is added to the top edge to centre it
        // on the point.
        p.drawText(QPointF(left, top + fm.ascent()), text);
    }
}

void AnalogClock::drawFace()
{
    m_radius = width() / 2.0;
    // At least one pixel each way, since a painter cannot draw on an empty image.
    m_face = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_face.fill(toColor(m_clockBkgColor, palette()));
    QPainter p(&m_face);
    QFont f = font();
    f.setPointSize(7);
    p.setFont(f);

    // The share of the radius at which the next ring lies, reduced from the rim inward. Without
    // labels the minute and hour rings end at 0.9 and 0.7; with both kinds of label, at 0.8 and
    // 0.5.
    double factor = 1.0;
    if (m_minuteLabels) {
        factor = 0.9;
        if (m_viewClock == 1) labels(p, true, factor * m_radius, kWhite, 1);
        labels(p, true, factor * m_radius, toColor(m_colorMinuteLables, palette()), 0);
    }
    factor -= 0.1;
    // The one-pixel dots at each minute take ColorHourPoints; the wider ones at each fifth minute,
    // drawn over them, take ColorMinutePoints.
    dots(p, 6, factor * m_radius, 1, toColor(m_colorHourPoints, palette()), 0);
    if (m_viewClock == 1) dots(p, 30, factor * m_radius, 2, kWhite, 1);
    dots(p, 30, factor * m_radius, 2, toColor(m_colorMinutePoints, palette()), 0);
    m_minuteFactor = factor;

    if (m_hourLabels) {
        factor -= 0.2;
        if (m_viewClock == 1) labels(p, false, factor * m_radius, kWhite, 1);
        labels(p, false, factor * m_radius, toColor(m_colorHourLables, palette()), 0);
    } else {
        factor -= 0.1;
    }
    factor -= 0.1;
    dots(p, 15, factor * m_radius, 1, kBlack, 0);
    if (m_viewClock == 1) dots(p, 30, factor * m_radius, 2, kWhite, 1);
    dots(p, 30, factor * m_radius, 2, kBlack, 0);
    // The hour hand ends on this inner ring, which is also the limit between setting the hour and
    // setting the minute by mouse.
    m_hourFactor = factor;
    update();
}

void AnalogClock::ensureFace()
{
    // Notices a changed size only, such as a resize whose event has not arrived yet; a change of
    // colour or style needs its own call of drawFace.
    if (m_face.size() != size() || m_radius != width() / 2.0) drawFace();
}

void AnalogClock::drawHands()
{
    ensureFace();
    rewriteClockTime();
    update();
}

// Draws a four-cornered hand: the tip at the full length, a corner at `width` on either side and a
// short tail of twice `width` behind the centre.
void AnalogClock::polygonHand(QPainter& p, const QColor& c, double length, double width, double clockPos, double dx,
                              double dy)
{
    // Kept after painting, because the centre disc of hand style 0 uses the colours left here.
    m_foreColor = c;
    m_fillColor = c;
    QPolygon poly;
    for (const QPointF pt : {at(clockPos, length, dx, dy), at(clockPos + 90, width, dx, dy),
                             at(clockPos + 180, 2 * width, dx, dy), at(clockPos + 270, width, dx, dy)})
        poly << pixel(pt);
    p.setPen(QPen(c, 1));
    p.setBrush(c);
    p.drawPolygon(poly);
}

void AnalogClock::paintHands(QPainter& p)
{
    // Copying the face first also wipes out the hands of the previous painting.
    p.drawImage(0, 0, m_face);
    // Brings the hour onto the twelve-hour dial: 14.5 becomes 2.5, drawn at 75 degrees.
    const double h = m_hour >= 12 ? m_hour - 12 : m_hour;
    const double hourLength = m_hourFactor * m_radius, minuteLength = m_minuteFactor * m_radius;
    const QPoint centre = pixel(QPointF(m_radius, m_radius));

    switch (m_viewHand) {
    case 0: {
        p.setPen(QPen(kDarkGrey, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, pixel(at(h * 30, hourLength)));
        p.setPen(QPen(kBlack, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, pixel(at(m_minute * 6, minuteLength)));
        p.setPen(QPen(m_foreColor, 3));
        p.setBrush(m_fillColor);
        p.drawEllipse(QPointF(centre), 0.05 * m_radius, 0.05 * m_radius);
        break;
    }
    case 1:
        polygonHand(p, kBlack, hourLength, 0.09 * m_radius, h * 30, 0, 0);
        polygonHand(p, kDarkGrey, minuteLength, 0.05 * m_radius, m_minute * 6, 0, 0);
        break;
    case 2:
        // The hour hand comes first, so the minute hand lies on top. Each is a white copy one
        // pixel down and right, a black one up and left, and a slightly smaller grey one over
        // both.
        for (const auto& [length, width, pos] : {std::tuple{hourLength, 0.09 * m_radius, h * 30},
                                                 std::tuple{minuteLength, 0.05 * m_radius, m_minute * 6}}) {
            polygonHand(p, kWhite, length, width, pos, 1, 1);
            polygonHand(p, kBlack, length, width, pos, -1, -1);
            polygonHand(p, kLightGrey, 0.95 * length, 0.95 * width, pos, 0, 0);
        }
        break;
    default:
        break; // no hour or minute hand
    }

    if (m_secondHand) {
        p.setPen(QPen(toColor(m_colorSecondHand, palette()), 1));
        p.drawLine(centre, pixel(at(m_second * 6, minuteLength)));
    }

    rewriteClockTime();
    if (m_showTime) {
        QFont f = font();
        f.setPointSize(8);
        p.setFont(f);
        p.setPen(kBlack);
        p.drawText(QRect(4, 0, width(), height()), Qt::AlignLeft | Qt::AlignTop,
                   m_secondHand ? m_clockTime : m_clockTime.left(5));
    }
}

// ---- events ----

void AnalogClock::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The control stays square.
    if (width() != height()) {
        // The height decides, so 200 by 120 becomes 120 by 120. The resize brings its own event,
        // with equal sides, and that one draws the face.
        resize(height(), height());
        if (width() != height()) drawFace(); // held by a layout: draw in what it got
        return;
    }
    drawFace();
}

void AnalogClock::paintEvent(QPaintEvent*)
{
    ensureFace();
    QPainter p(this);
    paintHands(p);
}

void AnalogClock::mousePressEvent(QMouseEvent* event)
{
    // Copied into variables because the handler receives references and may change them. Setting
    // the button to 2 keeps the press from setting the time, and changed coordinates move the
    // point used.
    qint16 button = buttonCode(event->button());
    qint16 shift = shiftMask(event->modifiers());
    float x = float(event->position().x()), y = float(event->position().y());
    Q_EMIT MouseDown(button, shift, x, y);
    if (button != 2) setTimeFromPoint(x, y);
}

void AnalogClock::mouseMoveEvent(QMouseEvent* event)
{
    // Checks for a held button because with mouse tracking on, moves arrive without one too.
    if (event->buttons() != Qt::NoButton) setTimeFromPoint(event->position().x(), event->position().y());
}

void AnalogClock::keyPressEvent(QKeyEvent* event)
{
    qint16 code = virtualKey(event->key());
    qint16 shift = shiftMask(event->modifiers());
    // The base class is not called, so the key press counts as handled and does not go on to the
    // parent widget.
    Q_EMIT KeyDown(code, shift);
}

} // namespace vk
