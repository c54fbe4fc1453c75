#include "StatisticsFixture.h"
#include <QSet>
#include <QFileInfo>
#include <sqlite3.h>
#include "backup/Compaction.h"
#include "platform/Paths.h"

namespace vk::test {
namespace {

QString adet(qint64 n) { return QString::number(n) + QStringLiteral(" adet"); }

class StatisticsQueriesTest : public StatisticsTest {};

// Every summary row against counts made here, for a month and for all records.
TEST_F(StatisticsQueriesTest, SummaryRowsEqualIndependentCountsForTwoPeriods)
{
    StatisticsQueries q(*appDb());
    const auto loans = loanRows();
    for (const StatPeriod& p : {StatPeriod::between(QDate(2026, 1, 31), QDate(2026, 1, 1)), StatPeriod::everything()}) {
        SCOPED_TRACE(p.all ? "all" : "January");
        const QStringList v = q.summaryValues(p, {});
        ASSERT_EQ(v.size(), 21);

        qint64 copies = 0, titles = 0;
        QSet<QString> types, authors, publishers, shelves;
        ResultSet books = appDb()->query(QStringLiteral("SELECT adet, turu, yazari, yayinevi, dolap FROM kitap WHERE silindi=0"));
        for (int r = 0; r < books.count(); ++r) {
            copies += books.at(r, 0).toLongLong();
            ++titles;
            for (auto [set, c] : {std::pair{&types, 1}, {&authors, 2}, {&publishers, 3}, {&shelves, 4}})
                if (!books.at(r, c).toString().trimmed().isEmpty()) set->insert(books.at(r, c).toString());
        }
        EXPECT_EQ(v[0], adet(copies));
        EXPECT_EQ(v[1], adet(titles));
        EXPECT_EQ(v[2], adet(types.size()));
        EXPECT_EQ(v[3], adet(authors.size()));
        EXPECT_EQ(v[4], adet(publishers.size()));
        EXPECT_EQ(v[5], adet(shelves.size()));
        const char* memberConds[] = {"1", "bayan=0", "bayan=1", "vip=1", "aktif=1", "aktif=0", "bloke=1"};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(v[6 + i], adet(scalar(QStringLiteral("SELECT count(*) FROM uye WHERE silindi=0 AND ") +
                                             QLatin1String(memberConds[i])).toLongLong()))
                << memberConds[i];

        auto inPeriod = [&](const LoanRow& l) { return p.all || (l.back.isValid() && l.back >= p.start && l.back <= p.end); };
        qint64 returned = 0, out = 0;
        QMap<QString, qint64> byTitle, byType, byAuthor, byPublisher, byMember, byClass;
        QHash<QString, QString> titleName;
        for (const LoanRow& l : loans) {
            if (!l.returned) ++out;
            if (l.returned && inPeriod(l)) ++returned;
            if (!inPeriod(l)) continue;
            if (!l.barkod.isEmpty()) byTitle[l.adi + QLatin1Char('\x1f') + l.barkod]++;
            if (!l.turu.isEmpty()) byType[l.turu]++;
            if (!l.yazari.isEmpty()) byAuthor[l.yazari]++;
            if (!l.yayinevi.isEmpty()) byPublisher[l.yayinevi]++;
            if (l.hasTitle && l.hasMember) {
                byMember[l.member]++;
                byClass[l.sinif]++;
            }
        }
        EXPECT_EQ(v[13], adet(returned));
        EXPECT_EQ(v[14], adet(out));
        // Titles group by barcode: two titles of one name are two groups, and both are named.
        qint64 best = 0;
        for (qint64 n : byTitle) best = qMax(best, n);
        QStringList leadingTitles;
        for (auto it = byTitle.begin(); it != byTitle.end(); ++it)
            if (it.value() == best) leadingTitles << it.key().section(QLatin1Char('\x1f'), 0, 0);
        std::sort(leadingTitles.begin(), leadingTitles.end(), [](const QString& a, const QString& b) { return trCompare(a, b) < 0; });
        EXPECT_EQ(v[15], StatisticsQueries::mostReadValue(leadingTitles, best, QStringLiteral(" defa)")));
        EXPECT_EQ(v[16], leaders(byType, QStringLiteral(" adet)")));
        EXPECT_EQ(v[17], leaders(byAuthor, QStringLiteral(" defa)")));
        EXPECT_EQ(v[18], leaders(byPublisher, QStringLiteral(" defa)")));
        EXPECT_EQ(v[19], leaders(byMember, QStringLiteral(" adet)")));
        EXPECT_EQ(v[20], leaders(byClass, QStringLiteral(" adet)")));
    }
}

// The same rows spelled out: ties keep every leader, the period's both ends count,
// deleted titles and members still count, and loans still out count under all records.
TEST_F(StatisticsQueriesTest, MostReadRowsKeepTiesAndPeriodEnds)
{
    StatisticsQueries q(*appDb());
    const QStringList jan = q.summaryValues(StatPeriod::between(QDate(2026, 1, 1), QDate(2026, 1, 31)), {});
    EXPECT_EQ(jan[13], QStringLiteral("5 adet"));
    EXPECT_EQ(jan[14], QStringLiteral("2 adet"));
    EXPECT_EQ(jan[15], QStringLiteral("Çalıkuşu,Çalıkuşu,Eski,Kuyucaklı Yusuf,Sinekli Bakkal(1 defa)"));
    EXPECT_EQ(jan[16], QStringLiteral("Roman(3 adet)"));
    EXPECT_EQ(jan[17], QStringLiteral("Reşat Nuri(2 defa)"));
    EXPECT_EQ(jan[19], QStringLiteral("100-Ali Kaya,101-Ayşe Şen(2 adet)"));
    EXPECT_EQ(jan[20], QStringLiteral("9-A(4 adet)"));

    const QStringList all = q.summaryValues(StatPeriod::everything(), {});
    EXPECT_EQ(all[13], QStringLiteral("7 adet"));
    EXPECT_EQ(all[15], QStringLiteral("Çalıkuşu(3 defa)"));

    const QStringList today = q.summaryValues(StatPeriod::between(QDate(2026, 3, 10), QDate(2026, 3, 10)), {});
    EXPECT_EQ(today[13], QStringLiteral("1 adet"));
    EXPECT_EQ(today[19], QStringLiteral("103-Deniz Ak(1 adet)"));
    // A member without class leads the class row under an empty name; nothing stops on it.
    EXPECT_EQ(today[20], QStringLiteral("(1 adet)"));

    const QStringList none = q.summaryValues(StatPeriod::between(QDate(2024, 1, 1), QDate(2024, 1, 2)), {});
    EXPECT_EQ(none[13], QStringLiteral("0 adet"));
    for (int r = 15; r <= 20; ++r) EXPECT_EQ(none[r], QStringLiteral("Kitap Okunmamış")) << r;
}

// A title entered twice under one number, its name in two cases, is one most-read title
// with the loans of both entries, and so leads a title whose single entry was read more;
// an entry of that number under another name stays a title of its own.
TEST_F(StatisticsQueriesTest, MostReadTitleAddsUpEntriesOfOneNumber)
{
    const char* const entries[][2] = {{"777", "Işık"}, {"777", "ışık"}, {"777", "Başka"}, {"888", "Tek"}};
    for (const auto& e : entries)
        sql(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES (?, ?)"), {QString::fromUtf8(e[0]), QString::fromUtf8(e[1])});
    for (int title : {7, 8, 9, 10}) sql(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, ?)"), {title, title * 10});
    // Copies 8 to 11 are the four entries: two loans each of "Işık" and "ışık", three of
    // "Başka" and of "Tek".
    for (int copy : {8, 8, 9, 9, 10, 10, 10, 11, 11, 11})
        sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma)"
                           " VALUES (?, 1, '2026-04-01 00:00:00', 1, '2026-04-02 00:00:00')"),
            {copy});
    const QString v = StatisticsQueries(*appDb()).summaryValues(StatPeriod::between(QDate(2026, 4, 1), QDate(2026, 4, 30)), {})[15];
    ASSERT_TRUE(v.endsWith(QStringLiteral("(4 defa)"))) << v.toStdString();
    EXPECT_EQ(trCompare(v.chopped(8), QString::fromUtf8("Işık")), 0) << v.toStdString();
}

