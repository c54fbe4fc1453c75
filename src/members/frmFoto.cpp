/*
 * Runs the dialog that takes a member's photo: it shows a live picture from a camera or file
 * source, freezes one frame as a still, and cuts out the part inside a movable frame. Toolbar
 * buttons and shortcut keys both end in toolYon_ButtonClick, which drives the capture, the
 * preview, the hand-over to frmUye and the frame. The frame lives in m_frame, and changes to it
 * pass through a text box and frameBoxChanged, which bounds it, stores it in the registry and
 * redraws it. Form_Load has to run before the dialog is shown, since it creates the source and
 * restores the settings. A crop needs a still taken first.
 */
#include "members/frmFoto.h"
#include "main/Startup.h"
#include "members/PhotoSource.h"
#include "members/frmUye.h"
#include "members/frmWebCam.h"
#include "platform/Dialogs.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/ToolIcons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vk {

namespace {

constexpr int kDefaultWidth = 105;
constexpr int kDefaultHeight = 120;
constexpr int kDefaultStep = 10;
// This is both the starting value and the top of the quality slider, so raising it also widens the
// range that cerYukle accepts from the registry.
constexpr int kDefaultQuality = 12;
// Kept free at the right and bottom of the photo area; it also limits the frame's size, to
// photoArea less 5.
constexpr int kMargin = 5;

// A fraction is rounded to the nearest whole number, halves away from zero, so 12.5 gives 13.
int boxValue(const QLineEdit* box) { return int(std::lround(leadingNumber(box->text()))); }

// This is added after the cameras, and the code knows it by its position (an index not below
// List1.size()), not by its text. An entry placed before it would have to respect that.
QString fileEntry() { return QStringLiteral("Dosyadan Resim Seç"); }

} // namespace

