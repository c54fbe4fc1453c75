/*
 * Runs a dialog that lists loan transactions by kind, period, librarian and sort column, then
 * prints or exports the list. SQLyap turns the state of the controls into one statement and puts
 * the result in adoAra, and layoutLoanGrid gives it columns; print and export read the cells back
 * from that model, so they start from the text the grid shows. Form_Load prepares an opening: it
 * sets the period and fills the accounts and the sort list. isLoaded and m_fillingSort keep
 * changes made by code from listing. While exporting() holds, tool bar commands, header clicks,
 * keys and closing are refused.
 */
#include "reports/frmRaporlar.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "reports/TransactionQueries.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Format.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/PeriodFilter.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/Twips.h"
#include "shared/WindowServices.h"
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
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace vk {

using namespace transactions;

namespace {

constexpr int kNameRole = Qt::UserRole + 1;  // an account's full name
constexpr int kLoginRole = Qt::UserRole + 2; // an account's login

// The fields the printed report binds, in its column order.
const QStringList kReportFields{QStringLiteral("barkod"), QStringLiteral("kodnum"), QStringLiteral("adi"),
                                QStringLiteral("gelecek"), QStringLiteral("numara"), QStringLiteral("isim"),
                                QStringLiteral("tarih"), QStringLiteral("userisim")};

} // namespace

// Controls get their starting values before the signals are connected, so building the window runs
// no query; the first listing comes from Form_Load.
frmRaporlar::frmRaporlar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRaporlar"));
    setWindowTitle(QStringLiteral("İşlem Raporları"));
    auto* main = new QVBoxLayout(this);

    toolform = new QToolBar(this);
    toolform->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The shortcut in a caption is plain text. The keystroke itself is answered in handleKey, so
    // changing a shortcut means changing both places.
    auto addKey = [this](const QString& text, const QString& key) {
        QAction* a = toolform->addAction(text, this, [this, key]() { toolform_ButtonClick(key); });
        a->setObjectName(key);
        return a;
    };
    actYazdir = addKey(QStringLiteral("Yazdır [Ctrl+P]"), QStringLiteral("yazdir"));
    actExcel = addKey(QStringLiteral("Excel' e Gönder [F7]"), QStringLiteral("excel"));
    actExcel->setToolTip(QStringLiteral("Listeyi Excel' e göndermek için tıklayınız"));
    actKapat = addKey(QStringLiteral("Kapat[ESC]"), QStringLiteral("kapat"));
    main->addWidget(toolform);

    auto* top = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("Listeleme Ölçütleri"), this);
    Frame1->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; color: #0000c0; } "
                                         "QGroupBox * { font-weight: normal; color: palette(window-text); }"));
    auto* f1 = new QGridLayout(Frame1);
    f1->addWidget(new QLabel(QStringLiteral("Aranan Kayıtlar"), Frame1), 0, 0);
    cmbListtip = new QComboBox(Frame1);
    cmbListtip->addItems({QStringLiteral("Ödünç Verilen Kitaplar"), QStringLiteral("Geri Alınan Kitaplar")});
    f1->addWidget(cmbListtip, 0, 1, 1, 3);
    tarih = new PeriodFilter(Frame1);
    tarih->useReportKinds();
    tarih->fraOlcut->setTitle(QStringLiteral("Tarih "));
    f1->addWidget(tarih, 1, 0, 1, 5);
    f1->addWidget(new QLabel(QStringLiteral("Sırala"), Frame1), 2, 0);
    cmbAlan = new QComboBox(Frame1);
    f1->addWidget(cmbAlan, 2, 1);
    optOlcut[0] = new QRadioButton(Frame1);
    optOlcut[0]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    optOlcut[0]->setToolTip(QStringLiteral("Artan Sıralama"));
    optOlcut[1] = new QRadioButton(Frame1);
    optOlcut[1]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    optOlcut[1]->setToolTip(QStringLiteral("Azalan Sıralama"));
    optOlcut[0]->setChecked(true);
    f1->addWidget(optOlcut[0], 2, 2);
    f1->addWidget(optOlcut[1], 2, 3);
    btnListele = new QPushButton(QStringLiteral("Listele[F5]"), Frame1);
    f1->addWidget(btnListele, 2, 4);
    f1->setColumnStretch(1, 1);
    // The criteria keep their own height; the grid takes the rest of the window.
    Frame1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    top->addWidget(Frame1, 1, Qt::AlignTop);

    auto* users = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Kayıtlarını Görmek İstediğiniz kullanıcıları Listeden Seçiniz"), this);
    Label1->setWordWrap(true);
    users->addWidget(Label1);
    optuser[0] = new QRadioButton(QStringLiteral("Tüm Kullanıcıların İşlemlerini Göster"), this);
    optuser[1] = new QRadioButton(QStringLiteral("Seçilen Kullanıcıların İşlemlerini Göster"), this);
    optuser[0]->setChecked(true);
    users->addWidget(optuser[0]);
    users->addWidget(optuser[1]);
    Frame2 = new QGroupBox(QStringLiteral("Kullanıcılar"), this);
    auto* f2 = new QVBoxLayout(Frame2);
    lstUser = new QListWidget(Frame2);
    f2->addWidget(lstUser);
    users->addWidget(Frame2, 1);
    auto* usersBox = new QWidget(this);
    // Setting the layout makes both optuser buttons children of usersBox; Qt radio buttons exclude
    // one another among siblings, so the pair must keep a common parent.
    usersBox->setLayout(users);
    usersBox->setFixedWidth(330);
    usersBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    lstUser->setMaximumHeight(120);
    top->addWidget(usersBox);
    main->addLayout(top);

    lblGridCaption = new QLabel(QStringLiteral("Kitap Listesi"), this);
    lblGridCaption->setAlignment(Qt::AlignCenter);
    lblGridCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: palette(mid);"));
    main->addWidget(lblGridCaption);
    adoAra = new ResultModel(this);
    gridKitaplar = makeResultGrid(this, adoAra);
    gridKitaplar->horizontalHeader()->setSectionsClickable(true);
    main->addWidget(gridKitaplar, 1);
    lblBilgi = new QLabel(QStringLiteral("Kayıt Sayısı:"), this);
    main->addWidget(lblBilgi);
    frameBar = new ExportProgressFrame(this);
    // Only raises the flag, as Esc does in handleKey; the flag is handed to the shared export.
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this]() { stopRequested = true; });
    main->addWidget(frameBar);

    // Guarded by isLoaded, so that putting the kind back to Lent in Form_Load does not list.
    connect(cmbListtip, qOverload<int>(&QComboBox::currentIndexChanged), this, [this]() {
        if (isLoaded) SQLyap();
    });
    // The index test drops the -1 sent when the list is emptied or deselected.
    connect(cmbAlan, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_fillingSort && i >= 0) SQLyap();
    });
    // A change of direction toggles both buttons; reacting only to the one switched on gives one
    // listing instead of two.
    for (QRadioButton* opt : optOlcut)
        connect(opt, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_fillingSort) SQLyap();
        });
    connect(btnListele, &QPushButton::clicked, this, [this]() { btnListele_Click(); });
    connect(lstUser, &QListWidget::itemClicked, this, [this]() { lstUser_Click(); });
    // Ticking with the keyboard changes an item without a click, so this signal is needed beside
    // itemClicked. It also fires while userLoad builds the items, hence the isLoaded test.
    connect(lstUser, &QListWidget::itemChanged, this, [this]() {
        if (isLoaded) lstUser_Click();
    });
    connect(gridKitaplar->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { gridKitaplar_HeadClick(c); });

    resize(px(14655), px(9060));
    // The filter goes on the window and on the children that exist by now, so the shortcuts work
    // whichever of them has the focus. This has to stay after the last control is created.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ------------------------------------------------------------------ load

