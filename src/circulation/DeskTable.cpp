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

const std::uint32_t kScan = pl({Pl::ConfirmOrList, Pl::Other});
const std::uint32_t kOrdinary = nm({N::Book, N::Member, N::Both, N::BothOut, N::Nothing});

// First matching row wins.
const std::vector<DeskRow> kRows{
    // A question or a write is up: no number reaches the desk.
    {-1, ph({P::Asking, P::Running}), kAll, kAll, R::Ignore},
    {-1, kAll, kAll, nm({N::TooLong}), R::TooLong},
    // A card of the members' range is its member in every box and phase.
    {-1, kAll, kAll, nm({N::NewCard}), R::Member},

    // The lending tab.
    // The hint asks for a pupil's card: a member who holds one of the copies is that member.
    {0, ph({P::SeveralOut}), kAll, nm({N::HisCopy}), R::Member},
    // A holder is named only while the hint shows.
    {0, except({P::SeveralOut}), kAll, nm({N::HisCopy}), R::Ignore},
    // Right after a refusal the next pupil may hold out a card: a book that is out and a
    // member would write different things.
    {0, ph({P::AfterRefusal}), pl({Pl::BookBox}), nm({N::BothOut}), R::Ask},
    // The book box takes a book.
    {0, kAll, pl({Pl::BookBox}), kOrdinary, R::Book},
    // The member box names the borrower of a copy that is in; elsewhere (and right after a
    // refusal, when the title left on the desk was the refused pupil's) a member taken there
    // goes to the return tab's first look-up, which arms his first loan, while the book
    // reading would arm the book's return.
    {0, ph({P::Empty, P::ReturnArmed, P::SeveralOut, P::ShownNothingArmed, P::AfterRefusal}), pl({Pl::MemberBox}),
     nm({N::BothOut}), R::Ask},
    // The member box takes a member.
    {0, kAll, pl({Pl::MemberBox}), kOrdinary, R::Member},
    // A scan over a confirm key, a list or another control: the desk expects neither.
    {0, kAll, kScan, nm({N::Book}), R::Book},
    {0, kAll, kScan, nm({N::Member}), R::Member},
    {0, kAll, kScan, nm({N::Both, N::BothOut}), R::Ask},
    {0, kAll, kScan, nm({N::Nothing}), R::NotFound},

    // The return tab.
    // The book his member brings is his loan; typed into the member box it may be a card too.
    {1, kAll, pl({Pl::MemberBox}), nm({N::HisLoanBoth}), R::Ask},
    {1, kAll, pl({Pl::MemberBox}), nm({N::HisLoan}), R::Loan},
    {1, kAll, kScan, nm({N::HisLoan, N::HisLoanBoth}), R::Loan},
    // The tab's first look-up and the one right after a refusal arm his first loan: a book
    // that is out and a member would write different things.
    {1, ph({P::Empty, P::AfterRefusal}), pl({Pl::MemberBox}), nm({N::BothOut}), R::Ask},
    // A number that names only a book (a label, or the old card of a pupil given a new one)
    // is the book the pupil brings: it is shown on the lending tab, its return armed when out.
    {1, kAll, pl({Pl::MemberBox}), nm({N::Book}), R::Book},
    {1, kAll, pl({Pl::MemberBox}), kOrdinary, R::Member},
    {1, kAll, kScan, nm({N::Book}), R::Book},
    {1, kAll, kScan, nm({N::Member}), R::Member},
    {1, kAll, kScan, nm({N::Both, N::BothOut}), R::Ask},
    {1, kAll, kScan, nm({N::Nothing}), R::NotFound},
};

constexpr std::array kPhases0{P::Empty,       P::CopyWaiting,       P::LendArmed,    P::ReturnArmed, P::SeveralOut,
                              P::ShownNothingArmed, P::AfterRefusal, P::Asking,      P::Running};
constexpr std::array kPhases1{P::Empty, P::NoLoans, P::LoansListed, P::LoanArmed, P::AfterRefusal, P::Asking, P::Running};
constexpr std::array kPlaces0{Pl::BookBox, Pl::MemberBox, Pl::ConfirmOrList, Pl::Other};
constexpr std::array kPlaces1{Pl::MemberBox, Pl::ConfirmOrList, Pl::Other};
constexpr std::array kNamed0{N::NewCard, N::Book, N::Member, N::Both, N::BothOut, N::HisCopy, N::Nothing, N::TooLong};
constexpr std::array kNamed1{N::NewCard, N::Book,    N::Member,      N::Both,    N::BothOut,
                             N::HisLoan, N::HisLoanBoth, N::Nothing, N::TooLong};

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
                                    "HisCopy", "HisLoan", "HisLoanBoth", "Nothing", "TooLong"};
    return n[int(v)];
}

const char* name(DeskReading r)
{
    static const char* const n[] = {"Book", "Member", "Loan", "Ask", "NotFound", "TooLong", "Ignore"};
    return n[int(r)];
}

} // namespace desk_table
} // namespace vk
