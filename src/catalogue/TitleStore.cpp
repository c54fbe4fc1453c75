/*
 * Stores titles in kitap and their copies in kodlist, and keeps the automatic-number counter in
 * the single sira row with id 1. During an edit, a removed copy is first only marked with gecici;
 * save() later turns the marks that remain into deletions, while releaseTakenOutMarks() drops
 * them. save() does all its writing inside one transaction and reports success only after the
 * commit. Deleted rows stay in their tables with silindi set, so the queries for live data filter
 * on it.
 */
#include "catalogue/TitleStore.h"
#include "catalogue/CopyList.h"
#include "platform/Database.h"
#include "shared/Numbers.h"

namespace vk {

void TitleStore::prepareSchema()
{
    // Older copy tables lack the flag columns; add them once. Nothing is reported.
    if (!m_db.hasColumn(QStringLiteral("kodlist"), QStringLiteral("yipranmis"))) {
        // Each column is tested again before it is added, because adding a column that already
        // exists is an error in SQL.
        for (const char* col : {"yipranmis", "fotokopi", "vip", "sabit"})
            if (!m_db.hasColumn(QStringLiteral("kodlist"), QString::fromLatin1(col)))
                m_db.exec(QStringLiteral("ALTER TABLE kodlist ADD COLUMN %1 INTEGER NOT NULL DEFAULT 0")
                              .arg(QString::fromLatin1(col)));
    }
    // counter(), continueCounterAt() and the counter step in save() all address the row with id 1,
    // so it has to exist before they are used.
    if (m_db.scalar(QStringLiteral("select count(*) from sira")).toLongLong() == 0)
        m_db.exec(QStringLiteral("insert into sira (id, sira) values (1, 0)"));
}

qint64 TitleStore::counter() const
{
    return m_db.scalar(QStringLiteral("select sira from sira where id=1")).toLongLong();
}

bool TitleStore::continueCounterAt(qint64 next)
{
    // The table holds the last number used, not the next: for next = 501 it stores 500. The check
    // on changes() turns a missing counter row into a failure.
    return m_db.exec(QStringLiteral("update sira set sira=? where id=1"), {next - 1}) && m_db.changes() == 1;
}

std::optional<bool> TitleStore::barcodeTaken(const QString& barkod, qint64 exceptId) const
{
    // bookHolder's answer has three outcomes: nothing when the lookup failed, a positive id when
    // another title holds the number, and otherwise free. Callers must not read the empty result
    // as free.
    const std::optional<qint64> id = bookHolder(m_db, barkod, exceptId);
    if (!id) return std::nullopt;
    return *id > 0;
}

namespace {
std::optional<qint64> firstId(Database& db, const QString& sql, const QVariantList& params)
{
    ResultSet rs = db.query(sql, params);
    // A query that failed gives nothing, while one that ran and found no row gives 0, so callers
    // can tell the two apart.
    if (!rs.isOpen()) return std::nullopt;
    return rs.count() == 0 ? 0 : rs.at(0, 0).toLongLong();
}
} // namespace

std::optional<qint64> TitleStore::titleNamed(const QString& adi, qint64 exceptId) const
{
    return firstId(m_db, QStringLiteral("select id from kitap where silindi=false and adi=? and id<>? order by id"),
                   {adi, exceptId});
}

TitleSaveResult TitleStore::save(const TitleRecord& t, const std::vector<CopyEntry>& copies, qint64 editId,
                                 const QString& user, const QDate& today)
{
    const bool editing = editId > 0;
    // The status starts as Failed, so each early return below reports failure unless it sets
    // something else.
    TitleSaveResult result;
    Transaction tx(m_db);
    if (!tx.ok()) return result;
    // The number is checked inside the transaction that writes it. When editing, editId is
    // excluded so that a title does not collide with its own number.
    const std::optional<bool> taken = barcodeTaken(t.barkod, editId);
    if (!taken) return result;
    if (*taken) {
        result.status = TitleSaveResult::BarcodeTaken;
        return result;
    }

    // A working copy of each entry: code and rowId change during the save, while startCode keeps
    // the code the window passed in. The caller's list stays untouched.
    struct Pending {
        QString number;
        int code;
        int startCode;
        qint64 rowId;
    };
    std::vector<Pending> items;
    for (const CopyEntry& c : copies) items.push_back({c.number, c.code, c.code, c.rowId});

    // Columns and values are matched by position, so an addition or a move in one list needs the
    // same change in the other. The adet value is the length of the copy list, not a figure from
    // the record.
    QStringList columns = {QStringLiteral("barkod"),    QStringLiteral("adi"),      QStringLiteral("isbn"),
                           QStringLiteral("yazari"),    QStringLiteral("yayinevi"), QStringLiteral("turu"),
                           QStringLiteral("basim"),     QStringLiteral("demirbas"), QStringLiteral("dolap"),
                           QStringLiteral("olusturan"), QStringLiteral("kayittar"), QStringLiteral("aciklama"),
                           QStringLiteral("adet"),      QStringLiteral("sayfa"),    QStringLiteral("fotokopi"),
                           QStringLiteral("sabit"),     QStringLiteral("vip")};
    QVariantList values = {t.barkod,           t.adi.trimmed(),       t.isbn.trimmed(),     t.yazari.trimmed(),
                           t.yayinevi.trimmed(), t.turu.trimmed(),    t.basim,              t.demirbas.trimmed(),
                           t.dolap.trimmed(),  t.olusturan.trimmed(), dbDate(t.kayittar),   t.aciklama.trimmed(),
                           qint64(items.size()), t.sayfa,             t.fotokopi ? 1 : 0,   t.sabit ? 1 : 0,
                           t.vip ? 1 : 0};
    // The column is named only when the flag is set, so saving with it false leaves a stored
    // basket mark as it is.
    if (t.isaretli) {
        columns << QStringLiteral("isaretli");
        values << 1;
    }

    qint64 titleId = editId;
    bool ok = true;
    if (!editing) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        ok = m_db.exec(QStringLiteral("insert into kitap (") + columns.join(QLatin1Char(',')) +
                           QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                       values);
        // The id is read before the copies are inserted, since each later insert replaces the last
        // insert id.
        titleId = m_db.lastInsertId();
        // The automatic-number counter moves with every new title.
        ok = ok && m_db.exec(QStringLiteral("update sira set sira=sira+1 where id=1")) && m_db.changes() == 1;
    } else {
        QStringList sets;
        for (const QString& c : columns) sets << c + QStringLiteral("=?");
        QVariantList params = values;
        // The id goes last because its placeholder in the where clause follows those of all the
        // columns.
        params << titleId;
        ok = m_db.exec(QStringLiteral("update kitap set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"),
                       params) &&
             m_db.changes() == 1;
    }
    // Copies taken out and put back in the same edit keep their rows (and their loans).
    if (ok && editing) {
        // Matches each marked row with a newly added copy of the same number. If row 40 with
        // number 7 was taken out and 7 was added again with code 2, the entry gets rowId 40 and
        // code 3. Code 3 keeps it out of the insert loop, and clearing gecici keeps it out of the
        // deletion.
        ResultSet marked = m_db.query(QStringLiteral("select id, kodnum from kodlist "
                                                     "where kitapId=? and gecici=true and silindi=false order by id"),
                                      {titleId});
        ok = marked.isOpen();
        for (int r = 0; ok && r < marked.count(); ++r) {
            const QString kodnum = marked.at(r, 1).toString();
            for (Pending& p : items) {
                // An entry that has become code 3 no longer counts as new, so two marked rows with
                // equal numbers cannot claim the same entry.
                if (!copycode::isNewInEdit(p.code) || p.number != kodnum) continue;
                p.rowId = marked.at(r, 0).toLongLong();
                p.code = 3;
                ok = m_db.exec(QStringLiteral("update kodlist set gecici=false where id=?"), {p.rowId}) &&
                     m_db.changes() == 1;
                break;
            }
        }
    }
    // New copies.
    for (Pending& p : items) {
        if (!ok) break;
        // A new title inserts all its copies; an edit inserts only those still at 2 or 9, as the
        // others already have rows.
        if (editing && !copycode::isNewInEdit(p.code)) continue;
        // The worn flag is taken from the code: 2 stores 0 and 9 stores 1.
        ok = m_db.exec(QStringLiteral("insert into kodlist (kitapId, kodnum, yipranmis) values (?, ?, ?)"),
                       {titleId, p.number, p.code > 6 ? 1 : 0});
        // The flag step of an edit needs this id: it clears yipranmis on the new rows too, and a
        // copy with code 9 gets it back only through its rowId.
        p.rowId = m_db.lastInsertId();
    }
    // Removals and the lost and worn flags.
    if (ok && editing) {
        // Order matters here. The marked rows are deleted first, then the lost and worn flags of
        // the title's remaining copies are cleared, and the loop below sets them again from the
        // codes. The loan flag odunc is not written.
        ok = m_db.exec(QStringLiteral("update kodlist set gecici=false, silindi=true, silen=?, silinme=? "
                                      "where kitapId=? and gecici=true and silindi=false"),
                       {user.trimmed(), dbDate(today), titleId}) &&
             m_db.exec(QStringLiteral("update kodlist set kayip=false, yipranmis=false "
                                      "where kitapId=? and silindi=false and gecici=false"),
                       {titleId});
        for (const Pending& p : items) {
            if (!ok) break;
            const bool lost = copycode::isLost(p.code);
            // Code 3 says nothing about wear, so the starting code decides: a copy put back and
            // marked worn came in as 9.
            const bool worn = copycode::isWorn(p.code) || (p.code == 3 && p.startCode == 9);
            // Copies with neither mark need no update, since the statement above has already
            // cleared both flags.
            if (p.rowId <= 0 || (!lost && !worn)) continue;
            ok = m_db.exec(QStringLiteral("update kodlist set kayip=?, yipranmis=? "
                                          "where id=? and kitapId=? and silindi=false"),
                           {lost ? 1 : 0, worn ? 1 : 0, p.rowId, titleId});
        }
    }
    // A failed commit also returns Failed with titleId 0, so the id is handed out only for a title
    // that was stored.
    if (!ok || !tx.commit()) return result;
    result.status = TitleSaveResult::Saved;
    result.titleId = titleId;
    return result;
}

