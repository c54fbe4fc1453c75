/*
 * Builds report layouts as plain data: nothing here prints or reads a database. Small builders
 * make positioned controls, section gathers them into a band, and each report function returns a
 * finished ReportLayout whose bands hold headings, columns, rules and footers. Columns and
 * vertical rules have hand-set coordinates that must agree between header and detail bands, except
 * in columnListLayout, which works them out from the number of headings. Captions such as %d and
 * %p are stored as they stand. Bands are copied into the layout, so later changes must go through
 * the layout itself.
 */
#include "preview/Layouts.h"

namespace vk {

// ------------------------------------------------------------------ building blocks

ReportControl label(const QString& name, int left, int top, int width, int height, const QString& caption, Align align)
{
    // The other control builders start from this one and change the kind, so a member set here
    // reaches text boxes, lines and boxes too.
    ReportControl c;
    c.kind = ReportControl::Label;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.caption = caption;
    c.align = align;
    return c;
}

ReportControl textBox(const QString& name, int left, int top, int width, int height, const QString& field)
{
    // The caption stays empty and the box names a field instead. An empty field name is accepted:
    // several lists below leave boxes unbound.
    ReportControl c = label(name, left, top, width, height, QString());
    c.kind = ReportControl::TextBox;
    c.field = field;
    return c;
}

ReportControl hline(const QString& name, int left, int top, int width)
{
    // Height 0 is what makes the line horizontal; vline shares the kind Line and has width 0
    // instead.
    ReportControl c = label(name, left, top, width, 0, QString());
    c.kind = ReportControl::Line;
    return c;
}

ReportControl vline(const QString& name, int left, int top, int height)
{
    ReportControl c = label(name, left, top, 0, height, QString());
    c.kind = ReportControl::Line;
    return c;
}

ReportControl boxShape(const QString& name, int left, int top, int width, int height)
{
    ReportControl c = label(name, left, top, width, height, QString());
    c.kind = ReportControl::Box;
    return c;
}

// Takes the control by value and returns the changed copy, so calls nest inside the initializer
// lists below; a call whose result is not used changes nothing.
ReportControl withFont(ReportControl c, const QString& family, double size, bool isBold)
{
    c.hasFont = true;
    c.font = FontSpec{family, size, isBold};
    return c;
}

// Replaces the whole font, so a size given earlier is lost: a control set to 14.25 with withFont
// would end at 8.25. Larger headings therefore call withFont or title directly.
ReportControl bold(ReportControl c) { return withFont(std::move(c), QStringLiteral("Arial"), 8.25, true); }

// Flags such as visible and breakBefore are not set here; the caller sets them on the returned
// section before copying it into the layout.
ReportSection section(ReportSection::Kind kind, const QString& name, int height, std::vector<ReportControl> controls)
{
    ReportSection s;
    s.kind = kind;
    s.name = name;
    s.height = height;
    s.controls = std::move(controls);
    return s;
}

namespace {

using Kind = ReportSection::Kind;

// Turns a UTF-8 literal with Turkish letters into a QString. The column tables keep their texts as
// const char* and pass through here.
QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// The top is fixed at 0, so a title sits at the upper edge of its band and the band's other
// controls have to be placed around it.
ReportControl title(const QString& name, int left, int width, int height, const QString& caption, double size)
{
    return withFont(label(name, left, 0, width, height, caption, Align::Center), QStringLiteral("Arial"), size, true);
}

// A column of a list: its bold heading in the page (or group) header and its text box in the detail band.
struct Col {
    // Entries are filled by position, so the order of these members is part of each column table
    // below. Heading and box are placed independently: a heading may start left or right of its
    // box.
    const char* headingName;
    int headingLeft, headingWidth;
    const char* heading;
    const char* boxName;
    int boxLeft, boxWidth;
    const char* field;
    // These four may be left out. An entry ending in 0, 225, 0, 240 repeats the first three
    // defaults only to reach boxHeight and make the box 240 high.
    int headingTop = 0, headingHeight = 225, boxTop = 0, boxHeight = 225;
};

// Adds one heading and one box per entry, in table order. If the detail band was empty,
// detail.controls[i] is then the box of entry i, which rprUser relies on. headingTop shifts the
// whole heading row and adds to the entry's own offset: 350 and 10 in rprGrpUye put the gender
// heading at 360.
void addColumns(ReportSection& header, ReportSection& detail, const std::vector<Col>& cols, int headingTop = 0)
{
    for (const Col& c : cols) {
        header.controls.push_back(bold(label(s(c.headingName), c.headingLeft, headingTop + c.headingTop,
                                             c.headingWidth, c.headingHeight, s(c.heading))));
        detail.controls.push_back(textBox(s(c.boxName), c.boxLeft, c.boxTop, c.boxWidth, c.boxHeight, s(c.field)));
    }
}

// xs are positions from the band's left edge, not widths, so n columns need n + 1 of them.
// Numbering starts again with each call: header and detail band each get their own Rule1, Rule2
// and so on.
void addRules(ReportSection& sec, const std::vector<int>& xs, int top, int height)
{
    int i = 0;
    for (int x : xs) sec.controls.push_back(vline(QStringLiteral("Rule%1").arg(++i), x, top, height));
}

// l, r, t and b are the left, right, top and bottom margins. Of the font only the size is set, so
// the family keeps its default. The orientation is left at its default too; landscape lists set it
// on the returned layout.
ReportLayout base(const char* name, const char* caption, int width, int l, int r, int t, int b, double fontSize = 8.25)
{
    ReportLayout lay;
    lay.name = s(name);
    lay.caption = s(caption);
    lay.width = width;
    lay.marginLeft = l;
    lay.marginRight = r;
    lay.marginTop = t;
    lay.marginBottom = b;
    lay.font.size = fontSize;
    return lay;
}

// The two today lists share their frame: title and date above, page number below.
ReportLayout todayList(const char* name, const char* caption, int width, const char* footer, int footerLeft,
                       int footerWidth, int pageLabelLeft, int pageLeft)
{
    // The section order is a contract with the two callers, who fill the page header as
    // sections[1] and the detail band as sections[2]; a section put in before them would send the
    // columns to the wrong band.
    ReportLayout lay = base(name, caption, width, 1000, 200, 1000, 1000);
    lay.orientation = Orientation::Landscape;
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 720,
                                   {title(QStringLiteral("lblBaslik"), 90, 15285, 570, s(caption), 20.25),
                                    bold(label(QStringLiteral("Label2"), 13560, 360, 495, 255, QStringLiteral("Tarih"))),
                                    label(QStringLiteral("Label3"), 14100, 360, 1440, 240, QStringLiteral("%d"))}));
    lay.sections.push_back(section(Kind::PageHeader, QStringLiteral("Section2"), 255));
    lay.sections.push_back(section(Kind::Detail, QStringLiteral("Section1"), 255));
    // The page number is two controls, a bold caption and a plain number, so the caller gives a
    // left edge for each. In rprOduncKitap the caption ends at 13935 + 795 = 14730, just before
    // the number at 14745.
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 270,
                                   {bold(label(QStringLiteral("Label13"), pageLabelLeft, 15, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), pageLeft, 0, 690, 240, QStringLiteral("%p / %P"))}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 225,
                                   {label(QStringLiteral("lblKayit"), footerLeft, 0, footerWidth, 225, s(footer))}));
    return lay;
}

} // namespace

