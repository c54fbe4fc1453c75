#pragma once
#include <QRect>
#include <QString>

class QAbstractItemView;
class QTableView;
class QWidget;

namespace vk {

// Typical values that a grid column must show whole in its default width.
namespace typical {
inline const QString bookNumber = QStringLiteral("0000000000000"); // a stored 13-digit book number
inline const QString date = QStringLiteral("30.12.2026");          // "dd.mm.yyyy"
inline const QString dateTime = QStringLiteral("30.12.2026 23:59");
inline const QString copyNumber = QStringLiteral("00000");
inline const QString memberNumber = QStringLiteral("000000");
inline const QString money = QStringLiteral("10.000,00 TL");
inline const QString basketMark = QStringLiteral("[  ]");
} // namespace typical

// The width in pixels to give a grid column by default: the twips guide (15 twips to
// the pixel), or what its caption needs in the header's font, or what the typical value
// needs in the view's font, whichever is widest. A guide of 0 or less keeps the column
// closed (0): such columns are shown only when chosen.
int fitColumnWidth(const QAbstractItemView* view, int twips, const QString& caption, const QString& typicalValue = {});
// The same with the guide already in pixels.
int fitColumnWidthPx(const QAbstractItemView* view, int guidePx, const QString& caption,
                     const QString& typicalValue = {});

// When the shown columns of a grid are together wider than the grid (after widening to
// fit their contents), narrows the given text column by the excess, never below what its
// caption needs, so the grid does not scroll sideways for a few pixels.
void keepColumnsInView(QTableView* view, int textColumn);
// Fits the shown columns of a grid to its width: wider together than the grid, `textColumn`
// gives up the excess (as above); narrower, `roomColumn` takes the free room, so its long
// values (an author, a title) are not cut short beside empty room.
void fitColumnsToView(QTableView* view, int textColumn, int roomColumn);

// The room a window's contents may take: the available area of the screen (the task
// bar left out), less the window manager's frame and title bar.
QRect availableScreenArea();
QSize windowContentsRoom();
// Tests simulate a screen by setting its available area; a null rectangle restores the real one.
void setAvailableScreenArea(const QRect& area);
// The available area of the screen a window is on (the simulated area while one is set).
QRect availableScreenArea(const QWidget* window);
// The rectangle a top-level window takes on the screen, its frame and title bar included
// (as the window manager will add them while they are not known yet).
QRect outerGeometry(const QWidget* window);

// Moves a top-level window that sticks out of its screen's available area back inside
// it; a window inside it stays where it is.
void keepOnScreen(QWidget* window);

// Fits a top-level window to the screen: a window larger than the room is made as large
// as the room; when its contents cannot shrink that far they are moved into a scroll area,
// so the librarian scrolls to what does not fit rather than losing it beyond the screen.
// Windows made through `form<T>()` are fitted when they are made. From then on the window
// is kept on the screen each time it is shown or changes its size (a window that grows
// while open, or opens again taller than it was, never reaches beyond the screen's edge).
// Returns true when the contents were moved into a scroll area.
bool fitToScreen(QWidget* window);

} // namespace vk
