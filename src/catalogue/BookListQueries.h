#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vk {

// The nine book lists: their statements, columns and titles.
namespace booklist {

enum Kind {
    AllBooks = 0, Overdue = 1, Read = 2, MostRead = 3, NotReturned = 4,
    Lost = 5, Worn = 6, Deleted = 7, Isbn = 8
};

// The items of the list-kind combo, in kind order.
QStringList kindNames();
// The loan lists (1, 2, 4): they join the member and take the class condition.
bool isLoanList(int kind);
// Kinds whose last result column is the basket column (0, 1, 3, 5, 6, 8).
bool hasBasketColumn(int kind);

struct Column {
    QString caption;
    QString field;
    int widthTwips = 0;
};
// The grid columns of positions 1 and on (position 0, the hidden id, is not listed).
QList<Column> columns(int kind);
// "Kitap Listesi", "Gecikme Listesi", ...
QString title(int kind);
// Sheet columns of the export, A included.
int kolonsayisi(int kind);
// "a1:h1" ...
QString adresleme(int kind);

// What the statements are built from: the window's controls.
struct Options {
    int kind = 0;
    bool chkOdunc = false, chkFotokopi = false, ChkVIP = false;
    QStringList classes;           // the ticked classes while a class condition is in force, else empty
    int periodKind = -1;           // 0..5, -1 none
    QDate periodStart, periodEnd;
    bool limitOn = false;
    int limit = 0;
    QString searchText;            // as typed
    int searchPlace = 0;           // 0 title, 1 author, 2 class (loan lists) or type, 3 shelf
    int criterion = 0;             // 0 begins with, 1 contains, 2 equals
    QString sortField;             // a result field; empty: barkod
    bool ascending = true;
    QDate today;
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The list statement; with `filtrevar` the search condition is part of it.
Statement sqlCmd(const Options& o, bool filtrevar);
// The class condition (" AND ..."), or nothing.
Statement tSql(const Options& o);
// The search condition (without a leading AND), or nothing when no text is typed.
Statement filtre(const Options& o);
// The per-class counts of the grouped print (loan lists only; empty otherwise).
Statement printSQL(const Options& o);
// Puts every title of kind 0's list (with the search condition) into the basket or out of it.
Statement updateCmd(const Options& o, bool filtrevar, bool isaretle);

// The result field the search place compares in the fetched rows.
QString searchField(int kind, int place);
// The LIKE pattern of a typed text for a criterion; the text matches itself.
QString searchPattern(const QString& text, int criterion);
// The sort expression of a result field.
QString sortExpression(const QString& field);

} // namespace booklist
} // namespace vk
