/*
 * Gives actions and tabs their icons by meaning instead of by file. A key name is turned into a
 * ToolIcon, the ToolIcon into a theme icon name, and the name into a QIcon that Qt finds in the
 * theme. installToolIconTheme sets the folders and theme this lookup uses, so it belongs before
 * the first icon is asked for. ToolIcon::None runs through the whole chain as "no icon": the
 * setters leave their target untouched for it. The remaining functions adjust the size of tool
 * bars.
 */
#include "shared/ToolIcons.h"
#include <QAction>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <QTabWidget>
#include <QToolBar>

namespace vk {

void installToolIconTheme()
{
    // The theme comes from the system's icon folders whatever desktop (if any) runs the
    // program; the desktop's own theme is not asked.
    QStringList paths = QIcon::themeSearchPaths();
    // locateAll returns every "icons" folder among the generic data locations, not just the first,
    // so a theme in any of them can be found.
    QStringList wanted = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                   QStandardPaths::LocateDirectory);
    // Named outright because the data locations depend on the environment and may not list it; the
    // test below keeps a folder from being added twice.
    wanted << QStringLiteral("/usr/share/icons");
    for (const QString& dir : wanted)
        if (!paths.contains(dir)) paths << dir;
    // New folders were appended, so the search paths Qt already had keep their precedence.
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kToolIconTheme));
    // Names that the chosen theme lacks are looked up in hicolor, the common fallback of
    // freedesktop icon themes.
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

// The only place where a meaning is tied to a theme name, so exchanging a picture here changes it
// wherever toolIcon is used. A new ToolIcon needs its own case; until then it gets an empty name
// and so an empty icon.
QString toolIconName(ToolIcon meaning)
{
    // With no default branch, a compiler that checks enum switches can warn about a ToolIcon left
    // out.
    switch (meaning) {
    case ToolIcon::None: return {};
    case ToolIcon::New: return QStringLiteral("document-new");
    case ToolIcon::Edit: return QStringLiteral("document-edit");
    case ToolIcon::Delete: return QStringLiteral("edit-delete");
    case ToolIcon::Save: return QStringLiteral("document-save");
    case ToolIcon::Cancel: return QStringLiteral("dialog-cancel");
    case ToolIcon::Undo: return QStringLiteral("edit-undo");
    case ToolIcon::Apply: return QStringLiteral("dialog-ok-apply");
    case ToolIcon::Print: return QStringLiteral("document-print");
    case ToolIcon::Preview: return QStringLiteral("document-print-preview");
    case ToolIcon::Export: return QStringLiteral("document-export");
    case ToolIcon::Import: return QStringLiteral("document-import");
    case ToolIcon::Search: return QStringLiteral("edit-find");
    case ToolIcon::Filter: return QStringLiteral("view-filter");
    // The theme has no basket under a freedesktop name; its shopping-cart set is the basket.
    case ToolIcon::Basket: return QStringLiteral("amarok_cart_view");
    case ToolIcon::BasketAdd: return QStringLiteral("amarok_cart_add");
    case ToolIcon::BasketRemove: return QStringLiteral("amarok_cart_remove");
    case ToolIcon::SelectAll: return QStringLiteral("edit-select-all");
    case ToolIcon::SelectNone: return QStringLiteral("edit-select-none");
    case ToolIcon::Add: return QStringLiteral("list-add");
    case ToolIcon::Remove: return QStringLiteral("list-remove");
    case ToolIcon::Clear: return QStringLiteral("edit-clear");
    case ToolIcon::Refresh: return QStringLiteral("view-refresh");
    case ToolIcon::Start: return QStringLiteral("media-playback-start");
    case ToolIcon::Stop: return QStringLiteral("media-playback-stop");
    case ToolIcon::Open: return QStringLiteral("document-open");
    case ToolIcon::NewFolder: return QStringLiteral("folder-new");
    case ToolIcon::Close: return QStringLiteral("window-close");
    case ToolIcon::Quit: return QStringLiteral("application-exit");
    case ToolIcon::Help: return QStringLiteral("help-contents");
    case ToolIcon::About: return QStringLiteral("help-about");
    case ToolIcon::Settings: return QStringLiteral("configure");
    case ToolIcon::Book: return QStringLiteral("documentation");
    // A book goes out on loan and comes back.
    case ToolIcon::Lend: return QStringLiteral("go-next");
    case ToolIcon::Return: return QStringLiteral("go-previous");
    case ToolIcon::Member: return QStringLiteral("user");
    case ToolIcon::Users: return QStringLiteral("system-users");
    case ToolIcon::IdCard: return QStringLiteral("user-identity");
    case ToolIcon::Photo: return QStringLiteral("photo");
    case ToolIcon::Camera: return QStringLiteral("camera-web");
    case ToolIcon::Barcode: return QStringLiteral("view-barcode");
    case ToolIcon::Lists: return QStringLiteral("view-list-details");
    case ToolIcon::MemberLists: return QStringLiteral("view-pim-contacts");
    case ToolIcon::Reports: return QStringLiteral("view-history");
    case ToolIcon::Statistics: return QStringLiteral("office-chart-bar");
    case ToolIcon::Cash: return QStringLiteral("view-financial-account-cash");
    case ToolIcon::CashList: return QStringLiteral("view-financial-list");
    case ToolIcon::Payment: return QStringLiteral("wallet-open");
    case ToolIcon::Backup: return QStringLiteral("backup");
    case ToolIcon::Restore: return QStringLiteral("document-revert");
    case ToolIcon::Database: return QStringLiteral("server-database");
    case ToolIcon::Wizard: return QStringLiteral("tools-wizard");
    }
    // Reached by a value that has no case above; it is treated like None.
    return {};
}

