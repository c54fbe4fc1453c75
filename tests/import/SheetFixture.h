#pragma once
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"

namespace vk::test {

// Writes the rows (row 1 first, column A first) to a workbook in `dir` and opens
// its first sheet for reading.
inline std::unique_ptr<WorkbookReader> sheetOf(const QTemporaryDir& dir, const QList<QStringList>& rows,
                                               const QString& name = QStringLiteral("sayfa.xlsx"))
{
    const QString path = dir.filePath(name);
    SpreadsheetWriter w;
    if (!w.create(path)) return nullptr;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isNull()) w.writeText(r, c, rows[r][c]);
    if (!w.close()) return nullptr;
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    if (!reader || !reader->selectSheet(0, &error)) return nullptr;
    return reader;
}

} // namespace vk::test
