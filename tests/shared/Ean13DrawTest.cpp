#define ZX_USE_UTF8
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <ZXing/ReadBarcode.h>
#include "platform/TwipsSurface.h"
#include "shared/Ean13.h"

using namespace vk;

namespace {

QString decode(const QImage& img)
{
    const QImage gray = img.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                          int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
}

// Draws on a picture box of 1815 × 975 twips, placed in a wider white image so that the
// symbol has the quiet zone a scanner reads it with; `tpp` twips to the device pixel.
QImage draw(const QString& code, Ean13Form form, double tpp)
{
    const int w = int(1815 / tpp), h = int(975 / tpp), margin = int(300 / tpp);
    QImage img(w + 2 * margin, h + 2 * margin, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PainterSurface s(&p, QRectF(margin, margin, w, h), tpp, Qt::white);
    drawEan13(code, s, form);
    return img;
}

} // namespace

TEST(DrawEan13, DecodesBackInEachForm)
{
    const struct { const char* code; Ean13Form form; const char* expected; } cases[] = {
        {"1234567890123", Ean13Form::CheckDigit, "1234567890128"},
        {"0123456789012", Ean13Form::CheckDigit, "1234567890128"},
        {"123", Ean13Form::CheckDigit, "0000000001236"},
        {"4006381333931", Ean13Form::ZeroPadded, "4006381333931"},
        {"123", Ean13Form::ZeroPadded, "0000000000123"},
        {"0000000001236", Ean13Form::ZeroPadded, "0000000001236"},
        {"8691234567890", Ean13Form::Direct, "8691234567890"},
        {"0869123456787", Ean13Form::Direct, "0869123456787"},
        {"86912345678901234", Ean13Form::Direct, "8691234567890"}, // only the first 13 characters
    };
    for (double tpp : {15.0, 7.5}) {
        for (const auto& c : cases)
            EXPECT_EQ(decode(draw(QString::fromLatin1(c.code), c.form, tpp)), QLatin1String(c.expected))
                << c.code << " at " << tpp << " twips per pixel";
    }
}

TEST(DrawEan13, GeometryAndClearing)
{
    ImageSurface s(1815, 975, Qt::white);
    drawEan13("1234567890128", s, Ean13Form::Direct);
    const QImage& img = s.image();
    auto black = [&](int xTwips, int yTwips) { return qGray(img.pixel(xTwips / 15, yTwips / 15)) < 128; };
    EXPECT_TRUE(black(135, 800));   // left guard reaches below the data bars
    EXPECT_TRUE(black(165, 800));
    EXPECT_FALSE(black(150, 800));
    EXPECT_TRUE(black(825, 750));   // centre guard
    EXPECT_TRUE(black(1545, 800));  // right guard
    EXPECT_FALSE(black(1560, 500)); // nothing right of the symbol

    // Drawing an empty or non-numeric text leaves the surface cleared.
    for (const char* text : {"", "12ab"}) {
        drawEan13(QString::fromLatin1(text), s, Ean13Form::Direct);
        const QImage& cleared = s.image();
        int dark = 0;
        for (int y = 0; y < cleared.height(); ++y)
            for (int x = 0; x < cleared.width(); ++x) dark += qGray(cleared.pixel(x, y)) < 128;
        EXPECT_EQ(dark, 0) << text;
    }
}

TEST(Ean13ModuleColor, NumberSets)
{
    const QColor back(Qt::white);
    // Leading digit 1: left half A A B A B B. Digit 0 in set A is 0001101, in set B 0100111.
    EXPECT_EQ(ean13ModuleColor(1, 0, 1, 1, back), back);
    EXPECT_EQ(ean13ModuleColor(1, 0, 1, 4, back), QColor(Qt::black));
    EXPECT_EQ(ean13ModuleColor(1, 0, 3, 2, back), QColor(Qt::black));
    EXPECT_EQ(ean13ModuleColor(1, 0, 3, 4, back), back);
    // Right half: set C, 0 is 1110010.
    EXPECT_EQ(ean13ModuleColor(5, 0, 9, 1, back), QColor(Qt::black));
    EXPECT_EQ(ean13ModuleColor(5, 0, 9, 4, back), back);
    // Leading digit 0: all six in set A.
    for (int pos = 1; pos <= 6; ++pos) EXPECT_EQ(ean13ModuleColor(0, 0, pos, 4, back), QColor(Qt::black));
}
