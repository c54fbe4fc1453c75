#include "circulation/DeskFlow.h"
#include <algorithm>
#include "shared/Numbers.h"

namespace vk {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

DeskEffect effect(DeskEffect::Kind kind)
{
    DeskEffect e;
    e.kind = kind;
    return e;
}

DeskEffect tabEffect(DeskEffect::Kind kind, int tab)
{
    DeskEffect e = effect(kind);
    e.tab = tab;
    return e;
}

DeskEffect rowEffect(DeskEffect::Kind kind, int row)
{
    DeskEffect e = effect(kind);
    e.row = row;
    return e;
}

DeskEffect textEffect(DeskEffect::Kind kind, const QString& text)
{
    DeskEffect e = effect(kind);
    e.text = text;
    return e;
}

DeskEffect boxEffect(DeskEffect::Kind kind, DeskBox box, const QString& text = {})
{
    DeskEffect e = textEffect(kind, text);
    e.box = box;
    return e;
}

int tabOf(DeskFocus f)
{
    switch (f) {
    case DeskFocus::MemberBox1:
    case DeskFocus::Confirm1:
    case DeskFocus::List1: return 1;
    default: return 0;
    }
}

QString bookLabel(const QString& barcode, const QString& name)
{
    return QLatin1Char('(') + barcode.trimmed() + QStringLiteral(") ") + name;
}

} // namespace

const QString DeskFlow::kHint =
    QStringLiteral("Birden fazla kopya dışarıda: öğrencinin kartını okutunuz veya listeden bir satır seçiniz.");
const QString DeskFlow::kNoneInHint = QStringLiteral("Bu kitabın rafta kopyası yok: üyeye ödünç verilemez.");

// ---------------------------------------------------------------- events

DeskEvent DeskEvent::load(bool extendTab1) { return {.kind = Load, .extendTab1 = extendTab1}; }

DeskEvent DeskEvent::keyPress(int key, Qt::KeyboardModifiers mods, const QString& text, DeskFocus focus, bool scanRun)
{
    return {.kind = Key, .key = key, .modifiers = mods, .text = text, .focus = focus, .scanRun = scanRun};
}

DeskEvent DeskEvent::number(DeskBox box, const DeskNames& names, bool scan, bool fromEnter)
{
    return {.kind = Number, .box = box, .scan = scan, .fromEnter = fromEnter, .names = names};
}

DeskEvent DeskEvent::record(DeskBox box, const DeskNames& names)
{
    return {.kind = Number, .box = box, .names = names, .byId = true};
}

DeskEvent DeskEvent::edited(DeskFocus box) { return {.kind = Edited, .focus = box}; }

DeskEvent DeskEvent::rowChosen(int list, int row) { return {.kind = RowChosen, .list = list, .row = row}; }

DeskEvent DeskEvent::answered(DeskAnswer a) { return {.kind = Answer, .answer = a}; }

DeskEvent DeskEvent::outcome(DeskAction action, int tab, bool done)
{
    return {.kind = Outcome, .action = action, .tab = tab, .done = done};
}

DeskEvent DeskEvent::reloaded(DeskBox box, const DeskNames& names) { return {.kind = Reloaded, .box = box, .names = names}; }

DeskEvent DeskEvent::tabShown(int tab) { return {.kind = TabShown, .tab = tab}; }

DeskEvent DeskEvent::activated() { return {.kind = Activated}; }

DeskEvent DeskEvent::pressed(DeskButton button, int index) { return {.kind = Pressed, .button = button, .index = index}; }

DeskEvent DeskEvent::cardClicked(int tab) { return {.kind = CardClicked, .tab = tab}; }

DeskEvent DeskEvent::clear() { return {.kind = Clear}; }

DeskEvent DeskEvent::openCopy(const DeskCopyOpening& o) { return {.kind = OpenCopy, .opening = o}; }

DeskEvent DeskEvent::notRead(const QString& code) { return {.kind = NotRead, .text = code}; }

// ---------------------------------------------------------------- descriptions

QString DeskEffect::describe() const
{
    static const char* const boxes[] = {"Book", "Member0", "Member1"};
    const QString b = QString::fromLatin1(boxes[int(box)]);
    const QString tx = QLatin1Char('"') + text + QLatin1Char('"');
    switch (kind) {
    case ReadNumber:
        return QStringLiteral("ReadNumber ") + b + (scan ? QStringLiteral(" scan") : QString()) +
               (id ? QStringLiteral(" %1%2").arg(index == 0 ? QLatin1Char('t') : QLatin1Char('m')).arg(id) : QString());
    case ShowTitle: return QStringLiteral("ShowTitle t%1").arg(title.id);
    case ChooseCopy: return QStringLiteral("ChooseCopy %1").arg(row);
    case ShowMember:
        return QStringLiteral("ShowMember %1 m%2").arg(tab).arg(memberId) +
               (copyId ? QStringLiteral(" c%1").arg(copyId) : QString());
    case DropMember: return QStringLiteral("DropMember");
    case ChooseLoan: return QStringLiteral("ChooseLoan %1").arg(row);
    case Reset: return QStringLiteral("Reset %1").arg(tab);
    case SwitchTab: return QStringLiteral("SwitchTab %1").arg(tab);
    case SetText: return QStringLiteral("SetText ") + b + QLatin1Char(' ') + tx;
    case TypeInto: return QStringLiteral("TypeInto ") + b + QLatin1Char(' ') + tx;
    case AskWhich: return QStringLiteral("AskWhich");
    case AskWhichBook: return QStringLiteral("AskWhichBook");
    case SetDates: return QStringLiteral("SetDates ") + lent.toString(Qt::ISODate) + QLatin1Char(' ') + due.toString(Qt::ISODate);
    case Deactivate: return QStringLiteral("Deactivate m%1").arg(memberId);
    case RunLend: return QStringLiteral("RunLend c%1 m%2").arg(copyId).arg(memberId);
    case RunReturn: return QStringLiteral("RunReturn %1 c%2 l%3 m%4").arg(tab).arg(copyId).arg(loanId).arg(memberId);
    case RunExtend: return QStringLiteral("RunExtend %1 c%2 l%3").arg(tab).arg(copyId).arg(loanId);
    case Reload: return QStringLiteral("Reload ") + b + QStringLiteral(" %1").arg(id);
    case Say: return QStringLiteral("Say ") + tx;
    case Error: return QStringLiteral("Error ") + text;
    case OpenFinder: return QStringLiteral("OpenFinder %1").arg(index);
    case Edit: return QStringLiteral("Edit %1 %2").arg(index).arg(id);
    case Help: return QStringLiteral("Help ") + text;
    case ShowPanel: return QStringLiteral("ShowPanel m%1").arg(memberId);
    case HidePanel: return QStringLiteral("HidePanel");
    case Hint: return QStringLiteral("Hint");
    case Close: return QStringLiteral("Close");
    }
    return {};
}

QStringList DeskStep::describe() const
{
    QStringList out;
    for (const DeskEffect& e : effects) out << e.describe();
    return out;
}

// ---------------------------------------------------------------- the key table

struct DeskFlow::KeyRow {
    enum Mods { Any, Plain, CtrlOnly };
    // Elsewhere: a control the desk does not know (a date, a days box, a name, an option box,
    // a tool bar, the member's books list), for a key of a scanner's run only.
    enum Where { Anywhere, Box, Confirm, List, ConfirmOrList, Elsewhere };
    static constexpr int kTyping = -1; // any key that types a character
    int key;
    Mods mods;
    Where where;
    bool (DeskFlow::*when)(const DeskEvent&) const;
    void (DeskFlow::*act)(const DeskEvent&, DeskStep&);
};

