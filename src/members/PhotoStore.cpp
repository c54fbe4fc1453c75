#include "members/PhotoStore.h"
#include "platform/FileChanges.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "shared/Numbers.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

namespace vk {

namespace {

bool saveWhole(const QString& path, const QByteArray& bytes)
{
    if (!Paths::ensureDir(Paths::fotoDir())) return false;
    return writeFileWhole(path, bytes);
}

QByteArray jpegOf(const QImage& image, int quality)
{
    QByteArray bytes;
    if (image.isNull()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(PhotoStore::clampQuality(quality));
    if (!writer.write(image)) bytes.clear();
    return bytes;
}

bool isPicture(QIODevice* device)
{
    QImageReader reader(device);
    return reader.canRead();
}

bool isPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return isPicture(&buffer);
}

} // namespace

int PhotoStore::clampQuality(int quality) { return std::clamp(quality, 1, 100); }

bool PhotoStore::write(qint64 memberId, const QImage& image, int quality)
{
    const QByteArray bytes = jpegOf(image, quality);
    return !bytes.isEmpty() && saveWhole(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::writeBytes(qint64 memberId, const QByteArray& bytes)
{
    return isPicture(bytes) && saveWhole(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::stageImage(FileChanges& changes, qint64 memberId, const QImage& image, int quality)
{
    const QByteArray bytes = jpegOf(image, quality);
    return !bytes.isEmpty() && Paths::ensureDir(Paths::fotoDir()) &&
           changes.stageBytes(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::stageBytes(FileChanges& changes, qint64 memberId, const QByteArray& bytes)
{
    return isPicture(bytes) && Paths::ensureDir(Paths::fotoDir()) && changes.stageBytes(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::stageFile(FileChanges& changes, qint64 memberId, const QString& source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || !isPicture(&file)) return false;
    file.close();
    return Paths::ensureDir(Paths::fotoDir()) && changes.stageCopy(memberPhotoPath(memberId), source);
}

bool PhotoStore::stageRemoval(FileChanges& changes, qint64 memberId)
{
    return changes.stageRemoval(memberPhotoPath(memberId));
}

QImage PhotoStore::read(qint64 memberId)
{
    QImageReader reader(memberPhotoPath(memberId));
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool PhotoStore::exists(qint64 memberId) { return QFile::exists(memberPhotoPath(memberId)); }

bool PhotoStore::remove(qint64 memberId)
{
    const QString path = memberPhotoPath(memberId);
    if (!QFile::exists(path)) return true;
    return QFile::remove(path);
}

} // namespace vk
