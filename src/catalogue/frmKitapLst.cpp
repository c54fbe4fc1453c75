/*
 * Runs the book list window, where the librarian picks a kind of list, narrows it, and then marks,
 * prints, exports or opens its rows. Data takes one path: options() reads the controls, sqlCmd
 * turns them into a statement, SQLyap fetches it into adoAra, layoutBookListGrid sets up the
 * columns, and narrow() filters the rows by the typed text. Nearly every control ends in
 * listing(), which drives that path. Three flags keep the window's own changes from acting like
 * the librarian's: listReady, m_fillingSort and m_layingOut. Form_Load must set up the controls
 * with listing held back and fill the sort list last, because that step does the first fetch.
 */
#include "catalogue/frmKitapLst.h"
#include "catalogue/CatalogueWindows.h"
#include "shared/WindowServices.h"
#include "catalogue/SearchCriteria.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Format.h"
#include "shared/ListWindow.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include "shared/PeriodFilter.h"
#include "shared/TickList.h"
#include "shared/ToolKeys.h"
#include "shared/ToolIcons.h"
#include "shared/WindowFit.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace vk {

using namespace booklist;

namespace {

// Default and saved column widths are in twips, while the grid works in pixels. Reading divides by
// this and saving multiplies by it, so 1800 twips and 120 pixels are the same width.
constexpr int kTwipsPerPixel = 15;

bool isDateField(const QString& field)
{
    return field == QLatin1String("verilis") || field == QLatin1String("gelecek");
}


// What a column of the field must show whole in its default width.
QString typicalValue(const QString& field, bool basket)
{
    // The basket test comes first because that column is recognised by its place in the list, not
    // by its field name. An empty result means the field has no typical value to measure.
    if (basket) return typical::basketMark;
    if (field == QLatin1String("barkod") || field == QLatin1String("isbn")) return typical::bookNumber;
    if (isDateField(field)) return typical::date;
    if (field == QLatin1String("kodnum")) return typical::copyNumber;
    if (field == QLatin1String("numara")) return typical::memberNumber;
    if (field == QLatin1String("basim")) return QStringLiteral("0000");
    return {};
}

// An editable combo box counts as a text box, since letters typed there are text too. A null
// widget, as when nothing has the focus, gives false.
bool isTextBox(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           (w && qobject_cast<QComboBox*>(w) && static_cast<QComboBox*>(w)->isEditable());
}

} // namespace

