/*
 * Turns the choices held in Options into SQL text with its bound values, and applies the same
 * choices to rows already fetched. sqlYap joins the column list, the conditions and the order;
 * with the search left out, its statement stays the same while the user types, so narrow can
 * filter the fetched rows without another query. Status and gender reach the screen through
 * narrow, which compares the shown texts, so the words in kColumns, uyeFiltreAl and narrow must
 * stay alike. The question marks are positional: values have to be added in the order in which
 * their pieces stand in the text.
 */
#include "memberlists/MemberListQueries.h"
#include "platform/Database.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/Numbers.h"

namespace vk::memberlist {

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The ten columns every kind returns first, under their fixed names.
const QString kColumns = u(
    "uye.id AS id, uye.numara AS numara, uye.ad AS ad, uye.soyadi AS soyadi, "
    "iif(uye.bayan,'Bayan','Erkek') AS cinsiyet, uye.sinif AS sinif, "
    "strftime('%d.%m.%Y', uye.bitis) AS bitisTar, iif(uye.vip,'Evet','Hayır') AS vipUye, "
    "iif(uye.aktif,'Açık','Kapalı') AS aktifUye, iif(uye.bloke,'Evet','Hayır') AS blokeUye");

// Adds text and values together, so the n-th question mark keeps the n-th value. Pieces must
// therefore be appended in the order they have in the finished SQL.
void append(Statement& s, const Statement& piece)
{
    s.sql += piece.sql;
    s.params += piece.params;
}

Statement inList(const QString& expression, const QStringList& values)
{
    Statement s;
    // No values means no condition, not an empty IN list, which would match no row. Two values
    // give " AND expression COLLATE TR_CI IN (?,?)" with both bound; the collation on the left
    // side governs the comparison with each of them.
    if (values.isEmpty()) return s;
    s.sql = QStringLiteral(" AND ") + expression + QStringLiteral(" COLLATE TR_CI IN (");
    for (int i = 0; i < values.size(); ++i) {
        s.sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        s.params << values[i];
    }
    s.sql += QLatin1Char(')');
    return s;
}

QString searchColumnSql(int place)
{
    switch (place) {
    case 0: return QStringLiteral("uye.ad");
    case 1: return QStringLiteral("uye.soyadi");
    case 2: return QStringLiteral("uye.numara");
    case 3: return QStringLiteral("uye.sinif");
    default: return {};
    }
}

// The search condition alone, or nothing without search text.
Statement searchCondition(const Options& o)
{
    Statement s;
    const QString column = searchColumnSql(o.searchPlace);
    if (o.searchText.isEmpty() || column.isEmpty()) return s;
    s.sql = column + QStringLiteral(" LIKE ?");
    s.params << searchPattern(o.searchText, o.criterion);
    return s;
}

// The sort expression of a data field of the grid (its alias names accepted).
QString sortExpression(const QString& field)
{
    const QString f = field.toLower();
    if (f == QLatin1String("kitapsay")) return QStringLiteral("loans.kitapsay");
    if (f == QLatin1String("toplamsayfa")) return QStringLiteral("loans.toplamsayfa");
    // The membership end sorts by its date, not by the "dd.mm.yyyy" text it shows.
    if (f == QLatin1String("bitis") || f == QLatin1String("bitistar")) return QStringLiteral("uye.bitis");
    if (f == QLatin1String("isaretli")) return QStringLiteral("uye.isaretli");
    // The yes/no fields sort by the words on the screen, not by the stored flag: ascending puts
    // "Evet" before "Hayır", so VIP members come first.
    if (f == QLatin1String("vip") || f == QLatin1String("vipuye")) return u("iif(uye.vip,'Evet','Hayır') COLLATE TR_CI");
    if (f == QLatin1String("aktif") || f == QLatin1String("aktifuye")) return u("iif(uye.aktif,'Açık','Kapalı') COLLATE TR_CI");
    if (f == QLatin1String("bloke") || f == QLatin1String("blokeuye")) return u("iif(uye.bloke,'Evet','Hayır') COLLATE TR_CI");
    if (f == QLatin1String("cinsiyet") || f == QLatin1String("bayan")) return u("iif(uye.bayan,'Bayan','Erkek') COLLATE TR_CI");
    // These names are also column names of uye, so a matched name can go into the SQL. Any other
    // text returns nothing, and orderBy falls back to number and class.
    for (const char* plain : {"numara", "ad", "soyadi", "sinif", "borcu"})
        if (f == QLatin1String(plain)) return QStringLiteral("uye.") + f;
    return {};
}

// Builds the whole ORDER BY. For top readers ranked by loans, sorted by surname and descending,
// the result is " ORDER BY loans.kitapsay Desc, uye.soyadi Desc": the ranking key leads with its
// own direction word, and the chosen field decides between equal counts.
QString orderBy(const Options& o)
{
    const QString dir = o.ascending ? QStringLiteral(" Asc") : QStringLiteral(" Desc");
    QStringList keys;
    if (o.kind == TopReaders && (o.topCriterion == 0 || o.topCriterion == 1))
        keys << (o.topCriterion == 0 ? QStringLiteral("loans.kitapsay") : QStringLiteral("loans.toplamsayfa")) + dir;
    const QString sort = sortExpression(o.sortField);
    if (sort.isEmpty()) keys << QStringLiteral("uye.numara") << QStringLiteral("uye.sinif");
    else keys << sort;
    // Compares the resolved expressions, so "cinsiyet" and "bayan" are both recognised. With the
    // class as search place the number becomes a further key; the direction word then falls on the
    // number, while gender sorts ascending.
    if (!sort.isEmpty() && sortExpression(QStringLiteral("cinsiyet")) == sort && o.searchPlace == 3)
        keys << QStringLiteral("uye.numara");
    // The direction word follows the last key only.
    return QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", ")) + dir;
}

} // namespace

