/*
 * Lays out and fills the printed pages for the book and member loan histories. One shared function
 * draws the common shape, and two thin functions feed it with their own measures, identity rows
 * and columns. buildHistoryReport picks one of the two layouts from the request's kind, then
 * overwrites captions and fields by control name and attaches the rows. The names given while
 * drawing and the names looked up while filling must therefore stay in step, because a caption
 * whose control is not found is skipped without a message.
 */
#include "histories/HistoryReports.h"
#include "preview/Layouts.h"
#include "preview/ReportKinds.h"

namespace vk {

namespace {

using Kind = ReportSection::Kind;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

ReportControl tahoma(ReportControl c, double size, bool isBold) { return withFont(std::move(c), QStringLiteral("Tahoma"), size, isBold); }

// One printed column: the heading goes into the page header and the box into the detail section,
// each with its own left and width because the two can differ. In the member page the "Kitap Adı"
// heading is 1425 wide over a box of 4260.
struct Column {
    const char* heading;
    int headingLeft, headingWidth;
    int boxLeft, boxWidth;
    const char* field;
};

// One identity row of the report header. valueName is the control that starts empty and is later
// filled by buildHistoryReport, so it has to match a name in that function's tables.
struct Identity {
    const char* caption;
    const char* valueName;
};

// The measures in which the two pages differ. Both are built by position with a brace list, so a
// member added or moved here shifts the values in rprKitapKunye and rprKunyeUye.
struct Geometry {
    const char* name;
    const char* caption;
    int width;
    int titleLeft, titleWidth;
    int dateLeft, dateTop;
    int lblZamanLeft;
    int ruleWidth;            // page header and detail horizontal rules, from left 105
    int rightRule;            // x of the right-most vertical rule
    std::vector<int> innerRules;
    int detailRuleTop;
    int pageLeft;             // "Sayfa: %p / %P"
    int pageTop;
    int identityLeft;
    bool tahomaDetail;
};

// The shared shape of the two history pages; the columns and identity rows differ.
ReportLayout historyLayout(const Geometry& g, const std::vector<Identity>& identity, const std::vector<Column>& columns)
{
    ReportLayout lay;
    lay.name = QString::fromLatin1(g.name);
    lay.caption = u(g.caption);
    lay.width = g.width;
    lay.marginLeft = 500;
    lay.marginRight = 100;
    lay.marginTop = 500;
    lay.marginBottom = 500;

    // The height of 1965 is exactly what the last line needs: lblZaman starts at 1725 and is 240
    // high.
    ReportSection head = section(Kind::ReportHeader, QStringLiteral("rprBaslik"), 1965,
                                 {tahoma(label(QStringLiteral("lblBaslik"), g.titleLeft, 0, g.titleWidth, 570, u(g.caption), Align::Center),
                                         20.25, true),
                                  bold(label(QStringLiteral("Label2"), g.dateLeft, g.dateTop, 2130, 255, QStringLiteral("Tarih:%d"),
                                             Align::Right)),
                                  hline(QStringLiteral("Line13"), g.titleLeft, 600, g.titleWidth)});
    // These three arrays are indexed by identity row, so the identity list may hold at most three
    // entries. The tops are 315 apart, which leaves 60 between rows of height 255.
    static const char* const captionNames[3] = {"Label1", "Label4", "Label6"};
    static const char* const colonNames[3] = {"Label5", "Label7", "Label8"};
    static const int tops[3] = {690, 1005, 1320};
    for (size_t i = 0; i < identity.size(); ++i) {
        head.controls.push_back(tahoma(label(QString::fromLatin1(captionNames[i]), g.identityLeft, tops[i], 1560, 255, u(identity[i].caption)),
                                       8.25, true));
        head.controls.push_back(tahoma(label(QString::fromLatin1(colonNames[i]), 1830, tops[i], 135, 255, QStringLiteral(":")), 8.25, true));
        head.controls.push_back(label(QString::fromLatin1(identity[i].valueName), 2000, tops[i], 7230, 240, QString()));
    }
    head.controls.push_back(label(QStringLiteral("lblZaman"), g.lblZamanLeft, 1725, 10215, 240, QString()));
    lay.sections.push_back(head);

    ReportSection ph = section(Kind::PageHeader, QStringLiteral("sbaslik"), 255,
                               {hline(QStringLiteral("LineUst"), 105, 0, g.ruleWidth), hline(QStringLiteral("LineAlt"), 105, 240, g.ruleWidth),
                                vline(QStringLiteral("LineSol"), 105, 0, 250), vline(QStringLiteral("LineSag"), g.rightRule, 0, 250)});
    ReportSection dt = section(Kind::Detail, QStringLiteral("icerik"), 255,
                               {vline(QStringLiteral("LineSol"), 105, 0, 255), vline(QStringLiteral("LineSag"), g.rightRule, 0, 255),
                                hline(QStringLiteral("LineAlt"), 105, g.detailRuleTop, g.ruleWidth)});
    // Inner rules are drawn at the same x in the heading row and in the detail row, so that they
    // meet as one vertical line down the table. A page needs one rule fewer than it has columns:
    // four for five, five for six.
    for (size_t i = 0; i < g.innerRules.size(); ++i) {
        const QString n = QStringLiteral("LineAra%1").arg(i + 1);
        ph.controls.push_back(vline(n, g.innerRules[i], 0, 255));
        dt.controls.push_back(vline(n, g.innerRules[i], 0, 255));
    }
    // Headings and boxes are numbered from 1 as lblAlan1, txtAlan1 and so on. buildHistoryReport
    // finds them again by the same pattern, so the order of the list is the order of the request's
    // fields.
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        ph.controls.push_back(bold(label(QStringLiteral("lblAlan%1").arg(i + 1), c.headingLeft, 0, c.headingWidth, 225, u(c.heading))));
        ReportControl box = textBox(QStringLiteral("txtAlan%1").arg(i + 1), c.boxLeft, 0, c.boxWidth, 225, QString::fromLatin1(c.field));
        dt.controls.push_back(g.tahomaDetail ? tahoma(box, 8.25, false) : box);
    }
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 360,
                                   {label(QStringLiteral("Label3"), g.pageLeft, g.pageTop, 1440, 240, QStringLiteral("Sayfa: %p / %P"),
                                          Align::Right)}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("rprAltBilgi"), 345,
                                   {tahoma(label(QStringLiteral("lblBilgi"), 90, 105, 9360, 240, QString()), 8.25, true)}));
    return lay;
}

