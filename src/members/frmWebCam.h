#pragma once
#include <QDialog>
#include <QImage>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QTimer;
class QToolBar;

namespace vk {

class PhotoSource;

// The advanced camera window "Velmora Kütüphane Gelişmiş Kamera": the camera's frames
// shown one after the other at the remembered refresh rate, a choice of the frame
// size and of the camera, and the current frame taken into the capture window.
class frmWebCam : public QDialog {
    Q_OBJECT
public:
    explicit frmWebCam(QWidget* parent = nullptr);
    ~frmWebCam() override;

    int device = 0;           // the camera to run, as chosen in the capture window

    void Form_Load();
    void toolYon_ButtonClick(const QString& key); // baslat, durdur, boyut, kaynak, hiz, al, kapat
    bool Form_KeyDown(int key);
    void tmrMain_Timer();

    bool running() const;
    int interval() const;
    QImage shownFrame() const { return m_shown; }
    PhotoSource* source() const { return m_source.get(); }

    QToolBar* toolYon = nullptr;
    std::map<QString, QAction*> buttons;
    QLabel* picOutput = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* tmrMain = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;

private:
    QString settingsKey() const;
    void startCamera();
    void stopCamera();

    std::unique_ptr<PhotoSource> m_source;
    QImage m_shown;
};

} // namespace vk
