/*
 * Holds steps that list windows share, from finding a row to guarding an export and grouping a
 * report. A missing row is -1 and a missing id is 0, so currentGridRow, rowId, rowOfId and
 * setCurrentGridRow can be chained to return to a record after a reload. A running export is
 * recognised by its frame not being hidden, which decides whether keys and closing are held back.
 */
#include "shared/ListWindow.h"
#include "platform/Dialogs.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Messages.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/WindowServices.h"
#include <QCloseEvent>
#include <QPushButton>
#include <QTableView>

namespace vk {

int currentGridRow(const QTableView* grid)
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

bool setCurrentGridRow(QTableView* grid, int row)
{
    QAbstractItemModel* model = grid->model();
    if (!model || row < 0 || row >= model->rowCount()) return false;
    grid->setCurrentIndex(model->index(row, 1));
    return true;
}

qint64 rowId(const ResultModel& list, int row)
{
    return row < 0 ? 0 : list.value(row, QStringLiteral("id")).toLongLong();
}

int rowOfId(const ResultModel& list, qint64 id)
{
    for (int r = 0; r < list.rowCount(); ++r)
        if (rowId(list, r) == id) return r;
    return -1;
}

QString cellText(const QAbstractItemModel& model, int row, int column)
{
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

QStringList rowTexts(const QAbstractItemModel& model, const QList<int>& columns, int row)
{
    QStringList cells;
    for (int c : columns) cells << cellText(model, row, c);
    return cells;
}

// The new mark is derived from the list's loaded value, and the list is not updated here: reload
// it before flipping the same row again, or the same mark is written twice.
bool flipBasketMark(const ResultModel& list, int row, const QString& table, const QString& errorCode)
{
    const bool marked = list.value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    // `table` is one of the callers' own names, never outside input.
    if (!appDb()->exec(QStringLiteral("update ") + table + QStringLiteral(" set isaretli=? where id=?"),
                       {marked ? 0 : 1, rowId(list, row)}) ||
        appDb()->changes() != 1) {
        // Also reached when the update ran but changed no row, as when the record no longer
        // exists.
        showErrorCode(errorCode);
        return false;
    }
    return true;
}

ExportProgressFrame* makeExportBar(QWidget* window, bool& stopRequested)
{
    auto* bar = new ExportProgressFrame(window);
    // The flag is held by reference and must live as long as the bar, which belongs to `window`.
    QObject::connect(bar->cmdBarBul1, &QPushButton::clicked, bar, [&stopRequested]() { stopRequested = true; });
    return bar;
}

// isHidden() reports the frame's own state, so an export still counts as running while its window
// is minimised.
bool exportRunning(const ExportProgressFrame& bar) { return !bar.isHidden(); }

bool exportTakesKey(const ExportProgressFrame& bar, int key, bool& stopRequested)
{
    if (!exportRunning(bar)) return false;
    if (key == Qt::Key_Escape) stopRequested = true;
    return true;
}

Qt::KeyboardModifiers keyTableModifiers(Qt::KeyboardModifiers modifiers)
{
    // Drops the keypad flag, so a key on the number pad compares equal to one without it.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void closeListWindow(QCloseEvent* event, const ExportProgressFrame& bar, const std::function<void()>& close)
{
    if (exportRunning(bar)) {
        event->ignore();
        return;
    }
    close();
    windowServices().showMainWindow();
}

// Classes are matched through trLower, so spellings that differ only in case fall together. A row
// whose class is not in `classes` is left out, while the counts come from `classes` unchanged.
void groupRowsByClass(ReportRequest& request, const ResultSet& classes, const ResultSet& rows,
                      const std::function<QStringList(int row)>& texts)
{
    QVariantList counts;
    QHash<QString, int> groupOf;
    for (int r = 0; r < classes.count(); ++r) {
        ReportGroup g;
        g.caption = classes.at(r, QStringLiteral("sinif")).toString();
        groupOf.insert(trLower(g.caption), int(request.groups.size()));
        request.groups << g;
        counts << classes.at(r, QStringLiteral("Saysinif"));
    }
    for (int r = 0; r < rows.count(); ++r) {
        const int g = groupOf.value(trLower(rows.at(r, QStringLiteral("sinif")).toString()), -1);
        if (g >= 0) request.groups[g].rows << texts(r);
    }
    request.params.insert(QStringLiteral("Saysinif"), counts);
}

bool refuseEmptyList(int rowCount)
{
    if (rowCount != 0) return false;
    msgBox(QStringLiteral("Listede kayıt mevcut değil"), MsgIcon::Information);
    return true;
}

} // namespace vk
