/*
 * Holds the expected result of each command, key and tool-bar button as plain tables, together
 * with the helpers to replay them. A test picks a set from permissionSets(), applies it with
 * login(), triggers a command or sends a key with pressKey(), and compares the outcome with the
 * row's window and value. Whether the action should have been allowed comes from grants() for
 * commands and keys and from shows() for buttons. login() changes the global session, so it has to
 * run before the action under test.
 */
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QString>
#include <QVariant>
#include "shared/Session.h"
#include "shared/WindowServices.h"

// The command and key tables as a librarian meets them, written out independently of
// the dispatch, with the permission sets the tests run them under.
namespace vk::test {

// A permission set: no slot, one slot, or an administrator (who holds every slot).
struct PermissionSet {
    QString name;
    // Values from 0 up index the global permissions array. The two negative values are markers and
    // must be tested before indexing, as login() does.
    int slot;      // -1 none, -2 administrator
};

inline void login(const PermissionSet& p)
{
    // Clears what the previous set granted; without it, permissions would pile up while a test
    // walks through the sets.
    resetSession();
    currentUserLabel = QStringLiteral("Ayşe Kaya(ayse)");
    if (p.slot == -2) {
        isAdmin = true;
        // Fills slots 0 to 9, the range that the gates in the tables below are drawn from.
        for (int i = 0; i < 10; ++i) permissions[size_t(i)] = true;
    } else if (p.slot >= 0) {
        permissions[size_t(p.slot)] = true;
    }
}

// A key as the librarian presses it on a window: `shift` 0 or 2 (Ctrl), `code` the
// virtual-key code (F1..F12, main-row and keypad digits, letters, Esc), with the
// character the keyboard gives it.
inline void pressKey(QWidget* window, int shift, int code)
{
    // Only the value 2 adds a modifier; any other shift value sends the key plain.
    Qt::KeyboardModifiers mods = shift == 2 ? Qt::ControlModifier : Qt::NoModifier;
    int key = 0;
    QString text;
    // Function keys carry no text. Code 114, for example, becomes Key_F1 + 2, which is F3.
    if (code >= 112 && code <= 123) {
        key = Qt::Key_F1 + (code - 112);
    } else if (code >= 97 && code <= 105) {
        // Keypad digits start at 96, so code 97 gives Key_1 with the text "1". The keypad modifier
        // is what tells it apart from the main-row 1, code 49, which has the same key and text.
        key = Qt::Key_0 + (code - 96);
        mods |= Qt::KeypadModifier;
        text = QString(QChar('0' + (code - 96)));
    } else if (code >= 48 && code <= 57) {
        key = Qt::Key_0 + (code - 48);
        text = QString(QChar(code));
    } else if (code >= 65 && code <= 90) {
        key = Qt::Key_A + (code - 65);
        // With Ctrl a letter yields its control character, otherwise its lower-case form: code 68
        // gives character 4 with Ctrl and "d" without. A handler that looks at the text instead of
        // the key therefore sees two different inputs.
        text = shift == 2 ? QString(QChar(code - 64)) : QString(QChar(code + 32));
    } else if (code == 27) {
        key = Qt::Key_Escape;
        text = QString(QChar(27));
    }
    // The key goes where the keyboard sends it: to the control with the focus, when
    // that lies in the window.
    QWidget* target = QApplication::focusWidget();
    // Focus may be nowhere, or in another window that is still open, and in both cases the window
    // itself gets the key.
    if (!target || target->window() != window) target = window;
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &event);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    // The focus is read again because handling the press may have opened a window or moved the
    // focus, and even destroyed the earlier target. Reusing the target pointer here could touch a
    // deleted widget.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window, &release);
}

inline QList<PermissionSet> permissionSets()
{
    // Gives twelve sets: none, admin, and slot0 to slot9 with exactly one permission each. Testing
    // slots singly shows which one opens a gate, which a mixed set would hide.
    QList<PermissionSet> sets{{QStringLiteral("none"), -1}, {QStringLiteral("admin"), -2}};
    for (int s = 0; s < 10; ++s) sets.append({QStringLiteral("slot%1").arg(s), s});
    return sets;
}

inline bool grants(const PermissionSet& p, const QList<int>& gates)
{
    // The gates are alternatives, so one match is enough: with {7, 4}, slot 7 passes, slot 4
    // passes and slot 0 fails. The set without permissions has slot -1, which no gate list
    // contains, so it passes only where the list is empty.
    if (gates.isEmpty() || p.slot == -2) return true;
    return gates.contains(p.slot);
}

// One command: the window it opens, how, what it sets before, and the slots that grant it.
struct CommandCase {
    const char* key;
    const char* window;
    WindowMode mode;
    const char* member;  // a public variable set before showing, or null
    // Stays an invalid QVariant in the rows where member is null.
    QVariant value;
    QList<int> gates;    // empty: no permission needed
};

