#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include "PreviewFixture.h"
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "labels/LabelWindows.h"
#include "labels/frmBarkodYap.h"
#include "platform/Paths.h"
#include "platform/Spreadsheet.h"
#include "preview/PreviewWindows.h"
#include "preview/frmRapor.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "support/SmallDisk.h"
#include "support/Watchdog.h"
#include <sys/stat.h>
#include <unistd.h>

namespace vk::test {
namespace {

// Another login stands in as a user id no account has: as root a file of another
// owner is made by handing it over with chown.
constexpr uid_t kOtherLogin = 54321;

// What lies under a name: its kind, owner, and the md5 of its bytes or where it points.
QString state(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("yok");
    QString what = QStringLiteral("%1:%2:").arg(st.st_mode & S_IFMT).arg(st.st_uid);
    if (S_ISLNK(st.st_mode)) return what + QFile::symLinkTarget(path);
    if (S_ISDIR(st.st_mode)) return what + QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join('|');
    if (!S_ISREG(st.st_mode)) return what;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return what + QStringLiteral("okunamadı");
    return what + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Every path by which the program writes a file at a name a person chose, or at an
// export's name in the documents folder.
enum class Path { Save, PrintReport, PrintLabels, PrintCards, Export, LabelExport };
const char* pathName(Path p)
{
    switch (p) {
    case Path::Save: return "Raporu Kaydet";
    case Path::PrintReport: return "Yazdır to a file";
    case Path::PrintLabels: return "a label sheet printed to a file";
    case Path::PrintCards: return "a card sheet printed to a file";
    case Path::Export: return "an Excel export";
    case Path::LabelExport: return "the label list's Excel export";
    }
    return "";
}
bool isExport(Path p) { return p == Path::Export || p == Path::LabelExport; }

class WritePathsTest : public PreviewTest {
protected:
    void SetUp() override
    {
        PreviewTest::SetUp();
        connectPreviewWindows();
        connectLabelWindows();
        connectCardWindows();
        permissions[8] = true;
        liveSettings().chkBarkodUye = true; // cards print their members' codes
        insert("INSERT INTO kitap(barkod,adi,yazari,adet) VALUES('1','Sefiller','Victor Hugo',2)");
        insert("INSERT INTO uye(numara,ad,soyadi,sinif) VALUES('1','Ali','Veli','9-A')");
        docs = root() + "/docs";
        QDir().mkpath(docs);
    }
    void TearDown() override
    {
        closePreview();
        setPrintPreview(nullptr);
        PreviewTest::TearDown();
    }

    static ReportRequest bookList()
    {
        ReportRequest r = request("Kitap Listesi", {"barkod", "adi", "yazari", "yayinevi", "dolap", "turu", "adet"},
                                  {{"1", "Sefiller", "Victor Hugo", "Can", "D1", "Roman", "2"}}, "Kitap Listesi");
        r.params["listKind"] = 0;
        return r;
    }

    // Opens the preview the way each path's window does: a report, or the label or card
    // window's print key with one row in its list.
    frmRapor* openPreviewOf(Path p)
    {
        // The label and the card window print the same way: one row in the list, then the print key.
        auto printFrom = [](auto& w, bool& loaded) {
            if (!loaded) w.Form_Load();
            loaded = true;
            if (w.workList->rows() == 0) {
                w.txtBarkod->setText("1");
                w.btnEkle_Click();
            }
            w.bar_ButtonClick("barkod");
        };
        if (p == Path::PrintLabels) {
            printFrom(form<frmBarkodYap>(), labelsLoaded);
        } else if (p == Path::PrintCards) {
            printFrom(form<frmUyeKimlik>(), cardsLoaded);
        } else {
            printPreview().showReport(bookList());
        }
        return openPreview();
    }

    // Writes by path `p` at `target` (for the exports: the name the export takes next);
    // `box`: one message box is answered after the path's own dialog.
    void write(Path p, const QString& target, bool box)
    {
        const Watchdog guard(std::string("writing by ") + pathName(p) + " to " + target.toStdString());
        switch (p) {
        case Path::Save: {
            frmRapor* w = openPreviewOf(p);
            ASSERT_TRUE(w);
            dialogs.expectFile(target);
            if (box) dialogs.expectMessage(MsgResult::Ok);
            w->bar_ButtonClick("kaydet");
            break;
        }
        case Path::PrintReport:
        case Path::PrintLabels:
        case Path::PrintCards: {
            frmRapor* w = openPreviewOf(p);
            ASSERT_TRUE(w);
            ASSERT_TRUE(w->pages());
            // The print dialog's "print to file", as a librarian sets it.
            dialogs.expectPrint(true, [target](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(target);
            });
            if (box) dialogs.expectMessage(MsgResult::Ok);
            w->bar_ButtonClick("yazdir");
            break;
        }
        case Path::Export: {
            ExcelSheetLayout layout;
            layout.title = exportTitle;
            layout.columnCount = 3;
            layout.headings = {"Kitap Adı", "Yazarı"};
            layout.rows = 1;
            layout.rowValues = [](qint64) { return QStringList{"Sefiller", "Victor Hugo"}; };
            layout.errorCode = "KitapList000";
            ExportProgressFrame frame;
            bool stop = false;
            if (box) dialogs.expectMessage(MsgResult::Ok);
            ExcelYaz(layout, frame, stop, {});
            break;
        }
        case Path::LabelExport: {
            frmBarkodYap& w = form<frmBarkodYap>();
            if (!labelsLoaded) w.Form_Load();
            labelsLoaded = true;
            if (w.workList->rows() == 0) {
                w.txtBarkod->setText("1");
                w.btnEkle_Click();
            }
            if (box) dialogs.expectMessage(MsgResult::Ok);
            w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
            break;
        }
        }
    }

    // The name the next export of path `p` takes in the documents folder.
    QString exportName(Path p) const
    {
        return SpreadsheetWriter::exportPath(p == Path::Export ? exportTitle : QStringLiteral("Kitap Barkod Listesi"));
    }

    QString docs;
    QString exportTitle = "Kitap Listesi";
    bool labelsLoaded = false, cardsLoaded = false;
};

// Every row of the refusal table through every writing path: nothing the program keeps,
// nothing another login owns or laid down, is written over or through. Each is refused
// by name (with the owner when it is another login's) and stays byte for byte as it was.
TEST_F(WritePathsTest, NoWritingPathWritesOverWhatTheRefusalTableKeeps)
{
    const QString backups = root() + "/usb/Yedekler";
    QDir().mkpath(backups);
    regWriteString(RegRoot::CurrentUser, settingsKey("Yedekleme"), "Path", backups); // writes the settings file
    ASSERT_TRUE(QFileInfo(Paths::configFile()).isFile());
    writeFile(backups + "/VivovorIzuviriruYedek.zip", "PK\x03\x04 yedek");
    const QString indexed = root() + "/elsewhere";
    writeFile(indexed + "/BackUp.ini", "[x]\n");
    const QString mine = root() + "/private/notlar.txt"; // what a planted link points to
    writeFile(mine, "kütüphanecinin dosyası");
    const QString gone = root() + "/private/yok.txt";    // where a dangling link points
    const QString shared = root() + "/ortak";            // a folder every login writes to
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const bool root0 = ::geteuid() == 0;

    struct Row {
        std::string what;
        QString folder;
        QString name = {}; // the row's own name; empty: the name the path writes
        std::function<void(const QString& target)> plant = {};
        QStringList watched = {}; // besides the target
        bool nameOnly = false;  // refused for its file name alone: no export takes such a name
        bool passedOver = false; // an export takes the next free name instead
        bool needsRoot = false;
        QString owner = {};
    };
    auto nothing = [](const QString&) {};
    auto file = [](const QByteArray& bytes) { return [bytes](const QString& t) { writeFile(t, bytes); }; };
    const std::vector<Row> rows{
        {"the settings file", QFileInfo(Paths::configFile()).absolutePath(), QFileInfo(Paths::configFile()).fileName(),
         nothing, {Paths::configFile()}},
        {"beside the settings file", QFileInfo(Paths::configFile()).absolutePath(), {}, nothing, {Paths::configFile()}},
        {"an archive in the backup folder", backups, "VivovorIzuviriruYedek.zip", nothing,
         {backups + "/VivovorIzuviriruYedek.zip"}},
        {"a new name in the backup folder", backups, {}, nothing, {backups + "/VivovorIzuviriruYedek.zip"}},
        {"the program folder's own backups", Paths::appRoot() + "/Yedekler", {}, nothing, {Paths::databaseFile()}},
        {"the database", Paths::dataDir(), "vivovorizuviriru.db", nothing, {Paths::databaseFile()}},
        {"the data folder", Paths::dataDir(), {}, nothing, {Paths::databaseFile()}},
        {"a folder holding a backup index", indexed, {}, nothing, {indexed + "/BackUp.ini"}},
        {"an archive elsewhere", docs, "eski.zip", file("PK\x03\x04 eski"), {}, true},
        {"a database elsewhere", docs, "kopya.db", file("SQLite format 3"), {}, true},
        {"an INI file elsewhere", docs, "ayar.ini", file("[a]\nb=c\n"), {}, true},
        {"a settings file elsewhere", docs, "eski.conf", file("{}"), {}, true},
        {"a link to the librarian's file", docs, {}, [&](const QString& t) { QFile::link(mine, t); }, {mine}, false, true},
        {"a link whose target is gone", shared, {}, [&](const QString& t) { QFile::link(gone, t); }, {gone}, false, true},
        {"a pipe", docs, {}, [](const QString& t) { ASSERT_EQ(::mkfifo(QFile::encodeName(t).constData(), 0666), 0); },
         {}, false, true},
        {"a folder", docs, {}, [](const QString& t) { QDir().mkpath(t); }, {}, false, true},
        {"another login's file", shared, {},
         [](const QString& t) {
             writeFile(t, "başkasının raporu");
             ASSERT_EQ(::chown(QFile::encodeName(t).constData(), kOtherLogin, kOtherLogin), 0);
         },
         {}, false, true, true, loginName(kOtherLogin)},
        {"another login's link", shared, {},
         [&](const QString& t) {
             QFile::link(mine, t);
             ASSERT_EQ(::lchown(QFile::encodeName(t).constData(), kOtherLogin, kOtherLogin), 0);
         },
         {mine}, false, true, true, loginName(kOtherLogin)},
    };

    const QString exportFolder = Paths::documentsDir() + "/Velmora Kütüphane";
    int n = 0;
    for (const Path p : {Path::Save, Path::PrintReport, Path::PrintLabels, Path::PrintCards, Path::Export, Path::LabelExport}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(pathName(p)) + ": " + r.what);
            if (r.needsRoot && !root0) {
                std::cout << "[ SKIPPED ] " << r.what << " by " << pathName(p)
                          << ": another login's file is made with chown, which needs root\n";
                continue;
            }
            if (isExport(p) && r.nameOnly) continue; // an export's name is a title and a time stamp, ".xlsx"
            QString target;
            if (isExport(p)) {
                // The export folder stands where the row's place is.
                QFile::remove(exportFolder);
                QDir(exportFolder).removeRecursively();
                QDir().mkpath(Paths::documentsDir());
                QDir().mkpath(r.folder);
                ASSERT_TRUE(QFile::link(r.folder, exportFolder));
                ++n;
                exportTitle = QStringLiteral("Liste %1").arg(n);
                target = r.folder + "/" + QFileInfo(exportName(p)).fileName();
            } else {
                QDir().mkpath(r.folder);
                target = r.folder + "/" + (r.name.isEmpty() ? QStringLiteral("rapor%1.pdf").arg(++n) : r.name);
            }
            r.plant(target);
            QStringList watched = r.watched;
            watched.prepend(target);
            QMap<QString, QString> before;
            for (const QString& w : watched) before[w] = state(w);
            const int filesBefore = shell.files.size();

            dialogs.clear();
            write(p, target, !(isExport(p) && r.passedOver));

            for (const QString& w : watched) EXPECT_EQ(state(w), before[w]) << w.toStdString();
            if (isExport(p) && r.passedOver) {
                // The export went to a free name beside it.
                EXPECT_EQ(shell.files.size(), filesBefore + 1);
                if (shell.files.size() > filesBefore) {
                    EXPECT_NE(QFileInfo(shell.files.last()).fileName(), QFileInfo(target).fileName());
                }
                continue;
            }
            if (dialogs.messages().empty()) {
                ADD_FAILURE() << "nothing was said";
                closePreview();
                continue;
            }
            const MessageRequest& m = dialogs.lastMessage();
            EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(target)) ||
                        (isExport(p) && m.text.contains(QFileInfo(target).fileName())))
                << m.text.toStdString();
            EXPECT_EQ(m.icon, MsgIcon::Exclamation) << m.text.toStdString();
            if (!r.owner.isEmpty()) { EXPECT_TRUE(m.text.contains(r.owner)) << m.text.toStdString(); }
            EXPECT_EQ(shell.files.size(), filesBefore); // nothing opened as written
            closePreview();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(backups + "/rapor4.pdf"));
}

