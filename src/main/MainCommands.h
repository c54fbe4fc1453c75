#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include "shared/WindowServices.h"

class QKeyEvent;

namespace vk {

// What the command and key dispatch needs of the main window. The main window
// implements it; tests implement it with a small fake.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    static constexpr int tab1OpenTopTwips = 1200;
    static constexpr int tab1ParkedTopTwips = 9600;

    // The taken-key flag shared with the character handler (Esc).
    virtual bool& keyHandledFlag() = 0;
    // The settings panel tab1: its top in twips (1200 open, 9600 parked, else sliding),
    // whether the gating left it visible at all, and which of its pages it shows.
    virtual int tab1Top() const = 0;
    virtual bool tab1Visible() const = 0;
    virtual bool tab1PageVisible(int page) const = 0;
    virtual void selectTab1Page(int page) = 0;   // the page change may slide the panel in
    virtual void goster(bool gizle) = 0;         // slide tab1 out (true) or in (false)
    // The settings page: the work-period preset of "ayar", the reload and the save.
    virtual void presetWorkPeriod() = 0;
    virtual void yukle() = 0;
    virtual void saveSettings() = 0;             // toolAyarKaydet's "kaydet"
    // The tool-bar tabs and the barcode frame.
    virtual void selectMainTab(int tab) = 0;
    virtual void setBarcodeFrameVisible(bool visible) = 0;
    // Whether the quick-search box has the focus, and whether the books-due panel is in view.
    virtual bool quickSearchHasFocus() const = 0;
    virtual bool dueBooksPanelShown() const = 0;
    // The exit routine (automatic backup, shut-down question).
    virtual void prgKapat() = 0;
    // Hides the main window while a window opened beside it is open.
    virtual void hideMainWindow() = 0;
    // Opens a window; by default through the window services of the later subsystems.
    // The main window serves the windows of its own subsystem here.
    virtual bool openWindow(const WindowRequest& request) { return windowServices().open(request); }
    // The keys of two small buttons: the books-due panel's ► (it acts only while that
    // button is shown) and the undo of a return on the returned-today page (only while
    // that page is in view).
    virtual void dueBooksKey() {}
    virtual void undoReturnKey() {}
    // Ctrl+P: "Yazdır [Ctrl+P]" of the today-list page in view, while that key is shown.
    virtual void printListKey() {}
};

// A permission gate: one of the slots 0..9 of `permissions`, or the administrator flag.
struct Gate {
    enum Kind { None, Slot, Admin } kind = None;
    int slot = -1;
    static Gate none() { return {}; }
    static Gate of(int s) { return {Slot, s}; }
    static Gate admin() { return {Admin, -1}; }
    bool passes() const; // slot or administrator; Admin: administrator only
};

// The 42 keys of the command table at positions 1..42; "" outside.
QString barKey(int position);

// The slots under which a command is offered (by a button, a drop-down item or a hot
// key); runCommand refuses a command that none of them grants. Empty: no test.
QList<Gate> commandGates(const QString& key);
bool commandAllowed(const QString& key);
// The one permission table, read by place: the gate of a key's tool-bar button (its
// first gate) and of its hot keys (its last gate); none for a key the table lacks.
Gate buttonGate(const QString& key);
Gate keyGate(const QString& key);

// Windows opened by the commands: the request each command makes (empty window for a
// command that opens none).
WindowRequest commandWindow(const QString& key);

// Virtual-key code and shift state (1 Shift, 2 Ctrl, 4 Alt) of a Qt key event:
// digits 49..55 (keypad 97..103), letters 65..90, F1..F12 112..123.
int virtualKeyCode(const QKeyEvent* event);
int shiftState(const QKeyEvent* event);

// The command and keyboard dispatch of the main window.
class MainCommands {
public:
    explicit MainCommands(MainWindowHost& host) : m_host(host) {}

    // Runs the action of a command key (exact comparison); a key without one does nothing.
    void runCommand(const QString& key);
    // The favourites menu: the item's index is the command's position in the key table.
    void menu_Click(int index);
    // The key handler of the main window (key preview): hot keys of the three tables.
    void Form_KeyDown(int keyCode, int shift);
    // Restarts the program for a maintenance request.
    void benicalistir();

private:
    void showSettings();
    void databaseMaintenance();
    void help();
    MainWindowHost& m_host;
};

// The permission gating of the tool bars and the settings panel, computed once
// after the login from `permissions` and `isAdmin`.
struct GatingPlan {
    bool tab6Visible = false;
    // Visibility of each gated button: (tab, key) → visible. Buttons without a gate are absent.
    QList<std::tuple<int, QString, bool>> buttons;
    bool tab1Visible = false;
    std::array<bool, 4> tab1Pages{};       // pages 0..3
    bool yazdirVisible = false;            // the print keys of the three list pages
    bool iptalVisible = false;             // the undo key of page 3
    bool buttonVisible(int tab, const QString& key) const; // ungated buttons: true
};
GatingPlan planGating();

// The layout of the tool-bar tabs: captions, buttons, keys and gates.
struct ToolButtonSpec {
    QString caption;
    QString key;
    Gate gate;
    QString toolTip;
};
struct ToolTabSpec {
    QString caption;
    QList<ToolButtonSpec> buttons; // "Kapat[ESC]" included, last
};
struct MenuItemSpec {
    QString caption;
    QString key;
};
const QList<ToolTabSpec>& toolTabs();
// The drop-down items of a button of tab 6 ("kitapLst", "uyelist", "barkod").
QList<MenuItemSpec> dropDownItems(const QString& buttonKey);
// The barcode frame's buttons.
QList<MenuItemSpec> barcodeFrameButtons();
// The favourites menu: (menu index, caption).
QList<std::pair<int, QString>> favouriteItems();

} // namespace vk
