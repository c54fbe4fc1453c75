/*
 * Runs the statistics window: a summary, book counts, member counts and a yearly view, each on its
 * own tab. The constructor only builds the widgets; Form_Load must follow to fill the type lists
 * and years before any figures are read. Figures come from StatisticsQueries into the grids, and
 * the two count lists are also kept in bookCounts and memberCounts, from which printing and export
 * read. An export runs in the window's own thread and lets events in between rows. The visible
 * progress frame marks it as running, and stopRequested ends it early.
 */
#include "statistics/frmIstatistik.h"
#include "shared/WindowServices.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "preview/ReportKinds.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Format.h"
#include "shared/Forms.h"
#include "shared/LendingRules.h"
#include "shared/Messages.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "shared/zamanAyarla.h"
#include "statistics/StatisticsReports.h"
#include "shared/ToolIcons.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace vk {

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kReadCount = QStringLiteral("Okunan Kitap Sayısı");

// Makes a read-only grid in which whole rows are selected, one at a time. Grids made without
// headers carry their headings, if they have them, as bold cells in row 0.
QTableWidget* makeGrid(QWidget* parent, bool headers)
{
    auto* g = new QTableWidget(parent);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    if (!headers) g->horizontalHeader()->hide();
    // Tab goes on to the next control, so that the year list and the type lists are
    // reached from the keyboard; the arrows move within the grid.
    g->setTabKeyNavigation(false);
    return g;
}

// The grid takes ownership of the new item and deletes the one it replaces, so cells can be
// rewritten freely. The row and column must exist already, hence callers set the row count first.
void setCell(QTableWidget* g, int row, int column, const QString& text, bool bold = false)
{
    auto* item = new QTableWidgetItem(text);
    if (bold) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    g->setItem(row, column, item);
}

// A cell that was never set has no item and reads as an empty string.
QString cell(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}

QListWidget* makeTypeList(QWidget* parent)
{
    auto* l = new QListWidget(parent);
    return l;
}

QString noTitleMessage() { return s("Listede kayıt mevcut değil"); }

} // namespace