QString countLine(qsizetype n) { return QStringLiteral("Toplam ") + QString::number(n) + QStringLiteral(" adet kayıt listelendi"); }

// Does nothing when the section has no control of that name, which lets the caller run through its
// tables without checking each one.
void setCaption(ReportLayout& lay, const QString& sectionName, const QString& control, const QString& caption)
{
    if (ReportControl* c = lay.control(sectionName, control)) c->caption = caption;
}

} // namespace

ReportLayout rprKitapKunye()
{
    // The horizontal rules start at 105 and are 10410 long, so they end at 10515, the page width.
    // Changing the width means changing ruleWidth and rightRule with it.
    const Geometry g{"rprKitapKunye", "Kitap Künyesi", 10515, 225, 9885, 7995, 330, 270, 10410, 10500,
                     {1530, 2970, 6225, 7725}, 255, 9015, 120, 225, false};
    return historyLayout(g, {{"Barkod Numarası", "lblBarkod"}, {"Kitap Adı  ", "lblKitap"}, {"Yazarı", "lblYazar"}},
                         {{"Barkod", 135, 1260, 135, 1260, "numara"},
                          {"Numarası", 1695, 1095, 1695, 1140, "isim"},
                          {"Adı Soyadı", 3135, 2775, 3135, 2940, "sinif"},
                          {"Veriliş Tarihi", 6540, 1110, 6540, 1110, "verilis"},
                          {"Veren Kullanıcı", 7800, 1380, 7800, 2595, "veren"}});
}

