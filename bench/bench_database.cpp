/*
 * Times opening the library database and the common reads on it: one-row lookups by key, a
 * member's open loans, the full title list sorted, and a LIKE search. Each read goes through
 * Database on a connection opened before its timed loop, so only the query and its result count
 * are measured. The three keyed reads are then repeated through BareStatement with the same SQL
 * and the same sequence of keys, which makes the difference between the paired figures the cost of
 * the wrapper. A change to one of a pair has to be made in the other, or the two stop being
 * comparable.
 */
#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include "BareStatement.h"
#include "LibraryGenerator.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SqlFunctions.h"
#include "platform/TurkishText.h"
#include <sqlite3.h>

using namespace vk;

namespace {

std::unique_ptr<Database> openBench()
{
    // Comes before the path is asked for and outside any timed loop, so its cost stays out of the
    // figures.
    bench::benchLibrary();
    return Database::open(Paths::databaseFile());
}

void BM_Open(benchmark::State& state)
{
    bench::benchLibrary();
    for (auto _ : state) {
        // The connection is a local of the loop body, so each iteration also times closing it,
        // along with the first query.
        auto db = Database::open(Paths::databaseFile());
        benchmark::DoNotOptimize(db->scalar("SELECT count(*) FROM ayarlar"));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_LookupByBarcode(benchmark::State& state)
{
    auto db = openBench();
    int i = 0;
    for (auto _ : state) {
        // The first keys are 1, 7920 and 15839, so neighbouring iterations ask for distant rows;
        // 7920 is padded to 0000000007920, since barkod is matched as 13-character text.
        const QString barkod = QString::number(1 + (i++ * 7919) % 100000).rightJustified(13, QLatin1Char('0'));
        ResultSet rs = db->query("SELECT id, adi FROM kitap WHERE barkod = ? AND silindi = FALSE", {barkod});
        benchmark::DoNotOptimize(rs.count());
    }
}
BENCHMARK(BM_LookupByBarcode)->Unit(benchmark::kMicrosecond);

void BM_LookupByMemberNumber(benchmark::State& state)
{
    auto db = openBench();
    int i = 0;
    for (auto _ : state) {
        ResultSet rs = db->query("SELECT id, ad, soyadi FROM uye WHERE numara = ? AND silindi = FALSE",
                                 {QString::number(1 + (i++ * 7919) % 20000)});
        benchmark::DoNotOptimize(rs.count());
    }
}
BENCHMARK(BM_LookupByMemberNumber)->Unit(benchmark::kMicrosecond);

void BM_OpenLoansOfMember(benchmark::State& state)
{
    auto db = openBench();
    int i = 0;
    for (auto _ : state) {
        // The key is passed as a number here, while numara above is passed as text.
        ResultSet rs = db->query("SELECT * FROM odunc WHERE uyeId = ? AND geldi = FALSE", {1 + (i++ * 7919) % 20000});
        benchmark::DoNotOptimize(rs.count());
    }
}
BENCHMARK(BM_OpenLoansOfMember)->Unit(benchmark::kMicrosecond);

void BM_AllTitlesSortedTurkish(benchmark::State& state)
{
    auto db = openBench();
    for (auto _ : state) {
        ResultSet rs = db->query("SELECT id, barkod, adi, yazari FROM kitap WHERE silindi = FALSE ORDER BY adi");
        benchmark::DoNotOptimize(rs.count());
    }
}
BENCHMARK(BM_AllTitlesSortedTurkish)->Unit(benchmark::kMillisecond);

void BM_LikeSearchTitles(benchmark::State& state)
{
    auto db = openBench();
    const QString words[] = {QStringLiteral("ışık"), QStringLiteral("İSTANBUL"), QStringLiteral("çiçek 12")};
    int i = 0;
    for (auto _ : state) {
        // The three words take turns, so the reported time is an average over their patterns.
        ResultSet rs = db->query("SELECT id, adi FROM kitap WHERE silindi = FALSE AND adi LIKE ? ORDER BY adi",
                                 {likeContains(words[i++ % 3])});
        benchmark::DoNotOptimize(rs.count());
    }
}
BENCHMARK(BM_LikeSearchTitles)->Unit(benchmark::kMillisecond);

// The same one-row lookups on the bare SQLite C API, in the same run: the figures to
// set the lookups above against.
using BareLookup = bench::BareStatement;

void BM_BareLookupByBarcode(benchmark::State& state)
{
    // Built once before the loop, whereas Database::query is handed its SQL text on every
    // iteration.
    BareLookup q("SELECT id, adi FROM kitap WHERE barkod = ? AND silindi = FALSE");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(q.run(QString::number(1 + (i++ * 7919) % 100000).rightJustified(13, QLatin1Char('0'))));
}
BENCHMARK(BM_BareLookupByBarcode)->Unit(benchmark::kMicrosecond);

void BM_BareLookupByMemberNumber(benchmark::State& state)
{
    BareLookup q("SELECT id, ad, soyadi FROM uye WHERE numara = ? AND silindi = FALSE");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(q.run(QString::number(1 + (i++ * 7919) % 20000)));
}
BENCHMARK(BM_BareLookupByMemberNumber)->Unit(benchmark::kMicrosecond);

void BM_BareOpenLoansOfMember(benchmark::State& state)
{
    BareLookup q("SELECT * FROM odunc WHERE uyeId = ? AND geldi = FALSE");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(q.run(qint64(1 + (i++ * 7919) % 20000)));
}
BENCHMARK(BM_BareOpenLoansOfMember)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QCoreApplication>(argc, argv); }
