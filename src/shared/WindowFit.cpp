/*
 * Sizes grid columns to their contents and keeps windows inside the usable part of the screen. A
 * column's width is the largest of a guide, its caption and a sample value; the excess of the
 * shown columns over the grid then decides which column narrows or widens. On the window side one
 * screen rectangle, which a simulated one can replace, feeds both the room for contents and the
 * moves back on screen. fitToScreen attaches a ScreenKeeper for later shows and resizes, then
 * shrinks the window or wraps its contents in a scroll area.
 */
#include "shared/WindowFit.h"
#include <QAbstractItemView>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vk {

namespace {

// What the window manager adds around a window's contents: borders and the title bar.
constexpr int kFrameWidth = 12;
constexpr int kFrameHeight = 40;

// A null rectangle means that no simulation is set. The reference lets setAvailableScreenArea
// write the one shared value.
QRect& simulatedArea()
{
    static QRect area;
    return area;
}

int captionNeed(const QAbstractItemView* view, const QString& caption)
{
    if (caption.isEmpty()) return 0;
    const auto* table = qobject_cast<const QTableView*>(view);
    const QHeaderView* header = table ? table->horizontalHeader() : nullptr;
    const QWidget* w = header ? static_cast<const QWidget*>(header) : view;
    // A header draws the sections of the selected row's columns in bold, so it is measured bold.
    QFont font = w->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    QStyleOptionHeader opt;
    opt.initFrom(w);
    opt.text = caption;
    opt.fontMetrics = metrics;
    opt.section = 1;
    opt.position = QStyleOptionHeader::Middle;
    opt.textAlignment = Qt::AlignCenter;
    opt.orientation = Qt::Horizontal;
    QSize size = w->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), w);
    int need = std::max(size.width(), metrics.horizontalAdvance(caption));
    // The style option carries no sort arrow, so its room is added here, taken from the section's
    // height plus a margin.
    if (header && header->isSortIndicatorShown())
        need += size.height() + w->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, w);
    // The line between two sections.
    return need + 2;
}

int valueNeed(const QAbstractItemView* view, const QString& value)
{
    if (value.isEmpty()) return 0;
    // A cell pads its text on both sides by the focus frame's margin and one pixel, and
    // the grid line takes one more.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(value) + 2 * margin + 2;
}

} // namespace

int fitColumnWidthPx(const QAbstractItemView* view, int guidePx, const QString& caption, const QString& typicalValue)
{
    if (guidePx <= 0) return 0;
    if (!view) return guidePx;
    return std::max({guidePx, captionNeed(view, caption), valueNeed(view, typicalValue)});
}

int fitColumnWidth(const QAbstractItemView* view, int twips, const QString& caption, const QString& typicalValue)
{
    // The division drops the remainder: 1500 twips give 100 px, but a guide under 15 twips gives 0
    // and closes the column.
    return fitColumnWidthPx(view, twips / 15, caption, typicalValue);
}

namespace {

bool shownColumn(const QTableView* view, int column)
{
    return view && view->model() && column >= 0 && column < view->model()->columnCount() && !view->isColumnHidden(column);
}

// How much wider the shown columns are together than the room the grid gives them.
int columnsExcess(const QTableView* view)
{
    // Callers check the view and its model through shownColumn first. A negative result is free
    // room: columns of 500 px in a 600 px grid with a frame of 1, row numbers of 30 and a bar of
    // 17 give 500 - 551 = -51.
    int total = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (!view->isColumnHidden(c)) total += view->columnWidth(c);
    const int frame = 2 * view->frameWidth();
    // The row numbers take their room at the left (the grid may not be shown yet).
    const int rowHeader = view->verticalHeader()->isHidden() ? 0 : view->verticalHeader()->sizeHint().width();
    // The vertical scroll bar's width is set aside whether or not the bar is showing.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return total - (view->width() - frame - rowHeader - bar);
}

} // namespace

void fitColumnsToView(QTableView* view, int textColumn, int roomColumn)
{
    keepColumnsInView(view, textColumn);
    if (!shownColumn(view, roomColumn)) return;
    // Measured again after the narrowing. If the caption's need stopped that early, the excess is
    // still positive and the room column stays as it is; at -51 it grows by 51.
    const int excess = columnsExcess(view);
    if (excess < 0) view->setColumnWidth(roomColumn, view->columnWidth(roomColumn) - excess);
}

void keepColumnsInView(QTableView* view, int textColumn)
{
    if (!shownColumn(view, textColumn)) return;
    const int excess = columnsExcess(view);
    if (excess <= 0) return;
    const QString caption = view->model()->headerData(textColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    const int least = captionNeed(view, caption);
    // A 200 px column with an excess of 69 and a caption needing 150 stops at 150, so 19 px of
    // excess remain.
    const int width = std::max(least, view->columnWidth(textColumn) - excess);
    // The caption may need more than the column has now; without this test a call meant to narrow
    // would widen it.
    if (width < view->columnWidth(textColumn)) view->setColumnWidth(textColumn, width);
}

QRect availableScreenArea()
{
    if (!simulatedArea().isNull()) return simulatedArea();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1366, 728);
}

