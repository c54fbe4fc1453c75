/*
 * Reads and writes the lending state kept in odunc (loans), kodlist (copies), kitap (titles) and
 * uye (members). An open loan is recorded twice, as an odunc row with geldi = 0 and as odunc = 1
 * with a due date on its copy, and the write operations keep the two in step. Lending, return and
 * extension each open a Transaction and pass their steps to finish, which stops at the first step
 * that is not Done. Each writing step goes through writeOne, whose WHERE clause states the
 * condition the row must still meet. Several lookups and the failed writes leave the database's
 * message in m_error for lastError.
 */
#include "circulation/LoanDesk.h"
#include "shared/Numbers.h"
#include <functional>
#include <set>

namespace vk {

// The day the loan falls due is free and counting starts the day after: due on the 1st and
// returned on the 4th gives daysTo = 3, so three daily fees. The early return also keeps the
// factor from being zero or negative, so the result is never a credit for an early return.
Money lateFine(const QDate& due, const QDate& today, Money feePerDay)
{
    if (!due.isValid() || !today.isValid() || due >= today) return Money();
    return feePerDay * due.daysTo(today);
}

namespace {

// A column of the open loan of a listed copy, with its member when he is not deleted.
QString holderColumn(const char* value, const char* name)
{
    // A subquery per column, not a join, keeps one row per copy: a copy without an open loan gets
    // NULL, and one with several does not appear twice. Every call uses the same filter and order,
    // so all holder columns of a row describe the same loan, the one with the lowest id.
    return QStringLiteral("(SELECT %1 FROM odunc INNER JOIN uye ON uye.id = odunc.uyeId "
                          "WHERE odunc.kodlistId = kodlist.id AND odunc.geldi = 0 AND uye.silindi = 0 "
                          "ORDER BY odunc.id LIMIT 1) AS %2")
        .arg(QLatin1String(value), QLatin1String(name));
}

// The columns of every list of the desk, from kitap, kodlist and (for loans) odunc.
const QString kListColumns = QStringLiteral(
    "kitap.id AS kitapId, kitap.barkod AS barkod, kitap.adi AS adi, kitap.yazari AS yazari, kitap.turu AS turu, "
    "kitap.dolap AS dolap, kitap.vip AS vip, kitap.fotokopi AS fotokopi, kitap.sabit AS sabit, "
    "kodlist.id AS kodlistId, kodlist.kodnum AS kodnum, kodlist.odunc AS odunc, ");

} // namespace

// The copies of one title, chosen by `where` (one bound value), in the columns of every list.
Match LoanDesk::copiesWhere(const QString& where, const QVariant& value, const QString& copyNo, ResultSet& rows)
{
    // `where` is appended last and must hold exactly one placeholder, because its value is bound
    // first and the copy number, when given, second.
    QString sql = QStringLiteral("SELECT ") + kListColumns +
                  QStringLiteral("kodlist.gelecek AS gelecek, kodlist.yipranmis AS yipranmis, NULL AS oduncId, ") +
                  holderColumn("uye.profilId", "holderProfil") + QStringLiteral(", ") + holderColumn("uye.id", "holderId") +
                  QStringLiteral(", ") +
                  holderColumn("ifnull(uye.ad, '') || ' ' || ifnull(uye.soyadi, '')", "holderName") +
                  QStringLiteral(", ") + holderColumn("odunc.id", "holderLoanId") + QStringLiteral(", ") +
                  holderColumn("odunc.verilis", "holderLent") + QStringLiteral(", ") +
                  holderColumn("odunc.gelecek", "holderDue") + QStringLiteral(", ") +
                  holderColumn("uye.numara", "holderNumber") +
                  QStringLiteral(
                      " FROM kitap INNER JOIN kodlist ON kitap.id = kodlist.kitapId "
                      "WHERE kitap.silindi = 0 AND kodlist.silindi = 0 AND kodlist.kayip = 0 AND ") + where;
    QVariantList params{value};
    if (!copyNo.isEmpty()) {
        sql += QStringLiteral(" AND kodlist.kodnum = ?");
        params << copyNo;
    }
    sql += QStringLiteral(" ORDER BY kodlist.id");
    rows = m_db.query(sql, params);
    if (!rows.isOpen()) {
        m_error = m_db.lastError();
        return Match::Failed;
    }
    // None also covers a title that exists but whose copies are all deleted or lost, since those
    // rows are filtered out above.
    if (rows.count() == 0) return Match::None;
    // Rows are copies, so titles are counted by distinct kitapId: three copies of one title give
    // One, while two titles sharing a barcode give Many, with the copies of both in `rows`.
    std::set<qint64> titles;
    for (int i = 0; i < rows.count(); ++i) titles.insert(rows.at(i, QStringLiteral("kitapId")).toLongLong());
    return titles.size() == 1 ? Match::One : Match::Many;
}

Match LoanDesk::titleCopies(const QString& barcode, const QString& copyNo, ResultSet& rows)
{
    return copiesWhere(QStringLiteral("kitap.barkod = ?"), barcode, copyNo, rows);
}

Match LoanDesk::titleCopiesOf(qint64 titleId, const QString& copyNo, ResultSet& rows)
{
    return copiesWhere(QStringLiteral("kitap.id = ?"), titleId, copyNo, rows);
}

// A failed query gives 0 as well and leaves m_error alone, so the caller cannot tell it from a
// copy that is not there. The title's own silindi is not checked.
qint64 LoanDesk::titleIdOfCopy(qint64 copyId)
{
    ResultSet rs = m_db.query(QStringLiteral("SELECT kitapId FROM kodlist WHERE id = ? AND silindi = 0"), {copyId});
    if (!rs.isOpen() || rs.count() == 0) return 0;
    rs.moveFirst();
    return rs.integer(QStringLiteral("kitapId"));
}

Match LoanDesk::memberByNumber(const QString& number, ResultSet& row)
{
    // Two rows are enough to tell One from Many, so the query reads no further.
    row = m_db.query(QStringLiteral("SELECT * FROM uye WHERE silindi = 0 AND numara = ? LIMIT 2"), {number});
    if (!row.isOpen()) {
        m_error = m_db.lastError();
        return Match::Failed;
    }
    row.moveFirst();
    return row.count() == 0 ? Match::None : row.count() == 1 ? Match::One : Match::Many;
}

// A number names the first title (member) that holds one of its forms. When that title has
// no copy to show (all lost, or not the copy number asked for), the number names no other.
Match LoanDesk::titleCopies(const QStringList& forms, const QString& copyNo, ResultSet& rows, QString* found)
{
    // Only the chosen form is looked up. If the first form is held by a title whose copies are all
    // lost, the answer is None, even when a later form would find another title. With an empty
    // list the form is an empty string.
    const QString form = firstHeldForm(forms, bookNumberHeld).value_or(forms.value(0));
    if (found) *found = form;
    return titleCopies(form, copyNo, rows);
}

Match LoanDesk::memberByNumber(const QStringList& forms, ResultSet& row, QString* found)
{
    // The old card code of a member given a card of the range names him no more.
    const std::optional<MemberNamed> named = memberNamedByForms(m_db, forms);
    // Without a named member, or with id 0, the first form is looked up, and `found` still tells
    // the caller which number was tried.
    const QString form = named && named->id ? named->form : forms.value(0);
    if (found) *found = form;
    return memberByNumber(form, row);
}

qint64 LoanDesk::longestProfileLoan()
{
    // max() returns one row even when no profile matches, with NULL in it, so an empty table does
    // not show as count 0.
    ResultSet rs = m_db.query(QStringLiteral("SELECT max(gun) AS gun FROM uyeprofil WHERE silindi = 0"));
    if (!rs.isOpen() || rs.count() == 0) return 0;
    rs.moveFirst();
    return rs.integer(QStringLiteral("gun"));
}

ResultSet LoanDesk::memberById(qint64 memberId)
{
    ResultSet rs = m_db.query(QStringLiteral("SELECT * FROM uye WHERE id = ?"), {memberId});
    rs.moveFirst();
    return rs;
}

// Uses the same conditions and order as the holder columns of the copy list, so the first row is
// the loan shown there. uyeNo is aliased because odunc.* already brings a column named id.
ResultSet LoanDesk::openLoanOfCopy(qint64 copyId)
{
    ResultSet rs = m_db.query(QStringLiteral(
                                  "SELECT odunc.*, uye.id AS uyeNo, uye.numara AS numara "
                                  "FROM kodlist INNER JOIN odunc ON kodlist.id = odunc.kodlistId "
                                  "INNER JOIN uye ON odunc.uyeId = uye.id "
                                  "WHERE kodlist.id = ? AND uye.silindi = 0 AND odunc.geldi = 0 ORDER BY odunc.id"),
                              {copyId});
    rs.moveFirst();
    return rs;
}

// Deleted or lost copies and deleted titles are not filtered out, so the member's open loans of
// them stay listed. takeBack and extend need the copy marked out, and `onlyMarkedOut` leaves just
// the loans that meet that condition.
ResultSet LoanDesk::memberLoans(qint64 memberId, bool onlyMarkedOut)
{
    QString sql = QStringLiteral("SELECT ") + kListColumns +
                  QStringLiteral(
                      "odunc.gelecek AS gelecek, NULL AS yipranmis, odunc.id AS oduncId, uye.profilId AS holderProfil "
                      "FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
                      "INNER JOIN kitap ON kitap.id = kodlist.kitapId INNER JOIN uye ON uye.id = odunc.uyeId "
                      "WHERE odunc.uyeId = ? AND odunc.geldi = 0");
    if (onlyMarkedOut) sql += QStringLiteral(" AND kodlist.odunc = 1");
    sql += QStringLiteral(" ORDER BY odunc.id");
    return m_db.query(sql, {memberId});
}

// Counts odunc rows alone, whether or not the copy is marked out, so the number can exceed the
// rows of memberLoans with `onlyMarkedOut`.
int LoanDesk::openLoanCount(qint64 memberId)
{
    const QVariant n = m_db.scalar(QStringLiteral("SELECT count(*) AS adet FROM odunc WHERE uyeId = ? AND geldi = 0"),
                                   {memberId});
    return n.isValid() ? n.toInt() : -1;
}

QString LoanDesk::titleBarcode(qint64 titleId)
{
    return m_db.scalar(QStringLiteral("SELECT barkod FROM kitap WHERE id = ?"), {titleId}).toString();
}

QString LoanDesk::memberNumber(qint64 memberId)
{
    return m_db.scalar(QStringLiteral("SELECT numara FROM uye WHERE id = ?"), {memberId}).toString();
}

LoanDesk::LoanRecord LoanDesk::loanById(qint64 loanId)
{
    LoanRecord l;
    ResultSet rs = m_db.query(QStringLiteral(
                                  "SELECT odunc.geldi AS geldi, odunc.gelecek AS gelecek, odunc.kodlistId AS kodlistId, "
                                  "odunc.uyeId AS uyeId, kitap.barkod AS barkod, kitap.adi AS adi, uye.ad AS ad, "
                                  "uye.soyadi AS soyadi, uye.profilId AS profilId, uye.vip AS vip "
                                  "FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
                                  "INNER JOIN kitap ON kitap.id = kodlist.kitapId INNER JOIN uye ON uye.id = odunc.uyeId "
                                  "WHERE odunc.id = ?"),
                              {loanId});
    if (!rs.isOpen()) {
        m_error = m_db.lastError();
        l.state = LoanRecord::Failed;
        return l;
    }
    rs.moveFirst();
    // The state is still Missing here. The inner joins give the same answer when the loan row
    // exists but its copy, title or member row does not.
    if (rs.count() == 0) return l;
    // A loan closed by takeBack had its gelecek set to NULL, so its due date can no longer be read
    // from here.
    l.state = rs.flag(QStringLiteral("geldi")) ? LoanRecord::Closed : LoanRecord::Open;
    l.copyId = rs.integer(QStringLiteral("kodlistId"));
    l.memberId = rs.integer(QStringLiteral("uyeId"));
    l.due = parseDbDate(rs.value(QStringLiteral("gelecek")));
    l.barcode = rs.text(QStringLiteral("barkod")).trimmed();
    l.title = rs.text(QStringLiteral("adi"));
    // The outer trim removes the joining space when one part is empty: "Ali" with no surname gives
    // "Ali", not "Ali ".
    l.member = QString(rs.text(QStringLiteral("ad")).trimmed() + QLatin1Char(' ') + rs.text(QStringLiteral("soyadi")).trimmed())
                   .trimmed();
    l.profileId = rs.integer(QStringLiteral("profilId"));
    l.vip = rs.flag(QStringLiteral("vip"));
    return l;
}

QString LoanDesk::closedLoanText(const LoanRecord& loan)
{
    return QStringLiteral("(%1) %2 – %3: bu kitap daha önce geri alınmış, işlem yapılmadı.")
        .arg(loan.barcode, loan.title, loan.member);
}

LoanDesk::CopyTitle LoanDesk::titleOfCopy(qint64 copyId)
{
    CopyTitle t;
    ResultSet rs = m_db.query(QStringLiteral("SELECT kitap.vip AS vip, kitap.fotokopi AS fotokopi, kitap.sabit AS sabit "
                                             "FROM kodlist INNER JOIN kitap ON kitap.id = kodlist.kitapId WHERE kodlist.id = ?"),
                              {copyId});
    rs.moveFirst();
    if (!rs.isOpen() || rs.count() == 0) return t;
    t.found = true;
    t.vipOnly = rs.flag(QStringLiteral("vip"));
    t.noPhotocopy = rs.flag(QStringLiteral("fotokopi"));
    t.notForLoan = rs.flag(QStringLiteral("sabit"));
    return t;
}

// Expiry is tested first, so a member who is both expired and in debt is reported as Expired. VIP
// exempts from the debt rule but not from expiry. The end date itself still counts as valid, while
// fines equal to the limit already block: 50 against a limit of 50 is DebtBlocked.
LoanDesk::MemberRule LoanDesk::memberRule(bool unlimited, const QDate& ends, bool vip, Money runningFines,
                                          bool blockingOn, Money limit, const QDate& today)
{
    if (!unlimited && ends.isValid() && ends < today) return MemberRule::Expired;
    if (!vip && blockingOn && limit > Money() && runningFines >= limit) return MemberRule::DebtBlocked;
    return MemberRule::None;
}

// True means the statement ran; unlike writeOne, it does not check that a row was changed.
bool LoanDesk::deactivateMember(qint64 memberId)
{
    if (m_db.exec(QStringLiteral("UPDATE uye SET aktif = 0 WHERE id = ?"), {memberId})) return true;
    m_error = m_db.lastError();
    return false;
}

// Call it right after the failing statement, before another one can replace the database's last
// error.
DeskResult LoanDesk::failed()
{
    m_error = m_db.lastError();
    return DeskResult::Failed;
}

// The row count is what detects a stale request: the caller puts the required state into the WHERE
// clause, and zero changed rows then means NotFound. More than one changed row is also reported as
// NotFound, and finish then abandons the transaction.
DeskResult LoanDesk::writeOne(const QString& sql, const QVariantList& params)
{
    if (!m_db.exec(sql, params)) return failed();
    // A row that is not in the state the operation needs is not written.
    return m_db.changes() == 1 ? DeskResult::Done : DeskResult::NotFound;
}

// The transaction belongs to the caller, so an early return here leaves it uncommitted and it is
// rolled back when the caller's `tx` goes out of scope. m_error is cleared first, so after a
// NotFound it does not still hold the message of an earlier failure.
DeskResult LoanDesk::finish(Transaction& tx, std::initializer_list<std::function<DeskResult()>> steps)
{
    m_error.clear();
    if (!tx.ok()) return failed();
    for (const auto& step : steps)
        if (const DeskResult r = step(); r != DeskResult::Done) return r; // rolled back by tx
    return tx.commit() ? DeskResult::Done : failed();
}

// The loan is inserted before the copy is checked. If the copy turns out to be already out, the
// last step changes no row and the rollback removes the new loan again, so neither record is left
// without the other.
DeskResult LoanDesk::lend(const Lending& l, qint64* loanId)
{
    Transaction tx(m_db);
    qint64 id = 0;
    const DeskResult r = finish(tx, {
        [&] {
            return m_db.scalar(QStringLiteral("SELECT id FROM uye WHERE id = ? AND silindi = 0"), {l.memberId}).isValid()
                       ? DeskResult::Done
                       : DeskResult::NotFound;
        },
        [&] {
            const DeskResult w = writeOne(
                QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, veren) VALUES (?, ?, ?, ?, ?)"),
                {l.copyId, l.memberId, dbDate(l.lent), dbDate(l.due), l.librarian.left(30)});
            // The next step needs this id, so it is read before another statement runs.
            id = m_db.lastInsertId();
            return w;
        },
        // The copy must be in, with no other open loan.
        [&] {
            // `id <> ?` leaves out the loan just inserted; without it NOT EXISTS would find that
            // row and every lending would end as NotFound.
            return writeOne(QStringLiteral("UPDATE kodlist SET odunc = 1, gelecek = ? "
                                           "WHERE id = ? AND odunc = 0 AND silindi = 0 AND NOT EXISTS "
                                           "(SELECT 1 FROM odunc WHERE kodlistId = ? AND geldi = 0 AND id <> ?)"),
                            {dbDate(l.due), l.copyId, l.copyId, id});
        },
    });
    // Set after the commit only, so the caller never receives the id of a loan that was rolled
    // back.
    if (r == DeskResult::Done && loanId) *loanId = id;
    return r;
}

