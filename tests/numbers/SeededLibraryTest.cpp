// A library holding numbers in every form, under either reader option: every printed code
// (drawn, rendered, decoded) and every number as a librarian types it, sent by key clicks
// as a scanner sends them to whatever has the focus in each window that looks numbers up,
// finds its own record and never another; a label or card that carries its number as text
// says so. Book entry and the book import take each of those numbers for the very book the
// windows find (or refuse it, naming it), and book entry draws beside it the code its label
// prints. A number longer than any is refused by name, never cut to another's.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include "bulk/BulkWindows.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluUye.h"
#include "cards/CardSheet.h"
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "catalogue/frmKitapKayit.h"
#include "circulation/DeskFixture.h"
#include "histories/HistoryWindows.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "import/BookImport.h"
#include "import/ImportRun.h"
#include "import/SheetFixture.h"
#include "labels/LabelFixture.h"
#include "main/frmAraTest.h"
#include "memberlists/MemberListsWindows.h"
#include "memberlists/frmUyeliste.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/WindowServices.h"
#include "support/ListChecks.h"
#include "support/SymbolDecode.h"

namespace vk::test {
namespace {

struct Record {
    QString typed;  // the number as the librarian writes it
    QString stored; // as the library holds it
    qint64 id = 0;
};

// A text typed or scanned, and the record the windows find for it (0: none).
struct Lookup {
    QString text;
    qint64 expected = 0;
};

class SeededLibrary : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        permissions[0] = permissions[8] = true;
        connectLabelWindows();
        connectCardWindows();
        connectHistoryWindows();
        connectBulkWindows();
        connectMemberListsWindows();
        // Book 1 is the desk's title with two copies; book 12's one copy is out and late.
        books = {{"1", "0000000000001", book},
                 {"12", "0000000000012"},
                 {"123", "0000000000123"},
                 {"0123456789", "0000123456789"},   // ten digits, zero-led
                 {"123456789012", "0123456789012"}, // twelve digits
                 {"000000001231", "0000000001231"}, // twelve digits whose last is no check digit
                 {"8690000000012", "8690000000012"}, // 13 digits, valid check digit, kept as typed
                 {"8690000000011", "8690000000011"}, // 13 digits, wrong check digit
                 {"000000000012A", "000000000012A"}, // letters
                 {"12-A", "00000000012-A"}};
        for (Record& b : books)
            if (!b.id) {
                b.id = title(b.stored, false, b.stored);
                const qint64 c = copy(b.id, QStringLiteral("1"));
                if (b.typed == QLatin1String("12")) lend(c, ali, 1, 5);
            }
        // Member 777 is what a 14-digit card cut to 13 would name.
        members = {{"1", "1"},   {"12", "12"},         {"123", "123"},           {"000123", "000123"},
                   {"0123456789", "0123456789"},       {"1234567890", "1234567890"}, {"12-A", "12-A"},
                   {"777", "777"}};
        for (Record& m : members) m.id = member(m.stored, m.stored);
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1"));
    }
    void TearDown() override
    {
        windowServices().reset();
        DeskTest::TearDown();
    }

    const Record& bookNo(const char* typed) const
    {
        return *std::find_if(books.begin(), books.end(), [&](const Record& r) { return r.typed == QLatin1String(typed); });
    }