std::optional<StoredTitle> TitleStore::load(qint64 id) const
{
    // There is no silindi condition here, so a deleted title can be loaded by its id; only its
    // copies are filtered.
    ResultSet rs = m_db.query(QStringLiteral("select * from kitap where id=?"), {id});
    if (rs.count() != 1) return std::nullopt;
    rs.moveFirst();
    auto text = [&rs](const char* col) { return rs.text(QString::fromLatin1(col)).trimmed(); };
    StoredTitle s;
    TitleRecord& t = s.record;
    t.barkod = text("barkod");
    t.adi = text("adi");
    t.isbn = text("isbn");
    t.yazari = text("yazari");
    t.yayinevi = text("yayinevi");
    t.turu = text("turu");
    t.demirbas = text("demirbas");
    t.dolap = text("dolap");
    t.aciklama = text("aciklama");
    t.basim = rs.integer(QStringLiteral("basim"));
    t.sayfa = rs.integer(QStringLiteral("sayfa"));
    t.kayittar = parseDbDate(rs.value(QStringLiteral("kayittar")));
    t.olusturan = text("olusturan");
    t.fotokopi = rs.flag(QStringLiteral("fotokopi"));
    t.sabit = rs.flag(QStringLiteral("sabit"));
    t.vip = rs.flag(QStringLiteral("vip"));
    t.isaretli = rs.flag(QStringLiteral("isaretli"));
    // These texts stand beside the integer fields so that an empty stored value can be told from a
    // zero.
    s.basimText = text("basim");
    s.sayfaText = rs.text(QStringLiteral("sayfa"));
    s.adetText = text("adet");

    // Rows marked with gecici are still included, because until a save such a copy is not deleted.
    ResultSet copies = m_db.query(QStringLiteral("select id, kodnum, odunc, kayip, yipranmis from kodlist "
                                                 "where silindi=false and kitapId=? order by kodnum"),
                                  {id});
    for (copies.moveFirst(); !copies.eof(); copies.moveNext())
        s.copies.push_back({copies.integer(QStringLiteral("id")), copies.text(QStringLiteral("kodnum")),
                            copies.flag(QStringLiteral("odunc")), copies.flag(QStringLiteral("kayip")),
                            copies.flag(QStringLiteral("yipranmis"))});
    return s;
}

