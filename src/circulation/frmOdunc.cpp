#include "circulation/frmOdunc.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmKitapKayit.h"
#include "circulation/LendingChecks.h"
#include "circulation/LoanDesk.h"
#include "circulation/MemberPhoto.h"
#include "main/frmAra.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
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
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <set>

namespace vk {

namespace {

constexpr int kTwip = 15; // twips to a pixel at 96 dpi
constexpr int kRowValueRole = Qt::UserRole + 1; // 0 the copy is out, 1 it is in
constexpr int kIdRole = Qt::UserRole;           // ids and the fine in kuruş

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

// An answer to the extension question read as a date: day, month and year with ".",
// "/" or "-" between them (a two-digit year is in this century), or day and month of
// the current year.
QDate readExtensionDate(const QString& answer)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*([./-])\\s*(\\d{1,2})(?:\\s*\\2\\s*(\\d{2}|\\d{4}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(answer);
    if (!m.hasMatch()) return {};
    int year = Clock::today().year();
    if (m.capturedLength(4) == 4) year = m.captured(4).toInt();
    else if (m.capturedLength(4) == 2) year = 2000 + m.captured(4).toInt();
    return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
}

// An answer read as a whole number of days; nothing for other text.
std::optional<qint64> readDays(const QString& answer)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d{1,6}\\s*$"));
    if (!re.match(answer).hasMatch()) return std::nullopt;
    return answer.trimmed().toLongLong();
}

} // namespace

frmOdunc::frmOdunc(QWidget* parent) : QDialog(parent)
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
    txtBarkod->setMaxLength(13);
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
    auto* listNotes = new QHBoxLayout;
    listNotes->addWidget(new QLabel(QStringLiteral("(Y: Yıpranmış Kitaplar)")));
    listNotes->addWidget(lblUyari, 1);

    // Lower part: the member and the lending frame, with the member's books panel over it.
    txtNumara[0] = new QLineEdit;
    txtNumara[0]->setMaxLength(13);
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
    txtNumara[1]->setMaxLength(13);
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
    auto* main = new QVBoxLayout(this);
    main->addWidget(toolAyarKaydet);
    main->addWidget(tabOdunc, 1);

    // ---------------------------------------------------------------- wiring
    for (int i = 0; i < 3; ++i) {
        connect(btnGoster[size_t(i)], &QPushButton::clicked, this, [this, i] { btnGoster_Click(i); });
        connect(btnDuzenle[size_t(i)], &QPushButton::clicked, this, [this, i] { btnDuzenle_Click(i); });
        connect(cmdBarBulButton[size_t(i)], &QAction::triggered, this, [this, i] { cmdBarBul_Click(i); });
        connect(liste[size_t(i)], &QTableWidget::cellClicked, this, [this, i] { rowChosen(i); });
        // Moving along a list with the keys chooses the row as a click does.
        connect(liste[size_t(i)], &QTableWidget::currentCellChanged, this, [this, i](int row, int, int previous) {
            if (!m_filling && row >= 0 && row != previous && QApplication::mouseButtons() == Qt::NoButton)
                rowChosen(i);
        });
        liste[size_t(i)]->viewport()->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        connect(btnOnayla[size_t(i)], &QPushButton::clicked, this, [this, i] { btnOnayla_Click(i); });
        connect(btnSureUzat[size_t(i)], &QPushButton::clicked, this, [this, i] { btnSureUzat_Click(i); });
        connect(grdUye[size_t(i)], &QTableWidget::cellClicked, this, [this, i] { grdUye_Click(i); });
        connect(txtNumara[size_t(i)], &QLineEdit::textChanged, this,
                [this] { btnGoster[1]->setEnabled(!txtNumara[0]->text().isEmpty()); });
    }
    // Whatever the librarian types into a number box is a new look-up in the making:
    // Enter no longer confirms what the tab shows, wherever the focus goes meanwhile.
    for (QLineEdit* box : {txtBarkod, txtSira, txtNumara[0], txtNumara[1]})
        connect(box, &QLineEdit::textEdited, this, [this, box] { m_armed[box == txtNumara[1] ? 1 : 0] = false; });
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
    m_loaded = true;
    ++m_suppressFocus;
    const QString group = liveSettings().chkSinif == 1 ? QStringLiteral("Sınıfı") : QStringLiteral("Grubu");
    for (QTableWidget* g : grdUye)
        g->setHorizontalHeaderLabels({QString(), QStringLiteral("Numarası"), QStringLiteral("Adı"),
                                      QStringLiteral("Soyadı"), group, QStringLiteral("Üye Borcu"),
                                      QStringLiteral("Durum"), QStringLiteral("VIP")});
    // A new opening: nothing of an earlier one stays.
    loanDeskReturnMode = false;
    loanDeskCopyId = {};
    loanDeskLoanId = {};
    loanDeskBookId = 0;
    loanDeskBookNoPhotocopy = loanDeskBookNotForLoan = loanDeskBookVipOnly = false;
    loanDeskMemberId = {};
    loanDeskMemberProfileId = {};
    loanDeskMemberVip = {};
    loanDeskMemberInactive = {};
    loanDeskMemberBlocked = {};
    liste[2]->setRowCount(0);
    cerKitap->hide();
    lblUyari->clear();
    lblUyari->hide();
    lblUyeUyari->hide();
    lblGecikme[0]->clear();
    fineAmount = {};
    tabOdunc->setCurrentIndex(1);
    temizle();
    tabOdunc->setCurrentIndex(0);
    temizle();
    btnOnayla[0]->setText(kLendCaption);
    btnSureUzat[0]->hide();
    setModeControls(false);
    btnGoster[1]->setEnabled(false);

