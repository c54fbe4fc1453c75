// Importing a sheet of 10 000 titles (each with two copies) or 10 000 members into a new
// library: the import code alone (one transaction per row, the counter and the copies),
// and the same sheet through the wizard window, from "[F2] Başlat" to the end report.
// The window's time beside the code's is what the window adds.
#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include "catalogue/TitleStore.h"
#include "import/BookImport.h"
#include "import/MemberImport.h"
#include "import/frmExcelKitapAl.h"
#include "import/frmExcelUyeAl.h"
#include "platform/Paths.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"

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

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QApplication>(argc, argv); }
