#pragma once
#include <QAbstractTableModel>
#include <functional>
#include "platform/Database.h"

class QTableView;

namespace vk {

// A grid model over a buffered result: the rows stay in the result, the grid asks
// only for the cells it paints, so a list of a hundred thousand rows costs no widgets.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;      // result column
        QString caption;    // heading
        int width = -1;     // pixels, -1 for the view's default; at least what caption and typical value need
        bool hidden = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        std::function<QString(const QVariant&)> format; // display text; default: the value as text
        QString typical;    // a value the column must show whole (a 13-digit book number, a date)

        static Column make(const QString& field, const QString& caption, int widthPx = -1, bool hidden = false)
        {
            Column c;
            c.field = field;
            c.caption = caption;
            c.width = widthPx;
            c.hidden = hidden;
            return c;
        }
    };

    explicit ResultModel(QObject* parent = nullptr);

    // Shows the result with the given columns; no columns: every result column under its own name.
    void setResult(const ResultSet& rs, const QList<Column>& columns = {});
    ResultSet& result() { return m_rs; }
    const QList<Column>& columns() const { return m_columns; }
    int columnOf(const QString& field) const;

    QVariant value(int row, const QString& field) const { return m_rs.at(row, field); }
    void setValue(int row, const QString& field, const QVariant& v);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ResultSet m_rs;
    QList<Column> m_columns;
    QList<int> m_source; // result column of each model column
};

// The basket mark of a grid cell: "[X]" when marked, "[  ]" when not.
QString basketMark(const QVariant& isaretli);

// A read-only grid of whole rows, one selected at a time, showing `model`.
QTableView* makeResultGrid(QWidget* parent, QAbstractItemModel* model, int rowHeight = 20);

// Applies the widths and hidden flags of the model's columns to a table view; a width
// never leaves the column's caption or its typical value cut short in the view's fonts.
void applyColumns(QTableView* view, const ResultModel& model);

} // namespace vk
