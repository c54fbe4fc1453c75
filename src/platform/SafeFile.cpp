#include "platform/SafeFile.h"
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

bool writeNew(const QString& path, const QByteArray& bytes, const QString* source, WriteFailure* failure)
{
    const QByteArray name = QFile::encodeName(path);
    int in = -1;
    if (source) {
        in = ::open(QFile::encodeName(*source).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return fail(failure, errno, *source);
    }
    const int fd = openNew(name);
    if (fd < 0) {
        const int e = errno;
        if (in >= 0) ::close(in);
        return fail(failure, e, path);
    }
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
        ::close(in);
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
    return QString::fromLocal8Bit(::strerror(error));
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
    return writeNew(path, bytes, nullptr, failure);
}

bool copyToNewFile(const QString& source, const QString& path, WriteFailure* failure)
{
    return writeNew(path, {}, &source, failure);
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, WriteFailure* failure)
{
    const QFileInfo info(path);
    const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
                         QString::number(QRandomGenerator::global()->generate64() & 0xffffffffffffULL, 16) +
                         QStringLiteral(".tmp");
    WriteFailure f;
    if (!writeNew(temp, bytes, nullptr, &f) || !renameSynced(temp, info.absoluteFilePath(), &f)) {
        ::unlink(QFile::encodeName(temp).constData());
        return fail(failure, f.error, info.absoluteFilePath());
    }
    return true;
}

} // namespace vk
