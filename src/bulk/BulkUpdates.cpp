/*
 * Writes bulk changes to members and books and reads the value lists that those changes are chosen
 * from. The writing functions check the user's right first, then run their UPDATE statements in
 * one transaction and report the rows changed or the database's error. Column names go into the
 * SQL text while values are bound by position, so the order of both must agree. Class promotion
 * takes three steps: classLevels() reads and sorts the classes, planPromotion() proposes the new
 * names, and renameClasses() writes the renames it is given.
 */
#include "bulk/BulkUpdates.h"
#include <QSet>
#include <algorithm>
#include "platform/Database.h"
#include "shared/Session.h"
#include "shared/TextRules.h"

namespace vk {

namespace {

// One "column = ?" assignment of an UPDATE; the column names come from the code only.
struct Assignments {
    QStringList columns;
    QVariantList values;
    void add(const char* column, const QVariant& value)
    {
        columns << QString::fromLatin1(column) + QStringLiteral("=?");
        values << value;
    }
    template <class T> void add(const char* column, const std::optional<T>& v)
    {
        // An optional that holds an empty text or 0 is still written; only an unset one is
        // skipped.
        if (v) add(column, QVariant::fromValue(*v));
    }
    void addFlag(const char* column, const std::optional<bool>& v)
    {
        if (v) add(column, *v ? 1 : 0);
    }
    QString text() const { return columns.join(QLatin1Char(',')); }
};

// Class "9A" with vip set to true gives the text "sinif=?,vip=?" and the values "9A" and 1.
Assignments memberAssignments(const MemberChanges& c)
{
    Assignments a;
    a.add("sinif", c.sinif);
    if (c.bitis) a.add("bitis", dbDate(*c.bitis));
    a.addFlag("suresiz", c.suresiz);
    a.addFlag("aktif", c.aktif);
    a.addFlag("vip", c.vip);
    a.add("profilId", c.profilId);
    a.addFlag("bayan", c.bayan);
    return a;
}

BulkResult refused()
{
    BulkResult r;
    r.refused = true;
    r.error = QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır");
    return r;
}

BulkResult failed(Database& db)
{
    BulkResult r;
    r.error = db.lastError();
    return r;
}

// Runs one UPDATE in its own transaction and reports the rows it changed.
BulkResult runUpdate(Database& db, const QString& sql, const QVariantList& params)
{
    Transaction t(db);
    if (!t.ok() || !db.exec(sql, params)) return failed(db);
    const int changed = db.changes();
    if (!t.commit()) return failed(db);
    BulkResult r;
    r.ok = true;
    r.changed = changed;
    return r;
}

// Three ids give "?,?,?"; the callers return before this for an empty list.
QString placeholders(qsizetype n)
{
    QStringList q;
    for (qsizetype i = 0; i < n; ++i) q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

const QStringList& bookValueColumns()
{
    // A column name cannot be bound as a parameter, so names handed in by callers are compared
    // with this list before they enter the SQL text.
    static const QStringList columns{QStringLiteral("turu"), QStringLiteral("yazari"), QStringLiteral("yayinevi"),
                                     QStringLiteral("dolap")};
    return columns;
}

} // namespace

bool mayChangeMembers() { return hasPermission(1); }
bool mayChangeBooks() { return hasPermission(0); }

bool MemberChanges::isEmpty() const
{
    // A field added to the struct must be added here and in memberAssignments(); left out here, a
    // change of that field alone would report success and write nothing.
    return !sinif && !bitis && !suresiz && !aktif && !vip && !profilId && !bayan;
}

bool BookChanges::isEmpty() const
{
    return !turu && !yazari && !yayinevi && !dolap && !sabit && !fotokopi && !vip;
}

BulkResult updateMembers(Database& db, const QList<qint64>& ids, const MemberChanges& changes)
{
    if (!mayChangeMembers()) return refused();
    // With no field set the SET list would be empty and the SQL invalid, so nothing to do counts
    // as success with 0 rows.
    if (ids.isEmpty() || changes.isEmpty()) return BulkResult{true, false, 0, {}};
    const Assignments a = memberAssignments(changes);
    // The SET marks stand before the IN marks, so the values come first: two fields and three ids
    // bind five parameters.
    QVariantList params = a.values;
    for (qint64 id : ids) params << id;
    return runUpdate(db, QStringLiteral("UPDATE uye SET ") + a.text() + QStringLiteral(" WHERE id IN (") +
                             placeholders(ids.size()) + QStringLiteral(")"),
                     params);
}

int countClassMembers(Database& db, const QString& sinif)
{
    // The condition is the same as in updateClassMembers(), so the count foretells the rows it
    // will touch.
    return db.scalar(QStringLiteral("SELECT count(*) FROM uye WHERE silindi=0 AND sinif=?"), {sinif}).toInt();
}

BulkResult updateClassMembers(Database& db, const QString& sinif, const MemberChanges& changes)
{
    if (!mayChangeMembers()) return refused();
    if (changes.isEmpty()) return BulkResult{true, false, 0, {}};
    const Assignments a = memberAssignments(changes);
    QVariantList params = a.values;
    // The class to match is bound last; when the changes set a new class too, the condition still
    // compares the old one.
    params << sinif;
    return runUpdate(db, QStringLiteral("UPDATE uye SET ") + a.text() + QStringLiteral(" WHERE silindi=0 AND sinif=?"),
                     params);
}

BulkResult updateBooks(Database& db, const QList<qint64>& ids, const BookChanges& c)
{
    if (!mayChangeBooks()) return refused();
    if (ids.isEmpty() || c.isEmpty()) return BulkResult{true, false, 0, {}};
    Assignments a;
    a.add("turu", c.turu);
    a.add("yazari", c.yazari);
    a.add("yayinevi", c.yayinevi);
    a.add("dolap", c.dolap);
    a.addFlag("sabit", c.sabit);
    a.addFlag("fotokopi", c.fotokopi);
    a.addFlag("vip", c.vip);
    QVariantList params = a.values;
    for (qint64 id : ids) params << id;
    return runUpdate(db, QStringLiteral("UPDATE kitap SET ") + a.text() + QStringLiteral(" WHERE id IN (") +
                             placeholders(ids.size()) + QStringLiteral(")"),
                     params);
}

BulkResult replaceBookValues(Database& db, const QList<ValueReplacement>& replacements)
{
    if (!mayChangeBooks()) return refused();
    // All columns are checked before the transaction starts, so one unknown name stops the whole
    // change.
    for (const ValueReplacement& r : replacements)
        if (!bookValueColumns().contains(r.column)) {
            BulkResult bad;
            bad.error = QStringLiteral("Bilinmeyen alan: ") + r.column;
            return bad;
        }
    Transaction t(db);
    if (!t.ok()) return failed(db);
    int changed = 0;
    // The replacements run in order and see each other's results: "A" to "B" followed by "B" to
    // "C" turns both into "C", and a row changed twice counts twice.
    for (const ValueReplacement& r : replacements) {
        // Deleted titles are included: a restored title keeps the new value.
        if (!db.exec(QStringLiteral("UPDATE kitap SET ") + r.column + QStringLiteral("=? WHERE ") + r.column +
                         QStringLiteral("=?"),
                     {r.newValue, r.oldValue}))
            return failed(db);
        changed += db.changes();
    }
    if (!t.commit()) return failed(db);
    return BulkResult{true, false, changed, {}};
}

QStringList bookColumnValues(Database& db, const QString& column, bool withEmpty)
{
    QStringList values;
    if (!bookValueColumns().contains(column)) return values;
    // A comparison with NULL is never true, so this condition drops the missing values along with
    // the empty ones.
    const QString where = withEmpty ? QString() : QStringLiteral(" AND ") + column + QStringLiteral("<>''");
    ResultSet rs = db.query(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" AS v, ") + column +
                            QStringLiteral(" IS NULL AS missing FROM kitap WHERE silindi=0") + where +
                            QStringLiteral(" ORDER BY v"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString v = rs.text(QStringLiteral("v"));
        if (rs.flag(QStringLiteral("missing"))) values << QString();
        else if (v.isEmpty()) values << QString::fromUtf8(kEmptyValue);
        else values << v;
    }
    return values;
}

QStringList memberClasses(Database& db)
{
    QStringList values;
    ResultSet rs = db.query(
        QStringLiteral("SELECT DISTINCT sinif AS sinif FROM uye WHERE silindi=0 AND sinif<>'' ORDER BY sinif"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) values << rs.text(QStringLiteral("sinif"));
    return values;
}

QList<ProfileEntry> loanProfiles(Database& db)
{
    QList<ProfileEntry> list;
    ResultSet rs = db.query(QStringLiteral("SELECT id, profil FROM uyeprofil WHERE silindi=0 ORDER BY profil"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        list.append({rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("profil")).trimmed()});
    return list;
}

int classLevel(const QString& sinif)
{
    const double v = leadingNumber(sinif);
    // The limit keeps the conversion to int within its range: a class text with a huge leading
    // number gets level 0. The conversion cuts off a fraction.
    if (v > 1e6 || v < -1e6) return 0;
    return int(v);
}

QList<ClassLevel> classLevels(Database& db)
{
    QList<ClassLevel> list;
    for (const QString& c : memberClasses(db)) list.append({c, classLevel(c)});
    // Highest first matters for renaming: with 10 moved to 11 before 9 moves to 10, no class is
    // raised twice.
    std::stable_sort(list.begin(), list.end(), [](const ClassLevel& a, const ClassLevel& b) { return a.level > b.level; });
    return list;
}

QStringList planPromotion(const QList<ClassLevel>& classes, int smallest, int largest, const QString& leavers)
{
    QStringList plan;
    // For the levels 9 to 12, "9A" becomes "10A", "12A" becomes the leavers' group and a class of
    // level 0 stays. The plan has one entry for each class, in the same order.
    for (const ClassLevel& c : classes) {
        QString p = QString::fromUtf8(kNoChange);
        if (smallest <= c.level && c.level <= largest && c.level != largest) {
            p = c.sinif;
            p.replace(QString::number(c.level), QString::number(c.level + 1));
        } else if (smallest <= c.level && c.level == largest) {
            p = leavers;
        }
        plan << p;
    }
    return plan;
}

PromotionResult renameClasses(Database& db, const QList<ClassRename>& renames)
{
    PromotionResult r;
    if (!mayChangeMembers()) {
        static_cast<BulkResult&>(r) = refused();
        return r;
    }
    Transaction t(db);
    if (!t.ok()) {
        r.error = db.lastError();
        return r;
    }
    for (const ClassRename& c : renames) {
        if (!db.exec(QStringLiteral("UPDATE uye SET sinif=? WHERE sinif=?"), {c.to, c.from})) {
            r.error = db.lastError();
            // The counts of the earlier renames are taken back, since none of them was committed.
            r.changed = 0;
            r.classes = 0;
            return r;
        }
        const int n = db.changes();
        r.changed += n;
        if (n > 0) ++r.classes;
    }
    if (!t.commit()) {
        r.error = db.lastError();
        r.changed = r.classes = 0;
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace vk
