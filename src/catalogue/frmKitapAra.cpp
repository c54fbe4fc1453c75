/*
 * Searches the titles held in the kitap table and shows, for the title under the cursor, its
 * copies and its summary. Form_Load sets the controls while formReady is false, and its last step,
 * choosing the first sort entry, triggers the first listing. A listing fetches the titles that are
 * not deleted through SQLyap, then narrows the rows in memory by the typed text, so adoAra holds
 * both the fetched rows and the filter. Moving the cursor runs gridListe_RowColChange, which fills
 * the copies panel and the summary box. Tool bar, context menu and keys meet in
 * toolform_ButtonClick, which refuses to act while an export is reading the rows.
 */
#include "catalogue/frmKitapAra.h"
#include "shared/WindowFit.h"
#include "catalogue/CatalogueWindows.h"
#include "shared/WindowServices.h"
#include "catalogue/SearchCriteria.h"
#include "catalogue/BookListQueries.h"
#include "platform/Dialogs.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Format.h"
#include "shared/ListWindow.h"
#include "shared/Messages.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/ToolIcons.h"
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
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace {

// Sizes are given in twips and divided as whole numbers, so a remainder is dropped: a width of
// 3500 becomes 233 pixels.
constexpr int kTwipsPerPixel = 15;

// The list's columns: field, caption, width in twips.
struct GridColumn {
    // The name must match a column of the select in listStatement: sortField puts it straight into
    // the order by clause, and cells are read from the model by it.
    const char* field;
    const char* caption;
    // Zero hides the column in layoutBookGrid, but its value is still fetched and can be read.
    int width;
};
// Positions matter here: kShown and the basket click in the constructor, which tests for column 9,
// refer to entries by index. The hidden id is needed to look up copies and open titles, and the
// hidden aciklama is what the search by content compares.
const GridColumn kColumns[] = {{"id", "", 0},
                               {"barkod", "Barkod", 1500},
                               {"adi", "Kitap Adı", 3500},
                               {"turu", "Türü", 1500},
                               {"yazari", "Yazarı", 1800},
                               {"yayinevi", "Yayın Evi", 1800},
                               {"dolap", "Bulunduğu Dolap", 1800},
                               {"adet", "Adet", 500},
                               {"aciklama", "", 0},
                               {"isaretli", "Sepet", 700}};
// The shown columns in display order: the sort list and the header clicks refer to these.
const int kShown[] = {1, 2, 3, 4, 5, 6, 7, 9};

// One entry of the search place box: the text offered, the column that the filter compares, and
// the words that open the caption above the list.
struct SearchPlace {
    const char* text;
    const char* field;
    const char* phrase;
};
// The index in cmbYer is the index here, since olcutYukle adds the entries in this order. listing
// clamps the index to 0..4, so a further place needs that bound raised as well.
const SearchPlace kPlaces[] = {{"Kitap Adına Göre Ara", "adi", "Kitap Adı "},
                               {"Kitap Yazarına Göre Ara", "yazari", "Kitabın Yazarı "},
                               {"Yayınevine Göre Ara", "yayinevi", "Kitabın Yayınevi "},
                               {"Bulunduğu Dolaba Göre Ara", "dolap", "Kitabın Bulunduğu Dolap "},
                               {"Kitap içeriğine Göre Ara", "aciklama", "Kitap İçeriği"}};
// Indexed by cmbOlcut: 0 starts with, 1 contains, 2 matches. listing clamps to 0..2, and the same
// index goes to booklist::searchPattern, so the order here must follow that of the criteria box.
const char* const kCriterionWords[] = {" ile başlayan", " içeren ", " eşleşen"};

// The captions hold Turkish letters as UTF-8 bytes, which fromLatin1 would turn into two wrong
// characters each. Field names are plain ASCII and go through fromLatin1 elsewhere.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

// Builds and wires the controls only; no title is read before Form_Load runs at the first show.
// The order counts: a model comes before its grid, the connections need the finished controls, and
// the event filters go on last.
frmKitapAra::frmKitapAra(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kitap Arama"));
    // CustomizeWindowHint switches off the default title bar hints, so the window gets just the
    // title and the close button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // 14055 / 15 gives 937 pixels of width and 9225 / 15 gives 615 of height.
    resize(14055 / kTwipsPerPixel, 9225 / kTwipsPerPixel);

    auto* main = new QVBoxLayout(this);

    toolform = new QToolBar(this);
    toolform->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbKkunye = toolform->addAction(QStringLiteral("&Kitap İncele [CTRL+K]"));
    tbSepet = toolform->addAction(QStringLiteral("Sepete Ekle/Çıkar [F6]"));
    auto* excelMenu = new QMenu(this);
    tbExcelTumu = excelMenu->addAction(QStringLiteral("Tümünü Gönder"));
    tbExcelSepet = excelMenu->addAction(QStringLiteral("Sepettekileri Gönder"));
    tbExcel = toolform->addAction(QStringLiteral("Excel' e Gönder [F7]"));
    tbExcel->setMenu(excelMenu);
    // Splits the button: a click on its face exports the listed titles, while the arrow opens the
    // menu with the choice between the listed titles and the basket.
    if (auto* b = qobject_cast<QToolButton*>(toolform->widgetForAction(tbExcel)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    tbKapat = toolform->addAction(QStringLiteral("Kapat[ESC]"));
    tbKapat->setToolTip(QStringLiteral("Formu kapatmak için tıklatın"));
    setToolIcon(tbKkunye, ToolIcon::Book);
    setToolIcon(tbSepet, ToolIcon::Basket);
    setToolIcon(tbExcel, ToolIcon::Export);
    setToolIcon(tbKapat, ToolIcon::Close);
    // Buttons, menu entries and keys pass the same string keys to toolform_ButtonClick, so the
    // check for a running export stands in one place.
    connect(tbKkunye, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("kkunye")); });
    connect(tbSepet, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("sepet")); });
    connect(tbExcel, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("excel")); });
    connect(tbKapat, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("kapat")); });
    connect(tbExcelTumu, &QAction::triggered, this, [this]() { toolform_ButtonMenuClick(QStringLiteral("tumu")); });
    connect(tbExcelSepet, &QAction::triggered, this, [this]() { toolform_ButtonMenuClick(QStringLiteral("sepet")); });
    main->addWidget(toolform);

    fraArama = new QGroupBox(QStringLiteral("Arama Kriterleri"), this);
    auto* g = new QGridLayout(fraArama);
    // The shared helper creates the text box, the combos and the two direction buttons and places
    // them in this grid. The members only keep the pointers, and this window adds its own controls
    // in column 5.
    const SearchCriteria criteriaControls = addSearchCriteria(g, fraArama, 0);
    txtAra = criteriaControls.txtAra;
    cmbOlcut = criteriaControls.cmbOlcut;
    cmbYer = criteriaControls.cmbYer;
    cmbAlan = criteriaControls.cmbAlan;
    optOlcut = criteriaControls.optOlcut;
    chkotoList = new QCheckBox(QStringLiteral("Otomatik Listele"), fraArama);
    g->addWidget(chkotoList, 0, 5);
    btnGoster = new QPushButton(QStringLiteral("Listele [F5]"), fraArama);
    btnGoster->setToolTip(QStringLiteral("Kitapları listelemek için tıklatın"));
    btnGoster->setDefault(true);
    g->addWidget(btnGoster, 1, 5);
    main->addWidget(fraArama);

    auto* fraGoster = new QGroupBox(QStringLiteral("Gösterilecek Kayıtlar"), this);
    auto* gl = new QHBoxLayout(fraGoster);
    lblAranan = new QLabel(QStringLiteral("Tüm Kayıtlar Listeleniyor"), fraGoster);
    gl->addWidget(lblAranan, 1);
    chkDetay = new QCheckBox(QStringLiteral("&Seçildiğinde Kitap detay listesini göster"), fraGoster);
    chkDetay->setChecked(true);
    gl->addWidget(chkDetay);
    main->addWidget(fraGoster);

    lblGridCaption = new QLabel(QStringLiteral("Kitap Listesi"), this);
    lblGridCaption->setAlignment(Qt::AlignCenter);
    lblGridCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: palette(mid);"));
    main->addWidget(lblGridCaption);
    adoAra = new ResultModel(this);
    gridListe = makeResultGrid(this, adoAra);
    gridListe->setContextMenuPolicy(Qt::CustomContextMenu);
    main->addWidget(gridListe, 1);

    auto* fraIcerik = new QGroupBox(QStringLiteral("Kitap İçeriği"), this);
    auto* il = new QVBoxLayout(fraIcerik);
    txtInfo = new QPlainTextEdit(fraIcerik);
    txtInfo->setReadOnly(true);
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInfo->setMaximumHeight(80);
    il->addWidget(txtInfo);
    main->addWidget(fraIcerik);

    frameBar = makeExportBar(this, stopRequested);
    main->addWidget(frameBar);

    // The copies panel floats over the list.
    Frame1 = new QGroupBox(QStringLiteral("Kitap Detay Listesi"), this);
    // The panel is in no layout and lies over the grid. A child widget paints no background of its
    // own by default, so the list would show through without this.
    Frame1->setAutoFillBackground(true);
    auto* fl = new QVBoxLayout(Frame1);
    auto* top = new QHBoxLayout;
    lblDetayCaption = new QLabel(Frame1);
    // The label shows a book title from the database. Plain text keeps a title containing angle
    // brackets from being drawn as markup.
    lblDetayCaption->setTextFormat(Qt::PlainText);
    btnGizle = new QToolButton(Frame1);
    btnGizle->setText(QStringLiteral("x"));
    btnGizle->setToolTip(QStringLiteral("Detay Listesini Kapat"));
    top->addWidget(lblDetayCaption, 1);
    top->addWidget(btnGizle);
    fl->addLayout(top);
    gridDetay = new QTableView(Frame1);
    adoKodlar = new ResultModel(this);
    gridDetay->setModel(adoKodlar);
    gridDetay->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDetay->verticalHeader()->hide();
    fl->addWidget(gridDetay);
    // Gives x = 392, width 385 and height 209 pixels. The top of 200 is a placeholder, as
    // gridListe_RowColChange moves the panel beside the current row before it shows it.
    Frame1->setGeometry(5880 / kTwipsPerPixel, 200, 5775 / kTwipsPerPixel, 3135 / kTwipsPerPixel);
    Frame1->hide();

    mnuMain = new QMenu(QStringLiteral("ana menü"), this);
    mnuKitap = mnuMain->addAction(QStringLiteral("Kitap İncele"));
    mnuKitap->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
    mnuExcel = mnuMain->addAction(QStringLiteral("Excel' e Gönder"));
    mnuExcel->setShortcut(QKeySequence(Qt::Key_F7));
    mnuSepet = mnuMain->addAction(QStringLiteral("Sepete Ekle/Çıkar"));
    mnuSepet->setShortcut(QKeySequence(Qt::Key_F12));
    mnuListele = mnuMain->addAction(QStringLiteral("Listele"));
    mnuListele->setShortcut(QKeySequence(Qt::Key_F5));
    mnuSira[0] = mnuMain->addAction(QStringLiteral("Sırala(A-Z)"));
    mnuSira[1] = mnuMain->addAction(QStringLiteral("Sırala(Z-A)"));
    for (QAction* a : mnuMain->actions()) a->setShortcutContext(Qt::WidgetShortcut); // the window's keys run them
    connect(mnuKitap, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("kkunye")); });
    connect(mnuExcel, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("excel")); });
    connect(mnuSepet, &QAction::triggered, this, [this]() { toolform_ButtonClick(QStringLiteral("sepet")); });
    connect(mnuListele, &QAction::triggered, this, [this]() { btnGoster_Click(); });
    connect(mnuSira[0], &QAction::triggered, this, [this]() { mnuSira_Click(0); });
    connect(mnuSira[1], &QAction::triggered, this, [this]() { mnuSira_Click(1); });
    // For a scroll area the requested position is in viewport coordinates, so it is mapped from
    // the viewport; mapping from the grid itself would shift the menu by the height of the header.
    connect(gridListe, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuMain->popup(gridListe->viewport()->mapToGlobal(p)); });

    // Events.
    connect(txtAra, &QLineEdit::textChanged, this, [this]() {
        if (chkotoList->isChecked() && formReady) listing(true);
    });
    // activated is emitted for a choice by the user only, so setting the index in Form_Load starts
    // no listing and no formReady test is needed here.
    connect(cmbOlcut, qOverload<int>(&QComboBox::activated), this, [this]() {
        if (chkotoList->isChecked()) listing(true);
    });
    // currentIndexChanged also fires when code changes the index, and Form_Load relies on that for
    // the first listing. An index of -1 means that nothing is chosen and is ignored.
    connect(cmbAlan, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i >= 0) btnGoster_Click();
    });
    connect(cmbYer, qOverload<int>(&QComboBox::activated), this, [this]() {
        if (formReady) rebindAndList();
    });
    // One change of direction toggles both buttons, one off and one on. Acting only for the button
    // that goes on gives a single listing.
    for (QRadioButton* opt : optOlcut)
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on && formReady) rebindAndList();
        });
    connect(chkotoList, &QCheckBox::clicked, this, [this]() { chkotoList_Click(); });
    connect(chkDetay, &QCheckBox::clicked, this, [this]() { chkDetay_Click(); });
    connect(btnGoster, &QPushButton::clicked, this, [this]() { btnGoster_Click(); });
    connect(btnGizle, &QToolButton::clicked, this, [this]() { btnGizle_Click(); });
    connect(gridListe, &QTableView::doubleClicked, this, [this]() { gridListe_DblClick(); });
    connect(gridListe, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 9) toolform_ButtonClick(QStringLiteral("sepet")); // the basket cell's button
    });
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { gridListe_HeadClick(c); });
    // The panel stands beside the current row. Scrolling moves that row away, so the panel is
    // hidden until the cursor moves again.
    connect(gridListe->verticalScrollBar(), &QAbstractSlider::valueChanged, Frame1, &QWidget::hide);
    connect(gridListe->horizontalScrollBar(), &QAbstractSlider::valueChanged, Frame1, &QWidget::hide);
    // Fires when the cursor reaches another row, not when it moves between cells of one row, so
    // the copies are read once per title.
    connect(gridListe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { gridListe_RowColChange(); });

    // The filter reaches only the widgets that exist at this moment, which is why it is installed
    // at the end. A control created later would need its own installEventFilter for the window's
    // keys to work in it.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ------------------------------------------------------------------ load