frmFoto::frmFoto(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFoto"));
    setWindowTitle(QStringLiteral("Fotoğraf Çek"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The widgets must exist before the loop below, because findChildren sees just those built by
    // now; a widget added later would miss the shortcuts.
    buildUi();
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmFoto::~frmFoto() = default;

void frmFoto::openCapture()
{
    frmFoto& w = form<frmFoto>();
    // Loading comes before the modal run, so the still, the device list and the frame are fresh
    // each time the dialog opens.
    w.Form_Load();
    if (w.m_source) runModal(w);
}

// Finds one of the five number boxes by the object name numberBox gave it; null for any other
// name.
QLineEdit* frmFoto::frameBox(const char* name) const
{
    for (QLineEdit* e : {txtEn, txtBoy, txtUst, txtSol, txtYon})
        if (e->objectName() == QLatin1String(name)) return e;
    return nullptr;
}

void frmFoto::buildUi()
{
    auto* root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    // Builds one toolbar and registers each action in buttons under its key. The same key goes to
    // toolYon_ButtonClick, so a new button needs an entry here and a branch there.
    auto addKeys = [this](int bar, std::initializer_list<std::pair<const char*, QString>> keys) {
        toolYon[size_t(bar)] = new QToolBar(this);
        toolYon[size_t(bar)]->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const auto& [k, text] : keys) {
            const QString key = QString::fromLatin1(k);
            QAction* a = toolYon[size_t(bar)]->addAction(text);
            setToolIcon(a, key == QLatin1String("foto") ? ToolIcon::Photo
                           : key == QLatin1String("al") ? ToolIcon::Apply
                                                        : toolIconForKey(key));
            buttons[key] = a;
            connect(a, &QAction::triggered, this, [this, key] { toolYon_ButtonClick(key); });
        }
    };
    addKeys(4, {{"foto", QStringLiteral("Fotoğraf Çek[F5]")},
                {"onizleme", QStringLiteral("Önizleme [F6]")},
                {"al", QStringLiteral("Resim  Al [F7]")},
                {"gelismis", QStringLiteral("Gelişmiş Kamera[F8]")},
                {"kapat", QStringLiteral("Kapat [ESC]")}});
    buttons[QStringLiteral("al")]->setToolTip(QStringLiteral("Çekilen Fotoğrafı üye kayıt ekranına gönderir"));
    root->addWidget(toolYon[4]);

    auto* pictures = new QHBoxLayout;
    root->addLayout(pictures);
    auto* kamera = new QGroupBox(QStringLiteral("Kamera"), this);
    auto* k = new QVBoxLayout(kamera);
    Picture1 = new QLabel(kamera);
    Picture1->setFixedSize(centreBase, centreBase);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setLineWidth(2);
    k->addWidget(Picture1);
    k->addWidget(new QLabel(QStringLiteral("Kamerayı Seçiniz"), kamera));
    cmbCamList = new QComboBox(kamera);
    k->addWidget(cmbCamList);
    pictures->addWidget(kamera);

    auto* fotograf = new QGroupBox(QStringLiteral("Fotoğraf"), this);
    auto* f = new QVBoxLayout(fotograf);
    auto* picture2 = new QFrame(fotograf);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setFixedSize(centreBase, centreBase);
    picture2->setFrameShape(QFrame::Box);
    Image1 = new QLabel(picture2);
    Image1->setGeometry(2, 2, photoArea, photoArea);
    Image1->setScaledContents(true);
    // The frame is a child of the picture label, so its geometry is in photo coordinates and
    // m_frame can be used without an offset.
    Label5 = new QFrame(Image1);
    Label5->setStyleSheet(QStringLiteral("border: 1px solid red; background: transparent"));
    Label5->setCursor(Qt::SizeAllCursor);
    f->addWidget(picture2);
    f->addWidget(new QLabel(QStringLiteral("Yakalanan Kare"), fotograf));
    pictures->addWidget(fotograf);

    auto* controls = new QHBoxLayout;
    root->addLayout(controls);
    auto numberBox = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(3);
        e->setFixedWidth(48);
        return e;
    };
    auto withUpDown = [this](QLineEdit* box) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(box);
        for (const auto& [text, delta] : {std::pair<const char*, int>{"▲", 1}, std::pair<const char*, int>{"▼", -1}}) {
            auto* b = new QToolButton(this);
            b->setText(QString::fromUtf8(text));
            b->setAutoRaise(true);
            // delta is a structured binding, which a lambda could not capture by name before
            // C++20, hence the copy into d.
            connect(b, &QToolButton::clicked, this, [this, box, d = delta] { upDown(box, d); });
            row->addWidget(b);
        }
        return row;
    };
    auto* yon = new QGroupBox(QStringLiteral("Çerçeve Yönlendirme"), this);
    auto* y = new QVBoxLayout(yon);
    addKeys(2, {{"genarti", QStringLiteral("↔+")}, {"ust", QStringLiteral("↑")}, {"geneksi", QStringLiteral("↔−")}});
    addKeys(0, {{"sol", QStringLiteral("←")}, {"orta", QStringLiteral("●")}, {"sag", QStringLiteral("→")}});
    addKeys(1, {{"yukarti", QStringLiteral("↕+")}, {"alt", QStringLiteral("↓")}, {"yukeksi", QStringLiteral("↕−")}});
    buttons[QStringLiteral("sol")]->setToolTip(QStringLiteral("Sola Kaydır"));
    buttons[QStringLiteral("orta")]->setToolTip(QStringLiteral("Ortala"));
    buttons[QStringLiteral("sag")]->setToolTip(QStringLiteral("Sağa Kaydır"));
    // Bars 2, 0 and 1 are stacked in this order, so that the up arrow sits above the left, centre
    // and right buttons and the down arrow below them.
    for (int bar : {2, 0, 1}) y->addWidget(toolYon[size_t(bar)]);
    y->addWidget(new QLabel(QStringLiteral("Hareket Aralığı"), yon));
    txtYon = numberBox("txtYon");
    y->addLayout(withUpDown(txtYon));
    controls->addWidget(yon);

    auto* boyut = new QGroupBox(QStringLiteral("Çerçeve boyutu"), this);
    auto* b = new QGridLayout(boyut);
    txtEn = numberBox("txtEn");
    txtBoy = numberBox("txtBoy");
    txtUst = numberBox("txtUst");
    txtSol = numberBox("txtSol");
    const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("Genişlik"), txtEn},
                                                   {QStringLiteral("Yükseklik"), txtBoy},
                                                   {QStringLiteral("Üstten"), txtUst},
                                                   {QStringLiteral("Soldan"), txtSol}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        b->addWidget(new QLabel(caption, boyut), r, 0);
        b->addLayout(withUpDown(box), r++, 1);
    }
    controls->addWidget(boyut);

    auto* right = new QVBoxLayout;
    Label14 = new QLabel(this);
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setRange(1, kDefaultQuality);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    // Set before valueChanged is connected, so building the window writes nothing to the registry.
    Slider1->setValue(kDefaultQuality);
    right->addWidget(Label14);
    right->addWidget(Slider1);
    auto* notice =
        new QLabel(QStringLiteral("* Web Kameranızdan görüntü alamıyorsanız Gelişmiş Kamerayı Kullanınız."), this);
    notice->setWordWrap(true);
    notice->setMaximumWidth(200);
    notice->setStyleSheet(QStringLiteral("color: red"));
    right->addWidget(notice);
    right->addStretch();
    controls->addLayout(right);

    waiting = new QFrame(this);
    waiting->setFrameShape(QFrame::Box);
    auto* wl = new QVBoxLayout(waiting);
    wl->addWidget(new QLabel(QStringLiteral("Resim Alınıyor. Lütfen Bekleyiniz"), waiting));
    waiting->hide();
    root->addWidget(waiting);

    // textEdited fires for typing but not for setText. Code that sets a box therefore calls
    // frameBoxChanged itself (setBox does), and correcting a box's text cannot loop back through
    // this signal.
    for (QLineEdit* e : {txtEn, txtBoy, txtUst, txtSol})
        connect(e, &QLineEdit::textEdited, this, [this, e] { frameBoxChanged(e); });
    connect(txtYon, &QLineEdit::textEdited, this, [this] { frameBoxChanged(txtYon); });
    connect(Slider1, &QSlider::valueChanged, this, [this](int v) {
        Label14->setText(QStringLiteral("Fotoğraf Kalitesi(") + QString::number(v) + QLatin1Char(')'));
        if (!m_setting) regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Kalite"), v);
    });
    connect(cmbCamList, qOverload<int>(&QComboBox::activated), this, [this] { cmbCamList_Click(); });
}

