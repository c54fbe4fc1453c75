/*
 * Builds and runs the SQL behind the loan histories of a title and of a member. The find and ById
 * functions fetch candidate rows and leave the choice to pick, which turns them into one
 * HistoryRecord. The id from that record can then go to bookHistory or memberHistory, which join
 * the shared tables and append first the period condition, then the sort order. Values travel as
 * bound parameters, while column expressions are fixed text from this code.
 */
#include "histories/HistoryQueries.h"

namespace vk::history {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Picks the record meant by a number from every row that carries it (id, silindi first).
HistoryRecord pick(const ResultSet& rs)
{
    HistoryRecord r;
    // Row indexes, with -1 for none yet. With ids 4 (deleted), 7 (live) and 9 (deleted), row 7 is
    // chosen; without 7 it is 9, the highest deleted id.
    int live = -1, liveCount = 0, latestDeleted = -1;
    for (int i = 0; i < rs.count(); ++i) {
        if (!rs.at(i, QStringLiteral("silindi")).toBool()) {
            live = i;
            ++liveCount;
        } else if (latestDeleted < 0 || rs.at(i, 0).toLongLong() > rs.at(latestDeleted, 0).toLongLong()) {
            latestDeleted = i;
        }
    }
    if (liveCount > 1) {
        // The id stays 0 here, so callers must look at outcome before using the record.
        r.outcome = HistoryRecord::Ambiguous;
        return r;
    }
    const int row = live >= 0 ? live : latestDeleted;
    // No rows at all: the record goes back with its default outcome, NotFound.
    if (row < 0) return r;
    auto text = [&](const char* column) {
        const QVariant v = rs.at(row, QString::fromLatin1(column));
        return v.isNull() ? QString() : v.toString();
    };
    r.outcome = HistoryRecord::Found;
    r.id = rs.at(row, 0).toLongLong();
    r.number = text("numara");
    r.name = text("isim");
    r.third = text("ucuncu");
    r.deleted = live < 0;
    return r;
}

// Returns text starting with AND, so the statement must already have a WHERE. The two dates are
// appended to params and must follow the values of earlier placeholders. Ends given in reverse are
// swapped: 10 March and 1 March become from 1 March to before 11 March.
QString periodCondition(const HistoryPeriod& period, QVariantList& params)
{
    if (!period.limited) return {};
    // Both end days included, whatever time of day a lend date might carry.
    params << dbDate(qMin(period.from, period.to)) << dbDate(qMax(period.from, period.to).addDays(1));
    return QStringLiteral(" AND odunc.verilis >= ? AND odunc.verilis < ?");
}

QString orderBy(const QList<HistorySort>& sorts, int entry, bool ascending)
{
    // An index outside the list, negative ones included, falls back to the first entry, so the
    // list must not be empty. The expression goes into the SQL as it stands and must never come
    // from user input.
    const HistorySort& s = sorts.value(entry, sorts.first());
    // Equal keys keep the order of lending, so a list reads the same every time.
    return QStringLiteral(" ORDER BY ") + s.expression + (ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
           QStringLiteral(", odunc.id");
}

// Nothing here tests silindi, so rows marked deleted still join. Several of these tables have an
// id, which is why columns are written with their table name.
const QString kJoins = QStringLiteral(
    " FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId"
    " INNER JOIN kitap ON kitap.id = kodlist.kitapId"
    " INNER JOIN uye ON uye.id = odunc.uyeId");

// In SQL, joining text with NULL gives NULL, so without ifnull a member lacking a surname would
// lose the whole name.
const QString kMemberName = QStringLiteral("ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,'')");

} // namespace

HistoryRecord findBook(Database& db, const QString& storedNumber)
{
    return pick(db.query(QStringLiteral("SELECT id, barkod AS numara, adi AS isim, yazari AS ucuncu, silindi FROM kitap"
                                        " WHERE barkod = ? ORDER BY id"),
                         {storedNumber}));
}

HistoryRecord findMember(Database& db, const QString& storedNumber)
{
    return pick(db.query(QStringLiteral("SELECT id, numara, ") + kMemberName +
                             QStringLiteral(" AS isim, sinif AS ucuncu, silindi FROM uye WHERE numara = ? ORDER BY id"),
                         {storedNumber}));
}

// With a single row pick has nothing to choose: a deleted title comes back as Found with deleted
// set.
HistoryRecord bookById(Database& db, qint64 id)
{
    return pick(db.query(QStringLiteral("SELECT id, barkod AS numara, adi AS isim, yazari AS ucuncu, silindi FROM kitap"
                                        " WHERE id = ?"),
                         {id}));
}

HistoryRecord memberById(Database& db, qint64 id)
{
    return pick(db.query(QStringLiteral("SELECT id, numara, ") + kMemberName +
                             QStringLiteral(" AS isim, sinif AS ucuncu, silindi FROM uye WHERE id = ?"),
                         {id}));
}

// The position in the list is what sortEntry means, so reordering entries changes the sort a
// caller gets. Dates sort by the stored column, not the displayed text, in which 02.01.2024 would
// come before 31.12.2023.
QList<HistorySort> bookSorts(const QString& classWord)
{
    return {{u("Numarası"), QStringLiteral("uye.numara")},
            {u("Adı Soyadı"), kMemberName},
            {classWord, QStringLiteral("uye.sinif")},
            {u("Veriliş T."), QStringLiteral("odunc.verilis")},
            {u("Ödünç Veren"), QStringLiteral("odunc.veren")}};
}

QList<HistorySort> memberSorts()
{
    return {{u("Barkod"), QStringLiteral("kitap.barkod")},
            {u("Kitap Adı"), QStringLiteral("kitap.adi")},
            {u("Yazarı"), QStringLiteral("kitap.yazari")},
            {u("Türü"), QStringLiteral("kitap.turu")},
            {u("Veriliş T."), QStringLiteral("odunc.verilis")},
            {u("Ödünç Veren"), QStringLiteral("odunc.veren")}};
}

ResultSet bookHistory(Database& db, qint64 titleId, const HistoryPeriod& period, int sortEntry, bool ascending)
{
    // The id is bound first because its placeholder precedes those of the period.
    QVariantList params{titleId};
    QString sql = QStringLiteral("SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, uye.numara AS numara, ") +
                  kMemberName +
                  QStringLiteral(" AS isim, uye.sinif AS sinif, strftime('%d.%m.%Y', odunc.verilis) AS verilis,"
                                 " odunc.veren AS veren") +
                  kJoins + QStringLiteral(" WHERE kitap.id = ?");
    sql += periodCondition(period, params);
    // Only the expressions matter for sorting, so the class caption can stay empty.
    sql += orderBy(bookSorts(QString()), sortEntry, ascending);
    return db.query(sql, params);
}

// Unlike bookHistory, which also lists loans still out, this one requires geldi to be true.
ResultSet memberHistory(Database& db, qint64 memberId, const HistoryPeriod& period, int sortEntry, bool ascending)
{
    QVariantList params{memberId};
    QString sql = QStringLiteral("SELECT uye.id AS uyeId, uye.numara AS numara, ") + kMemberName +
                  QStringLiteral(" AS isim, kitap.id AS kitapId, kitap.barkod AS barkod, kitap.adi AS adi,"
                                 " kitap.yazari AS yazari, kitap.turu AS turu,"
                                 " strftime('%d.%m.%Y', odunc.verilis) AS verilis, odunc.veren AS veren") +
                  kJoins + QStringLiteral(" WHERE uye.id = ? AND odunc.geldi = TRUE");
    sql += periodCondition(period, params);
    sql += orderBy(memberSorts(), sortEntry, ascending);
    return db.query(sql, params);
}

} // namespace vk::history