// Builds the controls and connects them but fetches nothing; Form_Load fills them when the window
// is shown.
frmKitapLst::frmKitapLst(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Velmora Kütüphane V.1 [Kitap Listeleri]"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(1020, 680);

    auto* outer = new QVBoxLayout(this);
    // frameBar is put beside picForm, not inside it, so the export can disable the whole form
    // while the bar stays usable.
    picForm = new QWidget(this);
    outer->addWidget(picForm, 1);
    frameBar = makeExportBar(this, stopRequested);
    outer->addWidget(frameBar);

    auto* main = new QVBoxLayout(picForm);
    main->setContentsMargins(0, 0, 0, 0);

    toolform = new QToolBar(picForm);
    std::map<QString, QAction*> keys;
    addToolKeys(toolform,
                {{"kkunye", QStringLiteral("&Kitap İncele [CTRL+K]"), QStringLiteral("Kitap Künyesini İncelemek İçin tıklayın")},
                 {"yazdir", QStringLiteral("Yazdır [Ctrl+P]"), QStringLiteral("Listeyi Yazıcıdan Çıkarmak İçin Tıklayın")},
                 {"sepet", QStringLiteral("Sepete Ekle/Çıkar[F6]"), QString()},
                 {"excel", QStringLiteral("Excel' e Gönder [F7]"), QStringLiteral("Listeyi Excele gönder")},
                 {"Ek5", QStringLiteral("Kitap Kartı(Ek-&5)"), QString()},
                 {"kapat", QStringLiteral("Kapat[ESC]"), QStringLiteral("Formu kapatmak için tıklatın")}},
                keys, [this](const QString& key) { toolform_ButtonClick(key); });
    tbKkunye = keys[QStringLiteral("kkunye")];
    tbYazdir = keys[QStringLiteral("yazdir")];
    tbSepet = keys[QStringLiteral("sepet")];
    tbExcel = keys[QStringLiteral("excel")];
    tbEk5 = keys[QStringLiteral("Ek5")];
    tbKapat = keys[QStringLiteral("kapat")];
    setToolIcon(tbKkunye, ToolIcon::Book);
    main->addWidget(toolform);

    // Search criteria.
    auto* criteria = new QGridLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Aranan Kayıtlar"), picForm), 0, 0);
    cmbListtip = new QComboBox(picForm);
    cmbListtip->addItems(kindNames());
    // Filling the empty combo box selected item 0 by itself. Setting it back to -1 leaves no kind
    // chosen, so choosing kind 0 in Form_Load counts as a change and runs cmbListtip_Click.
    cmbListtip->setCurrentIndex(-1);
    criteria->addWidget(cmbListtip, 1, 0);
    const SearchCriteria criteriaControls = addSearchCriteria(criteria, picForm, 1);
    txtAra = criteriaControls.txtAra;
    cmbOlcut = criteriaControls.cmbOlcut;
    cmbYer = criteriaControls.cmbYer;
    cmbAlan = criteriaControls.cmbAlan;
    optOlcut = criteriaControls.optOlcut;
    chkSinifSec = new QPushButton(QStringLiteral("Filtrele [F3]"), picForm);
    chkSinifSec->setCheckable(true);
    chkSinifSec->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    criteria->addWidget(chkSinifSec, 1, 6);
    btnGoster = new QPushButton(QStringLiteral("Listele [F5]"), picForm);
    btnGoster->setDefault(true);
    btnGoster->setAutoDefault(true);
    criteria->addWidget(btnGoster, 1, 7);
    chkotoList = new QCheckBox(QStringLiteral("Otomatik Listele"), picForm);
    criteria->addWidget(chkotoList, 0, 7);
    main->addLayout(criteria);

    // Options of some kinds.
    auto* extras = new QHBoxLayout;
    chkGrupla = new QCheckBox(QStringLiteral("Sınıf/Gruba &Göre Sayfa Sayfa Yazdır"), picForm);
    extras->addWidget(chkGrupla);
    chkSinir = new QCheckBox(QStringLiteral("Okunma Üst Sınırı Belirle"), picForm);
    txtSinir = new QLineEdit(QStringLiteral("0"), picForm);
    txtSinir->setEnabled(false);
    txtSinir->setMaximumWidth(60);
    lblSinir = new QLabel(QStringLiteral("Sınır belirlememek için 0 giriniz"), picForm);
    extras->addWidget(chkSinir);
    extras->addWidget(txtSinir);
    extras->addWidget(lblSinir);
    fraOzellik = new QGroupBox(QStringLiteral("Kitap Özellikleri"), picForm);
    auto* oz = new QHBoxLayout(fraOzellik);
    chkOdunc = new QCheckBox(QStringLiteral("Ödünç verilemez kitaplar"), fraOzellik);
    chkFotokopi = new QCheckBox(QStringLiteral("Fotokopi için verilemez kitaplar"), fraOzellik);
    ChkVIP = new QCheckBox(QStringLiteral("Sadece VIP Üyelerin Alabileceği Kitaplar"), fraOzellik);
    oz->addWidget(chkOdunc);
    oz->addWidget(chkFotokopi);
    oz->addWidget(ChkVIP);
    // The title options and the marking keys have a row of their own: side by side with the
    // other kinds' options the window would not fit on the screen.
    auto* titleOptions = new QHBoxLayout;
    titleOptions->addWidget(fraOzellik);
    toolIsaretle = new QToolBar(picForm);
    toolIsaretle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    isaretleTumu = toolIsaretle->addAction(QStringLiteral("Tümünü İşlem Sepetine Gönder[F11]"));
    isaretleKaldir = toolIsaretle->addAction(QStringLiteral("Tümünü İşlem Sepetinden Kaldır[F12]"));
    setToolIcon(isaretleTumu, ToolIcon::BasketAdd);
    setToolIcon(isaretleKaldir, ToolIcon::BasketRemove);
    connect(isaretleTumu, &QAction::triggered, this, [this]() { toolIsaretle_ButtonClick(QStringLiteral("tumu")); });
    connect(isaretleKaldir, &QAction::triggered, this, [this]() { toolIsaretle_ButtonClick(QStringLiteral("kaldir")); });
    keepToolKeysWhole(toolIsaretle);
    titleOptions->addWidget(toolIsaretle);
    titleOptions->addStretch(1);
    extras->addStretch(1);
    main->addLayout(extras);
    main->addLayout(titleOptions);

    tarih = new PeriodFilter(picForm);
    main->addWidget(tarih);

    // The grid with its caption, and the class list floating over it.
    lblGridCaption = new QLabel(QStringLiteral("Kitap Listesi"), picForm);
    lblGridCaption->setAlignment(Qt::AlignCenter);
    lblGridCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: palette(mid);"));
    main->addWidget(lblGridCaption);
    adoAra = new ResultModel(this);
    gridListe = makeResultGrid(picForm, adoAra);
    gridListe->horizontalHeader()->setSectionsClickable(true);
    main->addWidget(gridListe, 1);
    auto* fraBilgi = new QGroupBox(QStringLiteral("Bilgi"), picForm);
    auto* bl = new QHBoxLayout(fraBilgi);
    lblBilgi = new QLabel(fraBilgi);
    bl->addWidget(lblBilgi);
    main->addWidget(fraBilgi);

    fraSinif = new QGroupBox(QStringLiteral("Sınıf/Grup Listesi"), picForm);
    auto* sl = new QVBoxLayout(fraSinif);
    btnGizle = new QToolButton(fraSinif);
    btnGizle->setText(QStringLiteral("x"));
    sl->addWidget(btnGizle, 0, Qt::AlignRight);
    lstSinif = new QListWidget(fraSinif);
    sl->addWidget(lstSinif, 1);
    toolIsaret = new QToolBar(fraSinif);
    toolIsaret->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolIsaret->setOrientation(Qt::Vertical); // both keys within the panel's width
    isaretTumu = toolIsaret->addAction(QStringLiteral("Tümünü İşaretle[F11]"));
    isaretKaldir = toolIsaret->addAction(QStringLiteral("Tümünü Kaldır[F12]    "));
    connect(isaretTumu, &QAction::triggered, this, [this]() { toolIsaret_ButtonClick(QStringLiteral("tumu")); });
    connect(isaretKaldir, &QAction::triggered, this, [this]() { toolIsaret_ButtonClick(QStringLiteral("kaldir")); });
    keepToolKeysWhole(toolIsaret);
    sl->addWidget(toolIsaret);
    // The panel pops up over the grid: opaque, so no line of the grid shows through it.
    fraSinif->setAutoFillBackground(true);
    fraSinif->setProperty("overlay", true);
    // The panel belongs to no layout, so its place and size are given here by hand.
    fraSinif->setGeometry(560, 150, 260, 320);
    fraSinif->hide();

    // Events.
    connect(cmbListtip, qOverload<int>(&QComboBox::currentIndexChanged), this, [this]() { cmbListtip_Click(); });
    connect(txtAra, &QLineEdit::textChanged, this, [this]() {
        // Typing is the one case that may reuse the rows already fetched; the other triggers go
        // through btnGoster_Click and fetch again.
        if (listReady && chkotoList->isChecked()) listing(true);
    });
    for (QCheckBox* box : {chkOdunc, chkFotokopi, ChkVIP})
        connect(box, &QCheckBox::clicked, this, [this]() { listIfAuto(); });
    connect(cmbOlcut, qOverload<int>(&QComboBox::activated), this, [this]() { listIfAuto(); });
    connect(cmbYer, qOverload<int>(&QComboBox::activated), this, [this]() {
        if (listReady) btnGoster_Click();
    });
    // Clearing the sort list reports index -1, which must not list. m_fillingSort covers the
    // refilling itself, where items come and go one by one.
    connect(cmbAlan, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_fillingSort && i >= 0) btnGoster_Click();
    });
    // Switching between the two order buttons toggles both, one off and one on. Reacting only to
    // the one going on gives a single listing for each switch.
    for (QRadioButton* opt : optOlcut)
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_fillingSort) btnGoster_Click();
        });
    connect(lstSinif, &QListWidget::itemChanged, this, [this]() { listIfAuto(); });
    connect(tarih, &PeriodFilter::periodChanged, this, [this]() { listIfAuto(); });
    connect(chkSinifSec, &QPushButton::clicked, this, [this]() { chkSinifSec_Click(); });
    connect(btnGizle, &QToolButton::clicked, this, [this]() { btnGizle_Click(); });
    connect(btnGoster, &QPushButton::clicked, this, [this]() { btnGoster_Click(); });
    connect(chkotoList, &QCheckBox::clicked, this, [this]() { chkotoList_Click(); });
    connect(chkSinir, &QCheckBox::toggled, txtSinir, &QLineEdit::setEnabled);
    connect(txtSinir, &QLineEdit::textEdited, this, [this]() { keepDigitsAndComma(txtSinir); });
    connect(txtSinir, &QLineEdit::editingFinished, this, [this]() { txtSinir_LostFocus(); });
    connect(gridListe, &QTableView::doubleClicked, this, [this]() { gridListe_DblClick(); });
    connect(gridListe, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const int basket = adoAra->columnOf(QStringLiteral("isaretli"));
        if (hasBasketColumn(listKind()) && index.column() == basket) basketToggle();
    });
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { gridListe_HeadClick(c); });
    // Resizing by code fires this signal just as dragging does. Without the flag, the widths set
    // by layoutBookListGrid would be written to the INI file as if the librarian had chosen them.
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (!m_layingOut) gridListe_ColResize(c);
    });
    // Closes the class panel when the focus moves from it to another control. The x button is left
    // out because its click toggles the panel: closed here first, the panel would be opened again
    // by that click. A null target, as when the focus leaves the program, keeps the panel open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (!chkSinifSec->isChecked()) return;
        if ((from == lstSinif || from == chkSinifSec) && to && to != lstSinif && to != chkSinifSec && to != btnGizle) {
            chkSinifSec->setChecked(false);
            chkSinifSec_Click();
        }
    });

    installEventFilter(this);
    // Each control gets the filter so that window keys are seen before the focused control uses
    // them. This has to stay after the building code, since findChildren returns only widgets that
    // already exist.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ------------------------------------------------------------------ load

