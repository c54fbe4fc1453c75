#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vk {

// Reads the worksheets of a workbook (.xlsx, or the older .xls) as a person sees
// them in the sheet: every cell as text, numbers without a trailing ".0" and
// without exponent, dates as "dd.mm.yyyy", yes/no cells as "DOĞRU"/"YANLIŞ",
// text cells exactly as typed (leading zeros kept). Hostile files (not a
// workbook, broken XML, entries that inflate past the caps, more text, cells or
// rows than any library's sheet holds) are refused with a Turkish reason that
// names the limit, the moment the limit is crossed; nothing of them is kept.
//
// What is kept is compact (all text of a sheet in a few large blocks, a cell in
// 16 bytes), so the memory a workbook costs is bounded by the limits below. A
// reader is plain data: it may be made and filled on one thread and used on another,
// one thread at a time.
class WorkbookReader {
public:
    // The caps a workbook must stay within. No school's sheet comes near them: a
    // pupil list has a few thousand rows, the largest catalogue a few ten thousand
    // titles (the program once counted rows in 16 bits, 32 767 at most).
    struct Limits {
        qint64 maxEntryBytes = 256ll * 1024 * 1024; // a sheet or the shared texts, inflated
        qint64 maxSmallPartBytes = 16ll * 1024 * 1024; // the workbook, its relations, its styles
        int maxRows = 100000;                       // the highest row that holds a value
        int maxColumns = 16384;                     // as many as Excel has
        qint64 maxCells = 2600000;                  // cells holding a value, one sheet (rows × A..Z)
        qint64 maxSharedStrings = 1000000;          // distinct texts of the workbook (ten to a row)
        int maxCellText = 32767;                    // characters in one cell, as in Excel
        qint64 maxTotalText = 32000000;             // characters kept: shared texts and the sheet's own
        qint64 maxXlsBytes = 64ll * 1024 * 1024;    // an .xls file (not packed: its size is its content)
    };

    // Told how far a long read has come (0 to 1000); returning false stops it.
    using Progress = std::function<bool(int permille)>;

    virtual ~WorkbookReader() = default;

    // Opens `path` by its content (an .xlsx is a zip archive, an .xls a compound
    // file). Null with `error` set to the reason when it cannot be read.
    static std::unique_ptr<WorkbookReader> open(const QString& path, QString* error);
    static std::unique_ptr<WorkbookReader> open(const QString& path, const Limits& limits, QString* error,
                                                const Progress& progress = {});

    // Worksheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    // Reads sheet `index` (0-based) and makes it the current one. False with
    // `error` set when it cannot be read; no sheet is current then (what the
    // previous one held is let go before the next is read).
    virtual bool selectSheet(int index, QString* error, const Progress& progress = {}) = 0;
    virtual int currentSheet() const = 0;
    // A cell of the current sheet as text; rows and columns count from 1 (A1 is 1,1).
    // Empty for a cell that holds nothing or lies outside the sheet.
    virtual QString cell(int row, int column) const = 0;
    // The highest row number of the current sheet that holds a value (0 when empty).
    virtual int lastRow() const = 0;
};

// The text of a read stopped by its progress callback.
QString workbookReadStoppedText();

// The text a person sees for a number in a General-formatted cell: whole numbers in
// full digits (13-digit barcodes stay whole), other numbers with a decimal comma.
QString spreadsheetNumberText(double value);
// A spreadsheet date serial (1900 or 1904 system) as "dd.mm.yyyy", with the time
// "dd.mm.yyyy hh:mm:ss" when it has one. Empty for a serial that is no real date
// (the 1900 system's 29 February, negative serials).
QString spreadsheetDateText(double serial, bool date1904);

} // namespace vk
