/*
 * Lays out the two statistics reports in code and fills them from a print request.
 * registerStatisticsReports hands buildStatisticsReport to the preview, and that function picks a
 * layout by the request's kind, finds its controls by section and control name, and writes
 * captions or field names into them. The summary is a fixed page whose values are set straight
 * into its slots, so its report carries no data rows. The count list binds two text boxes to
 * fields and passes the rows on as report data. Control names set in the layout functions must
 * therefore match those looked up in the builder.
 */
#include "statistics/StatisticsReports.h"
#include "preview/Layouts.h"
#include "preview/ReportKinds.h"
#include <QFontMetricsF>
#include <QRegularExpression>
#include <cmath>

namespace vk {

namespace {

using Kind = ReportSection::Kind;

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Margins are passed in the order left, right, top, bottom. The font size set here belongs to the
// whole layout and serves controls that have no font of their own.
ReportLayout base(const char* name, const char* caption, int width, int l, int r, int t, int b, double fontSize)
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

// Both the layout and the builder loop over this count, so every slot created is also filled. The
// rows together take 21 * 400 = 8400 of the section's height.
constexpr int kSummaryRows = 21;
constexpr int kRowHeight = 400;

// A "most read" value names every leader and ends in the count, "(12 defa)". A tie too
// long for the lines of its box loses names, cut with "…", but never the count.
QString fitLeaders(const QString& value, const ReportControl& box, const FontSpec& font)
{
    // Finds a last bracket that starts with a digit and closes the text: in "Ali, Veli (12 defa)"
    // it captures "(12 defa)". Being static, the pattern is built once and not for each row.
    static const QRegularExpression countAtEnd(QStringLiteral("\\(\\d+[^()]*\\)$"));
    const QRegularExpressionMatch m = countAtEnd.match(value);
    // Without a count, or with nothing in front of it, there are no names to cut, so the value
    // stays as it is.
    if (!m.hasMatch() || m.capturedStart() == 0) return value;
    const QFontMetricsF fm(twipsFont(font));
    // Only whole lines count, and at least one: with a line spacing of 190, a box 400 high gives
    // 2.
    const double lines = std::max(1.0, std::floor(box.height / fm.lineSpacing()));
    // A little room to spare: the printer's hinting may widen a line slightly.
    const double width = box.width * 0.97, height = lines * fm.lineSpacing() + 1.0;
    auto fits = [&](const QString& text) {
        // The measuring rectangle is four times as high as allowed, so text that wraps onto
        // further lines reports its real height and fails the test. The width is tested too,
        // because a single word longer than the line cannot be wrapped.
        const QRectF need = fm.boundingRect(QRectF(0, 0, width, 4 * height), int(Qt::TextWordWrap | Qt::AlignRight), text);
        return need.width() <= width && need.height() <= height;
    };
    if (fits(value)) return value;
    const QString names = value.left(m.capturedStart());
    const QString count = m.captured();
    // The stated return type forces a finished string, also where Qt is set up to make + return an
    // expression that refers to temporaries.
    auto shortened = [&](qsizetype keep) -> QString { return names.left(keep).trimmed() + QChar(0x2026) + count; };
    // The whole names already failed, so the search starts one character below their length. That
    // is at least 0, since the count does not start the value.
    qsizetype lo = 0, hi = names.size() - 1; // the longest start of the names that fits
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo 3 and hi 4, mid is 4, while rounding down
        // would give 3 and set lo to 3 for ever. If no start fits, lo stays 0 and the result is
        // "…" and the count.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fits(shortened(mid))) lo = mid;
        else hi = mid - 1;
    }
    return shortened(lo);
}

} // namespace

ReportLayout rprIstatistik()
{
    ReportLayout lay = base("rprIstatistik", "İstatistikler", 10620, 500, 500, 500, 500, 8.4);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 390,
                                   {withFont(label(QStringLiteral("lblBaslik"), 0, 0, 9750, 360, s("İstatistikler"), Align::Center),
                                             QStringLiteral("Arial"), 14.25, true),
                                    boxShape(QStringLiteral("ShapeBaslik"), 0, 0, 9750, 390)}));
    // The height is the bottom edge of lblBilgi, 11535 + 330 = 11865. The slots end well above it,
    // at 8400.
    ReportSection ph = section(Kind::PageHeader, QStringLiteral("Section2"), 11865);
    for (int i = 0; i < kSummaryRows; ++i) {
        const int shapeWidth = (i == 17 || i == 19 || i == 20) ? 9756 : 9750;
        const int infoWidth = (i == 0 || i == 1 || i == 19 || i == 20) ? 3732 : 3735;
        // Row i is framed by "Shape" i + 1, captioned by "info" i and valued by "Label" i + 1: the
        // first row has info0 and Label1, the last info20 and Label21. The builder uses the same
        // shift.
        ph.controls.push_back(boxShape(QStringLiteral("Shape%1").arg(i + 1), 0, i * kRowHeight, shapeWidth, kRowHeight));
        ph.controls.push_back(bold(label(QStringLiteral("info%1").arg(i), 10, i * kRowHeight, infoWidth, kRowHeight, QString())));
        ph.controls.push_back(label(QStringLiteral("Label%1").arg(i + 1), 3744, i * kRowHeight, 6000, kRowHeight, QString(), Align::Right));
    }
    ph.controls.push_back(vline(QStringLiteral("Line1"), 3732, 0, kSummaryRows * kRowHeight));
    ph.controls.push_back(bold(label(QStringLiteral("lblBilgi"), 0, 11535, 9780, 330, QStringLiteral("Bilgi"))));
    lay.sections.push_back(ph);
    lay.sections.push_back(section(Kind::Detail, QStringLiteral("Section1"), 0));
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 0));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 270,
                                   {label(QStringLiteral("Label29"), 0, 0, 1440, 240, QStringLiteral("%d - %t"))}));
    return lay;
}

