#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include "platform/Dialogs.h"

namespace vk {

// What the loan desk knows when the librarian confirms a lending.
struct LendingCase {
    bool mayLend = false;          // permission 3 or administrator
    bool mayEditMembers = false;   // permission 1 or administrator
    bool memberInactive = false;
    bool memberBlocked = false;
    bool memberVip = false;
    bool notForLoan = false;       // the title's sabit
    bool noPhotocopy = false;      // the title's fotokopi
    bool vipOnly = false;          // the title's vip
    bool chkOduncVerilmez = false; // the flags refuse instead of asking
    bool vipNoLimit = false;       // chkVip(1)
    QString generalLimitText;      // txtAyar(8) as typed
    std::function<int()> openLoans;    // counted once, when a limit is checked
    std::function<int()> profileLimit; // maxBooksPerMember of the member's profile
    QDate lent;
    QDate due;
};

// One step of the chain of lending checks.
struct LendingStep {
    enum Kind { Pass, Refuse, Ask } kind = Pass;
    int check = 0;                // the check's number in the chain, 1..10
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    bool disablesConfirm = false; // the lending tab's confirm button is disabled after the box
};

// Runs the checks from number `from` on, in order, and returns the first that does
// not pass: a refusal, or a question (8 or 9) whose No refuses. After a Yes the
// caller goes on from check 10. Pass when every check passes.
LendingStep lendingCheck(const LendingCase& c, int from = 1);

} // namespace vk