// ------------------------------------------------------------------ today lists and cash

ReportLayout rprOduncKitap()
{
    ReportLayout lay = todayList("rprOduncKitap", "Kitap Listesi", 15540, "", 45, 14595, 13935, 14745);
    // These references point into the layout's own sections, so columns and rules land there
    // without a later copy. No section may be added while they are in use, as the container could
    // move its elements.
    ReportSection& ph = lay.sections[1];
    ReportSection& dt = lay.sections[2];
    // Heading and box are paired by their entry, not by the numbers in their names: lblAlan9
    // stands over txtAlan2. Only the first box names a field; the other six are left unbound here.
    addColumns(ph, dt, {{"lblAlan1", 150, 1065, "Kitap Adı", "txtAlan1", 150, 3120, "adi"},
                        {"lblAlan9", 3390, 1065, "Yazarı", "txtAlan2", 3390, 1635, ""},
                        {"lblAlan3", 5265, 1620, "Bulunduğu Dolap", "txtAlan3", 5265, 1800, ""},
                        {"lblAlan5", 7275, 1620, "Geleceği Tarih", "txtAlan4", 7275, 1575, ""},
                        {"lblAlan2", 8985, 1065, "Sıra No", "txtAlan5", 8985, 1890, ""},
                        {"lblAlan4", 11070, 1230, "Üye Numarası", "txtAlan6", 11070, 1140, "", 0, 225, 0, 240},
                        {"lblAlan6", 12540, 1620, "Üye Adı Soyadı", "txtAlan7", 12540, 2745, "", 0, 225, 0, 240}});
    ph.controls.push_back(hline(QStringLiteral("Line20"), 60, 0, 15450));
    ph.controls.push_back(hline(QStringLiteral("Line1"), 60, 255, 15435));
    // Eight rules bound seven columns, and each box ends before the next rule: the first starts at
    // 150, is 3120 wide and ends at 3270, short of the rule at 3315. Both bands use the same list
    // so that the lines join up down the page.
    const std::vector<int> xs{60, 3315, 5175, 7155, 8940, 10980, 12450, 15495};
    addRules(ph, xs, 0, 255);
    addRules(dt, xs, 0, 255);
    dt.controls.push_back(hline(QStringLiteral("Line9"), 60, 253, 15450));
    return lay;
}

ReportLayout rprOduncUye()
{
    // The member columns come first and the book columns after them, the reverse of rprOduncKitap.
    // None of the seven boxes names a field; only their places are fixed here.
    ReportLayout lay = todayList("rprOduncUye", "Üye Listesi", 16062, "Kitap alan Üye Listesi", 60, 11760, 13950, 14760);
    ReportSection& ph = lay.sections[1];
    ReportSection& dt = lay.sections[2];
    addColumns(ph, dt, {{"lblAlan4", 150, 1230, "Üye Numarası", "txtAlan1", 150, 960, ""},
                        {"lblAlan6", 1515, 3540, "Üye Adı Soyadı", "txtAlan2", 1515, 1635, ""},
                        {"lblAlan5", 5220, 525, "Sınıfı", "txtAlan3", 5220, 615, ""},
                        {"lblAlan1", 6060, 4110, "Kitap Adı", "txtAlan4", 6060, 4125, ""},
                        {"lblAlan9", 10305, 2115, "Yazarı", "txtAlan5", 10305, 2130, ""},
                        {"lblAlan3", 12660, 1515, "Bulunduğu Dolap", "txtAlan6", 12660, 1515, "", 0, 225, 0, 240},
                        {"lblAlan2", 14400, 870, "Sıra No", "txtAlan7", 14400, 810, "", 0, 225, 0, 240}});
    ph.controls.push_back(hline(QStringLiteral("Line1"), 60, 0, 15435));
    ph.controls.push_back(hline(QStringLiteral("Line20"), 60, 255, 15435));
    // The last rule at 15495 is where the horizontal rules end too (60 + 15435), which closes the
    // frame at the right; moving one means moving the other.
    const std::vector<int> xs{60, 1425, 5175, 5940, 10230, 12585, 14340, 15495};
    addRules(ph, xs, 0, 255);
    addRules(dt, xs, 0, 255);
    dt.controls.push_back(hline(QStringLiteral("Line9"), 60, 255, 15435));
    return lay;
}

