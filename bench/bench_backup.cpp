#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <cstdio>
#include <string_view>
#include "LibraryGenerator.h"
#include "backup/BackupEngine.h"
#include "backup/frmBakim.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/FileChecks.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/SqlFunctions.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include <sqlite3.h>
#include <zip.h>
#include <QCoreApplication>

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

// The floors the program's work is set against, each the mean of its own benchmark in
// this run (0 when it did not run): the commands that do the same work without the
// program, and SQLite's own compaction and check on a bare connection.
struct Floors {
    double zip6 = 0, unzip = 0, vacuumInto = 0, integrityCheck = 0;
    double manyPhotosUnzip = 0, manyPhotosCheck = 0; // the archive of many photos unpacked, and its database checked
    double archiveTest = 0, manyPhotosTest = 0;      // `unzip -t` of an archive and the photo archive inside it
} g_floor;

// Times the loop body of a benchmark; its mean per iteration in milliseconds.
class LoopTimer {
public:
    void start() { m_timer.start(); }
    void stop() { m_ms += double(m_timer.nsecsElapsed()) / 1e6; }
    double mean(const benchmark::State& state) const { return state.iterations() ? m_ms / double(state.iterations()) : 0; }

private:
    QElapsedTimer m_timer;
    double m_ms = 0;
};

// Beside the program's mean: the aim (`factor` times a command floor plus one check)
// and how much of it the program took. Nothing is printed when a floor did not run.
void setAim(benchmark::State& state, double meanMs, double factor, double floorMs)
{
    if (floorMs <= 0 || g_floor.integrityCheck <= 0) return;
    const double aim = factor * floorMs + g_floor.integrityCheck;
    state.counters["aim_ms"] = aim;
    state.counters["of_aim"] = meanMs / aim;
}

// A folder of this run's own in the temporary folder, removed at its end: nothing one
// run made (an archive of a library of another size) is ever taken for this run's.
QString freshRunFolder(const QString& name)
{
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    folders.push_back(std::make_unique<QTemporaryDir>(QDir::temp().filePath(name + QStringLiteral("-XXXXXX"))));
    if (!folders.back()->isValid()) {
        std::fprintf(stderr, "could not make a folder for the run in %s\n", qPrintable(QDir::tempPath()));
        std::abort();
    }
    return folders.back()->path();
}

// The machine's load average over the last minute, beside a figure taken on a shared machine.
void setLoad(benchmark::State& state)
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly)) state.counters["load_1m"] = loadavg.readLine().split(' ').value(0).toDouble();
}

// Beside a check's mean: its floor measured in the same run and the check's time in
// floors (the aim is 2 or less), with the load.
void setFloorRatio(benchmark::State& state, double meanMs, double floorMs)
{
    setLoad(state);
    if (floorMs <= 0) return;
    state.counters["floor_ms"] = floorMs;
    state.counters["of_floor"] = meanMs / floorMs;
}