void frmKitapAra::showEvent(QShowEvent* event)
{
    // A window can be shown again without having been closed, for example after being minimised.
    // m_loaded keeps the search as it was in that case, and closeEvent resets it so that a real
    // reopening starts afresh.
    QDialog::showEvent(event);
    if (!m_loaded) Form_Load();
}

// The shared helper receives the running export's frame and the closing step as a callback.
// m_loaded is cleared inside that callback, together with the base class's close, so the next show
// runs Form_Load again.
void frmKitapAra::closeEvent(QCloseEvent* event)
{
    closeListWindow(event, *frameBar, [&]() {
        m_loaded = false;
        QDialog::closeEvent(event);
    });
}

// Brings the window to its opening state. formReady stays false while the controls are set, as
// clearing the text and ticking a direction emit signals whose handlers would otherwise list. The
// sort list is filled last, because choosing its first entry fetches with the direction and place
// set above.
void frmKitapAra::Form_Load()
{
    m_loaded = true;
    formReady = false;
    // No header has been clicked yet, so the first click on any column only arms it (see
    // gridListe_HeadClick).
    m_lastHeader = -1;
    stopRequested = false;
    frameBar->hide();
    Frame1->hide();
    // The window opens as designed: nothing typed, ascending order, no summary.
    txtAra->clear();
    optOlcut[0]->setChecked(true);
    lblAranan->setText(QStringLiteral("Tüm Kayıtlar Listeleniyor"));
    lblDetayCaption->clear();
    txtInfo->clear();
    cmbOlcut->setCurrentIndex(0);
    olcutYukle();

    // Slot 7 allows the loan history and slot 8 the export. Hiding the actions also turns off
    // their keys in handleKey, and inspect and ExcelYaz test the slots again.
    tbKkunye->setVisible(permissions[7]);
    mnuKitap->setVisible(permissions[7]);
    tbExcel->setVisible(permissions[8]);
    mnuExcel->setVisible(permissions[8]);

    layoutBookGrid(); // the first choice of the sort list below fetches the list

    // A stored value other than 0 or 1 is ignored: the box keeps its designed state.
    auto readBox = [](QCheckBox* box, const char* name, bool designed) {
        const qint32 v = regReadDword(RegRoot::CurrentUser, settingsKey(), QString::fromLatin1(name));
        box->setChecked(v == 0 || v == 1 ? v == 1 : designed);
    };
    readBox(chkDetay, "Show Detay", true);
    readBox(chkotoList, "Auto List", false);

    {
        // Adding the first item to an empty combo makes it current and emits the signal, which
        // would list before the box is complete. Going back to -1 makes the setCurrentIndex(0)
        // below a real change, so that one does emit.
        const QSignalBlocker block(cmbAlan);
        cmbAlan->clear();
        for (int c : kShown) cmbAlan->addItem(u(kColumns[c].caption));
        cmbAlan->setCurrentIndex(-1);
    }
    cmbAlan->setCurrentIndex(0); // lists every title
    formReady = true;
}

