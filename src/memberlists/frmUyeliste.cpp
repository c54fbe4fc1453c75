/*
 * Runs the member list window: it builds the widgets once, loads the starting conditions at the
 * first show after a close, and then fetches, narrows, prints and exports the list. The conditions
 * live in the widgets, and options() reads them whenever a statement is needed. listing() is the
 * centre: it fetches through sqlBaglan if the statement has changed or a fresh listing is asked
 * for, narrows the rows and lays the grid out. Three flags keep signals from starting work too
 * early: formReady during loading, m_fillingSort while the sort list is filled, m_layingOut while
 * the model and widths are set.
 */
#include "memberlists/frmUyeliste.h"
#include "catalogue/SearchCriteria.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TurkishText.h"
#include "shared/Numbers.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/LendingRules.h"
#include "shared/ListWindow.h"
#include "shared/LiveSettings.h"
#include "shared/ToolKeys.h"
#include "shared/Messages.h"
#include "shared/Money.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/TickList.h"
#include "shared/WindowServices.h"
#include "shared/zamanAyarla.h"
#include "shared/ToolIcons.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vk {

using namespace memberlist;

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Sizes in this code are given in twips, 1440 to the inch, which makes 15 per pixel at 96 dpi.
// 1050 twips become 70 pixels; a remainder is dropped in whole-number division.
constexpr int kTwipsPerPixel = 15;
const QString kWidthSection = QStringLiteral("UyeGridWith");

QString moneyText(const QVariant& kurus) { return kurus.isNull() ? QString() : Money::fromKurus(kurus.toLongLong()).format(); }

QToolBar* textToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(parent);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

// A tick bar's two keys: tick all, untick all.
void setTickIcons(QToolBar* bar)
{
    setToolIcon(bar->actions().value(0), ToolIcon::SelectAll);
    setToolIcon(bar->actions().value(1), ToolIcon::SelectNone);
}

} // namespace

