#include "circulation/DeskTable.h"
#include <array>
#include <vector>

namespace vk {
namespace {

using P = DeskPhase;
using Pl = DeskPlace;
using N = DeskNamed;
using R = DeskReading;

constexpr std::uint32_t kAll = ~0u;

constexpr std::uint32_t ph(std::initializer_list<P> v) { return bitsOf(v); }
constexpr std::uint32_t pl(std::initializer_list<Pl> v) { return bitsOf(v); }
constexpr std::uint32_t nm(std::initializer_list<N> v) { return bitsOf(v); }
constexpr std::uint32_t except(std::initializer_list<P> v) { return ~bitsOf(v); }

using A = DeskArms;
using X = DeskNext;

const std::uint32_t kScan = pl({Pl::ConfirmOrList, Pl::Other});

// First matching row wins. Each row says how the number is read, what Enter will then write
// and the phase that follows.
const std::vector<DeskRow> kRows{
    // A question or a write is up: no number reaches the desk.
    {-1, ph({P::Asking, P::Running}), kAll, kAll, R::Ignore, A::Same, X::Same},
    {-1, kAll, kAll, nm({N::TooLong}), R::TooLong, A::Nothing, X::Same},
    // A card of the members' range is its member in every box and phase.
    {0, kAll, kAll, nm({N::NewCard}), R::Member, A::LendTo, X::ByMember},
    {1, kAll, kAll, nm({N::NewCard}), R::Member, A::FirstLoan, X::ByMember},
    // A code that is a book's label and a member's old card is asked about wherever it is
    // read: neither the box nor the phase tells which the pupil held out.
    {-1, kAll, kAll, nm({N::Code}), R::Ask, A::Nothing, X::Asking},
    // On the return tab, whose box takes a pupil's card, so is the old card of a pupil given a
    // new one where it is also the label of a book that is out.
    {1, kAll, kAll, nm({N::OldCard}), R::Ask, A::Nothing, X::Asking},

    // The lending tab.
    // The hint asks for a pupil's card: a member who holds one of the copies is that member.
    {0, ph({P::SeveralOut}), kAll, nm({N::HisCopy}), R::Member, A::HolderReturn, X::ReturnArmed},
    // A holder is named only while the hint shows.
    {0, except({P::SeveralOut}), kAll, nm({N::HisCopy}), R::Ignore, A::Same, X::Same},
    // Right after a refusal the next pupil may hold out a card: a book that is out and a
    // member would write different things.
    {0, ph({P::AfterRefusal}), pl({Pl::BookBox}), nm({N::BothOut}), R::Ask, A::Nothing, X::Asking},
    // The book box takes a book.
    {0, kAll, pl({Pl::BookBox}), nm({N::Book, N::Both, N::BothOut}), R::Book, A::BookReturn, X::ByBook},
    {0, kAll, pl({Pl::BookBox}), nm({N::Member, N::Nothing}), R::NotFound, A::Nothing, X::Emptied},
    // The member box names the borrower of a copy that is in; elsewhere (and right after a
    // refusal, when the title left on the desk was the refused pupil's) a member taken there
    // goes to the return tab's first look-up, which arms his first loan, while the book
    // reading would arm the book's return.
    {0, ph({P::Empty, P::ReturnArmed, P::SeveralOut, P::ShownNothingArmed, P::AfterRefusal}), pl({Pl::MemberBox}),
     nm({N::BothOut}), R::Ask, A::Nothing, X::Asking},
    // The member box takes a member.
    {0, kAll, pl({Pl::MemberBox}), nm({N::Member, N::Both, N::BothOut}), R::Member, A::LendTo, X::ByMember},
    {0, kAll, pl({Pl::MemberBox}), nm({N::Book, N::Nothing}), R::Member, A::Nothing, X::Emptied},
    // A scan over a confirm key, a list or another control: the desk expects neither.
    {0, kAll, kScan, nm({N::Book}), R::Book, A::BookReturn, X::ByBook},
    {0, kAll, kScan, nm({N::Member}), R::Member, A::LendTo, X::ByMember},
    {0, kAll, kScan, nm({N::Both, N::BothOut}), R::Ask, A::Nothing, X::Asking},
    {0, kAll, kScan, nm({N::Nothing}), R::NotFound, A::Nothing, X::Emptied},

    // The return tab.
    // The book his member brings is his loan; typed into the member box it may be a card too.
    {1, kAll, pl({Pl::MemberBox}), nm({N::HisLoanBoth}), R::Ask, A::Nothing, X::Asking},
    {1, kAll, pl({Pl::MemberBox}), nm({N::HisLoan}), R::Loan, A::HisLoan, X::LoanArmed},
    {1, kAll, kScan, nm({N::HisLoan, N::HisLoanBoth}), R::Loan, A::HisLoan, X::LoanArmed},
    // The tab's first look-up and the one right after a refusal arm his first loan: a book
    // that is out and a member would write different things.
    {1, ph({P::Empty, P::AfterRefusal}), pl({Pl::MemberBox}), nm({N::BothOut}), R::Ask, A::Nothing, X::Asking},
    // A number that names only a book (a label, or the old card of a pupil given a new one
    // whose book is in) is the book the pupil brings: it is shown on the lending tab, its
    // return armed when out.
    {1, kAll, pl({Pl::MemberBox}), nm({N::Book}), R::Book, A::BookReturn, X::ByBook},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Member, N::Both, N::BothOut}), R::Member, A::FirstLoan, X::ByMember},
    {1, kAll, pl({Pl::MemberBox}), nm({N::Nothing}), R::Member, A::Nothing, X::Emptied},
    {1, kAll, kScan, nm({N::Book}), R::Book, A::BookReturn, X::ByBook},
    {1, kAll, kScan, nm({N::Member}), R::Member, A::FirstLoan, X::ByMember},
    {1, kAll, kScan, nm({N::Both, N::BothOut}), R::Ask, A::Nothing, X::Asking},
    {1, kAll, kScan, nm({N::Nothing}), R::NotFound, A::Nothing, X::Emptied},
};