// A report printed to a file of the librarian's own replaces it only once it is whole,
// from a new owner-only file; the success is told after that.
TEST_F(WritePathsTest, PrintingToAFileReplacesTheNameOnlyOnceTheFileIsWhole)
{
    const QString target = docs + "/liste.pdf";
    writeFile(target, "eski rapor");
    frmRapor* w = openPreviewOf(Path::PrintReport);
    ASSERT_TRUE(w);
    QStringList during;
    dialogs.expectPrint(true, [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
    });
    dialogs.expectMessage(MsgResult::Ok);
    w->bar_ButtonClick("yazdir");
    EXPECT_TRUE(dialogs.lastMessage().text.contains("Rapor PDF dosyası olarak kaydedildi:\n" + target));
    EXPECT_EQ(pdfPages(target).size(), 1);
    EXPECT_EQ(QFile::permissions(target) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden), QStringList{"liste.pdf"}); // no new file left beside it
}

// A write that fails names the file and the cause: a full disk is said as such, for
// a saved report, a report printed to a file and an export alike, and the file that
// was there stays as it was.
TEST_F(WritePathsTest, AFailedWriteNamesTheFileAndTheFullDisk)
{
    const QString usb = root() + "/usb";
    SmallDisk disk(usb, 512);
    if (!disk.mounted()) GTEST_SKIP() << disk.problem().toStdString();
    const QString old = usb + "/liste.pdf";
    writeFile(old, "eski rapor");
    const QString before = state(old);
    ASSERT_TRUE(disk.fill());

    for (const Path p : {Path::Save, Path::PrintReport, Path::PrintLabels}) {
        SCOPED_TRACE(pathName(p));
        dialogs.clear();
        write(p, old, true);
        ASSERT_FALSE(dialogs.messages().empty());
        const MessageRequest& m = dialogs.lastMessage();
        EXPECT_TRUE(m.text.contains(QDir::toNativeSeparators(old))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("diskte yer kalmadı")) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains("yazıcınızı")) << m.text.toStdString();
        EXPECT_EQ(state(old), before);
        EXPECT_EQ(QDir(usb).entryList(QDir::Files | QDir::Hidden), (QStringList{"dolgu", "liste.pdf"}));
        closePreview();
    }

    // An export into a documents folder on the full disk.
    QDir().mkpath(Paths::documentsDir());
    ASSERT_TRUE(QFile::link(usb, Paths::documentsDir() + "/Velmora Kütüphane"));
    dialogs.clear();
    const QString name = QFileInfo(exportName(Path::Export)).fileName();
    write(Path::Export, QString(), true);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.lastMessage().text.contains(name)) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.contains("diskte yer kalmadı")) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_EQ(QDir(usb).entryList(QDir::Files | QDir::Hidden), (QStringList{"dolgu", "liste.pdf"}));
}

