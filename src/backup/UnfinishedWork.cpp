#include "backup/UnfinishedWork.h"
#include "main/Startup.h"
#include "platform/Paths.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::UnfinishedWork {

namespace {

// One line of the record: "<process id> <kind> <device>:<inode> <path, percent-encoded>".
struct Entry {
    qint64 pid = 0;
    Kind kind = Kind::EmptyFolder;
    quint64 device = 0, inode = 0;
    QByteArray path; // the file system's bytes
};

QByteArray line(const Entry& e)
{
    return QByteArray::number(e.pid) + ' ' + (e.kind == Kind::WorkFolder ? "work" : "fill") + ' ' +
           QByteArray::number(e.device) + ':' + QByteArray::number(e.inode) + ' ' + e.path.toPercentEncoding() + '\n';
}

bool parse(const QByteArray& text, Entry* e)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 4) return false;
    const QList<QByteArray> id = parts[2].split(':');
    bool pidOk = false, devOk = false, inoOk = false;
    e->pid = parts[0].toLongLong(&pidOk);
    e->kind = parts[1] == "work" ? Kind::WorkFolder : Kind::EmptyFolder;
    if (id.size() != 2 || (parts[1] != "work" && parts[1] != "fill")) return false;
    e->device = id[0].toULongLong(&devOk);
    e->inode = id[1].toULongLong(&inoOk);
    e->path = QByteArray::fromPercentEncoding(parts[3]);
    return pidOk && devOk && inoOk && !e->path.isEmpty();
}

// Opens `path` owner-only without following a link; -1 when it is not a regular file
// of this login.
int openOwn(const QByteArray& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + at, size_t(text.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
    }
    return true;
}

// The record read whole for one change, under a lock of its own: threads of this process
// take turns on the mutex, processes on the lock file. `save` replaces the record in one
// rename, so a run killed at any moment leaves either the old record or the new one.
class OpenRecord {
public:
    OpenRecord() : m_guard(mutex())
    {
        m_lock = openOwn(QFile::encodeName(recordFile() + QStringLiteral(".lock")), O_RDWR | O_CREAT);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) return;
        m_open = true;
        const int fd = openOwn(QFile::encodeName(recordFile()), O_RDONLY);
        if (fd < 0) return;
        QByteArray text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, n);
        }
        ::close(fd);
        for (const QByteArray& l : text.split('\n')) {
            Entry e;
            if (parse(l, &e)) entries.push_back(e);
        }
    }
    ~OpenRecord()
    {
        if (m_lock >= 0) ::close(m_lock); // the lock goes with it
    }
    OpenRecord(const OpenRecord&) = delete;
    OpenRecord& operator=(const OpenRecord&) = delete;

    bool isOpen() const { return m_open; }
    void save()
    {
        if (!m_open) return;
        QByteArray text;
        for (const Entry& e : entries) text += line(e);
        // The one writer while the lock is held: a fixed name beside the record.
        const QByteArray next = QFile::encodeName(recordFile() + QStringLiteral(".yeni"));
        const int fd = openOwn(next, O_WRONLY | O_CREAT | O_TRUNC);
        if (fd < 0) return;
        const bool ok = writeAll(fd, text);
        ::close(fd);
        if (ok) ::rename(next.constData(), QFile::encodeName(recordFile()).constData());
    }

    QList<Entry> entries;

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    std::lock_guard<std::mutex> m_guard;
    int m_lock = -1;
    bool m_open = false;
};

// The folder at `path` as it is now, when it is a folder of this login and no link.
bool ownFolder(const QByteArray& path, struct stat* st)
{
    return ::lstat(path.constData(), st) == 0 && S_ISDIR(st->st_mode) && st->st_uid == ::geteuid();
}

// Still the folder noted, as it was made.
bool asMade(const Entry& e)
{
    struct stat st {};
    if (!ownFolder(e.path, &st) || quint64(st.st_dev) != e.device || quint64(st.st_ino) != e.inode) return false;
    return e.kind == Kind::EmptyFolder || (st.st_mode & 077) == 0;
}

} // namespace

QString recordFile() { return QDir(Paths::dataDir()).filePath(QStringLiteral(".bitmemis-isler")); }

void made(const QString& path, Kind kind)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath()));
    struct stat st {};
    if (!ownFolder(name, &st)) return;
    OpenRecord record;
    if (!record.isOpen()) return;
    record.entries.push_back(Entry{::getpid(), kind, quint64(st.st_dev), quint64(st.st_ino), name});
    record.save();
}

void finished(const QString& path)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(QDir(path).absolutePath()));
    OpenRecord record;
    if (!record.isOpen()) return;
    const qsizetype before = record.entries.size();
    record.entries.removeIf([&](const Entry& e) { return e.pid == ::getpid() && e.path == name; });
    if (record.entries.size() != before) record.save();
}

void removeLeft()
{
    if (!QFileInfo::exists(recordFile())) return;
    OpenRecord record;
    if (!record.isOpen()) return;
    QList<Entry> kept;
    // The latest first: a work folder goes before the folder it was made in.
    for (qsizetype i = record.entries.size() - 1; i >= 0; --i) {
        const Entry& e = record.entries[i];
        // A process that runs (this one too) may still be at work in it.
        if (processRunning(e.pid)) {
            kept.prepend(e);
            continue;
        }
        if (!asMade(e)) continue; // gone, or no longer what was made: left as it is
        const QString path = QFile::decodeName(e.path);
        if (e.kind == Kind::WorkFolder) QDir(path).removeRecursively(); // links inside go as links
        else ::rmdir(e.path.constData());                                // only while empty
    }
    record.entries = kept;
    record.save();
}

} // namespace vk::UnfinishedWork
