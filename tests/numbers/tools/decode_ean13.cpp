// Prints every EAN-13 found on a picture (a printed page rendered to PNG), one a line,
// with the position of its symbol: the check that a printed code reads back as drawn.
#define ZX_USE_UTF8
#include <QGuiApplication>
#include <QImage>
#include <ZXing/ReadBarcode.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: decode_ean13 page.png [tile-width tile-height]\n");
        return 2;
    }
    const QImage gray = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull()) return 1;
    // Read label by label: the page is cut into tiles of one label (default 44 x 31 mm at 300 dpi).
    const int tw = argc > 2 ? std::atoi(argv[2]) : 520, th = argc > 3 ? std::atoi(argv[3]) : 366;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13);
    hints.setTryHarder(true);
    for (int y = 0; y + th / 2 < gray.height(); y += th)
        for (int x = 0; x + tw / 2 < gray.width(); x += tw) {
            const QImage tile = gray.copy(x, y, tw, th);
            ZXing::ImageView view(tile.constBits(), tile.width(), tile.height(), ZXing::ImageFormat::Lum,
                                  int(tile.bytesPerLine()));
            const ZXing::Result r = ZXing::ReadBarcode(view, hints);
            if (r.isValid()) std::printf("label at row %d column %d: %s\n", y / th + 1, x / tw + 1, r.text().c_str());
        }
    return 0;
}