constexpr std::array kPhases0{P::Empty,       P::CopyWaiting,       P::LendArmed,    P::ReturnArmed, P::SeveralOut,
                              P::ShownNothingArmed, P::AfterRefusal, P::Asking,      P::Running};
constexpr std::array kPhases1{P::Empty, P::NoLoans, P::LoansListed, P::LoanArmed, P::AfterRefusal, P::Asking, P::Running};
constexpr std::array kPlaces0{Pl::BookBox, Pl::MemberBox, Pl::ConfirmOrList, Pl::Other};
constexpr std::array kPlaces1{Pl::MemberBox, Pl::ConfirmOrList, Pl::Other};
constexpr std::array kNamed0{N::NewCard, N::Book,    N::Member,  N::Both, N::BothOut,
                             N::HisCopy, N::Nothing, N::TooLong, N::Code};
constexpr std::array kNamed1{N::NewCard, N::Book,        N::Member,  N::Both,    N::BothOut, N::HisLoan,
                             N::HisLoanBoth, N::Nothing, N::TooLong, N::Code,    N::OldCard};

} // namespace

namespace desk_table {

std::span<const DeskRow> rows() { return kRows; }

const DeskRow* find(int tab, DeskPhase phase, DeskPlace place, DeskNamed named)
{
    for (const DeskRow& r : kRows)
        if (r.covers(tab, phase, place, named)) return &r;
    return nullptr;
}

std::span<const DeskPhase> phasesOf(int tab) { return tab == 0 ? std::span<const DeskPhase>(kPhases0) : kPhases1; }
std::span<const DeskPlace> placesOf(int tab) { return tab == 0 ? std::span<const DeskPlace>(kPlaces0) : kPlaces1; }
std::span<const DeskNamed> namedOf(int tab) { return tab == 0 ? std::span<const DeskNamed>(kNamed0) : kNamed1; }

const char* name(DeskPhase p)
{
    static const char* const n[] = {"Empty",      "CopyWaiting", "LendArmed", "ReturnArmed", "SeveralOut", "ShownNothingArmed",
                                    "AfterRefusal", "NoLoans",   "LoansListed", "LoanArmed", "Asking",     "Running"};
    return n[int(p)];
}

const char* name(DeskPlace p)
{
    static const char* const n[] = {"BookBox", "MemberBox", "ConfirmOrList", "Other"};
    return n[int(p)];
}

const char* name(DeskNamed v)
{
    static const char* const n[] = {"NewCard", "Book",    "Member",      "Both",    "BothOut",
                                    "HisCopy", "HisLoan", "HisLoanBoth", "Nothing", "TooLong", "Code", "OldCard"};
    return n[int(v)];
}

const char* name(DeskReading r)
{
    static const char* const n[] = {"Book", "Member", "Loan", "Ask", "NotFound", "TooLong", "Ignore"};
    return n[int(r)];
}

const char* name(DeskArms a)
{
    static const char* const n[] = {"Same", "Nothing", "BookReturn", "LendTo", "HolderReturn", "HisLoan", "FirstLoan"};
    return n[int(a)];
}

const char* name(DeskNext x)
{
    static const char* const n[] = {"Same", "Asking", "Emptied", "ByBook", "ByMember", "ReturnArmed", "LoanArmed"};
    return n[int(x)];
}

} // namespace desk_table
} // namespace vk
