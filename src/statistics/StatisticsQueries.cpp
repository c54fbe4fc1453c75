#include "statistics/StatisticsQueries.h"
#include "platform/Database.h"
#include "platform/TurkishText.h"
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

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

// What namesAValue() says of a text (none for NULL), with SQLite's own trim (blanks only)
// and upper (ASCII letters only).
bool namesValue(std::optional<std::string_view> text)
{
    if (!text) return false;
    const size_t first = text->find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    const std::string_view t = text->substr(first, text->find_last_not_of(' ') - first + 1);
    static const char none[] = "--YOK--";
    if (t.size() != sizeof none - 1) return true;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != none[i]) return true;
    }
    return false;
}

// A text column of the current row, none for NULL; valid until the next step.
std::optional<std::string_view> viewAt(sqlite3_stmt* st, int column)
{
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, column)), size_t(sqlite3_column_bytes(st, column)));
}

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>()(v); }
};

// A value for each row id. Ids of a library's rows run from 1 upward, so they index a
// table directly; an id out of that range goes to a hash.
template <class T> class ById {
public:
    T& operator[](qint64 id)
    {
        if (id < 0 || id >= kDense) return m_sparse[id];
        if (size_t(id) >= m_dense.size()) m_dense.resize(std::max(size_t(id) + 1, std::min(m_dense.size() * 2, size_t(kDense))));
        return m_dense[size_t(id)];
    }
    // Room for the ids up to `last` at once.
    void reserve(qint64 last)
    {
        if (last >= 0 && last < kDense && size_t(last) >= m_dense.size()) m_dense.resize(size_t(last) + 1);
    }
    const T* find(qint64 id) const
    {
        if (id >= 0 && id < kDense) return size_t(id) < m_dense.size() ? &m_dense[size_t(id)] : nullptr;
        const auto it = m_sparse.find(id);
        return it == m_sparse.end() ? nullptr : &it->second;
    }
    // Every id given a value, in ascending order.
    template <class F> void forEach(const F& f) const
    {
        std::vector<qint64> sparse;
        for (const auto& entry : m_sparse) sparse.push_back(entry.first);
        std::sort(sparse.begin(), sparse.end());
        auto s = sparse.begin();
        for (; s != sparse.end() && *s < 0; ++s) f(*s, m_sparse.at(*s));
        for (size_t id = 0; id < m_dense.size(); ++id) f(qint64(id), m_dense[id]);
        for (; s != sparse.end(); ++s) f(*s, m_sparse.at(*s));
    }

private:
    static constexpr qint64 kDense = qint64(1) << 22;
    std::vector<T> m_dense;
    std::unordered_map<qint64, T> m_sparse;
};

// Runs `sql` with its bound texts on the bare connection, handing each row to `row`;
// false when the statement cannot run.
template <class Row> bool forEachRow(Database& db, const QString& sql, const QVariantList& params, const Row& row)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The texts of one column of the titles, each kept once and numbered in the order met.
struct ColumnTexts {
    std::vector<std::string> texts;
    std::vector<bool> live; // named by a title not deleted
    std::unordered_map<std::string, int, ViewHash, std::equal_to<>> numbers;
    int number(std::string_view text)
    {
        const auto it = numbers.find(text);
        if (it != numbers.end()) return it->second;
        texts.emplace_back(text);
        live.push_back(false);
        numbers.emplace(texts.back(), int(texts.size()) - 1);
        return int(texts.size()) - 1;
    }
};

// What the summary reads of the titles, in one pass over kitap. Each title's number and
// name are kept in one run of text for all titles.
struct TitleFacts {
    struct Title {
        quint32 text = 0, barkodLength = 0, adiLength = 0; // where its number and name lie in `texts`
        std::array<int, 3> named{-1, -1, -1}; // the number of its type, author and publisher where they name a value
        bool exists = false, numbered = false, titled = false; // the title; its number and name are not NULL
    };
    ById<Title> titles;
    std::string texts;
    qint64 copies = 0, numbered = 0;
    bool plainCopies = true; // every count of copies a whole number or empty, summed here
    std::array<ColumnTexts, 4> columns; // turu, yazari, yayinevi, dolap where they name a value