// Creates the widgets and connections but fetches no list; Form_Load does that from showEvent. The
// kind is set to -1 before its signal is connected, so nothing is listed from here.
frmUyeliste::frmUyeliste(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(u("Velmora Kütüphane V.1 [Üye Listeleri]"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(13245 / kTwipsPerPixel, 10065 / kTwipsPerPixel);

    auto* outer = new QVBoxLayout(this);
    picForm = new QWidget(this);
    outer->addWidget(picForm, 1);
    // The bar is given the same stopRequested flag as ExcelYaz and handleKey, so a stop asked for
    // on it reaches the running export.
    frameBar = makeExportBar(this, stopRequested);
    frameBar->cmdBarBul1->setText(QStringLiteral("Durdur[ESC]"));
    outer->addWidget(frameBar);

    auto* main = new QVBoxLayout(picForm);
    main->setContentsMargins(0, 0, 0, 0);

    // Tool bar and the grouped-print box at its right.
    auto* top = new QHBoxLayout;
    toolform = textToolBar(picForm);
    std::map<QString, QAction*> keys;
    addToolKeys(toolform,
                {{"uyekunye", u("Üye İ&ncele [Ctrl+N]"), u("Üye Ödünç bilgilerini incelemek için tıklayın")},
                 {"yazdir", u("Yazdır [Ctrl+P]  "), QString()},
                 {"excel", u("Excel' e Gönder [F7]"), u("Excel' e Gönder")},
                 {"Ek1", u("Üye &Kartı(Ek-1)"), QString()},
                 {"sepet", u("[F6] Sepete Ekle/Çıkar"), QString()},
                 {"kapat", QStringLiteral("Kapat[ESC]"), QString()}},
                keys, [this](const QString& key) { toolform_ButtonClick(key); });
    tbUyekunye = keys[QStringLiteral("uyekunye")];
    tbYazdir = keys[QStringLiteral("yazdir")];
    tbExcel = keys[QStringLiteral("excel")];
    tbEk1 = keys[QStringLiteral("Ek1")];
    tbSepet = keys[QStringLiteral("sepet")];
    tbKapat = keys[QStringLiteral("kapat")];
    setToolIcon(tbUyekunye, ToolIcon::Member);
    keepToolKeysWhole(toolform);
    top->addWidget(toolform, 1);
    chkGrupla = new QCheckBox(u("Sınıf/Gruba &Göre Sayfa Sayfa Yazdır"), picForm);
    chkGrupla->setStyleSheet(QStringLiteral("color: red;"));
    top->addWidget(chkGrupla);
    main->addLayout(top);

    // "Arama Kriterleri": search, sort, status and gender.
    auto* frame2 = new QGroupBox(u("Arama Kriterleri"), picForm);
    // enableDrm finds the box by this name; without it the criteria would stay usable during an
    // export.
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* criteria = new QGridLayout(frame2);
    const SearchCriteria sc = addSearchCriteria(criteria, frame2, 0);
    txtAra = sc.txtAra;
    cmbOlcut = sc.cmbOlcut;
    cmbYer = sc.cmbYer;
    cmbAlan = sc.cmbAlan;
    optOlcut = sc.optOlcut;
    cmbYer->setMinimumContentsLength(22);
    cmbAlan->setMinimumContentsLength(12);
    btnGoster = new QPushButton(QStringLiteral("Listele [F5]"), frame2);
    btnGoster->setDefault(true);
    btnGoster->setAutoDefault(true);
    criteria->addWidget(btnGoster, 1, 5);
    chkotoList = new QCheckBox(QStringLiteral("Otomatik Listele"), frame2);
    criteria->addWidget(chkotoList, 0, 5);
    static const char* const durum[6] = {"VIP Üye", "Normal Üye", "Açık", "Kapalı", "Bloke", "Bloke Değil"};
    auto* statusRow = new QHBoxLayout;
    for (int pair = 0; pair < 3; ++pair) {
        auto* box = new QVBoxLayout;
        auto* boxes = new QHBoxLayout;
        // Pair p owns boxes 2p and 2p + 1: pair 1 holds Açık (2) and Kapalı (3). The numbering is
        // that of Options::durum, so the names above must keep their order.
        for (int i = pair * 2; i < pair * 2 + 2; ++i) {
            chkUyeDurum[size_t(i)] = new QCheckBox(u(durum[i]), frame2);
            boxes->addWidget(chkUyeDurum[size_t(i)]);
        }
        box->addLayout(boxes);
        lbDurumAcikla[size_t(pair)] = new QLabel(frame2);
        box->addWidget(lbDurumAcikla[size_t(pair)]);
        statusRow->addLayout(box);
    }
    cmbCinsiyet = new QComboBox(frame2);
    cmbCinsiyet->addItems({u("Tüm Üyeler"), u("Erkek Üyeler"), u("Bayan Üyeler")});
    statusRow->addWidget(cmbCinsiyet);
    statusRow->addStretch(1);
    criteria->addLayout(statusRow, 2, 0, 1, 6);
    main->addWidget(frame2);

    // List kind and the top readers' strip.
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("Aranan Kayıtlar"), picForm));
    cmbListtip = new QComboBox(picForm);
    cmbListtip->addItems(kindNames());
    cmbListtip->setCurrentIndex(-1);
    cmbListtip->setMinimumWidth(4695 / kTwipsPerPixel);
    kindRow->addWidget(cmbListtip);
    pictureOlcut = new QWidget(picForm);
    auto* strip = new QHBoxLayout(pictureOlcut);
    strip->setContentsMargins(0, 0, 0, 0);
    cmbListOlcut = new QComboBox(pictureOlcut);
    cmbListOlcut->addItems({u("Kitap Sayısına Göre"), u("Sayfa Sayısına Göre")});
    cmbListOlcut->setCurrentIndex(-1);
    strip->addWidget(cmbListOlcut);
    chkSinifSec = new QPushButton(u("Kitap Türü Filtrele [F3]"), pictureOlcut);
    chkSinifSec->setCheckable(true);
    strip->addWidget(chkSinifSec);
    kindRow->addWidget(pictureOlcut);
    kindRow->addStretch(1);
    main->addLayout(kindRow);

    tarih = new PeriodFilter(picForm);
    tarih->todayFromClock = true;
    tarih->tektrh->setToolTip(QString());
    main->addWidget(tarih);

    // The list grid with its caption, the class list beside it, the held books below.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lblGridCaption = new QLabel(picForm);
    lblGridCaption->setAlignment(Qt::AlignCenter);
    lblGridCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: palette(mid);"));
    left->addWidget(lblGridCaption);
    adoAra = new ResultModel(this);
    gridListe = makeResultGrid(picForm, adoAra);
    gridListe->horizontalHeader()->setSectionsClickable(true);
    left->addWidget(gridListe, 1);
    middle->addLayout(left, 1);

    Frame1 = new QGroupBox(picForm);
    Frame1->setFixedWidth(2775 / kTwipsPerPixel);
    auto* sl = new QVBoxLayout(Frame1);
    lstSinif = new QListWidget(Frame1);
    sl->addWidget(lstSinif, 1);
    toolIsaret = textToolBar(Frame1);
    toolIsaret->setOrientation(Qt::Vertical);
    connect(toolIsaret->addAction(u("Tümünü İşaretle[F8]")), &QAction::triggered, this,
            [this]() { toolIsaret_ButtonClick(QStringLiteral("tumu")); });
    connect(toolIsaret->addAction(u("Tümünü Kaldır[F9]    ")), &QAction::triggered, this,
            [this]() { toolIsaret_ButtonClick(QStringLiteral("kaldir")); });
    setTickIcons(toolIsaret);
    keepToolKeysWhole(toolIsaret); // also where the short class list of kind 1 leaves little room
    sl->addWidget(toolIsaret);
    middle->addWidget(Frame1);

    frameOlcut = new QGroupBox(u("Kitap Türü"), picForm);
    frameOlcut->setFixedWidth(4695 / kTwipsPerPixel);
    auto* tl = new QVBoxLayout(frameOlcut);
    btnGizle = new QToolButton(frameOlcut);
    btnGizle->setText(QStringLiteral("x"));
    tl->addWidget(btnGizle, 0, Qt::AlignRight);
    lstKitapTur = new QListWidget(frameOlcut);
    tl->addWidget(lstKitapTur, 1);
    toolKitapTurIsaret = textToolBar(frameOlcut);
    connect(toolKitapTurIsaret->addAction(u("Tümünü İşaretle[F11]")), &QAction::triggered, this,
            [this]() { toolKitapTurIsaret_ButtonClick(QStringLiteral("tumu")); });
    connect(toolKitapTurIsaret->addAction(u("Tümünü Kaldır[F12]")), &QAction::triggered, this,
            [this]() { toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir")); });
    tl->addWidget(toolKitapTurIsaret);
    middle->addWidget(frameOlcut);
    frameOlcut->hide();
    main->addLayout(middle, 1);

    lblKitapCaption = new QLabel(u("Üyenin Elindeki Kitaplar"), picForm);
    lblKitapCaption->setAlignment(Qt::AlignCenter);
    lblKitapCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: palette(mid);"));
    main->addWidget(lblKitapCaption);
    adoKitap = new ResultModel(this);
    gridKitap = makeResultGrid(picForm, adoKitap);
    // Its designed height, which it gives up in part on a low screen rather than push the window off it.
    gridKitap->setMaximumHeight(2655 / kTwipsPerPixel);
    gridKitap->setMinimumHeight(2655 / kTwipsPerPixel / 2);
    main->addWidget(gridKitap);
    lblbilgi = new QLabel(picForm);
    main->addWidget(lblbilgi);
    lblFiltreBilgi = new QLabel(picForm);
    lblFiltreBilgi->setTextFormat(Qt::PlainText);
    lblFiltreBilgi->setCursor(Qt::PointingHandCursor);
    main->addWidget(lblFiltreBilgi);

    // Events.
    connect(cmbListtip, qOverload<int>(&QComboBox::currentIndexChanged), this, [this]() { cmbListtip_Click(); });
    // Typing asks for a search-only listing, which can reuse the rows already fetched; the other
    // controls ask for a full one.
    connect(txtAra, &QLineEdit::textChanged, this, [this]() {
        if (formReady && chkotoList->isChecked()) listing(true);
    });
    // clicked and activated are not sent by setChecked or setCurrentIndex, so Form_Load can reset
    // these controls without starting a listing.
    for (QCheckBox* box : chkUyeDurum) connect(box, &QCheckBox::clicked, this, [this]() { chkUyeDurum_Click(); });
    for (QComboBox* combo : {cmbCinsiyet, cmbOlcut, cmbListOlcut})
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this]() { listIfAuto(); });
    connect(cmbYer, qOverload<int>(&QComboBox::activated), this, [this]() {
        if (formReady) btnGoster_Click();
    });
    // This one needs currentIndexChanged: fillSortList picks the first entry from code and counts
    // on the signal to list. The index -1 it passes through is ignored.
    connect(cmbAlan, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (formReady && !m_fillingSort && i >= 0) btnGoster_Click();
    });
    // A change of direction toggles both buttons; acting on the one switched on lists once.
    for (QRadioButton* opt : optOlcut)
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on && formReady && !m_fillingSort) btnGoster_Click();
        });
    connect(lstSinif, &QListWidget::itemChanged, this, [this]() {
        if (formReady) listIfAuto();
    });
    connect(lstKitapTur, &QListWidget::itemChanged, this, [this]() { updateSinifSec(); });
    connect(tarih, &PeriodFilter::periodChanged, this, [this]() { periodChanged(); });
    connect(chkSinifSec, &QPushButton::clicked, this, [this]() { chkSinifSec_Click(); });
    connect(btnGizle, &QToolButton::clicked, this, [this]() { btnGizle_Click(); });
    connect(btnGoster, &QPushButton::clicked, this, [this]() { btnGoster_Click(); });
    connect(chkotoList, &QCheckBox::clicked, this, [this]() { chkotoList_Click(); });
    connect(gridListe, &QTableView::doubleClicked, this, [this]() { gridListe_DblClick(); });
    connect(gridListe, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (hasBasket(listKind()) && index.column() == adoAra->columnOf(QStringLiteral("isaretli"))) basketToggle();
    });
    // While the model is being replaced the current row can change; without the m_layingOut test
    // such a change would query the held books.
    connect(gridListe->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this]() {
        if (listKind() == Holders && !m_layingOut) loadHeldBooks();
    });
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { gridListe_HeadClick(c); });
    // Only widths changed by the user are stored; those set by layoutMemberGrid are held back by
    // the flag.
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (!m_layingOut) gridListe_ColResize(c);
    });

    installEventFilter(this);
    // Stands after the last widget is made, since findChildren sees just those that exist. With
    // the filter on each child, the window's keys work wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ------------------------------------------------------------------ load

