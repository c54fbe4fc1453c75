#include <benchmark/benchmark.h>
#include <QApplication>
#include "LibraryGenerator.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "statistics/StatisticsQueries.h"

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
    for (auto _ : state) benchmark::DoNotOptimize(q.summaryValues(p, types));
}
BENCHMARK(BM_SummaryWholeYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The summary over every loan.
void BM_SummaryAllRecords(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    for (auto _ : state) benchmark::DoNotOptimize(q.summaryValues(StatPeriod::everything(), {}));
}
BENCHMARK(BM_SummaryAllRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

// The yearly tables and the window's year and type lists.
void BM_YearlyReading(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    const int year = Clock::today().year() - 1;
    for (auto _ : state) benchmark::DoNotOptimize(q.yearly(year, {}));
}
BENCHMARK(BM_YearlyReading)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadLists(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q.bookTypes());
        benchmark::DoNotOptimize(q.loanYears());
        benchmark::DoNotOptimize(q.bookCounts(1));
        benchmark::DoNotOptimize(q.memberCounts(0, QStringLiteral("Sınıf ")));
    }
}
BENCHMARK(BM_LoadLists)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