// Signals are connected with care for order: the tab signal comes after all tabs are added, so
// that adding them does not call tabMain_Click on a half-built window.
frmIstatistik::frmIstatistik(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(s("İstatistikler"));
    setObjectName(QStringLiteral("frmIstatistik"));
    auto* main = new QVBoxLayout(this);

    toolAyarKaydet = new QToolBar(this);
    toolAyarKaydet->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // One key serves as the action's object name, selects its icon and tells
    // toolAyarKaydet_ButtonClick what to do. The lambda holds its own copy, since it outlives this
    // call.
    auto addKey = [this](const QString& text, const QString& key) {
        QAction* a = toolAyarKaydet->addAction(text, this, [this, key]() { toolAyarKaydet_ButtonClick(key); });
        a->setObjectName(key);
        setToolIconForKey(a, key);
        return a;
    };
    actYazdir = addKey(s("Yazdır [Ctrl+P]"), QStringLiteral("yazdir"));
    actExcel = addKey(s("Excel'e Gönder[F7]"), QStringLiteral("excel"));
    addKey(s("Yenile [F5]"), QStringLiteral("yenile"));
    addKey(s("Kapat[ESC]"), QStringLiteral("kapat"))->setToolTip(s("Formu Kapatmak İçin Tıklatın"));
    main->addWidget(toolAyarKaydet);

    auto* top = new QHBoxLayout;
    period_ = new PeriodFilter(this);
    period_->useWorkPeriodKind();
    period_->fraOlcut->setTitle(s("Zaman Aralığı Belirleyiniz"));
    top->addWidget(period_, 1);
    // The year controls live inside the period frame but start hidden; tabMain_Click swaps them
    // with the period controls when the yearly tab comes into view.
    Label7 = new QLabel(s("Yıl Seçiniz"), period_->fraOlcut);
    cmbYil = new QComboBox(period_->fraOlcut);
    if (auto* grid = qobject_cast<QGridLayout*>(period_->fraOlcut->layout())) {
        grid->addWidget(Label7, 2, 0);
        grid->addWidget(cmbYil, 2, 1, 1, 2);
    }
    Label7->hide();
    cmbYil->hide();
    main->addLayout(top);

    auto* frame2 = new QGroupBox(s("İstatistikler"), this);
    auto* f2 = new QVBoxLayout(frame2);
    tabMain = new QTabWidget(frame2);
    f2->addWidget(tabMain);
    main->addWidget(frame2, 1);

    // Builds type filter i and stores its list in lstKitapTur[i]: 0 filters the summary, 1 the
    // yearly tables. The box is created without a parent and gets one when the caller puts it into
    // a layout.
    auto typeFrame = [this](int i, const QString& title, const QString& note) {
        auto* box = new QGroupBox(title);
        auto* lay = new QVBoxLayout(box);
        auto* bar = new QHBoxLayout;
        auto* all = new QPushButton(s("Tümünü İşaretle[F11]"), box);
        auto* none = new QPushButton(s("Tümünü Kaldır[F12]"), box);
        all->setObjectName(QStringLiteral("tumu%1").arg(i));
        none->setObjectName(QStringLiteral("kaldir%1").arg(i));
        connect(all, &QPushButton::clicked, this, [this, i]() { toolKitapTurIsaret_ButtonClick(i, QStringLiteral("tumu")); });
        connect(none, &QPushButton::clicked, this, [this, i]() { toolKitapTurIsaret_ButtonClick(i, QStringLiteral("kaldir")); });
        bar->addWidget(all);
        bar->addWidget(none);
        lay->addLayout(bar);
        lstKitapTur[size_t(i)] = makeTypeList(box);
        lay->addWidget(lstKitapTur[size_t(i)], 1);
        auto* n = new QLabel(note, box);
        n->setWordWrap(true);
        lay->addWidget(n);
        return box;
    };

    // Tab 0: the summary and the type filter of its member and class rows.
    auto* tab0 = new QWidget;
    auto* t0 = new QHBoxLayout(tab0);
    gridKitapInfo = makeGrid(tab0, false);
    gridKitapInfo->setColumnCount(2);
    gridKitapInfo->setToolTip(s("Detaylı Görmek İçin çift tıklayınız"));
    gridKitapInfo->setColumnWidth(0, 253);
    gridKitapInfo->horizontalHeader()->setStretchLastSection(true);
    connect(gridKitapInfo, &QTableWidget::cellDoubleClicked, this, [this]() { gridKitapInfo_DblClick(); });
    t0->addWidget(gridKitapInfo, 3);
    t0->addWidget(typeFrame(0, s("Kitap Türü Filtresi"),
                            s("En Fazla Kitap Okuyan Üye ve Sınıfı Kitap Türü Bazında Filtrelemek için buradan Filtrelemek "
                              "İstediğiniz Kitap Türleriniz Seçiniz ve Yenile Butonuna Basınız")),
                  1);
    tabMain->addTab(tab0, s("Özet İstatistik"));

    // The combo and grid are passed as references to pointers, so the lambda sets the window's own
    // members. They must not be used before the tab has been built.
    auto countTab = [this](QComboBox*& combo, QTableWidget*& grid, const QStringList& items) {
        auto* tab = new QWidget;
        auto* lay = new QVBoxLayout(tab);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(s("İstatistik Seçiniz"), tab));
        combo = new QComboBox(tab);
        combo->addItems(items);
        combo->setCurrentIndex(-1);
        row->addWidget(combo, 1);
        lay->addLayout(row);
        grid = makeGrid(tab, true);
        lay->addWidget(grid, 1);
        return tab;
    };
    tabMain->addTab(countTab(cmbKitap, gridKitap, StatisticsQueries::bookCountItems()), s("Kitap İstatistikleri"));
    tabMain->addTab(countTab(cmbUye, gridUye, StatisticsQueries::memberCountItems()), s("Üye İstatistikleri"));
    // activated fires only when the user picks an entry, not on setCurrentIndex. Form_Load
    // therefore calls the two fill methods itself.
    connect(cmbKitap, qOverload<int>(&QComboBox::activated), this, [this]() { bookCountsByField(); });
    connect(cmbUye, qOverload<int>(&QComboBox::activated), this, [this]() { memberCountsByClass(); });

    // Tab 3: the year by month and by class, and the type filter of both.
    auto* tab3 = new QWidget;
    auto* t3 = new QHBoxLayout(tab3);
    const QStringList frames{s("Aylık Kitap Okuma İstatistikleri"), s("Sınıf Kitap Okuma İstatistikleri")};
    for (size_t i = 0; i < 2; ++i) {
        Frame3[i] = new QGroupBox(frames[int(i)], tab3);
        auto* lay = new QVBoxLayout(Frame3[i]);
        gridYilSayi[i] = makeGrid(Frame3[i], false);
        gridYilSayi[i]->setColumnCount(2);
        gridYilSayi[i]->setColumnWidth(0, 100);
        gridYilSayi[i]->setColumnWidth(1, 122);
        lay->addWidget(gridYilSayi[i]);
        t3->addWidget(Frame3[i], 1);
    }
    t3->addWidget(typeFrame(1, s("Kitap Türü Filtresi"), s("İstatistiklerini görmek istediğiniz kiap türlerini seçiniz")), 1);
    tabMain->addTab(tab3, s("Yıllık Kitap Okuma İstatisitikleri"));
    connect(tabMain, &QTabWidget::currentChanged, this, [this](int t) { tabMain_Click(t); });
    connect(cmbYil, qOverload<int>(&QComboBox::activated), this, [this]() { cmbYil_Click(); });

    Label4 = new QLabel(s("(*) :Tarih kısıtlamasından etkilenen istatistikler"), this);
    main->addWidget(Label4);
    frameBar = new ExportProgressFrame(this);
    frameBar->cmdBarBul1->setText(s("[ESC] Durdur"));
    // Only sets the flag. The running export looks at it after each progressStep, so the row in
    // hand is still finished.
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this]() { stopRequested = true; });
    main->addWidget(frameBar);

    resize(985, 552);
    installEventFilter(this);
    // Comes last because only the children that exist by now get the filter. A widget added later
    // would need its own installEventFilter for the window's keys to work while it has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// isHidden looks at the frame's own state, whereas isVisible would also turn false when the whole
