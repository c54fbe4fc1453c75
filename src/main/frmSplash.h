#pragma once
#include <QWidget>

class QLabel;
class QFrame;
class QTimer;

namespace vk {

// The start-up window: a borderless picture with a marker that runs along a track
// while the program starts.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;   // background
    QLabel* Label1 = nullptr;   // "Program başlatılıyor. Lütfen Bekleyiniz"
    QFrame* Image2 = nullptr;   // the track
    QFrame* bar = nullptr;      // the moving marker
    QTimer* Timer1 = nullptr;   // 100 ms

    // Positions in twips (the widgets follow at 15 twips to the pixel).
    static constexpr int trackLeft = 3720;
    static constexpr int markerWidth = 90;
    int barLeft() const { return m_barLeft; }
    quint8 step() const { return m_step; }

    void Form_Load();
    void Timer1_Timer();

private:
    void placeBar(int leftTwips);
    int m_barLeft = 0;
    quint8 m_step = 0;
};

} // namespace vk
