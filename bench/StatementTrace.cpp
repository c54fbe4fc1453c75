/*
 * Measures work done by the program against the same SQL run on the bare SQLite C API. A trace
 * callback collects statements per connection and recovers their bound values from SQLite's
 * expanded text; replay connections then run them again, one thread per recorded connection, while
 * a benchmark loop times both sides. The single recording is shared by all traced connections and
 * guarded by its mutex, and starting one clears the last, so recordings must not overlap or nest.
 */
#include "StatementTrace.h"
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <mutex>
#include <thread>
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SqlFunctions.h"
#include "shared/Db.h"

namespace vk::bench {

namespace {

// Reads the SQL literal that SQLite's expanded text put in place of a "?" at `pos`.
QVariant literalAt(const QByteArray& text, qsizetype& pos)
{
    // An invalid QVariant stands for NULL; the replay recognises it with isNull(). As in every
    // branch, `pos` ends just past the literal.
    if (text.mid(pos, 4) == "NULL") {
        pos += 4;
        return QVariant();
    }
    if (text.at(pos) == '\'') {
        QByteArray value;
        for (++pos; pos < text.size(); ++pos) {
            if (text.at(pos) == '\'') {
                // SQL writes a quote inside text as two, so 'a''b' is read as a'b; a single quote
                // ends the literal.
                if (pos + 1 < text.size() && text.at(pos + 1) == '\'') {
                    value += '\'';
                    ++pos;
                    continue;
                }
                ++pos;
                break;
            }
            value += text.at(pos);
        }
        return QString::fromUtf8(value);
    }
    // A blob in hex, such as x'0aff' for the two bytes 0a and ff. Hex digits contain no quote, so
    // the next quote is the end.
    if ((text.at(pos) == 'x' || text.at(pos) == 'X') && pos + 1 < text.size() && text.at(pos + 1) == '\'') {
        const qsizetype end = text.indexOf('\'', pos + 2);
        const QByteArray blob = QByteArray::fromHex(text.mid(pos + 2, end - pos - 2));
        pos = end + 1;
        return blob;
    }
    qsizetype end = pos;
    while (end < text.size() && (QChar::fromLatin1(text.at(end)).isDigit() || strchr("+-.eE", text.at(end)))) ++end;
    const QByteArray number = text.mid(pos, end - pos);
    pos = end;
    // Keeps integers and reals apart so that each is bound again with its own type: "42" converts
    // to an integer, while "2.0" and "1e3" fail toLongLong and become doubles.
    bool whole = false;
    const qlonglong n = number.toLongLong(&whole);
    return whole ? QVariant(n) : QVariant(number.toDouble());
}

// The values bound to the "?" marks of `sql`, read back from its expanded form.
QVariantList boundValues(const QByteArray& sql, const QByteArray& expanded)
{
    // Walks both texts in step, `i` in the SQL and `j` in the expanded form. For "a=? AND b=?" and
    // "a=7 AND b='x'" both reach index 2, literalAt reads 7 and moves `j` to 3, and " AND b="
    // matches again. This holds for plain "?" marks only: the digit of a "?1" would advance `j`
    // with nothing to match it.
    QVariantList values;
    qsizetype j = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql.at(i);
        // A "?" inside quotes is not a mark, so the stretch is skipped whole. Text with a doubled
        // quote, 'a''b', passes as two adjoining stretches of the same total length. The loop's
        // own ++i accounts for the -1.
        if (c == '\'') { // quoted text stands as it is in both
            const qsizetype end = sql.indexOf('\'', i + 1);
            const qsizetype length = (end < 0 ? sql.size() : end + 1) - i;
            i += length - 1;
            j += length;
            continue;
        }
        if (c == '?') {
            values << literalAt(expanded, j);
            continue;
        }
        ++j;
    }
    return values;
}

// The recording in progress: the statements of each connection, the program's first.
struct Recording {
    // Guards the fields below, since connections may run their statements on different threads.
    std::mutex lock;
    bool on = false;
    // Connections in the order first seen, which the hash does not keep.
    QList<sqlite3*> order;
    QHash<sqlite3*, ConnectionTrace> statements;
};

Recording& recording()
{
    static Recording r;
    return r;
}

// SQLite calls this on the thread that runs the statement, as it starts. The return value has no
// meaning to SQLite.
int onTrace(unsigned type, void*, void* p, void* x)
{
    if (type != SQLITE_TRACE_STMT) return 0;
    const char* text = static_cast<const char*>(x);
    if (text && text[0] == '-' && text[1] == '-') return 0; // a trigger's statement
    auto* st = static_cast<sqlite3_stmt*>(p);
    Recording& r = recording();
    std::lock_guard<std::mutex> guard(r.lock);
    // Connections opened after the hook was installed stay traced for good, the replay's own
    // included; this check keeps their statements out once a recording has ended.
    if (!r.on) return 0;
    TracedStatement t;
    t.sql = sqlite3_sql(st);
    if (sqlite3_bind_parameter_count(st) > 0) {
        char* expanded = sqlite3_expanded_sql(st);
        t.params = boundValues(t.sql, QByteArray(expanded));
        // The expanded text belongs to the caller; boundValues has already read its copy.
        sqlite3_free(expanded);
    }
    sqlite3* db = sqlite3_db_handle(st);
    if (!r.statements.contains(db)) r.order << db;
    r.statements[db].append(t);
    return 0;
}

// Every connection opened from now on is traced (a recording takes what it runs).
int traceNewConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onTrace, nullptr);
    return SQLITE_OK;
}

} // namespace

