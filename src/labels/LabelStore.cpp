/*
 * Reads the books and members that labels are made for. Lookups of one record go through single,
 * which tells a failed query, no match, several matches and one match apart. List queries return
 * no value on failure and an empty list when nothing matches, so callers must test for both. Each
 * call fetches the database through appDb() and fails cleanly when there is none.
 */
#include "labels/LabelStore.h"
#include "shared/Db.h"

namespace vk {

namespace LabelStore {

namespace {
// Both column texts end in "AND ", so a condition has to be appended to make a complete statement.
// Deleted records are shut out here for every query built on them.
const QString kBookColumns =
    QStringLiteral("SELECT id,barkod,adi,yazari,turu,dolap,yayinevi,basim,adet FROM kitap WHERE silindi=0 AND ");
const QString kMemberColumns = QStringLiteral("SELECT id,numara,ad,soyadi,sinif,yenikart FROM uye WHERE silindi=0 AND ");

// Columns are read by name, so each name used here must stay in kBookColumns; their order there
// does not matter.
BookRecord bookAt(const ResultSet& rs, int row)
{
    BookRecord b;
    b.id = rs.at(row, QStringLiteral("id")).toLongLong();
    b.barkod = rs.at(row, QStringLiteral("barkod")).toString();
    b.adi = rs.at(row, QStringLiteral("adi")).toString();
    b.yazari = rs.at(row, QStringLiteral("yazari")).toString();
    b.turu = rs.at(row, QStringLiteral("turu")).toString();
    b.dolap = rs.at(row, QStringLiteral("dolap")).toString();
    b.yayinevi = rs.at(row, QStringLiteral("yayinevi")).toString();
    const QVariant basim = rs.at(row, QStringLiteral("basim"));
    // A null integer variant can turn into "0" in Qt, so a missing basim is set to an empty text
    // explicitly.
    b.basim = basim.isNull() ? QString() : basim.toString();
    b.adet = rs.at(row, QStringLiteral("adet")).toInt();
    return b;
}

MemberRecord memberAt(const ResultSet& rs, int row)
{
    MemberRecord m;
    m.id = rs.at(row, QStringLiteral("id")).toLongLong();
    m.numara = rs.at(row, QStringLiteral("numara")).toString();
    m.ad = rs.at(row, QStringLiteral("ad")).toString();
    m.soyadi = rs.at(row, QStringLiteral("soyadi")).toString();
    m.sinif = rs.at(row, QStringLiteral("sinif")).toString();
    m.yenikart = rs.at(row, QStringLiteral("yenikart")).toLongLong() != 0;
    return m;
}

// out is written only when the result is Found; in the other cases it keeps what the caller had in
// it. read is bookAt or memberAt, matching the columns in sql.
template <class Record, class Read>
Lookup single(const QString& sql, const QVariantList& params, Record* out, Read read)
{
    Database* db = appDb();
    if (!db) return Lookup::Failed;
    const ResultSet rs = db->query(sql, params);
    if (!rs.isOpen()) return Lookup::Failed;
    if (rs.count() == 0) return Lookup::NotFound;
    // Several matches are reported instead of taking the first, so no label is made for a record
    // picked by chance.
    if (rs.count() > 1) return Lookup::Ambiguous;
    *out = read(rs, 0);
    return Lookup::Found;
}

std::optional<QList<qint64>> ids(const QString& sql)
{
    Database* db = appDb();
    if (!db) return std::nullopt;
    const ResultSet rs = db->query(sql);
    if (!rs.isOpen()) return std::nullopt;
    QList<qint64> list;
    for (int r = 0; r < rs.count(); ++r) list << rs.at(r, 0).toLongLong();
    return list;
}
} // namespace

// The codes are alternative spellings to search for in one query. Two codes that belong to two
// different books therefore give Ambiguous, while two that lead to the same book give Found.
Lookup findBook(const QStringList& codes, BookRecord* out)
{
    QStringList distinct;
    for (const QString& c : codes)
        if (!distinct.contains(c)) distinct << c;
    // Without this an empty list would produce "()" in the statement, which is a syntax error and
    // would look like a database failure.
    if (distinct.isEmpty()) return Lookup::NotFound;
    QStringList marks;
    QVariantList params;
    for (const QString& c : distinct) {
        marks << QStringLiteral("barkod=?");
        params << c;
    }
    // The brackets are needed because AND binds tighter than OR: without them only the first code
    // would be limited to books that are not deleted.
    return single(kBookColumns + QLatin1Char('(') + marks.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY id"),
                  params, out, bookAt);
}

Lookup bookById(qint64 id, BookRecord* out)
{
    return single(kBookColumns + QStringLiteral("id=?"), {id}, out, bookAt);
}

// The basket is the set of records with isaretli set in the table itself, returned in id order.
std::optional<QList<qint64>> bookBasket()
{
    return ids(QStringLiteral("SELECT id FROM kitap WHERE isaretli<>0 AND silindi=0 ORDER BY id"));
}

Lookup findMember(const QString& number, MemberRecord* out)
{
    // Compared exactly: "000123" and "123" are two members' numbers.
    return single(kMemberColumns + QStringLiteral("numara=? ORDER BY id"), {number}, out, memberAt);
}

Lookup memberById(qint64 id, MemberRecord* out)
{
    return single(kMemberColumns + QStringLiteral("id=?"), {id}, out, memberAt);
}

std::optional<QList<qint64>> memberBasket()
{
    return ids(QStringLiteral("SELECT id FROM uye WHERE isaretli<>0 AND silindi=0 ORDER BY id"));
}

// The group is compared as it stands, so it should be passed exactly as groups() returned it.
std::optional<QList<MemberRecord>> classMembers(const QString& group)
{
    Database* db = appDb();
    if (!db) return std::nullopt;
    const ResultSet rs = db->query(kMemberColumns + QStringLiteral("sinif=? ORDER BY id"), {group});
    if (!rs.isOpen()) return std::nullopt;
    QList<MemberRecord> list;
    for (int r = 0; r < rs.count(); ++r) list << memberAt(rs, r);
    return list;
}

// Members without a class, whether null or empty, add no entry to the list.
std::optional<QStringList> groups()
{
    Database* db = appDb();
    if (!db) return std::nullopt;
    const ResultSet rs =
        db->query(QStringLiteral("SELECT DISTINCT sinif FROM uye WHERE ifnull(sinif,'')<>'' ORDER BY sinif"));
    if (!rs.isOpen()) return std::nullopt;
    QStringList list;
    for (int r = 0; r < rs.count(); ++r) list << rs.at(r, 0).toString();
    return list;
}

} // namespace LabelStore
} // namespace vk