QIcon toolIcon(ToolIcon meaning)
{
    const QString name = toolIconName(meaning);
    // An empty name skips the theme lookup. A name found neither in the theme nor in its fallbacks
    // also gives a null icon, so an action then shows its text without a picture.
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

// Maps the key name of a command to its meaning: "kaydet" gives Save, which toolIconName turns
// into "document-save". Several keys may share a meaning, as "temizle", "atemizle" and "ltemizle"
// do with Clear. The table is built at the first call and kept for later ones.
ToolIcon toolIconForKey(const QString& key)
{
    // Only key names that mean the same in every window that uses them.
    static const QHash<QString, ToolIcon> keys{
        {QStringLiteral("yeni"), ToolIcon::New},            {QStringLiteral("duzelt"), ToolIcon::Edit},
        {QStringLiteral("sil"), ToolIcon::Delete},          {QStringLiteral("kaydet"), ToolIcon::Save},
        {QStringLiteral("vazgec"), ToolIcon::Cancel},       {QStringLiteral("kapat"), ToolIcon::Close},
        {QStringLiteral("yardim"), ToolIcon::Help},         {QStringLiteral("bilgi"), ToolIcon::About},
        {QStringLiteral("yazdir"), ToolIcon::Print},        {QStringLiteral("excel"), ToolIcon::Export},
        {QStringLiteral("bul"), ToolIcon::Search},          {QStringLiteral("sepet"), ToolIcon::Basket},
        {QStringLiteral("yenile"), ToolIcon::Refresh},      {QStringLiteral("tumu"), ToolIcon::SelectAll},
        {QStringLiteral("kaldir"), ToolIcon::SelectNone},   {QStringLiteral("uygula"), ToolIcon::Apply},
        {QStringLiteral("temizle"), ToolIcon::Clear},       {QStringLiteral("atemizle"), ToolIcon::Clear},
        {QStringLiteral("ltemizle"), ToolIcon::Clear},
        // The main window's commands, wherever a key runs one.
        {QStringLiteral("kitap"), ToolIcon::Book},          {QStringLiteral("uye"), ToolIcon::Member},
        {QStringLiteral("odunc"), ToolIcon::Lend},          {QStringLiteral("kitapAl"), ToolIcon::Return},
        {QStringLiteral("kitapAra"), ToolIcon::Search},     {QStringLiteral("islemrpr"), ToolIcon::Reports},
        {QStringLiteral("user"), ToolIcon::Users},          {QStringLiteral("tkitap"), ToolIcon::Edit},
        {QStringLiteral("traf"), ToolIcon::Edit},           {QStringLiteral("tuye"), ToolIcon::Edit},
        {QStringLiteral("tuyeGrp"), ToolIcon::Edit},        {QStringLiteral("toplufoto"), ToolIcon::Photo},
        {QStringLiteral("sinifatla"), ToolIcon::Wizard},    {QStringLiteral("excelkitap"), ToolIcon::Import},
        {QStringLiteral("exceluye"), ToolIcon::Import},     {QStringLiteral("tahsilat"), ToolIcon::Payment},
        {QStringLiteral("ayar"), ToolIcon::Settings},       {QStringLiteral("yedek"), ToolIcon::Backup},
        {QStringLiteral("kasa"), ToolIcon::Cash},           {QStringLiteral("bakim"), ToolIcon::Database},
        {QStringLiteral("kitapLst"), ToolIcon::Lists},      {QStringLiteral("uyelist"), ToolIcon::MemberLists},
        {QStringLiteral("kasaLst"), ToolIcon::CashList},    {QStringLiteral("barkod"), ToolIcon::Barcode},
        {QStringLiteral("istatistik"), ToolIcon::Statistics}, {QStringLiteral("kimlik"), ToolIcon::IdCard},
    };
    // The comparison is case-sensitive: "kitapAl" is found, "kitapal" is not. An unknown key gives
    // None, which setToolIcon ignores, so the action keeps the icon it had.
    return keys.value(key, ToolIcon::None);
}

void setToolIcon(QAction* action, ToolIcon meaning)
{
    // None leaves the present icon in place and does not clear it. A null action is accepted, so
    // callers can pass the result of a lookup unchecked.
    if (action && meaning != ToolIcon::None) action->setIcon(toolIcon(meaning));
}

// An action whose key is not in the table is left as it is, so this can be run over a window's
// actions without sorting them first.
void setToolIconForKey(QAction* action, const QString& key) { setToolIcon(action, toolIconForKey(key)); }

// Sets the bar's minimum length to its size hint, because a shorter QToolBar moves the actions
// that do not fit into its extension menu. The hint is read once, so call this after the actions
// are added and the icon size is set; actions added later do not raise the minimum.
void keepToolKeysWhole(QToolBar* bar)
{
    if (!bar) return;
    if (bar->orientation() == Qt::Vertical) bar->setMinimumHeight(bar->sizeHint().height());
    else bar->setMinimumWidth(bar->sizeHint().width());
}

// Smaller icons make the bar lower and change its size hint, so this goes before keepToolKeysWhole
// when both are used on one bar.
void useLowToolBar(QToolBar* bar)
{
    if (bar) bar->setIconSize(QSize(16, 16));
}

// Follows the same rule as setToolIcon: a null widget or None changes nothing, and the tab keeps
// any icon it has.
void setTabIcon(QTabWidget* tabs, int index, ToolIcon meaning)
{
    if (tabs && meaning != ToolIcon::None) tabs->setTabIcon(index, toolIcon(meaning));
}

} // namespace vk