void frmKitapLst::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once during one opening, and loading again would throw away
    // the librarian's choices. The flag limits loading to the first showing after a close.
    if (!m_loaded) Form_Load();
}

void frmKitapLst::closeEvent(QCloseEvent* event)
{
    // The callback does the actual closing. m_loaded falls only there, so the next opening starts
    // from the designed state, while a close that is not carried out leaves the window loaded as
    // it was.
    closeListWindow(event, *frameBar, [&]() {
        m_loaded = false;
        QDialog::closeEvent(event);
    });
}

// Resets the window for a new opening. listReady stays false while the kind, the search boxes, the
// classes and the period are set, so none of them lists; it is raised just before fillSortList,
// whose first choice makes the single fetch.
void frmKitapLst::Form_Load()
{
    m_loaded = true;
    listReady = false;
    stopRequested = false;
    // No column has the number -1, so the first click on a heading sorts by it and cannot be taken
    // for a repeated click, which turns the order round.
    m_lastHeader = -1;
    frameBar->hide();
    fraSinif->hide();
    chkSinifSec->setChecked(false);
    // The window opens as designed: nothing typed, ascending order, no book option,
    // no limit, no grouping, and the span box ticked with its designed item text.
    txtAra->clear();
    // Ticking the ascending button would otherwise start a listing through its toggled signal,
    // before the kind and the sort list are set.
    m_fillingSort = true;
    optOlcut[0]->setChecked(true);
    m_fillingSort = false;
    for (QCheckBox* box : {chkOdunc, chkFotokopi, ChkVIP, chkGrupla, chkSinir}) box->setChecked(false);
    txtSinir->setText(QStringLiteral("0"));
    tarih->tektrh->setChecked(true);
    tarih->cmbsinirtur->setItemText(4, QStringLiteral("Bu Dönem Kayıtları"));

    const LiveSettings& s = liveSettings();
    const QDate today = Clock::today();
    // A start or end of the period that is not a valid date in the settings is replaced by today.
    tarih->setPickers(s.donemBaslangic.isValid() ? s.donemBaslangic : today,
                      s.donemBitis.isValid() ? s.donemBitis : today);

    // ListNo is brought into the range 0 to 8, so -1 opens kind 0 and 12 opens kind 8.
    const int kind = qBound(0, ListNo, 8);
    // Setting the index it already has emits no signal, as when the same kind is opened twice in a
    // row, so the handler is then called directly.
    if (cmbListtip->currentIndex() == kind) cmbListtip_Click();
    else cmbListtip->setCurrentIndex(kind); // runs the kind's choice, which stops before listing

    cmbYer->clear();
    cmbYer->addItems({QStringLiteral("Kitap Adına Göre Ara"), QStringLiteral("Kitap Yazarına Göre Ara"),
                      QStringLiteral("Kitap Türüne Göre Ara"), QStringLiteral("Bulunduğu Dolaba Göre Ara")});
    cmbYer->setCurrentIndex(0);
    cmbOlcut->setCurrentIndex(0);

    listeYukle();
    updateSinifCaption(); // the list opens with every class ticked: no condition left from the last opening

    // The list is fetched once, by the first choice of the sort list below; the ISBN
    // list takes its descending order before that choice.
    m_fillingSort = true;
    cmbAlan->clear();
    if (kind == Isbn) optOlcut[1]->setChecked(true);
    m_fillingSort = false;

    // Done while listReady is still false, so a period change reported from here starts no
    // listing.
    tarih->setMonthYear(today);
    listReady = true;

    applyKindVisibility();
    // setChecked emits no clicked signal, so restoring the stored choice does not write it back to
    // the registry.
    chkotoList->setChecked(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List")) == 1);

    fillSortList();
}

// Shows the tool keys that fit the librarian's permissions and the kind. handleKey tests the
// visibility of print, export, card and basket before acting, so hiding one of these also turns
// off its shortcut. The kinds without a basket key are the ones basketToggle refuses.
void frmKitapLst::applyKindVisibility()
{
    const int kind = listKind();
    tbYazdir->setVisible(permissions[8]);
    tbExcel->setVisible(permissions[8]);
    tbEk5->setVisible(hasPermission(8));
    tbSepet->setVisible(kind != Read && kind != NotReturned && kind != Deleted);
}

// Fills the sort list with the captions of the kind's columns, in the same order. Item i therefore
// stands for columns(kind)[i], which options() relies on, and for grid column i + 1, because
// column 0 of the grid holds the hidden id.
void frmKitapLst::fillSortList()
{
    m_fillingSort = true;
    cmbAlan->clear();
    const QList<Column> cols = columns(listKind());
    for (int i = 0; i < cols.size(); ++i) {
        if (listKind() == Deleted && i == cols.size() - 1) break; // the hidden basket column
        cmbAlan->addItem(cols[i].caption);
    }
    // The first item added became current by itself. Without going back to -1, choosing item 0
    // below would be no change and nothing would be listed.
    cmbAlan->setCurrentIndex(-1);
    m_fillingSort = false;
    cmbAlan->setCurrentIndex(0); // lists
}

// Fits the window to the chosen kind and then lists it. During Form_Load it stops after setting up
// the controls, because listReady is still false there.
void frmKitapLst::cmbListtip_Click()
{
    const int kind = listKind();
    const bool loan = isLoanList(kind);
    chkSinifSec->setVisible(loan);
    chkGrupla->setVisible(loan);
    chkSinir->setVisible(kind == MostRead);
    txtSinir->setVisible(kind == MostRead);
    lblSinir->setVisible(kind == MostRead);

    // The old value is put back rather than true, since this also runs inside Form_Load, where
    // listing must stay off afterwards.
    const bool ready = listReady;
    listReady = false; // the period's recomputation lists nothing by itself here
    tarih->setKind(PeriodFilter::ThisPeriod);
    listReady = ready;

    tarih->setVisible(kind == Read || kind == MostRead);
    fraOzellik->setVisible(kind == AllBooks);
    toolIsaretle->setVisible(kind == AllBooks);
    // Only the panel is closed; the ticks in it stay. Returning to a loan list in the same opening
    // hands over the same classes again.
    if (!loan && chkSinifSec->isChecked()) {
        chkSinifSec->setChecked(false);
        fraSinif->hide();
    }
    if (!listReady) return;

    // The first choice of the refilled sort list fetches the kind's list once.
    m_fillingSort = true;
    cmbAlan->clear();
    if (kind == Isbn) optOlcut[1]->setChecked(true);
    m_fillingSort = false;
    applyKindVisibility();
    fillSortList();
}

void frmKitapLst::listeYukle() { fillTickList(lstSinif, memberClasses()); }

// ------------------------------------------------------------------ state

int frmKitapLst::listKind() const { return qMax(0, cmbListtip->currentIndex()); }

QString frmKitapLst::gridCaption() const { return lblGridCaption->text(); }

int frmKitapLst::rowCount() const { return adoAra->rowCount(); }

int frmKitapLst::currentRow() const { return currentGridRow(gridListe); }

void frmKitapLst::setCurrentRow(int row)
{
    // When the row cannot be made current, as after selectId finds no such title, the old choice
    // is dropped, so later actions do not fall on a different title.
    if (setCurrentGridRow(gridListe, row)) return;
    gridListe->setCurrentIndex(QModelIndex());
    gridListe->clearSelection();
}

qint64 frmKitapLst::currentId() const { return rowId(*adoAra, currentRow()); }

void frmKitapLst::selectId(qint64 id) { setCurrentRow(rowOfId(*adoAra, id)); } // none: no row

// The vk:: is needed because the method has the same name as the free function and would hide it.
QString frmKitapLst::cellText(int row, int column) const { return vk::cellText(*adoAra, row, column); }

// Asks whether the panel itself was hidden, not whether it can be seen on the screen, so the
// answer does not depend on the window being shown.
bool frmKitapLst::classListOpen() const { return !fraSinif->isHidden(); }

QStringList frmKitapLst::tickedClasses() const { return tickedItems(lstSinif); }

// Takes one snapshot of the controls. The statements for the grid, the basket and the grouped
// print are built from it, as is the typed search, so they work from the same conditions.
booklist::Options frmKitapLst::options() const
{
    Options o;
    o.kind = listKind();
    o.chkOdunc = chkOdunc->isChecked();
    o.chkFotokopi = chkFotokopi->isChecked();
    o.ChkVIP = ChkVIP->isChecked();
    const QStringList ticked = tickedClasses();
    // Classes are a condition only when some but not all are ticked. With 12 classes, ticking 3
    // passes those three names; ticking none or all 12 leaves the list empty, which means no class
    // condition.
    if (!ticked.isEmpty() && ticked.size() < lstSinif->count()) o.classes = ticked;
    o.periodKind = tarih->periodKind();
    o.periodStart = tarih->periodStart;
    o.periodEnd = tarih->periodEnd;
    o.limitOn = chkSinir->isChecked();
    o.limit = int(leadingNumber(txtSinir->text()));
    o.searchText = txtAra->text();
    o.searchPlace = qMax(0, cmbYer->currentIndex());
    o.criterion = qMax(0, cmbOlcut->currentIndex());
    const int sort = cmbAlan->currentIndex();
    const QList<Column> cols = columns(o.kind);
    // With no sort item chosen, as while the list is being refilled, the sort field keeps its
    // default.
    if (sort >= 0 && sort < cols.size()) o.sortField = cols[sort].field;
    o.ascending = optOlcut[0]->isChecked();
    o.today = Clock::today();
    return o;
}

// ------------------------------------------------------------------ listing

void frmKitapLst::listIfAuto()
{
    // A changed option lists at once only when automatic listing is ticked; otherwise it waits for
    // the next listing. listReady keeps quiet the changes made while loading.
    if (listReady && chkotoList->isChecked()) btnGoster_Click();
}

// Fetches the current statement into the model. The columns are left empty here, so
// layoutBookListGrid must follow before the grid is usable.
void frmKitapLst::SQLyap()
{
    const Options o = options();
    const Statement st = sqlCmd(o, false);
    ResultSet rs = appDb()->query(st.sql, st.params);
    // The statement and its parameters are kept so that listing() can tell whether a keystroke
    // needs a new fetch. A failed fetch is not reused, because listing() also requires an open
    // result.
    m_fetchedSql = st.sql;
    m_fetchedParams = st.params;
    m_layingOut = true;
    adoAra->setResult(rs, {});
    m_layingOut = false;
    // The kind is the last digit of the code: a failure in kind 3 shows KitapListSQL003. The list
    // then carries on with the result that did not open.
    if (!rs.isOpen()) showErrorCode(QStringLiteral("KitapListSQL00") + QString::number(o.kind));
    // The third search place means the member's class in loan lists and the book's type elsewhere.
    // Only its text changes, so the librarian's choice stays; the count test skips a box that is
    // not yet filled.
    if (cmbYer->count() > 2)
        cmbYer->setItemText(2, isLoanList(o.kind) ? QStringLiteral("Üye Sınıfına Göre Ara")
                                                  : QStringLiteral("Kitap Türüne Göre Ara"));
}

// Gives the fetched rows their columns, widths and formats, then the caption and the row count.
// The hidden id comes first, so the kind's column i sits at grid column i + 1. listing() runs this
// a second time after narrowing, so that the count and the current row match the rows left.
void frmKitapLst::layoutBookListGrid()
{
    const int kind = listKind();
    QList<ResultModel::Column> cols;
    ResultModel::Column id;
    id.field = QStringLiteral("id");
    id.hidden = true;
    cols << id;
    const QList<Column> kindCols = columns(kind);
    for (int i = 0; i < kindCols.size(); ++i) {
        ResultModel::Column c;
        c.field = kindCols[i].field;
        c.caption = kindCols[i].caption;
        const int twips = genislikoku(i + 1, kindCols[i].widthTwips);
        c.width = twips / kTwipsPerPixel;
        if (isDateField(c.field)) c.format = [](const QVariant& v) { return displayDate(v); };
        const bool last = i == kindCols.size() - 1;
        // A default width shows the caption and a typical value whole; a width the
        // librarian dragged stays as dragged.
        if (twips == kindCols[i].widthTwips)
            c.width = fitColumnWidth(gridListe, twips, c.caption, typicalValue(c.field, last && hasBasketColumn(kind)));
        // In kinds that have a basket column it is the last one, so its place decides the format.
        // The list of deleted titles keeps its last column in the model but hides it.
        if (last && hasBasketColumn(kind)) {
            c.format = basketMark;
            c.align = Qt::AlignCenter;
        }
        if (last && kind == Deleted) c.hidden = true;
        cols << c;
    }
    m_layingOut = true;
    const ResultSet rs = adoAra->result();
    adoAra->setResult(rs, cols);
    for (int i = 0; i < cols.size(); ++i) {
        gridListe->setColumnHidden(i, cols[i].hidden);
        if (!cols[i].hidden && cols[i].width > 0) gridListe->setColumnWidth(i, cols[i].width);
    }
    m_layingOut = false;
    lblGridCaption->setText(title(kind));
    lblBilgi->setText(QStringLiteral("Toplam ") + QString::number(rowCount()) + QStringLiteral(" adet kayıt listelendi"));
    // A row is chosen only when none is current, so a choice that survived the layout is not
    // moved.
    if (rowCount() > 0 && currentRow() < 0) setCurrentRow(0);
}

// Returns a column's width in twips; position counts from 1, so position 2 reads the caption of
// cols[1]. The INI key is the caption, which means kinds with an equally named column share its
// width. An entry that reads as 0, or a position out of range, gives the default.
int frmKitapLst::genislikoku(int position, int defaultWidth) const
{
    const QList<Column> cols = columns(listKind());
    if (position < 1 || position > cols.size()) return defaultWidth;
    const QString v = readIni(QStringLiteral("KitapGridWith"), cols[position - 1].caption, Paths::settingsIni());
    const double n = leadingNumber(v);
    return n != 0 ? int(std::lround(n)) : defaultWidth;
}

void frmKitapLst::gridListe_ColResize(int column)
{
    // Column 0 is the hidden id and has no width worth keeping. The value is stored in twips under
    // the caption, the form genislikoku reads: a column dragged to 120 pixels is written as 1800.
    if (column < 1 || column >= adoAra->columns().size()) return;
    const QString caption = adoAra->columns()[column].caption;
    if (caption.isEmpty()) return;
    writeIni(QStringLiteral("KitapGridWith"), caption, QString::number(gridListe->columnWidth(column) * kTwipsPerPixel),
             Paths::settingsIni());
}

void frmKitapLst::btnGoster_Click() { listing(false); }

// Lists by the present choices; searchOnly is true for keystrokes, which may reuse the fetched
// rows. While an export runs nothing happens, because the export is still reading the rows this
// would replace.
void frmKitapLst::listing(bool searchOnly)
{
    if (exportRunning(*frameBar)) return;
    if (chkSinifSec->isChecked()) {
        // setChecked emits no clicked signal, so the handler is called by hand to hide the panel.
        chkSinifSec->setChecked(false);
        chkSinifSec_Click();
    }
    // Takes off the narrowing of the previous search, so a shorter text finds rows that a longer
    // one had left out, and an emptied box shows the whole fetched list again.
    adoAra->result().clearFilter();
    // A keystroke narrows the rows already fetched when the statement is unchanged;
    // every other listing fetches them again.
    const Statement st = sqlCmd(options(), false);
    if (!(searchOnly && adoAra->result().isOpen() && st.sql == m_fetchedSql && st.params == m_fetchedParams)) SQLyap();
    layoutBookListGrid();
    if (txtAra->text().isEmpty()) return;
    // The typed text is matched as typed: it is never rewritten, and its wildcards match themselves.
    narrow();
    layoutBookListGrid();
    // Listing may have been started from elsewhere. The cursor goes to the end of the text so that
    // typing can simply continue.
    txtAra->setFocus();
    txtAra->setCursorPosition(int(txtAra->text().size()));
}

// Keeps only the rows whose searched field matches the typed text. Pattern and value are both
// lowered by the Turkish rules before comparing, so capitals make no difference. The rows already
// in the model are filtered, without a new list statement.
void frmKitapLst::narrow()
{
    const Options o = options();
    const QString field = searchField(o.kind, o.searchPlace);
    const QString pattern = trLower(searchPattern(o.searchText, o.criterion));
    ResultSet rs = adoAra->result();
    int column = rs.columnIndex(field);
    QHash<qint64, QString> shelves;
    const int idColumn = rs.columnIndex(QStringLiteral("id"));
    if (column < 0 && field == QLatin1String("dolap")) {
        // The loan lists carry no shelf: compare the shelf of each row's title.
        const ResultSet all = appDb()->query(QStringLiteral("select id, dolap from kitap"));
        for (int r = 0; r < all.count(); ++r) shelves.insert(all.at(r, 0).toLongLong(), all.at(r, 1).toString());
    }
    // The shelf map is used only when the result has no such column and the map has entries. With
    // neither a column nor a map there is nothing to compare, and no row is kept.
    const bool viaShelf = column < 0 && !shelves.isEmpty();
    rs.setRowFilter([&](const ResultSet::Row& row) {
        QVariant v;
        if (viaShelf) {
            const qint64 id = row[size_t(idColumn)].toLongLong();
            if (!shelves.contains(id)) return false;
            v = shelves.value(id);
            // An empty shelf is tested on the string, since a variant holding a null string need
            // not itself be null.
            if (v.toString().isNull()) return false;
        } else if (column >= 0) {
            v = row[size_t(column)];
        }
        if (v.isNull()) return false;
        return likeMatchFolded(pattern, trLower(v.toString()));
    });
    m_layingOut = true;
    adoAra->setResult(rs, adoAra->columns());
    m_layingOut = false;
}

// ------------------------------------------------------------------ class list

void frmKitapLst::updateSinifCaption()
{
    const int ticked = int(tickedClasses().size());
    // The same test as in options(), so the button's text says there is a filter exactly when the
    // classes are passed as a condition.
    const bool condition = ticked > 0 && ticked < lstSinif->count();
    chkSinifSec->setText(condition ? QStringLiteral("Filtreyi Değiştir [F3]") : QStringLiteral("Filtrele [F3]"));
}

// Brings the panel into line with the checked state of the button. Code that changes that state
// with setChecked has to call this afterwards. The focus goes into the list so that its later
// leaving can close the panel.
void frmKitapLst::chkSinifSec_Click()
{
    fraSinif->setVisible(chkSinifSec->isChecked());
    if (chkSinifSec->isChecked()) {
        fraSinif->raise();
        lstSinif->setFocus();
    }
    updateSinifCaption();
}

// Turns the panel over rather than only closing it, which lets F3 use it for opening too. In kinds
// where the filter button is hidden it does nothing.
void frmKitapLst::btnGizle_Click()
{
    if (chkSinifSec->isHidden()) return;
    chkSinifSec->setChecked(!chkSinifSec->isChecked());
    chkSinifSec_Click();
}

// Each changed tick would start its own listing while automatic listing is on. With listReady down
// during the loop, 30 classes cause one listing at the end instead of up to 30.
void frmKitapLst::setAllClasses(bool ticked)
{
    listReady = false;
    for (int i = 0; i < lstSinif->count(); ++i) lstSinif->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    listReady = true;
    listIfAuto();
}

void frmKitapLst::toolIsaret_ButtonClick(const QString& key)
{
    if (key == QLatin1String("tumu")) setAllClasses(true);
    else if (key == QLatin1String("kaldir")) setAllClasses(false);
}

void frmKitapLst::chkotoList_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List"), chkotoList->isChecked() ? 1 : 0);
}

