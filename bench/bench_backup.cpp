#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include "LibraryGenerator.h"
#include "backup/BackupEngine.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "shared/Md5.h"
#include "shared/Stores.h"

using namespace vk;

namespace {

// No box may wait in a benchmark: every request is printed and answered at once.
class PrintingDialogs final : public Dialogs {
public:
    MsgResult message(const MessageRequest& r, QWidget*) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return MsgResult::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString file(const FileRequest&, QWidget*) override { return {}; }
    bool print(QPrinter*, QWidget*) override { return false; }
};

qint64 g_inputBytes = 0;

// The generated large library copied into a folder of its own, with 2000 member
// photos of 30 KB (incompressible, as JPEG files are) and the data folder's INI files.
QString backupLibrary()
{
    static QString root;
    if (!root.isEmpty()) return root;
    const QString source = bench::benchLibrary();
    {
        auto db = Database::open(Paths::databaseFile());
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString sourceDb = Paths::databaseFile();
    root = QDir(source).absoluteFilePath(QStringLiteral("../velmora-bench-backup"));
    Paths::setRoot(root);
    Paths::ensureAppFolders();
    QFile::remove(Paths::databaseFile());
    QFile::copy(sourceDb, Paths::databaseFile());
    quint32 seed = 12345;
    for (int id = 1; id <= 2000; ++id) {
        QByteArray bytes(30 * 1024, Qt::Uninitialized);
        for (char& c : bytes) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        QFile f(QDir(Paths::fotoDir()).filePath(md5Hex(id) + QStringLiteral(".jpg")));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    for (const char* ini : {"settings.ini", "ek1.ini", "instruction.ini", "frontinstruction.ini"}) {
        QFile f(Paths::dataFile(QString::fromLatin1(ini)));
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(2000, 'x'));
    }
    g_inputBytes = 0;
    for (const QString& dir : {Paths::dataDir(), Paths::fotoDir()})
        for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files)) g_inputBytes += fi.size();
    QDir().mkpath(QDir(root).filePath(QStringLiteral("out")));
    return root;
}

void BM_BackupEngine(benchmark::State& state)
{
    const QString root = backupLibrary();
    static PrintingDialogs boxes;
    setDialogs(&boxes);
    registryRoot = QStringLiteral("Velmora\\Kütüphane");
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
    const QString out = QDir(root).filePath(QStringLiteral("out"));
    for (auto _ : state) {
        if (!BackupEngine::runBackup(out, false, QStringLiteral("Bench"), false).made) state.SkipWithError("backup failed");
    }
    state.SetBytesProcessed(state.iterations() * g_inputBytes);
    setDialogs(nullptr);
}
BENCHMARK(BM_BackupEngine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same files packed by the zip command, for comparison in the same run.
void BM_ZipCommand(benchmark::State& state)
{
    const QString root = backupLibrary();
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()) {
        state.SkipWithError("the zip command is not installed");
        return;
    }
    const QString out = QDir(root).filePath(QStringLiteral("out/zip-command.zip"));
    for (auto _ : state) {
        QFile::remove(out); // zip adds to an existing archive
        QProcess zip;
        zip.setWorkingDirectory(Paths::appRoot());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), out, QStringLiteral("data")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(state.iterations() * g_inputBytes);
}
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
