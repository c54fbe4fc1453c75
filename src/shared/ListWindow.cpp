#include "shared/ListWindow.h"
#include "platform/Dialogs.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/Messages.h"
#include "shared/ResultModel.h"
#include "shared/WindowServices.h"
#include <QCloseEvent>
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

bool flipBasketMark(const ResultModel& list, int row, const QString& table, const QString& errorCode)
{
    const bool marked = list.value(row, QStringLiteral("isaretli")).toLongLong() != 0;
    // `table` is one of the callers' own names, never outside input.
    if (!appDb()->exec(QStringLiteral("update ") + table + QStringLiteral(" set isaretli=? where id=?"),
                       {marked ? 0 : 1, rowId(list, row)}) ||
        appDb()->changes() != 1) {
        showErrorCode(errorCode);
        return false;
    }
    return true;
}

bool exportRunning(const ExportProgressFrame& bar) { return !bar.isHidden(); }

bool exportTakesKey(const ExportProgressFrame& bar, int key, bool& stopRequested)
{
    if (!exportRunning(bar)) return false;
    if (key == Qt::Key_Escape) stopRequested = true;
    return true;
}

Qt::KeyboardModifiers keyTableModifiers(Qt::KeyboardModifiers modifiers)
{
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

bool refuseEmptyList(int rowCount)
{
    if (rowCount != 0) return false;
    msgBox(QStringLiteral("Listede kayıt mevcut değil"), MsgIcon::Information);
    return true;
}

} // namespace vk
