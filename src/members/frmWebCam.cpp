/*
 * Shows live camera frames in a fixed-size dialog and hands the last one over as a still. Toolbar
 * buttons, menu entries and function keys all end in toolYon_ButtonClick(), which acts on a string
 * key. Form_Load() has to run after construction: it creates the photo source, sets the timer's
 * interval and starts the camera. From then on each timer tick pulls a frame from the source,
 * keeps it in m_shown and draws a fitted copy. The timer also serves as the running flag, and
 * closing the dialog stops both it and the source.
 */
#include "members/frmWebCam.h"
#include "members/PhotoSource.h"
#include "members/frmFoto.h"
#include "platform/Dialogs.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vk {

namespace {
// The output box and the largest frame shown in it, in pixels (9015 × 6735 and 8940 × 6660 twips).
constexpr int kOutWidth = 601;
constexpr int kOutHeight = 449;
// At 15 twips to the pixel, 8940 / 15 = 596 and 6660 / 15 = 444. A frame shrunk to this size keeps
// a margin of about 2 pixels inside the box.
constexpr int kFitWidth = 596;
constexpr int kFitHeight = 444;
// Milliseconds between ticks when the stored rate is below 1.
constexpr int kDefaultRefresh = 10;

// Builds both the text offered to the user and the text the answer is compared with. The x must
// stay lower case because the answer is lowercased first.
QString sizeText(const QSize& s) { return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height()); }
} // namespace

