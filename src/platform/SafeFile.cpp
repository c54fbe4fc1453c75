#include "platform/SafeFile.h"
#include "platform/FileChecks.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vk {

namespace {

WriteFailure g_diskFull; // the latest failure for want of room, until taken or outdone

bool fail(WriteFailure* failure, int error, const QString& path)
{
    noteWriteFailure(error, path);
    if (failure) *failure = {error, path};
    return false;
}

void succeeded() { g_diskFull = WriteFailure(); }

// Writes every byte or reports why not (a short write on a full disk is a failure).
bool writeAll(int fd, const char* data, qint64 size, int* error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(size, qint64(1) << 20)));
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return false;
        }
        if (n == 0) {
            *error = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Syncs and closes `fd`; every error counts (a full disk may show only here).
bool syncAndClose(int fd, int* error)
{
    const bool synced = ::fsync(fd) == 0;
    if (!synced) *error = errno;
    const bool closed = ::close(fd) == 0;
    if (synced && !closed) *error = errno;
    return synced && closed;
}

int openNew(const QByteArray& name) { return ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }

// Writes `bytes`, or what can be read from the open descriptor `in` when it is one.
bool writeNew(const QString& path, const QByteArray& bytes, int in, WriteFailure* failure)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = openNew(name);
    if (fd < 0) return fail(failure, errno, path);
    int error = 0;
    bool ok = true;
    if (in < 0) {
        ok = writeAll(fd, bytes.constData(), bytes.size(), &error);
    } else {
        // A small buffer whatever the file's size.
        QByteArray buffer(256 * 1024, Qt::Uninitialized);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                ok = false;
                break;
            }
            if (n == 0) break;
            if (!writeAll(fd, buffer.constData(), n, &error)) {
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        ok = syncAndClose(fd, &error);
    } else {
        ::close(fd);
    }
    if (!ok) {
        ::unlink(name.constData());
        return fail(failure, error, path);
    }
    succeeded();
    return true;
}

} // namespace

bool WriteFailure::diskFull() const { return error == ENOSPC || error == EDQUOT; }

QString WriteFailure::reason() const
{
    if (diskFull()) return QStringLiteral("diskte yer kalmadı");
    if (error == EACCES || error == EPERM) return QStringLiteral("yazma izni yok");
    if (error == EROFS) return QStringLiteral("disk salt okunur bağlanmış");
    if (error == ENOENT || error == ENOTDIR) return QStringLiteral("klasörü bulunamadı");
    if (error == EEXIST) return QStringLiteral("yazılırken dosyanın yerine başka bir giriş kondu");
    return systemErrorInTurkish(error);
}

void noteWriteFailure(int error, const QString& path)
{
    if (error == ENOSPC || error == EDQUOT) g_diskFull = {error, path};
}

WriteFailure takeDiskFullFailure()
{
    const WriteFailure f = g_diskFull;
    g_diskFull = WriteFailure();
    return f;
}

bool diskFullAt(const QString& folder)
{
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0) return false;
    // Less than a few blocks, or no file entry left: no new file, folder or database
    // page fits any more.
    return qint64(st.f_bavail) * qint64(st.f_frsize) < 64 * 1024 || (st.f_files > 0 && st.f_favail == 0);
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool renameSynced(const QString& from, const QString& to, WriteFailure* failure)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fail(failure, errno, to);
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

bool writeNewFile(const QString& path, const QByteArray& bytes, WriteFailure* failure)
{
    return writeNew(path, bytes, -1, failure);
}

bool copyToNewFile(const QString& source, const QString& path, WriteFailure* failure)
{
    // The source is opened as every chosen file is: without waiting on a pipe or a
    // device, not through a link, and read only when it is a regular file.
    OpenRefusal refusal;
    const std::unique_ptr<QFile> in = openForReading(source, {}, &refusal);
    if (!in) return fail(failure, refusal.error ? refusal.error : EINVAL, source);
    return writeNew(path, {}, in->handle(), failure);
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure)
{
    const QFileInfo info(path);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                         QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16) +
                         QStringLiteral(".tmp");
    WriteFailure f;
    if (!writeNew(temp, bytes, -1, &f) || !renameSynced(temp, info.absoluteFilePath(), &f)) {
        ::unlink(QFile::encodeName(temp).constData());
        return fail(failure, f.error, info.absoluteFilePath());
    }
    return true;
}

QString loginName(unsigned uid)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid_t(uid), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

namespace {
// The owner of an entry that is not this login's, as a refusal names it.
QString ownedBy(const QString& owner)
{
    return owner.isEmpty() ? QString() : QStringLiteral(" Başka bir kullanıcıya (%1) ait.").arg(owner);
}
} // namespace

