/*
 * Turns tool-bar clicks, menu indexes and key presses into actions of the main window, with one
 * permission table behind them. A key press is looked up in a key table, must pass the row's gate
 * and its panel test, and in most cases ends in runCommand, which checks the permission once more
 * and opens the command's window through the host. The tool tabs take their button gates from the
 * same permission table, and planGating turns gates and permission slots into what is shown. The
 * permission, window and tab tables are built once, at first use, and hold gates rather than
 * answers.
 */
#include "main/MainCommands.h"
#include <QKeyEvent>
#include <tuple>
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "main/Startup.h"

namespace vk {

// Judges the gate anew at each call and stores no answer. This is why gates can sit in tables that
// are built once and still follow the permissions in force when they are asked.
bool Gate::passes() const
{
    switch (kind) {
    case None: return true;
    case Slot: return hasPermission(slot);
    case Admin: return isAdmin;
    }
    // A kind that the switch does not handle is refused, not let through.
    return false;
}

// The order of this table is a contract: menu_Click, knownCommands and favouriteItems refer to
// keys by position. Inserting a key in the middle would shift the later ones, so 31 would no
// longer give "islemrpr". Position 0 is a filler that keeps the count starting at 1.
QString barKey(int position)
{
    static const char* const keys[43] = {
        "",          "kapat",     "kitap",    "uye",       "odunc",     "kitapAl",    "kitapAra",  "user",
        "ayar",      "yedek",     "liste",    "bilgi",     "yardim",    "kasa",       "kitapLst",  "gecikme",
        "okunanlar", "enOkunan",  "uyelist",  "okuyanlar", "enOkuyan",  "kullanici",  "kasaLst",   "tahsilat",
        "donem",     "barkod",    "kitapKart", "uyeKarti", "tkitap",    "tuye",       "tuyeGrp",   "islemrpr",
        "iadesiz",   "kunye",     "uyekunye", "kayip",     "kurumtnm",  "kbarkod",    "istatistik", "traf",
        "sinifatla", "ubarkod",   "borclu"};
    // A position outside 1 to 42 gives an empty key, which runCommand then drops as unknown.
    if (position < 1 || position > 42) return {};
    return QString::fromLatin1(keys[position]);
}

namespace {

// The keys that runCommand knows, with an action or without ("kurumtnm").
const QStringList& knownCommands()
{
    static const QStringList keys = [] {
        QStringList k;
        // Positions 10, 21, 24, 25, 26 and 27 are left out, so runCommand ignores "liste",
        // "kullanici", "donem", "barkod", "kitapKart" and "uyeKarti". Position 1, "kapat", is
        // added by name below.
        for (int p : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 22, 23, 28, 29, 30, 31, 32,
                      33, 34, 35, 36, 37, 38, 39, 40, 41, 42})
            k << barKey(p);
        // Apart from "kapat", these keys have no position in barKey, so menu_Click cannot reach
        // them; they run only when called by name.
        k << QStringLiteral("excelkitap") << QStringLiteral("exceluye") << QStringLiteral("kimlik")
          << QStringLiteral("yipranmis") << QStringLiteral("silinen") << QStringLiteral("isbn")
          << QStringLiteral("toplufoto") << QStringLiteral("bakim") << QStringLiteral("kapat")
          << QStringLiteral("gizle");
        return k;
    }();
    return keys;
}

// The mode decides what becomes of the main window: runCommand hides it after a Beside window has
// opened and leaves it in place for a Modal one.
WindowRequest modal(const char* window) { return WindowRequest(QString::fromLatin1(window), WindowMode::Modal); }
WindowRequest beside(const char* window) { return WindowRequest(QString::fromLatin1(window), WindowMode::Beside); }
WindowRequest bookList(int listNo) { return beside("frmKitapLst").set(QStringLiteral("ListNo"), listNo); }
WindowRequest memberList(int listNo) { return beside("frmUyeliste").set(QStringLiteral("ListNo"), listNo); }

} // namespace

