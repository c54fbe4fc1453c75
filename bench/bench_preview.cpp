#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include "LibraryGenerator.h"
#include "StatementTrace.h"
#include "catalogue/frmKitapLst.h"
#include "platform/Dialogs.h"
#include "preview/PageOutput.h"
#include "preview/PreviewWindows.h"
#include "preview/Report.h"
#include "preview/frmRapor.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "shared/Stores.h"

using namespace vk;

// The book list report of the large library (the all-books list, about 100 000 rows):
// the print key until the preview shows its first page, a later page drawn on demand,
// and the whole report written as a PDF. The first three are timed against the bare replay
// of the statements they run; they draw from the rows the list window already holds and
// run none, so they print window_ms with statements=0 and no ratio.
namespace {

class SilentDialogs final : public Dialogs {
public:
    MsgResult message(const MessageRequest&, QWidget*) override { return MsgResult::Ok; }
    std::optional<QString> input(const QString&, const QString&, const QString&, QWidget*) override { return std::nullopt; }
    QString file(const FileRequest&, QWidget*) override { return {}; }
    bool print(QPrinter*, QWidget*) override { return false; }
};

SilentDialogs g_silent;

frmKitapLst& allBooks()
{
    static bool done = false;
    if (!done) {
        done = true;
        bench::benchLibrary();
        setDialogs(&g_silent);
        if (!openAppDb()) std::abort();
        isAdmin = true;
        permissions[8] = true;
        currentUserLabel = QStringLiteral("Kütüphaneci(admin)");
        regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
        connectPreviewWindows();
    }
    frmKitapLst& w = form<frmKitapLst>();
    if (!w.isVisible()) {
        w.ListNo = 0;
        w.show();
    }
    return w;
}

// The list window's print key until the preview's first page is painted.
void BM_PreviewFirstPage(benchmark::State& state)
{
    frmKitapLst& list = allBooks();
    int pages = 0;
    bench::timeAgainstBare(state, [&] {
        list.toolform_ButtonClick(QStringLiteral("yazdir"));
        frmRapor* w = openPreview();
        if (!w) std::abort();
        benchmark::DoNotOptimize(w->grab());
        pages = w->pageCount();
    });
    state.counters["rows"] = list.rowCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview's own share: from a request already made until its first page is painted.
void BM_PreviewFirstPageFromRequest(benchmark::State& state)
{
    frmKitapLst& list = allBooks();
    setPrintPreview(nullptr); // the recorder keeps the list's request
    clearRecordedReports();
    list.toolform_ButtonClick(QStringLiteral("yazdir"));
    const ReportRequest request = recordedReports().back();
    clearRecordedReports();
    connectPreviewWindows();
    bench::timeAgainstBare(state, [&] {
        showPreview(request);
        benchmark::DoNotOptimize(openPreview()->grab());
    });
}
BENCHMARK(BM_PreviewFirstPageFromRequest)->Unit(benchmark::kMillisecond)->Iterations(3);

// Moving to a page far into the report and painting it.
void BM_PreviewLaterPage(benchmark::State& state)
{
    frmKitapLst& list = allBooks();
    if (!openPreview()) list.toolform_ButtonClick(QStringLiteral("yazdir"));
    frmRapor* w = openPreview();
    int page = 2;
    bench::timeAgainstBare(
        state,
        [&] {
            page = (page * 7919) % w->pageCount() + 1;
            w->scBar->setValue(page);
            benchmark::DoNotOptimize(w->grab());
        },
        true);
}
BENCHMARK(BM_PreviewLaterPage)->Unit(benchmark::kMillisecond);

// The whole report written as a PDF file.
void BM_PreviewWholePdf(benchmark::State& state)
{
    frmKitapLst& list = allBooks();
    if (!openPreview()) list.toolform_ButtonClick(QStringLiteral("yazdir"));
    const Report* report = openPreview()->report();
    QTemporaryDir dir;
    for (auto _ : state) {
        if (!saveReport(*report, QStringLiteral("Kitap Listesi"), dir.filePath(QStringLiteral("liste.pdf")))) std::abort();
    }
    state.counters["pages"] = report->pageCount();
}
BENCHMARK(BM_PreviewWholePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return vk::bench::runBenchmarks<QApplication>(argc, argv, [] { closePreview(); Forms::reset(); });
}
