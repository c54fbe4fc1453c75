#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "shared/Numbers.h"
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>

namespace vk {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

bool saveWhole(const QString& path, const QByteArray& bytes)
{
    if (!Paths::ensureDir(Paths::fotoDir())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return false;
    QFile::setPermissions(path, kOwnerOnly);
    return true;
}

} // namespace

int PhotoStore::clampQuality(int quality) { return std::clamp(quality, 1, 100); }

bool PhotoStore::write(qint64 memberId, const QImage& image, int quality)
{
    if (image.isNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(clampQuality(quality));
    if (!writer.write(image)) return false;
    return saveWhole(memberPhotoPath(memberId), bytes);
}

bool PhotoStore::writeBytes(qint64 memberId, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead()) return false;
    return saveWhole(memberPhotoPath(memberId), bytes);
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
