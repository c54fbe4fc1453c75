/*
 * Runs the card printing window: it takes the member list of frmBarkodUye, swaps the label design
 * for a card design frame and turns the marked rows into a sheet of cards. The constructor builds
 * the frame and wires its controls to a live sample card; ayarYukle fills the controls from the
 * stored settings and kaydet writes them back through currentOptions. For a preview, showSheet
 * lets cardSheet gather rows and options into a CardSheet and passes that to the print preview. A
 * number that no member has starts a blinking warning, and the next successful addition stops it.
 */
#include "cards/frmUyeKimlik.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include "cards/CardDesign.h"
#include "cards/CardSettings.h"
#include "labels/WorkList.h"
#include "members/PhotoStore.h"
#include "platform/Dialogs.h"
#include "shared/Ean13.h"
#include "shared/LendingRules.h"
#include "shared/PrintPreview.h"
#include "shared/TextRules.h"
#include "shared/Twips.h"

namespace vk {

namespace {
// Fills the number column of a row made without a member record; see rowCells.
const QString kDash = QStringLiteral("-------");
const QString kBarcodeCaption = QStringLiteral("Arka Yüze Üye Barkodu Yazdır");
constexpr int kNumberColumn = 6; // the member number as stored, printed on the card

// A text laid over a card picture. Position and size are twips within the picture, and px turns
// them into pixels.
QLabel* overlay(QWidget* parent, int x, int y, int w, int h, bool centred)
{
    auto* l = new QLabel(parent);
    // Left to itself, QLabel guesses the format, and a title typed with HTML tags would lose them
    // on the sample.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(px(x), px(y), px(w), px(h));
    l->setWordWrap(true);
    l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
    return l;
}
// A multi-line box of plain text with its vertical scroll bar; Tab leaves it.
QTextEdit* textBox(QWidget* parent, const char* name)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Pasted text loses its formatting, so the box shows just what toPlainText hands to the sample
    // and the settings.
    box->setAcceptRichText(false);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}
} // namespace

// The base constructor has already made the list, picForm, lblInfo and pean; the steps here
// rename, hide or move such widgets and add the warning and the design frame.
frmUyeKimlik::frmUyeKimlik(QWidget* parent) : frmBarkodUye(WorkListLayout::cards(groupLabel()), parent)
{
    setObjectName(QStringLiteral("frmUyeKimlik"));
    setWindowTitle(QStringLiteral("Üye Kimlik Kartı Basımı"));
    m_helpKey = QStringLiteral("frmUyeKimlik");
    chkBos->setText(QStringLiteral("&Boş Kimlik Ekle"));
    btnCikar->setText(QStringLiteral("Seçileni Listeden Çıkar[DEL]"));
    // Hidden but still filled: cardSheet reads the member number from this column.
    liste->setColumnHidden(kNumberColumn, true);
    m_labelDesign->hide();
    StatusBar1->hide();

    lblUyari = new QLabel(QStringLiteral("⚠ Girdiğiniz barkod numarasına uygun üye bulunamadı"), picForm);
    lblUyari->setObjectName(QStringLiteral("lblUyari"));
    lblUyari->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblUyari->hide();
    // It shares the page information line under the list, at its right end, and keeps its
    // place there while hidden: its blinking moves nothing, and the window needs no line more.
    QSizePolicy keepPlace = lblUyari->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    lblUyari->setSizePolicy(keepPlace);
    auto* infoLine = new QWidget(picForm);
    auto* il = new QHBoxLayout(infoLine);
    il->setContentsMargins(0, 0, 0, 0);
    // replaceWidget hands back the layout item that held lblInfo, and the caller owns it. Deleting
    // it frees the item alone; lblInfo lives on and goes into the new line below.
    delete picForm->layout()->replaceWidget(lblInfo, infoLine);
    il->addWidget(lblInfo, 1);
    il->addWidget(lblUyari);
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // isHidden looks at the label's own flag, whereas isVisible is also false while a parent is
    // hidden and would not tell the two phases of the blinking apart.
    connect(Timer1, &QTimer::timeout, this, [this] { lblUyari->setVisible(lblUyari->isHidden()); });

    // The design frame lies outside picForm: it stays usable during a long run.
    QWidget* design = buildDesignFrame();
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(2, design);
    // findChildren gives the descendants but not the frame itself, hence the separate call below.
    // Both have to follow buildDesignFrame, as a control added later would have no filter.
    for (QWidget* w : design->findChildren<QWidget*>()) w->installEventFilter(this);
    design->installEventFilter(this);
    resize(760, 740); // room for the list above the design frame on a 768-line screen
}