void frmUyeliste::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that was merely hidden, as inspect does, comes back with its list and conditions.
    // m_loaded is cleared on closing, so the next show after that loads afresh.
    if (!m_loaded) Form_Load();
}

void frmUyeliste::closeEvent(QCloseEvent* event)
{
    // The real close is handed over as a callback. m_loaded is cleared inside it, so the flag
    // stays set for as long as the callback has not run.
    closeListWindow(event, *frameBar, [&]() {
        m_loaded = false;
        QDialog::closeEvent(event);
    });
}

// Resets the window to its starting state in a fixed order: formReady is off while the conditions
// are set, so their handlers list nothing, and choosing the kind at the end starts the first
// listing with everything in place.
void frmUyeliste::Form_Load()
{
    m_loaded = true;
    formReady = false;
    stopRequested = false;
    // No header has been clicked yet, so the first click sorts without turning the direction
    // round.
    m_lastHeader = -1;
    // Forgets the last statement, so rows from before the close are not taken for current ones.
    m_fetchedSql.clear();
    frameBar->hide();
    enableDrm(true);

    const LiveSettings& s = liveSettings();
    const QDate today = Clock::today();
    tarih->setPickers(s.donemBaslangic.isValid() ? s.donemBaslangic : today, s.donemBitis.isValid() ? s.donemBitis : today);
    Frame1->setTitle(groupLabel() + QStringLiteral(" Seç "));
    listeYukle();

    // Every condition as designed: nothing typed, ascending, open memberships only.
    txtAra->clear();
    m_fillingSort = true;
    optOlcut[0]->setChecked(true);
    m_fillingSort = false;
    for (int i = 0; i < 6; ++i) chkUyeDurum[size_t(i)]->setChecked(i <= 2);
    chkGrupla->setChecked(false);
    chkSinifSec->setChecked(false);
    frameOlcut->hide();
    cmbListOlcut->setCurrentIndex(-1);
    tarih->setMonthYear(today);
    tarih->tektrh_Click(true);
    tarih->cmbsinirtur->setItemText(4, u("Bu Dönem Kayıtları"));
    tarih->setKind(PeriodFilter::ThisPeriod);
    cmbOlcut->setCurrentIndex(0);
    cmbCinsiyet->setCurrentIndex(0);
    olcutYukle();
    // formReady is still off here, so this writes the three captions without listing.
    chkUyeDurum_Click();
    layoutMemberGrid();
    formReady = true;

    // setChecked sends no clicked signal, so reading the setting does not write it back. Any
    // stored value but 1 counts as off.
    chkotoList->setChecked(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List")) == 1);
    const int kind = qBound(0, ListNo, 3);
    // A combo sends no signal when it is set to the index it already has, as after closing and
    // reopening on the same kind; the handler is then called directly.
    if (cmbListtip->currentIndex() == kind) cmbListtip_Click();
    else cmbListtip->setCurrentIndex(kind); // lays the kind out and lists it
}

void frmUyeliste::listeYukle()
{
    fillTickList(lstSinif, memberClasses());
    QStringList types;
    const ResultSet rs = appDb()->query(
        QStringLiteral("select distinct(turu) AS turu from kitap where silindi=FALSE and turu<>'' order by turu"));
    for (int r = 0; r < rs.count(); ++r) types << rs.at(r, 0).toString();
    fillTickList(lstKitapTur, types);
}

void frmUyeliste::olcutYukle()
{
    cmbYer->clear();
    // The order is the numbering of Options::searchPlace; listing also tests for index 2, the
    // member number.
    cmbYer->addItems({u("Üye Adına Göre Ara "), u("Üye Soyadına Göre Ara "), u("Üye Numarasına Göre ve "),
                      u("Üye ") + (liveSettings().chkSinif == 1 ? u("Sınıfına ") : u("Grubuna")) + u(" Göre Ara ")});
    cmbYer->setCurrentIndex(0);
}

void frmUyeliste::applyKindLayout()
{
    const int kind = listKind();
    pictureOlcut->setVisible(kind == TopReaders);
    lblFiltreBilgi->clear();
    // The ticks in the type list are kept when another kind is chosen. turSql ignores them there,
    // and they count again on return to the top readers.
    if (kind != TopReaders) {
        frameOlcut->hide();
        chkSinifSec->setChecked(false);
    }
    tarih->setVisible(kind == Holders || kind == TopReaders);
    gridKitap->setVisible(kind == Holders);
    lblKitapCaption->setVisible(kind == Holders);
    // Permission 8 governs printing, export and the card. handleKey asks these actions for their
    // visibility, so hiding them shuts the shortcuts too.
    tbYazdir->setVisible(hasPermission(8));
    tbExcel->setVisible(hasPermission(8));
    tbEk1->setVisible(hasPermission(8));
    tbSepet->setVisible(hasBasket(kind));
}

// During loading it arranges the panels and stops. Afterwards the period must be settled before
// fillSortList, because filling the sort list triggers the listing that reads it.
void frmUyeliste::cmbListtip_Click()
{
    applyKindLayout();
    if (!formReady) return;
    if (tarih->periodKind() < 0) tarih->setKind(PeriodFilter::ThisPeriod);
    fillSortList(); // its first choice lists the kind
    if (listKind() == Holders && rowCount() > 0) setCurrentRow(0);
}

void frmUyeliste::fillSortList()
{
    m_fillingSort = true;
    cmbAlan->clear();
    for (const Column& c : columns(listKind(), groupLabel().startsWith(u("Sınıf"))))
        if (!c.hidden) cmbAlan->addItem(c.caption, c.sortField);
    // Adding the first entry makes a combo select it. Going back to -1 with the signals ignored
    // makes the last step to 0 a real change, and that change lists the new kind.
    cmbAlan->setCurrentIndex(-1);
    m_fillingSort = false;
    cmbAlan->setCurrentIndex(0); // lists
}

// ------------------------------------------------------------------ state

int frmUyeliste::listKind() const { return cmbListtip->currentIndex(); }
QString frmUyeliste::gridCaption() const { return lblGridCaption->text(); }
int frmUyeliste::rowCount() const { return adoAra->rowCount(); }
bool frmUyeliste::exporting() const { return exportRunning(*frameBar); }
int frmUyeliste::currentRow() const { return currentGridRow(gridListe); }

void frmUyeliste::setCurrentRow(int row)
{
    // A row that cannot be made current clears the cursor, so currentRow and currentId do not keep
    // pointing at an old row.
    if (!setCurrentGridRow(gridListe, row)) gridListe->setCurrentIndex(QModelIndex());
}

qint64 frmUyeliste::currentId() const { return rowId(*adoAra, currentRow()); }

void frmUyeliste::selectId(qint64 id)
{
    const int row = rowOfId(*adoAra, id);
    if (row >= 0) setCurrentRow(row); // none: the cursor stays
}

// The vk:: is needed: the bare name would find this method, not the shared function.
QString frmUyeliste::cellText(int row, int column) const { return vk::cellText(*adoAra, row, column); }

// Reads the controls afresh at each call, so a caller that changes one has to call again. An unset
// gender, search place or criterion counts as entry 0; for the kind and the top criterion -1 is
// kept and means none.
memberlist::Options frmUyeliste::options() const
{
    Options o;
    o.kind = listKind();
    o.classes = tickCondition(lstSinif);
    o.types = tickCondition(lstKitapTur);
    o.periodKind = tarih->periodKind();
    o.periodStart = tarih->periodStart;
    o.periodEnd = tarih->periodEnd;
    for (size_t i = 0; i < 6; ++i) o.durum[i] = chkUyeDurum[i]->isChecked();
    o.gender = qMax(0, cmbCinsiyet->currentIndex());
    o.searchPlace = qMax(0, cmbYer->currentIndex());
    o.criterion = qMax(0, cmbOlcut->currentIndex());
    o.searchText = txtAra->text();
    o.sortField = cmbAlan->currentIndex() >= 0 ? cmbAlan->currentData().toString() : QString();
    o.ascending = optOlcut[0]->isChecked();
    o.topCriterion = cmbListOlcut->currentIndex();
    return o;
}

// ------------------------------------------------------------------ listing

void frmUyeliste::listIfAuto()
{
    if (formReady && chkotoList->isChecked()) btnGoster_Click();
}

void frmUyeliste::btnGoster_Click() { listing(false); }

// Fetches without the search text and remembers the statement and its values, which listing
// compares to decide whether a keystroke needs a new query. The result first goes in without
// columns; layoutMemberGrid then adds them.
void frmUyeliste::sqlBaglan()
{
    const Statement st = sqlYap(options(), false);
    const ResultSet rs = appDb()->query(st.sql, st.params);
    m_fetchedSql = st.sql;
    m_fetchedParams = st.params;
    m_layingOut = true;
    adoAra->setResult(rs, {});
    m_layingOut = false;
    if (!rs.isOpen() && !st.sql.isEmpty()) showErrorCode(QStringLiteral("UyeListe02"));
    layoutMemberGrid();
}

void frmUyeliste::listing(bool searchOnly)
{
    // The export reads rows by their number while it runs, so the list must stay as it is until it
    // ends.
    if (exporting()) return;
    Options o = options();
    // A keystroke narrows the rows already fetched when the statement is unchanged;
    // every other listing fetches them again. The statement holds no search text.
    const Statement st = sqlYap(o, false);
    // All four must hold to reuse the rows: a keystroke, an open result, the same text and the
    // same values. The text alone would miss a change from one ticked class to another, since both
    // give "IN (?)" and differ only in the bound value.
    if (!(searchOnly && adoAra->result().isOpen() && st.sql == m_fetchedSql && st.params == m_fetchedParams)) sqlBaglan();
    ResultSet rs = adoAra->result();
    // A member number read by a barcode reader becomes the number searched for: only a
    // complete entry (a listing asked for), never the part of a scan typed so far, which
    // would be rewritten under the caret keystroke by keystroke. It is looked up as the
    // loan desk looks a member up: as typed first, then as a scanned card's number.
    // After a listing asked for by member number the number stays selected (an empty box
    // reads as member "0"), so the next card of a pile replaces it instead of being
    // typed after it.
    const bool byNumber = !searchOnly && cmbYer->currentIndex() == 2;
    // A card of the member range is read as a card under either option.
    if (byNumber && (liveSettings().chkBarkodUye || isMemberRangeCode(txtAra->text()))) {
        // An empty box shows the path: the number returned is "0", which differs from the empty
        // text, so cardRead is true, the box is set to "0" and the search asks for exactly that
        // number.
        const QString number = readerSearchNumber(txtAra->text(), rs, o);
        const bool cardRead = number != txtAra->text().trimmed();
        if (number != txtAra->text()) {
            // Setting the text would otherwise send textChanged and, with automatic listing on,
            // start a listing inside this one.
            const QSignalBlocker block(txtAra);
            txtAra->setText(number);
        }
        // Read again because the box may have changed. The criterion is altered in this copy
        // alone; the combo keeps what the user chose.
        o = options();
        // A scanned card names one member: his number, not every number it begins.
        if (cardRead) o.criterion = 2;
    }
    // Runs even when nothing narrows, because the trials in readerSearchNumber can leave a filter
    // of their own on the rows.
    narrow(rs, o);
    layoutMemberGrid();
    if (narrows(o)) {
        txtAra->setFocus();
        if (byNumber) txtAra->selectAll();
        else txtAra->setCursorPosition(int(txtAra->text().size()));
    }
    if (listKind() == Holders) {
        if (rowCount() > 0) setCurrentRow(0);
        // Called directly as well: if row 0 was already current, setCurrentRow sends no signal,
        // and the panel would keep the books of the member listed there before.
        loadHeldBooks();
    }
}

void frmUyeliste::layoutMemberGrid()
{
    const int kind = listKind();
    QList<ResultModel::Column> cols;
    // The hidden id takes position 0, which puts entry i of columns() at grid position i + 1;
    // genislikoku is asked with that position.
    cols << ResultModel::Column::make(QStringLiteral("id"), QStringLiteral("id"), -1, true);
    const QList<Column> kindCols = columns(kind, groupLabel().startsWith(u("Sınıf")));
    for (int i = 0; i < kindCols.size(); ++i) {
        const Column& k = kindCols[i];
        ResultModel::Column c = ResultModel::Column::make(k.field, k.caption, -1, k.hidden);
        if (!k.hidden) c.width = genislikoku(i + 1, k.widthTwips) / kTwipsPerPixel;
        if (k.field == QLatin1String("isaretli")) {
            c.format = basketMark;
            c.align = Qt::AlignCenter;
        } else if (k.field == QLatin1String("borcu")) {
            c.format = moneyText;
            c.align = Qt::AlignRight | Qt::AlignVCenter;
        }
        cols << c;
    }
    // Taken before the model is set again, which can lose the cursor. It is a row number, not a
    // member: after a new order the same line is selected, or the first one if the list has become
    // too short.
    const int row = currentRow();
    // Covers the width changes too, so a column widened to fit its caption is not saved as the
    // user's own width.
    m_layingOut = true;
    const ResultSet rs = adoAra->result();
    adoAra->setResult(rs, cols);
    applyColumns(gridListe, *adoAra);
    // A default width never cuts the column's caption short in this system's fonts.
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].hidden && gridListe->columnWidth(c) < gridListe->horizontalHeader()->sectionSizeHint(c))
            gridListe->setColumnWidth(c, gridListe->horizontalHeader()->sectionSizeHint(c));
    m_layingOut = false;
    if (rowCount() > 0) setCurrentRow(row >= 0 && row < rowCount() ? row : 0);
    lblbilgi->setText(QStringLiteral("Toplam ") + QString::number(rowCount()) + QStringLiteral(" Adet Kayıt Listelendi"));
    lblGridCaption->setText(kind >= 0 ? title(kind, qMax(0, cmbCinsiyet->currentIndex())) : QString());
}

