#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include "platform/SafeFile.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace vk::test {

// A small file system of its own (tmpfs) mounted over a folder, that a test fills
// to the last byte. Mounting needs the right to mount (root in CI); where it is
// not allowed, `mounted()` is false and `problem()` says why, for GTEST_SKIP.
class SmallDisk {
public:
    // `files`, when given, is how many files and folders the disk can hold at most.
    explicit SmallDisk(const QString& folder, int kilobytes = 4096, int files = 0) : m_folder(folder)
    {
        QDir().mkpath(folder);
        QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
        if (files > 0) options += ",nr_inodes=" + QByteArray::number(files);
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
            m_mounted = true;
        else
            m_problem = QStringLiteral("a small file system cannot be mounted here (%1)").arg(QString::fromLocal8Bit(::strerror(errno)));
    }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString problem() const { return m_problem; }

    // Takes every free byte with one filler file; false when the disk did not fill.
    bool fill()
    {
        const QByteArray name = QFile::encodeName(m_folder + QStringLiteral("/dolgu"));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return false;
        static const QByteArray block(4096, 'x');
        for (qsizetype size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.constData(), size_t(size)) == size) {}
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Gives the filler's room back.
    void release() { QFile::remove(m_folder + QStringLiteral("/dolgu")); }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_problem;
};

// A test fixture `Base` (a LibraryTest) whose whole program folder lies on a small
// disk of its own; the test fills it with `disk->fill()`. Skipped where mounting is
// not allowed.
template <class Base>
class OnSmallDisk : public Base {
protected:
    void SetUp() override
    {
        disk = std::make_unique<SmallDisk>(this->root());
        if (!disk->mounted()) GTEST_SKIP() << disk->problem().toStdString();
        Base::SetUp();
    }
    void TearDown() override
    {
        takeDiskFullFailure(); // a cause no box took is nothing for the next test
        Base::TearDown();
        disk.reset();
    }
    std::unique_ptr<SmallDisk> disk;
};

} // namespace vk::test
