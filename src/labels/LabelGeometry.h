#pragma once
#include <QString>
#include <QStringList>

namespace vk {

// Paper kinds of the label sheets, in list order; the last entry is the custom size.
QStringList paperNames();
constexpr int kCustomPaper = 8;
// Width and height in millimetres of a standard kind (0..7); false for the custom one.
bool paperSize(int index, double* widthMm, double* heightMm);

// Border styles of a label, in list order (dotted, solid, dashed, dash-dot, none).
QStringList borderNames();
constexpr int kNoBorder = 4;

// Millimetres to twips: mm × 1440 rounded (halves to even), × 10, ÷ 254 dropping the rest.
int mmToTwips(double mm);
// The length typed into a size box: the number at the start of its text, with a
// point as the only decimal mark (a comma ends the number); 0 when there is none.
double sizeValue(const QString& text);
// Whole numbers as VB rounds them: to the nearest, halves to the even neighbour.
qint64 roundHalfEven(double value);

// The smallest label the sheet uses, whatever a box shows while it is typed.
constexpr double kMinLabelWidthMm = 40;
constexpr double kMinLabelHeightMm = 25;

// One sheet of labels in twips.
struct SheetGeometry {
    int pageWidth = 0, pageHeight = 0;
    int labelWidth = 0, labelHeight = 0;
    int gapRight = 0, gapBottom = 0;
    int marginLeft = 0, marginTop = 0;
    int border = 0; // index into borderNames()
};

// How many labels a sheet holds. The margins are taken off the page first, so the
// last column and row always end inside the paper; sizes that leave no room give 0.
struct SheetCounts {
    int across = 0;
    int down = 0;
    int perPage() const { return across * down; }
};
SheetCounts sheetCounts(const SheetGeometry& g);

// Pages that `total` labels fill: at least 1; with no label per page, 1.
int labelPageCount(int total, int perPage);

} // namespace vk
