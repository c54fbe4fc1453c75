/*
 * Collects the accepted characters of a text and converts them, first as a 64-bit integer, then as
 * a double.
 */
#include "platform/Val.h"

namespace vk {

ValNumber Val(QStringView text)
{
    QByteArray digits;
    bool point = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t') continue;
        if (u >= '0' && u <= '9') digits += char(u);
        else if (u == '.' && !point) { digits += '.'; point = true; }
        else if ((u == '-' || u == '+') && digits.isEmpty()) digits += char(u);
        else break;
    }
    ValNumber n;
    bool ok = false;
    if (!point) {
        const qlonglong v = digits.toLongLong(&ok);
        if (ok) {
            n.integer = v;
            return n;
        }
    }
    // Reached with a point or an integer too large. An empty text or lone sign fails here too and
    // stays whole 0.
    const double d = digits.toDouble(&ok);
    if (ok) {
        n.whole = false;
        n.real = d;
    }
    return n;
}

} // namespace vk
