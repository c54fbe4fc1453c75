#include "circulation/frmOdunc.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmKitapKayit.h"
#include "circulation/DeskRules.h"
#include "circulation/LendingChecks.h"
#include "circulation/LoanDesk.h"
#include "circulation/MemberPhoto.h"
#include "shared/ScanRun.h"
#include "main/frmAra.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Format.h"
#include "shared/Forms.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "shared/ToolIcons.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace vk {

namespace {
QVariant controlValue(QWidget* w);
} // namespace

// The keys of the control that has the focus, fed to the one scan-timing rule: what a run
// typed, where it began and what that control held before its first key.
struct ScanTrack {
    ScanRun scanner;
    QPointer<QWidget> control; // where the run began
    QVariant value;            // what it held before the run's first key
    QString text;              // the run's characters

    // Feeds a key pressed on `w`; true at the Enter of a scanner's run typed into `w`.
    bool enterOfScan(QWidget* w, const QKeyEvent* key)
    {
        switch (scanner.feed(*key)) {
        case ScanRun::Step::Ignored: return false;
        case ScanRun::Step::Broken: control = nullptr; return false;
        case ScanRun::Step::Started:
            control = w;
            value = controlValue(w);
            text = key->text();
            return false;
        case ScanRun::Step::Continued:
            if (control != w) { // the focus moved: the run goes on from here
                control = w;
                value = controlValue(w);
                text.clear();
            }
            text += key->text();
            return false;
        case ScanRun::Step::Enter: control = nullptr; return false;
        case ScanRun::Step::ScanEnter: break;
        }
        return control == w;
    }
};

namespace {

constexpr int kTwip = 15; // twips to a pixel at 96 dpi
constexpr int kRowValueRole = Qt::UserRole + 1; // 0 the copy is out, 1 it is in
constexpr int kIdRole = Qt::UserRole;           // ids

const QString kCrLf = QStringLiteral("\r\n");
const QString kLendCaption = QStringLiteral("Ödünç Verme İşlemini Tamamla [F12]");
const QString kReturnCaption = QStringLiteral("Geri Alma İşlemini Tamamla [F12]");


QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

QString cellText(const QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* item = t->item(row, col);
    return item ? item->text() : QString();
}

QVariant cellData(const QTableWidget* t, int row, int col, int role)
{
    const QTableWidgetItem* item = t->item(row, col);
    return item ? item->data(role) : QVariant();
}

QLabel* caption(const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text);
    if (buddy) l->setBuddy(buddy);
    return l;
}

QToolBar* oneButtonBar(const QString& text, const QString& key, QAction** action)
{
    auto* bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    *action = bar->addAction(text);
    // This window's one-key bars either find a record or close something.
    setToolIcon(*action, key == QLatin1String("kapat") ? ToolIcon::Close : ToolIcon::Search);
    (*action)->setData(key);
    return bar;
}

// What a control holds that a scanner's keys could change.
QVariant controlValue(QWidget* w)
{
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return d->dateTime();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) return b->isChecked();
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) return QVariant::fromValue(QPersistentModelIndex(v->currentIndex()));
    return {};
}

void restoreControl(QWidget* w, const QVariant& value)
{
    if (!w || !value.isValid()) return;
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) d->setDateTime(value.toDateTime());
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value.toString());
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(value.toBool());
    else if (auto* v = qobject_cast<QAbstractItemView*>(w)) v->setCurrentIndex(value.value<QPersistentModelIndex>());
}

// The extension's box is a box of its own window: while it is open, a scanner's run into it
// is put back and its Enter answers nothing, so a pupil's card is never a number of days.
class DaysBoxGuard : public QObject {
public:
    explicit DaysBoxGuard(ScanTrack& scan) : m_scan(scan) { qApp->installEventFilter(this); }
    ~DaysBoxGuard() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!m_scan.enterOfScan(w, static_cast<QKeyEvent*>(event))) return false;
        restoreControl(w, m_scan.value);
        return true;
    }

private:
    ScanTrack& m_scan;
};

} // namespace

// While a question of the desk is up, a scanner's code read into it answers nothing: its Enter
// is dropped (İptal is the default), and the code is kept to be named as not read.
QuestionScanGuard::QuestionScanGuard() : m_scan(std::make_unique<ScanTrack>()) { qApp->installEventFilter(this); }
QuestionScanGuard::~QuestionScanGuard() { qApp->removeEventFilter(this); }

bool QuestionScanGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!m_scan->enterOfScan(w, static_cast<QKeyEvent*>(event))) return false;
    if (!m_scan->text.trimmed().isEmpty()) m_dropped << m_scan->text.trimmed();
    m_scan->control = nullptr;
    return true;
}