    const QDate today = Clock::today();
    cmbDtVerilis->setDate(today);
    qint64 noProfile = 0;
    cmbDtGelis->setDate(today.addDays(loanDays(false, noProfile)));
    gunHesabi();
    chkBarkodKitap->setChecked(liveSettings().chkBarkodKitap);
    chkBarkodUye->setChecked(liveSettings().chkBarkodUye);
    btnSureUzat[1]->setVisible(liveSettings().chkSureUzat);
    --m_suppressFocus;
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

// The focus goes where the last look-up put it: on the confirm button while the tab
// shows what it would act on and nothing was typed since; on tab 0 with a copy to lend
// and no member yet, into the member number box for the card; else into the tab's
// number box. Activation after any box or window (a message, the record finder, the
// collection window) so leaves Enter and the next scan doing what they did before.
void frmOdunc::Form_Activate()
{
    const int t = shownTab();
    if (m_armed[size_t(t)] && btnOnayla[size_t(t)]->isEnabled()) btnOnayla[size_t(t)]->setFocus();
    else if (t == 1) txtNumara[1]->setFocus();
    else if (liste[0]->rowCount() > 0 && liste[0]->currentRow() < 0) liste[0]->setFocus(); // a copy to pick
    else if (liste[0]->rowCount() > 0 && grdUye[0]->rowCount() == 0 && chkBarkodKitap->isChecked() &&
             txtNumara[0]->isEnabled())
        txtNumara[0]->setFocus();
    else txtBarkod->setFocus();
}

void frmOdunc::tabOdunc_MouseUp() { Form_Activate(); }

int frmOdunc::shownTab() const { return tabOdunc->currentIndex() == 1 ? 1 : 0; }

void frmOdunc::temizle()
{
    const int t = shownTab();
    liste[size_t(t)]->setRowCount(0);
    grdUye[size_t(t)]->setRowCount(0);
    for (QPushButton* b : btnDuzenle) b->hide();
    if (t == 0) {
        txtBarkod->clear();
        txtSira->clear();
    }
    txtNumara[size_t(t)]->clear();
    lblGecikme[1]->clear();
    fineAmount[1] = Money();
    lblUser->setText(currentUserLabel);
    for (int i = 0; i < 2; ++i) {
        btnOnayla[size_t(i)]->setEnabled(false);
        btnSureUzat[size_t(i)]->setEnabled(false);
    }
    imgFoto[size_t(t)]->clear();
    imgFoto[size_t(t)]->hide();
    lblFoto[size_t(t)]->show();
    loanDeskLookupText[size_t(t)].clear();
    if (t == 0) loanDeskLookupCopyNo.clear();
    m_armed[size_t(t)] = false;
    m_scanBox = nullptr;
    if (t == 0) m_cardIsHolder = false;
}

void frmOdunc::gunHesabi()
{
    lblGunSay->setText(QString::number(cmbDtVerilis->date().daysTo(cmbDtGelis->date())) + QStringLiteral("\nGün"));
}

// ---------------------------------------------------------------- entry points

void frmOdunc::bul(int index)
{
    if (!m_loaded) Form_Load();
    btnGoster_Click(index);
}

void frmOdunc::islemyap(quint8 islem)
{
    if (islem <= 2) bul(islem);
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

// ---------------------------------------------------------------- lookups

void frmOdunc::btnGoster_Click(int index)
{
    m_scanBox = nullptr;
    if (index == 0) bookLookup();
    else if (index == 1 || index == 2) memberLookup(index - 1);
}

bool frmOdunc::lookupFound(Match match, const QString& errorCode, const QString& manyText, const QString& noneText)
{
    switch (match) {
    case Match::One: return true;
    case Match::Failed: showErrorCode(errorCode); break;
    case Match::Many:
        // An identifier names one record; the desk never guesses among several.
        msgBox(manyText, MsgIcon::Exclamation);
        break;
    case Match::None:
        msgBox(noneText, MsgIcon::Exclamation);
        temizle();
        break;
    }
    // A number was typed since the last look-up and named nothing: Enter no longer
    // confirms what the tab still shows. After the message the scanner goes on with
    // the next number.
    m_armed[size_t(shownTab())] = false;
    Form_Activate();
    return false;
}

void frmOdunc::bookLookup()
{
    loanDeskLookupText[0] = txtBarkod->text();
    loanDeskLookupCopyNo = txtSira->text();
    loanDeskBookVipOnly = loanDeskBookNoPhotocopy = loanDeskBookNotForLoan = false;
    lblUyari->hide();

    LoanDesk desk(*appDb());
    ResultSet rows;
    QString n;
    const Match found = findBook(txtBarkod->text(), txtSira->text().trimmed(), rows, &n);
    txtBarkod->setText(n);
    if (!lookupFound(found, QStringLiteral("Bul001"),
                     QStringLiteral("Bu barkod numarası birden fazla kitap kaydında bulunuyor. "
                                    "Lütfen kitabı Kitap Bul [F3] ile seçiniz."),
                     QStringLiteral("Kitap Bulunamadı")))
        return;

    rows.moveFirst();
    loanDeskBookId = rows.integer(QStringLiteral("kitapId"));
    QString warning;
    if (rows.flag(QStringLiteral("vip"))) {
        warning += QStringLiteral("Bu kitabı sadece VIP üyeler alabilir.\n");
        loanDeskBookVipOnly = true;
    }
    if (rows.flag(QStringLiteral("fotokopi"))) {
        warning += QStringLiteral(" Bu kitap fotokopi için verilemez.");
        loanDeskBookNoPhotocopy = true;
    }
    if (rows.flag(QStringLiteral("sabit"))) {
        warning += QStringLiteral(" Bu kitap ödünç verilemez.");
        loanDeskBookNotForLoan = true;
    }
    lblUyari->setText(warning);
    lblUyari->setVisible(loanDeskBookVipOnly || loanDeskBookNoPhotocopy || loanDeskBookNotForLoan);

    listeYukle(0, rows);
    txtBarkod->clear();
    txtSira->clear();
    int out = 0;
    for (int r = 0; r < liste[0]->rowCount(); ++r)
        if (cellData(liste[0], r, 0, kRowValueRole).toInt() == 0) ++out;
    if (out > 1) {
        chooseNoCopy();
    } else {
        loanDeskCopyId[0] = cellData(liste[0], 0, 0, kIdRole).toLongLong();
        liste_Click(0);
    }
    btnDuzenle[0]->setVisible(hasPermission(0));
    commonEnd(0);
}

void frmOdunc::memberLookup(int t)
{
    if (t == 0 && liste[0]->rowCount() == 0) {
        if (hasPermission(2)) {
            txtNumara[1]->setText(txtNumara[0]->text());
            txtNumara[0]->clear();
            tabOdunc->setCurrentIndex(1);
            memberLookup(1);
        } else {
            msgBox(QStringLiteral("Lütfen önce işlem yapacağınız kitabı seçiniz."), MsgIcon::Exclamation);
            txtBarkod->setFocus();
        }
        return;
    }
    QLineEdit* box = txtNumara[size_t(t)];
    if (t == 1) loanDeskLookupText[1] = box->text();
    else m_cardIsHolder = false; // yukle marks its holder afterwards
    lblUyeUyari->hide();

    // A number is looked up as typed first (a card of letters or leading zeros shows its
    // number as stored), then in its stored form under the reader option.
    LoanDesk desk(*appDb());
    ResultSet m;
    QString number;
    const Match found = findMember(box->text(), m, &number);
    if (chkBarkodUye->isChecked()) {
        const QStringList forms = memberNumberLookups(box->text(), true);
        box->setText(found == Match::None ? forms.last() : number);
    }
    if (!lookupFound(found, QStringLiteral("Bul002"),
                     QStringLiteral("Bu üye numarası birden fazla üye kaydında bulunuyor. Lütfen üyeyi Üye Bul ile seçiniz."),
                     QStringLiteral("Üye Kaydı Bulunamadı")))
        return;

    const qint64 id = m.integer(QStringLiteral("id"));
    const bool vip = m.flag(QStringLiteral("vip"));
    qint64 profile = m.integer(QStringLiteral("profilId"));
    bool active = m.flag(QStringLiteral("aktif"));
    const QDate today = Clock::today();
    // The running fines: the debt rule and the card's debt column read them.
    const Money running = overdueFine(id, profile);
    loanDeskMemberProfileId[size_t(t)] = profile;

    const auto rule = LoanDesk::memberRule(m.flag(QStringLiteral("suresiz")), parseDbDate(m.value(QStringLiteral("bitis"))),
                                           vip, running, liveSettings().chkBloke, blockLimit(), today);
    if (rule != LoanDesk::MemberRule::None) {
        if (active && !desk.deactivateMember(id)) {
            showErrorCode(QStringLiteral("Bul003"));
            return;
        }
        active = false;
    }
    if (rule == LoanDesk::MemberRule::Expired) {
        lblUyeUyari->setText(QStringLiteral("Bu Üyeninin Üyelik Süresi Sona Erdi.") +
                             (hasPermission(1) ? QStringLiteral("Uzatmak için Düzenle butonuna basınız")
                                               : QStringLiteral("Yeniden Uzatmak İçin Kütüphane Yöneticinizle Görüşünüz")));
        lblUyeUyari->setProperty("tag", QStringLiteral("süre"));
        lblUyeUyari->show();
    } else if (rule == LoanDesk::MemberRule::DebtBlocked && t == 0) {
        const bool mayTakeBack = hasPermission(2);
        lblUyeUyari->setText(
            QStringLiteral("Bu Üyeninin Üyeliği borcu nedeniyle bloke olmuştur.Bu üyeye Kitap verilemez.") +
            (mayTakeBack ? QStringLiteral("Talimatlar için tıklayınız") : QString()));
        lblUyeUyari->setProperty("tag", mayTakeBack ? QStringLiteral("borc") : QString());
        lblUyeUyari->show();
    }

    fillMemberCard(t, m, vip ? Money() : running, active);
    showPhoto(t, id);

    loanDeskMemberId[size_t(t)] = id;
    loanDeskMemberBlocked[size_t(t)] = m.flag(QStringLiteral("bloke"));
    loanDeskMemberInactive[size_t(t)] = !active;
    loanDeskMemberVip[size_t(t)] = vip;
    // Only the lending tab's own member sets its due date.
    if (t == 0) proposeDueDate(0);
    btnDuzenle[size_t(t + 1)]->setVisible(hasPermission(1));

    if (t == 1) {
        ResultSet loans = desk.memberLoans(id, false);
        listeYukle(1, loans);
        if (liste[1]->rowCount() > 0) liste_Click(1);
    }
    if (chkBarkodUye->isChecked()) box->clear();
    commonEnd(t);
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

void frmOdunc::proposeDueDate(int t)
{
    qint64 profile = loanDeskMemberProfileId[size_t(t)];
    int days = 0;
    if (loanDeskMemberVip[size_t(t)]) {
        qint64 none = 0;
        days = loanDays(true, none);
    } else if (profile >= 1) {
        days = loanDays(false, profile);
        loanDeskMemberProfileId[size_t(t)] = profile;
    } else {
        qint64 none = 0;
        days = loanDays(false, none);
    }
    cmbDtGelis->setDate(cmbDtVerilis->date().addDays(days));
    gunHesabi();
}

void frmOdunc::commonEnd(int tab)
{
    const bool ready = liste[size_t(tab)]->currentRow() >= 0 && grdUye[size_t(tab)]->rowCount() > 0;
    btnOnayla[size_t(tab)]->setEnabled(ready);
    btnSureUzat[size_t(tab)]->setEnabled(ready);
    // With copy and member on the tab, Enter confirms: a scanner user goes on without
    // the mouse. With a copy to lend alone, the member's card is scanned next.
    m_armed[size_t(tab)] = ready;
    if (shownTab() == tab) Form_Activate();
}

Match frmOdunc::findBook(const QString& typed, const QString& copyNo, ResultSet& rows, QString* stored)
{
    return LoanDesk(*appDb()).titleCopies(bookBarcodeLookups(typed, chkBarkodKitap->isChecked()), copyNo, rows, stored);
}

Match frmOdunc::findMember(const QString& typed, ResultSet& row, QString* stored)
{
    return LoanDesk(*appDb()).memberByNumber(memberNumberLookups(typed, chkBarkodUye->isChecked()), row, stored);
}

bool frmOdunc::startScan(int tab, const QString& text)
{
    QLineEdit* box = tab == 0 ? txtBarkod : txtNumara[1];
    if (m_scanBox != box) {
        box->clear();
        if (tab == 0) txtSira->clear();
        m_scanBox = box;
    }
    m_armed[size_t(tab)] = false;
    box->setFocus();
    box->insert(text);
    return true;
}

// A number scanned over a confirm button is looked up as what it names: on the lending
// tab a book first, a member's card when no book has that number; on the return tab a
// member first, a book (on the lending tab) when no member has it. A number that names
// nothing goes to the tab's own look-up, which says so.
void frmOdunc::takeScan(int tab)
{
    m_scanBox = nullptr;
    QLineEdit* box = tab == 0 ? txtBarkod : txtNumara[1];
    const QString text = box->text();
    ResultSet rows;
    QString stored;
    if (tab == 0) {
        ResultSet m;
        const Match member = findBook(text, QString(), rows, &stored) == Match::None ? findMember(text, m, &stored)
                                                                                     : Match::None;
        if (member != Match::None) {
            box->clear();
            memberScanOnBookTab(text, member == Match::One ? m.integer(QStringLiteral("id")) : 0);
            return;
        }
        btnGoster_Click(0);
        return;
    }
    if (findMember(text, rows, &stored) == Match::None && findBook(text, QString(), rows, &stored) != Match::None) {
        box->clear();
        tabOdunc->setCurrentIndex(0);
        txtBarkod->setText(text);
        txtSira->clear();
        btnGoster_Click(0);
        return;
    }
    btnGoster_Click(2);
}

// A member's card scanned while the lending tab shows a title to take back. The card of
// a member who holds one of the listed copies picks that copy and arms its return: it
// lends nothing. Another member is to borrow the title: the holder of a copy that is
// out is never replaced, the first copy that is in is chosen for the loan; with none
// in, the card is looked up as on an empty tab.
void frmOdunc::memberScanOnBookTab(const QString& text, qint64 memberId)
{
    if (loanDeskReturnMode) {
        QTableWidget* t = liste[0];
        std::set<qint64> held;
        ResultSet loans = LoanDesk(*appDb()).memberLoans(memberId, false);
        for (loans.moveFirst(); !loans.eof(); loans.moveNext()) held.insert(loans.integer(QStringLiteral("kodlistId")));
        int pick = -1;
        for (int r = 0; r < t->rowCount() && pick < 0; ++r)
            if (cellData(t, r, 0, kRowValueRole).toInt() == 0 && held.count(cellData(t, r, 0, kIdRole).toLongLong()))
                pick = r;
        for (int r = 0; r < t->rowCount() && pick < 0; ++r)
            if (cellData(t, r, 0, kRowValueRole).toInt() == 1) pick = r;
        if (pick < 0) {
            temizle();
        } else {
            ++m_filling;
            t->setCurrentCell(pick, 1);
            --m_filling;
            liste_Click(0);
            if (loanDeskReturnMode) { // her own copy: yukle has shown her and armed its return
                commonEnd(0);
                return;
            }
        }
    }
    txtNumara[0]->setText(text);
    btnGoster_Click(1);
}

void frmOdunc::chooseNoCopy()
{
    if (m_cardIsHolder) dropHolderCard();
    ++m_filling;
    liste[0]->setCurrentCell(-1, -1);
    liste[0]->clearSelection();
    --m_filling;
    loanDeskCopyId[0] = 0;
    loanDeskLoanId[0] = 0;
    loanDeskReturnMode = true;
    btnOnayla[0]->setText(kReturnCaption);
    btnSureUzat[0]->setVisible(liveSettings().chkSureUzat);
    setModeControls(true);
    lblGecikme[0]->clear();
    fineAmount[0] = Money();
}

void frmOdunc::dropHolderCard()
{
    m_cardIsHolder = false;
    grdUye[0]->setRowCount(0);
    imgFoto[0]->clear();
    imgFoto[0]->hide();
    lblFoto[0]->show();
    txtNumara[0]->clear();
    btnDuzenle[1]->hide();
    lblUyeUyari->hide();
    cerKitap->hide();
    loanDeskMemberId[0] = 0;
    loanDeskMemberProfileId[0] = 0;
    loanDeskMemberVip[0] = loanDeskMemberInactive[0] = loanDeskMemberBlocked[0] = false;
    btnOnayla[0]->setEnabled(false);
    btnSureUzat[0]->setEnabled(false);
    m_armed[0] = false;
}

void frmOdunc::rowChosen(int index)
{
    if (index != 0 && index != 1) return;
    liste_Click(index);
    const size_t i = size_t(index);
    const bool ready = liste[i]->currentRow() >= 0 && grdUye[i]->rowCount() > 0;
    btnOnayla[i]->setEnabled(ready);
    btnSureUzat[i]->setEnabled(ready);
    m_armed[i] = ready;
    if (shownTab() != index) return;
    if (ready) btnOnayla[i]->setFocus();
    else liste[i]->setFocus();
}

void frmOdunc::moveChoice(int tab, int step)
{
    QTableWidget* t = liste[size_t(tab)];
    if (t->rowCount() == 0) return;
    const int row = std::clamp(t->currentRow() < 0 ? 0 : t->currentRow() + step, 0, t->rowCount() - 1);
    if (row != t->currentRow()) t->setCurrentCell(row, 1); // chooses it (currentCellChanged)
}

void frmOdunc::yukle()
{
    LoanDesk desk(*appDb());
    ResultSet loan = desk.openLoanOfCopy(loanDeskCopyId[0]);
    if (loan.count() == 0) return;
    loanDeskLoanId[0] = loan.integer(QStringLiteral("id"));
    txtNumara[0]->setText(loan.text(QStringLiteral("numara")));
    lblUser->setText(loan.text(QStringLiteral("veren")));
    cmbDtVerilis->setDate(parseDbDate(loan.value(QStringLiteral("verilis"))));
    memberLookup(0);
    m_cardIsHolder = grdUye[0]->rowCount() > 0;
}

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
        if (listNo == 1) {
            auto* loanItem = cell(rows.text(QStringLiteral("oduncId")));
            loanItem->setData(kIdRole, rows.integer(QStringLiteral("oduncId")));
            t->setItem(r, 10, loanItem);
        }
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
        Money fine;
        if (!out || !finesOn) {
            t->setItem(r, 8, cell(QStringLiteral("Uygulanmayacak")));
        } else {
            qint64 profile = rows.integer(QStringLiteral("holderProfil"));
            auto it = feeOfProfile.find(profile);
            if (it == feeOfProfile.end()) {
                qint64 asked = profile;
                it = feeOfProfile.emplace(profile, lateFeePerDay(asked)).first;
            }
            fine = lateFine(due, today, it->second);
            t->setItem(r, 8, cell(fine.format()));
        }
        auto* fineItem = cell(fine.kurus() == 0 ? QStringLiteral("0") : fine.formatNumber());
        fineItem->setData(kIdRole, fine.kurus());
        t->setItem(r, 9, fineItem);
        idItem->setData(kRowValueRole, out ? 0 : 1);
    }
    if (t->rowCount() > 0) t->setCurrentCell(0, 1);
    --m_filling;
}

void frmOdunc::setModeControls(bool returnMode)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtNumara[0], btnGoster[1], cmbDtVerilis, cmbDtGelis})
        w->setEnabled(!returnMode);
    if (!returnMode) btnGoster[1]->setEnabled(!txtNumara[0]->text().isEmpty());
    cmdBarBulButton[1]->setEnabled(!returnMode);
}

