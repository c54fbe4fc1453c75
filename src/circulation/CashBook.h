#pragma once
#include <QDate>
#include <QString>
#include "circulation/LoanDesk.h"
#include "platform/Database.h"
#include "shared/Money.h"

namespace vk {

// The cash book (table kasa) and the members' debts: collections, refunds and the
// reset of the cash box, each in one transaction. Widget-free, like LoanDesk.
class CashBook {
public:
    explicit CashBook(Database& db) : m_db(db) {}

    struct Collection {
        qint64 memberId = 0;
        Money amount;           // above 0; the mode gives the sign
        bool refund = false;    // paid back to the member: a negative entry
        bool addToDebt = false; // refund only: the sum paid back is added to the debt
        QString note;           // the entry's bilgi
        QString librarian;      // cut to 30 characters
        QDate today;
    };
    // Writes the cash entry and the member's new debt. NotFound when the member is
    // gone; Failed (nothing written) when a statement fails or the amount is not above 0.
    DeskResult collect(const Collection& c, Money* newDebt = nullptr);
    // Makes a member active again and lifts the block.
    DeskResult reactivate(qint64 memberId);

    // The sum of every entry; 0 for an empty book.
    Money balance(bool* ok = nullptr);
    // Brings the balance to 0 with one "Çıktı" entry of minus the balance (none when
    // it is 0 already); `written` gets that entry's amount.
    DeskResult reset(const QString& librarian, const QDate& today, Money* written = nullptr);
    // The entries dated from `from` to `to` (both included; invalid dates leave that
    // end open), in the columns of the cash grids.
    ResultSet entries(const QDate& from, const QDate& to, bool newestFirst);

    QString lastError() const { return m_error; }

private:
    Database& m_db;
    QString m_error;
};

} // namespace vk
