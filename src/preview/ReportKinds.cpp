/*
 * Turns a preview request into a printable report by looking its kind up in a fixed table and
 * filling the layout named there. The table gives the layout, the paper orientation and whether
 * the kind is a report at all; page kinds have no layout and produce no report. A builder
 * registered for a layout is tried before the built-in choices, which set captions and bind fields
 * to controls by name, then hand layout and data to a Report. Card reports take their texts from
 * the request or from one database row and print them as captions without data rows. The
 * orientation from the table is written last, so it must be in place before the preview paginates.
 */
#include "preview/ReportKinds.h"
#include "preview/Layouts.h"
#include "preview/MemberListReports.h"
#include "shared/Db.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include <QHash>

namespace vk {

namespace {
// Literals with Turkish letters go through here because QLatin1String would read each byte of a
// UTF-8 sequence as a character of its own, and comparisons and printed texts would come out
// wrong.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

using O = Orientation;
using T = ReportKindInfo::Type;
} // namespace

const std::vector<ReportKindInfo>& reportKinds()
{
    // Several kinds may share a layout: "Ek1" and "Ek1_2" both print with rprEk1, and the
    // functions below tell them apart by the kind text. The preview treats a SamplePage as a
    // single page without paging, while a PagedPage keeps its page count and is told which pages
    // were printed.
    static const std::vector<ReportKindInfo> kinds{
        {"Odunc Kitaplar", "rprOduncKitap", O::Landscape, T::Report},
        {"Kitap Teslim", "rprOduncKitap", O::Landscape, T::Report},
        {"Kitap Alanlar", "rprOduncUye", O::Landscape, T::Report},
        {"Kasa", "rprUser", O::PrinterDefault, T::Report},
        {"Kasa2", "rprUser", O::PrinterDefault, T::Report},
        {"Raporlama", "rprRaporlar", O::Landscape, T::Report},
        {"Kitap Künyesi", "rprKitapKunye", O::PrinterDefault, T::Report},
        {"Üye Künyesi", "rprKunyeUye", O::Landscape, T::Report},
        {"Kitap Listesi", "rprKitapList", O::Landscape, T::Report},
        {"Kitap Listesi2", "rprKitapList2", O::Landscape, T::Report},
        {"Grup Üye Kitap Listesi", "rprGrpKitapList", O::Landscape, T::Report},
        {"Grup Üye Listesi", "rprGrpUye", O::Landscape, T::Report},
        {"Grup Borçlu Üye Listesi", "rprGrpBorcluUye", O::Landscape, T::Report},
        {"Üye", "rprUyeList", O::Landscape, T::Report},
        {"Borçlu Üye", "rprUyeList", O::Landscape, T::Report},
        {"Okuyanlar", "rprOkuma", O::Landscape, T::Report},
        {"Ek1", "rprEk1", O::PrinterDefault, T::Report},
        {"Ek1_2", "rprEk1", O::PrinterDefault, T::Report},
        {"Ek5", "rprEk5", O::PrinterDefault, T::Report},
        {"Ek5_2", "rprEk5", O::PrinterDefault, T::Report},
        {"Istatistik", "rprIstatistik", O::PrinterDefault, T::Report},
        {"KitapIstatistik", "rprIstatistikSayi", O::PrinterDefault, T::Report},
        {"UyeIstatistik", "rprIstatistikSayi", O::PrinterDefault, T::Report},
        {"barkodOnizle", "", O::PrinterDefault, T::SamplePage},
        {"barkodOnizleUye", "", O::PrinterDefault, T::SamplePage},
        {"barkodBaskiOnizle", "", O::PrinterDefault, T::PagedPage},
        {"barkodBaskiOnizleUye", "", O::PrinterDefault, T::PagedPage},
        {"KimlikAyarOnizle", "", O::PrinterDefault, T::SamplePage},
        {"KimlikKartOnizle", "", O::PrinterDefault, T::PagedPage},
    };
    return kinds;
}

// Scans the table from the top and compares case-sensitively. The pointer leads into the static
// table, so it stays valid after the call and the caller must not delete it.
const ReportKindInfo* findReportKind(const QString& kind)
{
    for (const auto& k : reportKinds())
        if (kind == QString::fromUtf8(k.kind)) return &k;
    return nullptr;
}

QString bookOptionSentence(bool notForLoan, bool noCopy, bool vipOnly)
{
    // Each option takes a bit of its own, so every combination has a distinct number from 0 to 7.
    // For example, notForLoan with vipOnly gives 4 | 1 = 5, the sentence naming both; no option
    // gives 0 and an empty text.
    const int key = (notForLoan ? 4 : 0) | (noCopy ? 2 : 0) | (vipOnly ? 1 : 0);
    switch (key) {
    case 4: return s("Sadece Ödünç verilemez kitaplar göteriliyor");
    case 2: return s("Sadece Fotokopi için verilemez kitaplar göteriliyor");
    case 1: return s("Sadece VIP üyeleri alabileceği kitaplar göteriliyor");
    case 3: return s("Sadece VIP üyeleri alabileceği kitaplar ve Fotokopi için verilemez kitaplar göteriliyor");
    case 5: return s("Sadece VIP üyeleri alabileceği kitaplar ve Ödünç verilemez kitaplar göteriliyor");
    case 6: return s("Sadece Fotokopi ve Ödünç verilemez kitaplar göteriliyor");
    case 7: return s("Fotokopi ve Ödünç verilemez kitaplar ile VIP üyelerin alabileceği kitaplar göteriliyor");
    default: return {};
    }
}

namespace {

// With n = 12 this gives "Toplam 12 adet kayıt listelendi". Callers pass the number of rows, not a
// sum of copies.
QString countLine(qsizetype n) { return QStringLiteral("Toplam ") + QString::number(n) + QStringLiteral(" adet kayıt listelendi"); }

// Fills the ungrouped half of ReportData; grouped stays false. The values are copied, so the
// report does not depend on the request object after it is built.
ReportData plainData(const ReportRequest& r)
{
    ReportData d;
    d.fields = r.fields;
    d.rows = r.rows;
    return d;
}

ReportData groupedData(const ReportRequest& r)
{
    ReportData d;
    d.grouped = true;
    d.fields = r.fields;
    d.parentFields = {QStringLiteral("sinif"), QStringLiteral("Saysinif")};
    // The counts match the groups by position. A missing or short list is allowed: with two counts
    // for three groups, the third group prints the number of its own rows instead.
    const QVariantList counts = r.params.value(QStringLiteral("Saysinif")).toList();
    for (int i = 0; i < r.groups.size(); ++i) {
        ReportData::Group g;
        g.values = {r.groups[i].caption, i < counts.size() ? counts[i].toString() : QString::number(r.groups[i].rows.size())};
        g.rows = r.groups[i].rows;
        d.groups << g;
    }
    return d;
}

// Binds a text box or sum to a data field. The lookup ignores letter case, and a control the
// layout lacks is skipped silently, so a misspelt name shows up only as an unchanged control on
// the page.
void setField(ReportLayout& lay, const char* section, const char* control, const QString& field)
{
    if (ReportControl* c = lay.control(QString::fromUtf8(section), QString::fromUtf8(control))) c->field = field;
}

// Same lookup and same silent skip as setField. The text may carry the caption codes, which are
// expanded when a page is drawn.
void setCaption(ReportLayout& lay, const char* section, const char* control, const QString& caption)
{
    if (ReportControl* c = lay.control(QString::fromUtf8(section), QString::fromUtf8(control))) c->caption = caption;
}

// Control numbers start at 1 while the list starts at 0: fields[0] goes to txtAlan1 and fields[6]
// to txtAlan7. The order of the list therefore decides which box shows which field.
void setFields(ReportLayout& lay, const char* section, const QStringList& fields)
{
    for (int i = 0; i < fields.size(); ++i)
        setField(lay, section, QStringLiteral("txtAlan%1").arg(i + 1).toUtf8().constData(), fields[i]);
}

// Serves the three kinds printed with rprOduncUye and rprOduncKitap. The two layouts put their
// fields in different orders, so each has its own list. The request's title is not used here.
std::unique_ptr<Report> todayReport(const QString& kind, const ReportRequest& r)
{
    if (kind == QLatin1String("Kitap Alanlar")) {
        ReportLayout lay = rprOduncUye();
        setFields(lay, "Section1", {QStringLiteral("numara"), QStringLiteral("isim"), QStringLiteral("sinif"), QStringLiteral("adi"),
                                    QStringLiteral("yazari"), QStringLiteral("dolap"), QStringLiteral("kodnum")});
        return std::make_unique<Report>(std::move(lay), plainData(r));
    }
    ReportLayout lay = rprOduncKitap();
    setFields(lay, "Section1", {QStringLiteral("adi"), QStringLiteral("yazari"), QStringLiteral("dolap"), QStringLiteral("gelecek"),
                                QStringLiteral("kodnum"), QStringLiteral("numara"), QStringLiteral("isim")});
    setCaption(lay, "Section4", "lblBaslik",
               kind == QLatin1String("Odunc Kitaplar") ? s("Ödünç Kitap Listesi") : s("Teslim Alınan Kitap Listesi"));
    setCaption(lay, "Section5", "lblKayit", countLine(r.rows.size()));
    return std::make_unique<Report>(std::move(lay), plainData(r));
}

// The headings and fields of the seven columns of the book list by its kind.
void bookListColumns(ReportLayout& lay, int listKind)
{
    // The last column depends on the list: copies by default, times read for kind 3, and the
    // running number for kinds 5 and 6. Heading and field must change together, or a column would
    // print values under the wrong title.
    QString last = s("Adet"), lastField = QStringLiteral("adet");
    if (listKind == 3) { last = s("Okunma"); lastField = QStringLiteral("okunma"); }
    if (listKind == 5 || listKind == 6) { last = s("Sıra No"); lastField = QStringLiteral("kodnum"); }
    const bool isbn = listKind == 8;
    const QStringList headings{isbn ? s("ISBN") : s("Barkod"), s("Kitap Adı"), s("Kitap Türü"), s("Yazarı"),
                               s("Yayınevi"), s("Bulunduğu Dolap"), last};
    const QStringList fields{isbn ? QStringLiteral("isbn") : QStringLiteral("barkod"), QStringLiteral("adi"), QStringLiteral("turu"),
                             QStringLiteral("yazari"), QStringLiteral("yayinevi"), QStringLiteral("dolap"), lastField};
    // Column 1 is the seventh control pair, columns 2 to 7 the first six.
    static const char* const order[7] = {"7", "1", "2", "3", "4", "5", "6"};
    // Column i takes the pair numbered order[i]. For kind 3, i = 6 picks pair "6", so lblAlan6
    // reads "Okunma" and txtAlan6 prints okunma, while i = 0 fills pair "7" with the barcode.
    for (int i = 0; i < 7; ++i) {
        setCaption(lay, "Section2", QByteArray(QByteArray("lblAlan") + order[i]).constData(), headings[i]);
        setField(lay, "Section1", QByteArray(QByteArray("txtAlan") + order[i]).constData(), fields[i]);
    }
}

std::unique_ptr<Report> bookListReport(const ReportRequest& r)
{
    // A request without listKind converts to 0 and so prints as the all-books list, with its sum
    // and option sentence.
    const int listKind = r.params.value(QStringLiteral("listKind")).toInt();
    ReportLayout lay = rprKitapList();
    // The ISBN list has a title of its own, whatever list the window showed before.
    setCaption(lay, "Section4", "lblBaslik", listKind == 8 ? s("ISBN Listesi") : r.title);
    bookListColumns(lay, listKind);
    // The total of adet is shown for kind 0, where the last column prints that same field. The
    // other kinds leave these controls as the layout defines them.
    if (listKind == 0) {
        ReportControl* sum = lay.control(QStringLiteral("Section5"), QStringLiteral("Function1"));
        sum->field = QStringLiteral("adet");
        sum->visible = true;
        lay.control(QStringLiteral("Section5"), QStringLiteral("lblTekil"))->visible = true;
        setCaption(lay, "Section3", "Label1",
                   bookOptionSentence(r.params.value(QStringLiteral("chkOdunc")).toBool(),
                                      r.params.value(QStringLiteral("chkFotokopi")).toBool(),
                                      r.params.value(QStringLiteral("ChkVIP")).toBool()));
    }
    // %d and %t stay as codes in the caption and print the report's own stamp, so all pages show
    // the same moment even when drawn later.
    setCaption(lay, "Section5", "lblKayit", countLine(r.rows.size()) + QStringLiteral("-%d %t"));
    return std::make_unique<Report>(std::move(lay), plainData(r));
}

// Sets just the title and the count; the columns keep the fields that the layout itself names, so
// the request's field names have to match those.
std::unique_ptr<Report> loanListReport(const ReportRequest& r)
{
    ReportLayout lay = rprKitapList2();
    setCaption(lay, "Section4", "lblBaslik", r.title);
    setCaption(lay, "Section5", "lblKayit", countLine(r.rows.size()));
    return std::make_unique<Report>(std::move(lay), plainData(r));
}

// Serves the three layouts whose names begin with rprGrp. All of them get groupedData; they differ
// in the names of the title's section and in the footer text.
std::unique_ptr<Report> groupedReport(const QString& kind, const ReportRequest& r)
{
    if (kind == s("Grup Üye Kitap Listesi")) {
        ReportLayout lay = rprGrpKitapList();
        setCaption(lay, "secPBaslik", "lblBaslik", r.title);
        return std::make_unique<Report>(std::move(lay), groupedData(r));
    }
    ReportLayout lay = kind == s("Grup Borçlu Üye Listesi") ? rprGrpBorcluUye() : rprGrpUye();
    // A groupLabel in the request wins over the configured word, even when it is empty. The word
    // "Sınıf", for instance, gives the footer "Toplam Sınıf Mevcudu:".
    const QString word = r.params.contains(QStringLiteral("groupLabel")) ? r.params.value(QStringLiteral("groupLabel")).toString()
                                                                         : groupLabel();
    setCaption(lay, "cmdUyeSQL_Footer", "lblBilgi", QStringLiteral("Toplam ") + word + QStringLiteral(" Mevcudu:"));
    setCaption(lay, "section4", "lblBaslik", r.title);
    return std::make_unique<Report>(std::move(lay), groupedData(r));
}

// One row of a table by its id, as texts by column name (a Null reads as empty);
// empty when there is no such row. Deleted rows are found as well.
QVariantMap rowById(const char* table, const QVariant& id)
{
    QVariantMap values;
    Database* db = appDb();
    // No database or no id gives an empty map, which the card functions print as labels without
    // values.
    if (!db || !id.isValid()) return values;
    // A placeholder can stand for a value but not for a table name, so the name is joined into the
    // text. Callers must pass a fixed literal there, as both do, and leave data to the bound id.
    const ResultSet rs = db->query(QStringLiteral("select * from ") + QLatin1String(table) + QStringLiteral(" where id=?"), {id});
    if (rs.count() != 1) return values;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QVariant v = rs.at(0, c);
        values.insert(rs.columnName(c), v.isNull() ? QString() : v.toString());
    }
    return values;
}

// The order of the keys is their priority, and a key counts once it is present, even if its value
// is empty. With no key found the result is an invalid QVariant, which rowById answers with an
// empty map.
QVariant firstOf(const QVariantMap& params, std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (params.contains(QLatin1String(k))) return params.value(QLatin1String(k));
    return {};
}

std::unique_ptr<Report> memberCard(const QString& kind, const ReportRequest& r)
{
    // Typed boxes of the entry window when the request carries them, else the stored member.
    static const char* const boxes[6] = {"txtSoyadi", "txtAdi", "cmbSinif", "txtNumara", "txtTelefon", "txtAdres"};
    // These three arrays run in parallel with boxes: index i names the same item as entry box,
    // database column and label. A new item needs an entry at the same place in each, and a higher
    // loop limit.
    static const char* const columns[6] = {"soyadi", "ad", "sinif", "numara", "telefon", "adres"};
    static const char* const labels[6] = {"lblSoyad", "lblAdi", "lblSinif", "lblNumara", "lblTelefon", "lblAdres"};
    // "Ek1" uses the typed texts once txtSoyadi is present, even if it is empty. "Ek1_2", or an
    // "Ek1" without that box, reads the stored member.
    const bool typed = kind == QLatin1String("Ek1") && r.params.contains(QLatin1String(boxes[0]));
    const QVariantMap member = typed ? QVariantMap() : rowById("uye", firstOf(r.params, {"uyeId", "id"}));
    ReportLayout lay = rprEk1();
    for (int i = 0; i < 6; ++i) {
        const QString v = typed ? r.params.value(QLatin1String(boxes[i])).toString() : member.value(QLatin1String(columns[i])).toString();
        setCaption(lay, "Section2", labels[i], QStringLiteral(":") + v);
    }
    const QVariant pledge = r.params.value(QStringLiteral("txtEk1"));
    // Presence decides, not content: a pledge sent as an empty text prints empty, and the stored
    // setting is used when the request has none.
    setCaption(lay, "Section2", "lblBilgi", pledge.isValid() ? pledge.toString() : liveSettings().txtEk1);
    return std::make_unique<Report>(std::move(lay), ReportData());
}

// Works like memberCard, except that "Ek5" takes the typed boxes without checking for them, so a
// missing box prints its prefix alone. "Ek5_2" reads the stored book, preferring id over kitapId.
std::unique_ptr<Report> bookCard(const QString& kind, const ReportRequest& r)
{
    static const char* const boxes[4] = {"txtKitapAdi", "txtBarkod", "txtDno", "cmbYazar"};
    static const char* const columns[4] = {"adi", "barkod", "demirbas", "yazari"};
    static const char* const labels[4] = {"lblAdi", "lblKitapNo", "lblDNo", "lblYazar"};
    static const char* const prefixes[4] = {" Kitap Adı:", " Kitap No:", " Demirbaş No:", " Yazarı:"};
    const bool typed = kind == QLatin1String("Ek5");
    const QVariantMap book = typed ? QVariantMap() : rowById("kitap", firstOf(r.params, {"id", "kitapId"}));
    ReportLayout lay = rprEk5();
    const QVariant kurum = r.params.value(QStringLiteral("kurum"));
    // The institution name stands on the first line and the word for its library on the second; a
    // name sent with the request replaces the stored one.
    setCaption(lay, "Section2", "lblDerediror",
               (kurum.isValid() ? kurum.toString() : liveSettings().txtAyar[0]) + QStringLiteral("\r\n") + s("Kütüphanesi"));
    for (int i = 0; i < 4; ++i) {
        const QString v = typed ? r.params.value(QLatin1String(boxes[i])).toString() : book.value(QLatin1String(columns[i])).toString();
        setCaption(lay, "Section2", labels[i], s(prefixes[i]) + v);
    }
    return std::make_unique<Report>(std::move(lay), ReportData());
}

// A static inside a function is created on first use, so a builder can be registered from another
// file's start-up code without depending on the order in which files are initialised.
QHash<QString, ReportBuilder>& builders()
{
    static QHash<QString, ReportBuilder> b;
    return b;
}

} // namespace

