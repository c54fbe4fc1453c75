#include "backup/Archive.h"
#include "platform/SafeFile.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace vk {

namespace {

ArchiveError archiveError(int number, const char* source, const QString& description)
{
    return ArchiveError{number == 0 ? -1 : number, QString::fromLatin1(source), description, false, {}};
}

void setError(ArchiveError* error, int number, const char* source, const QString& description)
{
    if (error) *error = archiveError(number, source, description);
}

QString zipErrorText(zip_error_t* e) { return QString::fromLocal8Bit(zip_error_strerror(e)); }

bool syncFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void progressPump(zip_t*, double progress, void* state)
{
    auto* callback = static_cast<const std::function<void(double)>*>(state);
    if (callback && *callback) (*callback)(progress);
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

quint64 littleEndian(const char* p, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | uchar(p[i]);
    return v;
}

bool readAt(QFile& file, qint64 at, qint64 count, QByteArray* out)
{
    if (at < 0 || count < 0 || !file.seek(at)) return false;
    *out = file.read(count);
    return out->size() == count;
}

// Reads small pieces of a file that mostly follow one another (the local headers of an
// archive, in the order of its directory) through a window of the file: a hundred
// thousand headers take a few hundred reads instead of a seek and a read each.
class WindowedReads {
public:
    explicit WindowedReads(QFile& file) : m_file(file) {}
    bool read(qint64 at, qint64 count, QByteArray* out)
    {
        if (m_at < 0 || at < m_at || at + count > m_at + m_window.size()) {
            // Near the file's end the window is shorter: enough when it holds the piece.
            m_window.clear();
            readAt(m_file, at, std::max<qint64>(count, 1 << 16), &m_window);
            m_at = m_window.size() >= count ? at : -1;
            if (m_at < 0) return false;
        }
        *out = m_window.mid(qsizetype(at - m_at), qsizetype(count));
        return out->size() == count;
    }

private:
    QFile& m_file;
    QByteArray m_window;
    qint64 m_at = -1;
};

// Where one entry's local header and packed data lie, from the archive's start.
struct PackedRange {
    qint64 start = 0, data = 0, end = 0;
    qint64 packed = 0;
    size_t index = 0;
    QString name; // as the directory names it
};

// The central directory of the archive whose bytes lie at `base`, `length` in `file`:
// its entry count, size and place, read from the end record whose comment reaches the
// archive's end and whose directory lies right before it (or before its ZIP64 record),
// as a strict reader takes it. More than one such record would let two readers see two
// archives, and is refused.
struct Directory {
    quint64 count = 0, size = 0, at = 0;
};
bool findDirectory(QFile& file, qint64 base, qint64 length, Directory* directory, QString* why)
{
    const auto unreadable = [&](const QString& what) {
        *why = QStringLiteral("arşivin içindekiler dizini okunamadı (%1).").arg(what);
        return false;
    };
    constexpr qint64 endRecord = 22, locator = 20, maxComment = 0xffff;
    const qint64 tailLength = std::min(length, endRecord + maxComment + locator);
    QByteArray tail;
    if (tailLength < endRecord || !readAt(file, base + length - tailLength, tailLength, &tail))
        return unreadable(QStringLiteral("sonu yok"));
    int found = 0;
    for (qint64 i = tailLength - endRecord; i >= 0; --i) {
        const char* end = tail.constData() + i;
        if (memcmp(end, "PK\5\6", 4) != 0 || i + endRecord + qint64(littleEndian(end + 20, 2)) != tailLength) continue;
        quint64 entries = littleEndian(end + 10, 2), size = littleEndian(end + 12, 4), at = littleEndian(end + 16, 4);
        qint64 before = length - tailLength + i; // where the directory must end
        if (i >= locator && memcmp(end - locator, "PK\6\7", 4) == 0) {
            QByteArray record;
            const qint64 recordAt = qint64(littleEndian(end - locator + 8, 8));
            if (recordAt < 0 || recordAt > length - 56 || !readAt(file, base + recordAt, 56, &record) ||
                memcmp(record.constData(), "PK\6\6", 4) != 0)
                continue;
            entries = littleEndian(record.constData() + 32, 8);
            size = littleEndian(record.constData() + 40, 8);
            at = littleEndian(record.constData() + 48, 8);
            before = recordAt;
        }
        if (at > quint64(before) || size != quint64(before) - at) continue;
        if (++found > 1) return unreadable(QStringLiteral("iki ayrı son kaydı var"));
        *directory = Directory{entries, size, at};
    }
    if (found == 0) return unreadable(QStringLiteral("son kaydı yok"));
    return true;
}

// The packed range of every entry, in the order of the central directory, read as an
// extractor finds them: the directory, and each entry's local header. An archive whose
// entries reach past their directory is refused.
bool packedRanges(QFile& file, qint64 base, qint64 length, std::vector<PackedRange>* ranges, QString* why)
{
    const auto unreadable = [&](const QString& what) {
        *why = QStringLiteral("arşivin içindekiler dizini okunamadı (%1).").arg(what);
        return false;
    };
    Directory found;
    if (!findDirectory(file, base, length, &found, why)) return false;
    const quint64 count = found.count, directorySize = found.size, directoryAt = found.at;
    if (directoryAt > quint64(length) || directorySize > quint64(length) - directoryAt)
        return unreadable(QStringLiteral("dizin arşivin dışında"));
    QByteArray directory;
    if (!readAt(file, base + qint64(directoryAt), qint64(directorySize), &directory))
        return unreadable(QStringLiteral("dizin"));
    ranges->clear();
    WindowedReads headers(file);
    qint64 p = 0;
    for (quint64 i = 0; i < count; ++i) {
        const char* h = directory.constData() + p;
        if (p + 46 > directory.size() || memcmp(h, "PK\1\2", 4) != 0) return unreadable(QStringLiteral("dizin kaydı"));
        quint64 packed = littleEndian(h + 20, 4);
        quint64 size = littleEndian(h + 24, 4);
        quint64 offset = littleEndian(h + 42, 4);
        const qint64 nameLength = qint64(littleEndian(h + 28, 2));
        const qint64 extraLength = qint64(littleEndian(h + 30, 2));
        const qint64 next = p + 46 + nameLength + extraLength + qint64(littleEndian(h + 32, 2));
        if (next > directory.size()) return unreadable(QStringLiteral("dizin kaydı"));
        // ZIP64 sizes and offset stand in an extra field, in this order, for the fields that are full.
        for (qint64 x = p + 46 + nameLength; x + 4 <= p + 46 + nameLength + extraLength;) {
            const char* f = directory.constData() + x;
            const qint64 fieldLength = qint64(littleEndian(f + 2, 2));
            if (littleEndian(f, 2) == 1) {
                qint64 v = x + 4;
                for (quint64* field : {&size, &packed, &offset}) {
                    if (*field != 0xffffffffu) continue;
                    if (v + 8 > x + 4 + fieldLength) return unreadable(QStringLiteral("ZIP64 alanı"));
                    *field = littleEndian(directory.constData() + v, 8);
                    v += 8;
                }
            }
            x += 4 + fieldLength;
        }
        QByteArray local;
        if (offset > directoryAt || !headers.read(base + qint64(offset), 30, &local) || memcmp(local.constData(), "PK\3\4", 4) != 0)
            return unreadable(QStringLiteral("yerel başlık"));
        PackedRange r;
        r.start = qint64(offset);
        r.data = r.start + 30 + qint64(littleEndian(local.constData() + 26, 2)) + qint64(littleEndian(local.constData() + 28, 2));
        r.packed = qint64(std::min<quint64>(packed, quint64(length)));
        r.end = r.data + r.packed;
        r.index = size_t(i);
        r.name = QString::fromUtf8(h + 46, qsizetype(nameLength));
        if (r.end > qint64(directoryAt)) return unreadable(QStringLiteral("kayıt dizinin üstüne taşıyor"));
        ranges->push_back(r);
        p = next;
    }
    return true;
}

} // namespace

ArchiveLimits& archiveLimits()
{
    static ArchiveLimits limits;
    return limits;
}

OwnerOnlyFiles::OwnerOnlyFiles() : m_previous(::umask(077)) {}
OwnerOnlyFiles::~OwnerOnlyFiles() { ::umask(mode_t(m_previous)); }

bool isBareName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) return false;
    }
    return true;
}