// Makes the frame with its two tabs, the back text and the sample card. The connections come last,
// when the controls they touch exist. Stored settings are not read here; ayarYukle does that.
QWidget* frmUyeKimlik::buildDesignFrame()
{
    frmeKimlik = new QGroupBox(QStringLiteral("Kimlik Tasarımı"), this);
    frmeKimlik->setObjectName(QStringLiteral("frmeKimlik"));

    SSTab1 = new QTabWidget(frmeKimlik);
    auto* designTab = new QWidget(SSTab1);
    auto* dl = new QGridLayout(designTab);
    cmbSablon = new QComboBox(designTab);
    cmbSablon->setObjectName(QStringLiteral("cmbSablon"));
    cmbSablon->addItems(cardDesignNames());
    auto* lblSablon = new QLabel(QStringLiteral("Ön Yüz"), designTab);
    lblSablon->setBuddy(cmbSablon);
    chkArkaplan = new QCheckBox(QStringLiteral("Kart arkaplanını kullanmayacağım"), designTab);
    chkArkaYuz = new QCheckBox(QStringLiteral("Sadece Ön Yüz"), designTab);
    chkKlavuz = new QCheckBox(QStringLiteral("Klavuzlarını görüntüle"), designTab);
    chkBosSablon = new QCheckBox(QStringLiteral("Boş Şablon Yazdır"), designTab);
    dl->addWidget(lblSablon, 0, 0);
    dl->addWidget(cmbSablon, 0, 1);
    dl->addWidget(chkArkaplan, 1, 0, 1, 2);
    dl->addWidget(chkArkaYuz, 2, 0, 1, 2);
    dl->addWidget(chkKlavuz, 3, 0, 1, 2);
    dl->addWidget(chkBosSablon, 4, 0, 1, 2);
    SSTab1->addTab(designTab, QStringLiteral("Şablon Ayarları"));

    auto* printTab = new QWidget(SSTab1);
    auto* pl = new QVBoxLayout(printTab);
    chkBarkod = new QCheckBox(kBarcodeCaption, printTab);
    chkUyeFoto = new QCheckBox(QStringLiteral("Üye Fotoğrafı Kullan"), printTab);
    txtOnBaslik = textBox(printTab, "txtOnBaslik");
    txtOnBaslik->setMaximumHeight(px(700));
    auto* lblBaslik = new QLabel(QStringLiteral("Ön Yüz Kart Başlığı"), printTab);
    lblBaslik->setBuddy(txtOnBaslik);
    pl->addWidget(chkBarkod);
    pl->addWidget(chkUyeFoto);
    pl->addWidget(lblBaslik);
    pl->addWidget(txtOnBaslik);
    SSTab1->addTab(printTab, QStringLiteral("Baskı Ayarları"));

    chkTalimat = new QCheckBox(QStringLiteral("Kartın Arkasına Talimatları Yaz"), frmeKimlik);
    txtArkaYazi = textBox(frmeKimlik, "txtArkaYazi");
    // Matches chkTalimat, which starts unticked; from then on its toggled handler keeps the two
    // together.
    txtArkaYazi->setEnabled(false);
    btnOnizleme = new QPushButton(QStringLiteral("Ayar Önizle&me"), frmeKimlik);
    // In a dialog Qt lets Enter press an auto-default button; switched off, Enter typed in another
    // field does not press this one.
    btnOnizleme->setAutoDefault(false);

    // The sample card: front and, 660 twips to its right, back.
    auto* sample = new QWidget(frmeKimlik);
    // Two faces of 4500 twips and the gap make a width of 9660, so the back starts at 5160.
    sample->setFixedSize(px(4500 + 660 + 4500), px(2400));
    imgKimlik = new QLabel(sample);
    imgKimlik->setObjectName(QStringLiteral("imgKimlik"));
    imgKimlik->setGeometry(0, 0, px(4500), px(2400));
    imgKimlikArka = new QLabel(sample);
    imgKimlikArka->setObjectName(QStringLiteral("imgKimlikArka"));
    imgKimlikArka->setGeometry(px(4500 + 660), 0, px(4500), px(2400));
    lblOnYuz = overlay(imgKimlik, 360, 110, 3975, 450, true);
    lblArkaYazi = overlay(imgKimlikArka, 480, 240, 3495, 1215, false);
    // Qt shows child widgets along with their window unless they were hidden explicitly, so what
    // depends on a tick box starts with a hide.
    lblArkaYazi->hide();
    // The window's sample barcode sits on the card back.
    pean->setParent(imgKimlikArka);
    // Ends at 3135 by 2295 twips, inside the 4500 by 2400 of the back picture.
    pean->setGeometry(px(1320), px(1320), px(1815), px(975));
    pean->hide();

    auto* right = new QVBoxLayout;
    right->addWidget(chkTalimat);
    right->addWidget(txtArkaYazi, 1);
    right->addWidget(btnOnizleme);
    auto* top = new QHBoxLayout;
    top->addWidget(SSTab1, 1);
    top->addLayout(right, 1);
    auto* fl = new QVBoxLayout(frmeKimlik);
    fl->addLayout(top);
    fl->addWidget(sample, 0, Qt::AlignHCenter);

    connect(cmbSablon, &QComboBox::currentIndexChanged, this, [this] { cmbSablon_Click(); });
    connect(chkArkaYuz, &QCheckBox::toggled, this, [this] { chkArkaYuz_Click(); });
    // toggled fires only when the state changes, so it cannot be relied on for the first state;
    // ayarYukle sets that directly.
    connect(chkBarkod, &QCheckBox::toggled, this, [this](bool on) { pean->setVisible(on); });
    connect(chkTalimat, &QCheckBox::toggled, this, [this](bool on) {
        txtArkaYazi->setEnabled(on);
        lblArkaYazi->setVisible(on);
    });
    connect(txtOnBaslik, &QTextEdit::textChanged, this, [this] { lblOnYuz->setText(txtOnBaslik->toPlainText()); });
    connect(txtArkaYazi, &QTextEdit::textChanged, this, [this] { lblArkaYazi->setText(txtArkaYazi->toPlainText()); });
    connect(btnOnizleme, &QPushButton::clicked, this, [this] { cmdBarBul_ButtonClick(QStringLiteral("ayarOnizle")); });
    // addItems selected the first design before the signal was connected, so the pictures are
    // filled by hand once.
    cmbSablon_Click();
    return frmeKimlik;
}