TEST_F(StatisticsQueriesTest, TypeFilterNarrowsOnlyMemberAndClassRows)
{
    StatisticsQueries q(*appDb());
    const StatPeriod jan = StatPeriod::between(QDate(2026, 1, 1), QDate(2026, 1, 31));
    const QStringList plain = q.summaryValues(jan, {});
    const QStringList story = q.summaryValues(jan, {QStringLiteral("Öykü")});
    for (int r = 0; r < 19; ++r) EXPECT_EQ(story[r], plain[r]) << r;
    EXPECT_EQ(story[19], QStringLiteral("101-Ayşe Şen(1 adet)"));
    EXPECT_EQ(story[20], QStringLiteral("9-A(1 adet)"));
    // A type typed with quotes is a value, never part of the statement.
    EXPECT_EQ(q.summaryValues(jan, {QStringLiteral("x') OR 1=1 --")})[19], QStringLiteral("Kitap Okunmamış"));
}

// A type, author, publisher or shelf left blank (book entry stores the empty text; a
// blank-only or Null one alike) is no value: five titles with none count no type and lead
// no most-read row under an empty name, even read more often than a title that has one.
TEST_F(StatisticsQueriesTest, BlankFieldsAreNoValues)
{
    sql(QStringLiteral("DELETE FROM odunc"));
    sql(QStringLiteral("DELETE FROM kodlist"));
    sql(QStringLiteral("DELETE FROM kitap"));
    const QVariant blanks[] = {QString(""), QString(""), QString("  "), QString(""), QVariant()};
    QList<qint64> titles;
    for (int i = 0; i < 5; ++i)
        titles << insert(QStringLiteral("INSERT INTO kitap (barkod, adi, turu, yazari, yayinevi, dolap, adet) VALUES (?,?,?,?,?,?,1)"),
                         {QString::number(i + 1), QStringLiteral("Kitap %1").arg(i + 1), blanks[i], blanks[i], blanks[i], blanks[i]});
    StatisticsQueries q(*appDb());
    const auto lend = [&](qint64 title) {
        const qint64 copy = scalar(QStringLiteral("SELECT max(id) FROM kodlist")).toLongLong() + 1;
        sql(QStringLiteral("INSERT INTO kodlist (id, kitapId, kodnum) VALUES (?, ?, ?)"), {copy, title, copy});
        sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma)"
                           " VALUES (?, 1, '2026-04-01 00:00:00', 1, '2026-04-02 00:00:00')"),
            {copy});
    };
    for (qint64 title : titles) lend(title);
    const StatPeriod april = StatPeriod::between(QDate(2026, 4, 1), QDate(2026, 4, 30));
    QStringList v = q.summaryValues(april, {});
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(v[r], QStringLiteral("0 adet")) << r;
    for (int r = 16; r <= 18; ++r) EXPECT_EQ(v[r], QStringLiteral("Kitap Okunmamış")) << r;

    lend(insert(QStringLiteral("INSERT INTO kitap (barkod, adi, turu, yazari, yayinevi, dolap, adet)"
                               " VALUES ('6', 'Çalıkuşu', 'Roman', 'Reşat Nuri', 'İnkılap', 'A1', 1)")));
    v = q.summaryValues(april, {});
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(v[r], QStringLiteral("1 adet")) << r;
    EXPECT_EQ(v[16], QStringLiteral("Roman(1 adet)"));
    EXPECT_EQ(v[17], QStringLiteral("Reşat Nuri(1 defa)"));
    EXPECT_EQ(v[18], QStringLiteral("İnkılap(1 defa)"));
}

