/*
 * Builds the book label window and turns typed or scanned numbers and finder picks into rows of
 * the work list. addNumber() filters out unusable texts and member cards, has doubtful numbers
 * settled by chooseBookByNumber(), then looks in the list and after that in the database;
 * addRecord() goes by record id instead. Both end in mergeInto() for a book already listed or
 * appendBook() for a new one. The checkbox chkMiktar decides whether copies come from the book's
 * own count or from the typed quantity, and each row's rowData keeps what one more add brings.
 */
#include "labels/frmBarkodYap.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <utility>
#include "labels/WorkList.h"
#include "main/frmAra.h"
#include "platform/Dialogs.h"
#include "platform/Spreadsheet.h"
#include "shared/BookChoice.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/TextRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "platform/Database.h"
#include "shared/Db.h"

namespace vk {

namespace {
// kDash fills a blank label's cells, kEdit the unknown details of a number that no book carries.
const QString kDash = QStringLiteral("-------");
const QString kEdit = QStringLiteral("Düzenle");
} // namespace

// Arranges widgets already made by the base class around those created here, then hands the entry
// row and the design row to buildLayout().
frmBarkodYap::frmBarkodYap(QWidget* parent) : LabelWindow(LabelKind::Book, parent)
{
    setObjectName(QStringLiteral("frmBarkodYap"));
    setWindowTitle(QStringLiteral("Barkod Yazdır"));
    m_helpKey = QStringLiteral("frmBarkodYap");
    resize(14400 / 15, 8865 / 15);

    excelButton->setText(QStringLiteral("[F7] Excel'e Gönder"));
    excelButton->menu()->actions().at(1)->setText(QStringLiteral("Seçilenleri Gönder"));

    chkMiktar = new QCheckBox(QStringLiteral("Miktar Olarak Kitabın Adeti Kadar Seç"), picForm);
    chkMiktar->setChecked(true);
    cmdBul = new QPushButton(QStringLiteral("Kitap Bul...[F3]"), picForm);
    // In a dialog, Enter may press an auto-default button; without this, Enter after a number
    // could open the finder.
    cmdBul->setAutoDefault(false);
    connect(cmdBul, &QPushButton::clicked, this, [this] { cmdBul_Click(); });
    for (auto [caption, key] : {std::pair{"Kitap Bul...[F3] ", "kitap"}, std::pair{"Hızlı Ekle [F10]", "Hizli"},
                                std::pair{"Listeye Ekle[F5]", "liste"}})
        cmdBarBul0->addAction(QString::fromUtf8(caption))->setData(QString::fromLatin1(key));
    cmdBarBul3->addAction(QStringLiteral("Ayar Önizle&me  "))->setData(QStringLiteral("ayarOnizle"));

    auto* entry = new QWidget(picForm);
    auto* g = new QGridLayout(entry);
    g->setContentsMargins(0, 0, 0, 0);
    auto* lblKod = new QLabel(QStringLiteral("Kitap Kodu"), entry);
    lblKod->setBuddy(txtBarkod);
    auto* lblMiktar = new QLabel(QStringLiteral("Miktar"), entry);
    lblMiktar->setBuddy(txtMiktar);
    g->addWidget(lblKod, 0, 0);
    g->addWidget(txtBarkod, 0, 1);
    g->addWidget(lblMiktar, 0, 2);
    g->addWidget(txtMiktar, 0, 3);
    g->addWidget(chkBos, 0, 4);
    g->addWidget(chkMiktar, 0, 5);
    g->addWidget(cmdBul, 0, 6);
    g->addWidget(btnEkle, 0, 7);
    g->addWidget(cmdBarBul0, 1, 0, 1, 5);
    g->addWidget(new QLabel(QStringLiteral("Barkodunu yazdırmak istediğiniz kitapları listeye ekleyiniz."), entry), 1, 5, 1, 3);
    liste->setToolTip(QStringLiteral("Düzenlemek için çift tıklayınız"));

    // New text is centred and lines are not wrapped, so a line breaks only where the user breaks
    // it and a long one scrolls sideways.
    txtEtktMetin->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    txtEtktMetin->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtEtktMetin->setLineWrapMode(QTextEdit::NoWrap);
    lblKurum->setGeometry(2500 / 15 / 2 - 2295 / 15 / 2, 1080 / 15, 2295 / 15, 615 / 15);
    auto* design = new QWidget(picForm);
    auto* dl = new QHBoxLayout(design);
    dl->setContentsMargins(0, 0, 0, 0);
    cmdKeyEkle = new QToolButton(design);
    cmdKeyEkle->setText(QStringLiteral("Bilgi Ekle       "));
    cmdKeyEkle->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(cmdKeyEkle);
    for (auto [caption, key] : {std::pair{"Kurum Adı Ekle [K]", "[K]"}, std::pair{"Kurum Adı Getir", "kurum"},
                                std::pair{"Kitap Adı Ekle[E]", "[E]"}, std::pair{"Yazar Bilgisi Ekle [Y]", "[Y]"},
                                std::pair{"Kitap Türü Ekle[T]", "[T]"}, std::pair{"Dolap Bilgisi Ekle[D]", "[D]"},
                                std::pair{"Basım Yılı Ekle[B]", "[B]"}})
        menu->addAction(QString::fromUtf8(caption))->setData(QString::fromLatin1(key));
    cmdKeyEkle->setMenu(menu);
    // One handler serves the whole menu; the action's data tells cmdKeyEkle_Click() which entry
    // was chosen.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { cmdKeyEkle_Click(a->data().toString()); });
    btnKurumGetir = new QPushButton(QStringLiteral(" Kurum Adı &Ekle"), design);
    btnKurumGetir->setAutoDefault(false);
    connect(btnKurumGetir, &QPushButton::clicked, this, [this] { btnKurumGetir_Click(); });
    dl->addWidget(cmdKeyEkle);
    dl->addWidget(btnKurumGetir);

    buildLayout(entry, design);
}

QString frmBarkodYap::bookNumber(const QString& typed)
{
    // The number a book holds; when none does, the option's own form (an unregistered row).
    return bookNumberNamed(typed, liveSettings().chkBarkodKitap);
}

// Lets the finder ask whether copies are taken from the book; any other check it asks about is
// reported as off.
bool frmBarkodYap::finderChecked(FinderCheck check) const
{
    return check == FinderCheck::chkMiktar && chkMiktar->isChecked();
}

void frmBarkodYap::btnEkle_Click()
{
    const bool scanned = takeScanEnter();
    if (busy()) return;
    m_finderId = 0;
    // Set only around this one addNumber() call and reset after it, so an add that starts
    // elsewhere counts as typed by hand.
    m_scanned = scanned;
    // A scanner that sends a label's UPC-A symbol as its 12 digits read the label itself.
    addNumber(scanned ? scannedCode(txtBarkod->text()).trimmed() : txtBarkod->text().trimmed());
    m_scanned = false;
    updatePageInfo();
}

// Kind 1 and target 4 are the values openFinder() passes to the finder; other picks are declined.
bool frmBarkodYap::finderPicked(const FinderPick& pick)
{
    if (pick.kind != 1 || pick.target != 4 || pick.id <= 0) return false;
    // Without a quantity the finder's own check asks for one and stays open.
    if (leadingNumber(txtMiktar->text()) == 0 && !chkMiktar->isChecked()) return false;
    txtBarkod->setText(pick.number);
    m_finderId = 0;
    // Goes by id, so another book with the same number cannot be taken by mistake. The pick counts
    // as handled even if no row results.
    addRecord(pick.id);
    return true;
}

// True means that the message was shown and the caller must stop. A code outside the member range,
// a missing database or a lookup without an answer gives false, and the number goes on as a book
// number.
bool frmBarkodYap::refusedAsMemberCard(const QString& typed)
{
    if (!isMemberRangeCode(typed)) return false;
    Database* db = appDb();
    if (!db) return false;
    const std::optional<qint64> book = bookHolder(*db, bookBarcodeLookups(typed, liveSettings().chkBarkodKitap));
    if (!book || *book > 0) return false; // a book that holds it is that book
    QString text = typed.trimmed() + QStringLiteral(" bir üye kartının kodudur");
    // Naming the member is an addition: when nobody is found, the card is still refused, with the
    // shorter message.
    if (const std::optional<qint64> member = memberNamedBy(*db, typed, liveSettings().chkBarkodUye); member && *member > 0) {
        const ResultSet rs = db->query(
            QStringLiteral("SELECT numara, ifnull(ad,'') || ' ' || ifnull(soyadi,'') AS isim FROM uye WHERE id=?"), {*member});
        if (rs.count() > 0)
            text += QStringLiteral(" (") + rs.text(QStringLiteral("numara")).trimmed() + QStringLiteral(" numaralı üye ") +
                    rs.text(QStringLiteral("isim")).trimmed() + QLatin1Char(')');
    }
    text += QStringLiteral(". Kitap etiketi olarak listeye eklenmedi.");
    refusalOfTyped(text);
    return true;
}

// Replaces the whole label text with the setting; nothing typed before is kept.
void frmBarkodYap::btnKurumGetir_Click() { txtEtktMetin->setPlainText(liveSettings().txtAyar[0]); }

void frmBarkodYap::openFinder()
{
    if (busy()) return;
    // These two numbers come back in the pick and are compared in finderPicked(), so both places
    // must change together.
    frmAra::open(this, 1, 4);
    updatePageInfo();
}

void frmBarkodYap::openBasketFinder() { frmAra::openBasket(*this, 1); }

// Ctrl+E does the same as the button; with a further modifier held, the key is not taken.
bool frmBarkodYap::windowKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::ControlModifier && key == Qt::Key_E) {
        btnKurumGetir_Click();
        return true;
    }
    return false;
}

