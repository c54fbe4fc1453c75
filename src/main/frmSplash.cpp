/*
 * Shows that the program is alive during start-up by moving a marker along a track. The
 * constructor stacks the layers from back to front, since a later child lies above an earlier one,
 * puts the marker at its start and starts the timer. From then on each tick places the marker
 * anew, which happens only while the event loop runs.
 */
#include "main/frmSplash.h"
#include "shared/Twips.h"
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace vk {

namespace {
} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(px(10305), px(4620));

    // A picture with the text and the running bar drawn on it.
    setProperty("canvas", true);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, px(10320), px(4668));
    Image1->setStyleSheet(QStringLiteral("background-color: #2f4f6f;"));

    Label1 = new QLabel(QStringLiteral("Program başlatılıyor. Lütfen Bekleyiniz"), this);
    QFont f = Label1->font();
    f.setPointSize(12);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label1->move(px(960), px(4177) - 6);
    Label1->adjustSize();

    Image2 = new QFrame(this);
    Image2->setGeometry(px(trackLeft), px(3840), px(4170), px(255));
    Image2->setStyleSheet(QStringLiteral("background-color: #d0d8e0; border: 1px solid #90a0b0;"));

    bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("background-color: #2060c0;"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    Form_Load();
    Timer1->start();
}

void frmSplash::placeBar(int leftTwips)
{
    m_barLeft = leftTwips;
    bar->setGeometry(px(leftTwips), px(3885), px(markerWidth), px(165));
}

void frmSplash::Form_Load() { placeBar(trackLeft + 100); }

void frmSplash::Timer1_Timer()
{
    if (m_step == 42) m_step = 0;
    // Steps 0 to 41 put the left edge at 3830 up to 41 * 90 + 3830 = 7520 twips. The marker then
    // ends at 7610, short of the track's end at 7890. A pass takes 42 ticks, about 4.2 seconds.
    placeBar(m_step * markerWidth + trackLeft + 100 + 10);
    ++m_step;
}

} // namespace vk
