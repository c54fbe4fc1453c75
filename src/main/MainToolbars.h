#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QTabWidget;
class QToolBar;
class QWidget;

namespace vk {

struct GatingPlan;

// The tool-bar tabs of the main window: TabMain with one tool bar per tab, the
// drop-down items of the lists tab, the barcode frame and the favourites menu.
// Every button hands its command key to `runCommand`.
class MainToolbars : public QObject {
    Q_OBJECT
public:
    // `parent` holds the tabs and the barcode frame; `runCommand` runs a command key.
    MainToolbars(QWidget* parent, std::function<void(const QString&)> runCommand);

    QTabWidget* TabMain = nullptr;
    std::array<QToolBar*, 8> menubars{};
    QFrame* frameBarkod = nullptr;
    QToolBar* altmenubars6 = nullptr;    // the barcode frame's tool bar
    QMenu* anamenu = nullptr;            // "Sık Kullanılanlar", hidden

    // The button with `key` on tab `tab`, the drop-down item with `key`, the barcode-frame button.
    QAction* button(int tab, const QString& key) const;
    QAction* menuItem(const QString& key) const;
    QAction* frameButton(const QString& key) const;
    // Visible buttons of a tab, in order, by key.
    QStringList visibleKeys(int tab) const;

    // Handlers of the tool bars.
    void menubars_ButtonClick(int index, const QString& key);
    void menubars_ButtonMenuClick(const QString& key);
    void altmenubars_ButtonClick(const QString& key);
    void TabMain_Click();   // the current tab changed

    // Hides what the logged-in librarian's permissions do not grant.
    void applyGating(const GatingPlan& plan);

    void setBarcodeFrameVisible(bool visible);
    bool barcodeFrameVisible() const;

    // The favourites menu's items call this with their index.
    std::function<void(int)> menuClick;

private:
    std::function<void(const QString&)> m_run;
    QList<std::tuple<int, QString, QAction*>> m_buttons;
    QList<std::pair<QString, QAction*>> m_items;
    QList<std::pair<QString, QAction*>> m_frameButtons;
};

} // namespace vk
