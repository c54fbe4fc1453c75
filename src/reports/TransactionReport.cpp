/*
 * Lays out the printed transaction list and fills it from a print request. rprRaporlar() makes a
 * fresh layout with fixed positions, and buildTransactionReport() then looks up its controls by
 * section and control name to bind fields and set the title, headings and total. Those names are
 * the only link between the two steps, so a rename has to be made in both. The finished layout and
 * the rows end up together in one Report.
 */
#include "reports/TransactionReport.h"
#include "preview/Layouts.h"

namespace vk {

namespace {
using Kind = ReportSection::Kind;

// Used for the two date headings, whose columns are narrow for their text: 1055 and 975 units
// wide.
ReportControl small(ReportControl c) { return withFont(std::move(c), QStringLiteral("Arial"), 6.75, true); }
} // namespace

// Some captions are only defaults: the title, the record count and, when the request brings enough
// headers, the last two headings are replaced by buildTransactionReport().
ReportLayout rprRaporlar()
{
    ReportLayout lay;
    lay.name = QStringLiteral("rprRaporlar");
    lay.caption = QStringLiteral("İşlem Raporları");
    lay.width = 13470;
    lay.marginLeft = 1000;
    lay.marginRight = 100;
    lay.marginTop = 500;
    lay.marginBottom = 500;

    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 1065,
                                   {withFont(label(QStringLiteral("lblBaslik"), 90, 0, 13305, 570, QStringLiteral("Kitap Listesi"), Align::Center),
                                             QStringLiteral("Arial"), 20.25, true),
                                    bold(label(QStringLiteral("Label2"), 11292, 360, 495, 255, QStringLiteral("Tarih"))),
                                    label(QStringLiteral("Label3"), 11832, 360, 1440, 240, QStringLiteral("%d"))}));

    // Two rows of headings: group captions at the top and column captions at 285. From lblAlan2
    // on, each heading has the same left position and width, or nearly so, as the txtAlan box of
    // the same number, so moving a column means changing both sections and the rules between them.
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 525,
                               {bold(label(QStringLiteral("Label1"), 270, 15, 6600, 225, QStringLiteral("Kitap Bilgileri"), Align::Center)),
                                bold(label(QStringLiteral("Label4"), 7245, 15, 1785, 225, QStringLiteral("Üye Bilgileri"))),
                                bold(label(QStringLiteral("Label6"), 10410, 0, 1785, 225, QStringLiteral("İşlem Bilgileri"))),
                                bold(label(QStringLiteral("lblAlan1"), 90, 285, 1230, 225, QStringLiteral("Barkod"))),
                                bold(label(QStringLiteral("lblAlan2"), 1485, 285, 620, 225, QStringLiteral("Sıra No"))),
                                bold(label(QStringLiteral("lblAlan3"), 2190, 285, 3500, 225, QStringLiteral("Kitap Adı"))),
                                small(label(QStringLiteral("lblAlan4"), 5800, 285, 1055, 225, QStringLiteral("Geleceği Tarih"))),
                                bold(label(QStringLiteral("lblAlan5"), 6950, 285, 835, 225, QStringLiteral("Numarası"))),
                                bold(label(QStringLiteral("lblAlan6"), 7900, 285, 1855, 225, QStringLiteral("Adı Soyadı"))),
                                small(label(QStringLiteral("lblAlan7"), 9900, 285, 975, 225, QStringLiteral("Veriliş Tarihi"))),
                                bold(label(QStringLiteral("lblAlan8"), 10950, 285, 2430, 225, QStringLiteral("Veren Kullanıcı")))});
    // The counter runs on through the header and detail sections, so no two rules share a number:
    // the header takes 1 to 12 and the detail row 13 to 22.
    int n = 1;
    for (int top : {0, 255, 520}) ph.controls.push_back(hline(QStringLiteral("hLine%1").arg(n++), 60, top, 13400));
    // These four rules start at the top edge and separate the book, member and operation groups as
    // well as the outer borders.
    for (auto [x, h] : {std::pair{60, 520}, {6900, 525}, {9800, 525}, {13450, 520}})
        ph.controls.push_back(vline(QStringLiteral("vLine%1").arg(n++), x, 0, h));
    // Starting at 255, these divide only the column captions, so they do not cut through the group
    // captions above.
    for (int x : {1380, 2150, 5750, 7850, 10900}) ph.controls.push_back(vline(QStringLiteral("vLine%1").arg(n++), x, 255, 270));
    lay.sections.push_back(ph);

    // The boxes get their fields later, in buildTransactionReport(), which finds them by the
    // numbers 1 to 8 in their names.
    ReportSection dt = section(Kind::Detail, QStringLiteral("Section1"), 270,
                               {textBox(QStringLiteral("txtAlan1"), 105, 0, 1230, 225, QString()),
                                textBox(QStringLiteral("txtAlan2"), 1485, 0, 510, 225, QString()),
                                textBox(QStringLiteral("txtAlan3"), 2190, 0, 3500, 225, QString()),
                                textBox(QStringLiteral("txtAlan4"), 5800, 0, 1055, 225, QString()),
                                textBox(QStringLiteral("txtAlan5"), 6950, 0, 835, 225, QString()),
                                textBox(QStringLiteral("txtAlan6"), 7900, 0, 1855, 240, QString()),
                                textBox(QStringLiteral("txtAlan7"), 9900, 0, 975, 240, QString()),
                                textBox(QStringLiteral("txtAlan8"), 10950, 0, 2430, 240, QString())});
    // The positions follow the header's rules so that the column lines continue down the page; a
    // shifted column needs both lists changed.
    for (int x : {60, 1395, 5750, 6900, 7850, 9800, 10900, 13450}) dt.controls.push_back(vline(QStringLiteral("vLine%1").arg(n++), x, 0, 255));
    dt.controls.push_back(vline(QStringLiteral("vLine%1").arg(n++), 2150, 0, 270));
    // Only the bottom edge of a row is drawn. Its top edge is the line of the row before, or the
    // header's line at 520 for the first row on a page.
    dt.controls.push_back(hline(QStringLiteral("hLine%1").arg(n++), 60, 255, 13410));
    lay.sections.push_back(dt);

    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 270,
                                   {bold(label(QStringLiteral("Label13"), 11622, 15, 795, 255, QStringLiteral("Sayfa No:"))),
                                    label(QStringLiteral("Label8"), 12432, 0, 690, 240, QStringLiteral("%p / %P"))}));
    // lblKayit stays without text here because the number of rows is known only when a request is
    // built.
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 300,
                                   {label(QStringLiteral("Label5"), 11760, 45, 1440, 240, QStringLiteral("%d-%t"), Align::Right),
                                    label(QStringLiteral("lblKayit"), 60, 75, 7215, 225, QString())}));
    return lay;
}

