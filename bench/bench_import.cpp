// Importing a sheet of 10 000 titles, each with two copies, into a new library: the
// whole run as the wizard makes it (one transaction per row, the counter and the copies).
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>
#include "catalogue/TitleStore.h"
#include "import/BookImport.h"
#include "platform/Paths.h"
#include "platform/Spreadsheet.h"
#include "platform/SpreadsheetReader.h"
#include "shared/Db.h"

using namespace vk;

namespace {

void BM_ImportTenThousandTitles(benchmark::State& state)
{
    QTemporaryDir sheetDir;
    const QString path = sheetDir.filePath(QStringLiteral("kitaplar.xlsx"));
    {
        SpreadsheetWriter w;
        w.create(path);
        for (int r = 0; r < 10000; ++r) {
            const QStringList row = {QString::number(100000 + r), QStringLiteral("Kitap %1").arg(r), QStringLiteral("975-%1").arg(r),
                                     QStringLiteral("Roman"), QStringLiteral("Yazar %1").arg(r % 500), QStringLiteral("Yayınevi"),
                                     QStringLiteral("2001"), QString(), QStringLiteral("A%1").arg(r % 40), QStringLiteral("2")};
            for (int c = 0; c < row.size(); ++c) w.writeText(r, c, row[c]);
        }
        w.close();
    }
    QString error;
    auto reader = WorkbookReader::open(path, &error);
    reader->selectSheet(0, &error);
    ImportLayout layout;
    layout.headerRow = false;
    for (int c = 1; c <= 15; ++c) layout.columns << c;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        Paths::setRoot(root.path());
        openAppDb(&error);
        TitleStore(*appDb()).prepareSchema();
        state.ResumeTiming();
        BookImport::Options o;
        o.today = QDate(2026, 3, 10);
        o.user = QStringLiteral("Yönetici (admin)");
        BookImport import(*appDb(), o);
        const ImportOutcome out = runImport(*appDb(), *reader, layout, import, false);
        state.PauseTiming();
        state.counters["accepted"] = double(out.counts.accepted);
        closeAppDb();
        Paths::reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportTenThousandTitles)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
