#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shared/Numbers.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <memory>
#include <thread>
#include <sys/stat.h>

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

// A file size for the librarian: megabytes, or gigabytes from one on (one decimal at most).
QString fileSizeText(qint64 bytes)
{
    const bool giga = bytes >= (qint64(1) << 30);
    QString text = QLocale(QLocale::Turkish).toString(double(bytes) / double(qint64(1) << (giga ? 30 : 20)), 'f', 1);
    if (text.endsWith(QStringLiteral(",0"))) text.chop(2);
    return text + (giga ? QStringLiteral(" GB") : QStringLiteral(" MB"));
}

QString tooLargeFile(const QString& name, qint64 bytes)
{
    return name + QStringLiteral(" bir fotoğraf için çok büyük bir dosya (%1); en çok %2'lık bir resim dosyası alınabilir")
                      .arg(fileSizeText(bytes), fileSizeText(PhotoStore::maxFileBytes));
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

// Counts the scans of the JPEG whose head is already in `device`, up to `cap` + 1:
// the marker segments are stepped over by their lengths (an EXIF thumbnail with scans
// of its own is not counted), the coded data after each scan header is passed byte by
// byte, and the count ends with the picture (a second picture appended after it, as
// some phones do, is not decoded). The device is left where it was.
int jpegScans(QIODevice* device, int cap)
{
    const qint64 start = device->pos();
    int scans = 0;
    QByteArray buffer;
    qsizetype at = 0;
    bool ended = false;
    const auto byte = [&]() -> int {
        if (at >= buffer.size()) {
            if (ended) return -1;
            buffer = device->read(256 * 1024);
            at = 0;
            if (buffer.isEmpty()) {
                ended = true;
                return -1;
            }
        }
        return uchar(buffer[at++]);
    };
    const auto skip = [&](qint64 n) {
        while (n > 0) {
            if (at >= buffer.size()) {
                if (byte() < 0) return false;
                --n;
                continue;
            }
            const qint64 here = std::min<qint64>(n, buffer.size() - at);
            at += here;
            n -= here;
        }
        return true;
    };
    if (byte() != 0xFF || byte() != 0xD8) {
        device->seek(start);
        return 0;
    }
    bool inScan = false;
    for (;;) {
        int c = byte();
        if (c < 0) break;
        if (c != 0xFF) {
            if (inScan) continue; // coded data
            break;                // not a marker where one must be: the decoder will say
        }
        do c = byte();
        while (c == 0xFF);       // fill bytes
        if (c < 0) break;
        if (inScan && (c == 0x00 || (c >= 0xD0 && c <= 0xD7))) continue; // a stuffed byte, a restart
        inScan = false;
        if (c == 0xD9) break; // the end of the picture
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue; // markers without a length
        const int hi = byte(), lo = byte();
        if (hi < 0 || lo < 0) break;
        const int length = (hi << 8) | lo;
        if (length < 2 || !skip(length - 2)) break;
        if (c == 0xDA) {
            if (++scans > cap) break;
            inScan = true;
        }
    }
    device->seek(start);
    return scans;
}

PhotoIntake readPictureHere(const QString& path)
{
    PhotoIntake in;
    const QString name = QFileInfo(path).fileName();
    // Opened without waiting and read through the one opening: whatever lies under the
    // name (a pipe, a socket, a link to one) is refused by name, never waited on.
    OpenRules rules;
    rules.followLinks = true; // a link the librarian picked to a picture is the picture
    OpenRefusal refusal;
    std::unique_ptr<QFile> opened = openForReading(path, rules, &refusal);
    if (!opened) {
        in.error = refusal.kind == OpenRefusal::Missing || refusal.kind == OpenRefusal::Unreadable
                       ? name + QStringLiteral(" açılamadı")
                       : refusal.message();
        return in;
    }
    // A file larger than any camera picture is refused by what the opened file says of
    // its size, before a byte of it is read (a sparse file of many gigabytes takes no disk
    // and would be read for minutes). The rest is read once, and never more than the
    // bound: a file that grows meanwhile, or says it holds nothing, is cut there.
    struct stat st {};
    if (::fstat(opened->handle(), &st) == 0 && st.st_size > PhotoStore::maxFileBytes) {
        in.error = tooLargeFile(name, st.st_size);
        return in;
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(std::clamp<qint64>(st.st_size, 0, PhotoStore::maxFileBytes)));
    for (;;) {
        const qint64 room = PhotoStore::maxFileBytes + 1 - bytes.size();
        const QByteArray piece = opened->read(std::min<qint64>(room, 1 << 20));
        if (piece.isEmpty()) break;
        bytes += piece;
        if (bytes.size() > PhotoStore::maxFileBytes) {
            in.error = tooLargeFile(name, std::max<qint64>(st.st_size, bytes.size()));
            return in;
        }
    }
    opened.reset();
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    if (jpegScans(&file, PhotoStore::maxJpegScans) > PhotoStore::maxJpegScans) {
        in.error = name + QStringLiteral(" resim olarak okunamadı: %1'den fazla tarama içeriyor (hiçbir fotoğraf "
                                         "makinesi ya da resim programı bu kadar çok tarama yazmaz)")
                              .arg(PhotoStore::maxJpegScans);
        return in;
    }
    const qint64 limit = mayBeProgressiveJpeg(&file) ? PhotoStore::maxProgressivePixels : PhotoStore::maxPixels;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kDecodeLimitMb);
    // A phone stores a photo as its sensor lay and notes how to turn it: it comes in
    // upright. The bounds below are square, so the turn changes nothing of them.
    reader.setAutoTransform(true);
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
    in.image = PhotoStore::fitted(image);
    return in;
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
    // A picture may take a while to decode: never on the window thread, which goes on
    // painting (but takes no keys or clicks) until the picture is read.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        PhotoIntake in;
        QEventLoop loop;
        std::thread worker([&] {
            in = readPictureHere(path);
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        return in;
    }
    return readPictureHere(path);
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
