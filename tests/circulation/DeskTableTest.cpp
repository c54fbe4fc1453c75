// The desk's table over every cell: for each tab, phase, place and what a number names, the
// flow is brought to that phase, given that number there, and what it arms, the phase it
// goes to and what it says are checked. A library whose books and members share numbers.
#include <gtest/gtest.h>
#include <map>
#include "circulation/DeskFlow.h"
#include "DeskLibrary.h"

namespace vk {
namespace {

using Ph = DeskPhase;
using Pl = DeskPlace;
using N = DeskNamed;

using namespace desk_library;

DeskNames names(const DeskTitle* t, const DeskMember* m, bool newCard = false)
{
    DeskNames n;
    n.text = QStringLiteral("n");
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
    case N::NewCard: return names(nullptr, &selin, true);
    case N::Book: return names(&yaban, nullptr);
    case N::Member: return names(nullptr, &selin);
    case N::Both: return names(&yaban, &selin);
    case N::BothOut: return names(&sinekli, &selin);
    case N::HisCopy: return names(&sinekli, &deniz); // Deniz holds a copy of Kırmızı Başlıklı Kız
    case N::HisLoan: return names(&saatler, nullptr); // a book Burak holds
    case N::HisLoanBoth: return names(&saatler, &selin);
    case N::Nothing: return names(nullptr, nullptr);
    case N::TooLong: {
        DeskNames n = names(nullptr, nullptr);
        n.text = QStringLiteral("12345678901234");
        n.tooLong = true;
        return n;
    }
    }
    return {};
}

DeskEvent enterOn(DeskFocus where) { return DeskEvent::keyPress(Qt::Key_Return, {}, {}, where); }
DeskEvent bookBox(const DeskTitle& t) { return DeskEvent::number(DeskBox::Book, names(&t, nullptr), false, true); }
DeskEvent memberBox(DeskBox box, const DeskMember& m) { return DeskEvent::number(box, names(nullptr, &m), false, true); }

// Each phase of each tab, reached from a new opening by what a librarian does.
std::vector<DeskEvent> reach(int tab, Ph phase)
{
    using E = DeskEvent;
    if (tab == 0) {
        switch (phase) {
        case Ph::Empty: return {};
        case Ph::CopyWaiting: return {bookBox(yaban)};
        case Ph::LendArmed: return {bookBox(yaban), memberBox(DeskBox::Member0, selin)};
        case Ph::ReturnArmed: return {bookBox(sinekli)};
        case Ph::SeveralOut: return {bookBox(kirmizi)};
        case Ph::ShownNothingArmed:
            return {bookBox(sinekli), E::outcome(DeskAction::Extend, 0, true), E::reloaded(DeskBox::Book, names(&sinekli, nullptr))};
        case Ph::AfterRefusal:
            return {bookBox(yaban), memberBox(DeskBox::Member0, selin), enterOn(DeskFocus::Confirm0),
                    E::outcome(DeskAction::Lend, 0, false)};
        case Ph::Asking: return {bookBox(yaban), E::number(DeskBox::Book, names(&kirmizi, &selin), true, true)};
        case Ph::Running: return {bookBox(sinekli), enterOn(DeskFocus::Confirm0)};
        default: break;
        }
    } else {
        const E shown = E::tabShown(1), his = memberBox(DeskBox::Member1, burak);
        switch (phase) {
        case Ph::Empty: return {shown};
        case Ph::NoLoans: return {shown, memberBox(DeskBox::Member1, selin)};
        case Ph::LoansListed: return {shown, his, E::outcome(DeskAction::Extend, 1, false)};
        case Ph::LoanArmed: return {shown, his};
        case Ph::AfterRefusal: return {shown, his, enterOn(DeskFocus::Confirm1), E::outcome(DeskAction::Return, 1, false)};
        case Ph::Asking: return {shown, his, E::number(DeskBox::Member1, names(&saatler, &selin), false, true)};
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

    // The lending tab.
    // A member (a new card wherever it lands): a copy in is lent to her; with none in for
    // her she goes to the return tab (Selin has no loans).
    // Right after a refusal the title left on the desk is the refused pupil's: the next
    // pupil's card is his own turn, never a lend of that title.
    {0, kLendable, kAll, nm({N::NewCard}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, pl({Pl::MemberBox}), nm({N::Member, N::Both}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, pl({Pl::MemberBox}), nm({N::BothOut}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kLendable, kScan, nm({N::Member}), "lend c11 m12", 0, Ph::LendArmed, ""},
    {0, kAll, kAll, nm({N::NewCard}), "-", 1, Ph::NoLoans, ""},
    {0, kAll, pl({Pl::MemberBox}), nm({N::Member, N::Both}), "-", 1, Ph::NoLoans, ""},
    {0, kAll, kScan, nm({N::Member}), "-", 1, Ph::NoLoans, ""},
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
    {1, kAll, pl({Pl::MemberBox}), nm({N::NewCard, N::Member, N::Both, N::BothOut}), "-", 1, Ph::NoLoans, ""},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Book}), "-", 0, Ph::CopyWaiting, ""},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Nothing}), "-", 1, Ph::Empty, "Üye Kaydı Bulunamadı"},
    {1, kAll, kScan, nm({N::NewCard, N::Member}), "-", 1, Ph::NoLoans, ""},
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
                    DeskStep st;
                    for (const DeskEvent& e : numberAt(tab, place, n)) st = flow.handle(e);
                    const int shown = flow.state().tab;
                    EXPECT_EQ(shown, x->shownTab);
                    EXPECT_EQ(armedOn(flow, shown), x->armed == kSame ? before : QString::fromUtf8(x->armed));
                    EXPECT_EQ(std::string(desk_table::name(flow.phase(shown))), desk_table::name(x->next.value_or(p)));
                    EXPECT_EQ(said(st), QString::fromUtf8(x->said));
                }
            }
        }
    }
}

} // namespace
} // namespace vk