QString mostEntriesOfABackup(int most)
{
    return QStringLiteral("bu programın bir yedeği en çok %1 kayıt tutar").arg(QLocale(QLocale::Turkish).toString(most));
}

QString foldedName(const QString& name) { return name.normalized(QString::NormalizationForm_C).toCaseFolded(); }

bool ZipWriter::addFile(const QString& file, const QString& entryName, Packing packing, ArchiveError* error)
{
    const QString folded = foldedName(entryName);
    if (m_folded.contains(folded)) {
        setError(error, int(0x800407D1), "CGZip::AddFile", QStringLiteral("File is already in Zip List"));
        return false;
    }
    if (!isBareName(entryName)) {
        setError(error, ZIP_ER_INVAL, "CGZip::AddFile", QStringLiteral("Düz dosya adı değil: ") + entryName);
        return false;
    }
    m_entries.push_back({file, entryName, packing});
    m_folded.insert(folded);
    return true;
}

bool ZipWriter::write(ArchiveError* error, const std::function<void(double)>& progress, const Verify& verify)
{
    const QFileInfo target(m_path);
    const QString folder = target.absolutePath();
    // A name of our own beside the target: libzip writes its own temporary file next
    // to it and renames it into place only after everything was written.
    static quint32 serial = 0;
    const QString temp = folder + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".%1-%2.part").arg(::getpid()).arg(++serial);
    const QByteArray tempName = QFile::encodeName(temp);

    // Every file libzip makes while it writes (its own temporary file among them) is
    // owner-only from the start.
    const OwnerOnlyFiles ownerOnly;
    int code = 0;
    zip_t* za = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        setError(error, code, "CGZipFiles::MakeZipFile", zipErrorText(&e));
        zip_error_fini(&e);
        return false;
    }
    for (const Entry& e : m_entries) {
        zip_source_t* src = zip_source_file(za, QFile::encodeName(e.file).constData(), 0, -1);
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            setError(error, zip_error_code_zip(zip_get_error(za)), "CGZipFiles::MakeZipFile",
                     zipErrorText(zip_get_error(za)) + QStringLiteral(": ") + e.file);
            zip_discard(za);
            QFile::remove(temp);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(index), e.packing == Packing::Store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 e.packing == Packing::Store ? 0 : 6);
    }
    zip_register_progress_callback_with_state(za, 0.01, progressPump, nullptr, const_cast<std::function<void(double)>*>(&progress));
    if (zip_close(za) != 0) {
        setError(error, zip_error_code_zip(zip_get_error(za)), "CGZipFiles::MakeZipFile",
                 zipErrorText(zip_get_error(za)));
        noteWriteFailure(zip_error_code_system(zip_get_error(za)), m_path); // a full disk is named in the error box
        zip_discard(za);
        QFile::remove(temp);
        return false;
    }
    // Owner-only, read back when asked, on the disk, then in place in one step.
    ::chmod(tempName.constData(), 0600);
    if (verify && !verify(temp, error)) {
        QFile::remove(temp);
        return false;
    }
    if (!syncFile(tempName) || ::rename(tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int err = errno;
        setError(error, err, "CGZipFiles::MakeZipFile", QString::fromLocal8Bit(strerror(err)));
        noteWriteFailure(err, m_path);
        QFile::remove(temp);
        return false;
    }
    syncFolder(folder);
    return true;
}

