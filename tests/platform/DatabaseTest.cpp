/*
 * Exercises a SQLite-style database layer end to end: Turkish collation and LIKE, Jet date
 * literals, val(), nested transactions, buffered results and the statement cache. The fixture
 * tests start from a small table with a Turkish-collated text column, fill it through helpers,
 * then compare what queries return with literal expectations. Most go through the shared appDb()
 * connection, so data written by one helper is visible to the next. The literal formatting and
 * rewriting checks compare strings directly and need no rows.
 */
#include <gtest/gtest.h>
#include "platform/Database.h"
#include "platform/TurkishText.h"
#include "support/LibraryTest.h"
#include "shared/Db.h"

using namespace vk;

namespace {

class DatabaseTest : public test::LibraryTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the table below is created through the
        // environment it prepares.
        LibraryTest::SetUp();
        // The collation sits on the column, so the tests' plain = and ORDER BY use Turkish rules
        // without naming it in each query.
        sql("CREATE TABLE t (id INTEGER PRIMARY KEY, ad TEXT COLLATE TR_CI, tarih TEXT)");
    }
    // Returns only the first column of each row, as text. A query that fails to open is reported
    // with the database's own error, and the test carries on.
    QStringList column(const QString& q, const QVariantList& params = {})
    {
        QStringList out;
        ResultSet rs = appDb()->query(q, params);
        EXPECT_TRUE(rs.isOpen()) << appDb()->lastError().toStdString();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }
    // The id is left out, so SQLite numbers rows in list order from 1 in an empty table. Tests
    // rely on this when they use ORDER BY id or look up a fixed id.
    void names(const QStringList& list)
    {
        for (const QString& n : list) sql("INSERT INTO t (ad) VALUES (?)", {n});
    }
};

TEST_F(DatabaseTest, TurkishEqualityPairsDottedAndDotlessI)
{
    names({"İSTANBUL", "IRMAK", "ılık"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad = ?", {"istanbul"}), QStringList{"İSTANBUL"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad = ?", {"ırmak"}), QStringList{"IRMAK"});
    // Both spellings fold to lower case, but dotted i and dotless ı stay different letters, so
    // nothing matches.
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad = ?", {"ilik"}), QStringList{});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad = ?", {"ILIK"}), QStringList{"ılık"});
}

TEST_F(DatabaseTest, DistinctAndLikeFoldTurkishCase)
{
    names({"İSTANBUL", "istanbul", "IRMAK", "ırmak", "ılık", "ilik"});
    // Six names fold to four: istanbul, ırmak, ılık and ilik.
    EXPECT_EQ(column("SELECT count(DISTINCT ad) FROM t"), QStringList{"4"});
    EXPECT_EQ(column("SELECT count(*) FROM t WHERE ad LIKE ?", {"%stanb%"}), QStringList{"2"});
    EXPECT_EQ(column("SELECT count(*) FROM t WHERE ad LIKE ?", {"irm%"}), QStringList{"0"});
    EXPECT_EQ(column("SELECT count(*) FROM t WHERE ad LIKE ?", {"ırm%"}), QStringList{"2"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {"ILIK"}), QStringList{"ılık"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {"İLİK"}), QStringList{"ilik"});
}

TEST_F(DatabaseTest, LikeTreatsEscapedWildcardsAsText)
{
    names({"100% Doğru", "1000 Doğru", "a_b", "axb", "c\\d"});
    // Without escaping, the % typed by the user would act as a wildcard and "1000 Doğru" would
    // match too.
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {likeContains("100%")}), QStringList{"100% Doğru"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {likeContains("a_b")}), QStringList{"a_b"});
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {likeContains("c\\d")}), QStringList{"c\\d"});
    // A pattern passed directly keeps its wildcards: _ matches any one character, so axb is found
    // as well.
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ORDER BY id", {"a_b"}), (QStringList{"a_b", "axb"}));
    EXPECT_EQ(column("SELECT ad FROM t WHERE ad LIKE ? ESCAPE '!' ORDER BY id", {"a!_b"}), QStringList{"a_b"});
}