// The desk's keys. The first row whose key, modifiers and place match takes the key; when
// its condition fails the key does nothing. Keys that no row names go to the control.
const std::vector<DeskFlow::KeyRow>& DeskFlow::keyTable()
{
    using R = KeyRow;
    static const std::vector<KeyRow> rows{
        {Qt::Key_F1, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::help},
        {Qt::Key_F2, R::Any, R::Anywhere, &DeskFlow::member0Editable, &DeskFlow::editMember0},
        {Qt::Key_F3, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::findBook},
        {Qt::Key_F4, R::Any, R::Anywhere, &DeskFlow::titleEditable, &DeskFlow::editTitle},
        {Qt::Key_F5, R::Any, R::Anywhere, &DeskFlow::memberFinder0, &DeskFlow::findMember0},
        {Qt::Key_F6, R::Any, R::Anywhere, &DeskFlow::member1Editable, &DeskFlow::editMember1},
        {Qt::Key_F9, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::backToBox},
        {Qt::Key_F10, R::Any, R::Anywhere, &DeskFlow::extendShownTab, &DeskFlow::extendShown},
        {Qt::Key_F12, R::Any, R::Anywhere, &DeskFlow::armedShownTab, &DeskFlow::confirmShown},
        {Qt::Key_Escape, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::close},
        {Qt::Key_1, R::CtrlOnly, R::Anywhere, &DeskFlow::always, &DeskFlow::showTab0},
        {Qt::Key_2, R::CtrlOnly, R::Anywhere, &DeskFlow::always, &DeskFlow::showTab1},
        {Qt::Key_Return, R::Any, R::Box, &DeskFlow::always, &DeskFlow::readBox},
        {Qt::Key_Enter, R::Any, R::Box, &DeskFlow::always, &DeskFlow::readBox},
        {Qt::Key_Return, R::Any, R::ConfirmOrList, &DeskFlow::always, &DeskFlow::enterOnChoice},
        {Qt::Key_Enter, R::Any, R::ConfirmOrList, &DeskFlow::always, &DeskFlow::enterOnChoice},
        {Qt::Key_Return, R::Any, R::Elsewhere, &DeskFlow::always, &DeskFlow::readScanBox},
        {Qt::Key_Enter, R::Any, R::Elsewhere, &DeskFlow::always, &DeskFlow::readScanBox},
        // No default button: Enter anywhere else does nothing.
        {Qt::Key_Return, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::nothing},
        {Qt::Key_Enter, R::Any, R::Anywhere, &DeskFlow::always, &DeskFlow::nothing},
        {Qt::Key_Up, R::Plain, R::Confirm, &DeskFlow::always, &DeskFlow::moveUp},
        {Qt::Key_Down, R::Plain, R::Confirm, &DeskFlow::always, &DeskFlow::moveDown},
        {R::kTyping, R::Plain, R::ConfirmOrList, &DeskFlow::always, &DeskFlow::startTyping},
        {R::kTyping, R::Plain, R::Elsewhere, &DeskFlow::always, &DeskFlow::startTyping},
    };
    return rows;
}

void DeskFlow::onKey(const DeskEvent& e, DeskStep& st)
{
    const Qt::KeyboardModifiers mods = e.modifiers & ~Qt::KeypadModifier;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool types = !e.text.trimmed().isEmpty() && e.text.at(0).isPrint();
    const bool box = e.focus == DeskFocus::BookBox || e.focus == DeskFocus::CopyNoBox ||
                     e.focus == DeskFocus::MemberBox0 || e.focus == DeskFocus::MemberBox1;
    const bool onConfirm = e.focus == DeskFocus::Confirm0 || e.focus == DeskFocus::Confirm1;
    const bool onList = e.focus == DeskFocus::List0 || e.focus == DeskFocus::List1;
    const bool elsewhere = e.scanRun && (e.focus == DeskFocus::Other || e.focus == DeskFocus::List2);
    for (const KeyRow& r : keyTable()) {
        if (r.key == KeyRow::kTyping ? !types : r.key != e.key) continue;
        if (r.mods == KeyRow::Plain && !plain) continue;
        if (r.mods == KeyRow::CtrlOnly && mods != Qt::ControlModifier) continue;
        const bool here = r.where == KeyRow::Anywhere || (r.where == KeyRow::Box && box) ||
                          (r.where == KeyRow::Confirm && onConfirm) || (r.where == KeyRow::List && onList) ||
                          (r.where == KeyRow::ConfirmOrList && (onConfirm || onList)) ||
                          (r.where == KeyRow::Elsewhere && elsewhere);
        if (!here) continue;
        st.taken = true;
        if ((this->*r.when)(e)) (this->*r.act)(e, st);
        return;
    }
}

bool DeskFlow::titleEditable(const DeskEvent&) const { return titleShown() && m_rights.editBooks; }
bool DeskFlow::member0Editable(const DeskEvent&) const { return m_s.member0.id && m_rights.editMembers; }
bool DeskFlow::member1Editable(const DeskEvent&) const { return m_s.member1.id && m_rights.editMembers; }
bool DeskFlow::memberFinder0(const DeskEvent&) const { return !returnMode(); }

void DeskFlow::help(const DeskEvent&, DeskStep& st)
{
    st.effects << textEffect(DeskEffect::Help, m_s.tab == 1 ? QStringLiteral("frmGeriAl") : QStringLiteral("frmOdunc"));
}

void DeskFlow::hidePanel(const DeskEvent&, DeskStep& st)
{
    m_s.panel = false;
    st.effects << effect(DeskEffect::HidePanel);
}

// F9: the member's books panel closes when it is shown, and from any control the keyboard
// goes back to the box where the tab's next number belongs.
void DeskFlow::backToBox(const DeskEvent& e, DeskStep& st)
{
    if (m_s.panel) hidePanel(e, st);
    st.focus = m_s.tab == 1 ? DeskFocus::MemberBox1 : copyWaiting() ? DeskFocus::MemberBox0 : DeskFocus::BookBox;
}

// The Enter of a scanner's run that began on a control the desk does not know: the code
// went into the tab's box.
void DeskFlow::readScanBox(const DeskEvent&, DeskStep& st)
{
    DeskEffect r = effect(DeskEffect::ReadNumber);
    r.box = m_s.tab == 1 ? DeskBox::Member1 : copyWaiting() ? DeskBox::Member0 : DeskBox::Book;
    r.scan = true;
    r.fromEnter = true;
    st.effects << r;
}

void DeskFlow::close(const DeskEvent&, DeskStep& st) { st.effects << effect(DeskEffect::Close); }

// Enter in a box reads it: the record the desk put there while nobody typed in it, else the
// number it holds, as a scanner's code when the Enter ended a scanner's run.
void DeskFlow::readBox(const DeskEvent& e, DeskStep& st)
{
    DeskEffect r = effect(DeskEffect::ReadNumber);
    r.box = e.focus == DeskFocus::MemberBox0 ? DeskBox::Member0
            : e.focus == DeskFocus::MemberBox1 ? DeskBox::Member1
                                                : DeskBox::Book;
    r.scan = e.scanRun;
    r.fromEnter = true;
    if (const auto& kept = m_s.boxRecord[size_t(r.box)]; kept && !r.scan) {
        r.id = kept->id;
        r.index = kept->book ? 0 : 1;
        r.text = kept->copyNo;
    }
    st.effects << r;
}

// Enter on a confirm key or a list acts on what its tab has armed, and on nothing else.
void DeskFlow::enterOnChoice(const DeskEvent& e, DeskStep& st)
{
    const int tab = tabOf(e.focus);
    if (m_s.armed[size_t(tab)]) confirm(tab, st);
    else if (tab == 0 && !controls().hint.isEmpty()) st.effects << effect(DeskEffect::Hint);
}

void DeskFlow::moveUp(const DeskEvent& e, DeskStep& st) { moveChoice(tabOf(e.focus), -1, st); }
void DeskFlow::moveDown(const DeskEvent& e, DeskStep& st) { moveChoice(tabOf(e.focus), 1, st); }

// A key that types a character on a confirm key or a list begins the next number: a copy
// that waits for its borrower takes it in the member box, otherwise the tab's box takes it,
// and nothing stays armed on the tab. Whether it is a scanner's code or a person's number is
// told at its Enter by its keys' timing. A scanner's run begun on a control the desk does not
// know goes on in the tab's box the same way.
void DeskFlow::startTyping(const DeskEvent& e, DeskStep& st)
{
    const bool elsewhere = e.focus == DeskFocus::Other || e.focus == DeskFocus::List2;
    const int tab = elsewhere ? m_s.tab : tabOf(e.focus);
    if (tab == 0 && copyWaiting()) {
        st.effects << boxEffect(DeskEffect::TypeInto, DeskBox::Member0, e.text);
        return;
    }
    m_s.armed[size_t(tab)] = false;
    st.effects << boxEffect(DeskEffect::TypeInto, tab == 0 ? DeskBox::Book : DeskBox::Member1, e.text);
}

// ---------------------------------------------------------------- the transition function

