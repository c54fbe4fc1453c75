#include "cards/CardDesign.h"
#include <QLinearGradient>
#include <QPainter>

namespace vk {

namespace {
const QColor kDesignColours[kCardDesigns] = {
    QColor(20, 70, 160),  // Mavi
    QColor(0, 125, 170),  // Deniz Mavisi
    QColor(170, 130, 25), // Gold
    QColor(135, 85, 170), // Menekşe
    QColor(85, 30, 120),  // Mor
    QColor(170, 25, 35),  // Kırmızı
    QColor(215, 105, 20), // Turuncu
};
} // namespace

QStringList cardDesignNames()
{
    return {QStringLiteral("Mavi"), QStringLiteral("Deniz Mavisi"), QStringLiteral("Gold"), QStringLiteral("Menekşe"),
            QStringLiteral("Mor"), QStringLiteral("Kırmızı"), QStringLiteral("Turuncu")};
}

QImage cardPicture(int design, bool back)
{
    const QColor base = kDesignColours[std::clamp(design, 0, kCardDesigns - 1)];
    QImage img(300, 160, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 300, 160);
    fill.setColorAt(0, base.darker(back ? 130 : 115));
    fill.setColorAt(1, base.lighter(back ? 105 : 125));
    p.fillRect(img.rect(), fill);
    // A darker band carries the title on the front; the back keeps a thin edge line.
    if (!back) p.fillRect(QRect(0, 0, 300, 34), base.darker(150));
    p.setPen(QPen(base.lighter(160), 2));
    p.drawRoundedRect(QRectF(3, 3, 294, 154), 8, 8);
    return img;
}

} // namespace vk
