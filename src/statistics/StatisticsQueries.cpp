#include "statistics/StatisticsQueries.h"
#include "platform/Database.h"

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

} // namespace

qint64 StatisticsQueries::count(const QString& sql, const QVariantList& params)
{
    return m_db.scalar(sql, params).toLongLong();
}

QStringList StatisticsQueries::bookTypes()
{
    QStringList out;
    ResultSet rs = m_db.query(QStringLiteral("SELECT DISTINCT turu FROM kitap WHERE silindi=0 AND turu<>'' ORDER BY turu"));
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
QString StatisticsQueries::mostRead(const QString& select, const QString& from, const QString& groupBy,
                                    const QString& nameExpr, const QString& where, const QVariantList& params,
                                    const QString& suffix)
{
    const QString sql = QStringLiteral("WITH g AS MATERIALIZED (SELECT ") + select + QStringLiteral(", ") + nameExpr +
                        QStringLiteral(" AS name FROM ") + from + where + QStringLiteral(" GROUP BY ") + groupBy +
                        QStringLiteral(") SELECT name, n FROM g WHERE n > 0 AND n = (SELECT max(n) FROM g)"
                                       " ORDER BY name COLLATE TR_CI, name");
    ResultSet rs = m_db.query(sql, params);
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
    QStringList v;
    ResultSet books = m_db.query(
        QStringLiteral("SELECT count(barkod) AS kitapsay, coalesce(sum(adet),0) AS Toplaadet FROM kitap WHERE silindi=0"));
    v << adet(books.at(0, 1).toLongLong()) << adet(books.at(0, 0).toLongLong());
    for (const char* column : {"turu", "yazari", "yayinevi", "dolap"})
        // Exact texts first, then those that the Turkish collation takes as one.
        v << adet(count(QStringLiteral("SELECT count(*) FROM (SELECT v FROM (SELECT %1 AS v FROM kitap WHERE silindi=0"
                                       " AND %1 IS NOT NULL GROUP BY %1 COLLATE BINARY) GROUP BY v)")
                            .arg(QLatin1String(column))));
    for (const char* cond : {"", " AND bayan=0", " AND bayan=1", " AND vip=1", " AND aktif=1", " AND aktif=0", " AND bloke=1"})
        v << adet(count(QStringLiteral("SELECT count(id) FROM uye WHERE silindi=0") + QLatin1String(cond)));

    QStringList where{QStringLiteral("geldi=1")};
    QVariantList params;
    addPeriodCondition(where, params, period);
    v << adet(count(QStringLiteral("SELECT count(id) FROM odunc") + whereClause(where), params));
    v << adet(count(QStringLiteral("SELECT count(id) FROM odunc WHERE geldi=FALSE")));

    // The most-read rows count the loans of the period whether or not they came back. The
    // loans of the period are read once as whole numbers (title, member); the names are
    // then grouped over the per-title and per-member counts in Turkish order.
    QStringList pw;
    QVariantList pp;
    addPeriodCondition(pw, pp, period);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_loans"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE stat_loans AS SELECT kodlist.kitapId AS kitapId, odunc.uyeId AS uyeId"
                             " FROM odunc JOIN kodlist ON kodlist.id = odunc.kodlistId") + whereClause(pw),
              pp);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_titles"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE stat_titles AS SELECT kitapId, count(*) AS n FROM stat_loans GROUP BY kitapId"));
    const QString titles = QStringLiteral("stat_titles JOIN kitap ON kitap.id = stat_titles.kitapId");
    const QString defa = s(" defa)"), adetSuffix = s(" adet)");
    auto byColumn = [&](const char* column, const QString& suffix) {
        const QString c = QStringLiteral("kitap.") + QLatin1String(column);
        // Exact texts first, then the texts that the Turkish collation takes as one.
        return mostRead(QStringLiteral("sum(n) AS n"),
                        QStringLiteral("(SELECT ") + c + QStringLiteral(" AS v, sum(stat_titles.n) AS n FROM ") + titles +
                            QStringLiteral(" WHERE ") + c + QStringLiteral(" IS NOT NULL GROUP BY ") + c +
                            QStringLiteral(" COLLATE BINARY)"),
                        QStringLiteral("v"), QStringLiteral("v"), QString(), {}, suffix);
    };
    v << mostRead(QStringLiteral("sum(n) AS n"),
                  QStringLiteral("(SELECT kitap.barkod AS b, kitap.adi AS a, sum(stat_titles.n) AS n FROM ") + titles +
                      QStringLiteral(" WHERE kitap.barkod IS NOT NULL GROUP BY kitap.barkod COLLATE BINARY, kitap.adi COLLATE BINARY)"),
                  QStringLiteral("b, a"), QStringLiteral("a"), QString(), {}, defa);
    v << byColumn("turu", adetSuffix);
    v << byColumn("yazari", defa);
    v << byColumn("yayinevi", defa);

    // Members and classes: loans of titles that exist, of the ticked types.
    QStringList tw{QStringLiteral("1")};
    QVariantList tp;
    addTypeCondition(tw, tp, types);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_members"));
    m_db.exec(QStringLiteral("CREATE TEMP TABLE stat_members AS SELECT uyeId, count(*) AS n FROM stat_loans"
                             " WHERE kitapId IN (SELECT kitap.id FROM kitap") + whereClause(tw) +
                  QStringLiteral(") GROUP BY uyeId"),
              tp);
    const QString members = QStringLiteral("stat_members JOIN uye ON uye.id = stat_members.uyeId");
    v << mostRead(QStringLiteral("sum(stat_members.n) AS n"), members, QStringLiteral("stat_members.uyeId"),
                  QStringLiteral("ifnull(uye.numara,'') || '-' || ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,'')"), QString(), {},
                  adetSuffix);
    v << mostRead(QStringLiteral("sum(stat_members.n) AS n"), members, QStringLiteral("uye.sinif"), QStringLiteral("ifnull(uye.sinif,'')"),
                  QString(), {}, adetSuffix);
    for (const char* t : {"stat_loans", "stat_titles", "stat_members"})
        m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
    return v;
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
    // Largest count first; equal counts in Turkish order of their names.
    ResultSet rs = m_db.query(QStringLiteral("SELECT %1, count(%1) AS sayisi FROM kitap WHERE silindi=0 GROUP BY %1"
                                             " ORDER BY count(%1) DESC, %1")
                                  .arg(list.field));
    for (int r = 0; r < rs.count(); ++r) list.rows.append({rs.at(r, 0).toString(), rs.at(r, 1).toLongLong()});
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
    ResultSet rs = m_db.query(QStringLiteral("SELECT uye.sinif, count(uye.id) AS sayisi FROM uye WHERE silindi=0") +
                              QLatin1String(conditions[item]) + QStringLiteral(" GROUP BY uye.sinif ORDER BY uye.sinif"));
    for (int r = 0; r < rs.count(); ++r) list.rows.append({rs.at(r, 0).toString(), rs.at(r, 1).toLongLong()});
    return list;
}

