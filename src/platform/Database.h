#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDate>
#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vk {

// A buffered result: every row of a SELECT is read at once, so the row count is
// exact and the rows stay readable after the statement is finished. Values are
// reached by column name (case-insensitive) on the current row, or by index.
// A closed result (a failed statement, an action statement) has no rows.
class ResultSet {
public:
    struct Data; // the buffered rows (opaque)

    ResultSet() = default;

    bool isOpen() const { return d != nullptr; }
    void close() { d.reset(); }

    int count() const;                 // rows, after the filter
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const; // -1 when missing

    // Cursor moves; loops run by count() or by eof().
    void moveFirst();
    void moveNext();
    void move(int row);
    bool eof() const;
    int position() const;

    QVariant value(const QString& column) const; // on the current row
    QVariant value(int column) const;
    QString text(const QString& column) const;   // NULL gives ""
    qint64 integer(const QString& column) const;   // NULL or text gives 0
    bool flag(const QString& column) const;

    QVariant at(int row, int column) const;      // row index after the filter
    QVariant at(int row, const QString& column) const { return at(row, columnIndex(column)); }
    // Changes a buffered value (after the same change was written to the database).
    void setAt(int row, int column, const QVariant& value);

    // A simple filter: one or more "column op value" joined by AND, where op is
    // =, <>, <, >, <= or >= and value is true, false, a number, 'text' or #m/d/yyyy#.
    // Text compares in Turkish order, case-insensitively. False on a malformed expression.
    bool setFilter(const QString& expression);
    // One row of the result, read by column index.
    class Row {
    public:
        QVariant operator[](size_t column) const;
    private:
        friend class ResultSet;
        Row(const ResultSet::Data* d, int source) : m_d(d), m_source(source) {}
        const ResultSet::Data* m_d;
        int m_source;
    };
    // A filter by any test of a row's values (indexed by column); replaces the previous filter.
    void setRowFilter(const std::function<bool(const Row& row)>& keep);
    void clearFilter();

private:
    friend class Database;
    std::shared_ptr<Data> d;
};

// One SQLite connection with the Turkish collation TR_CI, the Turkish LIKE and the
// rewrite of Jet date literals. Every statement takes '?' parameters bound by value.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (and with `create`, creates) the database file. Null on failure, with the reason.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr, bool create = true);

    ResultSet query(const QString& sql, const QVariantList& params = {});
    bool exec(const QString& sql, const QVariantList& params = {});
    bool execScript(const QString& sql); // several statements, no parameters
    // The first column of the first row, or an invalid value.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    qint64 lastInsertId() const;
    int changes() const;
    QString lastError() const { return m_lastError; }
    // True when the latest statement that failed was refused because the database
    // file cannot be written (its or its folder's permissions, a read-only disk).
    // Kept through later successes, such as the rollback after the failure.
    bool lastFailureWasReadOnly() const { return m_failedReadOnly; }
    // True when the latest statement that failed found no room left on the disk.
    // Kept through the rollback that follows; a later commit clears it.
    bool lastFailureWasDiskFull() const { return m_failedDiskFull; }
    QString path() const { return m_path; }

    // Transactions nest: the outermost is a real transaction, inner ones savepoints.
    bool begin();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_depth > 0; }

    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);

    sqlite3* handle() const { return m_db; }

    // Rewrites #m/d/yyyy# and #m/d/yyyy hh:mm# outside quoted text into the stored date text.
    static QString rewriteJetDates(const QString& sql);

    // Prepared statements kept for reuse (by their text), at most this many.
    static constexpr int kStatementCacheSize = 64;
    int cachedStatements() const;

private:
    Database();
    bool prepareAndBind(const QString& sql, const QVariantList& params, ::sqlite3_stmt** stmt);
    // A statement that ran to its end goes back to the cache, reset; one that failed is finalized.
    void release(const QString& sql, ::sqlite3_stmt* stmt, bool ok);
    void setError(const QString& where);

    struct StatementCache;
    std::unique_ptr<StatementCache> m_cache;
    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_lastError;
    int m_depth = 0;
    bool m_failedReadOnly = false;
    bool m_failedDiskFull = false;
    void noteFailureCause();
};

// Commits on commit(), rolls back when destroyed without it.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db), m_ok(db.begin()) {}
    ~Transaction() { if (m_ok && !m_done) m_db.rollback(); }
    bool ok() const { return m_ok; }
    bool commit() { if (!m_ok || m_done) return false; m_done = true; return m_db.commit(); }
    void rollback() { if (m_ok && !m_done) { m_done = true; m_db.rollback(); } }
private:
    Database& m_db;
    bool m_ok;
    bool m_done = false;
};

// Stored date text: "YYYY-MM-DD HH:MM:SS" (a date alone ends in 00:00:00).
QString dbDate(const QDate& d);
QString dbDateTime(const QDateTime& dt);
QDateTime parseDbDateTime(const QVariant& v); // invalid for NULL or unreadable text
QDate parseDbDate(const QVariant& v);

} // namespace vk
