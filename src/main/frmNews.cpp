/*
 * Shows release notes in a fixed dialog: the current release in one read-only box, and the earlier
 * releases in a second box inside a frame laid over the first. The static text builders assemble
 * release blocks with CR LF line ends, and boxText converts those before the text enters a box.
 * The constructor only creates the widgets; each show that the program makes runs Form_Load, which
 * fills both boxes and hides the history again. Afterwards the buttons merely show or hide the
 * frame, so no text is rebuilt while the dialog is open. Escape and the close button end in the
 * same handler.
 */
#include "main/frmNews.h"
#include "main/frmMain.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Closes the item list of each release block below, so a change of wording here alters the current
// notes and the whole history.
const QString kPreviousFixes =
    QStringLiteral("- Önceki versiyonda tespit edilen hatalar giderildi,güçlendirme çalışması yapıldı");
const QString kMaintenanceOnly =
    QStringLiteral("  Bu güncelleme bir bakım ve hata giderme güncellemesidir yeni özellikler içermez.");

// One release: number, date, separator, its items, closing separator (no line break after it).
QString releaseBlock(const QString& release, const QString& date, const QStringList& items, int closingHyphens = 142)
{
    // The parts are joined with breaks only between them: a release with two items has three
    // heading parts, two items and the closing separator, so six parts and five breaks. Text that
    // a caller appends therefore starts right behind the closing hyphens. Only the closing
    // separator's length can vary; the one under the date is 142 hyphens in each block.
    QStringList parts;
    parts << QStringLiteral("Versiyon Sürümü   :") + release << QStringLiteral("Yayınlanma Tarihi :") + date
          << QString(142, QLatin1Char('-'));
    parts << items;
    parts << QString(closingHyphens, QLatin1Char('-'));
    return parts.join(kCrLf);
}

// The box belongs to the parent passed in, which deletes it. The caller still has to give it an
// object name and its text.
QPlainTextEdit* notesBox(QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    // A permanent scroll bar keeps the wrapping width the same whether or not the text overflows
    // the box.
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Narrow enough that a separator line of 142 hyphens fits on one line.
    QFont f(QStringLiteral("Liberation Sans"), 8);
    f.setBold(true);
    box->setFont(f);
    // The system's active-border colour as the background.
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, QColor(212, 208, 200));
    box->setPalette(pal);
    return box;
}

QString boxText(const QString& text)
{
    // The text box keeps its lines with the toolkit's own line separator.
    QString t = text;
    // QString::replace changes the string in place, hence the copy of the const argument.
    return t.replace(kCrLf, QStringLiteral("\n"));
}

} // namespace

// Both addresses are asked for at each call and not cached here, so the notes take them up
// whenever Form_Load rebuilds the text.
QString frmNews::contactMail1() { return settingOr(QStringLiteral("ContactMail1"), QStringLiteral("destek@velmora.com.tr")); }
QString frmNews::contactMail2() { return settingOr(QStringLiteral("ContactMail2"), QStringLiteral("bilgi@velmora.com.tr")); }

QString frmNews::currentNotesText()
{
    // The release number here is a literal, while the label and the window title take theirs from
    // frmMain::runningVersion(). A new release needs both changed to agree, and this block moved
    // to the top of historyText().
    const QString block = releaseBlock(QStringLiteral("1.6.10"), QStringLiteral("05.12.2011"),
                                       {QStringLiteral("- Kitap Listeleri Çekirdek Modülü Güncellendi"),
                                        QStringLiteral("- Üye Listeleri Çekirdek Modülü Güncellendi"),
                                        QStringLiteral("- Üye Bilgilerine Üye Cinsiyeti alanı eklendi"),
                                        QStringLiteral("- İstatistikler modülüne Üye Cinsiyeti istatistikleri eklendi"),
                                        QStringLiteral("- Üye Listeleri modülüne Üye Cinsiyetine göre raporlama eklendi"),
                                        QStringLiteral("- Kitap Listeleri modülüne Basım Yılı alanı eklendi"),
                                        QStringLiteral("- Kitap Barkodu modülüne Basım Yılı alanı eklendi"),
                                        kPreviousFixes});
    // The addresses are concatenated into the second entry, so the list makes five lines. The
    // first of them follows the block's closing separator without a break of its own.
    const QStringList contact{
        QStringLiteral("- Programda karşılaştığınız hatalar ve Eklenmesini istediğiniz özellikleriniz için "),
        QStringLiteral("  web sitemizden, ") + contactMail1() + QStringLiteral("  veya ") + contactMail2() +
            QStringLiteral("  "),
        QStringLiteral(" mail adreslerine dilek ve şikayetlerinizi belirtebilirsiniz "),
        QStringLiteral(" Velmora Kütüphaneyi tercih ettiğiniz için Teşekkürler."),
        QStringLiteral(" ") + makerSiteAddress()};
    return block + contact.join(kCrLf);
}