// A school's list imported with empty cells: the import stores "--YOK--" (in the letter
// case it was set to) for an empty type, author, publisher and shelf. That names no value:
// it is no publisher in the totals, leads no most-read row however often its titles are
// read, is no type to filter by, and its titles join the nameless row of a count list,
// after every named row.
TEST_F(StatisticsQueriesTest, TheImportsNoneIsNoValue)
{
    StatisticsQueries q(*appDb());
    const StatPeriod april = StatPeriod::between(QDate(2026, 4, 1), QDate(2026, 4, 30));
    const QStringList before = q.summaryValues(april, {});
    for (const char* none : {"--YOK--", "--yok--", "--YOK--", "--Yok--"}) {
        const qint64 title = insert(QStringLiteral("INSERT INTO kitap (barkod, adi, turu, yazari, yayinevi, dolap, adet)"
                                                   " VALUES (?, ?, ?, ?, ?, ?, 1)"),
                                    {QString::number(900 + scalar(QStringLiteral("SELECT count(*) FROM kitap")).toInt()),
                                     QStringLiteral("Aktarılan"), QString::fromLatin1(none), QString::fromLatin1(none),
                                     QString::fromLatin1(none), QString::fromLatin1(none)});
        const qint64 copy = insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, 1)"), {title});
        for (int i = 0; i < 3; ++i)
            sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma)"
                               " VALUES (?, 1, '2026-04-01 00:00:00', 1, '2026-04-02 00:00:00')"),
                {copy});
    }
    // One loan of a title with values in the same month.
    sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma)"
                       " VALUES (1, 1, '2026-04-01 00:00:00', 1, '2026-04-02 00:00:00')"));

    const QStringList v = q.summaryValues(april, {});
    // Types Roman and Öykü; three authors; İnkılap, Can and YKY; shelves A1, 3 and B2.
    EXPECT_EQ(v[2], QStringLiteral("2 adet"));
    EXPECT_EQ(v[3], QStringLiteral("3 adet"));
    EXPECT_EQ(v[4], QStringLiteral("3 adet"));
    EXPECT_EQ(v[5], QStringLiteral("3 adet"));
    for (int r = 2; r <= 5; ++r) EXPECT_EQ(v[r], before[r]) << r;
    EXPECT_EQ(v[1], QStringLiteral("9 adet")); // the imported titles are titles all the same
    EXPECT_EQ(v[16], QStringLiteral("Roman(1 adet)"));
    EXPECT_EQ(v[17], QStringLiteral("Reşat Nuri(1 defa)"));
    EXPECT_EQ(v[18], QStringLiteral("İnkılap(1 defa)"));
    EXPECT_EQ(q.bookTypes(), (QStringList{QStringLiteral("Öykü"), QStringLiteral("Roman")}));

    for (int item = 0; item < 4; ++item) {
        const CountList list = q.bookCounts(item);
        SCOPED_TRACE(list.field.toStdString());
        ASSERT_FALSE(list.rows.isEmpty());
        EXPECT_EQ(list.rows.last(), (StatCount{QString(), 0}));
        for (int i = 0; i + 1 < list.rows.size(); ++i) {
            EXPECT_FALSE(list.rows[i].name.trimmed().isEmpty()) << i;
            EXPECT_NE(list.rows[i].name.toUpper(), QStringLiteral("--YOK--")) << i;
        }
    }
    // Members without a class come after the classes too.
    EXPECT_EQ(q.memberCounts(0, QStringLiteral("Sınıf ")).rows,
              (QList<StatCount>{{QStringLiteral("10"), 1}, {QStringLiteral("9-A"), 2}, {QString(), 1}}));
}

