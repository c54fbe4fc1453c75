/*
 * Builds two landscape page layouts from fixed coordinates and turns a member list request into a
 * Report. memberListReport picks a layout by the request's kind, rewrites some captions and field
 * names through setControl, then moves the layout and the copied rows into the Report. Coordinates
 * are twips from the left margin and from the top of the section. Section and control names are
 * the link between the layouts and those later rewrites, so renaming one in a layout silently
 * disconnects its setControl call. All rewrites must come before the Report is constructed, since
 * it resolves field names to column indexes there.
 */
#include "preview/MemberListReports.h"
#include "preview/Layouts.h"

namespace vk {

namespace {

using Kind = ReportSection::Kind;

// Captions with Turkish letters must go through here: fromLatin1 would turn each two-byte UTF-8
// letter into two wrong characters. Plain ASCII names can use either.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Filled by position, so the four numbers must stay in the order left, top, width, height. It
// holds bare pointers, which is enough because the tables below pass string literals.
struct Cell {
    const char* name;
    int left, top, width, height;
    const char* text; // a heading's caption or a text box's field
};

ReportControl heading(const Cell& c) { return bold(label(u(c.name), c.left, c.top, c.width, c.height, u(c.text))); }
ReportControl field(const Cell& c) { return textBox(u(c.name), c.left, c.top, c.width, c.height, u(c.text)); }

// Each pair is a name suffix and an x position, not two coordinates: prefix "Line" with {11, 60}
// gives a line named "Line11" at x = 60. All lines of one call share top and height, so a line
// that starts elsewhere is added separately.
void rules(ReportSection& sec, const char* prefix, std::initializer_list<std::pair<int, int>> names, int top, int height)
{
    for (const auto& [number, x] : names)
        sec.controls.push_back(vline(QString::fromLatin1(prefix) + QString::number(number), x, top, height));
}

ReportLayout frame(const char* name, const char* caption, int width, int marginRight)
{
    ReportLayout lay;
    lay.name = QString::fromLatin1(name);
    lay.caption = u(caption);
    lay.width = width;
    // Margins are twips, so 500 is about 0.35 inch. The left margin shifts every control, while
    // the right one counts only when Report has to shrink the layout to fit the paper.
    lay.marginLeft = 500;
    lay.marginRight = marginRight;
    lay.marginTop = 500;
    lay.marginBottom = 500;
    // The font of controls that carry none of their own; twipsFont turns 8.4 points into 168 twips
    // (8.4 * 20).
    lay.font.size = 8.4;
    lay.orientation = Orientation::Landscape;
    return lay;
}

// Both layouts use this title, and memberListReport finds it again as "lblBaslik" in "Section4" to
// put the request's title in place of the caption given here.
ReportControl titleLabel(int width, const char* caption)
{
    return withFont(label(QStringLiteral("lblBaslik"), 60, 15, width, 360, u(caption), Align::Center), QStringLiteral("Arial"),
                    14.25, true);
}

// Replaces either the data field or the printed caption of one control. Names match without regard
// to case, and a section or control that does not exist is skipped without a sign, so a misspelt
// name shows only as an unchanged page.
void setControl(ReportLayout& lay, const char* section, const char* control, const QString& caption, bool isField)
{
    if (ReportControl* c = lay.control(QString::fromLatin1(section), QString::fromLatin1(control))) {
        if (isField) c->field = caption;
        else c->caption = caption;
    }
}

} // namespace

// The rightmost edge is the title's, 60 + 14412 = 14472. With the left margin that makes 14972
// twips, which fits the 16838 of a landscape A4 page without shrinking.
ReportLayout rprUyeList()
{
    ReportLayout lay = frame("rprUyeList", "Üye Listesi", 14472, 50);
    // Report expands "%d" when it draws, using the time stamped when the Report was constructed,
    // so every page carries the same date.
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 726,
                                   {titleLabel(14412, "Üye Listesi"),
                                    bold(label(QStringLiteral("Label2"), 12477, 465, 495, 255, QStringLiteral("Tarih"))),
                                    label(QStringLiteral("Label3"), 13017, 465, 1440, 240, QStringLiteral("%d"))}));
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 270);
    // The number in a name pairs a heading with its text box below, not with a position: column 9
    // stands between 3 and 4. Moving a column means changing both tables and the rules beside it.
    for (const Cell& c : {Cell{"lblAlan1", 135, 0, 885, 225, "Numarası"}, Cell{"lblAlan2", 1500, 0, 1065, 225, "Adı"},
                          Cell{"lblAlan3", 4350, 0, 1065, 225, "Soyadı"}, Cell{"lblAlan9", 7608, 0, 708, 225, "Cinsiyet"},
                          Cell{"lblAlan4", 8400, 0, 1182, 225, "Sınıfı"}, Cell{"lblAlan5", 9734, 0, 775, 225, "VIP Üye"},
                          Cell{"lblAlan6", 10677, 0, 1080, 225, "Aktif Üye"}, Cell{"lblAlan7", 12072, 0, 960, 225, "Bloke"},
                          Cell{"lblAlan8", 13185, 15, 1080, 225, "Üyelik Bitiş"}})
        ph.controls.push_back(heading(c));
    ph.controls.push_back(hline(QStringLiteral("Line12"), 60, 0, 14367));
    ph.controls.push_back(hline(QStringLiteral("Line1"), 60, 255, 14367));
    // These x positions recur in the detail rules, which makes the column lines run on from the
    // heading into the rows.
    rules(ph, "Line", {{11, 60}, {8, 1100}, {17, 4290}, {10, 7567}, {22, 8390}, {14, 9634}, {16, 10614}, {15, 13155}, {13, 14427}},
          0, 255);
    // Starts 15 twips lower than its neighbours but ends at the same 255, so it needs its own
    // call.
    ph.controls.push_back(vline(QStringLiteral("Line18"), 12000, 15, 240));
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 258);
    // Here the last string is a field name, matched without regard to case against the data's
    // fields. A field the data lacks prints as an empty cell.
    for (const Cell& c : {Cell{"txtAlan1", 105, 0, 885, 225, "numara"}, Cell{"txtAlan2", 1500, 0, 2535, 225, "ad"},
                          Cell{"txtAlan3", 4350, 0, 3105, 225, "soyadi"}, Cell{"txtAlan9", 7608, 0, 708, 225, "cinsiyet"},
                          Cell{"txtAlan4", 8400, 0, 1200, 225, "sinif"}, Cell{"txtAlan5", 9734, 0, 835, 225, "vipUye"},
                          Cell{"txtAlan6", 10677, 0, 1125, 225, "aktifUye"}, Cell{"txtAlan7", 12072, 0, 840, 225, "blokeUye"},
                          Cell{"txtAlan8", 13185, 0, 1152, 225, "bitisTar"}})
        dt.controls.push_back(field(c));
    dt.controls.push_back(hline(QStringLiteral("Line9"), 60, 255, 14367));
    // The lines are 255 high in a section of 258. The 3 twips left between two rows are narrower
    // than the 10-twip pen, so the columns look unbroken.
    rules(dt, "Line",
          {{4, 60}, {3, 1100}, {2, 4290}, {6, 7567}, {23, 8390}, {7, 9634}, {19, 10614}, {20, 12000}, {21, 13155}, {5, 14427}}, 0, 255);
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    // "%p" becomes the page number and "%P" the page count, so the third of twelve pages prints "3
    // / 12".
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 255,
                                   {bold(label(QStringLiteral("Label13"), 12270, 0, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), 13080, 0, 690, 240, QStringLiteral("%p / %P"))}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 225,
                                   {label(QStringLiteral("lblBilgi"), 213, 0, 7182, 225, QString())}));
    return lay;
}