QStringList kindNames()
{
    return {u("Tüm Üyeler"), u("Kitap Okuyanlar Listesi"), u("En Fazla Kitap Okuyanlar"), u("Borcu Olan Üyeler")};
}

bool hasBasket(int kind) { return kind == AllMembers || kind == Debtors; }

// Entry i of this list stands at grid position i + 1. The Excel export cuts the columns off at
// fixed positions and the header click maps positions to sort entries, so a column put in the
// middle affects both.
QList<Column> columns(int kind, bool classWord)
{
    auto c = [](const char* caption, const char* field, const char* sortField, int w, bool hidden = false) {
        return Column{u(caption), QString::fromLatin1(field), QString::fromLatin1(sortField), w, hidden};
    };
    QList<Column> cols{c("Numarası", "numara", "numara", 1500),
                       c("Üye Adı", "ad", "ad", 1800),
                       c("Soyadı", "soyadi", "soyadi", 1400),
                       c("Cinsiyet", "cinsiyet", "cinsiyet", 1000),
                       classWord ? c("Sınıfı", "sinif", "sinif", 1000) : c("Grubu", "sinif", "sinif", 1000),
                       c("Üyelik Bitiş", "bitisTar", "bitis", 1050),
                       c("VIP Üye", "vipUye", "vip", 800),
                       c("Durum", "aktifUye", "aktif", 650),
                       c("Bloke", "blokeUye", "bloke", 650)};
    switch (kind) {
    case AllMembers:
        cols << c("borcu", "borcu", "borcu", 0, true) << c("Sepet", "isaretli", "isaretli", 700);
        break;
    case Debtors:
        cols << c("Borcu", "borcu", "borcu", 1000) << c("Sepet", "isaretli", "isaretli", 700);
        break;
    case TopReaders:
        cols << c("Kitap Say.", "kitapsay", "kitapsay", 900) << c("Tpl Sayfa", "toplamsayfa", "toplamsayfa", 1000);
        break;
    default:
        break;
    }
    return cols;
}

