/*
 * Builds ZIP archives in which a test controls what a reader meets: entry names, symlinks, mode
 * bits, huge inflated sizes, overlapping entries, and declared sizes that differ from the real
 * ones. makeZip and makeZeroBombs go through libzip, which reads each entry's bytes from a source
 * when zip_close writes the archive, so whatever a source points to must live until then.
 * makeOverlappingEntries and makeZip64 instead lay out the headers byte by byte around zlib's raw
 * deflate output. The overlapping builders return the archive as bytes; the others write it to a
 * path and report success.
 */
#pragma once
#include <QCryptographicHash>
#include <zlib.h>
#include <QByteArray>
#include <QList>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zip.h>

namespace vk::test {

// Builds hand-made archives for the refusal cases: any entry name, and symlinks.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    bool symlink = false;
    bool stored = false; // kept unpacked, as the program keeps its photo archive
    quint32 mode = 0;    // Unix mode bits of the entry, when set (type bits and permissions)
};

inline bool makeZip(const QString& path, const std::vector<ZipEntry>& entries)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    // The last argument of zip_source_buffer is 0, so libzip neither copies nor frees the bytes;
    // `keep` holds a reference to them until zip_close. When the vector grows, its QByteArrays
    // move but the heap data they point to stays put.
    std::vector<QByteArray> keep;
    for (const ZipEntry& e : entries) {
        keep.push_back(e.bytes);
        zip_source_t* src = zip_source_buffer(za, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // The archive takes over a source only when zip_file_add succeeds, so here it must be
        // freed by hand. zip_discard then drops the archive without writing it.
        if (i < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        if (e.stored) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        // The Unix mode sits in the upper 16 bits of the external attributes. For a symlink, the
        // entry's bytes are the link target.
        if (e.symlink) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        // This comes after the symlink line, so a nonzero mode replaces the link attributes and
        // must carry its own type bits.
        if (e.mode) zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, e.mode << 16);
    }
    return zip_close(za) == 0;
}

} // namespace vk::test

namespace vk::test {

// An entry that inflates to `head` followed by zeros up to `bytes` in all.
struct ZeroEntry {
    QString name;
    QByteArray head;
    qint64 bytes;
};

// An archive of the zero entries `bombs`, with ordinary file mode bits (deflated, so
// the archive stays small), and the small entries `others`.
inline bool makeZeroBombs(const QString& path, const std::vector<ZeroEntry>& bombs, const std::vector<ZipEntry>& others = {})
{
    struct Stream {
        QByteArray head;
        qint64 size, at = 0;
    };
    // It captures nothing, so that it converts to the plain function pointer libzip expects; the
    // state of each entry comes in through `userdata`.
    auto callback = [](void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) -> zip_int64_t {
        auto* s = static_cast<Stream*>(userdata);
        switch (cmd) {
        // A source that is opened again must give the same bytes from the start.
        case ZIP_SOURCE_OPEN: s->at = 0; return 0;
        case ZIP_SOURCE_READ: {
            // With a 10-byte head, size 100 and len 64, the first read gives 10 head bytes and 54
            // zeros, the second 36 zeros, and the third returns 0, which ends the data. A head
            // longer than `size` is cut there.
            const qint64 n = std::min<qint64>(qint64(len), s->size - s->at);
            char* out = static_cast<char*>(data);
            const qint64 fromHead = std::clamp<qint64>(s->head.size() - s->at, 0, n);
            if (fromHead > 0) memcpy(out, s->head.constData() + s->at, size_t(fromHead));
            memset(out + fromHead, 0, size_t(n - fromHead));
            s->at += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->size = zip_uint64_t(s->size);
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return 2 * sizeof(int);
        // The source owns its Stream, so zip_source_free and the closing of the archive both end
        // here.
        case ZIP_SOURCE_FREE: delete s; return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list ends at -1. Seeking is not offered, so libzip can only read the source
            // forward after opening it.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return -1;
        }
    };
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    for (const ZeroEntry& b : bombs) {
        zip_source_t* src = zip_source_function(za, callback, new Stream{b.head, b.bytes});
        const zip_int64_t i = src ? zip_file_add(za, b.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (i < 0) {
            if (src) zip_source_free(src);
            zip_discard(za);
            return false;
        }
        // Level 1 is the fastest, and long runs of zeros still pack to a tiny fraction of their
        // size.
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 1);
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644) << 16);
    }
    // Of the optional fields only `stored` has an effect here; `symlink` and `mode` are not
    // applied. The bytes need no extra copy, since `others` outlives zip_close.
    for (const ZipEntry& e : others) {
        zip_source_t* buffer = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.name.toUtf8().constData(), buffer, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(buffer);
            zip_discard(za);
            return false;
        }
        if (e.stored) zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    return zip_close(za) == 0;
}