void frmRaporlar::Form_Load()
{
    isLoaded = false;
    stopRequested = false;
    // With no header remembered, the first header click of an opening does not reverse the
    // direction.
    m_lastHeader = -1;
    // exporting() is read from this hidden state, so the bar must be hidden before the window can
    // be used.
    frameBar->hide();
    enableDrm(true);
    setWindowTitle(QStringLiteral("Velmora Kütüphane V.1 ") + QStringLiteral("[İşlem Raporları]"));

    // A new opening starts from the designed period texts and the span box ticked.
    tarih->tektrh->setChecked(true);
    tarih->useReportKinds();
    const LiveSettings& s = liveSettings();
    const QDate today = Clock::today();
    // Each end of the span falls back to today on its own when the settings hold no valid date for
    // it.
    tarih->setPickers(s.donemBaslangic.isValid() ? s.donemBaslangic : today, s.donemBitis.isValid() ? s.donemBitis : today);
    tarih->setMonthYear(today);
    tarih->setKind(PeriodFilter::ThisPeriod);

    m_fillingSort = true;
    cmbListtip->setCurrentIndex(Lent);
    optOlcut[0]->setChecked(true);
    optuser[0]->setChecked(true);
    cmbAlan->clear();
    m_fillingSort = false;
    userLoad();

    isLoaded = true;
    // Runs while the sort list is still empty, so sortColumn is -1. It also gives adoAra the
    // columns whose captions fill the sort list below, so it cannot be left out.
    SQLyap();

    // Besides hiding the two actions, this decides whether F7 and Ctrl+P do anything: handleKey
    // looks at the actions' visibility.
    const bool mayPrint = hasPermission(8);
    actYazdir->setVisible(mayPrint);
    actExcel->setVisible(mayPrint);

    // The sort list holds the lent list's captions for as long as the window is open.
    m_fillingSort = true;
    // Starts after the id column at position 0. Entry i must stand for grid column i + 1, a
    // relation that SQLyap and gridKitaplar_HeadClick both count on.
    for (int c = 1; c < adoAra->columnCount(); ++c)
        if (!adoAra->columns()[c].hidden) cmbAlan->addItem(adoAra->columns()[c].caption);
    // Adding the first item to an empty combo box already selects it. Going back to -1 makes the
    // later setCurrentIndex(0) a real change, without which no signal would come and nothing would
    // be listed.
    cmbAlan->setCurrentIndex(-1);
    m_fillingSort = false;
    cmbAlan->setCurrentIndex(0); // lists
}