DeskStep DeskFlow::handle(const DeskEvent& e)
{
    DeskStep st;
    switch (e.kind) {
    case DeskEvent::Load:
        m_s = DeskState();
        m_s.extendTab1 = e.extendTab1;
        break;
    case DeskEvent::Key: onKey(e, st); break;
    case DeskEvent::Number: onNumber(e, st); break;
    case DeskEvent::Edited: {
        const int tab = tabOf(e.focus);
        m_s.armed[size_t(tab)] = false;
        // Typed by hand: the box names what its text names, no longer a record put there.
        const DeskBox box = e.focus == DeskFocus::MemberBox0   ? DeskBox::Member0
                            : e.focus == DeskFocus::MemberBox1 ? DeskBox::Member1
                                                               : DeskBox::Book;
        m_s.boxRecord[size_t(box)].reset();
        break;
    }
    case DeskEvent::RowChosen:
        m_s.afterRefusal = {};
        if (e.list == 0 && titleShown() && e.row >= 0 && e.row < m_s.title.copies.size()) chooseCopy(e.row, st);
        else if (e.list == 1 && m_s.member1.id && e.row >= 0 && e.row < m_s.member1.loans.size()) chooseLoan(e.row, st);
        break;
    case DeskEvent::Answer: onAnswer(e, st); break;
    case DeskEvent::Outcome: onOutcome(e, st); break;
    case DeskEvent::Reloaded: onReloaded(e, st); break;
    case DeskEvent::TabShown:
        if (e.tab != m_s.tab) {
            leaveTab(m_s.tab);
            m_s.tab = e.tab;
        }
        // Shown (again): its member as the database holds him now.
        if (e.tab == 1) refreshMember1(st);
        break;
    case DeskEvent::Activated: st.focus = focusFor(m_s.tab); break;
    case DeskEvent::Pressed: onPressed(e, st); break;
    case DeskEvent::CardClicked:
        if (e.tab == 0 && m_s.member0.id) {
            m_s.panel = true;
            DeskEffect p = effect(DeskEffect::ShowPanel);
            p.memberId = m_s.member0.id;
            st.effects << p;
        }
        break;
    case DeskEvent::Clear:
        resetTab(m_s.tab, st);
        m_s.front = DeskMember();
        break;
    case DeskEvent::OpenCopy: onOpenCopy(e, st); break;
    case DeskEvent::NotRead:
        notice({Armed::Nothing, 0, 0, 0,
                QStringLiteral("Okunmadı: ") + e.text.trimmed() +
                    QStringLiteral(" (soru açıkken okutuldu; soru kapandıktan sonra yeniden okutunuz)")});
        break;
    }
    datesFollow(st);
    return st;
}

void DeskFlow::onPressed(const DeskEvent& e, DeskStep& st)
{
    switch (e.button) {
    case DeskButton::Show: {
        if (e.index < 0 || e.index > 2) return;
        DeskEffect r = effect(DeskEffect::ReadNumber);
        r.box = DeskBox(e.index);
        if (const auto& kept = m_s.boxRecord[size_t(r.box)]) {
            r.id = kept->id;
            r.index = kept->book ? 0 : 1;
            r.text = kept->copyNo;
        }
        st.effects << r;
        break;
    }
    case DeskButton::Confirm:
        if (e.index == 0 || e.index == 1) confirm(e.index, st);
        break;
    case DeskButton::Extend:
        if (e.index == 0 || e.index == 1) extend(e.index, st);
        break;
    case DeskButton::Edit:
        if ((e.index == 0 && titleEditable(e)) || (e.index == 1 && member0Editable(e)) || (e.index == 2 && member1Editable(e)))
            edit(e.index, st);
        break;
    case DeskButton::Finder:
        if (e.index == 0 || e.index == 2 || (e.index == 1 && !returnMode())) finder(e.index, st);
        break;
    case DeskButton::ClosePanel: hidePanel(e, st); break;
    case DeskButton::Close: st.effects << effect(DeskEffect::Close); break;
    }
}

// ---------------------------------------------------------------- numbers

QString DeskFlow::tooLongText(const QString& text, DeskBox box, bool scan)
{
    const QString what = scan ? QStringLiteral("numara")
                         : box == DeskBox::Book ? QStringLiteral("kitap numarası")
                                                : QStringLiteral("üye numarası");
    const QString whose = scan ? QStringLiteral("başka bir kaydın")
                          : box == DeskBox::Book ? QStringLiteral("başka bir kitabın")
                                                 : QStringLiteral("başka bir üyenin");
    return QLatin1Char('"') + text.trimmed() + QStringLiteral("\" ") + what +
           QStringLiteral(" 13 karakterden uzun olduğu için aranmadı: kısaltılan numara ") + whose +
           QStringLiteral(" numarası olabilir. Lütfen numarayı kontrol ediniz.");
}

QString DeskFlow::whichText(const DeskNames& n)
{
    const QString head = n.oldCardOf ? QStringLiteral(" hem bir kitabın etiketi hem yeni kart verilmiş bir üyenin eski kartı:")
                                     : QStringLiteral(" hem bir kitabın hem bir üyenin numarası:");
    const QString tail =
        n.oldCardOf ? QStringLiteral("Üyenin yeni kartı okutulduğunda hiçbir şey sorulmaz.")
                    : QStringLiteral("Üyeye yeni kart basıldığında (\"Üye Kimlik Kartı Basımı\" veya \"Üye Barkodu\") "
                                     "bu soru o üye için bir daha sorulmaz.");
    return n.text.trimmed() + head + kCrLf + QStringLiteral("Kitap: ") + bookLabel(n.title.barcode, n.title.name) + kCrLf +
           QStringLiteral("Üye: ") + n.person.number + QLatin1Char(' ') + n.person.name + kCrLf +
           QStringLiteral("Hangisini okuttunuz?") + kCrLf + tail;
}

DeskPlace DeskFlow::placeOf(DeskBox box, bool scan)
{
    if (scan) return DeskPlace::Scan;
    return box == DeskBox::Book ? DeskPlace::BookBox : DeskPlace::MemberBox;
}

// A number ended in a box (typed, or a scanner's code wherever its keys landed): the desk's
// table says what the tab's phase does with what the number names, under its guards.
void DeskFlow::onNumber(const DeskEvent& e, DeskStep& st)
{
    const DeskNames& n = e.names;
    const int tab = e.box == DeskBox::Member1 ? 1 : 0;
    // An Enter on an empty box: nothing is read, nothing dropped.
    if (e.fromEnter && !n.tooLong && n.text.trimmed().isEmpty()) return;
    if (e.byId) {
        const bool book = n.book == Found::One && n.member != Found::One;
        putInBox(e.box, n.text, DeskState::BoxRecord{book, book ? n.title.id : n.person.id, n.title.copyNo}, st);
    }
    const DeskPlace place = placeOf(e.box, e.scan);
    const DeskRow* row = rowFor(tab, place, n);
    if (row) dispatch(*row, tab, e.box, place, n, st);
}

DeskPhase DeskFlow::phase(int tab) const
{
    const size_t t = size_t(tab);
    if (m_s.question && m_s.question->tab == tab) return DeskPhase::Asking;
    if (m_s.running[t]) return DeskPhase::Running;
    const Armed armed = m_s.pending[t].kind;
    if (tab == 0) {
        if (!titleShown()) return DeskPhase::Empty;
        if (armed == Armed::Lend) return DeskPhase::LendArmed;
        if (armed == Armed::Return) return DeskPhase::ReturnArmed;
        if (m_s.afterRefusal[t]) return DeskPhase::AfterRefusal;
        if (m_s.copyRow < 0 && outCount() > 1) return DeskPhase::SeveralOut;
        if (copyWaiting()) return DeskPhase::CopyWaiting;
        return DeskPhase::ShownNothingArmed;
    }
    if (!m_s.member1.id) return DeskPhase::Empty;
    if (armed != Armed::Nothing) return DeskPhase::LoanArmed;
    if (m_s.afterRefusal[t]) return DeskPhase::AfterRefusal;
    return m_s.member1.loans.isEmpty() ? DeskPhase::NoLoans : DeskPhase::LoansListed;
}

namespace {
bool anyOut(const DeskTitle& t)
{
    return std::any_of(t.copies.begin(), t.copies.end(), [](const DeskCopy& c) { return c.out && c.holderId; });
}
bool anyIn(const DeskTitle& t)
{
    return std::any_of(t.copies.begin(), t.copies.end(), [](const DeskCopy& c) { return !c.out; });
}
bool holdsCopy(const DeskTitle& t, qint64 memberId)
{
    return memberId && std::any_of(t.copies.begin(), t.copies.end(),
                                   [memberId](const DeskCopy& c) { return c.out && c.holderId == memberId; });
}
// A number read as a member: a card, a member's number, or a number of both kinds typed into
// a member box.
bool readsMember(DeskNamed named, DeskPlace place)
{
    return named == DeskNamed::NewCard || named == DeskNamed::Member ||
           ((named == DeskNamed::Both || named == DeskNamed::BothOut) && place == DeskPlace::MemberBox);
}
} // namespace

