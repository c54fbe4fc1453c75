// The desk's table over every cell: for each tab, phase, place and what a number names, the
// flow is brought to that phase, given that number there, and what it arms, the phase it
// goes to and what it says are checked: against what a librarian expects, against what the
// cell's row of the table declares, and against the record the number named. A library
// whose books and members share numbers, and whose members hold loans.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <map>
#include "circulation/DeskFlow.h"
#include "DeskLibrary.h"

namespace vk {
namespace {

using Ph = DeskPhase;
using Pl = DeskPlace;
using N = DeskNamed;

using namespace desk_library;

// Members who hold loans: a member read on the return tab arms his first loan, so a cell
// that reads a number as a member it should not would arm that loan.
const DeskTitle ince = title(13, "İnce Memed", {out(131, 1301, 12, "Selin Kaya")});
const DeskMember selinHolds{12, QStringLiteral("12"), QStringLiteral("Selin Kaya"), {loan(1301, 131, ince)}};
const DeskMember umut{17, QStringLiteral("17"), QStringLiteral("Umut Şen"), {}};
// A pupil given a card of the members' range; his old card is the label of Sinekli Bakkal.
const DeskMember mert{4, QStringLiteral("4"), QStringLiteral("Mert Can"), {loan(1402, 142, saatler)}};

DeskNames names(const DeskTitle* t, const DeskMember* m, bool newCard = false)
{
    DeskNames n;
    n.text = QStringLiteral("n"); // a number a person typed
    n.newCard = newCard;
    if (t) {
        n.book = Found::One;
        n.title = *t;
    }
    if (m) {
        n.member = Found::One;
        n.person = *m;
    }
    return n;
}

// A number for each thing it may name. Where the desk stands decides whether it names
// that there (Both and BothOut differ in their book; HisCopy and HisLoan need the holder).
DeskNames numberNaming(N what)
{
    switch (what) {
    case N::NewCard: return names(nullptr, &selinHolds, true);
    case N::Book: return names(&yaban, nullptr);
    case N::Member: return names(nullptr, &selinHolds);
    case N::Both: return names(&yaban, &selinHolds);
    case N::BothOut: return names(&sinekli, &selinHolds);
    case N::HisCopy: return names(&sinekli, &deniz); // Deniz holds a copy of Kırmızı Başlıklı Kız
    case N::HisLoan: return names(&saatler, nullptr); // a book Burak holds
    case N::HisLoanBoth: return names(&saatler, &selinHolds);
    case N::Nothing: return names(nullptr, nullptr);
    case N::TooLong: {
        DeskNames n = names(nullptr, nullptr);
        n.text = QStringLiteral("12345678901234");
        n.tooLong = true;
        return n;
    }
    case N::Code: { // Selin's old card, the label of book 12
        DeskNames n = names(&kirmizi, &selinHolds);
        n.text = QStringLiteral("0000000000123");
        return n;
    }
    case N::OldCard: { // Mert's old card, the label of book 4, out
        DeskNames n = names(&sinekli, nullptr);
        n.text = QStringLiteral("0000000000048");
        n.oldCardOf = mert.id;
        n.person = mert;
        return n;
    }
    }
    return {};
}

DeskEvent enterOn(DeskFocus where) { return DeskEvent::keyPress(Qt::Key_Return, {}, {}, where); }
DeskEvent bookBox(const DeskTitle& t) { return DeskEvent::number(DeskBox::Book, names(&t, nullptr), false, true); }
DeskEvent memberBox(DeskBox box, const DeskMember& m) { return DeskEvent::number(box, names(nullptr, &m), false, true); }
DeskEvent codeIn(DeskBox box, const DeskNames& n) { return DeskEvent::number(box, n, true, true); }

// Each phase of each tab, reached from a new opening by what a librarian does.
std::vector<DeskEvent> reach(int tab, Ph phase)
{
    using E = DeskEvent;
    if (tab == 0) {
        switch (phase) {
        case Ph::Empty: return {};
        case Ph::CopyWaiting: return {bookBox(yaban)};
        case Ph::LendArmed: return {bookBox(yaban), memberBox(DeskBox::Member0, selinHolds)};
        case Ph::ReturnArmed: return {bookBox(sinekli)};
        case Ph::SeveralOut: return {bookBox(kirmizi)};
        case Ph::ShownNothingArmed:
            return {bookBox(sinekli), E::outcome(DeskAction::Extend, 0, true), E::reloaded(DeskBox::Book, names(&sinekli, nullptr))};
        case Ph::AfterRefusal:
            return {bookBox(yaban), memberBox(DeskBox::Member0, selinHolds), enterOn(DeskFocus::Confirm0),
                    E::outcome(DeskAction::Lend, 0, false)};
        case Ph::Asking: return {bookBox(yaban), codeIn(DeskBox::Book, numberNaming(N::Code))};
        case Ph::Running: return {bookBox(sinekli), enterOn(DeskFocus::Confirm0)};
        default: break;
        }
    } else {
        const E shown = E::tabShown(1), his = memberBox(DeskBox::Member1, burak);
        switch (phase) {
        case Ph::Empty: return {shown};
        case Ph::NoLoans: return {shown, memberBox(DeskBox::Member1, umut)};
        case Ph::LoansListed: return {shown, his, E::outcome(DeskAction::Extend, 1, false)};
        case Ph::LoanArmed: return {shown, his};
        case Ph::AfterRefusal: return {shown, his, enterOn(DeskFocus::Confirm1), E::outcome(DeskAction::Return, 1, false)};
        case Ph::Asking: return {shown, his, codeIn(DeskBox::Member1, numberNaming(N::Code))};
        case Ph::Running: return {shown, his, enterOn(DeskFocus::Confirm1)};
        default: break;
        }
    }
    ADD_FAILURE() << "no way to " << desk_table::name(phase);
    return {};
}

// The number ended in a place: in a box by Enter, or a scanner's run begun over the
// confirm key or over another control.
std::vector<DeskEvent> numberAt(int tab, Pl place, const DeskNames& n)
{
    const DeskBox box = tab == 1 ? DeskBox::Member1 : DeskBox::Book;
    switch (place) {
    case Pl::BookBox: return {DeskEvent::number(DeskBox::Book, n, false, true)};
    case Pl::MemberBox: return {DeskEvent::number(tab == 0 ? DeskBox::Member0 : DeskBox::Member1, n, false, true)};
    case Pl::ConfirmOrList:
        return {DeskEvent::keyPress(Qt::Key_1, {}, QStringLiteral("1"), tab == 0 ? DeskFocus::Confirm0 : DeskFocus::Confirm1),
                DeskEvent::number(box, n, true, true)};
    case Pl::Other:
        return {DeskEvent::keyPress(Qt::Key_1, {}, QStringLiteral("1"), DeskFocus::Other, true), DeskEvent::number(box, n, true, true)};
    }
    return {};
}

QString armedOn(const DeskFlow& f, int tab)
{
    const DeskState& s = f.state();
    if (!s.armed[size_t(tab)]) return QStringLiteral("-");
    const DeskPending& p = s.pending[size_t(tab)];
    return p.kind == Armed::Lend ? QStringLiteral("lend c%1 m%2").arg(p.copyId).arg(p.memberId)
                                 : QStringLiteral("return l%1").arg(p.loanId);
}

constexpr std::uint32_t kAll = ~0u;
constexpr std::uint32_t ph(std::initializer_list<Ph> v) { return bitsOf(v); }
constexpr std::uint32_t pl(std::initializer_list<Pl> v) { return bitsOf(v); }
constexpr std::uint32_t nm(std::initializer_list<N> v) { return bitsOf(v); }
constexpr std::uint32_t kScan = bitsOf({Pl::ConfirmOrList, Pl::Other});
constexpr std::uint32_t kReady0 = ~bitsOf({Ph::Asking, Ph::Running});
// Phases where a title with no copy in for a new borrower is shown.
constexpr std::uint32_t kNoCopyIn = bitsOf({Ph::ReturnArmed, Ph::SeveralOut, Ph::ShownNothingArmed});
constexpr std::uint32_t kCopyIn = bitsOf({Ph::CopyWaiting, Ph::LendArmed, Ph::AfterRefusal});
constexpr std::uint32_t kLendable = bitsOf({Ph::CopyWaiting, Ph::LendArmed});
constexpr std::uint32_t kBurak = bitsOf({Ph::LoansListed, Ph::LoanArmed, Ph::AfterRefusal});

const char* const kSame = "same";
const char* const kAsk = "?";
const char* const kLong = "long";

// What a librarian expects in each cell, written apart from the desk's own rows. The first
// row that covers a cell is its expectation.
struct Expect {
    int tab;
    std::uint32_t phases, places, named;
    const char* armed;  // on the tab shown afterwards; "same": as before
    int shownTab;       // the tab shown afterwards
    std::optional<Ph> next; // its phase; none: the same as before
    const char* said;   // "": nothing; "?": which is meant; "long": refused for its length
};

const Expect kExpect[] = {
    // No number reaches a tab with a question or a write under way.
    {0, ph({Ph::Asking, Ph::Running}), kAll, kAll, kSame, 0, {}, ""},
    {1, ph({Ph::Asking, Ph::Running}), kAll, kAll, kSame, 1, {}, ""},
    {0, kAll, kAll, nm({N::TooLong}), "-", 0, {}, kLong},
    {1, kAll, kAll, nm({N::TooLong}), "-", 1, {}, kLong},
    // A printed code that is a book's label and a pupil's old card: asked, whatever the
    // phase, box or tab; on the return tab, so is the old card of a pupil given a new one
    // where it is the label of a book that is out.
    {0, kAll, kAll, nm({N::Code}), "-", 0, Ph::Asking, kAsk},
    {1, kAll, kAll, nm({N::Code, N::OldCard}), "-", 1, Ph::Asking, kAsk},

    // The lending tab.
    // A member (a new card wherever it lands): a copy in is lent to her; with none in for
    // her she goes to the return tab, her first loan armed.
    // Right after a refusal the title left on the desk is the refused pupil's: the next
    // pupil's card is his own turn, never a lend of that title.
    {0, kLendable, kAll, nm({N::NewCard}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, pl({Pl::MemberBox}), nm({N::Member, N::Both}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, pl({Pl::MemberBox}), nm({N::BothOut}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, kScan, nm({N::Member}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kAll, kAll, nm({N::NewCard}), "return l1301", 1, Ph::LoanArmed, ""},
    {0, kAll, pl({Pl::MemberBox}), nm({N::Member, N::Both}), "return l1301", 1, Ph::LoanArmed, ""},
    {0, kAll, kScan, nm({N::Member}), "return l1301", 1, Ph::LoanArmed, ""},
    // The hint asks for a pupil's card: Deniz holds a copy, so his card is his return.
    {0, ph({Ph::SeveralOut}), kAll, nm({N::HisCopy}), "return l1202", 0, Ph::ReturnArmed, ""},
    // The book box takes a book; a book out arms its return.
    {0, ph({Ph::AfterRefusal}), pl({Pl::BookBox}), nm({N::BothOut}), "-", 0, Ph::Asking, kAsk},
    {0, kAll, pl({Pl::BookBox}), nm({N::Book, N::Both}), "-", 0, Ph::CopyWaiting, ""},
    {0, kAll, pl({Pl::BookBox}), nm({N::BothOut}), "return l201", 0, Ph::ReturnArmed, ""},
    {0, kAll, pl({Pl::BookBox}), nm({N::Member, N::Nothing}), "-", 0, Ph::Empty, "Kitap Bulunamadı"},
    // A member box where a member would go to the return tab and the book is out: asked.
    {0, ph({Ph::Empty, Ph::AfterRefusal}) | kNoCopyIn, pl({Pl::MemberBox}), nm({N::BothOut}), "-", 0, Ph::Asking, kAsk},
    {0, ph({Ph::Empty}), pl({Pl::MemberBox}), nm({N::Book, N::Nothing}), "-", 1, Ph::Empty, "Üye Kaydı Bulunamadı"},
    {0, kAll, pl({Pl::MemberBox}), nm({N::Book, N::Nothing}), "-", 0, Ph::Empty, "Üye Kaydı Bulunamadı"},
    // A scan where the desk expects neither.
    {0, kAll, kScan, nm({N::Book}), "-", 0, Ph::CopyWaiting, ""},
    {0, kAll, kScan, nm({N::Both, N::BothOut}), "-", 0, Ph::Asking, kAsk},
    {0, kAll, kScan, nm({N::Nothing}), "-", 0, Ph::Empty, "Kitap Bulunamadı"},

    // The return tab (Burak has Kırmızı Başlıklı Kız and Saatleri Ayarlama Enstitüsü).
    {1, kBurak, kAll, nm({N::HisLoan}), "return l1401", 1, Ph::LoanArmed, ""},
    {1, kBurak, pl({Pl::MemberBox}), nm({N::HisLoanBoth}), "-", 1, Ph::Asking, kAsk},
    {1, kBurak, kScan, nm({N::HisLoanBoth}), "return l1401", 1, Ph::LoanArmed, ""},
    {1, ph({Ph::Empty, Ph::AfterRefusal}), pl({Pl::MemberBox}), nm({N::BothOut}), "-", 1, Ph::Asking, kAsk},
    {1, kAll, pl({Pl::MemberBox}), nm({N::NewCard, N::Member, N::Both, N::BothOut}), "return l1301", 1, Ph::LoanArmed, ""},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Book}), "-", 0, Ph::CopyWaiting, ""},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Nothing}), "-", 1, Ph::Empty, "Üye Kaydı Bulunamadı"},
    {1, kAll, kScan, nm({N::NewCard, N::Member}), "return l1301", 1, Ph::LoanArmed, ""},
    {1, kAll, kScan, nm({N::Both, N::BothOut}), "-", 1, Ph::Asking, kAsk},
    {1, kAll, kScan, nm({N::Book}), "-", 0, Ph::CopyWaiting, ""},
    {1, kAll, kScan, nm({N::Nothing}), "-", 1, Ph::Empty, "Üye Kaydı Bulunamadı"},
};