// The heading has two levels here: captions over groups of columns at the top and the column names
// from about 300 twips down. The last heading reaches furthest right, to 13000 + 1020 = 14020.
ReportLayout rprOkuma()
{
    ReportLayout lay = frame("rprOkuma", "En Fazla Kitap Okuyanlar", 14130, 200);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 660,
                                   {titleLabel(13905, "En Fazla Kitap Okuma Listesi"),
                                    bold(label(QStringLiteral("Label2"), 12000, 390, 495, 255, QStringLiteral("Tarih"))),
                                    label(QStringLiteral("Label3"), 12540, 390, 1440, 240, QStringLiteral("%d"))}));
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 588);
    for (const Cell& c : {Cell{"Label4", 2832, 3, 1845, 225, "Üyenin"}, Cell{"Label1", 12282, 0, 1605, 225, "Okuduğu Toplam"},
                          Cell{"lblAlan1", 135, 330, 885, 225, "Numarası"}, Cell{"lblAlan2", 1110, 330, 1065, 225, "Adı"},
                          Cell{"lblAlan3", 3310, 330, 1065, 225, "Soyadı"}, Cell{"lblAlan11", 5808, 330, 800, 228, "Cinsiyeti"},
                          Cell{"lblAlan4", 6720, 330, 615, 225, "Sınıfı"}, Cell{"lblAlan8", 7575, 330, 780, 225, "VIP Üye"},
                          Cell{"lblAlan9", 8520, 330, 1080, 225, "Aktif Üye"}, Cell{"lblAlan10", 9915, 330, 960, 225, "Bloke"},
                          Cell{"lblAlan5", 11010, 330, 1080, 225, "Üyelik Bitiş"}, Cell{"lblAlan6", 12297, 315, 645, 225, "Kitap"},
                          Cell{"lblAlan7", 13000, 300, 1020, 225, "Sayfa Sayısı"}})
        ph.controls.push_back(heading(c));
    // Top edge, divider between the two heading levels, and bottom edge.
    for (const auto& [name, top] : {std::pair{"Line12", 0}, std::pair{"Line9", 270}, std::pair{"Line1", 570}})
        ph.controls.push_back(hline(QString::fromLatin1(name), 60, top, 13940));
    // The three lines at 60, 12162 and 14000 run through both levels: they frame the heading and
    // part the member columns from the two reading totals.
    ph.controls.push_back(vline(QStringLiteral("Line11"), 60, 0, 570));
    ph.controls.push_back(vline(QStringLiteral("Line14"), 12162, 0, 580));
    ph.controls.push_back(vline(QStringLiteral("Line13"), 14000, 0, 580));
    // The inner column lines start at the divider, 270, and end at 570, so they do not cut through
    // the group captions above.
    rules(ph, "Line", {{18, 1100}, {25, 3300}, {29, 5772}, {20, 6680}, {21, 7515}, {23, 9771}, {19, 10905}, {2, 13017}}, 270, 300);
    ph.controls.push_back(vline(QStringLiteral("Line22"), 8415, 285, 285));
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 258);
    // The numbering again differs from the order on paper: 11 follows 3, and 8 to 10 stand before
    // 5. memberListReport relies on these numbers when it rewrites the fields.
    for (const Cell& c : {Cell{"txtAlan1", 105, 0, 885, 225, "numara"}, Cell{"txtAlan2", 1110, 0, 2085, 225, "ad"},
                          Cell{"txtAlan3", 3310, 0, 2370, 225, "soyadi"}, Cell{"txtAlan11", 5808, 0, 708, 216, "cinsiyet"},
                          Cell{"txtAlan4", 6720, 0, 708, 228, "sinif"}, Cell{"txtAlan8", 7575, 0, 840, 225, "vipUye"},
                          Cell{"txtAlan9", 8520, 0, 1125, 225, "aktifUye"}, Cell{"txtAlan10", 9945, 0, 840, 225, "blokeUye"},
                          Cell{"txtAlan5", 11067, 0, 1050, 225, "bitisTar"}, Cell{"txtAlan6", 12297, 0, 600, 240, "kitapsay"},
                          Cell{"txtAlan7", 13095, 0, 705, 240, "toplamsayfa"}})
        dt.controls.push_back(field(c));
    dt.controls.push_back(hline(QStringLiteral("Line17"), 60, 255, 13935));
    rules(dt, "Line",
          {{4, 60}, {3, 1100}, {16, 3300}, {6, 6680}, {7, 7515}, {26, 8415}, {27, 9810}, {24, 10950}, {8, 12162}, {10, 13017}, {5, 14000}},
          0, 255);
    dt.controls.push_back(vline(QStringLiteral("Line30"), 5772, 0, 252));
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 255,
                                   {hline(QStringLiteral("Line28"), 60, 0, 13940),
                                    bold(label(QStringLiteral("Label13"), 12495, 0, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), 13305, 0, 690, 240, QStringLiteral("%p / %P"))}));
    // The caption of "lblBilgi" is a placeholder that memberListReport replaces with the request's
    // "Frame4" text.
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 393,
                                   {hline(QStringLiteral("Line15"), 60, 0, 13940),
                                    label(QStringLiteral("lblBilgi"), 213, 0, 7182, 225, QStringLiteral("Label1"))}));
    return lay;
}

