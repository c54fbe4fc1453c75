/*
 * Decides at start-up whether the library's database can be opened, and turns what it finds into a
 * question, a restore, an upgrade or the end of the program. openLibraryDatabase lets
 * examineDatabase judge the file, repeats that after a restore, then opens it. A start that
 * checked only cheaply leaves g_checkDeferred set, and checkDatabaseInBackground later uses it up
 * to read the whole file on g_checker. g_stopChecker and g_checkRun tie that thread to
 * stopDatabaseCheck, which drops a result not yet told. registryRoot must be set before
 * libraryUsedBefore is asked.
 */
#include "main/StartupChecks.h"
#include "main/BackupService.h"
#include "main/SchemaUpgrade.h"
#include "main/Startup.h"
#include "platform/Dialogs.h"
#include "platform/FileChanges.h"
#include "platform/FileChecks.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "shared/Db.h"
#include "shared/Messages.h"
#include "shared/Numbers.h"
#include "shared/Stores.h"
#include <QDir>
#include <QDirIterator>
#include <QCoreApplication>
#include <QFileInfo>
#include <thread>

namespace vk {

namespace {
const QString kLines = QStringLiteral("\r\n");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Ended means that endStart has run already, here or inside lockForStart, so the caller stops
// without setting another exit code.
enum class Way { Empty, Restored, Ended };

// The database was not found although the library was used before.
Way askForAnEmptyLibrary(const QString& path)
{
    // The text promises that no file was made, so the question has to come before lockForStart,
    // which creates the data folder.
    const MsgResult answer = msgBox(
        QStringLiteral("Kütüphane veritabanı bulunamadı.") + kLines + QStringLiteral("Aranan dosya: ") + shown(path) +
            kLines + kLines +
            QStringLiteral("Program bu bilgisayarda daha önce kullanılmış: veritabanı silinmiş, taşınmış ya da "
                           "bulunduğu disk takılı olmayabilir. Hiçbir dosya oluşturulmadı, hiçbir şey değiştirilmedi.") +
            kLines + kLines + QStringLiteral("Boş yeni bir kütüphane başlatmak için EVET") + kLines +
            QStringLiteral("Bir yedeği geri yüklemek için HAYIR") + kLines +
            QStringLiteral("Programı kapatmak için İPTAL düğmesine basınız."),
        MsgIcon::Exclamation, MsgButtons::YesNoCancel, appTitle(), 2);
    if (answer != MsgResult::Yes && answer != MsgResult::No) {
        endStart(1);
        return Way::Ended;
    }
    // Only now is the data folder made, with the lock that keeps a second instance out.
    if (!lockForStart()) return Way::Ended;
    if (answer == MsgResult::Yes) return Way::Empty;
    // The restore runs under the lock just taken; one that does not go through ends the start with
    // code 0, while Cancel above gives 1.
    if (backupService().restoreAtStartup()) return Way::Restored;
    endStart(0);
    return Way::Ended;
}

// True when a backup was restored in its place.
bool tellDamagedDatabase(const QString& path, const QString& detail)
{
    const MsgResult answer = msgBox(
        QStringLiteral("Kütüphane veritabanı hasarlı, açılamıyor:") + kLines + shown(path) + kLines +
            (detail.isEmpty() ? QString() : QLatin1Char('(') + detail + QLatin1Char(')') + kLines) + kLines +
            QStringLiteral("Dosyada hiçbir değişiklik yapılmadı.") + kLines + kLines +
            QStringLiteral("Son yedeğinizi geri yüklemek için EVET") + kLines +
            QStringLiteral("Veritabanı bakım penceresiyle onarmayı denemek için HAYIR") + kLines +
            QStringLiteral("Programı kapatmak için İPTAL düğmesine basınız.") + kLines +
            QStringLiteral("Sorun sürerse program yapımcınızla görüşünüz."),
        MsgIcon::Critical, MsgButtons::YesNoCancel, appTitle(), 2);
    if (answer == MsgResult::Yes) return backupService().restoreAtStartup();
    // Choosing repair still returns false, so examineDatabase ends this start with code 1 after
    // the maintenance window, and the file waits for the next start.
    if (answer == MsgResult::No) backupService().showMaintenanceWindow();
    return false;
}
} // namespace

void tellDamagedSettingsFile()
{
    const SettingsStore::DamagedFile damaged = SettingsStore::takeDamagedFile();
    if (damaged.file.isEmpty()) return;
    QString text;
    if (!damaged.keptAs.isEmpty()) {
        text = QStringLiteral("Kullanıcı ayarları dosyası bozuk olduğu için okunamadı:") + kLines + shown(damaged.file) +
               kLines + kLines + QStringLiteral("Dosya silinmedi, şu adla bir kenara kondu:") + kLines +
               shown(damaged.keptAs) + kLines + kLines +
               QStringLiteral("Kullanıcı ayarları (yedekleme planı, etiket ve fotoğraf ayarları gibi) baştan "
                              "başlıyor. Eski ayarlar gerekirse bu dosyayı program yapımcınıza iletiniz.");
    } else {
        text = QStringLiteral("Kullanıcı ayarları dosyası okunamadı:") + kLines + shown(damaged.file) + kLines +
               QStringLiteral("Nedeni: ") + damaged.cause + kLines + kLines +
               QStringLiteral("Dosyaya dokunulmadı. Bu oturumda ayarlarda yapılan değişiklikler kaydedilmeyecek.");
    }
    msgBox(text, MsgIcon::Exclamation, MsgButtons::Ok);
}

void tellDataFolderProblem(const QString& cause)
{
    msgBox(QStringLiteral("Program veri klasörüne yazamıyor:") + kLines + shown(Paths::dataDir()) + kLines +
               QStringLiteral("Nedeni: ") + cause + kLines + kLines +
               QStringLiteral("Program bu klasöre yazamadan çalışamaz ve kapatılacak. Klasörün yazma izinlerini ve "
                              "diskteki boş yeri denetleyiniz."),
           MsgIcon::Critical, MsgButtons::Ok);
}

// One sign is enough: the settings key alone, or a single file in the data folder. Bare subfolders
// do not count, and a folder that does not exist yields no files, which gives false.
bool libraryUsedBefore()
{
    if (SettingsStore::keyExists(RegRoot::CurrentUser, registryRoot)) return true;
    const QString lock = QFileInfo(instanceLockFile()).fileName();
    QDirIterator it(Paths::dataDir(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The lock must not count, because on a first start lockForStart has made it before
        // examineDatabase asks. Comparing the start of the name also skips files named after it,
        // such as the lock's name followed by .rmlock.
        if (!it.fileName().startsWith(lock)) return true;
    }
    return false;
}

bool missingDatabaseAwaitsAnswer()
{
    // The folder is walked only when the file is missing. On true, formInitialize goes on without
    // the lock, and askForAnEmptyLibrary takes it after the answer.
    return checkDatabaseFile(connectionString(), false).state == DatabaseFileState::Missing && libraryUsedBefore();
}

void tellLabelsReadAsMemberCards()
{
    Database* db = appDb();
    if (!db) return;
    const std::optional<QList<BookNamed>> books = labelsReadAsMemberCards(*db);
    if (!books) return; // nothing is recorded: the next start asks again
    // A book is known by its id and number: the same book under another number is another case.
    const QString valueName = QStringLiteral("Uye Karti Etiketleri");
    const QStringList told =
        regReadString(RegRoot::CurrentUser, settingsKey(), valueName).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList now;
    QList<BookNamed> untold;
    // With 12:345 stored and the books 12:345 and 20:99 found, only book 20 is untold, and
    // 12:345;20:99 is stored.
    for (const BookNamed& b : *books) {
        const QString key = QString::number(b.id) + QLatin1Char(':') + b.barkod.trimmed();
        now << key;
        if (!told.contains(key)) untold << b;
    }
    // A database without the members' range is upgraded right after this: that step names them.
    const bool upgradeTells = !db->hasColumn(QStringLiteral("uye"), QStringLiteral("yenikart"));
    if (!untold.isEmpty() && !upgradeTells)
        msgBox(labelsNamingAnotherRecordText({}, untold), MsgIcon::Exclamation, MsgButtons::Ok, appTitle());
    // The stored list is replaced, not extended: a book that is no longer found drops out and
    // counts as untold if it comes back. It is written even when the upgrade does the telling.
    if (now != told) regWriteString(RegRoot::CurrentUser, settingsKey(), valueName, now.join(QLatin1Char(';')));
}

namespace {
enum class Next { Open, CheckAgain, Stop };

bool g_fullCheck = false;     // asked for
bool g_checkDeferred = false; // the start checked cheaply
std::thread g_checker;
std::atomic<bool> g_stopChecker{false};
int g_checkRun = 0; // a result of an earlier run is dropped

// What the start does with the database file as it finds it.
Next examineDatabase(const QString& path, bool full)
{
    const DatabaseFileCheck check = checkDatabaseFile(path, full);
    switch (check.state) {
    case DatabaseFileState::Missing:
        if (!libraryUsedBefore()) return Next::Open;
        switch (askForAnEmptyLibrary(path)) {
        case Way::Empty: return Next::Open;
        case Way::Restored: return Next::CheckAgain;
        case Way::Ended: return Next::Stop;
        }
        return Next::Stop;
    case DatabaseFileState::Sound:
        return Next::Open;
    case DatabaseFileState::Unreadable:
        msgBox(QStringLiteral("Kütüphane veritabanı okunamadı:") + kLines + shown(path) + kLines +
                   QStringLiteral("Nedeni: ") + check.detail + kLines + kLines +
                   QStringLiteral("Dosyada hiçbir değişiklik yapılmadı. Dosyanın okuma izinlerini denetleyiniz."),
               MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Hata"));
        endStart(1);
        return Next::Stop;
    case DatabaseFileState::NotDatabase:
    case DatabaseFileState::Truncated:
    case DatabaseFileState::Damaged:
        // A restored backup is checked again as the file it replaced was.
        if (tellDamagedDatabase(path, check.detail)) return Next::CheckAgain;
        endStart(1);
        return Next::Stop;
    }
    return Next::Stop;
}
} // namespace

void requireFullDatabaseCheck() { g_fullCheck = true; }

bool openLibraryDatabase()
{
    const QString path = connectionString();
    // previousRunEndedCleanly describes the run before only once acquireInstanceLock has
    // succeeded; until then it answers true, which gives the cheap check.
    const bool full = g_fullCheck || !previousRunEndedCleanly();
    g_fullCheck = false;
    g_checkDeferred = !full;
    Next next = examineDatabase(path, full);
    // A restored backup has passed its integrity check; its file is looked at again.
    while (next == Next::CheckAgain) next = examineDatabase(path, false);
    if (next == Next::Stop) return false;
    QString error;
    // An older database is upgraded as it opens; that long work shows itself.
    if (!backupService().runShowingProgress(
            QStringLiteral("Veritabanınız programın yeni sürümüne uyarlanıyor. Lütfen bekleyiniz ve işlem "
                           "tamamlanana kadar bilgisayarınızı kapatmayınız."),
            [&error] { return openAppDb(&error); })) {
        msgBox(QStringLiteral("Veritabanı açılamadı:\r\n") + error, MsgIcon::Critical, MsgButtons::Ok,
               QStringLiteral("Hata"));
        endStart(1);
        return false;
    }
    FileChanges::finishInterruptedChanges(*appDb()); // photo changes a crash cut short
    return true;
}

void checkDatabaseInBackground()
{
    if (!g_checkDeferred || !appDb()) return;
    g_checkDeferred = false;
    // Joins an earlier thread before g_checker is assigned, since assigning to a joinable
    // std::thread ends the program, and before the flag that thread still reads is cleared.
    stopDatabaseCheck();
    g_stopChecker = false;
    const int run = ++g_checkRun;
    const QString path = appDb()->path();
    g_checker = std::thread([path, run] {
        const DatabaseFileCheck check = checkOpenDatabaseFile(path, &g_stopChecker);
        // A file gone meanwhile is passed over in silence; each other state but Sound, Unreadable
        // included, is told as damage.
        if (g_stopChecker || check.state == DatabaseFileState::Sound || check.state == DatabaseFileState::Missing) return;
        // Message boxes belong to the application's thread. The queued call returns at once, so
        // finishDatabaseCheck can join this thread from there without a deadlock.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [path, run, check] {
                // Asked again because a stop may come between the queueing and this call.
                if (run != g_checkRun || g_stopChecker) return;
                msgBox(QStringLiteral("Kütüphane veritabanında hasar bulundu:") + kLines + shown(path) + kLines +
                           (check.detail.isEmpty() ? QString() : QLatin1Char('(') + check.detail + QLatin1Char(')') + kLines) +
                           kLines + QStringLiteral("Program yeniden başlatılacak; açılışta hasarlı veritabanı için "
                                                   "yedeği geri yükleme ya da bakım ve onarım seçeneklerini göreceksiniz."),
                       MsgIcon::Critical, MsgButtons::Ok, appTitle());
                requestRestart(QStringLiteral("Check"));
            },
            Qt::QueuedConnection);
    });
}

void finishDatabaseCheck()
{
    // Neither the stop flag nor the run number changes, so damage found is still told once the
    // event loop runs.
    if (g_checker.joinable()) g_checker.join();
}

void stopDatabaseCheck()
{
    // Counts up even when no thread is left to join: a finished one may have its message still in
    // the queue.
    ++g_checkRun;
    if (!g_checker.joinable()) return;
    // Set before the join, which would otherwise wait for the whole file. releaseInstanceLock
    // comes here before it unlocks, so the reading does not outlast the lock.
    g_stopChecker = true;
    g_checker.join();
}

} // namespace vk