// Refills the list with accounts not marked silindi, all unticked, so earlier ticks are lost. The
// visible text is trimmed, for example "Ali " and "ali" give "Ali(ali)", while the roles keep name
// and login as stored for librarianLabel.
void frmRaporlar::userLoad()
{
    const ResultSet rs = appDb()->query(QStringLiteral("select id,adi,username from tbuser where silindi=false"));
    // The former value is put back at the end instead of a plain true, because Form_Load calls
    // this while isLoaded must stay false.
    const bool wasLoaded = isLoaded;
    isLoaded = false; // filling the list is no click of the librarian
    lstUser->clear();
    for (int r = 0; r < rs.count(); ++r) {
        const QString name = rs.at(r, QStringLiteral("adi")).toString();
        const QString login = rs.at(r, QStringLiteral("username")).toString();
        auto* item = new QListWidgetItem(name.trimmed() + QLatin1Char('(') + login.trimmed() + QLatin1Char(')'), lstUser);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, rs.at(r, QStringLiteral("id")));
        item->setData(kNameRole, name);
        item->setData(kLoginRole, login);
    }
    isLoaded = wasLoaded;
}

// ------------------------------------------------------------------ listing

void frmRaporlar::SQLyap()
{
    // The criteria are read afresh at each listing. This window connects neither the period nor
    // the account ticks to a listing, so a change there shows at the next one, for instance after
    // F5.
    Options o;
    // An index other than Returned, -1 included, counts as Lent.
    o.listKind = cmbListtip->currentIndex() == Returned ? Returned : Lent;
    // With "all users" chosen the ticks are ignored and librarians stays empty.
    if (optuser[1]->isChecked())
        for (int i = 0; i < lstUser->count(); ++i) {
            const QListWidgetItem* item = lstUser->item(i);
            if (item->checkState() == Qt::Checked)
                o.librarians << librarianLabel(item->data(kNameRole).toString(), item->data(kLoginRole).toString());
        }
    o.limited = tarih->limits();
    o.periodStart = tarih->periodStart;
    o.periodEnd = tarih->periodEnd;
    // Entry 0 is grid column 1, so choosing the third entry (index 2) gives sortColumn 3; -1 means
    // nothing is chosen. The number is a position, so it carries over when the other kind is
    // listed.
    o.sortColumn = cmbAlan->currentIndex() >= 0 ? cmbAlan->currentIndex() + 1 : -1;
    o.ascending = optOlcut[0]->isChecked();
    const Statement st = listStatement(o);
    const ResultSet rs = appDb()->query(st.sql, st.params); // a failed query shows an empty list
    // The result goes in without columns first; layoutLoanGrid takes it back out of the model and
    // sets it again with them.
    adoAra->setResult(rs, {});
    lblBilgi->setText(QString::number(rowCount()) + QStringLiteral(" Adet Kayıt Görüntüleniyor"));
    layoutLoanGrid();
}

