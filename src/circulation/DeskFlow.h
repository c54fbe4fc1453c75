#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>
#include <array>
#include <optional>
#include "circulation/DeskTable.h"

namespace vk {

// The loan desk's decisions, without widgets or a database: what the desk shows on each
// tab, what Enter, F12 or a click would do there ("armed"), and what a number typed or
// scanned means. The window reads its controls, resolves numbers, sends an event and
// carries out the effects the flow returns, in their order.

// The number boxes of the desk.
enum class DeskBox { Book, Member0, Member1 };

// A control of the desk that has the keyboard focus, or that is to get it.
enum class DeskFocus { None, BookBox, CopyNoBox, MemberBox0, MemberBox1, Confirm0, Confirm1, List0, List1, List2, Other };

// What a look-up found for a number.
enum class Found { None, One, Many, Failed };

// Why a member look-up closes the membership: its end date passed, or its running fines
// reached the block limit.
enum class MemberClosing { None, Expired, DebtBlocked };

struct DeskCopy {
    qint64 copyId = 0;
    bool out = false;
    qint64 loanId = 0;   // the open loan of a copy that is out (0 when none is found)
    qint64 holderId = 0; // its member
    QString holderName;
    QDate lent; // the open loan's lend and due dates
    QDate due;
    QString holderNumber;
    MemberClosing holderClosing = MemberClosing::None;
    bool holderActive = true;
};

struct DeskTitle {
    qint64 id = 0;
    QString barcode; // as stored
    QString name;
    QString copyNo;  // the copy-number filter it was looked up with
    QVector<DeskCopy> copies;
};

struct DeskLoan {
    qint64 loanId = 0;
    qint64 copyId = 0;
    qint64 titleId = 0;
    QString barcode;
    QString title;
};

struct DeskMember {
    qint64 id = 0;
    QString number;
    QString name;            // first name and surname
    QVector<DeskLoan> loans; // his open loans
    int loanDays = -1;       // how long a loan to him runs (-1: the general period)
    MemberClosing closing = MemberClosing::None;
    bool active = true;      // as the database holds it
    bool oldCard = false;    // may still hold a card of the old form (its code is also a book's label)
};

// What a number names, looked up both as a book and as a member. Nothing is looked up for
// a number longer than any stored number.
struct DeskNames {
    QString text; // as typed or scanned
    bool scanned = false; // read by a scanner (by its keys' timing)
    bool tooLong = false;
    bool newCard = false; // a code of the members' range that names a member: a member, never a book
    Found book = Found::None;
    DeskTitle title;
    Found member = Found::None;
    DeskMember person;
    // A code that names only a book, and is the old card of a member given a card of the
    // members' range who may still hold it: that member (`person` holds him; `member` stays None).
    qint64 oldCardOf = 0;
    // Typed digits that are `title`'s label and this book's stored number.
    DeskTitle second;
};

// A copy handed to the desk by its id: its title as the desk lists it, and whether that
// copy is among the copies listed; when it is not (lost, deleted), why, in Turkish.
struct DeskCopyOpening {
    qint64 copyId = 0;
    DeskNames names;
    bool listed = false;
    QString why;
};

enum class DeskButton { Show, Confirm, Extend, Edit, Finder, ClosePanel, Close };
enum class DeskAction { Lend, Return, Extend, Edit };
// Answers to the "which is meant" questions: a book or a member; of two books, the one whose
// label the digits are or the one whose stored number they are; İptal.
enum class DeskAnswer { Book, Member, Cancel, LabelsBook, NumbersBook };

struct DeskEvent {
    enum Kind {
        Load,        // a new opening of the desk
        Key,         // key, modifiers, text, focus
        Number,      // box, scan, fromEnter, names: a number ended in a box
        Edited,      // focus: the librarian typed into that box
        RowChosen,   // list, row: chosen by keys or the mouse
        Answer,      // answer: to the "which is meant" question
        Outcome,     // action, tab, done: what came of a run action
        Reloaded,    // box, names: a record shown again after an edit, a return or an extension
        TabShown,    // tab: shown by the librarian's mouse or a caller
        Activated,   // the window is active again
        Pressed,     // button, index
        CardClicked, // tab: a click on the member card
        Clear,       // the tab shown is reset
        OpenCopy,    // opening: a copy handed over by its id
        NotRead,     // text: a scanner's code that came while a question was up, dropped
    } kind = Load;
    int key = 0;
    Qt::KeyboardModifiers modifiers = {};
    QString text = {};
    DeskFocus focus = DeskFocus::Other;
    DeskBox box = DeskBox::Book;
    bool scan = false;
    bool fromEnter = false;
    // Key: the key belongs to a scanner's run (the window tells one by its timing). On a
    // control the desk does not know, such a key goes on in the tab's number box; a
    // person's key stays with the control. An Enter: it ends a scanner's run.
    bool scanRun = false;
    DeskNames names = {};
    int list = 0;
    int row = -1;
    DeskAnswer answer = DeskAnswer::Cancel;
    DeskAction action = DeskAction::Lend;
    int tab = 0;
    bool done = false;
    DeskButton button = DeskButton::Show;
    int index = 0;
    bool extendTab1 = false; // Load: the return tab offers extensions
    DeskCopyOpening opening = {};
    bool byId = false; // Number: a record handed over by its id, put into the box as its stored number

