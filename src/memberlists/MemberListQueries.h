#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include "platform/Database.h"

namespace vk {

// The four member lists: their statements, grid columns, titles and the narrowing
// of the listed rows by status, gender and search text. Pure builders: every typed
// value and every text taken from a list goes in as a bound parameter.
namespace memberlist {

enum Kind { AllMembers = 0, Holders = 1, TopReaders = 2, Debtors = 3 };

// The items of the list-kind combo, in kind order.
QStringList kindNames();

struct Column {
    QString caption;
    QString field;      // the result column shown
    QString sortField;  // the data field the sort list reads back
    int widthTwips = 0;
    bool hidden = false;
};
// The grid columns of positions 1 and on (position 0, the hidden id, is not listed).
// `classWord`: the member field is called class ("Sınıfı") rather than group ("Grubu").
QList<Column> columns(int kind, bool classWord);
// True for the kinds whose last column is the basket column (0 and 3).
bool hasBasket(int kind);
// "Üye Listesi(Tüm Üyeler)", "Borcu Olan Üyeler Listesi(Bayan Üyeler)" ...
QString title(int kind, int gender);

// What the statements are built from: the window's controls.
struct Options {
    int kind = -1;                  // -1: no kind chosen, no statement
    QStringList classes;            // ticked classes while a class condition is in force, else empty
    QStringList types;              // the same for the book types
    int periodKind = 4;             // 0..5
    QDate periodStart, periodEnd;
    std::array<bool, 6> durum{true, true, true, false, false, false}; // VIP, Normal, Açık, Kapalı, Bloke, Bloke Değil
    int gender = 0;                 // 0 all, 1 male, 2 female
    int searchPlace = 0;            // 0 ad, 1 soyadi, 2 numara, 3 sinif
    int criterion = 0;              // 0 begins with, 1 contains, 2 equals
    QString searchText;             // as typed
    QString sortField;              // a data field of the sort list; empty: numara, then sinif
    bool ascending = true;
    int topCriterion = -1;          // kind 2: -1 none, 0 by loans, 1 by pages
};

struct Statement {
    QString sql;
    QVariantList params;
};

// The list statement of the chosen kind with its class, book-type and period
// conditions and its order; with `filtrevar` the search condition too (and in the
// debtors' list the status and gender choice). Empty when no kind is chosen.
Statement sqlYap(const Options& o, bool filtrevar);
// The class condition (" AND ..."), or nothing.
Statement tSql(const Options& o);
// The book-type condition (" AND ..."), or nothing; kind 2 only.
Statement turSql(const Options& o);
// The caption that names the ticked book types, empty without a type condition.
QString typeFilterInfo(const Options& o);
// The status and gender choice in SQL form on the member's own columns ("" for none).
QString uyeFiltreAl(const Options& o);
// The search condition for SQL (no leading AND): the search field LIKE the pattern;
// in the debtors' list joined with the status choice. Nothing without search text
// (and, in the debtors' list, without a status choice).
Statement filtre(const Options& o);
// The captions of the three status pairs.
std::array<QString, 3> durumCaptions(const Options& o);
// The classes of the grouped print with the number of their non-deleted members.
Statement parentSql(const Options& o);
// The titles of a member's open loans, one row per loan.
Statement heldBooksSql(qint64 memberId);

// The result column the search place compares.
QString searchField(int place);
// The LIKE pattern of a typed text for a criterion; the text matches itself.
QString searchPattern(const QString& text, int criterion);
// Narrows the listed rows as the screen list does: the search text (when typed)
// and the status and gender choice, on the result columns.
void narrow(ResultSet& rs, const Options& o);
// True when the screen list is narrowed at all.
bool narrows(const Options& o);

// The member number searched for when the number is read by a barcode reader, tried on
// the fetched rows `rs` under the other conditions of `o`: the first of the loan desk's
// lookup forms (memberNumberLookups: as typed, then the stored number of a scanned card)
// that lists a member; when none does, the last of them. An empty box gives "0".
QString readerSearchNumber(const QString& typed, ResultSet& rs, Options o);

} // namespace memberlist
} // namespace vk
