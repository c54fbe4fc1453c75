#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include "platform/Database.h"

namespace vk {

// The record a loan history shows, found by its stored number. A number compares
// with "=", never as a pattern. When a deleted and a live record share the number
// the live one is meant; several deleted ones give the latest. Two live records on
// one number cannot be told apart and are refused.
struct HistoryRecord {
    enum Outcome { Found, NotFound, Ambiguous };
    Outcome outcome = NotFound;
    qint64 id = 0;
    QString number;   // kitap.barkod / uye.numara
    QString name;     // kitap.adi / ad + " " + soyadi
    QString third;    // kitap.yazari / uye.sinif
    bool deleted = false;
};

// One sort entry of a history: the heading it is chosen by and its expression.
struct HistorySort {
    QString caption;
    QString expression;
};

// The date limit of a history: both days included; none for "all records".
struct HistoryPeriod {
    bool limited = false;
    QDate from, to;
    static HistoryPeriod between(const QDate& a, const QDate& b) { return {true, a, b}; }
    static HistoryPeriod everything() { return {}; }
};

namespace history {

// The title with the stored book number (deleted titles too).
HistoryRecord findBook(Database& db, const QString& storedNumber);
// The member with the stored member number (deleted members too).
HistoryRecord findMember(Database& db, const QString& storedNumber);
// The title (the member) with this id, deleted or not: a record handed over as itself.
HistoryRecord bookById(Database& db, qint64 id);
HistoryRecord memberById(Database& db, qint64 id);

// Every lending of any copy of the title `titleId` (deleted or not: the id names the record
// shown; deleted copies and deleted members included) lent within the period. Columns: id,
// barkod, adi, numara, isim, sinif, verilis ("dd.mm.yyyy"), veren.
ResultSet bookHistory(Database& db, qint64 titleId, const HistoryPeriod& period, int sortEntry, bool ascending);
// The returned loans of the member `memberId` (deleted or not) lent within the period
// (titles and copies deleted since included). Columns: uyeId, numara, isim, kitapId, barkod, adi,
// yazari, turu, verilis ("dd.mm.yyyy"), veren.
ResultSet memberHistory(Database& db, qint64 memberId, const HistoryPeriod& period, int sortEntry, bool ascending);

// The sort entries in the order of the visible columns (a history's `sortEntry` is an
// index into them, out of range sorting by the first); the class column of the book
// history is captioned by `classWord` ("Sınıfı" or "Grubu").
QList<HistorySort> bookSorts(const QString& classWord);
QList<HistorySort> memberSorts();

} // namespace history
} // namespace vk
