/*
 * Reads .xlsx and .xls workbooks and serves the cells of one selected sheet as display text.
 * WorkbookReader::open looks at the first bytes of the file, opens the matching library on that
 * one opening and loads what all sheets share; selectSheet then reads a whole sheet into
 * SheetCells, from which cell() and lastRow() answer. Choosing another sheet, or failing to, drops
 * the cells held before. Both readers turn values into text through the same number and date rules
 * or their like, and check the same Limits while reading, so an oversized file ends in a reason
 * given through `error`.
 */
#include "platform/SpreadsheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include "platform/SafeFile.h"

namespace vk {

namespace {

using Limits = WorkbookReader::Limits;
using Progress = WorkbookReader::Progress;

// Turns a UTF-8 literal into a QString. No translation is looked up, so the Turkish text in the
// code is what the person reads.
QString tr(const char* s) { return QString::fromUtf8(s); }
// A limit as a Turkish reader writes it: "100.000".
QString count(qint64 n) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n); }

QString sizeText(qint64 bytes)
{
    // Whole division rounds down: 1572864 bytes show as "1 MB" and 1536 bytes as "1 KB".
    return bytes >= 1024 * 1024 ? tr("%1 MB").arg(count(bytes / (1024 * 1024))) : tr("%1 KB").arg(count(bytes / 1024));
}

// The reasons a workbook is refused for. Each names the limit it crossed.
QString damaged() { return tr("Çalışma kitabı bozuk ya da okunamıyor."); }
QString tooLarge(qint64 bytes)
{
    return tr("Çalışma kitabı okunamayacak kadar büyük: bir bölümü açıldığında %1 sınırını aşıyor.").arg(sizeText(bytes));
}
QString tooManyRows(const Limits& l)
{
    return tr("Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla %1 satır okunur).").arg(count(l.maxRows));
}
QString tooManyColumns(const Limits& l)
{
    return tr("Çalışma sayfası okunamayacak kadar çok sütun içeriyor (en fazla %1 sütun okunur).")
        .arg(count(l.maxColumns));
}
QString tooManyCells(const Limits& l)
{
    return tr("Çalışma sayfası okunamayacak kadar çok dolu hücre içeriyor (bir sayfada en fazla %1 hücre okunur).")
        .arg(count(l.maxCells));
}
QString tooManyStrings(const Limits& l)
{
    return tr("Çalışma kitabı okunamayacak kadar çok farklı metin içeriyor (en fazla %1 metin okunur).")
        .arg(count(l.maxSharedStrings));
}
QString cellTooLong(const Limits& l)
{
    return tr("Çalışma kitabında okunamayacak kadar uzun bir metin var (bir hücrede en fazla %1 karakter olur).")
        .arg(count(l.maxCellText));
}
QString tooMuchText(const Limits& l)
{
    return tr("Çalışma kitabındaki metinler okunamayacak kadar uzun (hepsi birlikte en fazla %1 karakter okunur).")
        .arg(count(l.maxTotalText));
}

// Text kept in large blocks, so that keeping millions of cells costs their characters
// and no more, and growing never copies what is already kept.
class TextStore {
public:
    // Also the longest text add() can take, because a text is not split over two blocks. Both
    // readers clamp maxCellText to this value for that reason.
    static constexpr qint64 kBlock = 1 << 20; // characters

    // Keeps `text` (at most a block long) and returns its position.
    quint32 add(QStringView text)
    {
        // A text that does not fit in the rest of the block starts a new one, and the rest stays
        // unused. With 1048570 characters used, a text of 10 opens the next block, while one of 6
        // still fits exactly.
        if (m_blocks.empty() || m_used + text.size() > kBlock) {
            // Not value-initialised: a block costs memory as it is filled.
            m_blocks.emplace_back(new char16_t[size_t(kBlock)]);
            m_used = 0;
        }
        // The position packs the block's number and the offset inside it. The first text of the
        // second block gets 1 * 1048576 + 0, and get() takes it apart again by division and
        // remainder. 32 bits are enough for 4096 blocks.
        const quint32 pos = quint32(qint64(m_blocks.size() - 1) * kBlock + m_used);
        std::copy(text.utf16(), text.utf16() + text.size(), m_blocks.back().get() + m_used);
        m_used += text.size();
        m_chars += text.size();
        return pos;
    }
    QString get(quint32 pos, quint32 length) const
    {
        // The QString copies the characters, so it stays valid after clear() has freed the blocks.
        return QString(reinterpret_cast<const QChar*>(m_blocks[pos / kBlock].get() + pos % kBlock), qsizetype(length));
    }
    qint64 chars() const { return m_chars; }
    void clear()
    {
        // Emptying the vector frees the blocks themselves; shrink_to_fit asks to have the list of
        // pointers given back too.
        m_blocks.clear();
        m_blocks.shrink_to_fit();
        m_used = 0;
        m_chars = 0;
    }

private:
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    qint64 m_used = 0;
    // Counts the kept characters without the unused ends of blocks. This is the number the readers
    // hold against maxTotalText.
    qint64 m_chars = 0;
};

// The distinct texts of an .xlsx workbook, by their index.
class SharedStrings {
public:
    // Cells name a text by its place in this list, so every text read must be added in file order,
    // empty and repeated ones included. Leaving one out would shift all that follow.
    void add(QStringView text) { m_spans.push_back({m_text.add(text), quint32(text.size())}); }
    QString get(qint64 index) const
    {
        if (index < 0 || index >= qint64(m_spans.size())) return {};
        return m_text.get(m_spans[size_t(index)].first, m_spans[size_t(index)].second);
    }
    bool isEmpty(qint64 index) const
    {
        // An index outside the list counts as empty, so parseSheet passes over a cell that points
        // nowhere instead of failing the sheet.
        return index < 0 || index >= qint64(m_spans.size()) || m_spans[size_t(index)].second == 0;
    }
    qint64 size() const { return qint64(m_spans.size()); }
    qint64 chars() const { return m_text.chars(); }

private:
    TextStore m_text;
    // Position in m_text and length of each text, by shared index.
    std::vector<std::pair<quint32, quint32>> m_spans;
};

// The cells of one sheet that hold a value, in row and column order.
class SheetCells {
public:
    // No text of the sheet's own can have this length, since TextStore takes at most 1048576
    // characters at a time. That keeps the mark distinct from real lengths.
    static constexpr quint32 kShared = 0xFFFFFFFFu; // the cell holds shared text `pos`

