#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vk {

// The outcome of looking up one member's picture in the chosen folder.
struct PhotoMatch {
    QString path;   // the file found, or empty
    QString reason; // why none was found
    bool found() const { return !path.isEmpty(); }
};

// The chosen folder of the photo import, listed once. A member's file is matched by
// name among the folder's own entries (letter case ignored), so no path is ever
// built from a member number and a number cannot reach outside the folder.
class PhotoFolder {
public:
    explicit PhotoFolder(const QString& folder);
    // The first of `extensions` (".jpg", …) under which a file named `number` + extension
    // lies in the folder and is taken in as a photo (the photo store's reading); the
    // reasons of the files that are not, when none is.
    PhotoMatch find(const QString& number, const QStringList& extensions) const;

private:
    QString m_folder;
    QHash<QString, QString> m_entries; // case-folded name -> name as stored
};

class FileChanges;

struct PhotoCopy {
    qint64 memberId = 0;
    QString source;
};
// Stages one member's new photo into `changes`; false with a reason when it cannot.
using PhotoStager = std::function<bool(FileChanges& changes, const PhotoCopy& copy, QString* error)>;
// Takes the source file in as the member's staged photo (read within bounds, scaled
// and stored as a JPEG by the photo store).
bool stageMemberPhoto(FileChanges& changes, const PhotoCopy& copy, QString* error);
struct PhotoResult {
    bool ok = false;
    bool refused = false;
    int stored = 0;
    QString error;
};
// Stores every source as its member's photo, all or none, one file at a time: each
// is staged beside its target, and only when the last one is staged
// are they put in place together (FileChanges), so a source that cannot be read or
// a full disk leaves every photo as it was, and a start after a crash finds all
// the old photos or all the new ones.
PhotoResult storeMemberPhotos(const QList<PhotoCopy>& copies, const PhotoStager& stager = stageMemberPhoto);

} // namespace vk