QString frmNews::historyText()
{
    // Blocks are appended from the newest release number to the oldest, 1.6.3 down to 1.5.15; a
    // new entry goes in front to keep that order.
    QString text;
    text += releaseBlock(QStringLiteral("1.6.3"), QStringLiteral("28.11.2011"),
                         {kMaintenanceOnly, QStringLiteral("- Güncelleme modül hataları giderildi."), kPreviousFixes});
    text += releaseBlock(QStringLiteral("1.6.2"), QStringLiteral("18.11.2011"), {kMaintenanceOnly, kPreviousFixes});
    text += releaseBlock(
        QStringLiteral("1.6.1"), QStringLiteral("01.11.2011"),
        {QStringLiteral("- Toplu Üye Fotoğrafı Güncelleme Modülü Windows XP sistemler için Gözat butonu problemi "
                        "giderildi(1.6.1)"),
         QStringLiteral("- Toplu Üye Fotoğrafı Güncelleme Modülü Eklendi(Toplu İşlemler)"),
         QStringLiteral("- Kitap Listelerine Ek Filtreler Ekledi(Kitap özellikleri Filtreleri)"),
         QStringLiteral("- Ödünç verme ayarları düzenlendi."),
         QStringLiteral("- Ayarlar Modülüne 'Ödünç Verilemez ve Sadece VIP üye ayarlarını etkinleştir' ayarı eklendi "),
         kPreviousFixes});
    text += releaseBlock(QStringLiteral("1.5.17"), QStringLiteral("20.10.2011"),
                         {QStringLiteral("- Kitap Bilgilerine ISBN bilgisi eklendi"),
                          QStringLiteral("- MEB Taşınır Mal Yönetmeliği(TMY) için ISBN Listesi Eklendi."),
                          kPreviousFixes});
    text += releaseBlock(QStringLiteral("1.5.16"), QStringLiteral("05.06.2011"),
                         {QStringLiteral("- Silinen Kitap Listeleri Eklendi.(Kitap Listeleri)"), kPreviousFixes}, 141);
    text += releaseBlock(QStringLiteral("1.5.15"), QStringLiteral("20.06.2011"),
                         {QStringLiteral("- Yıpranmış Kitap Özelliği Eklendi.(Kitap Kayıt)"),
                          QStringLiteral("- Yıpranmış Kitap Listesi Eklendi.(Listeler-Kitap Listeleri)"),
                          kPreviousFixes},
                         141);
    return text;
}