// Turns the limit into a plain whole number: an empty box becomes 0, which the label explains as
// no limit, and any fraction is cut off.
void frmKitapLst::txtSinir_LostFocus()
{
    QString t = txtSinir->text();
    if (t.isEmpty()) t = QStringLiteral("0");
    txtSinir->setText(QString::number(qint64(leadingNumber(t))));
}

// ------------------------------------------------------------------ basket

void frmKitapLst::basketToggle()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) return;
    const int kind = listKind();
    if (kind == Read || kind == NotReturned || kind == Deleted) return;
    // The id and the old mark are read before anything is written. The id is needed to find the
    // title again after a new fetch, when its row number may differ, and the old mark decides the
    // new cell value.
    const qint64 id = currentId();
    const bool marked = adoAra->value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    // Every kind checks that the mark was written to exactly the title of the row.
    if (!flipBasketMark(*adoAra, row, QStringLiteral("kitap"), QStringLiteral("KitapListSepet001"))) return;
    // In the list of all books the cell is changed in place, 1 to 0 or 0 to 1, which saves a fetch
    // and keeps the view still. The other kinds are fetched again and the title is found by its
    // id.
    if (kind == AllBooks) {
        adoAra->setValue(row, QStringLiteral("isaretli"), qlonglong(marked ? 0 : 1));
        return;
    }
    btnGoster_Click();
    selectId(id);
}