void frmOdunc::liste_Click(int index)
{
    if (index == 2 || index < 0 || index > 2) return;
    QTableWidget* t = liste[size_t(index)];
    if (t->rowCount() == 0) return;
    int row = t->currentRow();
    if (row < 0) row = 0;
    loanDeskCopyId[size_t(index)] = cellData(t, row, 0, kIdRole).toLongLong();
    if (index == 0) {
        loanDeskReturnMode = cellData(t, row, 0, kRowValueRole).toInt() == 0;
        btnOnayla[0]->setText(loanDeskReturnMode ? kReturnCaption : kLendCaption);
        btnSureUzat[0]->setVisible(liveSettings().chkSureUzat && loanDeskReturnMode);
        if (!loanDeskReturnMode) {
            // The holder of the copy shown before does not borrow this one: a card is scanned.
            if (m_cardIsHolder) dropHolderCard();
            lblUser->setText(currentUserLabel);
            cmbDtVerilis->setDate(Clock::today());
            // A member already on the tab keeps his own loan period.
            if (grdUye[0]->rowCount() > 0) {
                proposeDueDate(0);
            } else {
                qint64 none = 0;
                cmbDtGelis->setDate(cmbDtVerilis->date().addDays(loanDays(false, none)));
            }
            txtNumara[0]->clear();
        } else {
            yukle();
        }
        setModeControls(loanDeskReturnMode);
    }
    fineAmount[size_t(index)] = Money();
    if (index == 1) loanDeskLoanId[1] = cellData(t, row, 10, kIdRole).toLongLong();
    if (!(loanDeskMemberVip[size_t(index)] && liveSettings().chkVip[0])) {
        lblGecikme[size_t(index)]->setText(cellText(t, row, 8));
        fineAmount[size_t(index)] = Money::fromKurus(cellData(t, row, 9, kIdRole).toLongLong());
    } else {
        lblGecikme[size_t(index)]->setText(Money().format());
    }
    t->selectRow(row);
}