ZipReader::~ZipReader()
{
    if (m_zip) zip_discard(static_cast<zip_t*>(m_zip));
}

bool ZipReader::open(const QString& archivePath, ArchiveError* error, int maxEntries)
{
    m_path = archivePath;
    m_label = QStringLiteral("arşivde");
    m_base = 0;
    OpenRefusal refusal;
    m_file = openForReading(archivePath, {false, true}, &refusal);
    if (!m_file) {
        setError(error, refusal.error ? refusal.error : ZIP_ER_OPEN, "CGUnZipFiles::Unzip", refusal.message());
        if (error) error->unsafe = refusal.kind != OpenRefusal::Missing && refusal.kind != OpenRefusal::Unreadable;
        return false;
    }
    m_bytes = m_file->size();
    if (!entriesWithin(maxEntries, error) || !entriesApart(error)) return false;
    // libzip reads a descriptor of its own, so that the two never share a read position:
    // the same name opened again, taken only when it is still the very file checked.
    int fd;
    do {
        fd = ::open(QFile::encodeName(archivePath).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    struct stat checked {}, reopened {};
    if (fd < 0 || ::fstat(m_file->handle(), &checked) != 0 || ::fstat(fd, &reopened) != 0 ||
        checked.st_dev != reopened.st_dev || checked.st_ino != reopened.st_ino ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int err = fd < 0 ? errno : EBUSY;
        if (fd >= 0) ::close(fd);
        setError(error, err, "CGUnZipFiles::Unzip",
                 QStringLiteral("\"%1\" dosyası okunurken değiştirildi ya da okunamadı.").arg(archivePath));
        return false;
    }
    int code = 0;
    zip_t* za = zip_fdopen(fd, ZIP_CHECKCONS, &code);
    if (!za) {
        ::close(fd);
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        setError(error, code, "CGUnZipFiles::Unzip", zipErrorText(&e));
        zip_error_fini(&e);
        return false;
    }
    m_zip = za;
    return checkEntries(error);
}

bool ZipReader::openNested(ZipReader& outer, const QString& name, ArchiveError* error, int maxEntries)
{
    const char* source = "CGUnZipFiles::Unzip";
    auto* outerZip = static_cast<zip_t*>(outer.m_zip);
    const zip_int64_t index = outerZip ? zip_name_locate(outerZip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) : -1;
    zip_stat_t st;
    if (index < 0 || size_t(index) >= outer.m_dataOffsets.size() || zip_stat_index(outerZip, zip_uint64_t(index), 0, &st) != 0) {
        setError(error, ZIP_ER_NOENT, source, QStringLiteral("Arşivde olmayan kayıt: ") + name);
        return false;
    }
    // Read in place, an archive inside another is as cheap to check as one on disk;
    // a packed one would have to be inflated first.
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || st.comp_method != ZIP_CM_STORE ||
        ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)) {
        setError(error, ZIP_ER_INCONS, source, name + QStringLiteral(" bu programın yazdığı biçimde değil (sıkıştırılmış iç arşiv)"));
        if (error) error->unsafe = true;
        return false;
    }
    m_path = outer.m_path + QLatin1Char('/') + name;
    m_label = name + QStringLiteral(" arşivinde");
    // Stored as it is, its bytes lie in the outer archive's file where its entry's data begins.
    m_file = outer.m_file;
    m_base = outer.m_base + outer.m_dataOffsets[size_t(index)];
    m_bytes = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
    if (!entriesWithin(maxEntries, error) || !entriesApart(error)) return false;
    zip_source_t* src = zip_source_zip(outerZip, outerZip, zip_uint64_t(index), 0, 0, -1);
    zip_error_t e;
    zip_error_init(&e);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &e) : nullptr;
    if (!za) {
        if (src) zip_source_free(src);
        setError(error, src ? zip_error_code_zip(&e) : ZIP_ER_INTERNAL, source,
                 name + QStringLiteral(": ") + (src ? zipErrorText(&e) : zipErrorText(zip_get_error(outerZip))));
        zip_error_fini(&e);
        return false;
    }
    zip_error_fini(&e);
    m_zip = za;
    return checkEntries(error);
}

