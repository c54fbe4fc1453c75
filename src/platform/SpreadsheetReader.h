#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace vk {

// Reads the worksheets of a workbook (.xlsx, or the older .xls) as a person sees
// them in the sheet: every cell as text, numbers without a trailing ".0" and
// without exponent, dates as "dd.mm.yyyy", yes/no cells as "DOĞRU"/"YANLIŞ",
// text cells exactly as typed (leading zeros kept). Hostile files (not a
// workbook, broken XML, entries that inflate past the caps, sheets with more rows
// than any library holds) are refused with a Turkish reason and nothing is kept.
class WorkbookReader {
public:
    // The caps a workbook must stay within.
    struct Limits {
        qint64 maxEntryBytes = 256ll * 1024 * 1024; // one inflated part of an .xlsx
        int maxRows = 500000;                       // the highest row number of a sheet
        int maxColumns = 16384;
        qint64 maxCells = 5000000;                  // cells holding a value, one sheet
    };

    virtual ~WorkbookReader() = default;

    // Opens `path` by its content (an .xlsx is a zip archive, an .xls a compound
    // file). Null with `error` set to the reason when it cannot be read.
    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* error);
    static std::unique_ptr<WorkbookReader> open(const QString& path, const Limits& limits, QString* error);

    // Worksheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    // Reads sheet `index` (0-based) and makes it the current one. False with
    // `error` set when it cannot be read; the previous sheet stays current then.
    virtual bool selectSheet(int index, QString* error) = 0;
    virtual int currentSheet() const = 0;
    // A cell of the current sheet as text; rows and columns count from 1 (A1 is 1,1).
    // Empty for a cell that holds nothing or lies outside the sheet.
    virtual QString cell(int row, int column) const = 0;
    // The highest row number of the current sheet that holds a value (0 when empty).
    virtual int lastRow() const = 0;
};

// The text a person sees for a number in a General-formatted cell: whole numbers in
// full digits (13-digit barcodes stay whole), other numbers with a decimal comma.
QString spreadsheetNumberText(double value);
// A spreadsheet date serial (1900 or 1904 system) as "dd.mm.yyyy", with the time
// "dd.mm.yyyy hh:mm:ss" when it has one. Empty for a serial that is no real date
// (the 1900 system's 29 February, negative serials).
QString spreadsheetDateText(double serial, bool date1904);

} // namespace vk
