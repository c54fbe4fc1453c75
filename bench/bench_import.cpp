// Importing a sheet of 10 000 titles (each with two copies) or 10 000 members into a new
// library: the import code alone (one transaction per row, the counter and the copies),
// and the same sheet through the wizard window, from "[F2] Başlat" to the end report.
// The window's time beside the code's is what the window adds.
//
// Reading workbooks (BM_ReadWorkbook): hostile workbooks and a real pupil list, each
// read in a child process of its own (this program with --read-workbook), which opens
// the workbook and its first sheet as the wizard does and reports its time and its peak
// resident memory (VmHWM). The case "bos" reads nothing: the child's bare baseline.
//
// A whole run of a hostile workbook (BM_ImportSharedTexts): 99 999 rows whose cells all
// point to 975 shared texts of 32 767 digits each (about 1.1 MB packed), imported through
// the wizard in a child process (--import-workbook) from opening the workbook to the end
// report. Every row fails; the child reports the time of the run, its rows a second, the
// peak resident memory after the reading and at the end (the child's own VmHWM: the maxrss
// of getrusage keeps the parent's peak across the exec), the failed rows
// listed and the window's width.
#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <zip.h>
#include <cstdio>
#include "catalogue/TitleStore.h"
#include "import/BookImport.h"
#include "import/MemberImport.h"
#include "import/frmExcelKitapAl.h"
#include "import/frmExcelUyeAl.h"
#include <QProgressBar>
#include <QTableWidget>
#include "platform/Paths.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "../tests/support/XlsBuilder.h"

using namespace vk;

namespace {

constexpr int kRows = 10000;

QStringList titleRow(int r)
{
    return {QString::number(100000 + r), QStringLiteral("Kitap %1").arg(r), QStringLiteral("975-%1").arg(r),
            QStringLiteral("Roman"), QStringLiteral("Yazar %1").arg(r % 500), QStringLiteral("Yayınevi"),
            QStringLiteral("2001"), QString(), QStringLiteral("A%1").arg(r % 40), QStringLiteral("2")};
}

QStringList memberRow(int r)
{
    return {QString::number(100000 + r), QStringLiteral("Ad %1").arg(r), QStringLiteral("Soyad %1").arg(r % 700),
            r % 2 ? QStringLiteral("K") : QStringLiteral("E"), QStringLiteral("%1-A").arg(5 + r % 7),
            QStringLiteral("30.06.2027"), QString(), QString(), QStringLiteral("Evet"), QString()};
}

// The sheet of a benchmark, written once per run of the program (a title row first).
QString sheetFile(const QString& name, QStringList (*row)(int))
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (QFileInfo::exists(path)) return path;
    SpreadsheetWriter w;
    w.create(path);
    const QStringList titles = row(0);
    for (int c = 0; c < titles.size(); ++c) w.writeText(0, c, QStringLiteral("Başlık %1").arg(c + 1));
    for (int r = 0; r < kRows; ++r) {
        const QStringList cells = row(r);
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) w.writeText(r + 1, c, cells[c]);
    }
    w.close();
    return path;
}

QString titleSheet() { return sheetFile(QStringLiteral("kitaplar.xlsx"), titleRow); }
QString memberSheet() { return sheetFile(QStringLiteral("uyeler.xlsx"), memberRow); }

// A new, empty library for each round.
struct FreshLibrary {
    QTemporaryDir root;
    FreshLibrary()
    {
        Paths::setRoot(root.path());
        QString error;
        openAppDb(&error);
        TitleStore(*appDb()).prepareSchema();
        isAdmin = true;
        currentUserLabel = QStringLiteral("Yönetici (admin)");
    }
    ~FreshLibrary()
    {
        Forms::reset();
        closeAppDb();
        Paths::reset();
    }
};

template <class Importer, class Options>
void importCodeAlone(benchmark::State& state, const QString& sheet, int fields, const Options& options)
{
    QString error;
    auto reader = WorkbookReader::open(sheet, &error);
    reader->selectSheet(0, &error);
    ImportLayout layout;
    for (int c = 1; c <= fields; ++c) layout.columns << c;
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshLibrary library;
            state.ResumeTiming();
            Importer import(*appDb(), options);
            // Committed in batches as the wizard has them, at most every 100 ms.
            const ImportOutcome out = runImport(*appDb(), *reader, layout, import, false, {}, 100);
            state.PauseTiming();
            state.counters["accepted"] = double(out.counts.accepted);
        }
        state.ResumeTiming();
    }
}