// Puts the hidden id at position 0, so the visible columns count from 1. Header clicks, the sort
// list, print and export all start at 1 for this reason; another column in front would shift them
// all.
void frmRaporlar::layoutLoanGrid()
{
    QList<ResultModel::Column> cols;
    cols << ResultModel::Column::make(QStringLiteral("id"), QString(), -1, true);
    for (const Column& c : columns(cmbListtip->currentIndex())) {
        ResultModel::Column col = ResultModel::Column::make(c.field, c.caption, px(c.widthTwips));
        // The date columns are formatted in the model, so cellText passes the same date text to
        // the report and the spreadsheet.
        if (c.field == QLatin1String("gelecek") || c.field == QLatin1String("tarih"))
            col.format = [](const QVariant& v) { return displayDate(v); };
        cols << col;
    }
    const ResultSet rs = adoAra->result();
    adoAra->setResult(rs, cols);
    applyColumns(gridKitaplar, *adoAra);
}

int frmRaporlar::rowCount() const { return adoAra->rowCount(); }

QString frmRaporlar::cellText(int row, int column) const
{
    return adoAra->data(adoAra->index(row, column), Qt::DisplayRole).toString();
}

QString frmRaporlar::columnCaption(int column) const { return adoAra->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); }

// Sorts by the clicked column; a further click on the same header reverses the direction.
void frmRaporlar::gridKitaplar_HeadClick(int column)
{
    if (exporting() || column < 1 || column > cmbAlan->count()) return;
    // A combo box sends no signal when its index stays the same, so this case has to list
    // directly.
    if (cmbAlan->currentIndex() == column - 1) SQLyap();
    else cmbAlan->setCurrentIndex(column - 1); // lists
    // Clicking header 3 twice: the first click selects entry 2 and stores 3; the second finds
    // entry 2 already chosen, lists, then switches from ascending to descending and lists once
    // more.
    if (column == m_lastHeader) optOlcut[optOlcut[1]->isChecked() ? 0 : 1]->setChecked(true); // lists again
    m_lastHeader = column;
}

// Touching an account, even to untick it, switches to "selected users". It does not list, so
// several accounts can be ticked before one listing.
void frmRaporlar::lstUser_Click()
{
    if (!optuser[1]->isChecked()) optuser[1]->setChecked(true);
}

// ------------------------------------------------------------------ tool bar

void frmRaporlar::toolform_ButtonClick(const QString& key)
{
    if (exporting()) return;
    if (key == QLatin1String("yazdir")) print();
    else if (key == QLatin1String("excel")) ExcelYaz();
    else if (key == QLatin1String("kapat")) close();
}

// Builds the request from the rows in the grid and runs no query of its own. The permission is
// tested here as well as through the hidden action.
void frmRaporlar::print()
{
    if (!hasPermission(8)) return;
    ReportRequest req;
    req.kind = QStringLiteral("Raporlama");
    // The title follows the list kind chosen now; it fits the rows because changing the kind lists
    // again at once.
    req.title = cmbListtip->currentIndex() == Lent ? QStringLiteral("Ödünç Kitaplar Listesi") : QStringLiteral("Teslim Alınan Kitap Listesi");
    // The captions of all columns after the id go along, while the rows below carry just the eight
    // report fields, so headers and row cells do not match by index.
    for (int c = 1; c < adoAra->columnCount(); ++c) req.headers << columnCaption(c);
    req.fields = kReportFields;
    QList<int> shown;
    // Columns are found by field name, so the report's order does not depend on the grid's.
    for (const QString& f : kReportFields) shown << adoAra->columnOf(f);
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c : shown) row << cellText(r, c);
        req.rows << row;
    }
    req.params.insert(QStringLiteral("listKind"), cmbListtip->currentIndex());
    printPreview().showReport(req);
}

