// The desk's table over every cell. A school library numbered from 1, whose pupils hold loans;
// the desk's flow reads every number through the library (DeskLookup) and its writes go through
// LoanDesk, as the window carries them out. Every way of reaching every phase is combined with
// every printed code and typed number in every place; before each number the cell it falls in
// is read from the flow (tab, phase, place, what it names, the guards), the row found says what
// must happen, and after the number and the librarian's Enter the database is checked against
// the row's declared writes: a lend to the pupil in front of a copy that was in, the return of
// his own loan, the return the title's first copy proposes (only with no pupil in front), the
// first loan of the member read, the return tab member's loan, or nothing. Every cell of the
// table is reached, or named as one no librarian can reach and why.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include "circulation/DeskLookup.h"
#include "circulation/LoanDesk.h"
#include "DeskFixture.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"
#include "shared/Session.h"

namespace vk::test {
namespace {

using Ph = DeskPhase;
using Pl = DeskPlace;

// What the program prints: a book's label, a member's card of the members' range.
QString label(int n) { return bookBarcodeSymbol(QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'))).value_or(QString()); }
// Takes the member's number as text and gives the code of a new card. A number that cannot be
// coded yields an empty string instead of stopping the test.
QString card(const char* n) { return memberRangeCode(QString::fromLatin1(n)).value_or(QString()); }
using N = DeskNamed;
using G = DeskGuard;

// The desk's flow with the window's part carried out on the library: the boxes' texts, the
// look-ups, the writes. Questions wait for an answer; a write may be held back (a write under
// way) or refused (a lending check, a Hayır).
class Desk {
public:
    // One flag switches both look-up options and one of the flow's rights together, so the walk
    // runs with all of them on or all of them off.
    explicit Desk(bool options) : m_options{options, options}
    {
        // The day is fixed to the one the lends and returns below are written with, and 15 is the
        // number of days from that day to the 25 March they are due.
        m_flow.setRights({true, true, true, true, options, 15, QDate(2026, 3, 10)});
        // Loading is the first event the flow handles, and its step goes through run() like any
        // other, so the focus it asks for is already in place when a recipe starts.
        run(m_flow.handle(DeskEvent::load(true)));
    }

    const DeskFlow& flow() const { return m_flow; }
    bool asked() const { return m_asked; }
    // Used up by the first write that meets it. No outcome is sent back to the flow, which
    // therefore stays in its running phase.
    bool holdWrite = false;   // the next lend or return is left under way
    // Used up in the same way, but the flow is told that the write failed. When both flags are set
    // the held write wins, and this one stays set for the next write.
    bool refuseWrite = false; // the next lend or return is refused

    // A scanner reads a code: its keys go where the keyboard is, its Enter ends it.
    void scan(const QString& code)
    {
        DeskBox box;
        // With the keyboard outside the three boxes, only the first character is sent as a key
        // press. The flow may answer by moving the focus into a box, which is why the same test is
        // made again afterwards.
        if (!boxAt(m_focus, box)) {
            run(m_flow.handle(DeskEvent::keyPress(0, {}, code.left(1), m_focus, m_focus == DeskFocus::Other)));
            if (!boxAt(m_focus, box)) return; // nothing took it
        }
        // The whole code replaces what the box holds, including the first character if the flow
        // has already typed it there; appending would double that character.
        m_text[size_t(box)] = code;
        run(m_flow.handle(DeskEvent::keyPress(Qt::Key_Return, {}, QStringLiteral("\r"), m_focus, true)));
    }
    // A book's label read (the Kitap answer when the code is a pupil's old card too).
    void scanBook(const QString& code)
    {
        scan(code);
        // Without the answer the question would stay open, and the next steps of a recipe would
        // meet the question instead of the book.
        if (m_asked) answer(DeskAnswer::Book);
    }
    // A librarian types a number into a box and presses Enter there.
    void type(DeskBox box, const QString& number)
    {
        const DeskFocus at = box == DeskBox::Book ? DeskFocus::BookBox : box == DeskBox::Member0 ? DeskFocus::MemberBox0 : DeskFocus::MemberBox1;
        m_text[size_t(box)] = number;
        // The flow hears of the edit before the Enter, as it would from a real box. A scan sends
        // no such event, and its Enter carries an extra true, so the flow can tell the two apart.
        run(m_flow.handle(DeskEvent::edited(at)));
        // Set after the edit has been handled, because the step that answers the edit may move the
        // focus; the Enter must still go to the box that was typed into.
        m_focus = at;
        run(m_flow.handle(DeskEvent::keyPress(Qt::Key_Return, {}, QStringLiteral("\r"), at)));
    }
    void choose(int list, int row) { run(m_flow.handle(DeskEvent::rowChosen(list, row))); }
    void enter() { run(m_flow.handle(DeskEvent::keyPress(Qt::Key_Return, {}, QStringLiteral("\r"), m_focus))); }
    // Tabs are counted from 0: tab 0 is the lending tab under Ctrl+1, tab 1 the return tab under
    // Ctrl+2.
    void showTab(int tab) { run(m_flow.handle(DeskEvent::keyPress(tab == 1 ? Qt::Key_2 : Qt::Key_1, Qt::ControlModifier, {}, m_focus))); }
    // Hands the flow a failed extension directly, without asking for one first. The recipes use it
    // to reach the phases where a title or a member is shown but nothing is armed.
    void extendDeclined(int tab) { run(m_flow.handle(DeskEvent::outcome(DeskAction::Extend, tab, false))); }
    void answer(DeskAnswer a)
    {
        // Cleared before the answer is handled, since handling it may raise a new question that
        // sets the flag again.
        m_asked = false;
        run(m_flow.handle(DeskEvent::answered(a)));
    }

private:
    // Turns a focus into the box that holds it. For any other focus it returns false and leaves
    // the box argument as it was.
    static bool boxAt(DeskFocus f, DeskBox& box)
    {
        switch (f) {
        case DeskFocus::BookBox: box = DeskBox::Book; return true;
        case DeskFocus::MemberBox0: box = DeskBox::Member0; return true;
        case DeskFocus::MemberBox1: box = DeskBox::Member1; return true;
        default: return false;
        }
    }
    void run(const DeskStep& step)
    {
        // An effect may send a new event to the flow, whose step is run to its end before the next
        // effect of this one. The focus of the outer step is applied last and so wins over one set
        // inside; None leaves the keyboard where it is.
        for (const DeskEffect& e : step.effects) carryOut(e);
        if (step.focus != DeskFocus::None) m_focus = step.focus;
    }
    void carryOut(const DeskEffect& e)
    {
        // Both are built anew for each effect on the test's database, so a look-up that follows a
        // write sees its result.
        DeskLookup lookup(*appDb());
        LoanDesk desk(*appDb());
        switch (e.kind) {
        case DeskEffect::ReadNumber: {
            const QString text = m_text[size_t(e.box)];
            // An effect with an id names its record outright: index 0 is a title, any other index
            // a member. Without an id the text of the box is looked up, and the scan flag and the
            // options decide how its digits are read.
            const DeskNames n = e.id ? (e.index == 0 ? lookup.title(e.id, QString()) : lookup.member(e.id))
                                     : lookup.number(text, QString(), e.scan, m_options);
            run(m_flow.handle(DeskEvent::number(e.box, n, e.scan, e.fromEnter)));
            break;
        }
        case DeskEffect::SetText: m_text[size_t(e.box)] = e.text; break;
        // Unlike SetText this also moves the keyboard into the box. That is how a scan begun
        // outside the boxes can find one on its second look.
        case DeskEffect::TypeInto:
            m_text[size_t(e.box)] = e.text;
            m_focus = e.box == DeskBox::Book ? DeskFocus::BookBox : e.box == DeskBox::Member0 ? DeskFocus::MemberBox0 : DeskFocus::MemberBox1;
            break;
        // Reads the same title or member again by id and hands it back, so the flow can replace
        // loans it knew from before a write.
        case DeskEffect::Reload: {
            const DeskNames n = e.box == DeskBox::Book ? lookup.title(e.id, QString()) : lookup.member(e.id);
            run(m_flow.handle(DeskEvent::reloaded(e.box, n)));
            break;
        }
        case DeskEffect::AskWhich:
        // Only noted here. The flow waits until the test calls answer(), as it would for a
        // librarian in front of a message box.
        case DeskEffect::AskWhichBook: m_asked = true; break;
        case DeskEffect::RunLend:
        case DeskEffect::RunReturn: {
            // Leaving before the outcome is reported is what keeps the write under way; the
            // database is not touched either.
            if (std::exchange(holdWrite, false)) break;
            bool done = false;
            // A refused write skips LoanDesk and leaves done false, so the flow gets the same
            // outcome as when LoanDesk itself declines.
            if (!std::exchange(refuseWrite, false)) {
                done = e.kind == DeskEffect::RunLend
                           ? desk.lend({e.copyId, e.memberId, QDate(2026, 3, 10), QDate(2026, 3, 25), QStringLiteral("Test")}) ==
                                 DeskResult::Done
                           : desk.takeBack({e.copyId, e.loanId, e.memberId, Money(), QDate(2026, 3, 10), QStringLiteral("Test")}) ==
                                 DeskResult::Done;
            }
            // The outcome must name the tab it belongs to. A lend belongs to tab 0, while a return
            // can start on either tab and brings its own.
            run(m_flow.handle(DeskEvent::outcome(e.kind == DeskEffect::RunLend ? DeskAction::Lend : DeskAction::Return,
                                                 e.kind == DeskEffect::RunLend ? 0 : e.tab, done)));
            break;
        }
        // Extensions are reported as declined and nothing is written, so no run changes a due
        // date.
        case DeskEffect::RunExtend: run(m_flow.handle(DeskEvent::outcome(DeskAction::Extend, e.tab, false))); break;
        case DeskEffect::Deactivate: desk.deactivateMember(e.memberId); break;
        // Other effects have no part here: the walk compares the flow's state and the open loans,
        // and neither needs them carried out.
        default: break;
        }
    }

    DeskFlow m_flow;
    DeskLookup::Options m_options;
    // One text for each box, indexed by DeskBox. A text stays until an effect, a scan or a typed
    // number replaces it.
    std::array<QString, 3> m_text;
    DeskFocus m_focus = DeskFocus::BookBox;
    bool m_asked = false;
};

// The library: books and pupils numbered from 1. Two copies of several titles; loans held.
class DeskTableTest : public DeskTest {
protected:
    void SetUp() override
    {
        // Ali, Veli and Çalıkuşu come from the base fixture, so its set-up has to run before their
        // rows are changed.
        DeskTest::SetUp();
        sql(QStringLiteral("UPDATE uye SET numara = '1', eskikart = 1 WHERE id = ?"), {ali});
        sql(QStringLiteral("UPDATE uye SET numara = '2', eskikart = 1 WHERE id = ?"), {veli});
        // Pupils share the numbers 1 to 6 and 13 with books, while 8 and 30 belong to pupils alone
        // and 7, 9, 10 and 11 to books alone. Changing a number moves the readings between these
        // groups and can leave cells unwalked.
        ayse = member(QStringLiteral("3"), QStringLiteral("Ayşe"));
        can = member(QStringLiteral("4"), QStringLiteral("Can"));
        deniz = member(QStringLiteral("5"), QStringLiteral("Deniz"));
        emre = member(QStringLiteral("6"), QStringLiteral("Emre"));
        burak = member(QStringLiteral("8"), QStringLiteral("Burak"));
        selin = member(QStringLiteral("30"), QStringLiteral("Selin"));
        defne = member(QStringLiteral("13"), QStringLiteral("Defne"));
        // Members whose numbers are long enough to be scanned, as books are numbered too.
        gul = member(QStringLiteral("40000001"), QStringLiteral("Gül"));
        nur = member(QStringLiteral("40000003"), QStringLiteral("Nur"));
        // There is no WHERE, so all members made so far get the same standing. A member added
        // below this line would keep his own values.
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1"));
        // Old cards may still be in Ali's, Veli's, Emre's and Defne's hands; Defne and Deniz were
        // given new ones.
        sql(QStringLiteral("UPDATE uye SET eskikart = 1 WHERE id IN (?, ?)"), {emre, defne});
        sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE id IN (?, ?)"), {defne, deniz});
        // Creates a title with its number padded to 13 digits, 2 becoming 0000000000002, the same
        // padding label() uses. The copies are numbered from 1 and returned in that order, so
        // index 0 is copy 1.
        auto book = [&](int n, const char* name, int copies) {
            const qint64 t = title(QString::fromUtf8(name), false, QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')));
            std::vector<qint64> c;
            for (int i = 1; i <= copies; ++i) c.push_back(copy(t, QString::number(i)));
            return c;
        };
        // Book 1 is the fixture's Çalıkuşu, both copies in.
        lend(book(2, "Yaban", 1)[0], ali, 5, 25);
        // Which copy is out matters. Here copy 1 is out and the title proposes its return; for the
        // next title copy 2 is out, so copy 1 waits for a borrower instead.
        const auto sinekli = book(3, "Sinekli Bakkal", 2);
        lend(sinekli[0], veli, 5, 25);
        const auto kuyucakli = book(4, "Kuyucaklı Yusuf", 2);
        lend(kuyucakli[1], ayse, 5, 25);
        // Two copies are out to different pupils, so with nobody in front the desk cannot tell
        // whose return is meant and arms none.
        const auto kirmizi = book(5, "Kırmızı Başlıklı Kız", 2);
        lend(kirmizi[0], can, 5, 25);
        lend(kirmizi[1], burak, 5, 25);
        book(6, "Momo", 1);
        lend(book(7, "Heidi", 1)[0], ali, 5, 25);
        const auto cocuk = book(9, "Çocuk Kalbi", 3);
        lend(cocuk[0], can, 5, 25);
        lend(cocuk[1], burak, 5, 25);
        lend(book(10, "Nasreddin Hoca", 2)[1], emre, 5, 25);
        lend(book(11, "Bülbül", 2)[0], burak, 5, 25);
        lend(book(13, "Pollyanna", 2)[1], burak, 5, 25);
        // Three long numbers cover three cases: 40000001 is a book that is in and also Gül,
        // 40000002 is a book alone, and 40000003 is a book that is out and also Nur.
        book(40000001, "Ansiklopedi", 1);
        lend(book(40000002, "Sözlük", 1)[0], can, 5, 25);
        lend(book(40000003, "Harita", 1)[0], burak, 5, 25);
        // In EAN 7 counts three times, giving 21, and a check digit of 9 brings it to 30. So 7
        // with its check digit reads 79, and the typed digits can mean Heidi's label or this
        // title's own number.
        book(79, "Sefiller", 1); // its number is Heidi's label
        book(40, "Atlas", 1);
        lend(book(41, "Nutuk", 1)[0], burak, 5, 25);
        for (const int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 13, 40, 41, 79})
            scans << labelOf(QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')));
        // New cards carry a code of the members' range, so they name a pupil and no book. The old
        // cards on the next line are the bare number as an EAN-13, which may name a book as well.
        for (const char* n : {"1", "2", "3", "4", "5", "6", "8", "30"}) scans << cardOf(QString::fromLatin1(n));
        for (const char* n : {"1", "2", "5", "6", "8", "30"}) scans << ean13(QString::fromLatin1(n)); // old cards
        scans << QStringLiteral("000000000079") << QStringLiteral("9990000000003") << QStringLiteral("12345678901234")
              << QStringLiteral("40000001") << QStringLiteral("40000002") << QStringLiteral("40000003");
        // The plain numbers cover pupils alone, books alone, both at once and, with 99, neither.
        for (const char* n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "13", "30", "40", "41", "79", "99",
                              "40000002", "0000000000079", "12345678901234"})
            typed << QString::fromLatin1(n);
        // Printed codes typed by hand, at a person's pace.
        for (const char* n : {"30", "1", "2", "3", "4", "8"}) typed << card(n);
        // The same kinds of code also arrive through the keyboard, where the look-up is told that
        // they were not scanned.
        typed << label(2) << label(9) << ean13(QStringLiteral("8")) << ean13(QStringLiteral("1")) << ean13(QStringLiteral("13"));
    }

    struct Loan {
        qint64 id, copy, member, title;
    };
    // Takes a snapshot of the loans not yet returned, keyed by loan id. Comparing two snapshots
    // shows what was written: an id that has gone is a closed loan, a new id an opened one.
    std::map<qint64, Loan> openLoans()
    {
        std::map<qint64, Loan> out;
        // A loan row knows only its copy, so the join fetches the title, which the checks compare
        // as well.
        ResultSet rs = appDb()->query(QStringLiteral(
            "SELECT o.id, o.kodlistId, o.uyeId, c.kitapId FROM odunc o JOIN kodlist c ON c.id = o.kodlistId WHERE o.geldi = 0"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out[rs.value(0).toLongLong()] = {rs.value(0).toLongLong(), rs.value(1).toLongLong(), rs.value(2).toLongLong(),
                                             rs.value(3).toLongLong()};
        return out;
    }

    qint64 ayse = 0, can = 0, deniz = 0, emre = 0, burak = 0, selin = 0, defne = 0, gul = 0, nur = 0;
    // Codes in the first list are scanned; those in the second are typed into the book box and
    // into the member box.
    QStringList scans, typed;
};

// The ways to each phase, from a new opening.
struct Reach {
    const char* name;
    std::function<void(Desk&)> reach;
    // Filled from the name when the entry is written as a literal. Entries built in a loop pass a
    // null name, which must not reach std::string, and set the label themselves. It has to stay
    // declared after name, which its initializer reads.
    std::string label = name ? name : "";
};

std::vector<Reach> setups()
{
    // A card read on the return tab makes its member the pupil in front; Ctrl+1 goes back.
    auto inFront = [](const char* n) { return [n](Desk& d) { d.showTab(1); d.scan(card(n)); d.showTab(0); }; };
    // Each recipe runs on a new Desk inside a transaction that is undone, so it may write loans
    // itself. A label describes the state the recipe should end in and is what a failing run
    // prints, so it needs changing along with the steps.
    std::vector<Reach> r{
        {"a new opening", [](Desk&) {}},
        {"Momo waits for its borrower", [](Desk& d) { d.scanBook(label(6)); }},
        {"Kuyucaklı Yusuf's copy 1 waits (copy 2 out to Ayşe)", [](Desk& d) { d.scanBook(label(4)); }},
        {"Çalıkuşu waits (both copies in)", [](Desk& d) { d.scanBook(label(1)); }},
        {"Nasreddin Hoca's copy 1 waits (copy 2 out to Burak)", [](Desk& d) { d.scanBook(label(10)); }},
        {"Nasreddin Hoca's copy 1 armed for Selin", [](Desk& d) { d.scanBook(label(10)); d.scan(card("30")); }},
        {"Pollyanna's copy 1 waits (copy 2 out to Burak)", [](Desk& d) { d.scanBook(label(13)); }},
        {"Pollyanna's copy 1 armed for Selin", [](Desk& d) { d.scanBook(label(13)); d.scan(card("30")); }},
        {"Bülbül shown after a declined extension (copy 1 out to Burak, copy 2 in)",
         [](Desk& d) { d.scanBook(label(11)); d.extendDeclined(0); }},
        {"Yaban's return refused", [](Desk& d) { d.scanBook(label(2)); d.refuseWrite = true; d.enter(); }},
        {"Nutuk's return refused", [](Desk& d) { d.scanBook(label(41)); d.refuseWrite = true; d.enter(); }},
        {"a lend of Pollyanna refused", [](Desk& d) { d.scanBook(label(13)); d.scan(card("30")); d.refuseWrite = true; d.enter(); }},
        {"a lend of Nasreddin Hoca refused", [](Desk& d) { d.scanBook(label(10)); d.scan(card("30")); d.refuseWrite = true; d.enter(); }},
        {"the return tab, Ali's loan chosen, Can in front on the lending tab",
         [](Desk& d) { d.showTab(1); d.scan(card("1")); d.showTab(0); d.scanBook(label(6)); d.scan(card("4")); d.showTab(1); d.choose(1, 0); }},
        {"the return tab, Ali keeps Heidi after Yaban came back",
         [](Desk& d) { d.showTab(1); d.scan(card("1")); d.enter(); }},
        {"the return tab, Ali keeps Heidi after Yaban came back, Heidi brought",
         [](Desk& d) { d.showTab(1); d.scan(card("1")); d.enter(); d.scanBook(label(7)); }},
        {"the return tab, Selin shown, a lend to Ayşe written on the lending tab",
         [](Desk& d) { d.showTab(1); d.scan(card("30")); d.showTab(0); d.scanBook(label(6)); d.scan(card("3")); d.enter(); d.showTab(1); }},
        {"Kuyucaklı Yusuf's copy 1 armed for Selin", [](Desk& d) { d.scanBook(label(4)); d.scan(card("30")); }},
        {"Nutuk's return armed (Burak)", [](Desk& d) { d.scanBook(label(41)); }},
        {"Nutuk shown after a declined extension", [](Desk& d) { d.scanBook(label(41)); d.extendDeclined(0); }},
        {"Yaban's return armed (Ali)", [](Desk& d) { d.scanBook(label(2)); }},
        {"Sinekli Bakkal's copy 1 return armed (Veli), copy 2 in", [](Desk& d) { d.scanBook(label(3)); }},
        {"Kırmızı Başlıklı Kız, both copies out", [](Desk& d) { d.scanBook(label(5)); }},
        {"Çocuk Kalbi, two copies out and one in", [](Desk& d) { d.scanBook(label(9)); }},
        {"Yaban shown after a declined extension", [](Desk& d) { d.scanBook(label(2)); d.extendDeclined(0); }},
        {"Sinekli Bakkal shown after a declined extension (copy 2 in)", [](Desk& d) { d.scanBook(label(3)); d.extendDeclined(0); }},
        {"a lend of Momo refused", [](Desk& d) { d.scanBook(label(6)); d.scan(card("30")); d.refuseWrite = true; d.enter(); }},
        {"a lend of Kuyucaklı Yusuf refused", [](Desk& d) { d.scanBook(label(4)); d.scan(card("30")); d.refuseWrite = true; d.enter(); }},
        {"asked about Emre's old card", [](Desk& d) { d.scan(ean13(QStringLiteral("6"))); }},
        {"Yaban's return under way", [](Desk& d) { d.scanBook(label(2)); d.holdWrite = true; d.enter(); }},
        {"the return tab", [](Desk& d) { d.showTab(1); }},
        {"the return tab, Selin (no loans)", [](Desk& d) { d.showTab(1); d.scan(card("30")); }},
        {"the return tab, Ali's loans, none armed", [](Desk& d) { d.showTab(1); d.scan(card("1")); d.extendDeclined(1); }},
        {"the return tab, Ali's first loan proposed", [](Desk& d) { d.showTab(1); d.scan(card("1")); }},
        {"the return tab, Ali's Heidi brought", [](Desk& d) { d.showTab(1); d.scan(card("1")); d.scanBook(label(7)); }},
        {"the return tab, Ali's return refused", [](Desk& d) { d.showTab(1); d.scan(card("1")); d.refuseWrite = true; d.enter(); }},
        {"the return tab, Veli's return refused", [](Desk& d) { d.showTab(1); d.scan(card("2")); d.refuseWrite = true; d.enter(); }},
        {"the return tab, asked about Emre's old card", [](Desk& d) { d.showTab(1); d.scan(ean13(QStringLiteral("6"))); }},
        {"the return tab, Ali's return under way", [](Desk& d) { d.showTab(1); d.scan(card("1")); d.holdWrite = true; d.enter(); }},
        {"the return tab, Ali shown, Ayşe in front on the lending tab",
         [](Desk& d) { d.showTab(1); d.scan(card("1")); d.showTab(0); d.scanBook(label(6)); d.scan(card("3")); d.showTab(1); }},
        {"the return tab, Ali shown, Can in front on the lending tab",
         [](Desk& d) { d.showTab(1); d.scan(card("1")); d.showTab(0); d.scanBook(label(6)); d.scan(card("4")); d.showTab(1); }},
        {"the return tab, Selin shown, Can in front on the lending tab",
         [](Desk& d) { d.showTab(1); d.scan(card("30")); d.showTab(0); d.scanBook(label(6)); d.scan(card("4")); d.showTab(1); }},
    };
    // The pupil in front: Selin holds nothing, Ali holds Yaban and Heidi, Ayşe Kuyucaklı Yusuf's
    // copy 2, Veli Sinekli Bakkal's copy 1.
    for (const char* n : {"30", "1", "3", "2", "4", "6", "8"}) {
        const std::string who = std::string(" (") + n + " in front)";
        auto front = inFront(n);
        auto add = [&](const std::string& name, std::function<void(Desk&)> then) {
            // The two parts are captured by value, since the recipe is run long after this loop
            // round has ended. The label is set on the entry just added, so nothing may be pushed
            // in between.
            r.push_back({nullptr, [front, then](Desk& d) { front(d); then(d); }});
            r.back().label = name + who;
        };
        // The same titles are shown to every pupil of the loop, so that each title meets pupils
        // who hold a copy of it and pupils who do not. Heidi, for one, is Ali's own loan and
        // another pupil's for the rest.
        add("the lending tab empty", [](Desk&) {});
        add("Momo armed", [](Desk& d) { d.scanBook(label(6)); });
        add("Kuyucaklı Yusuf", [](Desk& d) { d.scanBook(label(4)); });
        add("Sinekli Bakkal", [](Desk& d) { d.scanBook(label(3)); });
        add("Heidi", [](Desk& d) { d.scanBook(label(7)); });
        add("Kırmızı Başlıklı Kız", [](Desk& d) { d.scanBook(label(5)); });
        add("Çocuk Kalbi", [](Desk& d) { d.scanBook(label(9)); });
        add("Nutuk", [](Desk& d) { d.scanBook(label(41)); });
        add("Nasreddin Hoca", [](Desk& d) { d.scanBook(label(10)); });
        // A pupil in front read on the lending tab alone: the return tab shows nobody.
        r.push_back({nullptr, [n](Desk& d) { d.scanBook(label(6)); d.scan(card(n)); d.showTab(1); }});
        r.back().label = "the return tab empty" + who;
    }
    return r;
}

// The text doubles as the key of a cell: the walk stores it and the final sweep looks it up, so
// both must build it here. All five parts are needed to keep two cells apart.
std::string cellName(int tab, Ph p, Pl pl, N n, std::uint8_t g)
{
    return std::string("tab ") + std::to_string(tab) + " " + desk_table::name(p) + " " + desk_table::name(pl) + " " +
           desk_table::name(n) + " " + desk_table::guardsName(g);
}

// A guard's value is the number of its bit, and the shift is done before the mask. With g = 5,
// binary 101, guards 0 and 2 are set and guard 1 is not.
bool has(std::uint8_t g, G guard) { return g >> unsigned(guard) & 1u; }

// Cells no librarian can reach, and why.
const char* unreachable(int tab, Ph p, Pl pl, N n, std::uint8_t g)
{
    // A number that is both a book and a member is settled by the box it was typed into: the
    // member box reads the member, the book box the book. A scan has no such box, so it counts as
    // neither here.
    const bool memberRead = n == N::NewCard || n == N::Member || ((n == N::Both || n == N::BothOut) && pl == Pl::MemberBox);
    const bool bookRead = n == N::Book || ((n == N::Both || n == N::BothOut) && pl == Pl::BookBox);
    if (has(g, G::Holds) && !has(g, G::Front)) return "no pupil holds a copy when there is none";
    if (memberRead && !has(g, G::Front)) return "a member read is the pupil in front";
    // Leaves out all cells of these two phases, whatever the guards. The recipes still reach both
    // phases, and those runs check that the number is ignored.
    if (p == Ph::Asking || p == Ph::Running) return "a question or a write is modal: reached under the guards the walk gives it";
    if (n == N::TwoBooks && pl == Pl::Scan) return "a scanner reads the label: two books are named by typed digits only";
    if ((n == N::HisLoan || n == N::HisLoanBoth) && (p == Ph::Empty || p == Ph::NoLoans)) return "no member's loans are shown";
    if (tab == 0 && pl == Pl::MemberBox && (p == Ph::ReturnArmed || p == Ph::SeveralOut || p == Ph::ShownNothingArmed))
        return "the member box is shut while a copy that is out is shown";
    if (tab == 1 && memberRead && (has(g, G::Holds) || has(g, G::CopyIn))) return "the return tab shows no title to hold";
    if (tab == 0 && memberRead && p == Ph::Empty && (has(g, G::Holds) || has(g, G::CopyIn))) return "no title is shown";
    if (tab == 0 && pl == Pl::MemberBox && p == Ph::AfterRefusal && !has(g, G::CopyIn))
        return "the member box is shut while a copy that is out is shown";
    if (tab == 0 && memberRead && (p == Ph::CopyWaiting || p == Ph::LendArmed) && !has(g, G::CopyIn))
        return "the copy waiting or armed is in";
    // Both, as opposed to BothOut, already says that the copies are in, so a cell without a copy
    // in, or with one held by the pupil, contradicts itself.
    if (bookRead && n == N::Both && (!has(g, G::CopyIn) || has(g, G::Holds))) return "every copy of its book is in";
    if (bookRead && tab == 0 && p == Ph::CopyWaiting && has(g, G::Front)) return "a copy waits only with no pupil in front";
    if (bookRead && tab == 0 && p == Ph::LendArmed && !has(g, G::Front)) return "a lend is armed only for the pupil in front";
    if (bookRead && p == Ph::AfterRefusal && has(g, G::Front)) return "a refusal ends the pupil's turn";
    return nullptr;
}

// Each run reaches a phase, notes the cell and its row, reads one number, checks the phase that
// follows, presses Enter and compares the open loans with the row's declared write. The two sweeps
// around the walk check the table itself: first that each cell finds a row, at the end that each
// row was used and each cell walked or excused.
TEST_F(DeskTableTest, EveryCellIsWalkedAndEnterWritesWhatItsRowDeclares)
{
    // Every cell has a row.
    for (int tab : {0, 1})
        for (Ph p : desk_table::phasesOf(tab))
            for (Pl pl : desk_table::placesOf(tab))
                for (N n : desk_table::namedOf(tab))
                    for (std::uint8_t g = 0; g < desk_table::kGuardCombinations; ++g)
                        ASSERT_NE(desk_table::find(tab, p, pl, n, g), nullptr) << "a cell nobody wrote: " << cellName(tab, p, pl, n, g);

    std::set<std::string> walked;
    // Rows are remembered by address, so the final check must go over the table's own rows by
    // reference; a copied row would look unused.
    std::set<const DeskRow*> rowsUsed;
    int runs = 0;
    for (const bool options : {false, true}) {
        for (const Reach& setup : setups()) {
            std::vector<std::pair<Pl, QString>> numbers;
            for (const QString& c : scans) numbers.push_back({Pl::Scan, c});
            // 34 scanned codes and 31 typed numbers give 34 + 2 × 31 = 96 readings for a recipe
            // that ends on the lending tab. On the return tab the 31 for the book box fall away,
            // leaving 65.
            for (const QString& t : typed) numbers.push_back({Pl::BookBox, t}), numbers.push_back({Pl::MemberBox, t});
            for (const auto& [place, number] : numbers) {
                // Declared before the Desk and ended with each round, also when the round is left
                // early by continue. Loans written by the recipe and by the Enter are both taken
                // back.
                Transaction undo(*appDb()); // every run starts from the same library
                Desk d(options);
                setup.reach(d);
                // Read after the recipe has run, because the recipe decides which tab is in front
                // and so which member box a typed number goes to.
                const int tab = d.flow().state().tab;
                if (tab == 1 && place == Pl::BookBox) continue;
                const DeskBox box = place == Pl::BookBox ? DeskBox::Book : tab == 0 ? DeskBox::Member0 : DeskBox::Member1;
                // The same look-up the Desk will make when it reads the number, with the same scan
                // flag and options. The cell must be worked out before the number is given, since
                // reading it changes the phase, the pupil in front and the guards.
                const DeskNames names = DeskLookup(*appDb()).number(number, QString(), place == Pl::Scan, {options, options});
                const Ph phase = d.flow().phase(tab);
                const N what = d.flow().named(tab, names);
                const std::uint8_t g = d.flow().guards(tab, place, what, names);
                const DeskRow* row = d.flow().rowFor(tab, place, names);
                ASSERT_NE(row, nullptr);
                const std::string cell = cellName(tab, phase, place, what, g);
                SCOPED_TRACE(setup.label + ", " + number.toStdString() + " (" + desk_table::name(place) + ", options " +
                             (options ? "on" : "off") + "): " + cell + " -> " + desk_table::name(row->outcome));
                walked.insert(cell);
                rowsUsed.insert(row);
                ++runs;

                // Taken after the recipe, so that loans the recipe itself lent or returned do not
                // count as written by the Enter.
                const auto before = openLoans();
                // A copy, not a reference: the number read next may put another pupil in front.
                const DeskMember frontBefore = d.flow().state().front;
                // The title the reading is about: the book read, or, for a member read, the title shown.
                const bool memberRead = what == N::NewCard || what == N::Member ||
                                        ((what == N::Both || what == N::BothOut) && place == Pl::MemberBox);
                // Also fixed beforehand. For a member's card the write concerns the title already
                // on the desk, for a book the title just named.
                const qint64 titleRead = memberRead ? d.flow().state().title.id : names.title.id;
                if (place == Pl::Scan) d.scan(number);
                else d.type(box, number);
                // The phase the row names.
                const int shown = d.flow().state().tab;
                const Ph after = d.flow().phase(shown);
                switch (row->next) {
                case DeskNext::Same: EXPECT_EQ(after, phase); break;
                case DeskNext::Asking: EXPECT_EQ(after, Ph::Asking); break;
                case DeskNext::Emptied: EXPECT_EQ(after, Ph::Empty); break;
                // The row leaves the phase to the book's copies: one return can be armed, several
                // are out, or a copy waits. Any other phase is an error.
                case DeskNext::ByBook:
                    EXPECT_TRUE(after == Ph::ReturnArmed || after == Ph::SeveralOut || after == Ph::CopyWaiting) << desk_table::name(after);
                    break;
                case DeskNext::ReturnArmed: EXPECT_EQ(after, Ph::ReturnArmed); break;
                case DeskNext::LendArmed: EXPECT_EQ(after, Ph::LendArmed); break;
                case DeskNext::NothingArmed:
                    EXPECT_TRUE(after == Ph::ShownNothingArmed || after == Ph::SeveralOut) << desk_table::name(after);
                    break;
                // A member's card leads to the return tab, where his loans decide the phase: the
                // first is armed if he has any.
                case DeskNext::ByMember:
                    EXPECT_EQ(shown, 1);
                    EXPECT_TRUE(after == Ph::LoanArmed || after == Ph::NoLoans) << desk_table::name(after);
                    break;
                case DeskNext::LoanArmed: EXPECT_EQ(after, Ph::LoanArmed); break;
                }
                // A question is open exactly when the row asks one, or when one was already open
                // and the number was ignored.
                EXPECT_EQ(d.flow().state().question.has_value(), row->outcome == DeskOutcome::Ask || row->outcome == DeskOutcome::AskWhichBook ||
                                                                     (row->outcome == DeskOutcome::Ignore && phase == Ph::Asking));
                if (row->outcome == DeskOutcome::Ignore) continue; // a modal question or write: no Enter reaches the desk
                // Cancel closes the question without choosing a reading, so the Enter below
                // reaches the desk and not the question.
                if (d.asked()) d.answer(DeskAnswer::Cancel);
                // Read between the number and the Enter: the number may have brought a new pupil,
                // and the write may end his turn.
                const DeskMember front = d.flow().state().front;
                d.enter();

                // What Enter wrote, against what the row declares.
                const auto now = openLoans();
                std::vector<Loan> closed, opened;
                // Ids present before and missing now are closed loans; the second loop finds the
                // opened ones the other way round. A loan changed in place would appear in neither
                // list.
                for (const auto& [id, l] : before)
                    if (!now.count(id)) closed.push_back(l);
                for (const auto& [id, l] : now)
                    if (!before.count(id)) opened.push_back(l);
                const QString wrote = QStringLiteral("%1 closed, %2 opened").arg(closed.size()).arg(opened.size());
                switch (row->writes) {
                case DeskWrites::Same:
                case DeskWrites::Nothing:
                    EXPECT_TRUE(closed.empty() && opened.empty()) << wrote.toStdString();
                    break;
                // Exactly one loan may close, and it must belong to the pupil in front and be of
                // the title read.
                case DeskWrites::FrontsLoan:
                    ASSERT_EQ(closed.size(), 1u) << wrote.toStdString();
                    EXPECT_TRUE(opened.empty());
                    EXPECT_EQ(closed[0].member, front.id);
                    EXPECT_EQ(closed[0].title, titleRead);
                    break;
                case DeskWrites::LendToFront:
                    ASSERT_EQ(opened.size(), 1u) << wrote.toStdString();
                    EXPECT_TRUE(closed.empty());
                    EXPECT_EQ(opened[0].member, front.id);
                    EXPECT_EQ(opened[0].title, titleRead);
                    // The copy lent must not have been out before the Enter; the title alone would
                    // not show that the wrong copy was taken.
                    for (const auto& [id, l] : before) EXPECT_NE(l.copy, opened[0].copy) << "a copy that was out";
                    break;
                case DeskWrites::HoldersReturn: {
                    EXPECT_FALSE(frontBefore.id) << "another pupil's return only with no pupil in front";
                    const QVector<DeskCopy>& c = names.title.copies;
                    const auto out = std::count_if(c.begin(), c.end(), [](const DeskCopy& x) { return x.out; });
                    // A return is proposed only if the first copy is out and no other is. Sinekli
                    // Bakkal, with copy 1 out and copy 2 in, closes that loan; Kuyucaklı Yusuf,
                    // with copy 2 out, and Kırmızı Başlıklı Kız, with both out, must write
                    // nothing.
                    if (!c.isEmpty() && c[0].out && out == 1) {
                        ASSERT_EQ(closed.size(), 1u) << wrote.toStdString();
                        EXPECT_EQ(closed[0].id, c[0].loanId);
                    } else {
                        EXPECT_TRUE(closed.empty() && opened.empty()) << wrote.toStdString();
                    }
                    break;
                }
                case DeskWrites::FirstLoan: {
                    const DeskMember m = DeskLookup(*appDb()).memberOf(names.person.id ? names.person.id : front.id);
                    std::vector<qint64> his;
                    // Collected from the snapshot before the Enter, since the loan just closed is
                    // missing from the later one.
                    for (const auto& [id, l] : before)
                        if (l.member == front.id) his.push_back(id);
                    if (his.empty()) {
                        EXPECT_TRUE(closed.empty() && opened.empty()) << wrote.toStdString();
                    } else {
                        ASSERT_EQ(closed.size(), 1u) << wrote.toStdString();
                        // The first loan is the one with the lowest id. Ali borrowed Yaban before
                        // Heidi, so reading his card and pressing Enter returns Yaban.
                        EXPECT_EQ(closed[0].id, *std::min_element(his.begin(), his.end()));
                    }
                    (void)m;
                    break;
                }
                case DeskWrites::HisLoan:
                    // The book brought decides which loan closes here, not the order of the loans:
                    // Heidi read while Ali is shown returns Heidi, although Yaban comes first.
                    ASSERT_EQ(closed.size(), 1u) << wrote.toStdString();
                    EXPECT_EQ(closed[0].title, names.title.id);
                    EXPECT_EQ(closed[0].member, d.flow().state().member1.id ? d.flow().state().member1.id : closed[0].member);
                    break;
                }
                // With a pupil in front, nothing is written that is not his.
                if (front.id && row->writes != DeskWrites::HoldersReturn) {
                    // Holds for all rows but the one that returns another pupil's loan, and
                    // repeats the owner check across whatever was closed or opened.
                    for (const Loan& l : closed) EXPECT_EQ(l.member, front.id) << "another pupil's loan closed";
                    for (const Loan& l : opened) EXPECT_EQ(l.member, front.id) << "a loan to another pupil";
                }
            }
        }
    }
    // Every row was used, and every cell walked or named as unreachable.
    for (const DeskRow& r : desk_table::rows())
        EXPECT_TRUE(rowsUsed.count(&r)) << "a row never used: tab " << r.tab << " phases " << r.phases << " places " << r.places
                                        << " named " << r.named << " " << desk_table::name(r.outcome);
    std::vector<std::string> missing;
    for (int tab : {0, 1})
        for (Ph p : desk_table::phasesOf(tab))
            for (Pl pl : desk_table::placesOf(tab))
                for (N n : desk_table::namedOf(tab))
                    for (std::uint8_t g = 0; g < desk_table::kGuardCombinations; ++g) {
                        const std::string cell = cellName(tab, p, pl, n, g);
                        // A cell is settled by having been walked or by a reason why it cannot be;
                        // what is left goes on to the check below.
                        if (walked.count(cell) || unreachable(tab, p, pl, n, g)) continue;
                        // A cell whose row reads no guard is walked once it is walked under any guards.
                        const DeskRow* row = desk_table::find(tab, p, pl, n, g);
                        bool same = false;
                        // The loop runs only for a row that neither needs nor denies a guard. Such
                        // a row gives the same outcome under all guard combinations, so one walked
                        // combination stands for the others; a row with guards needs its own walk.
                        for (std::uint8_t other = 0; other < desk_table::kGuardCombinations && row->need == 0 && row->deny == 0; ++other)
                            same = same || walked.count(cellName(tab, p, pl, n, other));
                        if (!same) missing.push_back(cell);
                    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " cells never walked, the first: " << (missing.empty() ? "" : missing[0]);
    // The summary names the first cell only, so the cells are also listed one by one, up to 400 to
    // keep the log readable when a recipe breaks.
    for (size_t i = 0; i < missing.size() && i < 400; ++i) ADD_FAILURE() << missing[i];
    // Fails if the lists or recipes are empty, when the checks inside the loop would never have
    // run.
    EXPECT_GT(runs, 0);
}

} // namespace
} // namespace vk::test
