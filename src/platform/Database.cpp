#include "platform/Database.h"
#include "platform/ResultBuffer.h"
#include "platform/SqlFunctions.h"
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>

namespace vk {

namespace {
// SQLite keeps a count of the memory it holds under one lock that every allocation of
// every connection takes, so connections reading side by side wait on each other there.
// The program reads no such count: it is off, set as the program loads, before anything
// starts SQLite.
[[maybe_unused]] const int memoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

// The connection: opening, statements with bound values, transactions, schema probes.

// Statements are prepared once and kept by their text: a lookup run again is only
// reset and bound. A statement in use is out of the cache, so a statement run while
// another is stepping gets its own. The least recently used one goes first.
struct Database::StatementCache {
    struct Entry {
        QString sql;
        sqlite3_stmt* stmt;
    };
    std::vector<Entry> entries; // most recently used last

    sqlite3_stmt* take(const QString& sql)
    {
        for (auto it = entries.end(); it != entries.begin();) {
            --it;
            if (it->sql == sql) {
                sqlite3_stmt* st = it->stmt;
                entries.erase(it);
                return st;
            }
        }
        return nullptr;
    }
    void give(const QString& sql, sqlite3_stmt* st)
    {
        if (int(entries.size()) >= kStatementCacheSize) {
            sqlite3_finalize(entries.front().stmt);
            entries.erase(entries.begin());
        }
        entries.push_back({sql, st});
    }
    void clear()
    {
        for (const Entry& e : entries) sqlite3_finalize(e.stmt);
        entries.clear();
    }
};

Database::Database() : m_cache(std::make_unique<StatementCache>()) {}

Database::~Database()
{
    m_cache->clear();
    if (m_db) sqlite3_close_v2(m_db);
}

int Database::cachedStatements() const { return int(m_cache->entries.size()); }

void Database::release(const QString& sql, sqlite3_stmt* stmt, bool ok)
{
    if (!stmt) return;
    if (!ok) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_cache->give(sql, stmt);
}

std::unique_ptr<Database> Database::open(const QString& path, QString* error, bool create)
{
    std::unique_ptr<Database> db(new Database);
    db->m_path = path;
    const bool existed = QFileInfo::exists(path);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const QByteArray p = path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &db->m_db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = db->m_db ? QString::fromUtf8(sqlite3_errmsg(db->m_db)) : QStringLiteral("sqlite3_open_v2");
        return nullptr;
    }
    if (!existed) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3_extended_result_codes(db->m_db, 1);
    sqlite3_busy_timeout(db->m_db, 5000);
    installSqlFunctions(db->m_db);
    // The first statement reads the header: a file that is not SQLite (an old Access file) fails here.
    // A larger page cache and memory-mapped reads keep long lists fast.
    if (!db->execScript(QStringLiteral("PRAGMA foreign_keys=ON; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456;"))) {
        if (error) *error = db->m_lastError;
        return nullptr;
    }
    return db;
}

void Database::setError(const QString& where)
{
    m_lastError = where + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    noteFailureCause();
}

void Database::noteFailureCause()
{
    const int code = sqlite3_extended_errcode(m_db) & 0xff;
    m_failedReadOnly = code == SQLITE_READONLY;
    // SQLite says SQLITE_FULL for a write that found no room; a sync or a truncation
    // that failed for it comes as an I/O error carrying the system's error number.
    const int system = sqlite3_system_errno(m_db);
    m_failedDiskFull = code == SQLITE_FULL || (code == SQLITE_IOERR && (system == ENOSPC || system == EDQUOT));
}

bool Database::prepareAndBind(const QString& sql, const QVariantList& params, sqlite3_stmt** stmt)
{
    *stmt = m_cache->take(sql);
    if (!*stmt) {
        const QByteArray text = rewriteJetDates(sql).toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
            SQLITE_OK) {
            setError(QStringLiteral("prepare"));
            return false;
        }
    }
    if (!*stmt) { // empty statement
        m_lastError = QStringLiteral("empty statement");
        return false;
    }
    const int expected = sqlite3_bind_parameter_count(*stmt);
    if (expected != params.size()) {
        m_lastError = QStringLiteral("parameter count %1, values %2").arg(expected).arg(params.size());
        release(sql, *stmt, true); // the statement itself is sound: keep it
        *stmt = nullptr;
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc = SQLITE_OK;
        const int n = i + 1;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(*stmt, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(*stmt, n, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::UChar: rc = sqlite3_bind_int64(*stmt, n, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(*stmt, n, v.toDouble()); break;
            case QMetaType::QDate: {
                const QByteArray s = dbDate(v.toDate()).toUtf8();
                rc = sqlite3_bind_text(*stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QByteArray s = dbDateTime(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(*stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(*stmt, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(*stmt, n, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("bind"));
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
            return false;
        }
    }
    return true;
}

ResultSet Database::query(const QString& sql, const QVariantList& params)
{
    ResultSet rs;
    sqlite3_stmt* st = nullptr;
    if (!prepareAndBind(sql, params, &st)) return rs;
    auto data = std::make_shared<ResultSet::Data>();
    const int cols = sqlite3_column_count(st);
    for (int i = 0; i < cols; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, i));
        data->columns << name;
        const QString key = name.toLower();
        if (!data->index.contains(key)) data->index.insert(key, i);
    }
    data->ncols = cols;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < cols; ++i) appendCell(*data, st, i);
        ++data->nrows;
    }
    if (rc != SQLITE_DONE) {
        setError(QStringLiteral("step"));
        release(sql, st, false);
        return rs;
    }
    release(sql, st, true);
    m_lastError.clear();
    if (cols == 0) return rs; // an action statement leaves no result
    rs.d = std::move(data);
    return rs;
}

bool Database::exec(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* st = nullptr;
    if (!prepareAndBind(sql, params, &st)) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) {
        setError(QStringLiteral("step"));
        release(sql, st, false);
        return false;
    }
    release(sql, st, true);
    m_lastError.clear();
    return true;
}

bool Database::execScript(const QString& sql)
{
    char* err = nullptr;
    const QByteArray text = rewriteJetDates(sql).toUtf8();
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        m_lastError = QStringLiteral("exec: ") + QString::fromUtf8(err ? err : "?");
        noteFailureCause();
        sqlite3_free(err);
        return false;
    }
    m_lastError.clear();
    return true;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    ResultSet rs = query(sql, params);
    if (!rs.isOpen() || rs.count() == 0) return {};
    return rs.at(0, 0);
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }
int Database::changes() const { return sqlite3_changes(m_db); }

bool Database::begin()
{
    const bool ok = m_depth == 0 ? execScript(QStringLiteral("BEGIN IMMEDIATE"))
                                 : execScript(QStringLiteral("SAVEPOINT vk_sp%1").arg(m_depth));
    if (ok) ++m_depth;
    return ok;
}

bool Database::commit()
{
    if (m_depth <= 0) return false;
    const bool ok = m_depth == 1 ? execScript(QStringLiteral("COMMIT"))
                                 : execScript(QStringLiteral("RELEASE vk_sp%1").arg(m_depth - 1));
    if (ok) {
        --m_depth;
        if (m_depth == 0) m_failedDiskFull = false;
    } else {
        // The rollback that follows says nothing of why the commit failed: the commit's own
        // error stays the last error.
        const QString cause = m_lastError;
        rollback();
        m_lastError = cause;
    }
    return ok;
}

bool Database::rollback()
{
    if (m_depth <= 0) return false;
    // The rollback follows a failure: its own outcome does not change the failure's cause.
    const bool readOnly = m_failedReadOnly, diskFull = m_failedDiskFull;
    const QScopeGuard keepCause([&] {
        m_failedReadOnly = readOnly;
        m_failedDiskFull = diskFull;
    });
    bool ok;
    if (m_depth == 1) {
        ok = execScript(QStringLiteral("ROLLBACK"));
        if (!ok && sqlite3_get_autocommit(m_db)) ok = true; // already rolled back by SQLite
    } else {
        ok = execScript(QStringLiteral("ROLLBACK TO vk_sp%1; RELEASE vk_sp%1").arg(m_depth - 1));
    }
    --m_depth;
    return ok;
}

bool Database::hasTable(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                  {table}).toLongLong() > 0;
}

bool Database::hasColumn(const QString& table, const QString& column)
{
    ResultSet rs = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    for (int i = 0; i < rs.count(); ++i)
        if (rs.at(i, 0).toString().compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace vk
