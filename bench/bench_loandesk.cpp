#include "BenchMain.h"
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include "LibraryGenerator.h"
#include "StatementTrace.h"
#include "circulation/frmOdunc.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/Session.h"

// The loan desk on the large library: the whole road from a scanned book label and a
// scanned member card (one of the members' range, as the program prints it) to the committed loan, and from the scanned book to the
// committed return; beside each, the statements the desk ran (recorded in every
// iteration) replayed bare on SQLite in the same iterations: window_ms, bare_ms, ratio.
//   build/bench/bench_loandesk

using namespace vk;

namespace {

// Counts the boxes: a benchmark must never wait, and a road that shows one went wrong.
class CountingDialogs final : public Dialogs {
public:
    int boxes = 0;
    MsgResult message(const MessageRequest&, QWidget*) override
    {
        ++boxes;
        return MsgResult::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, QWidget*) override { return std::nullopt; }
    QString file(const FileRequest&, QWidget*) override { return {}; }
    bool print(QPrinter*, QWidget*) override { return false; }
};

CountingDialogs g_dialogs;
std::vector<QString> g_titles;  // the label codes of titles whose copies are all in
std::vector<QString> g_members; // the card codes of the members' range, as the program prints them
size_t g_next = 0;

// The run's copy of the large library, so that the loans made here stay here; the bare
// baseline replays the desk's statements on a second copy that starts in the same state.
QString g_bareCopy;

void prepare()
{
    if (!g_bareCopy.isEmpty()) return;
    const QString bareRoot = bench::anotherBenchCopy();
    Paths::setRoot(bareRoot);
    g_bareCopy = Paths::databaseFile();
    bench::benchLibrary();
    setDialogs(&g_dialogs);
    if (!openAppDb()) std::abort();
    isAdmin = true;
    currentUserLabel = QStringLiteral("Kütüphaneci(admin)");
    LiveSettings& s = liveSettings();
    s.txtAyar[5] = QStringLiteral("15");
    s.txtAyar[7] = QStringLiteral("0,50");
    s.txtAyar[8] = QStringLiteral("999");
    s.txtAyar[9] = QStringLiteral("50");
    s.txtAyar[10] = QStringLiteral("30");
    s.chkGecikme = true;
    s.chkBloke = true;
    s.chkBarkodUye = true;
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    // What the scanner sends: the EAN-13 printed on each title's label and on each member's
    // card, as the program prints them. (A generated library's members never held a card of
    // the old form: its code is only a book's label.)
    ResultSet t = appDb()->query(QStringLiteral(
        "SELECT barkod FROM kitap WHERE silindi = 0 AND id > 20000 AND NOT EXISTS "
        "(SELECT 1 FROM kodlist WHERE kitapId = kitap.id AND (odunc = 1 OR kayip = 1)) ORDER BY id LIMIT 20000"));
    for (t.moveFirst(); !t.eof(); t.moveNext()) {
        const std::optional<QString> label = bookBarcodeSymbol(t.text(QStringLiteral("barkod")));
        if (!label) std::abort(); // every generated title carries a label
        g_titles.push_back(*label);
    }
    ResultSet m = appDb()->query(QStringLiteral("SELECT numara FROM uye WHERE silindi = 0 AND vip = 0 ORDER BY id"));
    for (m.moveFirst(); !m.eof(); m.moveNext()) {
        const QString number = m.text(QStringLiteral("numara"));
        const std::optional<QString> rangeCard = memberRangeCode(number);
        if (!rangeCard) std::abort(); // every generated member number is in reader form
        g_members.push_back(*rangeCard);
    }
}

QString bookScan(size_t i) { return g_titles[i % g_titles.size()]; }
QString memberScan(size_t i) { return g_members[(i * 7919) % g_members.size()]; }

void lendThroughDesk(frmOdunc& w, size_t i)
{
    w.txtBarkod->setText(bookScan(i));
    w.btnGoster_Click(0);
    w.txtNumara[0]->setText(memberScan(i));
    w.btnGoster_Click(1);
    w.btnOnayla_Click(0);
}

void BM_DeskLend(benchmark::State& state)
{
    prepare();
    frmOdunc& w = form<frmOdunc>();
    w.Form_Load();
    const qint64 before = appDb()->scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 0")).toLongLong();
    const int boxes = g_dialogs.boxes;
    size_t n = 0;
    bench::timeAgainstBare(state, [&] { lendThroughDesk(w, g_next + n++); }, true, g_bareCopy);
    const qint64 after = appDb()->scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 0")).toLongLong();
    if (after - before != qint64(n) || g_dialogs.boxes != boxes) state.SkipWithError("a lending did not go through");
    state.counters["loans"] = double(after - before);
}
BENCHMARK(BM_DeskLend)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_DeskReturn(benchmark::State& state)
{
    prepare();
    frmOdunc& w = form<frmOdunc>();
    w.Form_Load();
    const qint64 before = appDb()->scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 0")).toLongLong();
    const int boxes = g_dialogs.boxes;
    size_t n = 0;
    // Returns the loans the lending benchmark made, in the same order.
    bench::timeAgainstBare(
        state,
        [&] {
            w.txtBarkod->setText(bookScan(g_next + n++));
            w.btnGoster_Click(0);
            w.btnOnayla_Click(0);
        },
        true, g_bareCopy);
    const qint64 after = appDb()->scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 0")).toLongLong();
    if (before - after != qint64(n) || g_dialogs.boxes != boxes) state.SkipWithError("a return did not go through");
    g_next += n;
}
BENCHMARK(BM_DeskReturn)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    return vk::bench::runBenchmarks<QApplication>(argc, argv, [] { Forms::reset(); closeAppDb(); });
}