TEST_F(DatabaseTest, OrderFollowsTheTurkishAlphabet)
{
    // Inserted out of order so that insertion order cannot pass for sorting. The expected list
    // puts Ğ after every G word, and both dotless names before İpek and iz.
    names({"Zeynep", "Şule", "Selin", "Ümit", "Uğur", "Ömer", "Oya", "iz", "İpek", "Irmak", "ılgaz", "Gül", "Ğ", "Hale",
           "Dede", "Çiçek", "Cem"});
    EXPECT_EQ(column("SELECT ad FROM t ORDER BY ad"),
              (QStringList{"Cem", "Çiçek", "Dede", "Gül", "Ğ", "Hale", "ılgaz", "Irmak", "İpek", "iz", "Oya", "Ömer",
                           "Selin", "Şule", "Uğur", "Ümit", "Zeynep"}));
}

TEST_F(DatabaseTest, JetDateLiteralsSelectWhatJetWould)
{
    sql("INSERT INTO t (ad, tarih) VALUES ('gece', '2011-10-01 00:00:00'), ('gün', '2011-10-01 14:30:00'),"
        " ('son', '2011-10-01 23:59:00'), ('ertesi', '2011-10-02 00:00:00'), ('önce', '2011-09-30 23:59:59')");
    // The literal becomes midnight, '2011-10-01 00:00:00', so equality picks only the row stored
    // at exactly that time, not the whole day.
    EXPECT_EQ(column("SELECT ad FROM t WHERE tarih = " + sqlDate(QDate(2011, 10, 1)) + " ORDER BY id"),
              QStringList{"gece"});
    // BETWEEN includes both ends: 23:59:00 is selected, while the following midnight and the last
    // second of the previous day are not.
    EXPECT_EQ(column("SELECT ad FROM t WHERE tarih BETWEEN " + sqlDateTime(QDate(2011, 10, 1), QTime(0, 0)) + " AND " +
                     sqlDateTime(QDate(2011, 10, 1), QTime(23, 59)) + " ORDER BY id"),
              (QStringList{"gece", "gün", "son"}));
    // A '#' inside quoted text is left alone.
    EXPECT_EQ(Database::rewriteJetDates("SELECT '#1/2/2011#', #1/2/2011#"),
              QString("SELECT '#1/2/2011#', '2011-01-02 00:00:00'"));
    // So is one inside a comment, and a quote in a comment opens no quoted text.
    struct Case { const char* in; const char* out; };
    // These cover a line comment ending at the newline, an apostrophe inside a block comment, a
    // literal before a comment, a block comment never closed, and a single minus that starts no
    // comment.
    const Case cases[] = {
        {"SELECT 1 -- since #1/2/2011#\n, #1/3/2011#", "SELECT 1 -- since #1/2/2011#\n, '2011-01-03 00:00:00'"},
        {"SELECT /* it's #1/2/2011# */ #1/3/2011#", "SELECT /* it's #1/2/2011# */ '2011-01-03 00:00:00'"},
        {"SELECT #1/3/2011# -- #1/2/2011#", "SELECT '2011-01-03 00:00:00' -- #1/2/2011#"},
        {"SELECT 1 /* #1/2/2011#", "SELECT 1 /* #1/2/2011#"},
        {"SELECT 4-#1/3/2011#", "SELECT 4-'2011-01-03 00:00:00'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Database::rewriteJetDates(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    // Here query() does the rewriting itself. The month comes first, so #10/2/2011# is 2 October,
    // and the ORDER BY after the newline is still live SQL.
    EXPECT_EQ(column("SELECT ad FROM t WHERE tarih = #10/2/2011# -- not #10/1/2011#\n ORDER BY id"), QStringList{"ertesi"});
}

TEST(JetLiterals, Format)
{
    EXPECT_EQ(sqlDate(QDate(2011, 3, 5)), "#3/5/2011#");
    EXPECT_EQ(sqlDate(QDate(2011, 12, 25)), "#12/25/2011#");
    EXPECT_EQ(sqlDateTime(QDate(2011, 10, 1), QTime(0, 0)), "#10/1/2011 00:00#");
    EXPECT_EQ(sqlDateTime(QDate(2011, 10, 1), QTime(23, 59)), "#10/1/2011 23:59#");
    // Seconds are dropped, not rounded: 09:07:45 is written as 09:07.
    EXPECT_EQ(sqlDateTime(QDate(2011, 10, 1), QTime(9, 7, 45)), "#10/1/2011 09:07#");
}

TEST_F(DatabaseTest, ValReadsTheLeadingNumber)
{
    // column() compares just the first value, so this line checks that a space between digits is
    // skipped: '12 34' gives 1234.
    EXPECT_EQ(column("SELECT val('12 34'), val('9-A'), val('abc'), val(' 007'), val('3.5x'), val(42)"),
              QStringList{"1234"});
    ResultSet rs = appDb()->query("SELECT val('9-A') AS a, val('abc') AS b, val(' 007') AS c, val('3.5x') AS d");
    // No moveFirst() is needed, as a new result already stands on its first row.
    EXPECT_EQ(rs.integer("a"), 9);
    EXPECT_EQ(rs.integer("b"), 0);
    EXPECT_EQ(rs.integer("c"), 7);
    EXPECT_EQ(rs.value("d").toDouble(), 3.5);
}

TEST_F(DatabaseTest, FailedTransactionLeavesNothingWritten)
{
    Database& db = *appDb();
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES ('bir')"));
        ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES ('iki')"));
        // The table yok does not exist, so this statement fails after two good inserts; the count
        // below shows that those are undone too.
        ASSERT_FALSE(db.exec("INSERT INTO yok (ad) VALUES ('üç')"));
        // leaving the scope without commit rolls back
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM t").toInt(), 0);
    {
        Transaction outer(db);
        ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES ('dış')"));
        {
            // Leaving this scope without a commit undoes only the inner insert. The outer
            // transaction stays usable and commits its own row.
            Transaction inner(db);
            ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES ('iç')"));
        }
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_EQ(column("SELECT ad FROM t"), QStringList{"dış"});
}

TEST_F(DatabaseTest, BufferedResultCountsFiltersAndReadsByName)
{
    names({"Ali", "Veli", "ali"});
    ResultSet rs = appDb()->query("SELECT id, ad AS Adi FROM t ORDER BY id");
    ASSERT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.text("adi"), "Ali");
    rs.moveNext();
    EXPECT_EQ(rs.text("ADI"), "Veli");
    // The filter compares with Turkish folding too: 'ALİ' matches Ali and ali, giving two rows.
    ASSERT_TRUE(rs.setFilter("adi='ALİ'"));
    EXPECT_EQ(rs.count(), 2);
    // id>1 leaves Veli and ali, then the second condition removes Veli whatever its case, so one
    // row remains.
    ASSERT_TRUE(rs.setFilter("id>1 AND adi<>'veli'"));
    EXPECT_EQ(rs.count(), 1);
    // LIKE is not accepted in a filter, and the refusal is reported through the return value.
    EXPECT_FALSE(rs.setFilter("adi LIKE 'x'"));
    rs.clearFilter();
    EXPECT_EQ(rs.count(), 3);
    EXPECT_FALSE(appDb()->query("SELECT nope FROM t").isOpen());
    ResultSet empty = appDb()->query("SELECT * FROM t WHERE id < 0");
    // An empty result is still open; only a failed query, such as the unknown column above, is
    // not.
    EXPECT_TRUE(empty.isOpen());
    EXPECT_EQ(empty.count(), 0);
}

// A long result spans many blocks of cells and texts, the largest on huge pages; every
// value reads back, including a text longer than a block, and a second long result
// that reuses the first one's memory reads its own values.
TEST_F(DatabaseTest, LongResultsReadBackEveryValue)
{
    const QString big(5 << 20, QLatin1Char('x'));
    // The columns mix integers, 60-digit texts, a column that is real except for one huge text at
    // row 40000, and a NULL in every seventh row. The first parameter is the factor, the second
    // the huge text.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
        "SELECT i, printf('%060d', i * ?) AS metin, CASE WHEN i = 40000 THEN ? ELSE i * 0.5 END AS x, "
        "CASE WHEN i % 7 = 0 THEN NULL ELSE -i END AS eksi FROM n");
    // The factor changes the text column, so leftovers from the first pass would show: row 2 ends
    // in 2 with factor 1 and in 6 with factor 3.
    for (const int factor : {1, 3}) {
        SCOPED_TRACE(factor);
        ResultSet rs = appDb()->query(sql, {factor, big});
        ASSERT_EQ(rs.count(), 70000);
        int wrong = 0;
        for (int r = 0; r < rs.count(); ++r) {
            const qint64 i = r + 1;
            const bool ok = rs.at(r, 0).toLongLong() == i &&
                            rs.at(r, 1).toString() == QStringLiteral("%1").arg(i * factor, 60, 10, QLatin1Char('0')) &&
                            (i == 40000 ? rs.at(r, 2).toString() == big : rs.at(r, 2).toDouble() == i * 0.5) &&
                            (i % 7 == 0 ? rs.at(r, 3).isNull() : rs.at(r, 3).toLongLong() == -i);
            // Only the first bad row is reported, while the counter keeps the total, so a broad
            // failure does not print thousands of messages.
            if (!ok && ++wrong == 1) ADD_FAILURE() << "first wrong row " << r;
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace

namespace {

TEST_F(DatabaseTest, PreparedStatementsAreKeptAndReusedSafely)
{
    Database& db = *appDb();
    names({"Ali", "Veli"});
    // The count is taken as a baseline because earlier statements, such as the inserts above, may
    // already be kept.
    const int before = db.cachedStatements();
    const QString q = QStringLiteral("SELECT ad FROM t WHERE id = ?");
    // Going back to id 1 shows that each run binds its own parameter and does not return the
    // previous row.
    for (int id : {1, 2, 1}) EXPECT_EQ(db.scalar(q, {id}).toString(), id == 1 ? "Ali" : "Veli");
    EXPECT_EQ(db.cachedStatements(), before + 1) << "one statement kept for the three runs";
    // A kept statement leaves no read open: a write from elsewhere and a schema change go through.
    ASSERT_TRUE(db.exec("ALTER TABLE t ADD COLUMN yeni INTEGER NOT NULL DEFAULT 7"));
    EXPECT_EQ(db.scalar(q, {2}).toString(), "Veli");
    EXPECT_EQ(db.scalar("SELECT yeni FROM t WHERE id = ?", {2}).toInt(), 7);
    // Failures are not kept, and wrong parameter counts still fail.
    const int kept = db.cachedStatements();
    // Id 1 already belongs to Ali, so the primary key rejects this insert.
    EXPECT_FALSE(db.exec("INSERT INTO t (id, ad) VALUES (?, ?)", {1, "Çift"}));
    EXPECT_FALSE(db.query(q, {}).isOpen());
    EXPECT_EQ(db.cachedStatements(), kept);
    EXPECT_EQ(db.scalar(q, {1}).toString(), "Ali");
    // The cache has a bound.
    for (int i = 0; i < Database::kStatementCacheSize + 10; ++i) db.scalar(QStringLiteral("SELECT %1").arg(i));
    // The loop runs ten more distinct texts than the limit, so the count must stop exactly at it.
    EXPECT_EQ(db.cachedStatements(), Database::kStatementCacheSize);
    // A statement rolled back with its transaction is kept and runs again.
    {
        Transaction tx(db);
        ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES (?)", {"Geçici"}));
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 2);
    // Same SQL text as the insert rolled back above, now outside a transaction, so this row stays
    // and the count goes from 2 to 3.
    ASSERT_TRUE(db.exec("INSERT INTO t (ad) VALUES (?)", {"Kalıcı"}));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM t").toInt(), 3);
}

} // namespace
