#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vk {

class Database;
class WorkbookReader;

// Size classes of an import field: a positive number is the most characters a text
// field holds; the others mark numbers, yes/no fields and fields with a conversion
// of their own.
enum ImportSize { SizeNumber = 0, SizeYesNo = -1, SizeOwn = -2, SizeBarcode = -3 };

struct ImportField {
    QString title;
    int size = 0;
};

// The words a yes/no cell may hold to mean yes (compared in Turkish capitals); any
// other text, the empty one included, means no. One list for the import and for the
// failed-row list, so both read a cell alike.
bool isYesWord(const QString& cell);
// The text a cell of a text field is stored as: trimmed, cut to `size` characters
// when it is longer, in the letter case the librarian chose (applyTextCase modes).
QString cutAndCase(const QString& cell, int size, int caseMode);

// Where the rows of a sheet lie: the first row read, whether it holds the column
// titles (the data then begin below it), and the column (1 = A) of each field.
struct ImportLayout {
    int startRow = 1;
    bool headerRow = true;
    QList<int> columns;

    int firstDataRow() const { return headerRow ? startRow + 1 : startRow; }
};

// What one kind of import (books, members) adds to the common loop.
class RowImporter {
public:
    static constexpr int Accepted = -1;

    virtual ~RowImporter() = default;
    virtual QList<ImportField> fields() const = 0;
    // The text of a failure code (empty for an unknown code).
    virtual QString failureText(int code) const = 0;
    // The texts the status panel shows for the row being read.
    virtual QString keyText(const QStringList& cells) const = 0;
    virtual QString nameText(const QStringList& cells) const = 0;
    // Checks the row and writes it inside the transaction the loop has opened for it.
    // Accepted, or the row's failure code. A failure of the database is reported as
    // DatabaseFailure with the reason in `error`.
    virtual int importRow(const QStringList& cells, QString* error) = 0;
};

// The failure code of a row that the database refused; its text says why.
constexpr int DatabaseFailure = 90;

struct ImportProgress {
    qint64 read = 0;
    qint64 accepted = 0;
    qint64 failed = 0;
    QString key;
    QString name;
};

struct FailedImportRow {
    int sheetRow = 0;
    int code = 0;
    QString reason;    // why, in words, when the importer or the database gave more than the code
    QStringList cells; // the row's cells in field order, each cut to what its field can show
};

// A run keeps the cells of at most this many failed rows; the failed rows past them are
// only counted, so a sheet whose every row fails costs no more than this list.
constexpr int kFailedRowsListed = 10000;
// The status panel's key and name texts are cut to this many letters.
constexpr int kStatusLetters = 60;
// A cell of a field without a text size of its own is kept to this many letters.
constexpr int kOtherCellLetters = 255;
// The reason kept for a failed row is cut to this many letters.
constexpr int kReasonLetters = 1000;

// The text trimmed and, when longer than `letters`, cut to them with "…" after, so
// that whoever reads it sees that the cell held more.
QString cutForShow(const QString& text, int letters);
// How many letters of a cell of a field of `size` (an ImportSize or a text length) are kept:
// the field's size, never fewer than 20, and kOtherCellLetters for a field of its own.
int keptLetters(int size);

struct ImportOutcome {
    ImportProgress counts;
    QList<FailedImportRow> failed; // the first kFailedRowsListed failed rows, in sheet order
    qint64 failedNotListed = 0;    // the failed rows past them
    bool stopped = false; // the librarian stopped the run
    // The run could not go on (no room left on the database's disk, a database that can no
    // longer be written): it ended at sheet row `haltedAt`, the row whose write found it, and
    // read no row after it. `haltCause` says why and `haltAdvice` what to do, in Turkish.
    int haltedAt = 0;
    QString haltCause;
    QString haltAdvice;
    bool halted() const { return haltedAt > 0; }
    bool ok = true;       // false when the run itself could not be carried out
    QString error;
};

// Why the latest failure of `db` refused its writes as a whole, in the librarian's words and
// naming the place: no room left on the database's disk, or a database file that cannot be
// written. Empty when the failure was of the statement alone. Read right after a failure.
QString databaseWideCause(const Database& db);

// Reads the current sheet of `reader` row by row from the layout's first data row
// until the first wholly empty row (or the sheet's end), and hands each row's cells (in
// field order, untrimmed) to the importer: a row that lacks a key cell but holds other
// data is the importer's to fail, so no row below it goes unread. Every row is all or
// nothing: a row that fails is rolled back whole. Rows are committed in batches: a batch
// is committed after a row once `tickMs` have passed since the last one (after every row
// when 0), then `tick` is called; returning false stops the run before the next row.
// A write the database refuses as a whole (no room left on its disk, a file that can no
// longer be written) ends the run at that row: no later row could be stored either.
// A test run does everything an import does inside one outer transaction that is
// rolled back at the end, so it predicts the import exactly (duplicates among its own
// rows included) and leaves the database as it was. What the run holds for a row is cut
// to the size of its fields, whatever the sheet's cells hold: the status texts to
// kStatusLetters, a failed row's cells to keptLetters and its reason to kReasonLetters.
ImportOutcome runImport(Database& db, const WorkbookReader& reader, const ImportLayout& layout, RowImporter& importer,
                        bool testRun, const std::function<bool(const ImportProgress&)>& tick = {}, int tickMs = 0);

// The cells of one sheet row in field order, as the sheet holds them.
QStringList importCells(const WorkbookReader& reader, const ImportLayout& layout, int sheetRow);
// True when no cell of the sheet row that a field can be mapped to (A to Z) holds more
// than blanks; `cells` are the row's mapped cells, looked at first.
bool isEmptyRow(const WorkbookReader& reader, int sheetRow, const QStringList& cells);

} // namespace vk
