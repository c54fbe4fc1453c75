/*
 * Time and random numbers come from two file-wide overrides, with the system clock and Qt's global
 * generator used while these are unset.
 */
#include "platform/Clock.h"
#include <QRandomGenerator>
#include <optional>
#include <utility>

namespace vk {

namespace {
QDateTime g_fixed;
std::optional<QRandomGenerator> g_random;
} // namespace

QDateTime Clock::now()
{
    if (g_fixed.isValid()) return g_fixed;
    QDateTime t = QDateTime::currentDateTime();
    // Whole seconds only: 10:15:30.250 becomes 10:15:30.000, while a fixed time keeps its
    // milliseconds.
    return t.addMSecs(-t.time().msec());
}

QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& when) { g_fixed = when; }
void Clock::reset() { g_fixed = QDateTime(); }

int Random::bounded(int lowest, int highest)
{
    if (highest < lowest) std::swap(lowest, highest);
    QRandomGenerator& gen = g_random ? *g_random : *QRandomGenerator::global();
    // Widened to 64 bits because the full int range spans 2^32 values; 3 to 5 draws 0 to 2, then
    // adds 3.
    return int(qint64(lowest) + qint64(gen.bounded(quint64(qint64(highest) - qint64(lowest) + 1))));
}

void Random::seed(quint32 seed) { g_random.emplace(seed); }

} // namespace vk
