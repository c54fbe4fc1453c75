/*
 * Lets callers walk, read, change and filter the rows held in a ResultSet::Data buffer, and
 * supplies the memory behind that buffer. Values arrive from an SQLite statement one cell at a
 * time; a read then goes from a shown row through Data::source to the stored row and its cell.
 * Filters leave the stored rows alone: they rebuild the list of visible row numbers and put the
 * cursor back on the first. Without a buffer, reads give empty values and changes do nothing.
 */
#include "platform/ResultBuffer.h"
#include "platform/TurkishText.h"
#include <sqlite3.h>
#include <QRegularExpression>
#include <sys/mman.h>
#include <cstdlib>
#include <mutex>

namespace vk {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;

// Large blocks given back are kept, up to a limit, for the next long result: listing
// again reuses memory that is already mapped instead of faulting in fresh pages.
struct SparePages {
    static constexpr size_t kLimit = size_t(64) << 20;
    std::mutex lock;
    std::vector<std::pair<char*, size_t>> blocks;
    size_t total = 0;

    // Only an exact size fits. Sizes are rounded to whole huge pages before they get here, so
    // similar results tend to ask for equal blocks.
    char* take(size_t size)
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = blocks.begin(); it != blocks.end(); ++it)
            if (it->second == size) {
                char* p = it->first;
                blocks.erase(it);
                total -= size;
                return p;
            }
        return nullptr;
    }
    void give(char* p, size_t size)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            // A block that would push the pool past 64 MB is unmapped instead, after the inner
            // scope has released the lock.
            if (total + size <= kLimit) {
                blocks.emplace_back(p, size);
                total += size;
                return;
            }
        }
        munmap(p, size);
    }
};

SparePages& spare()
{
    static SparePages* pages = new SparePages; // never destroyed: results may outlive statics
    return *pages;
}
} // namespace

RowMemory::~RowMemory()
{
    for (const Block& b : m_blocks) {
        // The size tells where a block came from: mapped blocks carry theirs and go to the pool,
        // while 0 marks one from malloc, which must go to free.
        if (b.size) spare().give(b.p, b.size);
        else std::free(b.p);
    }
}

char* RowMemory::allocate(size_t bytes)
{
    if (bytes >= kHugePage) {
        // Rounds up to whole huge pages: a request for 3 MB becomes 4 MB.
        const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (char* p = spare().take(size)) {
            m_blocks.push_back({p, size});
            return p;
        }
        // Mapped with room to align on a huge page; the ends beyond the aligned block go back.
        void* m = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            char* base = static_cast<char*>(m);
            // The next 2 MB boundary at or after base. For a 4 MB block 6 MB are mapped; if base
            // lies 0.5 MB past a boundary, 1.5 MB are cut from the front and 0.5 MB from the end.
            char* aligned = reinterpret_cast<char*>((reinterpret_cast<quintptr>(base) + kHugePage - 1) & ~quintptr(kHugePage - 1));
            if (aligned > base) munmap(base, size_t(aligned - base));
            const size_t tail = size_t(base + size + kHugePage - (aligned + size));
            if (tail) munmap(aligned + size, tail);
            madvise(aligned, size, MADV_HUGEPAGE); // a hint: without huge pages the block still works
            m_blocks.push_back({aligned, size});
            return aligned;
        }
    }
    // Small requests come here, and so do large ones whose mapping failed.
    char* p = static_cast<char*>(std::malloc(bytes));
    if (!p) throw std::bad_alloc();
    m_blocks.push_back({p, 0});
    return p;
}

} // namespace vk

namespace vk {

QVariant ResultSet::Row::operator[](size_t column) const
{
    // m_source is a row of the buffer, not a position among the visible rows, so no filter lookup
    // happens here.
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
// The row count itself is an allowed position: it is the end, where eof() is true and value()
// returns an empty QVariant.
void ResultSet::move(int row) { if (d) d->cursor = qBound(0, row, d->rowCount()); }
bool ResultSet::eof() const { return !d || d->cursor >= d->rowCount(); }
int ResultSet::position() const { return d ? d->cursor : 0; }

QVariant ResultSet::value(int column) const
{
    if (!d) return {};
    return at(d->cursor, column);
}

// An unknown name gives column -1, which at() turns into an empty QVariant.
QVariant ResultSet::value(const QString& column) const { return value(columnIndex(column)); }
QString ResultSet::text(const QString& column) const { return value(column).toString(); }

qint64 ResultSet::integer(const QString& column) const
{
    const QVariant v = value(column);
    // Text is not parsed: a cell holding the text "12" gives 0. A double is converted to a whole
    // number.
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double
               ? v.toLongLong() : 0;
}

bool ResultSet::flag(const QString& column) const { return integer(column) != 0; }

QVariant ResultSet::at(int row, int column) const
{
    if (!d || row < 0 || row >= d->rowCount() || column < 0 || column >= d->ncols) return {};
    return d->value(d->source(row), column);
}

// Changes the buffered copy only. The row is counted among the visible ones, and the filter is not
// run again, so a row stays visible even if its new value no longer passes.
void ResultSet::setAt(int row, int column, const QVariant& value)
{
    if (!d || row < 0 || row >= d->rowCount() || column < 0 || column >= int(d->columns.size())) return;
    Data::Cell& c = d->cell(size_t(d->source(row)) * size_t(d->ncols) + size_t(column));
    // Type 0 is null, so a null value is finished here. Any other value is boxed, and the cell
    // keeps its index in `boxed`; a value boxed earlier for this cell stays there unused until the
    // buffer goes.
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

// Two numbers compare as doubles; any other pair compares as text with trCompare, even when just
// one side is a number.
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
    // Null follows its own rule here, unlike SQL: null = null holds, null <> 5 holds, and an
    // ordering such as null < 5 never does.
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

// Accepts comparisons of a column with a literal, joined by "and"; there is no "or" and no
// grouping. The whole expression is parsed before anything changes, so a false result leaves the
// earlier filter and the cursor as they were. An empty expression is refused too; clearFilter()
// shows all rows again.
bool ResultSet::setFilter(const QString& expression)
{
    if (!d) return false;
    static const QRegularExpression cond(QStringLiteral(
        "^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*(<>|<=|>=|=|<|>)\\s*('(?:[^']|'')*'|#[^#]*#|[-+]?[0-9]+(?:\\.[0-9]+)?|true|false|null)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<Condition> conds;
    // Splits at an "and" only when an even number of quotes follows it. In "ad = 'x and y' and no
    // > 3" the first has one quote after it and stays, and the second has none and splits.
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
        // A # date becomes the database's date text without its quotes, so it compares as text
        // with stored dates. true and false become 1 and 0.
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
    // Tests every stored row, so a new filter replaces the previous one instead of narrowing it.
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
    // `keep` gets the stored row number, whatever filter was set before.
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

// Cells are found by row * ncols + column, so the caller must append every column of a row in
// order, nulls included. The row count is not changed here.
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
        // The double's bits are stored unchanged in the integer field, and Data::value copies them
        // back the same way.
        std::memcpy(&c.number, &v, sizeof v);
        break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const bool text = sqlite3_column_type(st, i) == SQLITE_TEXT;
        const char* p = text ? reinterpret_cast<const char*>(sqlite3_column_text(st, i))
                             : static_cast<const char*>(sqlite3_column_blob(st, i));
        // Must follow the text or blob call: fetching the text may convert it to UTF-8, and the
        // length has to be that of the converted bytes. An empty blob gives a null pointer with
        // length 0, which keep() does not copy from.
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

} // namespace vk
