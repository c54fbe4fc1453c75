/*
 * Composes the SQL text and bound values for the two loan lists; nothing is executed here.
 * columns() is the common table: its captions, widths and field names describe the grid, and
 * listStatement() takes the sort expression from it, so each field must match an alias in the
 * SELECT. Both functions swap the date and user columns by list kind and have to stay in step.
 */
#include "reports/TransactionQueries.h"
#include "main/frmLogin.h"
#include "shared/Db.h"

namespace vk::transactions {

namespace {
// In SQL one NULL operand makes the whole concatenation NULL, so ifnull keeps a member who has
// only one name part; "Ali" without a surname becomes "Ali " with a trailing space.
const QString kMemberName = QStringLiteral("(ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,''))");
}

// The order is a contract: sortColumn counts these entries from 1, and the printed report takes
// its date and user headings from positions 8 and 9.
QList<Column> columns(int listKind)
{
    const bool lent = listKind == Lent;
    return {
        {QStringLiteral("Barkod Numarası"), 1700, QStringLiteral("barkod"), QStringLiteral("kitap.barkod")},
        {QStringLiteral("Kitap SN"), 800, QStringLiteral("kodnum"), QStringLiteral("kodnum")},
        {QStringLiteral("Kitap Adı"), 2700, QStringLiteral("adi"), QStringLiteral("kitap.adi")},
        {QStringLiteral("Kitap Yazarı"), 1500, QStringLiteral("yazari"), QStringLiteral("yazari")},
        {QStringLiteral("Bulunduğu Dolap"), 1600, QStringLiteral("dolap"), QStringLiteral("dolap")},
        {QStringLiteral("Geleceği Tarih"), 1300, QStringLiteral("gelecek"), QStringLiteral("kodlist.gelecek")},
        {QStringLiteral("Numarası"), 900, QStringLiteral("numara"), QStringLiteral("numara")},
        // The name is built by concatenation, which carries no collation of its own.
        {QStringLiteral("Kitabı Ödünç Alan"), 2000, QStringLiteral("isim"), kMemberName + QStringLiteral(" COLLATE TR_CI")},
        {lent ? QStringLiteral("Veriliş Tarihi") : QStringLiteral("İade Tarihi"), 1700, QStringLiteral("tarih"),
         lent ? QStringLiteral("odunc.verilis") : QStringLiteral("odunc.alinma")},
        {lent ? QStringLiteral("Veren Kullanıcı") : QStringLiteral("Geri Alan Kullanıcı"), 2000, QStringLiteral("userisim"),
         lent ? QStringLiteral("odunc.veren") : QStringLiteral("odunc.alan")},
    };
}

Statement listStatement(const Options& o)
{
    const bool lent = o.listKind == Lent;
    const QString dateColumn = lent ? QStringLiteral("odunc.verilis") : QStringLiteral("odunc.alinma");
    const QString userColumn = lent ? QStringLiteral("odunc.veren") : QStringLiteral("odunc.alan");
    Statement s;
    // The joins are inner joins, so a loan appears only while its copy, title and member rows
    // exist.
    s.sql = QStringLiteral("SELECT kitap.id AS id, kitap.barkod AS barkod, kodlist.kodnum AS kodnum, kitap.adi AS adi, "
                           "kitap.yazari AS yazari, kitap.dolap AS dolap, kodlist.gelecek AS gelecek, uye.numara AS numara, ") +
            kMemberName + QStringLiteral(" AS isim, ") + dateColumn + QStringLiteral(" AS tarih, ") + userColumn +
            QStringLiteral(" AS userisim FROM odunc JOIN kodlist ON kodlist.id = odunc.kodlistId "
                           "JOIN kitap ON kitap.id = kodlist.kitapId JOIN uye ON uye.id = odunc.uyeId ") +
            (lent ? QStringLiteral("WHERE odunc.geldi=FALSE") : QStringLiteral("WHERE odunc.geldi=TRUE"));
    // One placeholder is added per label, so three labels give IN (?,?,?) with the params in the
    // same order. An empty list skips the condition.
    if (!o.librarians.isEmpty()) {
        QStringList marks;
        for (const QString& label : o.librarians) {
            marks << QStringLiteral("?");
            s.params << label;
        }
        s.sql += QStringLiteral(" AND ") + userColumn + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // The period tests the date of the listed operation: a book lent in March and returned in May
    // falls in a May period only in the returned list.
    if (o.limited)
        s.sql += QStringLiteral(" AND (") + dateColumn + QStringLiteral(">=") + sqlDate(o.periodStart) + QStringLiteral(" and ") +
                 dateColumn + QStringLiteral("<=") + sqlDate(o.periodEnd) + QLatin1Char(')');
    // Column 3 reads cols[2] and sorts by kitap.adi, while -1, 0 or 11 falls back to barkod. The
    // direction applies to this key alone; the odunc.id tie-break stays ascending.
    const QList<Column> cols = columns(o.listKind);
    const QString key = o.sortColumn >= 1 && o.sortColumn <= cols.size() ? cols[o.sortColumn - 1].sortKey : QStringLiteral("barkod");
    // Rows that tie on the key keep the order in which the loans were made.
    s.sql += QStringLiteral(" ORDER BY ") + key + (o.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) +
             QStringLiteral(", odunc.id");
    return s;
}

// The IN test compares whole strings, so the cut must equal the stored one: a 34-character label
// left uncut would not match its 30-character stored form.
QString librarianLabel(const QString& fullName, const QString& login) { return userLabel(fullName, login).left(30); }

} // namespace vk::transactions
