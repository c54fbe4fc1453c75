#pragma once
#include <QImage>
#include <QPainter>
#include <ZXing/ReadBarcode.h>

namespace vk::test {

// The EAN-13 read from a symbol drawn on a window's picture surface; empty for none.
// (Header only: the test programs that read symbols link ZXing.)
inline QString decodeImage(const QImage& image)
{
    // Three pixels to a module, with a quiet zone around the symbol.
    QImage big(image.width() * 3 + 60, image.height() * 3 + 60, QImage::Format_Grayscale8);
    big.fill(Qt::white);
    {
        QPainter p(&big);
        p.drawImage(QRect(30, 30, image.width() * 3, image.height() * 3), image.convertToFormat(QImage::Format_Grayscale8));
    }
    const ZXing::ImageView view(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum, int(big.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    const auto result = ZXing::ReadBarcode(view, hints);
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace vk::test