// Every opening counts a book's labels by its copies, whatever the last opening left.
void frmBarkodYap::loadExtras() { chkMiktar->setChecked(true); }

// A quantity of 0 is accepted while chkMiktar is checked, because the book's own count is used
// then.
bool frmBarkodYap::copiesMissing() const { return typedCopies() == 0 && !chkMiktar->isChecked(); }

// With chkMiktar checked, the row grows by its rowData: a book with 3 copies starts at 3, and a
// second add makes 6. Otherwise the typed quantity is added. addCopies() caps the sum at 999.
bool frmBarkodYap::mergeInto(int row)
{
    const int amount = chkMiktar->isChecked() ? workList->row(row).rowData : typedCopies();
    workList->addCopies(row, amount);
    txtBarkod->clear();
    return true;
}

// The seven cells fill grid columns 1 to 7 in the order of WorkListLayout::books(). The stored
// number goes along separately, so it stays as it was even when cells are edited.
void frmBarkodYap::appendBook(const BookRecord& b)
{
    const bool byVolumes = chkMiktar->isChecked();
    appendRecordRow(b.id, {b.barkod, b.adi, b.yazari, b.turu, b.dolap, b.basim, b.yayinevi},
                    byVolumes ? std::clamp(b.adet, 0, 999) : typedCopies(), byVolumes ? b.adet : 0, b.barkod);
    txtBarkod->clear();
    // The labels printed for it before may be read as another book, or as a member's card,
    // now: say which.
    if (Database* db = appDb()) {
        if (const std::optional<LabelNamingAnother> pair = labelNamesAnother(*db, {b.id, b.barkod, b.adi}))
            noteAdded(labelNamesAnotherText(*pair));
    }
    // Needs no database, so it stands outside the block above; one book can bring both notes.
    if (labelReadAsMemberCard(b.barkod)) noteAdded(labelReadAsMemberCardText({b.id, b.barkod, b.adi}));
}

