/*
 * Runs the list at the centre of a bulk window: records are entered by number, finder or basket,
 * and the ticked rows are the ones a command works on. Each way of adding ends in addByKey(),
 * which adds a new record and takes out one that is already listed. A basket load keeps the event
 * loop running between rows; m_busy holds off keys, tool-bar commands and closing meanwhile, and
 * stopRequested ends it. Derived windows supply the fields, fill the rows and carry out the
 * commands that are not handled here.
 */
#include "bulk/WorkListWindow.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>
#include "main/frmAra.h"
#include "platform/Dialogs.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/ToolIcons.h"
#include "shared/WindowFit.h"

namespace vk {

namespace {

// The condition becomes part of the SQL text, so callers pass fixed text with ? marks and bind the
// values. Deleted records are not filtered out here; that is left to the condition.
QString memberListSql(const QString& where)
{
    return QStringLiteral("SELECT id, numara, ad, soyadi, sinif, bitis, suresiz, vip, aktif, bayan FROM uye WHERE ") + where +
           QStringLiteral(" ORDER BY id");
}
QString bookListSql(const QString& where)
{
    return QStringLiteral("SELECT id, barkod, adi, yazari, turu, dolap, yayinevi, fotokopi, sabit, vip FROM kitap WHERE ") +
           where + QStringLiteral(" ORDER BY id");
}
} // namespace

// The base class is built before m_layout, so it still reads the caption and the buttons before
// the layout is moved away. The body must use m_layout, as the parameter has been emptied by then.
WorkListWindow::WorkListWindow(Layout layout, QWidget* parent)
    : BulkDialog(layout.caption, layout.bar, parent), m_layout(std::move(layout))
{
    const bool books = m_layout.kind == Kind::Books;
    QVBoxLayout* root = rootLayout();

    // The key line.
    auto* keyLine = new QHBoxLayout;
    auto* lblKayit = new QLabel(books ? QStringLiteral("Barkod Numarası") : QStringLiteral("Üye Numarası"), this);
    txtKey = new QLineEdit(this);
    txtKey->setObjectName(books ? QStringLiteral("txtBarkod") : QStringLiteral("txtNumara"));
    txtKey->setMaxLength(kNumberBoxLength);
    // Wide enough to show the longest number whole, however the line is crowded.
    txtKey->setMinimumWidth(txtKey->fontMetrics().horizontalAdvance(QString(kLongestNumber + 1, QLatin1Char('0'))) +
                            txtKey->textMargins().left() + txtKey->textMargins().right() + 12);
    lblKayit->setBuddy(txtKey);
    chkBarkod = new QCheckBox(books ? QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum")
                                    : QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum"),
                              this);
    cmdBarBul0 = new QToolBar(this);
    cmdBarBul0->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* bul = cmdBarBul0->addAction(books ? QStringLiteral("Kitap Bul...[F3] ") : QStringLiteral("Üye Bul...[F3] "));
    bul->setObjectName(books ? QStringLiteral("kitap") : QStringLiteral("uye"));
    connect(bul, &QAction::triggered, this, [this] { cmdBul_Click(); });
    QAction* ekle = cmdBarBul0->addAction(QStringLiteral("Listeye Ekle[F5]"));
    ekle->setObjectName(QStringLiteral("liste"));
    connect(ekle, &QAction::triggered, this, [this] { btnEkle_Click(); });
    cmdBul = new QPushButton(books ? QStringLiteral("Kitap Bul...[F3]") : QStringLiteral("Bul...[F3]"), this);
    connect(cmdBul, &QPushButton::clicked, this, [this] { cmdBul_Click(); });
    btnEkle = new QPushButton(books ? QStringLiteral("Listeye Ekle [F5]") : QStringLiteral("Listeye Ekle"), this);
    // Enter in the key box presses the default button, so a scanner that ends its code with Enter
    // adds the record without a click.
    btnEkle->setDefault(true);
    btnEkle->setAutoDefault(true);
    connect(btnEkle, &QPushButton::clicked, this, [this] { btnEkle_Click(); });
    lblUyari = new QLabel(m_layout.notFoundText, this);
    lblUyari->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The warning blinks in room it keeps (beside the marking keys under the list), so
    // nothing around it moves while it comes and goes.
    QSizePolicy keepRoom = lblUyari->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    lblUyari->setSizePolicy(keepRoom);
    lblUyari->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // isHidden() is the label's own state and does not depend on whether the window is shown, so
    // each tick turns it over: half a second on, half a second off.
    connect(Timer1, &QTimer::timeout, this, [this] { lblUyari->setVisible(lblUyari->isHidden()); });
    keyLine->addWidget(lblKayit);
    keyLine->addWidget(txtKey);
    keyLine->addWidget(cmdBul);
    keyLine->addWidget(btnEkle);
    keyLine->addWidget(chkBarkod);
    keepToolKeysWhole(cmdBarBul0);
    keyLine->addWidget(cmdBarBul0);
    keyLine->addStretch(1);
    root->addLayout(keyLine);

    // The window's fields with the removal button beside them.
    auto* middle = new QHBoxLayout;
    // This stays empty until the derived window hands its fields to setFieldsWidget().
    m_fieldsBox = new QVBoxLayout;
    middle->addLayout(m_fieldsBox, 1);
    btnCikar = new QPushButton(QStringLiteral("Seçilenleri Listeden Çıkar[DEL]"), this);
    btnCikar->setStyleSheet(QStringLiteral("font-weight: bold; background-color: #c8f0c8;"));
    connect(btnCikar, &QPushButton::clicked, this, [this] { btnCikar_Click(); });
    middle->addWidget(btnCikar, 0, Qt::AlignBottom);
    root->addLayout(middle);

    // The grid.
    liste = new QTableWidget(0, int(m_layout.headers.size()), this);
    liste->setObjectName(QStringLiteral("liste"));
    liste->setHorizontalHeaderLabels(m_layout.headers);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->verticalHeader()->setDefaultSectionSize(20);
    // Every caption is shown whole, the key column shows the longest number whole, and a
    // column of fixed texts shows each of them whole ("Verilemez" and "Verilebilir" never
    // both read "Verile…"), in the grid's fonts.
    const QString longestKey = books ? typical::bookNumber : QString(kLongestMemberNumber, QLatin1Char('0'));
    // A column gets the largest of the widths needed for its caption, its fixed texts and, in the
    // key column, the longest number. value(c) gives an empty list for a column without fixed
    // texts, so only the caption counts there.
    for (int c = 0; c < m_layout.widths.size(); ++c) {
        QStringList values = m_layout.values.value(c);
        if (c == m_layout.keyColumn) values << longestKey;
        int width = fitColumnWidth(liste, m_layout.widths[c], m_layout.headers.value(c));
        for (const QString& v : values) width = std::max(width, fitColumnWidth(liste, m_layout.widths[c], QString(), v));
        liste->setColumnWidth(c, std::max(1, width));
    }
    // rowId() reads the record's id from this hidden column, so column 0 must hold the id in each
    // filled row.
    liste->setColumnHidden(0, true);
    liste->setMinimumHeight(220);
    // The press has already moved the current cell when this signal arrives, so toggleTick(),
    // which works on the current row, turns over the row that was pressed.
    connect(liste, &QTableWidget::cellPressed, this, [this](int, int column) {
        if (m_layout.tickInAnyColumn || column == m_layout.checkColumn) toggleTick();
    });
    // Moving sideways within a row keeps the same record, so only a change of row is passed on.
    connect(liste, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row != previous) rowChanged();
    });
    root->addWidget(liste, 1);

    frameBar = new ExportProgressFrame(this);
    frameBar->lblyuzdeBar->setText(QStringLiteral("%0"));
    frameBar->cmdBarBul1->setText(books ? QStringLiteral("Durdur [ESC]") : QStringLiteral("[ESC] Durdur"));
    // The button only sets the flag; the loop in SepetYukle() looks at it after each row and ends
    // there.
    connect(frameBar->cmdBarBul1, &QPushButton::clicked, this, [this] { stopRequested = true; });
    root->addWidget(frameBar);

    toolKitapTurIsaret = new QToolBar(this);
    toolKitapTurIsaret->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* tumu = toolKitapTurIsaret->addAction(QStringLiteral("Tümünü İşaretle[F11]"));
    tumu->setObjectName(QStringLiteral("tumu"));
    setToolIcon(tumu, ToolIcon::SelectAll);
    connect(tumu, &QAction::triggered, this, [this] { toolKitapTurIsaret_ButtonClick(QStringLiteral("tumu")); });
    QAction* kaldir = toolKitapTurIsaret->addAction(QStringLiteral("Tümünü Kaldır[F12]"));
    kaldir->setObjectName(QStringLiteral("kaldir"));
    setToolIcon(kaldir, ToolIcon::SelectNone);
    connect(kaldir, &QAction::triggered, this, [this] { toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir")); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblUyari);
    bottom->addStretch(1);
    bottom->addWidget(toolKitapTurIsaret);
    root->addLayout(bottom);
}

void WorkListWindow::setFieldsWidget(QWidget* fields) { m_fieldsBox->addWidget(fields); }

void WorkListWindow::loadList()
{
    liste->setRowCount(0);
    txtKey->clear();
    Timer1->stop();
    lblUyari->hide();
    // This also clears the busy state, under which every key except Esc would be swallowed.
    hideProgress();
    stopRequested = false;
    // The reader option comes from the settings at each load, separately for books and members; it
    // later decides how a typed number is looked up.
    chkBarkod->setChecked(m_layout.kind == Kind::Books ? liveSettings().chkBarkodKitap : liveSettings().chkBarkodUye);
    txtKey->setFocus();
}

// ------------------------------------------------------------------ list

int WorkListWindow::dataRows() const { return liste->rowCount(); }

bool WorkListWindow::isTicked(int row) const
{
    const QTableWidgetItem* it = liste->item(row, m_layout.checkColumn);
    // A row without an item in the tick column counts as not ticked.
    return it && it->checkState() == Qt::Checked;
}

void WorkListWindow::setTicked(int row, bool ticked)
{
    QTableWidgetItem* it = liste->item(row, m_layout.checkColumn);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        liste->setItem(row, m_layout.checkColumn, it);
    }
    it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QString WorkListWindow::cell(int row, int column) const
{
    const QTableWidgetItem* it = liste->item(row, column);
    return it ? it->text() : QString();
}

// A missing, empty or non-numeric cell gives 0, which no lookup here takes for a record.
qint64 WorkListWindow::rowId(int row) const { return cell(row, 0).trimmed().toLongLong(); }

QList<qint64> WorkListWindow::tickedIds() const
{
    QList<qint64> ids;
    for (int r = 0; r < dataRows(); ++r)
        if (isTicked(r)) ids << rowId(r);
    return ids;
}

// Gives -1 when the grid has no current row, so callers can test for a negative number before they
// touch a cell.
int WorkListWindow::currentDataRow() const
{
    const int r = liste->currentRow();
    return r >= 0 && r < dataRows() ? r : -1;
}

int WorkListWindow::appendRow()
{
    const int row = liste->rowCount();
    liste->insertRow(row);
    for (int c = 0; c < liste->columnCount(); ++c) {
        auto* it = new QTableWidgetItem;
        // The flags leave out user checking, so the grid never turns a tick over by itself. With
        // it, a click on the box would be counted twice: once by the grid and once by
        // toggleTick().
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        liste->setItem(row, c, it);
    }
    return row;
}

void WorkListWindow::cikar(int row)
{
    if (row < 0 || row >= dataRows()) return;
    liste->removeRow(row);
    sec();
    // The grid's own signal may come while the row is still being removed, and sec() does nothing
    // on an empty list. This call makes sure that rowChanged() runs once the row is really gone.
    rowChanged();
}

void WorkListWindow::sec()
{
    if (dataRows() == 0) return;
    // Without a current row the -1 becomes 0, so the first row is chosen; otherwise the current
    // row is kept and selected again.
    const int r = std::max(0, currentDataRow());
    liste->setCurrentCell(r, m_layout.checkColumn);
    liste->selectRow(r);
}

void WorkListWindow::toggleTick()
{
    const int r = currentDataRow();
    if (r < 0) return;
    setTicked(r, !isTicked(r));
}

void WorkListWindow::setWarning(bool on)
{
    if (on) Timer1->start();
    else Timer1->stop();
}

// ------------------------------------------------------------------ adding

void WorkListWindow::btnEkle_Click()
{
    // The flag is read and cleared in one step, so the Enter of one scan cannot make a later click
    // count as a scan.
    const bool scanned = std::exchange(m_scanEnter, false);
    // A scanner that sends a label's or a card's UPC-A symbol as its 12 digits read that
    // very code; typed digits are read as typed.
    const QString typed = scanned ? scannedCode(txtKey->text()).trimmed() : txtKey->text().trimmed();
    // The two forms of listeyeEkle() serve one kind each and return at once for the other: the one
    // with a single argument is for members, the one with two for books.
    if (m_layout.kind != Kind::Books) {
        listeyeEkle(typed);
        return;
    }
    if (typed.isEmpty()) {
        // The empty text is passed on because listeyeEkle() shows the message that asks for a
        // number.
        listeyeEkle(typed, false);
        return;
    }
    // The length is tested before the choice, so no question is asked about a number that can name
    // no book.
    if (refusedAsTooLong(typed)) return;
    // A scanned label names its own book; the same digits typed by hand, one book's
    // label and another's stored number, are asked about with both titles named.
    const BookChoice choice = chooseBookByNumber(typed, chkBarkod->isChecked(), scanned, this);
    if (choice.failed) {
        showErrorCode(QStringLiteral("TopluKitap05"));
        return;
    }
    if (choice.cancelled) {
        keepKeyChosen();
        return;
    }
    // Once the librarian has answered, the book is added by its id. Looking the number up again
    // could lead to the other book. The box shows the stored barcode, or the typed text when no
    // row comes back.
    if (choice.asked && choice.id > 0) {
        ResultSet rs = appDb()->query(QStringLiteral("SELECT barkod FROM kitap WHERE id=?"), {choice.id});
        addById(choice.id, rs.count() > 0 ? rs.text(QStringLiteral("barkod")).trimmed() : typed);
        return;
    }
    listeyeEkle(typed, false);
}

void WorkListWindow::listeyeEkle(const QString& eklenecek)
{
    if (m_layout.kind != Kind::Members) return;
    if (eklenecek.isEmpty()) {
        msgBox(QStringLiteral("Lütfen üye numarasını giriniz"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
        txtKey->setFocus();
        return;
    }
    if (refusedAsTooLong(eklenecek)) return;
    // The member the number names by the one member-number rule under the window's reader
    // option (a card of the member range names its member under either option).
    addByKey(memberNumberLookups(eklenecek, chkBarkod->isChecked()),
             memberNamedBy(*appDb(), eklenecek, chkBarkod->isChecked()));
}

void WorkListWindow::listeyeEkle(const QString& eklenecek, bool bulformu)
{
    if (m_layout.kind != Kind::Books) return;
    if (eklenecek.isEmpty()) {
        msgBox(QStringLiteral("Lütfen Kitap numarasını giriniz"), MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0,
               this);
        txtKey->setFocus();
        return;
    }
    if (refusedAsTooLong(eklenecek)) return;
    // A code from the finder or the basket is a stored barcode already; a typed or
    // scanned one follows the book-number rule under the window's reader option.
    const QStringList forms = bulformu ? QStringList{eklenecek.trimmed()}
                                       : bookBarcodeLookups(eklenecek, chkBarkod->isChecked());
    // The box shows the first form because addByKey() compares that form with the listed keys; the
    // list of forms must therefore not be empty.
    txtKey->setText(forms.first());
    addByKey(forms, bookHolder(*appDb(), forms));
}

// Returns true after showing the message, and the caller must then stop without adding anything.
bool WorkListWindow::refusedAsTooLong(const QString& eklenecek)
{
    // Longer than any number: it names no record and is never cut to one. The number stays
    // in its box, chosen whole, for the librarian to see; the next scan takes its place
    // instead of running on after it.
    if (!longerThanAnyNumber(eklenecek)) return false;
    msgBox(m_layout.kind == Kind::Books ? bookNumberTooLongToFind(eklenecek) : memberNumberTooLongToFind(eklenecek),
           MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
    txtKey->setFocus();
    txtKey->selectAll();
    return true;
}

// Works as a switch, with `named` as the id of the record found and `forms` as the spellings of
// its key. A record that is not listed is added and ticked, and one that is listed is taken out.
// When no record is found, a row whose key equals the first form is taken out, and without such a
// row the warning starts.
void WorkListWindow::addByKey(const QStringList& forms, std::optional<qint64> named)
{
    const bool books = m_layout.kind == Kind::Books;
    Database* db = appDb();
    // An unset id becomes 0; no query is run for it, and the empty result leads into the branch
    // for a record that was not found.
    const qint64 holder = named.value_or(0);
    ResultSet rs;
    if (holder) rs = db->query(books ? bookListSql(QStringLiteral("id=?")) : memberListSql(QStringLiteral("id=?")), {holder});
    if (rs.count() == 0) {
        // Entering the key of a listed record takes it out again, even when it is gone.
        for (int r = 0; r < dataRows(); ++r)
            if (!forms.isEmpty() && cell(r, m_layout.keyColumn).trimmed().compare(forms.first(), Qt::CaseInsensitive) == 0) {
                // The row numbers shift with the removal, so the loop must not go on after it.
                cikar(r);
                setWarning(false);
                keepKeyChosen();
                return;
            }
        // Not found: the number stays for the librarian to see, chosen whole, so that
        // the next scan or number takes its place instead of running on after it.
        setWarning(true);
        keepKeyChosen();
        return;
    }
    setWarning(false);
    rs.moveFirst();
    const qint64 id = rs.integer(QStringLiteral("id"));
    // The comparison is by id, so entering two spellings of one number cannot list the same record
    // twice.
    for (int r = 0; r < dataRows(); ++r)
        if (rowId(r) == id) { // the same record under another spelling of its key
            cikar(r);
            keepKeyChosen();
            return;
        }
    const int row = appendRow();
    fillRow(row, rs);
    // A new row starts ticked, so tickedIds() includes it without a further click.
    setTicked(row, true);
    // The box is emptied only after an addition; in the other outcomes the number stays, selected.
    txtKey->clear();
    // The new row must become current first, because sec() selects whichever row is current.
    liste->setCurrentCell(row, m_layout.checkColumn);
    sec();
}

void WorkListWindow::addById(qint64 id, const QString& shown)
{
    // The text is set before the lookup because addByKey() leaves it in the box when it removes a
    // row or finds nothing.
    txtKey->setText(shown);
    addByKey({shown}, id);
}

void WorkListWindow::keepKeyChosen()
{
    // The number that took a row out (or found nothing) stays for the librarian to see,
    // chosen whole, so that the next scan or number takes its place instead of running on
    // after it.
    txtKey->setFocus();
    txtKey->selectAll();
}

// Reads the given records again and refills their rows in place, so the list shows the stored
// values. The rows found are ticked again. An id without a row in the list is passed over, and a
// row whose record no longer exists keeps its old text.
void WorkListWindow::listeYenile(const QList<qint64>& ids)
{
    if (ids.isEmpty()) return;
    QStringList q;
    QVariantList params;
    for (qint64 id : ids) {
        q << QStringLiteral("?");
        params << id;
    }
    const QString where = QStringLiteral("id IN (") + q.join(QLatin1Char(',')) + QStringLiteral(")");
    ResultSet rs = appDb()->query(m_layout.kind == Kind::Books ? bookListSql(where) : memberListSql(where), params);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const qint64 id = rs.integer(QStringLiteral("id"));
        for (int r = 0; r < dataRows(); ++r)
            if (rowId(r) == id) {
                fillRow(r, rs);
                setTicked(r, true);
                // addByKey() keeps one row for each id, so the search can end at the first match.
                break;
            }
    }
}

// ------------------------------------------------------------------ finder and basket

QString WorkListWindow::finderText(FinderBox box) const
{
    // Only the two key boxes belong to this window; for another box the finder gets an empty text.
    return box == FinderBox::txtBarkod || box == FinderBox::txtNumara ? txtKey->text() : QString();
}

void WorkListWindow::setFinderText(FinderBox box, const QString& text)
{
    if (box == FinderBox::txtBarkod || box == FinderBox::txtNumara) txtKey->setText(text);
}

bool WorkListWindow::finderPicked(const FinderPick& pick)
{
    // The numbers are the same as those given to frmAra::open() below: 1 for books, 2 for members.
    const quint8 kind = m_layout.kind == Kind::Books ? 1 : 2;
    // A pick of the other kind, for another target or without a valid id is turned down and leaves
    // the list as it is.
    if (pick.kind != kind || pick.target != m_layout.finderTarget || pick.id <= 0) return false;
    // The chosen record itself, by its id: its number is only shown.
    addById(pick.id, pick.number.trimmed());
    // True means that the pick was meant for this window, even when it took a listed row out
    // instead of adding one.
    return true;
}

void WorkListWindow::cmdBul_Click()
{
    frmAra::open(this, m_layout.kind == Kind::Books ? 1 : 2, m_layout.finderTarget);
}

void WorkListWindow::SepetYukle()
{
    const bool books = m_layout.kind == Kind::Books;
    // Joining a NULL with || gives NULL, so ifnull() keeps the name of a member whose first name
    // or surname is missing.
    ResultSet rs = appDb()->query(
        books ? QStringLiteral("SELECT id, barkod, adi FROM kitap WHERE isaretli=1 AND silindi=0 ORDER BY id")
              : QStringLiteral("SELECT id, numara, ifnull(ad,'') || ' ' || ifnull(soyadi,'') AS isim FROM uye "
                               "WHERE isaretli=1 AND silindi=0 ORDER BY id"));
    // A query that failed is told apart from an empty basket, which has its own message below.
    if (!rs.isOpen()) {
        msgBox(QStringLiteral("İşlem yarıda kesildi. Lütfen sepetteki kayıt sayısını azaltınız"), MsgIcon::Critical,
               MsgButtons::Ok, QStringLiteral("Hata"), 0, this);
        return;
    }
    const int n = rs.count();
    if (n == 0) {
        msgBox(QStringLiteral("İşlem Sepeti Boş"), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, this);
        return;
    }
    // A stop left over from an earlier load would otherwise end this one after its first row.
    stopRequested = false;
    showProgress(n);
    // Only the book list switches its controls off; in both kinds the busy state set by
    // showProgress() holds off keys, tool-bar commands and closing.
    if (books) enableControls(false);
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        ++i;
        QString info;
        if (books) {
            const QString barkod = rs.text(QStringLiteral("barkod"));
            addById(rs.integer(QStringLiteral("id")), barkod.trimmed());
            // The bracket closes the one opened in the progress text. Barcode 123 with the title
            // "Suç ve Ceza" gives "123-Suç ve Cez...)", as the title is cut to 10 characters.
            info = barkod.trimmed() + QLatin1Char('-') + rs.text(QStringLiteral("adi")).trimmed().left(10) +
                   QStringLiteral("...)");
        } else {
            const QString numara = rs.text(QStringLiteral("numara"));
            addById(rs.integer(QStringLiteral("id")), numara.trimmed());
            info = numara.trimmed() + QLatin1Char('-') + rs.text(QStringLiteral("isim")).trimmed() + QLatin1Char(')');
        }
        stepProgress(i, n, QStringLiteral("Listeye Ekleniyor, Lütfen bekleyiniz(") + info);
        // The hook is optional and runs before the stop test, so a stop it asks for takes effect
        // at this same row.
        if (afterRow) afterRow(i);
        // The rows added so far stay in the list. The loop is left with break, not return, so that
        // the progress bar is hidden and the controls come back below.
        if (stopRequested) break;
    }
    hideProgress();
    if (books) enableControls(true);
}

void WorkListWindow::showProgress(int maximum)
{
    m_busy = true;
    frameBar->pbarBilgi->setRange(0, maximum);
    frameBar->pbarBilgi->setValue(0);
    frameBar->show();
}

void WorkListWindow::stepProgress(int i, int n, const QString& info)
{
    frameBar->pbarBilgi->setValue(i);
    // The division is in whole numbers: 1 of 3 shows 33 and 3 of 3 shows 100. n must not be 0,
    // which SepetYukle() makes sure of by returning early for an empty basket.
    frameBar->lblyuzdeBar->setText(QStringLiteral("% ") + QString::number(i * 100 / n));
    frameBar->lblInfoBar->setText(info);
    // Lets the window repaint and the stop button, Esc and the close box act during the loop.
    // Other handlers can run here too, which is why they ask busy() first.
    QCoreApplication::processEvents();
    QThread::yieldCurrentThread();
}

void WorkListWindow::hideProgress()
{
    frameBar->hide();
    m_busy = false;
}

bool WorkListWindow::busy() const { return m_busy; }

// The progress frame is not among these controls, so its stop button can still be pressed while
// the rest is switched off.
void WorkListWindow::enableControls(bool on)
{
    txtKey->setEnabled(on);
    bar->setEnabled(on);
    chkBarkod->setEnabled(on);
    cmdBarBul0->setEnabled(on);
    btnCikar->setEnabled(on);
    liste->setEnabled(on);
}

// ------------------------------------------------------------------ commands

void WorkListWindow::btnCikar_Click()
{
    if (msgBox(QStringLiteral("Seçilen tüm satırlar silinecek.Devam etmek istiyormusunuz?"), MsgIcon::Critical,
               MsgButtons::YesNo, QStringLiteral("Sil"), 0, this) != MsgResult::Yes)
        return;
    // After a removal the next row moves up to the same number, so r advances only past rows that
    // stay. With rows 0 and 1 ticked, row 0 is removed twice.
    for (int r = 0; r < dataRows();) {
        if (isTicked(r)) liste->removeRow(r);
        else ++r;
    }
    sec();
    rowChanged();
}

void WorkListWindow::toolKitapTurIsaret_ButtonClick(const QString& key)
{
    // Any key other than "tumu" clears all ticks.
    for (int r = 0; r < dataRows(); ++r) setTicked(r, key == QLatin1String("tumu"));
}

void WorkListWindow::bar_ButtonClick(const QString& key)
{
    // A button can be pressed while a load handles events, and clearing the list or starting
    // another load would then disturb the running one.
    if (busy()) return;
    if (key == QLatin1String("ltemizle")) {
        if (msgBox(QStringLiteral("Listedeki kayıtlar temizlenecek. Devam etmek istiyormusunuz?"), MsgIcon::Question,
                   MsgButtons::YesNo, QStringLiteral("Temizle"), 0, this) == MsgResult::Yes)
            liste->setRowCount(0);
    } else if (key == QLatin1String("sepet")) {
        frmAra::openBasket(*this, m_layout.kind == Kind::Books ? 1 : 2);
    } else if (key == QLatin1String("kapat")) {
        close();
    } else if (key == QLatin1String("yardim")) {
        showHelp(m_layout.helpPage);
    } else {
        // Keys that this class does not know, such as "duzelt" and "atemizle", are left to the
        // derived window.
        command(key);
    }
}

// ------------------------------------------------------------------ keys

bool WorkListWindow::Form_KeyDown(int key)
{
    // During a load each key counts as handled, so none reaches a control; Esc asks for a stop
    // instead of closing the window.
    if (busy()) {
        if (key == Qt::Key_Escape) stopRequested = true;
        return true;
    }
    // The key counts as handled even when this window's bar has no such button; it then does
    // nothing.
    const auto barKey = [this](const char* k) {
        const QString name = QString::fromLatin1(k);
        if (barButtons.contains(name)) bar_ButtonClick(name);
        return true;
    };
    switch (key) {
    case Qt::Key_F1: showHelp(m_layout.helpPage); return true;
    case Qt::Key_F2: return barKey("duzelt");
    case Qt::Key_F3: cmdBul_Click(); return true;
    case Qt::Key_F5: btnEkle_Click(); return true;
    // The layout names the command for F6, so windows can differ here; it takes the same route as
    // a press on the bar.
    case Qt::Key_F6: bar_ButtonClick(m_layout.f6Key); return true;
    case Qt::Key_F8:
        // The basket key works only while its button is shown; value() gives null for a bar
        // without that button.
        if (barButtons.value(QStringLiteral("sepet")) && barButtons.value(QStringLiteral("sepet"))->isVisible())
            bar_ButtonClick(QStringLiteral("sepet"));
        return true;
    case Qt::Key_F9: return barKey("ltemizle");
    case Qt::Key_F11: toolKitapTurIsaret_ButtonClick(QStringLiteral("tumu")); return true;
    case Qt::Key_F12: toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir")); return true;
    case Qt::Key_Escape: close(); return true;
    default: return false;
    }
}

bool WorkListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The key box is watched before the base class handles the key, so m_scanEnter is already set
    // when Enter presses the default button and btnEkle_Click() reads it.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The keys of the key box tell a scanner's run from a person's typing.
        if (watched == txtKey) m_scanEnter = m_scanRun.feed(*k) == ScanRun::Step::ScanEnter;
        // Space and Delete act on rows only while the grid has the focus, since in a text box they
        // must edit the text. During a load they fall through to Form_KeyDown(), which swallows
        // them.
        if (watched == liste && !busy()) {
            if (k->key() == Qt::Key_Space) {
                toggleTick();
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                btnCikar_Click();
                return true;
            }
        }
    }
    return BulkDialog::eventFilter(watched, event);
}

void WorkListWindow::keyPressEvent(QKeyEvent* event)
{
    // Handles keys that arrive at the window itself. Those that the key table does not know go on
    // to QDialog, where Enter presses the default button.
    if (Form_KeyDown(event->key())) return;
    QDialog::keyPressEvent(event);
}

void WorkListWindow::closeEvent(QCloseEvent* event)
{
    // A running load is stopped first; the window closes once it has ended.
    if (busy()) {
        stopRequested = true;
        event->ignore();
        return;
    }
    // The warning would otherwise go on blinking behind the closed window.
    Timer1->stop();
    QDialog::closeEvent(event);
}

} // namespace vk
