#pragma once
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include "preview/PageOutput.h"
#include "preview/Report.h"
#include "preview/ReportKinds.h"
#include "support/LibraryTest.h"
#include "support/PrintedPdf.h"

namespace vk::test {

// Reports rendered to PDF and read back with pdftotext, page by page.
class PreviewTest : public LibraryTest {
protected:
    // Builds the report of a request, saves it as PDF and reads its pages back.
    QStringList renderPdf(const ReportRequest& r, const QString& name = QStringLiteral("r.pdf"))
    {
        auto report = buildReport(r);
        EXPECT_TRUE(report);
        if (!report) return {};
        EXPECT_EQ(unboundFields(*report), QStringList()) << r.kind.toStdString();
        EXPECT_TRUE(report->paginate(Report::a4(report->layout().orientation)));
        const QString path = root() + QLatin1Char('/') + name;
        EXPECT_TRUE(saveReport(*report, report->layout().caption, path));
        return pdfPages(path);
    }

public:
    static ReportRequest request(const QString& kind, const QStringList& fields, const QList<QStringList>& rows,
                                 const QString& title = {})
    {
        ReportRequest r;
        r.kind = kind;
        r.fields = fields;
        r.headers = fields;
        r.rows = rows;
        r.title = title;
        return r;
    }

protected:
    // Collapses the blanks of pdftotext's layout so that texts compare as words.
    static QString words(const QString& s) { return s.simplified(); }
};

} // namespace vk::test