// Entry 0, the title, is the opening choice. cmbYer is connected through activated, so refilling
// it lists nothing.
void frmKitapAra::olcutYukle()
{
    cmbYer->clear();
    for (const auto& p : kPlaces) cmbYer->addItem(u(p.text));
    cmbYer->setCurrentIndex(0);
}

// ------------------------------------------------------------------ listing

QString frmKitapAra::listStatement() const
{
    // The statement is put together from constants only: a field name of kColumns and one of two
    // directions, for example "order by adi desc". The typed text never enters it; listing
    // compares that text in memory.
    return QStringLiteral("select id,barkod,adi,turu,yazari,yayinevi,dolap,adet,aciklama,isaretli"
                          " from kitap where silindi=FALSE  order by ") +
           sortField() + (optOlcut[0]->isChecked() ? QStringLiteral(" Asc") : QStringLiteral(" desc"));
}

// Goes from the sort entry through kShown to the field: entry 7 is column 9, isaretli. Without a
// choice the order falls back to the book number.
QString frmKitapAra::sortField() const
{
    const int i = cmbAlan->currentIndex();
    if (i < 0 || i >= int(std::size(kShown))) return QStringLiteral(" barkod");
    return QString::fromLatin1(kColumns[kShown[i]].field);
}

// Keeps the statement text so that listing can tell whether the rows in hand still fit the chosen
// order. It is kept after a failed query too, which is why listing also tests isOpen before it
// reuses the rows.
void frmKitapAra::SQLyap()
{
    m_fetchedSql = listStatement();
    const ResultSet rs = appDb()->query(m_fetchedSql);
    adoAra->setResult(rs, adoAra->columns());
    if (!rs.isOpen()) showErrorCode(QStringLiteral("KitapAraSQL001"));
}

