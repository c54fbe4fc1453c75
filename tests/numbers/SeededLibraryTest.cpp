// A library holding numbers in every form, under either reader option: every printed code
// (drawn, rendered, decoded) and every number as a librarian types it, sent by key clicks
// as a scanner sends them to each window that looks numbers up, finds its own record and
// never another; a label or card that carries its number as text says so.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include "bulk/BulkWindows.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluUye.h"
#include "cards/CardSheet.h"
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "circulation/DeskFixture.h"
#include "histories/HistoryWindows.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "labels/LabelFixture.h"
#include "main/frmAraTest.h"
#include "memberlists/MemberListsWindows.h"
#include "memberlists/frmUyeliste.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/WindowServices.h"
#include "support/ListChecks.h"

namespace vk::test {
namespace {

struct Record {
    QString typed;  // the number as the librarian writes it
    QString stored; // as the library holds it
    qint64 id = 0;
};

class SeededLibrary : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        permissions[8] = true;
        connectLabelWindows();
        connectCardWindows();
        connectHistoryWindows();
        connectBulkWindows();
        connectMemberListsWindows();
        books = {{"1", "0000000000001", book},
                 {"12", "0000000000012"},
                 {"123", "0000000000123"},
                 {"0123456789", "0000123456789"},   // ten digits, zero-led
                 {"123456789012", "0123456789012"}, // twelve digits
                 {"8690000000012", "8690000000012"}, // 13 digits, valid check digit, kept as typed
                 {"8690000000011", "8690000000011"}, // 13 digits, wrong check digit
                 {"000000000012A", "000000000012A"}, // letters
                 {"12-A", "00000000012-A"}};
        for (Record& b : books)
            if (!b.id) copy(b.id = title(b.stored, false, b.stored), QStringLiteral("1"));
        members = {{"1", "1"},       {"12", "12"},     {"123", "123"},     {"000123", "000123"},
                   {"0123456789", "0123456789"}, {"1234567890", "1234567890"}, {"12-A", "12-A"}};
        for (Record& m : members) m.id = member(m.stored, m.stored);
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1"));
    }
    void TearDown() override
    {
        windowServices().reset();
        DeskTest::TearDown();
    }

