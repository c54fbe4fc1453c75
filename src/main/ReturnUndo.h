#pragma once
#include <QString>
#include <functional>

namespace vk {

// The undo of a return made by mistake: the loan is opened again with its due date
// and the copy is marked as lent again, both in one transaction.
enum class UndoResult {
    Done,        // undone and committed; the success message was shown
    Denied,      // the librarian may not take books back
    NotFound,    // the copy and loan pair does not exist (error box "FRMMAIN:Geri Al")
    Deleted,     // the copy was deleted since
    NotLatest,   // a later loan of the copy exists: this return can never be undone
    LentAgain,   // the copy is out again
    Cancelled,   // the librarian answered No
    Failed       // a write failed; nothing was changed (error box "FRMMAIN:Geri Al")
};

// Undoes the return of loan `oduncNo` of copy `kodlistId`, with the questions and
// messages of the dashboard. Refused unless the loan is the copy's latest one, so
// that an older return can never reopen a loan the copy has moved past. The
// `afterCommit` step (refreshing the lists) runs before the success message.
UndoResult undoReturn(qint64 kodlistId, qint64 oduncNo, const std::function<void()>& afterCommit = {});

// "Geri:" followed by the librarian's label, at most 35 characters.
QString undoLabel();

} // namespace vk