// The wizard opened on the sheet and walked to its last step; the run is timed from the
// start key to the end report.
template <class Wizard> void throughWizard(benchmark::State& state, const QString& sheet)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshLibrary library;
            Wizard& w = form<Wizard>();
            w.show();
            w.lblPath->setText(sheet);
            w.kitapYukle();
            w.btnAdim_Click(0);
            w.btnAdim_Click(1);
            w.chkOnay->setChecked(true);
            w.chkOnay_Click();
            w.btnAdim_Click(2);
            QApplication::processEvents();
            state.ResumeTiming();
            w.cmdBarBul_ButtonClick(1, QStringLiteral("baslat"));
            state.PauseTiming();
            state.counters["accepted"] = double(w.lastOutcome().counts.accepted);
        }
        state.ResumeTiming();
    }
}

void BM_ImportTenThousandTitles(benchmark::State& state)
{
    BookImport::Options o;
    o.today = QDate(2026, 3, 10);
    o.user = QStringLiteral("Yönetici (admin)");
    importCodeAlone<BookImport>(state, titleSheet(), 15, o);
}
BENCHMARK(BM_ImportTenThousandTitles)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportTenThousandTitlesThroughWizard(benchmark::State& state)
{
    throughWizard<frmExcelKitapAl>(state, titleSheet());
}
BENCHMARK(BM_ImportTenThousandTitlesThroughWizard)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportTenThousandMembers(benchmark::State& state)
{
    MemberImport::Options o;
    o.now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    o.user = QStringLiteral("Yönetici (admin)");
    importCodeAlone<MemberImport>(state, memberSheet(), 10, o);
}
BENCHMARK(BM_ImportTenThousandMembers)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportTenThousandMembersThroughWizard(benchmark::State& state)
{
    throughWizard<frmExcelUyeAl>(state, memberSheet());
}
BENCHMARK(BM_ImportTenThousandMembersThroughWizard)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---------------------------------------------------------------- reading workbooks

// The peak resident memory of this process so far, in kB.
qint64 peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The child: reads `path` (nothing for an empty path) and prints one line:
// "okundu|reddedildi <ms> <peak kB> <rows> <reason>".
int readWorkbookChild(const char* path)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    bool read = true;
    int rows = 0;
    if (*path) {
        auto reader = WorkbookReader::open(QString::fromLocal8Bit(path), &error);
        read = reader && reader->selectSheet(0, &error);
        if (read) rows = reader->lastRow();
    }
    const qint64 ms = timer.elapsed();
    std::printf("%s %lld %lld %d %s\n", read ? "okundu" : "reddedildi", static_cast<long long>(ms),
                static_cast<long long>(peakKb()), rows, error.toUtf8().constData());
    return 0;
}

// A workbook of one sheet whose parts are made by the case (the sheet and, when not
// empty, the shared texts), packed as a spreadsheet program packs them.
bool writeWorkbook(const QString& path, const QByteArray& sheet, const QByteArray& sharedStrings)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) return false;
    QList<QPair<QByteArray, QByteArray>> parts = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sayfa1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!sharedStrings.isEmpty()) parts.append({"xl/sharedStrings.xml", sharedStrings});
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src) zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0; // the data are read here, while `parts` still holds them
}

const QByteArray kSheetHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kSheetTail = "</sheetData></worksheet>";
const QByteArray kSstHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";

// `rows` rows of ten columns: a number, then nine texts out of a few hundred
// shared ones (names, classes), as a long generated list has them.
QString rowsWorkbook(const QString& path, int rows)
{
    QByteArray sst = kSstHead;
    for (int i = 0; i < 300; ++i) sst += "<si><t>Ad" + QByteArray::number(i) + "</t></si>";
    sst += "</sst>";
    QByteArray sheet = kSheetHead;
    sheet.reserve(qsizetype(rows) * 200 + 200);
    for (int r = 1; r <= rows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(100000 + r) + "</v></c>";
        for (int c = 1; c < 10; ++c) sheet += "<c t=\"s\"><v>" + QByteArray::number((r + c * 37) % 300) + "</v></c>";
        sheet += "</row>";
    }
    sheet += kSheetTail;
    writeWorkbook(path, sheet, sst);
    return path;
}