frmWebCam::frmWebCam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWebCam"));
    setWindowTitle(QStringLiteral("Velmora Kütüphane Gelişmiş Kamera"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    toolYon = new QToolBar(this);
    toolYon->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto add = [this](const char* k, const QString& text) {
        const QString key = QString::fromLatin1(k);
        QAction* a = new QAction(text, this);
        buttons[key] = a;
        // The key is captured by value, since the local string is gone by the time the action
        // fires.
        connect(a, &QAction::triggered, this, [this, key] { toolYon_ButtonClick(key); });
        return a;
    };
    toolYon->addAction(add("baslat", QStringLiteral("Başlat[F2]")));
    toolYon->addAction(add("durdur", QStringLiteral("Durdur[F3]")));
    auto* menu = new QMenu(this);
    menu->addAction(add("boyut", QStringLiteral("Görüntü Boyutu [F4]")));
    menu->addAction(add("kaynak", QStringLiteral("Video Kaynağı[F5]")));
    auto* ayarlar = new QToolButton(toolYon);
    ayarlar->setText(QStringLiteral("Ayarlar"));
    ayarlar->setIcon(toolIcon(ToolIcon::Settings));
    ayarlar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ayarlar->setMenu(menu);
    ayarlar->setPopupMode(QToolButton::InstantPopup);
    toolYon->addWidget(ayarlar);
    toolYon->addAction(add("hiz", QStringLiteral("Yenileme Hızı[F6]")));
    toolYon->addAction(add("al", QStringLiteral("Resim  Al [F7]")));
    toolYon->addAction(add("kapat", QStringLiteral("Kapat [ESC]")));
    setToolIcon(buttons[QStringLiteral("baslat")], ToolIcon::Start);
    setToolIcon(buttons[QStringLiteral("durdur")], ToolIcon::Stop);
    setToolIcon(buttons[QStringLiteral("al")], ToolIcon::Apply);
    setToolIcon(buttons[QStringLiteral("kapat")], ToolIcon::Close);
    keepToolKeysWhole(toolYon);
    root->addWidget(toolYon);
    picOutput = new QLabel(this);
    picOutput->setFixedSize(kOutWidth, kOutHeight);
    picOutput->setFrameShape(QFrame::Box);
    // A plain label takes no focus; this lets the picture hold it by click or Tab.
    picOutput->setFocusPolicy(Qt::StrongFocus);
    // A child of the box and in no layout, so tmrMain_Timer() can place it freely in the box's
    // coordinates.
    Image1 = new QLabel(picOutput);
    root->addWidget(picOutput);
    tmrMain = new QTimer(this);
    connect(tmrMain, &QTimer::timeout, this, [this] { tmrMain_Timer(); });
    installEventFilter(this);
    // Reaches just the widgets that exist now, so this stays last; a widget added later needs the
    // filter installed on it too.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Defined here because unique_ptr needs the complete PhotoSource to delete it, and the header
// merely declares that class.
frmWebCam::~frmWebCam() = default;

QString frmWebCam::settingsKey() const { return registryRoot + QStringLiteral("\\Settings"); }

// Returning true consumes the key press, so it does not travel on to a parent that carries the
// same filter and run the command twice.
bool frmWebCam::eventFilter(QObject* watched, QEvent* event)
{
    // The keys act wherever the focus is.
    if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    return QDialog::eventFilter(watched, event);
}

bool frmWebCam::Form_KeyDown(int key)
{
    static const std::pair<int, const char*> keys[] = {
        {Qt::Key_F2, "baslat"}, {Qt::Key_F3, "durdur"}, {Qt::Key_F4, "boyut"}, {Qt::Key_F5, "kaynak"},
        {Qt::Key_F6, "hiz"},    {Qt::Key_F7, "al"},     {Qt::Key_Escape, "kapat"}};
    if (key == Qt::Key_F1) {
        showHelp(QStringLiteral("frmWebCam"));
        return true;
    }
    for (const auto& [k, name] : keys) {
        if (k == key) {
            toolYon_ButtonClick(QString::fromLatin1(name));
            return true;
        }
    }
    return false;
}

// Expects a stopped camera: with the timer active, startCamera() would return without starting the
// new source.
void frmWebCam::Form_Load()
{
    const int stored = regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Refresh"));
    // A stored 0 gives 10, 250 stays 250 and 5000 is cut to 1000.
    tmrMain->setInterval(stored < 1 ? kDefaultRefresh : std::min(stored, 1000));
    m_shown = QImage();
    Image1->clear();
    m_source = makePhotoSource();
    startCamera();
}

bool frmWebCam::running() const { return tmrMain->isActive(); }
int frmWebCam::interval() const { return tmrMain->interval(); }

// Does nothing when already running or before Form_Load(). The source starts ahead of the timer,
// so the first tick asks a started source.
void frmWebCam::startCamera()
{
    if (tmrMain->isActive() || !m_source) return;
    m_source->start(device);
    QApplication::processEvents();
    tmrMain->start();
}

// The timer stops first, so the events processed next cannot bring another tick. Closing after a
// stop comes through here again, so the source's stop() must bear repeated calls.
void frmWebCam::stopCamera()
{
    tmrMain->stop();
    QApplication::processEvents();
    if (m_source) m_source->stop();
}

// Accepting, rejecting and the title bar's close button all pass through here, which makes it the
// one place to release the camera.
void frmWebCam::done(int r)
{
    stopCamera();
    QDialog::done(r);
}

// An empty frame leaves the previous picture and m_shown as they were. m_shown holds the frame at
// full size, not the scaled copy.
void frmWebCam::tmrMain_Timer()
{
    if (!m_source) return;
    const QImage frame = m_source->currentFrame();
    if (frame.isNull()) return;
    m_shown = frame;
    // A frame larger than the box is stretched to fit it on that side; one that fits keeps its size.
    const int w = frame.width() > kOutWidth ? kFitWidth : frame.width();
    // Each side is judged alone, so proportions can change: 640x400 becomes 596x400. A 320x240
    // frame keeps its size and lands at (140, 104).
    const int h = frame.height() > kOutHeight ? kFitHeight : frame.height();
    Image1->setPixmap(QPixmap::fromImage(frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    Image1->setGeometry((kOutWidth - w) / 2, (kOutHeight - h) / 2, w, h);
}

void frmWebCam::toolYon_ButtonClick(const QString& key)
{
    if (key == QLatin1String("baslat")) {
        startCamera();
    } else if (key == QLatin1String("durdur")) {
        stopCamera();
    } else if (key == QLatin1String("hiz")) {
        const QString current =
            QString::number(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Refresh")));
        const std::optional<QString> answer = dialogs().input(
            QStringLiteral("Kamera Yineleme Hızını Giriniz"), QStringLiteral("1-1000 arasında bir değer giriniz"), current, this);
        if (!answer || answer->trimmed().isEmpty()) return;
        const double v = leadingNumber(*answer);
        // The range is tested before rounding, so 0.6 is refused although it would round to 1.
        if (v < 1 || v > 1000) {
            msgBox(QStringLiteral("Lütfen 1-1000 arasında sayısal bir değer giriniz"), MsgIcon::Exclamation,
                   MsgButtons::Ok, appTitle(), 0, this);
            return;
        }
        const int ms = int(std::lround(v));
        regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Refresh"), ms);
        // Takes effect at once on a running timer and does not start a stopped one.
        tmrMain->setInterval(ms);
    } else if (key == QLatin1String("boyut")) {
        // In place of the capture driver's format dialog: the frame sizes the camera offers.
        if (!m_source) return;
        const QList<QSize> sizes = m_source->resolutions();
        if (sizes.isEmpty()) return;
        QStringList names;
        for (const QSize& s : sizes) names << sizeText(s);
        const std::optional<QString> answer =
            dialogs().input(QStringLiteral("Görüntü Boyutu (") + names.join(QStringLiteral(", ")) + QLatin1Char(')'),
                            QStringLiteral("Görüntü Boyutu"), sizeText(sizes.front()), this);
        if (!answer) return;
        // Case and outer spaces are forgiven, so "640X480 " matches 640x480. An answer that
        // matches no offered size changes nothing.
        for (const QSize& s : sizes)
            if (sizeText(s) == answer->trimmed().toLower()) m_source->setResolution(s);
    } else if (key == QLatin1String("kaynak")) {
        // In place of the driver's source dialog: the choice of the camera.
        if (!m_source) return;
        const QStringList names = m_source->devices();
        if (names.size() < 2) return;
        QStringList numbered;
        for (int i = 0; i < names.size(); ++i) numbered << QString::number(i + 1) + QStringLiteral(": ") + names[i];
        const std::optional<QString> answer = dialogs().input(numbered.join(QStringLiteral("\r\n")),
                                                              QStringLiteral("Video Kaynağı"),
                                                              QString::number(device + 1), this);
        if (!answer) return;
        // The list counts from 1 and device from 0: answer 2 selects index 1, while 0 gives -1 and
        // is rejected below.
        const int chosen = int(leadingNumber(*answer)) - 1;
        if (chosen < 0 || chosen >= names.size() || chosen == device) return;
        // Read before stopping, which clears it. The source receives the device in start(), so a
        // running camera must restart to switch; a stopped one picks it up at its next start.
        const bool wasRunning = running();
        stopCamera();
        device = chosen;
        if (wasRunning) startCamera();
    } else if (key == QLatin1String("al")) {
        // m_shown survives a stop, so a frozen picture can still be taken. With no frame yet, the
        // dialog closes as Accepted without setting a still.
        if (!m_shown.isNull()) form<frmFoto>().setStill(m_shown);
        done(QDialog::Accepted);
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    }
}

} // namespace vk