// Describes the columns from kColumns and gives the model its own result back together with them.
// listing and ExcelYaz call this after changing the filter, so that the grid shows the rows now
// left and the column widths are fitted again.
void frmKitapAra::layoutBookGrid()
{
    QList<ResultModel::Column> cols;
    for (const auto& k : kColumns) {
        ResultModel::Column c;
        c.field = QString::fromLatin1(k.field);
        c.caption = u(k.caption);
        c.width = k.width / kTwipsPerPixel;
        c.hidden = k.width == 0;
        if (c.field == QLatin1String("isaretli")) {
            c.format = basketMark;
            c.align = Qt::AlignCenter;
            c.typical = typical::basketMark;
        }
        if (c.field == QLatin1String("barkod")) c.typical = typical::bookNumber;
        cols << c;
    }
    const ResultSet rs = adoAra->result();
    adoAra->setResult(rs, cols);
    fitBookColumns();
}

// Runs after each layout and whenever the grid is resized. applyColumns comes first, so that
// repeated fits start from the same widths instead of adding up.
void frmKitapAra::fitBookColumns()
{
    // From the designed widths: the title gives up what the widened columns took, so the
    // basket column stays in sight and the list never scrolls sideways; free room goes
    // to the author, whose name is not cut short beside it.
    applyColumns(gridListe, *adoAra);
    fitColumnsToView(gridListe, adoAra->columnOf(QStringLiteral("adi")), adoAra->columnOf(QStringLiteral("yazari")));
}

