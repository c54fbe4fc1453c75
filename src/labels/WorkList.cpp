/*
 * Holds the rows a label window prints and serves them to a Qt view as a flat table whose special
 * columns are named by a layout. Headers, widths and column numbers of a layout are matched by
 * index alone, so they must be changed together. Changes made through the methods here are
 * announced to the view, and totals are worked out from the marks and copies texts on demand, not
 * stored.
 */
#include "labels/WorkList.h"
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include "labels/LabelGeometry.h"
#include "shared/TextRules.h"

namespace vk {

// Eleven headers and eleven widths, indexes 0 to 10. Inserting a column means shifting the special
// column numbers and the editable list as well.
WorkListLayout WorkListLayout::books()
{
    WorkListLayout l;
    l.headers = {QString(), QStringLiteral("Barkod"), QStringLiteral("Adı"), QStringLiteral("Yazarı"),
                 QStringLiteral("Türü"), QStringLiteral("Bulunduğu Dolap"), QStringLiteral("Basım"),
                 QStringLiteral("Yayınevi"), QStringLiteral("Baskı Adeti"), QStringLiteral("Seç"), QStringLiteral("Sil")};
    l.widthsTwips = {1, 1600, 2500, 1800, 1500, 1500, 1000, 1400, 1100, 450, 450};
    l.copiesColumn = 8;
    l.markColumn = 9;
    l.removeColumn = 10;
    l.editableColumns = {2, 3, 4, 5, 6, 7, 8};
    return l;
}

// Each edit word belongs to the editable column at the same position, so column 4 is asked for as
// "Sınıf" whatever groupWord puts in its header.
WorkListLayout WorkListLayout::members(const QString& groupWord)
{
    WorkListLayout l;
    l.headers = {QString(), QStringLiteral("Barkod(Üye no)"), QStringLiteral("Adı"), QStringLiteral("Soyadı"), groupWord,
                 QStringLiteral("Baskı Adeti"), QStringLiteral("Seç"), QStringLiteral("Sil")};
    l.widthsTwips = {1, 1600, 2000, 2000, 1700, 1000, 450, 450};
    l.copiesColumn = 5;
    l.markColumn = 6;
    l.removeColumn = 7;
    l.editableColumns = {2, 3, 4, 5};
    l.editWords = {QStringLiteral("Adı"), QStringLiteral("Soyadı"), QStringLiteral("Sınıf"), QStringLiteral("Miktarı")};
    return l;
}

WorkListLayout WorkListLayout::cards(const QString& groupWord)
{
    WorkListLayout l = members(groupWord);
    // The insert at 6 pushes mark and remove from 6 and 7 to 7 and 8. Copies at 5 and the editable
    // columns 2 to 5 lie before it and stay valid.
    l.headers.insert(6, QString());
    l.widthsTwips.insert(6, 1);
    l.markColumn = 7;
    l.removeColumn = 8;
    return l;
}

// " 12 " gives 12 and "007" gives 7, while "1000", "2,5" and an empty text are refused. On refusal
// *out is left untouched. The three-character limit also keeps toInt() from overflowing.
bool parseCopies(const QString& text, int* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 3) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    *out = t.toInt();
    return true;
}

WorkList::WorkList(WorkListLayout layout, QObject* parent) : QAbstractTableModel(parent), m_layout(std::move(layout)) {}

int WorkList::copies(int r) const
{
    // The text is cut at the comma before rounding, so "2,7" counts 2 and is not rounded up to 3.
    const qint64 n = roundHalfEven(leadingNumber(cell(r, m_layout.copiesColumn).section(QLatin1Char(','), 0, 0)));
    return int(std::clamp<qint64>(n, 0, 999));
}

int WorkList::total() const
{
    int sum = 0;
    for (int r = 0; r < rows(); ++r)
        if (m_rows[size_t(r)].marked) sum += copies(r);
    return sum;
}

// Cells are padded to the header count first, because the remove cell is written by index and
// setCell() later relies on every column existing.
void WorkList::append(WorkRow row)
{
    while (row.cells.size() < m_layout.headers.size()) row.cells << QString();
    row.cells[0] = QString::number(row.id);
    row.cells[m_layout.removeColumn] = QStringLiteral("Sil");
    row.marked = true;
    // The view must be told before the vector grows; rows() is still the index the new row will
    // take.
    beginInsertRows({}, rows(), rows());
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void WorkList::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void WorkList::changedRow(int r) { Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1)); }

