#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace vk {

// Where the photo windows take their pictures from: a camera, a picture file, or a
// generated source in tests. A source lists its devices, runs one of them and keeps
// its latest frame in memory; frames never pass through a file or the clipboard.
class PhotoSource : public QObject {
    Q_OBJECT
public:
    ~PhotoSource() override = default;

    virtual QStringList devices() const = 0;
    // Starts the device; false when it cannot run (nothing else happens then).
    virtual bool start(int device) = 0;
    // Stops the device; harmless when it is not running.
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // The latest frame at the device's own size; null before the first one.
    virtual QImage currentFrame() const = 0;
    // The frame sizes the running device offers, and a choice among them.
    virtual QList<QSize> resolutions() const { return {}; }
    virtual bool setResolution(const QSize& size) { (void)size; return false; }

Q_SIGNALS:
    void frameReady(const QImage& frame);
};

// The file dialog "Fotoğraf Aç" for a picture file; the chosen path, or "" when cancelled.
QString choosePhotoFile(QWidget* parent);

// The cameras of the computer, through Qt Multimedia.
std::unique_ptr<PhotoSource> makeCameraSource();
// One picture file, chosen with the file dialog when the source starts.
std::unique_ptr<PhotoSource> makeFileSource();

// The source the photo windows use; by default the cameras. Tests install a generated one.
using PhotoSourceFactory = std::function<std::unique_ptr<PhotoSource>()>;
std::unique_ptr<PhotoSource> makePhotoSource();
void setPhotoSourceFactory(PhotoSourceFactory factory); // empty restores the cameras

} // namespace vk