void frmOdunc::liste_MouseUp(int index)
{
    (void)index;
    QTableWidget* t = liste[0];
    if (t->rowCount() > 0 && t->currentRow() >= 0) t->selectRow(t->currentRow());
}

void frmOdunc::grdUye_Click(int index)
{
    if (index != 0 || grdUye[0]->rowCount() == 0) return;
    ResultSet rows = LoanDesk(*appDb()).memberLoans(loanDeskMemberId[0], true);
    listeYukle(2, rows);
    cerKitap->show();
    cerKitap->raise();
}

void frmOdunc::toolUyeKitaplariKapat_Click() { cerKitap->hide(); }

void frmOdunc::toolAyarKaydet_Click() { done(QDialog::Rejected); }

void frmOdunc::lblUyeUyari_Click()
{
    if (lblUyeUyari->property("tag").toString() != QLatin1String("borc") || !hasPermission(2)) return;
    msgBox(QStringLiteral("Borç yüzünden üyeliği bloke olan üyeler için") + kCrLf +
               QStringLiteral("Önce borçlu duruma düşen kitapları geri alıp daha sonra üye borcunu tahsil ediniz."),
           MsgIcon::Information);
    Form_Activate();
}

// ---------------------------------------------------------------- finders and edits

void frmOdunc::cmdBarBul_Click(int index)
{
    if (index == 0) frmAra::open(this, 1, 1);
    else if (index == 1 || index == 2) frmAra::open(this, 2, quint8(index));
}