// For a change of place or direction: lists through listing(false), so the rows are read again
// rather than narrowed from those in hand.
void frmKitapAra::rebindAndList()
{
    SQLyap();
    layoutBookGrid();
    btnGoster_Click();
}

// The button, F5 and Enter fetch again even when nothing was changed, so titles edited in the
// meantime appear.
void frmKitapAra::btnGoster_Click() { listing(false); }

// Shows the titles that fit the criteria. searchOnly is set by typing and by the criterion box
// under automatic listing, and allows the fetched rows to be reused. Nothing happens during an
// export, which reads its rows from this same model by number.
void frmKitapAra::listing(bool searchOnly)
{
    if (exporting()) return;
    // The previous filter has to go first: after deleting a letter, "al" becomes "a" and must find
    // rows that the narrower filter had left out.
    adoAra->result().clearFilter();
    // A keystroke narrows the rows already fetched when the statement is unchanged;
    // every other listing fetches them again.
    if (!(searchOnly && adoAra->result().isOpen() && m_fetchedSql == listStatement())) SQLyap();
    layoutBookGrid();

    // A box without a choice reports -1, which becomes 0; the upper bounds are the last indexes of
    // kPlaces and kCriterionWords.
    const int place = qBound(0, cmbYer->currentIndex(), 4);
    const int criterion = qBound(0, cmbOlcut->currentIndex(), 2);
    const QString typed = txtAra->text();
    // With no text the listing ends here, unfiltered. Selecting the first row loads its copies and
    // summary.
    if (typed.isEmpty()) {
        lblAranan->setText(QStringLiteral("Tüm Kayıtlar Listeleniyor"));
        if (rowCount() > 0) setCurrentRow(0);
        return;
    }
    // For place 0, the text ali and criterion 0 this gives: Kitap Adı 'ali' ile başlayan kayıtlar
    // listeleniyor. The phrase is trimmed together with its quote, so no blank stands between the
    // quote and the text.
    QString caption = QString(u(kPlaces[place].phrase) + QStringLiteral("' ")).trimmed() + typed.trimmed() + QLatin1Char('\'') +
                      u(kCriterionWords[criterion]) + QStringLiteral(" kayıtlar listeleniyor");

    // The typed text is compared as typed (never rewritten); its wildcards match themselves.
    const QString pattern = trLower(booklist::searchPattern(typed, criterion));
    ResultSet rs = adoAra->result();
    // Looked up by name, so the filter does not depend on the order of the select list.
    const int column = rs.columnIndex(QString::fromLatin1(kPlaces[place].field));
    rs.setRowFilter([&](const ResultSet::Row& row) {
        const QVariant v = row[size_t(column)];
        return !v.isNull() && likeMatchFolded(pattern, trLower(v.toString()));
    });
    layoutBookGrid();
    // Focus and cursor go back to the end of the text, so a person typing under automatic listing
    // can carry on.
    txtAra->setFocus();
    txtAra->setCursorPosition(int(typed.size()));
    // The count is that of the filtered rows, so this has to follow layoutBookGrid.
    lblAranan->setText(caption + QStringLiteral("(") + QString::number(rowCount()) +
                       QStringLiteral(" Adet kayıt gösteriliyor)"));
    if (rowCount() > 0) setCurrentRow(0);
}

