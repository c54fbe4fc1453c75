/*
 * Checks how the report engine lays sections out on pages, mostly with a small made-up list
 * report. Each test gives a layout and its data to a Report, paginates it for a paper size, then
 * reads the page count, the scale or the texts drawn on a recording canvas. paginate has to come
 * first, and it returns false when the layout cannot be fitted to the paper. Several tests change
 * sections of the common layout by index, so the section order in smallList matters to them.
 */
#include "preview/Layouts.h"
#include "PreviewFixture.h"

namespace vk::test {
namespace {

using Kind = ReportSection::Kind;

ReportSection sec(Kind kind, const QString& name, int height, std::vector<ReportControl> controls)
{
    return section(kind, name, height, std::move(controls));
}

// A small paper (5000 x 3000 twips) whose body takes 6 rows on page 1 and 8 after it.
ReportLayout smallList()
{
    ReportLayout l;
    // The margins leave 2800 of the 3000 height. Page 1 gives 500 + 300 + 300 to its headers and
    // page footer, leaving 1700, or six rows of 250; later pages give 600, leaving 2200, or eight
    // rows.
    l.marginLeft = l.marginRight = l.marginTop = l.marginBottom = 100;
    l.width = 4000;
    l.sections = {sec(Kind::ReportHeader, "RH", 500, {label("lblBaslik", 0, 0, 4000, 400, "Başlık")}),
                  sec(Kind::PageHeader, "PH", 300, {label("lblAlan", 0, 0, 2000, 250, "Sütun")}),
                  sec(Kind::Detail, "Section1", 250, {textBox("txtAd", 0, 0, 2000, 250, "ad")}),
                  sec(Kind::PageFooter, "PF", 300, {label("lblSayfa", 0, 0, 2000, 250, "Sayfa %p/%P")}),
                  sec(Kind::ReportFooter, "RF", 400, {label("lblSon", 0, 0, 2000, 250, "Son")})};
    return l;
}

ReportData rowsOf(int n)
{
    ReportData d;
    d.fields = {"ad"};
    // The r prefix lets a test count rows, as no fixed text of smallList starts with a small r.
    for (int i = 0; i < n; ++i) d.rows << QStringList{QStringLiteral("r%1").arg(i)};
    return d;
}

QStringList pageTexts(const Report& r, int page)
{
    RecordingCanvas c;
    r.drawPage(page, c);
    return c.texts();
}

class ReportEngineTest : public PreviewTest {};

TEST_F(ReportEngineTest, SectionsNeverSplitAndTheReportFooterMovesOnWhenFull)
{
    struct Case { int rows; int pages; int footerPage; QString firstOfPage2; };
    // Five rows leave 450 on page 1, enough for the report footer's 400; six leave 200, so it
    // moves to page 2. Fourteen fill two pages (6 + 8), and the footer goes to page 3 without
    // rows.
    const std::vector<Case> cases{{0, 1, 0, ""}, {5, 1, 0, ""}, {6, 2, 1, ""}, {7, 2, 1, "r6"}, {14, 3, 2, "r6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        Report r(smallList(), rowsOf(c.rows));
        ASSERT_TRUE(r.paginate(QSizeF(5000, 3000)));
        ASSERT_EQ(r.pageCount(), c.pages);
        int rowsSeen = 0;
        for (int p = 0; p < r.pageCount(); ++p) {
            const QStringList t = pageTexts(r, p);
            EXPECT_EQ(t.contains("Başlık"), p == 0);                  // report header once
            EXPECT_TRUE(t.contains("Sütun"));                          // page header on every page
            EXPECT_TRUE(t.contains(QStringLiteral("Sayfa %1/%2").arg(p + 1).arg(c.pages)));
            EXPECT_EQ(t.contains("Son"), p == c.footerPage);
            for (const QString& s : t) rowsSeen += s.startsWith('r') ? 1 : 0;
            // Entry 0 is the page header's text, so entry 1 is the first row.
            if (p == 1 && !c.firstOfPage2.isEmpty()) { EXPECT_EQ(t[1], c.firstOfPage2); }
        }
        EXPECT_EQ(rowsSeen, c.rows);
    }
}

TEST_F(ReportEngineTest, PageFooterStandsAtTheFootOfEveryPage)
{
    // Nine rows put six on page 1 and three on page 2, so the footer must hold its place under a
    // part-filled page too.
    Report r(smallList(), rowsOf(9));
    ASSERT_TRUE(r.paginate(QSizeF(5000, 3000)));
    for (int p = 0; p < r.pageCount(); ++p) {
        RecordingCanvas c;
        r.drawPage(p, c);
        const auto* footer = c.find(QStringLiteral("Sayfa %1/2").arg(p + 1));
        ASSERT_TRUE(footer);
        EXPECT_EQ(footer->rect.top(), 3000 - 100 - 300);
        EXPECT_EQ(footer->rect.left(), 100);
    }
}

TEST_F(ReportEngineTest, EveryGroupBeginsAPageAndEmptyGroupsStillPrint)
{
    ReportLayout l = smallList();
    ReportControl cls = textBox("txtsinif", 500, 0, 1000, 250, "sinif");
    cls.parentField = true;
    ReportControl count = textBox("txtSaysinif", 1000, 0, 1000, 250, "Saysinif");
    count.parentField = true;
    ReportSection gh = sec(Kind::GroupHeader, "GH", 250, {label("Label1", 0, 0, 500, 250, "Sınıf:"), cls});
    gh.breakBefore = true;
    // Inserting at 2 puts the group header before the detail, which moves to 3; the group footer
    // then goes in at 4, right after it.
    l.sections.insert(l.sections.begin() + 2, gh);
    l.sections.insert(l.sections.begin() + 4, sec(Kind::GroupFooter, "GF", 250, {label("lblBilgi", 0, 0, 1000, 250, "Mevcut"), count}));
    ReportData d;
    d.grouped = true;
    d.fields = {"ad"};
    d.parentFields = {"sinif", "Saysinif"};
    // Saysinif is a given value, not a count: 9-A prints 12 with two rows.
    d.groups = {{{"9-A", "12"}, {{"Ali"}, {"Ayşe"}}}, {{"9-B", "3"}, {}}, {{"10-A", "1"}, {{"Can"}}}};
    Report r(std::move(l), d);
    ASSERT_TRUE(r.paginate(QSizeF(5000, 3000)));
    ASSERT_EQ(r.pageCount(), 3);
    // The first group shares page 1 with the report header despite breakBefore, and the page
    // footer is drawn last, even after the report footer.
    const QStringList expected[3] = {{"Başlık", "Sütun", "Sınıf:", "9-A", "Ali", "Ayşe", "Mevcut", "12", "Sayfa 1/3"},
                                     {"Sütun", "Sınıf:", "9-B", "Mevcut", "3", "Sayfa 2/3"},
                                     {"Sütun", "Sınıf:", "10-A", "Can", "Mevcut", "1", "Son", "Sayfa 3/3"}};
    for (int p = 0; p < 3; ++p) EXPECT_EQ(pageTexts(r, p), expected[p]) << p;
}

TEST_F(ReportEngineTest, AWideLayoutShrinksToItsPaperOrIsRefused)
{
    ReportLayout wide = smallList();
    wide.sections[2].controls.push_back(textBox("txtUzak", 0, 0, 6000, 250, "ad"));
    Report fitted(wide, rowsOf(3));
    ASSERT_TRUE(fitted.paginate(QSizeF(5000, 3000)));
    EXPECT_LT(fitted.scale(), 1.0);
    // The widest control decides, not the layout's width of 4000: 5000 / 6200 is about 0.81.
    EXPECT_NEAR(fitted.scale(), 5000.0 / (100 + 6000 + 100), 1e-9);

    ReportLayout tooWide = smallList();
    tooWide.sections[2].controls.push_back(textBox("txtUzak", 0, 0, 20000, 250, "ad"));
    Report refused(tooWide, rowsOf(3));
    // Needing 20200 on a paper of 5000 would mean a scale of about 0.25, which paginate refuses.
    EXPECT_FALSE(refused.paginate(QSizeF(5000, 3000)));

    // A report wider than the paper whose controls end inside it needs no shrinking.
    ReportLayout today = rprOduncUye();
    Report r(today, rowsOf(1));
    ASSERT_TRUE(r.paginate(Report::a4(Orientation::Landscape)));
    EXPECT_EQ(r.scale(), 1.0);
}

TEST_F(ReportEngineTest, ACanGrowBoxTakesTheRoomOfItsText)
{
    ReportLayout l = smallList();
    l.sections[2].controls[0].width = 600;
    l.sections[2].controls[0].canGrow = true;
    ReportData d;
    d.fields = {"ad"};
    d.rows = {{"kısa"}, {"bir iki üç dört"}, {"son"}};
    Report r(l, d);
    ASSERT_TRUE(r.paginate(QSizeF(5000, 3000)));
    RecordingCanvas c;
    r.drawPage(0, c);
    ASSERT_TRUE(c.find("kısa") && c.find(d.rows[1][0]) && c.find("son")) << c.texts().join('|').toStdString();
    const double y0 = c.find("kısa")->rect.top();
    const double y1 = c.find(d.rows[1][0])->rect.top();
    const double y2 = c.find("son")->rect.top();
    // A row whose text fits keeps its designed height, although its box may grow.
    EXPECT_EQ(y1 - y0, 250);
    EXPECT_GT(y2 - y1, 250); // the long row took more than its designed height
    EXPECT_GE(c.find(d.rows[1][0])->rect.height(), y2 - y1 - 1);
}

TEST_F(ReportEngineTest, CodesAndSumsAreFilledIn)
{
    ReportLayout l = smallList();
    ReportControl sum = label("Function1", 2000, 0, 1000, 250, "");
    sum.kind = ReportControl::Sum;
    sum.field = "adet";
    l.sections[4].controls = {label("lblKayit", 0, 0, 2000, 250, "Toplam 3 adet kayıt listelendi-%d %t"), sum};
    ReportData d;
    d.fields = {"ad", "adet"};
    // The empty adet adds nothing to the sum: 2 + 40 = 42.
    d.rows = {{"a", "2"}, {"b", ""}, {"c", "40"}};
    Report r(l, d);
    ASSERT_TRUE(r.paginate(QSizeF(5000, 3000)));
    const QStringList t = pageTexts(r, 0);
    // %d and %t become the date and the time; the 3 is plain text in the label, not a count.
    EXPECT_TRUE(t.contains("Toplam 3 adet kayıt listelendi-10.03.2026 10:00:00")) << t.join('|').toStdString();
    EXPECT_TRUE(t.contains("42"));
}

} // namespace
} // namespace vk::test