// Each name looked up here must exist in rprRaporlar(), because the lookup result is used
// directly.
std::unique_ptr<Report> buildTransactionReport(const ReportRequest& r)
{
    ReportLayout lay = rprRaporlar();
    // Position decides the box: index 3, gelecek, goes to txtAlan4. The names are aliases from
    // listStatement(); of the ten grid columns, yazari and dolap are not printed.
    static const char* const fields[8] = {"barkod", "kodnum", "adi", "gelecek", "numara", "isim", "tarih", "userisim"};
    for (int i = 0; i < 8; ++i)
        lay.control(QStringLiteral("Section1"), QStringLiteral("txtAlan%1").arg(i + 1))->field = QString::fromLatin1(fields[i]);
    // 0 is Lent. A request without listKind also converts to 0 and prints under the lent title.
    const bool lent = r.params.value(QStringLiteral("listKind")).toInt() == 0;
    lay.control(QStringLiteral("Section4"), QStringLiteral("lblBaslik"))->caption =
        lent ? QStringLiteral("Ödünç Kitaplar Listesi") : QStringLiteral("Teslim Alınan Kitap Listesi");
    // The date and librarian headings are those of the window's grid.
    if (r.headers.size() >= 10) {
        // Indexes 8 and 9 are the date and user entries in the order of columns(). With fewer than
        // ten headers the layout's own captions remain.
        lay.control(QStringLiteral("Section2"), QStringLiteral("lblAlan7"))->caption = r.headers[8];
        lay.control(QStringLiteral("Section2"), QStringLiteral("lblAlan8"))->caption = r.headers[9];
    }
    // Counts the rows of the request, so an empty list prints "Toplam 0 adet kayıt listelendi".
    lay.control(QStringLiteral("Section5"), QStringLiteral("lblKayit"))->caption =
        QStringLiteral("Toplam ") + QString::number(r.rows.size()) + QStringLiteral(" adet kayıt listelendi");
    ReportData d;
    d.fields = r.fields;
    d.rows = r.rows;
    // Both objects are moved from here, so every change to the layout or data has to come before
    // this line.
    return std::make_unique<Report>(std::move(lay), std::move(d));
}

} // namespace vk