// Changes the two pictures only. The texts and the barcode are children of these labels, so they
// stay on top of whatever design is loaded.
void frmUyeKimlik::cmbSablon_Click()
{
    // A combo box without a selection has index -1, which becomes design 0.
    const int design = std::max(0, cmbSablon->currentIndex());
    imgKimlik->setPixmap(QPixmap::fromImage(cardPicture(design, false)));
    imgKimlikArka->setPixmap(QPixmap::fromImage(cardPicture(design, true)));
}

// Cards without backs go 12 to a page instead of 6, so the page line is worked out again. The
// barcode belongs on the back, so its box is disabled but keeps its tick, and returns as it was
// when backs are wanted again.
void frmUyeKimlik::chkArkaYuz_Click()
{
    updatePageInfo();
    const bool frontsOnly = chkArkaYuz->isChecked();
    chkBarkod->setEnabled(!frontsOnly);
    chkBarkod->setText(frontsOnly ? kBarcodeCaption + QStringLiteral("(Sadece Ön Yüz İşaretini kaldırınız)") : kBarcodeCaption);
}

// ---------------------------------------------------------------------------------
// Loading, settings and closing

void frmUyeKimlik::loadExtras()
{
    frmBarkodUye::loadExtras();
    // A warning left blinking from the last use must not carry over into the next one.
    stopWarning();
    cmbSablon->setCurrentIndex(0);
}

// Setting the controls runs their connected handlers, so the sample card follows the stored
// settings. m_settingsLoaded stays false until the controls have their values.
void frmUyeKimlik::ayarYukle()
{
    m_settingsLoaded = false;
    const CardOptions o = loadCardSettings();
    chkArkaplan->setChecked(o.noBackground);
    chkBarkod->setChecked(o.barcode);
    chkTalimat->setChecked(o.instructions);
    cmbSablon->setCurrentIndex(o.design);
    chkKlavuz->setChecked(o.guides);
    chkBosSablon->setChecked(o.blankTemplate);
    chkArkaYuz->setChecked(o.frontsOnly);
    chkUyeFoto->setChecked(o.photo);
    txtArkaYazi->setPlainText(o.backText);
    txtOnBaslik->setPlainText(o.frontTitle);
    // A tick box that already had the stored value sent no signal, so the states that hang on the
    // boxes are set here without relying on toggled.
    txtArkaYazi->setEnabled(chkTalimat->isChecked());
    lblArkaYazi->setVisible(chkTalimat->isChecked());
    pean->setVisible(chkBarkod->isChecked());
    chkArkaYuz_Click();
    m_settingsLoaded = true;
}