    void add(int row, int column, QStringView text)
    {
        push(row, column, m_text.add(text), quint32(text.size()));
    }
    // Stores the index alone, so a text used by a thousand cells is kept once and adds nothing to
    // chars(). parseSheet has already found the index inside the list, which makes the narrowing
    // to 32 bits harmless.
    void addShared(int row, int column, qint64 index) { push(row, column, quint32(index), kShared); }
    // Puts the cells in order once all are read; a cell given twice keeps its last value.
    void finish()
    {
        // The stable sort leaves cells of the same position in the order they were read, and the
        // pass after it keeps the last of each run. If B2 is read as "x" and later as "y", "y"
        // remains. Cells that came in strictly rising order skip both steps.
        if (!m_sorted) {
            std::stable_sort(m_cells.begin(), m_cells.end(),
                             [](const Cell& a, const Cell& b) { return key(a) < key(b); });
            std::vector<Cell> unique;
            for (size_t i = 0; i < m_cells.size(); ++i)
                if (i + 1 == m_cells.size() || key(m_cells[i]) != key(m_cells[i + 1])) unique.push_back(m_cells[i]);
            m_cells.swap(unique);
            m_sorted = true;
        }
        // Cells without a value are not stored, so this is the last row that holds something, and
        // 0 for a sheet without values.
        m_lastRow = m_cells.empty() ? 0 : m_cells.back().row;
    }
    void clear()
    {
        // Swapping with a new vector gives the memory back at once, where clear() would keep the
        // capacity of the largest sheet read so far.
        std::vector<Cell>().swap(m_cells);
        m_text.clear();
        m_sorted = true;
        m_lastRow = 0;
    }
    // The text of a cell; `shared` gives the workbook's shared texts.
    QString get(int row, int column, const SharedStrings* shared) const
    {
        const Cell probe{row, column, 0, 0};
        // A binary search, which relies on finish() having put the cells in order. A position that
        // holds no cell gives an empty string.
        auto it = std::lower_bound(m_cells.begin(), m_cells.end(), probe,
                                   [](const Cell& a, const Cell& b) { return key(a) < key(b); });
        if (it == m_cells.end() || it->row != row || it->column != column) return {};
        if (it->length == kShared) return shared ? shared->get(it->pos) : QString();
        return m_text.get(it->pos, it->length);
    }
    qint64 size() const { return qint64(m_cells.size()); }
    qint64 chars() const { return m_text.chars(); }
    int lastRow() const { return m_lastRow; }

private:
    // Four 32-bit numbers, 16 bytes a cell; the text lies elsewhere. `pos` is a place in m_text,
    // or a shared index when `length` is kShared.
    struct Cell {
        qint32 row;
        qint32 column;
        quint32 pos;
        quint32 length;
    };
    // The row fills the upper half and the column the lower, so comparing keys orders by row first
    // and then by column. Row 2, column 3 gives 0x0000000200000003.
    static quint64 key(const Cell& c) { return (quint64(quint32(c.row)) << 32) | quint32(c.column); }
    void push(int row, int column, quint32 pos, quint32 length)
    {
        const Cell c{row, column, pos, length};
        // Equality counts as out of order too: it makes finish() run its pass that removes cells
        // given twice.
        if (!m_cells.empty() && key(m_cells.back()) >= key(c)) m_sorted = false;
        m_cells.push_back(c);
    }

    std::vector<Cell> m_cells;
    TextStore m_text;
    bool m_sorted = true;
    int m_lastRow = 0;
};

// "B7" → row 7, column 2. False for anything else.
bool parseCellRef(QStringView ref, int* row, int* column)
{
    int i = 0, col = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        const QChar c = ref[i].toUpper();
        if (c < u'A' || c > u'Z') return false;
        // Letters count in base 26 with A as 1 and no zero: "AB" is 1 * 26 + 2 = 28. The bound
        // below stops a long run of letters before `col` can overflow.
        col = col * 26 + (c.unicode() - 'A' + 1);
        if (col > 1 << 20) return false;
        ++i;
    }
    // Letters alone or digits alone are no cell reference. The outputs are written only after the
    // row has been read too, so a refused reference leaves them unchanged.
    if (i == 0 || i == ref.size()) return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1) return false;
    *row = r;
    *column = col;
    return true;
}

// True for a number format that shows a date or a time: the built-in ids and any
// custom code with d, m, y, h or s outside quoted text and brackets.
bool isDateFormat(int id, const QString& code)
{
    // Built-in formats are known by their id alone and need no code in the workbook, so they are
    // tested before an empty code is turned away.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
    if (code.isEmpty()) return false;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') { quoted = !quoted; continue; }
        if (quoted) continue;
        // Each of these takes the next character as something to show, pad with or repeat, not as
        // a code. In `0\d` the d is a plain letter, so the format stays a number.
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        if (c == u'[') { ++bracket; continue; }
        // Bracketed parts such as colours are passed over, so the d in `[Red]0` does not count. An
        // elapsed time like `[h]:mm` is still recognised by the m outside the brackets.
        if (c == u']') { if (bracket) --bracket; continue; }
        if (bracket) continue;
        const QChar l = c.toLower();
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
    }
    return false;
}

// What both formats share: the current sheet's cells, read whole when it is selected.
class SheetReader : public WorkbookReader {
public:
    int currentSheet() const override { return m_current; }
    QString cell(int row, int column) const override { return m_cells.get(row, column, shared()); }
    int lastRow() const override { return m_cells.lastRow(); }

protected:
    // Null means that the sheet's cells hold all their texts themselves, as for .xls. The .xlsx
    // reader returns its shared list here.
    virtual const SharedStrings* shared() const { return nullptr; }
    // Lets the current sheet go before another is read.
    SheetCells& freshCells()
    {
        // From here until keep() no sheet counts as current, so a read that fails halfway cannot
        // pass for a loaded sheet.
        m_cells.clear();
        m_current = -1;
        return m_cells;
    }
    void keep(int index)
    {
        // Must come before the first lookup: cell() searches by halves and lastRow() is worked out
        // here.
        m_cells.finish();
        m_current = index;
    }
    void drop() { freshCells(); }

private:
    SheetCells m_cells;
    int m_current = -1;
};

// ---------------------------------------------------------------- .xlsx