// Gives the width in twips for a grid position counted from 1. The stored value is found by the
// caption, so lists with the same caption share a width. A position outside the list, or a value
// that reads as zero or is not finite, gives the default.
int frmUyeliste::genislikoku(int position, int defaultWidth) const
{
    const QList<Column> cols = columns(listKind(), groupLabel().startsWith(u("Sınıf")));
    if (position < 1 || position > cols.size()) return defaultWidth;
    const QString v = readIni(kWidthSection, cols[position - 1].caption, Paths::settingsIni());
    const double n = leadingNumber(v);
    if (n == 0 || !std::isfinite(n)) return defaultWidth;
    return int(std::nearbyint(n)); // halves to the even neighbour
}

void frmUyeliste::gridListe_ColResize(int column)
{
    if (column < 1 || column >= adoAra->columns().size()) return;
    const QString caption = adoAra->columns()[column].caption;
    if (caption.isEmpty() || gridListe->columnWidth(column) <= 0) return;
    // Saved in twips, so that reading back is exact: 70 pixels are written as 1050, and 1050 / 15
    // is 70 again.
    writeIni(kWidthSection, caption, QString::number(gridListe->columnWidth(column) * kTwipsPerPixel), Paths::settingsIni());
}

void frmUyeliste::loadHeldBooks()
{
    const int row = currentRow();
    if (row < 0 || row >= rowCount()) return;
    bool numeric = false;
    const qint64 id = adoAra->value(row, QStringLiteral("id")).toString().trimmed().toLongLong(&numeric);
    if (!numeric) return;
    const Statement st = heldBooksSql(id);
    ResultSet rs = appDb()->query(st.sql, st.params);
    if (!rs.isOpen()) rs = appDb()->query(heldBooksSql(0).sql, {0}); // an empty panel with the usual columns
    auto c = [](const char* field, const char* caption, int twips) {
        return ResultModel::Column::make(QString::fromLatin1(field), u(caption), twips / kTwipsPerPixel);
    };
    adoKitap->setResult(rs, {ResultModel::Column::make(QStringLiteral("id"), QString(), -1, true), c("barkod", "Barkod", 1800),
                             c("adi", "Kitap Adı", 3800), c("turu", "Kitap Türü", 2000), c("yazari", "Yazarı", 2000),
                             c("yayinevi", "Yayın Evi", 2000), c("dolap", "Bulunduğu Dolap", 2000), c("adet", "Adet", 500)});
    applyColumns(gridKitap, *adoKitap);
}