// ------------------------------------------------------------------ rows

int frmKitapAra::rowCount() const { return adoAra->rowCount(); }

int frmKitapAra::currentRow() const { return currentGridRow(gridListe); }
void frmKitapAra::setCurrentRow(int row) { setCurrentGridRow(gridListe, row); } // none: the cursor stays
bool frmKitapAra::exporting() const { return exportRunning(*frameBar); }

// Fills the copies panel and the summary for the title under the cursor. A list that was just
// refilled may have no current row, in which case everything stays as it was.
void frmKitapAra::gridListe_RowColChange()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) return;
    const QString id = adoAra->value(row, QStringLiteral("id")).toString();
    if (id.trimmed().isEmpty()) return;

    // The id is bound as a value and deleted copies are left out. A title without copies gives an
    // open but empty result and so an empty panel; a failed query leaves the panel and the summary
    // unchanged.
    const ResultSet copies = appDb()->query(
        QStringLiteral("SELECT kitapId, kodlist.kodnum AS kodnum, kodlist.odunc AS odunc, kodlist.gelecek AS gelecek "
                       "FROM kitap INNER JOIN kodlist ON kitap.id = kodlist.kitapId "
                       "WHERE kodlist.kitapId = ? AND kodlist.silindi=FALSE order by kodnum"),
        {id.toLongLong()});
    if (!copies.isOpen()) return;
    auto column = [](const char* field, const char* caption) {
        return ResultModel::Column::make(QString::fromLatin1(field), QString::fromUtf8(caption));
    };
    QList<ResultModel::Column> cols{column("kitapId", "id"), column("kodnum", "Raf Sıra No"), column("odunc", "Durum"),
                                    column("gelecek", "Getirileceği Tarih")};
    cols[0].hidden = true;
    // Anything but 0 counts as on loan. A NULL converts to 0 and therefore reads as present.
    cols[2].format = [](const QVariant& v) {
        return v.toLongLong() != 0 ? QStringLiteral("Ödünç Durumda") : QStringLiteral("Mevcut");
    };
    cols[3].format = [](const QVariant& v) { return displayDate(v); };
    cols[3].typical = typical::date;
    adoKodlar->setResult(copies, cols);
    // A copy that is in shows no due date, whatever an old loan left in the column.
    for (int r = 0; r < adoKodlar->rowCount(); ++r)
        if (adoKodlar->value(r, QStringLiteral("odunc")).toLongLong() == 0)
            adoKodlar->setValue(r, QStringLiteral("gelecek"), QVariant());
    applyColumns(gridDetay, *adoKodlar);

    if (chkDetay->isChecked()) {
        // Counts the row from the first visible one: with row 12 under the cursor and row 10 at
        // the top, the panel goes two row heights below the grid's top plus 33 pixels. rowAt gives
        // -1 where no row lies at that point, and then the row number itself is used.
        const int rowHeight = gridListe->verticalHeader()->defaultSectionSize();
        const int visualRow = gridListe->rowAt(0) < 0 ? row : row - gridListe->rowAt(0);
        int topPx = rowHeight * qMax(0, visualRow) + gridListe->geometry().top() + 500 / kTwipsPerPixel;
        // If the panel would end less than 40 pixels above the window's lower edge, it is moved up
        // to end 53 pixels above it: in a window 615 high, the panel of 209 gets a top of 353. The
        // qMax below keeps it from leaving a very low window at the top.
        if (Frame1->height() + topPx + 600 / kTwipsPerPixel > height())
            topPx = height() - (Frame1->height() + 800 / kTwipsPerPixel);
        Frame1->move(Frame1->x(), qMax(0, topPx));
        Frame1->show();
        Frame1->raise();
        lblDetayCaption->setText(QStringLiteral("Kitap Bilgisi:") + adoAra->value(row, QStringLiteral("adi")).toString());
    }

    txtInfo->clear();
    // Read from the table at this moment rather than from the fetched row. A title without a
    // summary gives an empty text, and the box is filled whether or not the copies panel is
    // wanted.
    const QVariant summary =
        appDb()->scalar(QStringLiteral("select aciklama from kitap where id=?"), {id.toLongLong()});
    txtInfo->setPlainText(summary.toString());
}