frmOdunc::frmOdunc(QWidget* parent) : QDialog(parent), m_scan(std::make_unique<ScanTrack>())
{
    setObjectName(QStringLiteral("frmOdunc"));
    setWindowTitle(QStringLiteral("Kitap Alış-Veriş"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildUi();
    grid();
}

frmOdunc::~frmOdunc() = default;

void frmOdunc::buildUi()
{
    resize(14385 / kTwip, 9000 / kTwip);
    tabOdunc = new QTabWidget;

    // ---------------------------------------------------------------- tab 0
    auto* page0 = new QWidget;
    txtBarkod = new QLineEdit;
    txtBarkod->setMaxLength(kNumberBoxLength);
    txtSira = new QLineEdit;
    txtSira->setMaxLength(20);
    btnGoster[0] = new QPushButton(QStringLiteral("Kitap Göster"));
    btnDuzenle[0] = new QPushButton(QStringLiteral("[F4] Düzenle"));
    cmdBarBul[0] = oneButtonBar(QStringLiteral("Kitap Bul...[F3]"), QStringLiteral("kitap"), &cmdBarBulButton[0]);
    chkBarkodKitap = new QCheckBox(QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum"));

    auto* bookRow = new QGridLayout;
    bookRow->addWidget(caption(QStringLiteral("Barkod Numarası"), txtBarkod), 0, 0);
    bookRow->addWidget(caption(QStringLiteral("Kitap Sıra No"), txtSira), 0, 1);
    bookRow->addWidget(txtBarkod, 1, 0);
    bookRow->addWidget(txtSira, 1, 1);
    bookRow->addWidget(btnGoster[0], 1, 2);
    bookRow->addWidget(btnDuzenle[0], 1, 3);
    bookRow->addWidget(cmdBarBul[0], 1, 4);
    bookRow->addWidget(chkBarkodKitap, 1, 5);
    auto* note = new QLabel(
        QStringLiteral("* Bu alanı boş bırakırsanız barkod numrasına ait tüm kitaplar gösterilir"));
    bookRow->addWidget(note, 2, 1, 1, 5);
    bookRow->setColumnStretch(5, 1);

    for (int i = 0; i < 3; ++i) {
        liste[size_t(i)] = new QTableWidget;
        liste[size_t(i)]->setObjectName(QStringLiteral("liste%1").arg(i));
    }
    lblUyari = new QLabel;
    lblUyari->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblUyari->setWordWrap(true);
    lblIpucu = new QLabel;
    lblIpucu->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblIpucu->setWordWrap(true);
    lblIpucu->hide();
    auto* listNotes = new QHBoxLayout;
    listNotes->addWidget(new QLabel(QStringLiteral("(Y: Yıpranmış Kitaplar)")));
    listNotes->addWidget(lblUyari, 1);
    listNotes->addWidget(lblIpucu, 1);

    // Lower part: the member and the lending frame, with the member's books panel over it.
    txtNumara[0] = new QLineEdit;
    txtNumara[0]->setMaxLength(kNumberBoxLength);
    txtNumara[0]->setMinimumWidth(90);
    btnGoster[1] = new QPushButton(QStringLiteral("Üye Göster"));
    btnDuzenle[1] = new QPushButton(QStringLiteral("[F2] Düzenle"));
    cmdBarBul[1] = oneButtonBar(QStringLiteral("Üye Bul...[F5]"), QStringLiteral("uye"), &cmdBarBulButton[1]);
    lblUyeUyari = new QLabel;
    lblUyeUyari->setWordWrap(true);
    lblUyeUyari->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblUyeUyari->setCursor(Qt::PointingHandCursor);
    lblUyeUyari->installEventFilter(this);

    auto memberCard = [] {
        auto* g = new QTableWidget;
        g->setFixedHeight(60);
        return g;
    };
    grdUye[0] = memberCard();
    grdUye[1] = memberCard();
    auto photoFrame = [this](int t) {
        auto* frame = new QWidget;
        frame->setFixedSize(124, 154);
        lblFoto[size_t(t)] = new QLabel(frame);
        lblFoto[size_t(t)]->setPixmap(memberPhotoPlaceholder());
        lblFoto[size_t(t)]->setGeometry(2, 2, 120, 150);
        imgFoto[size_t(t)] = new QLabel(frame);
        imgFoto[size_t(t)]->setGeometry(2, 2, 120, 150);
        imgFoto[size_t(t)]->setScaledContents(true);
        imgFoto[size_t(t)]->hide();
        return frame;
    };

    auto* memberBox = new QVBoxLayout;
    auto* memberRow = new QHBoxLayout;
    memberRow->addWidget(caption(QStringLiteral("Üye Numarası"), txtNumara[0]));
    memberRow->addWidget(txtNumara[0]);
    memberRow->addWidget(btnGoster[1]);
    memberRow->addWidget(btnDuzenle[1]);
    memberRow->addWidget(cmdBarBul[1]);
    memberRow->addStretch(1);
    memberBox->addLayout(memberRow);
    memberBox->addWidget(lblUyeUyari);
    memberBox->addWidget(grdUye[0]);
    memberBox->addWidget(new QLabel(QStringLiteral("Üyenin Elindeki Kitapları Görmek için Üyenin İsmine Tıklayınız")));
    memberBox->addStretch(1);

    Frame1 = new QGroupBox(QStringLiteral("Kitap Alış-Verişi"));
    lblUser = new QLabel;
    lblUser->setTextFormat(Qt::PlainText);
    cmbDtVerilis = new QDateEdit;
    cmbDtGelis = new QDateEdit;
    for (QDateEdit* d : {cmbDtVerilis, cmbDtGelis}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    lblGunSay = new QLabel;
    lblGunSay->setAlignment(Qt::AlignCenter);
    auto* Frame2 = new QGroupBox(QStringLiteral("Ödünç Kalacağı Gün"));
    (new QVBoxLayout(Frame2))->addWidget(lblGunSay);
    lblGecikme[0] = new QLabel;
    lblGecikme[1] = new QLabel;
    btnOnayla[0] = new QPushButton(kLendCaption);
    btnOnayla[1] = new QPushButton(kReturnCaption);
    btnSureUzat[0] = new QPushButton(QStringLiteral("Süre Uzat [F10]"));
    btnSureUzat[1] = new QPushButton(QStringLiteral("Süre Uzat [F10]"));
    auto* frame1Grid = new QGridLayout(Frame1);
    frame1Grid->addWidget(new QLabel(QStringLiteral("Kitabı Veren Kullanıcı")), 0, 0);
    frame1Grid->addWidget(lblUser, 0, 1, 1, 2);
    frame1Grid->addWidget(caption(QStringLiteral("Verildiği Tarih"), cmbDtVerilis), 1, 0);
    frame1Grid->addWidget(cmbDtVerilis, 1, 1);
    frame1Grid->addWidget(Frame2, 1, 2, 2, 1);
    frame1Grid->addWidget(caption(QStringLiteral("Getirilecek Tarih"), cmbDtGelis), 2, 0);
    frame1Grid->addWidget(cmbDtGelis, 2, 1);
    frame1Grid->addWidget(new QLabel(QStringLiteral("Gecikme Bedeli")), 3, 0);
    frame1Grid->addWidget(lblGecikme[0], 3, 1, 1, 2);
    frame1Grid->addWidget(btnOnayla[0], 4, 0, 1, 3);
    frame1Grid->addWidget(btnSureUzat[0], 5, 0, 1, 3);

    auto* lower = new QWidget;
    auto* lowerGrid = new QGridLayout(lower);
    lowerGrid->setContentsMargins(0, 0, 0, 0);
    auto* lowerContent = new QHBoxLayout;
    lowerContent->addLayout(memberBox, 1);
    lowerContent->addWidget(photoFrame(0), 0, Qt::AlignTop);
    lowerContent->addWidget(Frame1);
    lowerGrid->addLayout(lowerContent, 0, 0);

    cerKitap = new QGroupBox(QStringLiteral("Üyenin Elindeki Kitaplar"));
    cerKitap->setAutoFillBackground(true);
    QAction* closeBooks = nullptr;
    toolUyeKitaplariKapat = oneButtonBar(QStringLiteral("Üyenin Elindeki Kitap Listesini Kapat[F9]"),
                                         QStringLiteral("kapat"), &closeBooks);
    auto* cerLayout = new QVBoxLayout(cerKitap);
    cerLayout->addWidget(liste[2]);
    cerLayout->addWidget(toolUyeKitaplariKapat);
    lowerGrid->addWidget(cerKitap, 0, 0);
    cerKitap->hide();

    auto* page0Layout = new QVBoxLayout(page0);
    page0Layout->addLayout(bookRow);
    page0Layout->addWidget(liste[0], 1);
    page0Layout->addLayout(listNotes);
    page0Layout->addWidget(lower, 1);

    // ---------------------------------------------------------------- tab 1
    auto* page1 = new QWidget;
    txtNumara[1] = new QLineEdit;
    txtNumara[1]->setMaxLength(kNumberBoxLength);
    btnGoster[2] = new QPushButton(QStringLiteral("Göster"));
    btnDuzenle[2] = new QPushButton(QStringLiteral("[F6] Düzenle"));
    cmdBarBul[2] = oneButtonBar(QStringLiteral("Üye Bul...[F3]"), QStringLiteral("kitap"), &cmdBarBulButton[2]);
    chkBarkodUye = new QCheckBox(QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum"));
    auto* row1 = new QHBoxLayout;
    row1->addWidget(caption(QStringLiteral("Üye Numarası"), txtNumara[1]));
    row1->addWidget(txtNumara[1]);
    row1->addWidget(btnGoster[2]);
    row1->addWidget(btnDuzenle[2]);
    row1->addWidget(cmdBarBul[2]);
    row1->addWidget(chkBarkodUye);
    row1->addStretch(1);
    auto* cardRow = new QHBoxLayout;
    auto* cardBox = new QVBoxLayout;
    cardBox->addWidget(new QLabel(QStringLiteral("Üye Bilgileri")));
    cardBox->addWidget(grdUye[1]);
    cardBox->addStretch(1);
    cardRow->addLayout(cardBox, 1);
    cardRow->addWidget(photoFrame(1));
    auto* bottom1 = new QHBoxLayout;
    bottom1->addWidget(new QLabel(QStringLiteral("Gecikme Bedeli")));
    bottom1->addWidget(lblGecikme[1], 1);
    bottom1->addWidget(btnSureUzat[1]);
    bottom1->addWidget(btnOnayla[1]);
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->addLayout(row1);
    page1Layout->addLayout(cardRow);
    page1Layout->addWidget(new QLabel(QStringLiteral("Üyenin Elindeki Kitaplar")));
    page1Layout->addWidget(liste[1], 1);
    page1Layout->addLayout(bottom1);

    tabOdunc->addTab(page0, QStringLiteral("Kitap Numarasına göre Ödünç Verme-Geri Alma [Ctrl+1]"));
    tabOdunc->addTab(page1, QStringLiteral("Üye Numarasına göre Kitap Geri Alma [Ctrl+2]"));
    tabOdunc->tabBar()->installEventFilter(this);

    QAction* kapat = nullptr;
    toolAyarKaydet = oneButtonBar(QStringLiteral("Kapat[ESC]"), QStringLiteral("kapat"), &kapat);
    // Under the tabs, seen on both: what the desk dropped without doing it.
    lblYapilmadi = new QLabel;
    lblYapilmadi->setTextFormat(Qt::PlainText);
    lblYapilmadi->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lblYapilmadi->hide();
    auto* main = new QVBoxLayout(this);
    main->addWidget(toolAyarKaydet);
    main->addWidget(tabOdunc, 1);
    main->addWidget(lblYapilmadi);

    // ---------------------------------------------------------------- wiring
    // No Enter acts through a default button: the desk's keys go to its flow.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (int i = 0; i < 3; ++i) {
        connect(btnGoster[size_t(i)], &QPushButton::clicked, this, [this, i] { btnGoster_Click(i); });
        connect(btnDuzenle[size_t(i)], &QPushButton::clicked, this, [this, i] { btnDuzenle_Click(i); });
        connect(cmdBarBulButton[size_t(i)], &QAction::triggered, this, [this, i] { cmdBarBul_Click(i); });
        connect(liste[size_t(i)], &QTableWidget::cellClicked, this, [this, i] { liste_Click(i); });
        // Moving along a list with the keys chooses the row as a click does.
        connect(liste[size_t(i)], &QTableWidget::currentCellChanged, this, [this, i](int row, int, int previous) {
            if (!m_filling && row >= 0 && row != previous && QApplication::mouseButtons() == Qt::NoButton)
                liste_Click(i);
        });
        liste[size_t(i)]->viewport()->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        connect(btnOnayla[size_t(i)], &QPushButton::clicked, this, [this, i] { btnOnayla_Click(i); });
        connect(btnSureUzat[size_t(i)], &QPushButton::clicked, this, [this, i] { btnSureUzat_Click(i); });
        connect(grdUye[size_t(i)], &QTableWidget::cellClicked, this, [this, i] { grdUye_Click(i); });
        connect(txtNumara[size_t(i)], &QLineEdit::textChanged, this,
                [this] { btnGoster[1]->setEnabled(txtNumara[0]->isEnabled() && !txtNumara[0]->text().isEmpty()); });
    }
    for (QLineEdit* box : {txtBarkod, txtSira, txtNumara[0], txtNumara[1]})
        connect(box, &QLineEdit::textEdited, this, [this, box] { send(DeskEvent::edited(focusOf(box))); });
    connect(tabOdunc, &QTabWidget::currentChanged, this, [this](int t) {
        if (m_loaded) send(DeskEvent::tabShown(t == 1 ? 1 : 0));
    });
    connect(cmbDtGelis, &QDateEdit::dateChanged, this, [this] { gunHesabi(); });
    connect(closeBooks, &QAction::triggered, this, [this] { toolUyeKitaplariKapat_Click(); });
    connect(kapat, &QAction::triggered, this, [this] { toolAyarKaydet_Click(); });

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

void frmOdunc::grid()
{
    static const char* const headers[11] = {"", "Kodu/Adı", "Yazarı", "Türü", "Dolap Yeri", "S. No",
                                            "Durum", "Getirileceği Tarih", "Gecikme Zammı", "", ""};
    static const int widths[11] = {1, 4200, 1500, 1400, 1500, 900, 1000, 1600, 1800, 0, 100};
    for (QTableWidget* t : liste) {
        t->setColumnCount(11);
        QStringList labels;
        for (const char* h : headers) labels << QString::fromUtf8(h);
        t->setHorizontalHeaderLabels(labels);
        // The twips widths, widened where a Linux font would clip the heading.
        const QFontMetrics fm(t->horizontalHeader()->font());
        for (int c = 0; c < 11; ++c)
            t->setColumnWidth(c, std::max(widths[c] >= 900 ? fm.horizontalAdvance(labels[c]) + 16 : 1, widths[c] / kTwip));
        t->setColumnHidden(0, true);
        t->setColumnHidden(9, true);
        t->setColumnHidden(10, true); // the loan id, kept for the return
        t->verticalHeader()->hide();
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setRowCount(0);
    }
    static const int cardWidths[8] = {0, 1450, 2750, 2750, 1200, 2465, 1000, 1000};
    for (QTableWidget* g : grdUye) {
        g->setColumnCount(8);
        for (int c = 0; c < 8; ++c) g->setColumnWidth(c, std::max(1, cardWidths[c] / kTwip));
        g->setColumnHidden(0, true);
        // Sized to what the member's row holds, so that the card fits beside the lending frame.
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        g->verticalHeader()->hide();
        g->setSelectionMode(QAbstractItemView::NoSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setRowCount(0);
    }
}

// ---------------------------------------------------------------- lifecycle

void frmOdunc::Form_Load()
{
    m_loaded = false; // the resets below are the window's own, not the librarian's
    const QString group = liveSettings().chkSinif == 1 ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu");
    for (QTableWidget* g : grdUye)
        g->setHorizontalHeaderLabels({QString(), QStringLiteral("Numarası"), QStringLiteral("Adı"),
                                      QStringLiteral("Soyadı"), group, QStringLiteral("Üye Borcu"),
                                      QStringLiteral("Durum"), QStringLiteral("VIP")});
    // A new opening: nothing of an earlier one stays.
    m_boxScanned = false;
    liste[2]->setRowCount(0);
    cerKitap->hide();
    lblUyari->clear();
    lblUyari->hide();
    lblUyeUyari->hide();
    lblGecikme[0]->clear();
    tabOdunc->setCurrentIndex(0);
    resetTab(1);
    resetTab(0);
    btnOnayla[0]->setText(kLendCaption);
    chkBarkodKitap->setChecked(liveSettings().chkBarkodKitap);
    chkBarkodUye->setChecked(liveSettings().chkBarkodUye);
    m_loaded = true;
    send(DeskEvent::load(liveSettings().chkSureUzat));
}

void frmOdunc::showEvent(QShowEvent* e)
{
    if (!m_loaded) Form_Load();
    QDialog::showEvent(e);
    Form_Activate();
}

void frmOdunc::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QDialog::changeEvent(e);
}

void frmOdunc::done(int r)
{
    m_loaded = false;
    QDialog::done(r);
}

// Activation after any box or window (a message, the record finder, the collection
// window) puts the focus where the desk's state has it, so Enter and the next scan do
// what they did before.
void frmOdunc::Form_Activate()
{
    if (m_loaded) send(DeskEvent::activated());
}

void frmOdunc::tabOdunc_MouseUp() { Form_Activate(); }


void frmOdunc::temizle() { send(DeskEvent::clear()); }

// The reset of one tab, as the desk's flow asks for it.
void frmOdunc::resetTab(int t)
{
    ++m_filling;
    liste[size_t(t)]->setRowCount(0);
    --m_filling;
    grdUye[size_t(t)]->setRowCount(0);
    if (t == 0) {
        txtBarkod->clear();
        txtSira->clear();
        // An empty tab keeps no title's warning, no member's warning and no member's books.
        lblUyari->hide();
        lblUyeUyari->hide();
        cerKitap->hide();
    }
    txtNumara[size_t(t)]->clear();
    // An empty tab shows no fine of an earlier loan (the dates are the flow's).
    if (t == 0) lblGecikme[0]->clear();
    lblGecikme[1]->clear();
    lblUser->setText(currentUserLabel);
    imgFoto[size_t(t)]->clear();
    imgFoto[size_t(t)]->hide();
    lblFoto[size_t(t)]->show();
}

void frmOdunc::gunHesabi()
{
    lblGunSay->setText(QString::number(cmbDtVerilis->date().daysTo(cmbDtGelis->date())) + QStringLiteral("\nGün"));
}

// ---------------------------------------------------------------- the flow

DeskStep frmOdunc::send(const DeskEvent& e)
{
    if (!m_loaded && e.kind != DeskEvent::Load) Form_Load();
    qint64 noProfile = 0;
    m_flow.setRights({hasPermission(0), hasPermission(1), hasPermission(2), liveSettings().chkSureUzat,
                      chkBarkodUye->isChecked(), loanDays(false, noProfile), Clock::today()});
    const DeskStep step = m_flow.handle(e);
    run(step);
    return step;
}

void frmOdunc::run(const DeskStep& step)
{
    for (const DeskEffect& e : step.effects) carryOut(e);
    applyControls(m_flow.controls());
    if (step.focus != DeskFocus::None) focusOn(step.focus);
}

void frmOdunc::carryOut(const DeskEffect& e)
{
    switch (e.kind) {
    case DeskEffect::ReadNumber: readNumber(e); break;
    case DeskEffect::ShowTitle: showTitle(e.title); break;
    case DeskEffect::ChooseCopy: chooseCopy(e.row); break;
    case DeskEffect::ShowMember: showMember(e.tab, e.memberId, e.copyId, e.closing); break;
    case DeskEffect::DropMember: dropMember(); break;
    case DeskEffect::ChooseLoan: chooseLoan(e.row); break;
    case DeskEffect::Reset: resetTab(e.tab); break;
    case DeskEffect::SwitchTab: tabOdunc->setCurrentIndex(e.tab); break;
    case DeskEffect::SetText: boxOf(e.box)->setText(e.text); break;
    case DeskEffect::TypeInto: {
        QLineEdit* box = boxOf(e.box);
        box->clear();
        if (e.box == DeskBox::Book) txtSira->clear();
        box->setFocus();
        box->insert(e.text);
        break;
    }
    case DeskEffect::AskWhich: askWhich(e.text); break;
    case DeskEffect::AskWhichBook: askWhichBook(e.text); break;
    case DeskEffect::SetDates:
        cmbDtVerilis->setDate(e.lent);
        cmbDtGelis->setDate(e.due);
        gunHesabi();
        break;
    case DeskEffect::Deactivate:
        // A look-up's rule closes the membership (expired, or blocked by its running fines).
        if (!LoanDesk(*appDb()).deactivateMember(e.memberId)) showErrorCode(QStringLiteral("Bul003"));
        break;
    case DeskEffect::RunLend: send(DeskEvent::outcome(DeskAction::Lend, 0, lend(e.copyId, e.memberId))); break;
    case DeskEffect::RunReturn:
        send(DeskEvent::outcome(DeskAction::Return, e.tab, takeBack(e.copyId, e.loanId, e.memberId)));
        break;
    case DeskEffect::RunExtend: {
        m_extended = false;
        askExtension(e.tab, e.copyId, e.loanId);
        if (!m_extended) send(DeskEvent::outcome(DeskAction::Extend, e.tab, false));
        break;
    }
    case DeskEffect::Reload: reload(e.box, e.id); break;
    case DeskEffect::Say: msgBox(e.text, MsgIcon::Exclamation); break;
    case DeskEffect::Error: showErrorCode(e.text); break;
    case DeskEffect::OpenFinder:
        if (e.index == 0) frmAra::open(this, 1, 1);
        else frmAra::open(this, 2, quint8(e.index));
        break;
    case DeskEffect::Edit: {
        if (e.index == 0)
            windowServices().open(bookEntryRequest(e.id, form<frmKitapKayit>().frmTip), this);
        else
            windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Modal)
                                      .set(QStringLiteral("frmTip"), QStringLiteral("frmOdunc"))
                                      .set(QStringLiteral("kno"), e.id)
                                      .set(QStringLiteral("kayitDuzenle"), true));
        send(DeskEvent::outcome(DeskAction::Edit, e.index, true));
        break;
    }
    case DeskEffect::Help: showHelp(e.text); break;
    case DeskEffect::ShowPanel: {
        ResultSet rows = LoanDesk(*appDb()).memberLoans(e.memberId, true);
        listeYukle(2, rows);
        cerKitap->show();
        cerKitap->raise();
        break;
    }
    case DeskEffect::HidePanel: cerKitap->hide(); break;
    case DeskEffect::Hint: QApplication::beep(); break;
    case DeskEffect::Close: done(QDialog::Rejected); break;
    }
}

void frmOdunc::applyControls(const DeskControls& c)
{
    for (int i = 0; i < 2; ++i) {
        btnOnayla[size_t(i)]->setEnabled(c.confirm[size_t(i)]);
        btnSureUzat[size_t(i)]->setVisible(c.extendShown[size_t(i)]);
        btnSureUzat[size_t(i)]->setEnabled(c.extendEnabled[size_t(i)]);
    }
    btnOnayla[0]->setText(c.lendCaption ? kLendCaption : kReturnCaption);
    for (int i = 0; i < 3; ++i) btnDuzenle[size_t(i)]->setVisible(c.editShown[size_t(i)]);
    setModeControls(c.returnMode);
    cmdBarBulButton[1]->setEnabled(c.memberFinder0);
    lblIpucu->setText(c.hint);
    lblIpucu->setVisible(!c.hint.isEmpty());
    lblYapilmadi->setText(c.notices.join(QLatin1Char('\n')));
    lblYapilmadi->setVisible(!c.notices.isEmpty());
}

QLineEdit* frmOdunc::boxOf(DeskBox box) const
{
    switch (box) {
    case DeskBox::Book: return txtBarkod;
    case DeskBox::Member0: return txtNumara[0];
    case DeskBox::Member1: return txtNumara[1];
    }
    return txtBarkod;
}

DeskFocus frmOdunc::focusOf(const QObject* w) const
{
    if (w == txtBarkod) return DeskFocus::BookBox;
    if (w == txtSira) return DeskFocus::CopyNoBox;
    if (w == txtNumara[0]) return DeskFocus::MemberBox0;
    if (w == txtNumara[1]) return DeskFocus::MemberBox1;
    if (w == btnOnayla[0]) return DeskFocus::Confirm0;
    if (w == btnOnayla[1]) return DeskFocus::Confirm1;
    if (w == liste[0]) return DeskFocus::List0;
    if (w == liste[1]) return DeskFocus::List1;
    if (w == liste[2]) return DeskFocus::List2;
    return DeskFocus::Other;
}

void frmOdunc::focusOn(DeskFocus target)
{
    QWidget* w = nullptr;
    switch (target) {
    case DeskFocus::BookBox: w = txtBarkod; break;
    case DeskFocus::CopyNoBox: w = txtSira; break;
    case DeskFocus::MemberBox0: w = txtNumara[0]; break;
    case DeskFocus::MemberBox1: w = txtNumara[1]; break;
    case DeskFocus::Confirm0: w = btnOnayla[0]; break;
    case DeskFocus::Confirm1: w = btnOnayla[1]; break;
    case DeskFocus::List0: w = liste[0]; break;
    case DeskFocus::List1: w = liste[1]; break;
    case DeskFocus::List2: w = liste[2]; break;
    case DeskFocus::None:
    case DeskFocus::Other: return;
    }
    // The lending tab's member box is shut while a copy that is out is shown: a card is still
    // a card over its confirm key or its list (a scan there is read and asked about), never
    // in the book box, which takes a book.
    if (w == txtNumara[0] && !w->isEnabled()) w = btnOnayla[0]->isEnabled() ? static_cast<QWidget*>(btnOnayla[0]) : liste[0];
    // A list that gets the focus chooses no row by itself: the desk chooses rows.
    ++m_filling;
    w->setFocus();
    --m_filling;
    // What a box holds is replaced by the next number typed or scanned.
    if (auto* box = qobject_cast<QLineEdit*>(w)) box->selectAll();
}

// ---------------------------------------------------------------- numbers

DeskLookup::Options frmOdunc::lookupOptions() const { return {chkBarkodKitap->isChecked(), chkBarkodUye->isChecked()}; }

// The box read as the flow asks: the record it still shows, by its id (with the copy-number
// filter it was shown with), or the number it holds, looked up both ways.
void frmOdunc::readNumber(const DeskEffect& e)
{
    QLineEdit* b = boxOf(e.box);
    const QString copyNo = e.box == DeskBox::Book ? txtSira->text().trimmed() : QString();
    DeskLookup lookup(*appDb());
    DeskNames n;
    if (e.id && (e.index != 0 || e.text == copyNo)) {
        n = e.index == 0 ? lookup.title(e.id, copyNo) : lookup.member(e.id);
        n.text = b->text();
    } else {
        n = lookup.number(b->text(), copyNo, e.scan, lookupOptions());
    }
    send(DeskEvent::number(e.box, n, e.scan, e.fromEnter));
}

// The record of a tab looked up again, by its id: after an edit its number as now stored.
void frmOdunc::reload(DeskBox box, qint64 id)
{
    DeskLookup lookup(*appDb());
    const DeskNames n = box == DeskBox::Book ? lookup.title(id, m_flow.state().title.copyNo) : lookup.member(id);
    send(DeskEvent::reloaded(box, n));
}

MsgResult frmOdunc::askDesk(const MessageRequest& r)
{
    QuestionScanGuard guard;
    const MsgResult a = dialogs().message(r, this);
    for (const QString& code : guard.dropped()) m_flow.handle(DeskEvent::notRead(code));
    return a;
}

// Asked when a number scanned where the desk expects nothing names both a book and a
// member. A scan cannot answer it: its characters and its Enter are dropped, and a stray
// Enter is "İptal".
void frmOdunc::askWhich(const QString& text)
{
    askBetween(text, {QStringLiteral("&Kitap"), QStringLiteral("&Üye")}, DeskAnswer::Book, DeskAnswer::Member);
}

// Typed digits that are one book's label and another book's stored number: which book, both
// named (a scan reads the label).
void frmOdunc::askWhichBook(const QString& fields)
{
    const QStringList f = fields.split(QLatin1Char('\t'));
    askBetween(whichBookText(f.value(0), f.value(1), f.value(2), f.value(3), f.value(4)),
               {QStringLiteral("&Etiketin Kitabı"), QStringLiteral("&Numaranın Kitabı")}, DeskAnswer::LabelsBook,
               DeskAnswer::NumbersBook);
}

// A question of two answers and İptal, İptal the default; the answer goes to the flow.
void frmOdunc::askBetween(const QString& text, const QStringList& two, DeskAnswer first, DeskAnswer second)
{
    MessageRequest r;
    r.text = text;
    r.title = appTitle();
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNoCancel;
    r.captions = two + QStringList{QStringLiteral("İptal")};
    r.defaultButton = 2;
    const MsgResult a = askDesk(r);
    send(DeskEvent::answered(a == MsgResult::Yes ? first : a == MsgResult::No ? second : DeskAnswer::Cancel));
}

// ---------------------------------------------------------------- entry points

// A caller's look-up of what it put into a box: the number as it stands there.
void frmOdunc::bul(int index)
{
    if (!m_loaded) Form_Load();
    if (index < 0 || index > 2) return;
    DeskEffect e;
    e.kind = DeskEffect::ReadNumber;
    e.box = DeskBox(index);
    readNumber(e);
}

void frmOdunc::islemyap(quint8 islem)
{
    if (islem <= 2) bul(islem);
}

void frmOdunc::showTitleById(qint64 titleId)
{
    if (!m_loaded) Form_Load();
    send(DeskEvent::record(DeskBox::Book, DeskLookup(*appDb()).title(titleId, QString())));
}

// That copy, as the librarian would choose its row (a copy that is out has its return armed),
// or, when the desk does not list it (lost, deleted), why, with nothing armed.
void frmOdunc::showCopyById(qint64 copyId)
{
    if (!m_loaded) Form_Load();
    send(DeskEvent::openCopy(DeskLookup(*appDb()).copy(copyId)));
}

void frmOdunc::showMemberById(int tab, qint64 memberId)
{
    if (!m_loaded) Form_Load();
    if (tabOdunc->currentIndex() != (tab == 1 ? 1 : 0)) tabOdunc->setCurrentIndex(tab == 1 ? 1 : 0);
    send(DeskEvent::record(tab == 1 ? DeskBox::Member1 : DeskBox::Member0, DeskLookup(*appDb()).member(memberId)));
}

qint64 frmOdunc::shownMemberId(int tab) const
{
    return tab == 1 ? m_flow.state().member1.id : m_flow.state().member0.id;
}

qint64 frmOdunc::chosenCopyId(int tab) const
{
    const DeskState& s = m_flow.state();
    if (tab == 1) return s.loanRow >= 0 && s.loanRow < s.member1.loans.size() ? s.member1.loans[s.loanRow].copyId : 0;
    return s.copyRow >= 0 && s.copyRow < s.title.copies.size() ? s.title.copies[s.copyRow].copyId : 0;
}

qint64 frmOdunc::chosenLoanId(int tab) const
{
    const DeskState& s = m_flow.state();
    if (tab == 1) return s.loanRow >= 0 && s.loanRow < s.member1.loans.size() ? s.member1.loans[s.loanRow].loanId : 0;
    return s.copyRow >= 0 && s.copyRow < s.title.copies.size() ? s.title.copies[s.copyRow].loanId : 0;
}

QString frmOdunc::finderText(FinderBox box) const
{
    switch (box) {
    case FinderBox::txtBarkod: return txtBarkod->text();
    case FinderBox::txtSira: return txtSira->text();
    case FinderBox::txtNumara0: return txtNumara[0]->text();
    case FinderBox::txtNumara1: return txtNumara[1]->text();
    default: return {};
    }
}

void frmOdunc::setFinderText(FinderBox box, const QString& text)
{
    switch (box) {
    case FinderBox::txtBarkod: txtBarkod->setText(text); break;
    case FinderBox::txtSira: txtSira->setText(text); break;
    case FinderBox::txtNumara0: txtNumara[0]->setText(text); break;
    case FinderBox::txtNumara1: txtNumara[1]->setText(text); break;
    default: break;
    }
}

bool frmOdunc::finderChecked(FinderCheck check) const
{
    return check == FinderCheck::chkBarkodKitap && chkBarkodKitap->isChecked();
}

// The finder's record is taken as itself: a title into the book look-up, a member into the
// member look-up of the tab that opened the finder.
bool frmOdunc::finderPicked(const FinderPick& pick)
{
    if (pick.kind == 1 && pick.target == 1) {
        showTitleById(pick.id);
        return true;
    }
    if (pick.kind == 2 && (pick.target == 1 || pick.target == 2)) {
        if (!m_loaded) Form_Load();
        send(DeskEvent::record(pick.target == 1 ? DeskBox::Member0 : DeskBox::Member1, DeskLookup(*appDb()).member(pick.id)));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- what the tabs show

void frmOdunc::btnGoster_Click(int index) { send(DeskEvent::pressed(DeskButton::Show, index)); }

// The title's copies in the copy list, with its restrictions.
void frmOdunc::showTitle(const DeskTitle& t)
{
    ResultSet rows;
    LoanDesk(*appDb()).titleCopiesOf(t.id, t.copyNo, rows);
    rows.moveFirst();
    QString warning;
    const bool any = rows.count() > 0;
    if (any && rows.flag(QStringLiteral("vip"))) warning += QStringLiteral("Bu kitabı sadece VIP üyeler alabilir.\n");
    if (any && rows.flag(QStringLiteral("fotokopi"))) warning += QStringLiteral(" Bu kitap fotokopi için verilemez.");
    if (any && rows.flag(QStringLiteral("sabit"))) warning += QStringLiteral(" Bu kitap ödünç verilemez.");
    lblUyari->setText(warning);
    lblUyari->setVisible(!warning.isEmpty());
    listeYukle(0, rows);
    txtBarkod->clear();
    txtSira->clear();
}

// The chosen copy of the copy list (none: -1) and what the lending tab shows for it.
void frmOdunc::chooseCopy(int row)
{
    QTableWidget* t = liste[0];
    if (!listeSec(0, row)) {
        lblGecikme[0]->clear();
        return;
    }
    const bool out = cellData(t, row, 0, kRowValueRole).toInt() == 0;
    setModeControls(out);
    if (!out) lblUser->setText(currentUserLabel);
    showFine(0);
}

// The fine label of a tab: what a return of the chosen row's loan would charge today
// (the fine rule of the return itself), none for an exempt VIP member.
void frmOdunc::showFine(int index)
{
    QTableWidget* t = liste[size_t(index)];
    const int row = t->currentRow();
    if (row < 0) {
        lblGecikme[size_t(index)]->clear();
        return;
    }
    const qint64 loanId = cellData(t, row, 10, kIdRole).toLongLong();
    const LoanDesk::LoanRecord loan = loanId ? LoanDesk(*appDb()).loanById(loanId) : LoanDesk::LoanRecord{};
    if (loan.state != LoanDesk::LoanRecord::Open || !liveSettings().chkGecikme) {
        lblGecikme[size_t(index)]->setText(cellText(t, row, 8));
        return;
    }
    lblGecikme[size_t(index)]->setText(fineOf(loan).format());
}

// A member's card on a tab, with what a look-up's rules said of him (the flow closed the
// membership before). On tab 0 as the holder of `holderCopyId` when set: the open loan's
// lender is shown with it.
void frmOdunc::showMember(int t, qint64 memberId, qint64 holderCopyId, MemberClosing closing)
{
    LoanDesk desk(*appDb());
    if (t == 0 && holderCopyId) {
        const ResultSet loan = desk.openLoanOfCopy(holderCopyId);
        if (loan.count() == 0) return; // a copy marked out whose loan was closed elsewhere
        lblUser->setText(loan.text(QStringLiteral("veren")));
    }
    ResultSet m = desk.memberById(memberId);
    if (m.count() == 0) return;
    lblUyeUyari->hide();
    const qint64 id = m.integer(QStringLiteral("id"));
    const bool vip = m.flag(QStringLiteral("vip"));
    qint64 profile = m.integer(QStringLiteral("profilId"));
    // The running fines: the card's debt column reads them.
    const Money running = overdueFine(id, profile);
    if (closing == MemberClosing::Expired) {
        lblUyeUyari->setText(QStringLiteral("Bu Üyeninin Üyelik Süresi Sona Erdi.") +
                             (hasPermission(1) ? QStringLiteral("Uzatmak için Düzenle butonuna basınız")
                                               : QStringLiteral("Yeniden Uzatmak İçin Kütüphane Yöneticinizle Görüşünüz")));
        lblUyeUyari->setProperty("tag", QStringLiteral("süre"));
        lblUyeUyari->show();
    } else if (closing == MemberClosing::DebtBlocked && t == 0) {
        const bool mayTakeBack = hasPermission(2);
        lblUyeUyari->setText(
            QStringLiteral("Bu Üyeninin Üyeliği borcu nedeniyle bloke olmuştur.Bu üyeye Kitap verilemez.") +
            (mayTakeBack ? QStringLiteral("Talimatlar için tıklayınız") : QString()));
        lblUyeUyari->setProperty("tag", mayTakeBack ? QStringLiteral("borc") : QString());
        lblUyeUyari->show();
    }
    fillMemberCard(t, m, vip ? Money() : running, m.flag(QStringLiteral("aktif")) && closing == MemberClosing::None);
    showPhoto(t, id);
    if (t == 0) showFine(0);
    if (t == 1) {
        ResultSet loans = desk.memberLoans(id, false);
        listeYukle(1, loans);
    }
}

void frmOdunc::dropMember()
{
    grdUye[0]->setRowCount(0);
    imgFoto[0]->clear();
    imgFoto[0]->hide();
    lblFoto[0]->show();
    txtNumara[0]->clear();
    lblUyeUyari->hide();
    cerKitap->hide();
}

void frmOdunc::chooseLoan(int row)
{
    QTableWidget* t = liste[1];
    (void)t;
    if (!listeSec(1, row)) {
        lblGecikme[1]->clear();
        return;
    }
    showFine(1);
}

void frmOdunc::fillMemberCard(int t, const ResultSet& m, Money runningFine, bool active)
{
    QTableWidget* g = grdUye[size_t(t)];
    g->setRowCount(0);
    g->setRowCount(1);
    const QString soyadi = m.text(QStringLiteral("soyadi")) +
                           (m.flag(QStringLiteral("bayan")) ? QStringLiteral("(B)") : QStringLiteral("(E)"));
    const Money debt = Money::fromKurus(m.integer(QStringLiteral("borcu"))) + runningFine;
    const QStringList values{QString::number(m.integer(QStringLiteral("id"))),
                             m.text(QStringLiteral("numara")),
                             m.text(QStringLiteral("ad")),
                             soyadi,
                             m.text(QStringLiteral("sinif")),
                             debt.format(),
                             active ? QStringLiteral("Aktif") : QStringLiteral("Kapalı"),
                             m.flag(QStringLiteral("vip")) ? QStringLiteral("Evet") : QStringLiteral("Hayır")};
    for (int c = 0; c < 8; ++c) g->setItem(0, c, cell(values[c]));
}

void frmOdunc::showPhoto(int t, qint64 memberId)
{
    lblFoto[size_t(t)]->show();
    showMemberPhoto(imgFoto[size_t(t)], memberId);
}

bool frmOdunc::hasPhoto(int tab) const { return !imgFoto[size_t(tab)]->isHidden(); }

int frmOdunc::kitap_sayisi(qint64 memberId) { return LoanDesk(*appDb()).openLoanCount(memberId); }

// ---------------------------------------------------------------- lists

void frmOdunc::listeYukle(int listNo, ResultSet& rows)
{
    QTableWidget* t = liste[size_t(listNo)];
    ++m_filling;
    t->setRowCount(0);
    const QDate today = Clock::today();
    const bool finesOn = liveSettings().chkGecikme;
    qint64 noProfile = 0;
    const int generalDays = loanDays(false, noProfile);
    std::map<qint64, Money> feeOfProfile; // one fee lookup per profile
    t->setRowCount(rows.count());
    int r = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++r) {
        auto* idItem = cell(rows.text(QStringLiteral("kodlistId")));
        idItem->setData(kIdRole, rows.integer(QStringLiteral("kodlistId")));
        t->setItem(r, 0, idItem);
        // The open loan of the row: the member's loan, or the copy's holder's.
        const QString loanColumn = listNo == 0 ? QStringLiteral("holderLoanId") : QStringLiteral("oduncId");
        auto* loanItem = cell(rows.text(loanColumn));
        loanItem->setData(kIdRole, rows.integer(loanColumn));
        t->setItem(r, 10, loanItem);
        // A row without a due date shows the general loan period from today; listing writes nothing.
        QDate due = parseDbDate(rows.value(QStringLiteral("gelecek")));
        if (!due.isValid()) due = today.addDays(generalDays);
        t->setItem(r, 1, cell(QLatin1Char('(') + rows.text(QStringLiteral("barkod")).trimmed() + QLatin1Char(')') +
                              rows.text(QStringLiteral("adi"))));
        t->setItem(r, 2, cell(rows.text(QStringLiteral("yazari"))));
        t->setItem(r, 3, cell(rows.text(QStringLiteral("turu"))));
        t->setItem(r, 4, cell(rows.text(QStringLiteral("dolap"))));
        QString copyNo = rows.text(QStringLiteral("kodnum"));
        if (!rows.value(QStringLiteral("yipranmis")).isNull() && rows.flag(QStringLiteral("yipranmis")))
            copyNo += QStringLiteral("(Y)");
        t->setItem(r, 5, cell(copyNo));
        const bool out = rows.flag(QStringLiteral("odunc"));
        t->setItem(r, 6, cell(out ? QStringLiteral("Dışarıda") : QStringLiteral("Mevcut")));
        t->setItem(r, 7, cell(out ? displayDate(due) : QStringLiteral("-")));
        if (!out || !finesOn) {
            t->setItem(r, 8, cell(QStringLiteral("Uygulanmayacak")));
        } else {
            qint64 profile = rows.integer(QStringLiteral("holderProfil"));
            auto it = feeOfProfile.find(profile);
            if (it == feeOfProfile.end()) {
                qint64 asked = profile;
                it = feeOfProfile.emplace(profile, lateFeePerDay(asked)).first;
            }
            t->setItem(r, 8, cell(returnFine({due, today, it->second, finesOn}).format()));
        }
        idItem->setData(kRowValueRole, out ? 0 : 1);
    }
    --m_filling;
    listeSec(listNo, 0);
}

bool frmOdunc::listeSec(int list, int row)
{
    QTableWidget* t = liste[size_t(list)];
    const bool chosen = row >= 0 && row < t->rowCount();
    ++m_filling;
    if (chosen) {
        t->setCurrentCell(row, 1);
        t->selectRow(row);
    } else {
        t->setCurrentCell(-1, -1);
        t->clearSelection();
    }
    --m_filling;
    return chosen;
}

void frmOdunc::setModeControls(bool returnMode)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtNumara[0], btnGoster[1], cmbDtVerilis, cmbDtGelis})
        w->setEnabled(!returnMode);
    if (!returnMode) btnGoster[1]->setEnabled(!txtNumara[0]->text().isEmpty());
}

void frmOdunc::liste_Click(int index)
{
    if (index < 0 || index > 2) return;
    send(DeskEvent::rowChosen(index, liste[size_t(index)]->currentRow()));
}

void frmOdunc::liste_MouseUp(int index)
{
    (void)index;
    QTableWidget* t = liste[0];
    if (t->rowCount() > 0 && t->currentRow() >= 0) t->selectRow(t->currentRow());
}

void frmOdunc::grdUye_Click(int index) { send(DeskEvent::cardClicked(index)); }

void frmOdunc::toolUyeKitaplariKapat_Click() { send(DeskEvent::pressed(DeskButton::ClosePanel)); }

void frmOdunc::toolAyarKaydet_Click() { send(DeskEvent::pressed(DeskButton::Close)); }

void frmOdunc::lblUyeUyari_Click()
{
    if (lblUyeUyari->property("tag").toString() != QLatin1String("borc") || !hasPermission(2)) return;
    msgBox(QStringLiteral("Borç yüzünden üyeliği bloke olan üyeler için") + kCrLf +
               QStringLiteral("Önce borçlu duruma düşen kitapları geri alıp daha sonra üye borcunu tahsil ediniz."),
           MsgIcon::Information);
    Form_Activate();
}

// ---------------------------------------------------------------- finders and edits

void frmOdunc::cmdBarBul_Click(int index) { send(DeskEvent::pressed(DeskButton::Finder, index)); }

void frmOdunc::btnDuzenle_Click(int index) { send(DeskEvent::pressed(DeskButton::Edit, index)); }

// ---------------------------------------------------------------- confirm

void frmOdunc::btnOnayla_Click(int index) { send(DeskEvent::pressed(DeskButton::Confirm, index)); }

// Lends the copy the desk armed to the member it armed, after the chain of checks; true
// when written. What the checks read of the member and the title is read by those ids.
bool frmOdunc::lend(qint64 copyId, qint64 memberId)
{
    const LiveSettings& s = liveSettings();
    LoanDesk desk(*appDb());
    ResultSet m = desk.memberById(memberId);
    const LoanDesk::CopyTitle book = desk.titleOfCopy(copyId);
    if (m.count() == 0 || !book.found) {
        showErrorCode(QStringLiteral("Onay001"));
        return false;
    }
    qint64 profile = m.integer(QStringLiteral("profilId"));
    const bool vip = m.flag(QStringLiteral("vip"));
    // The look-up's rules closed the membership for this opening even where that write failed.
    const bool closedByRule =
        LoanDesk::memberRule(m.flag(QStringLiteral("suresiz")), parseDbDate(m.value(QStringLiteral("bitis"))), vip,
                             overdueFine(memberId, profile), s.chkBloke, blockLimit(), Clock::today()) !=
        LoanDesk::MemberRule::None;
    LendingCase c;
    c.mayLend = hasPermission(3);
    c.mayEditMembers = hasPermission(1);
    c.memberInactive = !m.flag(QStringLiteral("aktif")) || closedByRule;
    c.memberBlocked = m.flag(QStringLiteral("bloke"));
    c.memberVip = vip;
    c.notForLoan = book.notForLoan;
    c.noPhotocopy = book.noPhotocopy;
    c.vipOnly = book.vipOnly;
    c.chkOduncVerilmez = s.chkOduncVerilmez;
    c.vipNoLimit = s.chkVip[1];
    c.generalLimitText = s.txtAyar[8];
    std::optional<int> held;
    c.openLoans = [this, &held, memberId] {
        if (!held) held = kitap_sayisi(memberId);
        return *held;
    };
    c.profileLimit = [&profile] { return maxBooksPerMember(profile); };
    c.lent = cmbDtVerilis->date();
    c.due = cmbDtGelis->date();

    for (LendingStep step = lendingCheck(c); step.kind != LendingStep::Pass;) {
        if (step.kind == LendingStep::Refuse) {
            msgBox(step.text, step.icon, MsgButtons::Ok, step.title);
            return false;
        }
        if (msgBox(step.text, step.icon, MsgButtons::YesNo, step.title) != MsgResult::Yes) return false;
        step = lendingCheck(c, 10);
    }
    if (held && *held < 0) {
        showErrorCode(QStringLiteral("Onay002"));
        return false;
    }

    switch (desk.lend({copyId, memberId, c.lent, c.due, currentUserLabel})) {
    case DeskResult::Done: return true;
    case DeskResult::NotFound: showErrorCode(QStringLiteral("Onay001")); return false;
    case DeskResult::Failed: showErrorCode(QStringLiteral("Onay002")); return false;
    }
    return false;
}

// The loan the desk armed, read again before it is written: a loan closed elsewhere
// (on the other tab, another window or computer) is refused naming its book and member.
std::optional<LoanDesk::LoanRecord> frmOdunc::openLoan(qint64 loanId, const QString& errorCode)
{
    const LoanDesk::LoanRecord loan = LoanDesk(*appDb()).loanById(loanId);
    switch (loan.state) {
    case LoanDesk::LoanRecord::Open: return loan;
    case LoanDesk::LoanRecord::Closed: msgBox(LoanDesk::closedLoanText(loan), MsgIcon::Exclamation); break;
    case LoanDesk::LoanRecord::Missing:
    case LoanDesk::LoanRecord::Failed: showErrorCode(errorCode); break;
    }
    return std::nullopt;
}

// The fine the loan charges if it comes back today.
Money frmOdunc::fineOf(const LoanDesk::LoanRecord& loan) const
{
    qint64 profile = loan.profileId;
    return returnFine({loan.due, Clock::today(), lateFeePerDay(profile), liveSettings().chkGecikme, loan.vip,
                       liveSettings().chkVip[0]});
}

// Takes back the loan the desk armed, with the fine question; true when written.
bool frmOdunc::takeBack(qint64 copyId, qint64 loanId, qint64 memberId)
{
    if (!hasPermission(2)) {
        msgBox(QStringLiteral("Kitap geri alma yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return false;
    }
    const std::optional<LoanDesk::LoanRecord> loan = openLoan(loanId, QStringLiteral("Onay001"));
    if (!loan) return false;
    if (loan->copyId != copyId || loan->memberId != memberId) {
        showErrorCode(QStringLiteral("Onay001"));
        return false;
    }
    const Money fine = fineOf(*loan);
    const FineQuestion q = fineQuestion(fine, hasPermission(4));
    MsgResult answer = MsgResult::Ok;
    const QString owed = QStringLiteral("Üyeden ") + fine.format() +
                         QStringLiteral(" gecikme bedeli tahsil edilmesi gerekiyor.") + kCrLf;
    if (q == FineQuestion::CollectOrNot) {
        answer = msgBox(owed + QStringLiteral("Tahsilatı  Şimdi Yapmak ve Kitabı Almak için EVET butonuna,") + kCrLf +
                            QStringLiteral("Tahsilatı Yapmadan Kitabı almak için HAYIR butonuna,") + kCrLf +
                            QStringLiteral("İşlemi iptal etmek için İPTAL butonuna basınız.") + kCrLf +
                            QStringLiteral("Uyarı:Lütfen kitabı almadan  EVET veya HAYIR butonlarına basmayınız."),
                        MsgIcon::Question, MsgButtons::YesNoCancel, QStringLiteral("Tahsilat"));
    } else if (q == FineQuestion::RecordOnly) {
        // A librarian who may not collect is offered only the return; the fine goes into
        // the member's debt for a colleague to collect.
        answer = msgBox(owed + QStringLiteral("Tahsilat yetkiniz bulunmadığı için gecikme bedeli üyenin borcuna eklenecek.") +
                            kCrLf + QStringLiteral("Kitabı almak için TAMAM butonuna,") + kCrLf +
                            QStringLiteral("İşlemi iptal etmek için İPTAL butonuna basınız.") + kCrLf +
                            QStringLiteral("Uyarı:Lütfen kitabı almadan  TAMAM butonuna basmayınız."),
                        MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("Tahsilat"));
    }
    const ReturnDecision decision = afterFineAnswer(q, answer);
    if (!decision.takeBack) return false;
    LoanDesk desk(*appDb());
    switch (desk.takeBack({copyId, loanId, memberId, fine, Clock::today(), currentUserLabel})) {
    case DeskResult::Done: break;
    case DeskResult::NotFound: openLoan(loanId, QStringLiteral("Onay001")); return false; // closed meanwhile: named
    case DeskResult::Failed: showErrorCode(QStringLiteral("Onay002")); return false;
    }
    if (decision.collectNow)
        windowServices().open(WindowRequest(QStringLiteral("frmTahsilat"), WindowMode::Modal)
                                  .set(QStringLiteral("kno"), memberId)
                                  .call(QStringLiteral("kayityukle"), QVariant()));
    return true;
}

// ---------------------------------------------------------------- extension

void frmOdunc::btnSureUzat_Click(int index) { send(DeskEvent::pressed(DeskButton::Extend, index)); }

// Asks for the days or the new date of the loan the desk armed and stores it (sureuzat);
// true when asked through.
bool frmOdunc::askExtension(int index, qint64 copyId, qint64 loanId)
{
    // Moving a due date is part of taking books back.
    if (!hasPermission(2)) {
        msgBox(QStringLiteral("Süre uzatma yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return false;
    }
    const std::optional<LoanDesk::LoanRecord> loan = openLoan(loanId, QStringLiteral("SureUzat001"));
    if (!loan) return false;
    if (loan->copyId != copyId) {
        showErrorCode(QStringLiteral("SureUzat001"));
        return false;
    }
    const QDate current = loan->due;
    switch (extensionGate(current, Clock::today(), liveSettings().chkGecikme)) {
    case ExtensionGate::Ask: break;
    case ExtensionGate::NoDueDate: return false;
    case ExtensionGate::LateWithFines:
        msgBox(QStringLiteral("Kitabın geri getirme süresi dolduğu ve gecikme bedeli tahsili gerektiği için süre "
                              "uzatılamaz. Lütfen kitabı geri alma işlemi uygulayınız"),
               MsgIcon::Critical);
        return false;
    }
    const std::optional<QString> typed = askDays();
    if (!typed) return false;
    const QString title = QStringLiteral("Süre Uzat");
    const ExtensionAnswer a = readExtension(*typed, current, Clock::today());
    // No extension is longer than the longest loan a profile allows.
    if (a.kind == ExtensionAnswer::Days || a.kind == ExtensionAnswer::Date) {
        const int longest = longestLoanDays();
        if (a.days > longest) {
            // What may be given: the longest loan the library allows now, counted from the due
            // date this loan has, and the latest date that makes.
            const QString most = QStringLiteral("bir seferde en fazla ") + QString::number(longest) +
                                 QStringLiteral(" gün uzatılabilir (bugün izin verilen en uzun ödünç süresi), yani en geç ") +
                                 displayDate(current.addDays(longest)) + QStringLiteral(" tarihine. ");
            msgBox(a.kind == ExtensionAnswer::Days
                       ? QString(QStringLiteral("Süre ") + typed->trimmed() + QStringLiteral(" gün uzatılamaz: ") + most +
                                 QStringLiteral("Lütfen daha kısa bir süre giriniz."))
                       : QStringLiteral("Süre ") + typed->trimmed() + QStringLiteral(" tarihine uzatılamaz: bu ") +
                             QString::number(a.days) + QStringLiteral(" gün demek, ") + most +
                             QStringLiteral("Lütfen daha yakın bir tarih giriniz."),
                   MsgIcon::Exclamation);
            return false;
        }
    }
    m_extendCopy = copyId;
    m_extendLoan = loanId;
    switch (a.kind) {
    case ExtensionAnswer::Nothing: return false;
    case ExtensionAnswer::Date:
        if (msgBox(QString::number(a.days) +
                       QStringLiteral(" gün süre ile geri getirme tarihi ertelenecek.Devam Etmek İstiyormununuz"),
                   MsgIcon::Question, MsgButtons::YesNo, title) != MsgResult::Yes)
            return false;
        sureuzat(a.newDue, index);
        return true;
    case ExtensionAnswer::Days:
        if (msgBox(QStringLiteral("yeni iade tarihi ") + displayDate(a.newDue) +
                       QStringLiteral(" olarak değiştirilecek.Devam Etmek İstiyormununuz"),
                   MsgIcon::Question, MsgButtons::YesNo, title) != MsgResult::Yes)
            return false;
        sureuzat(a.newDue, index);
        return true;
    case ExtensionAnswer::NotLater:
        msgBox(QStringLiteral("Girdiğiniz tarih, geri getireceği tarihten daha önceki bir tarih veya aynı tarih. "
                              "Lütfen Yeniden giriş yapınız"),
               MsgIcon::Exclamation);
        return false;
    case ExtensionAnswer::Invalid:
        msgBox(QStringLiteral("Lütfen geçerli bir tarih veya süre giriniz"), MsgIcon::Exclamation);
        return false;
    }
    return false;
}

// The extension's box. A scanner's run into it (a pupil's card read while it is open) is
// no answer: its keys are put back and its Enter answers nothing.
std::optional<QString> frmOdunc::askDays()
{
    ScanTrack scan;
    DaysBoxGuard guard(scan);
    return dialogs().input(
        QStringLiteral("Kaç gün uzatacağınızı rakamla veya (gg/aa/yyyy) olarak geri getirilecek yeni tarihi giriniz"),
        QStringLiteral("Süre Uzat"), QString(), this);
}

int frmOdunc::longestLoanDays()
{
    qint64 none = 0;
    int longest = std::max(loanDays(false, none), loanDays(true, none));
    return std::max<int>(longest, int(std::min<qint64>(LoanDesk(*appDb()).longestProfileLoan(), 32767)));
}

// Stores the new due date of the loan the desk armed for the extension on this tab; the
// desk then shows the tab again.
void frmOdunc::sureuzat(const QDate& yenisure, int index)
{
    if (index != 0 && index != 1) return;
    LoanDesk desk(*appDb());
    switch (desk.extend(m_extendCopy, m_extendLoan, yenisure)) {
    case DeskResult::Done: break;
    case DeskResult::NotFound: openLoan(m_extendLoan, QStringLiteral("SureUzat001")); return;
    case DeskResult::Failed: showErrorCode(QStringLiteral("SureUzat002")); return;
    }
    m_extended = true;
    send(DeskEvent::outcome(DeskAction::Extend, index, true));
}

// ---------------------------------------------------------------- keys

bool frmOdunc::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    return send(DeskEvent::keyPress(key, modifiers, QString(), focusOf(QApplication::focusWidget()))).taken;
}

// The Enter of a scanner's run on a control the flow does not know: the control gets back
// what it held, and the run is sent on as keys of a scanner's run there, which the flow
// puts into the tab's box and reads as a scan.
bool frmOdunc::scanOnControl(QWidget* w, const QKeyEvent* key)
{
    if (!m_scan->enterOfScan(w, key)) return false;
    const DeskFocus at = focusOf(w);
    if (at != DeskFocus::Other && at != DeskFocus::List2) {
        // The Enter of a scanner's run in a number box: the box reads a scan.
        m_boxScanned = at == DeskFocus::BookBox || at == DeskFocus::MemberBox0 || at == DeskFocus::MemberBox1;
        return false;
    }
    const QString text = m_scan->text;
    ++m_filling;
    restoreControl(w, m_scan->value);
    --m_filling;
    m_scan->control = nullptr;
    if (text.isEmpty()) return true;
    send(DeskEvent::keyPress(0, Qt::NoModifier, text.left(1), at, true));
    QWidget* now = QApplication::focusWidget();
    if (now == w) return true; // nothing took it: dropped, as the control keeps its value
    if (auto* box = qobject_cast<QLineEdit*>(now)) box->insert(text.mid(1));
    send(DeskEvent::keyPress(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), focusOf(now), true));
    return true;
}

bool frmOdunc::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!m_loaded || !qobject_cast<QWidget*>(watched)) break;
        auto* ke = static_cast<QKeyEvent*>(event);
        // Each key once, where it was sent (a key a control ignores comes by its parents too).
        if (watched == QApplication::focusWidget() && scanOnControl(static_cast<QWidget*>(watched), ke)) return true;
        // An Enter in a box that ends a scanner's run reads the box as a scanner's code.
        const bool scanEnter = std::exchange(m_boxScanned, false);
        const bool taken =
            send(DeskEvent::keyPress(ke->key(), ke->modifiers(), ke->text(), focusOf(watched), scanEnter)).taken;
        if (taken) return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        if (watched == tabOdunc->tabBar()) tabOdunc_MouseUp();
        else if (watched == liste[0]->viewport()) liste_MouseUp(0);
        else if (watched == lblUyeUyari) lblUyeUyari_Click();
        break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vk