YearlyReading StatisticsQueries::yearly(int year, const QStringList& types)
{
    YearlyReading out;
    QStringList where{QStringLiteral("odunc.verilis >= ? AND odunc.verilis < ?")};
    QVariantList params{dbDate(QDate(year, 1, 1)), dbDate(QDate(year + 1, 1, 1))};
    addTypeCondition(where, params, types);
    const QString from = QStringLiteral(" FROM odunc JOIN kodlist ON kodlist.id = odunc.kodlistId JOIN kitap ON kitap.id = kodlist.kitapId"
                                        " JOIN uye ON uye.id = odunc.uyeId") + whereClause(where);
    ResultSet months = m_db.query(QStringLiteral("SELECT CAST(substr(odunc.verilis,6,2) AS INTEGER) AS ay, count(odunc.kodlistId)") +
                                      from + QStringLiteral(" GROUP BY ay ORDER BY ay"),
                                  params);
    for (int r = 0; r < months.count(); ++r) {
        const int m = months.at(r, 0).toInt();
        if (m >= 1 && m <= 12) out.months[size_t(m - 1)] = months.at(r, 1).toLongLong();
    }
    ResultSet classes = m_db.query(QStringLiteral("SELECT uye.sinif, count(odunc.kodlistId)") + from +
                                       QStringLiteral(" GROUP BY uye.sinif ORDER BY uye.sinif"),
                                   params);
    for (int r = 0; r < classes.count(); ++r) out.classes.append({classes.at(r, 0).toString(), classes.at(r, 1).toLongLong()});
    return out;
}

} // namespace vk