    std::string_view barkod(const Title& t) const { return std::string_view(texts).substr(t.text, t.barkodLength); }
    std::optional<std::string_view> adi(const Title& t) const
    {
        if (!t.titled) return std::nullopt;
        return std::string_view(texts).substr(t.text + t.barkodLength, t.adiLength);
    }
};

TitleFacts readTitles(Database& db)
{
    TitleFacts f;
    const qint64 last = db.scalar(QStringLiteral("SELECT max(id) FROM kitap")).toLongLong();
    f.titles.reserve(last);
    f.texts.reserve(size_t(std::clamp<qint64>(last, 0, qint64(1) << 22)) * 32);
    forEachRow(db, QStringLiteral("SELECT id, barkod, adi, turu, yazari, yayinevi, dolap, adet, silindi FROM kitap"), {},
               [&](sqlite3_stmt* st) {
                   TitleFacts::Title& t = f.titles[sqlite3_column_int64(st, 0)];
                   t.exists = true;
                   const std::optional<std::string_view> barkod = viewAt(st, 1), adi = viewAt(st, 2);
                   t.text = quint32(f.texts.size());
                   t.numbered = barkod.has_value();
                   t.barkodLength = barkod ? quint32(barkod->size()) : 0;
                   t.titled = adi.has_value();
                   t.adiLength = adi ? quint32(adi->size()) : 0;
                   if (barkod) f.texts.append(*barkod);
                   if (adi) f.texts.append(*adi);
                   // silindi=0: a whole number 0.
                   const bool live = sqlite3_column_type(st, 8) == SQLITE_INTEGER && sqlite3_column_int64(st, 8) == 0;
                   for (int c = 0; c < 4; ++c) {
                       const std::optional<std::string_view> text = viewAt(st, 3 + c);
                       if (!namesValue(text)) continue;
                       const int n = f.columns[size_t(c)].number(*text);
                       if (c < 3) t.named[size_t(c)] = n;
                       if (live) f.columns[size_t(c)].live[size_t(n)] = true;
                   }
                   if (!live) return;
                   if (t.numbered) ++f.numbered;
                   const int copiesType = sqlite3_column_type(st, 7);
                   if (copiesType == SQLITE_INTEGER) f.copies += sqlite3_column_int64(st, 7);
                   else if (copiesType != SQLITE_NULL) f.plainCopies = false;
               });
    return f;
}

// The number of different texts of a column named by titles not deleted, as the Turkish
// collation tells them apart.
qint64 turkishClasses(const ColumnTexts& column)
{
    std::vector<std::string_view> sorted;
    for (size_t i = 0; i < column.texts.size(); ++i)
        if (column.live[i]) sorted.push_back(column.texts[i]);
    auto compare = [](std::string_view a, std::string_view b) { return trCompareUtf8(a.data(), int(a.size()), b.data(), int(b.size())); };
    std::sort(sorted.begin(), sorted.end(), [&](std::string_view a, std::string_view b) { return compare(a, b) < 0; });
    qint64 n = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || compare(sorted[i - 1], sorted[i]) != 0) ++n;
    return n;
}

// The loans the most-read rows count, read once: per title, and per member those of
// titles of the ticked types.
struct LoanFacts {
    ById<qint64> perTitle, perMember;
};

