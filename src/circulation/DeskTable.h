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

// What the number names where the desk stands. NewCard: a code of the members' range. Both:
// a book and a member, the book's copies all in; BothOut: a book with a copy out and a
// member, so the two readings would write different things. HisCopy: both, the member
// holding one of the copies the hint asks about. HisLoan: a book among the return tab's
// member's loans; HisLoanBoth: that, and a member too.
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
};

// The reading taken. Book, Member: the number is that record, read on the tab as such.
// Loan: his loan's return is armed. Ask: which is meant. NotFound: the tab's look-up says it
// names nothing. TooLong: refused before any look-up. Ignore: nothing (no number arrives
// while a question or a write is under way).
enum class DeskReading : std::uint8_t { Book, Member, Loan, Ask, NotFound, TooLong, Ignore };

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

} // namespace desk_table
} // namespace vk
