/*
 * Supplies Turkish case folding, ordering, LIKE matching and Windows-1254 conversion. Folding
 * works on single characters, and the matcher builds on it: trLike folds both texts first, while
 * likeMatchFolded trusts its caller to have done so. Ordering goes through one shared ICU
 * collator, with a plain Qt comparison when ICU gives none. Both code page directions use the same
 * table of the upper 128 bytes.
 */
#include "platform/TurkishText.h"
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <QHash>
#include <QVarLengthArray>

namespace vk {

// The two dotted and dotless pairs are handled before Qt's general mapping, which would turn i
// into I.
QChar trUpperChar(QChar c)
{
    if (c == QLatin1Char('i')) return QChar(0x0130);
    if (c == QChar(0x0131)) return QLatin1Char('I');
    return c.toUpper();
}

QChar trLowerChar(QChar c)
{
    if (c == QLatin1Char('I')) return QChar(0x0131);
    if (c == QChar(0x0130)) return QLatin1Char('i');
    return c.toLower();
}

// Character by character, so that no letter turns into two (ß stays ß) and positions keep.
QString trUpper(const QString& s)
{
    QString r = s;
    for (QChar& c : r) c = trUpperChar(c);
    return r;
}

// The result has as many characters as the input, so '_' in a folded pattern still stands for one
// character of the unfolded text.
QString trLower(const QString& s)
{
    QString r = s;
    for (QChar& c : r) c = trLowerChar(c);
    return r;
}

namespace {
UCollator* collator()
{
    // Opened on the first call and kept for the life of the program. A failure is kept too, as
    // null, so it is not tried again and the callers take their fallback each time.
    static UCollator* c = [] {
        UErrorCode err = U_ZERO_ERROR;
        UCollator* col = ucol_open("tr", &err);
        if (U_FAILURE(err) || !col) return static_cast<UCollator*>(nullptr);
        // Letter case is a tertiary difference, so at secondary strength "KITAP" equals "kıtap",
        // while "kitap" with a dotted i stays a different word.
        ucol_setStrength(col, UCOL_SECONDARY);
        return col;
    }();
    return c;
}
} // namespace

int trCompareUtf8(const char* a, int aLen, const char* b, int bLen)
{
    UCollator* col = collator();
    if (!col) {
        // The fallback knows no Turkish order; its result is brought to -1, 0 or 1 like the ICU
        // result below.
        const int r = QString::fromUtf8(a, aLen).compare(QString::fromUtf8(b, bLen), Qt::CaseInsensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    UErrorCode err = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(col, a, aLen, b, bLen, &err);
    if (U_FAILURE(err)) return 0;
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

int trCompare(const QString& a, const QString& b)
{
    UCollator* col = collator();
    if (!col) {
        // Goes through the UTF-8 version so that the fallback is written in one place only.
        const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
        return trCompareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
    }
    const UCollationResult r = ucol_strcoll(col, reinterpret_cast<const UChar*>(a.utf16()), int(a.size()),
                                            reinterpret_cast<const UChar*>(b.utf16()), int(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

namespace {
// Iterative matcher with backtracking on the last '%': linear for common patterns.
bool likeMatch(const QChar* p, qsizetype pn, const QChar* t, qsizetype tn, QChar esc)
{
    // starP is the pattern position behind the last '%', or -1 before there is one; starT is the
    // text position where that '%' currently stops taking characters.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            QChar pc = p[pi];
            if (pc == QLatin1Char('%')) {
                starP = ++pi;
                starT = ti;
                continue;
            }
            bool literal = false;
            // The escape counts only when a character follows it; at the end of the pattern it
            // matches itself. A null escape switches escaping off.
            if (pc == esc && !esc.isNull() && pi + 1 < pn) {
                pc = p[pi + 1];
                literal = true;
            }
            if ((!literal && pc == QLatin1Char('_')) || pc == t[ti]) {
                pi += literal ? 2 : 1;
                ++ti;
                continue;
            }
        }
        // On a mismatch the last '%' takes one character more and matching resumes behind it. For
        // "%ab" on "aab" the first try fails at the second a; starT becomes 1 and "ab" then
        // matches.
        if (starP >= 0) {
            pi = starP;
            ti = ++starT;
            continue;
        }
        return false;
    }
    while (pi < pn && p[pi] == QLatin1Char('%')) ++pi;
    // With the text used up, only '%' may be left: "ab%" matches "ab", "ab_" does not.
    return pi == pn;
}
} // namespace

bool likeMatchFolded(const QString& p, const QString& t, QChar escape)
{
    return likeMatch(p.constData(), p.size(), t.constData(), t.size(), escape);
}

bool trLike(const QString& pattern, const QString& text, QChar escape)
{
    const QString p = trLower(pattern);
    const QString t = trLower(text);
    return likeMatch(p.constData(), p.size(), t.constData(), t.size(), escape);
}

// "50%_a" becomes "50\%\_a". It escapes with '\', so the pattern needs a matcher using that
// escape, which is the default.
QString likeEscape(const QString& text)
{
    QString r;
    r.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// An empty text gives "%%", which matches every text.
QString likeContains(const QString& text)
{
    return QLatin1Char('%') + likeEscape(text) + QLatin1Char('%');
}

namespace {
// Code points of Windows-1254 bytes 0x80..0xFF (0 where the byte is undefined).
const char16_t kCp1254High[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};

// Built once from the table, leaving out undefined bytes. Entry 80 is U+011E, so Ğ maps to byte
// 0x80 + 80 = 0xD0.
const QHash<char16_t, uchar>& reverseTable()
{
    static const QHash<char16_t, uchar> table = [] {
        QHash<char16_t, uchar> h;
        for (int i = 0; i < 128; ++i)
            if (kCp1254High[i]) h.insert(kCp1254High[i], uchar(0x80 + i));
        return h;
    }();
    return table;
}
} // namespace

QByteArray toCp1254(const QString& s)
{
    QByteArray out;
    out.reserve(s.size());
    const auto& rev = reverseTable();
    // Goes by UTF-16 units, so a character outside the basic plane becomes two '?'.
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
        } else {
            auto it = rev.constFind(u);
            out += it != rev.constEnd() ? char(*it) : '?';
        }
    }
    return out;
}

QString fromCp1254(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // char may be signed; without the cast a high byte would give a negative index. Undefined
        // bytes become U+FFFD.
        const uchar b = uchar(ch);
        if (b < 0x80) out += QChar(b);
        else out += QChar(kCp1254High[b - 0x80] ? kCp1254High[b - 0x80] : char16_t(0xFFFD));
    }
    return out;
}

} // namespace vk
