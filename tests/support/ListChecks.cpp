/*
 * Helpers for tests of lists and exports: one makes the export folder impossible to create, the
 * other flattens a result list into comparable text.
 */
#include "support/ListChecks.h"
#include "platform/Paths.h"
#include "shared/ResultModel.h"
#include <QDir>
#include <QFile>

namespace vk::test {

::testing::AssertionResult blockExportFolder()
{
    const QString folder = Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane");
    if (!QDir().mkpath(Paths::documentsDir())) return ::testing::AssertionFailure() << "no documents folder";
    // A directory in this place would make opening the file fail.
    QDir(folder).removeRecursively(); // an earlier export's folder
    QFile blocker(folder);
    if (!blocker.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "cannot write " << folder.toStdString();
    return ::testing::AssertionSuccess();
}

QStringList joinedRows(const ResultModel& list, const QStringList& fields)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        // A null value becomes an empty text, so 10 and null give "10|".
        for (const QString& f : fields) cells << list.value(r, f).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace vk::test
