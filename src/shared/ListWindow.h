#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QStringList>
#include <functional>

class QAbstractItemModel;
class QCloseEvent;
class QTableView;

namespace vk {

class ExportProgressFrame;
class ResultModel;
class ResultSet;
struct ReportRequest;

// What the list windows (book lists, member lists, book search) do alike with their
// grid, their keys and their closing.

// The grid's current row; -1 when it has none.
int currentGridRow(const QTableView* grid);
// Puts the grid's cursor on `row`, on its first shown column (the id column before it
// is hidden); false, and nothing done, when the grid has no such row.
bool setCurrentGridRow(QTableView* grid, int row);
// The "id" of a list row; 0 for no row (-1).
qint64 rowId(const ResultModel& list, int row);
// The first row whose "id" is `id`; -1 when none.
int rowOfId(const ResultModel& list, qint64 id);
// The text a grid cell shows.
QString cellText(const QAbstractItemModel& model, int row, int column);
// The texts the cells of `columns` show in one row, in that order.
QStringList rowTexts(const QAbstractItemModel& model, const QList<int>& columns, int row);

// Turns over the basket mark of the record of a list row in `table` ("kitap", "uye").
// False, after the error box of `errorCode`, unless exactly that record took the mark.
bool flipBasketMark(const ResultModel& list, int row, const QString& table, const QString& errorCode);

// The export progress frame of a window, whose stop key asks the running export to stop.
ExportProgressFrame* makeExportBar(QWidget* window, bool& stopRequested);
// True while the window's export runs: its progress frame is in view.
bool exportRunning(const ExportProgressFrame& bar);
// While an export runs the window takes every key, and Esc asks the export to stop.
// True when the key was taken so.
bool exportTakesKey(const ExportProgressFrame& bar, int key, bool& stopRequested);
// The modifiers a key table reads: Shift, Ctrl and Alt.
Qt::KeyboardModifiers keyTableModifiers(Qt::KeyboardModifiers modifiers);

// Hands a key press on the shown window to its key table (`handleKey`); true when taken.
template <class Window> bool passKeyPress(Window& window, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !window.isVisible()) return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    return window.handleKey(k->key(), k->modifiers());
}

// Closes a list window: refused while its export runs (the export must not outlive its
// window); else `close` does the window's own closing and the main window comes back.
void closeListWindow(QCloseEvent* event, const ExportProgressFrame& bar, const std::function<void()>& close);

// Fills a grouped print: one group a row of `classes` (captioned by its "sinif", counted by
// its "Saysinif" into the "Saysinif" parameter), and each of `rows` (`texts` of its
// index) in the group of its own "sinif", in Turkish case-blind comparison.
void groupRowsByClass(ReportRequest& request, const ResultSet& classes, const ResultSet& rows,
                      const std::function<QStringList(int row)>& texts);

// "Listede kayıt mevcut değil" when the list is empty; true then.
bool refuseEmptyList(int rowCount);

} // namespace vk
