#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include "LibraryGenerator.h"

// generate_library FOLDER [titles copies members loans]
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: generate_library FOLDER [titles copies members loans]\n");
        return 2;
    }
    vk::bench::LibrarySize size;
    if (args.size() >= 6) {
        size.titles = args[2].toInt();
        size.copies = args[3].toInt();
        size.members = args[4].toInt();
        size.loans = args[5].toInt();
    }
    QElapsedTimer t;
    t.start();
    QString error;
    if (!vk::bench::generateLibrary(args[1], size, &error)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    return 0;
}
