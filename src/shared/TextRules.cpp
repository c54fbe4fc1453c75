/*
 * Holds the rules for typed text: letter case, cleaning for display, the filter of numeric boxes
 * and the reading of leading numbers. The cleaning runs a fixed table of replacements through one
 * helper, each step working on the result of the step before, so the order of the table is part of
 * the rule. The numeric filter works directly on the text box and puts both text and caret back.
 * The number readers build on Val, with the 16-bit one adding rounding and a range check.
 */
#include "shared/TextRules.h"
#include "platform/Val.h"
#include "platform/TurkishText.h"
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

namespace vk {

QString applyTextCase(const QString& text, int mode)
{
    switch (mode) {
    case 1: return trUpper(text);
    case 2: return trLower(text);
    case 0: {
        // Only the first letter of a word is touched, the rest keeps its case: "aLi veli" becomes
        // "ALi Veli".
        QString r = text;
        qsizetype p = 0;
        while (p < r.size()) {
            // A blank at this position means two blanks in a row or a leading one; the size test
            // covers a blank that ends the text.
            if (r[p] == QLatin1Char(' ')) {
                if (p + 1 < r.size()) r[p + 1] = trUpperChar(r[p + 1]);
            } else {
                r[p] = trUpperChar(r[p]);
            }
            // The search starts at p itself, so a blank found there moves p on by one. In "ali
            // veli" p goes 0, 4, 5 and the loop ends when no blank is left.
            const qsizetype blank = r.indexOf(QLatin1Char(' '), p);
            if (blank < 0) break;
            p = blank + 1;
        }
        return r;
    }
    default: return text;
    }
}

namespace {

// Replaces every occurrence from left to right, never rescanning what it put in.
QString replaceAll(const QString& text, const QString& sought, const QString& with, bool anyCase)
{
    // An empty search text would match at the same place forever and the loop below would not end.
    if (sought.isEmpty()) return text;
    // The lowered copies serve only to find positions; the output is cut from the original text,
    // so what is not replaced keeps its case.
    const QString hay = anyCase ? trLower(text) : text;
    const QString needle = anyCase ? trLower(sought) : sought;
    // trLower maps one character to one character, so positions agree.
    if (hay.size() != text.size()) return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = hay.indexOf(needle, from);
        if (at < 0) break;
        out += QStringView(text).mid(from, at - from);
        out += with;
        // Continuing behind the match keeps inserted text out of the search: "&" can become
        // "&amp;" without its own "&" being matched again.
        from = at + needle.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

struct Step {
    const char16_t* sought;
    const char16_t* with;
    bool anyCase;
};

// The steps run from first to last, and moving one changes the result. "&" is escaped before "<"
// and ">", so "<b>" ends as "&lt;b&gt;" and not "&amp;lt;b&amp;gt;". "#" is removed after "[" has
// become "&#091;", which therefore ends as "&091;", while the "#" put in for "delete" comes later
// and stays. A second pass changes the text again: "&amp;" would become "&amp;amp;".
const Step kSteps[] = {
    {u"&091;", u"", false},        {u"&093;", u"", false},        {u"&amp;8200;", u"", false},
    {u"&amp;8242;", u"", false},   {u"&amp;8217;", u"", false},   {u"&#8221;", u"", false},
    {u"&#8220;", u"", false},      {u"&#8217;", u"", false},      {u"&#8230;", u"..", false},
    {u"&amp;8230;", u"..", false}, {u"&#8216;", u"", false},      {u"&#8216;", u" ", true},
    {u"&#8217;", u" ", true},      {u"`", u"", true},             {u"'", u"", true},
    {u"&#8220;", u"", true},       {u"&#8221;", u"", true},       {u"&amp;8211;", u"", true},
    {u"&", u"&amp;", false},       {u"<", u"&lt;", false},        {u">", u"&gt;", false},
    {u"[", u"&#091;", false},      {u"]", u"&#093;", false},      {u"\"", u"", true},
    {u"--", u"", true},            {u"=", u"", true},             {u"%", u"", true},
    {u"!", u"", true},             {u"#", u"", true},             {u"*", u"", true},
    {u"?", u"", true},             {u"Chr(34)", u"", true},       {u"Chr(39)", u"", true},
    {u"select", u"", true},        {u"join", u"", true},          {u"where", u"whe-re", true},
    {u"insert", u"inser-t", true}, {u"delete", u"&#68ELETE", true}, {u"union", u"uni-on", true},
    {u"update", u"updat-e", true}, {u"like ", u"li-ke", true},    {u"drop", u"dro-p", true},
    {u"create", u"creat-e", true}, {u"modify", u"", true},        {u"rename", u"", true},
    {u"alter", u"", true},         {u"cast", u"cas-t", true},     {u" And ", u"", true},
    {u"union", u"", true},         {u"xp_", u"", true},           {u" or ", u"", false},
};

} // namespace

QString sanitizeInput(QString& text)
{
    QString s = text;
    for (const Step& step : kSteps)
        s = replaceAll(s, QString::fromUtf16(step.sought), QString::fromUtf16(step.with), step.anyCase);
    text = s;
    return s;
}

QString sanitized(const QString& text)
{
    // The copy takes the rewriting, so the caller's text stays as it was.
    QString copy = text;
    return sanitizeInput(copy);
}

void keepDigitsAndComma(QLineEdit* textBox, bool pointIsComma)
{
    if (!textBox) return;
    const QString text = textBox->text();
    // A number in the Turkish format: sign, digits (optionally grouped by points), a decimal comma.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(?=[0-9]|,[0-9])([0-9]+|[0-9]{1,3}(\\.[0-9]{3})+)?(,[0-9]*)?\\s*$"));
    const bool point = text.contains(QLatin1Char('.'));
    // A text that is already a number is left alone, including its sign and grouping points, as in
    // "-1.234,5". Once it fails the test the loop below keeps only digits and one comma, so "-5x"
    // becomes "5". "12.5" becomes "125", or "12,5" with pointIsComma.
    if (number.match(text).hasMatch() && !text.endsWith(QLatin1Char('.')) && !(pointIsComma && point)) return;
    const int caret = textBox->cursorPosition();
    QString kept;
    int keptBeforeCaret = 0;
    bool comma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (pointIsComma && c == QLatin1Char('.')) c = QLatin1Char(',');
        bool keep = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Only the first comma sets the flag; later ones are dropped, so "1,2,3" becomes "1,23".
        if (c == QLatin1Char(',') && !comma) keep = comma = true;
        if (!keep) continue;
        kept += c;
        if (i < caret) ++keptBeforeCaret;
    }
    // The caret stays after the characters it followed: it moves back only by what was dropped.
    if (kept != text) textBox->setText(kept);
    // setText leaves the caret at the end, so it is placed afterwards. With "12a3" and the caret
    // at 3, two kept characters lie before it and it lands at 2 in "123".
    textBox->setCursorPosition(keptBeforeCaret);
}

double leadingNumber(const QString& text) { return Val(text).toDouble(); }

QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    // The end is exclusive and the second loop stops at start, so a text of blanks alone gives an
    // empty result.
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' ')) ++start;
    while (end > start && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(start, end - start);
}

bool leadingInt16(const QString& text, qint16* out)
{
    const double v = std::nearbyint(leadingNumber(text)); // the default rounding: halves to even
    // The range is tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768
    // and fails. On failure *out is not written, and a null out only asks whether the number fits.
    if (v < -32768.0 || v > 32767.0) return false;
    if (out) *out = qint16(v);
    return true;
}

} // namespace vk
