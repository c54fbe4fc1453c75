#include "platform/Database.h"
#include "platform/TurkishText.h"
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace vk {

// ---------------------------------------------------------------- dates

QString dbDate(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

QString dbDateTime(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDateTime parseDbDateTime(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QDate parseDbDate(const QVariant& v) { return parseDbDateTime(v).date(); }

QString Database::rewriteJetDates(const QString& sql)
{
    static const QRegularExpression lit(
        QStringLiteral("\\G#\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*#"));
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c == QLatin1Char('#')) {
            const auto m = lit.match(sql, i);
            if (m.hasMatch()) {
                const QDate d(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
                const QTime t(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                              m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                              m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
                if (d.isValid() && t.isValid()) {
                    out += QLatin1Char('\'') + dbDateTime(QDateTime(d, t)) + QLatin1Char('\'');
                    i = m.capturedEnd(0) - 1;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------- result

// Rows are kept compactly: one small cell per value and byte blocks for the texts,
// so a list of a hundred thousand rows costs no allocation per value. Both grow in
// fixed blocks, never by moving what is stored. Values become QVariants only when read.
struct ResultSet::Data {
    // Trivial on purpose: a block of cells is allocated without touching it, and every
    // cell is written before it is read.
    struct Cell {
        qint64 number;          // integer value, double bits, or text block << 32 | offset
        quint32 length;         // text or blob length
        quint8 type;            // 0 null, 1 integer, 2 double, 3 text, 4 blob, 5 boxed
    };
    QStringList columns;
    QHash<QString, int> index;              // lower-case column name -> column
    int ncols = 0;
    int nrows = 0;
    static constexpr size_t kCellBlock = 1u << 15;   // cells per block
    static constexpr qsizetype kTextBlock = 1 << 20; // largest text block (a longer text gets its own)
    std::vector<std::unique_ptr<Cell[]>> cellBlocks; // row-major, nrows × ncols cells
    size_t cellCount = 0;
    std::vector<QByteArray> texts;                   // UTF-8 texts and blobs

    Cell& cell(size_t i) { return cellBlocks[i / kCellBlock][i % kCellBlock]; }
    const Cell& cell(size_t i) const { return cellBlocks[i / kCellBlock][i % kCellBlock]; }
    void append(const Cell& c)
    {
        if (cellCount % kCellBlock == 0) cellBlocks.emplace_back(new Cell[kCellBlock]);
        cell(cellCount++) = c;
    }
    // Keeps `n` bytes and returns where they lie (block << 32 | offset).
    qint64 keep(const char* p, qsizetype n)
    {
        if (texts.empty() || texts.back().size() + n > texts.back().capacity()) {
            // Blocks start small, so a one-row lookup stays cheap, and double up to the largest.
            const qsizetype next = texts.empty() ? qsizetype(16384) : std::min(kTextBlock, 2 * texts.back().capacity());
            texts.emplace_back();
            texts.back().reserve(std::max(next, n));
        }
        QByteArray& block = texts.back();
        const qint64 at = (qint64(texts.size() - 1) << 32) | qint64(block.size());
        block.append(p, n);
        return at;
    }
    const char* textAt(qint64 at) const { return texts[size_t(at >> 32)].constData() + (at & 0xFFFFFFFF); }
    std::vector<QVariant> boxed;            // values written back with setAt that fit no cell
    std::vector<int> visible;               // rows passing the filter
    bool filtered = false;
    int cursor = 0;

    int rowCount() const { return filtered ? int(visible.size()) : nrows; }
    int source(int r) const { return filtered ? visible[size_t(r)] : r; }

    QVariant value(int sourceRow, int column) const
    {
        const Cell& c = cell(size_t(sourceRow) * size_t(ncols) + size_t(column));
        switch (c.type) {
        case 1: return QVariant(qlonglong(c.number));
        case 2: {
            double v;
            std::memcpy(&v, &c.number, sizeof v);
            return QVariant(v);
        }
        case 3: return QVariant(QString::fromUtf8(textAt(c.number), qsizetype(c.length)));
        case 4: return QVariant(QByteArray(textAt(c.number), qsizetype(c.length)));
        case 5: return boxed[size_t(c.number)];
        default: return QVariant();
        }
    }
};

QVariant ResultSet::Row::operator[](size_t column) const
{
    if (!m_d || int(column) >= m_d->ncols) return {};
    return m_d->value(m_source, int(column));
}

int ResultSet::count() const { return d ? d->rowCount() : 0; }
int ResultSet::columnCount() const { return d ? int(d->columns.size()) : 0; }
QString ResultSet::columnName(int column) const { return d ? d->columns.value(column) : QString(); }

int ResultSet::columnIndex(const QString& name) const
{
    if (!d) return -1;
    return d->index.value(name.toLower(), -1);
}

void ResultSet::moveFirst() { if (d) d->cursor = 0; }
void ResultSet::moveNext() { if (d && d->cursor < d->rowCount()) ++d->cursor; }
void ResultSet::move(int row) { if (d) d->cursor = qBound(0, row, d->rowCount()); }
bool ResultSet::eof() const { return !d || d->cursor >= d->rowCount(); }
int ResultSet::position() const { return d ? d->cursor : 0; }

QVariant ResultSet::value(int column) const
{
    if (!d) return {};
    return at(d->cursor, column);
}

QVariant ResultSet::value(const QString& column) const { return value(columnIndex(column)); }
QString ResultSet::text(const QString& column) const { return value(column).toString(); }

qint64 ResultSet::integer(const QString& column) const
{
    const QVariant v = value(column);
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double
               ? v.toLongLong() : 0;
}

bool ResultSet::flag(const QString& column) const { return integer(column) != 0; }

QVariant ResultSet::at(int row, int column) const
{
    if (!d || row < 0 || row >= d->rowCount() || column < 0 || column >= d->ncols) return {};
    return d->value(d->source(row), column);
}

void ResultSet::setAt(int row, int column, const QVariant& value)
{
    if (!d || row < 0 || row >= d->rowCount() || column < 0 || column >= int(d->columns.size())) return;
    Data::Cell& c = d->cell(size_t(d->source(row)) * size_t(d->ncols) + size_t(column));
    c = Data::Cell{0, 0, 0};
    if (value.isNull() || !value.isValid()) return;
    c.type = 5;
    c.number = qint64(d->boxed.size());
    d->boxed.push_back(value);
}

namespace {
struct Condition {
    int column = -1;
    QString op;
    QVariant value;
};

bool isNumeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::Bool;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return trCompare(a.toString(), b.toString());
}

bool test(const Condition& c, const QVariant& v)
{
    if (v.isNull() || c.value.isNull()) {
        const bool eq = v.isNull() && c.value.isNull();
        return c.op == QLatin1String("=") ? eq : (c.op == QLatin1String("<>") ? !eq : false);
    }
    const int r = compareValues(v, c.value);
    if (c.op == QLatin1String("=")) return r == 0;
    if (c.op == QLatin1String("<>")) return r != 0;
    if (c.op == QLatin1String("<")) return r < 0;
    if (c.op == QLatin1String(">")) return r > 0;
    if (c.op == QLatin1String("<=")) return r <= 0;
    return r >= 0;
}
} // namespace

bool ResultSet::setFilter(const QString& expression)
{
    if (!d) return false;
    static const QRegularExpression cond(QStringLiteral(
        "^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*(<>|<=|>=|=|<|>)\\s*('(?:[^']|'')*'|#[^#]*#|[-+]?[0-9]+(?:\\.[0-9]+)?|true|false|null)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<Condition> conds;
    static const QRegularExpression andSplit(QStringLiteral("\\s+and\\s+(?=(?:[^']*'[^']*')*[^']*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& part : expression.split(andSplit)) {
        const auto m = cond.match(part);
        if (!m.hasMatch()) return false;
        Condition c;
        c.column = columnIndex(m.captured(1));
        if (c.column < 0) return false;
        c.op = m.captured(2);
        const QString v = m.captured(3);
        if (v.startsWith(QLatin1Char('\''))) c.value = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (v.startsWith(QLatin1Char('#'))) c.value = Database::rewriteJetDates(v).remove(QLatin1Char('\''));
        else if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) c.value = qlonglong(1);
        else if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) c.value = qlonglong(0);
        else if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) c.value = QVariant();
        else if (v.contains(QLatin1Char('.'))) c.value = v.toDouble();
        else c.value = v.toLongLong();
        conds.push_back(c);
    }
    d->visible.clear();
    for (int r = 0; r < d->nrows; ++r) {
        bool ok = true;
        for (const auto& c : conds)
            if (!test(c, d->value(r, c.column))) { ok = false; break; }
        if (ok) d->visible.push_back(r);
    }
    d->filtered = true;
    d->cursor = 0;
    return true;
}

void ResultSet::setRowFilter(const std::function<bool(const Row& row)>& keep)
{
    if (!d) return;
    d->visible.clear();
    for (int r = 0; r < d->nrows; ++r)
        if (keep(Row(d.get(), r))) d->visible.push_back(r);
    d->filtered = true;
    d->cursor = 0;
}

void ResultSet::clearFilter()
{
    if (!d) return;
    d->filtered = false;
    d->visible.clear();
    d->cursor = 0;
}

// ---------------------------------------------------------------- connection

namespace {
int collateTrCi(void*, int aLen, const void* a, int bLen, const void* b)
{
    return trCompareUtf8(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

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
    if (auto* folded = static_cast<QString*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, likeMatchFolded(*folded, text, esc) ? 1 : 0);
        return;
    }
    auto* folded = new QString(trLower(argText(argv[0])));
    sqlite3_result_int(ctx, likeMatchFolded(*folded, text, esc) ? 1 : 0);
    sqlite3_set_auxdata(ctx, 0, folded, [](void* p) { delete static_cast<QString*>(p); });
}

void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QByteArray u = trUpper(argText(argv[0])).toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QByteArray u = trLower(argText(argv[0])).toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// val(x): the number at the start of a text as VB's Val reads it (blanks skipped,
// digits with one decimal point, anything else ends it; 0 when there is none).
void valFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) { sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return; }
    if (t == SQLITE_FLOAT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    if (t == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QByteArray digits;
    bool point = false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    for (const char* c = p; c && *c; ++c) {
        if (*c == ' ' || *c == '\t') continue;
        if (*c >= '0' && *c <= '9') digits += *c;
        else if (*c == '.' && !point) { digits += *c; point = true; }
        else if ((*c == '-' || *c == '+') && digits.isEmpty()) digits += *c;
        else break;
    }
    bool ok = false;
    if (!point) {
        const qlonglong v = digits.toLongLong(&ok);
        if (ok) { sqlite3_result_int64(ctx, v); return; }
    }
    const double d = digits.toDouble(&ok);
    if (ok) sqlite3_result_double(ctx, d);
    else sqlite3_result_int(ctx, 0);
}

void appendCell(ResultSet::Data& data, sqlite3_stmt* st, int i)
{
    ResultSet::Data::Cell c{0, 0, 0};
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        c.type = 1;
        c.number = sqlite3_column_int64(st, i);
        break;
    case SQLITE_FLOAT: {
        c.type = 2;
        const double v = sqlite3_column_double(st, i);
        std::memcpy(&c.number, &v, sizeof v);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(st, i) == SQLITE_TEXT;
        const char* p = text ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                             : static_cast<const char*>(sqlite3_column_blob(st, i));
        const int n = sqlite3_column_bytes(st, i);
        c.type = text ? 3 : 4;
        c.number = data.keep(p, n);
        c.length = quint32(n);
        break;
    }
    default: break;
    }
    data.append(c);
}
} // namespace

Database::~Database()
{
    if (m_db) sqlite3_close_v2(m_db);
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
    sqlite3_create_collation_v2(db->m_db, "TR_CI", SQLITE_UTF8, nullptr, collateTrCi, nullptr);
    const int fl = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db->m_db, "like", 2, fl, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->m_db, "like", 3, fl, nullptr, likeFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->m_db, "tr_upper", 1, fl, nullptr, upperFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->m_db, "tr_lower", 1, fl, nullptr, lowerFunc, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db->m_db, "val", 1, fl, nullptr, valFunc, nullptr, nullptr, nullptr);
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
    m_failedReadOnly = (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_READONLY;
}

bool Database::prepareAndBind(const QString& sql, const QVariantList& params, sqlite3_stmt** stmt)
{
    *stmt = nullptr;
    const QByteArray text = rewriteJetDates(sql).toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), stmt, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("prepare"));
        return false;
    }
    if (!*stmt) { // empty statement
        m_lastError = QStringLiteral("empty statement");
        return false;
    }
    const int expected = sqlite3_bind_parameter_count(*stmt);
    if (expected != params.size()) {
        m_lastError = QStringLiteral("parameter count %1, values %2").arg(expected).arg(params.size());
        sqlite3_finalize(*stmt);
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
        sqlite3_finalize(st);
        return rs;
    }
    sqlite3_finalize(st);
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
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_finalize(st);
    m_lastError.clear();
    return true;
}

bool Database::execScript(const QString& sql)
{
    char* err = nullptr;
    const QByteArray text = rewriteJetDates(sql).toUtf8();
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        m_lastError = QStringLiteral("exec: ") + QString::fromUtf8(err ? err : "?");
        m_failedReadOnly = (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_READONLY;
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
    if (ok) --m_depth;
    else rollback();
    return ok;
}

bool Database::rollback()
{
    if (m_depth <= 0) return false;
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