QSize windowContentsRoom()
{
    const QRect area = availableScreenArea();
    // An area of 1366 x 728 leaves 1354 x 688; a tiny area gives 0, never a negative size.
    return QSize(std::max(0, area.width() - kFrameWidth), std::max(0, area.height() - kFrameHeight));
}

void setAvailableScreenArea(const QRect& area) { simulatedArea() = area; }

QRect availableScreenArea(const QWidget* window)
{
    if (!simulatedArea().isNull() || !window || !window->screen()) return availableScreenArea();
    return window->screen()->availableGeometry();
}

QRect outerGeometry(const QWidget* window)
{
    QRect outer = window->frameGeometry();
    // Equal rectangles mean no frame is known, so an allowance is added: 6 px left, right and
    // below, 34 above. Contents of 400 x 300 then count as 412 x 340.
    if (outer == window->geometry())
        outer.adjust(-kFrameWidth / 2, -(kFrameHeight - kFrameWidth / 2), kFrameWidth / 2, kFrameWidth / 2);
    return outer;
}

void keepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow()) return;
    const QRect area = availableScreenArea(window);
    const QRect outer = outerGeometry(window);
    int dx = 0;
    int dy = 0;
    // The right and bottom edges are corrected first and the left and top last, so a window larger
    // than the area keeps its top left corner, and with it the title bar, in sight.
    if (outer.right() > area.right()) dx = area.right() - outer.right();
    if (outer.left() + dx < area.left()) dx = area.left() - outer.left();
    if (outer.bottom() > area.bottom()) dy = area.bottom() - outer.bottom();
    if (outer.top() + dy < area.top()) dy = area.top() - outer.top();
    if (dx != 0 || dy != 0) window->move(window->pos() + QPoint(dx, dy));
}

namespace {

// Keeps its window on the screen whenever the window is shown or resized.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window)
    {
        // fitToScreen looks for this name, so a second call does not add a second keeper.
        setObjectName(QStringLiteral("screenKeeper"));
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A resize while hidden is passed over, since the show that follows checks the position
        // anyway.
        if (watched == m_window && m_window->isVisible() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            keepOnScreen(m_window);
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

bool fitToScreen(QWidget* window)
{
    if (!window || !window->isWindow()) return false;
    if (!window->findChild<QObject*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly)) new ScreenKeeper(window);
    const QSize room = windowContentsRoom();
    // Style and layout must be settled before the size hints are read, or the hints could be out
    // of date.
    window->ensurePolished();
    if (window->layout()) window->layout()->activate();

    // The least the window can be: its set minimum (a fixed size is one) or what its
    // layout needs.
    QSize least = window->minimumSize();
    if (window->minimumSizeHint().isValid()) least = least.expandedTo(window->minimumSizeHint());
    // WA_Resized tells a size set on purpose from one not chosen yet, for which the hint stands
    // in.
    QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    wanted = wanted.expandedTo(least);

    if (least.width() <= room.width() && least.height() <= room.height()) {
        if (wanted.width() > room.width() || wanted.height() > room.height()) window->resize(wanted.boundedTo(room));
        return false;
    }

    // Too big even at its least: the contents go into a scroll area that fills the window.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("fitScrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    QSize body;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        // Taking the central widget out first keeps it alive; setCentralWidget would otherwise
        // delete it when the scroll area replaces it.
        QWidget* central = main->takeCentralWidget();
        if (!central) central = new QWidget;
        // The scroll area resizes its widget but respects this minimum, so scroll bars appear
        // instead of squeezed contents.
        central->setMinimumSize(central->minimumSize().expandedTo(least));
        body = central->sizeHint().expandedTo(central->minimumSize());
        scroll->setWidget(central);
        // The old limits would clamp the final resize; a fixed size sets the maximum too, so both
        // are lifted.
        main->setMinimumSize(0, 0);
        main->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        main->setCentralWidget(scroll);
    } else {
        auto* inner = new QWidget;
        inner->setObjectName(QStringLiteral("fitScrollBody"));
        QLayout* layout = window->layout();
        if (layout) {
            // Taking the layout over moves the widgets it manages along with it.
            inner->setLayout(layout);
        }
        // Widgets placed by hand, outside any layout, follow at the same places.
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow()) continue;
            const QRect geometry = child->geometry();
            // Read before setParent, which hides the child. A child not shown yet also counts as
            // hidden, so only one hidden explicitly is hidden again.
            const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
            child->setParent(inner);
            // setParent moves the child to the corner of its new parent, so its place is put back.
            child->setGeometry(geometry);
            if (hidden) child->hide();
            else if (window->isVisible()) child->show();
        }
        if (!layout) inner->setMinimumSize(least);
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scroll->setWidget(inner);
        // A widget holds one layout only, so this works because the old one has already moved to
        // the inner widget.
        auto* frame = new QVBoxLayout(window);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->addWidget(scroll);
        body = inner->sizeHint().expandedTo(inner->minimumSizeHint()).expandedTo(least);
    }
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // The extra bar width keeps one scroll bar from calling up the other: a 900 x 900 body with a
    // 17 px bar asks for 919 x 919, and a room of 1354 x 688 cuts that to 919 x 688.
    window->resize(QSize(body.width() + bar + 2, body.height() + bar + 2).expandedTo(wanted).boundedTo(room));
    return true;
}

} // namespace vk