DeskNamed DeskFlow::named(int tab, const DeskNames& n) const
{
    if (n.tooLong) return DeskNamed::TooLong;
    if (n.newCard) return n.member == Found::None ? DeskNamed::Nothing : DeskNamed::NewCard;
    const bool book = n.book != Found::None, member = n.member != Found::None;
    // The label of a book the return tab's member holds is his loan, while he is the pupil in
    // front (or nobody is): a pupil read since is the one who brought it.
    if (tab == 1 && hisLoanRow(n) >= 0 && (!m_s.front.id || m_s.front.id == m_s.member1.id))
        return member ? DeskNamed::HisLoanBoth : DeskNamed::HisLoan;
    // A printed code read as one record or the other by where it was read would arm the record
    // the pupil did not hold out: it is asked about.
    if (isOldCardForm(n.text) && n.book == Found::One) {
        if (n.member == Found::One && n.person.oldCard) return DeskNamed::Code;
        if (tab == 1 && !member && n.oldCardOf && anyOut(n.title)) return DeskNamed::OldCard;
        // The old card's code of a member who never held such a card is only the book's label.
        if (n.member == Found::One) return n.scanned || n.second.id == 0 ? DeskNamed::Book : DeskNamed::TwoBooks;
    }
    if (n.book == Found::One && !member && !n.scanned && n.second.id) return DeskNamed::TwoBooks;
    if (book && member) return anyOut(n.title) ? DeskNamed::BothOut : DeskNamed::Both;
    if (book) return DeskNamed::Book;
    if (member) return DeskNamed::Member;
    return DeskNamed::Nothing;
}

// The guards of the reading: the pupil (the member read, or the pupil in front), the title
// (the book read, or the title the lending tab shows), whether he holds a copy of it and
// whether a copy of it is in.
std::uint8_t DeskFlow::guards(int tab, DeskPlace place, DeskNamed named, const DeskNames& n) const
{
    (void)tab;
    const bool member = readsMember(named, place);
    const DeskMember* pupil = member ? &n.person : m_s.front.id ? &m_s.front : nullptr;
    const DeskTitle* title = member ? (titleShown() ? &m_s.title : nullptr) : (n.book == Found::One ? &n.title : nullptr);
    std::uint8_t g = 0;
    if (pupil && pupil->id) g |= 1u << unsigned(DeskGuard::Front);
    if (pupil && title && holdsCopy(*title, pupil->id)) g |= 1u << unsigned(DeskGuard::Holds);
    if (title && anyIn(*title)) g |= 1u << unsigned(DeskGuard::CopyIn);
    return g;
}

const DeskRow* DeskFlow::rowFor(int tab, DeskPlace place, const DeskNames& n) const
{
    const DeskNamed what = named(tab, n);
    return desk_table::find(tab, phase(tab), place, what, guards(tab, place, what, n));
}

// Carries out the outcome of the row found for a number.
void DeskFlow::dispatch(const DeskRow& row, int tab, DeskBox box, DeskPlace place, const DeskNames& n, DeskStep& st)
{
    const DeskNamed what = named(tab, n);
    const bool member = readsMember(what, place);
    // A number taken as a record ends the moment after a refusal; one asked about, refused for
    // its length or not taken leaves it.
    switch (row.outcome) {
    case DeskOutcome::Ignore:
    case DeskOutcome::TooLong:
    case DeskOutcome::Ask:
    case DeskOutcome::AskWhichBook: break;
    default: {
        const bool afterRefusal = m_s.afterRefusal[size_t(tab)];
        m_s.afterRefusal[size_t(tab)] = false;
        // Right after a refusal a member read is the next pupil: the title left on the desk was
        // the refused pupil's, and is never lent to him.
        if (afterRefusal && tab == 0 && row.outcome == DeskOutcome::ToReturnDesk && titleShown()) resetTab(0, st);
        break;
    }
    }
    switch (row.outcome) {
    case DeskOutcome::Ignore: return;
    case DeskOutcome::TooLong:
        // Nothing is looked up; the number stays in its box, selected, for the next one.
        st.effects << textEffect(DeskEffect::Say, tooLongText(n.text, box, place == DeskPlace::Scan));
        m_s.armed[size_t(tab)] = false;
        st.focus = box == DeskBox::Member0 ? DeskFocus::MemberBox0 : boxFocus(tab);
        return;
    case DeskOutcome::Ask: ask(tab, box, place, n, false, st); return;
    case DeskOutcome::AskWhichBook: ask(tab, box, place, n, true, st); return;
    case DeskOutcome::NoBook: notFound(true, st); return;
    case DeskOutcome::NoMember: notFound(false, st); return;
    case DeskOutcome::HisLoan: takeHisLoan(hisLoanRow(n), st); return;
    case DeskOutcome::OnReturnTab:
        if (refused(n.member, 1, false, st)) return;
        setFront(n.person, st);
        onReturnTab(n.person, st);
        return;
    case DeskOutcome::ToReturnDesk:
        if (refused(n.member, 0, false, st)) return;
        toReturnDesk(n, st);
        return;
    case DeskOutcome::ShowBook:
        if (refused(n.book, 0, true, st)) return;
        if (m_s.tab == 1) {
            putInBox(DeskBox::Member1, QString(), std::nullopt, st);
            showTab(0, st);
        }
        showBook(n.title, st);
        st.focus = focusFor(0);
        return;
    case DeskOutcome::FrontsReturn:
    case DeskOutcome::LendToFront:
    case DeskOutcome::NoneInForFront:
        if (member) {
            if (refused(n.member, 0, false, st)) return;
            // A member read from the book box leaves the box for the next book.
            if (box == DeskBox::Book) putInBox(DeskBox::Book, QString(), std::nullopt, st);
            setFront(n.person, st);
            forFront(m_s.front, nullptr, row.outcome, st);
        } else {
            if (refused(n.book, 0, true, st)) return;
            if (m_s.tab == 1) {
                putInBox(DeskBox::Member1, QString(), std::nullopt, st);
                showTab(0, st);
            }
            forFront(m_s.front, &n.title, row.outcome, st);
        }
        st.focus = focusFor(0);
        return;
    }
}

// A look-up that found no single record says so. Nothing found resets the tab shown; a
// number of several records, or a failed query, leaves the tab as it is with nothing armed.
bool DeskFlow::refused(Found found, int tab, bool book, DeskStep& st)
{
    switch (found) {
    case Found::One: return false;
    case Found::None:
        notFound(book, st);
        return true;
    case Found::Many:
        st.effects << textEffect(
            DeskEffect::Say,
            book ? QStringLiteral("Bu barkod numarası birden fazla kitap kaydında bulunuyor. Lütfen kitabı Kitap Bul [F3] ile seçiniz.")
                 : QStringLiteral("Bu üye numarası birden fazla üye kaydında bulunuyor. Lütfen üyeyi Üye Bul ile seçiniz."));
        m_s.armed[size_t(tab)] = false;
        break;
    case Found::Failed:
        st.effects << textEffect(DeskEffect::Error, book ? QStringLiteral("Bul001") : QStringLiteral("Bul002"));
        m_s.armed[size_t(tab)] = false;
        break;
    }
    st.focus = focusFor(m_s.tab);
    return true;
}

// A number that names nothing: the look-up says so and the tab shown is emptied.
void DeskFlow::notFound(bool book, DeskStep& st)
{
    st.effects << textEffect(DeskEffect::Say, book ? QStringLiteral("Kitap Bulunamadı") : QStringLiteral("Üye Kaydı Bulunamadı"));
    resetTab(m_s.tab, st);
    st.focus = focusFor(m_s.tab);
}

void DeskFlow::setFront(const DeskMember& m, DeskStep& st)
{
    (void)st;
    m_s.front = m;
}

// With no pupil in front: the title with its first copy chosen (none when several are out);
// a copy out has its holder named and its return armed, a copy in waits for its borrower.
void DeskFlow::showBook(const DeskTitle& t, DeskStep& st)
{
    const Replaced replaced = replacing();
    showTitle(t, st);
    chooseCopy(outCount() > 1 || t.copies.isEmpty() ? -1 : 0, st);
    nameReplaced(replaced, true);
}