// Each note is a full message of its own, so a blank line separates them.
QString frmBarkodYap::addedNotesText(const QStringList& lines) const
{
    return lines.join(QStringLiteral("\r\n\r\n"));
}

// The order of the checks matters: empty text, quantity and length are settled before any lookup,
// and the member-card test comes before the book search, or a card could end as an unregistered
// book row. True means that the list changed or the add was merged; each refusal shows a message,
// except a cancelled choice.
bool frmBarkodYap::addNumber(const QString& eklenecek)
{
    if (eklenecek.isEmpty() && !chkBos->isChecked()) {
        refusal(QStringLiteral("Lütfen kitap numarasını giriniz"), txtBarkod);
        return false;
    }
    if (copiesMissing()) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return false;
    }
    // A text longer than any number names no book: refused by name, never cut.
    if (longerThanAnyNumber(eklenecek)) {
        refusalOfTyped(bookNumberTooLongToFind(eklenecek));
        return false;
    }
    // Both forms are needed later: the typed text for the card test and the choice, this stored
    // form for the search and for an unregistered row.
    const QString stored = bookNumber(eklenecek);
    if (bookNumberTooLongForLabel(stored, liveSettings().chkBarkodKitap)) {
        refusalOfTyped(bookNumberTooLongText());
        return false;
    }
    // A blank label skips every lookup. Its seven dashes fill columns 1 to 7, and it gets no
    // rowData, since it belongs to no book.
    if (chkBos->isChecked()) {
        appendRecordRow(kBlankRow, {kDash, kDash, kDash, kDash, kDash, kDash, kDash}, typedCopies(), 0);
        txtBarkod->clear();
        return true;
    }
    const QString typed = eklenecek.trimmed();
    if (refusedAsMemberCard(typed)) return false;
    // A scanned label names its own book; the same digits typed by hand, one book's label
    // and another's stored number, are asked about with both titles named.
    const BookChoice choice = chooseBookByNumber(typed, liveSettings().chkBarkodKitap, m_scanned, this);
    if (choice.failed) {
        showErrorCode(QStringLiteral("BarkodYap001"));
        return false;
    }
    // Focus returns with the text selected, so the next scan or typing replaces it.
    if (choice.cancelled) {
        txtBarkod->setFocus();
        txtBarkod->selectAll();
        return false;
    }
    // The user has just picked one title, so the add goes on by its id; by number the same doubt
    // would come up again.
    if (choice.asked && choice.id > 0) return addRecord(choice.id);
    // The list shows one form of a number while the user may type the other, so both are compared
    // with column 1.
    if (const int row = workList->findNumber(typed, stored); row >= 0) return mergeInto(row);

    BookRecord b;
    switch (LabelStore::findBook({stored}, &b)) {
    case Lookup::Found: appendBook(b); return true;
    case Lookup::NotFound:
        // The typed quantity is also kept as rowData, since no book supplies a count: added with
        // 2, the row shows 2, and a second add with chkMiktar checked makes 4.
        appendRecordRow(kUnregisteredRow, {stored, kEdit, kEdit, kEdit, kEdit, kEdit, kEdit}, typedCopies(), typedCopies(),
                        stored);
        txtBarkod->clear();
        return true;
    case Lookup::Ambiguous: refusalOfTyped(ambiguousNumberText()); return false;
    case Lookup::Failed: showErrorCode(QStringLiteral("BarkodYap001")); return false;
    }
    return false;
}