bool ZipReader::entriesWithin(int maxEntries, ArchiveError* error) const
{
    // Counted from the archive's own directory before a reader walks every entry, so
    // that an archive of a hundred thousand entries is refused at once. What cannot be
    // read here is left to the full reading, which refuses it.
    const int most = maxEntries >= 0 ? std::min(maxEntries, archiveLimits().entries) : archiveLimits().entries;
    Directory directory;
    QString unreadable;
    if (m_bytes < 0 || !m_file || !findDirectory(*m_file, m_base, m_bytes, &directory, &unreadable) ||
        directory.count <= quint64(most))
        return true;
    setError(error, ZIP_ER_INCONS, "CGUnZipFiles::Unzip",
             QStringLiteral("%1 %2 kayıt var; %3.")
                 .arg(m_label, QLocale(QLocale::Turkish).toString(qulonglong(directory.count)), mostEntriesOfABackup(most)));
    if (error) error->unsafe = true;
    return false;
}

bool ZipReader::entriesApart(ArchiveError* error)
{
    // Each entry's local header and packed data lie apart from every other's: entries
    // that share bytes read one packed stream again and again under many names. Read
    // from the directory and the local headers before the full reading, so that two
    // entries at one local header are named as such. What cannot be read here is
    // refused by the full reading.
    std::vector<PackedRange> ranges;
    m_layoutWhy.clear();
    if (m_bytes < 0 || !m_file || !packedRanges(*m_file, m_base, m_bytes, &ranges, &m_layoutWhy)) {
        if (m_layoutWhy.isEmpty()) m_layoutWhy = QStringLiteral("arşiv baştan sona okunamadı.");
        return true;
    }
    m_dataOffsets.assign(ranges.size(), 0);
    m_packedSizes.assign(ranges.size(), 0);
    for (const PackedRange& r : ranges) {
        m_dataOffsets[r.index] = r.data;
        m_packedSizes[r.index] = r.packed;
    }
    std::sort(ranges.begin(), ranges.end(), [](const PackedRange& a, const PackedRange& b) {
        return a.start != b.start ? a.start < b.start : a.index < b.index;
    });
    for (size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].start >= ranges[i - 1].end) continue;
        setError(error, ZIP_ER_INCONS, "CGUnZipFiles::Unzip",
                 QStringLiteral("%1 ve %2 kayıtları %3 aynı baytları paylaşıyor; bu programın yazdığı bir yedekte "
                                "her kaydın verisi ayrı durur.")
                     .arg(ranges[i - 1].name, ranges[i].name, m_label));
        if (error) {
            error->unsafe = true;
            error->entry = ranges[i].name;
        }
        return false;
    }
    return true;
}

