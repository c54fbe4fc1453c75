#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include "LibraryGenerator.h"
#include "StatementTrace.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "statistics/StatisticsQueries.h"

// The statistics window's counting on the large library; beside each, the statements it
// runs replayed bare on SQLite in the same iterations (window_ms, bare_ms, ratio).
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
