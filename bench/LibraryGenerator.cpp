#include "LibraryGenerator.h"
#include "shared/Session.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <cstdio>
#include "main/Passwords.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Numbers.h"
#include "shared/Schema.h"

namespace vk::bench {

namespace {

// The length and order of these tables are part of the generated data: adding a name changes what
// the draws yield, and so the rows made from them.
const char* const kFirst[] = {"Ali", "Ayşe", "Mehmet", "Zeynep", "Işıl", "İbrahim", "Çağla", "Ömer", "Şule", "Ümit",
                              "Gül", "Oğuz", "Irmak", "İpek", "Özge", "Uğur", "Cem", "Selin", "Ilgaz", "Büşra"};
const char* const kLast[] = {"Yılmaz", "Kaya", "Demir", "Çelik", "Şahin", "Öztürk", "Aydın", "Arslan", "Doğan", "Kılıç",
                             "Işık", "Güneş", "Ünal", "İnce", "Çakır", "Özdemir", "Koç", "Erdoğan", "Şimşek", "Uçar"};
const char* const kWords[] = {"Kitap", "Çocuk", "Deniz", "Işık", "Gece", "İstanbul", "Öykü", "Şiir", "Ağaç", "Güneş",
                              "Rüzgâr", "Yolculuk", "Sır", "Ülke", "Dağ", "Irmak", "Kış", "Bahar", "Çiçek", "Gökyüzü",
                              "Masal", "Tarih", "Bilim", "Dünya", "Kuş", "Ev", "Yıldız", "Ay", "Kale", "Orman"};
const char* const kTypes[] = {"Roman", "Öykü", "Şiir", "Bilim", "Tarih", "Çocuk", "Ansiklopedi", "Deneme"};
const char* const kPublishers[] = {"Yapı Kredi", "İş Bankası", "Can", "Doğan", "Tübitak", "Ötüken", "Say", "Can Çocuk"};

// N comes from the array itself, so the bound follows the table when entries are added. Each call
// takes a value from `r`, so an extra call shifts the rows generated after it.
template <size_t N> const char* pick(const char* const (&a)[N], QRandomGenerator& r) { return a[r.bounded(int(N))]; }

// A prepared statement that is bound and stepped once per row and finalized at the end of its
// scope. Parameter indexes start at 1, and bindings survive step(), so a caller must rebind or
// null each column that differs from the previous row.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    void text(int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; `b` is gone when this function returns,
        // before the statement is stepped.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, qint64 v) { sqlite3_bind_int64(s, i, v); }
    void null(int i) { sqlite3_bind_null(s, i); }
    bool step()
    {
        // The result is kept before the reset, which has to come before the next row's binds
        // because SQLite refuses to bind to a statement still in progress. An INSERT ends in
        // SQLITE_DONE; a constraint failure or other error gives false.
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    }
};

QString dt(const QDate& d) { return dbDate(d); }

} // namespace

