#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace vk {

class FileChanges;

// A picture taken in as a member's photo: read within bounds and brought to the
// size a photo needs, or why it cannot be taken (in Turkish, naming the file).
struct PhotoIntake {
    QImage image;
    QString error;
    bool ok() const { return !image.isNull(); }
};

// The photo files of members: one JPEG per member in data/Foto, named by
// memberPhotoPath. Every photo comes in through this one door, from a file, a
// camera or the bulk import: it is read with a bound on its size, scaled down to
// fit photoBounds and written as a JPEG, so a photo file stays far below what a
// backup archive may hold for one file. Pictures stay in memory; a file is only
// ever written whole (synced, then renamed into place), owner-only, so a failed
// write (a full disk) leaves the previous photo in place.
class PhotoStore {
public:
    // JPEG quality used when the caller gives none.
    static constexpr int defaultQuality = 90;
    // A quality outside 1..100 is brought into it.
    static int clampQuality(int quality);

    // The largest photo kept, either way round. A card prints the photo in a box of
    // 990 × 1200 twips, 413 × 500 pixels at 600 dpi; the crop window cuts photos of
    // at most a camera frame. A JPEG of this size stays under a few megabytes at any
    // quality.
    static constexpr int photoBounds = 800;
    // The largest picture read at all, in pixels (64 million: a full decode of 256 MB);
    // a progressive JPEG, which the decoder holds whole before it can scale it, half
    // of that. A picture whose header claims more is refused unread.
    static constexpr qint64 maxPixels = qint64(64) << 20;
    static constexpr qint64 maxProgressivePixels = maxPixels / 2;

    // The most scans a JPEG may hold. Every scan is a pass of the decoder over the
    // whole picture; the progressive scripts of the usual encoders write at most a
    // few tens (libjpeg 10, with grey 6), so a hundred leaves room for any camera or
    // editor while a file that repeats a scan thousands of times is refused unread.
    static constexpr int maxJpegScans = 100;

    // The largest picture file read at all, in bytes: larger than any camera picture.
    // A file that says it is larger is refused before a byte of it is read, and no more
    // than this is ever read of a file that says less.
    static constexpr qint64 maxFileBytes = qint64(50) << 20;

    // Reads the picture file `path` (its format judged by its content) within the
    // bounds above, turned upright as its EXIF orientation says and scaled down to
    // fit photoBounds with its aspect kept. Only a plain file is read, opened without
    // waiting (a pipe or a socket under the name is refused, naming the file). The
    // decode runs on a worker thread; called on the window thread, it waits for it
    // with the events pumped (no keys or clicks taken meanwhile).
    static PhotoIntake readPicture(const QString& path);
    // `image` scaled down, aspect kept, to fit photoBounds; a smaller one as it is.
    static QImage fitted(const QImage& image);
    // The photo file's content for `image`: fitted, as a JPEG of `quality`; empty for
    // an empty image.
    static QByteArray encode(const QImage& image, int quality = defaultQuality);

    // Writes `image` as the member's photo (creating data/Foto when missing).
    // False, with the previous file untouched, when the image is empty or the write fails.
    static bool write(qint64 memberId, const QImage& image, int quality = defaultQuality);
    // The member's photo, or a null image when there is none or it cannot be read.
    static QImage read(qint64 memberId);
    static bool exists(qint64 memberId);
    // Deletes the member's photo file; a missing file is no error. False when it stays.
    static bool remove(qint64 memberId);

    // The same changes staged into `changes`, to take effect with the transaction
    // that saves the member (FileChanges). False when the photo cannot be staged
    // (an empty image, or the disk refused it); the cause is in changes.failure().
    static bool stageImage(FileChanges& changes, qint64 memberId, const QImage& image, int quality = defaultQuality);
    // The picture file `source`, taken in as readPicture takes it; false with the
    // reason in `error` when it cannot be read or staged.
    static bool stageFile(FileChanges& changes, qint64 memberId, const QString& source, QString* error);
    static bool stageRemoval(FileChanges& changes, qint64 memberId);
};

} // namespace vk