bool ZipReader::checkEntries(ArchiveError* error)
{
    const char* source = "CGUnZipFiles::Unzip";
    auto* za = static_cast<zip_t*>(m_zip);
    const ArchiveLimits& limits = archiveLimits();
    const auto refuse = [&](const QString& why, const QString& entry = QString()) {
        setError(error, ZIP_ER_INCONS, source, why);
        if (error) {
            error->unsafe = true;
            error->entry = entry;
        }
        return false;
    };
    // The count was held to its limit from the same directory (entriesWithin), and the
    // reading below finds every entry there.
    const zip_int64_t count = zip_get_num_entries(za, 0);
    // Packed against declared size, entry by entry and over the whole archive: a run of
    // zeros dressed as a database or a photo packs far tighter than any real one.
    const auto packsTooTight = [&](qint64 declared, qint64 packed) {
        return declared > limits.ratioFloorBytes && declared / std::max<qint64>(packed, 1) >= limits.packRatio;
    };
    QSet<QString> seen;
    qint64 total = 0;
    qint64 packedTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            setError(error, ZIP_ER_INCONS, source, QStringLiteral("Okunamayan kayıt"));
            return false;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!isBareName(name)) return refuse(QStringLiteral("Klasör ya da yol içeren kayıt: ") + name, name);
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // No file-type bits (as Python's zipfile writes its entries) is a plain file, as
            // unzip takes it; a link, a folder, a device or a pipe is refused.
            const mode_t mode = mode_t(attributes >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return refuse(QStringLiteral("Dosya olmayan kayıt: ") + name, name);
        }
        // One name to a restore whatever its letter case or Unicode form (NFC or NFD).
        const QString folded = foldedName(name);
        if (seen.contains(folded)) return refuse(QStringLiteral("İki kez yer alan kayıt: ") + name, name);
        seen.insert(folded);
        // Sizes are unsigned 64-bit numbers: one past the limit (up to 2^64 - 1) is refused
        // before it is taken as a signed one.
        if (((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limits.entryBytes)) ||
            ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size > zip_uint64_t(limits.totalBytes)))
            return refuse(QStringLiteral("İzin verilenden büyük kayıt: ") + name, name);
        const qint64 size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : size;
        total += size;
        packedTotal += packed;
        if (size > limits.entryBytes || total > limits.totalBytes)
            return refuse(QStringLiteral("İzin verilenden büyük kayıt: ") + name, name);
        if (packsTooTight(size, packed))
            return refuse(QStringLiteral("%1 açıldığında sıkıştırılmış boyunun %2 katı tutacak; gerçek bir veritabanı "
                                         "ya da fotoğraf bu kadar sıkışmaz.")
                              .arg(name)
                              .arg(size / std::max<qint64>(packed, 1)),
                          name);
        m_index.insert(name, m_names.size());
        m_names << name;
        m_sizes.push_back((st.valid & ZIP_STAT_SIZE) ? size : -1);
    }
    // The entries were found apart (entriesApart) in the same directory libzip reads,
    // entry by entry.
    if (!m_layoutWhy.isEmpty()) return refuse(m_layoutWhy);
    if (m_packedSizes.size() != size_t(count)) return refuse(QStringLiteral("arşivin içindekiler dizini iki türlü okunabiliyor."));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE) ||
            qint64(st.comp_size) != m_packedSizes[size_t(i)])
            return refuse(QStringLiteral("arşivin içindekiler dizini iki türlü okunabiliyor."));
    }
    if (packsTooTight(total, packedTotal))
        return refuse(QStringLiteral("arşivin kayıtları açıldığında sıkıştırılmış boylarının %1 katı tutacak; gerçek "
                                     "veriler bu kadar sıkışmaz.")
                          .arg(total / std::max<qint64>(packedTotal, 1)));
    m_declaredTotal = total;
    return true;
}

