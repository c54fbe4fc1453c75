#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <memory>
#include <vector>
#include "shared/PrintPreview.h"

class QPainter;

namespace vk {

// A banded report laid out in twips (1440 to the inch): report header, page header,
// group header, detail, group footer, page footer and report footer, each a list of
// labels, text boxes bound to fields, lines, boxes, pictures and sums. Captions may hold
// the codes %p (page), %P (page count), %d (date) and %t (time).

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 8.25;   // points
    bool bold = false;
};

enum class Align { Left, Center, Right };
enum class Orientation { PrinterDefault, Portrait, Landscape };

struct ReportControl {
    enum Kind { Label, TextBox, Line, Box, Picture, Sum };
    Kind kind = Label;
    QString name;
    int left = 0, top = 0, width = 0, height = 0;
    QString caption;              // labels
    QString field;                // text boxes and sums
    bool parentField = false;     // a group's own value (its class) instead of the row's
    bool hasFont = false;         // else the layout's font
    FontSpec font;
    Align align = Align::Left;
    bool visible = true;
    bool canGrow = false;         // the box grows downwards to hold its wrapped text
    bool money = false;           // amounts as "1.234,50 TL"
    bool shrinkToFit = false;     // a one-line value wider than the box prints in a smaller size
    QImage picture;
};

struct ReportSection {
    enum Kind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };
    Kind kind = Detail;
    QString name;
    int height = 0;
    bool visible = true;
    bool breakBefore = false;     // a new page begins before every instance
    std::vector<ReportControl> controls;
};

struct ReportLayout {
    QString name;
    QString caption;              // the preview window's caption
    int width = 0;
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    FontSpec font;
    Orientation orientation = Orientation::PrinterDefault;
    std::vector<ReportSection> sections;

    // Looked up regardless of letter case; null when missing.
    ReportSection* section(const QString& name);
    ReportControl* control(const QString& section, const QString& name);
    ReportSection* sectionOfKind(ReportSection::Kind kind);
    // The right-most edge of what the layout draws (its visible controls).
    int contentRight() const;
};

// What a report prints: rows of texts under field names, optionally in groups whose
// own values (their class, their count) stand under parent field names.
struct ReportData {
    QStringList fields;
    QList<QStringList> rows;
    bool grouped = false;
    QStringList parentFields;
    struct Group {
        QStringList values;       // under parentFields
        QList<QStringList> rows;  // under fields
    };
    QList<Group> groups;
};

// Where a page is drawn; QPainter for screen, printer and PDF, a recorder for tests.
class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;
    virtual void text(const QRectF& rect, const QString& text, const FontSpec& font, Align align, bool wrap) = 0;
    virtual void line(const QLineF& line) = 0;
    virtual void box(const QRectF& rect) = 0;
    virtual void picture(const QRectF& rect, const QImage& image) = 0;
};

// Draws through a painter whose coordinates are twips.
class PainterCanvas final : public ReportCanvas {
public:
    explicit PainterCanvas(QPainter& p) : m_p(p) {}
    void text(const QRectF& rect, const QString& text, const FontSpec& font, Align align, bool wrap) override;
    void line(const QLineF& line) override;
    void box(const QRectF& rect) override;
    void picture(const QRectF& rect, const QImage& image) override;

private:
    QPainter& m_p;
};

// Keeps what is drawn, in twips, for tests that check texts and positions.
class RecordingCanvas final : public ReportCanvas {
public:
    struct Item {
        enum Kind { Text, Line, Box, Picture } kind;
        QRectF rect;          // a line's end points span the rectangle
        QString text;
        FontSpec font;
        Align align = Align::Left;
        bool wrap = false;    // the text breaks into lines within the rectangle's width
    };
    void text(const QRectF& rect, const QString& text, const FontSpec& font, Align align, bool wrap) override
    {
        items.push_back({Item::Text, rect, text, font, align, wrap});
    }
    void line(const QLineF& l) override { items.push_back({Item::Line, QRectF(l.p1(), l.p2()), {}, {}, Align::Left, false}); }
    void box(const QRectF& r) override { items.push_back({Item::Box, r, {}, {}, Align::Left, false}); }
    void picture(const QRectF& r, const QImage&) override { items.push_back({Item::Picture, r, {}, {}, Align::Left, false}); }
    // The first text item equal to `text`, or null.
    const Item* find(const QString& text) const
    {
        for (const auto& i : items)
            if (i.kind == Item::Text && i.text == text) return &i;
        return nullptr;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& i : items)
            if (i.kind == Item::Text) out << i.text;
        return out;
    }
    std::vector<Item> items;
};

// A font in twips: the pixel size of a painter that works in twips.
QFont twipsFont(const FontSpec& spec);
// The font, `spec` or smaller, in which `text` fits on one line of `width` twips.
FontSpec fittedFont(const FontSpec& spec, const QString& text, double width);
// The height in twips of a text broken into lines of at most `width` twips: at blanks,
// and inside a word only where the word alone is wider than the line.
double wrappedTextHeight(const FontSpec& spec, double width, const QString& text);

// A layout bound to its data and laid out on a paper: pass one places every section
// instance on its page (so %P is known), pass two draws any page on demand.
class Report final : public PageSource {
public:
    Report(ReportLayout layout, ReportData data);

    ReportLayout& layout() { return m_layout; }
    const ReportLayout& layout() const { return m_layout; }
    const ReportData& data() const { return m_data; }

    // Lays the report out on a paper of the given size in twips. A layout wider than
    // the paper shrinks as a whole to fit (scale() < 1) down to half its size; a
    // narrower paper is refused (false).
    bool paginate(const QSizeF& paperTwips);
    double scale() const { return m_scale; }

    // The paper of a layout's orientation (A4).
    static QSizeF a4(Orientation o);

    int pageCount() const override { return int(m_pageStart.size()); }
    QSizeF paperSizeTwips() const override { return m_paper; }
    void drawPage(int index, QPainter& painter) const override;
    void drawPage(int index, ReportCanvas& canvas) const;

    // The texts of a page, one line per section instance, controls by top then left.
    QStringList pageLines(int index) const;
    struct Cell { int left; QString text; };
    std::vector<std::vector<Cell>> pageRows(int index) const;

    // When the report was made: %d and %t print this on every page.
    QDateTime stamp() const { return m_stamp; }

private:
    struct Placed {
        int section;
        int group;   // -1 outside groups
        int row;     // -1 when the section prints no row
        int y;
        int height;
    };
    int sectionHeight(int section, int group, int row) const;
    std::pair<size_t, size_t> pageItems(int index) const;
    void drawItem(const Placed& p, int page, ReportCanvas& canvas) const;
    QString expand(const QString& caption, int page) const;
    QString sumOf(const QString& field) const;
    void place(int section, int group, int row, int y, int height);

    ReportLayout m_layout;
    ReportData m_data;
    QDateTime m_stamp;
    QSizeF m_paper;
    double m_scale = 1.0;
    std::vector<Placed> m_items;
    std::vector<int> m_pageStart;
    std::vector<std::vector<int>> m_fieldIndex; // per section and control: its column, or -1
    std::vector<bool> m_grows;                   // per section: holds a control that can grow
};

} // namespace vk
