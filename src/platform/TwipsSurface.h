#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;

namespace vk {

// A drawing surface measured in twips (1440 to the inch), x to the right and y
// downwards. It is the seed of the page layer: bar codes, labels and cards draw
// on it, and it renders onto an image, a printer or the preview.
class TwipsSurface {
public:
    virtual ~TwipsSurface() = default;
    virtual void clear() = 0;                 // to the back colour; text position 0,0
    virtual QColor backColor() const = 0;
    virtual void line(int x1, int y1, int x2, int y2, const QColor& color) = 0;
    virtual void fillBox(int x1, int y1, int x2, int y2, const QColor& color) = 0;
    virtual void setTextPos(int x, int y) = 0;
    virtual void text(const QString& s) = 0;  // at the text position, background unpainted
};

// A surface that paints through a QPainter at a given number of twips per device pixel.
class PainterSurface : public TwipsSurface {
public:
    PainterSurface(QPainter* painter, const QRectF& area, double twipsPerPixel, const QColor& back = Qt::white);
    void clear() override;
    QColor backColor() const override { return m_back; }
    void line(int x1, int y1, int x2, int y2, const QColor& color) override;
    void fillBox(int x1, int y1, int x2, int y2, const QColor& color) override;
    void setTextPos(int x, int y) override { m_tx = x; m_ty = y; }
    void text(const QString& s) override;
    void setFont(const QFont& f) { m_font = f; }
    void setTextColor(const QColor& c) { m_textColor = c; }

protected:
    QPointF px(int x, int y) const;
    QPainter* m_painter;
    QRectF m_area;
    double m_tpp;
    QColor m_back;
    QColor m_textColor = Qt::black;
    QFont m_font;
    int m_tx = 0, m_ty = 0;
};

// A picture box: an image of the given size in twips at 15 twips to the pixel (96 dpi).
class ImageSurface : public TwipsSurface {
public:
    ImageSurface(int widthTwips, int heightTwips, const QColor& back = Qt::white, double twipsPerPixel = 15.0);
    ~ImageSurface() override;
    void clear() override;
    QColor backColor() const override;
    void line(int x1, int y1, int x2, int y2, const QColor& color) override;
    void fillBox(int x1, int y1, int x2, int y2, const QColor& color) override;
    void setTextPos(int x, int y) override;
    void text(const QString& s) override;
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    QColor m_back;
    double m_tpp;
    int m_tx = 0, m_ty = 0;
};

} // namespace vk