// One part of the archive, inflated as the XML reader asks for it. Besides the cap on
// what the part inflates to, it watches the markup as it passes: no run of text or
// markup may be longer than kMaxToken characters (so the XML reader never holds more
// than that at once, whatever the part contains), and a document type declaration,
// which no workbook has and which could define entities, refuses the part.
class PartDevice final : public QIODevice {
public:
    static constexpr qint64 kMaxToken = 1 << 20;

    // Takes over `file` and closes it in the destructor. The limits and the progress callback are
    // held by reference and must outlive the device.
    PartDevice(zip_file_t* file, qint64 declared, qint64 cap, const Limits& limits, const Progress& progress)
        : m_file(file), m_declared(declared), m_cap(cap), m_limits(limits), m_progress(progress)
    {
        // Without Qt's own buffer the bytes go straight from readData to the XML reader, each
        // passing the watch once and in order.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override
    {
        if (m_file) zip_fclose(m_file);
    }
    // Why the part was refused; empty while it reads well.
    const QString& failure() const { return m_failure; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_failure.isEmpty() || !m_file) return -1;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(qMin<qint64>(maxSize, 65536)));
        if (n < 0) return fail(damaged());
        // The end of the part and a refusal both return -1. They are told apart afterwards by
        // failure(), which is empty at a normal end.
        if (n == 0) return -1;
        m_read += n;
        // The cap is held against bytes really inflated, because the size the archive declares may
        // be missing or wrong.
        if (m_read > m_cap) return fail(tooLarge(m_cap));
        // The block is scanned before it is handed over, so the XML reader does not get to see a
        // block that holds refused markup.
        if (!scan(data, n)) return -1;
        // Progress runs in thousandths and stops at 999: 300000 of 1200000 declared bytes report
        // 250. Without a declared size 0 is reported, and the call is still made so that the
        // person can stop the reading.
        if (m_progress && !m_progress(m_declared > 0 ? int(qMin<qint64>(999, m_read * 1000 / m_declared)) : 0))
            return fail(workbookReadStoppedText());
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Where the scan stands: Lt after "<", Bang after "<!", BangDash after "<!-". The inside of an
    // ordinary tag counts as Text, since only the next "<" matters there.
    enum class Lex { Text, Lt, Bang, BangDash, Comment, CData, Pi };

    qint64 fail(const QString& why)
    {
        refuse(why);
        return -1;
    }
    bool refuse(const QString& why)
    {
        // The first reason is kept; a later one would only be a consequence. The false lets scan()
        // and step() refuse and return in one statement.
        if (m_failure.isEmpty()) m_failure = why;
        return false;
    }
    // The part's code units (bytes, or UTF-16 units for a part written so) through the watch.
    bool scan(const char* p, qint64 n)
    {
        qint64 i = 0;
        // The first two bytes settle the encoding, by a byte order mark or by how "<" is written:
        // 3C 00 is little-endian, 00 3C big-endian. Anything else is watched byte by byte, which
        // works for UTF-8 because its longer sequences contain no byte equal to "<".
        if (m_width == 0) {
            const uchar b0 = uchar(p[0]), b1 = n > 1 ? uchar(p[1]) : 0xFF;
            m_width = (b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0) ? 2
                      : (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<') ? 3
                                                                             : 1;
        }
        for (; i < n; ++i) {
            char16_t c;
            if (m_width == 1) {
                c = uchar(p[i]);
            } else if (m_carry < 0) {
                // The first byte of a UTF-16 unit waits here for the second. As a member it
                // survives a block that ends in the middle of a unit.
                m_carry = uchar(p[i]);
                continue;
            } else {
                c = m_width == 2 ? char16_t(m_carry | (uchar(p[i]) << 8)) : char16_t((m_carry << 8) | uchar(p[i]));
                m_carry = -1;
            }
            if (!step(c)) return false;
        }
        return true;
    }
    bool step(char16_t c)
    {
        // Counts the units since the last "<" that began markup. A closing ">" does not reset it,
        // so a tag and the text behind it form one run, and so do a comment, a CDATA section or an
        // instruction with what follows up to the next "<".
        ++m_token;
        switch (m_lex) {
        case Lex::Text:
            if (c == u'<') {
                m_token = 1;
                m_lex = Lex::Lt;
            }
            break;
        case Lex::Lt:
            if (c == u'?') m_lex = Lex::Pi;
            else if (c == u'!') m_lex = Lex::Bang;
            else if (c == u'<') m_token = 1;
            else m_lex = Lex::Text;
            break;
        case Lex::Bang:
            // After "<!" a workbook part may go on with a comment or a CDATA section. Any other
            // character begins a declaration and refuses the part before the XML reader can act on
            // it.
            if (c == u'-') m_lex = Lex::BangDash;
            else if (c == u'[') m_lex = Lex::CData;
            else return refuse(tr("Çalışma kitabı bozuk: bir çalışma kitabında olmayan bir belge tanımı (DOCTYPE) içeriyor."));
            break;
        case Lex::BangDash:
            if (c != u'-') return refuse(damaged());
            m_lex = Lex::Comment;
            // Forgets the first dash, so that the two dashes that open a comment do not also close
            // it: in "<!-->" the ">" finds just one dash before it and the comment goes on.
            m_prev1 = 0;
            break;
        case Lex::Comment:
            if (c == u'>' && m_prev1 == u'-' && m_prev2 == u'-') m_lex = Lex::Text;
            break;
        case Lex::CData:
            if (c == u'>' && m_prev1 == u']' && m_prev2 == u']') m_lex = Lex::Text;
            break;
        case Lex::Pi:
            if (c == u'>' && m_prev1 == u'?') m_lex = Lex::Text;
            break;
        }
        m_prev2 = m_prev1;
        m_prev1 = c;
        if (m_token > kMaxToken) return refuse(cellTooLong(m_limits));
        return true;
    }

    zip_file_t* m_file;
    qint64 m_declared;
    qint64 m_cap;
    const Limits& m_limits;
    const Progress& m_progress;
    qint64 m_read = 0;
    QString m_failure;
    int m_width = 0; // 1: bytes, 2: UTF-16 little-endian, 3: UTF-16 big-endian
    int m_carry = -1;
    Lex m_lex = Lex::Text;
    char16_t m_prev1 = 0, m_prev2 = 0;
    qint64 m_token = 0;
};

// An element's name without its namespace prefix (the large parts are read without
// namespace processing, which costs more than the rest of the reading).
QStringView local(QStringView name)
{
    // "x:row" gives "row", and a name without a colon comes back whole. The result is a view into
    // the reader's name, to be used before the reader moves on.
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

// Appends the text of the element just started, up to its end, to `out`; refused when
// `out` would grow past `cap` characters.
bool elementText(QXmlStreamReader& x, qint64 cap, QString* out, QString* error, const Limits& limits)
{
    // Depth starts at 1 for the element itself, so text of nested elements is joined in and the
    // loop ends having consumed the closing tag. Callers therefore must not count that tag in
    // their own depth. Broken XML ends the loop with true; readPart then finds the error.
    for (int depth = 1; depth > 0 && !x.atEnd();) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters()) {
            // Measured on all of `out`, not on this element, so a text made of many short runs is
            // held to the same cap as one long run.
            if (out->size() + x.text().size() > cap) {
                *error = cellTooLong(limits);
                return false;
            }
            out->append(x.text());
        }
    }
    return true;
}