    // Keys as a scanner sends them, ended by Enter, to whatever has the focus.
    static void scanFocused(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    void expectFocus(QWidget* box) { EXPECT_EQ(QApplication::focusWidget(), box) << "the number box has not got the focus"; }

    // The record each window finds for a typed or scanned text, 0 for none. Each window is
    // opened afresh for each look-up, as after Esc and its key, and the text is scanned into
    // whatever it gave the focus.
    qint64 atDesk(const QString& text, bool isBook, int tab = 0)
    {
        frmOdunc& d = form<frmOdunc>();
        d.Form_Load();
        d.show();
        QApplication::setActiveWindow(&d);
        d.Form_Activate();
        // A code that is a book's label and a pupil's old card is asked about wherever it is
        // read: the record the window looks for is meant.
        auto answering = [&](MsgResult meant, const QString& code) {
            dialogs.expectMessage(meant);
            scanFocused(code);
            dialogs.clear();
        };
        if (isBook) {
            answering(MsgResult::Yes, text);
            return d.shownTitleId();
        }
        if (tab == 1) press(Qt::Key_2, Qt::ControlModifier);
        else answering(MsgResult::Yes, bookNo("123").typed); // a title with its one copy in: the card is its borrower's
        answering(MsgResult::No, text);
        return d.shownMemberId(tab);
    }
    // `enter` false: the text is typed only, as the finder searches while it is typed.
    qint64 inFinder(const QString& text, quint8 kind, bool enter = true)
    {
        opener.kno = 0;
        frmAra::setModalRunner([&](frmAra& w) {
            w.show();
            QApplication::setActiveWindow(&w);
            expectFocus(w.txtAra);
            if (enter) scanFocused(text);
            else QTest::keyClicks(QApplication::focusWidget(), text);
            if (w.isVisible()) press(Qt::Key_Escape); // nothing to hand back
        });
        frmAra::open(&opener, kind, 0);
        frmAra::setModalRunner(nullptr);
        return opener.kno;
    }
    // The number of the record whose history a window shows after the scan; empty for none.
    template <class W>
    QString inHistory(const QString& text, const char* name, QString W::*number)
    {
        WindowRequest r(QString::fromLatin1(name), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"));
        EXPECT_TRUE(windowServices().open(r));
        W& w = form<W>();
        QApplication::setActiveWindow(&w);
        w.*number = QString();
        dialogs.expectMessage(MsgResult::Ok); // "not found" when it finds nothing
        expectFocus(w.txtAra);
        scanFocused(text);
        const bool found = dialogs.pending() == 1;
        dialogs.clear();
        return found ? w.*number : QString();
    }
    // A label or card window as it opens, ready for the first scan.
    void openAfresh(LabelWindow& w)
    {
        w.Form_Load();
        if (&w == &booksWindow()) booksWindow().chkMiktar->setChecked(false); // one label a title
        if (&w == &cardsWindow()) cardsWindow().chkBarkod->setChecked(true);  // the member code on the back
        w.showReadyToScan();
        QApplication::setActiveWindow(&w);
        expectFocus(w.txtBarkod);
    }
    qint64 inLabels(LabelWindow& w, const QString& text)
    {
        openAfresh(w);
        scanFocused(text);
        return listedIn(w);
    }
    // The member numbers the member list shows for a search by member number.
    QStringList inMemberList(const QString& text)
    {
        auto& w = form<frmUyeliste>();
        if (!w.isVisible()) {
            w.ListNo = 0;
            w.show();
            w.cmbYer->setCurrentIndex(2);  // member number
            w.cmbOlcut->setCurrentIndex(2); // the whole number
        }
        QApplication::setActiveWindow(&w);
        expectFocus(w.txtAra);
        scanFocused(text);
        return joinedRows(*w.adoAra, {QStringLiteral("numara")});
    }
    qint64 inBulk(WorkListWindow& w, const QString& text)
    {
        w.Form_Load();
        w.show();
        QApplication::setActiveWindow(&w);
        expectFocus(w.txtKey);
        scanFocused(text);
        const qint64 id = listedIn(w);
        if (id) scanFocused(text); // scanned again: out of the list
        EXPECT_EQ(w.dataRows(), 0);
        return id;
    }

    // Every window that finds a book by number finds `expected` for `text`.
    void booksFind(const QString& text, qint64 expected)
    {
        SCOPED_TRACE(QString("book " + QString::number(expected) + " by '" + text + "'").toStdString());
        EXPECT_EQ(atDesk(text, true), expected);
        EXPECT_EQ(inFinder(text, 1), expected);
        EXPECT_EQ(inHistory(text, "frmKunye", &frmKunye::k_barkod), storedNumberOf(books, expected));
        EXPECT_EQ(inLabels(booksWindow(), text), expected);
        EXPECT_EQ(inBulk(form<frmTopluKitap>(), text), expected);
    }
    void membersFind(const QString& text, qint64 expected, bool reader)
    {
        SCOPED_TRACE(QString("member " + QString::number(expected) + " by '" + text + "'").toStdString());
        // The lending tab shows the member box after a title under the option; the return
        // tab takes a member's number under either.
        if (reader) { EXPECT_EQ(atDesk(text, false, 0), expected); }
        EXPECT_EQ(atDesk(text, false, 1), expected);
        EXPECT_EQ(inMemberList(text), QStringList{storedNumberOf(members, expected)});
        EXPECT_EQ(inFinder(text, 2), expected);
        EXPECT_EQ(inHistory(text, "frmKunyeUye", &frmKunyeUye::k_numara), storedNumberOf(members, expected));
        EXPECT_EQ(inMemberLabels(membersWindow(), text, expected), expected);
        EXPECT_EQ(inMemberLabels(cardsWindow(), text, expected), expected);
        EXPECT_EQ(inBulk(form<frmTopluUye>(), text), expected);
    }
    // A member window names, as he is added, a member whose number carries no code.
    qint64 inMemberLabels(LabelWindow& w, const QString& text, qint64 expected)
    {
        const bool named = expected > 0 && !printedMemberCode(storedNumberOf(members, expected), liveSettings().chkBarkodUye);
        if (named) dialogs.expectMessage(MsgResult::Ok);
        const qint64 listed = inLabels(w, text);
        if (named) {
            EXPECT_TRUE(dialogs.lastMessage().text.contains(QLatin1Char('"') + storedNumberOf(members, expected) + QLatin1Char('"')));
            dialogs.clear();
        }
        return listed;
    }
    static QString storedNumberOf(const QList<Record>& records, qint64 id)
    {
        for (const Record& r : records)
            if (r.id == id) return r.stored;
        return {};
    }

    // The record a label or bulk window lists, when it lists one alone; 0 otherwise.
    static qint64 listedIn(LabelWindow& w) { return w.workList->rows() == 1 ? w.workList->row(0).id : 0; }
    static qint64 listedIn(WorkListWindow& w) { return w.dataRows() == 1 ? w.rowId(0) : 0; }

    // A text longer than any number: no window finds anything for it, and the windows that
    // add numbers to a list refuse it naming it whole, never a cut of it; the next scan,
    // `next`, takes its place in the box and lists its own record. (The desk's own boxes are
    // checked with the desk.)
    void nobodyFinds(const QString& text, bool isBook, const Record& next)
    {
        SCOPED_TRACE(QString("'" + text + "'").toStdString());
        const QString named = u'"' + text + u'"';
        auto refusedByName = [&](auto& w, auto look) {
            dialogs.expectMessage(MsgResult::Ok);
            EXPECT_EQ(look(w), 0);
            EXPECT_TRUE(dialogs.lastMessage().text.startsWith(named)) << dialogs.lastMessage().text.toStdString();
            dialogs.clear();
            scanFocused(next.typed);
            EXPECT_EQ(listedIn(w), next.id) << "the next scan did not take the refused number's place";
        };
        auto labels = [&](LabelWindow& w) { return inLabels(w, text); };
        auto bulk = [&](WorkListWindow& w) { return inBulk(w, text); };
        // The book finder says so as the number grows too long (the scan's Enter answers its
        // box); the member finder lists nobody.
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(inFinder(text, isBook ? 1 : 2, !isBook), 0);
        EXPECT_EQ(dialogs.lastMessage().text,
                  isBook ? QStringLiteral("Gerçersiz Barkod Numarası") : QStringLiteral("Listede Kayıt Yok"));
        dialogs.clear();
        auto& bulkWindow = isBook ? static_cast<WorkListWindow&>(form<frmTopluKitap>()) : form<frmTopluUye>();
        if (isBook) {
            EXPECT_EQ(inHistory(text, "frmKunye", &frmKunye::k_barkod), QString());
            refusedByName(booksWindow(), labels);
        } else {
            EXPECT_EQ(inMemberList(text), QStringList());
            EXPECT_EQ(inHistory(text, "frmKunyeUye", &frmKunyeUye::k_numara), QString());
            refusedByName(membersWindow(), labels);
            refusedByName(cardsWindow(), labels);
        }
        refusedByName(bulkWindow, bulk);
        scanFocused(next.typed); // scanned again: out of the list, as the next look-up expects
        EXPECT_EQ(bulkWindow.dataRows(), 0);
    }

    // Book entry as a librarian enters a new title: F3, the number scanned into the box that
    // has the focus, its Enter. The title it says the number belongs to (its question answered
    // Yes opens it; the code drawn beside the number then goes to `symbol`), 0 for a number no
    // title holds, -1 for a number it refuses (its reason goes to `reason`).
    qint64 inBookEntry(const QString& text, QString* symbol, QString* reason)
    {
        frmKitapKayit& w = form<frmKitapKayit>();
        if (!w.isVisible()) w.show(); // the reader box as the main setting says
        QApplication::setActiveWindow(&w);
        press(Qt::Key_F3);
        expectFocus(w.txtBarkod);
        dialogs.expectMessage(MsgResult::Yes);
        scanFocused(text);
        qint64 id = 0;
        if (dialogs.pending() == 0) {
            const MessageRequest& said = dialogs.lastMessage();
            if (said.title == QStringLiteral("Kayıt Düzeltme")) {
                id = w.kno;
                *symbol = decodeImage(w.peanImage());
            } else {
                id = -1;
                *reason = said.text;
            }
        }
        dialogs.clear();
        press(Qt::Key_F12); // no title stored: the next one starts afresh
        return id;
    }
    // The whole table through book entry and the book import (a test run of one sheet):
    // both take each number for the book the windows find, or refuse it alike, naming it;
    // book entry draws the code that book's label carries (none where it carries text).
    void storingAgrees(const QList<Lookup>& table, const QMap<qint64, QString>& labelCodes)
    {
        QTemporaryDir dir;
        QList<QStringList> rows{{QStringLiteral("Barkod"), QStringLiteral("Adı")}};
        for (const Lookup& l : table) rows << QStringList{l.text, QStringLiteral("Aktarılan")};
        auto sheet = sheetOf(dir, rows);
        ASSERT_TRUE(sheet);
        ImportLayout layout;
        for (int c = 1; c <= 15; ++c) layout.columns << c;
        BookImport::Options o;
        o.readerOption = liveSettings().chkBarkodKitap;
        o.sameName = BookImport::SameName::AddAgain;
        o.user = currentUserLabel;
        o.today = QDate(2026, 3, 10);
        BookImport run(*appDb(), o);
        const ImportOutcome imported = runImport(*appDb(), *sheet, layout, run, true);
        QMap<int, FailedImportRow> failed;
        for (const FailedImportRow& f : imported.failed) failed[f.sheetRow] = f;

        for (int i = 0; i < table.size(); ++i) {
            const Lookup& l = table[i];
            SCOPED_TRACE(QString("book entry and the import with '" + l.text + "'").toStdString());
            QString symbol, reason;
            const qint64 entry = inBookEntry(l.text, &symbol, &reason);
            if (entry >= 0) { EXPECT_EQ(entry, l.expected) << "book entry takes the number for another book"; }
            if (entry > 0) { EXPECT_EQ(symbol, labelCodes.value(entry)) << "the code drawn is not the label's"; }
            const FailedImportRow row = failed.value(i + layout.firstDataRow(), {0, RowImporter::Accepted, {}, {}});
            const bool letters = std::any_of(l.text.begin(), l.text.end(), [](QChar c) { return !c.isDigit(); });
            if (letters) { // the import takes numbers only
                EXPECT_EQ(row.code, BookImport::BarcodeNotANumber);
            } else if (entry < 0) {
                EXPECT_TRUE(row.code == BookImport::BarcodeCheckDigit || row.code == BookImport::BarcodeTooLong);
                if (row.code == BookImport::BarcodeCheckDigit) {
                    // The import names the number and says the reader box read it as a scanned label.
                    EXPECT_TRUE(row.reason.startsWith(u'"' + l.text.trimmed() + u'"')) << row.reason.toStdString();
                    EXPECT_TRUE(row.reason.contains(QStringLiteral("Barkod Okuyucu Kullanıyorum"))) << row.reason.toStdString();
                } else {
                    EXPECT_EQ(row.reason, reason);
                }
            } else if (entry > 0) {
                // Taken: another book's number, or (named) what that book's label is read as first.
                EXPECT_TRUE(row.code == BookImport::BarcodeTaken || row.code == BookImport::LabelTakenOver) << row.code;
            } else {
                EXPECT_EQ(row.code, RowImporter::Accepted);
            }
        }
        press(Qt::Key_Escape); // book entry closes; it takes the option again when it opens
    }

    frmBarkodYap& booksWindow() { return form<frmBarkodYap>(); }
    frmBarkodUye& membersWindow() { return form<frmBarkodUye>(); }
    frmUyeKimlik& cardsWindow() { return form<frmUyeKimlik>(); }

    // Prints every record's label through the window's own print key; returns the decoded
    // code of each (empty where the number is printed as text) and checks the print run's note.
    QStringList printLabels(LabelWindow& w, const QList<Record>& records)
    {
        openAfresh(w);
        for (const Record& r : records) {
            // A member whose number carries no code is named as he is added.
            if (&w != &booksWindow() && !printedMemberCode(r.stored, liveSettings().chkBarkodUye))
                dialogs.expectMessage(MsgResult::Ok);
            scanFocused(r.typed);
        }
        EXPECT_EQ(w.workList->rows(), records.size());
        const size_t before = recordedReports().size();
        int textLabels = w.textLabelCount();
        if (textLabels > 0) dialogs.expectMessage(MsgResult::Ok);
        w.bar_ButtonClick(QStringLiteral("barkod"));
        EXPECT_EQ(recordedReports().size(), before + 1);
        if (textLabels > 0) {
            EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QString::number(textLabels) + QLatin1Char(' ')))
                << dialogs.lastMessage().text.toStdString();
        }
        const PageSource& pages = *recordedReports().back().pages;
        QStringList codes;
        QStringList texts; // the number a piece without a code carries in the code's place
        for (int p = 0; p < pages.pageCount(); ++p) {
            const QImage page = renderPage(pages, p);
            if (auto cards = dynamic_cast<const CardSheet*>(&pages)) {
                for (const CardSlot& s : cards->slotsOf(p)) {
                    if (s.card.blank) continue;
                    codes << decodeArea(page, s.barcode);
                    texts << s.card.texts[2];
                }
            } else {
                for (const LabelSlot& s : dynamic_cast<const LabelSheet&>(pages).slotsOf(p)) {
                    codes << decodeArea(page, s.picture);
                    texts << s.label.number;
                }
            }
        }
        EXPECT_EQ(codes.size(), records.size());
        for (int i = 0; i < records.size(); ++i)
            if (codes.value(i).isEmpty()) { EXPECT_EQ(texts.value(i), records[i].stored); }
        EXPECT_EQ(codes.count(QString()), textLabels);
        return codes;
    }

