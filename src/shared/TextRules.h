#pragma once
#include <QString>

class QLineEdit;

namespace vk {

// Letter case of typed names: 0 first letters upper (words split by blanks only),
// 1 all upper, 2 all lower, anything else unchanged; Turkish i/İ and ı/I pair.
QString applyTextCase(const QString& text, int mode);

// The fixed chain of replacements that cleans a typed text for display (quotes and
// punctuation removed, markup escaped, query words broken up). It does not make a
// query safe: values are always bound. Rewrites `text` and returns it.
QString sanitizeInput(QString& text);
QString sanitized(const QString& text);

// Typing filter of numeric boxes: keeps digits and the first comma whenever the
// text has stopped being a number or ends in a point; the caret moves back by the
// characters dropped before it. In a money box (`pointIsComma`) a point counts as
// the decimal comma.
void keepDigitsAndComma(QLineEdit* textBox, bool pointIsComma = false);

// Reads a number from the start of a text as VB's Val does (platform/Val.h).
double leadingNumber(const QString& text);

// VB's Trim: removes leading and trailing blanks only (not tabs or line ends).
QString trimBlanks(const QString& text);

// The same rounded to a 16-bit integer, halves to even; false outside the range.
bool leadingInt16(const QString& text, qint16* out);

} // namespace vk
