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

// ---------------------------------------------------------------- descriptions

QString DeskEffect::describe() const
{
    static const char* const boxes[] = {"Book", "Member0", "Member1"};
    const QString b = QString::fromLatin1(boxes[int(box)]);
    const QString tx = QLatin1Char('"') + text + QLatin1Char('"');
    switch (kind) {
    case ReadNumber: return QStringLiteral("ReadNumber ") + b + (scan ? QStringLiteral(" scan") : QString());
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
        {R::kTyping, R::Plain, R::ConfirmOrList, &DeskFlow::always, &DeskFlow::startScan},
        {R::kTyping, R::Plain, R::Elsewhere, &DeskFlow::always, &DeskFlow::startScan},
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

// The Enter of a scanner's run that began on a control the desk does not know: the number
// went into the tab's box.
void DeskFlow::readScanBox(const DeskEvent&, DeskStep& st)
{
    const int tab = m_s.tab;
    DeskEffect r = effect(DeskEffect::ReadNumber);
    r.box = tab == 1 ? DeskBox::Member1 : copyWaiting() ? DeskBox::Member0 : DeskBox::Book;
    r.scan = m_s.scanTab == tab && r.box != DeskBox::Member0;
    r.fromEnter = true;
    st.effects << r;
}

void DeskFlow::close(const DeskEvent&, DeskStep& st) { st.effects << effect(DeskEffect::Close); }

void DeskFlow::readBox(const DeskEvent& e, DeskStep& st)
{
    DeskEffect r = effect(DeskEffect::ReadNumber);
    r.box = e.focus == DeskFocus::MemberBox0 ? DeskBox::Member0
            : e.focus == DeskFocus::MemberBox1 ? DeskBox::Member1
                                                : DeskBox::Book;
    r.scan = (r.box == DeskBox::Book && m_s.scanTab == 0) || (r.box == DeskBox::Member1 && m_s.scanTab == 1);
    r.fromEnter = true;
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

// A key that types a character on a confirm key or a list begins the next number. A copy
// that waits for its borrower takes it in the member box; otherwise it is a scan in the
// tab's box, and nothing stays armed on the tab.
void DeskFlow::startScan(const DeskEvent& e, DeskStep& st)
{
    const bool elsewhere = e.focus == DeskFocus::Other || e.focus == DeskFocus::List2;
    const int tab = elsewhere ? m_s.tab : tabOf(e.focus);
    if (tab == 0 && copyWaiting()) {
        st.effects << boxEffect(DeskEffect::TypeInto, DeskBox::Member0, e.text);
        return;
    }
    m_s.scanTab = tab;
    m_s.scanFromOther = elsewhere;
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
    case DeskEvent::Edited: m_s.armed[size_t(tabOf(e.focus))] = false; break;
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
        break;
    }
    return st;
}

void DeskFlow::onPressed(const DeskEvent& e, DeskStep& st)
{
    switch (e.button) {
    case DeskButton::Show: {
        if (e.index < 0 || e.index > 2) return;
        DeskEffect r = effect(DeskEffect::ReadNumber);
        r.box = DeskBox(e.index);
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

// A number ended in a box, or a scan over a confirm key, a list or another control: the
// desk's table says which reading the tab's phase takes for what the number names there.
void DeskFlow::onNumber(const DeskEvent& e, DeskStep& st)
{
    const DeskNames& n = e.names;
    const int tab = e.box == DeskBox::Member1 ? 1 : 0;
    const DeskPlace place = e.scan ? (m_s.scanFromOther ? DeskPlace::Other : DeskPlace::ConfirmOrList)
                            : e.box == DeskBox::Book ? DeskPlace::BookBox
                                                     : DeskPlace::MemberBox;
    m_s.scanTab = -1;
    m_s.scanFromOther = false;
    // Enter on an empty member box of the lending tab: its look-up key is disabled.
    if (e.box == DeskBox::Member0 && e.fromEnter && !n.tooLong && n.text.trimmed().isEmpty()) return;
    const DeskRow* row = desk_table::find(tab, phase(tab), place, named(tab, n));
    const DeskReading reading = row ? row->reading : DeskReading::Ignore;
    const bool afterRefusal = m_s.afterRefusal[size_t(tab)];
    // A number taken as a record ends the moment after a refusal; one asked about, refused for
    // its length or not taken leaves it.
    if (reading == DeskReading::Book || reading == DeskReading::Member || reading == DeskReading::Loan ||
        reading == DeskReading::NotFound)
        m_s.afterRefusal[size_t(tab)] = false;
    switch (reading) {
    case DeskReading::TooLong:
        // Nothing is looked up; the number stays in its box, selected, for the next one.
        st.effects << textEffect(DeskEffect::Say, tooLongText(n.text, e.box, e.scan));
        m_s.armed[size_t(tab)] = false;
        st.focus = e.box == DeskBox::Member0 ? DeskFocus::MemberBox0 : boxFocus(tab);
        break;
    case DeskReading::Book:
        if (place == DeskPlace::BookBox) bookNumber(n, st);
        else asBook(tab, n, st);
        break;
    case DeskReading::Member:
        if (tab == 0 && e.box == DeskBox::Book) st.effects << boxEffect(DeskEffect::SetText, DeskBox::Book);
        // Right after a refusal the card is the next pupil's: the title left on the desk was
        // the refused pupil's, and is never lent to him.
        if (tab == 0 && afterRefusal && n.member == Found::One) resetTab(0, st);
        if (tab == 0) memberOnTab0(n, st);
        else memberOnTab1(n, st);
        break;
    case DeskReading::Loan: takeHisLoan(hisLoanRow(n), st); break;
    case DeskReading::Ask: ask(tab, e.box, n, st); break;
    case DeskReading::NotFound: notFound(tab, n, st); break;
    case DeskReading::Ignore: break;
    }
}

DeskPhase DeskFlow::phase(int tab) const
{
    const size_t t = size_t(tab);
    if (m_s.question && m_s.question->tab == tab) return DeskPhase::Asking;
    if (m_s.running[t]) return DeskPhase::Running;
    // What is armed stays the tab's phase while a scan begun over its confirm key goes on.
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

DeskNamed DeskFlow::named(int tab, const DeskNames& n) const
{
    if (n.tooLong) return DeskNamed::TooLong;
    if (n.newCard) return n.member == Found::None ? DeskNamed::Nothing : DeskNamed::NewCard;
    const bool book = n.book != Found::None, member = n.member != Found::None;
    // A printed code read as one record or the other by where it was read would arm the
    // record the pupil did not hold out: it is asked about.
    if (isOldCardForm(n.text) && n.book == Found::One) {
        if (n.member == Found::One) return DeskNamed::Code;
        if (tab == 1 && !member && n.oldCardOf &&
            std::any_of(n.title.copies.begin(), n.title.copies.end(), [](const DeskCopy& c) { return c.out; }))
            return DeskNamed::OldCard;
    }
    if (tab == 1 && hisLoanRow(n) >= 0) return member ? DeskNamed::HisLoanBoth : DeskNamed::HisLoan;
    if (book && member) {
        // The hint asks for a pupil's card: a member who holds one of the copies.
        if (tab == 0 && phase(0) == DeskPhase::SeveralOut && n.member == Found::One)
            for (const DeskCopy& c : m_s.title.copies)
                if (c.out && c.holderId == n.person.id) return DeskNamed::HisCopy;
        const bool out = std::any_of(n.title.copies.begin(), n.title.copies.end(),
                                     [](const DeskCopy& c) { return c.out && c.holderId; });
        return out ? DeskNamed::BothOut : DeskNamed::Both;
    }
    if (book) return DeskNamed::Book;
    if (member) return DeskNamed::Member;
    return DeskNamed::Nothing;
}

// A look-up that found no single record says so. Nothing found resets the tab shown; a
// number of several records, or a failed query, leaves the tab as it is with nothing armed.
bool DeskFlow::refused(Found found, int tab, bool book, DeskStep& st)
{
    switch (found) {
    case Found::One: return false;
    case Found::None:
        st.effects << textEffect(DeskEffect::Say, book ? QStringLiteral("Kitap Bulunamadı") : QStringLiteral("Üye Kaydı Bulunamadı"));
        resetTab(m_s.tab, st);
        break;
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

void DeskFlow::bookNumber(const DeskNames& n, DeskStep& st)
{
    if (refused(n.book, 0, true, st)) return;
    showTitle(n.title, st);
    st.focus = focusFor(0);
}

// A member taken on the lending tab. With no title listed he goes to the return desk. The
// holder of a listed copy is shown as its holder with its return armed, whichever row it
// is in. Anyone else borrows the chosen copy when it is in, else the first copy that is
// in; with no copy in he goes to the return desk.
void DeskFlow::memberOnTab0(const DeskNames& n, DeskStep& st)
{
    if (!titleShown()) {
        toReturnDesk(n, st);
        return;
    }
    if (refused(n.member, 0, false, st)) return;
    // The next pupil's card over a lend armed for another: the lend dropped is named.
    const DeskPending before = m_s.pending[0];
    const auto nameDropped = [&] {
        if (before.kind == Armed::Lend && !(before == m_s.pending[0])) notice(before);
    };
    const DeskMember& m = n.person;
    const QVector<DeskCopy>& copies = m_s.title.copies;
    for (int r = 0; r < copies.size(); ++r)
        if (copies[r].out && copies[r].holderId == m.id) {
            chooseCopy(r, st);
            nameDropped();
            st.focus = focusFor(0);
            return;
        }
    int row = m_s.copyRow;
    if (row < 0 || copies[row].out) {
        row = firstIn();
        if (row < 0) {
            resetTab(0, st);
            toReturnDesk(n, st);
            return;
        }
        chooseCopy(row, st);
    }
    m_s.member0 = m;
    m_s.member0.loans.clear();
    m_s.holder = false;
    DeskEffect show = tabEffect(DeskEffect::ShowMember, 0);
    show.memberId = m.id;
    st.effects << show;
    arm(0, lendOf(row));
    nameDropped();
    st.focus = focusFor(0);
}

// The member look-up of the lending tab without a listed copy: the return desk takes him
// (for a librarian who takes books back).
void DeskFlow::toReturnDesk(const DeskNames& n, DeskStep& st)
{
    if (!m_rights.takeBack) {
        st.effects << textEffect(DeskEffect::Say, QStringLiteral("Lütfen önce işlem yapacağınız kitabı seçiniz."));
        st.focus = DeskFocus::BookBox;
        return;
    }
    st.effects << boxEffect(DeskEffect::SetText, DeskBox::Member1, n.text)
               << boxEffect(DeskEffect::SetText, DeskBox::Member0);
    if (m_s.tab != 1) {
        leaveTab(m_s.tab);
        m_s.tab = 1;
        st.effects << tabEffect(DeskEffect::SwitchTab, 1);
    }
    memberOnTab1(n, st);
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
    st.effects << boxEffect(DeskEffect::SetText, DeskBox::Member1);
    chooseLoan(row, st);
    if (before.kind != Armed::Nothing && !proposed && !(before == m_s.pending[1])) notice(before);
    st.focus = focusFor(1);
}

void DeskFlow::memberOnTab1(const DeskNames& n, DeskStep& st)
{
    if (refused(n.member, 1, false, st)) return;
    showMember1(n.person, st);
    st.focus = focusFor(1);
}

// Which is meant: nothing is armed on the tab until the answer comes.
void DeskFlow::ask(int tab, DeskBox box, const DeskNames& n, DeskStep& st)
{
    m_s.question = DeskState::Question{tab, box, n};
    m_s.armed[size_t(tab)] = false;
    st.effects << textEffect(DeskEffect::AskWhich, whichText(n));
}

// A scan that names nothing: the tab's own look-up says so.
void DeskFlow::notFound(int tab, const DeskNames& n, DeskStep& st)
{
    st.effects << textEffect(DeskEffect::Say, tab == 0 && !n.newCard ? QStringLiteral("Kitap Bulunamadı")
                                                                    : QStringLiteral("Üye Kaydı Bulunamadı"));
    resetTab(tab, st);
    st.focus = focusFor(tab);
}

void DeskFlow::asBook(int tab, const DeskNames& n, DeskStep& st)
{
    if (const int row = tab == 1 ? hisLoanRow(n) : -1; row >= 0) {
        takeHisLoan(row, st);
        return;
    }
    if (tab == 1) {
        st.effects << boxEffect(DeskEffect::SetText, DeskBox::Member1);
        showTab(0, st);
    }
    bookNumber(n, st);
}

void DeskFlow::asMember(int tab, const DeskNames& n, DeskStep& st)
{
    if (tab == 0) {
        st.effects << boxEffect(DeskEffect::SetText, DeskBox::Book);
        memberOnTab0(n, st);
    } else {
        memberOnTab1(n, st);
    }
}

void DeskFlow::onAnswer(const DeskEvent& e, DeskStep& st)
{
    if (!m_s.question) return;
    const DeskState::Question q = *m_s.question;
    m_s.question.reset();
    const size_t t = size_t(q.tab);
    const bool afterRefusal = m_s.afterRefusal[t];
    if (e.answer != DeskAnswer::Cancel) m_s.afterRefusal[t] = false;
    switch (e.answer) {
    case DeskAnswer::Book: asBook(q.tab, q.names, st); break;
    case DeskAnswer::Member: {
        DeskNames n = q.names;
        if (n.oldCardOf && n.member == Found::None) n.member = Found::One; // his old card: that member
        if (q.tab == 0 && afterRefusal && n.member == Found::One) resetTab(0, st); // the next pupil's card
        asMember(q.tab, n, st);
        break;
    }
    case DeskAnswer::Cancel:
        // The tab shows what it showed before the number, with nothing armed: Enter writes
        // nothing until a scan or a choice arms it again. What was armed is named as not done
        // (a loan the look-up only proposed goes without a word). The number leaves its box,
        // and the keyboard goes where a card is still a card: the member box of the tab.
        if (!(q.tab == 1 && m_s.loanByDesk)) notice(m_s.pending[t]);
        decide(q.tab);
        st.effects << boxEffect(DeskEffect::SetText, q.box);
        st.focus = q.tab == 0 ? DeskFocus::MemberBox0 : DeskFocus::MemberBox1;
        break;
    }
}

// ---------------------------------------------------------------- what the tabs show

// A title looked up on the lending tab. Any member on the tab leaves it: the next book is
// for the next pupil. The first copy is chosen, or none when several are out.
void DeskFlow::showTitle(const DeskTitle& t, DeskStep& st)
{
    const DeskPending before = m_s.pending[0];
    decide(0);
    if (m_s.member0.id) dropMember0(st);
    m_s.title = t;
    DeskEffect show = effect(DeskEffect::ShowTitle);
    show.title = t;
    st.effects << show;
    chooseCopy(outCount() > 1 || t.copies.isEmpty() ? -1 : 0, st);
    if (before.kind != Armed::Nothing && !(before == m_s.pending[0])) notice(before);
}

// A copy of the listed title chosen (by the look-up, the librarian or a member's card).
// A copy that is out shows its holder and arms its return; a copy that is in arms its
// lend to the member looked up on the tab, or waits for its borrower.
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
        m_s.member0 = DeskMember{c->holderId, QString(), c->holderName, {}};
        m_s.holder = true;
        DeskEffect show = tabEffect(DeskEffect::ShowMember, 0);
        show.memberId = c->holderId;
        show.copyId = c->copyId;
        st.effects << show;
        arm(0, returnOf(row));
    } else if (m_s.member0.id) {
        arm(0, lendOf(row));
    } else {
        decide(0);
    }
}

void DeskFlow::dropMember0(DeskStep& st)
{
    m_s.member0 = DeskMember();
    m_s.holder = false;
    m_s.panel = false;
    st.effects << effect(DeskEffect::DropMember);
}

void DeskFlow::showMember1(const DeskMember& m, DeskStep& st)
{
    const DeskPending before = m_s.pending[1];
    decide(1);
    m_s.member1 = m;
    DeskEffect show = tabEffect(DeskEffect::ShowMember, 1);
    show.memberId = m.id;
    st.effects << show;
    chooseLoan(m.loans.isEmpty() ? -1 : 0, st);
    m_s.loanByDesk = m_s.loanRow >= 0;
    if (before.kind != Armed::Nothing && !(before == m_s.pending[1])) notice(before);
}

void DeskFlow::chooseLoan(int row, DeskStep& st)
{
    m_s.loanRow = row >= 0 && row < m_s.member1.loans.size() ? row : -1;
    m_s.loanByDesk = false;
    st.effects << rowEffect(DeskEffect::ChooseLoan, m_s.loanRow);
    if (m_s.loanRow >= 0) arm(1, loanReturnOf(m_s.loanRow));
    else decide(1);
}

// A tab emptied: what was armed on it is named, the rest goes.
void DeskFlow::resetTab(int tab, DeskStep& st)
{
    drop(tab);
    m_s.afterRefusal[size_t(tab)] = false;
    m_s.running[size_t(tab)] = false;
    if (tab == 0) {
        m_s.title = DeskTitle();
        m_s.copyRow = -1;
        m_s.member0 = DeskMember();
        m_s.holder = false;
        m_s.panel = false;
    } else {
        m_s.member1 = DeskMember();
        m_s.loanRow = -1;
    }
    st.effects << tabEffect(DeskEffect::Reset, tab);
}

// The librarian leaves a tab: what was armed there is named and no longer armed; the tab
// keeps what it shows.
void DeskFlow::leaveTab(int tab)
{
    drop(tab);
    m_s.scanTab = -1;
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
// tab reset it; a return on the return tab with loans left shows them again, none armed:
// the next book he brings, or a row chosen, arms one. Whatever was refused, declined or failed leaves nothing armed; so does an
// extension, after which the loan is shown again with its new date.
void DeskFlow::onOutcome(const DeskEvent& e, DeskStep& st)
{
    const int tab = e.tab == 1 ? 1 : 0;
    const DeskPending done = m_s.pending[size_t(tab)];
    if (e.action != DeskAction::Edit) m_s.running[size_t(tab)] = false;
    switch (e.action) {
    case DeskAction::Lend:
    case DeskAction::Return:
        decide(tab);
        // A refusal, a Hayır or a question left: the next pupil may be holding out a card.
        m_s.afterRefusal[size_t(tab)] = !e.done;
        if (!e.done) break;
        settled(done);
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
        m_s.title = n.title;
        DeskEffect show = effect(DeskEffect::ShowTitle);
        show.title = n.title;
        st.effects << show;
        int row = -1;
        for (int r = 0; r < n.title.copies.size(); ++r)
            if (n.title.copies[r].copyId == chosen) row = r;
        if (row < 0 && outCount() <= 1 && !n.title.copies.isEmpty()) row = 0;
        chooseCopy(row, st); // a member looked up for this title stays with it
    } else if (e.box == DeskBox::Member0) {
        if (refused(n.member, 0, false, st)) return;
        const qint64 copy = m_s.holder && m_s.copyRow >= 0 ? m_s.title.copies[m_s.copyRow].copyId : 0;
        m_s.member0.number = n.person.number;
        m_s.member0.name = n.person.name;
        if (m_s.pending[0].kind == Armed::Lend) m_s.pending[0] = lendOf(m_s.copyRow);
        DeskEffect again = tabEffect(DeskEffect::ShowMember, 0);
        again.memberId = m_s.member0.id;
        again.copyId = copy;
        st.effects << again;
    } else {
        if (refused(n.member, 1, false, st)) return;
        const qint64 chosen = m_s.loanRow >= 0 ? m_s.member1.loans[m_s.loanRow].loanId : 0;
        m_s.member1 = n.person;
        DeskEffect show = tabEffect(DeskEffect::ShowMember, 1);
        show.memberId = n.person.id;
        st.effects << show;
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
        m_s.member1 = DeskMember();
        m_s.loanRow = -1;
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

void DeskFlow::notice(const DeskPending& p)
{
    if (p.kind == Armed::Nothing) return;
    m_s.notices.removeIf([&](const DeskPending& n) { return n == p; });
    m_s.notices << p;
    while (m_s.notices.size() > kNoticesKept) m_s.notices.removeFirst();
}

// A lend or a return done: a notice about that copy or that loan has had its answer.
void DeskFlow::settled(const DeskPending& p)
{
    m_s.notices.removeIf([&](const DeskPending& n) {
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
    if (titleShown() && m_s.copyRow < 0 && outCount() > 1) c.hint = kHint;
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
