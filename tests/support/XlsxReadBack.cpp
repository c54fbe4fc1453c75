/*
 * Reads the first worksheet of an .xlsx file back into cells, with libzip for the archive and
 * QXmlStreamReader for its parts. The shared strings and the styles are read before the sheet,
 * because a cell there holds only indexes into them. `ok` is set at the very end, so the early
 * returns leave it at its initial value.
 */
#include "support/XlsxReadBack.h"
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <zip.h>

namespace vk::test {

namespace {

// An entry that is absent or cannot be read gives an empty array. The parsing loops then end at
// once, so a workbook without shared strings or styles is still read.
QByteArray readEntry(zip_t* z, const char* name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0) return {};
    data.resize(qsizetype(n));
    return data;
}

// Column numbers start at 1 and the letters have no zero, hence the n - 1: 28 gives remainder 1
// (B), then 1 gives remainder 0 (A), so "AB"; 26 gives "Z" and stops. Zero gives an empty string.
QString columnLetters(int n)
{
    QString s;
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar('A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

} // namespace

QStringList XlsxSheet::row(int r, int columns) const
{
    QStringList out;
    for (int c = 1; c <= columns; ++c) out << text(columnLetters(c) + QString::number(r));
    return out;
}

XlsxSheet readXlsx(const QString& path)
{
    XlsxSheet sheet;
    int err = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_RDONLY, &err);
    if (!z) return sheet;

    QStringList shared;
    {
        QXmlStreamReader x(readEntry(z, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            // A text with mixed formatting is split over several `t` elements, which are joined
            // here. An empty `si` is appended too, since cells refer to the texts by position.
            if (x.isStartElement() && x.name() == QLatin1String("si")) { inSi = true; current.clear(); }
            else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) current += x.readElementText();
            else if (x.isEndElement() && x.name() == QLatin1String("si")) { shared << current; inSi = false; }
        }
    }
    // These two lists run in parallel, indexed by the style number in a cell's `s` attribute.
    QList<int> xfFormat;
    QList<bool> xfBold;
    QHash<int, QString> formatCodes; // the sheet's own number formats by id
    {
        QList<bool> fontBold;
        QXmlStreamReader x(readEntry(z, "xl/styles.xml"));
        // `font` and `xf` elements also occur in other sections of the styles; counting those
        // would shift the indexes. The fonts come before `cellXfs`, so the bold flags are complete
        // when an `xf` looks them up.
        bool inFonts = false, inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == QLatin1String("numFmt"))
                    formatCodes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                       x.attributes().value(QLatin1String("formatCode")).toString());
                else if (x.name() == QLatin1String("fonts")) inFonts = true;
                else if (x.name() == QLatin1String("cellXfs")) inCellXfs = true;
                else if (inFonts && x.name() == QLatin1String("font")) fontBold << false;
                else if (inFonts && x.name() == QLatin1String("b") && !fontBold.isEmpty()) fontBold.last() = true;
                else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    xfFormat << x.attributes().value(QLatin1String("numFmtId")).toInt();
                    xfBold << fontBold.value(x.attributes().value(QLatin1String("fontId")).toInt());
                }
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("fonts")) inFonts = false;
                else if (x.name() == QLatin1String("cellXfs")) inCellXfs = false;
            }
        }
    }
    const QByteArray xml = readEntry(z, "xl/worksheets/sheet1.xml");
    zip_close(z);
    if (xml.isEmpty()) return sheet;

    QXmlStreamReader x(xml);
    QString ref, type;
    XlsxCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == QLatin1String("c")) {
                ref = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
                cell = XlsxCell{};
                // A cell without `s` gives 0, the first style, which is the format's default.
                const int s = x.attributes().value(QLatin1String("s")).toInt();
                cell.numFmtId = xfFormat.value(s);
                // Stays empty for built-in formats, which the file names by id alone.
                cell.numFmtCode = formatCodes.value(cell.numFmtId);
                cell.bold = xfBold.value(s);
                cell.isString = type == QLatin1String("s") || type == QLatin1String("inlineStr");
            } else if (n == QLatin1String("f")) {
                cell.hasFormula = true;
            } else if (n == QLatin1String("v")) {
                const QString v = x.readElementText();
                // With type "s" the value is an index: "3" means the fourth shared text. Otherwise
                // it is the number or text itself.
                cell.text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (n == QLatin1String("t")) {
                // Text written in the cell itself may come in several pieces, so it is appended;
                // the fresh XlsxCell made at `c` keeps out the previous cell's text.
                cell.text += x.readElementText();
            } else if (n == QLatin1String("mergeCell")) {
                sheet.merges << x.attributes().value(QLatin1String("ref")).toString();
            } else if (n == QLatin1String("col")) {
                const int from = x.attributes().value(QLatin1String("min")).toInt();
                const int to = x.attributes().value(QLatin1String("max")).toInt();
                // One `col` element covers a range: min 2 and max 4 set the width of columns 2, 3
                // and 4.
                for (int c = from; c <= to; ++c) sheet.widths[c] = x.attributes().value(QLatin1String("width")).toDouble();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            // Stored at the closing tag, because the value and the formula arrive as child
            // elements after the opening one.
            sheet.cells.insert(ref, cell);
            static const QRegularExpression digits(QStringLiteral("(\\d+)$"));
            // The row is the number ending the reference, 12 for "AB12".
            sheet.lastRow = qMax(sheet.lastRow, digits.match(ref).captured(1).toInt());
        }
    }
    sheet.ok = !x.hasError();
    return sheet;
}

} // namespace vk::test
