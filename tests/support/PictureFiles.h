#pragma once
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSize>
#include <zlib.h>

namespace vk::test {

// Picture files for the photo tests, made in memory.
namespace pictures {

// `image` written in `format` ("jpeg", "png", "tiff", ...); `quality` and
// `compression` as QImageWriter takes them (-1: the writer's default).
inline QByteArray encoded(const QImage& image, const char* format, int quality = -1, int compression = -1,
                          bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (compression >= 0) writer.setCompression(compression);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

inline QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(size, format);
    img.fill(colour);
    return img;
}

// Every pixel of its own random colour (a fixed sequence): what packs worst.
inline QImage noise(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    quint32 x = 2463534242u;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int i = 0; i < size.width(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = 0xff000000u | (x & 0xffffffu);
        }
    }
    return img;
}

// A PNG whose header claims `width` × `height` pixels: only the header is real,
// as in a file made to exhaust a reader's memory.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type, 4) + data;
        QByteArray out;
        const auto be32 = [&out](quint32 v) {
            for (int s = 24; s >= 0; s -= 8) out.append(char((v >> s) & 0xff));
        };
        be32(quint32(data.size()));
        out += body;
        be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
        return out;
    };
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int s = 24; s >= 0; s -= 8) ihdr.append(char((v >> s) & 0xff));
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, '\0')) +
           chunk("IEND", QByteArray());
}

// `jpeg` grown to exactly `size` bytes (at least 4 more) by comment segments after
// its start marker: still a JPEG every reader reads, as large on the disk as a camera's.
inline QByteArray paddedJpeg(const QByteArray& jpeg, qint64 size)
{
    constexpr qint64 largest = 2 + 65535; // a marker and the longest segment
    QByteArray padding;
    qint64 missing = size - jpeg.size();
    while (missing >= 4) {
        // Never leave fewer than the 4 bytes of the smallest segment.
        const qint64 segment = missing <= largest ? missing : std::min(largest, missing - 4);
        const int length = int(segment - 2); // the length counts its own two bytes
        padding += QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xff) + QByteArray(length - 2, 'x');
        missing -= segment;
    }
    return jpeg.left(2) + padding + jpeg.mid(2);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace pictures
} // namespace vk::test
