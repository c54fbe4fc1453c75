#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace vk::test {

// Reads back the first sheet of a written .xlsx: every cell's text and kind, the
// number format of its style, the merged ranges and the column widths.
struct XlsxCell {
    QString text;
    bool isString = false;   // a text cell (shared or inline string), never a formula
    bool hasFormula = false;
    int numFmtId = 0;        // 49 is the text format "@"
    QString numFmtCode;      // the code of the sheet's own format (ids from 164), else empty
    bool bold = false;
};

struct XlsxSheet {
    bool ok = false;
    QHash<QString, XlsxCell> cells; // "A1" -> cell
    QStringList merges;             // "A1:H1"
    QHash<int, double> widths;      // 1-based column -> width
    int lastRow = 0;

    QString text(const QString& ref) const { return cells.value(ref).text; }
    // The texts of one row from column A, as many columns as asked.
    QStringList row(int row, int columns) const;
};

XlsxSheet readXlsx(const QString& path);

} // namespace vk::test