bool generateLibrary(const QString& root, const LibrarySize& size, QString* error)
{
    Paths::setRoot(root);
    if (!Paths::ensureAppFolders()) {
        if (error) *error = QStringLiteral("folders");
        return false;
    }
    // The rows below rely on ids counting from 1, so generation starts from a new file and not
    // from an existing library.
    QFile::remove(Paths::databaseFile());
    auto db = Database::open(Paths::databaseFile(), error);
    if (!db || !createSchema(*db, error)) return false;
    sqlite3* h = db->handle();
    // SQLite does not change this setting inside a transaction, so it comes before begin(). It
    // spares the disk syncs during the bulk insert.
    db->execScript(QStringLiteral("PRAGMA synchronous=OFF"));
    // The seed and the date below are both fixed, so the rows do not depend on the day the
    // generator runs.
    QRandomGenerator r(20261216);
    const QDate today = QDate(2026, 12, 16);
    if (!db->begin()) return false;

    {
        // The statements live in this inner block so that they are finalized before the commit
        // below. A failed step returns with the transaction uncommitted.
        Stmt title(h, "INSERT INTO kitap (barkod, adi, yazari, yayinevi, turu, dolap, isbn, adet, kayittar, olusturan, silindi)"
                      " VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= size.titles; ++i) {
            const QString name = QString::fromUtf8(pick(kWords, r)) + QLatin1Char(' ') + QString::fromUtf8(pick(kWords, r)) +
                                 QLatin1Char(' ') + QString::number(i);
            title.text(1, storedBookBarcode(QString::number(i), false));
            title.text(2, name);
            title.text(3, QString::fromUtf8(pick(kFirst, r)) + QLatin1Char(' ') + QString::fromUtf8(pick(kLast, r)));
            title.text(4, QString::fromUtf8(pick(kPublishers, r)));
            title.text(5, QString::fromUtf8(pick(kTypes, r)));
            title.text(6, QStringLiteral("D-%1").arg(r.bounded(60)));
            // The counter is padded to seven digits to make 13 in all: title 42 gets
            // 9789750000042.
            title.text(7, QStringLiteral("978975%1").arg(i, 7, 10, QLatin1Char('0')));
            // The number of copies is not known yet; an UPDATE fills it in once the copies are
            // inserted.
            title.integer(8, 0);
            title.text(9, dt(today.addDays(-r.bounded(365 * size.years))));
            title.text(10, QStringLiteral("Kütüphaneci(admin)"));
            title.integer(11, r.bounded(100) == 0 ? 1 : 0);
            if (!title.step()) return false;
        }
        Stmt copy(h, "INSERT INTO kodlist (kitapId, kodnum, kayip, yipranmis) VALUES (?,?,?,?)");
        for (int c = 0; c < size.copies; ++c) {
            // The first pass gives each title one copy, and the rest go to random titles. With the
            // default sizes, c = 0 to 99999 covers books 1 to 100000 and the other 150000 are
            // drawn.
            const int book = c < size.titles ? c + 1 : 1 + r.bounded(size.titles);
            copy.integer(1, book);
            // The number tells the pass over the titles, by integer division: with 100000 titles c
            // = 99999 gives 1, c = 100000 gives 2 and c = 200000 gives 3. It needs at least one
            // title.
            copy.text(2, QString::number(c / size.titles + 1));
            copy.integer(3, r.bounded(200) == 0 ? 1 : 0);
            copy.integer(4, r.bounded(100) == 0 ? 1 : 0);
            if (!copy.step()) return false;
        }
        db->exec(QStringLiteral("UPDATE kitap SET adet = (SELECT count(*) FROM kodlist WHERE kitapId = kitap.id)"));
        db->exec(QStringLiteral("UPDATE sira SET sira = ?"), {size.titles});

        Stmt member(h, "INSERT INTO uye (numara, ad, soyadi, sinif, bayan, aktif, suresiz, kayittar, olusturan)"
                       " VALUES (?,?,?,?,?,1,1,?,?)");
        for (int m = 1; m <= size.members; ++m) {
            // Members are dealt to the classes in turn, so class sizes differ by one at most.
            const int cls = (m - 1) % size.classes;
            member.text(1, QString::number(m));
            member.text(2, QString::fromUtf8(pick(kFirst, r)));
            member.text(3, QString::fromUtf8(pick(kLast, r)));
            // Ten letters per grade, starting at grade 9. With 40 classes member 24 has cls 23,
            // which gives 9 + 2 and the letter at index 3: "11-D".
            member.text(4, QStringLiteral("%1-%2").arg(9 + cls / 10).arg(QChar(u"ABÇDEFGĞHI"[cls % 10])));
            member.integer(5, r.bounded(2));
            member.text(6, dt(today.addDays(-r.bounded(365 * size.years))));
            member.text(7, QStringLiteral("Kütüphaneci(admin)"));
            if (!member.step()) return false;
        }

        // Loans, oldest first; the newest loan of each of the last copies stays open.
        Stmt loan(h, "INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, geldi, alinma, veren, alan)"
                     " VALUES (?,?,?,?,?,?,?,?)");
        const QDate first = today.addYears(-size.years);
        const qint64 span = first.daysTo(today);
        for (int l = 0; l < size.loans; ++l) {
            // Spreads the loans evenly and in date order. `span` is 64-bit, so the product is too.
            // With the defaults the span is 1826 days: loan 500000 falls on day 913 and the last
            // one on day 1825, the day before `today`.
            const QDate lent = first.addDays(span * l / size.loans);
            // The last twentieth of the copy count stays open: by default 12500 loans, from l =
            // 987500 on. They take copies 12500 down to 1, a different one each, so no copy has
            // two open loans.
            const bool open = l >= size.loans - size.copies / 20;
            const qint64 copyId = open ? 1 + (size.loans - 1 - l) : 1 + r.bounded(size.copies);
            loan.integer(1, copyId);
            loan.integer(2, 1 + r.bounded(size.members));
            loan.text(3, dt(lent));
            if (open) {
                loan.text(4, dt(lent.addDays(15)));
                loan.integer(5, 0);
                // Bindings outlive the reset, so without these nulls an open loan would carry the
                // return date and receiver of the closed loan inserted before it.
                loan.null(6);
                loan.null(8);
            } else {
                loan.null(4);
                loan.integer(5, 1);
                loan.text(6, dt(lent.addDays(r.bounded(30))));
                loan.text(8, QStringLiteral("Kütüphaneci(admin)"));
            }
            loan.text(7, QStringLiteral("Kütüphaneci(admin)"));
            if (!loan.step()) return false;
        }
        // Repeats the state of the open loans on their copies, so it must run after the loans are
        // in. The subquery yields one due date because a copy has at most one open loan.
        db->exec(QStringLiteral("UPDATE kodlist SET odunc = 1, gelecek = (SELECT gelecek FROM odunc o WHERE o.kodlistId = kodlist.id"
                                " AND o.geldi = 0) WHERE id IN (SELECT kodlistId FROM odunc WHERE geldi = 0)"));

        // The one administrator, so the library can be opened by hand (bench/README.md).
        Stmt admin(h, "INSERT INTO tbuser (adi, username, sifre, yonetici, bloke, yetkiler, silindi) VALUES (?,?,?,1,0,?,0)");
        admin.text(1, QStringLiteral("Kütüphaneci"));
        admin.text(2, QString::fromLatin1(kBenchAdminLogin));
        admin.text(3, hashPassword(QString::fromLatin1(kBenchAdminPassword)));
        admin.text(4, QStringLiteral("1111111111"));
        if (!admin.step()) return false;

        Stmt cash(h, "INSERT INTO kasa (miktar, girdi, tahsileden, tarih, bilgi) VALUES (?,?,?,?,?)");
        for (int k = 0; k < size.cashEntries; ++k) {
            // About nine entries in ten are income. Amounts run from 50 to 5049, and the sign
            // agrees with the text in `girdi`: negative for money paid out.
            const bool in = r.bounded(10) != 0;
            cash.integer(1, (in ? 1 : -1) * (50 + r.bounded(5000)));
            cash.text(2, in ? QStringLiteral("Girdi") : QStringLiteral("Çıktı"));
            cash.text(3, QStringLiteral("Kütüphaneci(admin)"));
            cash.text(4, dt(first.addDays(span * k / size.cashEntries)));
            cash.text(5, QStringLiteral("Gecikme bedeli"));
            if (!cash.step()) return false;
        }
    }
    if (!db->commit()) {
        if (error) *error = db->lastError();
        return false;
    }
    // The sync setting can change again now that the transaction is over. ANALYZE stores the query
    // planner's statistics in the database file, so the copies made from it carry them too.
    db->execScript(QStringLiteral("PRAGMA synchronous=FULL; ANALYZE;"));
    return true;
}

