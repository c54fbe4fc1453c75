#include "backup/Archive.h"
#include "backup/UnfinishedWork.h"
#include "platform/SafeFile.h"
#include <QDir>
#include <QScopeGuard>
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
#include <zlib.h>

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
    explicit WindowedReads(QFile& file, qint64 window = 1 << 16) : m_file(file), m_size(window) {}
    // The `count` bytes at `at`, pointing into the window (valid until the next read).
    const char* read(qint64 at, qint64 count)
    {
        if (m_at < 0 || at < m_at || at + count > m_at + m_window.size()) {
            // Near the file's end the window is shorter: enough when it holds the piece.
            m_window.clear();
            readAt(m_file, at, std::max<qint64>(count, m_size), &m_window);
            m_at = m_window.size() >= count ? at : -1;
            if (m_at < 0) return nullptr;
        }
        return m_window.constData() + (at - m_at);
    }
    bool read(qint64 at, qint64 count, QByteArray* out)
    {
        const char* p = read(at, count);
        if (!p) return false;
        *out = QByteArray(p, qsizetype(count));
        return true;
    }

private:
    QFile& m_file;
    qint64 m_size;
    QByteArray m_window;
    qint64 m_at = -1;
};

using Listed = ZipReader::Listed;

// The central directory of the archive whose bytes lie at `base`, `length` in `file`:
// its entry count, size and place, read from the end record whose comment reaches the
// archive's end and whose directory lies right before it (or before its ZIP64 record),
// as a strict reader takes it. More than one such record would let two readers see two
// archives, and is refused.
struct Directory {
    quint64 count = 0, size = 0, at = 0;
    bool oneDisk = true; // no part of it on another disk, and every entry counted on this one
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
        bool oneDisk = littleEndian(end + 4, 2) == 0 && littleEndian(end + 6, 2) == 0 && littleEndian(end + 8, 2) == entries;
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
            oneDisk = littleEndian(record.constData() + 16, 4) == 0 && littleEndian(record.constData() + 20, 4) == 0 &&
                      littleEndian(record.constData() + 24, 8) == entries;
            before = recordAt;
        }
        if (at > quint64(before) || size != quint64(before) - at) continue;
        if (++found > 1) return unreadable(QStringLiteral("iki ayrı son kaydı var"));
        *directory = Directory{entries, size, at, oneDisk};
    }
    if (found == 0) return unreadable(QStringLiteral("son kaydı yok"));
    return true;
}

// The ZIP64 values of an extra field block that stand for the fields of `fields` that are
// full (0xffffffff), in their order. False when the block lacks one of them.
bool zip64Values(const char* extra, qint64 extraLength, std::initializer_list<quint64*> fields)
{
    for (qint64 x = 0; x + 4 <= extraLength;) {
        const char* f = extra + x;
        const qint64 fieldLength = qint64(littleEndian(f + 2, 2));
        if (littleEndian(f, 2) == 1) {
            qint64 v = 4;
            for (quint64* field : fields) {
                if (*field != 0xffffffffu) continue;
                if (v + 8 > 4 + fieldLength || x + v + 8 > extraLength) return false;
                *field = littleEndian(f + v, 8);
                v += 8;
            }
            return true;
        }
        x += 4 + fieldLength;
    }
    for (const quint64* field : fields)
        if (*field == 0xffffffffu) return false;
    return true;
}

