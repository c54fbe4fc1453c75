#pragma once
#include <QFrame>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vk {

// The progress frame of a list export: bar, percentage, info text and the stop key.
// A window places it (hidden) and connects the stop key to its own stop flag.
class ExportProgressFrame : public QFrame {
    Q_OBJECT
public:
    explicit ExportProgressFrame(QWidget* parent = nullptr);
    QProgressBar* pbarBilgi;
    QLabel* lblyuzdeBar;
    QLabel* lblInfoBar;
    QPushButton* cmdBarBul1; // "Durdur [ESC]", key "durdur"
};

// What one list window exports: a title row, a heading row that begins with the
// running number's heading, then one numbered row per list row.
struct ExcelSheetLayout {
    QString title;               // A1, merged over the title range
    QString numberHeading = QStringLiteral("Sıra No"); // A2, over the running number
    int columnCount = 0;         // sheet columns, A included
    QStringList headings;        // from B2 on
    QList<double> widths;        // column widths from A on (character units)
    QSet<int> textColumns;       // sheet columns (0 = A) stored with the text format "@"
    QHash<int, QString> numberFormats; // sheet columns written as numbers (value text in C form) with this format
    qint64 rows = 0;             // rows to export
    std::function<QStringList(qint64 row)> rowValues; // the values from column B on
    QString errorCode;           // shown by the standard error box on failure
    bool percentRounded = true;  // the percentage rounded (true) or cut to its whole part
    bool percentBlank = false;   // a blank between the per-cent sign and the number ("% 33")
};

// The number format of amounts in an exported sheet, and an amount in kuruş as the value
// text that goes with it (C form, "2.50"): the cell is a number a spreadsheet can add.
inline const QString kMoneySheetFormat = QStringLiteral("#,##0.00 TL");
QString sheetMoney(qint64 kurus);

enum class ExportOutcome { Completed, Stopped, Failed };

class SpreadsheetWriter;
// Tells why a workbook was not written: a name refused by the check of chosen files
// says so by name; a file that could not be written gives the place's code, the file
// and the cause; any other failure is the standard error box with the code.
void showSheetProblem(const SpreadsheetWriter& sheet, const QString& errorCode);

// Opens a written workbook with the desktop's program. Where no program can open it,
// says where the workbook was written and offers to open its folder.
void openWorkbook(const QString& path);

// Writes the sheet row by row with progress shown by time (the first row, then at most
// every 100 ms, and the last row); Esc or the stop key set `stopRequested`, which is read
// whenever progress is shown (the rows written so far stay). A finished or stopped
// sheet is saved into the documents folder and opened with the desktop's program.
// A failure (no row, the file not written) shows the standard error box with the
// layout's code and leaves no file (see showSheetProblem). `enableDrm` disables the window while it runs.
ExportOutcome ExcelYaz(const ExcelSheetLayout& layout, ExportProgressFrame& frame, bool& stopRequested,
                       const std::function<void(bool)>& enableDrm, QString* writtenPath = nullptr);

} // namespace vk
