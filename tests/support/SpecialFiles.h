#pragma once
#include <QFile>
#include <QString>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vk::test {

// What another login can leave under a name a person then chooses: a pipe (a read
// from it waits for a writer), a socket, and a link to a pipe. Each is made at
// `path`; false when it could not be.
enum class SpecialFile { Pipe, Socket, LinkToPipe };

inline const char* specialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Pipe: return "a pipe";
    case SpecialFile::Socket: return "a socket";
    case SpecialFile::LinkToPipe: return "a link to a pipe";
    }
    return "";
}

inline bool makeSpecialFile(SpecialFile kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case SpecialFile::Pipe: return ::mkfifo(name.constData(), 0666) == 0;
    case SpecialFile::LinkToPipe: {
        const QByteArray pipe = name + ".boru";
        return ::mkfifo(pipe.constData(), 0666) == 0 && ::symlink(pipe.constData(), name.constData()) == 0;
    }
    case SpecialFile::Socket: {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path) return false;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
        ::close(fd); // the entry stays; nothing answers on it any more
        return bound;
    }
    }
    return false;
}

} // namespace vk::test