QString frmFoto::settingsKey() const { return registryRoot + QStringLiteral("\\Settings\\Foto"); }

// ---------------------------------------------------------------- events

bool frmFoto::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the events of the child widgets before they do, so the shortcuts work
    // wherever the focus is; Ctrl+Left moves the frame even while a number box would take it as a
    // cursor key. Returning true ends the event here.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
        break;
    }
    case QEvent::FocusIn:
        // The step has no other copy than its box, so the text is remembered on entry and put back
        // if the box is left empty.
        if (watched == txtYon) m_yonBefore = txtYon->text();
        break;
    case QEvent::FocusOut:
        if (watched == txtYon && txtYon->text().isEmpty()) {
            txtYon->setText(m_yonBefore);
            frameBoxChanged(txtYon);
        }
        // For the position m_frame holds the value in force, so refilling the text is enough and
        // the frame needs no update.
        if (watched == txtUst && txtUst->text().isEmpty()) txtUst->setText(QString::number(m_frame.y()));
        if (watched == txtSol && txtSol->text().isEmpty()) txtSol->setText(QString::number(m_frame.x()));
        break;
    case QEvent::MouseButtonPress:
        if (watched == Label5) {
            // The grab point is relative to the frame's own corner, while the drop point below is
            // relative to the photo; dragFrame needs both as they are.
            m_grab = static_cast<QMouseEvent*>(event)->position().toPoint();
            m_dragging = true;
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Label5 && m_dragging) {
            m_dragging = false;
            // The frame is moved once, on release, and does not follow the mouse during the drag.
            // The global position is mapped to Image1 because the event's own coordinates belong
            // to Label5.
            const QPoint drop = Image1->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            dragFrame(m_grab, drop);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmFoto::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys of the numeric keypad carry an extra modifier; without removing it, Ctrl+0 on the
    // keypad would not equal plain Ctrl and would not centre the frame.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods & (Qt::ShiftModifier | Qt::AltModifier)) return false;
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Left: toolYon_ButtonClick(QStringLiteral("sol")); return true;
        case Qt::Key_Right: toolYon_ButtonClick(QStringLiteral("sag")); return true;
        case Qt::Key_Up: toolYon_ButtonClick(QStringLiteral("ust")); return true;
        case Qt::Key_Down: toolYon_ButtonClick(QStringLiteral("alt")); return true;
        case Qt::Key_0: toolYon_ButtonClick(QStringLiteral("orta")); return true;
        default: return false;
        }
    }
    switch (key) {
    case Qt::Key_F1: showHelp(QStringLiteral("frmFoto")); return true;
    case Qt::Key_F5: toolYon_ButtonClick(QStringLiteral("foto")); return true;
    case Qt::Key_F6: toolYon_ButtonClick(QStringLiteral("onizleme")); return true;
    case Qt::Key_F7: toolYon_ButtonClick(QStringLiteral("al")); return true;
    case Qt::Key_F8: toolYon_ButtonClick(QStringLiteral("gelismis")); return true;
    case Qt::Key_Escape: toolYon_ButtonClick(QStringLiteral("kapat")); return true;
    default: return false;
    }
}

