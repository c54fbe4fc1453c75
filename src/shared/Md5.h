#pragma once
#include <QString>

namespace vk {

// Prepares the shift tables of the digest. Our words are unsigned 32-bit values,
// so the digest needs no tables; the start-up still calls this where it always has.
void initMd5Tables();

// RFC 1321 digest of a value's text over its Windows-1254 bytes (one byte per
// character, '?' for a character outside the code page), as 32 lower-case hex digits.
QString md5Hex(const QString& text);
QString md5Hex(qint64 number); // the decimal digits of the number

} // namespace vk