ReportLayout rprKunyeUye()
{
    const Geometry g{"rprKunyeUye", "Üye Künyesi", 15000, 105, 14715, 12690, 315, 105, 14895, 15000,
                     {1430, 5745, 7980, 10500, 11760}, 250, 13515, 105, 105, true};
    ReportLayout lay = historyLayout(g, {{"Üye Numarası", "lblNumara"}, {"Adı Soyadı", "lblAdi"}, {"Sınıfı/Grubu", "lblSinif"}},
                                     {{"Barkod", 135, 1260, 135, 1260, "barkod"},
                                      {"Kitap Adı", 1465, 1425, 1465, 4260, "adi"},
                                      {"Yazarı", 5820, 1485, 5820, 2070, "yazari"},
                                      {"Kitap Türü", 8055, 2385, 8055, 2385, "turu"},
                                      {"Veriliş Tarihi", 10590, 1110, 10590, 1110, "verilis"},
                                      {"Veren Kullanıcı", 11790, 3060, 11790, 3120, "veren"}});
    // With a height of 225, a top of 30 puts the bottom of this heading at 255, the section's
    // height. The pointer is used unchecked, which relies on the sixth column in the list above.
    lay.control(QStringLiteral("sbaslik"), QStringLiteral("lblAlan6"))->top = 30;
    return lay;
}

std::unique_ptr<Report> buildHistoryReport(const ReportRequest& r)
{
    // Any kind other than this exact text gets the book layout, so the member window's reportKind
    // must be spelled the same way.
    const bool member = r.kind == u("Üye Künyesi");
    ReportLayout lay = member ? rprKunyeUye() : rprKitapKunye();
    const QString head = QStringLiteral("rprBaslik");
    // Pairs of control name and request parameter. The parameter "k_adi" serves both pages but
    // lands in lblKitap for a book and in lblAdi for a member. A parameter the request lacks
    // leaves its caption empty.
    static const char* const bookIds[3][2] = {{"lblBarkod", "k_barkod"}, {"lblKitap", "k_adi"}, {"lblYazar", "k_yazar"}};
    static const char* const memberIds[3][2] = {{"lblNumara", "k_numara"}, {"lblAdi", "k_adi"}, {"lblSinif", "k_sinif"}};
    for (const auto& id : member ? memberIds : bookIds)
        setCaption(lay, head, QString::fromLatin1(id[0]), r.params.value(QString::fromLatin1(id[1])).toString());
    setCaption(lay, head, QStringLiteral("lblZaman"), r.params.value(QStringLiteral("Label2")).toString());
    // The window's fields under the window's own headings, column by column.
    const int columns = member ? 6 : 5;
    ReportData d;
    for (int i = 0; i < columns; ++i) {
        const QString field = r.fields.value(i);
        // The box takes the request's field in place of the one set in the layout, and the same
        // name goes into d.fields. Box and data thus agree on the name, and field i describes cell
        // i of each row.
        if (ReportControl* box = lay.control(QStringLiteral("icerik"), QStringLiteral("txtAlan%1").arg(i + 1))) box->field = field;
        setCaption(lay, QStringLiteral("sbaslik"), QStringLiteral("lblAlan%1").arg(i + 1), r.headers.value(i));
        d.fields << field;
    }
    setCaption(lay, QStringLiteral("rprAltBilgi"), QStringLiteral("lblBilgi"), countLine(r.rows.size()));
    d.rows = r.rows;
    return std::make_unique<Report>(std::move(lay), std::move(d));
}

// Both layout names share one builder, because it chooses the page from the request's kind and not
// from the name it was registered under.
void registerHistoryReports()
{
    setReportBuilder(QStringLiteral("rprKitapKunye"), buildHistoryReport);
    setReportBuilder(QStringLiteral("rprKunyeUye"), buildHistoryReport);
}

} // namespace vk