class XlsxReader final : public SheetReader {
public:
    XlsxReader(zip_t* archive, const Limits& limits) : m_zip(archive), m_limits(limits)
    {
        // A larger limit from the caller would let a text reach TextStore that does not fit in one
        // block. A negative one becomes 0.
        m_limits.maxCellText = int(qBound(qint64(0), qint64(m_limits.maxCellText), TextStore::kBlock));
    }
    ~XlsxReader() override
    {
        // Closes the archive without writing anything. The reader owns it from construction on, a
        // failed load() included.
        if (m_zip) zip_discard(m_zip);
    }

    bool load(QString* error, const Progress& progress)
    {
        // The order matters: parseWorkbook looks up each sheet's part in the relations, and
        // parseSheet needs the shared texts and the date styles. The latter two parts may be
        // absent. Having no sheets is found before the possibly large shared texts are read.
        if (!readPart("xl/_rels/workbook.xml.rels", true, {}, error, &XlsxReader::parseRelations)) return false;
        if (!readPart("xl/workbook.xml", true, {}, error, &XlsxReader::parseWorkbook)) return false;
        if (m_sheets.isEmpty()) {
            *error = tr("Çalışma kitabında hiç çalışma sayfası yok.");
            return false;
        }
        if (!readPart("xl/sharedStrings.xml", false, progress, error, &XlsxReader::parseSharedStrings)) return false;
        return readPart("xl/styles.xml", false, {}, error, &XlsxReader::parseStyles);
    }

    QStringList sheetNames() const override
    {
        QStringList names;
        for (const Sheet& s : m_sheets) names << s.name;
        return names;
    }

    bool selectSheet(int index, QString* error, const Progress& progress) override
    {
        QString ignored;
        if (!error) error = &ignored;
        // Comes before the index is checked, so that a wrong index also leaves no sheet selected
        // rather than the earlier one.
        drop();
        if (index < 0 || index >= m_sheets.size()) {
            *error = tr("Çalışma sayfası bulunamadı.");
            return false;
        }
        // parseSheet reaches the cells through this member because all parsers share one
        // signature. It is set just for the time of the read.
        m_filling = &freshCells();
        const bool read = readPart(m_sheets[index].part, true, progress, error, &XlsxReader::parseSheet);
        m_filling = nullptr;
        if (!read) {
            drop();
            return false;
        }
        keep(index);
        return true;
    }

protected:
    const SharedStrings* shared() const override { return &m_strings; }

private:
    struct Sheet {
        QString name;
        QByteArray part; // archive entry name
    };
    using Parser = bool (XlsxReader::*)(QXmlStreamReader&, QString*);

