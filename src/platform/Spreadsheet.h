#pragma once
#include <QString>
#include <memory>

namespace vk {

// Writes one worksheet of an .xlsx workbook. Every text goes in as a text cell
// (never a formula, whatever it begins with); numbers only where the caller asks.
// The name passes the check of every chosen file (chosenFileRefusal), and a name in the
// export folder the check of that folder, before anything is written; the workbook is
// made in the program's own temporary folder (never anywhere by name) and copied into a
// new owner-only file beside the name, renamed over it at close(), whose result tells
// whether the file was written.
struct SheetStyle {
    bool bold = false;
    bool border = false;     // thin continuous border all round
    bool textFormat = false; // number format "@": the cell stays text when edited
    bool center = false;     // centred horizontally
    QString numberFormat;    // a number format of the cell ("#,##0.00 TL", "dd.mm.yyyy"); none when empty
};

class SpreadsheetWriter {
public:
    using Style = SheetStyle;

    SpreadsheetWriter();
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter&) = delete;
    SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

    // Starts a workbook at `path` with one sheet. False when the workbook cannot be
    // started, with problem() naming the file and the reason when it was refused or
    // could not be made.
    bool create(const QString& path, const QString& sheetName = QStringLiteral("Sayfa1"));
    bool isOpen() const;
    QString path() const { return m_path; }

    // Rows and columns count from 0 (A1 is 0,0). Widths in the spreadsheet's character units.
    bool setColumnWidth(int column, double width);
    bool writeText(int row, int column, const QString& text, const Style& style = {});
    bool writeNumber(int row, int column, double value, const Style& style = {});
    bool writeBlank(int row, int column, const Style& style);
    // Merges the range, writes `text` into it and formats every cell of it.
    bool merge(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& text, const Style& style = {});

    // Writes the file. False when it could not be written (the partial file is removed;
    // problem() names the file and the cause).
    bool close();
    // Why the file was refused or not written, naming it; empty for other failures.
    QString problem() const { return m_problem; }
    // True when the name itself was refused (problem() says why), not a write that failed.
    bool refused() const { return m_refused; }
    // Drops the workbook without leaving a file.
    void discard();

    // Where an export named `title` goes: the folder "Velmora Kütüphane" in the user's
    // documents folder, the title made safe as a file name and a time stamp; a name
    // anything lies under (a link whose target is gone included) is passed over for
    // " (2)" up to " (99)", then for a name with a random part. Never waits: a folder
    // that cannot be searched gives the first name, which create() does not write.
    static QString exportPath(const QString& title);
    static constexpr int kNumberedNames = 99;
    // The export folder, and why no export can be written there (a path in it named):
    // not this login's own folder, or one it cannot reach, enter or write. Empty when it
    // can (a missing folder is made by create()).
    static QString exportFolder();
    static QString exportFolderProblem(const QString& path);

private:
    struct Data;
    std::unique_ptr<Data> d;
    QString m_path;
    QString m_problem;
    bool m_refused = false;
};

} // namespace vk
