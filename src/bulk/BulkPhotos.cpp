#include "bulk/BulkPhotos.h"
#include <QDir>
#include <QFile>
#include <QImageReader>
#include "bulk/BulkUpdates.h"
#include "members/PhotoStore.h"
#include "platform/Database.h"
#include "platform/FileChanges.h"
#include "shared/Db.h"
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

bool stageMemberPhoto(FileChanges& changes, const PhotoCopy& copy, QString* error)
{
    if (PhotoStore::stageFile(changes, copy.memberId, copy.source)) return true;
    if (error) {
        const WriteFailure& f = changes.failure();
        *error = copy.source + QStringLiteral(": ") +
                 (f.failed() ? f.reason() : QStringLiteral("resim olarak okunamadı"));
    }
    return false;
}

PhotoResult storeMemberPhotos(const QList<PhotoCopy>& copies, const PhotoStager& stager)
{
    PhotoResult r;
    if (!mayChangeMembers()) {
        r.refused = true;
        r.error = QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır");
        return r;
    }
    Database* db = appDb();
    if (!db) return r;
    FileChanges files(*db);
    // Nothing is put in place unless every new photo lies staged on the disk.
    for (const PhotoCopy& c : copies) {
        if (!stager(files, c, &r.error)) return r;
    }
    Transaction t(*db);
    if (!t.ok() || !files.record() || !t.commit()) {
        r.error = db->lastError();
        return r;
    }
    r.ok = true;
    r.stored = int(copies.size());
    // After the commit the photos are the new ones; one that could not be renamed
    // now is put in place at the next start.
    if (!files.apply()) r.error = files.failure().reason();
    return r;
}

} // namespace vk