    // Streams one part through `parse`. The workbook's bookkeeping parts are small;
    // the sheets and the shared texts may be large and are read with progress.
    bool readPart(const QByteArray& name, bool required, const Progress& progress, QString* error, Parser parse)
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.constData(), ZIP_FL_NOCASE);
        if (index < 0) {
            if (required)
                *error = tr("Dosya bir Excel çalışma kitabı değil: içinde çalışma kitabı bölümü (%1) yok.")
                             .arg(QString::fromUtf8(name));
            // A missing optional part is a success that leaves its list empty: without styles, for
            // example, no number is shown as a date.
            return !required;
        }
        const bool large = parse == &XlsxReader::parseSheet || parse == &XlsxReader::parseSharedStrings;
        const qint64 cap = large ? m_limits.maxEntryBytes : m_limits.maxSmallPartBytes;
        zip_stat_t st;
        zip_stat_init(&st);
        qint64 declared = 0;
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            // The clamp keeps a huge unsigned size from turning negative as a qint64 and so
            // slipping under the cap.
            declared = qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
            // Refuses on the declared size before anything is inflated; the device counts again as
            // the bytes come.
            if (declared > cap) {
                *error = tooLarge(cap);
                return false;
            }
        }
        zip_file_t* f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f) {
            *error = damaged();
            return false;
        }
        // The device owns `f` from here and is declared before the XML reader, so it outlives the
        // reader that pulls from it.
        PartDevice device(f, declared, cap, m_limits, progress);
        QXmlStreamReader x(&device);
        const bool parsed = (this->*parse)(x, error);
        // Asked first, because a refusal by the device looks to the XML reader like a document
        // that breaks off. Checked later, its own reason would be hidden behind a general XML
        // error.
        if (!device.failure().isEmpty()) {
            *error = device.failure();
            return false;
        }
        if (!parsed) return false;
        // The parsers end their loops at an XML error just as at the end of the part and return
        // true, so a damaged document shows up here.
        if (x.hasError()) {
            *error = tr("Çalışma kitabı bozuk: %1 (satır %2).").arg(x.errorString()).arg(x.lineNumber());
            return false;
        }
        return true;
    }

    bool parseRelations(QXmlStreamReader& x, QString*)
    {
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship") {
                const auto a = x.attributes();
                m_relations.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
            }
        }
        return true;
    }

    bool parseWorkbook(QXmlStreamReader& x, QString*)
    {
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            if (x.name() == u"workbookPr") {
                const auto v = x.attributes().value(QLatin1String("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                const auto a = x.attributes();
                QString id;
                for (const auto& attr : a)
                    if (attr.name() == u"id") id = attr.value().toString();
                // Targets are relative to the "xl" folder unless they begin with a slash:
                // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both give
                // "xl/worksheets/sheet1.xml". A sheet whose id leads nowhere is left out of the
                // list, and so takes no index.
                QString target = m_relations.value(id);
                if (target.isEmpty()) continue;
                if (target.startsWith(u'/')) target = target.mid(1);
                else target = QStringLiteral("xl/") + target;
                m_sheets.append(Sheet{a.value(QLatin1String("name")).toString(), target.toUtf8()});
            }
        }
        return true;
    }

    // Each text is refused the moment a limit is crossed: the count the part declares,
    // the count read, a text's length or the length of all of them.
    bool parseSharedStrings(QXmlStreamReader& x, QString* error)
    {
        // Names now arrive with their prefix, which is why each comparison goes through local().
        x.setNamespaceProcessing(false);
        QString current;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            const QStringView name = local(x.name());
            if (name == u"sst") {
                bool ok = false;
                const qint64 declared = x.attributes().value(QLatin1String("uniqueCount")).toLongLong(&ok);
                // Lets an oversized list be refused at its first tag. The attribute may be missing
                // or wrong, so the texts are counted again as they are added.
                if (ok && declared > m_limits.maxSharedStrings) {
                    *error = tooManyStrings(m_limits);
                    return false;
                }
            } else if (name == u"si") {
                // Empties the text but leaves its memory for the next one, which saves an
                // allocation for each text.
                current.truncate(0);
                int phonetic = 0;
                for (int depth = 1; depth > 0 && !x.atEnd();) {
                    x.readNext();
                    if (x.isEndElement()) {
                        --depth;
                        if (phonetic && local(x.name()) == u"rPh") --phonetic;
                    } else if (x.isStartElement()) {
                        const QStringView inner = local(x.name());
                        // A text may be split into formatted runs:
                        // <r><t>Ki</t></r><r><t>tap</t></r> is gathered as "Kitap". A <t> inside
                        // <rPh> is a reading aid and is passed over. elementText consumes </t>, so
                        // depth rises only in the other branch.
                        if (inner == u"t" && !phonetic) {
                            if (!elementText(x, m_limits.maxCellText, &current, error, m_limits)) return false;
                        } else {
                            ++depth;
                            if (inner == u"rPh") ++phonetic;
                        }
                    }
                }
                if (m_strings.size() >= m_limits.maxSharedStrings) {
                    *error = tooManyStrings(m_limits);
                    return false;
                }
                if (m_strings.chars() + current.size() > m_limits.maxTotalText) {
                    *error = tooMuchText(m_limits);
                    return false;
                }
                // Reached for an empty text as well, which keeps the indexes in step with the
                // part.
                m_strings.add(current);
            }
        }
        return true;
    }

    bool parseStyles(QXmlStreamReader& x, QString*)
    {
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                if (x.name() == u"numFmt") {
                    const auto a = x.attributes();
                    // The format codes stand before cellXfs in the part, so they are known when
                    // the styles that use them are read.
                    codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                } else if (x.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (x.name() == u"xf" && inCellXfs) {
                    const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                    m_styleIsDate.push_back(isDateFormat(id, codes.value(id)));
                }
            } else if (x.isEndElement() && x.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        return true;
    }

    QString cellText(QStringView type, int style, const QString& value, const QString& inlineText) const
    {
        // Shared texts do not come here; parseSheet handles type "s" itself. A formula's text and
        // an error go out as written, and what remains is tried as a number.
        if (type == u"inlineStr") return inlineText;
        if (type == u"str" || type == u"e") return value;
        if (type == u"b") return value.trimmed() == u"1" ? tr("DOĞRU") : tr("YANLIŞ");
        if (value.isEmpty()) return {};
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value of another kind that does not read as a number is shown as it stands.
        if (!ok) return value;
        if (style >= 0 && style < qint64(m_styleIsDate.size()) && m_styleIsDate[size_t(style)]) {
            const QString date = spreadsheetDateText(number, m_date1904);
            // A date style on a number that gives no date, such as a negative one, falls through
            // and is shown as a number.
            if (!date.isEmpty()) return date;
        }
        // Whole numbers keep their literal digits, so long barcodes never pass through a double.
        const QString literal = value.trimmed();
        bool digitsOnly = !literal.isEmpty();
        for (int i = 0; i < literal.size() && digitsOnly; ++i)
            digitsOnly = literal[i].isDigit() || (i == 0 && literal[i] == u'-');
        // "8690000000001" comes back digit for digit, leading zeros included. "1.5E3" is not all
        // digits and becomes "1500" below, and "12.50" becomes "12,5".
        if (digitsOnly && literal != u"-") return literal;
        return spreadsheetNumberText(number);
    }

    // Keeps the cells that hold a value; a row, a column, a cell count or a text past
    // its limit refuses the sheet at that cell. Rows without a value (formatting far
    // down the sheet) cost nothing and are no reason to refuse.
    bool parseSheet(QXmlStreamReader& x, QString* error)
    {
        x.setNamespaceProcessing(false);
        SheetCells& cells = *m_filling;
        // The last position seen. A row or cell without a reference follows on from it: the first
        // such row is 1, and such a cell after C5 is D5.
        int row = 0, column = 0;
        QString value, inlineText;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) continue;
            const QStringView name = local(x.name());
            if (name == u"row") {
                const auto r = x.attributes().value(QLatin1String("r"));
                bool ok = true;
                row = r.isEmpty() ? row + 1 : r.toInt(&ok);
                column = 0;
                if (!ok || row < 1) {
                    *error = damaged();
                    return false;
                }
            } else if (name == u"c") {
                const auto a = x.attributes();
                const auto ref = a.value(QLatin1String("r"));
                int r = row, c = column + 1;
                if (!ref.isEmpty() && !parseCellRef(ref, &r, &c)) {
                    *error = damaged();
                    return false;
                }
                // The reference of the cell wins over the row element around it, and later cells
                // without one count on from here.
                row = r;
                column = c;
                const QString type = a.value(QLatin1String("t")).toString();
                // -1 stands for a cell without a style, which cellText treats as not a date.
                const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                value.truncate(0);
                inlineText.truncate(0);
                for (int depth = 1; depth > 0 && !x.atEnd();) {
                    x.readNext();
                    if (x.isEndElement()) {
                        --depth;
                    } else if (x.isStartElement()) {
                        const QStringView inner = local(x.name());
                        if (inner == u"v") {
                            // A repeated <v> replaces the earlier one, while the <t> runs of an
                            // inline text add up. A formula's own text goes through the last
                            // branch and is not kept.
                            value.truncate(0);
                            if (!elementText(x, m_limits.maxCellText, &value, error, m_limits)) return false;
                        } else if (inner == u"t") {
                            if (!elementText(x, m_limits.maxCellText, &inlineText, error, m_limits)) return false;
                        } else {
                            ++depth;
                        }
                    }
                }
                qint64 sharedIndex = -1;
                QString text;
                if (type == u"s") {
                    bool ok = false;
                    sharedIndex = value.trimmed().toLongLong(&ok);
                    // Goes on to the next element: an index that is no number, lies outside the
                    // list or leads to an empty text leaves the cell out.
                    if (!ok || m_strings.isEmpty(sharedIndex)) continue;
                } else {
                    text = cellText(type, style, value, inlineText);
                    if (text.isEmpty()) continue;
                }
                if (r > m_limits.maxRows) {
                    *error = tooManyRows(m_limits);
                    return false;
                }
                if (c > m_limits.maxColumns) {
                    *error = tooManyColumns(m_limits);
                    return false;
                }
                // Counted before finish() has removed repeated cells, so a position given twice
                // counts twice here.
                if (cells.size() >= m_limits.maxCells) {
                    *error = tooManyCells(m_limits);
                    return false;
                }
                if (sharedIndex >= 0) {
                    cells.addShared(r, c, sharedIndex);
                } else {
                    // The shared texts and the sheet's own are weighed together, as both are in
                    // memory at once. A shared text counts once however many cells use it.
                    if (m_strings.chars() + cells.chars() + text.size() > m_limits.maxTotalText) {
                        *error = tooMuchText(m_limits);
                        return false;
                    }
                    cells.add(r, c, text);
                }
            }
        }
        return true;
    }

    zip_t* m_zip;
    Limits m_limits;
    QHash<QString, QString> m_relations;
    QList<Sheet> m_sheets;
    SharedStrings m_strings;
    std::vector<bool> m_styleIsDate;
    bool m_date1904 = false;
    SheetCells* m_filling = nullptr; // the sheet being read
};