// What the lending tab had armed, or a copy waiting for its borrower, before a number
// replaced it.
DeskFlow::Replaced DeskFlow::replacing() const
{
    return {m_s.pending[0], copyWaiting() ? waitingOf() : DeskPending()};
}

// What a number replaced is named on the notices line: a lend or a return armed, and, when
// the next book came, a copy that waited for its borrower. A return the title's first copy
// proposed, replaced by a pupil's card, goes without a word: the card decides what the title
// is for.
void DeskFlow::nameReplaced(const Replaced& r, bool byBook)
{
    const DeskPending& now = m_s.pending[0];
    if (r.armed.kind != Armed::Nothing && !(r.armed == now)) {
        if (byBook || r.armed.kind == Armed::Lend) notice(r.armed);
    } else if (byBook && r.waiting.copyId && !(now.kind == Armed::Lend && now.copyId == r.waiting.copyId)) {
        notice(r.waiting);
    }
}

// The pupil in front and the title (the book he brought, or the title shown for his card):
// his own copy back, a copy that is in lent to him, or, with none in, the title and its
// holders shown with him and nothing armed. What was armed or waiting before and is no
// longer is named.
void DeskFlow::forFront(const DeskMember& m, const DeskTitle* read, DeskOutcome outcome, DeskStep& st)
{
    const Replaced replaced = replacing();
    if (read) showTitle(*read, st);
    const QVector<DeskCopy>& copies = m_s.title.copies;
    switch (outcome) {
    case DeskOutcome::FrontsReturn:
        for (int r = 0; r < copies.size(); ++r)
            if (copies[r].out && copies[r].holderId == m.id) {
                chooseCopy(r, st);
                break;
            }
        break;
    case DeskOutcome::LendToFront: {
        int row = m_s.copyRow >= 0 && !copies[m_s.copyRow].out ? m_s.copyRow : firstIn();
        if (m_s.copyRow != row) chooseCopy(-1, st);
        showMember0(m, st);
        chooseCopy(row, st);
        break;
    }
    default:
        chooseCopy(-1, st);
        showMember0(m, st);
        decide(0);
        break;
    }
    nameReplaced(replaced, read != nullptr);
}

// A member read on the lending tab with no title shown: the return desk takes him (for a
// librarian who takes books back).
void DeskFlow::toReturnDesk(const DeskNames& n, DeskStep& st)
{
    if (!m_rights.takeBack) {
        st.effects << textEffect(DeskEffect::Say, QStringLiteral("Lütfen önce işlem yapacağınız kitabı seçiniz."));
        st.focus = DeskFocus::BookBox;
        return;
    }
    setFront(n.person, st);
    putInBox(DeskBox::Member0, QString(), std::nullopt, st);
    if (m_s.tab != 1) {
        leaveTab(m_s.tab);
        m_s.tab = 1;
        st.effects << tabEffect(DeskEffect::SwitchTab, 1);
    }
    onReturnTab(n.person, st);
}

void DeskFlow::onReturnTab(const DeskMember& m, DeskStep& st)
{
    showMember1(m, st);
    st.focus = focusFor(1);
}

int DeskFlow::hisLoanRow(const DeskNames& n) const
{
    if (!m_s.member1.id || n.book != Found::One) return -1;
    for (int r = 0; r < m_s.member1.loans.size(); ++r)
        if (m_s.member1.loans[r].titleId == n.title.id) return r;
    return -1;
}

// The book the return tab's member brings: its loan is chosen and armed. A return armed
// for another book he brought, or a row the librarian chose, is named as not made; the
// look-up's own first loan is only a proposal.
void DeskFlow::takeHisLoan(int row, DeskStep& st)
{
    const DeskPending before = m_s.pending[1];
    const bool proposed = m_s.loanByDesk;
    putInBox(DeskBox::Member1, QString(), std::nullopt, st);
    chooseLoan(row, st);
    if (before.kind != Armed::Nothing && !proposed && !(before == m_s.pending[1])) notice(before);
    st.focus = focusFor(1);
}

// Which is meant: nothing is armed on the tab until the answer comes.
void DeskFlow::ask(int tab, DeskBox box, DeskPlace place, const DeskNames& n, bool books, DeskStep& st)
{
    m_s.question = DeskState::Question{tab, box, place, n, books};
    m_s.armed[size_t(tab)] = false;
    if (books)
        st.effects << textEffect(DeskEffect::AskWhichBook,
                                 QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                     .arg(n.text.trimmed(), n.title.barcode, n.title.name, n.second.barcode, n.second.name));
    else
        st.effects << textEffect(DeskEffect::AskWhich, whichText(n));
}

// The answer: the number is read as the record chosen, through the table again; İptal leaves
// the tab as it was before the number, with nothing armed.
void DeskFlow::onAnswer(const DeskEvent& e, DeskStep& st)
{
    if (!m_s.question) return;
    const DeskState::Question q = *m_s.question;
    m_s.question.reset();
    const size_t t = size_t(q.tab);
    DeskNames n = q.names;
    // The number has been read: it leaves its box whatever the answer.
    putInBox(q.box, QString(), std::nullopt, st);
    switch (e.answer) {
    case DeskAnswer::Book:
    case DeskAnswer::LabelsBook:
    case DeskAnswer::NumbersBook: {
        // The book: only it is named now (of two, the one chosen).
        if (e.answer == DeskAnswer::NumbersBook && q.books) n.title = n.second;
        if (q.books || e.answer != DeskAnswer::Book || n.scanned) n.second = DeskTitle();
        n.member = Found::None;
        n.oldCardOf = 0;
        n.person = DeskMember();
        n.text = QString(); // no longer a printed code to be asked about
        const DeskPlace place = q.tab == 0 ? DeskPlace::BookBox : DeskPlace::Scan;
        if (const DeskRow* row = rowFor(q.tab, place, n)) dispatch(*row, q.tab, q.box, place, n, st);
        break;
    }
    case DeskAnswer::Member: {
        if (n.oldCardOf && n.member == Found::None) n.member = Found::One; // his old card: that member
        n.book = Found::None;
        n.title = DeskTitle();
        n.second = DeskTitle();
        n.text = QString();
        const DeskPlace place = DeskPlace::MemberBox;
        if (const DeskRow* row = rowFor(q.tab, place, n)) dispatch(*row, q.tab, q.tab == 0 ? DeskBox::Member0 : DeskBox::Member1, place, n, st);
        break;
    }
    case DeskAnswer::Cancel:
        // The tab shows what it showed before the number, with nothing armed: Enter writes
        // nothing until a scan or a choice arms it again. What was armed is named as not done
        // (a loan the look-up only proposed goes without a word). The number leaves its box,
        // and the keyboard goes where a card is still a card: the member box of the tab.
        if (!(q.tab == 1 && m_s.loanByDesk)) notice(m_s.pending[t]);
        decide(q.tab);
        // The box that takes the next card is empty: an Enter there reads nothing.
        if (q.tab == 0 && q.box != DeskBox::Member0) putInBox(DeskBox::Member0, QString(), std::nullopt, st);
        st.focus = q.tab == 0 ? DeskFocus::MemberBox0 : DeskFocus::MemberBox1;
        break;
    }
}

// A copy handed over by its id (the books-due list's "Geri Al"): that copy, chosen as the
// librarian would choose its row, or, when it is not among the copies the desk lists (lost,
// deleted), why, with nothing armed.
void DeskFlow::onOpenCopy(const DeskEvent& e, DeskStep& st)
{
    const DeskCopyOpening& o = e.opening;
    if (m_s.tab != 0) showTab(0, st);
    int row = -1;
    if (o.listed && o.names.book == Found::One)
        for (int r = 0; r < o.names.title.copies.size(); ++r)
            if (o.names.title.copies[r].copyId == o.copyId) row = r;
    if (row < 0) {
        st.effects << textEffect(DeskEffect::Say, o.why.isEmpty() ? QStringLiteral("Kitap Bulunamadı") : o.why);
        resetTab(0, st);
        st.focus = focusFor(0);
        return;
    }
    const DeskPending before = m_s.pending[0];
    showTitle(o.names.title, st);
    chooseCopy(row, st);
    if (before.kind != Armed::Nothing && !(before == m_s.pending[0])) notice(before);
    st.focus = focusFor(0);
}

// ---------------------------------------------------------------- what the tabs show

