#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include "platform/Database.h"
#include "shared/Money.h"

namespace vk {

// The fine a loan has run up by `today`: whole days past its due date times the
// daily fee. A loan due today, or without a due date, has none. The lists show it
// and the return charges it, so both come from here.
Money lateFine(const QDate& due, const QDate& today, Money feePerDay);

// What an operation of the desk did.
enum class DeskResult {
    Done,     // written and committed
    NotFound, // a row it needs does not exist, or is no longer in the state it needs
    Failed,   // a statement failed; nothing was written
};

// What a lookup found for an identifier.
enum class Match { None, One, Many, Failed };

// The lending state of the library: lending, return and extension, each in one
// transaction, and the queries of the loan desk. Widget-free: it takes plain values
// and returns what happened; the loan desk window asks and shows.
class LoanDesk {
public:
    explicit LoanDesk(Database& db) : m_db(db) {}

    // --- Queries.
    // The copies of the title whose stored barcode is `barcode` (and, when `copyNo`
    // is not empty, whose copy number is `copyNo`), not deleted and not lost, ordered
    // by copy id. Columns: kitapId, barkod, adi, yazari, turu, dolap, vip, fotokopi,
    // sabit, kodlistId, kodnum, odunc, gelecek, yipranmis, oduncId (NULL), and of the
    // copy's open loan with a member not deleted: holderProfil (his profile), holderId,
    // holderName, holderLoanId (NULL for none), holderLent, holderDue and holderNumber. Many
    // when the number names more than one title.
    Match titleCopies(const QString& barcode, const QString& copyNo, ResultSet& rows);
    // The same list for the title with this id (a record handed over as itself).
    Match titleCopiesOf(qint64 titleId, const QString& copyNo, ResultSet& rows);
    // The title of a copy that is not deleted; 0 when there is none.
    qint64 titleIdOfCopy(qint64 copyId);
    // The member (all columns of uye) whose number is exactly `number`, not deleted.
    Match memberByNumber(const QString& number, ResultSet& row);
    // The same lookups for the stored forms of a typed number, in order (bookBarcodeLookups,
    // memberNumberLookups): the first form that a record holds answers; `found` gets that
    // form, or the first when none is held.
    Match titleCopies(const QStringList& forms, const QString& copyNo, ResultSet& rows, QString* found);
    Match memberByNumber(const QStringList& forms, ResultSet& row, QString* found);
    // The member (all columns of uye) with this id, deleted or not.
    ResultSet memberById(qint64 memberId);
    // The open loan of a copy with its holder: every column of odunc, uyeNo and numara.
    ResultSet openLoanOfCopy(qint64 copyId);
    // The member's open loans with their copies and titles, in the columns of
    // titleCopies (oduncId set, holderProfil the member's profile); with
    // `onlyMarkedOut` only those whose copy is marked out.
    ResultSet memberLoans(qint64 memberId, bool onlyMarkedOut);
    // The number of the member's open loans; -1 when it cannot be read.
    int openLoanCount(qint64 memberId);
    // The stored barcode of a title, and the stored number of a member ("" for none).
    QString titleBarcode(qint64 titleId);
    // The longest loan period of the loan profiles not deleted, in days; 0 when none sets one.
    qint64 longestProfileLoan();
    QString memberNumber(qint64 memberId);

    // A loan as the desk is about to write it, read by its id: whether it is still open,
    // and what names it (its book and member) when it is not.
    struct LoanRecord {
        enum State { Open, Closed, Missing, Failed } state = Missing;
        qint64 copyId = 0;
        qint64 memberId = 0;
        QDate due;
        QString barcode;
        QString title;
        QString member; // first name and surname
        qint64 profileId = 0;
        bool vip = false;
    };
    LoanRecord loanById(qint64 loanId);
    // The refusal of a loan closed elsewhere, naming its book and member.
    static QString closedLoanText(const LoanRecord& loan);
    // The title's lending flags of a copy (kitap.vip, fotokopi, sabit), read by the copy's id.
    struct CopyTitle {
        bool found = false;
        bool vipOnly = false;
        bool noPhotocopy = false;
        bool notForLoan = false;
    };
    CopyTitle titleOfCopy(qint64 copyId);

    // --- The member rules of a lookup.
    enum class MemberRule { None, Expired, DebtBlocked };
    // Expired: not unlimited and the end date lies before today. Otherwise blocked by
    // debt: not VIP, blocking switched on, a block limit above 0 (0 or less switches
    // blocking off) and running fines of at least the limit.
    static MemberRule memberRule(bool unlimited, const QDate& ends, bool vip, Money runningFines, bool blockingOn,
                                 Money limit, const QDate& today);
    // Marks the member inactive.
    bool deactivateMember(qint64 memberId);

    // --- Operations.
    struct Lending {
        qint64 copyId = 0;
        qint64 memberId = 0;
        QDate lent;
        QDate due;
        QString librarian; // cut to 30 characters
    };
    // Inserts the loan and marks the copy out with its due date. NotFound when the copy
    // is deleted, already out or already has an open loan, or the member is deleted.
    DeskResult lend(const Lending& l, qint64* loanId = nullptr);

    struct Return {
        qint64 copyId = 0;
        qint64 loanId = 0;
        qint64 memberId = 0;
        Money fine;
        QDate today;
        QString librarian; // cut to 30 characters
    };
    // Takes the copy back: the copy keeps the finished due date in silinme and is in;
    // the loan is closed; the fine is added to the member's debt. NotFound when the
    // copy, the loan or the member is missing, or the loan is not the copy's open
    // loan held by that member.
    DeskResult takeBack(const Return& r);

    // Moves the due date of the copy's open loan, on the copy and the loan alike.
    DeskResult extend(qint64 copyId, qint64 loanId, const QDate& due);

    QString lastError() const { return m_error; }

private:
    Match copiesWhere(const QString& where, const QVariant& value, const QString& copyNo, ResultSet& rows);
    DeskResult failed();
    // Runs one statement that must change exactly one row.
    DeskResult writeOne(const QString& sql, const QVariantList& params);
    // Runs the steps in the transaction and commits when each is Done.
    DeskResult finish(Transaction& tx, std::initializer_list<std::function<DeskResult()>> steps);
    Database& m_db;
    QString m_error;
};

} // namespace vk