    static DeskEvent load(bool extendTab1);
    static DeskEvent keyPress(int key, Qt::KeyboardModifiers mods, const QString& text, DeskFocus focus,
                              bool scanRun = false);
    static DeskEvent number(DeskBox box, const DeskNames& names, bool scan = false, bool fromEnter = false);
    // A record handed over by its id (a finder's pick, a caller's opening): its box shows its
    // stored number and it is read there as that record.
    static DeskEvent record(DeskBox box, const DeskNames& names);
    static DeskEvent edited(DeskFocus box);
    static DeskEvent rowChosen(int list, int row);
    static DeskEvent answered(DeskAnswer a);
    // For an edit, `tab` is the edit key's index (0 the title, 1 and 2 the members).
    static DeskEvent outcome(DeskAction action, int tab, bool done);
    static DeskEvent reloaded(DeskBox box, const DeskNames& names);
    static DeskEvent tabShown(int tab);
    static DeskEvent activated();
    static DeskEvent pressed(DeskButton button, int index = 0);
    static DeskEvent cardClicked(int tab);
    static DeskEvent clear();
    static DeskEvent openCopy(const DeskCopyOpening& o);
    static DeskEvent notRead(const QString& code);
};

struct DeskEffect {
    enum Kind {
        ReadNumber, // box, scan, fromEnter; id: read the box, look the number up both ways (or, with an
                    // id, the record the box still shows: a title when `index` is 0, else a member),
                    // send Number
        ShowTitle,  // title: fill the copy list and the title's warnings; empty the book boxes
        ChooseCopy, // row (-1: none): the copy list's chosen row
        ShowMember, // tab, memberId, copyId: the member's card (on tab 0 as the holder of copyId when set)
        DropMember, // the tab-0 member leaves the tab
        ChooseLoan, // row: the return tab's chosen loan
        Reset,      // tab: temizle
        SwitchTab,  // tab
        SetText,    // box, text (the stored number of the record shown, or "")
        TypeInto,   // box, text: a scan begun on a confirm key or a list goes on in the box
        AskWhich,   // text: the "which is meant" question; its answer comes back as Answer
        AskWhichBook, // text: which of two books; its answer comes back as Answer
        SetDates,   // lent, due: the lending frame's dates
        Deactivate, // memberId: a member look-up's rule closes the membership