// The generated large library copied into a folder of its own, with 2000 member
// photos of 30 KB (incompressible, as JPEG files are) and the data folder's INI files.
QString backupLibrary()
{
    static QString root;
    if (!root.isEmpty()) return root;
    bench::benchLibrary();
    {
        auto db = Database::open(Paths::databaseFile());
        db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QString sourceDb = Paths::databaseFile();
    root = freshRunFolder(QStringLiteral("velmora-bench-backup"));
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

// The same files packed by the zip command, for comparison in the same run.
void BM_ZipCommand(benchmark::State& state)
{
    const QString root = backupLibrary();
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()) {
        state.SkipWithError("the zip command is not installed");
        return;
    }
    const QString out = QDir(root).filePath(QStringLiteral("out/zip-command.zip"));
    LoopTimer timer;
    for (auto _ : state) {
        QFile::remove(out); // zip adds to an existing archive
        QProcess zip;
        zip.setWorkingDirectory(Paths::appRoot());
        timer.start();
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-6"), QStringLiteral("-r"), out, QStringLiteral("data")});
        if (!zip.waitForFinished(-1) || zip.exitCode() != 0) state.SkipWithError("zip failed");
        timer.stop();
    }
    g_floor.zip6 = timer.mean(state);
    state.SetBytesProcessed(state.iterations() * g_inputBytes);
}
BENCHMARK(BM_ZipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The engine's archive of the library, made once (outside any timing) for the
// benchmarks that unpack or restore it.
QString engineArchive()
{
    const QString out = QDir(backupLibrary()).filePath(QStringLiteral("out"));
    const QString archive = QDir(out).filePath(QStringLiteral("Bench.zip"));
    if (!QFileInfo::exists(archive)) {
        static PrintingDialogs boxes;
        setDialogs(&boxes);
        registryRoot = QStringLiteral("Velmora\\Kütüphane");
        regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
        BackupEngine::runBackup(out, false, QStringLiteral("Bench"), false);
        setDialogs(nullptr);
    }
    return archive;
}

// That archive unpacked by the unzip command.
void BM_UnzipCommand(benchmark::State& state)
{
    const QString archive = engineArchive();
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        state.SkipWithError("the unzip command is not installed");
        return;
    }
    const QString work = QDir(backupLibrary()).filePath(QStringLiteral("out/unzip-floor"));
    LoopTimer timer;
    for (auto _ : state) {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QProcess unzip;
        timer.start();
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), work});
        if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0) state.SkipWithError("unzip failed");
        timer.stop();
    }
    QDir(work).removeRecursively();
    g_floor.unzip = timer.mean(state);
}
BENCHMARK(BM_UnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// SQLite's own work on the library file over a bare connection with the program
// connection's collation and functions (the file's indexes need them), page cache and
// memory-mapped reads: what the program cannot go below when it compacts or checks.
sqlite3* bareConnection(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    installSqlFunctions(db);
    sqlite3_exec(db, "PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
    return db;
}

void BM_BareVacuumInto(benchmark::State& state)
{
    backupLibrary();
    const QString target = QDir(backupLibrary()).filePath(QStringLiteral("out/vacuum-floor.db"));
    LoopTimer timer;
    for (auto _ : state) {
        QFile::remove(target);
        sqlite3* db = bareConnection(Paths::databaseFile(), SQLITE_OPEN_READWRITE);
        const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
        timer.start();
        if (!db || sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("VACUUM INTO failed");
        timer.stop();
        sqlite3_close(db);
    }
    QFile::remove(target);
    g_floor.vacuumInto = timer.mean(state);
}
BENCHMARK(BM_BareVacuumInto)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareIntegrityCheck(benchmark::State& state)
{
    backupLibrary();
    LoopTimer timer;
    for (auto _ : state) {
        sqlite3* db = bareConnection(Paths::databaseFile(), SQLITE_OPEN_READONLY);
        sqlite3_stmt* st = nullptr;
        timer.start();
        bool ok = db && sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_step(st) == SQLITE_ROW &&
                  std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        timer.stop();
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (!ok) state.SkipWithError("the library is not sound");
    }
    g_floor.integrityCheck = timer.mean(state);
}
BENCHMARK(BM_BareIntegrityCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The program's backup: aim 1.3 x zip -6 plus one check.
void BM_BackupEngine(benchmark::State& state)
{
    const QString root = backupLibrary();
    static PrintingDialogs boxes;
    setDialogs(&boxes);
    registryRoot = QStringLiteral("Velmora\\Kütüphane");
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("OWrite"), 0);
    const QString out = QDir(root).filePath(QStringLiteral("out"));
    LoopTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!BackupEngine::runBackup(out, false, QStringLiteral("Bench"), false).made) state.SkipWithError("backup failed");
        timer.stop();
    }
    setAim(state, timer.mean(state), 1.3, g_floor.zip6);
    state.SetBytesProcessed(state.iterations() * g_inputBytes);
    setDialogs(nullptr);
}
BENCHMARK(BM_BackupEngine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();


// Maintenance as the librarian starts it (the window's "[F10] Başla"): the backup
// before maintenance and the compaction. Aim: 2 x the bare VACUUM INTO plus one check.
void BM_Maintenance(benchmark::State& state)
{
    backupLibrary();
    static PrintingDialogs boxes;
    setDialogs(&boxes);
    registryRoot = QStringLiteral("Velmora\\Kütüphane");
    LoopTimer timer;
    for (auto _ : state) {
        frmBakim window;
        window.Form_Load();
        timer.start();
        window.Command1_Click();
        timer.stop();
        if (!window.lblBakimBilgi->text().startsWith(QStringLiteral("Veritabanına Bakım ve Onarımı tamamlandı")))
            state.SkipWithError(qPrintable(window.lblBakimBilgi->text()));
        // Every run makes its own backup folder; the disk is not filled by the runs.
        for (const QString& f : QDir(Paths::appRoot()).entryList({QStringLiteral("Velmora Kütüphane Bakım*")}, QDir::Dirs))
            QDir(QDir(Paths::appRoot()).filePath(f)).removeRecursively();
    }
    setAim(state, timer.mean(state), 2.0, g_floor.vacuumInto);
    setDialogs(nullptr);
}
BENCHMARK(BM_Maintenance)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();


// Runs a command line tool; false when it is missing or fails.
bool runTool(const QString& program, const QStringList& args, const QString& folder = QString())
{
    QProcess p;
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A pragma on a database through Python's binding of the same SQLite library: the
// sqlite3 command cannot load the library's Turkish collation, so a byte-order one
// stands in for it (in Python, so a comparison costs more there than in the program).
// With it the indexes cannot be checked against their tables, so the commands run
// quick_check where the program runs the fuller integrity_check.
bool runPragma(const QString& database, const QString& pragma)
{
    static const QString script = QStringLiteral(
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "c.create_collation('TR_CI',lambda a,b:(a>b)-(a<b))\n"
        "r=c.execute(sys.argv[2]).fetchall()\n"
        "sys.exit(0 if r and r[0][0]=='ok' else 1)\n");
    return runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, database, pragma});
}

bool haveTools(benchmark::State& state, const QStringList& tools)
{
    for (const QString& t : tools) {
        if (QStandardPaths::findExecutable(t).isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("the %1 command is not installed").arg(t)));
            return false;
        }
    }
    return true;
}

