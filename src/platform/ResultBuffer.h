#pragma once
// The buffered rows behind a ResultSet; shared by the result and the connection only.
#include "platform/Database.h"
#include <QHash>
#include <bit>
#include <cstring>
#include <vector>

struct sqlite3_stmt;

namespace vk {

// Memory for the buffered rows. Blocks of 2 MB and more are asked of the system as
// huge pages where it offers them, so that filling a list of a hundred thousand rows
// touches a few dozen pages instead of several thousand (each first touch is a fault).
class RowMemory {
public:
    RowMemory() = default;
    RowMemory(const RowMemory&) = delete;
    RowMemory& operator=(const RowMemory&) = delete;
    ~RowMemory();
    // A block of at least `bytes`, uninitialised; it lives as long as this object.
    char* allocate(size_t bytes);

private:
    struct Block {
        char* p;
        size_t size; // 0: from malloc
    };
    std::vector<Block> m_blocks;
};

// Rows are kept compactly: one small cell per value and byte blocks for the texts,
// so a list of a hundred thousand rows costs no allocation per value. Both grow in
// blocks that double (a one-row lookup stays small), never by moving what is stored.
// Values become QVariants only when read.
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
    RowMemory memory;
    // Cell block b holds kFirstCells << b cells; the blocks before it hold kFirstCells * (2^b - 1).
    static constexpr int kFirstCellsLog = 10;
    static constexpr size_t kFirstCells = size_t(1) << kFirstCellsLog;
    std::vector<Cell*> cellBlocks;          // row-major, nrows × ncols cells
    size_t cellCount = 0;
    size_t cellCapacity = 0;
    struct TextBlock {
        char* p;
        qsizetype size;
        qsizetype capacity;
    };
    static constexpr qsizetype kFirstText = 16384;   // the first text block
    static constexpr qsizetype kTextBlock = 4 << 20; // largest text block (a longer text gets its own)
    std::vector<TextBlock> texts;           // UTF-8 texts and blobs

    static size_t blockOf(size_t i) { return size_t(std::bit_width((i >> kFirstCellsLog) + 1) - 1); }
    Cell& cell(size_t i) const
    {
        const size_t b = blockOf(i);
        return cellBlocks[b][i - kFirstCells * ((size_t(1) << b) - 1)];
    }
    void append(const Cell& c)
    {
        if (cellCount == cellCapacity) {
            const size_t n = kFirstCells << cellBlocks.size();
            cellBlocks.push_back(reinterpret_cast<Cell*>(memory.allocate(n * sizeof(Cell))));
            cellCapacity += n;
        }
        cell(cellCount++) = c;
    }
    // Keeps `n` bytes and returns where they lie (block << 32 | offset).
    qint64 keep(const char* p, qsizetype n)
    {
        if (texts.empty() || texts.back().size + n > texts.back().capacity) {
            const qsizetype next = texts.empty() ? kFirstText : std::min(kTextBlock, 2 * texts.back().capacity);
            const qsizetype capacity = std::max(next, n);
            texts.push_back({memory.allocate(size_t(capacity)), 0, capacity});
        }
        TextBlock& block = texts.back();
        const qint64 at = (qint64(texts.size() - 1) << 32) | qint64(block.size);
        if (n > 0) std::memcpy(block.p + block.size, p, size_t(n));
        block.size += n;
        return at;
    }
    const char* textAt(qint64 at) const { return texts[size_t(at >> 32)].p + (at & 0xFFFFFFFF); }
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

// Appends column `i` of the statement's current row to the buffer.
void appendCell(ResultSet::Data& data, sqlite3_stmt* st, int i);

} // namespace vk
