/*
 * Stands in for a camera by building a frame at start or on a size change and handing it out
 * through the signal and currentFrame, with no device or timer involved.
 */
#pragma once
#include "members/PhotoSource.h"

namespace vk::test {

// Serves generated frames: every pixel tells its own position (red = x, green = y,
// modulo 256), so a crop can be checked pixel by pixel.
class FakePhotoSource final : public PhotoSource {
public:
    FakePhotoSource(QStringList names, QSize size) : m_names(std::move(names)), m_size(size) {}

    static QImage frame(QSize size)
    {
        QImage img(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, 77));
        return img;
    }

    QStringList devices() const override { return m_names; }
    bool start(int device) override
    {
        if (device < 0 || device >= m_names.size()) return false;
        m_active = true;
        m_frame = frame(m_size);
        ++starts;
        // The frame is stored before the signal goes out, so a directly connected receiver that
        // asks for currentFrame gets the same picture.
        Q_EMIT frameReady(m_frame);
        return true;
    }
    // The last frame stays readable after a stop.
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    QImage currentFrame() const override { return m_frame; }
    QList<QSize> resolutions() const override { return {QSize(320, 240), QSize(640, 480)}; }
    bool setResolution(const QSize& size) override
    {
        m_size = size;
        // While stopped, a new size waits for the next start.
        if (m_active) m_frame = frame(size);
        return true;
    }

    int starts = 0;

private:
    QStringList m_names;
    QSize m_size;
    QImage m_frame;
    bool m_active = false;
};

} // namespace vk::test
