#pragma once
#include <QString>
#include <functional>

struct sqlite3;

namespace vk {

// Long work (a backup, a restore, a check, an upgrade of an older database) reports
// its step and percentage here; the window that runs it shows them. Events are
// processed meanwhile so windows paint.
using ProgressSink = std::function<void(const QString& step, int percent)>;
ProgressSink& progressSink();
void reportProgress(const QString& step, int percent); // percent < 0: not known
// Reports `step` (without a percentage) while the connection runs one long statement,
// until stopReportingWhileRunning.
void reportWhileRunning(sqlite3* db, const QString& step);
void stopReportingWhileRunning(sqlite3* db);

} // namespace vk