void WorkList::toggle(int r)
{
    if (r < 0 || r >= rows()) return;
    m_rows[size_t(r)].marked = !m_rows[size_t(r)].marked;
    changedRow(r);
}

void WorkList::setAllMarks(bool marked)
{
    // With no rows the last index would be row -1, which is not a valid range to announce.
    if (m_rows.empty()) return;
    for (WorkRow& w : m_rows) w.marked = marked;
    Q_EMIT dataChanged(index(0, 0), index(rows() - 1, columnCount() - 1));
}

// The index moves on only past a row that stays, since after a removal the next row slides into
// the same place.
int WorkList::removeMarked()
{
    int removed = 0;
    for (int r = 0; r < rows();) {
        if (m_rows[size_t(r)].marked) {
            removeRow(r);
            ++removed;
        } else {
            ++r;
        }
    }
    return removed;
}

void WorkList::removeRow(int r)
{
    if (r < 0 || r >= rows()) return;
    beginRemoveRows({}, r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

// Column 0 is refused because it holds the record id as text.
void WorkList::setCell(int r, int column, const QString& text)
{
    if (r < 0 || r >= rows() || column <= 0 || column >= columnCount()) return;
    m_rows[size_t(r)].cells[column] = text;
    changedRow(r);
}

// The sum is capped, so 990 plus 20 becomes 999. copies() reads the row before setCell() checks
// the range, so r must be an existing row.
void WorkList::addCopies(int r, int amount)
{
    setCell(r, m_layout.copiesColumn, QString::number(std::min(999, copies(r) + amount)));
}

// Swaps whole rows, marks included, and reports changed data instead of a move, so a view's
// selection stays at its position and does not follow the row.
bool WorkList::moveRow(int r, int delta)
{
    const int to = r + delta;
    if (r < 0 || r >= rows() || to < 0 || to >= rows() || (delta != 1 && delta != -1)) return false;
    std::swap(m_rows[size_t(r)], m_rows[size_t(to)]);
    changedRow(r);
    changedRow(to);
    return true;
}

int WorkList::findNumber(const QString& a, const QString& b) const
{
    for (int r = 0; r < rows(); ++r) {
        const QString n = cell(r, 1);
        if (n == a || n == b) return r;
    }
    return -1;
}

// Blank labels are passed over, but unregistered rows take part, so a second add of an unknown
// number finds the first row.
int WorkList::findStored(const QString& number) const
{
    for (int r = 0; r < rows(); ++r)
        if (m_rows[size_t(r)].id != kBlankRow && m_rows[size_t(r)].number.compare(number, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

int WorkList::findRecord(qint64 id) const
{
    // Ids 0 and -1 stand for row kinds that many rows can share, so they never identify one.
    if (id <= 0) return -1;
    for (int r = 0; r < rows(); ++r)
        if (m_rows[size_t(r)].id == id) return r;
    return -1;
}

int WorkList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }
int WorkList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_layout.headers.size()); }

QVariant WorkList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows()) return {};
    const WorkRow& w = m_rows[size_t(index.row())];
    const int c = index.column();
    // The mark is drawn from the row's flag; a text in this cell is never shown.
    if (c == m_layout.markColumn) {
        if (role == Qt::DisplayRole) return w.marked ? QStringLiteral("☑") : QStringLiteral("☐");
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        return {};
    }
    // Looks like a link. Other roles fall through, so the cell's own text is still displayed.
    if (c == m_layout.removeColumn) {
        if (role == Qt::FontRole) {
            QFont f;
            f.setUnderline(true);
            return f;
        }
        if (role == Qt::ForegroundRole) return QGuiApplication::palette().color(QPalette::Highlight);
    }
    if (role == Qt::DisplayRole) return c == 0 ? QString() : w.cells.value(c);
    return {};
}

QVariant WorkList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return m_layout.headers.value(section);
    // Vertical headers come from the base class, which numbers the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace vk
