/*
 * Renders card sheets to 300 dpi images and checks them in two ways: the slot rectangles, in
 * twips, against exact layout numbers, and the printed pixels inside those rectangles. Barcodes
 * are decoded from the image, texts are found by counting dark pixels, and the photo is compared
 * by colour. The helpers build members and convert twips to pixels, so a slot's box can be looked
 * up directly on the rendered page.
 */
#include "labels/LabelFixture.h"
#include "cards/CardDesign.h"
#include "cards/CardSheet.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"

using namespace vk;
using vk::test::decodeArea;
using vk::test::renderPage;

namespace {
constexpr double kDpi = 300.0, kPxPerTwip = kDpi / 1440.0;

QRect pixels(const QRect& twips)
{
    // Position and size are scaled separately and cut to whole pixels: a photo box 990 twips wide
    // becomes 206 pixels (206.25).
    return QRect(int(twips.left() * kPxPerTwip), int(twips.top() * kPxPerTwip), int(twips.width() * kPxPerTwip),
                 int(twips.height() * kPxPerTwip));
}

// Two colours, one above the other, make a flipped photo show up in a colour comparison, which a
// plain fill would not.
QImage photoOf(const QColor& a, const QColor& b)
{
    QImage img(120, 160, QImage::Format_RGB32);
    img.fill(a);
    QPainter p(&img);
    p.fillRect(QRect(0, 80, 120, 80), b);
    return img;
}

CardData member(const QString& numara, const QString& ad, const QString& soyadi, const QString& sinif, QImage photo = {})
{
    CardData c;
    // The number is padded with zeros to 13 places before it is encoded: "42" ends up as
    // 0000000000420, where the last 0 is the check digit.
    c.digits = ean13(numara.rightJustified(13, QLatin1Char('0')));
    // The order matters to the tests below: index 2 is the number and index 3 the class.
    c.texts = {ad, soyadi, numara, sinif};
    c.photo = std::move(photo);
    return c;
}

// Counts pixels darker than mid grey. The region is clipped to the image so that no pixel outside
// it is read, and an empty region counts 0.
int darkPixels(const QImage& img, const QRect& twips)
{
    const QRect r = pixels(twips).intersected(img.rect());
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    return dark;
}
} // namespace

