#pragma once
#include <QDate>
#include <QDateTime>

namespace vk {

// The one source of "today" and "now". Tests fix it.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static void setFixed(const QDateTime& when); // an invalid value returns to the system clock
    static void reset();
};

// The one source of random numbers. Tests seed it.
class Random {
public:
    static int bounded(int lowest, int highest); // inclusive
    static void seed(quint32 seed);
};

} // namespace vk