ReportLayout rprUser()
{
    // The orientation is not set, so this list keeps the layout's default, unlike the two today
    // lists.
    ReportLayout lay = base("rprUser", "Kasa Listesi", 10700, 1000, 200, 1000, 1000);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 420,
                                   {title(QStringLiteral("Label1"), 315, 10275, 420, QStringLiteral("Kasa Listesi"), 14.25)}));
    // The two bands are built as locals and copied into the layout further down, so a change to
    // their controls has to stand before those push_back calls.
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 255);
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 210);
    // The amount takes the free width up to the next column, so that the amounts of a
    // cash book (resets of a large balance included) print whole; a wider one still is
    // printed smaller.
    addColumns(ph, dt, {{"Label2", 255, 870, "Miktar", "Text1", 255, 1680, "miktar", 0, 195, 0, 195},
                        {"Label3", 2055, 870, "Bilgi", "Text2", 2055, 1185, "girdi", 0, 195, 0, 195},
                        {"Label4", 3675, 870, "Kullanıcı", "Text3", 3645, 1185, "tahsileden", 0, 195, 0, 195},
                        {"Label5", 5100, 870, "Tarih", "Text4", 5100, 1185, "tarih", 0, 195, 0, 195},
                        {"Label6", 6480, 3435, "Açıklama", "Text5", 6480, 3795, "bilgi", 0, 195, 0, 195}});
    // The boxes were the first controls added to dt, so the indexes follow the column table: 0 is
    // the amount, 2 the librarian, 4 the note. A column inserted in the table shifts them.
    dt.controls[0].align = Align::Right;
    dt.controls[0].money = true;
    dt.controls[0].shrinkToFit = true;
    // A long librarian label or note takes the lines it needs within its column: the
    // row grows, nothing is cut, nothing runs past the rules' right end (10275).
    dt.controls[2].canGrow = true;
    dt.controls[4].canGrow = true;
    // The rule ends at 255 + 10020 = 10275, exactly where the note's box ends (6480 + 3795).
    ph.controls.push_back(hline(QStringLiteral("Line1"), 255, 225, 10020));
    // Appended behind the five boxes, at the band's lower edge of 210; put in before them it would
    // shift the indexes used above.
    ReportControl rule = hline(QStringLiteral("Line3"), 255, 210, 10020);
    rule.visible = false; // no rule between the rows
    dt.controls.push_back(rule);
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 255,
                                   {bold(label(QStringLiteral("Label13"), 8865, 0, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), 9675, 0, 690, 240, QStringLiteral("%p / %P"))}));
    // The line the window shows under its list (the balance of the cash box, the count of
    // the cash list), written at run time.
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {bold(label(QStringLiteral("lblToplam"), 255, 15, 6900, 225, QString())),
                                    label(QStringLiteral("Label7"), 7260, 0, 2490, 240, QStringLiteral("%d - %t"), Align::Right),
                                    hline(QStringLiteral("Line2"), 255, 0, 10020)}));
    return lay;
}

// ------------------------------------------------------------------ book lists

ReportLayout rprKitapList()
{
    // The title, the seven headings and six of the seven fields are empty: this layout fixes the
    // places, and only the second box names its field, adi.
    ReportLayout lay = base("rprKitapList", "Kitap Listesi", 14985, 100, 50, 500, 500);
    lay.orientation = Orientation::Landscape;
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 1080,
                                   {title(QStringLiteral("lblBaslik"), 90, 14895, 570, QString(), 20.25),
                                    bold(label(QStringLiteral("Label2"), 12315, 330, 2010, 255, QStringLiteral("Tarih:%d"), Align::Right))}));
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 255);
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 255);
    // The last two headings sit 15 lower than the others; 15 + 225 = 240 still fits the 255-high
    // band.
    addColumns(ph, dt, {{"lblAlan7", 135, 840, "", "txtAlan7", 135, 1260, ""},
                        {"lblAlan1", 1575, 1065, "", "txtAlan1", 1575, 3360, "adi"},
                        {"lblAlan2", 5256, 2415, "", "txtAlan2", 5256, 2685, ""},
                        {"lblAlan3", 8106, 1905, "", "txtAlan3", 8106, 2370, ""},
                        {"lblAlan4", 10656, 1380, "", "txtAlan4", 10656, 1545, ""},
                        {"lblAlan5", 12441, 1530, "", "txtAlan5", 12441, 1530, "", 15},
                        {"lblAlan6", 14166, 765, "", "txtAlan6", 14226, 645, "", 15, 225, 0, 240}});
    // The bands have separate lists because the rule before the last column stands at 14085 in the
    // header and at 14091 in the detail band; the other positions are equal.
    addRules(ph, {60, 1470, 5055, 8016, 10551, 12276, 14085, 14961}, 0, 255);
    addRules(dt, {60, 1470, 5055, 8016, 10551, 12276, 14091, 14961}, 0, 255);
    ph.controls.push_back(hline(QStringLiteral("LineTop"), 60, 0, 14910));
    ph.controls.push_back(hline(QStringLiteral("LineBottom"), 60, 255, 14910));
    dt.controls.push_back(hline(QStringLiteral("LineRow"), 60, 255, 14910));
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 255,
                                   {bold(label(QStringLiteral("Label1"), 0, 0, 12045, 255, QString())),
                                    bold(label(QStringLiteral("Label13"), 13320, 0, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), 14175, 0, 690, 240, QStringLiteral("%p / %P"))}));
    // Built ahead of the section, since visible and kind have to be set before the initializer
    // list copies the controls. Both start hidden. The label ends at 12075 + 1890 = 13965 and the
    // sum starts at 14226, the left edge of the last column's box, so the total stands under that
    // column.
    ReportControl tekil = bold(label(QStringLiteral("lblTekil"), 12075, 0, 1890, 225, s("Toplam Kitap Sayısı:"), Align::Right));
    tekil.visible = false;
    ReportControl sum = label(QStringLiteral("Function1"), 14226, 0, 654, 240, QString());
    sum.kind = ReportControl::Sum;
    sum.visible = false;
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {label(QStringLiteral("lblKayit"), 60, 0, 7230, 225, QString()), tekil, sum}));
    return lay;
}