namespace {
class SilentDialogs final : public Dialogs {
public:
    bool yes = true;
    MsgResult message(const MessageRequest& r, QWidget*) override
    {
        // Boxes that ask no yes/no question get Ok. A box with a Cancel button is answered Yes or
        // No like the others, never Cancel.
        if (r.buttons != MsgButtons::YesNo && r.buttons != MsgButtons::YesNoCancel) return MsgResult::Ok;
        return yes ? MsgResult::Yes : MsgResult::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, QWidget*) override { return std::nullopt; }
    QString file(const FileRequest&, QWidget*) override { return {}; }
    bool print(QPrinter*, QWidget*) override { return false; }
};
// Opens nothing: an exported workbook stays where it was written.
class SilentShell final : public Shell {
public:
    QStringList files;
    bool openUrl(const QUrl&) override { return true; }
    bool openFile(const QString& path) override
    {
        files << path;
        return true;
    }
    bool startDetached(const QString&, const QStringList&) override { return true; }
    void restartSelf() override {}
    void powerOff() override {}
    void quit(int) override {}
};
} // namespace


// The shell is set on every call, the rest on the first one only. That call's `yes` therefore
// holds for the whole process, and later values are ignored.
void prepareWindowBench(bool yes)
{
    // Static because setShell and setDialogs receive plain addresses, which must stay valid after
    // this function returns.
    static SilentDialogs silent;
    static SilentShell shell;
    setShell(&shell);
    static bool done = false;
    if (done) return;
    done = true;
    // Has to come before openAppDb(): it points Paths at the working copy, so that the master is
    // not the library opened.
    benchLibrary();
    silent.yes = yes;
    setDialogs(&silent);
    if (!openAppDb()) std::abort();
    isAdmin = true;
    permissions.fill(true);
    currentUserLabel = QStringLiteral("Kütüphaneci(admin)");
}

