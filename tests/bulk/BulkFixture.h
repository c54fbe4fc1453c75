#pragma once
#include "support/LibraryTest.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Session.h"
#include <QStringList>

namespace vk::test {

// A library with members and titles for the bulk windows, and a way to make the
// database refuse the Nth row written to a table.
class BulkFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
    }

    qint64 member(const QString& numara, const QString& sinif, bool deleted = false, const QString& ad = QStringLiteral("Ad"))
    {
        return insert(QStringLiteral("INSERT INTO uye(numara, ad, soyadi, sinif, bitis, aktif, silindi) "
                                     "VALUES(?, ?, 'Soyad', ?, '2026-06-30 00:00:00', 1, ?)"),
                      {numara, ad, sinif, deleted ? 1 : 0});
    }
    qint64 book(const QString& barkod, const QString& yazari = QStringLiteral("Yazar"), const QString& dolap = QStringLiteral("A1"),
                bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO kitap(barkod, adi, yazari, turu, yayinevi, dolap, silindi) "
                                     "VALUES(?, ?, ?, 'Roman', 'Yayınevi', ?, ?)"),
                      {barkod, QString(QStringLiteral("Kitap ") + barkod), yazari, dolap, deleted ? 1 : 0});
    }

    // Every later UPDATE of `table` counts; the Nth one (1-based) and those after it are refused.
    void failOnNthUpdate(const QString& table, int n)
    {
        sql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS hits(n INTEGER)"));
        sql(QStringLiteral("DELETE FROM hits"));
        sql(QStringLiteral("INSERT INTO hits VALUES(0)"));
        sql(QStringLiteral("CREATE TEMP TRIGGER fail_%1 BEFORE UPDATE ON %1 BEGIN UPDATE hits SET n = n + 1; "
                           "SELECT RAISE(ABORT, 'injected failure') WHERE (SELECT n FROM hits) >= %2; END")
                .arg(table)
                .arg(n));
    }

    // One column of a table, in id order, joined by "|".
    QString column(const QString& table, const QString& col)
    {
        ResultSet rs = appDb()->query(QStringLiteral("SELECT ifnull(%1, '<null>') AS v FROM %2 ORDER BY id").arg(col, table));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.text(QStringLiteral("v"));
        return out.join(QLatin1Char('|'));
    }
    QString table(const QString& t, const QString& cols)
    {
        ResultSet rs = appDb()->query(QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(cols, t));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c) cells << rs.value(c).toString();
            out << cells.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char('|'));
    }
};

} // namespace vk::test