// A title put on the lending tab, no copy chosen yet. A member shown there leaves it (the
// pupil in front stays in front).
void DeskFlow::showTitle(const DeskTitle& t, DeskStep& st)
{
    decide(0);
    if (m_s.member0.id) dropMember0(st);
    m_s.title = t;
    m_s.copyRow = -1;
    DeskEffect show = effect(DeskEffect::ShowTitle);
    show.title = t;
    st.effects << show;
    m_s.boxRecord[size_t(DeskBox::Book)].reset();
}

// A copy of the listed title chosen (by the look-up, the librarian or a member's card).
// A copy that is out shows its holder and arms its return; a copy that is in arms its
// lend to the member shown on the tab, or waits for its borrower.
void DeskFlow::chooseCopy(int row, DeskStep& st)
{
    const DeskCopy* c = row >= 0 && row < m_s.title.copies.size() ? &m_s.title.copies[row] : nullptr;
    // The holder stays only with his own copy; a member looked up stays for a copy that is in.
    const bool stays = m_s.holder ? c && c->out && c->holderId == m_s.member0.id : !(c && c->out);
    if (m_s.member0.id && !stays) dropMember0(st);
    m_s.copyRow = c ? row : -1;
    st.effects << rowEffect(DeskEffect::ChooseCopy, m_s.copyRow);
    if (!c) {
        decide(0);
        return;
    }
    if (c->out) {
        if (!c->holderId) { // out without an open loan: nothing to take back
            decide(0);
            return;
        }
        if (!(m_s.holder && m_s.member0.id == c->holderId)) {
            m_s.member0 = DeskMember{c->holderId, c->holderNumber, c->holderName, {}, -1, c->holderClosing, c->holderActive};
            m_s.holder = true;
            closeMembership(m_s.member0, st);
            DeskEffect show = tabEffect(DeskEffect::ShowMember, 0);
            show.memberId = c->holderId;
            show.copyId = c->copyId;
            show.closing = c->holderClosing;
            st.effects << show;
            putInBox(DeskBox::Member0, m_rights.memberOption ? QString() : c->holderNumber,
                     DeskState::BoxRecord{false, c->holderId, {}}, st);
        }
        arm(0, returnOf(row));
    } else if (m_s.member0.id) {
        arm(0, lendOf(row));
    } else {
        decide(0);
    }
}

// The pupil in front shown on the lending tab as its borrower.
void DeskFlow::showMember0(const DeskMember& m, DeskStep& st)
{
    if (m_s.member0.id && (m_s.member0.id != m.id || m_s.holder)) dropMember0(st);
    m_s.member0 = m;
    m_s.member0.loans.clear();
    m_s.holder = false;
    paintMember(0, m_s.member0, st);
}

// A member shown on a tab: his membership closed first when a look-up rule says so, his card,
// and his number in the tab's box (emptied for the next scan under the member reader option).
void DeskFlow::paintMember(int tab, DeskMember& m, DeskStep& st)
{
    closeMembership(m, st);
    DeskEffect show = tabEffect(DeskEffect::ShowMember, tab);
    show.memberId = m.id;
    show.closing = m.closing;
    st.effects << show;
    putInBox(tab == 0 ? DeskBox::Member0 : DeskBox::Member1, m_rights.memberOption ? QString() : m.number,
             DeskState::BoxRecord{false, m.id, {}}, st);
}

void DeskFlow::dropMember0(DeskStep& st)
{
    m_s.member0 = DeskMember();
    m_s.holder = false;
    m_s.panel = false;
    m_s.boxRecord[size_t(DeskBox::Member0)].reset();
    st.effects << effect(DeskEffect::DropMember);
}

void DeskFlow::showMember1(const DeskMember& m, DeskStep& st)
{
    const DeskPending before = m_s.pending[1];
    const bool proposed = m_s.loanByDesk;
    decide(1);
    m_s.member1 = m;
    paintMember(1, m_s.member1, st);
    chooseLoan(m.loans.isEmpty() ? -1 : 0, st);
    m_s.loanByDesk = m_s.loanRow >= 0;
    if (before.kind != Armed::Nothing && !proposed && !(before == m_s.pending[1])) notice(before);
}

void DeskFlow::closeMembership(const DeskMember& m, DeskStep& st)
{
    if (m.closing == MemberClosing::None || !m.active) return;
    DeskEffect d = effect(DeskEffect::Deactivate);
    d.memberId = m.id;
    st.effects << d;
    if (m_s.member0.id == m.id) m_s.member0.active = false;
    if (m_s.member1.id == m.id) m_s.member1.active = false;
    if (m_s.front.id == m.id) m_s.front.active = false;
    for (DeskCopy& c : m_s.title.copies)
        if (c.holderId == m.id) c.holderActive = false;
}

void DeskFlow::chooseLoan(int row, DeskStep& st)
{
    m_s.loanRow = row >= 0 && row < m_s.member1.loans.size() ? row : -1;
    m_s.loanByDesk = false;
    st.effects << rowEffect(DeskEffect::ChooseLoan, m_s.loanRow);
    if (m_s.loanRow >= 0) arm(1, loanReturnOf(m_s.loanRow));
    else decide(1);
}

// A tab emptied: what was armed on it is named, the rest goes, the pupil in front with it
// when it showed him.
void DeskFlow::resetTab(int tab, DeskStep& st)
{
    if (!(tab == 1 && m_s.loanByDesk)) drop(tab);
    else decide(tab);
    m_s.afterRefusal[size_t(tab)] = false;
    m_s.running[size_t(tab)] = false;
    if (tab == 0) {
        if (m_s.front.id && m_s.front.id == m_s.member0.id && !m_s.holder) m_s.front = DeskMember();
        m_s.title = DeskTitle();
        m_s.copyRow = -1;
        m_s.member0 = DeskMember();
        m_s.holder = false;
        m_s.panel = false;
        m_s.boxRecord[size_t(DeskBox::Book)].reset();
        m_s.boxRecord[size_t(DeskBox::Member0)].reset();
    } else {
        if (m_s.front.id && m_s.front.id == m_s.member1.id) m_s.front = DeskMember();
        m_s.member1 = DeskMember();
        m_s.loanRow = -1;
        m_s.loanByDesk = false;
        m_s.boxRecord[size_t(DeskBox::Member1)].reset();
    }
    st.effects << tabEffect(DeskEffect::Reset, tab);
}

// The librarian leaves a tab: what was armed there is named and no longer armed (a loan
// the return tab's look-up only proposed goes without a word); the tab keeps what it shows.
void DeskFlow::leaveTab(int tab)
{
    if (tab == 1 && m_s.loanByDesk) decide(1);
    else drop(tab);
}

void DeskFlow::showTab(int tab, DeskStep& st)
{
    if (tab != m_s.tab) {
        leaveTab(m_s.tab);
        m_s.tab = tab;
        st.effects << tabEffect(DeskEffect::SwitchTab, tab);
        // The member is shown again as the database holds him; the focus is decided then.
        if (tab == 1 && refreshMember1(st)) return;
    }
    st.focus = focusFor(tab);
}

// The return tab's member is looked up again: a loan closed or made elsewhere since he was
// looked up is shown as it is.
bool DeskFlow::refreshMember1(DeskStep& st)
{
    if (!m_s.member1.id) return false;
    reload(DeskBox::Member1, m_s.member1.id, DeskState::Reload::Refresh, st);
    return true;
}

void DeskFlow::moveChoice(int tab, int step, DeskStep& st)
{
    const int count = tab == 0 ? int(m_s.title.copies.size()) : int(m_s.member1.loans.size());
    if (count == 0) return;
    const int current = tab == 0 ? m_s.copyRow : m_s.loanRow;
    const int row = std::clamp(current < 0 ? 0 : current + step, 0, count - 1);
    if (row != current) {
        if (tab == 0) chooseCopy(row, st);
        else chooseLoan(row, st);
    }
    st.focus = m_s.armed[size_t(tab)] ? (tab == 0 ? DeskFocus::Confirm0 : DeskFocus::Confirm1)
                                      : (tab == 0 ? DeskFocus::List0 : DeskFocus::List1);
}

void DeskFlow::putInBox(DeskBox box, const QString& text, std::optional<DeskState::BoxRecord> record, DeskStep& st)
{
    st.effects << boxEffect(DeskEffect::SetText, box, text);
    if (text.isEmpty()) record.reset();
    m_s.boxRecord[size_t(box)] = record;
}