QString OpenRefusal::message() const
{
    const QString name = QStringLiteral("\"%1\"").arg(path);
    switch (kind) {
    case None:
        return {};
    case Missing:
        return QStringLiteral("%1 dosyası bulunamadı.").arg(name);
    case Link:
        return QStringLiteral("%1 bir dosya değil, başka bir yere bağlantı; açılmadı.").arg(name) + ownedBy(owner);
    case NotRegular:
        return QStringLiteral("%1 sıradan bir dosya değil (bir klasör, boru ya da aygıt); açılmadı.").arg(name) +
               ownedBy(owner);
    case OtherOwner:
        return QStringLiteral("%1 dosyası başka bir kullanıcıya (%2) ait; açılmadı.").arg(name, owner);
    case TooLarge:
        return QStringLiteral("%1 dosyası beklenenden büyük (%2 bayt, en çok %3 bayt); okunmadı.")
            .arg(name)
            .arg(size)
            .arg(limit);
    case Unreadable:
        if (error == EACCES || error == EPERM)
            return QStringLiteral("%1 dosyası okunamadı: okuma izni yok.").arg(name);
        return QStringLiteral("%1 dosyası okunamadı: %2.").arg(name, systemErrorInTurkish(error));
    }
    return {};
}

namespace {

bool refuse(OpenRefusal* refusal, OpenRefusal r)
{
    if (refusal) *refusal = std::move(r);
    return false;
}

// Opens `path` for reading and checks the descriptor; -1 with `refusal` filled when refused.
int openChecked(const QString& path, const OpenRules& rules, OpenRefusal* refusal, struct stat* st)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (rules.followLinks ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        OpenRefusal r;
        r.path = path;
        r.error = e;
        if (e == ENOENT) {
            // A link whose target is gone still takes the name.
            struct stat lst {};
            r.kind = ::lstat(name.constData(), &lst) == 0 && S_ISLNK(lst.st_mode) ? OpenRefusal::Link : OpenRefusal::Missing;
        } else if (e == ELOOP && !rules.followLinks) {
            r.kind = OpenRefusal::Link;
        } else if (e == ENXIO || e == ENODEV || e == EWOULDBLOCK) {
            r.kind = OpenRefusal::NotRegular; // a socket or a device that does not open for reading
        } else {
            r.kind = OpenRefusal::Unreadable;
        }
        // What another login left in a shared place is named with its owner.
        struct stat lst {};
        if ((r.kind == OpenRefusal::Link || r.kind == OpenRefusal::NotRegular) && ::lstat(name.constData(), &lst) == 0 &&
            lst.st_uid != ::geteuid())
            r.owner = loginName(lst.st_uid);
        refuse(refusal, r);
        return -1;
    }
    OpenRefusal r;
    r.path = path;
    if (::fstat(fd, st) != 0) {
        r.kind = OpenRefusal::Unreadable;
        r.error = errno;
    } else if (!S_ISREG(st->st_mode)) {
        r.kind = OpenRefusal::NotRegular;
        if (st->st_uid != ::geteuid()) r.owner = loginName(st->st_uid);
    } else if (rules.ownOnly && st->st_uid != ::geteuid()) {
        r.kind = OpenRefusal::OtherOwner;
        r.owner = loginName(st->st_uid);
    } else {
        // A regular file: reads from here on may wait on the disk as usual.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            r.kind = OpenRefusal::Unreadable;
            r.error = errno;
        }
    }
    if (r.refused()) {
        ::close(fd);
        refuse(refusal, r);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<QFile> openForReading(const QString& path, const OpenRules& rules, OpenRefusal* refusal)
{
    struct stat st {};
    const int fd = openChecked(path, rules, refusal, &st);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(refusal, {OpenRefusal::Unreadable, EIO, path, {}, 0, 0});
        return nullptr;
    }
    if (refusal) *refusal = OpenRefusal();
    return file;
}

bool readWholeFile(const QString& path, QByteArray* bytes, qint64 maxBytes, const OpenRules& rules,
                   OpenRefusal* refusal)
{
    struct stat st {};
    const int fd = openChecked(path, rules, refusal, &st);
    if (fd < 0) return false;
    if (qint64(st.st_size) > maxBytes) {
        ::close(fd);
        return refuse(refusal, {OpenRefusal::TooLarge, 0, path, {}, qint64(st.st_size), maxBytes});
    }
    QByteArray out;
    out.reserve(qsizetype(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return refuse(refusal, {OpenRefusal::Unreadable, e, path, {}, 0, 0});
        }
        if (n == 0) break;
        // The file may have grown since fstat.
        if (out.size() + n > maxBytes) {
            ::close(fd);
            return refuse(refusal, {OpenRefusal::TooLarge, 0, path, {}, out.size() + n, maxBytes});
        }
        out.append(buffer, n);
    }
    ::close(fd);
    if (bytes) *bytes = std::move(out);
    if (refusal) *refusal = OpenRefusal();
    return true;
}

bool nameTaken(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) return true;
    // Anything but "no such entry" (no permission to look) counts as taken: never
    // offer a name that cannot be proved free.
    return errno != ENOENT && errno != ENOTDIR;
}

std::unique_ptr<QFile> createNewFile(const QString& path, WriteFailure* failure)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(failure, errno, path);
        return nullptr;
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        fail(failure, EIO, path);
        return nullptr;
    }
    return file;
}

} // namespace vk