const Expect* expectationOf(int tab, Ph p, Pl place, N what)
{
    for (const Expect& x : kExpect)
        if (x.tab == tab && (x.phases >> unsigned(p) & 1u) && (x.places >> unsigned(place) & 1u) &&
            (x.named >> unsigned(what) & 1u))
            return &x;
    return nullptr;
}

QString said(const DeskStep& st)
{
    for (const DeskEffect& e : st.effects) {
        if (e.kind == DeskEffect::AskWhich) return QString::fromLatin1(kAsk);
        if (e.kind == DeskEffect::Say)
            return e.text.contains(QStringLiteral("13 karakterden uzun")) ? QString::fromLatin1(kLong) : e.text;
    }
    return {};
}

QString lendOf(qint64 copy, qint64 member) { return QStringLiteral("lend c%1 m%2").arg(copy).arg(member); }
QString returnOf(qint64 loan) { return QStringLiteral("return l%1").arg(loan); }

// What a cell's row of the table declares, worked out for the records of the cell: what is
// armed on the tab shown afterwards, that tab (-1: either, for a tab emptied) and its phase.
struct Declared {
    QString armed;
    int tab;
    Ph phase;
};

Declared declared(const DeskRow& row, const DeskFlow& before, int tab, Ph p, const DeskNames& n)
{
    using A = DeskArms;
    using X = DeskNext;
    const DeskState& s = before.state();
    const QVector<DeskCopy>& shown = s.title.copies;
    auto firstLoan = [](const DeskMember& m) {
        return m.loans.isEmpty() ? Declared{QStringLiteral("-"), 1, Ph::NoLoans} : Declared{returnOf(m.loans[0].loanId), 1, Ph::LoanArmed};
    };
    Declared d{armedOn(before, tab), tab, p};
    switch (row.arms) {
    case A::Same: break;
    case A::Nothing: d.armed = QStringLiteral("-"); break;
    case A::BookReturn: {
        const QVector<DeskCopy>& c = n.title.copies;
        const auto out = std::count_if(c.begin(), c.end(), [](const DeskCopy& x) { return x.out; });
        d = out > 1     ? Declared{QStringLiteral("-"), 0, Ph::SeveralOut}
            : c[0].out ? Declared{returnOf(c[0].loanId), 0, Ph::ReturnArmed}
                       : Declared{QStringLiteral("-"), 0, Ph::CopyWaiting};
        break;
    }
    case A::LendTo: {
        d = firstLoan(n.person);
        // Right after a refusal the title on the desk was the refused pupil's.
        if (!s.title.id || p == Ph::AfterRefusal) break;
        int lendRow = s.copyRow >= 0 && !shown[s.copyRow].out ? s.copyRow : -1;
        for (int r = 0; r < shown.size(); ++r)
            if (!shown[r].out && lendRow < 0) lendRow = r;
        if (lendRow >= 0) d = {lendOf(shown[lendRow].copyId, n.person.id), 0, Ph::LendArmed};
        for (const DeskCopy& c : shown)
            if (c.out && c.holderId == n.person.id) d = {returnOf(c.loanId), 0, Ph::ReturnArmed};
        break;
    }
    case A::HolderReturn:
        d = {QStringLiteral("?"), 0, Ph::ReturnArmed};
        for (const DeskCopy& c : shown)
            if (c.out && c.holderId == n.person.id) d.armed = returnOf(c.loanId);
        break;
    case A::HisLoan:
        d = {QStringLiteral("?"), 1, Ph::LoanArmed};
        for (const DeskLoan& l : s.member1.loans)
            if (l.titleId == n.title.id) d.armed = returnOf(l.loanId);
        break;
    case A::FirstLoan: d = firstLoan(n.person); break;
    }
    // The phase the row names must be the one its action leads to.
    switch (row.next) {
    case X::Same: EXPECT_TRUE(row.arms == A::Same || row.arms == A::Nothing); break;
    case X::Asking: d.phase = Ph::Asking; break;
    case X::Emptied: d = {QStringLiteral("-"), -1, Ph::Empty}; break;
    case X::ByBook: EXPECT_EQ(row.arms, A::BookReturn); break;
    case X::ByMember: EXPECT_TRUE(row.arms == A::LendTo || row.arms == A::FirstLoan); break;
    case X::ReturnArmed: EXPECT_EQ(d.phase, Ph::ReturnArmed); break;
    case X::LoanArmed: EXPECT_EQ(d.phase, Ph::LoanArmed); break;
    }
    return d;
}

