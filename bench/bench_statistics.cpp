#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include "LibraryGenerator.h"
#include "BareStatement.h"
#include "StatementTrace.h"
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/WindowServices.h"
#include "statistics/StatisticsQueries.h"
#include "statistics/StatisticsWindows.h"

// The statistics window's counting on the large library; beside each, the statements it
// runs replayed bare on SQLite in the same iterations (window_ms, bare_ms, ratio); beside
// the counts over all records a plain scan of the loans (scan_ms, of_scan) and the one-pass
// floor (floor_ms, of_floor): odunc, kitap and uye read once each on the bare C API and
// every figure of the summary computed from those reads.
//   build/bench/bench_statistics

using namespace vk;

namespace {

void prepare()
{
    static bool done = false;
    if (done) return;
    done = true;
    bench::prepareWindowBench(true);
    // The statistics keep their read connections open from one computation to the next:
    // the statement trace is set up before the first is opened, so that every statement
    // they run is replayed bare.
    bench::recordStatements(appDb()->handle(), [] {});
}

// The machine's load average over the last minute, as the benchmark ends: the figures of a
// run are read beside it (other builds and runs share the machine).
void setLoad(benchmark::State& state)
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    state.counters["load1"] = load;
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
    setLoad(state);
}
BENCHMARK(BM_ScanOfLoans)->Unit(benchmark::kMillisecond)->Iterations(3);

// Beside the window's time: the scan of the loans and how many such scans it took.
void setAgainstScan(benchmark::State& state)
{
    if (g_scanMs <= 0) return;
    state.counters["scan_ms"] = g_scanMs;
    state.counters["of_scan"] = state.counters["window_ms"] / g_scanMs;
}

// ------------------------------------------------------------------ the one-pass floor

// What "trim(x) <> '' AND upper(trim(x)) <> '--YOK--'" says of a text: it names a value.
bool namesValue(const char* p, size_t n)
{
    if (!p) return false;
    size_t a = 0;
    while (a < n && p[a] == ' ') ++a;
    if (a == n) return false;
    size_t b = n;
    while (p[b - 1] == ' ') --b;
    static const char none[] = "--YOK--";
    if (b - a != 7) return true;
    for (size_t i = 0; i < 7; ++i)
        if (std::toupper(static_cast<unsigned char>(p[a + i])) != none[i]) return true;
    return false;
}

int trCmp(std::string_view a, std::string_view b) { return trCompareUtf8(a.data(), int(a.size()), b.data(), int(b.size())); }

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
};

// The texts of a column, each kept once and numbered in the order first met.
struct Texts {
    std::vector<std::string> texts;
    std::unordered_map<std::string, int, ViewHash, std::equal_to<>> numbers;
    int number(std::string_view t)
    {
        const auto it = numbers.find(t);
        if (it != numbers.end()) return it->second;
        texts.emplace_back(t);
        numbers.emplace(texts.back(), int(texts.size()) - 1);
        return int(texts.size()) - 1;
    }
};

std::string_view columnText(sqlite3_stmt* st, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(st, c))) : std::string_view();
}

// Texts with their counts gathered into the groups the Turkish collation takes as one,
// each group under its first text in Turkish (then byte) order.
std::vector<std::pair<std::string, qint64>> turkishGroups(std::vector<std::pair<std::string, qint64>> names)
{
    std::sort(names.begin(), names.end(), [](const auto& x, const auto& y) {
        const int c = trCmp(x.first, y.first);
        return c != 0 ? c < 0 : x.first < y.first;
    });
    std::vector<std::pair<std::string, qint64>> groups;
    for (auto& n : names) {
        if (!groups.empty() && trCmp(groups.back().first, n.first) == 0) groups.back().second += n.second;
        else groups.push_back(std::move(n));
    }
    return groups;
}

