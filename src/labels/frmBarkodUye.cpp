/*
 * Builds the member label window and turns typed or scanned numbers, whole classes and finder
 * picks into rows of the work list. A number is first resolved by memberNumber(), then matched
 * against the list and after that the database, ending in more copies on an existing row, a new
 * member row or an unregistered one. Classes and picks go by record id through addRecord(), so the
 * number never decides who is meant there. Members whose number gives no barcode are named in
 * notes. A derived window can keep this flow and replace the cells, the handling of unknown
 * numbers and the finder mode.
 */
#include "labels/frmBarkodUye.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include "labels/WorkList.h"
#include "main/frmAra.h"
#include "platform/Dialogs.h"
#include "platform/Spreadsheet.h"
#include "shared/Ean13.h"
#include "shared/ExcelExport.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/TextRules.h"

namespace vk {

namespace {
// kDash fills the cells of a blank label; kEdit fills the name and class cells of a number without
// a member, which the list lets the user edit.
const QString kDash = QStringLiteral("-------");
const QString kEdit = QStringLiteral("Düzenle");
} // namespace

// Passes the plain member columns on; a derived window calls the other constructor with a layout
// of its own.
frmBarkodUye::frmBarkodUye(QWidget* parent) : frmBarkodUye(WorkListLayout::members(groupLabel()), parent) {}

// Places input widgets that the base class has already created, such as txtBarkod, txtMiktar and
// btnEkle, so the base constructor has to have made them before this body runs.
frmBarkodUye::frmBarkodUye(WorkListLayout listLayout, QWidget* parent)
    : LabelWindow(LabelKind::Member, std::move(listLayout), parent)
{
    setObjectName(QStringLiteral("frmBarkodUye"));
    setWindowTitle(QStringLiteral("Üye Barkodu"));
    m_helpKey = QStringLiteral("frmBarkodUye");
    // Sizes are twips divided by 15, the twips in a pixel at 96 dpi: 10335 / 15 is 689 and 9855 /
    // 15 is 657.
    resize(10335 / 15, 9855 / 15);

    excelButton->setText(QStringLiteral("Excel'e Gönder[F7]"));
    // Renames the second entry of a menu filled by the base class, so that menu must hold at least
    // two actions in this order.
    excelButton->menu()->actions().at(1)->setText(QStringLiteral("İşaretlileri Gönder"));
    frameBar->cmdBarBul1->setText(QStringLiteral("[ESC] Durdur"));

    for (auto [caption, key] : {std::pair{"Üye Bul...[F3] ", "kitap"}, std::pair{"Hızlı Ekle [F10]", "Hizli"},
                                std::pair{"Listeye Ekle[F5]", "liste"}})
        cmdBarBul0->addAction(QString::fromUtf8(caption))->setData(QString::fromLatin1(key));
    cmdBarBul3->addAction(QStringLiteral("Ayar Önizle&me"))->setData(QStringLiteral("ayarOnizle"));

    tabEkle = new QTabWidget(picForm);
    auto* numberTab = new QWidget(tabEkle);
    auto* nl = new QHBoxLayout(numberTab);
    auto* lblNo = new QLabel(QStringLiteral("Üye Numarası"), numberTab);
    lblNo->setBuddy(txtBarkod);
    nl->addWidget(lblNo);
    nl->addWidget(txtBarkod);
    tabEkle->addTab(numberTab, QStringLiteral("Ü&ye Ekle"));
    auto* classTab = new QWidget(tabEkle);
    auto* cl = new QHBoxLayout(classTab);
    cmbSinif = new QComboBox(classTab);
    cmbSinif->setObjectName(QStringLiteral("cmbSinif"));
    cmbSinif->setEditable(true);
    // A class may be typed freely; this keeps the typed text from becoming an entry of the list.
    cmbSinif->setInsertPolicy(QComboBox::NoInsert);
    auto* lblSinif = new QLabel(QStringLiteral("Sınıf Seçiniz"), classTab);
    lblSinif->setBuddy(cmbSinif);
    cl->addWidget(lblSinif);
    cl->addWidget(cmbSinif, 1);
    tabEkle->addTab(classTab, QStringLiteral("&Sınıf Ekle"));

    auto* entry = new QWidget(picForm);
    auto* g = new QGridLayout(entry);
    g->setContentsMargins(0, 0, 0, 0);
    auto* lblMiktar = new QLabel(QStringLiteral("Yazdırılacak Miktar"), entry);
    lblMiktar->setBuddy(txtMiktar);
    g->addWidget(tabEkle, 0, 0, 2, 1);
    g->addWidget(lblMiktar, 0, 1);
    g->addWidget(txtMiktar, 0, 2);
    g->addWidget(chkBos, 0, 3);
    g->addWidget(btnEkle, 0, 4);
    g->addWidget(cmdBarBul0, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Barkodunu yazdırmak istediğiniz Üyeleri listeye ekleyiniz."), entry), 2, 0, 1, 5);

    // Centres the label by integer division: 2500 / 15 / 2 is 83 and 2295 / 15 / 2 is 76, so it
    // starts at x = 7 and is 153 pixels wide.
    lblKurum->setGeometry(2500 / 15 / 2 - 2295 / 15 / 2, 1080 / 15 - 10, 2295 / 15, 975 / 15);
    txtEtktMetin->setLineWrapMode(QTextEdit::WidgetWidth);
    cmdKeyEkle = new QToolBar(picForm);
    cmdKeyEkle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    cmdKeyEkle->setOrientation(Qt::Vertical); // the three buttons stay whole beside a narrow text box
    // The key stored as action data is what cmdKeyEkle_Click() receives; the caption is display
    // text only, padding included.
    for (auto [caption, key] : {std::pair{"[U] Üye Adı Ekle     ", "[U]"}, std::pair{"[S] Üye Sınıfı Ekle   ", "[S]"},
                                std::pair{"[K] Kurum Adı Ekle", "[K]"}})
        cmdKeyEkle->addAction(QString::fromUtf8(caption))->setData(QString::fromLatin1(key));
    cmdKeyEkle->setMinimumHeight(cmdKeyEkle->sizeHint().height()); // no key folded behind the arrow
    connect(cmdKeyEkle, &QToolBar::actionTriggered, this, [this](QAction* a) { cmdKeyEkle_Click(a->data().toString()); });

    buildLayout(entry, cmdKeyEkle);

    // Lock states cannot be read portably; the panels name the keys.
    StatusBar1 = new QStatusBar(this);
    for (const char* panel : {"CAPS", "NUM", "INS"}) StatusBar1->addPermanentWidget(new QLabel(QString::fromLatin1(panel)));
    layout()->addWidget(StatusBar1);
}

// Brings the window back to the number tab with no class chosen. If the groups cannot be read, the
// box stays empty but a class can still be typed.
void frmBarkodUye::loadExtras()
{
    tabEkle->setCurrentIndex(0);
    cmbSinif->clear();
    if (const std::optional<QStringList> groups = LabelStore::groups()) cmbSinif->addItems(*groups);
    // Filling an empty combo box selects its first item. Without this reset, classRun() could take
    // that class though nobody chose it.
    cmbSinif->setCurrentIndex(-1);
    cmbSinif->setEditText(QString());
}

// Only Ctrl by itself counts, so Ctrl+Shift+S is left alone. True tells the caller that the key
// was used.
bool frmBarkodUye::windowKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers != Qt::ControlModifier) return false;
    if (key == Qt::Key_S) tabEkle->setCurrentIndex(1);
    else if (key == Qt::Key_Y) tabEkle->setCurrentIndex(0);
    else return false;
    return true;
}