qint64 ZipReader::declaredSize(const QString& name) const
{
    const qsizetype i = m_index.value(name, -1);
    return i < 0 ? -1 : m_sizes[size_t(i)];
}

QByteArray ZipReader::head(const QString& name, int count, ArchiveError* error)
{
    auto* za = static_cast<zip_t*>(m_zip);
    if (!za || !contains(name)) {
        setError(error, ZIP_ER_NOENT, "CGUnZipFiles::Unzip", QStringLiteral("Arşivde olmayan kayıt: ") + name);
        return {};
    }
    zip_file_t* zf = zip_fopen(za, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (!zf) {
        setError(error, zip_error_code_zip(zip_get_error(za)), "CGUnZipFiles::Unzip", zipErrorText(zip_get_error(za)));
        return {};
    }
    QByteArray bytes(count, '\0');
    qint64 got = 0;
    while (got < count) {
        const zip_int64_t n = zip_fread(zf, bytes.data() + got, zip_uint64_t(count - got));
        if (n <= 0) break;
        got += n;
    }
    zip_fclose(zf);
    bytes.truncate(qsizetype(got));
    return bytes;
}

bool ZipReader::extract(const QString& name, const QString& target, ArchiveError* error, qint64 limit, Sync sync)
{
    const char* source = "CGUnZipFiles::Unzip";
    auto* za = static_cast<zip_t*>(m_zip);
    if (!za || !contains(name)) {
        setError(error, ZIP_ER_NOENT, source, QStringLiteral("Arşivde olmayan kayıt: ") + name);
        return false;
    }
    const QByteArray entry = name.toUtf8();
    zip_file_t* zf = zip_fopen(za, entry.constData(), ZIP_FL_ENC_UTF_8);
    if (!zf) {
        setError(error, zip_error_code_zip(zip_get_error(za)), source, zipErrorText(zip_get_error(za)));
        return false;
    }
    const QByteArray targetName = QFile::encodeName(target);
    const int fd = ::open(targetName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int err = errno;
        zip_fclose(zf);
        setError(error, err, source, QString::fromLocal8Bit(strerror(err)) + QStringLiteral(": ") + target);
        return false;
    }
    const ArchiveLimits& limits = archiveLimits();
    const qint64 declared = declaredSize(name);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 written = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            setError(error, zip_error_code_zip(zip_file_get_error(zf)), source, zipErrorText(zip_file_get_error(zf)));
            ok = false;
            break;
        }
        if (n == 0) break;
        written += n;
        m_extracted += n;
        // Counted as inflated, whatever the entry's header claims.
        if (written > limits.entryBytes || m_extracted > limits.totalBytes || (declared >= 0 && written > declared) ||
            (limit >= 0 && written > limit)) {
            setError(error, ZIP_ER_INCONS, source, QStringLiteral("İzin verilenden büyük kayıt: ") + name);
            if (error) error->unsafe = true;
            ok = false;
            break;
        }
        const char* p = buffer.constData();
        zip_int64_t left = n;
        while (left > 0) {
            const ssize_t w = ::write(fd, p, size_t(left));
            if (w < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                setError(error, err, source, QString::fromLocal8Bit(strerror(err)) + QStringLiteral(": ") + target);
                ok = false;
                break;
            }
            p += w;
            left -= w;
        }
        if (!ok) break;
    }
    zip_fclose(zf);
    if (ok && sync == Sync::Synced && ::fsync(fd) != 0) {
        const int err = errno;
        setError(error, err, source, QString::fromLocal8Bit(strerror(err)));
        ok = false;
    }
    ::close(fd);
    if (!ok) ::unlink(targetName.constData());
    return ok;
}

