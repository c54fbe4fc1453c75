#pragma once
#include <QImage>
#include <QString>

namespace vk {

class FileChanges;

// The photo files of members: one JPEG per member in data/Foto, named by
// memberPhotoPath. Pictures stay in memory; a file is only ever written whole
// (synced, then renamed into place), owner-only, so a failed write (a full disk)
// leaves the previous photo in place.
class PhotoStore {
public:
    // JPEG quality used when the caller gives none.
    static constexpr int defaultQuality = 90;
    // A quality outside 1..100 is brought into it.
    static int clampQuality(int quality);

    // Writes `image` as the member's photo (creating data/Foto when missing).
    // False, with the previous file untouched, when the image is empty or the write fails.
    static bool write(qint64 memberId, const QImage& image, int quality = defaultQuality);
    // Stores the bytes of a picture file as they are (a GIF or TIFF keeps its format:
    // readers load photos by their content). False when the bytes are no picture.
    static bool writeBytes(qint64 memberId, const QByteArray& bytes);
    // The member's photo, or a null image when there is none or it cannot be read.
    static QImage read(qint64 memberId);
    static bool exists(qint64 memberId);
    // Deletes the member's photo file; a missing file is no error. False when it stays.
    static bool remove(qint64 memberId);

    // The same changes staged into `changes`, to take effect with the transaction
    // that saves the member (FileChanges). False when the photo cannot be staged
    // (not a picture, or the disk refused it); the cause is in changes.failure().
    static bool stageImage(FileChanges& changes, qint64 memberId, const QImage& image, int quality = defaultQuality);
    static bool stageBytes(FileChanges& changes, qint64 memberId, const QByteArray& bytes);
    // The picture file `source`, copied in small pieces.
    static bool stageFile(FileChanges& changes, qint64 memberId, const QString& source);
    static bool stageRemoval(FileChanges& changes, qint64 memberId);
};

} // namespace vk
