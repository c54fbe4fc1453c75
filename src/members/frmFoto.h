#pragma once
#include <QDialog>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <array>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QToolBar;

namespace vk {

class PhotoSource;

// The photo capture window "Fotoğraf Çek": the camera's live picture, a still grabbed
// from it, a crop frame laid over the still (typed, stepped, by keys or dragged) and
// the hand-over of the cropped picture with its quality to the member window. The
// frame's size, position and move step and the quality are remembered.
class frmFoto : public QDialog {
    Q_OBJECT
public:
    explicit frmFoto(QWidget* parent = nullptr);
    ~frmFoto() override;

    // Loads and shows the window modally over the member window.
    static void openCapture();

    static constexpr int photoArea = 210;   // the photo area, in pixels
    static constexpr int centreBase = 214;  // the photo box's outer size, used for centring

    void Form_Load();
    void cerYukle();
    void toolYon_ButtonClick(const QString& key); // foto, onizleme, al, gelismis, kapat, genarti, ust, geneksi,
                                                  // sol, orta, sag, yukarti, alt, yukeksi
    bool Form_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void cmbCamList_Click();
    void upDown(QLineEdit* box, int delta);
    // The librarian drags the frame: grabbed at `grabPoint` inside it, dropped at
    // `dropPoint` in the photo area's pixels; a drop outside the photo box does nothing.
    void dragFrame(const QPoint& grabPoint, const QPoint& dropPoint);

    QRect cropFrame() const { return m_frame; } // left, top, width, height in photo-area pixels
    QImage still() const { return m_still; }
    void setStill(const QImage& image);         // a frame taken in the advanced camera window
    QImage cropPhoto();                         // the still cut by the frame; null (with the warning) without one
    PhotoSource* source() const { return m_source.get(); }
    QStringList List1;                          // the device names

    // ---- controls ----
    QComboBox* cmbCamList = nullptr;
    QLabel* Picture1 = nullptr;     // live picture
    QLabel* Image1 = nullptr;       // the still, stretched over the photo area
    QFrame* Label5 = nullptr;       // the crop frame
    QLineEdit* txtEn = nullptr;
    QLineEdit* txtBoy = nullptr;
    QLineEdit* txtUst = nullptr;
    QLineEdit* txtSol = nullptr;
    QLineEdit* txtYon = nullptr;
    QSlider* Slider1 = nullptr;
    QLabel* Label14 = nullptr;
    QFrame* waiting = nullptr;
    std::array<QToolBar*, 5> toolYon{};
    std::map<QString, QAction*> buttons;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

private:
    void buildUi();
    QString settingsKey() const;
    void setBox(QLineEdit* box, int value);
    void frameBoxChanged(QLineEdit* box);
    void moveCropFrame(const QString& direction);
    void grabStill();
    void startSource();
    void stopSource();
    void placeFrame();
    void showLive(const QImage& frame);
    QLineEdit* frameBox(const char* name) const;

    std::unique_ptr<PhotoSource> m_source;
    std::unique_ptr<PhotoSource> m_fileSource;
    QRect m_frame{54, 47, 105, 120};
    QImage m_still;
    QString m_yonBefore;
    QPoint m_grab;
    bool m_dragging = false;
    int m_setting = 0;
};

// "Resim Önizleme": the cropped picture at the frame's size.
class frmOnizle : public QDialog {
    Q_OBJECT
public:
    explicit frmOnizle(QWidget* parent = nullptr);
    void showPicture(const QImage& image, const QSize& size);
    QLabel* Picture3 = nullptr;
};

} // namespace vk
