#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include "StatementTrace.h"
#include "LibraryGenerator.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapLst.h"
#include "memberlists/frmUyeliste.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "platform/Clock.h"
#include "shared/Session.h"
#include "shared/Stores.h"

using namespace vk;

namespace {

void prepare()
{
    static bool done = false;
    if (done) return;
    done = true;
    bench::prepareWindowBench(true);
    isAdmin = true;
    permissions.fill(false);
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
}

// Opens list `kind` and returns its rows once its first screen is filled.
int openList(int kind)
{
    Forms::reset();
    frmKitapLst& w = form<frmKitapLst>();
    w.ListNo = kind;
    w.show();
    return w.rowCount();
}

// Every window benchmark below also replays the statements the window ran, bare on SQLite,
// in the same iterations: window_ms, bare_ms and their ratio.

// Opening a list kind until its first screen is filled (the window lists itself as it opens).
void BM_BookListFirstScreen(benchmark::State& state)
{
    prepare();
    const int kind = int(state.range(0));
    int rows = 0;
    bench::timeAgainstBare(state, [&] { rows = openList(kind); });
    state.counters["rows"] = rows;
    Forms::reset();
}
BENCHMARK(BM_BookListFirstScreen)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(3);

// A working period of the last year.
void setYearPeriod()
{
    const QDate today = QDate::currentDate();
    liveSettings().donemBaslangic = today.addYears(-1);
    liveSettings().donemBitis = today;
}

// "Okunanlar" (2) and "En Fazla Okunan Kitaplar" (3) over a working period that holds
// the last year of loans (about a fifth of the library's loans).
void BM_BookListYearOfLoans(benchmark::State& state)
{
    prepare();
    setYearPeriod();
    const int kind = int(state.range(0));
    int rows = 0;
    bench::timeAgainstBare(state, [&] { rows = openList(kind); });
    state.counters["rows"] = rows;
    Forms::reset();
    resetLiveSettings();
}
BENCHMARK(BM_BookListYearOfLoans)->DenseRange(2, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// Types `word` into the window's search box one letter more per keystroke ("k", "ki", ...).
template <class Window> void typeKeystrokes(benchmark::State& state, Window& w, const QString& word)
{
    int i = 0;
    bench::timeAgainstBare(
        state,
        [&] {
            w.txtAra->setText(word.left(1 + i % word.size()));
            benchmark::DoNotOptimize(w.rowCount());
            ++i;
        },
        true);
    Forms::reset();
}

// One keystroke in the search box of the all-books list narrows it.
void BM_BookListKeystroke(benchmark::State& state)
{
    prepare();
    Forms::reset();
    frmKitapLst& w = form<frmKitapLst>();
    w.ListNo = 0;
    w.show();
    typeKeystrokes(state, w, QStringLiteral("kitap 12"));
}
BENCHMARK(BM_BookListKeystroke)->Unit(benchmark::kMillisecond);

void BM_BookSearchFirstScreen(benchmark::State& state)
{
    prepare();
    bench::timeAgainstBare(state, [&] {
        Forms::reset();
        frmKitapAra& w = form<frmKitapAra>();
        w.show();
        benchmark::DoNotOptimize(w.rowCount());
    });
    Forms::reset();
}
BENCHMARK(BM_BookSearchFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BookSearchKeystroke(benchmark::State& state)
{
    prepare();
    Forms::reset();
    frmKitapAra& w = form<frmKitapAra>();
    w.show();
    typeKeystrokes(state, w, QStringLiteral("ışık 3"));
}
BENCHMARK(BM_BookSearchKeystroke)->Unit(benchmark::kMillisecond);

// Opening a member list kind until its first screen is filled.
void BM_MemberListFirstScreen(benchmark::State& state)
{
    prepare();
    // A school term as the work period, which the top readers' list opens on.
    liveSettings().donemBaslangic = Clock::today().addMonths(-5);
    liveSettings().donemBitis = Clock::today();
    const int kind = int(state.range(0));
    int rows = 0;
    bench::timeAgainstBare(state, [&] {
        Forms::reset();
        frmUyeliste& w = form<frmUyeliste>();
        w.ListNo = kind;
        w.show();
        rows = w.rowCount();
    });
    state.counters["rows"] = rows;
    Forms::reset();
    resetLiveSettings();
}
BENCHMARK(BM_MemberListFirstScreen)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The member list's export of every member (about 20 000 rows) to a workbook, from the
// export key until the workbook is written. It runs no statement: its bare figure is zero.
void BM_MemberListExport(benchmark::State& state)
{
    prepare();
    permissions[8] = true;
    Forms::reset();
    frmUyeliste& w = form<frmUyeliste>();
    w.ListNo = 0;
    w.show();
    const int rows = w.rowCount();
    for (auto _ : state) w.toolform_ButtonClick(QStringLiteral("excel"));
    state.counters["rows"] = rows;
    permissions[8] = false;
    Forms::reset();
}
BENCHMARK(BM_MemberListExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the search box of a member list narrows it (by surname, "contains").
void BM_MemberListKeystroke(benchmark::State& state)
{
    prepare();
    Forms::reset();
    frmUyeliste& w = form<frmUyeliste>();
    w.ListNo = int(state.range(0));
    w.show();
    w.cmbYer->setCurrentIndex(1);
    w.cmbOlcut->setCurrentIndex(1);
    typeKeystrokes(state, w, QStringLiteral("yılmaz"));
}
BENCHMARK(BM_MemberListKeystroke)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return vk::bench::runBenchmarks<QApplication>(argc, argv); }
