/*
 * Keeps the cash entries in kasa and each member's debt in uye.borcu, both in kuruş. A collection
 * changes the debt and adds its entry in one transaction, so both are committed together. Money in
 * is a positive entry and money out a negative one, which makes the balance a plain sum; a reset
 * adds the opposite of that sum and keeps the earlier entries.
 */
#include "circulation/CashBook.h"

namespace vk {

DeskResult CashBook::collect(const Collection& c, Money* newDebt)
{
    m_error.clear();
    if (c.amount <= Money()) return DeskResult::Failed;
    // For 500 kuruş, a collection gives an entry of +500 and a debt change of -500; a refund gives
    // -500 and +500 with addToDebt, or -500 and 0 without it.
    const Money entry = c.refund ? -c.amount : c.amount;
    // A collection lowers the debt; a refund raises it only when the librarian says so.
    const Money change = c.refund ? (c.addToDebt ? c.amount : Money()) : -c.amount;
    Transaction tx(m_db);
    auto failed = [this] {
        m_error = m_db.lastError();
        return DeskResult::Failed;
    };
    if (!tx.ok()) return failed();
    if (!m_db.exec(QStringLiteral("UPDATE uye SET borcu = borcu + ? WHERE id = ?"), {change.kurus(), c.memberId}))
        return failed();
    // The update runs even for a change of 0, so the row count still tells whether the member
    // exists.
    if (m_db.changes() != 1) return DeskResult::NotFound;
    if (!m_db.exec(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (?, 'Girdi', ?, ?, ?)"),
                   {entry.kurus(), c.librarian.left(30), dbDate(c.today), c.note}))
        return failed();
    const QVariant debt = m_db.scalar(QStringLiteral("SELECT borcu FROM uye WHERE id = ?"), {c.memberId});
    if (!debt.isValid() || !tx.commit()) return failed();
    if (newDebt) *newDebt = Money::fromKurus(debt.toLongLong());
    return DeskResult::Done;
}

DeskResult CashBook::reactivate(qint64 memberId)
{
    if (!m_db.exec(QStringLiteral("UPDATE uye SET aktif = 1, bloke = 0 WHERE id = ?"), {memberId})) {
        m_error = m_db.lastError();
        return DeskResult::Failed;
    }
    return m_db.changes() == 1 ? DeskResult::Done : DeskResult::NotFound;
}

Money CashBook::balance(bool* ok)
{
    // ifnull gives 0 for an empty table, so an invalid value points to a failed query, which the
    // returned 0 alone would not show.
    const QVariant sum = m_db.scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa"));
    if (ok) *ok = sum.isValid();
    return Money::fromKurus(sum.toLongLong());
}

DeskResult CashBook::reset(const QString& librarian, const QDate& today, Money* written)
{
    m_error.clear();
    Transaction tx(m_db);
    bool ok = tx.ok();
    // Summed inside the transaction that writes the counter-entry: a balance of 1250 gives -1250,
    // one of -300 gives +300.
    const Money sum = ok ? balance(&ok) : Money();
    if (ok && sum != Money())
        ok = m_db.exec(QStringLiteral("INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) "
                                      "VALUES (?, 'Çıktı', ?, ?, 'Kasa Sıfırlama İşlemi')"),
                       {(-sum).kurus(), librarian.left(30), dbDate(today)});
    if (!ok || !tx.commit()) {
        m_error = m_db.lastError();
        return DeskResult::Failed;
    }
    if (written) *written = -sum;
    return DeskResult::Done;
}

ResultSet CashBook::entries(const QDate& from, const QDate& to, bool newestFirst)
{
    QString sql = QStringLiteral("SELECT id, miktar, girdi, tahsileden, tarih, bilgi FROM kasa WHERE 1 = 1");
    QVariantList params;
    if (from.isValid()) {
        sql += QStringLiteral(" AND tarih >= ?");
        params << dbDate(from);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND tarih <= ?");
        params << dbDate(to);
    }
    // The id settles the order of entries that share a date.
    sql += newestFirst ? QStringLiteral(" ORDER BY tarih DESC, id DESC") : QStringLiteral(" ORDER BY tarih, id");
    return m_db.query(sql, params);
}

} // namespace vk
