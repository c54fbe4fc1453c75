#pragma once
#include <QRect>
#include <QString>
#include <vector>
#include "labels/LabelGeometry.h"
#include "shared/PrintPreview.h"

namespace vk {

// One label of a sheet: its 13-digit EAN-13 text and its finished text, or a blank
// label that keeps its place and shows nothing.
struct SheetLabel {
    bool blank = false;
    QString digits; // empty: the number has no code that reads back to it
    QString text;
    QString number; // the number as stored, printed as text in the barcode's place when it has no code
    qint64 memberId = 0; // on a member's label: the member
};

// Where one label goes on its page, in twips from the paper's top-left corner.
struct LabelSlot {
    QRect frame;
    QRect picture;  // the barcode box, 1815 × 975, centred across the frame
    QRect textBox;  // under the picture, cut to the frame's width
    SheetLabel label;
};

// Pages of barcode labels: the labels in slot order, laid out row by row from the
// top-left margin with the sheet's gaps. The sheet is taken whole when the preview
// is asked for, so later changes in the window do not reach pages already built.
class LabelSheet : public PageSource {
public:
    static constexpr int kPictureWidth = 1815;
    static constexpr int kPictureHeight = 975;
    static constexpr int kTextWidth = 2415;
    static constexpr int kTextHeight = 615;

    LabelSheet(const SheetGeometry& geometry, std::vector<SheetLabel> labels);

    const SheetGeometry& geometry() const { return m_g; }
    SheetCounts counts() const { return m_counts; }
    int labelCount() const { return int(m_labels.size()); }
    std::vector<LabelSlot> slotsOf(int pageIndex) const;

    int pageCount() const override;
    QSizeF paperSizeTwips() const override;
    void drawPage(int index, QPainter& painter) const override;
    // The members whose printed labels carry a code of the member range.
    QList<qint64> membersGivenRangeCodes(const QList<int>& order) const;
    void printed(const QList<int>& order) const override;

private:
    SheetGeometry m_g;
    SheetCounts m_counts;
    std::vector<SheetLabel> m_labels;
};

} // namespace vk
