/*
 * Gives a SQLite connection Turkish text rules by registering callbacks that unpack SQLite values,
 * hand them to the case, LIKE, ordering and number helpers, and set the result.
 * installSqlFunctions has to run on a connection before its SQL uses these names. A NULL argument
 * gives NULL, except as the ESCAPE character, which is refused because it is not one character
 * long.
 */
#include "platform/SqlFunctions.h"
#include "platform/TurkishText.h"
#include "platform/Val.h"
#include <sqlite3.h>
#include <QString>

namespace vk {

namespace {
int collateTrCi(void*, int aLen, const void* a, int bLen, const void* b)
{
    return trCompareUtf8(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// sqlite3_value_text has to come before sqlite3_value_bytes: it converts the value to UTF-8, and
// the byte count is then that of the converted text.
QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// SQLite passes `text LIKE pattern` as like(pattern, text), so argv[0] is the pattern.
void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc = QLatin1Char('\\');
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    // The pattern is usually the same for every row: keep its folded form.
    const QString text = trLower(argText(argv[1]));
    // SQLite keeps this data only for an argument that is constant in the statement; for a pattern
    // that varies by row it is null and the pattern is folded again.
    if (auto* folded = static_cast<QString*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, likeMatchFolded(*folded, text, esc) ? 1 : 0);
        return;
    }
    auto* folded = new QString(trLower(argText(argv[0])));
    sqlite3_result_int(ctx, likeMatchFolded(*folded, text, esc) ? 1 : 0);
    // This has to come last: SQLite takes ownership of folded here and may delete it at once.
    sqlite3_set_auxdata(ctx, 0, folded, [](void* p) { delete static_cast<QString*>(p); });
}

void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QByteArray u = trUpper(argText(argv[0])).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes before u goes out of scope.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QByteArray u = trLower(argText(argv[0])).toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// val(x): the number at the start of a text as VB's Val reads it.
void valFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) { sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return; }
    if (t == SQLITE_FLOAT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const ValNumber n = Val(argText(argv[0]));
    // "12 kg" gives the integer 12, "1.5" the real 1.5.
    if (n.whole) sqlite3_result_int64(ctx, n.integer);
    else sqlite3_result_double(ctx, n.real);
}
} // namespace

void installSqlFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "TR_CI", SQLITE_UTF8, nullptr, collateTrCi, nullptr);
    const int fl = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Using SQLite's own name and argument counts replaces the built-in LIKE operator on this
    // connection.
    sqlite3_create_function_v2(db, "like", 2, fl, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, fl, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tr_upper", 1, fl, nullptr, upperFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tr_lower", 1, fl, nullptr, lowerFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "val", 1, fl, nullptr, valFunc, nullptr, nullptr, nullptr);
}

} // namespace vk
