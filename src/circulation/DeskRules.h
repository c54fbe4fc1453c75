#pragma once
#include <QDate>
#include <QString>
#include "platform/Dialogs.h"
#include "shared/Money.h"

namespace vk {

// The loan desk's rules for a return's fine and an extension's date, as plain values in
// and a decision out. The window reads the loan from the database, asks these, and shows
// the boxes they name; the lists and the write take the same fine from here.

// The fine a loan charges when it comes back `today`: nothing when fines are off or the
// loan is not late, nothing for a VIP member while VIP members are exempt, else the late
// days times the daily fee of his profile.
struct FineCase {
    QDate due;
    QDate today;
    Money feePerDay;
    bool finesOn = false; // chkGecikme
    bool vip = false;
    bool vipExempt = false; // chkVip[0]
};
Money returnFine(const FineCase& c);

// The question a return asks before it is written.
enum class FineQuestion {
    None,          // no fine: taken back at once
    CollectOrNot,  // Evet: collect now and take back; Hayır: take back, the fine as debt; İptal: nothing
    RecordOnly,    // a librarian who may not collect: Tamam takes back, the fine as debt; İptal: nothing
};
FineQuestion fineQuestion(Money fine, bool mayCollect);

struct ReturnDecision {
    bool takeBack = false;
    bool collectNow = false; // the collection window opens after the return
};
// What the librarian's answer to the fine question decides.
ReturnDecision afterFineAnswer(FineQuestion q, MsgResult answer);

// Whether a loan due `due` may be extended: not while it is late and fines run.
enum class ExtensionGate { Ask, LateWithFines, NoDueDate };
ExtensionGate extensionGate(const QDate& due, const QDate& today, bool finesOn);

// The answer typed into the extension's box: a whole number of days, or a new date (day,
// month and year with ".", "/" or "-" between them, a two-digit year in this century, or
// day and month of today's year).
struct ExtensionAnswer {
    enum Kind {
        Nothing,    // empty: the extension is dropped without a word
        Days,       // days > 0: the new date is due + days
        Date,       // a date after the due date
        NotLater,   // a date on or before the due date
        Invalid,    // neither a number of days over 0 nor a date
    } kind = Nothing;
    QDate newDue;
    qint64 days = 0; // the days it moves the due date by
};
ExtensionAnswer readExtension(const QString& answer, const QDate& due, const QDate& today);

} // namespace vk