inline const QList<CommandCase>& commandCases()
{
    // Built once on the first call, so the returned reference stays valid for the rest of the run.
    // Several commands share a window and differ only in the value set before it shows: kitapLst
    // to isbn all open frmKitapLst, with ListNo 0 to 8. The window name alone therefore doesn't
    // prove that the right command ran.
    static const QList<CommandCase> cases{
        {"kitap", "frmKitapKayit", WindowMode::Beside, "frmTip", QStringLiteral("frmMain"), {0}},
        {"uye", "frmUye", WindowMode::Beside, "frmTip", QStringLiteral("frmMain"), {1}},
        {"odunc", "frmOdunc", WindowMode::Modal, nullptr, {}, {3}},
        {"kitapAl", "frmOdunc", WindowMode::Modal, "tabOdunc", 1, {2}},
        {"kitapAra", "frmKitapAra", WindowMode::Modal, nullptr, {}, {5}},
        {"user", "frmUser", WindowMode::Modal, "btnKapat", false, {}},
        {"yedek", "frmYedek", WindowMode::Modal, "dbgeriyukle", false, {9}},
        {"bilgi", "hakkinda", WindowMode::Modal, nullptr, {}, {}},
        {"kasa", "frmkasa", WindowMode::Beside, nullptr, {}, {4}},
        {"kitapLst", "frmKitapLst", WindowMode::Beside, "ListNo", 0, {7}},
        {"gecikme", "frmKitapLst", WindowMode::Beside, "ListNo", 1, {7}},
        {"okunanlar", "frmKitapLst", WindowMode::Beside, "ListNo", 2, {7}},
        {"enOkunan", "frmKitapLst", WindowMode::Beside, "ListNo", 3, {7}},
        {"iadesiz", "frmKitapLst", WindowMode::Beside, "ListNo", 4, {7}},
        {"kayip", "frmKitapLst", WindowMode::Beside, "ListNo", 5, {7}},
        {"yipranmis", "frmKitapLst", WindowMode::Beside, "ListNo", 6, {7}},
        {"silinen", "frmKitapLst", WindowMode::Beside, "ListNo", 7, {7}},
        {"isbn", "frmKitapLst", WindowMode::Beside, "ListNo", 8, {7}},
        {"uyelist", "frmUyeliste", WindowMode::Beside, "ListNo", 0, {7}},
        {"okuyanlar", "frmUyeliste", WindowMode::Beside, "ListNo", 1, {7}},
        {"enOkuyan", "frmUyeliste", WindowMode::Beside, "ListNo", 2, {7}},
        {"borclu", "frmUyeliste", WindowMode::Beside, "ListNo", 3, {7}},
        {"kasaLst", "frmKasaListe", WindowMode::Beside, "kasaGoster", false, {7, 4}},
        {"tahsilat", "frmTahsilat", WindowMode::Modal, nullptr, {}, {4}},
        {"tkitap", "frmTopluKitap", WindowMode::Modal, nullptr, {}, {0}},
        {"tuye", "frmTopluUye", WindowMode::Modal, nullptr, {}, {1}},
        {"tuyeGrp", "frmTopluUyeGrp", WindowMode::Modal, nullptr, {}, {1}},
        {"islemrpr", "frmRaporlar", WindowMode::Beside, nullptr, {}, {7}},
        {"kunye", "frmKunye", WindowMode::Beside, "frmName", QStringLiteral("frmMain"), {7}},
        {"uyekunye", "frmKunyeUye", WindowMode::Beside, "frmName", QStringLiteral("frmMain"), {7}},
        {"kbarkod", "frmBarkodYap", WindowMode::Beside, nullptr, {}, {8, 7}},
        {"istatistik", "frmIstatistik", WindowMode::Beside, nullptr, {}, {7}},
        {"traf", "frmTopluRaf", WindowMode::Modal, nullptr, {}, {0}},
        {"sinifatla", "frmSinifAtla", WindowMode::Modal, nullptr, {}, {1}},
        {"ubarkod", "frmBarkodUye", WindowMode::Beside, nullptr, {}, {8, 7}},
        {"excelkitap", "frmExcelKitapAl", WindowMode::Modal, nullptr, {}, {0}},
        {"exceluye", "frmExcelUyeAl", WindowMode::Modal, nullptr, {}, {1}},
        {"kimlik", "frmUyeKimlik", WindowMode::Beside, nullptr, {}, {7, 4}},
        {"toplufoto", "frmTopluUyeFoto", WindowMode::Modal, nullptr, {}, {1}},
    };
    return cases;
}

struct KeyCase {
    int shift;
    int code;
    const char* window;
    // List number 0 is a real value and differs from an unset one. Check isValid() first, because
    // toInt() gives 0 for both.
    QVariant listNo;      // ListNo or tabOdunc when set
    QList<int> gates;
    // True for F3, F11 and F12 without Ctrl and for Ctrl+T and Ctrl+U, and false in the other
    // rows.
    bool actsOnOpenPanel;
};

