#pragma once
#include <QString>

namespace vk::bench {

struct LibrarySize {
    int titles = 100000;
    int copies = 250000;
    int members = 20000;
    int classes = 40;
    int loans = 1000000;
    int years = 5;
    int cashEntries = 4000;
};

// The generated library's administrator (also written in bench/README.md).
inline constexpr const char* kBenchAdminLogin = "admin";
inline constexpr const char* kBenchAdminPassword = "kutuphane";

// Fills the program folder `root` with a large library: titles with Turkish words,
// copies, members with Turkish names in classes, loans over the years (the newest
// still open), cash entries and one administrator. Deterministic for a given size.
// False with a reason on failure.
bool generateLibrary(const QString& root, const LibrarySize& size, QString* error = nullptr);

// The generated library, kept as generated: $VK_BENCH_DIR or /tmp/velmora-bench;
// generated on first use with the full size. Benchmarks never work in it.
QString benchMasterLibrary();
// The program folder that this run's benchmarks work in: a copy of the generated library
// made at the first call (removed at the end of the run); sets it as the program folder.
QString benchLibrary();
// One more copy of the generated library as generated, for work replayed beside the
// program's (a bare baseline that writes); the program folder stays benchLibrary().
QString anotherBenchCopy();

// For the benchmarks that drive windows: the benchmark library opened as the program's
// database, every box answered at once with `yes` or No for a question (nothing ever
// waits), and an administrator logged in. Runs once.
void prepareWindowBench(bool yes);

} // namespace vk::bench