ReportLayout rprIstatistikSayi()
{
    ReportLayout lay = base("rprIstatistikSayi", "", 10220, 1000, 200, 1000, 1000, 8.25);
    lay.sections.push_back(section(Kind::ReportHeader, QStringLiteral("Section4"), 420,
                                   {withFont(label(QStringLiteral("lblBaslik"), 0, 0, 10200, 420, s("İstatistik"), Align::Center),
                                             QStringLiteral("Arial"), 14.25, true)}));
    lay.sections.push_back(section(Kind::PageHeader, QStringLiteral("Section2"), 225,
                                   {bold(label(QStringLiteral("lblAlan1"), 500, 0, 5058, 195, QStringLiteral("Miktar"))),
                                    bold(label(QStringLiteral("lblAlan2"), 8685, 0, 870, 195, s("Sayı"))),
                                    hline(QStringLiteral("Line1"), 200, 210, 10020), hline(QStringLiteral("Line5"), 200, 0, 10020),
                                    vline(QStringLiteral("Line6"), 200, 0, 225), vline(QStringLiteral("Line7"), 10200, 0, 225)}));
    // The two boxes share their left edges, 500 and 8685, with the headings above them. Their
    // field names stay empty until the builder sets them. Line2 lies at 225, the section's height,
    // and so rules off each row.
    lay.sections.push_back(section(Kind::Detail, QStringLiteral("Section1"), 225,
                                   {textBox(QStringLiteral("Text2"), 8685, 0, 1185, 195, QString()),
                                    textBox(QStringLiteral("Text1"), 500, 0, 5200, 195, QString()),
                                    hline(QStringLiteral("Line2"), 195, 225, 10020)}));
    lay.sections.push_back(section(Kind::PageFooter, QStringLiteral("Section3"), 0, {hline(QStringLiteral("Line8"), 195, 0, 10020)}));
    lay.sections.push_back(section(Kind::ReportFooter, QStringLiteral("Section5"), 0, {hline(QStringLiteral("Line9"), 200, 0, 10020)}));
    return lay;
}

// Only the kind "Istatistik" gets the summary page; any other kind falls through to the count
// list.
std::unique_ptr<Report> buildStatisticsReport(const ReportRequest& r)
{
    if (r.kind == QLatin1String("Istatistik")) {
        ReportLayout lay = rprIstatistik();
        // The slots hold the grid's rows; a row beyond the 21 slots has no place on the page.
        for (int i = 0; i < kSummaryRows; ++i) {
            // value() returns an empty list or string past the end, so a request with fewer than
            // 21 rows leaves the remaining slots blank.
            const QStringList row = r.rows.value(i);
            // The result of control() is used without a test, so a control renamed in
            // rprIstatistik must be renamed here too.
            lay.control(QStringLiteral("Section2"), QStringLiteral("info%1").arg(i))->caption = row.value(0);
            ReportControl* value = lay.control(QStringLiteral("Section2"), QStringLiteral("Label%1").arg(i + 1));
            // The text has to be measured in the font it is drawn with: the control's own if it
            // has one, else the layout's.
            value->caption = fitLeaders(row.value(1), *value, value->hasFont ? value->font : lay.font);
        }
        lay.control(QStringLiteral("Section2"), QStringLiteral("lblBilgi"))->caption =
            r.params.value(QStringLiteral("Label2")).toString() + QLatin1Char(' ') + r.params.value(QStringLiteral("Label3")).toString();
        // The page prints once: the layout needs no rows of its own.
        return std::make_unique<Report>(std::move(lay), ReportData());
    }
    ReportLayout lay = rprIstatistikSayi();
    lay.control(QStringLiteral("Section4"), QStringLiteral("lblBaslik"))->caption = r.title;
    lay.control(QStringLiteral("Section2"), QStringLiteral("lblAlan1"))->caption = r.headers.value(0);
    // The defaults apply when the request names no fields. The same two names go to the text boxes
    // and to the data, which is what ties the boxes to the columns.
    const QString nameField = r.fields.value(0, QStringLiteral("ad"));
    const QString countField = r.fields.value(1, QStringLiteral("sayisi"));
    lay.control(QStringLiteral("Section1"), QStringLiteral("Text1"))->field = nameField;
    lay.control(QStringLiteral("Section1"), QStringLiteral("Text2"))->field = countField;
    ReportData d;
    // The order must follow the row layout, name first and count second.
    d.fields = {nameField, countField};
    d.rows = r.rows;
    return std::make_unique<Report>(std::move(lay), std::move(d));
}

void registerStatisticsReports()
{
    // Both names get the same function, because it chooses the layout itself from the request's
    // kind.
    setReportBuilder(QStringLiteral("rprIstatistik"), buildStatisticsReport);
    setReportBuilder(QStringLiteral("rprIstatistikSayi"), buildStatisticsReport);
}

} // namespace vk