QDate DeskFlow::today() const { return m_rights.today.isValid() ? m_rights.today : QDate::currentDate(); }

// The lending frame's dates: a copy out shows its loan's dates; a lend shows today and the
// due date of its borrower's loan period; anything else today and the general period. They
// are set when what decides them changes, so that a date the librarian chose stays.
void DeskFlow::datesFollow(DeskStep& st)
{
    const QDate now = today();
    QDate lent = now, due = now.addDays(m_rights.loanDays);
    const DeskCopy* c = m_s.copyRow >= 0 && m_s.copyRow < m_s.title.copies.size() ? &m_s.title.copies[m_s.copyRow] : nullptr;
    if (c && c->out && c->loanId && m_s.holder) {
        if (c->lent.isValid()) lent = c->lent;
        if (c->due.isValid()) due = c->due;
    } else if (m_s.member0.id && !m_s.holder) {
        due = now.addDays(m_s.member0.loanDays >= 0 ? m_s.member0.loanDays : m_rights.loanDays);
    }
    if (lent == m_s.lent && due == m_s.due) return;
    m_s.lent = lent;
    m_s.due = due;
    DeskEffect d = effect(DeskEffect::SetDates);
    d.lent = lent;
    d.due = due;
    st.effects << d;
}

// ---------------------------------------------------------------- actions

void DeskFlow::confirm(int tab, DeskStep& st)
{
    if (!m_s.armed[size_t(tab)]) return;
    const DeskPending& p = m_s.pending[size_t(tab)];
    DeskEffect run = effect(p.kind == Armed::Lend ? DeskEffect::RunLend : DeskEffect::RunReturn);
    run.tab = tab;
    run.copyId = p.copyId;
    run.loanId = p.loanId;
    run.memberId = p.memberId;
    // Until its outcome comes back nothing else is armed on the tab.
    m_s.armed[size_t(tab)] = false;
    m_s.running[size_t(tab)] = true;
    st.effects << run;
}

void DeskFlow::extend(int tab, DeskStep& st)
{
    if (!extendAvailable(tab)) return;
    DeskEffect run = tabEffect(DeskEffect::RunExtend, tab);
    m_s.running[size_t(tab)] = true;
    if (tab == 0) {
        run.copyId = m_s.title.copies[m_s.copyRow].copyId;
        run.loanId = m_s.title.copies[m_s.copyRow].loanId;
    } else {
        run.copyId = m_s.member1.loans[m_s.loanRow].copyId;
        run.loanId = m_s.member1.loans[m_s.loanRow].loanId;
    }
    st.effects << run;
}

void DeskFlow::edit(int index, DeskStep& st)
{
    DeskEffect e = effect(DeskEffect::Edit);
    e.index = index;
    e.id = index == 0 ? m_s.title.id : index == 1 ? m_s.member0.id : m_s.member1.id;
    st.effects << e;
}

void DeskFlow::finder(int index, DeskStep& st)
{
    DeskEffect e = effect(DeskEffect::OpenFinder);
    e.index = index;
    st.effects << e;
}

void DeskFlow::reload(DeskBox box, qint64 id, DeskState::Reload why, DeskStep& st)
{
    m_s.reloading[size_t(box)] = why;
    DeskEffect r = boxEffect(DeskEffect::Reload, box);
    r.id = id;
    st.effects << r;
}

// What came of a lend, a return, an extension or an edit. A lend and the last return of a
// tab reset it, and the pupil in front has been served; a return on the return tab with
// loans left shows them again, none armed: the next book he brings, or a row chosen, arms
// one. Whatever was refused, declined or failed leaves nothing armed; so does an extension,
// after which the loan is shown again with its new date.
void DeskFlow::onOutcome(const DeskEvent& e, DeskStep& st)
{
    const int tab = e.tab == 1 ? 1 : 0;
    const DeskPending done = m_s.pending[size_t(tab)];
    if (e.action != DeskAction::Edit) m_s.running[size_t(tab)] = false;
    switch (e.action) {
    case DeskAction::Lend:
    case DeskAction::Return:
        decide(tab);
        // A refusal, a Hayır or a question left: the pupil has had his answer, and the next
        // one may be holding out a card.
        m_s.afterRefusal[size_t(tab)] = !e.done;
        m_s.front = DeskMember();
        if (!e.done) break;
        settled(done);
        m_s.front = DeskMember();
        if (tab == 1 && e.action == DeskAction::Return && m_s.member1.loans.size() > 1) {
            reload(DeskBox::Member1, m_s.member1.id, DeskState::Reload::AfterReturn, st);
            return;
        }
        resetTab(tab, st);
        if (tab == 0) refreshMember1(st);
        break;
    case DeskAction::Extend:
        decide(tab);
        if (e.done) {
            if (tab == 0) {
                reload(DeskBox::Book, m_s.title.id, DeskState::Reload::AfterExtension, st);
                refreshMember1(st);
            } else {
                reload(DeskBox::Member1, m_s.member1.id, DeskState::Reload::AfterExtension, st);
            }
        } else {
            st.focus = focusFor(tab);
        }
        return;
    case DeskAction::Edit: // tab: the edit key's index
        if (e.tab == 0 && titleShown()) reload(DeskBox::Book, m_s.title.id, DeskState::Reload::AfterEdit, st);
        else if (e.tab == 1 && m_s.member0.id) reload(DeskBox::Member0, m_s.member0.id, DeskState::Reload::AfterEdit, st);
        else if (e.tab == 2 && m_s.member1.id) reload(DeskBox::Member1, m_s.member1.id, DeskState::Reload::AfterEdit, st);
        return;
    }
    st.focus = boxFocus(tab);
}

// A record shown again keeps the copy or loan chosen on its tab. After a return or an
// extension nothing is armed; after an edit what was armed stays armed.
void DeskFlow::onReloaded(const DeskEvent& e, DeskStep& st)
{
    const DeskState::Reload why = m_s.reloading[size_t(e.box)];
    m_s.reloading[size_t(e.box)] = DeskState::Reload::None;
    // A record shown again that the flow did not ask for (the window refreshing what it
    // shows) arms nothing new: it only keeps what was chosen and is still there.
    if (why == DeskState::Reload::Refresh || (why == DeskState::Reload::None && e.box == DeskBox::Member1)) {
        refreshed(e.names, st);
        return;
    }
    const DeskNames& n = e.names;
    const int tab = e.box == DeskBox::Member1 ? 1 : 0;
    const DeskPending before = m_s.pending[size_t(tab)];
    const bool wasArmed = m_s.armed[size_t(tab)];
    if (e.box == DeskBox::Book) {
        if (refused(n.book, 0, true, st)) return;
        const qint64 chosen = m_s.copyRow >= 0 ? m_s.title.copies[m_s.copyRow].copyId : 0;
        const DeskMember borrower = m_s.holder ? DeskMember() : m_s.member0;
        m_s.title = n.title;
        m_s.copyRow = -1;
        DeskEffect show = effect(DeskEffect::ShowTitle);
        show.title = n.title;
        st.effects << show;
        int row = -1;
        for (int r = 0; r < n.title.copies.size(); ++r)
            if (n.title.copies[r].copyId == chosen) row = r;
        if (row < 0 && !borrower.id && outCount() <= 1 && !n.title.copies.isEmpty()) row = 0;
        if (row < 0 && borrower.id) row = firstIn();
        chooseCopy(row, st); // a member looked up for this title stays with it
    } else if (e.box == DeskBox::Member0) {
        if (refused(n.member, 0, false, st)) return;
        const qint64 copy = m_s.holder && m_s.copyRow >= 0 ? m_s.title.copies[m_s.copyRow].copyId : 0;
        m_s.member0.number = n.person.number;
        m_s.member0.name = n.person.name;
        m_s.member0.loanDays = n.person.loanDays;
        if (m_s.front.id == m_s.member0.id) m_s.front = m_s.member0;
        if (m_s.pending[0].kind == Armed::Lend) m_s.pending[0] = lendOf(m_s.copyRow);
        DeskEffect again = tabEffect(DeskEffect::ShowMember, 0);
        again.memberId = m_s.member0.id;
        again.copyId = copy;
        st.effects << again;
        putInBox(DeskBox::Member0, m_rights.memberOption ? QString() : n.person.number,
                 DeskState::BoxRecord{false, m_s.member0.id, {}}, st);
    } else {
        if (refused(n.member, 1, false, st)) return;
        const qint64 chosen = m_s.loanRow >= 0 ? m_s.member1.loans[m_s.loanRow].loanId : 0;
        m_s.member1 = n.person;
        if (m_s.front.id == n.person.id) m_s.front = n.person;
        DeskEffect show = tabEffect(DeskEffect::ShowMember, 1);
        show.memberId = n.person.id;
        st.effects << show;
        putInBox(DeskBox::Member1, m_rights.memberOption ? QString() : n.person.number,
                 DeskState::BoxRecord{false, n.person.id, {}}, st);
        int row = n.person.loans.isEmpty() || why == DeskState::Reload::AfterReturn ? -1 : 0;
        for (int r = 0; r < n.person.loans.size(); ++r)
            if (n.person.loans[r].loanId == chosen) row = r;
        chooseLoan(row, st);
    }
    switch (why) {
    case DeskState::Reload::AfterExtension: decide(tab); break;
    case DeskState::Reload::AfterEdit:
        if (before.kind != Armed::Nothing && !(before == m_s.pending[size_t(tab)])) notice(before);
        else if (before.kind != Armed::Nothing) m_s.armed[size_t(tab)] = wasArmed;
        break;
    case DeskState::Reload::AfterReturn:
    case DeskState::Reload::Refresh: // taken apart above
    case DeskState::Reload::None: break;
    }
    st.focus = focusFor(tab);
}