ReportLayout rprKitapList2()
{
    // Unlike in rprKitapList, the headings have their texts and the boxes their fields; what stays
    // empty is the title and the last label of the report footer.
    ReportLayout lay = base("rprKitapList2", "Kitap Listesi", 15690, 100, 100, 500, 500);
    lay.orientation = Orientation::Landscape;
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 810,
                                   {title(QStringLiteral("lblBaslik"), 90, 15540, 570, QString(), 20.25),
                                    bold(label(QStringLiteral("Label2"), 13425, 330, 1545, 255, QStringLiteral("Tarih: %d"), Align::Right))}));
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 255);
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 270);
    // Heading and box need not share an edge: the kodnum heading starts at 1695 and its box at
    // 1530, both right of the rule at 1450. The gelecek box is set 30 lower and so ends at 30 +
    // 225 = 255, on the line that closes the row.
    addColumns(ph, dt, {{"lblAlan7", 135, 1260, "Barkod", "txtAlan7", 135, 1260, "barkod"},
                        {"lblAlan4", 1695, 1380, "Sıra No", "txtAlan4", 1530, 1380, "kodnum"},
                        {"lblAlan1", 3060, 3240, "Kitap Adı", "txtAlan1", 3060, 3240, "adi"},
                        {"lblAlan2", 6570, 1530, "Yazarı", "txtAlan2", 6570, 1710, "yazari"},
                        {"lblAlan3", 8445, 1320, "Geleceği Tarih", "txtAlan3", 8475, 1320, "gelecek", 0, 225, 30},
                        {"lblAlan5", 10050, 1380, "Sınıfı", "txtAlan5", 10050, 1530, "sinif"},
                        {"lblAlan6", 11775, 1590, "Üye No", "txtAlan6", 11775, 1590, "numara", 0, 225, 0, 240},
                        {"lblAlan8", 13575, 1980, "Üye Adı", "txtAlan8", 13545, 2010, "isim", 0, 225, 0, 240}});
    const std::vector<int> xs{60, 1450, 2970, 6405, 8385, 9885, 11685, 13470, 15675};
    addRules(ph, xs, 0, 255);
    addRules(dt, xs, 0, 255);
    ph.controls.push_back(hline(QStringLiteral("LineTop"), 60, 0, 15615));
    ph.controls.push_back(hline(QStringLiteral("LineBottom"), 60, 255, 15630));
    dt.controls.push_back(hline(QStringLiteral("LineRow"), 60, 255, 15630));
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    // Here the page number is one right-aligned label, so caption and number stay together however
    // long the number gets; rprKitapList splits them over two controls.
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 270,
                                   {bold(label(QStringLiteral("Label13"), 14100, 15, 1485, 255, QStringLiteral("Sayfa No: %p/%P"), Align::Right))}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {label(QStringLiteral("Label5"), 135, 0, 1440, 240, QStringLiteral("%d")),
                                    label(QStringLiteral("Label12"), 1605, 0, 1440, 240, QStringLiteral("%t")),
                                    label(QStringLiteral("lblKayit"), 3615, 0, 7215, 225, QString())}));
    return lay;
}

// ------------------------------------------------------------------ class-grouped lists