void frmBarkodUye::btnEkle_Click()
{
    const bool scanned = takeScanEnter();
    if (busy()) return;
    m_finderId = 0;
    // The blank-label box wins over the class tab: when it is checked, addNumber() runs and writes
    // a blank label.
    if (tabEkle->currentIndex() == 1 && !chkBos->isChecked()) classRun();
    // A scanner that sends a card's UPC-A symbol as its 12 digits read the card's code itself.
    else addNumber(scanned ? scannedCode(txtBarkod->text()) : txtBarkod->text());
    updatePageInfo();
}

// Accepts only picks of kind 2 made in this window's own mode, the same two values that
// openMemberSearch() hands to the finder.
bool frmBarkodUye::finderPicked(const FinderPick& pick)
{
    if (pick.kind != 2 || pick.target != finderMode() || pick.id <= 0) return false;
    // Without a quantity the finder's own check asks for one and stays open.
    if (leadingNumber(txtMiktar->text()) == 0) return false;
    // The chosen member himself, by his id: his number is only shown.
    txtBarkod->setText(pick.number);
    m_finderId = 0;
    // The result is not passed on: the pick counts as handled even when addRecord() writes no row.
    addRecord(pick.id);
    return true;
}

void frmBarkodUye::openMemberSearch()
{
    if (busy()) return;
    frmAra::open(this, 2, finderMode());
    updatePageInfo();
}