bool TitleStore::markCopyTakenOut(qint64 rowId, qint64 titleId)
{
    // Only the mark is set, so an abandoned edit can be undone. The row must belong to the given
    // title and not be deleted.
    return m_db.exec(QStringLiteral("update kodlist set gecici=true where id=? and kitapId=? and silindi=false"),
                     {rowId, titleId});
}

bool TitleStore::releaseTakenOutMarks()
{
    // No title is named in the condition, so this clears the marks of all titles, not just those
    // of one edit.
    return m_db.exec(QStringLiteral("update kodlist set gecici=false where gecici=true"));
}

QStringList TitleStore::lookupList(const QString& column) const
{
    QStringList out;
    static const QStringList allowed = {QStringLiteral("yazari"), QStringLiteral("yayinevi"), QStringLiteral("turu"),
                                        QStringLiteral("dolap")};
    // A column name cannot be bound as a parameter and goes into the SQL text itself, so only the
    // four listed names are accepted; any other gives an empty list.
    if (!allowed.contains(column)) return out;
    ResultSet rs = m_db.query(
        QStringLiteral("select distinct %1 from kitap where silindi=false and %1<>'' order by %1").arg(column));
    for (int i = 0; i < rs.count(); ++i) out << rs.at(i, 0).toString();
    return out;
}

qint64 TitleStore::titleCount() const
{
    return m_db.scalar(QStringLiteral("select count(*) as adet from kitap where silindi=false")).toLongLong();
}

} // namespace vk
