#pragma once
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <functional>
#include "shared/PrintPreview.h"

class QPrinter;

namespace vk {
class Report;
}

namespace vk::test {

class TestDialogs;

// The text of each page of a PDF file, read back with pdftotext (the page's layout kept).
QStringList pdfPages(const QString& path);
// The size of each page of a PDF file in millimetres, read back with pdfinfo.
QList<QSizeF> pdfPageSizesMm(const QString& path);

// The fields that the report's visible text boxes print but its data does not carry:
// such a column prints empty on every row.
QStringList unboundFields(const Report& report);

// Shows the request in the print preview and presses its print key with the printer
// writing the PDF `path`; `choose` plays the librarian's choices in the print dialog.
// Fails the test when a printed field is missing from the request. The printed pages.
QStringList printThroughPreview(const ReportRequest& request, TestDialogs& dialogs, const QString& path,
                                const std::function<void(QPrinter&)>& choose = {});

// Fails the test for each cell of the request's rows that a text box of its report prints
// (amounts aside, which print formatted) and the printed pages do not hold.
void expectRowsPrinted(const ReportRequest& request, const QStringList& pages);

} // namespace vk::test