    // Keys sent to the box the window has given the focus, ended by Enter as a scanner ends them.
    void scan(QWidget* box, const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, box) << "the number box has not got the focus";
        QTest::keyClicks(focus, text);
        QTest::keyClick(focus, Qt::Key_Return);
    }

    // The record each window finds for a typed or scanned text, 0 for none.
    qint64 atDesk(const QString& text, bool isBook, int tab = 0)
    {
        // Each look-up on a desk opened afresh, as after Esc and F11.
        frmOdunc& d = form<frmOdunc>();
        d.Form_Load();
        d.show();
        QApplication::setActiveWindow(&d);
        if (d.tabOdunc->currentIndex() != 0) QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier);
        d.Form_Activate();
        d.loanDeskBookId = 0;
        d.loanDeskMemberId = {};
        // The next book is scanned into whatever the desk left the focus on, as at the desk:
        // a confirm key that has it passes the scan on as the next look-up.
        if (isBook) {
            scanFocused(text);
            return d.loanDeskBookId;
        }
        scanFocused(QStringLiteral("1")); // a book on the lending tab first
        if (tab == 1) QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
        // Without the reader option the desk leaves the focus on the book: the librarian clicks the member box.
        if (QApplication::focusWidget() != d.txtNumara[size_t(tab)]) QTest::mouseClick(d.txtNumara[size_t(tab)], Qt::LeftButton);
        // The return tab keeps the number of a member without loans in its box; start afresh.
        d.txtNumara[size_t(tab)]->clear();
        scan(d.txtNumara[size_t(tab)], text);
        return d.loanDeskMemberId[size_t(tab)];
    }
    // Keys sent straight to a box (a window that is run without being shown).
    static void type(QWidget* box, const QString& text)
    {
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    qint64 inFinder(const QString& text, quint8 kind)
    {
        opener.kno = 0;
        frmAra::setModalRunner([&](frmAra& w) { type(w.txtAra, text); });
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
        type(w.txtAra, text);
        const bool found = dialogs.pending() == 1;
        dialogs.clear();
        return found ? w.*number : QString();
    }
    qint64 inLabels(LabelWindow& w, const QString& text)
    {
        w.workList->clear();
        w.showReadyToScan();
        QApplication::setActiveWindow(&w);
        scan(w.txtBarkod, text);
        return w.workList->rows() == 1 ? w.workList->row(0).id : 0;
    }
    // The member numbers the member list shows for a search by member number.
    QStringList inMemberList(const QString& text)
    {
        auto& w = form<frmUyeliste>();
        if (!w.isVisible()) {
            w.ListNo = 0;
            w.show();
        }
        QApplication::setActiveWindow(&w);
        w.cmbYer->setCurrentIndex(2);  // member number
        w.cmbOlcut->setCurrentIndex(2); // the whole number
        w.txtAra->clear();
        type(w.txtAra, text);
        return joinedRows(*w.adoAra, {QStringLiteral("numara")});
    }
    qint64 inBulk(WorkListWindow& w, const QString& text)
    {
        w.show();
        w.chkBarkod->setChecked(liveSettings().chkBarkodKitap);
        w.txtKey->clear();
        type(w.txtKey, text);
        const qint64 id = w.dataRows() == 1 ? w.rowId(0) : 0;
        w.txtKey->clear();
        if (id) type(w.txtKey, text); // scanned again: out of the list
        EXPECT_EQ(w.dataRows(), 0);
        return id;
    }

    static void scanFocused(const QString& text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Every window that finds a book by number finds `expected` for `text`.
    void booksFind(const QString& text, qint64 expected, const Record& r)
    {
        SCOPED_TRACE(QString("book " + r.stored + " by '" + text + "'").toStdString());
        EXPECT_EQ(atDesk(text, true), expected);
        EXPECT_EQ(inFinder(text, 1), expected);
        EXPECT_EQ(inHistory(text, "frmKunye", &frmKunye::k_barkod), expected ? r.stored : QString());
        EXPECT_EQ(inLabels(booksWindow(), text), expected);
        EXPECT_EQ(inBulk(form<frmTopluKitap>(), text), expected);
    }
    void membersFind(const QString& text, qint64 expected, const Record& r)
    {
        SCOPED_TRACE(QString("member " + r.stored + " by '" + text + "'").toStdString());
        EXPECT_EQ(atDesk(text, false, 0), expected);
        EXPECT_EQ(atDesk(text, false, 1), expected);
        EXPECT_EQ(inMemberList(text), QStringList{r.stored});
        EXPECT_EQ(inFinder(text, 2), expected);
        EXPECT_EQ(inHistory(text, "frmKunyeUye", &frmKunyeUye::k_numara), expected ? r.stored : QString());
        EXPECT_EQ(inLabels(membersWindow(), text), expected);
        EXPECT_EQ(inLabels(cardsWindow(), text), expected);
        EXPECT_EQ(inBulk(form<frmTopluUye>(), text), expected);
    }

    frmBarkodYap& booksWindow() { return loaded<frmBarkodYap>(); }
    frmBarkodUye& membersWindow() { return loaded<frmBarkodUye>(); }
    frmUyeKimlik& cardsWindow() { return loaded<frmUyeKimlik>(); }
    template <class W>
    W& loaded()
    {
        W& w = form<W>();
        if (!loadedWindows.contains(&w)) w.Form_Load();
        loadedWindows.insert(&w);
        return w;
    }

    // Prints every record's label through the window's own print key; returns the decoded
    // code of each (empty where the number is printed as text) and checks the print run's note.
    QStringList printLabels(LabelWindow& w, const QList<Record>& records)
    {
        w.workList->clear();
        w.showReadyToScan();
        QApplication::setActiveWindow(&w);
        for (const Record& r : records) scan(w.txtBarkod, r.typed);
        EXPECT_EQ(w.workList->rows(), records.size());
        const size_t before = recordedReports().size();
        int textLabels = w.textLabelCount();
        if (textLabels > 0) dialogs.expectMessage(MsgResult::Ok);
        w.bar_ButtonClick(QStringLiteral("barkod"));
        EXPECT_EQ(recordedReports().size(), before + 1);
        if (textLabels > 0)
            EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QString::number(textLabels) + QLatin1Char(' ')))
                << dialogs.lastMessage().text.toStdString();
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
            if (codes.value(i).isEmpty()) EXPECT_EQ(texts.value(i), records[i].stored);
        EXPECT_EQ(codes.count(QString()), textLabels);
        return codes;
    }

    QList<Record> books, members;
    QSet<QWidget*> loadedWindows;
    FakeOpener opener;
};

TEST_F(SeededLibrary, EveryCodeAndNumberFindsItsOwnRecordInEveryWindow)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader options on" : "reader options off");
        liveSettings().chkBarkodKitap = reader;
        liveSettings().chkBarkodUye = reader;
        desk().Form_Load(); // the desk takes the options when it opens
        cardsWindow().chkBarkod->setChecked(true); // the member code on the back of the card

        booksWindow().chkMiktar->setChecked(false); // one label a title
        booksWindow().txtMiktar->setText(QStringLiteral("1"));
        const QStringList bookCodes = printLabels(booksWindow(), books);
        // Book 12's code is book 123's number as stored: without the option it is text.
        EXPECT_EQ(bookCodes.value(1), reader ? QStringLiteral("0000000000123") : QString());
        EXPECT_EQ(bookCodes.value(7), QString()); // letters: never the code of book 12
        for (int i = 0; i < books.size(); ++i) {
            booksFind(books[i].typed, books[i].id, books[i]);
            if (!bookCodes.value(i).isEmpty()) booksFind(bookCodes[i], books[i].id, books[i]);
        }

        const QStringList memberCodes = printLabels(membersWindow(), members);
        EXPECT_EQ(printLabels(cardsWindow(), members), memberCodes);
        // Without the member option a card is looked up as typed: no code can read back.
        if (!reader) EXPECT_EQ(memberCodes.count(QString()), members.size());
        EXPECT_EQ(memberCodes.value(3), QString()); // "000123": its code would read as 123
        for (int i = 0; i < members.size(); ++i) {
            membersFind(members[i].typed, members[i].id, members[i]);
            if (!memberCodes.value(i).isEmpty()) membersFind(memberCodes[i], members[i].id, members[i]);
        }
        // More than ten digits are nobody's number, never cut to member 1234567890's.
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(atDesk(QStringLiteral("11234567890"), false), 0);
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(atDesk(QStringLiteral("2012345678907"), false), 0);
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_EQ(inFinder(QStringLiteral("2012345678907"), 2), 0);
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Yok"));
    }
}

} // namespace
} // namespace vk::test
