#include "platform/ChosenFile.h"
#include "platform/FileChecks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include "platform/OwnTemporaries.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk {

namespace {

// The key of the backup settings in the settings store, where the backup folder is kept.
const QString kBackupKey = QStringLiteral("Velmora\\Kütüphane\\Yedekleme");

bool inside(const QString& folder, const QString& base)
{
    if (base.trimmed().isEmpty()) return false;
    const QString b = resolvedPath(base);
    return folder == b || folder.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

QString shown(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// Why the folder is one of the program's own places; empty when it is not.
QString ownPlace(const QString& folder, const QString& target)
{
    const QString configFolder = QFileInfo(Paths::configFile()).absolutePath();
    const QString backups = SettingsStore::readString(RegRoot::CurrentUser, kBackupKey, QStringLiteral("Path")).trimmed();
    if (inside(folder, Paths::appRoot()) || inside(folder, Paths::dataDir()))
        return QStringLiteral("programın kendi klasöründe: kütüphanenin veritabanı, fotoğrafları ve bakım yedekleri "
                              "burada durur");
    if (inside(folder, configFolder) || target == resolvedPath(Paths::configFile()))
        return QStringLiteral("programın ayarlarının bulunduğu klasörde");
    if (!backups.isEmpty() && inside(folder, backups))
        return QStringLiteral("yedekleme klasöründe: kütüphanenin yedekleri burada durur");
    const QString index = QDir(folder).filePath(QStringLiteral("BackUp.ini"));
    struct stat st {};
    if (::lstat(QFile::encodeName(index).constData(), &st) == 0)
        return QStringLiteral("yedeklerin bulunduğu bir klasörde (BackUp.ini)");
    return {};
}

QString ownerSentence(uid_t uid)
{
    return uid == ::geteuid() ? QString() : QStringLiteral(" Başka bir kullanıcıya (%1) ait.").arg(loginName(uid));
}

// Who holds a folder: its login, and whether that is the one running the program.
QString ownerNamed(uid_t uid)
{
    return loginName(uid) + (uid == ::geteuid() ? QStringLiteral(" (bu oturum)") : QStringLiteral(" (başka bir kullanıcı)"));
}

// The cause, in the librarian's words, of a folder that cannot be reached, entered or written.
QString folderCause(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("bu oturumun klasöre girme ya da yazma izni yok");
    case ELOOP: return QStringLiteral("yoldaki bağlantılar birbirini gösteriyor (bağlantı döngüsü), klasöre ulaşılamıyor");
    case EROFS: return QStringLiteral("disk salt okunur bağlanmış");
    case ENOTDIR: return QStringLiteral("yoldaki bir ad klasörün değil, bir dosyanın");
    case ENAMETOOLONG: return QStringLiteral("klasörün yolu çok uzun");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("diskte yer kalmadı");
    case EIO:
    case ENOTCONN:
    case ESTALE:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT:
        return QStringLiteral("klasörün bulunduğu sürücüye ulaşılamıyor (çıkarılmış ya da bağlantısı kopmuş olabilir)");
    default: return QStringLiteral("klasöre ulaşılamıyor (%1)").arg(systemErrorInTurkish(error));
    }
}

QString quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

// The nearest folder of `path` (itself included) that lies on the disk: what decides
// whether a missing folder can be made.
QString nearestPresent(const QString& path)
{
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    struct stat st {};
    while (::lstat(QFile::encodeName(p).constData(), &st) != 0 && errno == ENOENT) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) break;
        p = up;
    }
    return p;
}

} // namespace