        RunLend,    // copyId, memberId; its outcome comes back
        RunReturn,  // tab, copyId, loanId, memberId
        RunExtend,  // tab, copyId, loanId
        Reload,     // box, id: look the title (Book) or the member of a tab up again; comes back as Reloaded
        Say,        // text, in a warning box
        Error,      // text: the error code of the standard error box
        OpenFinder, // index: 0 books, 1 the member of tab 0, 2 the member of tab 1
        Edit,       // index, id: 0 the title, 1 the tab-0 member, 2 the tab-1 member
        Help,       // text: the page key
        ShowPanel,  // memberId: the member's books panel
        HidePanel,
        Hint,       // the hint is shown again, with a beep
        Close,
    } kind = Say;
    int tab = 0;
    int row = -1;
    int index = 0;
    DeskBox box = DeskBox::Book;
    bool scan = false;
    bool fromEnter = false;
    qint64 id = 0;
    qint64 copyId = 0;
    qint64 loanId = 0;
    qint64 memberId = 0;
    QString text;
    DeskTitle title;
    QDate lent;
    QDate due;
    MemberClosing closing = MemberClosing::None; // ShowMember: why a look-up rule closed the membership

    // A short form for tests and traces: "ShowMember 0 m7 c12".
    QString describe() const;
};

struct DeskStep {
    QVector<DeskEffect> effects;
    DeskFocus focus = DeskFocus::None; // where the focus goes once the effects are carried out
    bool taken = false;                // a key that the desk took (not passed on to the control)
    QStringList describe() const;
};

// What the desk's controls show, read from the flow's state after every step.
struct DeskControls {
    std::array<bool, 2> confirm{};       // enabled: the tab has something armed
    bool lendCaption = true;             // the lending tab's confirm key lends (else it takes back)
    bool returnMode = false;             // the lending tab shows a copy that is out, or several and none chosen
    std::array<bool, 2> extendShown{};
    std::array<bool, 2> extendEnabled{};
    std::array<bool, 3> editShown{};     // title, tab-0 member, tab-1 member
    bool memberFinder0 = true;           // the member finder of tab 0
    QString hint;
    QStringList notices;                 // actions dropped without being done
};

// What the logged-in librarian may do and what the settings switch on, read live.
struct DeskRights {
    bool editBooks = false;
    bool editMembers = false;
    bool takeBack = false;
    bool extendOn = false;    // chkSureUzat
    bool memberOption = false; // the desk's "Üye İşlemlerimde Barkod Okuyucu Kullanıyorum"
    int loanDays = 15;        // the general loan period
    QDate today;              // none: the clock's
};

enum class Armed { Nothing, Lend, Return };

// The action Enter, F12 or a click would carry out on a tab.
struct DeskPending {
    Armed kind = Armed::Nothing;
    qint64 copyId = 0;
    qint64 loanId = 0;
    qint64 memberId = 0;
    QString line; // how it is named when it is dropped without being done
    bool operator==(const DeskPending& o) const
    {
        return kind == o.kind && copyId == o.copyId && loanId == o.loanId && memberId == o.memberId;
    }
};

struct DeskState {
    int tab = 0; // the tab shown
    // Tab 0: the title and its copies, the chosen copy, the member (the pupil in front, or the
    // holder of the chosen copy).
    DeskTitle title;
    int copyRow = -1;
    DeskMember member0;
    bool holder = false;
    // Tab 1: the member and his loans, the chosen loan.
    DeskMember member1;
    int loanRow = -1;
    bool loanByDesk = false; // the chosen loan is the look-up's first, not one the librarian named
    // The pupil in front of the desk: the member whose card (or number) was read last, on
    // either tab, until a write, Esc or another card, or until the tab that shows him is
    // emptied. A book read next is his.
    DeskMember front;
    // Per tab: the action the librarian has not decided on, and whether Enter acts on it
    // (the last look-up or row choice made it and nothing was typed since).
    std::array<DeskPending, 2> pending;
    std::array<bool, 2> armed{};
    // Per tab: right after a refusal, a Hayır or an abandoned loan; a write under way.
    std::array<bool, 2> afterRefusal{};
    std::array<bool, 2> running{};
    struct Question {
        int tab = 0;
        DeskBox box = DeskBox::Book; // where the number was read; İptal empties it
        DeskPlace place = DeskPlace::BookBox;
        DeskNames names;
        bool books = false; // which of two books (else a book or a member)
    };
    std::optional<Question> question;
    bool panel = false;
    bool extendTab1 = false;
    // Why each box's record is being looked up again (Book, Member0, Member1): after a
    // return, an extension, an edit, or to show the return tab's member as the database
    // holds him after a write or when the tab is shown.
    enum class Reload { None, AfterReturn, AfterExtension, AfterEdit, Refresh };
    std::array<Reload, 3> reloading{};
    // Per box (Book, Member0, Member1): the record whose stored number the desk put there;
    // while the librarian has not typed in the box, reading it names that record again.
    struct BoxRecord {
        bool book = false; // a title (else a member)
        qint64 id = 0;
        QString copyNo;
    };
    std::array<std::optional<BoxRecord>, 3> boxRecord;
    QVector<DeskPending> notices;
    // The lending frame's dates as the desk last set them.
    QDate lent;
    QDate due;
};

class DeskFlow {
public:
    DeskStep handle(const DeskEvent& e);
    void setRights(const DeskRights& r) { m_rights = r; }
    const DeskState& state() const { return m_s; }
    DeskControls controls() const;
    // Where the focus belongs on a tab: its armed confirm key, the member box for a copy
    // that waits for its borrower, the list when several copies are out or a member's loans
    // are listed with none armed, else its box.
    DeskFocus focusFor(int tab) const;
    // The desk's table is read with these: the phase a tab is in, what a number names there,
    // where it came from and the guards of its reading. The row found is what the desk does.
    DeskPhase phase(int tab) const;
    DeskNamed named(int tab, const DeskNames& n) const;
    static DeskPlace placeOf(DeskBox box, bool scan);
    std::uint8_t guards(int tab, DeskPlace place, DeskNamed named, const DeskNames& n) const;
    const DeskRow* rowFor(int tab, DeskPlace place, const DeskNames& n) const;

