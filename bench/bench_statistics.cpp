#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include "LibraryGenerator.h"
#include "BareStatement.h"
#include "StatementTrace.h"
#include <QElapsedTimer>
#include "platform/Clock.h"
#include "shared/Db.h"
#include "statistics/StatisticsQueries.h"

// The statistics window's counting on the large library; beside each, the statements it
// runs replayed bare on SQLite in the same iterations (window_ms, bare_ms, ratio), and
// beside the counts over all records a plain scan of the loans (scan_ms, of_scan).
//   build/bench/bench_statistics

using namespace vk;

namespace {

void prepare()
{
    static bool done = false;
    if (done) return;
    done = true;
    bench::benchLibrary();
    if (!openAppDb()) std::abort();
}

// The floor of the counts over all records: one plain scan of the loans table in its
// own order (no index), every row read, on a bare connection with the program's settings.
double g_scanMs = 0;
void BM_ScanOfLoans(benchmark::State& state)
{
    prepare();
    bench::BareStatement scan(QStringLiteral("SELECT count(*), sum(uyeId), max(kitapId), max(alinma) FROM odunc NOT INDEXED"));
    scan.run(); // warm, as the window's first untimed run warms its statements
    QElapsedTimer t;
    double ms = 0;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(scan.run());
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    g_scanMs = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["scan_ms"] = g_scanMs;
}
BENCHMARK(BM_ScanOfLoans)->Unit(benchmark::kMillisecond)->Iterations(3);

// Beside the window's time: the scan of the loans and how many such scans it took.
void setAgainstScan(benchmark::State& state)
{
    if (g_scanMs <= 0) return;
    state.counters["scan_ms"] = g_scanMs;
    state.counters["of_scan"] = state.counters["window_ms"] / g_scanMs;
}

// The 21 summary rows for the whole of last year, with and without a type filter.
void BM_SummaryWholeYear(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    const int year = Clock::today().year() - 1;
    const StatPeriod p = StatPeriod::between(QDate(year, 1, 1), QDate(year, 12, 31));
    QStringList types;
    if (state.range(0)) types = q.bookTypes().mid(0, 3);
    bench::timeAgainstBare(state, [&] { benchmark::DoNotOptimize(q.summaryValues(p, types)); });
}
BENCHMARK(BM_SummaryWholeYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The summary over every loan.
void BM_SummaryAllRecords(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    bench::timeAgainstBare(state, [&] { benchmark::DoNotOptimize(q.summaryValues(StatPeriod::everything(), {})); });
    setAgainstScan(state);
}
BENCHMARK(BM_SummaryAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yearly tables of last year, with and without a type filter.
void BM_YearlyReading(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    const int year = Clock::today().year() - 1;
    QStringList types;
    if (state.range(0)) types = q.bookTypes().mid(0, 3);
    bench::timeAgainstBare(state, [&] { benchmark::DoNotOptimize(q.yearly(year, types)); });
}
BENCHMARK(BM_YearlyReading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's year and type lists and its count lists.
void BM_LoadLists(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    bench::timeAgainstBare(state, [&] {
        benchmark::DoNotOptimize(q.bookTypes());
        benchmark::DoNotOptimize(q.loanYears());
        benchmark::DoNotOptimize(q.bookCounts(1));
        benchmark::DoNotOptimize(q.memberCounts(0, QStringLiteral("Sınıf ")));
    });
}
BENCHMARK(BM_LoadLists)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return vk::bench::runBenchmarks<QApplication>(argc, argv, [] { closeAppDb(); });
}