ReportLayout rprGrpKitapList()
{
    ReportLayout lay = base("rprGrpKitapList", "Kitap Listesi", 15690, 500, 100, 1000, 1000);
    lay.orientation = Orientation::Landscape;
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 0));
    // The column headings share the page header with the title. They start at 600, below the
    // 570-high title, and the band's 855 is 600 plus 255 for the heading row. Moving that row
    // means changing the headingTop given to addColumns and the tops of the header's rules as
    // well.
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("secPBaslik"), 855,
                               {title(QStringLiteral("lblBaslik"), 0, 15540, 570, QStringLiteral("Kitap Listesi"), 20.25),
                                bold(label(QStringLiteral("Label2"), 13980, 330, 1545, 255, QStringLiteral("Tarih: %d"), Align::Right))});
    // This band has no controls; it is there for its breakBefore flag, which asks for a new page
    // at each group.
    ReportSection gh = section(Kind::GroupHeader, QStringLiteral("secGbaslik"), 1);
    gh.breakBefore = true;
    ReportSection dt = section(Kind::Detail, QStringLiteral("icerik"), 257);
    addColumns(ph, dt, {{"lblAlan7", 135, 1260, "Barkod", "txtAlan7", 135, 1260, "barkod"},
                        {"lblAlan4", 1695, 1380, "Sıra no", "txtAlan4", 1530, 1380, "kodnum"},
                        {"lblAlan1", 3060, 2880, "Kitap Adı", "txtAlan1", 3060, 2895, "adi"},
                        {"lblAlan2", 6030, 1530, "Yazarı", "txtAlan2", 6030, 2100, "yazari"},
                        {"lblAlan3", 8295, 1320, "Veriliş Tarih", "Text1", 8250, 1320, "verilis"},
                        {"Label1", 9700, 1320, "Geleceği Tarih", "txtAlan3", 9700, 1320, "gelecek"},
                        {"lblAlan5", 11100, 1380, "Sınıfı", "txtAlan5", 11100, 1530, "sinif"},
                        {"lblAlan6", 12700, 1200, "Üye No", "txtAlan6", 12700, 1260, "numara", 0, 225, 0, 240},
                        {"lblAlan8", 14000, 1560, "Üye Adı", "txtAlan8", 14000, 1620, "isim", 0, 225, 0, 240}},
               600);
    // Runs before the rules are added, so only the nine text boxes get Tahoma; the class box,
    // txtAlan5, is the one made bold. The loop assigns the returned copy back, as withFont does
    // not change its argument.
    for (auto& c : dt.controls) c = withFont(c, QStringLiteral("Tahoma"), 8.25, c.name == QLatin1String("txtAlan5"));
    // Ten rules for nine columns. A box has to start right of its rule, as Text1 does at 8250
    // after the rule at 8200.
    const std::vector<int> xs{60, 1450, 2970, 6000, 8200, 9690, 11090, 12690, 13900, 15675};
    // The same 600 as for the headings: in the page header the rules start at the heading row, in
    // the detail band at the top.
    addRules(ph, xs, 600, 255);
    addRules(dt, xs, 0, 255);
    ph.controls.push_back(hline(QStringLiteral("LineTop"), 60, 600, 15630));
    ph.controls.push_back(hline(QStringLiteral("LineBottom"), 60, 855, 15615));
    dt.controls.push_back(hline(QStringLiteral("LineRow"), 60, 255, 15630));
    // The headcount is not counted here: the box names the field Saysinif and is marked
    // parentField, unlike the boxes of the rows. It starts at 2130, just past the end of its label
    // at 60 + 2040 = 2100.
    ReportControl count = textBox(QStringLiteral("txtSaysinif"), 2130, 0, 1440, 240, QStringLiteral("Saysinif"));
    count.parentField = true;
    ReportSection gf = section(Kind::GroupFooter, QStringLiteral("secGaltb"), 285,
                               {withFont(label(QStringLiteral("lblBilgi"), 60, 0, 2040, 285, s("Toplam Sınıf Mevcudu :")),
                                         QStringLiteral("Tahoma"), 8.25, true),
                                count, hline(QStringLiteral("LineFoot"), 60, 0, 15630)});
    // Copied in only now, when fonts, rules and flags are done. The group header and the group
    // footer enclose the detail band.
    lay.sections.push_back(ph);
    lay.sections.push_back(gh);
    lay.sections.push_back(dt);
    lay.sections.push_back(gf);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 270,
                                   {bold(label(QStringLiteral("Label13"), 14100, 15, 1485, 255, QStringLiteral("Sayfa No: %p/%P"), Align::Right))}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240));
    return lay;
}

namespace {
// The two grouped member lists: a class per page with its headcount at the end.
ReportLayout groupedMembers(const char* name, double fontSize, int headerHeight, int detailHeight,
                            const std::vector<Col>& cols, const std::vector<int>& xs)
{
    // The caller gives what differs between the two lists: name, font size, two band heights,
    // columns and rule positions. Class name, date, page break and headcount are the same for
    // both.
    ReportLayout lay = base(name, "Üye Listesi", 13236, 1000, 50, 500, 500, fontSize);
    lay.orientation = Orientation::Landscape;
    // The layout keeps a report header and, at its end, a report footer, but both have height 0,
    // no controls and visible off.
    ReportSection rh = section(Kind::ReportHeader, QStringLiteral("ReportHeader"), 0);
    rh.visible = false;
    lay.sections.push_back(rh);
    lay.sections.push_back(section(Kind::PageHeader, QStringLiteral("section4"), 360,
                                   {title(QStringLiteral("lblBaslik"), 0, 13155, 360, s("Üye Listesi"), 14.25)}));
    // The class stands in the group header and not in a row, so its box is marked parentField, as
    // the headcount's box is in the group footer.
    ReportControl cls = textBox(QStringLiteral("txtsinif"), 738, 0, 1440, 240, QStringLiteral("sinif"));
    cls.parentField = true;
    // headerHeight has to reach 605 to hold the heading row, which starts at 350 and has rules 255
    // high. rprGrpBorcluUye passes exactly that, rprGrpUye 618.
    ReportSection gh = section(Kind::GroupHeader, QStringLiteral("cmdUyeSQL_Header"), headerHeight,
                               {bold(label(QStringLiteral("Label1"), 75, 0, 495, 225, s("Sınıf:"))), cls,
                                bold(label(QStringLiteral("Label2"), 11160, 0, 495, 255, QStringLiteral("Tarih"))),
                                label(QStringLiteral("Label3"), 11700, 0, 1440, 240, QStringLiteral("%d"))});
    gh.breakBefore = true;
    ReportSection dt = section(Kind::Detail, QStringLiteral("ChildCmdUye_Detail"), detailHeight);
    // The headings go in the group header, under the class name, where rprGrpKitapList puts them
    // in the page header. The same 350 is used for the rules below, and the callers' frame lines
    // are set to match it, so these have to move together.
    addColumns(gh, dt, cols, 350);
    addRules(gh, xs, 350, 255);
    addRules(dt, xs, 0, 255);
    // The line that closes a row lies at 255, so detailHeight has to be at least that; the callers
    // pass 258 and 255.
    dt.controls.push_back(hline(QStringLiteral("LineRow"), 60, 255, 13155));
    ReportControl count = textBox(QStringLiteral("txtSaysinif"), 2130, 0, 1440, 240, QStringLiteral("Saysinif"));
    count.parentField = true;
    ReportSection gf = section(Kind::GroupFooter, QStringLiteral("cmdUyeSQL_Footer"), 285,
                               {withFont(label(QStringLiteral("lblBilgi"), 60, 0, 2040, 285, s("Toplam Sınıf Mevcudu :")),
                                         QStringLiteral("Tahoma"), 8.25, true),
                                count});
    // The locals are copied here, so a caller that wants to add to a band has to fetch it from the
    // layout by name.
    lay.sections.push_back(gh);
    lay.sections.push_back(dt);
    lay.sections.push_back(gf);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("section1"), 255,
                                   {bold(label(QStringLiteral("Label13"), 11610, 0, 1500, 255, QStringLiteral("Sayfa No: %p / %P"), Align::Right))}));
    ReportSection rf = section(Kind::ReportFooter, QStringLiteral("ReportFooter"), 0);
    rf.visible = false;
    lay.sections.push_back(rf);
    return lay;
}
} // namespace

