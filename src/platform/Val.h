#pragma once
#include <QString>

namespace vk {

// The number at the start of a text as VB's Val reads it: blanks and tabs skipped
// anywhere, a sign before the first digit, ASCII digits with one decimal point;
// anything else ends it; 0 when there is no number. A number without a point that
// fits 64 bits is whole.
struct ValNumber {
    bool whole = true;
    qint64 integer = 0;
    double real = 0.0;
    double toDouble() const { return whole ? double(integer) : real; }
};
ValNumber Val(QStringView text);

} // namespace vk