void frmOdunc::btnDuzenle_Click(int index)
{
    LoanDesk desk(*appDb());
    if (index == 0) {
        if (!hasPermission(0)) return;
        windowServices().open(bookEntryRequest(loanDeskBookId, form<frmKitapKayit>().frmTip), this);
        const QString stored = desk.titleBarcode(loanDeskBookId);
        txtBarkod->setText(bookLookupText(stored, chkBarkodKitap->isChecked()));
        txtSira->setText(loanDeskLookupCopyNo);
        btnGoster_Click(0);
        return;
    }
    if (index != 1 && index != 2) return;
    if (!hasPermission(1)) return;
    const qint64 id = loanDeskMemberId[size_t(index - 1)];
    windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Modal)
                              .set(QStringLiteral("frmTip"), QStringLiteral("frmOdunc"))
                              .set(QStringLiteral("kno"), id)
                              .set(QStringLiteral("kayitDuzenle"), true));
    txtNumara[size_t(index - 1)]->setText(desk.memberNumber(id));
    const bool holder = index == 1 && m_cardIsHolder;
    btnGoster_Click(index);
    if (holder) m_cardIsHolder = grdUye[0]->rowCount() > 0;
}

// ---------------------------------------------------------------- confirm

void frmOdunc::btnOnayla_Click(int index)
{
    if (index == 0 && !loanDeskReturnMode) lend();
    else if (index == 0 || index == 1) takeBack(index);
    else return;
    // Whatever came of it (done, refused, cancelled, a collection window closed), the
    // next scan goes into the tab's number box: the confirm button it was pressed on is
    // disabled or the tab cleared by now.
    Form_Activate();
}

