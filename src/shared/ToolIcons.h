#pragma once
#include <QIcon>
#include <QString>

class QAction;
class QTabWidget;
class QToolBar;

namespace vk {

// What a tool-bar key or a tab does, as far as an icon can show it. Every window takes its
// icons from here, so one meaning looks the same everywhere.
enum class ToolIcon {
    None, // no clear meaning: the key keeps its caption alone
    New,
    Edit,
    Delete,
    Save,
    Cancel,
    Undo,
    Apply,
    Print,
    Preview,
    Export,
    Import,
    Search,
    Filter,
    Basket,
    BasketAdd,
    BasketRemove,
    SelectAll,
    SelectNone,
    Add,
    Remove,
    Clear,
    Refresh,
    Start,
    Stop,
    Open,
    NewFolder,
    Close,
    Quit,
    Help,
    About,
    Settings,
    Book,
    Lend,
    Return,
    Member,
    Users,
    IdCard,
    Photo,
    Camera,
    Barcode,
    Lists,
    MemberLists,
    Reports,
    Statistics,
    Cash,
    CashList,
    Payment,
    Backup,
    Restore,
    Database,
    Wizard,
};

// The freedesktop icon theme the program ships with and sets for itself at start.
inline constexpr const char* kToolIconTheme = "breeze";

// Sets the program's icon theme (search path and name), so the icons look the same on any
// desktop. Call once after the application object exists; calling again does no harm.
void installToolIconTheme();

// The theme's icon name for a meaning; empty for None.
QString toolIconName(ToolIcon meaning);
// The theme's icon for a meaning; a null icon for None or when the theme lacks it.
QIcon toolIcon(ToolIcon meaning);

// The meaning of the key names the windows share ("yeni", "kaydet", "kapat", ...) and of the
// main window's command keys ("kitap", "uye", "ayar", ...); None for a key name without a clear
// meaning or whose meaning depends on its window.
ToolIcon toolIconForKey(const QString& key);

// Gives `action` the icon of `meaning` (None leaves it without one).
void setToolIcon(QAction* action, ToolIcon meaning);
// Gives `action` the icon its shared key name means, if any.
void setToolIconForKey(QAction* action, const QString& key);
// Keeps every key of a window's tool bar in sight: the window grows to the bar's width (a
// standing bar: its height) rather than folding keys away behind the bar's extension arrow.
// Call once its keys are in and the bar stands as it will.
void keepToolKeysWhole(QToolBar* bar);
// Small (16 px) icons for a bar that must stay low, so a tall window still fits the screen.
void useLowToolBar(QToolBar* bar);
// Gives tab `index` of `tabs` the icon of `meaning`.
void setTabIcon(QTabWidget* tabs, int index, ToolIcon meaning);

} // namespace vk