void frmBarkodUye::openBasketFinder() { frmAra::openBasket(*this, 2); }

// Tests the length, then asks which member number the text names under the card option. Only when
// there is none does it try the text as a number to store, and that attempt merely picks the
// message.
std::optional<QString> frmBarkodUye::memberNumber(const QString& typed)
{
    // A text longer than any number names nobody: refused by name, never cut.
    if (longerThanAnyNumber(typed)) {
        refusalOfTyped(memberNumberTooLongToFind(typed));
        return std::nullopt;
    }
    // The number a member holds; when none does, the option's own form (an unregistered row).
    const std::optional<QString> number = memberNumberNamed(typed, liveSettings().chkBarkodUye);
    // Three outcomes, all ending in nothing: the text could be stored but its number is already
    // held, its check digit is wrong, or it cannot be a member number for another reason.
    if (!number) {
        // A card whose last digit is not its check digit is refused for that reason, as
        // member entry refuses it; any other text can be no member number at all.
        const NumberToStore stored = memberNumberToStore(typed, liveSettings().chkBarkodUye);
        if (stored.ok() && memberNumberHeld(stored.number)) refusalOfTyped(oldCardNamesNobody(typed));
        else refusalOfTyped(stored.refusal == NumberRefusal::CheckDigit ? stored.reason : memberNumberTooLongText());
    }
    return number;
}

// Fills grid columns 1 to 4, since column 0 takes the id, so the order must match the layout made
// by WorkListLayout::members(). Virtual, because a window with other columns needs other cells.
QStringList frmBarkodUye::rowCells(const MemberRecord* m) const
{
    if (!m) return {kDash, kDash, kDash, kDash};
    // The number as every window shows it: typed or scanned, it names this member.
    return {shownMemberNumber(m->numara, m->yenikart, liveSettings().chkBarkodUye), m->ad, m->soyadi, m->sinif};
}

void frmBarkodUye::appendMember(const MemberRecord& m)
{
    // The number goes in twice: the cell carries the form shown to the user, the last argument the
    // stored form that findStored() compares.
    appendRecordRow(m.id, rowCells(&m), typedCopies(), 1, m.numara);
    txtBarkod->clear();
    // A number that cannot carry a code is printed as text, which no scan reads as this member.
    if (printsCodes() && !barcodeOf(m.numara)) noteAdded(memberLine(m.numara, m.ad, m.soyadi));
}

// The joined name is trimmed again, so a member without a surname gets no trailing blank: number
// 12 and "Ali" give "12" Ali.
QString frmBarkodUye::memberLine(const QString& number, const QString& ad, const QString& soyadi)
{
    return QLatin1Char('"') + number.trimmed() + QStringLiteral("\" ") + QString(ad.trimmed() + QLatin1Char(' ') + soyadi.trimmed()).trimmed();
}

// Reason and remedy are stated once around all the lines, one member to a line.
QString frmBarkodUye::addedNotesText(const QStringList& lines) const
{
    return QStringLiteral("Aşağıdaki üyelerin numarası barkoda dönüştürülemediği için ") + printedPieceWord() +
           QStringLiteral(" barkod yerine numara yazı olarak basılır ve okutulduğunda hiçbir üyeyi bulmaz:\r\n") +
           lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nBu üyelerin numarasını Üye Kayıtları bölümünde, başında sıfır olmayan ve yalnızca "
                          "rakamlardan oluşan bir numara (en fazla 10 hane) olarak değiştiriniz.");
}