// Reads the same controls that ayarYukle fills. A new option has to go into both, or it would be
// saved and not restored, or restored and not saved.
CardOptions frmUyeKimlik::currentOptions() const
{
    CardOptions o;
    o.design = std::max(0, cmbSablon->currentIndex());
    o.noBackground = chkArkaplan->isChecked();
    // The tick counts here even while fronts-only has the box disabled, so saving does not lose
    // it.
    o.barcode = chkBarkod->isChecked();
    o.instructions = chkTalimat->isChecked();
    o.guides = chkKlavuz->isChecked();
    o.blankTemplate = chkBosSablon->isChecked();
    o.frontsOnly = chkArkaYuz->isChecked();
    o.photo = chkUyeFoto->isChecked();
    o.frontTitle = txtOnBaslik->toPlainText();
    o.backText = txtArkaYazi->toPlainText();
    return o;
}

void frmUyeKimlik::kaydet() { saveCardSettings(currentOptions()); }

void frmUyeKimlik::closeEvent(QCloseEvent* event)
{
    frmBarkodUye::closeEvent(event);
    // The base may refuse to close; the window then stays open and the warning goes on blinking.
    if (event->isAccepted()) stopWarning();
}

// ---------------------------------------------------------------------------------
// Page count and preview

void frmUyeKimlik::updatePageInfo()
{
    baskimiktar = workList->total();
    // Both divisions come out whole: 12096 by 15552 twips, which is 8.4 by 10.8 inches at 1440
    // twips to the inch.
    pageWidthTwips = 302400 / 25;
    pageHeightTwips = 388800 / 25;
    // Reads a tick box of the design frame, so this method can run only after buildDesignFrame.
    pageCount = cardPageCount(baskimiktar, chkArkaYuz->isChecked() ? kCardsFrontsOnly : kCardsFrontAndBack);
    lblInfo->setText(QStringLiteral("Toplam ") + QString::number(baskimiktar) + QStringLiteral(" Adet Kimlik Kartı ") +
                     QString::number(pageCount) + QStringLiteral(" sayfada yazdırılacak"));
}

// Gathers the cards of the marked rows in list order, together with the options as the controls
// hold them. A sample gets no cards, only the options and the flag.
std::shared_ptr<CardSheet> frmUyeKimlik::cardSheet(bool sample) const
{
    std::vector<CardData> cards;
    if (!sample) {
        for (int r = 0; r < workList->rows(); ++r) {
            const WorkRow& row = workList->row(r);
            if (!row.marked) continue;
            CardData card;
            card.blank = row.id == kBlankRow;
            // Only a positive id is passed on as a member's; for other rows memberId stays as
            // CardData sets it.
            if (row.id > 0) card.memberId = row.id;
            // Name, surname, number and class, in this order. The number comes from the hidden
            // column, so the column indexes are not in sequence.
            card.texts = {workList->cell(r, 2), workList->cell(r, 3), workList->cell(r, kNumberColumn), workList->cell(r, 4)};
            if (!card.blank) {
                // A number that gives no barcode leaves the digits empty, and the card is still
                // made.
                card.digits = barcodeOf(row.number).value_or(QString());
                if (chkUyeFoto->isChecked()) card.photo = PhotoStore::read(row.id);
            }
            // One entry per copy: a row with 3 copies adds the same card three times running, its
            // photo having been read once. A count of 0 adds none.
            for (int k = workList->copies(r); k > 0; --k) cards.push_back(card);
        }
    }
    return std::make_shared<CardSheet>(currentOptions(), std::move(cards), sample);
}

// The sheet is built before the preview opens, so the preview gets its pages ready made. The kind
// tells a sample from the real cards.
void frmUyeKimlik::showSheet(bool sample)
{
    ReportRequest r;
    r.kind = sample ? QStringLiteral("KimlikAyarOnizle") : QStringLiteral("KimlikKartOnizle");
    r.title = windowTitle();
    r.params.insert(QStringLiteral("form"), QStringLiteral("frmUyeKartRapor"));
    r.pages = cardSheet(sample);
    printPreview().showReport(r);
}

