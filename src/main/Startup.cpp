#include "main/Startup.h"
#include "main/BackupService.h"
#include "main/StartupChecks.h"
#include "main/frmMain.h"
#include "main/frmSplash.h"
#include "platform/Clock.h"
#include "platform/FileChecks.h"
#include "platform/OwnTemporaries.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "shared/Forms.h"
#include "shared/Md5.h"
#include "shared/Stores.h"
#include "main/Passwords.h"
#include "main/RestoreRequestCheck.h"
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>

namespace vk {

namespace {
std::unique_ptr<QLockFile> g_lock;
int g_exitCode = 0;
bool g_cleanBefore = true;

// A lock file whose process is gone: the run that held it did not end cleanly.
bool lockLeftBehind(const QString& file)
{
    if (!QFileInfo::exists(file)) return false;
    qint64 pid = 0;
    QString host, app;
    if (!QLockFile(file).getLockInfo(&pid, &host, &app)) return true;
    return !processRunning(pid);
}

QString openKey() { return settingsKey(QStringLiteral("Open")); }

void endProgram() { endStart(0); }

// Why the data folder takes no lock file; never empty.
QString lockProblem()
{
    QString cause = folderWriteProblem(Paths::dataDir());
    if (cause.isEmpty()) cause = folderWriteProblem(Paths::fotoDir());
    if (cause.isEmpty()) cause = QStringLiteral("kilit dosyası oluşturulamadı: ") + QDir::toNativeSeparators(instanceLockFile());
    return cause;
}

// Takes the lock; when the data folder cannot be written, says so and ends the program.
bool lockOrEnd(int waitMs)
{
    QString problem;
    if (acquireInstanceLock(waitMs, &problem)) return true;
    if (!problem.isEmpty()) {
        tellDataFolderProblem(problem);
        endStart(1);
        return false;
    }
    return false;
}
// A restart request is carried out by the instance that holds the data lock; the
// one that wrote it may still be ending. False when the start has ended.
bool takeOverForRequest()
{
    if (lockOrEnd(15000)) return true;
    if (startExitCode() == 0) endProgram();
    return false;
}

void deleteRestartRequest(const QString& word)
{
    regDeleteValue(RegRoot::CurrentUser, openKey(), word);
    regDeleteValue(RegRoot::CurrentUser, openKey(), md5Hex(word));
}
} // namespace

void endStart(int code)
{
    g_exitCode = code;
    shell().quit(code);
}

int startExitCode() { return g_exitCode; }

bool processRunning(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }

QString instanceLockFile() { return Paths::dataFile(QStringLiteral("vivovorizuviriru.lock")); }

bool acquireInstanceLock(int waitMs, QString* problem)
{
    if (problem) problem->clear();
    if (g_lock && g_lock->isLocked()) return true;
    if (!Paths::ensureAppFolders()) {
        if (problem) *problem = lockProblem();
        return false;
    }
    const bool leftBehind = lockLeftBehind(instanceLockFile());
    g_lock = std::make_unique<QLockFile>(instanceLockFile());
    // Held all day: never treat it as stale by age, only when its process has gone.
    g_lock->setStaleLockTime(0);
    // Owner-only like every file of the library, from its first byte.
    const mode_t previousMask = ::umask(077);
    const bool locked = g_lock->tryLock(waitMs);
    ::umask(previousMask);
    if (locked) {
        g_cleanBefore = !leftBehind;
        return true;
    }
    // Only a lock held by a running instance means "another instance".
    const bool held = g_lock->error() == QLockFile::LockFailedError;
    g_lock.reset();
    if (!held && problem) *problem = lockProblem();
    return false;
}

bool previousRunEndedCleanly() { return g_cleanBefore; }

void releaseInstanceLock()
{
    stopDatabaseCheck();
    if (g_lock) g_lock->unlock();
    g_lock.reset();
}

bool restartRequestValid(const QString& word)
{
    const QString value = regReadString(RegRoot::CurrentUser, openKey(), word);
    if (value.isEmpty()) return false;
    const QString partner = regReadString(RegRoot::CurrentUser, openKey(), md5Hex(word));
    return trimBlanks(partner) == md5Hex(trimBlanks(value));
}

void writeRestartRequest(const QString& word)
{
    const QString value = QString::number(Random::bounded(0, 9999));
    regWriteString(RegRoot::CurrentUser, openKey(), word, value);
    regWriteString(RegRoot::CurrentUser, openKey(), md5Hex(word), md5Hex(value));
}

void requestRestart(const QString& word)
{
    writeRestartRequest(word);
    // The lock is given back only when this instance has closed the database; the
    // new instance waits for it before it carries out the request.
    shell().restartSelf();
}

bool formInitialize()
{
    // 1-2. The settings root and the digest tables come before everything else.
    registryRoot = QStringLiteral("Velmora\\Kütüphane");
    initMd5Tables();
    g_exitCode = 0;
    // A settings file that could not be read was set aside at the first read: say so.
    tellDamagedSettingsFile();

    // 3. The splash stays up until the main window's load closes it.
    form<frmSplash>().show();

    // 4. One backup before the first start of an upgraded installation.
    const QString backupQuery = regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("BackupQuery"));
    const QString news = regReadString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("news"));
    // A missing database has nothing to keep: the start says so below, and the backup
    // waits for a start that finds it. A backup that failed is tried again next time.
    if (backupQuery.isEmpty() && !news.isEmpty() && QFileInfo::exists(Paths::databaseFile()) &&
        backupService().runBackup(QString(), false, QStringLiteral("VivovorIzuviriru150OncesiYedek"), false))
        regWriteString(RegRoot::CurrentUser, settingsKey(), QStringLiteral("BackupQuery"), QStringLiteral("Yes"));

    // 5-6. A restart request is carried out instead of a normal start. The instance
    // that wrote it may still be ending: wait for it to release the data lock, so the
    // database is never repaired or replaced under a running program. When it does not
    // let go, this instance ends and the request stays for the next start.
    if (restartRequestValid(QStringLiteral("Repair"))) {
        if (!takeOverForRequest()) return false;
        deleteRestartRequest(QStringLiteral("Repair"));
        backupService().showMaintenanceWindow();
        endProgram();
        return false;
    }
    if (restartRequestValid(QStringLiteral("BackUp"))) {
        if (!takeOverForRequest()) return false;
        // A request that no longer matches the archive it named is refused (and
        // removed) by the check, and the start goes on as a normal one.
        if (restoreRequestAccepted()) {
            // The restore removes the request values itself once it has run.
            backupService().showRestoreWindow();
            endProgram();
            return false;
        }
    }

    // Damage found after an earlier start: this start reads the whole file.
    if (restartRequestValid(QStringLiteral("Check"))) {
        if (!takeOverForRequest()) return false;
        deleteRestartRequest(QStringLiteral("Check"));
        requireFullDatabaseCheck();
    }

    // 7. The single-instance lock. It makes the data folder: a library used before whose
    // database is missing takes it only once the librarian has answered what to do, so
    // nothing is made before that answer.
    // The administrator-rights probe of the old platform has no counterpart: the
    // program runs with the user's own rights and keeps its files in per-user folders.
    if (missingDatabaseAwaitsAnswer()) return true;
    return lockForStart();
}

bool lockForStart()
{
    if (g_lock && g_lock->isLocked()) return true;
    // A second instance ends silently; a data folder that takes no lock is named.
    if (!lockOrEnd(0)) {
        if (startExitCode() != 0) return false;
        QCoreApplication::processEvents();
        endProgram();
        return false;
    }
    // Only the instance that holds the lock clears what a killed run left behind.
    backupService().removeLeftovers();
    ownTemporaries::removeLeftovers();
    return true;
}

bool startProgram()
{
    if (!formInitialize()) return false;
    frmMain& main = form<frmMain>();
    if (!main.Form_Load()) return false;
    main.show();
    checkDatabaseInBackground();
    return true;
}

} // namespace vk