bool ZipReader::inflatesAsDeclared(ArchiveError* error, const std::function<void(double)>& progress)
{
    const char* source = "CGUnZipFiles::Unzip";
    auto* za = static_cast<zip_t*>(m_zip);
    if (!za) {
        setError(error, ZIP_ER_INTERNAL, source, QStringLiteral("Arşiv açık değil"));
        return false;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    qint64 done = 0;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const QString& name = m_names[i];
        const qint64 declared = m_sizes[size_t(i)];
        const auto refuse = [&](const QString& why) {
            setError(error, ZIP_ER_INCONS, source, why);
            if (error) {
                error->unsafe = true;
                error->entry = name;
            }
            return false;
        };
        zip_file_t* zf = zip_fopen(za, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (!zf) {
            setError(error, zip_error_code_zip(zip_get_error(za)), source, name + QStringLiteral(": ") + zipErrorText(zip_get_error(za)));
            return false;
        }
        qint64 inflated = 0;
        bool ok = true;
        QString why;
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                ok = false;
                why = name + QStringLiteral(" okunamadı: ") + zipErrorText(zip_file_get_error(zf));
                break;
            }
            if (n == 0) break;
            inflated += n;
            if (declared < 0 || inflated > declared) {
                ok = false;
                why = QStringLiteral("%1 kaydı kendi bildirdiği boydan (%2 bayt) büyük açılıyor.").arg(name).arg(std::max<qint64>(declared, 0));
                break;
            }
            if (progress && m_declaredTotal > 0) progress(double(done + inflated) / double(m_declaredTotal));
        }
        zip_fclose(zf);
        if (ok && inflated != declared)
            return refuse(QStringLiteral("%1 kaydı kendi bildirdiği boydan (%2 bayt) küçük açılıyor.").arg(name).arg(declared));
        if (!ok) return refuse(why);
        done += inflated;
    }
    return true;
}

} // namespace vk
