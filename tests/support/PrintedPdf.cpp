/*
 * Prints a report through the preview window into a PDF and reads the file back with the external
 * programs pdftotext and pdfinfo, so that a test can compare the printed pages with the request.
 * printThroughPreview drives the window and returns the page texts; expectRowsPrinted takes such
 * texts and looks in them for the cells of a report it builds anew from the same request.
 */
#include "support/PrintedPdf.h"
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "preview/frmRapor.h"
#include "support/QtPrinters.h"
#include "support/TestDialogs.h"

namespace vk::test {

namespace {
// A program that cannot start, fails or outlasts 20 seconds gives an empty string, which callers
// see as a PDF without pages.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QStringList pdfPages(const QString& path)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so splitting leaves one empty piece too many; the
    // empty output of a failed run also splits into one such piece. Only one is dropped: "a\f\f"
    // still counts as two pages, the second blank.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QList<QSizeF> pdfPageSizesMm(const QString& path)
{
    // "Page    2 size: 425.197 x 283.465 pts"
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+\\s+size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    QList<QSizeF> sizes;
    // pdfinfo numbers its size lines, as the expression needs, only when it is given a page range;
    // the high end covers long files.
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("100000"), path});
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        // A point is 1/72 inch: 425.197 × 25.4 / 72 gives 150 mm.
        sizes << QSizeF(m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0);
    }
    return sizes;
}

QStringList unboundFields(const Report& report)
{
    const ReportData& d = report.data();
    QStringList missing;
    for (const ReportSection& s : report.layout().sections) {
        if (!s.visible) continue;
        for (const ReportControl& c : s.controls) {
            if ((c.kind != ReportControl::TextBox && c.kind != ReportControl::Sum) || !c.visible || c.field.isEmpty()) continue;
            const QStringList& names = c.parentField ? d.parentFields : d.fields;
            if (!names.contains(c.field, Qt::CaseInsensitive)) missing << c.name + QLatin1Char('=') + c.field;
        }
    }
    return missing;
}

QStringList printThroughPreview(const ReportRequest& request, TestDialogs& dialogs, const QString& path,
                                const std::function<void(QPrinter&)>& choose)
{
    showPreview(request);
    frmRapor* preview = openPreview();
    EXPECT_TRUE(preview && preview->pages()) << request.kind.toStdString();
    if (!preview || !preview->pages()) return {};
    if (preview->report()) { EXPECT_EQ(unboundFields(*preview->report()), QStringList()) << request.kind.toStdString(); }
    // The path and the queued answer must be in place before the click, which opens the print
    // dialog.
    preview->printToFile = path;
    dialogs.expectPrint(true, choose);
    preview->bar_ButtonClick(QStringLiteral("yazdir"));
    closePreview();
    return pdfPages(path);
}

void expectRowsPrinted(const ReportRequest& request, const QStringList& pages)
{
    const auto report = buildReport(request);
    ASSERT_TRUE(report) << request.kind.toStdString();
    QList<qsizetype> printed;
    for (const ReportSection& s : report->layout().sections)
        for (const ReportControl& c : s.controls)
            if (c.kind == ReportControl::TextBox && c.visible && s.visible && !c.money && !c.parentField)
                if (const qsizetype i = report->data().fields.indexOf(c.field, 0); i >= 0) printed << i;
    // With no column to look for, the loops below would pass without checking anything.
    EXPECT_FALSE(printed.isEmpty()) << request.kind.toStdString();
    // The kept layout pads columns with runs of spaces, so both the pages and the cells are
    // reduced to single spaces before they are compared.
    const QString text = pages.join(QLatin1Char(' ')).simplified();
    QList<QStringList> rows = report->data().rows;
    for (const ReportData::Group& g : report->data().groups) rows << g.rows;
    for (const QStringList& row : rows)
        for (qsizetype i : printed)
            if (!row.value(i).trimmed().isEmpty()) {
                EXPECT_TRUE(text.contains(row.value(i).simplified())) << request.kind.toStdString() << ": " << row.value(i).toStdString();
            }
}

} // namespace vk::test