// Every entry of the archive as its central directory lists it, with where its local
// header and packed data lie, read as an extractor finds them: the directory, and each
// entry's local header, and whether that header agrees with the directory as a strict
// reader requires (name, method, time, needed version, and the checksum and sizes unless
// a data descriptor carries them). An archive whose entries reach past their directory
// is refused.
bool listEntries(QFile& file, qint64 base, qint64 length, std::vector<Listed>* entries, QString* why)
{
    const auto unreadable = [&](const QString& what) {
        *why = QStringLiteral("arşivin içindekiler dizini okunamadı (%1).").arg(what);
        return false;
    };
    Directory found;
    if (!findDirectory(file, base, length, &found, why)) return false;
    const quint64 count = found.count, directorySize = found.size, directoryAt = found.at;
    if (!found.oneDisk) return unreadable(QStringLiteral("birden çok parçalı arşiv"));
    if (directoryAt > quint64(length) || directorySize > quint64(length) - directoryAt)
        return unreadable(QStringLiteral("dizin arşivin dışında"));
    // Every directory record takes 46 bytes at least: a count the directory cannot hold is
    // refused before anything is reserved for it.
    if (count > directorySize / 46) return unreadable(QStringLiteral("dizin kaydı"));
    QByteArray directory;
    if (!readAt(file, base + qint64(directoryAt), qint64(directorySize), &directory))
        return unreadable(QStringLiteral("dizin"));
    entries->clear();
    entries->reserve(size_t(count));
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
        if (!zip64Values(h + 46 + nameLength, extraLength, {&size, &packed, &offset}))
            return unreadable(QStringLiteral("ZIP64 alanı"));
        const char* local = offset <= directoryAt ? headers.read(base + qint64(offset), 30) : nullptr;
        if (!local || memcmp(local, "PK\3\4", 4) != 0) return unreadable(QStringLiteral("yerel başlık"));
        const quint64 localVersion = littleEndian(local + 4, 2), localFlags = littleEndian(local + 6, 2);
        const quint64 localMethod = littleEndian(local + 8, 2), localTime = littleEndian(local + 10, 4);
        quint64 localCrc = littleEndian(local + 14, 4), localPacked = littleEndian(local + 18, 4),
                localSize = littleEndian(local + 22, 4);
        const qint64 localName = qint64(littleEndian(local + 26, 2)), localExtra = qint64(littleEndian(local + 28, 2));
        Listed e;
        e.localHeader = qint64(offset);
        e.data = e.localHeader + 30 + localName + localExtra;
        e.packed = qint64(std::min<quint64>(packed, quint64(length)));
        e.size = size;
        e.crc = quint32(littleEndian(h + 16, 4));
        e.method = quint16(littleEndian(h + 10, 2));
        e.flags = quint16(littleEndian(h + 8, 2));
        e.os = quint8(littleEndian(h + 4, 2) >> 8);
        e.attributes = quint32(littleEndian(h + 38, 4));
        e.rawName = QByteArray(h + 46, qsizetype(nameLength));
        const char* localRest = headers.read(base + e.localHeader + 30, localName + localExtra);
        if (!localRest || !zip64Values(localRest + localName, localExtra, {&localSize, &localPacked}))
            return unreadable(QStringLiteral("yerel başlık"));
        const bool descriptor = (localFlags & 8) != 0 && localCrc == 0 && localPacked == 0 && localSize == 0;
        e.localAgrees = localVersion <= littleEndian(h + 6, 2) && localMethod == e.method &&
                        localTime == littleEndian(h + 12, 4) &&
                        QByteArray::fromRawData(localRest, qsizetype(localName)) == e.rawName &&
                        (descriptor || (localCrc == e.crc && localPacked == packed && localSize == size));
        if (e.data + e.packed > qint64(directoryAt)) return unreadable(QStringLiteral("kayıt dizinin üstüne taşıyor"));
        entries->push_back(std::move(e));
        p = next;
    }
    if (p != directory.size()) return unreadable(QStringLiteral("dizin kaydı"));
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
    // Every file libzip makes while it writes (its own temporary file among them) is
    // owner-only from the start.
    const OwnerOnlyFiles ownerOnly;
    // The archive is written in a folder of its own made beside the target, owner-only
    // and under a fresh name, where libzip also writes its own temporary file; it is
    // renamed over the target only when it is complete. A run cut short leaves that
    // folder alone, which the record of unfinished work names for the next start.
    QByteArray workName = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() +
                                            QStringLiteral(".%1-XXXXXX").arg(::getpid()));
    if (!::mkdtemp(workName.data())) {
        const int err = errno;
        setError(error, err, "CGZipFiles::MakeZipFile", QString::fromLocal8Bit(strerror(err)) + QStringLiteral(": ") + folder);
        noteWriteFailure(err, m_path);
        return false;
    }
    const QString work = QFile::decodeName(workName);
    UnfinishedWork::made(work, UnfinishedWork::Kind::WorkFolder);
    const auto dropWork = qScopeGuard([&work] {
        QDir(work).removeRecursively();
        UnfinishedWork::finished(work);
    });
    const QByteArray tempName = QFile::encodeName(QDir(work).filePath(target.fileName()));
    const QString temp = QFile::decodeName(tempName);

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
        return false;
    }
    // Owner-only, read back when asked, on the disk, then in place in one step.
    ::chmod(tempName.constData(), 0600);
    if (verify && !verify(temp, error)) return false;
    if (!syncFile(tempName) || ::rename(tempName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int err = errno;
        setError(error, err, "CGZipFiles::MakeZipFile", QString::fromLocal8Bit(strerror(err)));
        noteWriteFailure(err, m_path);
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
    const qsizetype index = outer.m_index.value(name, -1);
    if (!outer.m_zip || index < 0 || size_t(index) >= outer.m_listed.size()) {
        setError(error, ZIP_ER_NOENT, source, QStringLiteral("Arşivde olmayan kayıt: ") + name);
        return false;
    }
    // Read in place, an archive inside another is as cheap to check as one on disk;
    // a packed one would have to be inflated first.
    const Listed& entry = outer.m_listed[size_t(index)];
    if (entry.method != ZIP_CM_STORE || (entry.flags & 1) != 0 || qint64(entry.size) != entry.packed) {
        setError(error, ZIP_ER_INCONS, source, name + QStringLiteral(" bu programın yazdığı biçimde değil (sıkıştırılmış iç arşiv)"));
        if (error) error->unsafe = true;
        return false;
    }
    m_path = outer.m_path + QLatin1Char('/') + name;
    m_label = name + QStringLiteral(" arşivinde");
    // Stored as it is, its bytes lie in the outer archive's file where its entry's data begins.
    m_file = outer.m_file;
    m_base = outer.m_base + entry.data;
    m_bytes = entry.packed;
    if (!entriesWithin(maxEntries, error) || !entriesApart(error)) return false;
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
    m_layoutWhy.clear();
    m_listed.clear();
    if (m_bytes < 0 || !m_file || !listEntries(*m_file, m_base, m_bytes, &m_listed, &m_layoutWhy)) {
        if (m_layoutWhy.isEmpty()) m_layoutWhy = QStringLiteral("arşiv baştan sona okunamadı.");
        m_listed.clear();
        return true;
    }
    std::vector<size_t> order(m_listed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return m_listed[a].localHeader != m_listed[b].localHeader ? m_listed[a].localHeader < m_listed[b].localHeader : a < b;
    });
    for (size_t k = 1; k < order.size(); ++k) {
        const Listed& before = m_listed[order[k - 1]];
        const Listed& here = m_listed[order[k]];
        if (here.localHeader >= before.data + before.packed) continue;
        setError(error, ZIP_ER_INCONS, "CGUnZipFiles::Unzip",
                 QStringLiteral("%1 ve %2 kayıtları %3 aynı baytları paylaşıyor; bu programın yazdığı bir yedekte "
                                "her kaydın verisi ayrı durur.")
                     .arg(QString::fromUtf8(before.rawName), QString::fromUtf8(here.rawName), m_label));
        if (error) {
            error->unsafe = true;
            error->entry = QString::fromUtf8(here.rawName);
        }
        return false;
    }
    // Each local header says what the directory says of its entry (its bytes apart first:
    // two entries at one header are named as such).
    for (const Listed& e : m_listed)
        if (!e.localAgrees) {
            m_layoutWhy = QStringLiteral("arşivin içindekiler dizini okunamadı (yerel başlık dizinle uyuşmuyor: %1).")
                              .arg(QString::fromUtf8(e.rawName));
            break;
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
    // The entries are those of the archive's own directory and local headers (read in
    // entriesApart); an archive opened from a file is read by libzip as well, which
    // must find the same entries with the same packed sizes.
    if (!m_layoutWhy.isEmpty()) return refuse(m_layoutWhy);
    const size_t count = m_listed.size();
    if (za && zip_get_num_entries(za, 0) != zip_int64_t(count))
        return refuse(QStringLiteral("arşivin içindekiler dizini iki türlü okunabiliyor."));
    // Packed against declared size, entry by entry and over the whole archive: a run of
    // zeros dressed as a database or a photo packs far tighter than any real one.
    const auto packsTooTight = [&](qint64 declared, qint64 packed) {
        return declared > limits.ratioFloorBytes && declared / std::max<qint64>(packed, 1) >= limits.packRatio;
    };
    QSet<QString> seen;
    seen.reserve(qsizetype(count));
    m_names.reserve(qsizetype(count));
    m_index.reserve(qsizetype(count));
    m_sizes.reserve(count);
    qint64 total = 0;
    qint64 packedTotal = 0;
    for (size_t i = 0; i < count; ++i) {
        const Listed& e = m_listed[i];
        QString name;
        if (za) {
            zip_stat_t st;
            if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
                !(st.valid & ZIP_STAT_COMP_SIZE)) {
                setError(error, ZIP_ER_INCONS, source, QStringLiteral("Okunamayan kayıt"));
                return false;
            }
            if (qint64(st.comp_size) != e.packed) return refuse(QStringLiteral("arşivin içindekiler dizini iki türlü okunabiliyor."));
            name = QString::fromUtf8(st.name);
        } else {
            // Read in place, a name is taken as this program writes its names: UTF-8.
            name = QString::fromUtf8(e.rawName);
            if (name.toUtf8() != e.rawName)
                return refuse(QStringLiteral("Adı okunamayan kayıt (UTF-8 değil) %1").arg(m_label), name);
        }
        if (!isBareName(name)) return refuse(QStringLiteral("Klasör ya da yol içeren kayıt: ") + name, name);
        if (e.os == ZIP_OPSYS_UNIX) {
            // No file-type bits (as Python's zipfile writes its entries) is a plain file, as
            // unzip takes it; a link, a folder, a device or a pipe is refused.
            const mode_t mode = mode_t(e.attributes >> 16);
            if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return refuse(QStringLiteral("Dosya olmayan kayıt: ") + name, name);
        }
        // One name to a restore whatever its letter case or Unicode form (NFC or NFD).
        const QString folded = foldedName(name);
        if (seen.contains(folded)) return refuse(QStringLiteral("İki kez yer alan kayıt: ") + name, name);
        seen.insert(folded);
        // Sizes are unsigned 64-bit numbers: one past the limit (up to 2^64 - 1) is refused
        // before it is taken as a signed one.
        if (e.size > quint64(limits.entryBytes) || e.packed > limits.totalBytes)
            return refuse(QStringLiteral("İzin verilenden büyük kayıt: ") + name, name);
        const qint64 size = qint64(e.size);
        total += size;
        packedTotal += e.packed;
        if (total > limits.totalBytes) return refuse(QStringLiteral("İzin verilenden büyük kayıt: ") + name, name);
        if (packsTooTight(size, e.packed))
            return refuse(QStringLiteral("%1 açıldığında sıkıştırılmış boyunun %2 katı tutacak; gerçek bir veritabanı "
                                         "ya da fotoğraf bu kadar sıkışmaz.")
                              .arg(name)
                              .arg(size / std::max<qint64>(e.packed, 1)),
                          name);
        m_index.insert(name, m_names.size());
        m_names << name;
        m_sizes.push_back(size);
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
    if (!m_file || m_listed.size() != size_t(m_names.size())) {
        setError(error, ZIP_ER_INTERNAL, source, QStringLiteral("Arşiv açık değil"));
        return false;
    }
    // In the order the entries lie in the file, so that the file is read once from end
    // to end through one buffer, whatever order the directory lists them in.
    std::vector<size_t> order(m_listed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_listed[a].data < m_listed[b].data; });
    constexpr qint64 piece = 1 << 18;
    WindowedReads reads(*m_file, qint64(1) << 20);
    QByteArray out(1 << 16, Qt::Uninitialized);
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        setError(error, ZIP_ER_MEMORY, source, QStringLiteral("Bellek yetmedi"));
        return false;
    }
    const auto endInflate = qScopeGuard([&z] { inflateEnd(&z); });
    qint64 done = 0;
    for (const size_t i : order) {
        const Listed& e = m_listed[i];
        const QString& name = m_names[qsizetype(i)];
        const qint64 declared = m_sizes[i];
        const auto refuse = [&](const QString& why) {
            setError(error, ZIP_ER_INCONS, source, why);
            if (error) {
                error->unsafe = true;
                error->entry = name;
            }
            return false;
        };
        const auto larger = [&] {
            return refuse(QStringLiteral("%1 kaydı kendi bildirdiği boydan (%2 bayt) büyük açılıyor.").arg(name).arg(declared));
        };
        if (e.flags & 1) return refuse(name + QStringLiteral(" şifrelenmiş; bu programın yedeklerinde şifreli kayıt olmaz."));
        if (e.method != ZIP_CM_STORE && e.method != ZIP_CM_DEFLATE)
            return refuse(name + QStringLiteral(" bu programın kullanmadığı bir yöntemle sıkıştırılmış (%1).").arg(e.method));
        if (e.method == ZIP_CM_STORE && e.packed > declared) return larger();
        if (e.method == ZIP_CM_DEFLATE && inflateReset(&z) != Z_OK) return refuse(name + QStringLiteral(" açılamadı."));
        uLong crc = crc32(0, nullptr, 0);
        qint64 inflated = 0;
        bool ended = e.method == ZIP_CM_STORE;
        for (qint64 at = 0; at < e.packed;) {
            const qint64 n = std::min(piece, e.packed - at);
            const char* bytes = reads.read(m_base + e.data + at, n);
            if (!bytes) return refuse(name + QStringLiteral(" okunamadı: arşiv beklenenden kısa."));
            at += n;
            if (e.method == ZIP_CM_STORE) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes), uInt(n));
                inflated += n;
            } else {
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
                z.avail_in = uInt(n);
                while (!ended) {
                    z.next_out = reinterpret_cast<Bytef*>(out.data());
                    z.avail_out = uInt(out.size());
                    const int rc = inflate(&z, Z_NO_FLUSH);
                    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                        return refuse(name + QStringLiteral(" okunamadı: sıkıştırılmış verisi bozuk."));
                    const qint64 got = out.size() - qint64(z.avail_out);
                    inflated += got;
                    if (inflated > declared) return larger();
                    crc = crc32(crc, reinterpret_cast<const Bytef*>(out.constData()), uInt(got));
                    ended = rc == Z_STREAM_END;
                    // Wants the next piece, or can go no further with what it has.
                    if ((z.avail_in == 0 && z.avail_out != 0) || (rc == Z_BUF_ERROR && got == 0)) break;
                }
            }
            if (progress && m_declaredTotal > 0) progress(double(done + inflated) / double(m_declaredTotal));
        }
        if (!ended) return refuse(name + QStringLiteral(" okunamadı: sıkıştırılmış verisi yarım."));
        if (inflated != declared)
            return refuse(QStringLiteral("%1 kaydı kendi bildirdiği boydan (%2 bayt) küçük açılıyor.").arg(name).arg(declared));
        if (quint32(crc) != e.crc) return refuse(name + QStringLiteral(" okunamadı: sağlama toplamı tutmuyor (CRC)."));
        done += inflated;
    }
    return true;
}

} // namespace vk
