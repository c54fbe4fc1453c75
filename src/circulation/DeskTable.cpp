#include "circulation/DeskTable.h"
#include <array>
#include <string>
#include <vector>

namespace vk {
namespace {

using P = DeskPhase;
using Pl = DeskPlace;
using N = DeskNamed;
using G = DeskGuard;
using O = DeskOutcome;
using W = DeskWrites;
using X = DeskNext;

constexpr std::uint32_t kAll = ~0u;

constexpr std::uint32_t ph(std::initializer_list<P> v) { return bitsOf(v); }
constexpr std::uint32_t pl(std::initializer_list<Pl> v) { return bitsOf(v); }
constexpr std::uint32_t nm(std::initializer_list<N> v) { return bitsOf(v); }
constexpr std::uint8_t gd(std::initializer_list<G> v) { return std::uint8_t(bitsOf(v)); }

constexpr std::uint8_t kFront = gd({G::Front});
constexpr std::uint8_t kHolds = gd({G::Holds});
constexpr std::uint8_t kCopyIn = gd({G::CopyIn});
constexpr std::uint8_t kNone = 0;

// The lending tab's phases with a title shown, where a member read is its borrower.
constexpr std::uint32_t kTitled =
    ph({P::CopyWaiting, P::LendArmed, P::ReturnArmed, P::SeveralOut, P::ShownNothingArmed});
// A member read on the lending tab: a card wherever it lands, a member's number typed into the
// member box or read by a scanner, a number of both kinds typed into the member box.
struct Reading {
    std::uint32_t places;
    std::uint32_t named;
};
constexpr Reading kMemberReadings[] = {
    {kAll, nm({N::NewCard, N::Member})},
    {pl({Pl::MemberBox}), nm({N::Both, N::BothOut})},
};
// A book read: its label or number wherever it is not refused before, a number of both kinds
// typed into the book box.
constexpr Reading kBookReadings[] = {
    {kAll, nm({N::Book})},
    {pl({Pl::BookBox}), nm({N::Both, N::BothOut})},
};

std::vector<DeskRow> makeRows()
{
    std::vector<DeskRow> rows{
        // A question or a write is up: no number reaches the desk.
        {-1, ph({P::Asking, P::Running}), kAll, kAll, kNone, kNone, O::Ignore, W::Same, X::Same},
        {-1, kAll, kAll, nm({N::TooLong}), kNone, kNone, O::TooLong, W::Nothing, X::Same},

        // A printed code that is a book's label and the old card of a pupil who may still hold
        // one: neither the box nor the phase tells which the pupil held out. On the return tab so
        // is the old card of a pupil given a new one, where it is the label of a book that is out
        // (the label of a book his member holds is that loan, named before).
        {-1, kAll, kAll, nm({N::Code}), kNone, kNone, O::Ask, W::Nothing, X::Asking},
        {1, kAll, kAll, nm({N::OldCard}), kNone, kNone, O::Ask, W::Nothing, X::Asking},

        // The return tab: the book his member brings is his loan; typed into the member box it
        // may be a member's number too.
        {1, kAll, pl({Pl::MemberBox}), nm({N::HisLoanBoth}), kNone, kNone, O::Ask, W::Nothing, X::Asking},
        {1, kAll, kAll, nm({N::HisLoan, N::HisLoanBoth}), kNone, kNone, O::HisLoan, W::HisLoan, X::LoanArmed},
        // Its first look-up and the one right after a refusal propose his first loan: a book that
        // is out and a member would write different things.
        {1, ph({P::Empty, P::AfterRefusal}), pl({Pl::MemberBox}), nm({N::BothOut}), kNone, kNone, O::Ask, W::Nothing,
         X::Asking},
        {1, kAll, pl({Pl::MemberBox}), nm({N::NewCard, N::Member, N::Both, N::BothOut}), kNone, kNone, O::OnReturnTab,
         W::FirstLoan, X::ByMember},
        {1, kAll, pl({Pl::Scan}), nm({N::NewCard, N::Member}), kNone, kNone, O::OnReturnTab, W::FirstLoan, X::ByMember},
        {1, kAll, pl({Pl::Scan}), nm({N::Both, N::BothOut}), kNone, kNone, O::Ask, W::Nothing, X::Asking},
        {1, kAll, kAll, nm({N::Nothing}), kNone, kNone, O::NoMember, W::Nothing, X::Emptied},

        // The lending tab: the member box takes a member, the book box a book.
        {0, kAll, pl({Pl::MemberBox}), nm({N::Book, N::TwoBooks, N::Nothing}), kNone, kNone, O::NoMember, W::Nothing,
         X::Emptied},
        {0, kAll, pl({Pl::BookBox}), nm({N::Member, N::Nothing}), kNone, kNone, O::NoBook, W::Nothing, X::Emptied},
        {0, kAll, pl({Pl::Scan}), nm({N::Nothing}), kNone, kNone, O::NoBook, W::Nothing, X::Emptied},
        // Right after a refusal the next pupil may be holding out a card.
        {0, ph({P::AfterRefusal}), pl({Pl::BookBox}), nm({N::BothOut}), kNone, kNone, O::Ask, W::Nothing, X::Asking},
        // A member typed where he would go to the return tab (or where a holder's return stands)
        // while the book he also names is out: the two readings would write different things.
        {0, ph({P::Empty, P::ReturnArmed, P::SeveralOut, P::ShownNothingArmed, P::AfterRefusal}), pl({Pl::MemberBox}),
         nm({N::BothOut}), kNone, kNone, O::Ask, W::Nothing, X::Asking},
        {0, kAll, pl({Pl::Scan}), nm({N::Both, N::BothOut}), kNone, kNone, O::Ask, W::Nothing, X::Asking},

        // Typed digits that are one book's label and another book's number: which book.
        {-1, kAll, kAll, nm({N::TwoBooks}), kNone, kNone, O::AskWhichBook, W::Nothing, X::Asking},
    };
    // A member read on the lending tab is the pupil in front. With no title shown, or right
    // after a refusal (the title left is the refused pupil's), the return tab shows him. With a
    // title shown: his own copy back, else a copy that is in to him, else nothing armed.
    for (const Reading& m : kMemberReadings) {
        rows.push_back({0, ph({P::Empty, P::AfterRefusal}), m.places, m.named, kNone, kNone, O::ToReturnDesk, W::FirstLoan,
                        X::ByMember});
        rows.push_back({0, kTitled, m.places, m.named, kHolds, kNone, O::FrontsReturn, W::FrontsLoan, X::ReturnArmed});
        rows.push_back({0, kTitled, m.places, m.named, kCopyIn, kHolds, O::LendToFront, W::LendToFront, X::LendArmed});
        rows.push_back({0, kTitled, m.places, m.named, kNone, std::uint8_t(kHolds | kCopyIn), O::NoneInForFront, W::Nothing,
                        X::NothingArmed});
    }
    // A book read, on either tab. No pupil in front: the title with its first copy chosen, its
    // holder named. The pupil in front: his own copy back, else a copy that is in to him, else
    // the title and its holders with nothing armed; never another pupil's return.
    for (const Reading& b : kBookReadings) {
        rows.push_back({-1, kAll, b.places, b.named, kNone, kFront, O::ShowBook, W::HoldersReturn, X::ByBook});
        rows.push_back({-1, kAll, b.places, b.named, std::uint8_t(kFront | kHolds), kNone, O::FrontsReturn, W::FrontsLoan,
                        X::ReturnArmed});
        rows.push_back({-1, kAll, b.places, b.named, std::uint8_t(kFront | kCopyIn), kHolds, O::LendToFront, W::LendToFront,
                        X::LendArmed});
        rows.push_back({-1, kAll, b.places, b.named, kFront, std::uint8_t(kHolds | kCopyIn), O::NoneInForFront, W::Nothing,
                        X::NothingArmed});
    }
    return rows;
}

const std::vector<DeskRow> kRows = makeRows();

constexpr std::array kPhases0{P::Empty,       P::CopyWaiting,       P::LendArmed,    P::ReturnArmed, P::SeveralOut,
                              P::ShownNothingArmed, P::AfterRefusal, P::Asking,      P::Running};
constexpr std::array kPhases1{P::Empty, P::NoLoans, P::LoansListed, P::LoanArmed, P::AfterRefusal, P::Asking, P::Running};
constexpr std::array kPlaces0{Pl::BookBox, Pl::MemberBox, Pl::Scan};
constexpr std::array kPlaces1{Pl::MemberBox, Pl::Scan};
constexpr std::array kNamed0{N::NewCard, N::Book, N::Member, N::Both, N::BothOut, N::TwoBooks, N::Code, N::Nothing, N::TooLong};
constexpr std::array kNamed1{N::NewCard, N::Book,     N::Member, N::Both,    N::BothOut, N::HisLoan,
                             N::HisLoanBoth, N::TwoBooks, N::Code, N::OldCard, N::Nothing, N::TooLong};

} // namespace

namespace desk_table {

std::span<const DeskRow> rows() { return kRows; }

const DeskRow* find(int tab, DeskPhase phase, DeskPlace place, DeskNamed named, std::uint8_t guards)
{
    for (const DeskRow& r : kRows)
        if (r.covers(tab, phase, place, named, guards)) return &r;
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
    static const char* const n[] = {"BookBox", "MemberBox", "Scan"};
    return n[int(p)];
}

const char* name(DeskNamed v)
{
    static const char* const n[] = {"NewCard",  "Book", "Member",  "Both",    "BothOut", "HisLoan",
                                    "HisLoanBoth", "TwoBooks", "Code", "OldCard", "Nothing", "TooLong"};
    return n[int(v)];
}

const char* name(DeskOutcome o)
{
    static const char* const n[] = {"Ignore",       "TooLong",     "Ask",          "AskWhichBook",   "NoBook",
                                    "NoMember",     "ShowBook",    "FrontsReturn", "LendToFront",    "NoneInForFront",
                                    "ToReturnDesk", "OnReturnTab", "HisLoan"};
    return n[int(o)];
}

const char* name(DeskWrites w)
{
    static const char* const n[] = {"Same", "Nothing", "FrontsLoan", "LendToFront", "HoldersReturn", "FirstLoan", "HisLoan"};
    return n[int(w)];
}

const char* name(DeskNext x)
{
    static const char* const n[] = {"Same",        "Asking",   "Emptied",       "ByBook",   "ReturnArmed",
                                    "LendArmed",   "NothingArmed", "ByMember",  "LoanArmed"};
    return n[int(x)];
}

const char* guardsName(std::uint8_t guards)
{
    static const char* const n[] = {"-",          "Front",           "Holds",          "Front+Holds",
                                    "CopyIn",     "Front+CopyIn",    "Holds+CopyIn",   "Front+Holds+CopyIn"};
    return n[guards & 7u];
}

} // namespace desk_table
} // namespace vk