// A lend or a return armed by a number is one of the records the number named: a lend to
// its member, the return of a loan of its book or of its member. A code that names two
// records arms nothing until the librarian says which.
bool ofTheRecordRead(const DeskPending& p, const DeskNames& n, N what)
{
    if (what == N::Code || what == N::OldCard) return false;
    const bool member = n.member == Found::One;
    if (p.kind == Armed::Lend) return member && p.memberId == n.person.id;
    for (const DeskCopy& c : n.title.copies)
        if (n.book == Found::One && c.loanId == p.loanId) return true;
    for (const DeskLoan& l : n.person.loans)
        if (member && l.loanId == p.loanId) return true;
    return false;
}

TEST(DeskTable, EveryCellIsWrittenAndDoesWhatItsRowSays)
{
    for (int tab : {0, 1}) {
        for (Ph p : desk_table::phasesOf(tab)) {
            for (Pl place : desk_table::placesOf(tab)) {
                for (N what : desk_table::namedOf(tab)) {
                    const std::string cell = std::string("tab ") + std::to_string(tab) + " " + desk_table::name(p) + " " +
                                             desk_table::name(place) + " " + desk_table::name(what);
                    SCOPED_TRACE(cell);
                    ASSERT_NE(desk_table::find(tab, p, place, what), nullptr) << "a cell nobody wrote";

                    DeskFlow flow;
                    flow.setRights({true, true, true, true});
                    flow.handle(DeskEvent::load(true));
                    for (const DeskEvent& e : reach(tab, p)) flow.handle(e);
                    ASSERT_EQ(std::string(desk_table::name(flow.phase(tab))), desk_table::name(p));
                    const DeskNames n = numberAt(tab, place, numberNaming(what)).back().names;
                    // A copy waiting for its borrower takes a scan's keys in the member box, and
                    // a holder or a loan is named only where one is shown.
                    if (p == Ph::CopyWaiting && (place == Pl::ConfirmOrList || place == Pl::Other)) continue;
                    if (flow.named(tab, n) != what) {
                        // Only a holder or a loan of the member shown depends on the phase.
                        EXPECT_TRUE(what == N::HisCopy || what == N::HisLoan || what == N::HisLoanBoth)
                            << desk_table::name(flow.named(tab, n));
                        continue;
                    }
                    const Expect* x = expectationOf(tab, p, place, what);
                    ASSERT_NE(x, nullptr) << "no expectation";

                    const QString before = armedOn(flow, tab);
                    const std::array<DeskPending, 2> pendingBefore = flow.state().pending;
                    const std::array<bool, 2> armedBefore = flow.state().armed;
                    const DeskRow& row = *desk_table::find(tab, p, place, what);
                    const Declared d = declared(row, flow, tab, p, n);
                    DeskStep st;
                    for (const DeskEvent& e : numberAt(tab, place, n)) st = flow.handle(e);
                    const int shown = flow.state().tab;
                    // What a librarian expects.
                    EXPECT_EQ(shown, x->shownTab);
                    EXPECT_EQ(armedOn(flow, shown), x->armed == kSame ? before : QString::fromUtf8(x->armed));
                    EXPECT_EQ(std::string(desk_table::name(flow.phase(shown))), desk_table::name(x->next.value_or(p)));
                    EXPECT_EQ(said(st), QString::fromUtf8(x->said));
                    // What the row declares.
                    SCOPED_TRACE(std::string("row: ") + desk_table::name(row.reading) + " " + desk_table::name(row.arms) +
                                 " " + desk_table::name(row.next));
                    if (d.tab >= 0) {
                        EXPECT_EQ(shown, d.tab);
                    }
                    EXPECT_EQ(armedOn(flow, shown), d.armed);
                    EXPECT_EQ(std::string(desk_table::name(flow.phase(shown))), desk_table::name(d.phase));
                    // Nothing newly armed, on either tab, for a record the number did not name.
                    for (int t : {0, 1}) {
                        const DeskPending& now = flow.state().pending[size_t(t)];
                        const bool armedNow = flow.state().armed[size_t(t)];
                        if (armedNow && !(armedBefore[size_t(t)] && now == pendingBefore[size_t(t)])) {
                            EXPECT_TRUE(ofTheRecordRead(now, n, what)) << "tab " << t << " arms " << armedOn(flow, t).toStdString();
                        }
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace vk