// The counts per member as one bound value, [[member, loans], ...] in the order of the
// members' numbers, read back by json_each.
QString countsAsJson(const ById<qint64>& counts)
{
    QString json = QStringLiteral("[");
    counts.forEach([&json](qint64 id, qint64 n) {
        if (!n) return;
        if (json.size() > 1) json += QLatin1Char(',');
        json += QLatin1Char('[') + QString::number(id) + QLatin1Char(',') + QString::number(n) + QLatin1Char(']');
    });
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
    // The years are few and the loans many: each next year is found through the index of
    // lend dates in one step past every loan of the year before, instead of reading every
    // loan's date. A year is the first four characters of a lend date; the step past them
    // is the text of those four followed by the last character there is.
    static const char32_t last = 0x10FFFF;
    static const QString lastCharacter = QString::fromUcs4(&last, 1);
    QStringList out;
    const QString next = QStringLiteral("SELECT substr(verilis,1,4), length(verilis) <= 4, typeof(verilis), verilis FROM odunc"
                                        " WHERE verilis > ? ORDER BY verilis LIMIT 1");
    ResultSet rs = m_db.query(QStringLiteral("SELECT substr(verilis,1,4), length(verilis) <= 4, typeof(verilis), verilis"
                                             " FROM odunc WHERE verilis IS NOT NULL ORDER BY verilis LIMIT 1"));
    while (rs.count() == 1) {
        const QString year = rs.at(0, 0).toString();
        // A date that is not text, or a year the step cannot pass (its fifth character is
        // the last there is): every date is read instead.
        if (rs.at(0, 2).toString() != QLatin1String("text") || (!out.isEmpty() && out.last() == year)) {
            out.clear();
            ResultSet all = m_db.query(QStringLiteral("SELECT DISTINCT substr(verilis,1,4) FROM odunc WHERE verilis IS NOT NULL ORDER BY 1"));
            for (int r = 0; r < all.count(); ++r) out << all.at(r, 0).toString();
            return out;
        }
        out << year;
        // A date of four characters or fewer is its own year: the next comes after it.
        rs = m_db.query(next, {rs.at(0, 1).toBool() ? rs.at(0, 3) : QVariant(year + lastCharacter)});
    }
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

    // Three reads side by side, each of one table: the titles (rows 0 to 5, and what the
    // most-read rows name), the loans the most-read rows count, and the members with the
    // loans returned and out (rows 6 to 14).
    TitleFacts titles;
    auto readKitap = [&](Database& db) {
        titles = readTitles(db);
        if (titles.plainCopies) {
            adetInto(0, titles.copies);
            adetInto(1, titles.numbered);
        } else { // a count of copies that is not a whole number: summed as SQLite sums it
            ResultSet books = db.query(
                QStringLiteral("SELECT count(barkod) AS kitapsay, coalesce(sum(adet),0) AS Toplaadet FROM kitap WHERE silindi=0"));
            adetInto(0, books.at(0, 1).toLongLong());
            adetInto(1, books.at(0, 0).toLongLong());
        }
        // Exact texts first, then those that the Turkish collation takes as one; a field
        // that names no value is not counted.
        for (int c = 0; c < 4; ++c) adetInto(2 + c, turkishClasses(titles.columns[size_t(c)]));
    };

    // The most-read rows count the loans of the period whether or not they came back. A
    // loan carries its copy's title (odunc.kitapId, kept by the database; none when the
    // copy is missing): the period's loans are read once, with their title and member,
    // from one index, in the order it keeps them. Over all records the same read counts
    // the loans returned (row 13), from an index that holds every loan's return flag too.
    LoanFacts loans;
    auto readOdunc = [&](Database& db) {
        // The titles whose loans the members' counts take: those of the ticked types (every
        // title when none or all are ticked), by their numbers alone.
        QStringList tw;
        QVariantList tp;
        addTypeCondition(tw, tp, types);
        ById<char> ticked;
        ticked.reserve(db.scalar(QStringLiteral("SELECT max(id) FROM kitap")).toLongLong());
        forEachRow(db, QStringLiteral("SELECT kitap.id FROM kitap") + whereClause(tw), tp,
                   [&](sqlite3_stmt* st) { ticked[sqlite3_column_int64(st, 0)] = true; });
        QStringList where{QStringLiteral("odunc.kitapId IS NOT NULL")};
        QVariantList params;
        addPeriodCondition(where, params, period);
        const QString sql = period.all ? QStringLiteral("SELECT odunc.kitapId, odunc.uyeId, odunc.geldi FROM odunc")
                                       : QStringLiteral("SELECT odunc.kitapId, odunc.uyeId FROM odunc") + whereClause(where);
        qint64 returned = 0;
        forEachRow(db, sql, params, [&](sqlite3_stmt* st) {
            if (period.all && sqlite3_column_type(st, 2) == SQLITE_INTEGER && sqlite3_column_int64(st, 2) == 1) ++returned;
            if (sqlite3_column_type(st, 0) == SQLITE_NULL) return;
            const qint64 title = sqlite3_column_int64(st, 0);
            ++loans.perTitle[title];
            const char* of = ticked.find(title);
            if (of && *of && sqlite3_column_type(st, 1) != SQLITE_NULL) ++loans.perMember[sqlite3_column_int64(st, 1)];
        });
        if (period.all) adetInto(13, returned);
    };

    auto readUye = [&](Database& db) {
        int row = 6;
        for (const char* cond : {"", " AND bayan=0", " AND bayan=1", " AND vip=1", " AND aktif=1", " AND aktif=0", " AND bloke=1"})
            adetInto(row++, count(db, QStringLiteral("SELECT count(id) FROM uye WHERE silindi=0") + QLatin1String(cond)));
        if (!period.all) {
            QStringList where{QStringLiteral("geldi=1")};
            QVariantList params;
            addPeriodCondition(where, params, period);
            adetInto(13, count(db, QStringLiteral("SELECT count(id) FROM odunc") + whereClause(where), params));
        }
        adetInto(14, count(db, QStringLiteral("SELECT count(id) FROM odunc WHERE geldi=FALSE")));
    };
    runSideBySide({readKitap, readOdunc, readUye});

    // The most-read rows from what was read, those of titles and those of members side by
    // side. The loans of each title that exists are summed here by the texts its rows
    // group by, exactly as written and in the order of those texts, and handed to a
    // statement that groups them as the Turkish collation takes them: which spelling a
    // group shows is the database's choice, as it was when it grouped the titles.
    const QString defa = s(" defa)"), adetSuffix = s(" adet)");
    auto mostReadTitles = [&](Database& db) {
        std::array<std::vector<qint64>, 3> perText; // turu, yazari, yayinevi, by the number of the text
        for (size_t c = 0; c < 3; ++c) perText[c].resize(titles.columns[c].texts.size());
        std::unordered_map<std::string_view, qint64> perNumber; // as written
        perNumber.reserve(size_t(titles.numbered));
        qint64 mostOfOneTitle = 0;
        bool digitNumbers = true;
        loans.perTitle.forEach([&](qint64 id, qint64 n) {
            const TitleFacts::Title* t = titles.titles.find(id);
            if (!n || !t || !t->exists) return;
            for (size_t c = 0; c < 3; ++c)
                if (t->named[c] >= 0) perText[c][size_t(t->named[c])] += n;
            if (!t->numbered) return;
            const std::string_view barkod = titles.barkod(*t);
            perNumber[barkod] += n;
            mostOfOneTitle = std::max(mostOfOneTitle, n);
            digitNumbers = digitNumbers && !barkod.empty() && barkod.find_first_not_of("0123456789") == std::string_view::npos;
        });
        // Titles group by number and name as the Turkish collation takes them. Numbers made
        // of the digits 0-9 alone are one under the collation exactly when they are the same
        // text, so when every counted title has such a number the numbers are compared as
        // they are written; a group's titles then all share one number, so no group counts
        // more than its number's loans, and the leaders count at least the most-read single
        // title: only the numbers reaching that count can hold a leader, and each comes in whole.
        std::map<std::pair<std::string_view, std::optional<std::string_view>>, qint64> perNumberAndName; // no name first
        loans.perTitle.forEach([&](qint64 id, qint64 n) {
            const TitleFacts::Title* t = titles.titles.find(id);
            if (!n || !t || !t->exists || !t->numbered) return;
            if (digitNumbers && perNumber[titles.barkod(*t)] < mostOfOneTitle) return;
            perNumberAndName[{titles.barkod(*t), titles.adi(*t)}] += n;
        });
        auto text = [](std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); };
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_texts"));
        db.exec(QStringLiteral("CREATE TEMP TABLE stat_texts (k INTEGER, v TEXT COLLATE TR_CI, n INTEGER)"));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_titles"));
        db.exec(QStringLiteral("CREATE TEMP TABLE stat_titles (b TEXT COLLATE TR_CI, a TEXT COLLATE TR_CI, n INTEGER)"));
        db.begin();
        for (size_t c = 0; c < 3; ++c) {
            std::map<std::string_view, qint64> inOrder;
            for (size_t i = 0; i < perText[c].size(); ++i)
                if (perText[c][i]) inOrder.emplace(titles.columns[c].texts[i], perText[c][i]);
            for (const auto& [value, n] : inOrder)
                db.exec(QStringLiteral("INSERT INTO stat_texts VALUES (?,?,?)"), {qint64(c), text(value), n});
        }
        for (const auto& [numberAndName, n] : perNumberAndName)
            db.exec(QStringLiteral("INSERT INTO stat_titles VALUES (?,?,?)"),
                    {text(numberAndName.first), numberAndName.second ? QVariant(text(*numberAndName.second)) : QVariant(), n});
        db.commit();
        v[15] = mostRead(db, QStringLiteral("sum(n) AS n"), QStringLiteral("(SELECT b, a, n FROM stat_titles)"),
                         digitNumbers ? QStringLiteral("b COLLATE BINARY, a") : QStringLiteral("b, a"), QStringLiteral("a"),
                         QString(), {}, defa);
        const QString suffixes[3] = {adetSuffix, defa, defa};
        for (int c = 0; c < 3; ++c)
            v[size_t(16 + c)] = mostRead(db, QStringLiteral("sum(n) AS n"),
                                         QStringLiteral("(SELECT v, n FROM stat_texts WHERE k = %1)").arg(c), QStringLiteral("v"),
                                         QStringLiteral("v"), QString(), {}, suffixes[c]);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_titles"));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_texts"));
    };
    // Members and classes: the period's loans of titles that exist, of the ticked types,
    // counted per member.
    auto mostReadMembers = [&](Database& db) {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_members"));
        db.exec(QStringLiteral("CREATE TEMP TABLE stat_members AS SELECT json_extract(value, '$[0]') AS uyeId,"
                               " json_extract(value, '$[1]') AS n FROM json_each(?)"),
                {countsAsJson(loans.perMember)});
        const QString counts = QStringLiteral("stat_members JOIN uye ON uye.id = stat_members.uyeId");
        v[19] = mostRead(db, QStringLiteral("sum(stat_members.n) AS n"), counts, QStringLiteral("stat_members.uyeId"),
                         QStringLiteral("ifnull(uye.numara,'') || '-' || ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,'')"),
                         QString(), {}, adetSuffix);
        v[20] = mostRead(db, QStringLiteral("sum(stat_members.n) AS n"), counts, QStringLiteral("uye.sinif"),
                         QStringLiteral("ifnull(uye.sinif,'')"), QString(), {}, adetSuffix);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.stat_members"));
    };
    runSideBySide({mostReadTitles, mostReadMembers});
    return QStringList(v.begin(), v.end());
}