QString sharedStringsWorkbook(const QString& path)
{
    // Fifteen million one-letter texts, declared by no count: each is counted as read.
    QByteArray sst = kSstHead;
    sst.reserve(15000000ll * 17 + 200);
    for (int i = 0; i < 15000000; ++i) sst += "<si><t>a</t></si>";
    sst += "</sst>";
    writeWorkbook(path, kSheetHead + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + kSheetTail, sst);
    return path;
}

QString longCellWorkbook(const QString& path)
{
    QByteArray sst = kSstHead + "<si><t>";
    sst += QByteArray(200 * 1024 * 1024, 'a');
    sst += "</t></si></sst>";
    writeWorkbook(path, kSheetHead + R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)" + kSheetTail, sst);
    return path;
}

// A pupil list of 5 000 rows as the program's own export writes it (shared texts).
QString pupilListWorkbook(const QString& path)
{
    SpreadsheetWriter w;
    w.create(path);
    const QStringList titles = {"Numarası", "Adı", "Soyadı", "Cinsiyeti", "Sınıfı", "Üyelik Bitişi", "Süresiz",
                                "VIP", "Aktif", "Bloke"};
    for (int c = 0; c < titles.size(); ++c) w.writeText(0, c, titles[c]);
    for (int r = 1; r <= 5000; ++r) {
        const QStringList cells = memberRow(r);
        for (int c = 0; c < cells.size(); ++c)
            if (!cells[c].isEmpty()) w.writeText(r, c, cells[c]);
    }
    w.close();
    return path;
}

// An .xls of 5 KB whose sheet declares the widest extent the format has.
QString wideXlsWorkbook(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(vk::test::xlsWith(65536, 256, 1));
    return path;
}

// The workbooks lie in $VK_BENCH_WORKBOOKS when it is set (kept, to read them with
// another build), else in a temporary folder removed at the end.
QString workbookDir()
{
    static QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("VK_BENCH_WORKBOOKS");
    if (!kept.isEmpty() && QDir().mkpath(kept)) return kept;
    return temporary.path();
}

// One case: the workbook made once, then read in a child process per iteration.
void BM_ReadWorkbook(benchmark::State& state, const char* name, QString (*make)(const QString&))
{
    QString path;
    if (make) {
        path = QDir(workbookDir()).filePath(QString::fromUtf8(name));
        if (!QFileInfo::exists(path)) make(path);
        state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
    }
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--read-workbook"), path});
        child.waitForFinished(-1);
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        if (out.size() < 4) {
            state.SkipWithError("the child reported nothing");
            return;
        }
        state.SetIterationTime(out[1].toDouble() / 1000.0);
        state.counters["refused"] = out[0] == "reddedildi" ? 1 : 0;
        state.counters["peak_MB"] = out[2].toDouble() / 1024.0;
        state.counters["rows"] = out[3].toDouble();
        state.SetLabel(QString::fromUtf8(out.mid(4).join(' ')).toStdString());
    }
}
BENCHMARK_CAPTURE(BM_ReadWorkbook, bos, "bos", nullptr)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, ogrenci_listesi_5000, "ogrenci-listesi-5000.xlsx", pupilListWorkbook)
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, ortak_metin_15_milyon, "ortak-metin-15-milyon.xlsx", sharedStringsWorkbook)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, hucre_200_MB, "hucre-200-MB.xlsx", longCellWorkbook)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, satir_sinirinda_100000, "satir-100000.xlsx", [](const QString& p) { return rowsWorkbook(p, 100000); })
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, satir_499999, "satir-499999.xlsx", [](const QString& p) { return rowsWorkbook(p, 499999); })
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadWorkbook, satir_1000000, "satir-1000000.xlsx", [](const QString& p) { return rowsWorkbook(p, 1000000); })
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ReadWorkbook, xls_alan_65536x256, "xls-alan-65536x256.xls", wideXlsWorkbook)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- a whole run of shared texts

constexpr int kSharedTextRows = 99999;
constexpr int kSharedTexts = 975;
constexpr int kSharedTextLetters = 32767;