// The database file's existence is the only test, so a changed generator or LibrarySize takes
// effect only after that file is removed. On return Paths points at the master.
QString benchMasterLibrary()
{
    const QString root = qEnvironmentVariableIsEmpty("VK_BENCH_DIR") ? QStringLiteral("/tmp/velmora-bench")
                                                                     : qEnvironmentVariable("VK_BENCH_DIR");
    Paths::setRoot(root);
    if (!QFileInfo::exists(Paths::databaseFile())) {
        std::fprintf(stderr, "Generating the benchmark library in %s ...\n", qPrintable(root));
        QString error;
        if (!generateLibrary(root, LibrarySize(), &error)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(error));
            std::abort();
        }
    }
    return root;
}

namespace {
// Copies the program folder `from` (its data folder with the database) into `to`.
bool copyProgramFolder(const QString& from, const QString& to)
{
    // dataDir() follows the current root, so the source path is read before the root moves to
    // `to`. The root stays there afterwards; callers put it where they need it.
    Paths::setRoot(from);
    const QString data = Paths::dataDir();
    Paths::setRoot(to);
    if (!Paths::ensureAppFolders()) return false;
    for (const QFileInfo& f : QDir(data).entryInfoList(QDir::Files)) {
        // A file left by a killed run is not part of the library.
        if (f.fileName().endsWith(QLatin1String("-wal")) || f.fileName().endsWith(QLatin1String("-shm"))) continue;
        // QFile::copy does not overwrite, so a file already in the target makes the copy fail.
        // Only files directly in the data folder are taken, not subfolders.
        if (!QFile::copy(f.filePath(), QDir(Paths::dataDir()).filePath(f.fileName()))) return false;
    }
    return true;
}

// The QTemporaryDir moves into `keep` because its destructor deletes the folder: the copy lasts as
// long as that entry. Failure aborts, so callers need not check the path.
QString freshCopy(std::vector<std::unique_ptr<QTemporaryDir>>& keep)
{
    const QString master = benchMasterLibrary();
    keep.push_back(std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("velmora-bench-copy-XXXXXX"))));
    const QString root = keep.back()->path();
    if (!keep.back()->isValid() || !copyProgramFolder(master, root)) {
        std::fprintf(stderr, "could not copy the benchmark library into %s\n", qPrintable(root));
        std::abort();
    }
    return root;
}

// Holds the folders of both benchLibrary and anotherBenchCopy. They are removed when statics are
// destroyed at a normal exit; std::abort skips that and leaves them on disk.
std::vector<std::unique_ptr<QTemporaryDir>>& copies()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs; // removed at the end of the run
    return dirs;
}
} // namespace

QString benchLibrary()
{
    static QString root;
    if (root.isEmpty()) root = freshCopy(copies());
    // Set on every call, not just the first, because other functions here may have moved the root
    // since.
    Paths::setRoot(root);
    return root;
}

QString anotherBenchCopy()
{
    // Fetched first so that the working copy exists and its root is known; freshCopy leaves Paths
    // on the new folder, and the root is then put back.
    const QString current = benchLibrary();
    const QString root = freshCopy(copies());
    Paths::setRoot(current);
    return root;
}

} // namespace vk::bench
