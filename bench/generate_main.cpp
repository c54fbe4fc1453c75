/*
 * Turns a command line into one call that generates a benchmark library in a folder, timing it.
 * Arguments are checked in full before anything is written: help first, then the argument count,
 * then the four sizes. The exit status is 0 for success or help, 2 for a bad command line and 1
 * when generation fails.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include "LibraryGenerator.h"

namespace {

void printUsage(std::FILE* to)
{
    // Default-constructed, so the sizes printed are the very ones main uses when none are given.
    const vk::bench::LibrarySize full;
    std::fprintf(to,
                 "usage: generate_library FOLDER [titles copies members loans]\n"
                 "\n"
                 "Writes a generated library into the program folder FOLDER (its database as\n"
                 "FOLDER/app/data/vivovorizuviriru.db is made anew). Without sizes: %d titles,\n"
                 "%d copies, %d members and %d loans. The benchmarks read it from\n"
                 "$VK_BENCH_DIR (or /tmp/velmora-bench), for example at a quarter of the size:\n"
                 "\n"
                 "  generate_library /tmp/velmora-bench-25 %d %d %d %d\n"
                 "  VK_BENCH_DIR=/tmp/velmora-bench-25 build/bench/bench_statistics\n",
                 full.titles, full.copies, full.members, full.loans, full.titles / 4, full.copies / 4, full.members / 4,
                 full.loans / 4);
}

// A size given on the command line: a whole number above zero.
bool readSize(const QString& text, int* out)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // On refusal *out keeps its old value: "0", "-5" and "12.5" all fail here, while "25" is
    // stored.
    if (!ok || n <= 0) return false;
    *out = n;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    for (const QString& a : args.mid(1)) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printUsage(stdout);
            return 0;
        }
    }
    // Anything that looks like an option is refused rather than taken for a folder name.
    const bool optionGiven = args.size() >= 2 && args[1].startsWith(QLatin1Char('-'));
    // The program name counts too: 2 means a folder alone, 6 a folder with all four sizes. A
    // folder with two sizes makes 4 and is refused.
    if (args.size() < 2 || optionGiven || (args.size() != 2 && args.size() != 6)) {
        if (optionGiven) std::fprintf(stderr, "generate_library: unknown option %s\n", qPrintable(args[1]));
        printUsage(stderr);
        return 2;
    }
    vk::bench::LibrarySize size;
    if (args.size() == 6) {
        if (!readSize(args[2], &size.titles) || !readSize(args[3], &size.copies) || !readSize(args[4], &size.members) ||
            !readSize(args[5], &size.loans)) {
            std::fprintf(stderr, "generate_library: sizes must be whole numbers above zero\n");
            printUsage(stderr);
            return 2;
        }
    }
    QElapsedTimer t;
    t.start();
    QString error;
    if (!vk::bench::generateLibrary(args[1], size, &error)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    // elapsed() gives milliseconds; dividing by 1000.0 keeps the fraction, so 1500 prints as 1.5.
    std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    return 0;
}