// The order within a list carries meaning: buttonGate takes the first gate, keyGate the last, and
// commandAllowed accepts whichever passes. A key without an entry, such as "bilgi" or "yardim",
// gets an empty list and counts as ungated, so a new command that needs a permission must be
// entered here.
QList<Gate> commandGates(const QString& key)
{
    static const QHash<QString, QList<Gate>> gates = [] {
        QHash<QString, QList<Gate>> g;
        // Each key gets its own copy of the list. insert replaces an earlier entry of the same
        // key, so a key named in two calls would keep only the gates of the later one.
        auto slot = [&g](std::initializer_list<const char*> keys, QList<Gate> list) {
            for (const char* k : keys) g.insert(QString::fromLatin1(k), list);
        };
        slot({"kitap", "tkitap", "traf", "excelkitap"}, {Gate::of(0)});
        slot({"uye", "tuye", "tuyeGrp", "sinifatla", "toplufoto", "exceluye"}, {Gate::of(1)});
        slot({"kitapAl"}, {Gate::of(2)});
        slot({"odunc"}, {Gate::of(3)});
        slot({"kasa", "tahsilat"}, {Gate::of(4)});
        slot({"kitapAra"}, {Gate::of(5)});
        slot({"ayar"}, {Gate::of(6)});
        slot({"islemrpr", "kitapLst", "gecikme", "iadesiz", "okunanlar", "enOkunan", "kunye", "kayip", "yipranmis",
              "silinen", "isbn", "uyelist", "okuyanlar", "enOkuyan", "uyekunye", "borclu", "istatistik"},
             {Gate::of(7)});
        // Offered on the lists tab (slot 7) and by the keys W and T (slot 4).
        slot({"kasaLst", "kimlik"}, {Gate::of(7), Gate::of(4)});
        // Offered through the "Barkod[B]" button (slot 8) and by B, Ctrl+T, Ctrl+U (slot 7).
        slot({"kbarkod", "ubarkod"}, {Gate::of(8), Gate::of(7)});
        slot({"yedek"}, {Gate::of(9)});
        // The one entry that asks for the administrator instead of a permission slot.
        slot({"bakim"}, {Gate::admin()});
        // Places that run no command of their own: the lists tab with its key 7, and the
        // "Barkod[B]" button (slot 8) with the key B that shows the barcode frame (slot 7).
        slot({"liste"}, {Gate::of(7)});
        slot({"barkod"}, {Gate::of(8), Gate::of(7)});
        return g;
    }();
    // value leaves the table unchanged and returns an empty list for a key it does not hold.
    return gates.value(key);
}

// The gate that decides whether a button is shown. For "kbarkod", with slots 8 and 7 in that
// order, it is slot 8; with a single gate, the button and the key ask the same one.
Gate buttonGate(const QString& key)
{
    const QList<Gate> gates = commandGates(key);
    return gates.isEmpty() ? Gate::none() : gates.first();
}

// The gate that a key press must pass. For "kasaLst", with slots 7 and 4 in that order, it is slot
// 4, so the key W works for a librarian who holds slot 4 but not 7.
Gate keyGate(const QString& key)
{
    const QList<Gate> gates = commandGates(key);
    return gates.isEmpty() ? Gate::none() : gates.last();
}

// One passing gate is enough, because runCommand is not told whether a button or a key called it.
// Demanding both would stop the key W for a librarian with slot 4 alone, although keyGate had just
// let it through.
bool commandAllowed(const QString& key)
{
    const QList<Gate> gates = commandGates(key);
    // Without this test an ungated command would fall through the empty loop and be refused.
    if (gates.isEmpty()) return true;
    for (const Gate& g : gates)
        if (g.passes()) return true;
    return false;
}