// Collects the marked member rows whose stored number gives no barcode; blank and unregistered
// rows are left out by their ids. The name comes from the list cells, so an edited name is used,
// and equal lines are listed once.
QStringList frmBarkodUye::textLabelMembers() const
{
    QStringList lines;
    for (int r = 0; r < workList->rows(); ++r) {
        const WorkRow& row = workList->row(r);
        if (!row.marked || row.id <= 0 || barcodeOf(row.number)) continue;
        const QString line = memberLine(row.number, workList->cell(r, 2), workList->cell(r, 3));
        if (!lines.contains(line)) lines << line;
    }
    return lines;
}

bool frmBarkodUye::addUnregistered(const QString& number)
{
    // There is no record to take a card flag from, so false is passed. The stored form goes along
    // as the row's number, which lets a later add of the same number find this row.
    appendRecordRow(kUnregisteredRow, {shownMemberNumber(number, false, liveSettings().chkBarkodUye), kEdit, kEdit, kEdit},
                    typedCopies(), 1, number);
    txtBarkod->clear();
    return true;
}

// True means that a row was written or got more copies; false means that a message was shown and
// the list is unchanged. The quantity is checked before anything is looked up.
bool frmBarkodUye::addNumber(const QString& eklenecek)
{
    if (eklenecek.trimmed().isEmpty() && !chkBos->isChecked()) {
        refusal(QStringLiteral("Lütfen üye numarasını giriniz"), txtBarkod);
        return false;
    }
    if (typedCopies() == 0) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return false;
    }
    // Decided before the number is resolved, so a text left in the number box neither matters nor
    // can be refused.
    if (chkBos->isChecked()) {
        appendRecordRow(kBlankRow, rowCells(nullptr), typedCopies(), 1);
        txtBarkod->clear();
        return true;
    }
    const std::optional<QString> number = memberNumber(eklenecek);
    if (!number) return false;
    // A scanned card is matched by the number it stands for, never by its own digits; a
    // number is matched as stored, so "000123" and "123" stay two rows.
    auto merge = [this](int row) {
        workList->addCopies(row, typedCopies());
        txtBarkod->clear();
        return true;
    };
    // The list is asked before the database. An unregistered row has no record id, so its stored
    // number is the only way to find it again.
    if (const int row = workList->findStored(*number); row >= 0) return merge(row);
    MemberRecord m;
    switch (LabelStore::findMember(*number, &m)) {
    case Lookup::Found:
        // Reached when the member is in the list under a different stored number; matching by id
        // keeps him on one row.
        if (const int row = workList->findRecord(m.id); row >= 0) return merge(row);
        appendMember(m);
        return true;
    case Lookup::NotFound: return addUnregistered(*number);
    case Lookup::Ambiguous: refusalOfTyped(ambiguousNumberText()); return false;
    case Lookup::Failed: showErrorCode(QStringLiteral("BarkodUye001")); return false;
    }
    return false;
}

// Reads the member afresh by id, so the number and name in the row are those of the database at
// this moment, not those of the finder or the class list.
bool frmBarkodUye::addRecord(qint64 id)
{
    if (typedCopies() == 0) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return false;
    }
    MemberRecord m;
    const Lookup found = LabelStore::memberById(id, &m);
    if (found == Lookup::Failed) {
        showErrorCode(QStringLiteral("BarkodUye001"));
        return false;
    }
    // An id without a record adds nothing and shows no message, so a run over many ids is not
    // interrupted by it.
    if (found != Lookup::Found) return false;
    if (!canBeMemberNumber(m.numara)) {
        refusal(memberNumberTooLongText());
        return false;
    }
    // A member already listed gets more copies on his row: 2 there and 2 typed make 4.
    if (const int row = workList->findRecord(id); row >= 0) {
        workList->addCopies(row, typedCopies());
        txtBarkod->clear();
        return true;
    }
    appendMember(m);
    return true;
}

