/*
 * Lays a list of labels out on pages, draws them, and reports which members received a printed
 * code of the member range. slotsOf is the single source of positions: drawPage paints what it
 * returns, and membersGivenRangeCodes walks the same slots after printing. Everything is measured
 * in twips, and the painter is expected to be scaled accordingly. Geometry, counts and labels are
 * fixed at construction, so the pages stay the same between preview and print.
 */
#include "labels/LabelSheet.h"
#include <QPainter>
#include <algorithm>
#include <QTextOption>
#include "platform/TwipsSurface.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"

namespace vk {

LabelSheet::LabelSheet(const SheetGeometry& geometry, std::vector<SheetLabel> labels)
    : m_g(geometry), m_counts(sheetCounts(geometry)), m_labels(std::move(labels))
{
}

// When no label fits, this is still one page, and slotsOf leaves it empty.
int LabelSheet::pageCount() const { return labelPageCount(labelCount(), m_counts.perPage()); }

QSizeF LabelSheet::paperSizeTwips() const { return QSizeF(m_g.pageWidth, m_g.pageHeight); }

std::vector<LabelSlot> LabelSheet::slotsOf(int pageIndex) const
{
    std::vector<LabelSlot> slots;
    const int perPage = m_counts.perPage();
    if (perPage <= 0 || pageIndex < 0) return slots;
    // Widened to 64 bits because a large page index times the labels per page could overflow an
    // int.
    const qint64 first = qint64(perPage) * pageIndex;
    for (int n = 0; n < perPage && first + n < labelCount(); ++n) {
        // Fills row by row: with 3 across, label 5 lands in row 1, column 2, both counted from 0.
        const int r = n / m_counts.across, c = n % m_counts.across;
        LabelSlot s;
        s.frame = QRect(m_g.marginLeft + c * (m_g.labelWidth + m_g.gapRight),
                        m_g.marginTop + r * (m_g.labelHeight + m_g.gapBottom), m_g.labelWidth, m_g.labelHeight);
        s.picture = QRect(s.frame.left() + (m_g.labelWidth - kPictureWidth) / 2, s.frame.top(), kPictureWidth,
                          kPictureHeight);
        // The text box would reach into the next label on a narrow or a low label; it stops at the frame.
        s.textBox = QRect(s.frame.left() + 10, s.frame.top() + kPictureHeight,
                          std::min(kTextWidth, m_g.labelWidth - 20),
                          std::clamp(m_g.labelHeight - kPictureHeight, 0, kTextHeight));
        s.label = m_labels[size_t(first + n)];
        slots.push_back(std::move(s));
    }
    return slots;
}

namespace {
// Follows the order of borderNames; kNoBorder and any unknown index give no pen.
Qt::PenStyle borderStyle(int index)
{
    switch (index) {
    case 0: return Qt::DotLine;
    case 1: return Qt::SolidLine;
    case 2: return Qt::DashLine;
    case 3: return Qt::DashDotLine;
    default: return Qt::NoPen;
    }
}
} // namespace

void LabelSheet::drawPage(int index, QPainter& painter) const
{
    constexpr int kPen = 15; // one pixel at 96 dpi
    QFont textFont(QStringLiteral("Liberation Sans"));
    textFont.setPixelSize(165); // 8.25 points
    QFont digitFont(QStringLiteral("DejaVu Sans"));
    digitFont.setPixelSize(150);
    QFont numberFont(QStringLiteral("Liberation Sans"));
    numberFont.setPixelSize(200); // 10 points: thirteen characters fit the barcode box
    numberFont.setBold(true);

    for (const LabelSlot& s : slotsOf(index)) {
        // A blank label has used up its slot in slotsOf, so skipping it here leaves a gap and
        // moves no other label.
        if (s.label.blank) continue;
        painter.save();
        painter.setClipRect(s.picture);
        PainterSurface surface(&painter, QRectF(s.picture), 1.0, Qt::white);
        surface.setFont(digitFont);
        drawEan13(s.label.digits, surface, Ean13Form::Direct);
        if (s.label.digits.isEmpty() && !s.label.number.isEmpty()) {
            // No code reads back to this number: it is printed as text, never as another number's code.
            painter.setFont(numberFont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(s.picture), Qt::AlignCenter, s.label.number);
        }
        // Lifts the clip to the barcode box; the frame and the text below would otherwise be cut
        // off by it.
        painter.restore();

        // The frame goes over the barcode box, whose white ground would otherwise cover its top line.
        const Qt::PenStyle style = borderStyle(m_g.border);
        if (style != Qt::NoPen) {
            QPen pen(Qt::black, kPen, style);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A pen straddles the line it draws, so the rectangle is moved in by half the pen
            // width, 7.5 twips, to keep the whole stroke inside the label.
            painter.drawRect(QRectF(s.frame).adjusted(kPen / 2.0, kPen / 2.0, -kPen / 2.0, -kPen / 2.0));
        }

        if (s.textBox.width() > 0) {
            painter.save();
            painter.setClipRect(s.textBox);
            painter.setFont(textFont);
            // The frame may have left a dotted or dashed pen behind, so a plain black one is set
            // for the text.
            painter.setPen(Qt::black);
            QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
            option.setWrapMode(QTextOption::WordWrap);
            QString text = s.label.text;
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            painter.drawText(QRectF(s.textBox), text, option);
            painter.restore();
        }
    }
}

// A page can occur twice in order, and a member can have several labels; each id is still listed
// once, at its first appearance. Blank labels, labels without a member and codes outside the
// member range are passed over.
QList<qint64> LabelSheet::membersGivenRangeCodes(const QList<int>& order) const
{
    QList<qint64> ids;
    for (int page : order)
        for (const LabelSlot& s : slotsOf(page))
            if (s.label.memberId > 0 && !s.label.blank && isMemberRangeCode(s.label.digits) && !ids.contains(s.label.memberId))
                ids << s.label.memberId;
    return ids;
}

// Only the pages in order count, so members on pages that were not printed are not recorded.
void LabelSheet::printed(const QList<int>& order) const
{
    recordNewCards(membersGivenRangeCodes(order), QStringLiteral("BarkodUye003"));
}

} // namespace vk
