#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>

namespace vk {

// What the loan desk does with a number, as data. For a tab in a phase, a number ended in a
// place, naming something, under the guards that hold there, one row names the one outcome
// the desk carries out, what Enter will then write, and the phase that follows. The flow
// finds the row and dispatches on its outcome; every cell has a row.

// The phases of the two tabs. The lending tab: nothing shown; a copy that is in waits for
// its borrower; a lend or a return armed; several copies out and none chosen; a title shown
// with nothing armed; right after a refusal, a Hayır or an abandoned loan; the "which is
// meant" question up; a write under way. The return tab: nothing shown; a member with no
// loans; his loans listed, none armed; one of them armed; right after a refusal; asking; a
// write under way.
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

// Where the number came from: typed into the book box or a member box (the box of the
// librarian's choice says what she typed), or read by a scanner, wherever its keys landed
// (a code is a code in any box).
enum class DeskPlace : std::uint8_t { BookBox, MemberBox, Scan };

// What the number names where the desk stands.
//   NewCard: a card of the members' range (its member; never a book).
//   Book, Member: that record alone.
//   Both: a book whose copies are all in, and a member; BothOut: a book with a copy out,
//     and a member (a typed number stored by both; a scan of such a code is a Code).
//   HisLoan: a book among the return tab's member's loans; HisLoanBoth: that, and a member.
//   TwoBooks: typed digits that are one book's label and another book's stored number.
//   Code: a printed 13-digit code that is a book's label and the old card of a member who
//     may still hold one.
//   OldCard: on the return tab, a code that names only a book with a copy out and is the
//     old card of a member given a new card who may still hold the old one.
//   Nothing, TooLong (longer than any number: nothing looked up).
enum class DeskNamed : std::uint8_t {
    NewCard,
    Book,
    Member,
    Both,
    BothOut,
    HisLoan,
    HisLoanBoth,
    TwoBooks,
    Code,
    OldCard,
    Nothing,
    TooLong,
};

// The guards of a number's reading. "The pupil" is the member the number names where it is
// read as a member, else the pupil in front of the desk (the card read last, until a write,
// Esc or another card); "the title" is the book it names where it is read as a book, else
// the title the lending tab shows.
//   Front: there is a pupil. Holds: he holds a copy of the title. CopyIn: a copy of the
//   title is in.
enum class DeskGuard : std::uint8_t { Front, Holds, CopyIn };

// What the desk does.
//   Ignore: nothing (a question or a write is under way).
//   TooLong: refused by name, nothing looked up.
//   Ask: which record is meant, both named. AskWhichBook: which of the two books.
//   NoBook, NoMember: "Kitap Bulunamadı", "Üye Kaydı Bulunamadı", and the tab shown emptied.
//   ShowBook: with no pupil in front, the title on the lending tab with its first copy
//     chosen: a copy out has its holder named and its return armed; several out, none
//     chosen; a copy in waits for its borrower.
//   FrontsReturn: the title on the lending tab, the pupil's copy chosen, its return armed.
//   LendToFront: the title on the lending tab, a copy that is in (the chosen one when it
//     is in, else the first) armed to be lent to the pupil.
//   NoneInForFront: the title and its holders shown with the pupil, nothing armed.
//   ToReturnDesk: the member read on the lending tab with no title shown (or right after a
//     refusal, the title being the refused pupil's): the return tab shows him.
//   OnReturnTab: the return tab shows the member read, his first loan proposed.
//   HisLoan: the return tab member's loan of the book read, armed.
enum class DeskOutcome : std::uint8_t {
    Ignore,
    TooLong,
    Ask,
    AskWhichBook,
    NoBook,
    NoMember,
    ShowBook,
    FrontsReturn,
    LendToFront,
    NoneInForFront,
    ToReturnDesk,
    OnReturnTab,
    HisLoan,
};

// What Enter writes afterwards, on the tab shown then.
//   Same: what it wrote before. Nothing.
//   FrontsLoan: the return of the pupil's loan of the title.
//   LendToFront: a loan of a copy of the title that was in, to the pupil.
//   HoldersReturn: the return of the first listed copy's loan (its holder named), when that
//     copy is out and no other copy is; nothing otherwise.
//   FirstLoan: the return of the member's first loan, when he has one.
//   HisLoan: the return of the return tab member's loan of the title.
enum class DeskWrites : std::uint8_t { Same, Nothing, FrontsLoan, LendToFront, HoldersReturn, FirstLoan, HisLoan };

// The phase that follows, on the tab shown then.
//   Same; Asking; Emptied: the tab shown empty.
//   ByBook: ReturnArmed, SeveralOut or CopyWaiting, as the title's first copy leads.
//   ReturnArmed; LendArmed; NothingArmed: ShownNothingArmed or SeveralOut (several out).
//   ByMember: on the return tab LoanArmed, or NoLoans for a member without loans.
//   LoanArmed.
enum class DeskNext : std::uint8_t { Same, Asking, Emptied, ByBook, ReturnArmed, LendArmed, NothingArmed, ByMember, LoanArmed };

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
    std::uint8_t need; // guards that must hold
    std::uint8_t deny; // guards that must not
    DeskOutcome outcome;
    DeskWrites writes;
    DeskNext next;

    bool covers(int t, DeskPhase p, DeskPlace pl, DeskNamed n, std::uint8_t guards) const
    {
        return (tab < 0 || tab == t) && (phases >> unsigned(p) & 1u) && (places >> unsigned(pl) & 1u) &&
               (named >> unsigned(n) & 1u) && (guards & need) == need && (guards & deny) == 0;
    }
};

namespace desk_table {

std::span<const DeskRow> rows();
// The first row covering the cell, or null for a cell nobody wrote.
const DeskRow* find(int tab, DeskPhase phase, DeskPlace place, DeskNamed named, std::uint8_t guards);

// The cells of each tab.
std::span<const DeskPhase> phasesOf(int tab);
std::span<const DeskPlace> placesOf(int tab);
std::span<const DeskNamed> namedOf(int tab);
constexpr std::uint8_t kGuardCombinations = 8;

const char* name(DeskPhase p);
const char* name(DeskPlace p);
const char* name(DeskNamed n);
const char* name(DeskOutcome o);
const char* name(DeskWrites w);
const char* name(DeskNext n);
// "Front+Holds", "-" for none.
const char* guardsName(std::uint8_t guards);

} // namespace desk_table
} // namespace vk
