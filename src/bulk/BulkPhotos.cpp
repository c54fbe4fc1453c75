/*
 * Finds the pictures of members in one folder and stores chosen pictures as their photos, all or
 * none. A folder is listed once, when the PhotoFolder is built, and lookups answer from that list.
 * Storing first stages each picture, then records the changes inside a database transaction, and
 * renames the files only after the commit.
 */
#include "bulk/BulkPhotos.h"
#include <QDir>
#include <QFile>
#include "bulk/BulkUpdates.h"
#include "members/PhotoStore.h"
#include "platform/Database.h"
#include "platform/FileChanges.h"
#include "shared/Db.h"
#include "shared/Numbers.h"

namespace vk {

PhotoFolder::PhotoFolder(const QString& folder) : m_folder(folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        m_entries.insert(name.toCaseFolded(), name);
}

PhotoMatch PhotoFolder::find(const QString& number, const QStringList& extensions) const
{
    PhotoMatch m;
    QStringList reasons;
    for (const QString& ext : extensions) {
        // Number "12" with ".jpg" also finds a file stored as "12.JPG"; the path below uses the
        // stored spelling.
        const auto it = m_entries.constFind(QString(number + ext).toCaseFolded());
        if (it == m_entries.constEnd()) continue;
        const QString path = QDir(m_folder).filePath(it.value());
        const PhotoIntake in = PhotoStore::readPicture(path);
        if (in.ok()) {
            m.path = path;
            return m;
        }
        // A file that cannot be taken in does not end the search: a later extension may still
        // supply a good one.
        reasons << in.error;
    }
    m.reason = reasons.isEmpty() ? QStringLiteral("Bulunamadı")
                                 : QStringLiteral("Bulunamadı: ") + reasons.join(QStringLiteral("; "));
    return m;
}

bool stageMemberPhoto(FileChanges& changes, const PhotoCopy& copy, QString* error)
{
    return PhotoStore::stageFile(changes, copy.memberId, copy.source, error);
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
    // The commit decides the outcome, so ok stays true when apply() below fails, and error then
    // holds that reason.
    r.ok = true;
    r.stored = int(copies.size());
    // After the commit the photos are the new ones; one that could not be renamed
    // now is put in place at the next start.
    if (!files.apply()) r.error = files.failure().reason();
    return r;
}

} // namespace vk