// A repeated return charges no second fine. If the copy is still in, its update finds odunc = 0;
// if it has been lent again, the update of the old loan finds geldi = 1. Either way the result is
// NotFound, and the copy's update is rolled back with the rest.
DeskResult LoanDesk::takeBack(const Return& r)
{
    Transaction tx(m_db);
    return finish(tx, {
        // The three rows, by id, before anything is written.
        [&] {
            const bool found =
                m_db.scalar(QStringLiteral("SELECT id FROM kodlist WHERE id = ?"), {r.copyId}).isValid() &&
                m_db.scalar(QStringLiteral("SELECT id FROM odunc WHERE id = ?"), {r.loanId}).isValid() &&
                m_db.scalar(QStringLiteral("SELECT id FROM uye WHERE id = ?"), {r.memberId}).isValid();
            return found ? DeskResult::Done : DeskResult::NotFound;
        },
        [&] {
            // SQL evaluates the right-hand sides on the old row, so silinme receives the due date
            // before gelecek becomes NULL.
            return writeOne(QStringLiteral("UPDATE kodlist SET silinme = gelecek, gelecek = NULL, odunc = 0 "
                                           "WHERE id = ? AND odunc = 1"),
                            {r.copyId});
        },
        [&] {
            // Matching copy and member besides the loan id stops a mixed-up request from closing
            // one member's loan and charging another.
            return writeOne(QStringLiteral("UPDATE odunc SET alan = ?, gelecek = NULL, geldi = 1, alinma = ? "
                                           "WHERE id = ? AND kodlistId = ? AND uyeId = ? AND geldi = 0"),
                            {r.librarian.left(30), dbDate(r.today), r.loanId, r.copyId, r.memberId});
        },
        [&] {
            // The fine is added as given; the caller works it out beforehand, as the due date is
            // already cleared by this point.
            return writeOne(QStringLiteral("UPDATE uye SET borcu = borcu + ? WHERE id = ?"), {r.fine.kurus(), r.memberId});
        },
    });
}

// Both rows carry the due date, the copy list reading it from kodlist and the member's loans from
// odunc, so they change together or not at all. The new date is not compared with the old one or
// with the lending date.
DeskResult LoanDesk::extend(qint64 copyId, qint64 loanId, const QDate& due)
{
    Transaction tx(m_db);
    return finish(tx, {
        [&] { return writeOne(QStringLiteral("UPDATE kodlist SET gelecek = ? WHERE id = ? AND odunc = 1"), {dbDate(due), copyId}); },
        [&] {
            return writeOne(QStringLiteral("UPDATE odunc SET gelecek = ? WHERE id = ? AND kodlistId = ? AND geldi = 0"),
                            {dbDate(due), loanId, copyId});
        },
    });
}

} // namespace vk
