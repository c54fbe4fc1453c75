#include "shared/Progress.h"
#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>

namespace vk {

ProgressSink& progressSink()
{
    static ProgressSink sink;
    return sink;
}

void reportWhileRunning(sqlite3* db, const QString& step)
{
    // Called by SQLite every so many steps of one long statement.
    static QString current;
    current = step;
    sqlite3_progress_handler(
        db, 200000, [](void*) { reportProgress(current, -1); return 0; }, nullptr);
}

void stopReportingWhileRunning(sqlite3* db) { sqlite3_progress_handler(db, 0, nullptr, nullptr); }

void reportProgress(const QString& step, int percent)
{
    static QElapsedTimer last;
    // Often enough to paint, seldom enough to cost nothing.
    if (last.isValid() && last.elapsed() < 40 && percent != 0 && percent < 100) return;
    last.start();
    if (auto& sink = progressSink()) sink(step, percent < 0 ? -1 : std::min(percent, 100));
}

} // namespace vk
