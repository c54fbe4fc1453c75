/*
 * Builds the about window and passes its buttons on to other parts of the program. Each opening
 * fills in the running version and the site address, then places the address on the banner by its
 * measured width. From there the user can start a version check, open the release notes or open
 * the site through the shell. Esc and Enter close the window.
 */
#include "main/hakkinda.h"
#include "main/VersionCheck.h"
#include "main/frmMain.h"
#include "main/frmNews.h"
#include "platform/Shell.h"
#include "shared/Forms.h"
#include "shared/Messages.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vk {

namespace {

// The banner: the product name on a calm gradient.
QPixmap bannerPicture(const QSize& size)
{
    // A new pixmap has undefined content, so the gradient has to cover the whole area before the
    // text is drawn.
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(24, 62, 110));
    g.setColorAt(1, QColor(70, 130, 180));
    p.fillRect(pm.rect(), g);
    QFont f = p.font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // For the 414 by 181 banner the text area is 382 by 105 pixels. The 60 pixels kept free at the
    // bottom leave room for the site address.
    p.drawText(pm.rect().adjusted(16, 16, -16, -60), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Velmora Kütüphane"));
    return pm;
}

} // namespace

hakkinda::hakkinda(QWidget* parent) : QDialog(parent), updateTimeoutMs(kVersionCheckTimeoutMs)
{
    setObjectName(QStringLiteral("hakkinda"));
    setWindowTitle(QStringLiteral("Velmora Kütüphane Hakkında"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(412, 276); // 6180 × 4140 twips

    QFont bold = font();
    bold.setBold(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(414, 181);
    Image1->setPixmap(bannerPicture(Image1->size()));
    Image1->setScaledContents(true);

    // The web site address lies on the banner, towards its lower right.
    Label2 = new QLabel(Image1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont linkFont = font();
    linkFont.setPointSize(12);
    linkFont.setBold(true);
    Label2->setFont(linkFont);
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    Label2->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // A QLabel has no clicked signal, so eventFilter turns a mouse release on it into
    // Label2_Click.
    Label2->installEventFilter(this);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setLineWidth(2);
    Line1->setStyleSheet(QStringLiteral("color: palette(mid);"));

    lblversion = new QLabel(this);
    lblversion->setObjectName(QStringLiteral("lblversion"));
    lblversion->setMinimumWidth(201);

    btnUpdate = new QPushButton(QStringLiteral("Şimdi Güncelle"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setMinimumSize(137, 49);
    Command2 = new QPushButton(QStringLiteral("Versiyon Bilgisi..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setMinimumSize(129, 49);
    Command1 = new QPushButton(QStringLiteral("Kapat [ESC]"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setMinimumSize(121, 49);
    for (QPushButton* b : {btnUpdate, Command2, Command1}) b->setFont(bold);
    // The close button answers Enter (default) and Esc (cancel).
    Command1->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(2);
    layout->addWidget(Image1);
    layout->addWidget(Line1);
    layout->addWidget(lblversion);
    layout->addLayout(buttons);
    // From here on the window takes its size from the layout's size hint, so the resize above does
    // not decide the final size. To change the size, change the widgets' own sizes.
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed window

    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdate_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void hakkinda::Form_Load()
{
    lblversion->setText(frmMain::runningVersion());
    Label2->setText(makerSiteAddress());
    // On the banner at the height of 2280 twips, kept inside it whatever the address's length.
    Label2->adjustSize();
    // The width must be measured first, as the position depends on it. A label 100 pixels wide
    // stops at the limit of 264, one of 200 goes to 414 - 200 - 8 = 206, and one of 450 would give
    // -44 and is held at 0.
    Label2->move(qMax(0, qMin(264, Image1->width() - Label2->width() - 8)), 152);
}

void hakkinda::btnUpdate_Click() { manualVersionCheck(this, updateTimeoutMs); }

void hakkinda::Command2_Click()
{
    // Modal over the about box; closing it returns here.
    // (The notes window belongs to the window registry, so it is centred here rather than parented.)
    frmNews& news = form<frmNews>();
    news.setWindowModality(Qt::ApplicationModal);
    news.move(frameGeometry().center() - news.rect().center());
    // The call returns at once and does not wait for the notes to be closed, so nothing after it
    // could rely on that.
    news.open();
}

void hakkinda::Command1_Click() { reject(); }

void hakkinda::Label2_Click() { shell().openUrl(QUrl(makerSiteAddress(), QUrl::TolerantMode)); }

void hakkinda::showEvent(QShowEvent* event)
{
    // Filled before the window appears. Show events from the window system, such as a restore, are
    // left out because the texts are already in place.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

// Sees the keys that the focused widget did not take. A focused button presses itself on Enter, so
// Enter closes the window here only when no button has used it.
void hakkinda::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Command1_Click();
        return;
    case Qt::Key_F1:
        // The object name set in the constructor doubles as the help topic, so renaming the object
        // changes which help is asked for.
        showHelp(objectName());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool hakkinda::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release of the left button opens the site, and it is consumed here. Other events take
    // their normal way.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label2_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