// Works by id for picks and answered choices. The record is read again, so the row shows the book
// as the database holds it now.
bool frmBarkodYap::addRecord(qint64 id)
{
    if (copiesMissing()) {
        refusal(QStringLiteral("Lütfen yazdırılacak miktarı giriniz"), txtMiktar);
        return false;
    }
    BookRecord b;
    const Lookup found = LabelStore::bookById(id, &b);
    if (found == Lookup::Failed) {
        showErrorCode(QStringLiteral("BarkodYap001"));
        return false;
    }
    // An id without a book adds nothing and shows no message.
    if (found != Lookup::Found) return false;
    // Merged only into the row of the same title: another title may carry the same number.
    if (const int row = workList->findRecord(id); row >= 0) return mergeInto(row);
    appendBook(b);
    return true;
}

std::optional<QList<qint64>> frmBarkodYap::basketIds() const { return LabelStore::bookBasket(); }

// The title is cut to ten characters and the dots follow in any case: number 12 with the title
// "Sefiller" gives "12-Sefiller...".
QString frmBarkodYap::basketProgress(qint64 id) const
{
    BookRecord b;
    LabelStore::bookById(id, &b);
    return b.barkod.trimmed() + QLatin1Char('-') + b.adi.trimmed().left(10) + QStringLiteral("...");
}

// Takes the details from the list cells, so edits made there count. The column numbers follow
// WorkListLayout::books() and must change with it.
LabelFields frmBarkodYap::fieldsOf(int row) const
{
    LabelFields f;
    f.title = workList->cell(row, 2);
    f.author = workList->cell(row, 3);
    f.type = workList->cell(row, 4);
    f.shelf = workList->cell(row, 5);
    f.year = workList->cell(row, 6);
    return f;
}

// Takes its captions from the list layout, shifted by one because the id column is not exported:
// sheet columns 0 to 7 are list columns 1 to 8. *ok must be true on entry; the first failed write
// ends the loop.
void frmBarkodYap::writeExportHeader(SpreadsheetWriter& sheet, bool* ok) const
{
    static const double widths[] = {15, 40, 25, 20, 25, 25, 15, 15};
    SheetStyle head;
    head.bold = true;
    head.border = true;
    for (int c = 0; c < 8 && *ok; ++c)
        *ok = sheet.writeText(0, c, workList->layout().headers.value(c + 1), head) && sheet.setColumnWidth(c, widths[c]);
}

void frmBarkodYap::writeExport(SpreadsheetWriter& sheet, int sheetRow, int listRow, bool* ok) const
{
    SheetStyle cell;
    cell.border = true;
    // A copy of the bordered style with text format added, so a number such as 000123 keeps its
    // zeros.
    SheetStyle text = cell;
    text.textFormat = true;
    *ok = sheet.writeText(sheetRow, 0, exportedNumber(listRow), text);
    // List column c goes to sheet column c - 1, up to the copies in list column 8, in line with
    // the captions.
    for (int c = 2; c <= 8 && *ok; ++c) *ok = sheet.writeText(sheetRow, c - 1, workList->cell(listRow, c), cell);
}

} // namespace vk