QString title(int kind, int gender)
{
    static const char* const words[] = {"Üye", "Kitap Okuyanlar", "En Fazla Kitap Okuyanlar", "Borcu Olan Üyeler"};
    const QString word = u(words[qBound(0, kind, 3)]);
    const char* suffix = gender == 0 ? "(Tüm Üyeler)" : (gender == 1 ? "(Erkek Üyeler)" : "(Bayan Üyeler)");
    return word + QStringLiteral(" Listesi") + u(suffix);
}

Statement tSql(const Options& o)
{
    // A member without a class is ticked under the empty text; classes compare as the
    // class list groups them: Turkish, without regard to case.
    return inList(QStringLiteral("ifnull(uye.sinif,'')"), o.classes);
}

Statement turSql(const Options& o)
{
    // Only the top readers' statement joins kitap; in the others a condition on kitap.turu would
    // name a table that is not there.
    if (o.kind != TopReaders) return {};
    return inList(QStringLiteral("kitap.turu"), o.types);
}

QString typeFilterInfo(const Options& o)
{
    if (o.types.isEmpty()) return {};
    return u("Filtrelenen Kitap Türleri: ") + o.types.join(QLatin1Char(','));
}

QString uyeFiltreAl(const Options& o)
{
    QStringList parts;
    auto pair = [&](bool a, bool b, const char* expr, const char* yes, const char* no) {
        // A pair with both boxes ticked or both clear excludes nobody and adds nothing. The
        // starting choice (both, Açık alone, neither) gives the single condition
        // iif(uye.aktif,'Açık','Kapalı')='Açık'.
        if (a == b) return;
        parts << u(expr) + QStringLiteral("='") + u(a ? yes : no) + QLatin1Char('\'');
    };
    pair(o.durum[0], o.durum[1], "iif(uye.vip,'Evet','Hayır')", "Evet", "Hayır");
    pair(o.durum[2], o.durum[3], "iif(uye.aktif,'Açık','Kapalı')", "Açık", "Kapalı");
    pair(o.durum[4], o.durum[5], "iif(uye.bloke,'Evet','Hayır')", "Evet", "Hayır");
    if (o.gender == 1) parts << u("iif(uye.bayan,'Bayan','Erkek')='Erkek'");
    if (o.gender == 2) parts << u("iif(uye.bayan,'Bayan','Erkek')='Bayan'");
    return parts.join(QStringLiteral(" and "));
}

Statement filtre(const Options& o)
{
    Statement s = searchCondition(o);
    if (o.kind != Debtors) return s;
    const QString status = uyeFiltreAl(o);
    if (status.isEmpty()) return s;
    // Without a search the status choice stands alone and must not begin with " and ", because
    // sqlYap puts the whole result in brackets after its own AND.
    if (s.sql.isEmpty()) s.sql = status;
    else s.sql += QStringLiteral(" and ") + status;
    return s;
}

std::array<QString, 3> durumCaptions(const Options& o)
{
    auto pick = [](bool a, bool b, const char* first, const char* second) {
        if (a == b) return u("Tümü Gösterilecek");
        return u(a ? first : second);
    };
    return {pick(o.durum[0], o.durum[1], "VIP Üyeler", "Normal Üyeler"),
            pick(o.durum[2], o.durum[3], "Üyeliği Açık Üyeler", "Üyeliği Kapalı Üyeler"),
            pick(o.durum[4], o.durum[5], "Üyeliği Bloke Üyeler", "Üyeliği Bloke Olmayan Üyeler")};
}

