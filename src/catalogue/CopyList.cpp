/*
 * Translates between a copy's flags, its numeric status code and the marks shown after its number,
 * and reads copy numbers and number ranges from typed text. The codes are sums, so setting or
 * clearing a mark moves between fixed pairs of codes. Everything here works on its arguments alone
 * and keeps no state.
 */
#include "catalogue/CopyList.h"
#include "platform/TurkishText.h"
#include "shared/TextRules.h"
#include <cmath>

namespace vk {

namespace copycode {
// The sums explain the sets: 6 is 1 + 5, 12 is 5 + 7 and 13 is 1 + 5 + 7, so all three count as
// lost.
bool isLost(int c) { return c == 5 || c == 6 || c == 12 || c == 13; }
bool isWorn(int c) { return c == 7 || c == 8 || c == 9 || c == 12 || c == 13; }
bool isOnLoan(int c) { return c == 1 || c == 6 || c == 8 || c == 13; }
bool isNewInEdit(int c) { return c == 2 || c == 9; }
} // namespace copycode

int copyStatusCode(bool onLoan, bool lost, bool worn)
{
    return (onLoan ? 1 : 0) + (lost ? 5 : 0) + (worn ? 7 : 0);
}

QString copyStatusSuffix(bool onLoan, bool lost, bool worn)
{
    QString s;
    if (onLoan) s += QStringLiteral("(Ö)");
    if (lost) s += QStringLiteral("(K)");
    if (worn) s += QStringLiteral("(Y)");
    return s;
}

std::optional<int> lostToggledCode(int code)
{
    switch (code) {
    case 0: return 5;
    case 1: return 6;
    case 5: return 0;
    case 6: return 1;
    case 7: return 12;
    case 8: return 13;
    case 12: return 7;
    case 13: return 8;
    // Codes 2, 3 and 9 end here: a copy added during an edit cannot be marked lost.
    default: return std::nullopt;
    }
}

std::optional<int> wornToggledCode(int code)
{
    switch (code) {
    case 0: return 7;
    case 1: return 8;
    case 2: return 9;
    case 7: return 0;
    case 8: return 1;
    case 9: return 2;
    case 12: return 5;
    case 13: return 6;
    default: return std::nullopt;
    }
}

QString withMark(const QString& itemText, const QString& mark, bool present)
{
    if (present) return itemText + mark;
    QString t = itemText;
    t.remove(mark);
    return t;
}

namespace {
// Removes every occurrence of `word` from `text`, comparing in Turkish letter case.
// Turkish lower-casing keeps the length of these texts, so positions carry over.
void removeFolded(QString& text, const QString& word)
{
    const QString w = trLower(word);
    QString folded = trLower(text);
    if (folded.size() != text.size()) return; // cannot happen with Turkish case pairs
    qsizetype at;
    // Both strings are cut at the same place, so an index found in the folded text stays valid in
    // the original.
    while ((at = folded.indexOf(w)) >= 0) {
        text.remove(at, w.size());
        folded.remove(at, w.size());
    }
}
} // namespace

QString copyNumberOf(const QString& text)
{
    QString t = text;
    // The marks go before the single parentheses: stripping those first would turn "12(K)" into
    // "12K" and leave the K in the number.
    for (const char16_t* w : {u"(Ö)", u"(K)", u"(Y)", u"Dışarıda", u"Yıpranmış", u"Kayıp"})
        removeFolded(t, QString::fromUtf16(w));
    t.remove(QLatin1Char('('));
    t.remove(QLatin1Char(')'));
    return t;
}

CopyRange copyRangeOf(const QString& startText, const QString& countText)
{
    const double start = leadingNumber(startText);
    const double count = leadingNumber(countText);
    CopyRange r;
    const double first = std::nearbyint(start);        // the default rounding mode: halves to even
    // Start 10 and count 5 give 10 to 14. Each end is rounded by itself, so start 2.5 and count 2
    // give 2 to 4, three numbers.
    const double last = std::nearbyint(start + count - 1);
    // A count of 0 ends here with fits still true, so an empty range differs from one outside the
    // limits.
    if (last < first) return r; // nothing to add
    // The limits are tested on the doubles, before the conversion to qint64, which is undefined
    // for values that type cannot hold.
    if (first < 0 || last > double(kMaxCopyRangeNumber)) {
        r.fits = false;
        return r;
    }
    r.first = qint64(first);
    r.last = qint64(last);
    return r;
}

} // namespace vk
