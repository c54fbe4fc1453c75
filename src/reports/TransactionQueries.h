#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vk::transactions {

// The two lists of the transaction reports: copies lent in the period and still out,
// or copies taken back in the period.
enum ListKind { Lent = 0, Returned = 1 };

// One grid column of the list after the hidden title id: its caption, width in twips,
// the result field it shows and the expression it sorts by.
struct Column {
    QString caption;
    int widthTwips;
    QString field;
    QString sortKey;
};

// Columns 1 to 10 of the grid for a list kind (index 0 here is grid column 1).
QList<Column> columns(int listKind);

struct Options {
    int listKind = Lent;
    bool limited = true;          // false: every record, no date condition
    QDate periodStart, periodEnd; // both days included
    QStringList librarians;       // labels to keep; none keeps every librarian's work
    int sortColumn = -1;          // grid column 1..10; -1 sorts by the barcode
    bool ascending = true;
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The list's statement: one row per loan with the title, the copy, the borrower, the
// date and the librarian of the listed operation under the names tarih and userisim.
// Loans of titles, copies and members deleted since are listed like the others. The
// librarian labels are bound values compared with '='.
Statement listStatement(const Options& o);

// The label a librarian's loans carry: the one the login builds for the account, cut
// as the loan desk stores it.
QString librarianLabel(const QString& fullName, const QString& login);

} // namespace vk::transactions