    QList<Record> books, members;
    FakeOpener opener;
};

TEST_F(SeededLibrary, EveryCodeAndNumberFindsItsOwnRecordInEveryWindow)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader options on" : "reader options off");
        liveSettings().chkBarkodKitap = reader;
        liveSettings().chkBarkodUye = reader;

        const QStringList bookCodes = printLabels(booksWindow(), books);
        // Book 12's code is book 123's number as stored: a whole code is read first as the
        // label it is, so it is book 12's under either option.
        EXPECT_EQ(bookCodes.value(1), QStringLiteral("0000000000123"));
        EXPECT_EQ(bookCodes.value(8), QString()); // letters: never the code of book 12
        QList<Lookup> bookTexts;
        QMap<qint64, QString> labelCodes;
        for (int i = 0; i < books.size(); ++i) {
            labelCodes[books[i].id] = bookCodes.value(i);
            bookTexts << Lookup{books[i].typed, books[i].id};
            if (!bookCodes.value(i).isEmpty()) bookTexts << Lookup{bookCodes[i], books[i].id};
        }
        // Stored numbers typed in full: book 12's is its own; book 123's is, under either
        // option, a scan of book 12's label, as storing reads it with the option.
        const qint64 book12 = bookNo("12").id;
        bookTexts << Lookup{QStringLiteral("0000000000012"), book12} << Lookup{QStringLiteral("0000000000123"), book12};
        for (const Lookup& l : bookTexts) booksFind(l.text, l.expected);
        // A zero-led number longer than any: cut to 13 it would be book 12's.
        const QString tooLong = QStringLiteral("00000000000123");
        nobodyFinds(tooLong, true, books.first());
        storingAgrees(bookTexts << Lookup{tooLong, 0}, labelCodes);

        const QStringList memberCodes = printLabels(membersWindow(), members);
        EXPECT_EQ(printLabels(cardsWindow(), members), memberCodes);
        // Under either option a number in reader form is printed in the member range; the
        // others ("000123", "0123456789", "12-A") as text.
        EXPECT_EQ(memberCodes.count(QString()), 3);
        EXPECT_EQ(memberCodes.value(3), QString()); // "000123": its code would read as 123
        for (int i = 0; i < members.size(); ++i) {
            membersFind(members[i].typed, members[i].id, reader);
            if (!memberCodes.value(i).isEmpty()) membersFind(memberCodes[i], members[i].id, reader);
        }
        // A card of 14 digits: cut to 13 it would be member 777's.
        nobodyFinds(QStringLiteral("00000000077715"), false, members.first());
        // More than ten digits are nobody's number, never cut to member 1234567890's.
        for (const char* number : {"11234567890", "2012345678907"}) {
            dialogs.expectMessage(MsgResult::Ok);
            EXPECT_EQ(atDesk(QString::fromLatin1(number), false, 1), 0) << number;
            dialogs.clear();
        }
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(inFinder(QStringLiteral("2012345678907"), 2), 0);
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Yok"));
        dialogs.clear();
    }
}