// A title row, then 99 999 rows of 15 cells, each cell one of 975 shared texts of
// 32 767 digits (a number too long for any field, which every field holds).
QString sharedTextRunWorkbook(const QString& path)
{
    QByteArray sst = kSstHead;
    sst.reserve(qsizetype(kSharedTexts) * (kSharedTextLetters + 20) + 200);
    for (int i = 0; i < kSharedTexts; ++i) {
        QByteArray text = QByteArray::number(i + 1);
        text += QByteArray(kSharedTextLetters - text.size(), char('0' + i % 10));
        sst += "<si><t>" + text + "</t></si>";
    }
    sst += "</sst>";
    QByteArray sheet = kSheetHead;
    sheet.reserve(qsizetype(kSharedTextRows + 1) * 15 * 24 + 200);
    for (int r = 1; r <= kSharedTextRows + 1; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 15; ++c)
            sheet += "<c t=\"s\"><v>" + QByteArray::number((r * 15 + c) % kSharedTexts) + "</v></c>";
        sheet += "</row>";
    }
    sheet += kSheetTail;
    writeWorkbook(path, sheet, sst);
    return path;
}

// The child: opens `path` in the book ("kitap") or member ("uye") wizard, walks to the last
// step, runs the import and prints "<read ms> <run ms> <peak kB after reading> <peak kB>
// <rows read> <accepted> <failed> <failed listed> <failed list rows> <window width>".
template <class Wizard> int importWorkbookChild(const QString& path)
{
    FreshLibrary library;
    Wizard& w = form<Wizard>();
    w.show();
    QElapsedTimer timer;
    timer.start();
    w.lblPath->setText(path);
    w.kitapYukle();
    const qint64 readMs = timer.elapsed();
    const qint64 readPeak = peakKb();
    w.btnAdim_Click(0);
    w.btnAdim_Click(1);
    w.chkOnay->setChecked(true);
    w.chkOnay_Click();
    w.btnAdim_Click(2);
    QApplication::processEvents();
    timer.restart();
    w.cmdBarBul_ButtonClick(1, QStringLiteral("baslat"));
    QApplication::processEvents();
    const qint64 runMs = timer.elapsed();
    const ImportOutcome& out = w.lastOutcome();
    std::printf("%lld %lld %lld %lld %lld %lld %lld %lld %d %d\n", static_cast<long long>(readMs),
                static_cast<long long>(runMs), static_cast<long long>(readPeak), static_cast<long long>(peakKb()),
                static_cast<long long>(out.counts.read), static_cast<long long>(out.counts.accepted),
                static_cast<long long>(out.counts.failed), static_cast<long long>(out.failed.size()),
                w.liste[0]->rowCount(), w.width());
    return 0;
}

void BM_ImportSharedTexts(benchmark::State& state, const char* wizard)
{
    const QString path = QDir(workbookDir()).filePath(QStringLiteral("ortak-metin-99999-satir.xlsx"));
    if (!QFileInfo::exists(path)) sharedTextRunWorkbook(path);
    state.counters["file_KB"] = double(QFileInfo(path).size()) / 1024.0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--import-workbook"), QString::fromLatin1(wizard), path});
        child.waitForFinished(-1);
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        if (out.size() < 10) {
            state.SkipWithError("the child reported nothing");
            return;
        }
        const double runS = out[1].toDouble() / 1000.0;
        state.SetIterationTime(runS);
        state.counters["read_ms"] = out[0].toDouble();
        state.counters["peak_after_read_MB"] = out[2].toDouble() / 1024.0;
        state.counters["peak_MB"] = out[3].toDouble() / 1024.0;
        state.counters["rows"] = out[4].toDouble();
        state.counters["rows_per_s"] = runS > 0 ? out[4].toDouble() / runS : 0;
        state.counters["failed"] = out[6].toDouble();
        state.counters["listed"] = out[7].toDouble();
        state.counters["window_px"] = out[9].toDouble();
    }
}
BENCHMARK_CAPTURE(BM_ImportSharedTexts, kitap, "kitap")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportSharedTexts, uye, "uye")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--read-workbook") == 0) return readWorkbookChild(argv[2]);
    if (argc == 4 && qstrcmp(argv[1], "--import-workbook") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QString path = QString::fromLocal8Bit(argv[3]);
        return qstrcmp(argv[2], "uye") == 0 ? importWorkbookChild<frmExcelUyeAl>(path)
                                            : importWorkbookChild<frmExcelKitapAl>(path);
    }
    return vk::bench::runBenchmarks<QApplication>(argc, argv);
}