void frmOdunc::lend()
{
    const LiveSettings& s = liveSettings();
    LendingCase c;
    c.mayLend = hasPermission(3);
    c.mayEditMembers = hasPermission(1);
    c.memberInactive = loanDeskMemberInactive[0];
    c.memberBlocked = loanDeskMemberBlocked[0];
    c.memberVip = loanDeskMemberVip[0];
    c.notForLoan = loanDeskBookNotForLoan;
    c.noPhotocopy = loanDeskBookNoPhotocopy;
    c.vipOnly = loanDeskBookVipOnly;
    c.chkOduncVerilmez = s.chkOduncVerilmez;
    c.vipNoLimit = s.chkVip[1];
    c.generalLimitText = s.txtAyar[8];
    std::optional<int> held;
    c.openLoans = [this, &held] {
        if (!held) held = kitap_sayisi(loanDeskMemberId[0]);
        return *held;
    };
    c.profileLimit = [this] {
        qint64 profile = loanDeskMemberProfileId[0];
        const int limit = maxBooksPerMember(profile);
        loanDeskMemberProfileId[0] = profile;
        return limit;
    };
    c.lent = cmbDtVerilis->date();
    c.due = cmbDtGelis->date();

    for (LendingStep step = lendingCheck(c); step.kind != LendingStep::Pass;) {
        if (step.kind == LendingStep::Refuse) {
            msgBox(step.text, step.icon, MsgButtons::Ok, step.title);
            if (step.disablesConfirm) {
                btnOnayla[0]->setEnabled(false);
                btnSureUzat[0]->setEnabled(false);
            }
            return;
        }
        if (msgBox(step.text, step.icon, MsgButtons::YesNo, step.title) != MsgResult::Yes) return;
        step = lendingCheck(c, 10);
    }
    if (held && *held < 0) {
        showErrorCode(QStringLiteral("Onay002"));
        return;
    }

    LoanDesk desk(*appDb());
    switch (desk.lend({loanDeskCopyId[0], loanDeskMemberId[0], c.lent, c.due, currentUserLabel})) {
    case DeskResult::Done: break;
    case DeskResult::NotFound: showErrorCode(QStringLiteral("Onay001")); return;
    case DeskResult::Failed: showErrorCode(QStringLiteral("Onay002")); return;
    }
    temizle();
}