// Changes the basket mark in the table first and then in the shown row, so the list needs no new
// fetch and the cursor stays put. The old mark is read before the helper runs, and if the helper
// fails the row keeps it.
void frmKitapAra::basketToggle()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) return;
    const bool marked = adoAra->value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    if (!flipBasketMark(*adoAra, row, QStringLiteral("kitap"), QStringLiteral("KitapAraSepet001"))) return;
    adoAra->setValue(row, QStringLiteral("isaretli"), qlonglong(marked ? 0 : 1));
}

// Opens the title for editing, for users holding permission slot 0. The list is fetched again once
// open returns, which brings in what was changed there.
void frmKitapAra::gridListe_DblClick()
{
    if (!hasPermission(0)) return;
    const int row = currentRow();
    if (row < 0) return;
    windowServices().open(bookEntryRequest(rowId(*adoAra, row), QString()), this);
    btnGoster_Click();
}

// The first click on a header only remembers it; a second click on the same header sorts by it and
// reverses the direction, as does each one after that. Clicking "Kitap Adı" (column 2) twice finds
// entry 1 of kShown and selects it in the sort list.
void frmKitapAra::gridListe_HeadClick(int column)
{
    int entry = -1;
    for (int i = 0; i < int(std::size(kShown)); ++i)
        if (kShown[i] == column) entry = i;
    if (entry < 0) return;
    if (column != m_lastHeader) {
        m_lastHeader = column;
        return;
    }
    formReady = false; // one listing for the column and the direction together
    // The blocker holds back the sort list's own listing, which does not look at formReady.
    if (cmbAlan->currentIndex() != entry) {
        const QSignalBlocker block(cmbAlan);
        cmbAlan->setCurrentIndex(entry);
    }
    // Ticks whichever direction is not in force. The handler of the buttons sees formReady false
    // and leaves the listing to the call below.
    optOlcut[optOlcut[1]->isChecked() ? 0 : 1]->setChecked(true);
    formReady = true;
    btnGoster_Click();
}

// Ticking a button that is already on emits nothing, so that case has to list by itself.
void frmKitapAra::mnuSira_Click(int index)
{
    if (optOlcut[size_t(index)]->isChecked()) rebindAndList();
    else optOlcut[size_t(index)]->setChecked(true); // lists
}