// ------------------------------------------------------------------ export

bool frmRaporlar::exporting() const { return !frameBar->isHidden(); }

// The progress bar is left out of the list, so its stop button can still be pressed while the rest
// is disabled.
void frmRaporlar::enableDrm(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{gridKitaplar, toolform, Frame1, Frame2, optuser[0], optuser[1]})
        w->setEnabled(enabled);
}

void frmRaporlar::ExcelYaz()
{
    if (!hasPermission(8)) return;
    if (rowCount() == 0) {
        msgBox(QStringLiteral("Listede kayıt mevcut değil"), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    ExcelSheetLayout layout;
    layout.title = lblGridCaption->text();
    layout.numberHeading = QStringLiteral("Sıra");
    // One running number plus the ten captions makes 11, and widths holds 11 entries to match.
    // Counting from 0 the number is column 0, which makes the barcode 1 in textColumns.
    layout.columnCount = 11;
    for (int c = 1; c <= 10; ++c) layout.headings << columnCaption(c);
    layout.widths = {8, 15, 10, 25, 15, 15, 15, 15, 10, 15, 35};
    layout.textColumns = {1}; // the barcode keeps its leading zeros
    layout.rows = rowCount();
    // Returns the ten values of a row without the running number; the barcode goes out untrimmed,
    // the others trimmed. Moving the current cell lets the grid follow the export; it uses column
    // 1 because column 0 is hidden.
    layout.rowValues = [this](qint64 row) {
        QStringList values{cellText(int(row), 1)};
        for (int c = 2; c <= 10; ++c) values << cellText(int(row), c).trimmed();
        gridKitaplar->setCurrentIndex(adoAra->index(int(row), 1));
        return values;
    };
    layout.errorCode = QStringLiteral("Rpr01");
    layout.percentRounded = false;
    layout.percentBlank = true;
    // The vk:: is required: inside the class the plain name would find this member function
    // instead of the shared one.
    vk::ExcelYaz(layout, *frameBar, stopRequested, [this](bool on) { enableDrm(on); });
}

// ------------------------------------------------------------------ keys

bool frmRaporlar::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the key here; other keys go on to the focused control as usual.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (handleKey(k->key(), k->modifiers())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmRaporlar::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // During an export every key is swallowed, and Esc just asks for a stop instead of closing.
    if (exporting()) {
        if (key == Qt::Key_Escape) stopRequested = true;
        return true;
    }
    // Keeps only Shift, Ctrl and Alt, so a keypad flag does not spoil the comparison, while
    // Ctrl+Shift+P is still not taken for Ctrl+P.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (key) {
    case Qt::Key_Escape:
        // Going through close() brings Esc to closeEvent, which returns to the main window.
        close();
        return true;
    case Qt::Key_F1:
        showHelp(QStringLiteral("frmRaporlar"));
        return true;
    case Qt::Key_F5:
        btnListele_Click();
        return true;
    case Qt::Key_F7:
        // The key counts as handled even when the action is hidden, so without the permission F7
        // simply does nothing.
        if (actExcel->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_P:
        if (mods == Qt::ControlModifier) {
            if (actYazdir->isVisible()) toolform_ButtonClick(QStringLiteral("yazdir"));
            return true;
        }
        // A plain P must pass through, or it could not reach the control that has the focus.
        return false;
    default:
        return false;
    }
}

void frmRaporlar::closeEvent(QCloseEvent* event)
{
    if (exporting()) { // the export is writing: Esc stops it first
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // Reached only when the close was not refused above, so the main window does not come up
    // during an export.
    windowServices().showMainWindow();
}

} // namespace vk