// Builds the widgets and their connections but leaves the version label and both boxes without
// text, as these wait for Form_Load. Widgets and layouts hang on the dialog or its frame through
// Qt's parent ownership, so nothing here needs deleting by hand.
frmNews::frmNews(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNews"));
    // A fixed tool window without title-bar buttons: it closes only through its key.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Fifteen twips make one pixel here: 9420 / 15 = 628 and 5520 / 15 = 368.
    resize(628, 368); // 9420 × 5520 twips

    QFont bold = font();
    bold.setBold(true);

    lblversion = new QLabel(this);
    lblversion->setObjectName(QStringLiteral("lblversion"));
    lblversion->setFont(bold);

    txtnews[0] = notesBox(this);
    txtnews[0]->setObjectName(QStringLiteral("txtnews0"));
    txtnews[0]->setMinimumSize(609, 233);

    Frame1 = new QGroupBox(QStringLiteral("Önceki Güncelleştirme Bilgileri"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtnews[1] = notesBox(Frame1);
    txtnews[1]->setObjectName(QStringLiteral("txtnews1"));
    btnGizle = new QPushButton(QStringLiteral("x"), Frame1);
    btnGizle->setObjectName(QStringLiteral("btnGizle"));
    btnGizle->setFixedSize(25, 17);
    // Push buttons in a QDialog are auto-default unless told otherwise, and the dialog would let
    // Enter press one of them. It is switched off for all three buttons.
    btnGizle->setAutoDefault(false);
    // The button never takes the keyboard focus, so hiding the frame that holds it cannot leave
    // the focus on a hidden button.
    btnGizle->setFocusPolicy(Qt::NoFocus);
    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->setContentsMargins(8, 0, 8, 8);
    frameLayout->addWidget(btnGizle, 0, 0, Qt::AlignRight | Qt::AlignTop);
    frameLayout->addWidget(txtnews[1], 1, 0);
    Frame1->setAutoFillBackground(true); // covers the current notes while shown
    // The history takes the place of the current notes: it never changes the window's size.
    Frame1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // An explicitly hidden child stays hidden when its parent is shown, so the dialog opens on the
    // current notes.
    Frame1->hide();

    // The history frame lies over the current notes in the same place.
    auto* notesArea = new QGridLayout;
    notesArea->setContentsMargins(0, 0, 0, 0);
    notesArea->addWidget(txtnews[0], 0, 0);
    notesArea->addWidget(Frame1, 0, 0);

    Label1 = new QLabel(
        QStringLiteral("Yeni eklenen özellikler henüz tüm kullanıcılar tarafından kullılmadıkları için bazı hatalar "
                       "olabilir. Karşılaştığınız hataları program yapımcınıza bildirerek giderebilirsiniz"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    Command2 = new QPushButton(QStringLiteral("Güncelleme Geçmişi"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setFont(bold);
    Command2->setMinimumSize(169, 49);
    Command2->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("[ESC] Kapat"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(bold);
    Command1->setMinimumSize(121, 49);
    Command1->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(lblversion);
    layout->addLayout(notesArea, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    // The layout's size hint now fixes the window's size, so the minimum sizes set above count:
    // the 609 pixel wide notes box plus two margins of 8 needs at least 625 pixels. Raising such a
    // minimum enlarges the window, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize); // a fixed window

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(btnGizle, &QPushButton::clicked, this, [this] { btnGizle_Click(); });
}

// Called from showEvent, so it must stay repeatable: it replaces both texts completely and closes
// a history frame left open at the previous showing.
void frmNews::Form_Load()
{
    lblversion->setText(frmMain::runningVersion());
    setWindowTitle(QStringLiteral("Velmora Kütüphane ") + frmMain::runningVersion() + QStringLiteral(" Yenilikleri"));
    txtnews[1]->clear();
    txtnews[0]->setPlainText(boxText(currentNotesText()));
    txtnews[1]->setPlainText(boxText(historyText()));
    Frame1->hide();
}

// reject() hides the dialog and ends a modal exec() with the Rejected result; it does not by
// itself delete the dialog.
void frmNews::Command1_Click() { reject(); }

// The current notes are not hidden, only covered. raise() puts the frame on top of its siblings,
// which matters because it shares a grid cell with the notes box.
void frmNews::Command2_Click()
{
    Frame1->show();
    Frame1->raise();
}

// Uncovers the current notes, still in place underneath with their scroll position.
void frmNews::btnGizle_Click() { Frame1->hide(); }

void frmNews::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading then would close an open history and reset the boxes. Loading before the
    // base class call has the texts ready when the dialog appears.
    if (!event->spontaneous()) Form_Load();
    QDialog::showEvent(event);
}

void frmNews::keyPressEvent(QKeyEvent* event)
{
    // Keys arrive here when the focused child leaves them unhandled. Escape goes through
    // Command1_Click so that key and button share one way out, and F1 passes the object name
    // "frmNews" set in the constructor, so renaming the object changes what showHelp receives.
    // Other keys keep QDialog's own handling.
    switch (event->key()) {
    case Qt::Key_Escape:
        Command1_Click();
        return;
    case Qt::Key_F1:
        showHelp(objectName());
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vk
