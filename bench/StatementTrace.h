#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vk::bench {

// One statement as the program ran it: its text as prepared (with its "?" marks) and the
// values bound to them.
struct TracedStatement {
    QByteArray sql;
    QVariantList params;
};

// The statements of one connection, in the order it ran them.
using ConnectionTrace = QList<TracedStatement>;

// Records, through SQLite's own statement trace, every statement that the program runs
// while `work` runs: on its connection `db` (first) and on every connection it opens
// meanwhile (the read connections that run statements side by side), each apart.
// Statements run by triggers are part of the statement that fired them.
QList<ConnectionTrace> recordStatements(sqlite3* db, const std::function<void()>& work);

// The bare baseline: the recorded statements replayed on the bare SQLite C API, on a
// connection of its own to the database file `path` with the program connection's
// settings (collation, functions, page cache, memory-mapped reads, WAL). Each distinct
// text is prepared once, as the program's statement cache prepares it; every run binds
// the values, steps through every row reading each column as the buffered result reads
// it, and resets.
class BareReplay {
public:
    explicit BareReplay(const QString& path);
    ~BareReplay();
    BareReplay(const BareReplay&) = delete;
    BareReplay& operator=(const BareReplay&) = delete;
    // The rows stepped through; aborts when a statement fails.
    qint64 run(const QList<TracedStatement>& statements);
    // With $VK_BENCH_PROFILE set: each statement's time summed over the runs, printed
    // (slowest first) by timeAgainstBare.
    void printProfile() const;

private:
    sqlite3_stmt* prepared(const QByteArray& sql);
    sqlite3* m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_cache;
    bool m_profile = false;
    QHash<QByteArray, qint64> m_nanos;
};

// The recorded connections replayed as the program ran them: the first connection's
// statements on the first replay, each further connection's on a replay of its own, all
// side by side. Returns the rows stepped through.
qint64 replaySideBySide(std::vector<std::unique_ptr<BareReplay>>& replays, const QString& file,
                        const QList<ConnectionTrace>& connections);

// Times `work` (what a window runs) in the benchmark's loop and, in the same iterations,
// the bare replay of the statements it runs; the counters give the window's and the bare
// statements' mean time per iteration (ms) and their ratio. The statements are recorded
// once, in a first untimed run (the warm-up of both), or with `eachRun` in every iteration
// (work whose statements change from one run to the next). They are replayed on the
// database file `bareFile`: the program's own (empty) or, for work that writes, a second
// copy of the library that starts in the same state. Work that runs no statement gets
// `window_ms` and `statements` 0 only: there is nothing to set it against.
void timeAgainstBare(benchmark::State& state, const std::function<void()>& work, bool eachRun = false,
                     const QString& bareFile = QString());

} // namespace vk::bench