// What the engine's backup does, by the command line tools: an online copy of the
// database, its integrity check, the photos packed (stored) and everything packed.
void BM_SqliteAndZipCommands(benchmark::State& state)
{
    const QString root = backupLibrary();
    if (!haveTools(state, {QStringLiteral("sqlite3"), QStringLiteral("python3"), QStringLiteral("zip")})) return;
    const QString work = QDir(root).filePath(QStringLiteral("out/cli"));
    for (auto _ : state) {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        const QString snap = QDir(work).filePath(QStringLiteral("vivovorizuviriru.db"));
        bool ok = runTool(QStringLiteral("sqlite3"), {Paths::databaseFile(), QStringLiteral(".backup '") + snap + QLatin1Char('\'')});
        ok = ok && runPragma(snap, QStringLiteral("PRAGMA quick_check"));
        ok = ok && runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-0"), QStringLiteral("-j"), QStringLiteral("-r"),
                                                  QDir(work).filePath(QStringLiteral("foto.zip")), Paths::fotoDir()});
        QStringList all{QStringLiteral("-q"), QStringLiteral("-j"), QDir(work).filePath(QStringLiteral("all.zip")), snap,
                        QDir(work).filePath(QStringLiteral("foto.zip"))};
        for (const char* ini : {"settings.ini", "ek1.ini", "instruction.ini", "frontinstruction.ini"})
            all << Paths::dataFile(QString::fromLatin1(ini));
        ok = ok && runTool(QStringLiteral("zip"), all);
        if (!ok) state.SkipWithError("a command failed");
    }
    QDir(work).removeRecursively();
    state.SetBytesProcessed(state.iterations() * g_inputBytes);
}
BENCHMARK(BM_SqliteAndZipCommands)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The restore of the engine's archive: checked at pick time, staged, the database
// checked while the replaced data is kept as an archive of its own, swapped in. Aim:
// 3 x unzip plus one check.
void BM_RestoreEngine(benchmark::State& state)
{
    const QString root = backupLibrary();
    static PrintingDialogs boxes;
    setDialogs(&boxes);
    const QString out = QFileInfo(engineArchive()).absolutePath();
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), out);
    int n = 0;
    LoopTimer timer;
    for (auto _ : state) {
        timer.start();
        const RestoreOutcome r = BackupEngine::restoreBackup(out, QStringLiteral("Bench.zip"), -1, QString(),
                                                             QStringLiteral("Bench Oncesi %1").arg(++n));
        timer.stop();
        if (!r.restored) state.SkipWithError(qPrintable(r.message));
        QFile::remove(r.kept); // the disk is not filled by the runs
    }
    setAim(state, timer.mean(state), 3.0, g_floor.unzip);
    setDialogs(nullptr);
}
BENCHMARK(BM_RestoreEngine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same by the command line tools: the current data zipped aside, the archive
// unpacked, the database checked.
void BM_RestoreCommands(benchmark::State& state)
{
    const QString root = backupLibrary();
    if (!haveTools(state, {QStringLiteral("python3"), QStringLiteral("zip"), QStringLiteral("unzip")})) return;
    const QString out = QDir(root).filePath(QStringLiteral("out"));
    const QString work = QDir(out).filePath(QStringLiteral("unzip"));
    for (auto _ : state) {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        bool ok = runTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"),
                                                 QDir(work).filePath(QStringLiteral("aside.zip")), QStringLiteral("data")},
                          Paths::appRoot());
        ok = ok && runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QDir(out).filePath(QStringLiteral("Bench.zip")),
                                                    QStringLiteral("-d"), work});
        ok = ok && runPragma(QDir(work).filePath(QStringLiteral("vivovorizuviriru.db")), QStringLiteral("PRAGMA quick_check"));
        if (!ok) state.SkipWithError("a command failed");
    }
    QDir(work).removeRecursively();
}
BENCHMARK(BM_RestoreCommands)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The start-up's look at the database file: the cheap check of every start, the
// whole-file check after a start that did not follow a clean exit, and sqlite3's own.
void BM_StartupCheck(benchmark::State& state)
{
    const QString root = backupLibrary();
    const bool full = state.range(0) != 0;
    for (auto _ : state) {
        if (checkDatabaseFile(Paths::databaseFile(), full).state != DatabaseFileState::Sound)
            state.SkipWithError("the library is not sound");
    }
    state.SetLabel(full ? "whole file" : "header, size and schema");
}
BENCHMARK(BM_StartupCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_StartupCheckCommand(benchmark::State& state)
{
    const QString root = backupLibrary();
    if (!haveTools(state, {QStringLiteral("python3")})) return;
    for (auto _ : state)
        if (!runPragma(Paths::databaseFile(), QStringLiteral("PRAGMA quick_check"))) state.SkipWithError("quick_check failed");
}
BENCHMARK(BM_StartupCheckCommand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The restore's check of an archive, without writing anything: what every backup now runs
// on the archive it wrote before it takes its place, and a restore's pick before the
// restart. It inflates every entry, so beside it stands unzip testing the same archive and
// the photo archive inside it (`unzip -t`: every entry inflated and its checksum compared).
void BM_ArchiveTestCommand(benchmark::State& state)
{
    const QString archive = engineArchive();
    if (!haveTools(state, {QStringLiteral("unzip")})) return;
    const QString work = QDir(QFileInfo(archive).absolutePath()).filePath(QStringLiteral("list"));
    QDir().mkpath(work);
    runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), archive,
                                      QString::fromLatin1(BackupEngine::photoArchiveName), QStringLiteral("-d"), work});
    const QString photos = QDir(work).filePath(QString::fromLatin1(BackupEngine::photoArchiveName));
    LoopTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archive}) ||
            !runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), photos}))
            state.SkipWithError("unzip failed");
        timer.stop();
    }
    QDir(work).removeRecursively();
    g_floor.archiveTest = timer.mean(state);
    setLoad(state);
}
BENCHMARK(BM_ArchiveTestCommand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ArchiveCheck(benchmark::State& state)
{
    const QString archive = engineArchive();
    LoopTimer timer;
    for (auto _ : state) {
        QString why;
        timer.start();
        const bool ok = BackupEngine::checkArchive(archive, &why);
        timer.stop();
        if (!ok) state.SkipWithError(qPrintable(why));
    }
    setFloorRatio(state, timer.mean(state), g_floor.archiveTest);
}
BENCHMARK(BM_ArchiveCheck)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// An archive as a restore may be offered one: a small library database and a photo
// archive of 100 000 one-byte photos, the most a backup holds. Its check before the
// restart (every entry's name, kind, size and packed range, in the archive inside as
// well, and every entry inflated), beside unzip testing the same two archives; and its
// restore into a library with an empty photo folder, beside unzip unpacking it (aim:
// 3 x unzip plus the check of the database it brings).
struct ManyPhotos {
    QString root, archive, photos;
};
const ManyPhotos& manyPhotos()
{
    static ManyPhotos m;
    if (!m.root.isEmpty()) return m;
    // Made afresh for each run, in a folder of the run's own.
    m.root = freshRunFolder(QStringLiteral("velmora-bench-manyphotos"));
    m.photos = QDir(m.root).filePath(QStringLiteral("out/") + QLatin1String(BackupEngine::photoArchiveName));
    m.archive = QDir(m.root).filePath(QStringLiteral("out/CokFoto.zip"));
    QDir().mkpath(QDir(m.root).filePath(QStringLiteral("out")));
    const QString db = QDir(m.root).filePath(QStringLiteral("out/vivovorizuviriru.db"));
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(db).constData(), &h);
    sqlite3_exec(h, "CREATE TABLE kitap(id INTEGER PRIMARY KEY); CREATE TABLE kodlist(id INTEGER PRIMARY KEY);"
                    "CREATE TABLE uye(id INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    static const char one = 'x';
    const auto build = [](const QString& path, const std::vector<std::pair<QByteArray, QString>>& entries, int photos) {
        int err = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (int i = 0; za && i < photos; ++i) {
            const zip_int64_t at = zip_file_add(za, QByteArray::number(i, 16).rightJustified(32, '0').append(".jpg").constData(),
                                                zip_source_buffer(za, &one, 1, 0), 0);
            zip_set_file_compression(za, zip_uint64_t(at), ZIP_CM_STORE, 0);
        }
        for (const auto& [name, file] : entries) {
            const zip_int64_t at = zip_file_add(za, name.constData(), zip_source_file(za, QFile::encodeName(file).constData(), 0, -1), 0);
            if (name.endsWith(".zip")) zip_set_file_compression(za, zip_uint64_t(at), ZIP_CM_STORE, 0);
        }
        if (za) zip_close(za);
    };
    build(m.photos, {}, 100000);
    build(m.archive + QStringLiteral(".part"), {{"vivovorizuviriru.db", db}, {BackupEngine::photoArchiveName, m.photos}}, 0);
    QFile::rename(m.archive + QStringLiteral(".part"), m.archive);
    return m;
}

// Points the program folder at the many-photos library for one benchmark.
class ManyPhotosLibrary {
public:
    ManyPhotosLibrary() : m_previous(Paths::appRoot())
    {
        Paths::setRoot(QDir(manyPhotos().root).filePath(QStringLiteral("app")));
        Paths::ensureAppFolders();
    }
    ~ManyPhotosLibrary() { Paths::setRoot(m_previous); }

private:
    QString m_previous;
};

void BM_ManyPhotosTestCommand(benchmark::State& state)
{
    const ManyPhotos& m = manyPhotos();
    if (!haveTools(state, {QStringLiteral("unzip")})) return;
    LoopTimer timer;
    for (auto _ : state) {
        timer.start();
        if (!runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), m.archive}) ||
            !runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), m.photos}))
            state.SkipWithError("unzip failed");
        timer.stop();
    }
    g_floor.manyPhotosTest = timer.mean(state);
    setLoad(state);
}
BENCHMARK(BM_ManyPhotosTestCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ManyPhotosCheck(benchmark::State& state)
{
    const ManyPhotos& m = manyPhotos();
    const ManyPhotosLibrary library;
    LoopTimer timer;
    for (auto _ : state) {
        QString why;
        timer.start();
        const bool ok = BackupEngine::checkArchive(m.archive, &why);
        timer.stop();
        if (!ok) state.SkipWithError(qPrintable(why));
    }
    setFloorRatio(state, timer.mean(state), g_floor.manyPhotosTest);
}
BENCHMARK(BM_ManyPhotosCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The floor of the restore below: unzip unpacking both archives, then the database it
// brings checked on a bare connection (the restore's one check).
void BM_ManyPhotosUnzipCommand(benchmark::State& state)
{
    const ManyPhotos& m = manyPhotos();
    if (!haveTools(state, {QStringLiteral("unzip")})) return;
    const QString work = QDir(m.root).filePath(QStringLiteral("unzip"));
    LoopTimer timer, check;
    for (auto _ : state) {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        timer.start();
        if (!runTool(QStringLiteral("unzip"), {QStringLiteral("-qq"), QStringLiteral("-o"), m.archive, QStringLiteral("-d"), work}) ||
            !runTool(QStringLiteral("unzip"), {QStringLiteral("-qq"), QStringLiteral("-o"), m.photos, QStringLiteral("-d"),
                                               QDir(work).filePath(QStringLiteral("Foto"))}))
            state.SkipWithError("unzip failed");
        timer.stop();
        sqlite3* db = bareConnection(QDir(work).filePath(QStringLiteral("vivovorizuviriru.db")), SQLITE_OPEN_READONLY);
        check.start();
        if (!db || sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("the database does not check");
        check.stop();
        sqlite3_close(db);
    }
    QDir(work).removeRecursively();
    g_floor.manyPhotosUnzip = timer.mean(state);
    g_floor.manyPhotosCheck = check.mean(state);
    state.counters["unzip_ms"] = g_floor.manyPhotosUnzip;
    state.counters["check_ms"] = g_floor.manyPhotosCheck;
}
BENCHMARK(BM_ManyPhotosUnzipCommand)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ManyPhotosRestore(benchmark::State& state)
{
    const ManyPhotos& m = manyPhotos();
    const ManyPhotosLibrary library;
    static PrintingDialogs boxes;
    setDialogs(&boxes);
    int n = 0;
    LoopTimer timer;
    for (auto _ : state) {
        QDir(Paths::fotoDir()).removeRecursively();
        Paths::ensureDir(Paths::fotoDir());
        timer.start();
        const RestoreOutcome r = BackupEngine::restoreBackup(QFileInfo(m.archive).absolutePath(), QFileInfo(m.archive).fileName(),
                                                             -1, QString(), QStringLiteral("Cok Foto Oncesi %1").arg(++n));
        timer.stop();
        if (!r.restored) state.SkipWithError(qPrintable(r.message));
        if (!r.kept.isEmpty()) QFile::remove(r.kept);
    }
    if (g_floor.manyPhotosUnzip > 0) {
        const double aim = 3 * g_floor.manyPhotosUnzip + g_floor.manyPhotosCheck;
        state.counters["aim_ms"] = aim;
        state.counters["of_aim"] = timer.mean(state) / aim;
    }
    state.counters["photos"] = double(QDir(Paths::fotoDir()).entryList(QDir::Files).size());
    setDialogs(nullptr);
}
BENCHMARK(BM_ManyPhotosRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QApplication>(argc, argv); }