void frmFoto::done(int r)
{
    // QDialog's accept and reject, and with them the title bar's close button, also come through
    // here, so this is the one place that stops the sources when the window closes.
    stopSource();
    QDialog::done(r);
}

// ---------------------------------------------------------------- opening and the source

void frmFoto::Form_Load()
{
    m_still = QImage();
    Image1->clear();
    Picture1->clear();
    cerYukle();
    // The camera source is made anew on each load and needs its signal connected again, whereas
    // the file source is made on first use and then kept.
    m_source = makePhotoSource();
    connect(m_source.get(), &PhotoSource::frameReady, this, [this](const QImage& f) { showLive(f); });
    List1 = m_source->devices();
    cmbCamList->clear();
    cmbCamList->addItems(List1);
    cmbCamList->addItem(fileEntry());
    if (!List1.isEmpty()) {
        cmbCamList->setCurrentIndex(0);
        startSource();
        return;
    }
    // Without a camera the window stays for a picture from a file.
    msgBox(QStringLiteral("Yüklü Video Aygıtı Yok."), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    // Selecting by code does not emit activated, so no file is asked for yet; grabStill starts the
    // file source on the first capture.
    cmbCamList->setCurrentIndex(cmbCamList->count() - 1);
}

void frmFoto::cerYukle()
{
    ++m_setting;
    const QString key = settingsKey();
    auto stored = [&key](const char* name) {
        return regReadDword(RegRoot::CurrentUser, key, QString::fromLatin1(name));
    };
    // All values are read into locals before the first box is set, because setting one box writes
    // the whole frame back to the registry and would overwrite those still to be read.
    const int en = stored("En"), boy = stored("Boy"), ust = stored("Ust"), sol = stored("Sol"), yon = stored("Hareket");
    const int kalite = stored("Kalite");
    --m_setting;
    // The sizes go in before the position, since the furthest place the frame may take depends on
    // its width and height.
    setBox(txtEn, en);
    setBox(txtBoy, boy);
    setBox(txtUst, ust);
    setBox(txtSol, sol);
    setBox(txtYon, yon);
    Slider1->setValue(kalite > 0 && kalite <= kDefaultQuality ? kalite : kDefaultQuality);
    // setValue emits valueChanged just when the value differs, so the stored value and the label
    // are also set directly for the case that the slider already stood there.
    regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Kalite"), Slider1->value());
    Label14->setText(QStringLiteral("Fotoğraf Kalitesi(") + QString::number(Slider1->value()) + QLatin1Char(')'));
    // A stored 0 counts as not set and gets the default. The sizes come first again, because the
    // centring below works with the frame's final height and width; a frame stored at the top or
    // left edge is centred on that axis too.
    if (en == 0) setBox(txtEn, kDefaultWidth);
    if (boy == 0) setBox(txtBoy, kDefaultHeight);
    if (ust == 0) setBox(txtUst, (centreBase - m_frame.height()) / 2);
    if (sol == 0) setBox(txtSol, (centreBase - m_frame.width()) / 2);
    if (yon == 0) setBox(txtYon, kDefaultStep);
}

void frmFoto::startSource()
{
    const int i = cmbCamList->currentIndex();
    if (!m_source) return;
    // List1 holds the cameras in the order of the combo box, so the index serves as the device
    // number. Any index beyond them, or none, means the picture file.
    if (i >= 0 && i < List1.size()) {
        m_source->start(i);
    } else {
        if (!m_fileSource) {
            m_fileSource = makeFileSource();
            connect(m_fileSource.get(), &PhotoSource::frameReady, this, [this](const QImage& f) { showLive(f); });
        }
        m_fileSource->start(0);
    }
}

void frmFoto::stopSource()
{
    // Both are stopped whichever is selected, because by the time cmbCamList_Click runs the
    // selection has already changed and no longer tells which one was running.
    if (m_source) m_source->stop();
    if (m_fileSource) m_fileSource->stop();
}

void frmFoto::cmbCamList_Click()
{
    stopSource();
    Picture1->clear();
    startSource();
}

void frmFoto::showLive(const QImage& frame)
{
    // The frame is stretched to a square without keeping its aspect, as grabStill does, so the
    // still looks as the live picture did. The default fast scaling suits a picture replaced with
    // each frame.
    Picture1->setPixmap(QPixmap::fromImage(frame.scaled(photoArea, photoArea, Qt::IgnoreAspectRatio)));
}

// ---------------------------------------------------------------- the crop frame

void frmFoto::setBox(QLineEdit* box, int value)
{
    box->setText(QString::number(value));
    frameBoxChanged(box);
}

void frmFoto::frameBoxChanged(QLineEdit* box)
{
    // The text is filtered before it is read, so a letter typed into the box does not reach the
    // value.
    keepDigitsAndComma(box);
    const int value = boxValue(box);
    const QString key = settingsKey();
    if (box == txtYon) {
        if (!m_setting) regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Hareket"), value);
        return;
    }
    const int maxSize = photoArea - kMargin;
    // Widths and heights of at most photoArea less 5 also keep the upper limits of the position
    // below from going under 0, where std::clamp would be undefined.
    if (box == txtEn) m_frame.setWidth(std::clamp(value, 1, maxSize));
    else if (box == txtBoy) m_frame.setHeight(std::clamp(value, 1, maxSize));
    else if (box == txtUst) m_frame.moveTop(value);
    else if (box == txtSol) m_frame.moveLeft(value);
    // The frame rule: inside the photo area with a margin at the right and bottom.
    const int left = std::clamp(m_frame.x(), 0, photoArea - m_frame.width() - kMargin);
    const int top = std::clamp(m_frame.y(), 0, photoArea - m_frame.height() - kMargin);
    // A corrected position goes back through setBox so that its box shows it too. That nested call
    // finds left in range and then handles top, so one branch here is enough and the recursion
    // ends after two steps at most. Growing the width near the right edge pushes the frame left in
    // this way.
    if (left != m_frame.x()) {
        setBox(txtSol, left);
    } else if (top != m_frame.y()) {
        setBox(txtUst, top);
    }
    if (!m_setting) {
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("En"), m_frame.width());
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Boy"), m_frame.height());
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Ust"), m_frame.y());
        regWriteDword(RegRoot::CurrentUser, key, QStringLiteral("Sol"), m_frame.x());
    }
    placeFrame();
}