TEST_F(StatisticsQueriesTest, EmptyLibraryShowsZerosAndNothingRead)
{
    sql(QStringLiteral("DELETE FROM odunc"));
    sql(QStringLiteral("DELETE FROM kodlist"));
    sql(QStringLiteral("DELETE FROM kitap"));
    sql(QStringLiteral("DELETE FROM uye"));
    const QStringList v = StatisticsQueries(*appDb()).summaryValues(StatPeriod::everything(), {});
    for (int r = 0; r <= 14; ++r) EXPECT_EQ(v[r], QStringLiteral("0 adet")) << r;
    for (int r = 15; r <= 20; ++r) EXPECT_EQ(v[r], QStringLiteral("Kitap Okunmamış")) << r;
}

TEST_F(StatisticsQueriesTest, CountListsEqualIndependentCounts)
{
    StatisticsQueries q(*appDb());
    const char* columns[] = {"turu", "yazari", "dolap", "yayinevi"};
    for (int item = 0; item < 4; ++item) {
        const CountList list = q.bookCounts(item);
        QMap<QString, qint64> expected;
        ResultSet rs = appDb()->query(QStringLiteral("SELECT %1 FROM kitap WHERE silindi=0").arg(QLatin1String(columns[item])));
        for (int r = 0; r < rs.count(); ++r) expected[rs.at(r, 0).toString()] += rs.at(r, 0).isNull() ? 0 : 1;
        QMap<QString, qint64> got;
        for (const StatCount& c : list.rows) got[c.name] = c.count;
        EXPECT_EQ(got, expected) << columns[item];
        for (int i = 1; i < list.rows.size(); ++i) EXPECT_GE(list.rows[i - 1].count, list.rows[i].count);
    }
    EXPECT_EQ(q.bookCounts(2).nameHeading, QStringLiteral("Dolap Adı"));
    // Titles without a type form one row with an empty name and the count 0.
    EXPECT_EQ(q.bookCounts(0).rows.last(), (StatCount{QString(), 0}));

    const char* conds[] = {"1", "vip=1", "suresiz=1", "bloke=1"};
    for (int item = 0; item < 4; ++item) {
        const CountList list = q.memberCounts(item, QStringLiteral("Sınıf "));
        QList<StatCount> expected;
        ResultSet rs = appDb()->query(QStringLiteral("SELECT sinif FROM uye WHERE silindi=0 AND ") + QLatin1String(conds[item]));
        QMap<QString, qint64> byClass;
        for (int r = 0; r < rs.count(); ++r) byClass[rs.at(r, 0).toString()]++;
        QMap<QString, qint64> got;
        for (const StatCount& c : list.rows) got[c.name] = c.count;
        EXPECT_EQ(got, byClass) << conds[item];
        EXPECT_EQ(list.field, QStringLiteral("sinif"));
    }
}

