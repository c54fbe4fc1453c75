/*
 * Draws in twips by turning each coordinate into device pixels. PainterSurface works on a QPainter
 * that it is given; ImageSurface owns a QImage and, for each line, box or text, sets up a
 * short-lived PainterSurface over it through withPainter, passing in its own text position.
 */
#include "platform/TwipsSurface.h"
#include <QFontMetricsF>
#include <QPainter>

namespace vk {

PainterSurface::PainterSurface(QPainter* painter, const QRectF& area, double twipsPerPixel, const QColor& back)
    : m_painter(painter), m_area(area), m_tpp(twipsPerPixel), m_back(back)
{
}

QPointF PainterSurface::px(int x, int y) const
{
    // At 15 twips to the pixel, x = 1440 lies 96 pixels right of the area's left edge.
    return {m_area.left() + x / m_tpp, m_area.top() + y / m_tpp};
}

void PainterSurface::clear()
{
    m_painter->fillRect(m_area, m_back);
    m_tx = m_ty = 0;
}

void PainterSurface::line(int x1, int y1, int x2, int y2, const QColor& color)
{
    // A stroke one device pixel wide, covering the pixel column (or row) of the start point.
    const QPointF a = px(x1, y1), b = px(x2, y2);
    // x = 20 at 15 twips to the pixel is 1.33 in an area that starts at 0; floor puts the stroke
    // in pixel column 1.
    if (qFuzzyCompare(a.x(), b.x())) {
        m_painter->fillRect(QRectF(std::floor(a.x()), std::min(a.y(), b.y()), 1.0, std::abs(b.y() - a.y())), color);
    } else if (qFuzzyCompare(a.y(), b.y())) {
        m_painter->fillRect(QRectF(std::min(a.x(), b.x()), std::floor(a.y()), std::abs(b.x() - a.x()), 1.0), color);
    } else {
        QPen pen(color);
        pen.setWidthF(1.0);
        m_painter->setPen(pen);
        m_painter->drawLine(a, b);
    }
}

void PainterSurface::fillBox(int x1, int y1, int x2, int y2, const QColor& color)
{
    // The corners may come in any order. From 0 to 150 at 15 twips is pixel 0 to pixel 10, so the
    // box is 11 pixels a side.
    const QPointF a = px(std::min(x1, x2), std::min(y1, y2)), b = px(std::max(x1, x2), std::max(y1, y2));
    // Both edges inclusive, as a box drawn between two corners covers its corner pixels.
    m_painter->fillRect(QRectF(std::floor(a.x()), std::floor(a.y()), std::floor(b.x()) - std::floor(a.x()) + 1.0,
                               std::floor(b.y()) - std::floor(a.y()) + 1.0),
                        color);
}

void PainterSurface::text(const QString& s)
{
    m_painter->setFont(m_font);
    m_painter->setPen(m_textColor);
    const QFontMetricsF fm(m_font, m_painter->device());
    const QPointF p = px(m_tx, m_ty);
    // drawText takes the baseline; adding the ascent makes the text position the top of the line.
    m_painter->drawText(QPointF(p.x(), p.y() + fm.ascent()), s);
    m_ty += int(fm.height() * m_tpp);
}

// m_image is declared before m_tpp and so is built first, which is why the sizes use the
// parameter. Each side is at least one pixel, as a QImage without pixels cannot be painted on.
ImageSurface::ImageSurface(int widthTwips, int heightTwips, const QColor& back, double twipsPerPixel)
    : m_image(std::max(1, int(widthTwips / twipsPerPixel)), std::max(1, int(heightTwips / twipsPerPixel)),
              QImage::Format_RGB32),
      m_back(back), m_tpp(twipsPerPixel)
{
    m_image.fill(m_back);
}

ImageSurface::~ImageSurface() = default;

namespace {
template <typename F>
void withPainter(QImage& img, double tpp, const QColor& back, int* tx, int* ty, F&& f)
{
    // The painter lives only for this call, so the image is free to be read afterwards. The font
    // is 120 twips high, 8 pixels at 15 twips each, and never below 6.
    QPainter p(&img);
    PainterSurface s(&p, QRectF(0, 0, img.width(), img.height()), tpp, back);
    s.setTextPos(*tx, *ty);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(120 / tpp)));
    s.setFont(font);
    f(s);
}
} // namespace

void ImageSurface::clear()
{
    m_image.fill(m_back);
    m_tx = m_ty = 0;
}

QColor ImageSurface::backColor() const { return m_back; }

void ImageSurface::line(int x1, int y1, int x2, int y2, const QColor& color)
{
    withPainter(m_image, m_tpp, m_back, &m_tx, &m_ty, [&](PainterSurface& s) { s.line(x1, y1, x2, y2, color); });
}

void ImageSurface::fillBox(int x1, int y1, int x2, int y2, const QColor& color)
{
    withPainter(m_image, m_tpp, m_back, &m_tx, &m_ty, [&](PainterSurface& s) { s.fillBox(x1, y1, x2, y2, color); });
}

void ImageSurface::setTextPos(int x, int y)
{
    m_tx = x;
    m_ty = y;
}

void ImageSurface::text(const QString& str)
{
    withPainter(m_image, m_tpp, m_back, &m_tx, &m_ty, [&](PainterSurface& s) { s.text(str); });
}

} // namespace vk
