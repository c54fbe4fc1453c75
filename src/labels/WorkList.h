#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace vk {

// Columns of one kind of work list (grid columns; column 0 holds the record id).
struct WorkListLayout {
    QStringList headers;       // one per grid column, column 0 empty
    QList<int> widthsTwips;    // one per grid column
    int copiesColumn = 0;
    int markColumn = 0;
    int removeColumn = 0;
    QList<int> editableColumns;
    QStringList editWords;     // word of the edit prompt per editable column; empty: the header

    static WorkListLayout books();
    static WorkListLayout members(const QString& groupWord);
    // The member columns and, hidden after the copies, the member number as stored.
    static WorkListLayout cards(const QString& groupWord);
};

// What kind of row: a record, a number that no record carries, or a blank label.
constexpr qint64 kBlankRow = 0;
constexpr qint64 kUnregisteredRow = -1;

struct WorkRow {
    qint64 id = kBlankRow;
    QStringList cells;  // every grid column; cells[0] is the id as text
    bool marked = true;
    int rowData = 0;    // book list: copies that one more add of the same number brings
    QString number;     // the record's number as stored; a row no record carries: the typed number's stored form
};

// The check-marked list of what a label window prints. Every new row is marked; the
// total is always the sum of the copies of the marked rows.
class WorkList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit WorkList(WorkListLayout layout, QObject* parent = nullptr);

    const WorkListLayout& layout() const { return m_layout; }
    int rows() const { return int(m_rows.size()); }
    const WorkRow& row(int r) const { return m_rows[size_t(r)]; }
    QString cell(int r, int column) const { return m_rows[size_t(r)].cells.value(column); }

    // Copies of a row: the whole number its copies text begins with (2,5 counts 2), never below 0.
    int copies(int r) const;
    int total() const;

    void append(WorkRow row);
    void clear();
    void toggle(int r);
    void setAllMarks(bool marked);      // nothing on an empty list
    int removeMarked();                 // the rows removed
    void removeRow(int r);
    void setCell(int r, int column, const QString& text);
    void addCopies(int r, int amount);
    bool moveRow(int r, int delta);     // -1 up, +1 down; false at either end
    int findNumber(const QString& a, const QString& b) const; // first row whose column 1 is a or b, or -1
    int findRecord(qint64 id) const;    // first row of that record (id > 0), or -1
    int findStored(const QString& number) const; // first row whose stored number is `number` (letter case aside), or -1

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void changedRow(int r);
    WorkListLayout m_layout;
    std::vector<WorkRow> m_rows;
};

// A copies count typed by the librarian: a whole number from 0 to 999, blanks around allowed.
bool parseCopies(const QString& text, int* out);

} // namespace vk
