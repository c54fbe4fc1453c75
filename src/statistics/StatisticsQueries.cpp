#include "statistics/StatisticsQueries.h"
#include "platform/Database.h"
#include <QHash>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace vk {

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

QString adet(qint64 n) { return QString::number(n) + QStringLiteral(" adet"); }

// "?,?,?" for n bound values.
QString marks(qsizetype n)
{
    QStringList m;
    for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// Appends "kitap.turu IN (...)" to a condition, binding the types.
void addTypeCondition(QStringList& where, QVariantList& params, const QStringList& types)
{
    if (types.isEmpty()) return;
    where << QStringLiteral("kitap.turu IN (") + marks(types.size()) + QLatin1Char(')');
    for (const QString& t : types) params << t;
}

// The return date within the period: from its first day up to, not including, the day after its last.
void addPeriodCondition(QStringList& where, QVariantList& params, const StatPeriod& p)
{
    if (p.all) return;
    where << QStringLiteral("odunc.alinma >= ? AND odunc.alinma < ?");
    params << dbDate(p.start) << dbDate(p.end.addDays(1));
}

QString whereClause(const QStringList& where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
}

// True where a text column of a title names a value. A field left blank (Null, or the
// empty text book entry stores) names none, and neither does "--YOK--", which the book
// import stores for an empty cell (in the letter case the import was set to).
QString namesAValue(const QString& column)
{
    return QStringLiteral("(trim(%1) <> '' AND upper(trim(%1)) <> '--YOK--')").arg(column);
}

// Counts the loans that meet `where` (bound with `params`) per value of the whole-number
// column `key` of odunc, leaving out loans without one and, when `titles` is given, loans
// whose title is not in it. The loans are read once in the order the database keeps them
// and counted here: a statement that grouped them would walk an index on `key` and read
// each loan from its own place in the file, which grows far faster than the loans do
// once the file outgrows the memory.
std::unordered_map<qint64, qint64> loansPer(Database& db, const char* key, const QString& where, const QVariantList& params,
                                            const std::unordered_set<qint64>* titles)
{
    std::unordered_map<qint64, qint64> out;
    const QByteArray sql = (QStringLiteral("SELECT odunc.%1, odunc.kitapId FROM odunc").arg(QLatin1String(key)) + where).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return out;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray text = params[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
        if (titles && !titles->count(sqlite3_column_int64(st, 1))) continue;
        ++out[sqlite3_column_int64(st, 0)];
    }
    sqlite3_finalize(st);
    return out;
}

// Counts for a statement as one bound value, [[key, count], ...] in the order of the keys
// (as a grouping statement gives them, so that a group of names the Turkish collation
// takes as one is shown under the same name), read back by json_each.
QString countsAsJson(const std::unordered_map<qint64, qint64>& counts)
{
    std::vector<std::pair<qint64, qint64>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end());
    QString json = QStringLiteral("[");
    json.reserve(qsizetype(counts.size()) * 16 + 2);
    for (const auto& [key, n] : sorted) {
        if (json.size() > 1) json += QLatin1Char(',');
        json += QLatin1Char('[') + QString::number(key) + QLatin1Char(',') + QString::number(n) + QLatin1Char(']');
    }
    return json + QLatin1Char(']');
}

} // namespace

qint64 StatisticsQueries::count(Database& db, const QString& sql, const QVariantList& params)
{
    return db.scalar(sql, params).toLongLong();
}

QStringList StatisticsQueries::bookTypes()
{
    QStringList out;
    ResultSet rs = m_db.query(QStringLiteral("SELECT DISTINCT turu FROM kitap WHERE silindi=0 AND ") + namesAValue(QStringLiteral("turu")) +
                              QStringLiteral(" ORDER BY turu"));
    for (int r = 0; r < rs.count(); ++r) out << rs.at(r, 0).toString();
    return out;
}

QStringList StatisticsQueries::loanYears()
{
    QStringList out;
    ResultSet rs = m_db.query(QStringLiteral("SELECT DISTINCT substr(verilis,1,4) FROM odunc WHERE verilis IS NOT NULL ORDER BY 1"));
    for (int r = 0; r < rs.count(); ++r) out << rs.at(r, 0).toString();
    return out;
}

