/*
 * Turns a number into EAN-13 text and draws it as bars on a surface measured in twips. drawEan13
 * first settles on 13 digits, calling ean13 when a check digit is wanted, then asks
 * ean13ModuleColor for the colour of each digit module from left to right. The first digit gets no
 * bars: it only selects the number sets of the next six.
 */
#include "shared/Ean13.h"
#include "platform/TwipsSurface.h"

namespace vk {

QString ean13(const QString& code)
{
    QString digits;
    for (QChar c : code) {
        if (c == QLatin1Char(' ')) continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        if (digits.isEmpty() && c == QLatin1Char('0')) continue; // leading zeros vanish
        digits += c;
    }
    // Short numbers get zeros in front: "12" becomes 000000000012, where 1 weighs 1 and 2 weighs
    // 3, so the sum is 7 and the check digit 3.
    QString twelve = digits.left(12).rightJustified(12, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += (twelve[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 turns a 10 into 0 when the sum already ends in 0, as for an empty code, which
    // gives thirteen zeros.
    return twelve + QChar(u'0' + (10 - sum % 10) % 10);
}

namespace {
// Number sets of the left-half positions 1..6 for each leading digit.
const char* const kParity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
const char* const kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                               "0110001", "0101111", "0111011", "0110111", "0001011"};
// Set B is set C read backwards, and set C is set A with bars and spaces swapped, so the three
// tables must change together.
const char* const kSetB[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                               "0111001", "0000101", "0010001", "0001001", "0010111"};
const char* const kSetC[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                               "1001110", "1010000", "1000100", "1001000", "1110100"};

constexpr int kModule = 15; // twips per module

// A vertical stroke one module wide, starting at x: one pixel column at 15 twips to the pixel.
void stroke(TwipsSurface& s, int x, int y1, int y2, const QColor& c) { s.fillBox(x, y1, x + kModule - 1, y2, c); }

void digitText(TwipsSurface& s, int x, int y, QChar d)
{
    s.setTextPos(x, y);
    s.text(QLatin1Char(' ') + QString(d) + QLatin1Char(' '));
}
} // namespace

QColor ean13ModuleColor(int leadingDigit, int digit, int position, int module, const QColor& back)
{
    if (leadingDigit < 0 || leadingDigit > 9 || digit < 0 || digit > 9 || position < 1 || position > 12 || module < 1 ||
        module > 7)
        return back;
    // For leading digit 4, position 2 takes set B; digit 0 is then 0100111, so module 1 stays
    // `back` and module 2 is black.
    const char set = position > 6 ? 'C' : kParity[leadingDigit][position - 1];
    const char* pattern = set == 'A' ? kSetA[digit] : (set == 'B' ? kSetB[digit] : kSetC[digit]);
    return pattern[module - 1] == '1' ? QColor(Qt::black) : back;
}

void drawEan13(const QString& code, TwipsSurface& surface, Ean13Form form)
{
    QString text = code;
    if (form == Ean13Form::CheckDigit) text = ean13(code);
    else if (form == Ean13Form::ZeroPadded && text.size() < 13) text = text.rightJustified(13, QLatin1Char('0'));
    text = text.left(13);

    // Cleared before the checks, so text that cannot be drawn leaves an empty surface instead of
    // the previous symbol.
    surface.clear();
    // Only a text of digits is drawn; a short one is completed with zeros in front.
    if (text.trimmed().isEmpty()) return;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return;
    text = text.rightJustified(13, QLatin1Char('0'));

    const QColor back = surface.backColor();
    const QColor black(Qt::black);
    const int lead = text[0].unicode() - '0';

    stroke(surface, 135, 90, 840, black);
    stroke(surface, 165, 90, 840, black);
    if (lead != 0) digitText(surface, -20, 700, text[0]);

    int base = 165;
    for (int k = 1; k <= 6; ++k) {
        const int d = text[k].unicode() - '0';
        digitText(surface, base - 15, 700, text[k]);
        for (int m = 1; m <= 7; ++m) stroke(surface, base + kModule * m, 90, 690, ean13ModuleColor(lead, d, k, m, back));
        base += 105;
    }
    // Six digits of 105 twips move base from 165 to 795. The centre bars fall at 825 and 855, and
    // the right half's first module at 885.
    stroke(surface, base + 30, 90, 765, black);
    stroke(surface, base + 60, 90, 765, black);

    base = 870;
    for (int k = 1; k <= 6; ++k) {
        const int d = text[k + 6].unicode() - '0';
        digitText(surface, base - 30, 700, text[k + 6]);
        for (int m = 1; m <= 7; ++m)
            stroke(surface, base + kModule * m, 90, 690, ean13ModuleColor(lead, d, k + 6, m, back));
        base += 105;
    }
    stroke(surface, base + 15, 90, 840, black);
    stroke(surface, base + 45, 90, 840, black);
}

} // namespace vk
