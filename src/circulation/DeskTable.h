#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

namespace vk {

// What the loan desk does with a number, as data: for a tab in a phase, a number ended in
// a place and naming something, the reading the desk takes. The flow finds the row of its
// state and carries the reading out; every cell of (tab, phase, place, names) has a row.

// The phases of the two tabs. The lending tab: nothing shown; a copy that is in waits for
// its borrower; a lend or a return armed; several copies out and none chosen (the hint);
// a title shown with nothing armed; right after a refusal, a Hayır or an abandoned loan;
// the "which is meant" question up; a write under way. The return tab: nothing shown; a
// member with no loans; his loans listed, none armed; one of them armed; right after a
// refusal; asking; a write under way.
enum class DeskPhase : std::uint8_t {
    Empty,
    CopyWaiting,
    LendArmed,
    ReturnArmed,
    SeveralOut,
    ShownNothingArmed,
    AfterRefusal,
    NoLoans,
    LoansListed,
    LoanArmed,
    Asking,
    Running,
};

// Where the number was ended: typed or scanned into the book box or a member box, or a
// scanner's run begun over a confirm key or a list, or over any other control.
enum class DeskPlace : std::uint8_t { BookBox, MemberBox, ConfirmOrList, Other };

// What the number names where the desk stands. NewCard: a code of the members' range. Code:
// a 13-digit code (a label, an old card) that names a book and a member who has no card of
// the members' range; the two readings are never told apart by where it was read. OldCard:
// on the return tab, a code that names only a book with a copy out, and is the old card of
// a member given a new card. The rest are numbers a person typed into the box of her choice
// (or codes that name one record): Both, a book and a member, the book's copies all in;
// BothOut, a book with a copy out and a member. HisCopy: both, the member holding one of the
// copies the hint asks about. HisLoan: a book among the return tab's member's loans;
// HisLoanBoth: that, and a member too.
enum class DeskNamed : std::uint8_t {
    NewCard,
    Book,
    Member,
    Both,
    BothOut,
    HisCopy,
    HisLoan,
    HisLoanBoth,
    Nothing,
    TooLong,
    Code,
    OldCard,
};

// The reading taken. Book, Member: the number is that record, read on the tab as such.
// Loan: his loan's return is armed. Ask: which is meant. NotFound: the tab's look-up says it
// names nothing. TooLong: refused before any look-up. Ignore: nothing (no number arrives
// while a question or a write is under way).
enum class DeskReading : std::uint8_t { Book, Member, Loan, Ask, NotFound, TooLong, Ignore };

// What a row arms: what Enter, F12 or the confirm key will then write.
//   Same: nothing reaches the desk, what was armed stays armed.
//   Nothing: nothing is armed on the tab shown afterwards (asked, refused, not found).
//   BookReturn: the book read is shown on the lending tab; the return of its first listed
//     copy when that copy is out and no other is, else nothing.
//   LendTo: a lend to the member read: the copy chosen when it is in, else the first that
//     is in; the return of the copy he holds when he holds one of the title's; with no title
//     shown or no copy in, the return tab shows him and arms his first loan.
//   HolderReturn: the return of the copy the member read holds.
//   HisLoan: the return of the return tab's member's loan of the book read.
//   FirstLoan: the member read on the return tab, his first loan armed.
enum class DeskArms : std::uint8_t { Same, Nothing, BookReturn, LendTo, HolderReturn, HisLoan, FirstLoan };

// The phase that follows. Same: the phase before. Asking. Emptied: the tab shown is reset.
// ByBook: what the book read shows on the lending tab (ReturnArmed, CopyWaiting or
// SeveralOut). ByMember: what the member read leads to (LendArmed or ReturnArmed on the
// lending tab; on the return tab LoanArmed, or NoLoans for a member with none).
// ReturnArmed, LoanArmed: those phases.
enum class DeskNext : std::uint8_t { Same, Asking, Emptied, ByBook, ByMember, ReturnArmed, LoanArmed };

template <typename E>
constexpr std::uint32_t bitsOf(std::initializer_list<E> values)
{
    std::uint32_t b = 0;
    for (E v : values) b |= 1u << unsigned(v);
    return b;
}

struct DeskRow {
    int tab; // -1: either
    std::uint32_t phases;
    std::uint32_t places;
    std::uint32_t named;
    DeskReading reading;
    DeskArms arms;
    DeskNext next;

    bool covers(int t, DeskPhase p, DeskPlace pl, DeskNamed n) const
    {
        return (tab < 0 || tab == t) && (phases >> unsigned(p) & 1u) && (places >> unsigned(pl) & 1u) &&
               (named >> unsigned(n) & 1u);
    }
};

namespace desk_table {

std::span<const DeskRow> rows();
// The first row covering the cell, or null for a cell nobody wrote.
const DeskRow* find(int tab, DeskPhase phase, DeskPlace place, DeskNamed named);

// The cells of each tab.
std::span<const DeskPhase> phasesOf(int tab);
std::span<const DeskPlace> placesOf(int tab);
std::span<const DeskNamed> namedOf(int tab);

const char* name(DeskPhase p);
const char* name(DeskPlace p);
const char* name(DeskNamed n);
const char* name(DeskReading r);
const char* name(DeskArms a);
const char* name(DeskNext n);

} // namespace desk_table
} // namespace vk