QString folderRefusal(const QString& folder, bool ownOnly)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    QString cause;
    QString holder = path; // the entry whose owner is named
    uid_t owner = 0;
    struct stat own {};
    if (ownOnly && ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode) && own.st_uid != ::geteuid()) {
        // The program's own folder put by another login as a link: where it leads is that
        // login's choice, never this one's.
        cause = QStringLiteral("bu ad, başka bir kullanıcının koyduğu ve başka bir yeri gösteren bir bağlantı");
        owner = own.st_uid;
    } else if (::stat(name.constData(), &st) == 0) {
        owner = st.st_uid;
        if (!S_ISDIR(st.st_mode)) cause = QStringLiteral("bu ad bir klasörün değil, bir dosyanın");
        else if (ownOnly && st.st_uid != ::geteuid()) cause = QStringLiteral("klasör bu oturumun kendi klasörü değil");
        else if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0) cause = folderCause(errno);
        else return {};
    } else {
        const int error = errno;
        struct stat lst {};
        if (error == ENOENT) {
            // Missing: made when it is needed. A link whose target is gone takes the name.
            if (::lstat(name.constData(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return {};
            cause = QStringLiteral("bu ad, gösterdiği yer bulunmayan bir bağlantı");
            owner = lst.st_uid;
        } else {
            cause = folderCause(error);
            // The entry that stops the way: the name itself when it can be looked at (a
            // link in a loop), else the folder on the way that may not be entered.
            while (::lstat(QFile::encodeName(holder).constData(), &lst) != 0) {
                const QString up = QFileInfo(holder).absolutePath();
                if (up == holder) break;
                holder = up;
            }
            owner = lst.st_uid;
        }
    }
    const QString whose = holder == path
                              ? QStringLiteral("Klasörün sahibi: %1.").arg(ownerNamed(owner))
                              : QStringLiteral("%1 klasörünün sahibi: %2.").arg(quoted(holder), ownerNamed(owner));
    return QStringLiteral("%1 klasörüne dosya kaydedilemiyor: %2. %3").arg(quoted(path), cause, whose);
}

QString folderNotMade(const QString& path, int error)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QString why = folderRefusal(nearestPresent(folder));
    return shown(path) + QStringLiteral("\n\n") +
           (why.isEmpty() ? QStringLiteral("%1 klasörü oluşturulamadı: %2.").arg(quoted(folder), folderCause(error)) : why);
}

QString tempFailureMessage(const QString& path, const WriteFailure& failure)
{
    return shown(path) + QStringLiteral("\n\nDosya yazılamadı: programın geçici dosyalar klasörü %1 kullanılamıyor: %2.")
                             .arg(quoted(failure.path), failure.reason());
}

// `path` with its links resolved as far as it exists; the parts not made yet keep their names.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo fi(existing);
        if (fi.path() == existing) break;
        missing.prepend(fi.fileName());
        existing = fi.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) +
                           (missing.isEmpty() ? QString() : QLatin1Char('/') + missing.join(QLatin1Char('/'))));
}

QString chosenFileRefusal(const QString& path)
{
    const QFileInfo info(path);
    const QString name = shown(path);
    const QString folder = resolvedPath(info.absolutePath());
    const QString target = folder + QLatin1Char('/') + info.fileName();
    const QString place = ownPlace(folder, target);
    if (!place.isEmpty())
        return QStringLiteral("%1\n\nBu ad %2. Buraya hiçbir dosya kaydedilemez; lütfen başka bir klasör seçiniz.")
            .arg(name, place);
    const QString folderWhy = folderRefusal(info.absolutePath());
    if (!folderWhy.isEmpty()) return QStringLiteral("%1\n\n%2 Lütfen başka bir klasör seçiniz.").arg(name, folderWhy);
    struct stat st {};
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0) return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("%1\n\nBu ad başka bir yeri gösteren bir bağlantı; bu adla dosya kaydedilemez.%2 "
                              "Lütfen başka bir ad seçiniz.")
            .arg(name, ownerSentence(st.st_uid));
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("%1\n\nBu ad bir klasöre ya da özel bir girişe (boru, aygıt) ait; bu adla dosya "
                              "kaydedilemez.%2 Lütfen başka bir ad seçiniz.")
            .arg(name, ownerSentence(st.st_uid));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1\n\nBu dosya başka bir kullanıcıya (%2) ait; üzerine yazılamaz. Lütfen başka bir ad "
                              "seçiniz.")
            .arg(name, loginName(st.st_uid));
    static const QStringList kept{QStringLiteral("zip"), QStringLiteral("db"), QStringLiteral("conf"),
                                  QStringLiteral("ini")};
    if (kept.contains(info.suffix().toLower()))
        return QStringLiteral("%1\n\nBu dosya bir yedek, veritabanı ya da ayar dosyası; üzerine başka bir dosya "
                              "kaydedilemez. Lütfen başka bir ad seçiniz.")
            .arg(name);
    return {};
}

QString writeFailureMessage(const QString& path, const WriteFailure& failure, bool existedBefore)
{
    return QStringLiteral("%1\n\nDosya yazılamadı: %2.").arg(shown(path), failure.reason()) +
           (existedBefore ? QStringLiteral(" Dosyanın önceki hali olduğu gibi duruyor.") : QString());
}

ChosenFile::ChosenFile(const QString& path) : m_path(QFileInfo(path).absoluteFilePath()) {}

ChosenFile::~ChosenFile() { abandon(); }