ReportLayout rprGrpUye()
{
    // The table has nine columns, but the nine rule positions bound only eight spaces: surname and
    // gender share the one from 3600 to 7460, and the LineGender rules below divide it.
    ReportLayout lay = groupedMembers(
        "rprGrpUye", 8.4, 618, 258,
        {{"lblAlan1", 135, 885, "Numarası", "txtAlan1", 105, 885, "numara"},
         {"lblAlan2", 1150, 1065, "Adı", "txtAlan2", 1150, 2114, "ad"},
         {"lblAlan3", 3700, 1065, "Soyadı", "txtAlan3", 3710, 2206, "soyadi"},
         {"lblAlan9", 6720, 756, "Cinsiyeti", "Text1", 6732, 696, "cinsiyet", 10, 228, 0, 228},
         {"lblAlan4", 7560, 615, "Sınıfı", "txtAlan4", 7560, 1308, "sinif", 0, 225, 0, 228},
         {"lblAlan5", 9165, 780, "VIP Üye", "txtAlan5", 9165, 750, "vipUye"},
         {"lblAlan6", 10090, 870, "Aktif Üye", "txtAlan6", 10090, 855, "aktifUye"},
         {"lblAlan7", 11040, 960, "Bloke", "txtAlan7", 11040, 840, "blokeUye"},
         {"lblAlan8", 12105, 1080, "Üyelik Bitiş", "txtAlan8", 12045, 1155, "bitisTar"}},
        {60, 1100, 3600, 7460, 9100, 9990, 10995, 12000, 13215});
    // The names have to match those groupedMembers gives its sections, since the result is used at
    // once. The gender rule is at 6624 in the header and at 6636 in the rows, both between the end
    // of the surname box (3710 + 2206 = 5916) and the gender box at 6732.
    ReportSection* gh = lay.section(QStringLiteral("cmdUyeSQL_Header"));
    gh->controls.push_back(vline(QStringLiteral("LineGender"), 6624, 360, 252));
    // This line and the next frame the heading row; the lower one, at 605, meets the ends of the
    // rules (350 + 255).
    gh->controls.push_back(hline(QStringLiteral("LineTop"), 60, 348, 13152));
    gh->controls.push_back(hline(QStringLiteral("LineBottom"), 60, 605, 13155));
    lay.section(QStringLiteral("ChildCmdUye_Detail"))->controls.push_back(vline(QStringLiteral("LineGender"), 6636, 0, 252));
    return lay;
}

ReportLayout rprGrpBorcluUye()
{
    // With eight columns the nine rule positions are enough and no rule is added by hand. The last
    // column is the debt, borcu, where rprGrpUye has bitisTar. There is no gender column, and the
    // surname box is wider for it: 2565 against 2206.
    ReportLayout lay = groupedMembers(
        "rprGrpBorcluUye", 8.25, 605, 255,
        {{"lblAlan1", 135, 885, "Numarası", "txtAlan1", 105, 885, "numara"},
         {"lblAlan2", 1500, 1065, "Adı", "txtAlan2", 1500, 2535, "ad"},
         {"lblAlan3", 4545, 1065, "Soyadı", "txtAlan3", 4545, 2565, "soyadi"},
         {"lblAlan4", 7560, 615, "Sınıfı", "txtAlan4", 7560, 1305, "sinif"},
         {"lblAlan5", 9165, 780, "VIP Üye", "txtAlan5", 9165, 750, "vipUye"},
         {"lblAlan6", 10090, 870, "Aktif Üye", "txtAlan6", 10090, 855, "aktifUye"},
         {"lblAlan7", 11040, 960, "Bloke", "txtAlan7", 11040, 840, "blokeUye"},
         {"lblAlan8", 12105, 1080, "Üye Borcu", "txtAlan8", 12045, 1155, "borcu"}},
        {60, 1100, 4290, 7460, 9100, 9990, 10995, 12000, 13215});
    // Replaces the 13236 set by groupedMembers with the right end of the lines, 60 + 13155 =
    // 13215.
    lay.width = 13215;
    ReportSection* gh = lay.section(QStringLiteral("cmdUyeSQL_Header"));
    gh->controls.push_back(hline(QStringLiteral("LineTop"), 60, 350, 13155));
    gh->controls.push_back(hline(QStringLiteral("LineBottom"), 60, 605, 13155));
    return lay;
}