// ------------------------------------------------------------------ conditions

void frmUyeliste::periodChanged()
{
    const PeriodFilter& p = *tarih;
    const QString from = p.periodStart.toString(QStringLiteral("dd.MM.yyyy"));
    if (p.periodKind() == PeriodFilter::All)
        frame4Tag = QString::number(rowCount()) + QStringLiteral(" Adet Kayıt Listelendi");
    else if (p.periodStart != p.periodEnd)
        frame4Tag = from + QLatin1Char('-') + p.periodEnd.toString(QStringLiteral("dd.MM.yyyy")) +
                    u(" Tarihleri Arasında En Çok Kitap okuyanlar Listesi");
    else
        frame4Tag = from + u(" Tarihinde En Çok Kitap okuyanlar Listesi");
    listIfAuto();
}

void frmUyeliste::chkUyeDurum_Click()
{
    listIfAuto();
    const auto captions = durumCaptions(options());
    for (size_t i = 0; i < 3; ++i) lbDurumAcikla[i]->setText(captions[i]);
}

void frmUyeliste::setAllTicked(QListWidget* list, bool ticked)
{
    // Each tick that changes sends itemChanged, which would list once per class with automatic
    // listing on. The flag is put back to its former value, not simply set, and one listing
    // follows at the end whether or not automatic listing is on.
    const bool ready = formReady;
    formReady = false;
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    formReady = ready;
    updateSinifSec();
    btnGoster_Click();
}

