#include "platform/OwnTemporaries.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include "platform/Paths.h"
#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <map>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk::ownTemporaries {

namespace {

// One thing made: by which process, and which folder or file it is.
struct Entry {
    qint64 pid = 0;
    quint64 started = 0; // the process's start time (clock ticks after boot)
    quint64 device = 0, inode = 0;
    char kind = 'f';     // 'd' a folder, 'f' a file
    QByteArray path;     // as the system names it

    bool same(const Entry& o) const { return pid == o.pid && path == o.path; }
};

// What this process noted, and in which record (tests move the program folder).
struct Noted {
    QByteArray record;
    Entry entry;
};

// Kept for the whole run, never destroyed: the run's temporary folder is removed from
// the destructor of a static object, in whatever order statics end.
std::map<QByteArray, Noted>& noted()
{
    static auto* map = new std::map<QByteArray, Noted>;
    return *map;
}
std::mutex& lock()
{
    static auto* m = new std::mutex;
    return *m;
}

// The start time of process `pid` as /proc tells it; 0 when it cannot be read.
quint64 startTime(qint64 pid)
{
    const QByteArray file = pid == qint64(::getpid()) ? QByteArray("/proc/self/stat")
                                                       : "/proc/" + QByteArray::number(pid) + "/stat";
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const QByteArray text(buffer, int(n));
    // The command name may hold blanks and brackets: the fields follow its last ')'.
    const int end = text.lastIndexOf(')');
    if (end < 0) return 0;
    const QList<QByteArray> fields = text.mid(end + 2).split(' ');
    return fields.size() > 19 ? fields[19].toULongLong() : 0; // field 22: starttime
}

bool running(const Entry& e)
{
    if (e.pid <= 0) return false;
    const quint64 started = startTime(e.pid);
    if (started != 0) return started == e.started;
    // Without /proc only the id can tell: a process of that id counts as the maker.
    return ::kill(pid_t(e.pid), 0) == 0 || errno == EPERM;
}

bool matches(const Entry& e, const struct stat& st)
{
    const bool kindOk = e.kind == 'd' ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
    return kindOk && st.st_uid == ::geteuid() && quint64(st.st_dev) == e.device && quint64(st.st_ino) == e.inode;
}

bool stillThere(const Entry& e)
{
    struct stat st {};
    return ::lstat(e.path.constData(), &st) == 0 && matches(e, st);
}

int removeOne(const char* path, const struct stat*, int type, struct FTW*)
{
    if (type == FTW_DP || type == FTW_D) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

// Removes the entry, a folder with everything in it, links removed and never followed.
void removeEntry(const Entry& e)
{
    if (!stillThere(e)) return;
    if (e.kind == 'd') ::nftw(e.path.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    else ::unlink(e.path.constData());
}

QList<Entry> readRecord(const QByteArray& record)
{
    QList<Entry> entries;
    const int fd = ::open(record.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return entries;
    struct stat st {};
    QByteArray text;
    // Only a plain file of this login, of a size a record can have.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_size < (1 << 20)) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, n);
        }
    }
    ::close(fd);
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 6 || f[4].size() != 1) continue;
        Entry e;
        e.pid = f[0].toLongLong();
        e.started = f[1].toULongLong();
        e.device = f[2].toULongLong();
        e.inode = f[3].toULongLong();
        e.kind = f[4][0];
        e.path = QByteArray::fromHex(f[5]);
        if (e.pid > 0 && !e.path.isEmpty()) entries << e;
    }
    return entries;
}

// Writes the record whole (a new file renamed over it); an empty record is removed.
void writeRecord(const QByteArray& record, const QList<Entry>& entries)
{
    if (entries.isEmpty()) {
        ::unlink(record.constData());
        return;
    }
    QByteArray text;
    for (const Entry& e : entries)
        text += QByteArray::number(e.pid) + ' ' + QByteArray::number(e.started) + ' ' + QByteArray::number(e.device) +
                ' ' + QByteArray::number(e.inode) + ' ' + e.kind + ' ' + e.path.toHex() + '\n';
    const QByteArray fresh = record + '.' + QByteArray::number(::getpid());
    ::unlink(fresh.constData());
    const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    bool ok = true;
    for (qsizetype done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        done += ok ? n : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(fresh.constData(), record.constData()) != 0) ::unlink(fresh.constData());
}

void drop(const QByteArray& record, const Entry& gone)
{
    QList<Entry> entries = readRecord(record);
    const qsizetype before = entries.size();
    entries.removeIf([&](const Entry& e) { return e.same(gone); });
    if (entries.size() != before) writeRecord(record, entries);
}

} // namespace

QString recordFile() { return QDir(Paths::appRoot()).filePath(QStringLiteral(".gecici-kayit")); }

void note(const QString& path)
{
    Entry e;
    e.path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    if (::lstat(e.path.constData(), &st) != 0) return;
    e.pid = ::getpid();
    e.started = startTime(e.pid);
    e.device = quint64(st.st_dev);
    e.inode = quint64(st.st_ino);
    e.kind = S_ISDIR(st.st_mode) ? 'd' : 'f';
    const QString file = recordFile();
    Paths::ensureDir(QFileInfo(file).absolutePath());
    const QByteArray record = QFile::encodeName(file);
    std::lock_guard guard(lock());
    QList<Entry> entries = readRecord(record);
    entries.removeIf([&](const Entry& old) { return old.same(e); });
    entries << e;
    writeRecord(record, entries);
    noted()[e.path] = {record, e};
}

void forget(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    std::lock_guard guard(lock());
    const auto it = noted().find(name);
    if (it == noted().end()) return;
    drop(it->second.record, it->second.entry);
    noted().erase(it);
}

bool unchanged(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    std::lock_guard guard(lock());
    const auto it = noted().find(name);
    return it != noted().end() && stillThere(it->second.entry);
}

void remove(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    std::lock_guard guard(lock());
    const auto it = noted().find(name);
    if (it == noted().end()) return;
    removeEntry(it->second.entry);
    drop(it->second.record, it->second.entry);
    noted().erase(it);
}

void removeLeftovers()
{
    const QByteArray record = QFile::encodeName(recordFile());
    std::lock_guard guard(lock());
    QList<Entry> entries = readRecord(record);
    const qsizetype before = entries.size();
    entries.removeIf([](const Entry& e) {
        if (running(e)) return false;
        removeEntry(e);
        return true;
    });
    if (entries.size() != before) writeRecord(record, entries);
}

} // namespace vk::ownTemporaries