namespace {

// The folder a directory descriptor stands for, as the system resolved it when it was opened.
QString folderOf(int dir)
{
    char buf[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(dir);
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

} // namespace

// The folder is opened once and every later step goes through that descriptor: another
// login who swaps a folder on the path for a link after the check (into the program's own
// folder, say) changes nothing of where the file is made, checked and renamed.
bool ChosenFile::open()
{
    abandon();
    m_problem.clear();
    m_failure = WriteFailure();
    m_refused = false;
    const QString refusal = chosenFileRefusal(m_path);
    if (!refusal.isEmpty()) {
        m_refused = true;
        m_problem = refusal;
        return false;
    }
    // Only an entry that is there has an earlier state to keep (a name too long, or one that
    // may not be looked at, has none).
    struct stat there {};
    m_existed = ::lstat(QFile::encodeName(m_path).constData(), &there) == 0;
    const QFileInfo info(m_path);
    int dir;
    do {
        dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dir < 0 && errno == EINTR);
    if (dir < 0) return fail(errno);
    m_dir = dir;
    // The folder actually opened passes the same check as the name typed.
    const QString pinned = folderOf(m_dir);
    const QString again = pinned.isEmpty() ? QString() : chosenFileRefusal(pinned + QLatin1Char('/') + info.fileName());
    if (pinned.isEmpty() || !again.isEmpty()) {
        m_refused = true;
        m_problem = again.isEmpty() ? writeFailureMessage(m_path, {EIO, m_path}, m_existed) : again;
        abandon();
        return false;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A short hidden name, so that a long chosen name never makes it too long.
        const QString name = QStringLiteral(".vk.") +
                             QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16) +
                             QStringLiteral(".tmp");
        int fd;
        do {
            fd = ::openat(m_dir, QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(errno);
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int e = errno;
            ::close(fd);
            ::unlinkat(m_dir, QFile::encodeName(name).constData(), 0);
            return fail(e);
        }
        m_fd = fd;
        m_stagedName = name;
        // A run killed before the rename leaves it to the next start.
        m_noted = pinned + QLatin1Char('/') + name;
        ownTemporaries::note(m_noted);
        // A writer that opens the file by its name reaches it through the folder opened here.
        m_staged = QStringLiteral("/proc/self/fd/%1/").arg(m_dir) + name;
        m_device = quint64(st.st_dev);
        m_inode = quint64(st.st_ino);
        return true;
    }
    return fail(EEXIST);
}

bool ChosenFile::fail(int error)
{
    noteWriteFailure(error, m_path);
    takeDiskFullFailure(); // told by this object's problem(), with the file it names
    m_failure = {error, m_path};
    m_problem = writeFailureMessage(m_path, m_failure, m_existed);
    abandon();
    return false;
}

void ChosenFile::failed(int error) { fail(error); }

bool ChosenFile::write(const char* data, qint64 size)
{
    if (m_fd < 0) return false;
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(std::min<qint64>(size, qint64(1) << 20)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) return fail(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool ChosenFile::stillOurs() const
{
    // A writer that opens the new file by its name must have found the file made here,
    // not an entry someone put in its place.
    struct stat st {};
    return m_dir >= 0 && !m_stagedName.isEmpty() &&
           ::fstatat(m_dir, QFile::encodeName(m_stagedName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode) && quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode;
}

bool ChosenFile::commit()
{
    if (m_fd < 0) return false;
    if (!stillOurs()) {
        m_stagedName.clear(); // not ours: left alone
        m_staged.clear();
        return fail(EEXIST);
    }
    if (::fsync(m_fd) != 0) return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) return fail(errno);
    // What lies under the name, in the folder opened, is looked at once more just before it
    // is replaced.
    const QString name = QFileInfo(m_path).fileName();
    const QString pinned = folderOf(m_dir);
    const QString refusal = pinned.isEmpty() ? QString() : chosenFileRefusal(pinned + QLatin1Char('/') + name);
    if (!refusal.isEmpty()) {
        m_refused = true;
        m_problem = refusal;
        abandon();
        return false;
    }
    if (::renameat(m_dir, QFile::encodeName(m_stagedName).constData(), m_dir, QFile::encodeName(name).constData()) != 0)
        return fail(errno);
    m_stagedName.clear();
    m_staged.clear();
    forgetNoted();
    ::fsync(m_dir);
    ::close(m_dir);
    m_dir = -1;
    return true;
}

void ChosenFile::forgetNoted()
{
    if (!m_noted.isEmpty()) ownTemporaries::forget(m_noted);
    m_noted.clear();
}

void ChosenFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_stagedName.isEmpty() && stillOurs()) ::unlinkat(m_dir, QFile::encodeName(m_stagedName).constData(), 0);
    m_stagedName.clear();
    m_staged.clear();
    forgetNoted();
    if (m_dir >= 0) {
        ::close(m_dir);
        m_dir = -1;
    }
}

} // namespace vk