void frmUyeliste::toolIsaret_ButtonClick(const QString& key)
{
    if (key == QLatin1String("tumu") || key == QLatin1String("kaldir")) setAllTicked(lstSinif, key == QLatin1String("tumu"));
}

void frmUyeliste::toolKitapTurIsaret_ButtonClick(const QString& key)
{
    if (key == QLatin1String("tumu") || key == QLatin1String("kaldir")) setAllTicked(lstKitapTur, key == QLatin1String("tumu"));
}

// Ticking a book type comes here and does not list; the new condition takes effect at the next
// listing. Green marks a type condition in force, red none.
void frmUyeliste::updateSinifSec()
{
    const bool condition = !tickCondition(lstKitapTur).isEmpty();
    chkSinifSec->setText(condition ? u("Filtreyi Değiştir [F3]") : u("Kitap Türü Filtrele [F3]"));
    chkSinifSec->setStyleSheet(condition ? QStringLiteral("background-color: #00ff00;") : QStringLiteral("background-color: #ff0000;"));
    lblFiltreBilgi->setText(listKind() == TopReaders ? typeFilterInfo(options()) : QString());
}

void frmUyeliste::chkSinifSec_Click()
{
    frameOlcut->setVisible(chkSinifSec->isChecked());
    if (chkSinifSec->isChecked()) lstKitapTur->setFocus();
    updateSinifSec();
}

void frmUyeliste::btnGizle_Click()
{
    if (pictureOlcut->isHidden()) {
        frameOlcut->hide();
        return;
    }
    // setChecked sends no clicked signal, so the click handler has to be called by hand. F3,
    // Ctrl+X and the x button all come this way.
    chkSinifSec->setChecked(!chkSinifSec->isChecked());
    chkSinifSec_Click();
}

void frmUyeliste::lblFiltreBilgi_Click()
{
    msgBox(lblFiltreBilgi->text(), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Filtre Bilgisi"));
}

void frmUyeliste::chkotoList_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List"), chkotoList->isChecked() ? 1 : 0);
}

// ------------------------------------------------------------------ grid events