QList<ConnectionTrace> recordStatements(sqlite3* db, const std::function<void()>& work)
{
    // The auto-extension is registered once per process and reaches only connections opened
    // afterwards. `db` is already open, which is why it gets its trace separately below.
    static const bool installed = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceNewConnection));
        return true;
    }();
    Q_UNUSED(installed);
    Recording& r = recording();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Entering `db` beforehand guarantees that the result's first element is its trace, even
        // if it runs nothing or another connection runs a statement earlier.
        r.order = {db};
        r.statements.clear();
        r.statements.insert(db, {});
        r.on = true;
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onTrace, nullptr);
    work();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    std::lock_guard<std::mutex> guard(r.lock);
    r.on = false;
    QList<ConnectionTrace> out;
    for (sqlite3* c : std::as_const(r.order)) out << r.statements.value(c);
    return out;
}

// Missing replays are added and existing ones kept, so later calls find their statements already
// prepared. `connections` must not be empty; a recording always holds at least one.
qint64 replaySideBySide(std::vector<std::unique_ptr<BareReplay>>& replays, const QString& file,
                        const QList<ConnectionTrace>& connections)
{
    while (replays.size() < size_t(connections.size())) replays.push_back(std::make_unique<BareReplay>(file));
    if (connections.size() == 1) return replays[0]->run(connections[0]);
    std::vector<qint64> rows(size_t(connections.size()), 0);
    std::vector<std::thread> threads;
    // Each thread has its own replay and its own element of `rows`, so no lock is needed. The
    // first connection runs on the calling thread, and the sum waits until all have been joined.
    for (qsizetype i = 1; i < connections.size(); ++i)
        threads.emplace_back([&, i] { rows[size_t(i)] = replays[size_t(i)]->run(connections[i]); });
    rows[0] = replays[0]->run(connections[0]);
    for (std::thread& t : threads) t.join();
    qint64 total = 0;
    for (qint64 n : rows) total += n;
    return total;
}

BareReplay::BareReplay(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    installSqlFunctions(m_db);
    // The program connection's settings (platform/Database.cpp).
    sqlite3_exec(m_db,
                 "PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768;"
                 " PRAGMA mmap_size=268435456;",
                 nullptr, nullptr, nullptr);
    // Waits up to five seconds for a lock held by another connection to the file instead of
    // failing at once, since a failed statement aborts the run.
    sqlite3_busy_timeout(m_db, 5000);
    m_profile = !qEnvironmentVariableIsEmpty("VK_BENCH_PROFILE");
}

void BareReplay::printProfile() const
{
    if (!m_profile) return;
    // The hash has no useful order, so its entries are copied with the time first and sorted
    // longest first. Times are in nanoseconds: 2500000 prints as 2.5 ms.
    QList<QPair<qint64, QByteArray>> rows;
    for (auto it = m_nanos.cbegin(); it != m_nanos.cend(); ++it) rows.append({it.value(), it.key()});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [ns, sql] : rows) std::fprintf(stderr, "%10.1f ms  %s\n", double(ns) / 1e6, sql.left(300).constData());
}