// Gives the window request of a command, with the values its window starts from. A key without an
// entry yields a default request whose empty window name runCommand takes as nothing to open. The
// commands that runCommand carries out itself, such as "ayar" and "kapat", have no entry either.
WindowRequest commandWindow(const QString& key)
{
    static const QHash<QString, WindowRequest> windows = [] {
        QHash<QString, WindowRequest> w;
        const QString frmTip = QStringLiteral("frmTip");
        const QString frmName = QStringLiteral("frmName");
        const QString frmMainName = QStringLiteral("frmMain");
        w.insert(QStringLiteral("kitap"), beside("frmKitapKayit").set(frmTip, frmMainName));
        w.insert(QStringLiteral("uye"), beside("frmUye").set(frmTip, frmMainName));
        w.insert(QStringLiteral("odunc"), modal("frmOdunc"));
        // The same window as "odunc", told apart only by the tabOdunc value it is given.
        w.insert(QStringLiteral("kitapAl"), modal("frmOdunc").set(QStringLiteral("tabOdunc"), 1));
        w.insert(QStringLiteral("kitapAra"), modal("frmKitapAra"));
        w.insert(QStringLiteral("user"), modal("frmUser").set(QStringLiteral("btnKapat"), false));
        w.insert(QStringLiteral("yedek"), modal("frmYedek").set(QStringLiteral("dbgeriyukle"), false));
        w.insert(QStringLiteral("bilgi"), modal("hakkinda"));
        w.insert(QStringLiteral("kasa"), beside("frmkasa"));
        // The nine book lists from here on share one window, as do the four member lists after
        // them. Only ListNo tells them apart, so the numbers have to agree with what that window
        // expects.
        w.insert(QStringLiteral("kitapLst"), bookList(0));
        w.insert(QStringLiteral("gecikme"), bookList(1));
        w.insert(QStringLiteral("okunanlar"), bookList(2));
        w.insert(QStringLiteral("enOkunan"), bookList(3));
        w.insert(QStringLiteral("iadesiz"), bookList(4));
        w.insert(QStringLiteral("kayip"), bookList(5));
        w.insert(QStringLiteral("yipranmis"), bookList(6));
        w.insert(QStringLiteral("silinen"), bookList(7));
        w.insert(QStringLiteral("isbn"), bookList(8));
        w.insert(QStringLiteral("uyelist"), memberList(0));
        w.insert(QStringLiteral("okuyanlar"), memberList(1));
        w.insert(QStringLiteral("enOkuyan"), memberList(2));
        w.insert(QStringLiteral("borclu"), memberList(3));
        w.insert(QStringLiteral("kasaLst"), beside("frmKasaListe").set(QStringLiteral("kasaGoster"), false));
        w.insert(QStringLiteral("tahsilat"), modal("frmTahsilat"));
        w.insert(QStringLiteral("tkitap"), modal("frmTopluKitap"));
        w.insert(QStringLiteral("tuye"), modal("frmTopluUye"));
        w.insert(QStringLiteral("tuyeGrp"), modal("frmTopluUyeGrp"));
        w.insert(QStringLiteral("islemrpr"), beside("frmRaporlar"));
        w.insert(QStringLiteral("kunye"), beside("frmKunye").set(frmName, frmMainName));
        w.insert(QStringLiteral("uyekunye"), beside("frmKunyeUye").set(frmName, frmMainName));
        w.insert(QStringLiteral("kbarkod"), beside("frmBarkodYap"));
        w.insert(QStringLiteral("istatistik"), beside("frmIstatistik"));
        w.insert(QStringLiteral("traf"), modal("frmTopluRaf"));
        w.insert(QStringLiteral("sinifatla"), modal("frmSinifAtla"));
        w.insert(QStringLiteral("ubarkod"), beside("frmBarkodUye"));
        w.insert(QStringLiteral("excelkitap"), modal("frmExcelKitapAl"));
        w.insert(QStringLiteral("exceluye"), modal("frmExcelUyeAl"));
        w.insert(QStringLiteral("kimlik"), beside("frmUyeKimlik"));
        w.insert(QStringLiteral("toplufoto"), modal("frmTopluUyeFoto"));
        return w;
    }();
    return windows.value(key);
}

// Translates a Qt key into the Windows virtual-key code that the key tables are written in: F3
// becomes 112 + 2 = 114, and K becomes 65 + 10 = 75. Letters come out the same with or without
// Shift, since shiftState reports the modifiers separately.
int virtualKeyCode(const QKeyEvent* event)
{
    const int k = event->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    // Keypad digits have their own codes, 96 to 105, against 48 to 57 for the main row. The digit
    // 1 is therefore 97 or 49, and the key tables carry a row for each.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (event->modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k == Qt::Key_Escape) return 27;
    if (k == Qt::Key_Return || k == Qt::Key_Enter) return 13;
    // No key table has a row with code 0, so an untranslated key finds no action in Form_KeyDown.
    return 0;
}