// Keyed by layout, not by kind: a builder for rprUyeList serves both "Üye" and "Borçlu Üye".
// Registering again replaces the earlier builder, and an empty function removes it, which brings
// back the built-in choice.
void setReportBuilder(const QString& layout, ReportBuilder builder)
{
    if (builder) builders().insert(layout, std::move(builder));
    else builders().remove(layout);
}

std::unique_ptr<Report> buildReport(const ReportRequest& r)
{
    const ReportKindInfo* info = findReportKind(r.kind);
    // Page kinds stop here because their pages arrive ready in the request and the preview shows
    // those instead.
    if (!info || info->type != ReportKindInfo::Report) return nullptr;
    const QString kind = r.kind;
    const QString layout = QString::fromLatin1(info->layout);
    std::unique_ptr<Report> report;
    // A registered builder comes first and so replaces the built-in report of that layout. It
    // receives the whole request, including the kind, which it needs when kinds share the layout.
    if (const auto b = builders().constFind(layout); b != builders().constEnd()) report = (*b)(r);
    else if (layout == QLatin1String("rprOduncKitap") || layout == QLatin1String("rprOduncUye")) report = todayReport(kind, r);
    else if (layout == QLatin1String("rprUser")) {
        ReportLayout lay = rprUser();
        // The total is printed as the text the caller sent and is not added up from the rows;
        // without it the caption is empty.
        setCaption(lay, "Section5", "lblToplam", r.params.value(QStringLiteral("toplam")).toString());
        report = std::make_unique<Report>(std::move(lay), plainData(r));
    }
    else if (layout == QLatin1String("rprKitapList")) report = bookListReport(r);
    else if (layout == QLatin1String("rprKitapList2")) report = loanListReport(r);
    else if (layout.startsWith(QLatin1String("rprGrp"))) report = groupedReport(kind, r);
    else if (layout == QLatin1String("rprEk1")) report = memberCard(kind, r);
    else if (layout == QLatin1String("rprUyeList") || layout == QLatin1String("rprOkuma")) report = memberListReport(kind, r);
    else if (layout == QLatin1String("rprEk5")) report = bookCard(kind, r);
    else {
        // Reports whose own layouts come later print as a plain ruled list of what the window sent.
        ReportLayout lay = columnListLayout(r.title, r.headers, r.fields.isEmpty() ? r.headers : r.fields);
        setCaption(lay, "Section5", "lblKayit", countLine(r.rows.size()));
        ReportData d;
        // Without field names the headings serve as names. This must be the same choice as the one
        // passed to columnListLayout above, since the columns find their texts by these names.
        d.fields = r.fields.isEmpty() ? r.headers : r.fields;
        d.rows = r.rows;
        report = std::make_unique<Report>(std::move(lay), std::move(d));
    }
    // A builder may return null, and the orientation below needs a report to write to.
    if (!report) return nullptr;
    // Overrides whatever orientation the layout or a builder chose. The preview picks its A4 paper
    // from this value, and printing passes Landscape or Portrait on to the printer.
    report->layout().orientation = info->orientation;
    return report;
}

} // namespace vk