QStringList StatisticsQueries::summaryCaptions()
{
    return {s("Toplam Kitap Sayısı"),
            s("Toplam Kitap Çeşidi"),
            s("Toplam Kitap Türü"),
            s("Toplam Yazar Sayısı"),
            s("Toplam Yayınevi Sayısı"),
            s("Toplam Dolap Türü"),
            s("Toplam Üye Sayısı"),
            s("Toplam Erkek Üye Sayısı"),
            s("Toplam Bayan Üye Sayısı"),
            s("Toplam Üye Sayısı(Vip)"),
            s("Toplam Üye Sayısı(Aktif)"),
            s("Toplam Üye Sayısı(Pasif)"),
            s("Toplam Üye Sayısı(Bloke)"),
            s("Bu Güne Kadar Okunan Kitap Sayısı(*)"),
            s("Şu Anda Ödünç Durumda Olan Kitap Sayısı"),
            s("En Fazla Okunan Kitap(*)"),
            s("En Fazla Okunan Kitap Türü(*)"),
            s("En Fazla Okunan Kitap Yazarı(*)"),
            s("En Fazla Okunan Yayınevi(*)"),
            s("En Fazla Kitap Okuyan Üye(*)"),
            s("En Fazla Kitap Okuyan Sınıf(*)")};
}

QString StatisticsQueries::mostReadValue(const QStringList& names, qint64 n, const QString& suffix)
{
    if (names.isEmpty() || n <= 0) return s("Kitap Okunmamış");
    return names.join(QLatin1Char(',')) + QLatin1Char('(') + QString::number(n) + suffix;
}

// Every group sharing the highest count (ties kept), names in Turkish order. Groups are
// counted once into a materialised table, then the leaders are read from it.
QString StatisticsQueries::mostRead(Database& db, const QString& select, const QString& from, const QString& groupBy,
                                    const QString& nameExpr, const QString& where, const QVariantList& params,
                                    const QString& suffix)
{
    const QString sql = QStringLiteral("WITH g AS MATERIALIZED (SELECT ") + select + QStringLiteral(", ") + nameExpr +
                        QStringLiteral(" AS name FROM ") + from + where + QStringLiteral(" GROUP BY ") + groupBy +
                        QStringLiteral(") SELECT name, n FROM g WHERE n > 0 AND n = (SELECT max(n) FROM g)"
                                       " ORDER BY name COLLATE TR_CI, name");
    ResultSet rs = db.query(sql, params);
    QStringList names;
    qint64 n = 0;
    for (int r = 0; r < rs.count(); ++r) {
        names << rs.at(r, 0).toString();
        n = rs.at(r, 1).toLongLong();
    }
    return mostReadValue(names, n, suffix);
}