// Marks or unmarks by one statement built from the options, not by going through the grid's rows.
// If the start, the statement or the commit fails, the change is rolled back and reported. The
// list is fetched again in either case, so it shows what is stored.
void frmKitapLst::wholeListBasket(bool mark)
{
    const Statement st = updateCmd(options(), true, mark);
    if (st.sql.isEmpty()) return;
    Transaction tx(*appDb());
    if (!tx.ok() || !appDb()->exec(st.sql, st.params) || !tx.commit()) {
        tx.rollback();
        showErrorCode(QStringLiteral("KitapListSepet002"));
    }
    btnGoster_Click();
}

void frmKitapLst::toolIsaretle_ButtonClick(const QString& key)
{
    // Checked here as well as by hiding the tool bar, so that no other kind can reach the update.
    if (listKind() != AllBooks) return;
    if (key == QLatin1String("tumu")) wholeListBasket(true);
    else if (key == QLatin1String("kaldir")) wholeListBasket(false);
}

// ------------------------------------------------------------------ grid events

bool frmKitapLst::kayitsilindi()
{
    const qint64 id = currentId();
    // A failed query and an id with no row both give false, so only a row actually flagged as
    // deleted stops the editing. The shared query is closed before returning.
    if (!runQuery(QStringLiteral("select silindi from kitap where id=?"), false, {id})) return false;
    const bool deleted = queryRecordset.count() > 0 && queryRecordset.flag(QStringLiteral("silindi"));
    closeQuery(1);
    return deleted;
}