// Printed at 300 dpi: every barcode reads back to its member's number, and the photo
// region shows the member's photo.
TEST(CardSheet, PrintedCardsCarryTheirMembers)
{
    CardOptions o;
    o.barcode = true;
    o.photo = true;
    o.noBackground = true; // black texts on white, so the texts can be found
    const QImage photo = photoOf(QColor(200, 40, 40), QColor(30, 160, 60));
    std::vector<CardData> cards = {member(QStringLiteral("42"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"), photo),
                                   member(QStringLiteral("1234"), QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("10-B"))};
    CardData blank;
    blank.blank = true;
    blank.texts = {QStringLiteral("-------"), QStringLiteral("-------"), QStringLiteral("-------"), QStringLiteral("-------")};
    cards.push_back(blank);
    const CardSheet sheet(o, cards, false);
    ASSERT_EQ(sheet.pageCount(), 1);
    const QImage page = renderPage(sheet, 0);
    const std::vector<CardSlot> slots = sheet.slotsOf(0);
    // Must hold before going on, because slots 0 to 2 are indexed below.
    ASSERT_EQ(slots.size(), 3u);

    const QString first = decodeArea(page, slots[0].barcode), second = decodeArea(page, slots[1].barcode);
    EXPECT_EQ(first, QStringLiteral("0000000000420"));
    // The reverse of the padding in member(): leading zeros and check digit are dropped, which
    // leaves "42".
    EXPECT_EQ(memberCardNumber(first, true).value_or(QString()), QStringLiteral("42"));
    EXPECT_EQ(memberCardNumber(second, true).value_or(QString()), QStringLiteral("1234"));
    EXPECT_EQ(darkPixels(page, slots[2].barcode), 0); // a blank card has no barcode
    EXPECT_EQ(slots[0].card.texts[0], QStringLiteral("Ali"));
    EXPECT_EQ(slots[0].card.texts[3], QStringLiteral("9-A"));
    for (const QRect& box : slots[0].texts) EXPECT_GT(darkPixels(page, box), 0);

    // The photo region against the stored photo stretched to 990 × 1200 twips.
    const QRect area = pixels(slots[0].photo);
    const QImage expected = photo.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double diff = 0;
    // A rim of two pixels is left out, since cutting the box to whole pixels can shift its edges
    // against the stretched photo.
    for (int y = 2; y < area.height() - 2; ++y)
        for (int x = 2; x < area.width() - 2; ++x) {
            const QRgb a = page.pixel(area.left() + x, area.top() + y), b = expected.pixel(x, y);
            diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean difference per colour channel. A photo printed upside down would give about 103
    // ((170 + 120 + 20) / 3), far above the limit.
    EXPECT_LT(diff / ((area.width() - 4) * (area.height() - 4) * 3), 12.0);
    EXPECT_EQ(darkPixels(page, slots[1].photo), 0); // no photo file: an empty box
}

// Every design in both layouts: the parts stand in their boxes, in reading order.
TEST(CardSheet, DesignsAndLayouts)
{
    ASSERT_EQ(cardDesignNames().size(), kCardDesigns);
    // 14 cards leave the last page partly filled in both layouts: 6 + 6 + 2 with backs, 12 + 2
    // with fronts only.
    std::vector<CardData> cards(14, member(QStringLiteral("7"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")));
    for (int design = 0; design < kCardDesigns; ++design) {
        const QImage front = cardPicture(design, false), back = cardPicture(design, true);
        EXPECT_EQ(front.size(), QSize(300, 160));
        EXPECT_NE(front, back);
        if (design > 0) { EXPECT_NE(front, cardPicture(design - 1, false)) << design; }
        for (bool frontsOnly : {false, true}) {
            CardOptions o;
            o.design = design;
            o.frontsOnly = frontsOnly;
            o.barcode = true;
            o.instructions = true;
            o.guides = true;
            o.frontTitle = QStringLiteral("KÜTÜPHANE KİMLİK KARTI");
            const CardSheet sheet(o, cards, false);
            const std::vector<CardSlot> slots = sheet.slotsOf(0);
            const QImage page = renderPage(sheet, 0);
            if (!frontsOnly) {
                EXPECT_EQ(sheet.pageCount(), 3);
                ASSERT_EQ(slots.size(), 6u);
                EXPECT_EQ(sheet.slotsOf(2).size(), 2u);
                // Rows are 2550 twips apart, so the sixth starts at 240 + 5 × 2550 = 12990. The
                // back stands beside its front in the same row.
                EXPECT_EQ(slots[5].front, QRect(960, 12990, 4500, 2400));
                EXPECT_EQ(slots[5].back, QRect(6240, 12990, 4500, 2400));
                EXPECT_EQ(slots[0].barcode, QRect(7560, 1560, 1815, 975));
                EXPECT_EQ(slots[0].backText, QRect(6720, 390, 3495, 1215));
                EXPECT_EQ(decodeArea(page, slots[3].barcode), QStringLiteral("0000000000079"));
            } else {
                EXPECT_EQ(sheet.pageCount(), 2);
                ASSERT_EQ(slots.size(), 12u);
                // With fronts only, the right column holds the next card instead of a back, so
                // cards run left to right and then down.
                EXPECT_EQ(slots[1].front.topLeft(), QPoint(6240, 240));
                EXPECT_EQ(slots[2].front.topLeft(), QPoint(960, 2790));
                EXPECT_TRUE(slots[0].back.isNull());
                EXPECT_TRUE(slots[0].barcode.isNull()); // no backs, no barcodes
            }
            EXPECT_EQ(slots[0].title, QRect(1080, 255, 3975, 450));
            EXPECT_EQ(slots[0].texts[2], QRect(3780, 1560, 1215, 195));
            EXPECT_EQ(slots[0].photo, QRect(1635, 945, 990, 1200));
            // The last guide is the vertical one between the columns. It ends at the lower edge of
            // the sixth row, 12990 + 2400 = 15390.
            EXPECT_EQ(sheet.guidesOf(0).back(), QLine(5880, 240, 5880, 15390));
            // The design picture fills the front: its colour is where the card is.
            const QRgb px = page.pixel(pixels(slots[0].front).center());
            EXPECT_NE(px, qRgb(255, 255, 255)) << design;
        }
    }
}

TEST(CardSheet, SamplePageAndOptions)
{
    CardOptions o;
    o.barcode = true;
    o.guides = true;
    // The sample needs no cards of its own: an empty list still gives one full page of six.
    const CardSheet sample(o, {}, true);
    EXPECT_EQ(sample.pageCount(), 1);
    const std::vector<CardSlot> slots = sample.slotsOf(0);
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(slots[0].card.texts[0], QStringLiteral("Üye Adı"));
    const QImage page = renderPage(sample, 0);
    // The sixth sample card carries number 6, followed by its check digit 2.
    EXPECT_EQ(decodeArea(page, slots[5].barcode), QStringLiteral("0000000000062"));

    // Four cards: the centre guide ends under the fourth row.
    std::vector<CardData> four(4, member(QStringLiteral("1"), QStringLiteral("A"), QString(), QString()));
    // The fourth row starts at 240 + 3 × 2550 = 7890 and is 2400 high, which gives 10290.
    EXPECT_EQ(CardSheet(o, four, false).guidesOf(0).back(), QLine(5880, 240, 5880, 10290));

    // The blank template prints no member texts but keeps the barcode.
    o.blankTemplate = true;
    // Without the background, dark pixels in the text boxes can only come from printed texts, so a
    // count of 0 is meaningful.
    o.noBackground = true;
    const CardSheet blank(o, four, false);
    const QImage bp = renderPage(blank, 0);
    const CardSlot s = blank.slotsOf(0)[0];
    for (const QRect& box : s.texts) EXPECT_EQ(darkPixels(bp, box), 0);
    EXPECT_EQ(decodeArea(bp, s.barcode), QStringLiteral("0000000000017"));

    // Pages are rounded up, so 13 cards at 6 per page take 3, and an empty list still counts as
    // one page.
    const struct { int total, perPage, pages; } counts[] = {{0, 6, 1}, {6, 6, 1}, {7, 6, 2}, {12, 6, 2}, {13, 6, 3},
                                                             {12, 12, 1}, {13, 12, 2}, {25, 12, 3}};
    for (const auto& c : counts) EXPECT_EQ(cardPageCount(c.total, c.perPage), c.pages) << c.total << "/" << c.perPage;
}
