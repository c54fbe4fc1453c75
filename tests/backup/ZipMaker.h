#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace vk::test {

// Builds hand-made archives for the refusal cases: any entry name, and symlinks.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool symlink = false;
};

inline bool makeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    std::vector<QByteArray> keep;
    for (const ZipEntry& e : entries) {
        keep.push_back(e.bytes);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (e.symlink) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    return zip_close(za) == 0;
}

} // namespace vk::test
