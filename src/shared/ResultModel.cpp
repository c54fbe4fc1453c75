/*
 * Feeds a buffered result to Qt table views and sets those views up. setResult copies the rows and
 * columns and resolves each field name to a result column number once, so data() reads a cell by
 * number without searching names. applyColumns addresses the view's columns by position, so the
 * view must already show the model, with its result set.
 */
#include "shared/ResultModel.h"
#include "shared/WindowFit.h"
#include <QHeaderView>
#include <QTableView>

namespace vk {

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(const ResultSet& rs, const QList<Column>& columns)
{
    beginResetModel();
    m_rs = rs;
    m_columns = columns;
    if (m_columns.isEmpty()) {
        for (int i = 0; i < m_rs.columnCount(); ++i) {
            Column c;
            c.field = c.caption = m_rs.columnName(i);
            m_columns << c;
        }
    }
    // m_source runs parallel to m_columns and must be rebuilt before endResetModel, when the views
    // start asking for cells again.
    m_source.clear();
    for (const Column& c : m_columns) m_source << m_rs.columnIndex(c.field);
    endResetModel();
}

int ResultModel::columnOf(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The value is written to the buffered result even when no model column shows the field; only a
// shown field has a cell to repaint.
void ResultModel::setValue(int row, const QString& field, const QVariant& v)
{
    m_rs.setAt(row, m_rs.columnIndex(field), v);
    const int col = columnOf(field);
    if (col >= 0) Q_EMIT dataChanged(index(row, col), index(row, col));
}

// A valid parent means a cell, and cells of a flat table have no children.
int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rs.count(); }
int ResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size()) return {};
    const Column& c = m_columns[index.column()];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.align);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QVariant v = m_rs.at(index.row(), m_source[index.column()]);
    // Editors get the raw value; only the display text passes through format, so a stored 1 can
    // appear as "[X]".
    if (role == Qt::EditRole) return v;
    if (c.format) return c.format(v);
    return v.toString();
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section < m_columns.size() ? m_columns[section].caption : QVariant();
}

// A null value or text that is not a number converts to 0 and so reads as unmarked.
QString basketMark(const QVariant& isaretli)
{
    return isaretli.toLongLong() != 0 ? QStringLiteral("[X]") : QStringLiteral("[  ]");
}

QTableView* makeResultGrid(QWidget* parent, QAbstractItemModel* model, int rowHeight)
{
    auto* grid = new QTableView(parent);
    // The view does not take ownership of the model, which must be kept alive elsewhere.
    if (model) grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    return grid;
}

void applyColumns(QTableView* view, const ResultModel& model)
{
    const auto& cols = model.columns();
    for (int i = 0; i < cols.size(); ++i) {
        view->setColumnHidden(i, cols[i].hidden);
        if (cols[i].width >= 0) {
            view->setColumnWidth(i, fitColumnWidthPx(view, cols[i].width, cols[i].caption, cols[i].typical));
        } else if (!cols[i].hidden) {
            // The view's default width, widened where the caption or the typical value needs it.
            const int need = fitColumnWidthPx(view, 1, cols[i].caption, cols[i].typical);
            // Only ever widens: at a current width of 100, a need of 140 gives 140 and a need of
            // 60 leaves 100.
            if (need > view->columnWidth(i)) view->setColumnWidth(i, need);
        }
    }
}

} // namespace vk