BareReplay::~BareReplay()
{
    // Statements are finalized first; sqlite3_close_v2 would otherwise keep the connection alive
    // until the last one is gone.
    for (sqlite3_stmt* st : std::as_const(m_cache)) sqlite3_finalize(st);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt* BareReplay::prepared(const QByteArray& sql)
{
    // A reference into the cache: a new text gets a null entry, which the prepare call fills in
    // place. Later runs with the same text skip the prepare.
    sqlite3_stmt*& st = m_cache[sql];
    if (!st && sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "bare statement failed to prepare: %s\n%s\n", sqlite3_errmsg(m_db), sql.constData());
        std::abort();
    }
    return st;
}

qint64 BareReplay::run(const QList<TracedStatement>& statements)
{
    qint64 rows = 0;
    for (const TracedStatement& t : statements) {
        QElapsedTimer clock;
        if (m_profile) clock.start();
        sqlite3_stmt* st = prepared(t.sql);
        for (int i = 0; i < t.params.size(); ++i) {
            const QVariant& v = t.params[i];
            // NULL is tested first because an invalid variant has no type to choose by. Indexes
            // are shifted by one, as SQLite counts parameters from 1.
            if (v.isNull()) sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::QString) {
                const QByteArray u = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
            else sqlite3_bind_int64(st, i + 1, v.toLongLong());
        }
        const int cols = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: benchmark::DoNotOptimize(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: benchmark::DoNotOptimize(sqlite3_column_double(st, c)); break;
                case SQLITE_NULL: break;
                // Text and blobs. The bytes are asked for after the text, so the length is that of
                // the UTF-8 form just fetched.
                default: benchmark::DoNotOptimize(sqlite3_column_text(st, c)); benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                }
            }
            ++rows;
        }
        // `rc` keeps the outcome of the last step, so the statement can be made ready for its next
        // use before the check.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "bare statement failed: %s\n%s\n", sqlite3_errmsg(m_db), t.sql.constData());
            std::abort();
        }
        if (m_profile) m_nanos[t.sql] += clock.nsecsElapsed();
    }
    return rows;
}

void timeAgainstBare(benchmark::State& state, const std::function<void()>& work, bool eachRun, const QString& bareFile)
{
    const QString file = bareFile.isEmpty() ? Paths::databaseFile() : bareFile;
    std::vector<std::unique_ptr<BareReplay>> bare;
    QList<ConnectionTrace> statements;
    // Without `eachRun` one recording serves all iterations, and the replay here fills the
    // statement caches before anything is timed.
    if (!eachRun) {
        statements = recordStatements(appDb()->handle(), work); // also the warm-up of both
        replaySideBySide(bare, file, statements);
    }
    qint64 windowNs = 0, bareNs = 0, rows = 0, n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Recording happens inside the timed stretch, so `window_ms` then includes the cost of
        // tracing.
        if (eachRun) statements = recordStatements(appDb()->handle(), work);
        else work();
        windowNs += t.nsecsElapsed();
        // Keeps the replay out of Google Benchmark's own time; the two elapsed timers supply the
        // counters.
        state.PauseTiming();
        QElapsedTimer b;
        b.start();
        rows = replaySideBySide(bare, file, statements);
        bareNs += b.nsecsElapsed();
        ++n;
        state.ResumeTiming();
    }
    for (const auto& replay : bare) replay->printProfile();
    // With no iteration there is no mean to compute, and the divisions below would be by zero.
    if (n == 0) return;
    qsizetype count = 0;
    for (const ConnectionTrace& c : statements) count += c.size();
    state.counters["window_ms"] = double(windowNs) / double(n) / 1e6;
    state.counters["statements"] = double(count);
    // Work that runs no statement has no bare baseline: a ratio over an empty replay would
    // only measure the timer.
    if (count == 0) return;
    // Nanoseconds summed over the loop, turned into a mean in milliseconds: 20000000 ns over 10
    // iterations is 2 ms. Against 30000000 ns for the window the ratio is 1.5.
    state.counters["bare_ms"] = double(bareNs) / double(n) / 1e6;
    state.counters["ratio"] = bareNs > 0 ? double(windowNs) / double(bareNs) : 0.0;
    state.counters["connections"] = double(statements.size());
    state.counters["bare_rows"] = double(rows);
}

} // namespace vk::bench