// The counts of a column's texts (by their number) as Turkish groups.
std::vector<std::pair<std::string, qint64>> groupsOf(const Texts& texts, const std::vector<qint64>& counts)
{
    std::vector<std::pair<std::string, qint64>> names;
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i]) names.emplace_back(texts.texts[i], counts[i]);
    return turkishGroups(std::move(names));
}

// The value of a most-read row: the names of every group with the highest count, in
// Turkish order (then byte order), "," between them, then "(" count suffix.
QString leaders(const std::vector<std::pair<std::string, qint64>>& groups, const char* suffix)
{
    qint64 best = 0;
    for (const auto& g : groups) best = std::max(best, g.second);
    std::vector<std::string> names;
    if (best > 0)
        for (const auto& g : groups)
            if (g.second == best) names.push_back(g.first);
    std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
        const int c = trCmp(x, y);
        return c != 0 ? c < 0 : x < y;
    });
    QStringList shown;
    for (const std::string& n : names) shown << QString::fromStdString(n);
    return StatisticsQueries::mostReadValue(shown, best, QString::fromUtf8(suffix));
}

// The 21 summary values over all records, from one read of kitap, uye and odunc each.
QStringList onePassSummary(sqlite3* db)
{
    auto forEachRow = [db](const char* sql, const auto& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
        while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    auto adet = [](qint64 n) -> QString { return QString::number(n) + QStringLiteral(" adet"); };
    auto grow = [](auto& byId, qint64 id) {
        if (size_t(id) >= byId.size()) byId.resize(size_t(id) * 2 + 1);
    };

    // The titles: their number and name, and the number of their type, author and
    // publisher among the texts of those columns that name a value (-1: none).
    struct Title {
        bool exists = false, numbered = false, named = false;
        std::string barkod, adi;
        int columns[3] = {-1, -1, -1};
    };
    std::vector<Title> titles; // by id
    qint64 copies = 0, titleCount = 0;
    Texts columnTexts[4];                    // turu, yazari, yayinevi, dolap
    std::vector<bool> live[4];               // which of them a title not deleted names
    forEachRow("SELECT id, barkod, adi, turu, yazari, yayinevi, dolap, adet, silindi FROM kitap", [&](sqlite3_stmt* st) {
        const qint64 id = sqlite3_column_int64(st, 0);
        if (id < 0) return;
        grow(titles, id);
        Title& t = titles[size_t(id)];
        t.exists = true;
        t.numbered = sqlite3_column_type(st, 1) != SQLITE_NULL;
        t.barkod = columnText(st, 1);
        t.named = sqlite3_column_type(st, 2) != SQLITE_NULL;
        t.adi = columnText(st, 2);
        const bool notDeleted = sqlite3_column_int64(st, 8) == 0;
        for (int c = 0; c < 4; ++c) {
            const std::string_view text = columnText(st, 3 + c);
            if (!namesValue(text.data(), text.size())) continue;
            const int n = columnTexts[c].number(text);
            if (c < 3) t.columns[c] = n;
            if (notDeleted) {
                if (size_t(n) >= live[c].size()) live[c].resize(size_t(n) + 1);
                live[c][size_t(n)] = true;
            }
        }
        if (!notDeleted) return;
        if (t.numbered) ++titleCount;
        copies += sqlite3_column_int64(st, 7);
    });

    // The members: their name as the summary writes it and the number of their class (-1: none).
    struct Member {
        bool exists = false;
        std::string name;
        int sinif = -1;
    };
    std::vector<Member> members; // by id
    Texts classTexts;
    qint64 memberCounts[7] = {};
    forEachRow("SELECT id, numara, ad, soyadi, sinif, bayan, vip, aktif, bloke, silindi FROM uye", [&](sqlite3_stmt* st) {
        const qint64 id = sqlite3_column_int64(st, 0);
        if (id < 0) return;
        grow(members, id);
        Member& m = members[size_t(id)];
        m.exists = true;
        m.name.assign(columnText(st, 1)).append(1, '-').append(columnText(st, 2)).append(1, ' ').append(columnText(st, 3));
        if (sqlite3_column_type(st, 4) != SQLITE_NULL) m.sinif = classTexts.number(columnText(st, 4));
        if (sqlite3_column_int64(st, 9) != 0) return;
        const qint64 bayan = sqlite3_column_int64(st, 5), aktif = sqlite3_column_int64(st, 7);
        const bool conditions[7] = {true, bayan == 0, bayan == 1, sqlite3_column_int64(st, 6) == 1, aktif == 1, aktif == 0,
                                    sqlite3_column_int64(st, 8) == 1};
        for (int c = 0; c < 7; ++c) memberCounts[c] += conditions[c];
    });

    // The loans: returned and out, and per title and member (of titles that exist).
    std::vector<qint64> titleLoans(titles.size()), memberLoans(members.size());
    qint64 returned = 0, out = 0;
    forEachRow("SELECT kitapId, uyeId, geldi FROM odunc", [&](sqlite3_stmt* st) {
        const qint64 geldi = sqlite3_column_int64(st, 2);
        returned += geldi == 1;
        out += geldi == 0;
        if (sqlite3_column_type(st, 0) == SQLITE_NULL) return;
        const qint64 title = sqlite3_column_int64(st, 0), member = sqlite3_column_int64(st, 1);
        if (title < 0 || size_t(title) >= titles.size() || !titles[size_t(title)].exists) return;
        ++titleLoans[size_t(title)];
        if (member >= 0 && size_t(member) < members.size()) ++memberLoans[size_t(member)];
    });

    QStringList v;
    v << adet(copies) << adet(titleCount);
    for (int c = 0; c < 4; ++c) {
        std::vector<qint64> named(live[c].size());
        for (size_t i = 0; i < named.size(); ++i) named[i] = live[c][i];
        v << adet(qint64(groupsOf(columnTexts[c], named).size()));
    }
    for (qint64 n : memberCounts) v << adet(n);
    v << adet(returned) << adet(out);

    // Row 15: titles by number, then name. The generated library numbers its titles in
    // digits, which are one exactly when they are the same text: a number's loans bound
    // every group under it, so only numbers reaching the most-read single title can lead.
    std::unordered_map<std::string_view, qint64> perNumber;
    perNumber.reserve(titles.size());
    qint64 mostOfOne = 0;
    std::vector<qint64> perColumn[3];
    for (int c = 0; c < 3; ++c) perColumn[c].resize(columnTexts[c].texts.size());
    for (size_t id = 0; id < titles.size(); ++id) {
        const qint64 n = titleLoans[id];
        if (!n) continue;
        const Title& t = titles[id];
        for (int c = 0; c < 3; ++c)
            if (t.columns[c] >= 0) perColumn[c][size_t(t.columns[c])] += n;
        if (!t.numbered) continue;
        if (t.barkod.empty() || t.barkod.find_first_not_of("0123456789") != std::string::npos) std::abort();
        perNumber[t.barkod] += n;
        mostOfOne = std::max(mostOfOne, n);
    }
    std::unordered_map<std::string_view, std::vector<std::pair<std::string, qint64>>> leading;
    for (size_t id = 0; id < titles.size(); ++id) {
        const Title& t = titles[id];
        if (titleLoans[id] && t.numbered && perNumber[t.barkod] >= mostOfOne) leading[t.barkod].emplace_back(t.adi, titleLoans[id]);
    }
    std::vector<std::pair<std::string, qint64>> titleGroups;
    for (auto& entry : leading)
        for (auto& g : turkishGroups(std::move(entry.second))) titleGroups.push_back(std::move(g));
    v << leaders(titleGroups, " defa)");
    v << leaders(groupsOf(columnTexts[0], perColumn[0]), " adet)") << leaders(groupsOf(columnTexts[1], perColumn[1]), " defa)")
      << leaders(groupsOf(columnTexts[2], perColumn[2]), " defa)");

    // Rows 19 and 20: the loans of titles that exist by member, then by class (members
    // without a class are one group, shown with an empty name).
    qint64 mostRead = 0;
    std::vector<qint64> perClass(classTexts.texts.size());
    qint64 classless = 0;
    for (size_t id = 0; id < members.size(); ++id) {
        const qint64 n = memberLoans[id];
        if (!n || !members[id].exists) continue;
        mostRead = std::max(mostRead, n);
        if (members[id].sinif < 0) classless += n;
        else perClass[size_t(members[id].sinif)] += n;
    }
    std::vector<std::pair<std::string, qint64>> readers;
    for (size_t id = 0; id < members.size(); ++id)
        if (memberLoans[id] == mostRead && mostRead && members[id].exists) readers.emplace_back(members[id].name, mostRead);
    v << leaders(readers, " adet)");
    auto classGroups = groupsOf(classTexts, perClass);
    if (classless) classGroups.emplace_back(std::string(), classless);
    v << leaders(classGroups, " adet)");
    return v;
}

// The floor of the summary over all records: odunc, kitap and uye read once each on a bare
// connection with the program's page cache and memory-mapped reads, every figure computed
// from those reads; checked equal to the window's figures before it is timed.
double g_floorMs = 0;
void BM_OnePassFloor(benchmark::State& state)
{
    prepare();
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(Paths::databaseFile());
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    sqlite3_exec(db, "PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
    const QStringList floor = onePassSummary(db); // warm, as the window's first run warms its statements
    const QStringList window = StatisticsQueries(*appDb()).summaryValues(StatPeriod::everything(), {});
    if (floor != window) {
        for (qsizetype i = 0; i < std::max(floor.size(), window.size()); ++i)
            std::fprintf(stderr, "%2lld floor %s | window %s\n", qlonglong(i), qPrintable(floor.value(i)), qPrintable(window.value(i)));
        state.SkipWithError("the floor's figures differ from the window's");
        sqlite3_close_v2(db);
        return;
    }
    QElapsedTimer t;
    double ms = 0;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(onePassSummary(db));
        ms += double(t.nsecsElapsed()) / 1e6;
    }
    sqlite3_close_v2(db);
    g_floorMs = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["floor_ms"] = g_floorMs;
    setLoad(state);
}
BENCHMARK(BM_OnePassFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    setLoad(state);
}
BENCHMARK(BM_SummaryWholeYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The summary over every loan.
void BM_SummaryAllRecords(benchmark::State& state)
{
    prepare();
    StatisticsQueries q(*appDb());
    bench::timeAgainstBare(state, [&] { benchmark::DoNotOptimize(q.summaryValues(StatPeriod::everything(), {})); });
    setAgainstScan(state);
    if (g_floorMs > 0) {
        state.counters["floor_ms"] = g_floorMs;
        state.counters["of_floor"] = state.counters["window_ms"] / g_floorMs;
    }
    setLoad(state);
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
    setLoad(state);
}
BENCHMARK(BM_YearlyReading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the window (F4) until its first screen is filled: the type and year lists, the
// count lists and the summary of the working period. Arg 0: the period a fresh library
// keeps (twelve months from today, nothing returned in it yet); 1: the last twelve months.
void BM_WindowFirstScreen(benchmark::State& state)
{
    prepare();
    connectStatisticsWindows();
    const QDate today = Clock::today();
    liveSettings().donemBaslangic = state.range(0) ? today.addYears(-1) : today;
    liveSettings().donemBitis = state.range(0) ? today : today.addMonths(12);
    bench::timeAgainstBare(state, [&] {
        Forms::reset();
        windowServices().open(WindowRequest(QStringLiteral("frmIstatistik"), WindowMode::Beside));
    });
    Forms::reset();
    resetLiveSettings();
    setLoad(state);
}
BENCHMARK(BM_WindowFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    setLoad(state);
}
BENCHMARK(BM_LoadLists)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return vk::bench::runBenchmarks<QApplication>(argc, argv, [] { closeAppDb(); });
}