void frmOdunc::takeBack(int index)
{
    if (!hasPermission(2)) {
        msgBox(QStringLiteral("Kitap geri alma yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return;
    }
    const size_t i = size_t(index);
    const Money fine = fineAmount[i];
    bool collectNow = false;
    if (fine > Money()) {
        const QString owed = QStringLiteral("Üyeden ") + lblGecikme[i]->text() +
                             QStringLiteral(" gecikme bedeli tahsil edilmesi gerekiyor.") + kCrLf;
        if (hasPermission(4)) {
            const MsgResult answer =
                msgBox(owed + QStringLiteral("Tahsilatı  Şimdi Yapmak ve Kitabı Almak için EVET butonuna,") + kCrLf +
                           QStringLiteral("Tahsilatı Yapmadan Kitabı almak için HAYIR butonuna,") + kCrLf +
                           QStringLiteral("İşlemi iptal etmek için İPTAL butonuna basınız.") + kCrLf +
                           QStringLiteral("Uyarı:Lütfen kitabı almadan  EVET veya HAYIR butonlarına basmayınız."),
                       MsgIcon::Question, MsgButtons::YesNoCancel, QStringLiteral("Tahsilat"));
            if (answer != MsgResult::Yes && answer != MsgResult::No) return;
            collectNow = answer == MsgResult::Yes;
        } else {
            // A librarian who may not collect is offered only the return; the fine
            // goes into the member's debt for a colleague to collect.
            const MsgResult answer =
                msgBox(owed + QStringLiteral("Tahsilat yetkiniz bulunmadığı için gecikme bedeli üyenin borcuna eklenecek.") +
                           kCrLf + QStringLiteral("Kitabı almak için TAMAM butonuna,") + kCrLf +
                           QStringLiteral("İşlemi iptal etmek için İPTAL butonuna basınız.") + kCrLf +
                           QStringLiteral("Uyarı:Lütfen kitabı almadan  TAMAM butonuna basmayınız."),
                       MsgIcon::Question, MsgButtons::OkCancel, QStringLiteral("Tahsilat"));
            if (answer != MsgResult::Ok) return;
        }
    }
    const qint64 memberId = loanDeskMemberId[i];
    LoanDesk desk(*appDb());
    switch (desk.takeBack({loanDeskCopyId[i], loanDeskLoanId[i], memberId, fine, Clock::today(), currentUserLabel})) {
    case DeskResult::Done: break;
    case DeskResult::NotFound: showErrorCode(QStringLiteral("Onay001")); return;
    case DeskResult::Failed: showErrorCode(QStringLiteral("Onay002")); return;
    }
    if (collectNow)
        windowServices().open(WindowRequest(QStringLiteral("frmTahsilat"), WindowMode::Modal)
                                  .set(QStringLiteral("kno"), memberId)
                                  .call(QStringLiteral("kayityukle"), QVariant()));
    if (index == 1 && liste[1]->rowCount() > 1) {
        liste[1]->removeRow(liste[1]->currentRow() < 0 ? 0 : liste[1]->currentRow());
        txtNumara[1]->setText(loanDeskLookupText[1]);
        btnGoster_Click(2);
        if (liste[1]->rowCount() == 0) {
            lblGecikme[1]->clear();
            fineAmount[1] = Money();
        }
    } else {
        temizle();
    }
}

// ---------------------------------------------------------------- extension

void frmOdunc::btnSureUzat_Click(int index)
{
    if (index != 0 && index != 1) return;
    askExtension(index);
    Form_Activate();
}

void frmOdunc::askExtension(int index)
{
    // Moving a due date is part of taking books back.
    if (!hasPermission(2)) {
        msgBox(QStringLiteral("Süre uzatma yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"),
               MsgIcon::Exclamation);
        return;
    }
    QTableWidget* t = liste[size_t(index)];
    const int row = t->currentRow();
    if (row < 0) return;
    const QDate current = parseDisplayDate(cellText(t, row, 7));
    if (!current.isValid()) return;
    const QDate today = Clock::today();
    if (liveSettings().chkGecikme && current < today) {
        msgBox(QStringLiteral("Kitabın geri getirme süresi dolduğu ve gecikme bedeli tahsili gerektiği için süre "
                              "uzatılamaz. Lütfen kitabı geri alma işlemi uygulayınız"),
               MsgIcon::Critical);
        return;
    }
    const std::optional<QString> answer = dialogs().input(
        QStringLiteral("Kaç gün uzatacağınızı rakamla veya (gg/aa/yyyy) olarak geri getirilecek yeni tarihi giriniz"),
        QStringLiteral("Süre Uzat"), QString(), this);
    if (!answer || answer->isEmpty()) return;
    const QString title = QStringLiteral("Süre Uzat");
    const QDate asDate = readExtensionDate(*answer);
    if (asDate.isValid()) {
        if (asDate > current) {
            if (msgBox(QString::number(current.daysTo(asDate)) +
                           QStringLiteral(" gün süre ile geri getirme tarihi ertelenecek.Devam Etmek İstiyormununuz"),
                       MsgIcon::Question, MsgButtons::YesNo, title) == MsgResult::Yes)
                sureuzat(asDate, index);
        } else {
            msgBox(QStringLiteral("Girdiğiniz tarih, geri getireceği tarihten daha önceki bir tarih veya aynı tarih. "
                                  "Lütfen Yeniden giriş yapınız"),
                   MsgIcon::Exclamation);
        }
        return;
    }
    const std::optional<qint64> days = readDays(*answer);
    if (days && *days > 0) {
        const QDate due = current.addDays(*days);
        if (msgBox(QStringLiteral("yeni iade tarihi ") + displayDate(due) +
                       QStringLiteral(" olarak değiştirilecek.Devam Etmek İstiyormununuz"),
                   MsgIcon::Question, MsgButtons::YesNo, title) == MsgResult::Yes)
            sureuzat(due, index);
        return;
    }
    msgBox(QStringLiteral("Lütfen geçerli bir tarih veya süre giriniz"), MsgIcon::Exclamation);
}

void frmOdunc::sureuzat(const QDate& yenisure, int index)
{
    if (index != 0 && index != 1) return;
    LoanDesk desk(*appDb());
    switch (desk.extend(loanDeskCopyId[size_t(index)], loanDeskLoanId[size_t(index)], yenisure)) {
    case DeskResult::Done: break;
    case DeskResult::NotFound: showErrorCode(QStringLiteral("SureUzat001")); return;
    case DeskResult::Failed: showErrorCode(QStringLiteral("SureUzat002")); return;
    }
    if (index == 1) {
        txtNumara[1]->setText(loanDeskLookupText[1]);
        btnGoster_Click(2);
    } else {
        txtBarkod->setText(loanDeskLookupText[0]);
        txtSira->setText(loanDeskLookupCopyNo);
        btnGoster_Click(0);
    }
}

// ---------------------------------------------------------------- keys

bool frmOdunc::confirmShownEnabled() const { return btnOnayla[size_t(shownTab())]->isEnabled(); }

bool frmOdunc::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_F1: showHelp(shownTab() == 1 ? QStringLiteral("frmGeriAl") : QStringLiteral("frmOdunc")); return true;
    case Qt::Key_F2:
        if (!btnDuzenle[1]->isHidden()) btnDuzenle_Click(1);
        return true;
    case Qt::Key_F3:
        if (cmdBarBulButton[0]->isEnabled()) cmdBarBul_Click(0);
        return true;
    case Qt::Key_F4:
        if (!btnDuzenle[0]->isHidden()) btnDuzenle_Click(0);
        return true;
    case Qt::Key_F5:
        if (cmdBarBulButton[1]->isEnabled()) cmdBarBul_Click(1);
        return true;
    case Qt::Key_F6:
        if (!btnDuzenle[2]->isHidden()) btnDuzenle_Click(2);
        return true;
    case Qt::Key_F9:
        if (!cerKitap->isHidden()) toolUyeKitaplariKapat_Click();
        return true;
    case Qt::Key_F10:
        // The key its caption shows, wherever the extension button is there to press.
        if (!btnSureUzat[size_t(shownTab())]->isHidden() && btnSureUzat[size_t(shownTab())]->isEnabled())
            btnSureUzat_Click(shownTab());
        return true;
    case Qt::Key_F12:
        if (confirmShownEnabled()) btnOnayla_Click(shownTab());
        return true;
    case Qt::Key_Escape: done(QDialog::Rejected); return true;
    default: break;
    }
    if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        // The tab chosen by key is worked by scanner: its number box takes the next scan
        // (the box of the tab left behind is hidden now).
        if (key == Qt::Key_1 || key == Qt::Key_2) {
            tabOdunc->setCurrentIndex(key == Qt::Key_1 ? 0 : 1);
            Form_Activate();
            return true;
        }
    }
    return false;
}

