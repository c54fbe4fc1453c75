/*
 * Builds the SQL for nine kinds of book list, along with their columns, titles and search and sort
 * names; nothing is run here. sqlCmd gives the list itself, printSQL the number of loans per class
 * and updateCmd the basket marks, and they share condition builders so that they speak of the same
 * rows. A Statement pairs SQL text with its parameters. Search words, classes and the loan limit
 * are bound to question marks, so pieces must be joined in the order in which their marks stand in
 * the text.
 */
#include "catalogue/BookListQueries.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"

namespace vk::booklist {

// Listed in the order of the kind numbers, like the tables in title and kolonsayisi; a new kind
// has to take the same place in each of them.
QStringList kindNames()
{
    return {QStringLiteral("Tüm Kitaplar"),
            QStringLiteral("Geciken Kitaplar"),
            QStringLiteral("Okunmuş Kitaplar(Ödünç Verilenler)"),
            QStringLiteral("En Fazla Okunan Kitaplar"),
            QStringLiteral("İade edilmemiş Kitaplar"),
            QStringLiteral("Kayıp Kitaplar Listesi"),
            QStringLiteral("Yıpranmış Kitaplar Listesi"),
            QStringLiteral("Silinen Kitaplar Listesi"),
            QStringLiteral("ISBN Listesi")};
}

// Kinds with one row per loan. They join the member table, which is why they can be limited by
// class and why their third search place is the class, not the book type.
bool isLoanList(int kind) { return kind == Overdue || kind == Read || kind == NotReturned; }

bool hasBasketColumn(int kind)
{
    return kind == AllBooks || kind == Overdue || kind == MostRead || kind == Lost || kind == Worn || kind == Isbn;
}

// The field names are those that sqlCmd selects, as column or alias, so a renamed alias has to be
// changed here too. An unknown kind has no columns.
QList<Column> columns(int kind)
{
    // The captions hold Turkish letters and need UTF-8; the field names are plain ASCII.
    auto c = [](const char* caption, const char* field, int w) {
        return Column{QString::fromUtf8(caption), QString::fromLatin1(field), w};
    };
    switch (kind) {
    case AllBooks:
    case Deleted:
    case Isbn:
        return {kind == Isbn ? c("ISBN", "isbn", 1500) : c("Barkod", "barkod", 1500),
                c("Kitap Adı", "adi", 4000), c("Yazarı", "yazari", 2000), c("Yayın Evi", "yayinevi", 2000),
                c("Bulunduğu Dolap", "dolap", 1400), c("Türü", "turu", 1000), c("Basım", "basim", 500),
                c("Adet", "adet", 500), c("Sepet", "isaretli", 700)};
    case Overdue:
    case Read:
    case NotReturned: {
        // The loan lists share one set of columns; the kind changes the caption of the second
        // date, the width of the class and whether a basket column is added at the end.
        QList<Column> cols{c("Barkod", "barkod", 1500), c("Kitap Adı", "adi", 4000), c("Yazarı", "yazari", 2000),
                           c("Veriliş Tarihi", "verilis", 1300),
                           kind == Read ? c("Geldiği Tarih", "gelecek", 800) : c("Geleceği Tarih", "gelecek", 800),
                           c("Sıra No", "kodnum", 800),
                           c("Sınıfı", "sinif", kind == Overdue ? 750 : (kind == Read ? 850 : 1000)),
                           c("Üye No", "numara", 800), c("Ödünç Alan Üye", "isim", 2650)};
        if (kind == Overdue) cols << c("Sepet", "isaretli", 700);
        return cols;
    }
    case MostRead:
        return {c("Barkod", "barkod", 1500), c("Kitap Adı", "adi", 4000), c("Yazarı", "yazari", 2000),
                c("Yayın Evi", "yayinevi", 2000), c("Dolap", "dolap", 1400), c("Türü", "turu", 1000),
                c("Okunma", "okunma", 750), c("Sepet", "isaretli", 700)};
    case Lost:
    case Worn:
        return {c("Barkod", "barkod", 1500), c("Sıra No", "kodnum", 850), c("Kitap Adı", "adi", 3700),
                c("Yazarı", "yazari", 2000), c("Türü", "turu", 1000), c("Bulunduğu Dolap", "dolap", 1400),
                c("Yayın Evi", "yayinevi", kind == Lost ? 1000 : 500), c("Sepet", "isaretli", 700)};
    default:
        return {};
    }
}

QString title(int kind)
{
    static const char* const words[] = {"Kitap", "Gecikme", "Okunan Kitaplar", "En Fazla Okunan Kitaplar",
                                        "İade Edilmeyen Kitaplar", "Kayıp Kitaplar", "Yıpranmış Kitaplar",
                                        "Silinen Kitaplar", "ISBN"};
    // Keeps the index inside the table: kind 1 gives "Gecikme Listesi", while -1 or 9 falls back
    // to the general title.
    if (kind < 0 || kind > 8) return QStringLiteral("Kitap Listesi");
    return QString::fromUtf8(words[kind]) + QStringLiteral(" Listesi");
}

// An unknown kind gives 0, which adresleme takes as no range.
int kolonsayisi(int kind)
{
    static const int counts[] = {9, 10, 10, 8, 10, 9, 8, 9, 9};
    return kind >= 0 && kind <= 8 ? counts[kind] : 0;
}

// Gives a range of cells in the first row, one letter per column: a count of 9 ends at the ninth
// letter and gives a1:i1, a count of 10 gives a1:j1.
QString adresleme(int kind)
{
    const int n = kolonsayisi(kind);
    if (n < 1) return {};
    // The string has 14 letters, so a kind with more columns would need a longer one.
    return QStringLiteral("a1:") + QStringLiteral("abcdefghijklmn").at(n - 1) + QLatin1Char('1');
}

namespace {

// Shared by the loan lists and their class counts. The inner joins drop a loan that lacks its
// member, copy or title. The space at the end is needed, since WHERE is added straight after it.
const QString kLoanFrom = QStringLiteral(
    "FROM uye INNER JOIN odunc ON uye.id = odunc.uyeId "
    "INNER JOIN kodlist ON kodlist.id = odunc.kodlistId "
    "INNER JOIN kitap ON kitap.id = kodlist.kitapId ");

// A null operand makes a whole SQL concatenation null, so without ifnull a member with no surname
// would have no name at all. The outer brackets let the COLLATE in sortExpression apply to the
// full name and not to its last part.
const QString kMemberName = QStringLiteral("(ifnull(uye.ad,'') || ' ' || ifnull(uye.soyadi,''))");

// The first field is the barcode or the ISBN. The names go without a table, as these lists read
// kitap alone.
QString titleFields(const QString& first)
{
    return QStringLiteral("select id,") + first + QStringLiteral(",adi,yazari,yayinevi,dolap,turu,basim,adet,isaretli");
}

// Each piece starts with "and", so the text before it must already have a WHERE condition. Ticks
// narrow the list together: with two set, a book has to meet both.
QString bookOptions(const Options& o)
{
    QString s;
    if (o.chkOdunc) s += QStringLiteral(" and sabit=TRUE");
    if (o.chkFotokopi) s += QStringLiteral(" and fotokopi=TRUE");
    if (o.ChkVIP) s += QStringLiteral(" and vip=TRUE");
    return s;
}

// Names the column with its table, because the loan lists join several. An unknown place gives an
// empty name, and filtre then leaves the search out.
QString searchColumnSql(int kind, int place)
{
    switch (place) {
    case 0: return QStringLiteral("kitap.adi");
    case 1: return QStringLiteral("kitap.yazari");
    case 2: return isLoanList(kind) ? QStringLiteral("uye.sinif") : QStringLiteral("kitap.turu");
    case 3: return QStringLiteral("kitap.dolap");
    default: return {};
    }
}

// Both end dates belong to the period. The text starts with AND, so it can only follow a
// condition.
QString periodSql(const Options& o)
{
    return QStringLiteral(" AND odunc.verilis >= ") + sqlDate(o.periodStart) + QStringLiteral(" AND odunc.verilis <= ") +
           sqlDate(o.periodEnd);
}

// Without a period kind from 0 to 4 and a valid start date, the loans are not limited by date.
bool periodApplies(const Options& o) { return o.periodKind >= 0 && o.periodKind <= 4 && o.periodStart.isValid(); }

// Text and parameters grow together; adding the text alone would shift later values to the wrong
// question marks.
void append(Statement& s, const Statement& piece)
{
    s.sql += piece.sql;
    s.params += piece.params;
}

} // namespace

// The bare field names for the same places as in searchColumnSql, so the two switches have to
// agree.
QString searchField(int kind, int place)
{
    switch (place) {
    case 0: return QStringLiteral("adi");
    case 1: return QStringLiteral("yazari");
    case 2: return isLoanList(kind) ? QStringLiteral("sinif") : QStringLiteral("turu");
    case 3: return QStringLiteral("dolap");
    default: return {};
    }
}

// Makes the LIKE pattern from the trimmed text. For "roman", criterion 0 gives "roman%", which
// finds values that begin with it; 1 is left to likeContains; any other adds no wildcard, so the
// whole value has to match.
QString searchPattern(const QString& text, int criterion)
{
    const QString t = text.trimmed();
    switch (criterion) {
    case 0: return likeEscape(t) + QLatin1Char('%');
    case 1: return likeContains(t);
    default: return likeEscape(t);
    }
}

QString sortExpression(const QString& field)
{
    if (field.isEmpty()) return QStringLiteral(" barkod");
    // Named with its table, since odunc has a column of this name too. In columns only the loan
    // kinds carry the field, and those join kodlist.
    if (field == QLatin1String("gelecek")) return QStringLiteral("kodlist.gelecek");
    // The name is built by concatenation, which has no collation of its own.
    if (field == QLatin1String("isim")) return kMemberName + QStringLiteral(" COLLATE TR_CI");
    return field;
}

// Limits a loan list to the ticked classes. No class ticked means no condition, not an empty list.
// The text starts with AND, so it goes after a WHERE condition.
Statement tSql(const Options& o)
{
    Statement s;
    if (!isLoanList(o.kind) || o.classes.isEmpty()) return s;
    // A member without a class is ticked under the empty text.
    // Compared as the class list groups the classes: Turkish, without regard to case.
    s.sql = QStringLiteral(" AND ifnull(uye.sinif,'') COLLATE TR_CI IN (");
    // A bound value cannot stand for a list, so each class gets its own mark: two classes give IN
    // (?,?) and two parameters in the same order.
    for (int i = 0; i < o.classes.size(); ++i) {
        s.sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        s.params << o.classes[i];
    }
    s.sql += QLatin1Char(')');
    return s;
}

// Gives the search condition without AND or WHERE in front, since the caller knows which one fits;
// an empty sql means no search. For Overdue, place 2, the text 9A and criterion 0, the result is
// uye.sinif LIKE ? with the parameter 9A%.
Statement filtre(const Options& o)
{
    Statement s;
    if (o.searchText.isEmpty()) return s;
    const QString column = searchColumnSql(o.kind, o.searchPlace);
    if (column.isEmpty()) return s;
    s.sql = column + QStringLiteral(" LIKE ?");
    s.params << searchPattern(o.searchText, o.criterion);
    return s;
}

// Puts the statement together in a fixed sequence: the select with its own conditions, the search,
// the grouping if there is one, then the order. With filtrevar false the search text is left out
// even when there is one.
Statement sqlCmd(const Options& o, bool filtrevar)
{
    Statement s;
    QString groupBy;       // grouped kinds: the search condition goes before it
    bool hasWhere = false;
    switch (o.kind) {
    case AllBooks:
        s.sql = titleFields(QStringLiteral("barkod")) + QStringLiteral(" from kitap where silindi=FALSE ") + bookOptions(o);
        break;
    case Overdue:
        // The date must lie before today, so a copy due today is not yet late. The join pairs a
        // copy with each of its loans, and geldi=FALSE drops the returned ones.
        s.sql = QStringLiteral(
                    "SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, kitap.yazari AS yazari, "
                    "odunc.verilis AS verilis, kodlist.gelecek AS gelecek, kodlist.kodnum AS kodnum, uye.sinif AS sinif, "
                    "uye.numara AS numara, ") +
                kMemberName + QStringLiteral(" AS isim, kitap.isaretli AS isaretli ") + kLoanFrom +
                QStringLiteral("WHERE kodlist.gelecek < ") + sqlDate(o.today) +
                QStringLiteral(" AND kodlist.odunc=TRUE AND odunc.geldi=FALSE");
        // The classes stand before the search in the text, so their parameters have to be added
        // first.
        append(s, tSql(o));
        break;
    case Read:
        // There is no test of geldi here, so returned loans of a copy are listed beside its open
        // one.
        s.sql = QStringLiteral(
                    "SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, kitap.yazari AS yazari, "
                    "odunc.verilis AS verilis, kodlist.gelecek AS gelecek, kodlist.kodnum AS kodnum, uye.sinif AS sinif, "
                    "uye.numara AS numara, ") +
                kMemberName + QStringLiteral(" AS isim ") + kLoanFrom + QStringLiteral("WHERE kodlist.odunc=TRUE");
        append(s, tSql(o));
        if (periodApplies(o)) s.sql += periodSql(o);
        break;
    case MostRead:
        // The loans are counted per title on ids alone: a loan carries its copy's title
        // (odunc.kitapId, kept by the database), so the period's loans are read from one
        // index without a copy per loan; a loan without a copy has no title and counts for
        // none. Only then are the counted titles joined. Walking the titles first lets the
        // sort column's index give the order, so no Turkish comparison runs per row.
        s.sql = QStringLiteral(
            "SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, kitap.yazari AS yazari, "
            "kitap.yayinevi AS yayinevi, kitap.dolap AS dolap, kitap.turu AS turu, okuma.okunma AS okunma, "
            "kitap.isaretli AS isaretli "
            "FROM kitap CROSS JOIN (SELECT odunc.kitapId AS kitapId, Count(*) AS okunma FROM odunc ");
        // The period belongs inside the subquery, where the loans are counted; a title with none
        // in the period forms no group and drops out at the join.
        if (periodApplies(o))
            s.sql += QStringLiteral("WHERE odunc.verilis >= ") + sqlDate(o.periodStart) +
                     QStringLiteral(" AND odunc.verilis <= ") + sqlDate(o.periodEnd) + QLatin1Char(' ');
        s.sql += QStringLiteral("GROUP BY odunc.kitapId");
        // The limit works on the count, not on the number of rows: with 5, a title lent five times
        // stays and one lent six times goes. Zero or less sets no limit.
        if (o.limitOn && o.limit > 0) {
            s.sql += QStringLiteral(" HAVING Count(*) <= ?");
            s.params << o.limit;
        }
        // The outer select ends without a WHERE, so a search has to open one further down.
        s.sql += QStringLiteral(") AS okuma ON okuma.kitapId = kitap.id ");
        break;
    case NotReturned:
        // The due date comes from the loan and is not compared with today, so loans not yet due
        // are listed too. Deleted members, titles and copies are left out.
        s.sql = QStringLiteral(
                    "SELECT kitap.id AS id, kitap.barkod AS barkod, kitap.adi AS adi, kitap.yazari AS yazari, "
                    "odunc.verilis AS verilis, odunc.gelecek AS gelecek, kodlist.kodnum AS kodnum, uye.sinif AS sinif, "
                    "uye.numara AS numara, ") +
                kMemberName + QStringLiteral(" AS isim ") + kLoanFrom +
                QStringLiteral("WHERE kodlist.odunc=TRUE AND odunc.geldi=FALSE AND uye.silindi=FALSE "
                               "AND kitap.silindi=FALSE AND kodlist.silindi=FALSE");
        append(s, tSql(o));
        break;
    case Lost:
    case Worn: {
        // The copy's flags are fixed by the WHERE clause; with the title's columns
        // depending on its id, the groups are those of title and copy number.
        const QString flag = o.kind == Lost ? QStringLiteral("kayip") : QStringLiteral("yipranmis");
        s.sql = QStringLiteral(
                    "SELECT kitap.id AS id, kitap.barkod AS barkod, kodlist.kodnum AS kodnum, kitap.adi AS adi, "
                    "kitap.yazari AS yazari, kitap.turu AS turu, kitap.dolap AS dolap, kitap.yayinevi AS yayinevi, "
                    "kitap.isaretli AS isaretli "
                    "FROM kitap INNER JOIN kodlist ON kitap.id = kodlist.kitapId WHERE kodlist.") +
                flag + QStringLiteral("=TRUE AND kodlist.silindi=FALSE ");
        groupBy = QStringLiteral(" GROUP BY kitap.id, kodlist.kodnum ");
        hasWhere = true;
        break;
    }
    case Deleted:
        // The ticks of bookOptions are not applied here or to Isbn; among the lists only AllBooks
        // takes them.
        s.sql = titleFields(QStringLiteral("barkod")) + QStringLiteral(" from kitap where silindi=TRUE ");
        break;
    case Isbn:
        s.sql = titleFields(QStringLiteral("isbn")) + QStringLiteral(" from kitap where silindi=FALSE ");
        break;
    default:
        // Returns before the order is added, so an unknown kind gives an empty text and not half a
        // statement.
        return {};
    }

    const Statement search = filtrevar ? filtre(o) : Statement{};
    if (!groupBy.isEmpty()) {
        if (!search.sql.isEmpty()) {
            s.sql += (hasWhere ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + search.sql + QLatin1Char(' ');
            s.params += search.params;
        }
        s.sql += groupBy;
    } else if (o.kind == MostRead) {
        // The limit's parameter is already in the list, as its mark stands in the subquery ahead
        // of this one.
        if (!search.sql.isEmpty()) {
            s.sql += QStringLiteral(" WHERE ") + search.sql;
            s.params += search.params;
        }
    } else if (!search.sql.isEmpty()) {
        // The remaining kinds already have a WHERE clause at this point, so AND fits.
        s.sql += QStringLiteral(" AND ") + search.sql;
        s.params += search.params;
    }
    const QString direction = o.ascending ? QStringLiteral(" Asc") : QStringLiteral(" desc");
    // A direction applies to its own sort term alone, so terms added after this one need theirs.
    // Field adi in descending order gives "order by adi desc".
    s.sql += QStringLiteral(" order by ") + sortExpression(o.sortField) + direction;
    // Ties follow the titles' order in the list's direction, as a sort of the grouped
    // rows gave them; an index on the sort column gives that order without a sort.
    if (o.kind == MostRead) s.sql += QStringLiteral(", kitap.id") + direction;
    // Loans that tie come copy by copy, a copy's open loan before its returned ones, then
    // in the order they were entered, whatever index reads them.
    if (o.kind == Read) s.sql += QStringLiteral(", kodlist.id, odunc.geldi, odunc.id");
    return s;
}

// Counts the loans per class for the loan lists; other kinds get an empty statement. The
// conditions repeat those of sqlCmd, so a change to a kind's rows has to be made in both. The
// search applies whenever there is a text, as there is no filtrevar here.
Statement printSQL(const Options& o)
{
    Statement s;
    if (!isLoanList(o.kind)) return s;
    // Members without a class form one group (as in the class list), counted by their rows.
    s.sql = QStringLiteral("SELECT ifnull(uye.sinif,'') AS sinif, Count(*) AS Saysinif ") + kLoanFrom +
            QStringLiteral("WHERE ");
    switch (o.kind) {
    case Overdue:
        s.sql += QStringLiteral("kodlist.gelecek < ") + sqlDate(o.today) +
                 QStringLiteral(" AND kodlist.odunc=TRUE AND odunc.geldi=FALSE");
        break;
    case Read:
        s.sql += QStringLiteral("kodlist.odunc=TRUE");
        if (periodApplies(o)) s.sql += periodSql(o);
        break;
    // Only NotReturned gets here, because isLoanList has turned the other kinds away above.
    default:
        s.sql += QStringLiteral("kodlist.odunc=TRUE AND odunc.geldi=FALSE AND uye.silindi=FALSE "
                                "AND kitap.silindi=FALSE AND kodlist.silindi=FALSE");
        break;
    }
    append(s, tSql(o));
    const Statement search = filtre(o);
    if (!search.sql.isEmpty()) {
        s.sql += QStringLiteral(" AND ") + search.sql;
        s.params += search.params;
    }
    // Spellings of a class that differ only in case fall into one group, matching the comparison
    // in tSql, and are counted together under one of them.
    s.sql += QStringLiteral(" GROUP BY ifnull(uye.sinif,'') COLLATE TR_CI");
    return s;
}

// Sets or clears the basket mark in one go on the books that sqlCmd lists for AllBooks with the
// same options and filtrevar. Other kinds get an empty statement, so the caller has to expect an
// empty text.
Statement updateCmd(const Options& o, bool filtrevar, bool isaretle)
{
    Statement s;
    if (o.kind != AllBooks) return s;
    s.sql = QStringLiteral("update kitap set isaretli=") + (isaretle ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) +
            QStringLiteral(" where silindi=FALSE ") + bookOptions(o);
    // Without the search the marks go to each undeleted book that meets the ticks, so filtrevar
    // has to be the value the list was built with.
    const Statement search = filtrevar ? filtre(o) : Statement{};
    if (!search.sql.isEmpty()) {
        s.sql += QStringLiteral(" and ") + search.sql;
        s.params += search.params;
    }
    return s;
}

} // namespace vk::booklist