QStringList StatisticsQueries::summaryValues(const StatPeriod& period, const QStringList& types)
{
    std::vector<QString> v(21); // each row written by one job only
    auto adetInto = [&v](int row, qint64 n) { v[row] = adet(n); };

    // Rows 0 to 5: the titles not deleted.
    auto titles = [&](Database& db) {
        ResultSet books = db.query(
            QStringLiteral("SELECT count(barkod) AS kitapsay, coalesce(sum(adet),0) AS Toplaadet FROM kitap WHERE silindi=0"));
        adetInto(0, books.at(0, 1).toLongLong());
        adetInto(1, books.at(0, 0).toLongLong());
        int row = 2;
        for (const char* column : {"turu", "yazari", "yayinevi", "dolap"})
            // Exact texts first, then those that the Turkish collation takes as one; a
            // field that names no value is not counted.
            adetInto(row++, count(db, QStringLiteral("SELECT count(*) FROM (SELECT v FROM (SELECT %1 AS v FROM kitap WHERE silindi=0"
                                                     " AND %2 GROUP BY %1 COLLATE BINARY) GROUP BY v)")
                                          .arg(QLatin1String(column), namesAValue(QLatin1String(column)))));
    };
    // Rows 6 to 14: the members, the loans returned in the period and those still out.
    auto members = [&](Database& db) {
        int row = 6;
        for (const char* cond : {"", " AND bayan=0", " AND bayan=1", " AND vip=1", " AND aktif=1", " AND aktif=0", " AND bloke=1"})
            adetInto(row++, count(db, QStringLiteral("SELECT count(id) FROM uye WHERE silindi=0") + QLatin1String(cond)));
        QStringList where{QStringLiteral("geldi=1")};
        QVariantList params;
        addPeriodCondition(where, params, period);
        adetInto(13, count(db, QStringLiteral("SELECT count(id) FROM odunc") + whereClause(where), params));
        adetInto(14, count(db, QStringLiteral("SELECT count(id) FROM odunc WHERE geldi=FALSE")));
    };

    // The most-read rows count the loans of the period whether or not they came back. A
    // loan carries its copy's title (odunc.kitapId, kept by the database; none when the
    // copy is missing), so the period's loans are counted per title on whole numbers from
    // one index; the names are then grouped over the per-title counts in Turkish order.
    QStringList pw{QStringLiteral("odunc.kitapId IS NOT NULL")};
    QVariantList pp;
    addPeriodCondition(pw, pp, period);
    const QString defa = s(" defa)"), adetSuffix = s(" adet)");
    // Each counted title once, with the names its rows group by (the columns compare as
    // the title's own do: in Turkish order, without regard to case).
    auto countTitles = [&](Database& db) {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_titles"));
        db.exec(QStringLiteral("CREATE TEMP TABLE stat_titles (b TEXT COLLATE TR_CI, a TEXT COLLATE TR_CI, turu TEXT COLLATE TR_CI,"
                               " yazari TEXT COLLATE TR_CI, yayinevi TEXT COLLATE TR_CI, n INTEGER)"));
        const QString perTitle = countsAsJson(loansPer(db, "kitapId", whereClause(pw), pp, nullptr));
        db.exec(QStringLiteral("INSERT INTO stat_titles SELECT kitap.barkod, kitap.adi, kitap.turu, kitap.yazari, kitap.yayinevi, c.n"
                               " FROM (SELECT json_extract(value, '$[0]') AS kitapId, json_extract(value, '$[1]') AS n"
                               " FROM json_each(?)) AS c JOIN kitap ON kitap.id = c.kitapId"),
                {perTitle});
    };
    auto byColumn = [&](Database& db, const char* column, const QString& suffix) {
        const QString c = QLatin1String(column);
        // Exact texts first, then the texts that the Turkish collation takes as one; the
        // titles whose field names no value lead no row.
        return mostRead(db, QStringLiteral("sum(n) AS n"),
                        QStringLiteral("(SELECT ") + c + QStringLiteral(" AS v, sum(n) AS n FROM stat_titles WHERE ") +
                            namesAValue(c) + QStringLiteral(" GROUP BY ") + c + QStringLiteral(" COLLATE BINARY)"),
                        QStringLiteral("v"), QStringLiteral("v"), QString(), {}, suffix);
    };
    auto mostReadTitles = [&](Database& db) {
        countTitles(db);
        // Titles group by number and name as the Turkish collation takes them. Numbers made
        // of the digits 0-9 alone are one under the collation exactly when they are the same
        // text, so when every counted title has such a number the numbers are compared as
        // they are written (the same groups, without a Turkish comparison for each pair).
        const bool digitNumbers =
            count(db, QStringLiteral("SELECT count(*) FROM stat_titles WHERE b GLOB '*[^0-9]*' OR b = ''")) == 0;
        // With such numbers a group's titles all share one number, so no group counts more
        // than its number's loans, and the leaders count at least the most-read single
        // title: only the numbers reaching that count can hold a leader, and each comes in
        // whole, so the Turkish grouping runs over a handful of rows and counts the same.
        const QString leaderNumbers =
            digitNumbers ? QStringLiteral(" AND b COLLATE BINARY IN (SELECT b FROM stat_titles WHERE b IS NOT NULL"
                                          " GROUP BY b COLLATE BINARY HAVING sum(n) >="
                                          " (SELECT max(n) FROM stat_titles WHERE b IS NOT NULL))")
                         : QString();
        v[15] = mostRead(db, QStringLiteral("sum(n) AS n"),
                         QStringLiteral("(SELECT b, a, sum(n) AS n FROM stat_titles WHERE b IS NOT NULL") + leaderNumbers +
                             QStringLiteral(" GROUP BY b COLLATE BINARY, a COLLATE BINARY)"),
                         digitNumbers ? QStringLiteral("b COLLATE BINARY, a") : QStringLiteral("b, a"), QStringLiteral("a"), QString(),
                         {}, defa);
        v[16] = byColumn(db, "turu", adetSuffix);
        v[17] = byColumn(db, "yazari", defa);
        v[18] = byColumn(db, "yayinevi", defa);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_titles"));
    };

    // Members and classes: loans of the period of titles that exist, of the ticked types,
    // counted per member on whole numbers. The titles are read once into a set of their
    // numbers that each loan's title is looked up in, in place of a read of the title's
    // row for every loan.
    auto mostReadMembers = [&](Database& db) {
        QStringList tw;
        QVariantList tp;
        addTypeCondition(tw, tp, types);
        std::unordered_set<qint64> titles;
        ResultSet ids = db.query(QStringLiteral("SELECT kitap.id FROM kitap") + whereClause(tw), tp);
        titles.reserve(size_t(ids.count()));
        for (int r = 0; r < ids.count(); ++r) titles.insert(ids.at(r, 0).toLongLong());
        const QString perMember = countsAsJson(loansPer(db, "uyeId", whereClause(pw), pp, &titles));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_members"));
        db.exec(QStringLiteral("CREATE TEMP TABLE stat_members AS SELECT json_extract(value, '$[0]') AS uyeId,"
                               " json_extract(value, '$[1]') AS n FROM json_each(?)"),
                {perMember});
        const QString counts = QStringLiteral("stat_members JOIN uye ON uye.id = stat_members.uyeId");
        v[19] = mostRead(db, QStringLiteral("sum(stat_members.n) AS n"), counts, QStringLiteral("stat_members.uyeId"),
                         QStringLiteral("ifnull(uye.numara,'') || '-' || ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,'')"),
                         QString(), {}, adetSuffix);
        v[20] = mostRead(db, QStringLiteral("sum(stat_members.n) AS n"), counts, QStringLiteral("uye.sinif"),
                         QStringLiteral("ifnull(uye.sinif,'')"), QString(), {}, adetSuffix);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_members"));
    };

    // The groups of rows do not depend on each other: they run side by side, each on a
    // read connection of its own (the slowest group sets the time a librarian waits).
    runSideBySide({[&](Database& db) { mostReadTitles(db); },
                   [&](Database& db) { mostReadMembers(db); },
                   [&](Database& db) { titles(db); members(db); }});
    return QStringList(v.begin(), v.end());
}