void frmUyeliste::gridListe_HeadClick(int column)
{
    // Header position 1 is sort entry 0. A first click on the surname header (3) selects entry 2;
    // a second finds that entry already chosen and the header the same as the last, so it turns
    // the direction round.
    if (column < 1 || column > cmbAlan->count()) return;
    if (cmbAlan->currentIndex() != column - 1) cmbAlan->setCurrentIndex(column - 1); // lists
    if (column == m_lastHeader) optOlcut[optOlcut[1]->isChecked() ? 0 : 1]->setChecked(true); // lists
    m_lastHeader = column;
}

void frmUyeliste::gridListe_DblClick()
{
    if (!hasPermission(1)) return;
    const qint64 id = currentId();
    if (id == 0) return;
    windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Modal)
                              .set(QStringLiteral("frmTip"), QStringLiteral("frmUyeliste"))
                              .set(QStringLiteral("kno"), id));
    // Fetches again so that changes made in the member window show; the cursor then goes to the
    // first row, not back to the member.
    btnGoster_Click();
    setCurrentRow(0);
}

void frmUyeliste::basketToggle()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0 || !hasBasket(listKind())) return;
    // The mark is read before the flip and the cell is set after it has succeeded, so a failed
    // flip leaves the grid as it was. The row is changed in place, without a new listing.
    const bool marked = adoAra->value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    if (!flipBasketMark(*adoAra, row, QStringLiteral("uye"), QStringLiteral("UyeListeSepet01"))) return;
    adoAra->setValue(row, QStringLiteral("isaretli"), qlonglong(marked ? 0 : 1));
}

// ------------------------------------------------------------------ tool bar

void frmUyeliste::toolform_ButtonClick(const QString& key)
{
    // The bar's buttons and their shortcuts both pass here, so this one test stops them while an
    // export runs.
    if (exporting()) return;
    if (key == QLatin1String("uyekunye")) inspect();
    else if (key == QLatin1String("yazdir")) print();
    else if (key == QLatin1String("sepet")) basketToggle();
    else if (key == QLatin1String("Ek1")) printCard();
    else if (key == QLatin1String("excel")) {
        if (!hasPermission(8) || refuseEmptyList(rowCount())) return;
        ExcelYaz();
    } else if (key == QLatin1String("kapat")) close();
}