// ------------------------------------------------------------------ official cards

ReportLayout rprEk1()
{
    // The card itself is drawn in the page header; the detail band and the page footer have height
    // 0 and no controls.
    ReportLayout lay = base("rprEk1", "Ek-1", 9750, 1000, 500, 500, 500);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 720,
                                   {title(QStringLiteral("lblBaslik"), 0, 9750, 360, QStringLiteral("Ek-1"), 14.25),
                                    withFont(label(QStringLiteral("Label1"), 0, 360, 9750, 360, s("KÜTÜPHANE ÜYE KARTI"), Align::Center),
                                             QStringLiteral("Arial"), 14.25, true)}));
    // These shorthands hold the left edges and widths in one place, so a line of the card is given
    // by its name, top and height. A caption ends at 500 + 1420 = 1920 and its value starts at
    // 2000.
    auto head = [](const char* name, int top, int height, const char* caption) {
        return bold(label(s(name), 500, top, 1420, height, s(caption)));
    };
    // The values are empty labels, not text boxes: they name no field, so text gets into them only
    // by setting their captions on the built layout.
    auto value = [](const char* name, int top, int height) { return label(s(name), 2000, top, 7440, height, QString()); };
    auto big = [](const char* name, int top, const char* caption) {
        return withFont(label(s(name), 0, top, 9750, 360, s(caption), Align::Center), QStringLiteral("Arial"), 9.75, true);
    };
    // The lines step by 350 from 900. The address is taller and ends at 2650 + 930 = 3580, just
    // above lblBilgi at 3600, so more height for it means moving what follows. The frame is as
    // high as the band, 5400.
    lay.sections.push_back(section(Kind::PageHeader, QStringLiteral("Section2"), 5400,
                                   {boxShape(QStringLiteral("Shape3"), 0, 0, 9750, 5400),
                                    big("Label2", 15, "MİLLİ EĞİTİM BAKANLIĞI"),
                                    big("Label3", 375, "KÜTÜPHANE ÜYE KARTI"),
                                    head("info0", 900, 350, "Soyadı "), value("lblSoyad", 900, 345),
                                    head("Label5", 1250, 350, "Adı"), value("lblAdi", 1250, 350),
                                    head("Label6", 1600, 350, "Sınıfı"), value("lblSinif", 1600, 345),
                                    head("Label7", 1950, 350, "Numarası"), value("lblNumara", 1950, 345),
                                    head("Label8", 2300, 345, "Telefon"), value("lblTelefon", 2300, 350),
                                    head("Label9", 2650, 345, "Adres"), value("lblAdres", 2650, 930),
                                    label(QStringLiteral("lblBilgi"), 500, 3600, 8935, 1035, QString()),
                                    bold(label(QStringLiteral("Label16"), 510, 4755, 1425, 345, QStringLiteral("Tarih:%d"))),
                                    bold(label(QStringLiteral("Label17"), 2325, 4755, 2760, 345,
                                               s("İmza:") + QString(31, QLatin1Char('.'))))}));
    lay.sections.push_back(section(Kind::Detail, QStringLiteral("Section1"), 0));
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 0));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {label(QStringLiteral("Label29"), 8220, 0, 1440, 240, QStringLiteral("%d - %t"))}));
    return lay;
}