// Only "Okuyanlar" selects the second layout. Any kind other than that and "Borçlu Üye" gets the
// plain member list, with no error for an unknown one.
std::unique_ptr<Report> memberListReport(const QString& kind, const ReportRequest& r)
{
    ReportData data;
    data.fields = r.fields;
    data.rows = r.rows;
    if (kind == QLatin1String("Okuyanlar")) {
        ReportLayout lay = rprOkuma();
        setControl(lay, "Section4", "lblBaslik", r.title, false);
        // Two parallel tables, where entry i belongs to the controls numbered i + 1: index 7 sets
        // "txtAlan8" to "vipUye" and "lblAlan8" to "VIP Üye". They overwrite the texts in
        // rprOkuma, so a change made only in that layout has no effect on this report.
        static const char* const fields[11] = {"numara", "ad", "soyadi", "sinif", "bitisTar", "kitapsay",
                                               "toplamsayfa", "vipUye", "aktifUye", "blokeUye", "cinsiyet"};
        static const char* const captions[11] = {"Numarası", "Adı", "Soyadı", "Sınıfı", "Üyelik Bitiş", "Kitap",
                                                 "Sayfa Sayısı", "VIP Üye", "Aktif Üye", "Bloke", "Cinsiyeti"};
        for (int i = 0; i < 11; ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            // The outer QByteArray keeps the joined name alive until the call returns; setControl
            // receives only a pointer into it.
            setControl(lay, "Section1", QByteArray("txtAlan" + n).constData(), QString::fromLatin1(fields[i]), true);
            setControl(lay, "Section2", QByteArray("lblAlan" + n).constData(), u(captions[i]), false);
        }
        // A request without this parameter leaves the caption empty, and an empty text is not
        // drawn.
        setControl(lay, "Section5", "lblBilgi", r.params.value(QStringLiteral("Frame4")).toString(), false);
        return std::make_unique<Report>(std::move(lay), std::move(data));
    }
    const bool debtors = kind == u("Borçlu Üye");
    ReportLayout lay = rprUyeList();
    setControl(lay, "Section4", "lblBaslik", r.title, false);
    // The heading and the field of column 8 must switch together, or the debt would print under
    // the membership end caption.
    setControl(lay, "Section2", "lblAlan8", debtors ? QStringLiteral("Borcu") : u("Üyelik Bitiş"), false);
    setControl(lay, "Section1", "txtAlan8", debtors ? QStringLiteral("borcu") : QStringLiteral("bitisTar"), true);
    return std::make_unique<Report>(std::move(lay), std::move(data));
}

} // namespace vk