void frmUyeliste::inspect()
{
    if (rowCount() == 0) {
        msgBox(u("İncelenecek Kayıt Yok"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    const int row = qMax(0, currentRow());
    WindowRequest r(QStringLiteral("frmKunyeUye"), WindowMode::Beside);
    r.set(QStringLiteral("frmName"), QStringLiteral("frmUyeliste"))
        .set(QStringLiteral("alt"), tarih->alt->date())
        .set(QStringLiteral("ust"), tarih->ust->date())
        .set(QStringLiteral("cmbsinirtur"), tarih->periodKind())
        // The member of the row as himself: his id, not his number read anew.
        .set(QStringLiteral("uyeId"), adoAra->value(row, QStringLiteral("id")).toLongLong());
    // Hiding leaves m_loaded set, so the window returns with its rows and conditions.
    hide();
    // Until the history window is installed the request is only recorded: stay in view.
    if (!windowServices().open(r)) show();
}

// Prints in two ways. Grouped, it queries the classes and the members anew and hands both to
// groupRowsByClass; otherwise it sends the rows on the screen as they stand, narrowed and in their
// order.
void frmUyeliste::print()
{
    if (!hasPermission(8)) return;
    const int kind = listKind();
    ReportRequest req;
    req.title = gridCaption();
    req.params.insert(QStringLiteral("listKind"), kind);
    // Every result column under its own name, as the list shows it.
    auto rowTexts = [](const ResultSet& rs, int row) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant v = rs.at(row, c);
            cells << (rs.columnName(c) == QLatin1String("borcu") ? moneyText(v) : v.toString());
        }
        return cells;
    };
    auto fieldsOf = [](const ResultSet& rs) {
        QStringList fields;
        for (int c = 0; c < rs.columnCount(); ++c) fields << rs.columnName(c);
        return fields;
    };
    if (chkGrupla->isChecked()) {
        req.kind = kind == Debtors ? u("Grup Borçlu Üye Listesi") : u("Grup Üye Listesi");
        const Options o = options();
        const Statement parent = parentSql(o);
        // A fresh query does not carry the screen's filter, so the search goes into the SQL here.
        const Statement child = sqlYap(o, true);
        const ResultSet classes = appDb()->query(parent.sql, parent.params);
        const ResultSet rows = appDb()->query(child.sql, child.params);
        if (!classes.isOpen() || !rows.isOpen()) {
            showErrorCode(QStringLiteral("UyeListeYazdir01"));
            return;
        }
        req.fields = fieldsOf(rows);
        groupRowsByClass(req, classes, rows, [&](int r) { return rowTexts(rows, r); });
    } else {
        req.kind = kind == TopReaders ? QStringLiteral("Okuyanlar") : (kind == Debtors ? u("Borçlu Üye") : u("Üye"));
        const ResultSet& rs = adoAra->result();
        req.fields = fieldsOf(rs);
        for (int r = 0; r < rs.count(); ++r) req.rows << rowTexts(rs, r);
        req.params.insert(QStringLiteral("Frame4"), frame4Tag);
    }
    // Headings name the visible columns alone, while the fields hold every result column, so the
    // two lists differ in length: id is a field but has no heading.
    for (const ResultModel::Column& c : adoAra->columns())
        if (!c.hidden) req.headers << c.caption;
    printPreview().showReport(req);
}

void frmUyeliste::printCard()
{
    if (!hasPermission(8) || refuseEmptyList(rowCount())) return;
    // The card is that of the row the librarian chose, also after the list is fetched again.
    const qint64 id = currentId() ? currentId() : adoAra->value(0, QStringLiteral("id")).toLongLong();
    btnGoster_Click();
    selectId(id);
    ReportRequest req;
    req.kind = QStringLiteral("Ek1_2");
    req.title = gridCaption();
    req.params.insert(QStringLiteral("uyeId"), id);
    printPreview().showReport(req);
}

// ------------------------------------------------------------------ export

void frmUyeliste::enableDrm(bool aktif)
{
    // The export bar is not among these, so its stop button stays usable while they are off.
    for (QWidget* w : std::initializer_list<QWidget*>{picForm->findChild<QGroupBox*>(QStringLiteral("Frame2")), gridListe,
                                                      toolform, frameOlcut, Frame1, chkSinifSec,
                                                      // the list must not change under a running export
                                                      cmbListtip, tarih})
        if (w) w->setEnabled(aktif);
}

void frmUyeliste::ExcelYaz()
{
    const int kind = listKind();
    // Grid positions exported: the debtors' list writes what its grid shows, the debt among them.
    const int last = kind == TopReaders ? 11 : (kind == Debtors ? 10 : 8);
    ExcelSheetLayout layout;
    layout.title = gridCaption();
    layout.columnCount = last + 1;
    // Position 0, the hidden id, is skipped. Nine columns are common to all kinds: 11 adds the
    // loans and pages, 10 adds the debt but stops before the basket column, and 8 stops before
    // "Bloke".
    for (int c = 1; c <= last; ++c) layout.headings << adoAra->columns().value(c).caption;
    layout.widths = {8, 15, 25, 15, 15, 15, 15};
    layout.textColumns = {1};
    // The debt goes in as a number in the cash exports' money format, so that a
    // spreadsheet can add the debts up.
    int debtColumn = -1;
    // Finds position 10 in the debtors' list. In the others debtColumn stays -1: the full list has
    // the debt at 10 too, but its export stops at 8.
    for (int c = 2; c <= last; ++c)
        if (adoAra->columns().value(c).field == QLatin1String("borcu")) debtColumn = c;
    if (debtColumn > 0) layout.numberFormats.insert(debtColumn, kMoneySheetFormat);
    layout.rows = rowCount();
    // Written from the listed rows as they stand (order and narrowing); the grid's cursor stays.
    layout.rowValues = [this, last, debtColumn](qint64 row) {
        QStringList values;
        values << cellText(int(row), 1);
        for (int c = 2; c <= last; ++c) {
            const QVariant debt = c == debtColumn ? adoAra->value(int(row), QStringLiteral("borcu")) : QVariant();
            values << (debt.isNull() ? cellText(int(row), c).trimmed() : sheetMoney(debt.toLongLong()));
        }
        return values;
    };
    layout.errorCode = QStringLiteral("UyeListe01");
    layout.percentRounded = false;
    layout.percentBlank = true;
    // Qualified, because this method hides the shared function of the same name. The callback lets
    // the export switch the controls off and on; rowValues reads the listed rows during the run
    // and needs them unchanged.
    vk::ExcelYaz(layout, *frameBar, stopRequested, [this](bool on) { enableDrm(on); });
}

// ------------------------------------------------------------------ keys

bool frmUyeliste::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses are offered to the window first, before the watched widget handles them. A label
    // has no clicked signal, so the release of the mouse on it is watched here.
    if (passKeyPress(*this, event)) return true;
    if (event->type() == QEvent::MouseButtonRelease && watched == lblFiltreBilgi && !lblFiltreBilgi->text().isEmpty()) {
        lblFiltreBilgi_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key is used up here and false to let it take its normal way. A shortcut
// such as F6 whose button is hidden is still used up, but does nothing.
bool frmUyeliste::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = keyTableModifiers(modifiers);
    const bool ctrlOnly = mods == Qt::ControlModifier;
    // Asked first, since Escape is also the export bar's stop key and would otherwise reach the
    // close below.
    if (exportTakesKey(*frameBar, key, stopRequested)) return true;
    switch (key) {
    case Qt::Key_F1: {
        static const char* const pages[] = {"frmUyeliste", "frmKitapOkuyan", "frmEnFazlaOkuyan", "frmBorclu"};
        showHelp(QString::fromLatin1(pages[qBound(0, listKind(), 3)]));
        return true;
    }
    case Qt::Key_F3: btnGizle_Click(); return true;
    case Qt::Key_F5: btnGoster_Click(); return true;
    case Qt::Key_F6:
        if (tbSepet->isVisible()) toolform_ButtonClick(QStringLiteral("sepet"));
        return true;
    case Qt::Key_F7:
        if (tbExcel->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_F8: toolIsaret_ButtonClick(QStringLiteral("tumu")); return true;
    case Qt::Key_F9: toolIsaret_ButtonClick(QStringLiteral("kaldir")); return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        // Works while the type panel is open; otherwise the key is used up, so ticks cannot change
        // out of sight.
        if (!frameOlcut->isHidden())
            toolKitapTurIsaret_ButtonClick(key == Qt::Key_F11 ? QStringLiteral("tumu") : QStringLiteral("kaldir"));
        return true;
    case Qt::Key_K:
        // Unless Ctrl alone is held, the letter is left for the search box.
        if (!ctrlOnly) return false;
        if (tbEk1->isVisible()) toolform_ButtonClick(QStringLiteral("Ek1"));
        return true;
    case Qt::Key_P:
        if (!ctrlOnly) return false;
        if (tbYazdir->isVisible()) toolform_ButtonClick(QStringLiteral("yazdir"));
        return true;
    case Qt::Key_N:
        if (!ctrlOnly) return false;
        toolform_ButtonClick(QStringLiteral("uyekunye"));
        return true;
    case Qt::Key_G:
        if (!ctrlOnly) return false;
        if (chkGrupla->isVisible()) chkGrupla->setChecked(!chkGrupla->isChecked());
        return true;
    case Qt::Key_X:
        if (!ctrlOnly || frameOlcut->isHidden()) return false; // else a cut in the search box
        btnGizle_Click();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

} // namespace vk