void StatisticsQueries::runSideBySide(const std::vector<std::function<void(Database&)>>& jobs)
{
    // The database's file, for connections of their own; none for a database in memory.
    const QString file = m_db.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
    std::vector<std::unique_ptr<Database>> readers(jobs.size());
    std::vector<std::thread> threads;
    for (size_t i = 1; i < jobs.size(); ++i) {
        if (!file.isEmpty()) readers[i] = Database::open(file, nullptr, false);
        if (readers[i]) threads.emplace_back([&jobs, &readers, i] { jobs[i](*readers[i]); });
    }
    // The first job, and any without a connection of its own, on the window's connection.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (!readers[i]) jobs[i](m_db);
    for (std::thread& t : threads) t.join();
}

QStringList StatisticsQueries::bookCountItems()
{
    return {s("Kitap Türü İstatistikleri"), s("Kitap Yazarı İstatistikleri"), s("Kitap Dolap Türü İstatistikleri"),
            s("Kitap Yayınevi İstatistikleri")};
}

QStringList StatisticsQueries::memberCountItems()
{
    return {s("Üye Sayıları"), s("Vip Üye Sayıları"), s("Süresiz Üyeliği Olan Üye Sayısı"), s("Bloke Durumdaki Üye Sayısı")};
}

CountList StatisticsQueries::bookCounts(int item)
{
    static const char* const columns[4] = {"turu", "yazari", "dolap", "yayinevi"};
    static const char* const headings[4] = {"Kitap Türü", "Yazarı", "Dolap Adı", "Yayınevi"};
    item = qBound(0, item, 3);
    CountList list;
    list.title = bookCountItems().at(item);
    list.nameHeading = s(headings[item]);
    list.field = QLatin1String(columns[item]);
    // Largest count first; equal counts in Turkish order of their names. Titles whose
    // field names no value (blank, or "--YOK--" of the import) form one row after all the
    // others, with an empty name and the count 0: only values are counted.
    const QString value = namesAValue(list.field);
    ResultSet rs = m_db.query(QStringLiteral("SELECT %1, count(%1) AS sayisi FROM kitap WHERE silindi=0 AND %2 GROUP BY %1"
                                             " ORDER BY count(%1) DESC, %1")
                                  .arg(list.field, value));
    for (int r = 0; r < rs.count(); ++r) list.rows.append({rs.at(r, 0).toString(), rs.at(r, 1).toLongLong()});
    if (count(m_db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kitap WHERE silindi=0 AND NOT coalesce(%1, 0))").arg(value)))
        list.rows.append({QString(), 0});
    return list;
}

CountList StatisticsQueries::memberCounts(int item, const QString& classHeading)
{
    static const char* const conditions[4] = {"", " AND vip=1", " AND suresiz=1", " AND bloke=1"};
    item = qBound(0, item, 3);
    CountList list;
    list.title = memberCountItems().at(item);
    list.nameHeading = classHeading;
    list.field = QStringLiteral("sinif");
    // Classes in Turkish order; members without a class as one row after them.
    ResultSet rs = m_db.query(QStringLiteral("SELECT uye.sinif, count(uye.id) AS sayisi FROM uye WHERE silindi=0") +
                              QLatin1String(conditions[item]) +
                              QStringLiteral(" GROUP BY uye.sinif ORDER BY uye.sinif IS NULL OR trim(uye.sinif) = '', uye.sinif"));
    for (int r = 0; r < rs.count(); ++r) list.rows.append({rs.at(r, 0).toString(), rs.at(r, 1).toLongLong()});
    return list;
}

YearlyReading StatisticsQueries::yearly(int year, const QStringList& types)
{
    YearlyReading out;
    // The year's loans whose title exists (of the ticked types) and whose member exists,
    // counted per month and member on whole numbers: a loan carries its copy's title, read
    // with it from one index. The year is counted in four quarters side by side, each on
    // a connection of its own; the members' counts then meet their classes, so the Turkish
    // grouping of the classes runs over members, not over loans.
    constexpr int kParts = 4;
    std::array<std::vector<std::pair<qint64, qint64>>, kParts> perMember; // (member, loans) of each quarter
    std::vector<std::function<void(Database&)>> jobs;
    for (int part = 0; part < kParts; ++part) {
        jobs.push_back([&, part](Database& db) {
            const QDate from(year, 1 + part * 12 / kParts, 1);
            QStringList where{QStringLiteral("odunc.verilis >= ? AND odunc.verilis < ?")};
            QVariantList params{dbDate(from), dbDate(from.addMonths(12 / kParts))};
            addTypeCondition(where, params, types);
            const QString table = QStringLiteral("stat_year%1").arg(part);
            db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + table);
            db.exec(QStringLiteral("CREATE TEMP TABLE ") + table +
                        QStringLiteral(" AS SELECT CAST(substr(odunc.verilis,6,2) AS INTEGER) AS ay, odunc.uyeId AS uyeId,"
                                       " count(*) AS n FROM odunc JOIN kitap ON kitap.id = odunc.kitapId") +
                        whereClause(where) + QStringLiteral(" GROUP BY ay, odunc.uyeId"),
                    params);
            const QString counted = QStringLiteral(" FROM ") + table + QStringLiteral(" AS y JOIN uye ON uye.id = y.uyeId");
            ResultSet months = db.query(QStringLiteral("SELECT y.ay, sum(y.n)") + counted + QStringLiteral(" GROUP BY y.ay"));
            for (int r = 0; r < months.count(); ++r) {
                const int m = months.at(r, 0).toInt();
                if (m >= 1 && m <= 12) out.months[size_t(m - 1)] = months.at(r, 1).toLongLong(); // each month in one quarter
            }
            ResultSet members = db.query(QStringLiteral("SELECT y.uyeId, sum(y.n)") + counted + QStringLiteral(" GROUP BY y.uyeId"));
            for (int r = 0; r < members.count(); ++r) perMember[size_t(part)].emplace_back(members.at(r, 0).toLongLong(), members.at(r, 1).toLongLong());
            db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + table);
        });
    }
    runSideBySide(jobs);

    QHash<qint64, qint64> loans;
    for (const auto& part : perMember)
        for (const auto& [member, n] : part) loans[member] += n;
    // The members' counts go to the class statement as one bound value, [[member, loans], ...].
    QString counts = QStringLiteral("[");
    for (auto it = loans.cbegin(); it != loans.cend(); ++it)
        counts += (counts.size() > 1 ? QStringLiteral(",[") : QStringLiteral("[")) + QString::number(it.key()) +
                  QLatin1Char(',') + QString::number(it.value()) + QLatin1Char(']');
    counts += QLatin1Char(']');
    ResultSet classes = m_db.query(QStringLiteral("SELECT uye.sinif, sum(json_extract(c.value, '$[1]')) FROM json_each(?) AS c"
                                                  " JOIN uye ON uye.id = json_extract(c.value, '$[0]')"
                                                  " GROUP BY uye.sinif ORDER BY uye.sinif"),
                                   {counts});
    for (int r = 0; r < classes.count(); ++r) out.classes.append({classes.at(r, 0).toString(), classes.at(r, 1).toLongLong()});
    return out;
}

} // namespace vk
