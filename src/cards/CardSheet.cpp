/*
 * Lays out and draws pages of ID cards in twips. slotsOf is the single source of geometry and of
 * which card sits where: drawing, cutting lines and the record of printed codes all start from it,
 * so a layout change there reaches all three. After printing, printed passes on the members whose
 * cards carried a member range code.
 */
#include "cards/CardSheet.h"
#include <QPainter>
#include <QTextOption>
#include "cards/CardDesign.h"
#include "platform/TwipsSurface.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"

namespace vk {

namespace {
// The row step is 2550, so the sixth row starts at 240 + 5 * 2550 = 12990 and ends at 15390,
// inside the page height of 15552.
constexpr int kCardWidth = 4500, kCardHeight = 2400, kRowStep = kCardHeight + 150;
// A left card ends at 5460 and the right column starts at 6240; the centre line falls in that gap.
constexpr int kLeftColumn = 960, kRightColumn = 6240, kTop = 240, kGuideEnd = 12135, kCentre = 5880;
constexpr int kTextTops[4] = {600, 945, 1320, 1755};
const char* const kCaptions[4] = {"Üye Adı", "Üye Soyadı", "Üye Numarası", "Üye Sınıfı"};
} // namespace

// Rounds up: 13 cards at 6 per page give (13 + 5) / 6 = 3. No cards still give one page, and the
// first test also keeps a perPage of 0 out of the division.
int cardPageCount(int total, int perPage)
{
    if (perPage <= 0 || total <= perPage) return 1;
    return (total + perPage - 1) / perPage;
}

CardSheet::CardSheet(CardOptions options, std::vector<CardData> cards, bool sample)
    : m_options(std::move(options)), m_cards(std::move(cards)), m_sample(sample)
{
}

int CardSheet::pageCount() const { return m_sample ? 1 : cardPageCount(int(m_cards.size()), slotsPerPage()); }

std::vector<CardSlot> CardSheet::slotsOf(int pageIndex) const
{
    std::vector<CardSlot> slots;
    const int perPage = slotsPerPage();
    const int first = perPage * pageIndex;
    // With 8 cards at 6 per page, page 1 gets 2 slots. A page past the end gives a negative
    // difference, which the clamp turns into no slots.
    const int count = m_sample ? perPage : std::clamp(int(m_cards.size()) - first, 0, perPage);
    for (int n = 0; n < count; ++n) {
        // In the fronts-only layout cards run left to right, then down: n = 5 goes to row 2, right
        // column, top 240 + 2 * 2550 = 5340.
        const int row = m_options.frontsOnly ? n / 2 : n;
        const int top = kTop + row * kRowStep;
        CardSlot s;
        const bool rightColumn = m_options.frontsOnly && n % 2 == 1;
        s.front = QRect(rightColumn ? kRightColumn : kLeftColumn, top, kCardWidth, kCardHeight);
        // Left null for fronts only, which later code tests to skip the back, its text and the
        // barcode.
        if (!m_options.frontsOnly) s.back = QRect(kRightColumn, top, kCardWidth, kCardHeight);
        s.title = QRect(s.front.left() + 120, top + 15, 3975, 450);
        for (int t = 0; t < 4; ++t) s.texts[size_t(t)] = QRect(s.front.left() + 2820, top + kTextTops[t], 1215, 195);
        s.photo = QRect(s.front.left() + 675, top + 705, 990, 1200);
        if (!s.back.isNull()) {
            s.backText = QRect(s.back.left() + 480, top + 150, 3495, 1215);
            s.barcode = QRect(s.back.left() + 1320, top + 1320, 1815, 975);
        }
        // A sample ignores m_cards, and its memberId stays 0.
        if (m_sample) {
            for (int t = 0; t < 4; ++t) s.card.texts[size_t(t)] = QString::fromUtf8(kCaptions[t]);
            s.card.digits = countCode(n + 1);
        } else {
            s.card = m_cards[size_t(first + n)];
        }
        slots.push_back(std::move(s));
    }
    return slots;
}

std::vector<QLine> CardSheet::guidesOf(int pageIndex) const
{
    std::vector<QLine> lines;
    const std::vector<CardSlot> slots = slotsOf(pageIndex);
    if (!m_options.guides || slots.empty()) return lines;
    int bottom = 0;
    for (const CardSlot& s : slots) {
        if (s.front.left() != kLeftColumn) continue; // one pair of lines per row
        lines.emplace_back(0, s.front.top(), kGuideEnd, s.front.top());
        // QRect::bottom() is top + height - 1, so 1 is added to reach the real edge: 2640 for the
        // first row, not 2639.
        lines.emplace_back(0, s.front.bottom() + 1, kGuideEnd, s.front.bottom() + 1);
        bottom = s.front.bottom() + 1;
    }
    lines.emplace_back(kCentre, kTop, kCentre, bottom);
    return lines;
}

void CardSheet::drawPage(int index, QPainter& painter) const
{
    const CardOptions& o = m_options;
    // White ink suits the coloured design; without a background the text falls on bare paper and
    // must be dark.
    const QColor ink = o.noBackground ? QColor(Qt::black) : QColor(255, 255, 255);
    QFont plain(QStringLiteral("Liberation Sans"));
    plain.setPixelSize(165); // 8.25 points
    QFont bold = plain;
    bold.setBold(true);
    const QImage front = cardPicture(o.design, false), back = cardPicture(o.design, true);

    // Text wraps inside its box and is cut off at the edge. The save and restore keep the clip,
    // font and pen from leaking into the next part.
    auto text = [&painter](const QRect& box, const QString& s, const QFont& font, const QColor& colour, Qt::Alignment align) {
        painter.save();
        painter.setClipRect(box);
        painter.setFont(font);
        painter.setPen(colour);
        QTextOption option(align | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        painter.drawText(QRectF(box), s, option);
        painter.restore();
    };

    for (const CardSlot& s : slotsOf(index)) {
        if (!o.noBackground) {
            painter.drawImage(QRectF(s.front), front);
            if (!s.back.isNull()) painter.drawImage(QRectF(s.back), back);
            text(s.title, o.frontTitle, bold, Qt::white, Qt::AlignHCenter);
        }
        // A blank template drops texts, photo and instructions; the barcode follows its own test
        // below.
        if (!o.blankTemplate) {
            for (int t = 0; t < 4; ++t) text(s.texts[size_t(t)], s.card.texts[size_t(t)], plain, ink, Qt::AlignLeft);
            if (o.photo && !s.card.blank && !s.card.photo.isNull()) painter.drawImage(QRectF(s.photo), s.card.photo);
            if (!s.back.isNull() && o.instructions) text(s.backText, o.backText, bold, ink, Qt::AlignLeft);
        }
        if (printsBarcode(s)) {
            painter.save();
            painter.setClipRect(s.barcode);
            PainterSurface surface(&painter, QRectF(s.barcode), 1.0, Qt::white);
            QFont digits(QStringLiteral("DejaVu Sans"));
            digits.setPixelSize(150);
            surface.setFont(digits);
            drawEan13(s.card.digits, surface, Ean13Form::Direct);
            if (s.card.digits.isEmpty() && !s.card.texts[2].isEmpty()) {
                // No code reads back to this number: it is printed as text, never as another number's code.
                QFont number = bold;
                number.setPixelSize(200); // thirteen characters fit the barcode box
                painter.setFont(number);
                painter.setPen(Qt::black);
                painter.drawText(QRectF(s.barcode), Qt::AlignCenter, s.card.texts[2]);
            }
            painter.restore();
        }
    }
    // Drawn after the cards so that the lines are not covered by them.
    const std::vector<QLine> guides = guidesOf(index);
    if (!guides.empty()) {
        painter.setPen(QPen(Qt::black, 15, Qt::DashLine));
        for (const QLine& l : guides) painter.drawLine(l);
    }
}

// Shared by drawPage and membersGivenRangeCodes, so that the members recorded match the barcodes
// drawn.
bool CardSheet::printsBarcode(const CardSlot& s) const { return !s.back.isNull() && m_options.barcode && !s.card.blank; }

// Takes the page indexes that were printed. A page printed twice adds its members once.
QList<qint64> CardSheet::membersGivenRangeCodes(const QList<int>& order) const
{
    QList<qint64> ids;
    if (m_sample) return ids;
    for (int page : order)
        for (const CardSlot& s : slotsOf(page))
            if (s.card.memberId > 0 && printsBarcode(s) && isMemberRangeCode(s.card.digits) && !ids.contains(s.card.memberId))
                ids << s.card.memberId;
    return ids;
}

void CardSheet::printed(const QList<int>& order) const
{
    recordNewCards(membersGivenRangeCodes(order), QStringLiteral("KimlikKart001"));
}

} // namespace vk