// A pupil given a card of the member range is found by it in every window that reads a member
// number, under either option, and by his number; his old card, now only a book's label, names
// him in none of them. A pupil who has not been given one yet is found by his old card and by
// the new code alike.
TEST_F(SeededLibrary, NewAndOldCardsFindTheirMemberInEveryWindow)
{
    const Record& given = members[1]; // "12", given a new card
    const Record& holder = members[2]; // "123", still with his old card
    sql(QStringLiteral("UPDATE uye SET yenikart=1 WHERE id=?"), {given.id});
    // Both were members when the library still printed cards of the old form.
    sql(QStringLiteral("UPDATE uye SET eskikart=1 WHERE id IN (?, ?)"), {given.id, holder.id});
    const QString givenOldCard = QStringLiteral("0000000000123"), holderOldCard = QStringLiteral("0000000001236");
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader options on" : "reader options off");
        liveSettings().chkBarkodKitap = reader;
        liveSettings().chkBarkodUye = reader;
        membersFind(QStringLiteral("2000000000121"), given.id, reader);
        membersFind(given.typed, given.id, reader);
        membersFind(QStringLiteral("2000000001234"), holder.id, reader);
        if (!reader) continue; // without the option a card's old code was never read as a member
        membersFind(holderOldCard, holder.id, reader);

        EXPECT_EQ(inMemberList(givenOldCard), QStringList());
        EXPECT_EQ(inBulk(form<frmTopluUye>(), givenOldCard), 0);
        EXPECT_EQ(inHistory(givenOldCard, "frmKunyeUye", &frmKunyeUye::k_numara), QString());
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(inFinder(givenOldCard, 2), 0);
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Yok"));
        for (LabelWindow* w : {static_cast<LabelWindow*>(&membersWindow()), static_cast<LabelWindow*>(&cardsWindow())}) {
            dialogs.expectMessage(MsgResult::Ok);
            EXPECT_EQ(inLabels(*w, givenOldCard), 0);
            EXPECT_EQ(dialogs.lastMessage().text, oldCardNamesNobody(givenOldCard));
        }
        dialogs.clear();
    }
}

} // namespace
} // namespace vk::test