void frmFoto::placeFrame() { Label5->setGeometry(m_frame); }

void frmFoto::upDown(QLineEdit* box, int delta)
{
    // The arrows beside a box stop at 10 for the sizes, 1 for the step and 0 for the position. A
    // step of 100 therefore stays at 100 on a further press up.
    const int low = box == txtEn || box == txtBoy ? 10 : box == txtYon ? 1 : 0;
    const int high = box == txtYon ? 100 : photoArea - kMargin;
    setBox(box, std::clamp(boxValue(box) + delta, low, high));
}

void frmFoto::moveCropFrame(const QString& direction)
{
    const int step = boxValue(txtYon);
    // Both coordinates are taken before any box is set, because each setBox changes m_frame. With
    // a step of 10 and a left of 30, "sag" asks for 40 and leaves the top as it is.
    int top = m_frame.y();
    int left = m_frame.x();
    if (direction == QLatin1String("ust")) top -= step;
    else if (direction == QLatin1String("alt")) top += step;
    else if (direction == QLatin1String("sol")) left -= step;
    else if (direction == QLatin1String("sag")) left += step;
    else {
        // Any other direction, in practice "orta", centres the frame by the same formula cerYukle
        // uses for its default.
        left = (centreBase - m_frame.width()) / 2;
        top = (centreBase - m_frame.height()) / 2;
    }
    setBox(txtUst, top);
    setBox(txtSol, left);
}