bool frmOdunc::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (watched != this && !qobject_cast<QWidget*>(watched)) break;
        if (Form_KeyDown(ke->key(), ke->modifiers())) return true;
        // A key that types something, pressed on a confirm button, is the next scan:
        // never lost in the button, and its Enter never confirms the record shown.
        // The same on a list, where it would otherwise search the rows.
        const bool plain = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        for (int i = 0; i < 2; ++i) {
            const bool onConfirm = watched == btnOnayla[size_t(i)], onList = watched == liste[size_t(i)];
            if ((onConfirm || onList) && plain && !ke->text().trimmed().isEmpty() && ke->text().at(0).isPrint())
                return startScan(i, ke->text());
            // Up and Down on a confirm key move along its list; the focus stays.
            if (onConfirm && plain && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
                moveChoice(i, ke->key() == Qt::Key_Up ? -1 : 1);
                return true;
            }
            // Enter on a list confirms only the row the librarian chose.
            if (onList && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
                if (m_armed[size_t(i)] && btnOnayla[size_t(i)]->isEnabled()) btnOnayla_Click(i);
                return true;
            }
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (m_scanBox && watched == m_scanBox) {
                takeScan(m_scanBox == txtBarkod ? 0 : 1);
                return true;
            }
            if (watched == txtBarkod || watched == txtSira) {
                if (btnGoster[0]->isEnabled()) btnGoster_Click(0);
                return true;
            }
            for (int i = 0; i < 2; ++i)
                if (watched == txtNumara[size_t(i)]) {
                    if (btnGoster[size_t(i + 1)]->isEnabled()) btnGoster_Click(i + 1);
                    return true;
                }
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == txtBarkod || watched == txtSira) btnGoster[0]->setDefault(true);
        else if (watched == txtNumara[0]) btnGoster[1]->setDefault(true);
        else if (watched == txtNumara[1]) btnGoster[2]->setDefault(true);
        break;
    case QEvent::FocusOut:
        if (watched == txtBarkod || watched == txtSira) btnGoster[0]->setDefault(false);
        else if (watched == txtNumara[0]) btnGoster[1]->setDefault(false);
        else if (watched == txtNumara[1]) btnGoster[2]->setDefault(false);
        break;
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
