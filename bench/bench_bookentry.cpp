#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include "LibraryGenerator.h"
#include "StatementTrace.h"
#include "catalogue/TitleStore.h"
#include "catalogue/frmKitapKayit.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"

using namespace vk;

namespace {

void prepare() { bench::prepareWindowBench(false); }

// A number no title holds yet: the benchmarks add titles to the library.
QString freshNumber()
{
    static qint64 next = 0;
    if (next == 0) next = appDb()->scalar(QStringLiteral("select max(id) from kitap")).toLongLong() + 5000000;
    return QString::number(++next).rightJustified(13, QLatin1Char('0'));
}

// Opening the book entry window until it is ready for a new title (its four lookup
// lists filled from every title).
void BM_BookEntryOpen(benchmark::State& state)
{
    prepare();
    int authors = 0;
    // Beside it, the statements it runs replayed bare on SQLite: window_ms, bare_ms, ratio.
    bench::timeAgainstBare(state, [&] {
        Forms::reset();
        frmKitapKayit& w = form<frmKitapKayit>();
        w.show();
        authors = w.cmbYazar->count();
    });
    state.counters["authors"] = authors;
    Forms::reset();
}
BENCHMARK(BM_BookEntryOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// One save as the librarian makes it: "yeni", the number, the title, an author, a
// copy number, F10; the window is ready for the next title afterwards.
void BM_BookEntrySave(benchmark::State& state)
{
    prepare();
    Forms::reset();
    frmKitapKayit& w = form<frmKitapKayit>();
    w.show();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.bar_ButtonClick(QStringLiteral("yeni"));
        w.txtBarkod->setText(freshNumber());
        w.txtKitapAdi->setPlainText(QStringLiteral("Ölçüm Kitabı %1").arg(i));
        w.cmbYazar->setEditText(QStringLiteral("Yazar %1").arg(i++ % 50));
        w.txtSira->setText(QStringLiteral("1"));
        state.ResumeTiming();
        if (!w.kaydet()) state.SkipWithError("not saved");
    }
    Forms::reset();
}
BENCHMARK(BM_BookEntrySave)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same save through the title store alone: what the data costs without the window.
void BM_TitleStoreSave(benchmark::State& state)
{
    prepare();
    TitleStore store(*appDb());
    int i = 0;
    for (auto _ : state) {
        TitleRecord t;
        t.barkod = freshNumber();
        t.adi = QStringLiteral("Ölçüm Kitabı %1").arg(i);
        t.yazari = QStringLiteral("Yazar %1").arg(i++ % 50);
        t.kayittar = Clock::today();
        if (!store.save(t, {{QStringLiteral("1"), 0, 0}}, 0, currentUserLabel, Clock::today()))
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_TitleStoreSave)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QApplication>(argc, argv); }