void frmFoto::dragFrame(const QPoint& grabPoint, const QPoint& dropPoint)
{
    // The photo box reaches two pixels around the photo area.
    if (!QRect(-2, -2, centreBase, centreBase).contains(dropPoint)) return;
    // Taking off the grab point keeps the same spot of the frame under the mouse: grabbed at (10,
    // 20) and dropped at (60, 90), the frame goes to left 50, top 70.
    setBox(txtUst, dropPoint.y() - grabPoint.y());
    setBox(txtSol, dropPoint.x() - grabPoint.x());
}

// ---------------------------------------------------------------- still, crop and hand-over

void frmFoto::setStill(const QImage& image)
{
    // A null image leaves the earlier still in place, so a failed capture loses nothing.
    if (image.isNull()) return;
    m_still = image;
    Image1->setPixmap(QPixmap::fromImage(image));
}

void frmFoto::grabStill()
{
    waiting->show();
    // Disabled before the events are pumped, so that a click or key handled by processEvents
    // cannot start a second capture; the pumping itself lets the waiting notice be painted.
    setEnabled(false);
    QApplication::processEvents();
    PhotoSource* live = m_source.get();
    const int i = cmbCamList->currentIndex();
    if (i < 0 || i >= List1.size()) {
        // The picture-file entry: a file is chosen when none is shown yet.
        if (!m_fileSource || m_fileSource->currentFrame().isNull()) startSource();
        live = m_fileSource.get();
    }
    const QImage frame = live ? live->currentFrame() : QImage();
    // The square of photoArea makes one still pixel equal one unit of the crop frame. Smooth
    // scaling is used here since this picture is the one that is kept.
    if (!frame.isNull()) setStill(frame.scaled(photoArea, photoArea, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QApplication::processEvents();
    waiting->hide();
    setEnabled(true);
}

// Cuts the framed part out of the still at the still's own resolution. The null image returned
// without a still comes after the message, so callers just stop.
QImage frmFoto::cropPhoto()
{
    if (m_still.isNull()) {
        msgBox(QStringLiteral("Lütfen Önce bir Fotoğraf çekiniz"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0,
               this);
        return {};
    }
    // These factors turn frame units into still pixels. After grabStill both are 1; for a still
    // twice as wide as photoArea rx is 2, and a frame at x 30 with width 105 cuts 210 pixels from
    // x 60.
    const float rx = float(m_still.width()) / float(photoArea);
    const float ry = float(m_still.height()) / float(photoArea);
    const QRect clip(int(std::floor(float(m_frame.x()) * rx)), int(std::floor(float(m_frame.y()) * ry)),
                     int(std::floor(rx * float(m_frame.width()))), int(std::floor(ry * float(m_frame.height()))));
    return m_still.copy(clip);
}

void frmFoto::toolYon_ButtonClick(const QString& key)
{
    if (key == QLatin1String("foto")) {
        grabStill();
    } else if (key == QLatin1String("onizleme")) {
        const QImage cut = cropPhoto();
        if (cut.isNull()) return;
        frmOnizle& preview = form<frmOnizle>();
        preview.showPicture(cut, m_frame.size());
        runModal(preview);
    } else if (key == QLatin1String("al")) {
        const QImage cut = cropPhoto();
        if (cut.isNull()) return;
        // The member window gets the photo and the slider's value before the dialog closes; done
        // stops the camera.
        form<frmUye>().setCameraPhoto(cut, Slider1->value());
        done(QDialog::Accepted);
    } else if (key == QLatin1String("gelismis")) {
        // The camera is released first so that the other window can open the same device, and the
        // selected source is started again when that window closes.
        stopSource();
        frmWebCam& cam = form<frmWebCam>();
        const int i = cmbCamList->currentIndex();
        // With the picture-file entry selected there is no matching camera, so the first device is
        // passed.
        cam.device = i >= 0 && i < List1.size() ? i : 0;
        cam.Form_Load();
        runModal(cam);
        // Without cameras the selected entry is the picture file, and starting it here would bring
        // in the file source unasked.
        if (!List1.isEmpty()) startSource();
    } else if (key == QLatin1String("kapat")) {
        done(QDialog::Rejected);
    } else if (key == QLatin1String("genarti") || key == QLatin1String("geneksi")) {
        // These buttons change the size by 1 regardless of the step in txtYon, which applies to
        // moving the frame.
        setBox(txtEn, boxValue(txtEn) + (key == QLatin1String("genarti") ? 1 : -1));
    } else if (key == QLatin1String("yukarti") || key == QLatin1String("yukeksi")) {
        setBox(txtBoy, boxValue(txtBoy) + (key == QLatin1String("yukarti") ? 1 : -1));
    } else if (key == QLatin1String("ust") || key == QLatin1String("alt") || key == QLatin1String("sol") ||
               key == QLatin1String("sag") || key == QLatin1String("orta")) {
        moveCropFrame(key);
    }
}

// ---------------------------------------------------------------- preview

frmOnizle::frmOnizle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOnizle"));
    setWindowTitle(QStringLiteral("Resim Önizleme"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l = new QVBoxLayout(this);
    // The window follows its content, so it shrinks or grows with the size that showPicture gives
    // the label.
    l->setSizeConstraint(QLayout::SetFixedSize);
    Picture3 = new QLabel(this);
    Picture3->setScaledContents(true);
    l->addWidget(Picture3);
}

void frmOnizle::showPicture(const QImage& image, const QSize& size)
{
    // The label takes the frame's size and scales the picture into it, so the preview appears as
    // large as the frame on screen even if the cut has more pixels.
    Picture3->setFixedSize(size);
    Picture3->setPixmap(QPixmap::fromImage(image));
}

} // namespace vk