// Adds every member of the chosen class after a confirmation that names their number. All checks
// come before beginRun(), and no path returns between beginRun() and endRun(), which must stay
// paired.
void frmBarkodUye::classRun()
{
    const QString group = cmbSinif->currentText().trimmed();
    if (group.isEmpty()) {
        refusal(QStringLiteral("Lütfen önce bir ") + groupLabel() + QStringLiteral(" seçiniz"), cmbSinif);
        return;
    }
    const std::optional<QList<MemberRecord>> members = LabelStore::classMembers(group);
    if (!members) {
        showErrorCode(QStringLiteral("BarkodUye002"));
        return;
    }
    if (members->isEmpty()) {
        refusal(QStringLiteral("Seçtiğiniz sınıfta kayıtlı üye yok"));
        return;
    }
    // Checked here once; otherwise addRecord() would refuse each member of the class with the same
    // message.
    if (typedCopies() == 0) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return;
    }
    const int n = int(members->size());
    if (msgBox(QStringLiteral("Seçtiğiniz Sınıfta  ") + QString::number(n) + QStringLiteral(" adet üye mevcut.\r\n") +
                   QStringLiteral("Kayıtların listeye yüklenmesi bilgisayarınızın hızına ve kayıt sayısına göre "
                                  "değişiklik gösterebilir\r\nDevam Etmek istiyormusunuz?"),
               MsgIcon::Exclamation, MsgButtons::YesNo, appTitle(), 0, this) != MsgResult::Yes)
        return;
    beginRun(n);
    // The stop flag is tested before each member, so a stopped run keeps the rows added so far.
    for (int i = 0; i < n && !m_stopRequested; ++i) {
        const MemberRecord& m = members->at(i);
        addRecord(m.id);
        // Progress counts members handled, not rows written: a refused or merged member moves it
        // on as well.
        runStep(i + 1, n, m.numara + QLatin1Char('-') + m.ad + QLatin1Char(' ') + m.soyadi);
        // The pause blocks this thread, so a class of 30 takes at least 3 seconds.
        QThread::msleep(100);
    }
    endRun();
}

std::optional<QList<qint64>> frmBarkodUye::basketIds() const { return LabelStore::memberBasket(); }

// First name and surname are joined before trimming, so a missing one leaves no blank at the end
// of the progress text.
QString frmBarkodUye::basketProgress(qint64 id) const
{
    MemberRecord m;
    LabelStore::memberById(id, &m);
    return m.numara.trimmed() + QLatin1Char('-') + QString(m.ad + QLatin1Char(' ') + m.soyadi).trimmed();
}

// Reads the list cells and not the record, so names and classes edited in the list are the ones
// used.
LabelFields frmBarkodUye::fieldsOf(int row) const
{
    LabelFields f;
    f.name = workList->cell(row, 2) + QLatin1Char(' ') + workList->cell(row, 3);
    f.group = workList->cell(row, 4);
    return f;
}

// The caller must set *ok to true beforehand: the loop runs only while it holds and stops at the
// first failed write. The four captions must stay in the order of the columns that writeExport()
// fills.
void frmBarkodUye::writeExportHeader(SpreadsheetWriter& sheet, bool* ok) const
{
    const QStringList headers = {QStringLiteral("Üye Numarası"), QStringLiteral("Üye Adı"), QStringLiteral("Üye Soyadı"),
                                 groupLabel()};
    static const double widths[] = {40, 30, 30, 20};
    SheetStyle head;
    head.bold = true;
    head.border = true;
    for (int c = 0; c < 4 && *ok; ++c) *ok = sheet.writeText(0, c, headers[c], head) && sheet.setColumnWidth(c, widths[c]);
}

void frmBarkodUye::writeExport(SpreadsheetWriter& sheet, int sheetRow, int listRow, bool* ok) const
{
    SheetStyle cell;
    cell.border = true;
    // The number is written as text so that a spreadsheet keeps leading zeros, as in 000123.
    SheetStyle text = cell;
    text.textFormat = true;
    *ok = sheet.writeText(sheetRow, 0, exportedNumber(listRow), text);
    // List columns 2 to 4 go to sheet columns 1 to 3, as the id column is not exported. The copies
    // are left out too.
    for (int c = 2; c <= 4 && *ok; ++c) *ok = sheet.writeText(sheetRow, c - 1, workList->cell(listRow, c), cell);
}

} // namespace vk