// Opens the loan history of the title under the cursor, or of the first title when no row is
// current.
void frmKitapAra::inspect()
{
    if (!permissions[7]) return;
    if (rowCount() == 0) {
        msgBox(QStringLiteral("İncelenecek Kayıt Yok"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    const qint64 titleId = adoAra->value(qMax(0, currentRow()), QStringLiteral("id")).toLongLong();
    // Lets the window repaint before the next one opens. The title's id is read before this call,
    // since pending events may move the cursor or refill the list.
    QApplication::processEvents();
    openLoanHistory(*this, titleId, QStringLiteral("frmKitapAra"));
}

// ------------------------------------------------------------------ tool bar and settings

void frmKitapAra::toolform_ButtonClick(const QString& key)
{
    // While an export runs the list must keep its rows and their order, so not even closing goes
    // through here.
    if (exporting()) return;
    if (key == QLatin1String("kkunye")) inspect();
    else if (key == QLatin1String("sepet")) basketToggle();
    else if (key == QLatin1String("excel")) ExcelYaz(true);
    else if (key == QLatin1String("kapat")) close();
}

// The drop-down's two choices: the titles as listed, or those in the basket.
void frmKitapAra::toolform_ButtonMenuClick(const QString& key)
{
    if (exporting()) return;
    if (key == QLatin1String("tumu")) ExcelYaz(true);
    else if (key == QLatin1String("sepet")) ExcelYaz(false);
}

// Connected to clicked, which setChecked does not emit, so reading the setting in Form_Load does
// not write it back. handleKey has to call this itself after ticking the box from the keyboard.
void frmKitapAra::chkDetay_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Show Detay"), chkDetay->isChecked() ? 1 : 0);
}

void frmKitapAra::chkotoList_Click()
{
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List"), chkotoList->isChecked() ? 1 : 0);
}

void frmKitapAra::btnGizle_Click()
{
    Frame1->hide();
    gridListe->viewport()->update();
}

// Passed to the export as a callback that switches the criteria, the list and the tool bar. The
// progress frame is not among them, so the export can still be stopped.
void frmKitapAra::enableDrm(bool aktif)
{
    fraArama->setEnabled(aktif);
    gridListe->setEnabled(aktif);
    toolform->setEnabled(aktif);
}

// Sends the rows to Excel: as they are listed for true, only the marked ones for false. The filter
// is set before layout.rows is taken, because the export counts on that number of rows.
void frmKitapAra::ExcelYaz(bool tumu)
{
    if (!permissions[8]) return;
    if (!tumu) adoAra->result().setFilter(QStringLiteral("isaretli=true")); // every marked title, searched or not
    if (!tumu) layoutBookGrid();

    ExcelSheetLayout layout;
    layout.title = QStringLiteral("Kitap Listesi");
    layout.columnCount = 8;
    layout.headings = {QStringLiteral("Barkod"), QStringLiteral("Kitap Adı"), QStringLiteral("Türü"), QStringLiteral("Yazarı"),
                     QStringLiteral("Yayın Evi"), QStringLiteral("Bulunduğu Dolap"), QStringLiteral("Adeti")};
    layout.widths = {10, 15, 35, 25, 25, 25, 25, 10};
    layout.rows = rowCount();
    // Called with a row number; the seven values stand in the order of the headings. Moving the
    // cursor shows the progress in the list.
    layout.rowValues = [this](int row) {
        auto v = [&](const char* f) { return adoAra->value(row, QString::fromLatin1(f)).toString(); };
        setCurrentRow(row);
        return QStringList{v("barkod"), v("adi"), v("turu"), v("yazari"), v("yayinevi").trimmed(), v("dolap").trimmed(),
                           v("adet").trimmed()};
    };
    layout.errorCode = QStringLiteral("KitapAraExcel001");
    layout.percentRounded = true;
    // The vk:: is needed, as the member function of the same name hides the shared one inside this
    // class.
    const ExportOutcome outcome =
        vk::ExcelYaz(layout, *frameBar, stopRequested, [this](bool on) { enableDrm(on); });
    // Listing again replaces the basket filter with the search that the user had in force.
    if (outcome == ExportOutcome::Completed && !tumu) btnGoster_Click();
}

// ------------------------------------------------------------------ keys

bool frmKitapAra::eventFilter(QObject* watched, QEvent* event)
{
    // Keys come here from every watched control before the control itself sees them, and returning
    // true keeps them from it.
    if (passKeyPress(*this, event)) return true;
    if (watched == gridListe && event->type() == QEvent::Resize) fitBookColumns();
    // A click on the copies grid brings its panel in front of the other controls; a click on
    // the summary box brings the summary's frame in front of the floating panel.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == gridDetay || watched == gridDetay->viewport()) Frame1->raise();
        else if (watched == txtInfo || watched == txtInfo->viewport()) txtInfo->parentWidget()->raise();
    }
    return QDialog::eventFilter(watched, event);
}

// A running export is asked first, so its own keys win over the window's. Returning true means
// that the focused control does not get the key.
bool frmKitapAra::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = keyTableModifiers(modifiers);
    if (exportTakesKey(*frameBar, key, stopRequested)) return true;
    switch (key) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F1:
        showHelp(QStringLiteral("frmKitapAra"));
        return true;
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        btnGoster_Click();
        return true;
    case Qt::Key_F6:
        // The key is taken even when its button is hidden, so it has no other effect in the
        // focused control.
        if (tbSepet->isVisible()) toolform_ButtonClick(QStringLiteral("sepet"));
        return true;
    case Qt::Key_F7:
        if (tbExcel->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_F12:
        toolform_ButtonClick(QStringLiteral("sepet"));
        return true;
    case Qt::Key_S:
        if (mods != Qt::ControlModifier) return false;
        // setChecked emits no clicked signal, so the setting is stored by the explicit call.
        chkDetay->setChecked(!chkDetay->isChecked());
        chkDetay_Click();
        return true;
    case Qt::Key_X:
        if (!Frame1->isHidden()) btnGizle_Click();
        return false; // the letter still reaches the focused control
    case Qt::Key_K:
        // Alt+K belongs to the tool button and Ctrl+K to the menu entry. isVisible on an action
        // tells whether it is offered under the user's permissions, not whether the menu is open
        // at the moment.
        if (mods == Qt::AltModifier && tbKkunye->isVisible()) {
            toolform_ButtonClick(QStringLiteral("kkunye"));
            return true;
        }
        if (mods == Qt::ControlModifier && mnuKitap->isVisible()) {
            toolform_ButtonClick(QStringLiteral("kkunye"));
            return true;
        }
        // Without the permission both combinations are still taken, while a plain K goes on to the
        // text box.
        return mods == Qt::ControlModifier || mods == Qt::AltModifier;
    default:
        return false;
    }
}

} // namespace vk
