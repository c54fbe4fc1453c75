#include "bulk/BulkPhotos.h"
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <optional>
#include "bulk/BulkUpdates.h"
#include "members/PhotoStore.h"
#include "shared/Numbers.h"

namespace vk {

bool loadsAsPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return !reader.read().isNull();
}

PhotoFolder::PhotoFolder(const QString& folder) : m_folder(folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        m_entries.insert(name.toCaseFolded(), name);
}

PhotoMatch PhotoFolder::find(const QString& number, const QStringList& extensions) const
{
    PhotoMatch m;
    QStringList unreadable;
    for (const QString& ext : extensions) {
        const auto it = m_entries.constFind(QString(number + ext).toCaseFolded());
        if (it == m_entries.constEnd()) continue;
        const QString path = QDir(m_folder).filePath(it.value());
        if (loadsAsPicture(path)) {
            m.path = path;
            return m;
        }
        unreadable << it.value();
    }
    m.reason = unreadable.isEmpty()
                   ? QStringLiteral("Bulunamadı")
                   : QStringLiteral("Bulunamadı: ") + unreadable.join(QStringLiteral(", ")) +
                         QStringLiteral(" resim olarak okunamadı");
    return m;
}

bool writeMemberPhoto(qint64 memberId, const QByteArray& bytes, QString* error)
{
    if (PhotoStore::writeBytes(memberId, bytes)) return true;
    if (error) *error = QStringLiteral("Fotoğraf dosyası yazılamadı");
    return false;
}

PhotoResult storeMemberPhotos(const QList<PhotoCopy>& copies, const PhotoWriter& writer)
{
    PhotoResult r;
    if (!mayChangeMembers()) {
        r.refused = true;
        r.error = QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır");
        return r;
    }
    // Read every source first: nothing is written unless all of them are in hand.
    QList<QByteArray> sources;
    for (const PhotoCopy& c : copies) {
        QFile f(c.source);
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = c.source + QStringLiteral(": ") + f.errorString();
            return r;
        }
        sources << f.readAll();
    }
    // What each member had before, to put back when a later write fails.
    QList<std::optional<QByteArray>> previous;
    for (const PhotoCopy& c : copies) {
        QFile f(memberPhotoPath(c.memberId));
        previous << (f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt);
    }
    for (qsizetype i = 0; i < copies.size(); ++i) {
        QString error;
        if (writer(copies[i].memberId, sources[i], &error)) continue;
        for (qsizetype j = i - 1; j >= 0; --j) {
            if (previous[j]) writer(copies[j].memberId, *previous[j], nullptr);
            else PhotoStore::remove(copies[j].memberId);
        }
        r.error = error;
        return r;
    }
    r.ok = true;
    r.stored = int(copies.size());
    return r;
}

} // namespace vk