// Packs the modifiers into bits: Shift 1, Ctrl 2, Alt 4. Ctrl+Shift gives 3, which Form_KeyDown
// matches to no table, because it looks for exactly 0 or exactly 2.
int shiftState(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers m = event->modifiers();
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

// ---- command dispatch -----------------------------------------------------------------

void MainCommands::runCommand(const QString& key)
{
    // This test must come before the permission check, which passes a key that has no gates:
    // "donem" would count as allowed there.
    if (!knownCommands().contains(key)) return;
    // The tool bars hide what a librarian may not use; the command checks it again.
    if (!commandAllowed(key)) return;

    if (key == QLatin1String("ayar")) {
        showSettings();
    } else if (key == QLatin1String("yardim")) {
        // The help button opens one fixed page, whereas the key F1 goes through help(), which
        // picks the page by what is in view.
        showHelp(QStringLiteral("anasayfa"));
    } else if (key == QLatin1String("bakim")) {
        databaseMaintenance();
    } else if (key == QLatin1String("kapat")) {
        // prgKapat has to run before the quit is requested. The restart in benicalistir does
        // without it.
        m_host.prgKapat();
        shell().quit(0);
    } else if (key == QLatin1String("gizle")) {
        m_host.setBarcodeFrameVisible(false);
    } else {
        // The remaining commands are driven by the tables alone. A new one needs its key in
        // knownCommands and a request in commandWindow, plus an entry in commandGates if it is
        // restricted.
        const WindowRequest request = commandWindow(key);
        if (request.window.isEmpty()) return; // "kurumtnm"
        const bool shown = m_host.openWindow(request);
        // A window opened beside the main window shows it again when it closes; a
        // request that no window served leaves the main window where it is.
        if (shown && request.mode == WindowMode::Beside) m_host.hideMainWindow();
    }
}

// The cast keeps the low eight bits of the index: 258 becomes 2 and runs "kitap", while -1 becomes
// 255, for which barKey gives an empty key and nothing runs.
void MainCommands::menu_Click(int index)
{
    runCommand(barKey(quint8(index)));
}

// Both host calls come before goster, so they are done when the panel starts to move. If the panel
// is not at its parked position, they still run, but goster is not called again.
void MainCommands::showSettings()
{
    m_host.presetWorkPeriod();
    m_host.yukle();
    if (m_host.tab1Top() == MainWindowHost::tab1ParkedTopTwips) m_host.goster(false);
}

// Any answer but Yes ends here with nothing written. The request has to be stored before the
// restart, because this instance ends and the next one learns from it alone that maintenance is
// wanted.
void MainCommands::databaseMaintenance()
{
    if (msgBox(QStringLiteral("Veritabanı bakım ve onarım işleminiz için programınızın yeniden başlatılacak.\r\n"
                              "Devam etmek istiyormununuz?"),
               MsgIcon::Critical, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    writeRestartRequest(QStringLiteral("Repair"));
    benicalistir();
}

void MainCommands::benicalistir()
{
    // The program starts itself again by its own path and this instance ends; the
    // exit routine does not run. The data lock stays held until this instance has
    // closed the database on its way out: the new instance waits for it before it
    // repairs anything.
    shell().restartSelf();
}

// Picks the help page by what is in view, in order of precedence: the books-due panel, then the
// settings panel, then the main page. The settings panel counts as soon as it is away from its
// parked position, even if it is not fully open.
void MainCommands::help()
{
    QString page;
    if (m_host.dueBooksPanelShown()) {
        page = QStringLiteral("frmBugunGeriGelecek");
    } else if (m_host.tab1Top() != MainWindowHost::tab1ParkedTopTwips) {
        page = QStringLiteral("frmAyarlar");
    } else {
        // Tab indexes start at 0, so 7 is the eighth entry of toolTabs, the help tab.
        m_host.selectMainTab(7);
        page = QStringLiteral("frmMain");
    }
    showHelp(page);
}

// ---- keyboard dispatch ----------------------------------------------------------------

namespace {

// What a key demands of the settings panel's position: Any skips the test, NotOpen is refused
// while the panel stands exactly at its open position, and OpenOnly is refused while its top is
// greater than that.
enum class Panel { Any, NotOpen, OpenOnly };
// The moment at which Form_KeyDown sets the host's handled flag: before the gate, once the gate
// has passed, or once the panel test has passed too. A key that is stopped earlier leaves the flag
// unset.
enum class Flag { First, AfterSlot, AfterPanel };
// Tab and Page take their index from the row's n. Command and FrameCommand take the row's command,
// and FrameCommand puts the barcode frame away first. Nothing has no effect beyond the flag.
enum class Act { Help, Save, Nothing, Command, Tab, BarcodeFrame, Page, FrameCommand, DueBooks, UndoReturn, PrintList };

// What a key's gate is read from: its command's key gate, the key gate of another
// place of the permission table, none, or the page test of Ctrl+2 to Ctrl+4.
enum class KeyGate { Command, Place, None, Page };

// One key of a table. The code must be unique within its table, since findRow stops at the first
// match.
struct KeyRow {
    int code;
    KeyGate gate;
    const char* place; // KeyGate::Place: the key of the permission table
    Panel panel;
    Flag flag;
    Act act;
    // Must be set where the gate is KeyGate::Command or the act runs a command, because both read
    // it; null in the other rows.
    const char* command;
    // Zero-based index of the main tab or settings page; for KeyGate::Page it also names the page
    // whose visibility is the gate.
    int n;
};

// Function keys, with no shift key; they act whichever control has the focus.
const KeyRow kFunctionKeys[] = {
    {112, KeyGate::None, nullptr, Panel::Any, Flag::First, Act::Help, nullptr, 0},
    // Saving the settings needs the settings permission, as the settings page does.
    {113, KeyGate::Place, "ayar", Panel::OpenOnly, Flag::AfterPanel, Act::Save, nullptr, 0},
    {114, KeyGate::Command, nullptr, Panel::Any, Flag::AfterSlot, Act::Command, "kitapAra", 0},
    {115, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "istatistik", 0},
    {116, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "kitapLst", 0},
    {117, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "uyelist", 0},
    // The books-due panel's ► button, shown only to librarians who take books back.
    {119, KeyGate::None, nullptr, Panel::Any, Flag::AfterPanel, Act::DueBooks, nullptr, 0},
    {121, KeyGate::None, nullptr, Panel::Any, Flag::First, Act::Nothing, nullptr, 0},
    {122, KeyGate::Command, nullptr, Panel::Any, Flag::AfterSlot, Act::Command, "odunc", 0},
    {123, KeyGate::Command, nullptr, Panel::Any, Flag::AfterSlot, Act::Command, "kitapAl", 0},
};

// Digits and letters, with no shift key; not while the quick-search box has the focus.
const KeyRow kLetterKeys[] = {
    {49, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 0},
    {50, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 1},
    {51, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 2},
    {52, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 3},
    {53, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 4},
    {54, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 5},
    {55, KeyGate::Place, "liste", Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 6},
    {97, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 0},
    {98, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 1},
    {99, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 2},
    {100, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 3},
    {101, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 4},
    {102, KeyGate::None, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 5},
    {103, KeyGate::Place, "liste", Panel::NotOpen, Flag::AfterPanel, Act::Tab, nullptr, 6},
    // "Ayarlar[A]": the settings, as Ctrl+1.
    {65, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "ayar", 0},
    {66, KeyGate::Place, "barkod", Panel::NotOpen, Flag::AfterPanel, Act::BarcodeFrame, nullptr, 0},
    {67, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "tahsilat", 0},
    {68, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "tuye", 0},
    {69, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "yedek", 0},
    {70, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "enOkunan", 0},
    {71, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "gecikme", 0},
    {72, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "islemrpr", 0},
    {75, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "kitap", 0},
    {76, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "bakim", 0},
    {77, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "uyekunye", 0},
    {78, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "enOkuyan", 0},
    {79, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "okunanlar", 0},
    {80, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "tkitap", 0},
    {81, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "kunye", 0},
    {82, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "okuyanlar", 0},
    {83, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "kasa", 0},
    {84, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Command, "kimlik", 0},
    {85, KeyGate::Command, nullptr, Panel::NotOpen, Flag::First, Act::Command, "user", 0},
    {87, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterPanel, Act::Command, "kasaLst", 0},
    {88, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "iadesiz", 0},
    {89, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "uye", 0},
    {90, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "tuyeGrp", 0},
};

// Ctrl combinations; they act whichever control has the focus.
const KeyRow kCtrlKeys[] = {
    {49, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "ayar", 0},
    {97, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "ayar", 0},
    {50, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 1},
    {51, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 2},
    {52, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 3},
    {98, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 1},
    {99, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 2},
    {100, KeyGate::Page, nullptr, Panel::Any, Flag::AfterSlot, Act::Page, nullptr, 3},
    {122, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "excelkitap", 0},
    {123, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "exceluye", 0},
    {66, KeyGate::Command, nullptr, Panel::NotOpen, Flag::First, Act::Command, "bilgi", 0},
    {68, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "silinen", 0},
    {70, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "toplufoto", 0},
    {75, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "kayip", 0},
    {76, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "borclu", 0},
    {78, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "isbn", 0},
    {82, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "traf", 0},
    {83, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "sinifatla", 0},
    {84, KeyGate::Command, nullptr, Panel::Any, Flag::AfterSlot, Act::FrameCommand, "kbarkod", 0},
    {85, KeyGate::Command, nullptr, Panel::Any, Flag::AfterSlot, Act::FrameCommand, "ubarkod", 0},
    {89, KeyGate::Command, nullptr, Panel::NotOpen, Flag::AfterSlot, Act::Command, "yipranmis", 0},
    // "Geri Alma İşlemini İptal Et [Ctrl+Z]" of the returned-today page; the undo checks
    // the take-back permission itself.
    {90, KeyGate::None, nullptr, Panel::OpenOnly, Flag::AfterPanel, Act::UndoReturn, nullptr, 0},
    // "Yazdır [Ctrl+P]" of the today-lists; printing checks its permission itself.
    {80, KeyGate::None, nullptr, Panel::OpenOnly, Flag::AfterPanel, Act::PrintList, nullptr, 0},
};

// The table size is deduced from the array, so rows can be added without keeping a count. Returns
// null when no row has the code.
template <size_t N> const KeyRow* findRow(const KeyRow (&table)[N], int code)
{
    for (const KeyRow& r : table)
        if (r.code == code) return &r;
    return nullptr;
}

} // namespace

// Finds the key's row by shift state and code, then applies the gate, the panel test and the
// action in that order. Ctrl+K arrives as code 75 with shift 2: its row names "kayip", the gate
// asks slot 7, the flag is set, and unless the settings panel is open, runCommand opens the book
// list with ListNo 5.
void MainCommands::Form_KeyDown(int keyCode, int shift)
{
    // A reference, so that the changes below reach the host's own flag.
    bool& keyHandled = m_host.keyHandledFlag();
    // A flag that is already set uses up this call: it is cleared and the key is ignored, so the
    // following call is processed again.
    if (keyHandled) {
        keyHandled = false;
        return;
    }
    const KeyRow* row = nullptr;
    // Only Ctrl alone or no modifier at all leads to a table; with Shift, Alt or a combination the
    // row stays null.
    if (shift == 2) {
        row = findRow(kCtrlKeys, keyCode);
    } else if (shift == 0) {
        // Function keys are looked up before the focus is tested, so they work from the
        // quick-search box too.
        row = findRow(kFunctionKeys, keyCode);
        if (!row) {
            if (m_host.quickSearchHasFocus()) return; // letters and digits are typed into it
            row = findRow(kLetterKeys, keyCode);
        }
    }
    if (!row) return;

    // Rows marked First set the flag even if the gate or the panel then refuses the key. Code 121
    // relies on this: its action is Nothing, so setting the flag is all it does.
    if (row->flag == Flag::First) keyHandled = true;
    // The key's gate from the permission table (or the page test of Ctrl+2 to Ctrl+4).
    bool slotOk = true;
    // The key gate is asked here, not the button gate, so a key can work although the button of
    // the same command is hidden.
    switch (row->gate) {
    case KeyGate::Command: slotOk = keyGate(QString::fromLatin1(row->command)).passes(); break;
    case KeyGate::Place: slotOk = keyGate(QString::fromLatin1(row->place)).passes(); break;
    case KeyGate::None: break;
    case KeyGate::Page: slotOk = m_host.tab1PageVisible(row->n); break;
    }
    if (!slotOk) return;
    // Set before the panel test: with the settings panel open, G sets the flag for a librarian
    // with slot 7 and still opens nothing, whereas the AfterPanel key W leaves it unset.
    if (row->flag == Flag::AfterSlot) keyHandled = true;

    // The position is read once, so both panel tests judge the same value. NotOpen is refused only
    // at the exact open position; a panel whose top is greater lets those keys through and stops
    // the OpenOnly ones.
    const int top = m_host.tab1Top();
    const bool open = top == MainWindowHost::tab1OpenTopTwips;
    if (row->panel == Panel::NotOpen && open) return;
    if (row->panel == Panel::OpenOnly && top > MainWindowHost::tab1OpenTopTwips) return;
    if (row->flag == Flag::AfterPanel) keyHandled = true;

    switch (row->act) {
    case Act::Help: help(); break;
    case Act::Save:
        m_host.saveSettings();
        break;
    case Act::Nothing: break;
    case Act::Command: runCommand(QString::fromLatin1(row->command)); break;
    case Act::Tab: m_host.selectMainTab(row->n); break;
    case Act::BarcodeFrame: m_host.setBarcodeFrameVisible(true); break;
    case Act::Page:
        // The page is chosen before the panel is brought in, so it comes up on the right one.
        // goster is called only from the parked position; otherwise just the page changes.
        if (m_host.tab1Visible()) {
            m_host.selectTab1Page(row->n);
            if (m_host.tab1Top() == MainWindowHost::tab1ParkedTopTwips) m_host.goster(false);
        }
        break;
    case Act::FrameCommand:
        m_host.setBarcodeFrameVisible(false);
        runCommand(QString::fromLatin1(row->command));
        break;
    case Act::DueBooks: m_host.dueBooksKey(); break;
    case Act::UndoReturn: m_host.undoReturnKey(); break;
    case Act::PrintList: m_host.printListKey(); break;
    }
}

// ---- tool-bar layout and gating ---------------------------------------------------------

const QList<ToolTabSpec>& toolTabs()
{
    // The order of the tabs is part of the contract: planGating and selectMainTab address them by
    // index, one less than the number in the caption, so "[1]" is index 0. The gates are stored
    // unevaluated; planGating asks them.
    static const QList<ToolTabSpec> tabs = [] {
        // Each button takes the button gate of its command in the permission table.
        auto b = [](const char* caption, const char* key) {
            return ToolButtonSpec{QString::fromUtf8(caption), QString::fromLatin1(key),
                                  buttonGate(QString::fromLatin1(key)), QString()};
        };
        // The lists tab is gated as a whole ("liste"); a button on it keeps a gate of its
        // own only where that differs from the tab's.
        auto lb = [&b](const char* caption, const char* key) {
            // "islemrpr" has slot 7 like the tab, so its own gate is dropped here, while "barkod"
            // has slot 8 and keeps it. The same "islemrpr" on the first tab is built by b and
            // keeps its gate.
            ToolButtonSpec spec = b(caption, key);
            const Gate tab = buttonGate(QStringLiteral("liste"));
            if (spec.gate.kind == tab.kind && spec.gate.slot == tab.slot) spec.gate = Gate::none();
            return spec;
        };
        // Ungated and placed on every tab, so a tab whose other buttons are all hidden still
        // offers the way out.
        const ToolButtonSpec kapat{QStringLiteral("Kapat[ESC]"), QStringLiteral("kapat"), Gate::none(),
                                   QStringLiteral("Programı kapatmak için tıklayın")};
        QList<ToolTabSpec> t;
        t << ToolTabSpec{QStringLiteral("Sık Kullanılanlar[1]"),
                         {b("Kitap Kayıt [K]", "kitap"), b("Üye Kayıt [Y]", "uye"),
                          b("Ödünç Verme [F11]", "odunc"), b("Kitap Alma[F12]", "kitapAl"),
                          b("Kitap Arama [F3]", "kitapAra"),
                          b("İşlem Raporları [H]", "islemrpr"), kapat}};
        t << ToolTabSpec{QStringLiteral("Kayıt İşlemleri[2]"),
                         {b("Kitap Kayıt [K]", "kitap"), b("Üye Kayıt [Y]", "uye"),
                          b("Kullanıcı Kayıtları [U]", "user"), kapat}};
        t << ToolTabSpec{QStringLiteral("Kitap İşlemleri [3]"),
                         {b("Kitap Kayıt [K]", "kitap"), b("Ödünç Verme [F11]", "odunc"),
                          b("Kitap Alma[F12]", "kitapAl"), b("Kitap Arama [F3]", "kitapAra"),
                          b("Toplu Kitap Güncelleme[P]", "tkitap"), kapat}};
        t << ToolTabSpec{QStringLiteral("Üye İşlemleri[4]"),
                         {b("Üye Kayıt [Y]", "uye"), b("Üye Borcu Tahsilatı [C]", "tahsilat"),
                          b("Toplu Üye Güncelleme[D]", "tuye"),
                          b("Toplu Üye Güncelle(Grup)[Z]", "tuyeGrp"), kapat}};
        t << ToolTabSpec{QStringLiteral("Genel İşlemler [5]"),
                         {b("Ayarlar[A]", "ayar"), b("Üye Borcu Tahsilatı [C]", "tahsilat"),
                          b("Yedekleme[E]", "yedek"), b("Kasa [S]", "kasa"),
                          b("Veritabanı Bakımı[L]", "bakim"), kapat}};
        t << ToolTabSpec{QStringLiteral("Toplu İşlemler [6]"),
                         {b("Toplu Kitap Güncelleme[P]", "tkitap"),
                          b("T. Raf Bilgisi Güncelleme[Crtl+R]", "traf"),
                          b("T. Üye Güncelleme[D]", "tuye"),
                          b("T. Üye Grup Güncelleme[Z]", "tuyeGrp"),
                          b("T. Üye Fotoğrafı [Ctrl+F]", "toplufoto"),
                          b("Sınıf Atlatma Sihirbazı [Crtl+S]", "sinifatla"),
                          b("Excel'den Kitap Al[Ctrl+F11]", "excelkitap"),
                          b("Excel'den Üye Al[Ctrl+F12]", "exceluye"), kapat}};
        // Must stay at index 6: planGating stores the visibility of this tab as tab6Visible, and
        // the digit 7 selects it by that index.
        t << ToolTabSpec{QStringLiteral("Liste ve Raporlar[7]"),
                         {lb("İşlem Raporları [H]", "islemrpr"), lb("Kitap Listeleri[F5]", "kitapLst"),
                          lb("Üye Listeleri[F6]", "uyelist"), lb("Kasa Listesi [W]", "kasaLst"),
                          lb("Barkod[B]", "barkod"), lb("İstatistikler[F4]", "istatistik"),
                          lb("Üye Kimlik Kartı[T]", "kimlik"), kapat}};
        t << ToolTabSpec{QStringLiteral("Yardım [F1]"), {b("Bilgi [Ctrl+B]", "bilgi"), b("Yardım [F1]", "yardim"), kapat}};
        return t;
    }();
    return tabs;
}

// Gives the menu under a tool button; a button without one gets an empty list. For "kitapLst" and
// "uyelist" the first item repeats the button's own command, so it stays reachable from the menu.
QList<MenuItemSpec> dropDownItems(const QString& buttonKey)
{
    auto i = [](const char* caption, const char* key) {
        return MenuItemSpec{QString::fromUtf8(caption), QString::fromLatin1(key)};
    };
    if (buttonKey == QLatin1String("kitapLst"))
        return {i("Kitap Listesi [F5]", "kitapLst"),
                i("Geciken Kitaplar Listesi [G]", "gecikme"),
                i("İade Edilmeyen Kitaplar Listesi [X]", "iadesiz"),
                i("Okunanlar Listesi [O]", "okunanlar"),
                i("En Fazla Okunanlar[F]", "enOkunan"),
                i("Kitap İnceleme [Q]", "kunye"),
                i("Kayıp Kitaplar Listesi[Ctrl+K]", "kayip"),
                i("Yıpranmış Kitaplar Listesi[Ctrl+Y]", "yipranmis"),
                i("Silinen Kitap Listeleri[Ctrl+D]", "silinen"),
                i("ISBN Kitap Listesi(Ctrl+N)", "isbn")};
    if (buttonKey == QLatin1String("uyelist"))
        return {i("Üye Listesi [F6]", "uyelist"),
                i("Kitap Okuyanlar Listesi [R]", "okuyanlar"),
                i("En Fazla Kitap Okuyan Üyeler Listesi [N]", "enOkuyan"),
                i("Üye İnceleme[M]", "uyekunye"),
                i("Borcu Olan Üyeler &Listesi[Ctrl+L]", "borclu")};
    // runCommand does not know "barkod" itself; the work is done by these two commands.
    if (buttonKey == QLatin1String("barkod")) return {i("Kitap Barkod", "kbarkod"), i("Üye Barkod", "ubarkod")};
    return {};
}

QList<MenuItemSpec> barcodeFrameButtons()
{
    return {{QStringLiteral("Kitap Barkodu [Ctrl+T]"), QStringLiteral("kbarkod")},
            {QStringLiteral("Üye Barkodu[Crtl+U]  "), QStringLiteral("ubarkod")},
            {QStringLiteral("Kapat[ESC]                    "), QStringLiteral("gizle")}};
}

// Each number is a position in barKey, so 31 stands for "islemrpr". The captions are free text,
// but the numbers have to follow that table.
QList<std::pair<int, QString>> favouriteItems()
{
    return {{2, QStringLiteral("Kitap Kayıt [K]")},  {3, QStringLiteral("Üye Kayıt [Y]")},
            {4, QStringLiteral("Ödüç Verme[F11]")},  {5, QStringLiteral("Kitap Alma[F12]")},
            {6, QStringLiteral("Kitap Arama[F3]")},  {31, QStringLiteral("İşlem Raporları[H]")}};
}

// The tab is compared as well as the key, because one command can stand on several tabs, as
// "tahsilat" does on indexes 3 and 4. A button without an entry has no gate of its own and counts
// as visible.
bool GatingPlan::buttonVisible(int tab, const QString& key) const
{
    for (const auto& [t, k, visible] : buttons)
        if (t == tab && k == key) return visible;
    return true;
}

// Works out what the present permissions show, without touching a widget. The result is a
// snapshot, so it has to be computed again when the permissions change.
GatingPlan planGating()
{
    GatingPlan plan;
    plan.tab6Visible = buttonGate(QStringLiteral("liste")).passes();
    const auto& tabs = toolTabs();
    // Tab order of the gating: 6, 5, 4, 0, 1, 2, 3 (the result does not depend on it).
    for (int tab : {6, 5, 4, 0, 1, 2, 3}) {
        // Only gated buttons are entered; buttonVisible answers true for the rest. The help tab,
        // index 7, is not visited, since none of its buttons has a gate.
        for (const ToolButtonSpec& b : tabs[tab].buttons)
            if (b.gate.kind != Gate::None) plan.buttons.append({tab, b.key, b.gate.passes()});
    }
    // The settings panel follows the slots alone (an administrator holds every slot).
    const bool settings = permissions[6];
    const bool lists = permissions[7];
    plan.tab1Visible = settings || lists;
    plan.tab1Pages = {true, true, true, true};
    // With neither slot 6 nor 7 the panel is hidden as a whole, so its pages stay marked visible
    // and the two flags below keep their initial values.
    if (!plan.tab1Visible) return plan;
    // Page 0 follows slot 6 and the other three follow slot 7: slot 7 alone gives false, true,
    // true, true. Form_KeyDown reaches pages 1 to 3 by Ctrl+2 to Ctrl+4.
    plan.tab1Pages = {settings, lists, lists, lists};
    plan.yazdirVisible = permissions[8];
    plan.iptalVisible = permissions[2];
    return plan;
}

} // namespace vk