QString frmUyeKimlik::printedPieceWord() const { return QStringLiteral("kartta"); }

// The second test matters because fronts-only disables the box without clearing its tick: ticked
// but disabled means that no code is printed.
bool frmUyeKimlik::printsCodes() const { return chkBarkod->isChecked() && chkBarkod->isEnabled(); }

QString frmUyeKimlik::nothingToPrintText() const
{
    return QStringLiteral("Seçiminizde yazdırılacak kimlik kartı yok");
}

// ---------------------------------------------------------------------------------
// The card list

void frmUyeKimlik::btnCikar_Click()
{
    if (busy()) return;
    const QModelIndex at = liste->currentIndex();
    if (!at.isValid() || at.row() >= workList->rows()) return;
    // Afterwards only the numbers in the index are used; it is a plain value and keeps the old
    // row. With rows 0 to 4, removing row 4 leaves four rows, and the cursor goes to min(4, 3) =
    // 3.
    cikar(at.row());
    // The cursor stays on the row that took the removed one's place, or on the last.
    if (workList->rows() > 0) liste->setCurrentIndex(workList->index(std::min(at.row(), workList->rows() - 1), at.column()));
}

// True means that the key has been dealt with here, which includes the two keys that do nothing;
// false leaves the key to the caller.
bool frmUyeKimlik::liste_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Delete: btnCikar_Click(); return true;
    case Qt::Key_Space:
    case Qt::Key_Backspace: return true; // no marking or removing by these keys here
    default: return false;
    }
}

void frmUyeKimlik::liste_DblClick(int row, int column)
{
    // A double click on a row's name, surname, class or copies asks for its copies.
    const WorkListLayout& l = workList->layout();
    // Columns 2 to 6 pass, but 6 is hidden, so a click can come only from 2 to 5.
    if (busy() || row < 0 || row >= workList->rows() || column < 2 || column > kNumberColumn) return;
    const std::optional<QString> answer = dialogs().input(QStringLiteral("Yeni Miktarı Giriniz"), QStringLiteral("Miktar Değiştir"),
                                                          workList->cell(row, l.copiesColumn), this);
    if (!answer) return;
    // Read as the list reads a copies cell; an answer that makes no card (0, below 0,
    // letters) changes nothing.
    const qint64 copies = roundHalfEven(leadingNumber(answer->section(QLatin1Char(','), 0, 0)));
    if (copies < 1) return;
    // 999 is the highest count taken: 1000 is refused with a message, and the old count stays.
    if (copies > 999) {
        refusal(QStringLiteral("Baskı adedi en fazla 999 olabilir."));
        return;
    }
    workList->setCell(row, l.copiesColumn, QString::number(copies));
    // The total includes the copies, so the page line has to be worked out again.
    updatePageInfo();
}

// ---------------------------------------------------------------------------------
// Adding

QStringList frmUyeKimlik::rowCells(const MemberRecord* m) const
{
    QStringList cells = frmBarkodUye::rowCells(m);
    // The number has to follow the copies cell directly, because cardSheet reads it at
    // kNumberColumn. Without a record the dashes go there instead.
    cells << QString() << (m ? m->numara : kDash); // the copies are written over the empty cell
    return cells;
}

// The timer is started only when idle: starting it again would begin its 500 ms anew, and scans in
// quick succession would keep putting off the first blink. False reports that no row was added.
bool frmUyeKimlik::addUnregistered(const QString&)
{
    // No row for a number that no member has: the warning blinks and the number stays.
    // Chosen whole, so that the next scan or number takes its place.
    if (!Timer1->isActive()) Timer1->start();
    txtBarkod->setFocus();
    txtBarkod->selectAll();
    return false;
}

// A failed addition leaves the warning as it is; only a successful one ends it.
bool frmUyeKimlik::addNumber(const QString& eklenecek)
{
    const bool added = frmBarkodUye::addNumber(eklenecek);
    if (added) stopWarning();
    return added;
}

// The same rule as in addNumber, for a member that comes by id.
bool frmUyeKimlik::addRecord(qint64 id)
{
    const bool added = frmBarkodUye::addRecord(id);
    if (added) stopWarning();
    return added;
}

// Both steps are needed, since the label may be in its visible phase when the timer stops. With
// nothing blinking, the call changes nothing.
void frmUyeKimlik::stopWarning()
{
    Timer1->stop();
    lblUyari->hide();
}

} // namespace vk
