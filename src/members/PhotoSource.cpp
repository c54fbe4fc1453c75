/*
 * Supplies pictures to the photo windows from a camera or from a chosen file behind one interface.
 * Both sources convert a picture to RGB32, keep it as the latest frame and then emit frameReady,
 * so a receiver handles them alike. makePhotoSource asks the installed factory, or takes the
 * cameras when none is set.
 */
#include "members/PhotoSource.h"
#include "members/PhotoStore.h"
#include "platform/Dialogs.h"
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace vk {

namespace {

// Runs one camera at a time. The chosen size outlives the camera, so it is applied again at the
// next start.
class CameraSource final : public PhotoSource {
public:
    QStringList devices() const override
    {
        QStringList names;
        for (const QCameraDevice& d : QMediaDevices::videoInputs()) names << d.description().trimmed();
        return names;
    }

    bool start(int device) override
    {
        stop();
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        // The index refers to the list as it is now; a camera unplugged since devices() was called
        // can shift the positions or put the index out of range.
        if (device < 0 || device >= inputs.size()) return false;
        m_camera = std::make_unique<QCamera>(inputs[device]);
        if (m_size.isValid()) applyResolution(m_size);
        m_session.setCamera(m_camera.get());
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            QImage img = f.toImage();
            // A frame that can't be converted is dropped, and the last good one stays current.
            if (img.isNull()) return;
            m_frame = img.convertToFormat(QImage::Format_RGB32);
            Q_EMIT frameReady(m_frame);
        }, Qt::UniqueConnection);
        m_camera->start();
        return m_camera->error() == QCamera::NoError;
    }

    void stop() override
    {
        if (!m_camera) return;
        m_camera->stop();
        // The session holds only a plain pointer, so the camera is detached before it is
        // destroyed. m_frame is kept: currentFrame() still returns the last picture after a stop.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

    bool isActive() const override { return m_camera && m_camera->isActive(); }
    QImage currentFrame() const override { return m_frame; }

    QList<QSize> resolutions() const override
    {
        QList<QSize> sizes;
        if (!m_camera) return sizes;
        // Cameras often list one size several times, with different pixel formats or frame rates;
        // 1280 × 720 in two pixel formats appears here once.
        for (const QCameraFormat& f : m_camera->cameraDevice().videoFormats())
            if (!sizes.contains(f.resolution())) sizes << f.resolution();
        return sizes;
    }

    bool setResolution(const QSize& size) override
    {
        // Stored even when no camera runs: the call then returns false, but the next start() uses
        // the size.
        m_size = size;
        return m_camera && applyResolution(size);
    }

private:
    bool applyResolution(const QSize& size)
    {
        for (const QCameraFormat& f : m_camera->cameraDevice().videoFormats()) {
            // The first format of exactly this size is taken; without a match the camera keeps its
            // present format.
            if (f.resolution() == size) {
                m_camera->setCameraFormat(f);
                return true;
            }
        }
        return false;
    }

    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    std::unique_ptr<QCamera> m_camera;
    QImage m_frame;
    QSize m_size;
};

// Treats a picture file as a device with a single frame, read while start() runs.
class FileSource final : public PhotoSource {
public:
    QStringList devices() const override { return {QStringLiteral("Dosyadan Resim")}; }
    bool start(int device) override
    {
        if (device != 0) return false;
        const QString path = choosePhotoFile(nullptr);
        // Cancelling ends quietly, while an unreadable picture shows its error first. Both return
        // false and leave the earlier frame and active state unchanged.
        if (path.isEmpty()) return false;
        const PhotoIntake in = PhotoStore::readPicture(path);
        if (!in.ok()) {
            msgBox(in.error, MsgIcon::Exclamation, MsgButtons::Ok, appTitle());
            return false;
        }
        m_frame = in.image.convertToFormat(QImage::Format_RGB32);
        m_active = true;
        // Emitted before start() returns, so a receiver must be connected beforehand; isActive()
        // is already true for it.
        Q_EMIT frameReady(m_frame);
        return true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    QImage currentFrame() const override { return m_frame; }

private:
    QImage m_frame;
    bool m_active = false;
};

// Holds the one factory setting, created empty on first use and returned by reference so that the
// setter can replace it.
PhotoSourceFactory& factory()
{
    static PhotoSourceFactory f;
    return f;
}

} // namespace

QString choosePhotoFile(QWidget* parent)
{
    FileRequest rq;
    rq.kind = FileRequest::Open;
    rq.title = QStringLiteral("Fotoğraf Aç");
    rq.filter = QStringLiteral("JPG Dosyaları (*.jpg);;Gif Dosyaları (*.gif);;Tif Dosyaları (*.tif);;"
                               "BMP Dosyaları (*.bmp)");
    return dialogs().file(rq, parent);
}

std::unique_ptr<PhotoSource> makeCameraSource() { return std::make_unique<CameraSource>(); }
std::unique_ptr<PhotoSource> makeFileSource() { return std::make_unique<FileSource>(); }

std::unique_ptr<PhotoSource> makePhotoSource() { return factory() ? factory()() : makeCameraSource(); }
void setPhotoSourceFactory(PhotoSourceFactory f) { factory() = std::move(f); }

} // namespace vk
