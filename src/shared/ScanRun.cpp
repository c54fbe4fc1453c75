/*
 * Sorts key presses into typing and scanner input. feed() classifies a key, character() extends or
 * restarts the run by the gap since m_last, and enter() judges the run and clears it.
 */
#include "shared/ScanRun.h"
#include <QElapsedTimer>
#include <QKeyEvent>

namespace vk {

ScanRun::Moment ScanRun::Moment::now(quint64 stamp)
{
    // Started once and shared, so received times have a common origin and can be subtracted.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return {stamp, clock.elapsed()};
}

qint64 ScanRun::gapMs(const Moment& before, const Moment& after)
{
    // The stamps are unsigned, so a backward step must be excluded before subtracting.
    if (before.stamp && after.stamp && after.stamp >= before.stamp) return qint64(after.stamp - before.stamp);
    return after.received - before.received;
}

ScanRun::Step ScanRun::feed(const QKeyEvent& key) { return feed(key, Moment::now(key.timestamp())); }

ScanRun::Step ScanRun::feed(const QKeyEvent& key, const Moment& at)
{
    const bool chord = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        if (chord) {
            interrupt();
            return Step::Enter;
        }
        return enter(at);
    }
    switch (key.key()) {
    case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_AltGr: case Qt::Key_Meta:
        // A Shift pressed between two characters must not break the run.
        return Step::Ignored;
    default: break;
    }
    const QString text = key.text();
    // A held key repeats quickly and could otherwise pass for a scan.
    if (chord || key.isAutoRepeat() || text.isEmpty() || !text.at(0).isPrint()) {
        interrupt();
        return Step::Broken;
    }
    return character(at);
}

ScanRun::Step ScanRun::character(const Moment& at)
{
    Step step = Step::Started;
    if (m_active && gapMs(m_last, at) <= kKeyGapMs) {
        ++m_keys;
        step = Step::Continued;
    } else {
        m_active = true;
        m_keys = 1;
    }
    m_last = at;
    return step;
}

ScanRun::Step ScanRun::enter(const Moment& at)
{
    // Judged before interrupt() clears the count.
    const bool scan = isScan() && gapMs(m_last, at) <= kEnterGapMs;
    interrupt();
    return scan ? Step::ScanEnter : Step::Enter;
}

void ScanRun::interrupt()
{
    m_active = false;
    m_keys = 0;
}

} // namespace vk