inline bool makeZeroBomb(const QString& path, const QString& name, const QByteArray& head, qint64 bytes,
                         const std::vector<ZipEntry>& others = {})
{
    return makeZeroBombs(path, {{name, head, bytes}}, others);
}

} // namespace vk::test

namespace vk::test {

// Entries named `names` that all inflate from one packed stream: each entry's local
// header is quoted, as a stored deflate block, inside the packed data of the entry
// before it, so that every entry reads the same bytes again under its own name (an
// archive of a few hundred kilobytes that unpacks to `n` times `bytes`). `padding`
// bytes that belong to no entry stand between the packed data and the directory; the
// `plain` entries, stored, come first and share nothing.
inline QByteArray makeOverlappingEntries(const QList<QByteArray>& names, qint64 bytes, int randomBytes, qint64 padding = 0,
                                         const std::vector<ZipEntry>& plain = {})
{
    const int n = int(names.size());
    QByteArray data(int(bytes), '\0');
    quint32 seed = 20261217;
    // The fixed seed gives the same archive for the same arguments. These bytes hardly deflate
    // while the zeros nearly vanish, so `randomBytes` roughly sets the packed size; it must not
    // exceed `bytes`.
    for (int i = 0; i < randomBytes; ++i) data[i] = char((seed = seed * 1103515245u + 12345u) >> 24);
    z_stream z{};
    // Negative window bits give raw deflate without a zlib header, the form a ZIP entry holds. The
    // deflateBound buffer lets a single Z_FINISH call complete the stream.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray kernel(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(kernel.data());
    z.avail_out = uInt(kernel.size());
    deflate(&z, Z_FINISH);
    kernel.resize(int(z.total_out));
    deflateEnd(&z);
    const auto le = [](QByteArray& b, quint64 v, int width) {
        for (int i = 0; i < width; ++i) b += char((v >> (8 * i)) & 0xff);
    };
    struct Info { QByteArray name; quint32 crc; quint32 packed; quint32 size; int method = 8; };
    std::vector<QByteArray> localHeaders(static_cast<size_t>(n));
    std::vector<Info> entryInfos(static_cast<size_t>(n));
    QByteArray prefix;
    qint64 prefixPacked = 0;
    // Runs from last to first, because an entry's CRC and sizes cover the headers of all entries
    // after it. With three 36-character names a header is 66 bytes: the last entry inflates to the
    // data alone, the middle one to 66 bytes more and the first to 132 more, while their packed
    // sizes grow by 71 and 142.
    for (int i = n - 1; i >= 0; --i) {
        const QByteArray name = names[i];
        const quint32 crc = quint32(crc32(crc32(0, reinterpret_cast<const Bytef*>(prefix.constData()), uInt(prefix.size())),
                                          reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const Info info{name, crc, quint32(prefixPacked + kernel.size()), quint32(prefix.size() + data.size())};
        QByteArray h;
        le(h, 0x04034b50, 4); le(h, 20, 2); le(h, 0, 2); le(h, 8, 2); le(h, 0, 2); le(h, 0x5a21, 2);
        le(h, info.crc, 4); le(h, info.packed, 4); le(h, info.size, 4); le(h, quint64(name.size()), 2); le(h, 0, 2);
        h += name;
        localHeaders[size_t(i)] = h;
        entryInfos[size_t(i)] = info;
        prefix = h + prefix;
        // A stored block costs 5 bytes besides its content: one for the block type, two for the
        // length and two for its complement.
        prefixPacked += 5 + h.size();
    }
    QByteArray out;
    std::vector<qint64> offsets;
    for (const ZipEntry& e : plain) {
        const QByteArray name = e.name.toUtf8();
        const Info info{name, quint32(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.constData()), uInt(e.bytes.size()))),
                        quint32(e.bytes.size()), quint32(e.bytes.size()), 0};
        offsets.push_back(out.size());
        le(out, 0x04034b50, 4); le(out, 20, 2); le(out, 0, 2); le(out, 0, 2); le(out, 0, 2); le(out, 0x5a21, 2);
        le(out, info.crc, 4); le(out, info.packed, 4); le(out, info.size, 4); le(out, quint64(name.size()), 2); le(out, 0, 2);
        out += name;
        out += e.bytes;
        // Puts the plain entries ahead of the overlapping ones in their given order, so that
        // entryInfos[i] and offsets[i] describe the same entry in the directory loop.
        entryInfos.insert(entryInfos.begin() + qsizetype(offsets.size() - 1), info);
    }
    for (int i = 0; i < n; ++i) {
        offsets.push_back(out.size());
        out += localHeaders[size_t(i)];
        if (i < n - 1) {
            // The zero byte marks a stored block that is not the last, so inflating goes on past
            // the quoted header. A length of 66 is written as 42 00 and its complement as BD FF.
            // The length field has 16 bits, which limits the header and so the name.
            const quint64 len = quint64(localHeaders[size_t(i) + 1].size());
            le(out, 0, 1); le(out, len, 2); le(out, len ^ 0xffff, 2);
        }
    }
    // The kernel holds the final deflate block, where the stream of every overlapping entry ends.
    out += kernel;
    out += QByteArray(qsizetype(padding), 'P');
    QByteArray directory;
    for (size_t i = 0; i < entryInfos.size(); ++i) {
        const Info& f = entryInfos[i];
        // The high byte 3 of 0x0314 names Unix as the maker, which makes readers take the upper
        // half of the external attributes below as a Unix mode.
        le(directory, 0x02014b50, 4); le(directory, 0x0314, 2); le(directory, 20, 2); le(directory, 0, 2); le(directory, quint64(f.method), 2);
        le(directory, 0, 2); le(directory, 0x5a21, 2); le(directory, f.crc, 4); le(directory, f.packed, 4); le(directory, f.size, 4);
        le(directory, quint64(f.name.size()), 2); le(directory, 0, 2); le(directory, 0, 2); le(directory, 0, 2); le(directory, 0, 2);
        le(directory, quint64(0100600) << 16, 4); le(directory, quint64(offsets[i]), 4);
        directory += f.name;
    }
    // Taken after the padding, so the end record still points at the directory itself.
    const qint64 directoryAt = out.size();
    out += directory;
    const quint64 count = entryInfos.size();
    le(out, 0x06054b50, 4); le(out, 0, 2); le(out, 0, 2); le(out, count, 2); le(out, count, 2);
    le(out, quint64(directory.size()), 4); le(out, quint64(directoryAt), 4); le(out, 0, 2);
    return out;
}

// Photos named as members' photos that all inflate from one packed stream.
inline QByteArray makeOverlappingPhotos(int n, qint64 bytes, int randomBytes, qint64 padding = 0)
{
    QList<QByteArray> names;
    for (int i = 0; i < n; ++i)
        names << QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Md5).toHex() + ".jpg";
    return makeOverlappingEntries(names, bytes, randomBytes, padding);
}

} // namespace vk::test

