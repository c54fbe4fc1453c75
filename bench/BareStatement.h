#pragma once
#include <benchmark/benchmark.h>
#include <QFile>
#include <QString>
#include <sqlite3.h>
#include "LibraryGenerator.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/SqlFunctions.h"

namespace vk::bench {

// A statement on the bare SQLite C API, the baseline to set the program's figures against
// in the same run: its own connection to the benchmark library with the same collation,
// functions and cache settings, prepared once, bound, stepped through every row (each column read as
// the buffered result reads it) and reset.
class BareStatement {
public:
    explicit BareStatement(const QString& sql)
    {
        benchLibrary();
        const QByteArray path = QFile::encodeName(Paths::databaseFile());
        sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        installSqlFunctions(m_db);
        // The program connection's page cache and memory-mapped reads.
        sqlite3_exec(m_db, "PRAGMA cache_size=-32768; PRAGMA mmap_size=268435456;", nullptr, nullptr, nullptr);
        const QByteArray text = Database::rewriteJetDates(sql).toUtf8();
        sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_st, nullptr);
    }
    ~BareStatement()
    {
        sqlite3_finalize(m_st);
        sqlite3_close_v2(m_db);
    }
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;

    int run() { return stepAll(); }
    int run(const QString& text)
    {
        const QByteArray b = text.toUtf8();
        sqlite3_bind_text(m_st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return stepAll();
    }
    int run(qint64 number)
    {
        sqlite3_bind_int64(m_st, 1, number);
        return stepAll();
    }

private:
    int stepAll()
    {
        int rows = 0;
        const int cols = sqlite3_column_count(m_st);
        while (sqlite3_step(m_st) == SQLITE_ROW) {
            for (int c = 0; c < cols; ++c) benchmark::DoNotOptimize(sqlite3_column_text(m_st, c));
            ++rows;
        }
        sqlite3_reset(m_st);
        return rows;
    }
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

} // namespace vk::bench