// window is hidden and make a running export look finished.
bool frmIstatistik::busy() const { return !frameBar->isHidden(); }

// Showing the frame is itself what makes busy() true, so each setBusy(true) needs its
// setBusy(false). The frame is left enabled so that its stop button can still be clicked.
void frmIstatistik::setBusy(bool on)
{
    // The lists and the tabs stay still while an export reads them.
    frameBar->setVisible(on);
    toolAyarKaydet->setEnabled(!on);
    period_->setEnabled(!on);
    tabMain->setEnabled(!on);
}

// Only the summary uses this period; the count lists take none and the yearly tables go by the
// chosen year.
StatPeriod frmIstatistik::period() const
{
    if (!period_->limits()) return StatPeriod::everything();
    return StatPeriod::between(period_->periodStart, period_->periodEnd);
}

// Returns the ticked type names, or an empty list when all are ticked. With 5 types, 3 ticks give
// 3 names and 5 ticks give none. No ticks also give an empty list, so the queries cannot tell
// these two cases apart.
QStringList frmIstatistik::turSql(int list) const
{
    const QListWidget* l = lstKitapTur[size_t(list)];
    QStringList ticked;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked) ticked << l->item(i)->text();
    if (ticked.size() == l->count()) return {};
    return ticked;
}

// Runs on every opening and resets the filters, the period and the chosen lists. The type lists
// and the period must be set before gridYap, which reads both.
void frmIstatistik::Form_Load()
{
    StatisticsQueries q(*appDb());
    const QStringList types = q.bookTypes();
    for (QListWidget* l : lstKitapTur) {
        l->clear();
        for (const QString& t : types) {
            auto* item = new QListWidgetItem(t, l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows its check box only once it has a check state. Starting with all ticked
            // means that turSql returns no names.
            item->setCheckState(Qt::Checked);
        }
        if (l->count() > 0) l->setCurrentRow(0);
    }
    cmbYil->clear();
    cmbYil->addItems(q.loanYears());
    // Filling an empty combo box selects its first entry, so the choice is taken back here. The
    // yearly tables then show zeros until a year is picked.
    cmbYil->setCurrentIndex(-1);

    const QDate today = Clock::today();
    period_->setPickers(today, today);
    period_->setMonthYear(today);
    period_->setKind(5);

    cmbKitap->setCurrentIndex(0);
    bookCountsByField();
    cmbUye->setCurrentIndex(0);
    memberCountsByClass();
    tabMain->setCurrentIndex(0);
    // Setting the tab index emits a signal only if the tab changes. The direct call makes sure the
    // period controls are right when tab 0 was already in view.
    tabMain_Click(0);
    gridYap();

    // Hiding the buttons does not block the shortcuts, so the key and button handlers test the
    // same permission again.
    const bool mayPrint = hasPermission(8);
    actYazdir->setVisible(mayPrint);
    actExcel->setVisible(mayPrint);
}

// Fills the summary from the current period and type filter 0. It does nothing during an export,
// which would otherwise read rows that change under it.
void frmIstatistik::gridYap()
{
    if (busy()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StatisticsQueries q(*appDb());
    const QStringList captions = StatisticsQueries::summaryCaptions();
    const QStringList values = q.summaryValues(period(), turSql(0));
    // The captions decide the number of rows and the values are matched by position; a missing
    // value leaves its cell empty.
    gridKitapInfo->setRowCount(int(captions.size()));
    for (int r = 0; r < captions.size(); ++r) {
        setCell(gridKitapInfo, r, 0, captions[r], true);
        setCell(gridKitapInfo, r, 1, values.value(r));
    }
    QApplication::restoreOverrideCursor();
    // Puts the yearly tables back to their headings and zeros; cmbYil_Click fills them with a
    // year's figures.
    gridyilYap();
}

// Row 0 of both tables is the heading, so 13 rows hold it and the twelve months, and month m sits
// in row m. The class table shrinks to its heading. exportYear relies on row 0 being text and the
// rest being counts.
void frmIstatistik::gridyilYap()
{
    QTableWidget* months = gridYilSayi[0];
    months->setRowCount(13);
    setCell(months, 0, 0, s("Aylar"), true);
    setCell(months, 0, 1, kReadCount, true);
    for (int m = 1; m <= 12; ++m) {
        setCell(months, m, 0, turkishMonthName(m), true);
        setCell(months, m, 1, QStringLiteral("0"));
    }
    QTableWidget* classes = gridYilSayi[1];
    classes->setRowCount(1);
    setCell(classes, 0, 0, groupLabel(), true);
    setCell(classes, 0, 1, kReadCount, true);
}

// Resets both tables first, so figures of the previous year cannot remain if the chosen text is
// not a number. With no year chosen it leaves the tables alone.
void frmIstatistik::cmbYil_Click()
{
    if (cmbYil->currentIndex() < 0) return;
    gridyilYap();
    bool ok = false;
    const int year = cmbYil->currentText().trimmed().toInt(&ok);
    if (!ok) return;
    const YearlyReading y = StatisticsQueries(*appDb()).yearly(year, turSql(1));
    // The months count from 0 and the rows from 1 after the heading: months[4] goes to row 5,
    // which gridyilYap labelled with month 5.
    for (int m = 0; m < 12; ++m) setCell(gridYilSayi[0], m + 1, 1, QString::number(y.months[size_t(m)]));
    QTableWidget* classes = gridYilSayi[1];
    // One row more than there are classes, for the heading: 8 classes make 9 rows.
    classes->setRowCount(1 + int(y.classes.size()));
    for (int i = 0; i < y.classes.size(); ++i) {
        setCell(classes, i + 1, 0, y.classes[i].name, true);
        setCell(classes, i + 1, 1, QString::number(y.classes[i].count));
    }
}

void frmIstatistik::fillCountGrid(QTableWidget* grid, const CountList& list)
{
    // clear() removes the header texts as well as the cells, so the headings are set again each
    // time. The column count comes before them, because labels are only given to columns that
    // exist.
    grid->clear();
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({list.nameHeading, s("Sayısı")});
    grid->setToolTip(list.title);
    grid->setAccessibleName(list.title);
    grid->setColumnWidth(0, 400);
    grid->setColumnWidth(1, 67);
    grid->setRowCount(int(list.rows.size()));
    for (int r = 0; r < list.rows.size(); ++r) {
        setCell(grid, r, 0, list.rows[r].name);
        setCell(grid, r, 1, QString::number(list.rows[r].count));
    }
}

// Keeps the result in bookCounts as well as showing it. Printing and export use that copy, so both
// must be replaced together. An index of -1 means no list is chosen and nothing is read.
void frmIstatistik::bookCountsByField()
{
    if (busy() || cmbKitap->currentIndex() < 0) return;
    bookCounts = StatisticsQueries(*appDb()).bookCounts(cmbKitap->currentIndex());
    fillCountGrid(gridKitap, bookCounts);
}

// Works as bookCountsByField does, but also passes groupLabel() to the query.
void frmIstatistik::memberCountsByClass()
{
    if (busy() || cmbUye->currentIndex() < 0) return;
    memberCounts = StatisticsQueries(*appDb()).memberCounts(cmbUye->currentIndex(), groupLabel());
    fillCountGrid(gridUye, memberCounts);
}

// The yearly tab reads its chosen year again; on the other tabs the summary is rebuilt.
void frmIstatistik::btnRefresh_Click()
{
    if (busy()) return;
    if (tabMain->currentIndex() == 3) cmbYil_Click();
    else gridYap();
}

// Swaps the period controls for the year list on tab 3 and back on the others. Only visibility
// changes; the chosen period is kept.
void frmIstatistik::tabMain_Click(int tab)
{
    const bool yearly = tab == 3;
    // The year list stands where the period controls are.
    for (QLabel* l : period_->fraOlcut->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l != Label7) l->setVisible(!yearly);
    period_->cmbsinirtur->setVisible(!yearly);
    if (yearly) {
        period_->alt->hide();
        period_->ust->hide();
        period_->tektrh->hide();
        period_->ay_yil->hide();
    } else {
        // Which inner groups belong on view depends on the chosen period kind, so they are set
        // again from its index and not simply all shown.
        period_->zamanAyarla(period_->cmbsinirtur->currentIndex());
    }
    Label7->setVisible(yearly);
    cmbYil->setVisible(yearly);
}

// "tumu" ticks every type and any other key unticks them. The figures do not follow by themselves;
// they change at the next refresh, or for the yearly tables also when a year is picked.
void frmIstatistik::toolKitapTurIsaret_ButtonClick(int list, const QString& key)
{
    if (busy()) return;
    QListWidget* l = lstKitapTur[size_t(list)];
    const Qt::CheckState state = key == QLatin1String("tumu") ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(state);
}

// Shows the selected row's value in a message with the row's caption as its title, which makes a
// value readable that is too long for its column.
void frmIstatistik::gridKitapInfo_DblClick()
{
    if (busy()) return;
    const int row = gridKitapInfo->currentRow();
    if (row < 0) return;
    msgBox(cell(gridKitapInfo, row, 1), MsgIcon::Information, MsgButtons::Ok, cell(gridKitapInfo, row, 0), 0, this);
}

// Toolbar buttons and shortcut keys both end here, so the checks for a running export and for
// permission hold for either way in.
void frmIstatistik::toolAyarKaydet_ButtonClick(const QString& key)
{
    if (busy()) return;
    if (key == QLatin1String("kapat")) {
        close();
    } else if (key == QLatin1String("yenile")) {
        btnRefresh_Click();
    } else if (key == QLatin1String("excel")) {
        if (hasPermission(8)) ExcelYaz();
    } else if (key == QLatin1String("yazdir")) {
        if (!hasPermission(8)) return;
        const int tab = tabMain->currentIndex();
        // The yearly tab has no print report, so the user is pointed to the export.
        if (tab == 3) {
            msgBox(s("Bu bilgilere ait rapor bulunamadı. Bilgileri Excel' e aktarınız"), MsgIcon::Information, MsgButtons::Ok,
                   appTitle(), 0, this);
            return;
        }
        ReportRequest r;
        if (tab == 0) {
            r.kind = QStringLiteral("Istatistik");
            r.title = s("İstatistikler");
            // The summary is printed from the grid's cells, so the page shows what the window
            // shows, even if the period or the ticks were changed since the last refresh.
            for (int i = 0; i < gridKitapInfo->rowCount(); ++i) r.rows << QStringList{cell(gridKitapInfo, i, 0), cell(gridKitapInfo, i, 1)};
            // The two labels' texts are joined by buildStatisticsReport into the sentence at the
            // foot of the page.
            r.params.insert(QStringLiteral("Label2"), period_->Label2->text());
            r.params.insert(QStringLiteral("Label3"), period_->Label3->text());
        } else {
            // The kept list is used and not the grid, because it also carries the title, the
            // heading and the field name that the report needs.
            const CountList& list = tab == 1 ? bookCounts : memberCounts;
            r.kind = tab == 1 ? QStringLiteral("KitapIstatistik") : QStringLiteral("UyeIstatistik");
            r.title = list.title;
            r.headers = {list.nameHeading, s("Sayısı")};
            // The order of the fields must match the rows built below, name first and count
            // second.
            r.fields = {list.field, QStringLiteral("sayisi")};
            for (const StatCount& c : list.rows) r.rows << QStringList{c.name, QString::number(c.count)};
        }
        printPreview().showReport(r);
    }
}

// ------------------------------------------------------------------ export

void frmIstatistik::progressStep(int done, int total, bool rounded, bool blank)
{
    // Called once per exported row, so the bar moves by one while the percentage comes from done
    // and total. The callers set the bar's range to the same total.
    frameBar->pbarBilgi->setValue(frameBar->pbarBilgi->value() + 1);
    // A total of 0 counts as finished, which avoids a division by zero.
    const double percent = total > 0 ? double(done) * 100.0 / double(total) : 100.0;
    // For row 2 of 3, 66.67 percent, rounding shows 67 and cutting shows 66; blank puts a space
    // after the percent sign.
    const long whole = rounded ? std::lround(percent) : long(std::floor(percent));
    frameBar->lblyuzdeBar->setText(QStringLiteral("%") + (blank ? QStringLiteral(" ") : QString()) + QString::number(whole));
    frameBar->lblInfoBar->setText(QStringLiteral("Excel' e Gönderiliyor, Lütfen bekleyiniz "));
    // Lets the window repaint and take the stop button or Esc while the loop runs. It also lets
    // other handlers run in mid-export, which is why they test busy() first.
    QCoreApplication::processEvents();
    QThread::yieldCurrentThread();
}

// Returns false only when a write fails. A stop counts as success, so the rows written so far are
// kept and the workbook is still opened.
bool frmIstatistik::exportSummary(SpreadsheetWriter& sheet)
{
    SheetStyle border;
    border.border = true;
    SheetStyle text = border;
    text.textFormat = true;
    // Every row of the summary, its first ("Toplam Kitap Sayısı") included.
    const int rows = gridKitapInfo->rowCount();
    frameBar->pbarBilgi->setRange(0, rows);
    for (int r = 0; r < rows; ++r) {
        // Sheet row 0 holds the title that ExcelYaz wrote, so grid row r goes to sheet row r + 1.
        if (!sheet.writeText(r + 1, 0, cell(gridKitapInfo, r, 0), border) || !sheet.writeText(r + 1, 1, cell(gridKitapInfo, r, 1), text))
            return false;
        progressStep(r + 1, rows, false, true);
        if (stopRequested) break;
    }
    return true;
}

// As in exportSummary, false means a failed write and a stop is a success. An empty list brings a
// message and also returns true, so the export goes on to its normal end.
bool frmIstatistik::exportCounts(SpreadsheetWriter& sheet, const CountList& list)
{
    if (list.rows.isEmpty()) {
        msgBox(noTitleMessage(), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
        return true;
    }
    // Compares addresses, so the caller must pass the member itself and not a copy. The answer
    // only changes how the percentage is shown: "%67" for books and "% 66" for members at 2 of 3.
    const bool books = &list == &bookCounts;
    SheetStyle border;
    border.border = true;
    SheetStyle text = border;
    text.textFormat = true;
    if (!sheet.writeText(1, 0, list.nameHeading) || !sheet.writeText(1, 1, s("Sayısı"))) return false;
    const int n = int(list.rows.size());
    frameBar->pbarBilgi->setRange(0, n);
    for (int k = 0; k < n; ++k) {
        // Title and headings take sheet rows 0 and 1, so list entry k goes to row k + 2. The count
        // is written as a number, so the sheet can calculate with it.
        if (!sheet.writeText(k + 2, 0, list.rows[k].name, text) || !sheet.writeNumber(k + 2, 1, double(list.rows[k].count), border))
            return false;
        progressStep(k + 1, n, books, !books);
        if (stopRequested) break;
    }
    return true;
}

// Writes the year into row 0, the block titles into row 1 and the data from row 2 on. Columns 0
// and 1 hold the months, 3 and 4 the classes and 6 the ticked types; 2 and 5 are narrow gaps. A
// stop returns true, as in the other exports.
bool frmIstatistik::exportYear(SpreadsheetWriter& sheet)
{
    SheetStyle boldStyle;
    boldStyle.bold = true;
    SheetStyle head = boldStyle;
    head.border = true;
    SheetStyle merged = head;
    merged.center = true;
    SheetStyle border;
    border.border = true;
    SheetStyle text = border;
    text.textFormat = true;
    static const double widths[7] = {15, 20, 5, 15, 20, 5, 30};
    for (int c = 0; c < 7; ++c)
        if (!sheet.setColumnWidth(c, widths[c])) return false;
    if (!sheet.writeText(0, 0, s("Yıl:"), boldStyle) || !sheet.writeText(0, 1, cmbYil->currentText()) ||
        !sheet.merge(1, 0, 1, 1, Frame3[0]->title(), merged) || !sheet.merge(1, 3, 1, 4, Frame3[1]->title(), merged) ||
        !sheet.writeText(1, 6, s("Filtrelenen Kitap Türleri"), head))
        return false;

    const QTableWidget* months = gridYilSayi[0];
    const QTableWidget* classes = gridYilSayi[1];
    const QListWidget* types = lstKitapTur[1];
    // Unticked types are counted too, because the loop below makes a progress step for each type.
    // With 8 classes and 20 types the total is 13 + 9 + 20 = 42.
    const int total = months->rowCount() + classes->rowCount() + types->count();
    frameBar->pbarBilgi->setRange(0, qMax(1, total));
    int done = 0;
    // Names as text and counts as numbers in both tables; each table's heading row as text.
    auto table = [&](const QTableWidget* g, int column) {
        for (int r = 0; r < g->rowCount(); ++r) {
            const QString name = cell(g, r, 0), value = cell(g, r, 1);
            bool ok = sheet.writeText(r + 2, column, name, text);
            // The second write is tried only if the first succeeded. Row 0 is the table's heading
            // and would turn into 0 if it were written as a number.
            ok = ok && (r == 0 ? sheet.writeText(r + 2, column + 1, value, border)
                               : sheet.writeNumber(r + 2, column + 1, value.toDouble(), border));
            if (!ok) return false;
            progressStep(++done, total, true, false);
            // Returns true for a stop as well as for a full table, so the caller tests
            // stopRequested before it starts the next table.
            if (stopRequested) return true;
        }
        return true;
    };
    if (!table(months, 0)) return false;
    if (stopRequested) return true;
    if (!table(classes, 3)) return false;
    if (stopRequested) return true;
    // Moves on only for ticked types, so the column has no gaps: if the first and third types are
    // ticked, they go to rows 2 and 3.
    int row = 1;
    for (int i = 0; i < types->count(); ++i) {
        if (types->item(i)->checkState() == Qt::Checked && !sheet.writeText(++row, 6, types->item(i)->text(), border)) return false;
        progressStep(++done, total, true, false);
        if (stopRequested) break;
    }
    return true;
}

// Exports the tab in view and returns the path of the finished workbook. The result is empty if an
// export is running, if the yearly tab has no year chosen, or if the sheet could not be written.
QString frmIstatistik::ExcelYaz()
{
    if (busy()) return {};
    const int tab = tabMain->currentIndex();
    if (tab == 3 && cmbYil->currentIndex() < 0) {
        msgBox(s("Lütfen Rapor almak istediğiniz yılı giriniz"), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
        cmbYil->setFocus();
        return {};
    }
    if (tab == 3) cmbYil_Click(); // the sheet and the window show the same figures

    QString title = s("İstatistikler");
    if (tab == 1) title = cmbKitap->currentText();
    if (tab == 2) title = cmbUye->currentText();
    if (tab == 3) title = s("Yıllık Kitap Okuma İstatistikleri ") + cmbYil->currentText();
    // The last digit is the tab index, so a failure on the member tab reports "Istatistik002".
    const QString errorCode = QStringLiteral("Istatistik00") + QString::number(tab);

    SpreadsheetWriter sheet;
    // Must be cleared before each run; a stop left over from the last export would end this one
    // after its first row.
    stopRequested = false;
    frameBar->pbarBilgi->setRange(0, 1);
    frameBar->pbarBilgi->setValue(0);
    bool ok = sheet.create(SpreadsheetWriter::exportPath(title));
    // The yearly sheet sets its own headings and widths in exportYear; the other three share this
    // title row over two columns.
    if (ok && tab != 3) {
        SheetStyle head;
        head.bold = true;
        head.center = true;
        ok = sheet.merge(0, 0, 0, 1, title, head) && sheet.setColumnWidth(0, 40) && sheet.setColumnWidth(1, 35);
    }
    if (ok) {
        // Busy lasts only while the rows are written, and it is switched off before any problem is
        // shown. Each export method comes back here on failure and on a stop, so the controls are
        // enabled again in both cases.
        setBusy(true);
        if (tab == 0) ok = exportSummary(sheet);
        else if (tab == 1) ok = exportCounts(sheet, bookCounts);
        else if (tab == 2) ok = exportCounts(sheet, memberCounts);
        else ok = exportYear(sheet);
        setBusy(false);
    }
    // A failure leaves no file behind and names its code; the window goes on.
    const QString path = sheet.path();
    if (!ok) {
        sheet.discard();
        showSheetProblem(sheet, errorCode);
        return {};
    }
    if (!sheet.close()) {
        showSheetProblem(sheet, errorCode);
        return {};
    }
    openWorkbook(path);
    return path;
}

// ------------------------------------------------------------------ keys and closing

bool frmIstatistik::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the window and its children, so shortcuts work wherever the focus is. A
    // handled key ends here. An unhandled one goes to its widget and may come by again for the
    // parent, which does no harm because handleKey did nothing with it.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (handleKey(k->key(), k->modifiers())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool frmIstatistik::handleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Drops flags such as the keypad's, so that the exact comparison for Ctrl+P is not upset by
    // them.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // While an export runs every key is swallowed, and only Esc has an effect: it asks for a stop
    // and does not close the window.
    if (busy()) {
        if (key == Qt::Key_Escape) stopRequested = true;
        return true;
    }
    switch (key) {
    case Qt::Key_F1: {
        // Indexed by tab, so the order must follow the tabs. The yearly tab has no entry; F1 does
        // nothing there but is still consumed.
        static const char* const pages[] = {"frmIstatistik", "frmKitapIstatistik", "frmUyeIstatistik"};
        const int tab = tabMain->currentIndex();
        if (tab >= 0 && tab <= 2) showHelp(QString::fromLatin1(pages[tab]));
        return true;
    }
    case Qt::Key_F5:
        toolAyarKaydet_ButtonClick(QStringLiteral("yenile"));
        return true;
    case Qt::Key_F7:
        if (hasPermission(8)) toolAyarKaydet_ButtonClick(QStringLiteral("excel"));
        return true;
    case Qt::Key_P:
        // Returning false lets a plain P reach the focused widget, for instance to search in a
        // list. Ctrl+Shift+P is passed on as well.
        if (mods != Qt::ControlModifier) return false;
        if (hasPermission(8)) toolAyarKaydet_ButtonClick(QStringLiteral("yazdir"));
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12: {
        // The type list of the tab in view: the summary's on tab 0, the yearly one on
        // tab 3; the count tabs show neither, and the keys do nothing there.
        const int tab = tabMain->currentIndex();
        if (tab == 0 || tab == 3)
            toolKitapTurIsaret_ButtonClick(tab == 0 ? 0 : 1, key == Qt::Key_F11 ? QStringLiteral("tumu") : QStringLiteral("kaldir"));
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs wherever the focus is: the grids keep
        // Tab for their own cells, and the window opens with the focus in one.
        if (!(mods & Qt::ControlModifier)) return false;
        // Qt usually reports Shift+Tab as Key_Backtab, so either that key or the Shift flag turns
        // the tabs backwards.
        const int step = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1;
        // Adding the count keeps the remainder from going negative: with 4 tabs, going back from
        // tab 0 gives (0 - 1 + 4) % 4 = 3, and going on from tab 3 gives 8 % 4 = 0.
        tabMain->setCurrentIndex((tabMain->currentIndex() + step + tabMain->count()) % tabMain->count());
        return true;
    }
    case Qt::Key_Escape:
        // Goes through close() so that closeEvent runs and brings the main window back.
        close();
        return true;
    default:
        return false;
    }
}

void frmIstatistik::closeEvent(QCloseEvent* event)
{
    if (busy()) { // an export is writing: Esc stops it first
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // Reached only when no export is running, so the main window does not come up over one that is
    // still writing.
    windowServices().showMainWindow();
}

} // namespace vk