namespace vk::test {

// An archive whose entries give their sizes in ZIP64 fields, each declaring `declared`
// inflated bytes (when it is >= 0 for that entry) whatever its data inflates to.
struct Zip64Entry {
    QString name;
    QByteArray bytes;
    qint64 declared = -1;      // -1: the true size
    quint64 declaredRaw = 0;   // when set, this exact value (2^64 - 1 for one)
};

inline bool makeZip64(const QString& path, const std::vector<Zip64Entry>& entries)
{
    const auto le = [](QByteArray& out, quint64 v, int width) {
        for (int i = 0; i < width; ++i) out.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray zip, directory;
    for (const Zip64Entry& e : entries) {
        // Raw deflate of the bytes.
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        QByteArray packed(int(deflateBound(&z, uLong(e.bytes.size()))), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.bytes.constData()));
        z.avail_in = uInt(e.bytes.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = uInt(packed.size());
        deflate(&z, Z_FINISH);
        packed.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(e.bytes.constData()), uInt(e.bytes.size())));
        // `declaredRaw` wins over `declared`, and it alone can express values above the signed
        // 64-bit range. Ten bytes with neither set declare 10; with `declared` 5 they declare 5.
        // Only this size can differ from the data: the CRC and packed size stay true.
        const quint64 size = e.declaredRaw ? e.declaredRaw : quint64(e.declared >= 0 ? e.declared : e.bytes.size());
        const QByteArray name = e.name.toUtf8();
        QByteArray extra;
        // The ZIP64 extra field: id 1, then 16 bytes of content, the inflated size before the
        // packed size. The same 20 bytes go into the local and the central header.
        le(extra, 1, 2);
        le(extra, 16, 2);
        le(extra, size, 8);
        le(extra, quint64(packed.size()), 8);
        const quint64 offset = quint64(zip.size());
        QByteArray local("PK\x03\x04", 4);
        le(local, 45, 2);
        le(local, 0x0800, 2);
        le(local, 8, 2);
        le(local, 0, 4);
        le(local, crc, 4);
        // All ones in a 32-bit size field sends the reader to the ZIP64 extra field; with a real
        // size here, that field would not be consulted.
        le(local, 0xffffffffu, 4);
        le(local, 0xffffffffu, 4);
        le(local, quint64(name.size()), 2);
        le(local, quint64(extra.size()), 2);
        zip += local + name + extra + packed;
        QByteArray central("PK\x01\x02", 4);
        le(central, (3 << 8) | 45, 2);
        le(central, 45, 2);
        le(central, 0x0800, 2);
        le(central, 8, 2);
        le(central, 0, 4);
        le(central, crc, 4);
        le(central, 0xffffffffu, 4);
        le(central, 0xffffffffu, 4);
        le(central, quint64(name.size()), 2);
        le(central, quint64(extra.size()), 2);
        le(central, 0, 2); // comment
        le(central, 0, 2); // disk
        le(central, 0, 2); // internal attributes
        le(central, quint64(S_IFREG | 0644) << 16, 4);
        // The offset stays in its ordinary 32-bit field, which is why the extra field carries only
        // the two sizes.
        le(central, offset, 4);
        directory += central + name + extra;
    }
    // An ordinary end record suffices while the entry count fits 16 bits and the directory's size
    // and offset fit 32.
    QByteArray end("PK\x05\x06", 4);
    le(end, 0, 2);
    le(end, 0, 2);
    le(end, entries.size(), 2);
    le(end, entries.size(), 2);
    le(end, quint64(directory.size()), 4);
    le(end, quint64(zip.size()), 4);
    le(end, 0, 2);
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly) && f.write(zip + directory + end) == zip.size() + directory.size() + end.size();
}

} // namespace vk::test
