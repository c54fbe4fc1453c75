/*
 * Ties file changes to a database commit. A stage call leaves a hidden file beside the target,
 * record() lists the hidden names in a table inside the caller's transaction, and apply() then
 * renames or unlinks them. The order must be stage, record, commit, apply, because the committed
 * names are what tells a later start which changes to finish. discard() goes the other way, and
 * the destructor calls it when neither it nor apply() has run. After a crash,
 * finishInterruptedChanges() compares the hidden names on disk with the table.
 */
#include "platform/FileChanges.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <unistd.h>

namespace vk {

namespace {

// The staged names of the committing transactions.
const QString kTable = QStringLiteral("dosyaasama");
// Both kind words are also spelled out in stagedPattern(); change them together, or recovery skips
// the staged files.
const QString kNew = QStringLiteral("yeni");
const QString kRemoval = QStringLiteral("sil");

// ".<target name>.<16 hex digits>.<yeni|sil>" beside the target.
QString stagedName(const QString& target, const QString& kind)
{
    // Staging in the target's own folder keeps the later rename within one directory. With the
    // token 00000000000000ff, /d/a.jpg is staged as /d/.a.jpg.00000000000000ff.yeni; the zero
    // padding supplies the 16 digits the pattern demands.
    const QFileInfo info(target);
    const QString token = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + token + QLatin1Char('.') + kind;
}

const QRegularExpression& stagedPattern()
{
    // The first group is greedy but the tail is fixed, so dots in the target survive: .a.b.jpg.<16
    // digits>.sil yields a.b.jpg.
    static const QRegularExpression re(QStringLiteral("^\\.(.+)\\.[0-9a-f]{16}\\.(yeni|sil)$"));
    return re;
}

// The temporary file of a whole-file write (writeFileWhole).
const QRegularExpression& tempPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\..+\\.[0-9a-f]{1,12}\\.tmp$"));
    return re;
}

// A file that is already gone counts as removed, so a removal can be repeated after a crash.
bool removeFile(const QString& path) { return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT; }

bool ensureTable(Database& db)
{
    return db.exec(QStringLiteral("create table if not exists ") + kTable +
                   QStringLiteral(" (dosya text primary key not null)"));
}

} // namespace

FileChanges::~FileChanges()
{
    if (!m_done) discard();
}

bool FileChanges::stageBytes(const QString& target, const QByteArray& bytes)
{
    const QString staged = stagedName(target, kNew);
    if (!writeNewFile(staged, bytes, &m_failure)) return false;
    m_changes.push_back({staged, target, false});
    return true;
}

bool FileChanges::stageCopy(const QString& target, const QString& source)
{
    const QString staged = stagedName(target, kNew);
    if (!copyToNewFile(source, staged, &m_failure)) return false;
    m_changes.push_back({staged, target, false});
    return true;
}

bool FileChanges::stageRemoval(const QString& target)
{
    if (!QFileInfo::exists(target)) return true;
    const QString staged = stagedName(target, kRemoval);
    // The target leaves its name here, before the commit; moving it aside instead of deleting it
    // is what lets discard() bring it back.
    if (!renameSynced(target, staged, &m_failure)) return false;
    m_changes.push_back({staged, target, true});
    return true;
}

bool FileChanges::record()
{
    // On false some names may already be inserted, so the caller must roll back rather than commit
    // a partial list.
    if (m_changes.empty()) return true;
    if (!ensureTable(m_db)) return false;
    for (const Change& c : m_changes)
        if (!m_db.exec(QStringLiteral("insert into ") + kTable + QStringLiteral(" (dosya) values (?)"),
                       {QFileInfo(c.staged).fileName()}))
            return false;
    return true;
}

bool FileChanges::apply()
{
    m_done = true;
    bool ok = true;
    QSet<QString> folders;
    QVariantList finished;
    for (const Change& c : m_changes) {
        // A removal only has its set-aside file left to unlink. A failure does not stop the loop,
        // and its record stays in the table for the next start.
        const bool done = c.removal ? removeFile(c.staged) : renameSynced(c.staged, c.target, &m_failure);
        if (done) finished << QFileInfo(c.staged).fileName();
        ok = ok && done;
        folders.insert(QFileInfo(c.target).absolutePath());
    }
    // Must come before the records are deleted. If an unlink were lost in a crash after its record
    // had gone, recovery would take the removal for uncommitted and bring the file back.
    for (const QString& folder : folders) syncFolder(folder);
    // The records of what is in place are no longer needed; one left behind (a full
    // disk refused the delete) names a file that no longer exists and is harmless.
    if (!finished.isEmpty()) {
        Transaction t(m_db);
        for (const QVariant& name : finished)
            m_db.exec(QStringLiteral("delete from ") + kTable + QStringLiteral(" where dosya=?"), {name});
        t.commit();
    }
    m_changes.clear();
    return ok;
}

void FileChanges::discard()
{
    m_done = true;
    // Undoes the latest change first. Where a removed target exists again, the set-aside copy is
    // dropped instead of overwriting the newer file.
    for (auto it = m_changes.rbegin(); it != m_changes.rend(); ++it) {
        if (!it->removal) removeFile(it->staged);
        else if (QFileInfo::exists(it->target)) removeFile(it->staged);
        else renameSynced(it->staged, it->target);
    }
    m_changes.clear();
}

void FileChanges::finishInterruptedChanges(Database& db, const QStringList& folders)
{
    // Without the table nothing was committed, so the set stays empty and the staged files found
    // below are undone.
    QSet<QString> committed;
    const bool hasTable = db.hasTable(kTable);
    if (hasTable) {
        const ResultSet rs = db.query(QStringLiteral("select dosya from ") + kTable);
        for (int i = 0; i < rs.count(); ++i) committed.insert(rs.at(i, 0).toString());
    }
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists()) continue;
        // Staged names begin with a dot, so they are listed only with QDir::Hidden. The list is
        // complete before the first rename, and subfolders are not searched.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            const QString path = dir.filePath(name);
            if (tempPattern().match(name).hasMatch()) {
                removeFile(path);
                continue;
            }
            const QRegularExpressionMatch m = stagedPattern().match(name);
            if (!m.hasMatch()) continue;
            const QString target = dir.filePath(m.captured(1));
            const bool removal = m.captured(2) == kRemoval;
            if (committed.contains(name)) {
                if (removal) removeFile(path);
                else renameSynced(path, target);
            } else {
                // The transaction never committed: the old file stays or comes back.
                if (!removal || QFileInfo::exists(target)) removeFile(path);
                else renameSynced(path, target);
            }
        }
        // As in apply(), the folder is synced before the records that justify its changes are
        // deleted.
        syncFolder(folder);
    }
    // Every change is finished now: the records have served.
    if (hasTable && !committed.isEmpty()) db.exec(QStringLiteral("delete from ") + kTable);
}

void FileChanges::finishInterruptedChanges(Database& db)
{
    finishInterruptedChanges(db, {Paths::dataDir(), Paths::fotoDir()});
}

} // namespace vk
