/*
 * Prepares a known session for circulation tests and offers helpers that insert rows and return
 * their ids for the next helper to use. The usual chain is title, copy and member, then lend with
 * the copy and member ids, then takeBack with the loan id. A loan is recorded in two tables at
 * once, so lend and takeBack keep the odunc row and its kodlist row in step.
 */
#pragma once
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A library with titles, copies, members and loans written as the loan desk writes
// them; today is 2026-03-10.
class CirculationTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        windowServices().reset();
        // The SQL in lend and takeBack writes this same text into veren and alan, so the three
        // places must change together.
        currentUserLabel = QStringLiteral("Ayşe Kaya(ayse)");
    }
    void TearDown() override
    {
        windowServices().reset();
        LibraryTest::TearDown();
    }

    // Pads the day to two digits, so day(9) gives "2026-03-09 00:00:00". Without the padding,
    // dates compared as text would put day 9 after day 10.
    static QString day(int d) { return QStringLiteral("2026-03-%1 00:00:00").arg(d, 2, 10, QLatin1Char('0')); }

    qint64 title(const QString& name, bool deleted = false, const QString& barkod = QStringLiteral("0000000000001"))
    {
        return insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, dolap, turu, yayinevi, silindi) "
                                     "VALUES (?, ?, 'Yazar', 'Raf 1', 'Roman', 'Yayın', ?)"),
                      {barkod, name, deleted ? 1 : 0});
    }
    qint64 copy(qint64 titleId, const QString& kodnum, bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, silindi) VALUES (?, ?, ?)"),
                      {titleId, kodnum, deleted ? 1 : 0});
    }
    qint64 member(const QString& numara, const QString& ad, bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, borcu, silindi) "
                                     "VALUES (?, ?, 'Yılmaz', '9-A', 250, ?)"),
                      {numara, ad, deleted ? 1 : 0});
    }
    // Lends the copy on day `lent`, due on day `due`.
    qint64 lend(qint64 copyId, qint64 memberId, int lent, int due)
    {
        const qint64 id = insert(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, veren) "
                                                "VALUES (?, ?, ?, ?, 'Ayşe Kaya(ayse)')"),
                                 {copyId, memberId, day(lent), day(due)});
        sql(QStringLiteral("UPDATE kodlist SET odunc = 1, gelecek = ?, silinme = NULL WHERE id = ?"),
            {day(due), copyId});
        return id;
    }
    // Takes the copy of loan `loanId` back on day `back`, as the desk does.
    void takeBack(qint64 loanId, int back)
    {
        const qint64 copyId = scalar(QStringLiteral("SELECT kodlistId FROM odunc WHERE id = ?"), {loanId}).toLongLong();
        // Saves the due date in silinme before the next statement clears gelecek; in the opposite
        // order silinme would receive NULL.
        sql(QStringLiteral("UPDATE kodlist SET silinme = gelecek WHERE id = ?"), {copyId});
        sql(QStringLiteral("UPDATE kodlist SET gelecek = NULL, odunc = 0 WHERE id = ?"), {copyId});
        sql(QStringLiteral("UPDATE odunc SET alan = 'Ayşe Kaya(ayse)', gelecek = NULL, geldi = 1, alinma = ? "
                           "WHERE id = ?"),
            {day(back), loanId});
    }

    // Every loan and copy row as text, to show that a refused action changed nothing.
    QString snapshot()
    {
        // Ordering by id makes two snapshots comparable as plain strings. The uye table is read as
        // well, so a changed borcu also shows up.
        QString s;
        for (const char* table : {"odunc", "kodlist", "uye"}) {
            ResultSet rs = appDb()->query(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                for (int c = 0; c < rs.columnCount(); ++c) s += rs.value(c).toString() + QLatin1Char('|');
                s += QLatin1Char('\n');
            }
        }
        return s;
    }
};

} // namespace vk::test