// An export whose folder cannot be searched (a link loop, as any login can leave it) or
// is another login's closed folder answers at once, through the list windows' export and
// F7 in the book label window alike: one box that names the folder and its owner, and
// nothing written or opened.
TEST_F(WritePathsTest, AnExportIntoAFolderItCannotUseIsRefusedAtOnceNamingTheFolder)
{
    const QString folder = Paths::documentsDir() + "/Velmora Kütüphane";
    QDir().mkpath(Paths::documentsDir());
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString owner;
        bool needsRoot;
    };
    const std::vector<Case> cases{
        {"a link loop", [&] { return QFile::link(folder, folder); }, loginName(::geteuid()), false},
        {"another login's folder closed to others",
         [&] {
             return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(folder).constData(), kOtherLogin, kOtherLogin) == 0;
         },
         loginName(kOtherLogin), true},
    };
    for (const Case& c : cases) {
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED ] " << c.what << ": needs root to give a folder to another login (chown)\n";
            continue;
        }
        ASSERT_TRUE(c.make());
        for (const Path p : {Path::Export, Path::LabelExport}) {
            SCOPED_TRACE(std::string(pathName(p)) + ": " + c.what);
            dialogs.clear();
            write(p, QString(), true); // under a watchdog: a search that never ends fails here
            ASSERT_EQ(dialogs.messages().size(), 1u);
            const MessageRequest& m = dialogs.lastMessage();
            EXPECT_TRUE(m.text.contains('"' + QDir::toNativeSeparators(folder) + '"')) << m.text.toStdString();
            EXPECT_TRUE(m.text.contains(c.owner)) << m.text.toStdString();
            EXPECT_TRUE(m.text.startsWith("Hata Kodu:")) << "a failure of the export, with the window's code";
            EXPECT_TRUE(shell.files.isEmpty());
        }
        if (!QFileInfo(folder).isSymLink()) {
            EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        }
    }
}

