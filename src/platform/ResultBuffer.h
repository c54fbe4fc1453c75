#pragma once
// The buffered rows behind a ResultSet; shared by the result and the connection only.
#include "platform/Database.h"
#include <QHash>
#include <cstring>

struct sqlite3_stmt;

namespace vk {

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

// Appends column `i` of the statement's current row to the buffer.
void appendCell(ResultSet::Data& data, sqlite3_stmt* st, int i);

} // namespace vk