TEST_F(StatisticsQueriesTest, YearlyReadingByMonthAndClass)
{
    StatisticsQueries q(*appDb());
    EXPECT_EQ(q.loanYears(), (QStringList{QStringLiteral("2025"), QStringLiteral("2026")}));
    EXPECT_EQ(q.bookTypes(), (QStringList{QStringLiteral("Öykü"), QStringLiteral("Roman")}));

    // Only January and March have loans; deleted titles and members count too.
    const YearlyReading y = q.yearly(2026, {});
    const std::array<qint64, 12> months{5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(y.months, months);
    EXPECT_EQ(y.classes, (QList<StatCount>{{QString(), 2}, {QStringLiteral("10"), 3}, {QStringLiteral("9-A"), 3}}));

    // A loan lent in December and back in January counts in December of its own year only.
    const YearlyReading dec = q.yearly(2025, {});
    EXPECT_EQ(dec.months[11], 1);
    EXPECT_EQ(dec.months[0], 0);

    const YearlyReading story = q.yearly(2026, {QStringLiteral("Öykü")});
    EXPECT_EQ(story.months[0], 1);
    EXPECT_EQ(story.months[2], 1);
    EXPECT_EQ(story.classes, (QList<StatCount>{{QString(), 1}, {QStringLiteral("9-A"), 1}}));
}

// The summary reads with connections side by side: SQLite keeps no count of the memory it
// holds, whose one lock every allocation of every connection would take.
TEST_F(StatisticsQueriesTest, ReadersSideBySideTakeNoMemoryCountLock)
{
    StatisticsQueries(*appDb()).summaryValues(StatPeriod::everything(), {});
    EXPECT_EQ(sqlite3_memory_used(), 0);
    EXPECT_EQ(sqlite3_memory_highwater(0), 0);
}

// The summary's read connections stay open between computations but close with the
// library: once it is closed nothing holds its file (the last connection to close takes
// its log with it), so a compaction puts the new file in place, and the statistics then
// read the new file.
TEST_F(StatisticsQueriesTest, ClosingTheLibraryClosesTheStatisticsReaders)
{
    const QStringList before = StatisticsQueries(*appDb()).summaryValues(StatPeriod::everything(), {});
    closeAppDb();
    EXPECT_FALSE(QFileInfo::exists(Paths::databaseFile() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(Paths::databaseFile() + QStringLiteral("-shm")));

    const CompactionOutcome out = Compaction::compactDatabase(QFileInfo(Paths::databaseFile()).fileName());
    ASSERT_TRUE(out.compacted) << out.message.toStdString();
    ASSERT_TRUE(openAppDb());
    sql(QStringLiteral("INSERT INTO kitap (barkod, adi, adet) VALUES ('777', 'Yeni', 4)"));
    const QStringList after = StatisticsQueries(*appDb()).summaryValues(StatPeriod::everything(), {});
    EXPECT_EQ(after[1], adet(before[1].section(QLatin1Char(' '), 0, 0).toLongLong() + 1));
    EXPECT_EQ(after[0], adet(before[0].section(QLatin1Char(' '), 0, 0).toLongLong() + 4));
}

} // namespace
} // namespace vk::test