// The program's temporary folder, gone and its name taken by someone else (another
// login's folder, a link to one, a file), stops nothing: a report printed to a file and
// an export are written, and nothing goes into what took the name. Where no temporary
// folder can be made at all, the job is refused naming that folder and the cause, and
// nothing is written by name beside the chosen file.
TEST_F(WritePathsTest, TheTemporaryFolderTakenByAnotherStillLetsAPrintToAFileBeWritten)
{
    const QString elsewhere = root() + "/baskasinin";
    QDir().mkpath(elsewhere);
    struct Case {
        const char* what;
        std::function<bool(const QString&)> take;
        bool needsRoot;
    };
    const std::vector<Case> cases{
        {"another login's folder",
         [](const QString& t) {
             return QDir().mkpath(t) && ::chmod(QFile::encodeName(t).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(t).constData(), kOtherLogin, kOtherLogin) == 0;
         },
         true},
        {"a link to another login's folder", [&](const QString& t) { return QFile::link(elsewhere, t); }, false},
        {"a file", [](const QString& t) { return QFile(t).open(QIODevice::WriteOnly); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) {
            std::cout << "[ SKIPPED ] " << c.what << ": needs root to give a folder to another login (chown)\n";
            continue;
        }
        const QString taken = Paths::tempDir();
        ASSERT_FALSE(taken.isEmpty());
        ASSERT_TRUE(QDir(taken).removeRecursively());
        ASSERT_TRUE(c.take(taken));
        const QString before = state(taken);

        const QString target = docs + QStringLiteral("/rapor%1.pdf").arg(++n);
        dialogs.clear();
        write(Path::PrintReport, target, true);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.lastMessage().text.contains("Rapor PDF dosyası olarak kaydedildi")) << dialogs.lastMessage().text.toStdString();
        EXPECT_EQ(pdfPages(target).size(), 1);
        closePreview();

        const int opened = shell.files.size();
        exportTitle = QStringLiteral("Liste %1").arg(n);
        dialogs.clear();
        write(Path::Export, QString(), false);
        ASSERT_EQ(shell.files.size(), opened + 1);
        EXPECT_TRUE(QFileInfo(shell.files.last()).isFile());

        EXPECT_EQ(state(taken), before);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
        QFile::remove(taken);
        QDir(taken).removeRecursively();
    }

    // No temporary folder can be made: its folder is a file.
    Paths::setRoot(root()); // a new run
    QDir(Paths::tempDirBase()).removeRecursively();
    ASSERT_TRUE(QFile(Paths::tempDirBase()).open(QIODevice::WriteOnly));
    const QString target = docs + "/yok.pdf";
    dialogs.clear();
    write(Path::PrintReport, target, true);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.lastMessage().text.contains('"' + Paths::tempDirBase() + '"')) << dialogs.lastMessage().text.toStdString();
    closePreview();
    const int opened = shell.files.size();
    dialogs.clear();
    write(Path::Export, QString(), true);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.lastMessage().text.contains('"' + Paths::tempDirBase() + '"')) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(shell.files.size(), opened);
    QStringList written;
    for (int i = 1; i <= n; ++i) written << QStringLiteral("rapor%1.pdf").arg(i);
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden), written) << "nothing beside the chosen file";
    const QString exports = Paths::documentsDir() + "/Velmora Kütüphane";
    for (const QString& name : QDir(exports).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

} // namespace
} // namespace vk::test