// ---------------------------------------------------------------- .xls

// A little-endian number of `bytes` bytes at `at` (0 past the end).
quint32 le(const QByteArray& data, qint64 at, int bytes)
{
    // Reading outside the data gives 0 instead of failing, so callers can take header fields
    // without testing the length first. The bytes 34 12 give 0x1234.
    if (at < 0 || at + bytes > data.size()) return 0;
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uchar(data[at + i]);
    return v;
}

// The "Workbook" (or older "Book") stream of a compound file, followed through its
// sector chains with every step checked; empty when the file is not one.
QByteArray workbookStream(const QByteArray& file)
{
    if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return {};
    const int shift = int(le(file, 30, 2));
    // The header stores the sector size as a power of two: 9 for 512 bytes, 12 for 4096.
    if (shift != 9 && shift != 12) return {};
    const qint64 sector = qint64(1) << shift;
    // Rounds up so that a short last sector counts: a file of 1300 bytes with 512-byte sectors has
    // 788 bytes after the header, hence 2 sectors.
    const qint64 sectors = (file.size() - 512 + sector - 1) / sector;
    const auto offset = [&](quint32 s) { return 512 + qint64(s) * sector; };
    const quint32 end = 0xFFFFFFFEu;

    // The allocation table, from the header's list and the chain of further lists.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 s = le(file, 76 + 4 * i, 4);
        // Unused places in the list hold markers far above any sector number, so this one test
        // drops both them and numbers outside the file.
        if (s < sectors) fatSectors.push_back(s);
    }
    quint32 difat = le(file, 68, 4);
    // A chain visits no more sectors than the file has, so the step count ends one that runs in a
    // circle. The last four bytes of each list sector name the next, which leaves 127 entries in
    // one of 512 bytes.
    for (qint64 steps = 0; difat < sectors && steps < sectors; ++steps) {
        for (qint64 i = 0; i < sector / 4 - 1; ++i) {
            const quint32 s = le(file, offset(difat) + 4 * i, 4);
            if (s < sectors) fatSectors.push_back(s);
        }
        difat = le(file, offset(difat) + sector - 4, 4);
    }
    // Filled up to one entry per sector of the file, so a list that names the same sector many
    // times cannot make the table grow without end.
    std::vector<quint32> fat;
    for (quint32 s : fatSectors)
        for (qint64 i = 0; i < sector / 4 && qint64(fat.size()) < sectors; ++i) fat.push_back(le(file, offset(s) + 4 * i, 4));
    // A chain of sectors read whole, or empty when it leaves the file or loops.
    const auto chain = [&](quint32 first, const std::vector<quint32>& table, const QByteArray& source, qint64 unit,
                           qint64 base, qint64 size) {
        QByteArray out;
        quint32 s = first;
        for (qint64 steps = 0; s != end && out.size() < size; ++steps) {
            // A number outside the table breaks the chain, and more steps than the table has
            // entries mean a loop. Either way the result is empty, not a part of the stream.
            if (s >= table.size() || steps > qint64(table.size())) return QByteArray();
            // The last unit is cut to what is still needed: a stream of 1300 bytes in units of 512
            // takes 512, 512 and 276.
            const qint64 at = base + qint64(s) * unit, take = qMin(unit, size - out.size());
            if (at + take > source.size()) return QByteArray();
            out += source.mid(at, take);
            s = table[s];
        }
        return out.size() == size ? out : QByteArray();
    };
    // The directory's length is not known beforehand: its entries are read until its chain ends.
    QByteArray entries;
    {
        quint32 s = le(file, 48, 4);
        for (qint64 steps = 0; s != end && s < fat.size() && steps <= qint64(fat.size()); ++steps) {
            entries += file.mid(offset(s), sector);
            s = fat[s];
        }
    }
    quint32 rootStart = end, start = end;
    qint64 rootSize = 0, size = -1;
    for (qint64 e = 0; e + 128 <= entries.size(); e += 128) {
        const int nameBytes = int(le(entries, e + 64, 2));
        const int type = uchar(entries[e + 66]);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entries.constData() + e),
                                                qBound(0, nameBytes / 2 - 1, 31));
        // The root entry gives the start and size of the mini stream. Of the streams with a
        // fitting name the first one is taken, since `size` is negative until then.
        if (type == 5) {
            rootStart = le(entries, e + 116, 4);
            rootSize = le(entries, e + 120, 4);
        } else if (type == 2 && size < 0
                   && (name.compare(u"Workbook", Qt::CaseInsensitive) == 0 || name.compare(u"Book", Qt::CaseInsensitive) == 0)) {
            start = le(entries, e + 116, 4);
            size = le(entries, e + 120, 4);
        }
    }
    // No stream can be longer than the file that holds it; this also bounds what chain() gathers.
    if (size <= 0 || size > file.size()) return {};
    // The header gives the size from which a stream has sectors of its own in the main table.
    if (size >= le(file, 56, 4)) return chain(start, fat, file, sector, 512, size);
    // A small stream lies in the root's mini stream, by the mini allocation table.
    const QByteArray mini = chain(rootStart, fat, file, sector, 512, qMin(rootSize, qint64(file.size())));
    const QByteArray miniTable =
        chain(le(file, 60, 4), fat, file, sector, 512, qMin(qint64(le(file, 64, 4)) * sector, qint64(file.size())));
    std::vector<quint32> miniFat;
    for (qint64 i = 0; i + 4 <= miniTable.size(); i += 4) miniFat.push_back(le(miniTable, i, 4));
    // The same walk, but in units of 64 bytes, through the small table and inside the mini stream,
    // which has no header to skip.
    return chain(start, miniFat, mini, 64, 0, size);
}

