#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include "LibraryGenerator.h"
#include "circulation/frmOdunc.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"

// The loan desk on the large library: the whole road from a scanned book number and
// a scanned member card to the committed loan, and from the scanned book to the
// committed return; beside each, the same statements run bare on SQLite.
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
QTemporaryDir* g_root = nullptr;
std::vector<int> g_titles;   // numbers of titles whose copies are all in
std::vector<int> g_members;  // member numbers
size_t g_next = 0;

// A private copy of the large library, so that the loans made here stay here.
void prepare()
{
    if (g_root) return;
    bench::benchLibrary();
    const QString source = Paths::databaseFile();
    g_root = new QTemporaryDir;
    Paths::setRoot(g_root->path());
    if (!Paths::ensureAppFolders() || !QFile::copy(source, Paths::databaseFile())) std::abort();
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
    Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    ResultSet t = appDb()->query(QStringLiteral(
        "SELECT CAST(barkod AS INTEGER) AS n FROM kitap WHERE silindi = 0 AND id > 20000 AND NOT EXISTS "
        "(SELECT 1 FROM kodlist WHERE kitapId = kitap.id AND (odunc = 1 OR kayip = 1)) ORDER BY id LIMIT 20000"));
    for (t.moveFirst(); !t.eof(); t.moveNext()) g_titles.push_back(int(t.integer(QStringLiteral("n"))));
    ResultSet m = appDb()->query(QStringLiteral("SELECT numara FROM uye WHERE silindi = 0 AND vip = 0 ORDER BY id"));
    for (m.moveFirst(); !m.eof(); m.moveNext()) g_members.push_back(m.text(QStringLiteral("numara")).toInt());
}

// The scanned forms: the book's 13 digits as the reader sends them, the member's card EAN-13.
QString bookScan(int n) { return QString::number(n); }
QString memberScan(size_t i) { return QString::number(g_members[(i * 7919) % g_members.size()]); }

void lendThroughDesk(frmOdunc& w, size_t i)
{
    w.txtBarkod->setText(bookScan(g_titles[i % g_titles.size()]));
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
    for (auto _ : state) lendThroughDesk(w, g_next + n++);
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
    for (auto _ : state) {
        w.txtBarkod->setText(bookScan(g_titles[(g_next + n++) % g_titles.size()]));
        w.btnGoster_Click(0);
        w.btnOnayla_Click(0);
    }
    const qint64 after = appDb()->scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 0")).toLongLong();
    if (before - after != qint64(n) || g_dialogs.boxes != boxes) state.SkipWithError("a return did not go through");
    g_next += n;
}
BENCHMARK(BM_DeskReturn)->Unit(benchmark::kMillisecond)->Iterations(300);

// ---------------------------------------------------------------- bare SQLite

// Prepares, binds and steps a statement through all its rows, as a caller without
// the program's layers would; returns the first column of the first row.
qint64 bare(sqlite3* h, const char* sql, std::initializer_list<QVariant> params)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) std::abort();
    int i = 1;
    for (const QVariant& p : params) {
        if (p.typeId() == QMetaType::QString) {
            const QByteArray u = p.toString().toUtf8();
            sqlite3_bind_text(st, i++, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i++, p.toLongLong());
        }
    }
    qint64 first = 0;
    bool any = false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (!any) {
            first = sqlite3_column_int64(st, 0);
            any = true;
        }
    if (rc != SQLITE_DONE) std::abort();
    sqlite3_finalize(st);
    return first;
}

const char* const kCopies =
    "SELECT kodlist.id, kitap.id, kitap.barkod, kitap.adi, kitap.yazari, kitap.turu, kitap.dolap, kitap.vip, "
    "kitap.fotokopi, kitap.sabit, kodlist.kodnum, kodlist.odunc, kodlist.gelecek, kodlist.yipranmis, "
    "(SELECT uye.profilId FROM odunc INNER JOIN uye ON uye.id = odunc.uyeId WHERE odunc.kodlistId = kodlist.id "
    "AND odunc.geldi = 0 AND uye.silindi = 0 LIMIT 1) FROM kitap INNER JOIN kodlist ON kitap.id = kodlist.kitapId "
    "WHERE kitap.silindi = 0 AND kodlist.silindi = 0 AND kodlist.kayip = 0 AND kitap.barkod = ? ORDER BY kodlist.id";
const char* const kMember = "SELECT * FROM uye WHERE silindi = 0 AND numara = ? LIMIT 2";
const char* const kOverdue = "SELECT * FROM odunc WHERE geldi = 0 AND uyeId = ?";

void BM_BareLend(benchmark::State& state)
{
    prepare();
    sqlite3* h = appDb()->handle();
    size_t n = 0;
    for (auto _ : state) {
        const size_t i = g_next + n++;
        const QString barkod = bookScan(g_titles[i % g_titles.size()]).rightJustified(13, QLatin1Char('0'));
        const qint64 copyId = bare(h, kCopies, {barkod});
        const qint64 memberId = bare(h, kMember, {memberScan(i)});
        bare(h, kOverdue, {memberId});
        bare(h, "SELECT count(*) FROM odunc WHERE uyeId = ? AND geldi = 0", {memberId});
        bare(h, "BEGIN", {});
        bare(h, "INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, veren) VALUES (?, ?, ?, ?, ?)",
             {copyId, memberId, QStringLiteral("2026-12-16 00:00:00"), QStringLiteral("2026-12-31 00:00:00"),
              QStringLiteral("Kütüphaneci(admin)")});
        bare(h, "UPDATE kodlist SET odunc = 1, gelecek = ? WHERE id = ? AND odunc = 0", {QStringLiteral("2026-12-31 00:00:00"), copyId});
        bare(h, "COMMIT", {});
    }
}
BENCHMARK(BM_BareLend)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_BareReturn(benchmark::State& state)
{
    prepare();
    sqlite3* h = appDb()->handle();
    size_t n = 0;
    for (auto _ : state) {
        const size_t i = g_next + n++;
        const QString barkod = bookScan(g_titles[i % g_titles.size()]).rightJustified(13, QLatin1Char('0'));
        const qint64 copyId = bare(h, kCopies, {barkod});
        const qint64 loanId = bare(h, "SELECT odunc.id FROM kodlist INNER JOIN odunc ON kodlist.id = odunc.kodlistId "
                                      "INNER JOIN uye ON odunc.uyeId = uye.id WHERE kodlist.id = ? AND uye.silindi = 0 "
                                      "AND odunc.geldi = 0",
                                   {copyId});
        const qint64 memberId = bare(h, "SELECT uyeId FROM odunc WHERE id = ?", {loanId});
        bare(h, kMember, {QString::number(memberId)});
        bare(h, kOverdue, {memberId});
        bare(h, "BEGIN", {});
        bare(h, "UPDATE kodlist SET silinme = gelecek, gelecek = NULL, odunc = 0 WHERE id = ? AND odunc = 1", {copyId});
        bare(h, "UPDATE odunc SET alan = ?, gelecek = NULL, geldi = 1, alinma = ? WHERE id = ? AND geldi = 0",
             {QStringLiteral("Kütüphaneci(admin)"), QStringLiteral("2026-12-16 00:00:00"), loanId});
        bare(h, "UPDATE uye SET borcu = borcu + ? WHERE id = ?", {qint64(0), memberId});
        bare(h, "COMMIT", {});
    }
    g_next += n;
}
BENCHMARK(BM_BareReturn)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Forms::reset();
    closeAppDb();
    delete g_root;
    return 0;
}