// The return tab's member as the database holds him now. The loan chosen stays chosen, and
// armed as it was, while it is open; a loan closed elsewhere leaves nothing armed.
void DeskFlow::refreshed(const DeskNames& n, DeskStep& st)
{
    if (n.member != Found::One || n.person.id != m_s.member1.id) {
        decide(1);
        if (m_s.front.id && m_s.front.id == m_s.member1.id) m_s.front = DeskMember();
        m_s.member1 = DeskMember();
        m_s.loanRow = -1;
        m_s.boxRecord[size_t(DeskBox::Member1)].reset();
        st.effects << tabEffect(DeskEffect::Reset, 1);
    } else {
        const qint64 chosen = m_s.loanRow >= 0 ? m_s.member1.loans[m_s.loanRow].loanId : 0;
        const DeskPending before = m_s.pending[1];
        const bool wasArmed = m_s.armed[1], byDesk = m_s.loanByDesk;
        m_s.member1 = n.person;
        DeskEffect show = tabEffect(DeskEffect::ShowMember, 1);
        show.memberId = n.person.id;
        st.effects << show;
        int row = -1;
        for (int r = 0; r < n.person.loans.size(); ++r)
            if (chosen && n.person.loans[r].loanId == chosen) row = r;
        chooseLoan(row, st);
        if (row >= 0 && wasArmed && before == m_s.pending[1]) m_s.loanByDesk = byDesk;
        else decide(1); // the row stays chosen; Enter acts only on what was armed
    }
    if (m_s.tab == 1) st.focus = focusFor(1);
}

// ---------------------------------------------------------------- pending actions

void DeskFlow::arm(int tab, const DeskPending& p)
{
    m_s.pending[size_t(tab)] = p;
    m_s.armed[size_t(tab)] = p.kind != Armed::Nothing;
}

void DeskFlow::decide(int tab)
{
    m_s.pending[size_t(tab)] = DeskPending();
    m_s.armed[size_t(tab)] = false;
}

void DeskFlow::drop(int tab)
{
    notice(m_s.pending[size_t(tab)]);
    decide(tab);
}

// A line of the notices: a lend or a return dropped without being done, or a note.
void DeskFlow::notice(const DeskPending& p)
{
    if (p.kind == Armed::Nothing && p.line.isEmpty()) return;
    m_s.notices.removeIf([&](const DeskPending& n) { return n == p && n.line == p.line; });
    m_s.notices << p;
    while (m_s.notices.size() > kNoticesKept) m_s.notices.removeFirst();
}

// A lend or a return done: a notice about that copy or that loan has had its answer.
void DeskFlow::settled(const DeskPending& p)
{
    m_s.notices.removeIf([&](const DeskPending& n) {
        if (n.kind == Armed::Nothing) return n.copyId && n.copyId == p.copyId && p.kind == Armed::Lend;
        return n.kind == p.kind && (p.kind == Armed::Return ? n.loanId == p.loanId : n.copyId == p.copyId);
    });
}

DeskPending DeskFlow::lendOf(int row) const
{
    const DeskCopy& c = m_s.title.copies[row];
    return {Armed::Lend, c.copyId, 0, m_s.member0.id,
            QStringLiteral("Ödünç verilmedi: ") + bookLabel(m_s.title.barcode, m_s.title.name) + QStringLiteral(" – ") +
                m_s.member0.name};
}

DeskPending DeskFlow::returnOf(int row) const
{
    const DeskCopy& c = m_s.title.copies[row];
    return {Armed::Return, c.copyId, c.loanId, c.holderId,
            QStringLiteral("Geri alınmadı: ") + bookLabel(m_s.title.barcode, m_s.title.name) + QStringLiteral(" – ") +
                c.holderName};
}

DeskPending DeskFlow::loanReturnOf(int row) const
{
    const DeskLoan& l = m_s.member1.loans[row];
    return {Armed::Return, l.copyId, l.loanId, m_s.member1.id,
            QStringLiteral("Geri alınmadı: ") + bookLabel(l.barcode, l.title) + QStringLiteral(" – ") + m_s.member1.name};
}

DeskPending DeskFlow::waitingOf() const
{
    const DeskCopy& c = m_s.title.copies[m_s.copyRow];
    return {Armed::Nothing, c.copyId, 0, 0,
            QStringLiteral("Ödünç verilmedi: ") + bookLabel(m_s.title.barcode, m_s.title.name) +
                QStringLiteral(" – ödünç alacak üyenin kartı okutulmadı")};
}

// ---------------------------------------------------------------- reading the state

int DeskFlow::outCount() const
{
    return int(std::count_if(m_s.title.copies.begin(), m_s.title.copies.end(), [](const DeskCopy& c) { return c.out; }));
}

int DeskFlow::firstIn() const
{
    for (int r = 0; r < m_s.title.copies.size(); ++r)
        if (!m_s.title.copies[r].out) return r;
    return -1;
}

bool DeskFlow::copyWaiting() const
{
    return titleShown() && m_s.copyRow >= 0 && !m_s.title.copies[m_s.copyRow].out && !m_s.member0.id;
}

bool DeskFlow::returnMode() const
{
    return titleShown() && (m_s.copyRow < 0 || m_s.title.copies[m_s.copyRow].out);
}

bool DeskFlow::extendAvailable(int tab) const
{
    const DeskControls c = controls();
    return c.extendShown[size_t(tab)] && c.extendEnabled[size_t(tab)];
}

DeskControls DeskFlow::controls() const
{
    DeskControls c;
    c.confirm = m_s.armed;
    c.returnMode = returnMode();
    c.lendCaption = !c.returnMode;
    c.memberFinder0 = !c.returnMode;
    c.extendShown = {m_rights.extendOn && c.returnMode, m_s.extendTab1};
    const DeskCopy* chosen = m_s.copyRow >= 0 ? &m_s.title.copies[m_s.copyRow] : nullptr;
    c.extendEnabled = {chosen && chosen->out && chosen->loanId && m_s.holder,
                       m_s.member1.id != 0 && m_s.loanRow >= 0};
    c.editShown = {titleShown() && m_rights.editBooks, m_s.member0.id && m_rights.editMembers,
                   m_s.member1.id && m_rights.editMembers};
    if (titleShown() && m_s.member0.id && !m_s.holder && !m_s.armed[0] && firstIn() < 0) c.hint = kNoneInHint;
    else if (titleShown() && m_s.copyRow < 0 && outCount() > 1) c.hint = kHint;
    for (const DeskPending& p : m_s.notices) c.notices << p.line;
    return c;
}

DeskFocus DeskFlow::focusFor(int tab) const
{
    if (tab == 1) {
        // A member's loans listed with none armed: the list takes the next book he brings.
        if (m_s.armed[1]) return DeskFocus::Confirm1;
        return m_s.member1.id && !m_s.member1.loans.isEmpty() ? DeskFocus::List1 : DeskFocus::MemberBox1;
    }
    if (m_s.armed[0]) return DeskFocus::Confirm0;
    if (copyWaiting()) return DeskFocus::MemberBox0;
    if (titleShown() && m_s.copyRow < 0 && outCount() > 1) return DeskFocus::List0;
    return DeskFocus::BookBox;
}

} // namespace vk