Statement sqlYap(const Options& o, bool filtrevar)
{
    Statement s;
    const Statement search = filtrevar ? filtre(o) : Statement{};
    auto addSearch = [&]() {
        if (search.sql.isEmpty()) return;
        s.sql += QStringLiteral(" AND (") + search.sql + QLatin1Char(')');
        s.params += search.params;
    };
    switch (o.kind) {
    case AllMembers:
    case Debtors:
        s.sql = QStringLiteral("SELECT ") + kColumns +
                QStringLiteral(", uye.borcu AS borcu, uye.isaretli AS isaretli FROM uye WHERE uye.silindi=FALSE");
        if (o.kind == Debtors) s.sql += QStringLiteral(" AND uye.borcu > 0");
        append(s, tSql(o));
        addSearch();
        break;
    // EXISTS stands here instead of a join with odunc, which would return a member with three open
    // loans three times.
    case Holders:
        // One row per member holding at least one copy; deleted members that still hold one are listed.
        s.sql = QStringLiteral("SELECT ") + kColumns +
                QStringLiteral(" FROM uye WHERE EXISTS (SELECT 1 FROM odunc WHERE odunc.uyeId = uye.id AND odunc.geldi=FALSE)");
        append(s, tSql(o));
        addSearch();
        break;
    case TopReaders: {
        // Returned loans, of deleted members, titles and copies too, lent and returned inside
        // the range, counted per member first; the member's own conditions apply to the counts.
        // A loan carries its copy's title (odunc.kitapId), so no copy is read per loan.
        Statement loans;
        // Every loan has a copy (kodlistId is NOT NULL), so the loans are counted by rows:
        // the lend-date index then holds every column read and no loan row is visited.
        loans.sql = QStringLiteral("SELECT odunc.uyeId AS uyeId, Count(*) AS kitapsay, Sum(kitap.sayfa) AS toplamsayfa "
                                   "FROM odunc INNER JOIN kitap ON kitap.id = odunc.kitapId WHERE odunc.geldi=TRUE");
        append(loans, turSql(o));
        // Kind 5 and invalid dates leave the period out. Both conditions must hold, so a loan lent
        // in January and returned in February belongs to neither month's list.
        if (o.periodKind >= 0 && o.periodKind <= 4 && o.periodStart.isValid() && o.periodEnd.isValid()) {
            // The unary plus keeps alinma from being looked up through an index, so the lend date
            // stays the search path.
            loans.sql += QStringLiteral(" AND odunc.verilis >= ? AND +odunc.alinma <= ?");
            loans.params << dbDate(o.periodStart) << dbDate(o.periodEnd);
        }
        // Grouped as the range gives the rows (through the lend date), never by a walk of every loan.
        loans.sql += QStringLiteral(" GROUP BY +odunc.uyeId");
        s.sql = QStringLiteral("SELECT ") + kColumns + QStringLiteral(", loans.kitapsay AS kitapsay, loans.toplamsayfa AS toplamsayfa "
                                                                   "FROM (") + loans.sql +
                QStringLiteral(") AS loans INNER JOIN uye ON uye.id = loans.uyeId WHERE 1=1");
        // The subquery's question marks come first in the text, so its values lead: types, then
        // the two dates, then classes and search text. WHERE 1=1 is there for the pieces added
        // below, which begin with AND.
        s.params = loans.params;
        append(s, tSql(o));
        addSearch();
        break;
    }
    default:
        // Returns before the order is added, so without a kind the text is truly empty; sqlBaglan
        // relies on that to tell no choice from a failed query.
        return {};
    }
    s.sql += orderBy(o);
    return s;
}

Statement parentSql(const Options& o)
{
    Statement s;
    s.sql = QStringLiteral("SELECT ifnull(uye.sinif,'') AS sinif, Count(*) AS Saysinif FROM uye WHERE uye.silindi=FALSE");
    append(s, tSql(o));
    // Members without a class and those with an empty one fall into one group, and spellings that
    // differ only in case share a group too.
    s.sql += QStringLiteral(" GROUP BY ifnull(uye.sinif,'') COLLATE TR_CI ORDER BY 1 COLLATE TR_CI");
    return s;
}