    static const QString kHint;
    static const QString kNoneInHint;
    static constexpr int kNoticesKept = 4;

private:
    struct KeyRow;
    static const std::vector<KeyRow>& keyTable();

    // Conditions of the key table.
    bool always(const DeskEvent&) const { return true; }
    bool titleEditable(const DeskEvent&) const;
    bool member0Editable(const DeskEvent&) const;
    bool member1Editable(const DeskEvent&) const;
    bool memberFinder0(const DeskEvent&) const;
    bool extendShownTab(const DeskEvent&) const { return extendAvailable(m_s.tab); }
    bool armedShownTab(const DeskEvent&) const { return m_s.armed[size_t(m_s.tab)]; }

    // Actions of the key table.
    void help(const DeskEvent&, DeskStep&);
    void editTitle(const DeskEvent&, DeskStep& st) { edit(0, st); }
    void editMember0(const DeskEvent&, DeskStep& st) { edit(1, st); }
    void editMember1(const DeskEvent&, DeskStep& st) { edit(2, st); }
    void findBook(const DeskEvent&, DeskStep& st) { finder(0, st); }
    void findMember0(const DeskEvent&, DeskStep& st) { finder(1, st); }
    void hidePanel(const DeskEvent&, DeskStep&);
    void extendShown(const DeskEvent&, DeskStep& st) { extend(m_s.tab, st); }
    void confirmShown(const DeskEvent&, DeskStep& st) { confirm(m_s.tab, st); }
    void close(const DeskEvent&, DeskStep&);
    void showTab0(const DeskEvent&, DeskStep& st) { showTab(0, st); }
    void showTab1(const DeskEvent&, DeskStep& st) { showTab(1, st); }
    void readBox(const DeskEvent&, DeskStep&);
    void enterOnChoice(const DeskEvent&, DeskStep&);
    void nothing(const DeskEvent&, DeskStep&) {}
    void moveUp(const DeskEvent& e, DeskStep& st);
    void moveDown(const DeskEvent& e, DeskStep& st);
    void startTyping(const DeskEvent&, DeskStep&);
    void backToBox(const DeskEvent&, DeskStep&);
    void readScanBox(const DeskEvent&, DeskStep&);