ReportLayout rprEk5()
{
    // The two faces of the slip lie side by side: the front from 0 to 4500, the back from 5100 to
    // 9600, with 600 between them. As in rprEk1, the card itself is in the page header.
    ReportLayout lay = base("rprEk5", "Ek-5", 9750, 1000, 500, 500, 500);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 720,
                                   {title(QStringLiteral("lblBaslik"), 0, 9750, 360, QStringLiteral("Ek-5"), 14.25),
                                    withFont(label(QStringLiteral("Label1"), 0, 360, 9750, 360, s("KİTAP KONTROL FİŞİ"), Align::Center),
                                             QStringLiteral("Arial"), 14.25, true)}));
    // Takes all four coordinates, since a card with two faces has no single left edge to build in
    // as the shorthands of rprEk1 do.
    auto b = [](const char* name, int left, int top, int width, int height, const char* caption) {
        return bold(label(s(name), left, top, width, height, s(caption)));
    };
    // The band's 11865 is where its lowest label ends: Label2 at 11520 plus 345. The front's table
    // starts at 3090, under the book's details, the back's at 0. The upright dividers match: 1560
    // on the front, and 5100 + 1560 = 6660 on the back.
    ReportSection ph = section(
        Kind::PageHeader, QStringLiteral("Section2"), 11865,
        {withFont(label(QStringLiteral("lblDerediror"), 0, 0, 4500, 1185, QString(), Align::Center), QStringLiteral("Arial"), 9.75, true),
         b("lblAdi", 0, 1185, 4500, 840, "Kitap Adı:"), b("lblKitapNo", 0, 2025, 4500, 345, "Kitap No:"),
         b("lblDNo", 0, 2370, 4500, 360, "DemirbaşNo"), b("lblYazar", 0, 2730, 4500, 360, "Yazar:"),
         b("Label7", 0, 3090, 1545, 435, "Kitabın Getirileceği Tarih"),
         b("Label8", 1545, 3090, 2955, 420, "  Kitabı Alan Üye Ad Soyadı"), b("Label2", 1020, 11520, 1425, 345, "Ön Yüz"),
         b("Label10", 5100, 0, 1545, 435, "Kitabın Getirileceği Tarih"),
         b("Label11", 6645, 0, 2955, 420, "  Kitabı Alan Üye Ad Soyadı"), b("Label3", 6225, 11505, 1425, 345, "Arka Yüz"),
         boxShape(QStringLiteral("Shape18"), 0, 0, 4500, 11505), boxShape(QStringLiteral("Shape1"), 5100, 0, 4500, 11500),
         vline(QStringLiteral("Line7"), 1560, 3090, 8430), vline(QStringLiteral("Line31"), 6660, 0, 11500)});
    // The tops are listed one by one because their spacing is uneven (500, 510, 495). The first
    // five lines divide the book's details; from 3500 on they open 16 blank rows, the last closed
    // by the frame at 11505.
    int i = 0;
    for (int top : {1170, 2025, 2370, 2730, 3090, 3500, 4000, 4500, 5000, 5500, 6000, 6500, 7000, 7500, 8000, 8500, 9000,
                    9510, 10005, 10500, 11010})
        ph.controls.push_back(hline(QStringLiteral("Front%1").arg(++i), 0, top, 4500));
    // Starts the names again at Back1. The back has no book details, so its heading row already
    // ends at 405 and 22 blank rows follow, against 16 on the front.
    i = 0;
    for (int top : {0, 405, 915, 1410, 1905, 2415, 2910, 3405, 3915, 4410, 4905, 5415, 5910, 6420, 6915, 7410, 7920, 8415,
                    8910, 9510, 10020, 10515, 11010})
        ph.controls.push_back(hline(QStringLiteral("Back%1").arg(++i), 5100, top, 4500));
    lay.sections.push_back(ph);
    lay.sections.push_back(section(Kind::Detail, QStringLiteral("Section1"), 0));
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 0));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {label(QStringLiteral("Label29"), 8220, 0, 1440, 240, QStringLiteral("%d - %t"))}));
    return lay;
}

// ------------------------------------------------------------------ plain column list

ReportLayout columnListLayout(const QString& caption, const QStringList& headings, const QStringList& fields)
{
    ReportLayout lay;
    lay.name = QStringLiteral("columnList");
    lay.caption = caption;
    lay.orientation = Orientation::Landscape;
    lay.width = 15600;
    lay.marginLeft = lay.marginRight = 600;
    lay.marginTop = lay.marginBottom = 600;
    // Keeps the division below from dividing by zero when there are no headings; the loop then
    // adds no column and only the frame is left.
    const int n = std::max<int>(1, int(headings.size()));
    // Whole-number division: 4 headings give 3900 each, 7 give 2228 and leave 4 over, as 7 × 2228
    // = 15596. RuleEnd is therefore drawn at lay.width and not at n × colWidth, so that it meets
    // the ends of the horizontal lines.
    const int colWidth = lay.width / n;
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 810,
                                   {title(QStringLiteral("lblBaslik"), 0, lay.width, 570, caption, 20.25),
                                    bold(label(QStringLiteral("Label2"), lay.width - 2000, 330, 2000, 255, QStringLiteral("Tarih: %d"), Align::Right))}));
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 255,
                               {hline(QStringLiteral("LineTop"), 0, 0, lay.width), hline(QStringLiteral("LineBottom"), 0, 255, lay.width)});
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 255, {hline(QStringLiteral("LineRow"), 0, 255, lay.width)});
    for (int i = 0; i < headings.size(); ++i) {
        // With 4 columns the second starts at 3900; its text starts at 3960, is 3810 wide and ends
        // at 7770, 30 short of the next rule at 7800.
        const int x = i * colWidth;
        ph.controls.push_back(bold(label(QStringLiteral("lblAlan%1").arg(i + 1), x + 60, 15, colWidth - 90, 225, headings[i])));
        // QStringList::value gives an empty string past the end, so a field list shorter than the
        // headings leaves the last boxes unbound; surplus fields are ignored.
        dt.controls.push_back(textBox(QStringLiteral("txtAlan%1").arg(i + 1), x + 60, 15, colWidth - 90, 225, fields.value(i)));
        // A column draws only its left rule; its right one is the next column's, or RuleEnd after
        // the last.
        ph.controls.push_back(vline(QStringLiteral("Rule%1").arg(i + 1), x, 0, 255));
        dt.controls.push_back(vline(QStringLiteral("Rule%1").arg(i + 1), x, 0, 255));
    }
    ph.controls.push_back(vline(QStringLiteral("RuleEnd"), lay.width, 0, 255));
    dt.controls.push_back(vline(QStringLiteral("RuleEnd"), lay.width, 0, 255));
    // The bands are copied here, so columns and closing rules have to be complete by now.
    lay.sections.push_back(ph);
    lay.sections.push_back(dt);
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 270,
                                   {bold(label(QStringLiteral("Label13"), lay.width - 2000, 15, 2000, 255, QStringLiteral("Sayfa No: %p / %P"), Align::Right))}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 240,
                                   {label(QStringLiteral("lblKayit"), 0, 0, 9000, 225, QString())}));
    return lay;
}

} // namespace vk