// libfreexl reads a whole .xls at once, every sheet and every text, into its own
// memory (a slot for every position of a sheet's declared extent, even on its "info"
// opening), and cannot be stopped or asked how far it is. So what it would build is
// weighed first from the file's own records: its size, the count of its texts and the
// extent of its sheets; only then is the file read, and its cells copied into the same
// compact store as an .xlsx's, under the same limits.
class XlsReader final : public SheetReader {
public:
    XlsReader(const void* handle, const Limits& limits) : m_handle(handle), m_limits(limits)
    {
        m_limits.maxCellText = int(qBound(qint64(0), qint64(m_limits.maxCellText), TextStore::kBlock));
    }
    ~XlsReader() override
    {
        // The reader owns the handle from construction on, so a failed load() closes it too.
        if (m_handle) freexl_close(m_handle);
    }

    // The quick look: false with the reason when the full read would cross a limit.
    static bool weigh(QFile& file, const Limits& limits, QString* error)
    {
        // The caller has already read the first bytes, and the stream must be found from the start
        // of the file.
        if (!file.seek(0)) {
            *error = damaged();
            return false;
        }
        const QByteArray stream = workbookStream(file.readAll());
        if (stream.isEmpty()) {
            *error = damaged();
            return false;
        }
        // The records that say how much the library will build: the count of distinct
        // texts (SST) and each sheet's extent (DIMENSIONS), for which it keeps a slot
        // per position.
        qint64 positions = 0;
        // Records follow each other as a 2-byte type, a 2-byte length and the data. The walk stops
        // quietly at a record that runs past the end; what was counted up to there has passed the
        // limits.
        for (qint64 at = 0; at + 4 <= stream.size();) {
            const uint type = le(stream, at, 2), length = le(stream, at + 2, 2);
            const qint64 data = at + 4;
            if (data + length > stream.size()) break;
            // The record holds the total number of uses first and the number of distinct texts at
            // offset 4; the second is what gets weighed.
            if (type == 0x00FC && length >= 8 && qint64(le(stream, data + 4, 4)) > limits.maxSharedStrings) {
                *error = tooManyStrings(limits);
                return false;
            }
            if (type == 0x0200) {
                // The 14-byte form has 32-bit rows, the older 10-byte form 16-bit ones. Both give
                // the first row or column not used, so a sheet filled from A1 to H200 says 200 and
                // 8 and weighs 1600 positions, empty cells included.
                const qint64 rows = length >= 14 ? le(stream, data + 4, 4) : length >= 10 ? le(stream, data + 2, 2) : 0;
                const qint64 columns = length >= 14 ? le(stream, data + 10, 2) : length >= 10 ? le(stream, data + 6, 2) : 0;
                // Added up over all sheets, because the library loads them all at once, whichever
                // is selected later.
                positions += rows * columns;
                if (positions > limits.maxCells) {
                    *error = tooManyCells(limits);
                    return false;
                }
            }
            at = data + length;
        }
        return true;
    }

    bool load(QString* error)
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            *error = damaged();
            return false;
        }
        // The library takes the sheet's index as an unsigned short, so the loop ends before the
        // index could wrap.
        for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK) {
                *error = damaged();
                return false;
            }
            m_names << QString::fromUtf8(name ? name : "");
        }
        if (m_names.isEmpty()) {
            *error = tr("Çalışma kitabında hiç çalışma sayfası yok.");
            return false;
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool selectSheet(int index, QString* error, const Progress& progress) override
    {
        QString ignored;
        if (!error) error = &ignored;
        SheetCells& cells = freshCells();
        const QString unreadable = tr("Çalışma sayfası okunamıyor.");
        if (index < 0 || index >= m_names.size()) {
            *error = tr("Çalışma sayfası bulunamadı.");
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &columns) != FREEXL_OK) {
            *error = unreadable;
            return false;
        }
        // Ends a read that has begun: it gives the reason and drops the cells gathered so far, so
        // that no half-read sheet remains.
        const auto refuse = [&](const QString& why) {
            *error = why;
            drop();
            return false;
        };
        for (unsigned int r = 0; r < rows; ++r) {
            // Asked once every 256 rows, in thousandths: row 512 of 2048 reports 500 / 2, that is
            // 250. A false from the callback stops the read.
            if (progress && r % 256 == 0 && !progress(int(qint64(r) * 1000 / rows)))
                return refuse(workbookReadStoppedText());
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK) return refuse(unreadable);
                const QString t = text(v);
                if (t.isEmpty()) continue;
                // The library counts rows and columns from 0, while the limits and the stored
                // cells count from 1. Empty cells were passed over before this test, so formatting
                // alone does not cross a limit.
                if (qint64(r) + 1 > m_limits.maxRows) return refuse(tooManyRows(m_limits));
                if (int(c) + 1 > m_limits.maxColumns) return refuse(tooManyColumns(m_limits));
                if (cells.size() >= m_limits.maxCells) return refuse(tooManyCells(m_limits));
                if (t.size() > m_limits.maxCellText) return refuse(cellTooLong(m_limits));
                if (cells.chars() + t.size() > m_limits.maxTotalText) return refuse(tooMuchText(m_limits));
                cells.add(int(r) + 1, int(c) + 1, t);
            }
        }
        keep(index);
        return true;
    }