    // Events.
    void onKey(const DeskEvent& e, DeskStep& st);
    void onNumber(const DeskEvent& e, DeskStep& st);
    void onPressed(const DeskEvent& e, DeskStep& st);
    void onOutcome(const DeskEvent& e, DeskStep& st);
    void onReloaded(const DeskEvent& e, DeskStep& st);
    void onAnswer(const DeskEvent& e, DeskStep& st);
    void onOpenCopy(const DeskEvent& e, DeskStep& st);

    // The table's outcomes.
    void dispatch(const DeskRow& row, int tab, DeskBox box, DeskPlace place, const DeskNames& n, DeskStep& st);
    void ask(int tab, DeskBox box, DeskPlace place, const DeskNames& n, bool books, DeskStep& st);
    void notFound(bool book, DeskStep& st);
    void showBook(const DeskTitle& t, DeskStep& st);
    struct Replaced {
        DeskPending armed;
        DeskPending waiting;
    };
    Replaced replacing() const;
    void nameReplaced(const Replaced& r, bool byBook);
    void forFront(const DeskMember& m, const DeskTitle* read, DeskOutcome outcome, DeskStep& st);
    void toReturnDesk(const DeskNames& n, DeskStep& st);
    void onReturnTab(const DeskMember& m, DeskStep& st);
    void takeHisLoan(int row, DeskStep& st);
    int hisLoanRow(const DeskNames& n) const;
    bool refused(Found found, int tab, bool book, DeskStep& st);
    // The pupil read, who is in front of the desk from now on.
    void setFront(const DeskMember& m, DeskStep& st);

    // What the tabs show.
    void showTitle(const DeskTitle& t, DeskStep& st);
    void chooseCopy(int row, DeskStep& st);
    void showMember0(const DeskMember& m, DeskStep& st);
    void paintMember(int tab, DeskMember& m, DeskStep& st);
    void dropMember0(DeskStep& st);
    void showMember1(const DeskMember& m, DeskStep& st);
    void chooseLoan(int row, DeskStep& st);
    void resetTab(int tab, DeskStep& st);
    void showTab(int tab, DeskStep& st);
    void leaveTab(int tab);
    void moveChoice(int tab, int step, DeskStep& st);
    // A record's stored number put into a box (or the box emptied): while the librarian does
    // not type there, reading the box names that record again.
    void putInBox(DeskBox box, const QString& text, std::optional<DeskState::BoxRecord> record, DeskStep& st);
    // A member shown: his membership closed first when a look-up rule says so.
    void closeMembership(const DeskMember& m, DeskStep& st);
    // The lending frame's dates follow what the lending tab shows.
    void datesFollow(DeskStep& st);

    void confirm(int tab, DeskStep& st);
    void extend(int tab, DeskStep& st);
    void edit(int index, DeskStep& st);
    void finder(int index, DeskStep& st);
    void reload(DeskBox box, qint64 id, DeskState::Reload why, DeskStep& st);
    bool refreshMember1(DeskStep& st);
    void refreshed(const DeskNames& n, DeskStep& st);

    // The pending action of a tab.
    void arm(int tab, const DeskPending& p);
    void decide(int tab);
    void drop(int tab); // named among the notices
    void notice(const DeskPending& p);
    void settled(const DeskPending& p);

    QDate today() const;
    bool titleShown() const { return m_s.title.id != 0; }
    int outCount() const;
    int firstIn() const;
    bool copyWaiting() const;
    bool returnMode() const;
    bool extendAvailable(int tab) const;
    DeskPending lendOf(int row) const;
    DeskPending returnOf(int row) const;
    DeskPending loanReturnOf(int row) const;
    DeskPending waitingOf() const; // a copy that waited for its borrower, dropped
    static DeskFocus boxFocus(int tab) { return tab == 0 ? DeskFocus::BookBox : DeskFocus::MemberBox1; }
    static QString whichText(const DeskNames& n);
    static QString tooLongText(const QString& text, DeskBox box, bool scan);

    DeskState m_s;
    DeskRights m_rights;
};

} // namespace vk
