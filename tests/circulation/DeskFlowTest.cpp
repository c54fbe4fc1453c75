// The loan desk's decisions alone: no widget, no database. A library whose books and
// members share numbers: a number may name a book, a member, both or neither.
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include "circulation/DeskFlow.h"
#include "DeskLibrary.h"

namespace vk {
namespace {

using namespace desk_library;

// Besides the shared library: a title with copy 1 out and copy 2 in, one the other way
// round, and the members who hold them.
const DeskTitle prens = title(10, "Küçük Prens", {out(101, 1001, 9, "Kerem Aksoy"), in(102)});
// The mirror image of prens: here the first copy is in and the second is out. The ids follow one
// pattern, which makes the expected strings readable: copy id is the title id followed by the
// copy's place, loan id is the title id times 100 plus that place. Title 11, second copy, gives
// copy 112 and loan 1102, so "return l1102" in a row can only mean Ayşe's copy.
const DeskTitle calikusu = title(11, "Çalıkuşu", {in(111), out(112, 1102, 3, "Ayşe Kara")});

// A member's own loans repeat the loan and copy ids of the title they belong to: loan 201 on copy
// 21 is the same loan that a look-up of Sinekli Bakkal arms as "return l201". If the two sides
// disagreed, a row could arm one loan from the book and another from the card.
const DeskMember ali{1, QStringLiteral("1"), QStringLiteral("Ali Yılmaz"), {loan(201, 21, sinekli)}};
// Loan 1102 on copy 112 is the second copy of calikusu. That is why her card, read after the
// title, is expected to give "ChooseCopy 1" and her return, although copy 111 is in and could be
// lent.
const DeskMember ayse{3, QStringLiteral("3"), QStringLiteral("Ayşe Kara"), {loan(1102, 112, calikusu)}};
// Burak as a second look-up finds him once loan 1201 is closed: the same id 5, with loan 1401
// alone left. It is fed back through DeskEvent::reloaded, so the id must stay that of the shared
// burak for the desk to take it as the member it already shows.
const DeskMember burakAfterReturn{5, QStringLiteral("5"), QStringLiteral("Burak Demir"), {loan(1401, 141, saatler)}};
// Holder of the first copy of prens. Rows use him both as the holder whose card keeps his own
// return and as another member whose card takes over a waiting copy.
const DeskMember kerem{9, QStringLiteral("9"), QStringLiteral("Kerem Aksoy"), {loan(1001, 101, prens)}};

// The base of the builders below, and by itself a number that names nothing: no book and no member
// is set, which is how the "99" rows get their refusals. With empty text it also stands for a
// member who is gone when the desk looks him up again. The text goes through fromLatin1, so keep
// it to plain ASCII.
DeskNames names(const char* text)
{
    DeskNames n;
    n.text = QString::fromLatin1(text);
    return n;
}
// A number found as exactly one title. The default text "b" is not a number, which is enough where
// a row depends on the record alone; pass real digits where the form of the code matters or the
// text is expected to come back in a message.
DeskNames book(const DeskTitle& t, const char* text = "b")
{
    DeskNames n = names(text);
    n.book = Found::One;
    n.title = t;
    return n;
}
// A number found as exactly one member. The default text "m" shows where the box's content comes
// from: memberBox0(member(ali)) is expected to give SetText Member0 "1", which is Ali's number and
// not the text that was read.
DeskNames member(const DeskMember& m, const char* text = "m")
{
    DeskNames n = names(text);
    n.member = Found::One;
    n.person = m;
    return n;
}
// A number of a book and a member who may still hold a card of the old form (whose code is
// also that book's label).
DeskNames both(const DeskTitle& t, const DeskMember& m, const char* text = "n")
{
    // Starts from the title and adds the member, so both finds are set at once. The text matters
    // here: with a borrower awaited, "0000000000123" is asked about, while the short "12" for the
    // same two records is read as the borrower.
    DeskNames n = book(t, text);
    n.member = Found::One;
    n.person = m;
    // Set on the copy inside n, so the shared member constants keep their own value and member()
    // built from the same person is not affected.
    n.person.oldCard = true;
    return n;
}
DeskNames newCard(const DeskMember& m)
{
    // The digits are fixed and belong to number 12, Selin's, yet one case passes Burak and expects
    // his loan 1201. What the desk is tested on is therefore the newCard mark and the person, not
    // the digits.
    DeskNames n = member(m, "2000000000121");
    n.newCard = true;
    return n;
}
// A code that names only a book, and is the old card of a member given a new card.
DeskNames oldCardOf(const DeskTitle& t, const DeskMember& m, const char* text)
{
    // Only the book is marked as found; the member is carried by oldCardOf and person alone. The
    // tab then decides: in the lending tab's book box this is simply the book, while on the return
    // tab the desk asks, and Üye leads to the loans of the person stored here.
    DeskNames n = book(t, text);
    n.oldCardOf = m.id;
    n.person = m;
    return n;
}
DeskNames tooLong()
{
    // Fourteen digits, one more than the 13 the refusal speaks of. The text is needed as well as
    // the mark, because the expected message quotes the number back to the librarian.
    DeskNames n = names("12345678901234");
    n.tooLong = true;
    return n;
}

// Builds a key pressed by a person: the last argument of keyPress, which marks a scanner's key, is
// left out. Rows about a scanner call DeskEvent::keyPress themselves with true. The text stays
// empty for keys that write nothing, such as F10, Down or Enter, and must be given for a digit,
// since TypeInto carries it on into the box.
DeskEvent key(int k, DeskFocus where, const char* text = "", Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    return DeskEvent::keyPress(k, mods, QString::fromLatin1(text), where);
}
DeskEvent enterOn(DeskFocus where) { return key(Qt::Key_Return, where); }
// A number read from the lending tab's book box after typing. It differs from scan0 in the third
// argument alone, so a pair of cases with bookBox and scan0 shows what the desk does differently
// for a scan.
DeskEvent bookBox(const DeskNames& n) { return DeskEvent::number(DeskBox::Book, n, false, true); }
// Unlike a card scanned into the book box, one read here gives no SetText Book "" first: the
// number is already in the member's box, and the book's box holds nothing to take out.
DeskEvent memberBox0(const DeskNames& n) { return DeskEvent::number(DeskBox::Member0, n, false, true); }
DeskEvent memberBox1(const DeskNames& n) { return DeskEvent::number(DeskBox::Member1, n, false, true); }
// A scan on the lending tab arrives through the book box whatever it names. That is why rows where
// it turns out to be a card begin with SetText Book "": the card's number has to leave the box of
// the book before the member is shown.
DeskEvent scan0(const DeskNames& n) { return DeskEvent::number(DeskBox::Book, n, true, true); }
// A scan on the return tab arrives through that tab's one box. The flag changes the answer: with
// Burak shown, a scanned number that is both his book and Selin's card is his loan at once, while
// the same number through memberBox1 is asked about.
DeskEvent scan1(const DeskNames& n) { return DeskEvent::number(DeskBox::Member1, n, true, true); }

// The states of both tabs, each reached by the events that lead there from a new opening.
const std::map<std::string, std::vector<DeskEvent>>& states()
{
    // Built on the first call, which comes from a running test, so the titles and members it
    // copies are already constructed. A state is a list of events, not a stored DeskState, so it
    // cannot describe something the flow would not reach. Outcomes and reloads are part of the
    // lists because the flow only asks for work; the test has to play the part of the database and
    // report back. The two "asked" states stop with the question still open, ready for
    // DeskEvent::answered.
    static const std::map<std::string, std::vector<DeskEvent>> s{
        {"empty", {}},
        {"copy waiting", {bookBox(book(yaban))}},
        {"lend armed", {bookBox(book(yaban)), memberBox0(member(ali))}},
        {"return armed", {bookBox(book(sinekli))}},
        {"copy 1 out, copy 2 in", {bookBox(book(prens))}},
        {"copy 1 in, copy 2 out", {bookBox(book(calikusu))}},
        {"several out", {bookBox(book(kirmizi))}},
        {"lend refused", {bookBox(book(yaban)), memberBox0(member(ali)), DeskEvent::outcome(DeskAction::Lend, 0, false)}},
        {"extended", {bookBox(book(sinekli)), DeskEvent::outcome(DeskAction::Extend, 0, true),
                      DeskEvent::reloaded(DeskBox::Book, book(sinekli))}},
        {"asked on a return", {bookBox(book(prens)), scan0(both(kirmizi, selin))}},
        {"return tab", {DeskEvent::tabShown(1)}},
        {"member without loans", {DeskEvent::tabShown(1), memberBox1(member(selin))}},
        {"member with loans", {DeskEvent::tabShown(1), memberBox1(member(burak))}},
        {"one of two returned", {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::outcome(DeskAction::Return, 1, true)}},
        {"extension done", {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::outcome(DeskAction::Extend, 1, true)}},
        {"his loans extended", {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::outcome(DeskAction::Extend, 1, true),
                                DeskEvent::reloaded(DeskBox::Member1, member(burak))}},
        {"his extension declined", {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::outcome(DeskAction::Extend, 1, false)}},
        {"his book brought", {DeskEvent::tabShown(1), memberBox1(member(burak)), scan1(book(kirmizi))}},
        {"asked in his box", {DeskEvent::tabShown(1), memberBox1(member(burak)), memberBox1(both(saatler, selin))}},
        {"panel shown", {bookBox(book(yaban)), memberBox0(member(ali)), DeskEvent::cardClicked(0)}},
        {"Burak left on the return tab", {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::tabShown(0)}},
        {"Burak left on the return tab, a lend armed",
         {DeskEvent::tabShown(1), memberBox1(member(burak)), DeskEvent::tabShown(0), bookBox(book(yaban)),
          memberBox0(member(ali))}},
    };
    return s;
}

// Puts what Enter would do on one tab into a short string that a table can hold. A lend has no
// loan yet, so it is named by copy and member, as in "lend c11 m1"; a return is named by its loan,
// as in "return l201".
QString armedOn(const DeskFlow& f, int tab)
{
    const DeskState& s = f.state();
    // The armed flag is checked before pending is read, so whatever pending holds on a disarmed
    // tab does not reach the result: such a tab is "-".
    if (!s.armed[size_t(tab)]) return QStringLiteral("-");
    const DeskPending& p = s.pending[size_t(tab)];
    // Anything armed that is not a lend is printed as a return. A further kind of Armed would need
    // its own branch here, or rows would show it as a return.
    return p.kind == Armed::Lend ? QStringLiteral("lend c%1 m%2").arg(p.copyId).arg(p.memberId)
                                 : QStringLiteral("return l%1").arg(p.loanId);
}

// One transition: from a named state, one event, then everything the desk shows for it. Both tabs
// are stated in each row, so an event on one tab that arms or disarms the other by mistake is
// caught too.
struct Row {
    const char* name;
    // A key of states(), spelled exactly: the look-up uses at(), which throws on a name that is
    // not in the map.
    const char* state;
    DeskEvent event;
    // The effects in the form DeskStep::describe gives them, compared in order. In them t, c, l
    // and m stand before the ids of a title, copy, loan and member, and the number after
    // ChooseCopy or ChooseLoan is a row counted from 0, with -1 for no row.
    QStringList effects;
    const char* armed0; // what Enter would do on each tab afterwards
    const char* armed1;
    // None where the step asks for no move of the keyboard, for instance when a digit is passed on
    // to a box or a lend is handed over to be run.
    DeskFocus focus;
    // Leaving this out is also a check: the empty string is compared with the last line, so a row
    // that names nothing fails if the desk reports a lend or return as not made.
    const char* notice = ""; // the last "not done" line, when one is expected
};

// Each row is judged on its last event alone. Two rules run through the table. Something armed by
// a scan or a chosen borrower is named when another record replaces it, but the first loan that a
// card proposes on the return tab goes without a word, since nobody brought that book yet. And a
// Run effect disarms its tab at once, except for F10 on an armed return, so a second Enter before
// the outcome has nothing left to run.
TEST(DeskFlow, EachStateTakesEachEventAsTheLibrarianMeansIt)
{
    using F = DeskFocus;
    using L = QStringList;
    // One row traced: prens has copy 101 out to Kerem and 102 in, so its look-up arms Kerem's
    // return, l1001. Selin's card is then scanned: the box is emptied, Kerem is dropped,
    // ChooseCopy -1 clears the choice, Selin is shown, and ChooseCopy 1 picks the second row, copy
    // 102. The result is "lend c102 m12". With Kerem's own card the first row stays chosen and
    // "return l1001" stays armed.
    const Row rows[] = {
        // Tab 0, empty.
        {"a book: its only copy waits for its borrower", "empty", bookBox(book(yaban)),
         L{"ShowTitle t1", "ChooseCopy 0"}, "-", "-", F::MemberBox0},
        {"a number that names no book", "empty", bookBox(names("99")),
         L{"Say \"Kitap Bulunamadı\"", "Reset 0"}, "-", "-", F::BookBox},
        {"a card before any book goes to the return tab", "empty", memberBox0(member(ali, "1")),
         L{"SetText Member0 \"\"", "SwitchTab 1", "ShowMember 1 m1", "SetText Member1 \"1\"", "ChooseLoan 0"}, "-", "return l201", F::Confirm1},
        {"a number too long is refused before any look-up", "empty", bookBox(tooLong()),
         L{"Say \"\"12345678901234\" kitap numarası 13 karakterden uzun olduğu için aranmadı: kısaltılan numara başka "
           "bir kitabın numarası olabilir. Lütfen numarayı kontrol ediniz.\""},
         "-", "-", F::BookBox},
        // Tab 0, a copy waiting for its borrower: a number is a member.
        {"the borrower's card arms the lend", "copy waiting", memberBox0(member(ali)),
         L{"ShowMember 0 m1", "SetText Member0 \"1\"", "ChooseCopy 0"}, "lend c11 m1", "-", F::Confirm0},
        {"a key typed on the list goes into the member box", "copy waiting", key(Qt::Key_5, F::List0, "5"),
         L{"TypeInto Member0 \"5\""}, "-", "-", F::None},
        {"Enter on the list decides nothing", "copy waiting", enterOn(F::List0), L{}, "-", "-", F::None},
        // Tab 0, a lend armed.
        {"Enter lends", "lend armed", enterOn(F::Confirm0), L{"RunLend c11 m1"}, "-", "-", F::None},
        {"a key typed on the confirm key begins a scan", "lend armed", key(Qt::Key_1, F::Confirm0, "1"),
         L{"TypeInto Book \"1\""}, "-", "-", F::None},
        {"the next book drops the member and names the lend", "lend armed", scan0(book(sinekli)),
         L{"DropMember", "ShowTitle t2", "ChooseCopy 0", "ShowMember 0 m1 c21", "SetText Member0 \"\""}, "return l201", "-", F::Confirm0,
         "Ödünç verilmedi: (0000000000001) Yaban – Ali Yılmaz"},
        {"another card takes the copy over, and the lend dropped is named", "lend armed", scan0(member(kerem)),
         L{"SetText Book \"\"", "DropMember", "ShowMember 0 m9", "SetText Member0 \"9\"", "ChooseCopy 0"}, "lend c11 m9", "-", F::Confirm0,
         "Ödünç verilmedi: (0000000000001) Yaban – Ali Yılmaz"},
        {"a scan that names both is asked about", "lend armed", scan0(both(kirmizi, selin, "0000000000123")),
         L{"AskWhich"}, "-", "-", F::None},
        {"a scan that names nothing resets the tab and names the lend", "lend armed", scan0(names("99")),
         L{"Say \"Kitap Bulunamadı\"", "Reset 0"}, "-", "-", F::BookBox,
         "Ödünç verilmedi: (0000000000001) Yaban – Ali Yılmaz"},
        {"typing in a box disarms the tab", "lend armed", DeskEvent::edited(F::BookBox), L{}, "-", "-", F::None},
        {"a refusal leaves nothing armed", "lend armed", DeskEvent::outcome(DeskAction::Lend, 0, false),
         L{}, "-", "-", F::BookBox},
        {"a lend done resets the tab", "lend armed", DeskEvent::outcome(DeskAction::Lend, 0, true),
         L{"Reset 0"}, "-", "-", F::BookBox},
        {"a tab switch names the lend", "lend armed", key(Qt::Key_2, F::Confirm0, "", Qt::ControlModifier),
         L{"SwitchTab 1"}, "-", "-", F::MemberBox1, "Ödünç verilmedi: (0000000000001) Yaban – Ali Yılmaz"},
        // Tab 0, a return armed with its holder shown.
        {"Enter takes it back", "return armed", enterOn(F::Confirm0), L{"RunReturn 0 c21 l201 m1"}, "-", "-", F::None},
        {"the holder's own card that is also a book's label is asked about", "return armed",
         scan0(both(yaban, ali, "0000000000017")), L{"AskWhich"}, "-", "-", F::None},
        {"the next book names the return not made", "return armed", scan0(book(yaban)),
         L{"DropMember", "ShowTitle t1", "ChooseCopy 0"}, "-", "-", F::MemberBox0,
         "Geri alınmadı: (0000000000002) Sinekli Bakkal – Ali Yılmaz"},
        {"a cancelled fine question leaves nothing armed, naming nothing", "return armed",
         DeskEvent::outcome(DeskAction::Return, 0, false), L{}, "-", "-", F::BookBox},
        {"a return done resets the tab", "return armed", DeskEvent::outcome(DeskAction::Return, 0, true),
         L{"Reset 0"}, "-", "-", F::BookBox},
        {"F10 extends the loan shown", "return armed", key(Qt::Key_F10, F::Confirm0), L{"RunExtend 0 c21 l201"},
         "return l201", "-", F::None},
        {"an extension shows the title again", "return armed", DeskEvent::outcome(DeskAction::Extend, 0, true),
         L{"Reload Book 2"}, "-", "-", F::None},
        // Tab 0, copy 1 out and copy 2 in: the desk shows copy 1's holder.
        {"another member's card: the copy that is in is lent to him", "copy 1 out, copy 2 in", scan0(member(selin)),
         L{"SetText Book \"\"", "DropMember", "ChooseCopy -1", "ShowMember 0 m12", "SetText Member0 \"12\"", "ChooseCopy 1"}, "lend c102 m12", "-", F::Confirm0},
        {"the holder's card keeps his return", "copy 1 out, copy 2 in", scan0(member(kerem)),
         L{"SetText Book \"\"", "ChooseCopy 0"}, "return l1001", "-", F::Confirm0},
        {"Down on the confirm key chooses the copy that is in: it waits", "copy 1 out, copy 2 in",
         key(Qt::Key_Down, F::Confirm0), L{"DropMember", "ChooseCopy 1"}, "-", "-", F::List0},
        {"answered Üye: the copy that is in is lent to the card's member", "asked on a return",
         DeskEvent::answered(DeskAnswer::Member), L{"SetText Book \"\"", "DropMember", "ChooseCopy -1", "ShowMember 0 m12", "SetText Member0 \"12\"", "ChooseCopy 1"}, "lend c102 m12", "-", F::Confirm0},
        {"answered Kitap: that title, and the return not made is named", "asked on a return",
         DeskEvent::answered(DeskAnswer::Book), L{"SetText Book \"\"", "DropMember", "ShowTitle t12", "ChooseCopy -1"}, "-", "-", F::List0,
         "Geri alınmadı: (0000000000010) Küçük Prens – Kerem Aksoy"},
        {"answered İptal: nothing stays armed, the return the look-up armed is named, the number leaves its box, the "
         "keyboard where a card is a card",
         "asked on a return", DeskEvent::answered(DeskAnswer::Cancel), L{"SetText Book \"\"", "SetText Member0 \"\""}, "-", "-",
         F::MemberBox0,
         "Geri alınmadı: (0000000000010) Küçük Prens – Kerem Aksoy"},
        // Tab 0, copy 1 in and copy 2 out: the holder's card arms her own copy's return.
        {"her card after the title arms her return, not a lend", "copy 1 in, copy 2 out", memberBox0(member(ayse)),
         L{"ChooseCopy 1", "ShowMember 0 m3 c112", "SetText Member0 \"\""}, "return l1102", "-", F::Confirm0},
        // Tab 0, several copies out and none chosen.
        {"Enter there shows the hint", "several out", enterOn(F::List0), L{"Hint"}, "-", "-", F::None},
        {"a pupil's card picks his copy", "several out", scan0(member(deniz)),
         L{"SetText Book \"\"", "ChooseCopy 1", "ShowMember 0 m6 c122", "SetText Member0 \"\""}, "return l1202", "-", F::Confirm0},
        {"a row chosen arms its return", "several out", DeskEvent::rowChosen(0, 0),
         L{"ChooseCopy 0", "ShowMember 0 m5 c121", "SetText Member0 \"\""}, "return l1201", "-", F::None},
        {"a card of someone who holds none, no copy in: he is shown with the title, nothing armed", "several out", scan0(member(ali, "1")),
         L{"SetText Book \"\"", "ChooseCopy -1", "ShowMember 0 m1", "SetText Member0 \"1\""}, "-", "-", F::List0},
        // Tab 0, shown but nothing armed.
        {"after a refusal Enter does nothing", "lend refused", key(Qt::Key_F12, F::BookBox), L{}, "-", "-", F::None},
        {"after a refusal the next book names nothing", "lend refused", bookBox(book(sinekli)),
         L{"DropMember", "ShowTitle t2", "ChooseCopy 0", "ShowMember 0 m1 c21", "SetText Member0 \"\""}, "return l201", "-", F::Confirm0},
        {"after an extension F12 does nothing", "extended", key(Qt::Key_F12, F::BookBox), L{}, "-", "-", F::None},
        {"after an extension F10 extends again", "extended", key(Qt::Key_F10, F::BookBox), L{"RunExtend 0 c21 l201"},
         "-", "-", F::None},
        // Tab 1.
        {"a card lists his loans and arms the first", "return tab", memberBox1(member(burak)),
         L{"ShowMember 1 m5", "SetText Member1 \"5\"", "ChooseLoan 0"}, "-", "return l1201", F::Confirm1},
        {"a number that names no member", "return tab", memberBox1(names("99")),
         L{"Say \"Üye Kaydı Bulunamadı\"", "Reset 1"}, "-", "-", F::MemberBox1},
        {"a member without loans: nothing armed", "member without loans", enterOn(F::MemberBox1),
         L{"ReadNumber Member1 m12"}, "-", "-", F::None},
        {"the book he brings, though its number is also a card, is his loan", "member with loans",
         scan1(both(saatler, selin)), L{"SetText Member1 \"\"", "ChooseLoan 1"}, "-", "return l1401", F::Confirm1},
        {"the book he brings typed into the member box is his loan", "member with loans", memberBox1(book(saatler)),
         L{"SetText Member1 \"\"", "ChooseLoan 1"}, "-", "return l1401", F::Confirm1},
        {"a second book he brings names the return of the first", "his book brought", scan1(book(saatler)),
         L{"SetText Member1 \"\"", "ChooseLoan 1"}, "-", "return l1401", F::Confirm1,
         "Geri alınmadı: (0000000000012) Kırmızı Başlıklı Kız – Burak Demir"},
        {"his book's number in the member box that is also a card is asked about", "member with loans",
         memberBox1(both(saatler, selin)), L{"AskWhich"}, "-", "-", F::None},
        {"answered Kitap: his loan", "asked in his box", DeskEvent::answered(DeskAnswer::Book),
         L{"SetText Member1 \"\"", "SetText Member1 \"\"", "ChooseLoan 1"}, "-", "return l1401", F::Confirm1},
        {"answered Üye: that member; the loan the look-up proposed goes without a word", "asked in his box",
         DeskEvent::answered(DeskAnswer::Member), L{"SetText Member1 \"\"", "ShowMember 1 m12", "SetText Member1 \"12\"", "ChooseLoan -1"}, "-", "-", F::MemberBox1},
        {"answered İptal: the loan the look-up proposed is no longer armed, the number leaves the box", "asked in his box",
         DeskEvent::answered(DeskAnswer::Cancel), L{"SetText Member1 \"\""}, "-", "-", F::MemberBox1},
        {"a number of a book not his and a member is asked about", "member with loans", scan1(both(prens, kerem)),
         L{"AskWhich"}, "-", "-", F::None},
        {"the next pupil's card: the loan the look-up proposed goes without a word", "member with loans", scan1(member(selin)),
         L{"ShowMember 1 m12", "SetText Member1 \"12\"", "ChooseLoan -1"}, "-", "-", F::MemberBox1},
        {"a book not his is lent to him on the lending tab", "member with loans", scan1(book(yaban)),
         L{"SetText Member1 \"\"", "SwitchTab 0", "ShowTitle t1", "ChooseCopy -1", "ShowMember 0 m5", "SetText Member0 \"5\"", "ChooseCopy 0"}, "lend c11 m5", "-", F::Confirm0},
        {"Enter takes the armed loan back", "member with loans", enterOn(F::Confirm1), L{"RunReturn 1 c121 l1201 m5"},
         "-", "-", F::None},
        {"a return with loans left shows them again", "member with loans", DeskEvent::outcome(DeskAction::Return, 1, true),
         L{"Reload Member1 5"}, "-", "-", F::None},
        {"Down on the confirm key arms the next loan", "member with loans", key(Qt::Key_Down, F::Confirm1),
         L{"ChooseLoan 1"}, "-", "return l1401", F::Confirm1},
        {"shown again after the return, nothing is armed: the list waits for the next book", "one of two returned",
         DeskEvent::reloaded(DeskBox::Member1, member(burakAfterReturn)), L{"ShowMember 1 m5", "SetText Member1 \"5\"", "ChooseLoan -1"}, "-", "-", F::List1},
        {"shown again after the extension, nothing is armed: the list waits for his book", "extension done",
         DeskEvent::reloaded(DeskBox::Member1, member(burak)), L{"ShowMember 1 m5", "SetText Member1 \"5\"", "ChooseLoan 0"}, "-", "-", F::List1},
        {"an extension declined: nothing armed, the list waits for his book", "member with loans",
         DeskEvent::outcome(DeskAction::Extend, 1, false), L{}, "-", "-", F::List1},
        {"after an extension the book he brings is his loan, though its label is also a card", "his loans extended",
         scan1(both(kirmizi, selin)), L{"SetText Member1 \"\"", "ChooseLoan 0"}, "-", "return l1201", F::Confirm1},
        {"after a declined extension a number in the member box that is his book and a card is asked about",
         "his extension declined", memberBox1(both(kirmizi, selin)), L{"AskWhich"}, "-", "-", F::None},
        {"after an extension F12 does nothing on the return tab", "his loans extended", key(Qt::Key_F12, F::MemberBox1),
         L{}, "-", "-", F::None},
        // Keys on a control the desk does not know: a scanner's run goes into the tab's box,
        // a person's keys stay with the control.
        {"a scanner's key on another control begins the number in the book box", "return armed",
         DeskEvent::keyPress(Qt::Key_2, {}, QStringLiteral("2"), F::Other, true), L{"TypeInto Book \"2\""}, "-", "-",
         F::None},
        {"a scanner's key on the member's books list begins the number in the book box", "panel shown",
         DeskEvent::keyPress(Qt::Key_2, {}, QStringLiteral("2"), F::List2, true), L{"TypeInto Book \"2\""}, "-", "-",
         F::None},
        {"a scanner's key on another control with a copy waiting goes into the member box", "copy waiting",
         DeskEvent::keyPress(Qt::Key_2, {}, QStringLiteral("2"), F::Other, true), L{"TypeInto Member0 \"2\""}, "-", "-",
         F::None},
        {"a scanner's key on another control of the return tab goes into its box", "member with loans",
         DeskEvent::keyPress(Qt::Key_2, {}, QStringLiteral("2"), F::Other, true), L{"TypeInto Member1 \"2\""}, "-", "-",
         F::None},
        {"a person's key on another control stays with it", "return armed", key(Qt::Key_2, F::Other, "2"), L{},
         "return l201", "-", F::None},
        {"a person's Up on another control stays with it", "return armed", key(Qt::Key_Up, F::Other), L{}, "return l201",
         "-", F::None},
        {"a scanner's Enter on another control reads the tab's box", "return tab",
         DeskEvent::keyPress(Qt::Key_Return, {}, {}, F::Other, true), L{"ReadNumber Member1 scan"}, "-", "-", F::None},
        {"F9 from another control brings the keyboard to the book box", "return armed", key(Qt::Key_F9, F::Other), L{},
         "return l201", "-", F::BookBox},
        {"F9 with a copy waiting brings it to the member box", "copy waiting", key(Qt::Key_F9, F::Other), L{}, "-", "-",
         F::MemberBox0},
        {"F9 on the return tab brings it to its box", "member with loans", key(Qt::Key_F9, F::List1), L{}, "-",
         "return l1201", F::MemberBox1},
        {"F9 closes the member's books panel", "panel shown", key(Qt::Key_F9, F::List2), L{"HidePanel"}, "lend c11 m1", "-",
         F::BookBox},
        // The return tab's member is shown again as the database holds him.
        {"the return tab shown again looks its member up again", "Burak left on the return tab", DeskEvent::tabShown(1),
         L{"Reload Member1 5"}, "-", "-", F::None},
        {"Ctrl+2 looks the return tab's member up again", "Burak left on the return tab",
         key(Qt::Key_2, F::BookBox, "", Qt::ControlModifier), L{"SwitchTab 1", "Reload Member1 5"}, "-", "-", F::None},
        {"a lend done looks the return tab's member up again", "Burak left on the return tab, a lend armed",
         DeskEvent::outcome(DeskAction::Lend, 0, true), L{"Reset 0", "Reload Member1 5"}, "-", "-", F::BookBox},
        {"an extension on the lending tab looks both up again", "Burak left on the return tab, a lend armed",
         DeskEvent::outcome(DeskAction::Extend, 0, true), L{"Reload Book 1", "Reload Member1 5"}, "-", "-", F::None,
         "Ödünç verilmedi: (0000000000001) Yaban – Burak Demir"},
        {"a refused lend looks nothing up", "Burak left on the return tab, a lend armed",
         DeskEvent::outcome(DeskAction::Lend, 0, false), L{}, "-", "-", F::BookBox,
         "Ödünç verilmedi: (0000000000001) Yaban – Burak Demir"},
    };
    // A new DeskFlow for each row keeps notices, armed flags and the return tab's member from
    // leaking into the next one, so rows can be added, moved or removed freely.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeskFlow flow;
        // All four rights are granted, so that no row's result depends on a missing one. They are
        // set before the load event, the order used wherever this file sets rights.
        flow.setRights({true, true, true, true});
        flow.handle(DeskEvent::load(true));
        // The effects of the events that lead to the state are dropped. If one of them goes wrong,
        // it shows up as a wrong result of the row's own event, so look at the state's list as
        // well when a row fails.
        for (const DeskEvent& e : states().at(row.state)) flow.handle(e);
        const DeskStep st = flow.handle(row.event);
        // With FLOWDUMP set in the environment, a row that differs prints what the flow really
        // gave, in the order of the table's columns: effects, tab 0, tab 1, focus, last notice. It
        // helps when many rows change together. The expectations below run either way, so it does
        // not alter the result of the test.
        if (getenv("FLOWDUMP") && (st.describe() != row.effects || armedOn(flow, 0) != QString::fromUtf8(row.armed0) ||
                                   armedOn(flow, 1) != QString::fromUtf8(row.armed1) || st.focus != row.focus ||
                                   flow.controls().notices.value(flow.controls().notices.size() - 1) != QString::fromUtf8(row.notice)))
            fprintf(stderr, "ROW %s\n  got %s | %s | %s | focus %d | %s\n", row.name, qPrintable(st.describe().join(QStringLiteral(", "))),
                    qPrintable(armedOn(flow, 0)), qPrintable(armedOn(flow, 1)), int(st.focus),
                    qPrintable(flow.controls().notices.value(flow.controls().notices.size() - 1)));
        EXPECT_EQ(st.describe(), row.effects);
        EXPECT_EQ(armedOn(flow, 0), QString::fromUtf8(row.armed0));
        EXPECT_EQ(armedOn(flow, 1), QString::fromUtf8(row.armed1));
        EXPECT_EQ(st.focus, row.focus);
        // On an empty list the index is size - 1 = -1, and QStringList::value returns an empty
        // string for an index out of range. A row without a notice therefore compares equal
        // instead of reading past the list.
        const QStringList notices = flow.controls().notices;
        EXPECT_EQ(notices.value(notices.size() - 1), QString::fromUtf8(row.notice));
        // The confirm keys are enabled exactly while their tab has something armed.
        EXPECT_EQ(flow.controls().confirm, flow.state().armed);
    }
}

// A card or a label arms nothing but the record it names: where the next pupil may hold out
// a card that is also the label of a book that is out, the desk asks; the holder the hint
// asks for is taken with no question; a new card is its member in the book box too.
TEST(DeskFlow, ACardOrLabelArmsOnlyItsOwnRecord)
{
    using E = DeskEvent;
    // That the book is out is what makes this number risky: read as a book it would arm a return,
    // here l201. The same kind of number for Yaban, whose only copy is in, is expected to pass
    // without a question after a refused lend.
    const DeskNames cardAndBookOut = both(sinekli, selin, "0000000000021"); // Sinekli Bakkal is out to Ali
    // Ends with Yaban and Ali still shown on the lending tab but nothing armed. This is the moment
    // where the next pupil's card could wrongly pick up the title left on the screen, which the
    // Üye case rules out by expecting "-" on both tabs.
    const std::vector<DeskEvent> refusedLend{bookBox(book(yaban)), memberBox0(member(ali)), enterOn(DeskFocus::Confirm0),
                                             E::outcome(DeskAction::Lend, 0, false)};
    // Its second event raises the question. Where this list is used as the events, the count is 1;
    // where it is used as what came before, the question is already open and the answer alone must
    // add 0.
    const std::vector<DeskEvent> firstLookUp{E::tabShown(1), memberBox1(both(sinekli, kerem))};
    // Unlike Row, a case may send several events and is judged on the sum of questions and on what
    // is armed at the end, not on the single effects.
    struct Case {
        const char* name;
        // Played first and not counted: a question raised here does not show in asked.
        std::vector<DeskEvent> before;
        std::vector<DeskEvent> events;
        // The exact number, not just whether there was one. It catches a desk that asks twice
        // about one scan as well as one that does not ask at all.
        int asked;
        const char* armed0;
        const char* armed1;
    };
    // The printed codes are the number in 12 digits and an EAN-13 check digit. For 12 the weighted
    // sum is 2 x 3 + 1 x 1 = 7, the digit that fills it up to 10 is 3, and the code is
    // 0000000000123. So "0000000000123" and "12" lead to the same member, and the pair of cases
    // with Yaban waiting shows that the printed form is asked about while the short one lends copy
    // 11 to member 12.
    const Case cases[] = {
        {"after a refused lend, the next card into the book box", refusedLend, {bookBox(cardAndBookOut)}, 1, "-", "-"},
        {"... answered Kitap: the book's return", refusedLend, {bookBox(cardAndBookOut), E::answered(DeskAnswer::Book)}, 1,
         "return l201", "-"},
        {"... answered Üye: her own turn, the refused pupil's title is not lent to her", refusedLend,
         {bookBox(cardAndBookOut), E::answered(DeskAnswer::Member)}, 1, "-", "-"},
        {"after a refused lend, a book that is in: the book, no question", refusedLend, {bookBox(both(yaban, selin))}, 0,
         "-", "-"},
        {"the return tab's first look-up of a member whose number is a book out", {}, firstLookUp, 1, "-", "-"},
        {"... answered Kitap: that book's return on the lending tab", firstLookUp, {E::answered(DeskAnswer::Book)}, 0,
         "return l201", "-"},
        {"... answered Üye: his loans, the first armed", firstLookUp, {E::answered(DeskAnswer::Member)}, 0, "-",
         "return l1001"},
        {"the return tab's first look-up of a member whose number is a book in", {},
         {E::tabShown(1), memberBox1(both(yaban, kerem))}, 0, "-", "return l1001"},
        {"the return tab after a cancelled return: asked again", {},
         {E::tabShown(1), memberBox1(member(burak)), enterOn(DeskFocus::Confirm1), E::outcome(DeskAction::Return, 1, false),
          memberBox1(both(sinekli, kerem))},
         1, "-", "-"},
        {"the hint: a scanned number naming a holder and another book that is out is asked about", {bookBox(book(kirmizi))},
         {key(Qt::Key_6, DeskFocus::List0, "6"), scan0(both(saatler, deniz))}, 1, "-", "-"},
        {"the hint: the same number typed into the member box", {bookBox(book(kirmizi))}, {memberBox0(both(saatler, deniz))}, 1,
         "-", "-"},
        {"the hint: a holder's number that names no book is that holder", {bookBox(book(kirmizi))},
         {memberBox0(member(deniz))}, 0, "return l1202", "-"},
        {"the hint: a card of no holder is asked; after İptal, again into the member box: asked again", {bookBox(book(kirmizi))},
         {scan0(cardAndBookOut), E::answered(DeskAnswer::Cancel), memberBox0(cardAndBookOut), E::answered(DeskAnswer::Cancel),
          enterOn(DeskFocus::MemberBox0), E::number(DeskBox::Member0, names(""), false, true)},
         2, "-", "-"},
        {"a new card in the book box over an armed return: the copy that is in is lent to her", {bookBox(book(prens))},
         {bookBox(newCard(selin))}, 0, "lend c102 m12", "-"},
        {"a new card in the book box with nothing shown: her loans on the return tab", {}, {bookBox(newCard(burak))}, 0, "-",
         "return l1201"},
        // A printed code (a label that is also a pupil's old card) is asked about wherever it
        // is read, where a number a person typed is read by its box.
        {"a copy waiting, a printed code that names a book and a member in the member box: asked", {bookBox(book(yaban))},
         {memberBox0(both(saatler, selin, "0000000000123"))}, 1, "-", "-"},
        {"... the same digits typed short: the borrower", {bookBox(book(yaban))}, {memberBox0(both(saatler, selin, "12"))}, 0,
         "lend c11 m12", "-"},
        {"the hint: a holder's old card that is also a book's label is asked too; Üye: his copy", {bookBox(book(kirmizi))},
         {scan0(both(saatler, deniz, "0000000000062")), E::answered(DeskAnswer::Member)}, 1, "return l1202", "-"},
        {"the book he brings whose label is another pupil's old card: his loan, no question",
         {E::tabShown(1), memberBox1(member(burak))}, {scan1(both(saatler, selin, "0000000000123"))}, 0, "-", "return l1401"},
        {"an empty return tab, a pupil's old card that is the label of a book out: asked; Üye: his loans", {E::tabShown(1)},
         {memberBox1(both(sinekli, burak, "0000000000055")), E::answered(DeskAnswer::Member)}, 1, "-", "return l1201"},
        {"the old card of a pupil given a new card, the label of a book out, on the return tab: asked; Üye: his loans",
         {E::tabShown(1)}, {memberBox1(oldCardOf(sinekli, burak, "0000000000055")), E::answered(DeskAnswer::Member)}, 1, "-",
         "return l1201"},
        {"... answered Kitap: the book's return on the lending tab", {E::tabShown(1)},
         {memberBox1(oldCardOf(sinekli, burak, "0000000000055")), E::answered(DeskAnswer::Book)}, 1, "return l201", "-"},
        {"... on the lending tab's book box it is the book", {}, {bookBox(oldCardOf(sinekli, burak, "0000000000055"))}, 0,
         "return l201", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeskFlow flow;
        flow.setRights({true, true, true, true});
        flow.handle(DeskEvent::load(true));
        for (const DeskEvent& e : c.before) flow.handle(e);
        int asked = 0;
        // The comparison gives 0 or 1, so each AskWhich effect adds one. The range expression is
        // evaluated once per event, so handle runs once for it however many effects come back.
        for (const DeskEvent& e : c.events)
            for (const DeskEffect& f : flow.handle(e).effects) asked += f.kind == DeskEffect::AskWhich;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(armedOn(flow, 0), QString::fromUtf8(c.armed0));
        EXPECT_EQ(armedOn(flow, 1), QString::fromUtf8(c.armed1));
    }
}

// A loan closed on the lending tab leaves the return tab's list when he is shown again;
// the loan chosen there stays chosen, and nothing is armed that the librarian did not arm.
TEST(DeskFlow, TheReturnTabShowsWhatTheDatabaseHolds)
{
    DeskFlow flow;
    flow.setRights({true, true, true, true});
    flow.handle(DeskEvent::load(true));
    flow.handle(DeskEvent::tabShown(1));
    // Burak has loans 1201 and 1401; his look-up proposes the first of them.
    flow.handle(memberBox1(member(burak)));
    // Moves the choice to his second loan, 1401, at row 1. The row number matters below: once loan
    // 1201 is gone, the same loan stands at row 0.
    flow.handle(scan1(book(saatler)));
    flow.handle(DeskEvent::tabShown(0));
    // Both copies are out, so the title alone arms nothing; the row chosen next decides whose loan
    // is meant.
    flow.handle(bookBox(book(kirmizi)));
    flow.handle(DeskEvent::rowChosen(0, 0)); // Burak's copy
    // Enter only yields the request. The flow treats the loan as closed when the outcome event
    // says so, which is why the next step has to be sent by hand.
    EXPECT_EQ(flow.handle(enterOn(DeskFocus::Confirm0)).describe(), QStringList{"RunReturn 0 c121 l1201 m5"});
    // The return was made on tab 0, but tab 1 still lists the closed loan, so the success must
    // also ask for member 5 again. Without that reload, Enter over there could be offered a loan
    // that no longer exists.
    EXPECT_EQ(flow.handle(DeskEvent::outcome(DeskAction::Return, 0, true)).describe(),
              (QStringList{"Reset 0", "Reload Member1 5"}));
    // The choice follows the loan, not the row: 1401 was row 1 and is now row 0. There is no
    // SetText for the member box here, unlike the reloads made while the return tab is in front.
    EXPECT_EQ(flow.handle(DeskEvent::reloaded(DeskBox::Member1, member(burakAfterReturn))).describe(),
              (QStringList{"ShowMember 1 m5", "ChooseLoan 0"}));
    EXPECT_EQ(flow.state().member1.loans.size(), 1);
    // Chosen and armed are two things. The loan is still marked in the list, but Enter may close
    // it only after the librarian picks it or scans the book again.
    EXPECT_FALSE(flow.state().armed[1]);
    // Shown on the return tab: again as the database holds him; Enter there closes nothing.
    flow.handle(key(Qt::Key_2, DeskFocus::BookBox, "", Qt::ControlModifier));
    // Answers the reload that Ctrl+2 asks for when the return tab still has a member. The caller
    // has to send this event after each Reload effect, or the tab goes on showing the old loans.
    flow.handle(DeskEvent::reloaded(DeskBox::Member1, member(burakAfterReturn)));
    EXPECT_TRUE(flow.handle(enterOn(DeskFocus::List1)).effects.isEmpty());
    // A member removed meanwhile leaves the tab.
    flow.handle(DeskEvent::tabShown(0));
    flow.handle(DeskEvent::tabShown(1));
    // Empty text and no person is how a look-up reports that the member is gone. The whole tab is
    // reset, so that his loans do not stay on it with nobody to belong to.
    EXPECT_EQ(flow.handle(DeskEvent::reloaded(DeskBox::Member1, names(""))).describe(), QStringList{"Reset 1"});
    // Id 0 stands for no member on the tab.
    EXPECT_EQ(flow.state().member1.id, 0);
}

// Keys of a scanner's run are taken from any control; a person's keys there are not.
TEST(DeskFlow, OnlyAScannersKeysAreTakenFromOtherControls)
{
    // No rights are set here: the checks are about which keys the desk takes and where a number
    // goes, not about what may be run.
    DeskFlow flow;
    flow.handle(DeskEvent::load(false));
    // With this title shown its copy is out, so no copy waits for a borrower and a scanned number
    // belongs in the book box. With a copy waiting, the same key would go to the member box.
    flow.handle(bookBox(book(sinekli)));
    // When taken is false the key is left to the control that has the keyboard. A date field or a
    // list could not be used by hand if the desk took every digit or arrow.
    EXPECT_FALSE(flow.handle(key(Qt::Key_2, DeskFocus::Other, "2")).taken);
    EXPECT_FALSE(flow.handle(key(Qt::Key_Up, DeskFocus::Other)).taken);
    // The member's books list is treated like a foreign control for a person's keys, though the
    // desk knows it by name.
    EXPECT_FALSE(flow.handle(key(Qt::Key_2, DeskFocus::List2, "2")).taken);
    // The same key and the same control as the first check; the scanner mark alone changes the
    // answer.
    EXPECT_TRUE(flow.handle(DeskEvent::keyPress(Qt::Key_2, {}, QStringLiteral("2"), DeskFocus::Other, true)).taken);
    // The run's Enter, wherever it comes, reads the box as a scan.
    const DeskStep st = flow.handle(DeskEvent::keyPress(Qt::Key_Return, {}, {}, DeskFocus::Other, true));
    EXPECT_EQ(st.describe(), QStringList{"ReadNumber Book scan"});
    // F9 is the exception for a person's keys: it is the way back to the number box, so it has to
    // work from a control that keeps the other keys.
    EXPECT_TRUE(flow.handle(key(Qt::Key_F9, DeskFocus::Other)).taken);
}

// The question names both records and is answered by keys only, İptal by default.
TEST(DeskFlow, AskingNamesBothRecords)
{
    DeskFlow flow;
    flow.handle(DeskEvent::load(false));
    const DeskStep st = flow.handle(scan0(both(kirmizi, selin, "0000000000123")));
    // An ASSERT, because the next check reads effects[0] and must not run on an empty list. The
    // count of 1 also says that nothing is shown, chosen or cleared before the librarian has
    // answered.
    ASSERT_EQ(st.effects.size(), 1);
    // The first line quotes the code as it was read, 0000000000123 with its check digit, while the
    // book's line shows the stored number 0000000000012. The two differ on purpose and should not
    // be made equal.
    EXPECT_EQ(st.effects[0].text, QStringLiteral("0000000000123 hem bir kitabın hem bir üyenin numarası:\r\n"
                                                 "Kitap: (0000000000012) Kırmızı Başlıklı Kız\r\n"
                                                 "Üye: 12 Selin Kaya\r\n"
                                                 "Hangisini okuttunuz?\r\n"
                                                 "Üyeye yeni kart basıldığında (\"Üye Kimlik Kartı Basımı\" veya "
                                                 "\"Üye Barkodu\") bu soru o üye için bir daha sorulmaz."));
}

// A queue of returns scanned without Enter: each return replaced by the next scan is named
// once, the last few kept; a return later made takes its line away.
TEST(DeskFlow, ReturnsNotMadeAreNamedUntilTheyAreMade)
{
    DeskFlow flow;
    // The third right alone is enough for returns to be armed, named and made in this test.
    flow.setRights({false, false, true, false});
    flow.handle(DeskEvent::load(false));
    // Step by step: Sinekli is armed; Prens replaces it, so Sinekli is named; Sinekli again, so
    // Prens is named; Kırmızı, so Sinekli is named a second time but keeps a single line, now
    // after Prens; Saatleri replaces nothing armed and adds no line. Two lines remain, the older
    // first.
    for (const DeskTitle& t : {sinekli, prens, sinekli, kirmizi, saatler}) flow.handle(scan0(book(t)));
    EXPECT_EQ(flow.controls().notices,
              (QStringList{QStringLiteral("Geri alınmadı: (0000000000010) Küçük Prens – Kerem Aksoy"),
                           QStringLiteral("Geri alınmadı: (0000000000002) Sinekli Bakkal – Ali Yılmaz")}));
    // Several copies of Kırmızı Başlıklı Kız were out: nothing was armed for it.
    flow.handle(scan0(book(sinekli)));
    // The scan just before replaced the armed return of Saatleri, which is why that title appears
    // in the list checked below. Enter now runs Sinekli's return.
    flow.handle(enterOn(DeskFocus::Confirm0));
    // Success takes Sinekli's line out of the middle of the story and leaves the others in their
    // order. A line stays as long as its return is still to be made, so the librarian can work
    // through the pile from it.
    flow.handle(DeskEvent::outcome(DeskAction::Return, 0, true));
    EXPECT_EQ(flow.controls().notices,
              (QStringList{QStringLiteral("Geri alınmadı: (0000000000010) Küçük Prens – Kerem Aksoy"),
                           QStringLiteral("Geri alınmadı: (0000000000014) Saatleri Ayarlama Enstitüsü – Burak Demir")}));
    // A finished return resets the tab, and a hint left over from an earlier title must not stay
    // on the empty desk.
    EXPECT_TRUE(flow.controls().hint.isEmpty());
    // Both copies are out and none is chosen, so the hint comes with the title itself, before any
    // Enter is pressed.
    flow.handle(scan0(book(kirmizi)));
    EXPECT_EQ(flow.controls().hint, DeskFlow::kHint);
}

} // namespace
} // namespace vk
