/*
 * Runs the window shared by the book and member loan histories, from typed number to listed,
 * printed or exported loans. The constructor builds the controls, and Form_Load resets them for
 * each opening. A listing turns the box text into a record through the subclass's lookups, then
 * showFound or showNothingFound updates the caption, the identity and the grid together. shownId,
 * m_shownText and m_shownDeleted describe the record on screen and have to change as a set.
 * Changes of period and sort list again through listIfAuto when automatic listing is on. Printing
 * and export read the grid's rows, not a new query.
 */
#include "histories/HistoryWindow.h"
#include "main/frmAra.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/ListWindow.h"
#include "shared/Numbers.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/PeriodFilter.h"
#include "shared/ToolIcons.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace vk {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
// Converts the window sizes in Kind to pixels: 15 twips make one pixel at 96 dots per inch, as an
// inch has 1440 twips. A widthTwips of 9000 gives 600 pixels.
constexpr int kTwipsPerPixel = 15;

} // namespace

// Builds and connects the controls but loads no data. The sorts, columns and history come from
// pure virtual methods, which cannot be called while the base class is being constructed, so that
// work waits for Form_Load.
HistoryWindow::HistoryWindow(const Kind& kind, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    setWindowTitle(kind.windowTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(kind.widthTwips / kTwipsPerPixel, kind.heightTwips / kTwipsPerPixel);

    auto* main = new QVBoxLayout(this);
    toolform = new QToolBar(this);
    toolform->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each tool's key is captured by its click handler, so a click and a keyboard shortcut both
    // arrive in toolform_ButtonClick with the same word.
    auto addTool = [this](const QString& caption, const QString& key) {
        QAction* a = toolform->addAction(caption);
        a->setData(key);
        setToolIconForKey(a, key);
        connect(a, &QAction::triggered, this, [this, key]() { toolform_ButtonClick(key); });
        return a;
    };
    tbYazdir = addTool(u("Yazdır [Ctrl+P]"), QStringLiteral("yazdir"));
    tbExcel = addTool(u("Excel' e Gönder [F7]"), QStringLiteral("excel"));
    tbKapat = addTool(QStringLiteral("Kapat[ESC]"), QStringLiteral("kapat"));
    main->addWidget(toolform);

    // Search criteria: the number, the finder key, the sort and the listing keys.
    auto* top = new QHBoxLayout;
    Frame2 = new QGroupBox(u("Arama Kriterleri"), this);
    auto* criteria = new QGridLayout(Frame2);
    lblKayit1 = new QLabel(kind.numberCaption, Frame2);
    // textEdited is raised by the user's editing and not by setText, so the numbers the window
    // writes here itself do not clear m_shownText.
    txtAra = new QLineEdit(Frame2);
    // Once the librarian edits the box, its text is what she typed, not the record shown: the
    // same digits typed again are read, and asked about, as any typed number.
    connect(txtAra, &QLineEdit::textEdited, this, [this] { m_shownText.clear(); });
    cmdBarBul1 = new QToolButton(Frame2);
    cmdBarBul1->setText(kind.finderCaption);
    cmdBarBul1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    criteria->addWidget(lblKayit1, 0, 0);
    criteria->addWidget(txtAra, 0, 1);
    criteria->addWidget(cmdBarBul1, 0, 2);
    Frame6 = new QGroupBox(u("Sıralama Türü"), Frame2);
    auto* sortRow = new QHBoxLayout(Frame6);
    cmbAlan = new QComboBox(Frame6);
    cmbAlan->setMinimumContentsLength(12);
    sortRow->addWidget(cmbAlan, 1);
    static const char* const tips[2] = {"Artan Sıralama", "Azalan Sıralama"};
    static const char* const marks[2] = {"A-Z", "Z-A"};
    for (size_t i = 0; i < 2; ++i) {
        optOlcut[i] = new QRadioButton(QString::fromLatin1(marks[i]), Frame6);
        optOlcut[i]->setToolTip(u(tips[i]));
        sortRow->addWidget(optOlcut[i]);
    }
    criteria->addWidget(Frame6, 1, 0, 1, 3);
    btnGoster = new QPushButton(kind.listCaption, Frame2);
    btnGoster->setDefault(true);
    chkotoList = new QCheckBox(kind.autoCaption, Frame2);
    criteria->addWidget(btnGoster, 0, 3);
    criteria->addWidget(chkotoList, 1, 3);
    top->addWidget(Frame2, 1);
    searchRow = top;
    main->addLayout(top);

    tarih = new PeriodFilter(this);
    tarih->fraOlcut->setTitle(u("Veriliş Tarihine Göre Zaman Belirle"));
    // The enum value is used as the position in the combo box, so the entries must still be in
    // their first order when this runs.
    if (!kind.allKind) tarih->cmbsinirtur->removeItem(PeriodFilter::All);
    main->addWidget(tarih);

    lblGridCaption = new QLabel(kind.gridCaption, this);
    lblGridCaption->setTextFormat(Qt::PlainText);
    QFont captionFont = lblGridCaption->font();
    captionFont.setBold(true);
    lblGridCaption->setFont(captionFont);
    main->addWidget(lblGridCaption);
    adoAra = new ResultModel(this);
    gridListe = makeResultGrid(this, adoAra);
    main->addWidget(gridListe, 1);

    Frame1 = new QGroupBox(QStringLiteral("Bilgi"), this);
    auto* info = new QHBoxLayout(Frame1);
    lblBilgi = new QLabel(Frame1);
    lblBilgi->setFont(captionFont);
    lblBilgi->setStyleSheet(QStringLiteral("color: red;"));
    info->addWidget(lblBilgi);
    main->addWidget(Frame1);

    // The inline error line: shown 750 ms after hataac, then blinking.
    velmoraErr = new QWidget(this);
    auto* err = new QHBoxLayout(velmoraErr);
    err->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(velmoraErr);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    velmoraErrlblHatamsg = new QLabel(u("Hata Mesajı"), velmoraErr);
    velmoraErrlblHatamsg->setTextFormat(Qt::PlainText);
    velmoraErrlblHatamsg->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    err->addWidget(icon);
    err->addWidget(velmoraErrlblHatamsg, 1);
    velmoraErr->hide();
    // Hidden or shown, the line keeps its place so the window does not jump.
    QSizePolicy keep = velmoraErr->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    velmoraErr->setSizePolicy(keep);
    main->addWidget(velmoraErr);
    velmoraErrTimer = new QTimer(this);
    velmoraErrTimer->setInterval(750);
    // Each tick turns the line over. isHidden looks at the line's own hidden state, not at whether
    // the whole window is on screen.
    connect(velmoraErrTimer, &QTimer::timeout, this, [this]() { velmoraErr->setVisible(velmoraErr->isHidden()); });

    frameBar = makeExportBar(this, stopRequested);
    main->addWidget(frameBar);

    connect(btnGoster, &QPushButton::clicked, this, [this]() { btnGoster_Click(); });
    connect(cmdBarBul1, &QToolButton::clicked, this, [this]() { cmdBarBul_Click(); });
    // clicked follows the user's action, so the setChecked call in Form_Load does not write the
    // setting back.
    connect(chkotoList, &QCheckBox::clicked, this, [this]() { chkotoList_Click(); });
    // activated is raised by a user's choice and not by setCurrentIndex. Code that changes the
    // sort itself, such as Form_Load and gridListe_HeadClick, therefore calls listIfAuto on its
    // own.
    connect(cmbAlan, qOverload<int>(&QComboBox::activated), this, [this]() { listIfAuto(); });
    for (QRadioButton* opt : optOlcut)
        connect(opt, &QRadioButton::clicked, this, [this]() { listIfAuto(); });
    connect(tarih, &PeriodFilter::periodChanged, this, [this]() { periodChanged(); });
    connect(gridListe->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { gridListe_HeadClick(c); });

    installEventFilter(this);
    // Covers the widgets that exist at this moment, so it has to come after all of them are made.
    // A widget added later, for example to searchRow by a subclass, is not reached by this loop.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ------------------------------------------------------------------ load and close

void HistoryWindow::Form_Load(const QDate& from, const QDate& to)
{
    // Tells showEvent that the window is already set up. An opener can call this method with its
    // own days before showing the window, and they are not reset on show. isLoaded stays false
    // until the controls are ready, which holds automatic listing back.
    m_loaded = true;
    isLoaded = false;
    stopRequested = false;
    m_lastHeader = -1;
    shownId = 0;
    m_shownDeleted = false;
    m_shownText.clear();
    frameBar->hide();
    enableDrm(true);
    hatakapat();
    txtAra->clear();
    lblGridCaption->setText(m_kind.gridCaption);

    // The period: the working period (or the opener's days), a range from the start.
    const LiveSettings& s = liveSettings();
    const QDate today = Clock::today();
    // The two ends are settled separately: the day handed in, else the working period's day, else
    // today. An opener may give just the first day and still get the working period's end.
    const QDate first = from.isValid() ? from : (s.donemBaslangic.isValid() ? s.donemBaslangic : today);
    const QDate last = to.isValid() ? to : (s.donemBitis.isValid() ? s.donemBitis : today);
    tarih->setPickers(first, last);
    tarih->setMonthYear(today);
    tarih->tektrh_Click(true);
    tarih->setKind(PeriodFilter::ThisPeriod);

    // The empty history lays the grid out.
    layoutHistoryGrid(history(0));
    // Set again because layoutHistoryGrid replaces the caption when its result has rows with a
    // name column.
    lblGridCaption->setText(m_kind.gridCaption);

    // Permission 8 covers both printing and export. Hiding the buttons also switches off their
    // shortcuts in handleKey, and print and ExcelYaz check the permission once more.
    const bool mayPrint = hasPermission(8);
    tbYazdir->setVisible(mayPrint);
    tbExcel->setVisible(mayPrint);
    // A stored 1 ticks the box, and any other number leaves it clear.
    chkotoList->setChecked(regReadDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List")) == 1);

    m_quiet = true;
    cmbAlan->clear();
    // The position of an entry here is what sortEntry returns, so the combo box must keep the
    // order of sorts().
    for (const HistorySort& sort : sorts()) cmbAlan->addItem(sort.caption);
    optOlcut[0]->setChecked(true);
    m_quiet = false;
    isLoaded = true;
    // Choosing the first sort entry lists at once under automatic listing.
    cmbAlan->setCurrentIndex(0);
    listIfAuto();
}

void HistoryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // After closeEvent has cleared m_loaded, the next show resets the window. A show without a
    // close in between keeps the current list.
    if (!m_loaded) Form_Load();
}

void HistoryWindow::closeEvent(QCloseEvent* event)
{
    // The close is refused and not put off: once the export has stopped, the window stays open
    // until it is closed again.
    if (exporting()) { // the export must not outlive its window: Esc or the close box stop it
        stopRequested = true;
        event->ignore();
        return;
    }
    m_loaded = false;
    isLoaded = false;
    hatakapat();
    QDialog::closeEvent(event);
    // The opener comes back once this window has gone (a modal opener runs its own loop).
    const QString opener = frmName;
    // The name is copied into the lambda and the timer is tied to qApp, so the call still works if
    // this window has been destroyed by then. An empty name opens nothing.
    QTimer::singleShot(0, qApp, [opener]() {
        if (opener == QLatin1String("frmMain")) windowServices().showMainWindow();
        else if (!opener.isEmpty()) windowServices().open(WindowRequest(opener, WindowMode::Beside));
    });
}

// ------------------------------------------------------------------ listing

void HistoryWindow::btnGoster_Click()
{
    // Reads the scanner mark and clears it in one step, so a later click on the button is not
    // taken for the end of a scan.
    showHistory(std::exchange(m_scanEnter, false));
    // Found or not, the number stays in its box chosen whole, so that the next scan or
    // typed number takes its place instead of running on after it. A listing the period
    // or the sort started by itself leaves the focus where the librarian is working.
    if (!m_listingByItself) txtAra->setFocus();
    txtAra->selectAll();
}

// This basic form returns true in every case. Text with no stored form gives a default record
// without a lookup, and the box keeps what was typed. An override that returns false ends the
// listing in showHistory.
bool HistoryWindow::resolveNumber(const QString& typed, bool scanned, HistoryRecord& record)
{
    (void)scanned;
    const std::optional<QString> number = storedNumber(typed);
    if (number) txtAra->setText(*number);
    record = number ? lookUp(*number) : HistoryRecord();
    return true;
}

void HistoryWindow::showHistory(bool scanned)
{
    hatakapat();
    // A scanner that sends a label's UPC-A symbol as its 12 digits read the label's code.
    const QString typed = scanned ? scannedCode(txtAra->text()) : txtAra->text();
    // An empty box brings up the error line and leaves the current list and record as they are.
    if (trimBlanks(typed).isEmpty()) {
        hataac(m_kind.emptyNumber);
        return;
    }
    HistoryRecord record;
    // Typing or scanning clears m_shownText, so this branch is for a box untouched since the
    // record was shown. Going by id lists the same record again even when its number alone would
    // lead to another or to several.
    if (shownId > 0 && trimBlanks(typed) == m_shownText) {
        // The box still shows the number of the record listed: that record, as it is.
        record = lookUpId(shownId);
    } else if (!resolveNumber(typed, scanned, record)) {
        return;
    }
    // An ambiguous number reports its code and keeps the former list, while a number not found
    // empties the window.
    if (record.outcome == HistoryRecord::Ambiguous) {
        showErrorCode(QStringLiteral("KitapKunye02"));
        return;
    }
    if (record.outcome == HistoryRecord::NotFound) {
        showNothingFound();
        return;
    }
    showFound(record);
}

// Nothing is shown: the list empties and so does the identity of the record shown before
// (its name, its count, its public values), so that no history is read as another's.
void HistoryWindow::showNothingFound()
{
    // The record's marks are cleared before the grid is laid out, because the caption code reads
    // m_shownDeleted. notFound runs last, when the window no longer shows the former record.
    shownId = 0;
    m_shownDeleted = false;
    m_shownText.clear();
    found(HistoryRecord());
    layoutHistoryGrid(history(0));
    lblGridCaption->setText(m_kind.gridCaption);
    notFound();
}

void HistoryWindow::showFound(const HistoryRecord& record)
{
    // The marks are set before shownCaption is called, since it adds the deleted note from
    // m_shownDeleted. The caption is set from the record first, so a record without loans still
    // shows its name. When there are loans, layoutHistoryGrid sets it again from the first row.
    txtAra->setText(record.number);
    m_shownText = trimBlanks(record.number);
    shownId = record.id;
    m_shownDeleted = record.deleted;
    lblGridCaption->setText(shownCaption(record.name));
    found(record);
    layoutHistoryGrid(history(record.id));
}

QString HistoryWindow::shownCaption(const QString& name) const
{
    // A deleted record is shown as what it is, with its own loans.
    return recordCaption(name) + (m_shownDeleted ? QStringLiteral(" (Silinmiş Kayıt)") : QString());
}

void HistoryWindow::showRecord(qint64 id)
{
    hatakapat();
    // An id of 0 or below is not looked up. Here any outcome but Found empties the window, an
    // ambiguous one included.
    const HistoryRecord record = id > 0 ? lookUpId(id) : HistoryRecord();
    if (record.outcome != HistoryRecord::Found) {
        showNothingFound();
        return;
    }
    showFound(record);
}

bool HistoryWindow::finderPicked(const FinderPick& pick)
{
    // A pick meant for another kind or target, or one without a valid id, is turned down with
    // false and changes nothing here.
    if (pick.kind != m_kind.finderKind || pick.target != m_kind.finderTarget || pick.id <= 0) return false;
    showRecord(pick.id);
    txtAra->setFocus();
    txtAra->selectAll();
    return true;
}

void HistoryWindow::layoutHistoryGrid(const ResultSet& rs)
{
    // The model gets its rows and columns first, because applyColumns sets up the view from the
    // model.
    adoAra->setResult(rs, gridColumns());
    applyColumns(gridListe, *adoAra);
    if (rs.count() > 0) {
        const int nameColumn = rs.columnIndex(m_kind.nameField);
        if (nameColumn >= 0) lblGridCaption->setText(shownCaption(rs.at(0, nameColumn).toString()));
    }
    // The count is joined directly to the suffix, which must bring its own leading blank: 4 and "
    // defa okundu" give "4 defa okundu".
    lblBilgi->setText(QString::number(rs.count()) + m_kind.countSuffix);
    gridListe->viewport()->update();
}

void HistoryWindow::listIfAuto()
{
    // m_quiet covers short changes made by code, and isLoaded covers the whole of Form_Load.
    // Without them a half-set sort or period could start a listing.
    if (m_quiet || !isLoaded || !chkotoList->isChecked()) return;
    m_listingByItself = true;
    btnGoster_Click();
    m_listingByItself = false;
}

void HistoryWindow::periodChanged()
{
    // One line names the period here; the second label stays hidden.
    PeriodFilter& p = *tarih;
    if (p.tektrh->isChecked()) p.cmbsinirtur->setItemText(PeriodFilter::ThisPeriod, u("Bu Dönem Kayıtları"));
    p.Label3->hide();
    // One day gives a single date, and a longer period gives both dates with "ile" between them.
    // print sends this label's text as the period sentence of the report.
    if (p.limits())
        p.Label2->setText(p.periodStart == p.periodEnd ? PeriodFilter::longDate(p.periodStart)
                                                       : PeriodFilter::longDate(p.periodStart) + QStringLiteral(" ile ") +
                                                             PeriodFilter::longDate(p.periodEnd) + u(" arasındaki kayıtlar"));
    listIfAuto();
}

HistoryPeriod HistoryWindow::period() const
{
    // Without limits the period is everything. The two days are read after limits() has returned
    // true.
    if (!tarih->limits()) return HistoryPeriod::everything();
    return HistoryPeriod::between(tarih->periodStart, tarih->periodEnd);
}

// An empty combo box has index -1, which is raised to 0.
int HistoryWindow::sortEntry() const { return qMax(0, cmbAlan->currentIndex()); }
// Tests the descending button, so the order counts as ascending when neither button is checked.
bool HistoryWindow::ascending() const { return !optOlcut[1]->isChecked(); }
int HistoryWindow::rowCount() const { return adoAra->rowCount(); }

QString HistoryWindow::cellText(int row, int column) const
{
    return adoAra->data(adoAra->index(row, column), Qt::DisplayRole).toString();
}

void HistoryWindow::gridListe_HeadClick(int column)
{
    // Grid columns count the hidden leading ones, sort entries do not. With firstShown at 3,
    // column 3 is entry 0 and column 5 is entry 2. This needs sorts() to follow the order of the
    // visible columns. Clicks outside that range are ignored.
    const int entry = column - m_kind.firstShown;
    if (entry < 0 || entry >= cmbAlan->count()) return;
    m_quiet = true;
    // A second click on the same heading turns the direction round, while another heading keeps
    // it. As m_lastHeader starts at -1, the first click after opening does not reverse the order.
    if (column == m_lastHeader) optOlcut[ascending() ? 1 : 0]->setChecked(true);
    else m_lastHeader = column;
    cmbAlan->setCurrentIndex(entry);
    m_quiet = false;
    listIfAuto();
}

// ------------------------------------------------------------------ error line

void HistoryWindow::hataac(const QString& hatamsg)
{
    velmoraErrlblHatamsg->setText(hatamsg);
    // Starting a running timer begins its interval anew. The line goes on blinking until hatakapat
    // stops it.
    velmoraErrTimer->start();
}

void HistoryWindow::hatakapat()
{
    // The timer stops before the line is hidden, as a later tick would bring it back.
    velmoraErrTimer->stop();
    velmoraErr->hide();
}

// ------------------------------------------------------------------ keys and tool bar

void HistoryWindow::enableDrm(bool aktif)
{
    // Locks or frees everything that could change the list during an export. frameBar is left out,
    // so the progress bar is not disabled with the rest.
    Frame2->setEnabled(aktif);
    gridListe->setEnabled(aktif);
    toolform->setEnabled(aktif);
    // A new period would list again under the running export.
    tarih->setEnabled(aktif);
}

bool HistoryWindow::exporting() const { return exportRunning(*frameBar); }

void HistoryWindow::chkotoList_Click()
{
    // Ticking the box saves the choice but does not list; it takes effect at the next change of
    // period or sort.
    regWriteDword(RegRoot::CurrentUser, settingsKey(), QStringLiteral("Auto List"), chkotoList->isChecked() ? 1 : 0);
}

void HistoryWindow::cmdBarBul_Click() { frmAra::open(this, m_kind.finderKind, m_kind.finderTarget); }

QString HistoryWindow::finderText(FinderBox box) const { return box == FinderBox::txtAra ? txtAra->text() : QString(); }

void HistoryWindow::setFinderText(FinderBox box, const QString& text)
{
    // Text set this way does not clear m_shownText. showHistory compares the two texts, so a
    // different number is still looked up as new.
    if (box == FinderBox::txtAra) txtAra->setText(text);
}

void HistoryWindow::toolform_ButtonClick(const QString& key)
{
    if (exporting()) return;
    if (key == QLatin1String("yazdir")) print();
    else if (key == QLatin1String("excel")) ExcelYaz();
    else if (key == QLatin1String("kapat")) close();
}

void HistoryWindow::print()
{
    if (!hasPermission(8)) return;
    if (rowCount() == 0) {
        msgBox(u("Yazdırılacak Kayıt Yok"), MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Hata"));
        return;
    }
    ReportRequest r;
    r.kind = m_kind.reportKind;
    r.title = lblGridCaption->text();
    const QList<ResultModel::Column>& cols = adoAra->columns();
    // Captions and fields start at the first visible column, as shownRows does. The report matches
    // them to its boxes by position, so the three must start at the same column.
    for (int c = m_kind.firstShown; c < cols.size(); ++c) {
        r.headers << cols[c].caption;
        r.fields << cols[c].field;
    }
    r.rows = shownRows();
    r.params.insert(QStringLiteral("Label2"), tarih->Label2->text());
    addIdentity(r);
    printPreview().showReport(r);
}

QList<QStringList> HistoryWindow::shownRows() const
{
    // Takes the displayed text of each visible cell, so paper and sheet carry what the grid shows.
    // The hidden leading columns stay out.
    QList<QStringList> rows;
    const int n = rowCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList cells;
        for (int c = m_kind.firstShown; c < adoAra->columnCount(); ++c) cells << cellText(r, c);
        rows << cells;
    }
    return rows;
}

QString HistoryWindow::ExcelYaz()
{
    if (!hasPermission(8) || exporting()) return {};
    if (rowCount() == 0) {
        msgBox(u("Listede kayıt mevcut değil"), MsgIcon::Information);
        return {};
    }
    // The rows as they stand now: nothing listed later reaches the sheet.
    const QList<QStringList> rows = shownRows();
    ExcelSheetLayout sheet;
    // The title joins the caption and the number in the box, for example "Kitap Künyesi(1234)" for
    // the caption "Kitap Künyesi".
    sheet.title = lblGridCaption->text() + QLatin1Char('(') + trimBlanks(txtAra->text()) + QLatin1Char(')');
    const QList<ResultModel::Column>& cols = adoAra->columns();
    for (int c = m_kind.firstShown; c < cols.size(); ++c) sheet.headings << cols[c].caption;
    sheet.columnCount = int(sheet.headings.size()) + 1;
    sheet.widths = m_kind.excelWidths;
    // Columns are counted from 0 here, so 1 is column B.
    if (m_kind.excelNumberAsText) sheet.textColumns.insert(1);
    sheet.rows = rows.size();
    // The lambda holds its own copy of the rows, and each call trims a copy of one row, so the
    // collected rows stay unchanged.
    sheet.rowValues = [rows](qint64 i) {
        QStringList values = rows[int(i)];
        // The first two columns go as they are, the rest without surrounding blanks.
        for (int c = 2; c < values.size(); ++c) values[c] = trimBlanks(values[c]);
        return values;
    };
    sheet.errorCode = QStringLiteral("KitapKunye01");
    sheet.percentRounded = false;
    sheet.percentBlank = true;
    QString path;
    // The vk:: prefix is needed, because the plain name would find this method itself and hide the
    // shared function. The callback lets the export lock and free the controls through enableDrm.
    vk::ExcelYaz(sheet, *frameBar, stopRequested, [this](bool on) { enableDrm(on); }, &path);
    return path;
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The keys of the number box tell a scanner's run from a person's typing.
    if (watched == txtAra && event->type() == QEvent::KeyPress)
        m_scanEnter = m_scanRun.feed(*static_cast<QKeyEvent*>(event)) == ScanRun::Step::ScanEnter;
    if (passKeyPress(*this, event)) return true;
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key has been dealt with here and false when it should go on to the focused
// control.
bool HistoryWindow::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (exportTakesKey(*frameBar, key, stopRequested)) return true; // only the stop key acts
    const bool ctrlOnly = keyTableModifiers(modifiers) == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F1: showHelp(m_kind.helpKey); return true;
    case Qt::Key_F3: cmdBarBul_Click(); return true;
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter: btnGoster_Click(); return true;
    case Qt::Key_F7:
        // F7 is used up even when the button is hidden, so without the permission it does nothing.
        if (tbExcel->isVisible()) toolform_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_P:
        // A plain P must pass through, or the letter could not be typed in the number box.
        if (!ctrlOnly) return false;
        if (tbYazdir->isVisible()) toolform_ButtonClick(QStringLiteral("yazdir"));
        return true;
    // Goes through closeEvent like the close button, so the opener is brought back.
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

} // namespace vk
