#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shared/Numbers.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>

namespace vk {

namespace {

// What one decode may allocate, in megabytes: maxPixels at four bytes a pixel.
constexpr int kDecodeLimitMb = int((PhotoStore::maxPixels * 4) >> 20);

QSize fittedSize(const QSize& size)
{
    if (size.width() <= PhotoStore::photoBounds && size.height() <= PhotoStore::photoBounds) return size;
    return size.scaled(PhotoStore::photoBounds, PhotoStore::photoBounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The bytes a full decode of a picture of `size` in `format` takes.
qint64 decodeBytes(const QSize& size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    return qint64(size.width()) * size.height() * std::max(bits, 8) / 8;
}

QString tooLarge(const QString& name, const QSize& size, qint64 limit)
{
    return name + QStringLiteral(" çok büyük bir resim (%1 × %2 nokta); en çok %3 milyon noktalık bir resim alınabilir")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(limit >> 20);
}

// True unless the head of a JPEG file shows a baseline or sequential frame: a
// progressive JPEG is decoded whole (its coefficients, up to six bytes a pixel)
// before it is scaled. A frame header not found near the start counts as progressive.
bool mayBeProgressiveJpeg(QIODevice* device)
{
    const QByteArray head = device->peek(256 * 1024);
    if (!head.startsWith("\xFF\xD8")) return false;
    qsizetype i = 2;
    while (i + 4 <= head.size()) {
        if (uchar(head[i]) != 0xFF) return true;
        const uchar marker = uchar(head[i + 1]);
        if (marker == 0xFF) {
            ++i; // a fill byte
            continue;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        i += 2 + ((uchar(head[i + 2]) << 8) | uchar(head[i + 3]));
    }
    return true;
}

bool saveWhole(const QString& path, const QByteArray& bytes)
{
    if (!Paths::ensureDir(Paths::fotoDir())) return false;
    return writeFileWhole(path, bytes);
}

} // namespace

int PhotoStore::clampQuality(int quality) { return std::clamp(quality, 1, 100); }

PhotoIntake PhotoStore::readPicture(const QString& path)
{
    PhotoIntake in;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        in.error = name + QStringLiteral(" açılamadı");
        return in;
    }
    const qint64 limit = mayBeProgressiveJpeg(&file) ? maxProgressivePixels : maxPixels;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kDecodeLimitMb);
    // The header tells the size: a picture too large is refused before any decode,
    // and a large one is read scaled (a JPEG decodes straight at the smaller size).
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limit) {
        in.error = tooLarge(name, size, limit);
        return in;
    }
    if (size.isValid() && fittedSize(size) != size) reader.setScaledSize(fittedSize(size));
    const QImage image = reader.read();
    if (image.isNull()) {
        in.error = size.isValid() && decodeBytes(size, reader.imageFormat()) > (qint64(kDecodeLimitMb) << 20)
                       ? tooLarge(name, size, limit)
                       : name + QStringLiteral(" resim olarak okunamadı");
        return in;
    }
    in.image = fitted(image);
    return in;
}

QImage PhotoStore::fitted(const QImage& image)
{
    if (image.isNull() || fittedSize(image.size()) == image.size()) return image;
    return image.scaled(fittedSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray PhotoStore::encode(const QImage& image, int quality)
{
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QImage photo = fitted(image);
    if (photo.hasAlphaChannel()) {
        // A JPEG has no transparency: what was see-through shows the white of a card.
        QImage opaque(photo.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, photo);
        photo = opaque;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(clampQuality(quality));
    if (!writer.write(photo)) bytes.clear();
    return bytes;
}

bool PhotoStore::write(qint64 memberId, const QImage& image, int quality)
{
    const QByteArray bytes = encode(image, quality);
    return !bytes.isEmpty() && saveWhole(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::stageImage(FileChanges& changes, qint64 memberId, const QImage& image, int quality)
{
    const QByteArray bytes = encode(image, quality);
    return !bytes.isEmpty() && Paths::ensureDir(Paths::fotoDir()) &&
           changes.stageBytes(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::stageFile(FileChanges& changes, qint64 memberId, const QString& source, QString* error)
{
    const PhotoIntake in = readPicture(source);
    if (!in.ok()) {
        if (error) *error = in.error;
        return false;
    }
    if (stageImage(changes, memberId, in.image)) return true;
    if (error) {
        const WriteFailure& f = changes.failure();
        *error = QFileInfo(source).fileName() + QStringLiteral(": ") +
                 (f.failed() ? f.reason() : QStringLiteral("fotoğraf klasörüne yazılamadı"));
    }
    return false;
}

bool PhotoStore::stageRemoval(FileChanges& changes, qint64 memberId)
{
    return changes.stageRemoval(memberPhotoPath(memberId));
}

QImage PhotoStore::read(qint64 memberId) { return readPicture(memberPhotoPath(memberId)).image; }

bool PhotoStore::exists(qint64 memberId) { return QFile::exists(memberPhotoPath(memberId)); }

bool PhotoStore::remove(qint64 memberId)
{
    const QString path = memberPhotoPath(memberId);
    if (!QFile::exists(path)) return true;
    return QFile::remove(path);
}

} // namespace vk
