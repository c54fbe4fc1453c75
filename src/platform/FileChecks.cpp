#include "platform/FileChecks.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vk {

namespace {

QString causeText(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return QStringLiteral("yazma izni yok");
    case EROFS: return QStringLiteral("disk salt okunur olarak bağlanmış");
    case ENOSPC: return QStringLiteral("diskte yer kalmamış");
    case EDQUOT: return QStringLiteral("disk kotası dolmuş");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

QString folderWriteProblem(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString existing = path;
    while (!QFileInfo::exists(existing)) {
        missing.prepend(existing);
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing) break;
        existing = up;
    }
    if (!QFileInfo(existing).isDir())
        return QStringLiteral("yoldaki bu ad bir klasörün değil, bir dosyanın: ") + QDir::toNativeSeparators(existing);
    for (const QString& m : missing) {
        if (::mkdir(QFile::encodeName(m).constData(), 0700) != 0 && errno != EEXIST) return causeText(errno);
    }
    QByteArray probe = QFile::encodeName(path + QStringLiteral("/.yazma-denemesi-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return causeText(errno);
    // A full disk may take the file and refuse its first bytes only when they are flushed.
    int error = 0;
    if (::write(fd, "velmora\n", 8) != 8 || ::fsync(fd) != 0) error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.constData());
    return error ? causeText(error) : QString();
}

} // namespace vk