private:
    static QString text(const FreeXL_CellValue& v)
    {
        switch (v.type) {
        case FREEXL_CELL_INT:
            return QString::number(v.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return spreadsheetNumberText(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(v.value.text_value);
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME: {
            // The library gives dates as "YYYY-MM-DD[ hh:mm:ss]".
            const QString s = QString::fromUtf8(v.value.text_value);
            const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
            // What does not read as a date is shown as the library gave it. "2024-03-05 14:30:00"
            // becomes "05.03.2024 14:30:00", and a time of midnight is left off.
            if (!d.isValid()) return s;
            QString out = d.toString(QStringLiteral("dd.MM.yyyy"));
            const QString time = s.mid(11);
            if (!time.isEmpty() && time != u"00:00:00") out += u' ' + time;
            return out;
        }
        case FREEXL_CELL_TIME:
            return QString::fromUtf8(v.value.text_value);
        default:
            return {};
        }
    }

    const void* m_handle;
    Limits m_limits;
    QStringList m_names;
};

} // namespace

QString workbookReadStoppedText() { return QString::fromUtf8("Çalışma kitabının okunması durduruldu."); }

QString spreadsheetNumberText(double value)
{
    if (!std::isfinite(value)) return {};
    // Below 1e15 a double holds a whole number exactly, so it is written without decimals.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(value, 'f', 0);
    QString s = QString::number(value, 'f', 10);
    while (s.endsWith(u'0')) s.chop(1);
    // The zeros were cut back to the point at most, so the zeros of the whole part remain:
    // "1000000000000000.0000000000" loses its decimals and then the point. 12.5 goes from
    // "12.5000000000" to "12,5".
    if (s.endsWith(u'.')) s.chop(1);
    // A tiny negative number rounds to "-0.0000000000" and is cut down to "-0", which is shown as
    // "0".
    if (s == u"-0" || s.isEmpty()) s = QStringLiteral("0");
    s.replace(u'.', u',');
    return s;
}

QString spreadsheetDateText(double serial, bool date1904)
{
    // The upper bound is 31 December 9999 in the 1900 count. An empty result tells cellText to
    // show the plain number instead.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return {};
    qint64 days = qint64(std::floor(serial));
    double fraction = serial - double(days);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        if (days == 60) return {}; // 29 February 1900 never was
        if (days == 0) return {};
        // The 1900 count contains a day 60 that did not exist, so the base moves by one day after
        // it: 59 gives 28.02.1900 and 61 gives 01.03.1900.
        date = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    }
    QString out = date.toString(QStringLiteral("dd.MM.yyyy"));
    // The fraction of a day in whole seconds: 0.75 gives 64800 and is written as 18:00:00. At 0 no
    // time is written, so a plain date stays a date.
    const int seconds = int(std::llround(fraction * 86400.0));
    if (seconds > 0 && seconds < 86400) out += u' ' + QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
    return out;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, QString* error)
{
    return open(path, Limits{}, error);
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, const Limits& limits, QString* error,
                                                     const Progress& progress)
{
    QString ignored;
    if (!error) error = &ignored;
    // The chosen file is opened once, without waiting (a pipe or a socket under the
    // name is refused by name), and every later read goes through that one opening.
    OpenRules rules;
    rules.followLinks = true; // a link the person picked to a workbook is the workbook
    OpenRefusal refusal;
    const std::unique_ptr<QFile> opened = openForReading(path, rules, &refusal);
    if (!opened) {
        *error = refusal.message();
        return nullptr;
    }
    QFile& file = *opened;
    // A file shorter than a signature gives fewer bytes and matches neither kind, ending in the
    // last message.
    const QByteArray head = file.read(8);
    const qint64 size = file.size();

    if (head.startsWith("PK")) {
        // The duplicate made below shares its read position with this file, so the position is put
        // back first.
        if (!file.seek(0)) {
            *error = damaged();
            return nullptr;
        }
        // libzip gets a descriptor of its own, which stays open when `opened` is closed at the
        // return. The flag keeps it from being inherited by programs started later.
        const int fd = ::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0);
        FILE* stream = fd < 0 ? nullptr : ::fdopen(fd, "rb");
        if (!stream && fd >= 0) ::close(fd);
        zip_error_t zerror;
        zip_error_init(&zerror);
        zip_source_t* source = stream ? zip_source_filep_create(stream, 0, -1, &zerror) : nullptr;
        // The stream passes to the source only when that was created; until then it must be closed
        // here. In the same way the archive takes over the source on success, and a failed opening
        // leaves it to be freed below.
        if (!source && stream) ::fclose(stream);
        zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerror) : nullptr;
        zip_error_fini(&zerror);
        if (!z) {
            if (source) zip_source_free(source);
            *error = damaged();
            return nullptr;
        }
        // From here the reader owns the archive, so returning after a failed load() closes it.
        auto reader = std::make_unique<XlsxReader>(z, limits);
        if (!reader->load(error, progress)) return nullptr;
        return reader;
    }
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) {
        // Checked before weigh(), which reads the whole file into memory.
        if (size > limits.maxXlsBytes) {
            *error = tr("Çalışma kitabı okunamayacak kadar büyük (bir .xls dosyası en fazla %1 olabilir).")
                         .arg(sizeText(limits.maxXlsBytes));
            return nullptr;
        }
        if (!XlsReader::weigh(file, limits, error)) return nullptr;
        // The last chance to stop before the library's own read, which takes no callback.
        if (progress && !progress(0)) {
            *error = workbookReadStoppedText();
            return nullptr;
        }
        // The library reads by name: the name of this very opening, which stays the
        // file checked above whatever is laid under the chosen name meanwhile.
        const QByteArray opened = "/proc/self/fd/" + QByteArray::number(file.handle());
        const void* handle = nullptr;
        // `opened` must still be open here, as the path leads through its descriptor.
        const int rc = freexl_open(opened.constData(), &handle);
        if (rc != FREEXL_OK) {
            // A failed opening may still have set the handle, which then has to be freed.
            if (handle) freexl_close(handle);
            *error = tr("Çalışma kitabı bozuk, parola ile korunuyor ya da okunamıyor.");
            return nullptr;
        }
        auto reader = std::make_unique<XlsReader>(handle, limits);
        if (!reader->load(error)) return nullptr;
        return reader;
    }
    *error = tr("Dosya bir Excel çalışma kitabı değil.");
    return nullptr;
}

} // namespace vk
