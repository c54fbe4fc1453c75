/*
 * Paginates a layout of sections over rows of text and draws the result. The constructor resolves
 * field names to column indexes; paginate then fills m_items with placed section instances and
 * m_pageStart with the index of each page's first item. Drawing and text export both read those
 * lists through pageItems, so paginate must run before either. Export records what drawItem draws
 * instead of reading the data, which keeps its texts equal to the printed ones. Positions are
 * twips in layout units, and m_scale is applied only when painting.
 */
#include "preview/Report.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include "platform/Clock.h"
#include "shared/Money.h"

namespace vk {

namespace {
// A4 in twips.
constexpr double kA4Short = 11906;
constexpr double kA4Long = 16838;
// Ruling lines: half a point.
constexpr double kPenTwips = 10;
// A layout may shrink to fit its paper down to this scale; below it the text is unreadable.
constexpr double kMinScale = 0.5;

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// A text as the page prints it: its line breaks as lines, the rest broken to the width.
QTextLayout* layOutLines(QTextLayout& layout, const QString& text, double width, Align align)
{
    // Line ends are unified first, and trailing breaks and blanks are dropped so that they add no
    // height to a growing box.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (!t.isEmpty() && (t.back() == QLatin1Char('\n') || t.back() == QLatin1Char(' '))) t.chop(1);
    // QTextLayout starts a new line at this separator, not at "\n".
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(t);
    QTextOption option(qtAlign(align) | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // The font's leading goes between lines only. Three lines take three line heights and two
    // leadings, and linesHeight measures just that.
    const double leading = QFontMetricsF(layout.font()).leading();
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (line.lineNumber() > 0) y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return &layout;
}

// The bottom edge of the last line, which counts from 0 because the first line is placed there.
double linesHeight(const QTextLayout& layout)
{
    const int n = layout.lineCount();
    return n == 0 ? 0.0 : layout.lineAt(n - 1).y() + layout.lineAt(n - 1).height();
}

// A number as the librarian wrote it: "12", "1.234,50", "3,5"; nothing when it is none.
std::optional<qint64> kurusOf(const QString& text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto m = Money::parse(text);
    if (!m) return std::nullopt;
    return m->kurus();
}
} // namespace

// ------------------------------------------------------------------ layout

ReportSection* ReportLayout::section(const QString& name)
{
    // The first match wins. The pointer leads into the layout's own list, so adding sections can
    // invalidate it.
    for (auto& s : sections)
        if (sameName(s.name, name)) return &s;
    return nullptr;
}

ReportControl* ReportLayout::control(const QString& sectionName, const QString& name)
{
    ReportSection* s = section(sectionName);
    if (!s) return nullptr;
    for (auto& c : s->controls)
        if (sameName(c.name, name)) return &c;
    return nullptr;
}

ReportSection* ReportLayout::sectionOfKind(ReportSection::Kind kind)
{
    for (auto& s : sections)
        if (s.kind == kind) return &s;
    return nullptr;
}

// Hidden sections and controls do not widen the page. The result excludes the left margin, which
// paginate adds.
int ReportLayout::contentRight() const
{
    int right = 0;
    for (const auto& s : sections) {
        if (!s.visible) continue;
        for (const auto& c : s.controls)
            if (c.visible) right = std::max(right, c.left + c.width);
    }
    return right;
}

// ------------------------------------------------------------------ canvas

QFont twipsFont(const FontSpec& spec)
{
    // Arial stands for the metric-compatible Liberation Sans, Tahoma for the narrow DejaVu Sans.
    QString family = spec.family;
    if (sameName(family, QStringLiteral("Arial"))) family = QStringLiteral("Liberation Sans");
    else if (sameName(family, QStringLiteral("Tahoma"))) family = QStringLiteral("DejaVu Sans Condensed");
    QFont f(family);
    // The painter is scaled to twips, so a pixel here is one twip and a point is 20: 8.4 points
    // give 168. The floor of 1 keeps the size valid for Qt.
    f.setPixelSize(std::max(1, int(spec.size * 20 + 0.5)));
    f.setBold(spec.bold);
    return f;
}

FontSpec fittedFont(const FontSpec& spec, const QString& text, double width)
{
    FontSpec fitted = spec;
    double wide = QFontMetricsF(twipsFont(fitted)).horizontalAdvance(text);
    // Sizes step by the twentieth of a point that a twips font can take.
    while (wide > width && fitted.size > 1) {
        // Jumps to the size the widths suggest: 10 points, 2400 wide in a box of 1800, go to 7.5.
        // Text width does not follow size exactly, so the loop measures again, and the step of at
        // least 0.05 guarantees progress. It stops at 1 point even if the text is still too wide.
        fitted.size = std::max(1.0, std::min(fitted.size - 0.05, fitted.size * width / wide));
        wide = QFontMetricsF(twipsFont(fitted)).horizontalAdvance(text);
    }
    return fitted;
}

// Uses the same line breaking as PainterCanvas::text, so the height reserved during pagination
// matches the lines drawn later.
double wrappedTextHeight(const FontSpec& spec, double width, const QString& text)
{
    if (text.isEmpty()) return 0;
    QTextLayout layout(QString(), twipsFont(spec));
    return linesHeight(*layOutLines(layout, text, width, Align::Left));
}

void PainterCanvas::text(const QRectF& rect, const QString& text, const FontSpec& font, Align align, bool wrap)
{
    if (text.isEmpty()) return;
    // The last font and its metrics are kept between calls and shared by all canvases without a
    // lock, so only one thread may draw at a time.
    static FontSpec lastSpec;
    static QFont lastFont = twipsFont(lastSpec);
    static double lineHeight = QFontMetricsF(lastFont).lineSpacing();
    static double leading = QFontMetricsF(lastFont).leading();
    // Every FontSpec member that twipsFont reads must be compared here, or a change in it would
    // keep the old font.
    if (lastSpec.family != font.family || lastSpec.size != font.size || lastSpec.bold != font.bold) {
        lastSpec = font;
        lastFont = twipsFont(font);
        lineHeight = QFontMetricsF(lastFont).lineSpacing();
        leading = QFontMetricsF(lastFont).leading();
    }
    // Line spacing includes one leading, so two lines need twice the spacing less the last
    // leading. With a spacing of 200 and a leading of 6, a box of 394 twips is set in lines and
    // one of 240 is not. The half twip absorbs rounding.
    if (wrap && rect.height() + 0.5 >= 2 * lineHeight - leading) {
        // A tall box holds its text in lines: broken at blanks, and inside a word only
        // where the word alone is wider than the box, so that nothing runs past its edge.
        QTextLayout layout(QString(), lastFont);
        m_p.save();
        m_p.setClipRect(rect, Qt::IntersectClip); // a fixed box keeps what does not fit in it
        layOutLines(layout, text, rect.width(), align)->draw(&m_p, rect.topLeft());
        m_p.restore();
        return;
    }
    // Asks the painter and not the cache: a restore after a page resets the painter's font while
    // the cache still holds the last one.
    if (m_p.font() != lastFont) m_p.setFont(lastFont);
    QString t = text;
    if (t.contains(QLatin1Char('\r'))) t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int flags = int(Qt::AlignTop | qtAlign(align));
    if (!wrap) flags |= Qt::TextSingleLine; // a field keeps to its column
    else flags |= Qt::TextDontClip;         // a one-line label is never cut short
    m_p.drawText(rect, flags, t);
}

void PainterCanvas::line(const QLineF& l) { m_p.drawLine(l); }

void PainterCanvas::box(const QRectF& r)
{
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRect(r);
}

void PainterCanvas::picture(const QRectF& r, const QImage& image) { m_p.drawImage(r, image); }

// ------------------------------------------------------------------ report

Report::Report(ReportLayout layout, ReportData data)
    : m_layout(std::move(layout)), m_data(std::move(data)), m_stamp(Clock::now())
{
    // Both lists run parallel to the sections, and each inner list to its controls. Labels and
    // lines get an entry of -1 too, so that drawItem can use one index for both.
    m_fieldIndex.resize(m_layout.sections.size());
    m_grows.resize(m_layout.sections.size(), false);
    for (size_t s = 0; s < m_layout.sections.size(); ++s) {
        for (const auto& c : m_layout.sections[s].controls) {
            int index = -1;
            if (c.kind == ReportControl::TextBox || c.kind == ReportControl::Sum) {
                // A parentField control reads the group's values, whose columns are named
                // separately from those of the rows.
                const QStringList& names = c.parentField ? m_data.parentFields : m_data.fields;
                for (int i = 0; i < names.size(); ++i)
                    if (sameName(names[i], c.field)) { index = i; break; }
            }
            m_fieldIndex[s].push_back(index);
            // One visible growing control is enough; sections without any skip text measuring in
            // sectionHeight.
            if (c.canGrow && c.visible) m_grows[s] = true;
        }
    }
}

QSizeF Report::a4(Orientation o)
{
    return o == Orientation::Landscape ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
}

// Adds a column over the whole report, plain rows and the rows of all groups alike, even when the
// Sum control stands in a group footer. Cells that are blank or not a number are skipped, and an
// unknown field gives "0".
QString Report::sumOf(const QString& field) const
{
    int index = -1;
    for (int i = 0; i < m_data.fields.size(); ++i)
        if (sameName(m_data.fields[i], field)) index = i;
    if (index < 0) return QStringLiteral("0");
    qint64 total = 0;
    auto add = [&](const QList<QStringList>& rows) {
        for (const auto& r : rows)
            if (index < r.size())
                if (auto k = kurusOf(r[index])) total += *k;
    };
    add(m_data.rows);
    for (const auto& g : m_data.groups) add(g.rows);
    // Totals are kept in hundredths. 1200 prints as "12", which suits counts, while 1250 goes
    // through the money format.
    if (total % 100 == 0) return QString::number(total / 100);
    return Money::fromKurus(total).formatNumber();
}

// Replaces the page and time codes. An unknown code or a "%" at the end stays as written. "%P"
// needs the final page count, so this runs when drawing, after pagination.
QString Report::expand(const QString& caption, int page) const
{
    if (!caption.contains(QLatin1Char('%'))) return caption;
    QString out;
    out.reserve(caption.size() + 16);
    for (int i = 0; i < caption.size(); ++i) {
        const QChar ch = caption[i];
        if (ch == QLatin1Char('%') && i + 1 < caption.size()) {
            const QChar code = caption[i + 1];
            if (code == QLatin1Char('p')) { out += QString::number(page + 1); ++i; continue; }
            if (code == QLatin1Char('P')) { out += QString::number(pageCount()); ++i; continue; }
            if (code == QLatin1Char('d')) { out += m_stamp.date().toString(QStringLiteral("dd.MM.yyyy")); ++i; continue; }
            if (code == QLatin1Char('t')) { out += m_stamp.time().toString(QStringLiteral("HH:mm:ss")); ++i; continue; }
        }
        out += ch;
    }
    return out;
}

// A group or row of -1 means the instance has none. The order of calls is the order of drawing,
// and pages are slices of this list.
void Report::place(int section, int group, int row, int y, int height)
{
    m_items.push_back({section, group, row, y, height});
}

int Report::sectionHeight(int section, int group, int row) const
{
    const ReportSection& s = m_layout.sections[size_t(section)];
    if (!m_grows[size_t(section)]) return s.height;
    int height = s.height;
    for (size_t i = 0; i < s.controls.size(); ++i) {
        const ReportControl& c = s.controls[i];
        if (!c.canGrow || !c.visible) continue;
        QString text;
        if (c.kind == ReportControl::Label) text = c.caption;
        else if (const int f = m_fieldIndex[size_t(section)][i]; f >= 0) {
            const QStringList* values = nullptr;
            // Group values for a parentField control, otherwise the row's, taken from the group if
            // there is one. Outside of both, values stays null and the control does not grow.
            if (c.parentField) values = group >= 0 ? &m_data.groups[group].values : nullptr;
            else if (row >= 0) values = group >= 0 ? &m_data.groups[group].rows[row] : &m_data.rows[row];
            if (values && f < values->size()) text = (*values)[f];
        }
        if (text.isEmpty()) continue;
        const double need = wrappedTextHeight(c.hasFont ? c.font : m_layout.font, c.width, text);
        // The space under the control is kept as it grows. In a section of 300, a control at top
        // 10 with height 225 leaves 65 below; text needing 500 makes the section 10 + 500 + 65 =
        // 575. The tallest demand decides.
        const int below = std::max(0, s.height - (c.top + c.height));
        height = std::max(height, c.top + int(std::ceil(need)) + below);
    }
    return height;
}

// Can be called again for another paper, since it rebuilds all placements. It returns false with
// both lists empty when the layout would have to shrink below kMinScale.
bool Report::paginate(const QSizeF& paperTwips)
{
    m_paper = paperTwips;
    m_items.clear();
    m_pageStart.clear();
    const double right = m_layout.marginLeft + m_layout.contentRight();
    m_scale = 1.0;
    // Content may run into the right margin at full size; the margin counts only once shrinking is
    // needed. The member list on upright A4 reaches 14972, so the scale is 11906 / (14972 + 50),
    // about 0.79.
    if (right > paperTwips.width()) {
        m_scale = paperTwips.width() / (right + m_layout.marginRight);
        if (m_scale < kMinScale) return false;
    }
    // The paper height in layout units, larger than the paper when the scale is below 1, so that a
    // shrunk page takes more rows.
    const double pageHeight = paperTwips.height() / m_scale;

    // Takes the first visible section of a kind. One with neither height nor controls counts as
    // absent, and -1 stands for none.
    auto find = [&](ReportSection::Kind kind) {
        for (size_t i = 0; i < m_layout.sections.size(); ++i) {
            const ReportSection& s = m_layout.sections[i];
            if (s.kind == kind && s.visible && (s.height > 0 || !s.controls.empty())) return int(i);
        }
        return -1;
    };
    const int rh = find(ReportSection::ReportHeader), ph = find(ReportSection::PageHeader),
              gh = find(ReportSection::GroupHeader), dt = find(ReportSection::Detail),
              gf = find(ReportSection::GroupFooter), pf = find(ReportSection::PageFooter),
              rf = find(ReportSection::ReportFooter);
    const int pfHeight = pf >= 0 ? m_layout.sections[size_t(pf)].height : 0;
    // The page footer has a fixed place, and the body must end above it. On landscape A4 with a
    // 255 footer that is 11906 - 500 - 255 = 11151.
    const int footerY = int(pageHeight) - m_layout.marginBottom - pfHeight;

    int y = 0;
    bool hasBody = false;
    auto finishPage = [&] {
        if (pf >= 0) place(pf, -1, -1, footerY, pfHeight);
    };
    auto newPage = [&] {
        // The old page's footer must be placed before the new start is recorded, or it would
        // belong to the next page.
        if (!m_pageStart.empty()) finishPage();
        m_pageStart.push_back(int(m_items.size()));
        y = m_layout.marginTop;
        // Headers do not count as body. This lets put place a section too tall for any page at
        // once instead of opening page after page.
        hasBody = false;
        if (m_pageStart.size() == 1 && rh >= 0) {
            const int h = sectionHeight(rh, -1, -1);
            place(rh, -1, -1, y, h);
            y += h;
        }
        if (ph >= 0) {
            const int h = m_layout.sections[size_t(ph)].height;
            place(ph, -1, -1, y, h);
            y += h;
        }
    };
    // A section instance never splits: what does not fit begins the next page.
    auto put = [&](int section, int group, int row) {
        if (section < 0) return;
        const int h = sectionHeight(section, group, row);
        // With a body from 1496 down to 11151 and rows of 258, 37 rows fit; the 38th would end at
        // 11300 and opens a new page.
        if (hasBody && y + h > footerY) newPage();
        place(section, group, row, y, h);
        y += h;
        hasBody = true;
    };

    // Opened before any data is looked at, so a report without rows still has one page with its
    // headers.
    newPage();
    if (m_data.grouped) {
        // The group header decides on page breaks; the footer's flag is read only when there is no
        // header.
        const bool breakBefore = gh >= 0 ? m_layout.sections[size_t(gh)].breakBefore
                                         : (gf >= 0 && m_layout.sections[size_t(gf)].breakBefore);
        for (int g = 0; g < m_data.groups.size(); ++g) {
            // The first group stays under the report header, since nothing of the body has been
            // placed yet.
            if (breakBefore && hasBody) newPage();
            put(gh, g, -1);
            for (int r = 0; r < m_data.groups[g].rows.size(); ++r) put(dt, g, r);
            put(gf, g, -1);
        }
    } else if (dt >= 0) {
        for (int r = 0; r < m_data.rows.size(); ++r) put(dt, -1, r);
    }
    // Follows the last row directly, and may itself move to a new page.
    put(rf, -1, -1);
    // newPage closes only the page before it, so the last one is closed here.
    finishPage();
    return true;
}

void Report::drawPage(int index, QPainter& painter) const
{
    painter.save();
    // Comes on top of the caller's scaling from twips to dots, so it is applied in the same way
    // for every device.
    painter.scale(m_scale, m_scale);
    QPen pen(Qt::black);
    pen.setWidthF(kPenTwips);
    painter.setPen(pen);
    PainterCanvas canvas(painter);
    drawPage(index, canvas);
    painter.restore();
}

void Report::drawPage(int index, ReportCanvas& canvas) const
{
    if (index < 0 || index >= pageCount()) return;
    const auto [begin, end] = pageItems(index);
    for (size_t i = begin; i < end; ++i) drawItem(m_items[i], index, canvas);
}

// The index must be a valid page; callers check it. The last page has no following start and runs
// to the end of m_items.
std::pair<size_t, size_t> Report::pageItems(int index) const
{
    const size_t begin = size_t(m_pageStart[size_t(index)]);
    const size_t end = index + 1 < pageCount() ? size_t(m_pageStart[size_t(index) + 1]) : m_items.size();
    return {begin, end};
}

void Report::drawItem(const Placed& p, int page, ReportCanvas& canvas) const
{
    const double x0 = m_layout.marginLeft;
    const ReportSection& s = m_layout.sections[size_t(p.section)];
    const QStringList* rowValues = nullptr;
    // Both pointers stay null where there is no group or row, which makes a text box in a page
    // header print empty.
    const QStringList* groupValues = p.group >= 0 ? &m_data.groups[p.group].values : nullptr;
    if (p.row >= 0) rowValues = p.group >= 0 ? &m_data.groups[p.group].rows[p.row] : &m_data.rows[p.row];
    for (size_t k = 0; k < s.controls.size(); ++k) {
        const ReportControl& c = s.controls[k];
        if (!c.visible) continue;
        const double x = x0 + c.left, top = p.y + c.top;
        int height = c.height;
        // Reverses sectionHeight: with an instance of 575 from a section of 300, top 10 and 65
        // below, the control gets 575 - 10 - 65 = 500. All growing controls of an instance stretch
        // this way, which keeps boxes side by side equally tall.
        if (c.canGrow) height = std::max(height, p.height - c.top - std::max(0, s.height - (c.top + c.height)));
        const QRectF rect(x, top, c.width, height);
        const FontSpec& font = c.hasFont ? c.font : m_layout.font;
        switch (c.kind) {
        // Width and height are the distances to the end point, so a line with height 0 is
        // horizontal.
        case ReportControl::Line: canvas.line(QLineF(x, top, x + c.width, top + c.height)); break;
        case ReportControl::Box: canvas.box(rect); break;
        case ReportControl::Picture:
            if (!c.picture.isNull()) canvas.picture(rect, c.picture);
            break;
        case ReportControl::Label: canvas.text(rect, expand(c.caption, page), font, c.align, true); break;
        case ReportControl::Sum: canvas.text(rect, sumOf(c.field), font, c.align, false); break;
        case ReportControl::TextBox: {
            const int f = m_fieldIndex[size_t(p.section)][k];
            const QStringList* values = c.parentField ? groupValues : rowValues;
            // An unknown field or a row shorter than the field list gives an empty cell.
            QString text = values && f >= 0 && f < values->size() ? (*values)[f] : QString();
            // Text that does not parse as money is printed unchanged.
            if (c.money && !text.isEmpty())
                if (auto m = Money::parse(text)) text = m->format();
            canvas.text(rect, text, c.shrinkToFit ? fittedFont(font, text, rect.width()) : font, c.align, c.canGrow);
            break;
        }
        }
    }
}

// One row per placed section instance, not per printed line: a heading of two levels becomes a
// single row. Sections that draw no visible text give none.
std::vector<std::vector<Report::Cell>> Report::pageRows(int index) const
{
    std::vector<std::vector<Cell>> rows;
    if (index < 0 || index >= pageCount()) return rows;
    const auto [begin, end] = pageItems(index);
    for (size_t i = begin; i < end; ++i) {
        RecordingCanvas drawn;
        drawItem(m_items[i], index, drawn);
        std::vector<RecordingCanvas::Item> texts;
        for (auto& it : drawn.items)
            if (it.kind == RecordingCanvas::Item::Text && !it.text.trimmed().isEmpty()) texts.push_back(std::move(it));
        // Tops are compared exactly, so in one section a caption at top 0 comes before one at top
        // 3, even if it stands further right.
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
        });
        std::vector<Cell> row;
        for (const auto& it : texts) row.push_back({int(it.rect.left()), it.text});
        if (!row.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

QStringList Report::pageLines(int index) const
{
    QStringList lines;
    for (const auto& row : pageRows(index)) {
        QStringList cells;
        // Tabs part the cells and each row is one line, so a break inside a cell becomes a blank:
        // "a\r\nb" turns into "a b".
        for (const auto& c : row) cells << QString(c.text).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace vk
