#pragma once
#include <QColor>
#include <QString>

namespace vk {

class TwipsSurface;

// The 13-digit EAN-13 text of the number at the start of `code`: its significant
// digits (the first 12 when there are more), zero-padded to 12, then the check digit.
QString ean13(const QString& code);

// How drawEan13 completes its text before drawing.
enum class Ean13Form {
    CheckDigit, // replaced by its ean13 text
    ZeroPadded, // "0" in front up to 13 characters, no check digit computed
    Direct,     // drawn as given
};

// Clears the surface and draws the text as an EAN-13 symbol with its digits, in twips.
void drawEan13(const QString& code, TwipsSurface& surface, Ean13Form form);

// Black when the given module of the digit, in the number set its position takes
// for the leading digit, is a bar; otherwise `back`.
QColor ean13ModuleColor(int leadingDigit, int digit, int position, int module, const QColor& back);

} // namespace vk