void frmKitapLst::gridListe_DblClick()
{
    if (!hasPermission(0)) return;
    if (currentRow() < 0) return;
    // The database is asked because the title may have been deleted since the rows were fetched.
    if (kayitsilindi()) {
        msgBox(QStringLiteral("Düzenlemeye çalıştığınız kayıt daha önce silinmiş. Düzenleme yapamazsınız."),
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    windowServices().open(bookEntryRequest(currentId(), QStringLiteral("KitapListesi")), this);
    btnGoster_Click();
}

// Sorts by the clicked column and turns the order round when the same heading is clicked again.
// Clicking column 3 first chooses sort item 2; the second click finds it already chosen, lists,
// and then switches the order, which lists once more.
void frmKitapLst::gridListe_HeadClick(int column)
{
    // Leaves out the id column and any column beyond the sort list, which has one item per
    // sortable column.
    if (column < 1 || column > cmbAlan->count()) return;
    if (cmbAlan->currentIndex() == column - 1) btnGoster_Click();
    else cmbAlan->setCurrentIndex(column - 1); // lists
    if (column == m_lastHeader) {
        optOlcut[optOlcut[1]->isChecked() ? 0 : 1]->setChecked(true); // lists
        // A repeated click on the class heading also opens the class panel. It must come after the
        // listing above, because listing() closes an open panel.
        if (adoAra->columns().value(column).field == QLatin1String("sinif") && !chkSinifSec->isHidden()) {
            chkSinifSec->setChecked(true);
            chkSinifSec_Click();
        }
    } else {
        m_lastHeader = column;
    }
}

// ------------------------------------------------------------------ tool bar

void frmKitapLst::toolform_ButtonClick(const QString& key)
{
    // During an export the whole bar is idle, its close key included. Shortcuts that go through
    // this method are stopped here too.
    if (exportRunning(*frameBar)) return;
    if (key == QLatin1String("kkunye")) inspect();
    else if (key == QLatin1String("yazdir")) print();
    else if (key == QLatin1String("sepet")) basketToggle();
    else if (key == QLatin1String("excel")) {
        // ExcelYaz checks neither the permission nor an empty list, so both are tested here;
        // print() and printCard() make their own checks.
        if (!permissions[8] || refuseEmptyList(rowCount())) return;
        ExcelYaz();
    } else if (key == QLatin1String("Ek5")) printCard();
    else if (key == QLatin1String("kapat")) close();
}

void frmKitapLst::inspect()
{
    if (rowCount() == 0) {
        msgBox(QStringLiteral("İncelenecek Kayıt Yok"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    // Every kind's rows carry their title's id (the ISBN list too, which shows no number).
    const qint64 titleId = adoAra->value(qMax(0, currentRow()), QStringLiteral("id")).toLongLong();
    // The id is read before the waiting events run, so a change of row during them cannot lead to
    // another title. With no row chosen, the first one is used.
    QApplication::processEvents();
    openLoanHistory(*this, titleId, QStringLiteral("frmKitapLst"));
}

// Collects the visible columns and hands the report its headings, fields and rows in that one
// order. Loan lists can be printed class by class; that form queries the classes and rows anew,
// while the plain form prints the rows in the grid.
void frmKitapLst::print()
{
    if (!permissions[8]) return;
    if (rowCount() == 0) {
        msgBox(QStringLiteral("Yazdırılacak Kayıt Yok"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    const int kind = listKind();
    ReportRequest req;
    req.title = gridCaption();
    QList<int> shown;
    for (int c = 1; c < adoAra->columnCount(); ++c)
        if (!adoAra->columns()[c].hidden) {
            shown << c;
            req.headers << adoAra->columns()[c].caption;
            req.fields << adoAra->columns()[c].field;
        }
    req.params.insert(QStringLiteral("listKind"), kind);

    if (isLoanList(kind) && chkGrupla->isChecked() && !chkGrupla->isHidden()) {
        // The classes with their counts, and the rows of each class in the list's order.
        req.kind = QStringLiteral("Grup Üye Kitap Listesi");
        req.params.insert(QStringLiteral("orientation"), QStringLiteral("landscape"));
        const Options o = options();
        const Statement parent = printSQL(o);
        const Statement child = sqlCmd(o, true);
        const ResultSet classes = appDb()->query(parent.sql, parent.params);
        const ResultSet rows = appDb()->query(child.sql, child.params);
        // Both results are needed, so if either fails an error is shown and nothing is printed.
        if (!classes.isOpen() || !rows.isOpen()) {
            showErrorCode(QStringLiteral("KitapListYazdir001"));
            return;
        }
        // A temporary model with the grid's own columns gives the new rows the same date and mark
        // formats as on the screen.
        ResultModel childModel;
        childModel.setResult(rows, adoAra->columns());
        groupRowsByClass(req, classes, rows, [&](int r) { return rowTexts(childModel, shown, r); });
    } else {
        req.kind = isLoanList(kind) ? QStringLiteral("Kitap Listesi2") : QStringLiteral("Kitap Listesi");
        for (int r = 0; r < rowCount(); ++r) req.rows << rowTexts(*adoAra, shown, r);
        if (kind == AllBooks) {
            req.params.insert(QStringLiteral("chkOdunc"), chkOdunc->isChecked());
            req.params.insert(QStringLiteral("chkFotokopi"), chkFotokopi->isChecked());
            req.params.insert(QStringLiteral("ChkVIP"), ChkVIP->isChecked());
        }
        req.params.insert(QStringLiteral("rowCount"), rowCount());
    }
    printPreview().showReport(req);
}

void frmKitapLst::printCard()
{
    // The empty list is refused first, so row 0 exists when no row is chosen and its id has to be
    // used.
    if (!hasPermission(8) || refuseEmptyList(rowCount())) return;
    // The card is that of the row the librarian chose, also after the list is fetched again.
    const qint64 id = currentId() ? currentId() : adoAra->value(0, QStringLiteral("id")).toLongLong();
    btnGoster_Click();
    // Fetching may have moved the current row, so the chosen title is made current again. The
    // report takes the id itself and does not depend on the row being found.
    selectId(id);
    ReportRequest req;
    req.kind = QStringLiteral("Ek5_2");
    req.title = gridCaption();
    req.params.insert(QStringLiteral("id"), id);
    printPreview().showReport(req);
}

// ------------------------------------------------------------------ export

void frmKitapLst::ExcelYaz()
{
    const int kind = listKind();
    const int count = kolonsayisi(kind);
    ExcelSheetLayout layout;
    layout.title = gridCaption();
    layout.columnCount = count;
    // Starts at 1 to skip the id, so a count of 8 gives columns 1 to 7. value() yields an empty
    // column when the index is past the end.
    for (int c = 1; c < count; ++c) layout.headings << adoAra->columns().value(c).caption;
    layout.widths = {8, 15, 35, 25, 25, 25, 25, 10, 20, 25};
    layout.textColumns = {1};
    layout.rows = rowCount();
    // Called with a row number to get that row's texts. It also makes the row current, so the grid
    // follows the export.
    layout.rowValues = [this, count](int row) {
        QStringList values;
        for (int c = 1; c < count; ++c) values << cellText(row, c).trimmed();
        setCurrentRow(row);
        return values;
    };
    layout.errorCode = QStringLiteral("KitapList00") + QString::number(kind);
    layout.percentRounded = false;
    // The vk:: names the free function; without it the call would find this method, which takes no
    // arguments. The last argument switches the form off and on around the export.
    vk::ExcelYaz(layout, *frameBar, stopRequested, [this](bool on) { picForm->setEnabled(on); });
}

// ------------------------------------------------------------------ keys

bool frmKitapLst::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here, so a key used by the window does not also reach the
    // control that has the focus.
    if (passKeyPress(*this, event)) return true;
    return QDialog::eventFilter(watched, event);
}

// Carries out the window's shortcuts and returns true when the key was used. A running export gets
// the key first. Function keys count as used even when their button is hidden, so they do nothing
// further in the focused control.
bool frmKitapLst::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = keyTableModifiers(modifiers);
    const bool ctrlOnly = mods == Qt::ControlModifier;
    if (exportTakesKey(*frameBar, key, stopRequested)) return true;
    switch (key) {
    case Qt::Key_F1: {
        static const char* const pages[] = {"frmKitapLst", "frmGeciken", "frmOkunmus", "frmEnokunan", "frmIadesiz",
                                            "frmKayipKitap"};
        const int kind = listKind();
        // The table covers kinds 0 to 5; later kinds show the general page, which also keeps the
        // index inside the table.
        showHelp(QString::fromLatin1(kind <= 5 ? pages[kind] : "frmKitapLst"));
        return true;
    }
    case Qt::Key_F3:
        if (!chkSinifSec->isHidden()) btnGizle_Click();
        return true;
    case Qt::Key_F5:
        btnGoster_Click();
        return true;
    case Qt::Key_F6:
        if (tbSepet->isVisible()) toolform_ButtonClick(QStringLiteral("sepet"));
        return true;
    case Qt::Key_F7:
        if (tbExcel->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12: {
        const QString k = key == Qt::Key_F11 ? QStringLiteral("tumu") : QStringLiteral("kaldir");
        // The same two keys serve both tool bars. An open class panel has priority; otherwise they
        // mark the whole list, if that bar is shown for the kind.
        if (classListOpen()) toolIsaret_ButtonClick(k);
        else if (!toolIsaretle->isHidden()) toolIsaretle_ButtonClick(k);
        return true;
    }
    case Qt::Key_5:
        // Without Ctrl the key is handed on, so the digit can still be typed into the search box.
        if (!ctrlOnly) return false;
        if (tbEk5->isVisible()) toolform_ButtonClick(QStringLiteral("Ek5"));
        return true;
    case Qt::Key_K:
        if (!ctrlOnly) return false;
        toolform_ButtonClick(QStringLiteral("kkunye"));
        return true;
    case Qt::Key_P:
        if (!ctrlOnly) return false;
        if (tbYazdir->isVisible()) toolform_ButtonClick(QStringLiteral("yazdir"));
        return true;
    case Qt::Key_G:
        // The grouped-print box; never while the librarian types into a text box.
        if ((mods & Qt::ControlModifier) || chkGrupla->isHidden() || isTextBox(QApplication::focusWidget())) return false;
        chkGrupla->setChecked(!chkGrupla->isChecked());
        return true;
    case Qt::Key_Escape:
        // close() sends a close event, where m_loaded is reset. The dialog's own handling of
        // Escape would go through reject() and not load the window afresh next time.
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        // Enter on another button or check box is left to that control.
        if (button && button != btnGoster) return false;
        // Enter does not move the focus, so the limit is tidied here before the listing reads it.
        if (QApplication::focusWidget() == txtSinir) txtSinir_LostFocus();
        btnGoster_Click();
        return true;
    }
    default:
        return false;
    }
}

} // namespace vk
