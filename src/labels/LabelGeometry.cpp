/*
 * Holds the arithmetic of a label sheet: paper sizes, conversion of millimetres to twips, and how
 * many labels and pages result.
 */
#include "labels/LabelGeometry.h"
#include "shared/TextRules.h"
#include <cmath>

namespace vk {

namespace {
struct Paper {
    const char* name;
    double width, height;
};
// The position is the paper's index in the list. kCustomPaper must equal the number of entries,
// since paperNames puts the custom size right after them.
const Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},  {"A6", 105, 148},
                         {"B3", 353, 500}, {"B4", 250, 353}, {"B5", 176, 250}, {"LETTER", 215.9, 279.4}};

// Twips beyond this are outside any paper; keeps every sum within 32 bits.
constexpr double kMaxMm = 100000;
} // namespace

QStringList paperNames()
{
    QStringList names;
    for (const Paper& p : kPapers) names << QString::fromLatin1(p.name);
    names << QStringLiteral("Özel Boyut");
    return names;
}

// For the custom size or an index out of range the two outputs are left untouched.
bool paperSize(int index, double* widthMm, double* heightMm)
{
    if (index < 0 || index >= int(std::size(kPapers))) return false;
    *widthMm = kPapers[index].width;
    *heightMm = kPapers[index].height;
    return true;
}

// LabelSheet.cpp maps these positions to pen styles, so the order must match there.
QStringList borderNames()
{
    return {QStringLiteral("---------------"), QStringLiteral("__________"), QStringLiteral("__  __  __ __"),
            QStringLiteral("__ _ __ _ __"), QStringLiteral("Çizgi Yok")};
}

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
qint64 roundHalfEven(double value) { return qint64(std::nearbyint(value)); }

int mmToTwips(double mm)
{
    mm = std::clamp(mm, -kMaxMm, kMaxMm);
    // 210 mm: 302400 × 10 / 254 gives 11905.
    return int(roundHalfEven(mm * 1440.0) * 10 / 254);
}

double sizeValue(const QString& text) { return leadingNumber(text); }

SheetCounts sheetCounts(const SheetGeometry& g)
{
    auto fit = [](qint64 room, qint64 label, qint64 gap) -> int {
        const qint64 step = label + gap;
        if (label <= 0 || step <= 0) return 0;
        // The last label needs no gap behind it, so one gap is added to the room: 1000 with labels
        // of 300 and gaps of 50 gives 1050 / 350 = 3.
        const qint64 free = room + gap;
        if (room < label || free <= 0) return 0;
        return int(free / step);
    };
    SheetCounts c;
    c.across = fit(qint64(g.pageWidth) - std::max(0, g.marginLeft), g.labelWidth, g.gapRight);
    c.down = fit(qint64(g.pageHeight) - std::max(0, g.marginTop), g.labelHeight, g.gapBottom);
    if (c.across == 0 || c.down == 0) c.across = c.down = 0;
    return c;
}

int labelPageCount(int total, int perPage)
{
    if (perPage <= 0 || total <= perPage) return 1;
    // Rounds up: 25 labels at 24 per page give 48 / 24 = 2.
    return int((qint64(total) + perPage - 1) / perPage);
}

} // namespace vk