namespace {

// Read connections to the library's file, kept open from one computation to the next: a
// connection opened afresh meets every page it reads anew (its page cache empty, its
// memory map unmapped), which costs more than the reading itself. They belong to one
// connection of the program at a time and are closed when it closes (a restore or a
// compaction closes it before it touches the file; no connection of ours may hold the
// file then).
struct ReadConnections {
    std::mutex lock; // one computation at a time uses them
    sqlite3* owner = nullptr;
    std::vector<std::unique_ptr<Database>> readers;
};

ReadConnections& readConnections()
{
    static ReadConnections r;
    return r;
}

// The owner's closing closes its read connections: SQLite destroys the functions of a
// connection as it closes it, this one's with them.
void closeReadConnections(void* owner)
{
    ReadConnections& pool = readConnections();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.owner != owner) return;
    pool.readers.clear();
    pool.owner = nullptr;
}

void neverCalled(sqlite3_context*, int, sqlite3_value**) {}

} // namespace

void StatisticsQueries::runSideBySide(const std::vector<std::function<void(Database&)>>& jobs)
{
    // The database's file, for connections of their own; none for a database in memory.
    const QString file = m_db.scalar(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
    ReadConnections& pool = readConnections();
    std::unique_lock<std::mutex> guard(pool.lock);
    if (pool.owner != m_db.handle()) {
        pool.readers.clear();
        pool.owner = nullptr;
        guard.unlock(); // a function of the same name replaced on the connection is destroyed at once
        if (!file.isEmpty() &&
            sqlite3_create_function_v2(m_db.handle(), "vk_statistics_readers", 0, SQLITE_UTF8, m_db.handle(), neverCalled, nullptr,
                                       nullptr, closeReadConnections) == SQLITE_OK) {
            guard.lock();
            pool.owner = m_db.handle();
        } else {
            guard.lock();
        }
    }
    std::vector<Database*> readers(jobs.size(), nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 1; i < jobs.size() && pool.owner; ++i) {
        if (pool.readers.size() < i) {
            std::unique_ptr<Database> reader = Database::open(file, nullptr, false);
            if (!reader) break;
            pool.readers.push_back(std::move(reader));
        }
        readers[i] = pool.readers[i - 1].get();
        threads.emplace_back([&jobs, &readers, i] { jobs[i](*readers[i]); });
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
    qint64 named = 0;
    for (int r = 0; r < rs.count(); ++r) {
        list.rows.append({rs.at(r, 0).toString(), rs.at(r, 1).toLongLong()});
        named += list.rows.last().count;
    }
    // Some title names no value when the titles not deleted outnumber those counted.
    // (The partial index of the titles not deleted holds them, as "silindi=FALSE" says.)
    if (count(m_db, QStringLiteral("SELECT count(*) FROM kitap WHERE silindi=FALSE")) > named) list.rows.append({QString(), 0});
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
    // read once from one index with their month, title and member and counted here per
    // month and member: a loan carries its copy's title. The titles and members that
    // exist are read first, by their numbers alone. The members' counts then meet their
    // classes, so the Turkish grouping of the classes runs over members, not over loans.
    QStringList tw;
    QVariantList tp;
    addTypeCondition(tw, tp, types);
    ById<char> titles, members;
    titles.reserve(m_db.scalar(QStringLiteral("SELECT max(id) FROM kitap")).toLongLong());
    forEachRow(m_db, QStringLiteral("SELECT kitap.id FROM kitap") + whereClause(tw), tp,
               [&](sqlite3_stmt* st) { titles[sqlite3_column_int64(st, 0)] = true; });
    members.reserve(m_db.scalar(QStringLiteral("SELECT max(id) FROM uye")).toLongLong());
    forEachRow(m_db, QStringLiteral("SELECT uye.id FROM uye"), {}, [&](sqlite3_stmt* st) { members[sqlite3_column_int64(st, 0)] = true; });
    ById<qint64> perMember;
    const QDate from(year, 1, 1);
    forEachRow(m_db,
               QStringLiteral("SELECT CAST(substr(odunc.verilis,6,2) AS INTEGER), odunc.kitapId, odunc.uyeId FROM odunc"
                              " WHERE odunc.verilis >= ? AND odunc.verilis < ?"),
               {dbDate(from), dbDate(from.addYears(1))}, [&](sqlite3_stmt* st) {
                   if (sqlite3_column_type(st, 1) == SQLITE_NULL || sqlite3_column_type(st, 2) == SQLITE_NULL) return;
                   const char* title = titles.find(sqlite3_column_int64(st, 1));
                   const qint64 member = sqlite3_column_int64(st, 2);
                   const char* exists = members.find(member);
                   if (!title || !*title || !exists || !*exists) return;
                   const qint64 month = sqlite3_column_int64(st, 0);
                   if (month >= 1 && month <= 12) ++out.months[size_t(month - 1)];
                   ++perMember[member];
               });
    // The members' counts go to the class statement as one bound value, [[member, loans], ...].
    ResultSet classes = m_db.query(QStringLiteral("SELECT uye.sinif, sum(json_extract(c.value, '$[1]')) FROM json_each(?) AS c"
                                                  " JOIN uye ON uye.id = json_extract(c.value, '$[0]')"
                                                  " GROUP BY uye.sinif ORDER BY uye.sinif"),
                                   {countsAsJson(perMember)});
    for (int r = 0; r < classes.count(); ++r) out.classes.append({classes.at(r, 0).toString(), classes.at(r, 1).toLongLong()});
    return out;
}

} // namespace vk