Statement heldBooksSql(qint64 memberId)
{
    return {QStringLiteral("SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, kitap.turu AS turu, "
                           "kitap.yazari AS yazari, kitap.yayinevi AS yayinevi, kitap.dolap AS dolap, kitap.adet AS adet "
                           "FROM odunc INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
                           "INNER JOIN kitap ON kitap.id = kodlist.kitapId WHERE odunc.uyeId = ? AND odunc.geldi=FALSE"),
            {memberId}};
}

QString searchField(int place)
{
    static const char* const fields[] = {"ad", "soyadi", "numara", "sinif"};
    return place >= 0 && place <= 3 ? QString::fromLatin1(fields[place]) : QString();
}

QString searchPattern(const QString& text, int criterion)
{
    const QString t = text.trimmed();
    switch (criterion) {
    // For "ali" the pattern is "ali%" under criterion 0 and plain "ali" under 2; an unknown
    // criterion counts as equals. Escaping is done before the wildcard is added, which has to stay
    // a wildcard.
    case 0: return likeEscape(t) + QLatin1Char('%');
    case 1: return likeContains(t);
    default: return likeEscape(t);
    }
}

bool narrows(const Options& o) { return !o.searchText.isEmpty() || !uyeFiltreAl(o).isEmpty(); }

void narrow(ResultSet& rs, const Options& o)
{
    // Starts from all fetched rows, so one search never narrows the result of the one before.
    rs.clearFilter();
    if (!narrows(o)) return;
    struct Test {
        int column;
        QString value;
    };
    std::vector<Test> tests;
    auto pair = [&](bool a, bool b, const char* column, const char* yes, const char* no) {
        if (a != b) tests.push_back({rs.columnIndex(QString::fromLatin1(column)), u(a ? yes : no)});
    };
    pair(o.durum[0], o.durum[1], "vipUye", "Evet", "Hayır");
    pair(o.durum[2], o.durum[3], "aktifUye", "Açık", "Kapalı");
    pair(o.durum[4], o.durum[5], "blokeUye", "Evet", "Hayır");
    if (o.gender != 0) tests.push_back({rs.columnIndex(QStringLiteral("cinsiyet")), o.gender == 1 ? u("Erkek") : u("Bayan")});
    const bool search = !o.searchText.isEmpty();
    const int searchColumn = rs.columnIndex(searchField(o.searchPlace));
    // Pattern and cell are both lowered by the Turkish rules, so the match ignores case.
    const QString pattern = trLower(searchPattern(o.searchText, o.criterion));
    rs.setRowFilter([&tests, search, searchColumn, pattern](const ResultSet::Row& row) {
        // All tests must hold. A column the result lacks has a negative index and rejects the row
        // instead of being read.
        for (const Test& t : tests)
            if (t.column < 0 || row[size_t(t.column)].toString() != t.value) return false;
        if (!search) return true;
        if (searchColumn < 0) return false;
        const QVariant v = row[size_t(searchColumn)];
        // A null cell fails even against the pattern "%".
        return !v.isNull() && likeMatchFolded(pattern, trLower(v.toString()));
    });
}

// Works on its own copy of the options and returns just the text. The form tried last can leave
// its filter on rs, so the caller has to narrow again with its final options.
QString readerSearchNumber(const QString& typed, ResultSet& rs, Options o)
{
    if (typed.trimmed().isEmpty()) return QStringLiteral("0");
    QStringList forms = memberNumberLookups(typed, true);
    // The old card code of a member given a card of the range names him no more: only the
    // text itself is searched for.
    if (Database* db = appDb(); db && forms.size() > 1 && isOldCardForm(forms.first())) {
        const std::optional<MemberNamed> named = memberNamedByForms(*db, forms);
        if (named && !named->id && memberHolder(*db, forms).value_or(0) > 0) forms = {forms.first()};
    }
    for (const QString& form : forms) {
        o.searchText = form;
        narrow(rs, o);
        if (rs.count() > 0) return form;
    }
    return forms.last();
}

} // namespace vk::memberlist
