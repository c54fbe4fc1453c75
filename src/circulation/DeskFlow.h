#pragma once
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

struct DeskCopy {
    qint64 copyId = 0;
    bool out = false;
    qint64 loanId = 0;   // the open loan of a copy that is out (0 when none is found)
    qint64 holderId = 0; // its member
    QString holderName;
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
};

// What a number names, looked up both as a book and as a member. Nothing is looked up for
// a number longer than any stored number.
struct DeskNames {
    QString text; // as typed or scanned
    bool tooLong = false;
    bool newCard = false; // a code of the members' range that names a member: a member, never a book
    Found book = Found::None;
    DeskTitle title;
    Found member = Found::None;
    DeskMember person;
    // A code that names only a book, and is the old card of a member given a card of the
    // members' range: that member (`person` holds him; `member` stays None).
    qint64 oldCardOf = 0;
};

enum class DeskButton { Show, Confirm, Extend, Edit, Finder, ClosePanel, Close };
enum class DeskAction { Lend, Return, Extend, Edit };
enum class DeskAnswer { Book, Member, Cancel };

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
    // person's key stays with the control.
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

    static DeskEvent load(bool extendTab1);
    static DeskEvent keyPress(int key, Qt::KeyboardModifiers mods, const QString& text, DeskFocus focus,
                              bool scanRun = false);
    static DeskEvent number(DeskBox box, const DeskNames& names, bool scan = false, bool fromEnter = false);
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
};

struct DeskEffect {
    enum Kind {
        ReadNumber, // box, scan, fromEnter: read the box, look the number up both ways, send Number
        ShowTitle,  // title: fill the copy list and the title's warnings; empty the book boxes
        ChooseCopy, // row (-1: none): the copy list's chosen row
        ShowMember, // tab, memberId, copyId: the member's card (on tab 0 as the holder of copyId when set)
        DropMember, // the tab-0 member leaves the tab
        ChooseLoan, // row: the return tab's chosen loan
        Reset,      // tab: temizle
        SwitchTab,  // tab
        SetText,    // box, text
        TypeInto,   // box, text: a scan begun on a confirm key or a list goes on in the box
        AskWhich,   // text: the "which is meant" question; its answer comes back as Answer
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
    bool extendOn = false; // chkSureUzat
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
    // Tab 0: the title and its copies, the chosen copy, the member (as looked up, or the
    // holder of the chosen copy).
    DeskTitle title;
    int copyRow = -1;
    DeskMember member0;
    bool holder = false;
    // Tab 1: the member and his loans, the chosen loan.
    DeskMember member1;
    int loanRow = -1;
    bool loanByDesk = false; // the chosen loan is the look-up's first, not one the librarian named
    // Per tab: the action the librarian has not decided on, and whether Enter acts on it
    // (the last look-up or row choice made it and nothing was typed since).
    std::array<DeskPending, 2> pending;
    std::array<bool, 2> armed{};
    // Per tab: right after a refusal, a Hayır or an abandoned loan; a write under way.
    std::array<bool, 2> afterRefusal{};
    std::array<bool, 2> running{};
    int scanTab = -1; // a scan begun on a confirm key or a list goes on in that tab's box
    bool scanFromOther = false; // ... begun on a control the desk does not know
    struct Question {
        int tab = 0;
        DeskBox box = DeskBox::Book; // where the number was read; İptal empties it
        DeskNames names;
    };
    std::optional<Question> question;
    bool panel = false;
    bool extendTab1 = false;
    // Why each box's record is being looked up again (Book, Member0, Member1): after a
    // return, an extension, an edit, or to show the return tab's member as the database
    // holds him after a write or when the tab is shown.
    enum class Reload { None, AfterReturn, AfterExtension, AfterEdit, Refresh };
    std::array<Reload, 3> reloading{};
    QVector<DeskPending> notices;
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
    // The phase a tab is in, and what a number names there; the desk's table takes both.
    DeskPhase phase(int tab) const;
    DeskNamed named(int tab, const DeskNames& n) const;

    static const QString kHint;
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
    void startScan(const DeskEvent&, DeskStep&);
    void backToBox(const DeskEvent&, DeskStep&);
    void readScanBox(const DeskEvent&, DeskStep&);

    // Events.
    void onKey(const DeskEvent& e, DeskStep& st);
    void onNumber(const DeskEvent& e, DeskStep& st);
    void onPressed(const DeskEvent& e, DeskStep& st);
    void onOutcome(const DeskEvent& e, DeskStep& st);
    void onReloaded(const DeskEvent& e, DeskStep& st);
    void onAnswer(const DeskEvent& e, DeskStep& st);

    // What a number means where it was entered.
    void bookNumber(const DeskNames& n, DeskStep& st);
    void memberOnTab0(const DeskNames& n, DeskStep& st);
    int hisLoanRow(const DeskNames& n) const;
    void takeHisLoan(int row, DeskStep& st);
    void memberOnTab1(const DeskNames& n, DeskStep& st);
    void toReturnDesk(const DeskNames& n, DeskStep& st);
    void ask(int tab, DeskBox box, const DeskNames& n, DeskStep& st);
    void notFound(int tab, const DeskNames& n, DeskStep& st);
    void asBook(int tab, const DeskNames& n, DeskStep& st);
    void asMember(int tab, const DeskNames& n, DeskStep& st);
    bool refused(Found found, int tab, bool book, DeskStep& st);

    // What the tabs show.
    void showTitle(const DeskTitle& t, DeskStep& st);
    void chooseCopy(int row, DeskStep& st);
    void dropMember0(DeskStep& st);
    void showMember1(const DeskMember& m, DeskStep& st);
    void chooseLoan(int row, DeskStep& st);
    void resetTab(int tab, DeskStep& st);
    void showTab(int tab, DeskStep& st);
    void leaveTab(int tab);
    void moveChoice(int tab, int step, DeskStep& st);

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

    bool titleShown() const { return m_s.title.id != 0; }
    int outCount() const;
    int firstIn() const;
    bool copyWaiting() const;
    bool returnMode() const;
    bool extendAvailable(int tab) const;
    DeskPending lendOf(int row) const;
    DeskPending returnOf(int row) const;
    DeskPending loanReturnOf(int row) const;
    static DeskFocus boxFocus(int tab) { return tab == 0 ? DeskFocus::BookBox : DeskFocus::MemberBox1; }
    static QString whichText(const DeskNames& n);
    static QString tooLongText(const QString& text, DeskBox box, bool scan);

    DeskState m_s;
    DeskRights m_rights;
};

} // namespace vk