inline const QList<KeyCase>& keyCases()
{
    // Shift and code together identify a row: F12 alone opens frmOdunc, but Ctrl+F12 opens
    // frmExcelUyeAl. The gates are not always those of the command for the same window. The key
    // for frmKasaListe lists slot 4 only, while the command kasaLst lists 7 and 4, so don't copy
    // one table into the other.
    static const QList<KeyCase> cases{
        {0, 114, "frmKitapAra", {}, {5}, true},   {0, 115, "frmIstatistik", {}, {7}, false},
        {0, 116, "frmKitapLst", 0, {7}, false},   {0, 117, "frmUyeliste", 0, {7}, false},
        {0, 122, "frmOdunc", {}, {3}, true},      {0, 123, "frmOdunc", 1, {2}, true},
        {0, 67, "frmTahsilat", {}, {4}, false},   {0, 68, "frmTopluUye", {}, {1}, false},
        {0, 69, "frmYedek", {}, {9}, false},      {0, 70, "frmKitapLst", 3, {7}, false},
        {0, 71, "frmKitapLst", 1, {7}, false},    {0, 72, "frmRaporlar", {}, {7}, false},
        {0, 75, "frmKitapKayit", {}, {0}, false}, {0, 77, "frmKunyeUye", {}, {7}, false},
        {0, 78, "frmUyeliste", 2, {7}, false},    {0, 79, "frmKitapLst", 2, {7}, false},
        {0, 80, "frmTopluKitap", {}, {0}, false}, {0, 81, "frmKunye", {}, {7}, false},
        {0, 82, "frmUyeliste", 1, {7}, false},    {0, 83, "frmkasa", {}, {4}, false},
        {0, 84, "frmUyeKimlik", {}, {4}, false},  {0, 85, "frmUser", {}, {}, false},
        {0, 87, "frmKasaListe", {}, {4}, false},  {0, 88, "frmKitapLst", 4, {7}, false},
        {0, 89, "frmUye", {}, {1}, false},        {0, 90, "frmTopluUyeGrp", {}, {1}, false},
        {2, 122, "frmExcelKitapAl", {}, {0}, false}, {2, 123, "frmExcelUyeAl", {}, {1}, false},
        {2, 66, "hakkinda", {}, {}, false},       {2, 68, "frmKitapLst", 7, {7}, false},
        {2, 70, "frmTopluUyeFoto", {}, {1}, false}, {2, 75, "frmKitapLst", 5, {7}, false},
        {2, 76, "frmUyeliste", 3, {7}, false},    {2, 78, "frmKitapLst", 8, {7}, false},
        {2, 82, "frmTopluRaf", {}, {0}, false},   {2, 83, "frmSinifAtla", {}, {1}, false},
        {2, 84, "frmBarkodYap", {}, {7}, true},   {2, 85, "frmBarkodUye", {}, {7}, true},
        {2, 89, "frmKitapLst", 6, {7}, false},
    };
    return cases;
}

// The buttons of the eight tool-bar tabs in order, with the slot that shows each
// (-1: always shown, -2: administrators only); tab 6 as a whole needs slot 7.
struct ButtonCase {
    int tab;
    const char* key;
    int gate;
};

inline const QList<ButtonCase>& buttonCases()
{
    // A key may stand on several tabs, so tab and key together name a button. Its gate can differ
    // too: islemrpr needs slot 7 on tab 0 but is -1 on tab 6, where the tab itself already asks
    // for slot 7. Some keys, such as kapat, ayar and barkod, have no row in commandCases().
    static const QList<ButtonCase> cases{
        {0, "kitap", 0}, {0, "uye", 1}, {0, "odunc", 3}, {0, "kitapAl", 2}, {0, "kitapAra", 5}, {0, "islemrpr", 7},
        {0, "kapat", -1},
        {1, "kitap", 0}, {1, "uye", 1}, {1, "user", -1}, {1, "kapat", -1},
        {2, "kitap", 0}, {2, "odunc", 3}, {2, "kitapAl", 2}, {2, "kitapAra", 5}, {2, "tkitap", 0}, {2, "kapat", -1},
        {3, "uye", 1}, {3, "tahsilat", 4}, {3, "tuye", 1}, {3, "tuyeGrp", 1}, {3, "kapat", -1},
        {4, "ayar", 6}, {4, "tahsilat", 4}, {4, "yedek", 9}, {4, "kasa", 4}, {4, "bakim", -2}, {4, "kapat", -1},
        {5, "tkitap", 0}, {5, "traf", 0}, {5, "tuye", 1}, {5, "tuyeGrp", 1}, {5, "toplufoto", 1}, {5, "sinifatla", 1},
        {5, "excelkitap", 0}, {5, "exceluye", 1}, {5, "kapat", -1},
        {6, "islemrpr", -1}, {6, "kitapLst", -1}, {6, "uyelist", -1}, {6, "kasaLst", -1}, {6, "barkod", 8},
        {6, "istatistik", -1}, {6, "kimlik", -1}, {6, "kapat", -1},
        {7, "bilgi", -1}, {7, "yardim", -1}, {7, "kapat", -1},
    };
    return cases;
}

inline bool shows(const PermissionSet& p, int gate)
{
    if (gate == -1 || p.slot == -2) return true;
    // Gate -2 ends up false here, because administrators have already returned above. The rule of
    // tab 6 isn't applied: barkod with slot 8 gives true, although that tab needs slot 7 as well.
    return gate >= 0 && gate == p.slot;
}

} // namespace vk::test
