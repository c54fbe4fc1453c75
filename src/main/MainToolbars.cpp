/*
 * Builds the main window's tabbed tool bars, the barcode frame and the favourites menu from the
 * tables in MainCommands, and turns clicks into command keys. Each button, drop-down item and
 * frame button carries its key as action data; a click passes through a small handler that calls
 * the run callback and shows or hides the frame. Favourites instead report their menu index
 * through menuClick. The actions are also kept in lookup lists, which the gating uses to find and
 * hide buttons, so applyGating needs the finished object.
 */
#include "main/MainToolbars.h"
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include "main/MainCommands.h"
#include "shared/ToolIcons.h"

namespace vk {

namespace {
// A tab whose keys are wider than the window shows them in two rows of icon-beside-text
// keys instead of hiding the last ones behind the tool bar's overflow arrow: the
// trailing keys move to a second bar under the first, in the same order.
void fitBarInWindow(QToolBar* bar, QVBoxLayout* lay, int windowWidth)
{
    // 16 pixels are held back from the window width, so a window 800 wide leaves 784 for the keys.
    const int room = windowWidth - 16;
    if (windowWidth <= 0 || bar->sizeHint().width() <= room) return;
    QToolBar* row = bar;
    row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    useLowToolBar(row);
    // At least one key stays in each row, so the loop ends even when a single key is wider than
    // the room. If the moved keys are still too wide together, the next pass splits them again
    // into a further row.
    while (row->actions().size() > 1 && row->sizeHint().width() > room) {
        auto* next = new QToolBar(bar->parentWidget());
        next->setObjectName(bar->objectName() + QStringLiteral("_%1").arg(lay->count()));
        next->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        useLowToolBar(next);
        lay->addWidget(next);
        QList<QAction*> moved;
        while (row->actions().size() > 1 && row->sizeHint().width() > room) {
            QAction* last = row->actions().constLast();
            row->removeAction(last);
            // Keys are taken from the end, so prepending restores their order: taking E, then D,
            // gives D, E.
            moved.prepend(last);
        }
        // removeAction only detaches an action; the first bar still owns it, so the pointers in
        // m_buttons stay valid after the move.
        for (QAction* a : moved) next->addAction(a);
        row = next;
    }
}
} // namespace

MainToolbars::MainToolbars(QWidget* parent, std::function<void(const QString&)> runCommand)
    : QObject(parent), m_run(std::move(runCommand))
{
    TabMain = new QTabWidget(parent);
    TabMain->setObjectName(QStringLiteral("TabMain"));
    // Eight tabs side by side in the window's width.
    TabMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    const auto& tabs = toolTabs();
    for (int i = 0; i < tabs.size(); ++i) {
        auto* page = new QWidget;
        auto* lay = new QVBoxLayout(page);
        lay->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QToolBar(page);
        bar->setObjectName(QStringLiteral("menubars%1").arg(i));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        lay->addWidget(bar);
        menubars[size_t(i)] = bar;
        for (const ToolButtonSpec& spec : tabs[i].buttons) {
            QAction* a = bar->addAction(spec.caption);
            setToolIconForKey(a, spec.key);
            a->setData(spec.key);
            if (!spec.toolTip.isEmpty()) a->setToolTip(spec.toolTip);
            const QString key = spec.key;
            connect(a, &QAction::triggered, this, [this, i, key] { menubars_ButtonClick(i, key); });
            m_buttons.append({i, spec.key, a});
            const QList<MenuItemSpec> items = dropDownItems(spec.key);
            // Only tab 6 gets the menus; a button with the same key on another tab stays plain.
            if (i == 6 && !items.isEmpty()) {
                auto* menu = new QMenu(bar);
                for (const MenuItemSpec& item : items) {
                    QAction* m = menu->addAction(item.caption);
                    m->setData(item.key);
                    const QString itemKey = item.key;
                    connect(m, &QAction::triggered, this, [this, itemKey] { menubars_ButtonMenuClick(itemKey); });
                    m_items.append({item.key, m});
                }
                a->setMenu(menu);
                if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
                    tb->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        // Only a window of fixed width (the main window) sets the room the keys have.
        const QWidget* window = parent->window();
        // Equal minimum and maximum widths mark a fixed window; otherwise 0 is passed, which
        // leaves the bar in one row.
        fitBarInWindow(bar, lay, window->minimumWidth() == window->maximumWidth() ? window->width() : 0);
        TabMain->addTab(page, tabs[i].caption);
        // No tab icons here: the eight captions fill the window's width as they are.
    }
    // Connected only after the tabs are added: adding the first one emits currentChanged, and the
    // handler reads frameBarkod, which is created below.
    connect(TabMain, &QTabWidget::currentChanged, this, [this] { TabMain_Click(); });

    frameBarkod = new QFrame(parent);
    frameBarkod->setObjectName(QStringLiteral("frameBarkod"));
    frameBarkod->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QHBoxLayout(frameBarkod);
    fl->setContentsMargins(2, 2, 2, 2);
    altmenubars6 = new QToolBar(frameBarkod);
    altmenubars6->setObjectName(QStringLiteral("altmenubars6"));
    // Captions alone: the frame's width holds the three of them and no icons besides.
    fl->addWidget(altmenubars6);
    for (const MenuItemSpec& spec : barcodeFrameButtons()) {
        QAction* a = altmenubars6->addAction(spec.caption);
        a->setData(spec.key);
        const QString key = spec.key;
        connect(a, &QAction::triggered, this, [this, key] { altmenubars_ButtonClick(key); });
        m_frameButtons.append({spec.key, a});
    }
    // An explicit hide keeps the frame from appearing together with its parent.
    frameBarkod->hide();

    anamenu = new QMenu(QStringLiteral("Sık Kullanılanlar"), parent);
    anamenu->setObjectName(QStringLiteral("anamenu"));
    for (const auto& [index, caption] : favouriteItems()) {
        QAction* a = anamenu->addAction(caption);
        const int idx = index;
        // menuClick is tested at click time, so it can be assigned after construction.
        connect(a, &QAction::triggered, this, [this, idx] {
            if (menuClick) menuClick(idx);
        });
    }
}

// Matches tab and key together, because a key alone need not identify one button; gives null when
// there is no match.
QAction* MainToolbars::button(int tab, const QString& key) const
{
    for (const auto& [t, k, a] : m_buttons)
        if (t == tab && k == key) return a;
    return nullptr;
}

QAction* MainToolbars::menuItem(const QString& key) const
{
    for (const auto& [k, a] : m_items)
        if (k == key) return a;
    return nullptr;
}

QAction* MainToolbars::frameButton(const QString& key) const
{
    for (const auto& [k, a] : m_frameButtons)
        if (k == key) return a;
    return nullptr;
}

// Reads each action's own visibility flag, so the keys of a tab that is not in front are listed
// too, in table order.
QStringList MainToolbars::visibleKeys(int tab) const
{
    QStringList keys;
    for (const auto& [t, k, a] : m_buttons)
        if (t == tab && a->isVisible()) keys << k;
    return keys;
}

// "barkod" only opens the frame and never reaches the run callback; the other keys go straight to
// it.
void MainToolbars::menubars_ButtonClick(int /*index*/, const QString& key)
{
    if (key == QLatin1String("barkod")) {
        setBarcodeFrameVisible(true);
        return;
    }
    if (m_run) m_run(key);
}

// The command runs first and the frame is hidden once it returns, so the frame stays up while the
// command is working.
void MainToolbars::menubars_ButtonMenuClick(const QString& key)
{
    if (m_run) m_run(key);
    setBarcodeFrameVisible(false);
}

void MainToolbars::altmenubars_ButtonClick(const QString& key)
{
    if (m_run) m_run(key);
    setBarcodeFrameVisible(false);
}

void MainToolbars::TabMain_Click()
{
    if (barcodeFrameVisible()) setBarcodeFrameVisible(false);
}

// Hiding a tab keeps the indices of the others, so tab numbers remain valid. Plan entries without
// a matching button are skipped, and buttons the plan does not mention keep their state.
void MainToolbars::applyGating(const GatingPlan& plan)
{
    TabMain->setTabVisible(6, plan.tab6Visible);
    for (const auto& [tab, key, visible] : plan.buttons)
        if (QAction* a = button(tab, key)) a->setVisible(visible);
}

void MainToolbars::setBarcodeFrameVisible(bool visible)
{
    frameBarkod->setVisible(visible);
    // The frame shares its parent with TabMain, so it is raised to avoid being covered by a
    // sibling.
    if (visible) frameBarkod->raise();
}

// Tests isHidden rather than isVisible, which would also be false whenever the parent window is
// not shown.
bool MainToolbars::barcodeFrameVisible() const { return !frameBarkod->isHidden(); }

} // namespace vk
