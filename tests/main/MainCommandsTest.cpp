/*
 * Drives the command dispatch, the hot keys and the tool bars of the main window without opening
 * that window. Commands and keys go into MainCommands, and the tests then read what it left behind
 * in FakeHost, the window services, the message boxes, the registry and the shell. Two tests run
 * permission sets against tables of commands and keys; the others follow single sequences. State
 * carries over between calls within a test, above all the panel position and the taken-key flag,
 * so the order of the steps matters. The tool bar tests replace the dispatch with a callback that
 * lists the keys it gets.
 */
#include <QAction>
#include <QFrame>
#include <QLockFile>
#include <QTabWidget>
#include "main/MainCommands.h"
#include "main/MainToolbars.h"
#include "main/Startup.h"
#include "platform/SettingsStore.h"
#include "shared/Md5.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"
#include "DispatchTables.h"

namespace vk {
namespace {

using namespace vk::test;

// The main window as the dispatch sees it: records what it is asked to do.
class FakeHost : public MainWindowHost {
public:
    bool keyHandled = false;
    // The panel starts parked. goster() moves this value between the two constants, so a later
    // command finds the panel where the earlier one left it.
    int top = tab1ParkedTopTwips;
    bool panelVisible = true;
    // Indexed by page number without a range check, so a caller must stay within 0 to 3.
    std::array<bool, 4> pages{true, true, true, true};
    int page = 0;
    int mainTab = 0;
    bool frame = false;
    bool searchFocus = false;
    bool dueShown = false;
    QStringList calls;
    // Counted apart from calls, so the exact comparisons of that list need not allow for the
    // window hiding itself.
    int hides = 0;

    // Handed out by reference because the key handler both sets and clears the flag. This host
    // does not clear it after a key, so a test that sends several keys has to do so after each one
    // that was taken.
    bool& keyHandledFlag() override { return keyHandled; }
    int tab1Top() const override { return top; }
    bool tab1Visible() const override { return panelVisible; }
    bool tab1PageVisible(int p) const override { return pages[size_t(p)]; }
    void selectTab1Page(int p) override { page = p; calls << QStringLiteral("page%1").arg(p); }
    // The argument means "hide": true logs "out" and parks the panel, false logs "in" and opens
    // it. Updating top here is what lets a second command behave differently from the first.
    void goster(bool gizle) override
    {
        calls << (gizle ? QStringLiteral("out") : QStringLiteral("in"));
        top = gizle ? tab1ParkedTopTwips : tab1OpenTopTwips;
    }
    void presetWorkPeriod() override { calls << QStringLiteral("preset"); }
    void yukle() override { calls << QStringLiteral("yukle"); }
    void saveSettings() override { calls << QStringLiteral("kaydet"); }
    void selectMainTab(int tab) override { mainTab = tab; calls << QStringLiteral("tab%1").arg(tab); }
    // Leaves no entry in calls, so the tests look at frame instead.
    void setBarcodeFrameVisible(bool v) override { frame = v; }
    bool quickSearchHasFocus() const override { return searchFocus; }
    bool dueBooksPanelShown() const override { return dueShown; }
    void prgKapat() override { calls << QStringLiteral("prgKapat"); }
    void hideMainWindow() override { ++hides; }
};

class MainCommandsTest : public test::LibraryTest {
protected:
    // The base fixture is set up first and torn down last, so the window services are reset while
    // it is still in place. Resetting at both ends keeps the requests of one test out of the next.
    void SetUp() override
    {
        LibraryTest::SetUp();
        windowServices().reset();
    }
    void TearDown() override
    {
        windowServices().reset();
        LibraryTest::TearDown();
    }
    FakeHost host;
    // Must stay below host: members are constructed in the order of their declaration, and this
    // one is built from host.
    MainCommands commands{host};
};

TEST_F(MainCommandsTest, EveryCommandOpensItsWindowExactlyForThePermissionsThatGrantIt)
{
    for (const PermissionSet& p : permissionSets()) {
        login(p);
        for (const CommandCase& c : commandCases()) {
            SCOPED_TRACE(QString(p.name + QLatin1Char(' ') + QString::fromLatin1(c.key)).toStdString());
            // Needed before each command: the checks below expect exactly one request, and last()
            // must not find one left over from the previous case.
            windowServices().clearRecorded();
            commands.runCommand(QString::fromLatin1(c.key));
            const WindowRequest* r = windowServices().last(QString::fromLatin1(c.window));
            // A refused command must leave no request at all for its window, so there is nothing
            // more to compare and the loop moves on.
            if (!grants(p, c.gates)) {
                EXPECT_EQ(r, nullptr);
                continue;
            }
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(windowServices().requests().size(), 1u);
            EXPECT_EQ(r->mode, c.mode);
            // A case without a member name has no argument to check, and a null name must not
            // reach this comparison.
            if (c.member) { EXPECT_EQ(r->value(QString::fromLatin1(c.member)), c.value); }
        }
    }
    // No window served a request, so the main window never hid itself.
    EXPECT_EQ(host.hides, 0);
}

TEST_F(MainCommandsTest, MainWindowHidesOnlyForAServedWindowBesideIt)
{
    // The number in a login is a permission slot; -1 stands for no permission and -2 for an
    // administrator.
    login({QStringLiteral("admin"), -2});
    int shown = 0;
    // Both handlers capture the local counter by reference, so they must not be called once this
    // test body has returned.
    windowServices().setHandler(QStringLiteral("frmKitapLst"), [&](const WindowRequest&) { ++shown; });
    windowServices().setHandler(QStringLiteral("frmKitapAra"), [&](const WindowRequest&) { ++shown; });
    commands.runCommand(QStringLiteral("gecikme"));
    EXPECT_EQ(host.hides, 1);
    commands.runCommand(QStringLiteral("kitapAra"));   // modal: the main window stays
    EXPECT_EQ(host.hides, 1);
    commands.runCommand(QStringLiteral("kasa"));       // not landed: recorded, main window stays
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(shown, 2);
    // Of the three commands two found a handler and one did not, so shown is 2 and a single
    // request is left in recorded().
    ASSERT_EQ(windowServices().recorded().size(), 1u);
    EXPECT_EQ(windowServices().recorded()[0].window, QStringLiteral("frmkasa"));
}

TEST_F(MainCommandsTest, KeysWithoutActionAndOtherLetterCaseDoNothing)
{
    login({QStringLiteral("admin"), -2});
    // Keys are matched with their exact letter case: "KAPAT" does nothing, while "kapat" ends the
    // program. The empty key is ignored in the same way as an unknown one.
    for (const char* key : {"kurumtnm", "liste", "kullanici", "donem", "kitapKart", "uyeKarti", "barkod", "KAPAT",
                            "Kitap", "ODUNC", "", "nope"})
        commands.runCommand(QString::fromLatin1(key));
    EXPECT_TRUE(windowServices().requests().empty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(shell.quits.isEmpty());
    EXPECT_EQ(barKey(0), QString());
    // Position 42 still has a key, so 43 is the first one past the end. Both ends give an empty
    // string instead of failing.
    EXPECT_EQ(barKey(43), QString());
}

TEST_F(MainCommandsTest, SmallCommandsSettingsHelpFrameAndExit)
{
    login({QStringLiteral("slot6"), 6});
    commands.runCommand(QStringLiteral("ayar"));
    EXPECT_EQ(host.calls, (QStringList{"preset", "yukle", "in"}));
    host.calls.clear();
    // The first call ended in goster(false), which set host.top to the open position. The second
    // therefore presets and reloads but has no reason to slide the panel in again.
    commands.runCommand(QStringLiteral("ayar"));      // already in view: only reloads
    EXPECT_EQ(host.calls, (QStringList{"preset", "yukle"}));

    host.calls.clear();
    login({QStringLiteral("slot7"), 7});
    commands.runCommand(QStringLiteral("ayar"));      // the settings need slot 6
    EXPECT_TRUE(host.calls.isEmpty());

    commands.runCommand(QStringLiteral("yardim"));
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_TRUE(shell.urls[0].endsWith(QStringLiteral("sayfa=anasayfa")));

    host.frame = true;
    commands.runCommand(QStringLiteral("gizle"));
    EXPECT_FALSE(host.frame);

    // The list still holds nothing from the refused "ayar" or from the help and frame commands, so
    // the exit routine must be its single entry. The shell is asked to quit once, with exit code
    // 0.
    commands.runCommand(QStringLiteral("kapat"));
    EXPECT_EQ(host.calls, (QStringList{"prgKapat"}));
    EXPECT_EQ(shell.quits, (QList<int>{0}));
}

TEST_F(MainCommandsTest, FavouritesMenuRunsTheCommandOfItsPosition)
{
    login({QStringLiteral("admin"), -2});
    // A menu position is turned into a command key and then run like one: position 31 gives
    // "islemrpr", which opens frmRaporlar.
    commands.menu_Click(2);
    ASSERT_NE(windowServices().last(QStringLiteral("frmKitapKayit")), nullptr);
    commands.menu_Click(31);
    ASSERT_NE(windowServices().last(QStringLiteral("frmRaporlar")), nullptr);
    EXPECT_EQ(barKey(31), QStringLiteral("islemrpr"));
    EXPECT_EQ(barKey(42), QStringLiteral("borclu"));
}

TEST_F(MainCommandsTest, MaintenanceAsksThenLeavesAValidRequestAndRestarts)
{
    const QString openKey = registryRoot + QStringLiteral("\\Open");
    login({QStringLiteral("slot9"), 9});
    commands.runCommand(QStringLiteral("bakim"));       // administrators only
    EXPECT_TRUE(dialogs.messages().empty());

    login({QStringLiteral("admin"), -2});
    // The answer has to be queued before the command runs, because the box is raised and answered
    // inside runCommand().
    dialogs.expectMessage(MsgResult::No);
    commands.runCommand(QStringLiteral("bakim"));
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Veritabanı bakım ve onarım işleminiz için programınızın yeniden başlatılacak.\r\n"
                             "Devam etmek istiyormununuz?"));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNo);
    // Answering No must leave no trace: the value is still absent, which reads as an empty string,
    // and no restart is asked for.
    EXPECT_EQ(regReadString(RegRoot::CurrentUser, openKey, QStringLiteral("Repair")), QString());
    EXPECT_EQ(shell.restarts, 0);

    dialogs.expectMessage(MsgResult::Yes);
    commands.runCommand(QStringLiteral("bakim"));
    const QString value = regReadString(RegRoot::CurrentUser, openKey, QStringLiteral("Repair"));
    // The flag is needed beside the range check: a missing value reads as an empty string, which
    // toInt() turns into 0, and 0 alone would pass as a number from 0 to 9999.
    bool ok = false;
    const int n = value.toInt(&ok);
    EXPECT_TRUE(ok && n >= 0 && n <= 9999) << value.toStdString();
    // A request consists of two values: the number under "Repair", and the MD5 of that number
    // under a name that is itself the MD5 of "Repair". A change to either side has to keep the
    // pair matching.
    EXPECT_EQ(regReadString(RegRoot::CurrentUser, openKey, md5Hex(QStringLiteral("Repair"))), md5Hex(value));
    EXPECT_EQ(shell.restarts, 1);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("prgKapat")));   // no exit routine
}

TEST_F(MainCommandsTest, MaintenanceKeepsTheDataLockUntilThisInstanceHasEnded)
{
    // The new instance repairs the database only once the old one has let it go: the
    // lock must stay held until the old instance has closed the database on its way out.
    login({QStringLiteral("admin"), -2});
    ASSERT_TRUE(acquireInstanceLock(0));
    dialogs.expectMessage(MsgResult::Yes);
    commands.runCommand(QStringLiteral("bakim"));
    EXPECT_EQ(shell.restarts, 1);
    // A second QLockFile on the same path plays the new instance. With a timeout of 0 tryLock()
    // gives its answer at once instead of waiting.
    QLockFile next(instanceLockFile());
    EXPECT_FALSE(next.tryLock(0));
    // Stands for the end of the old instance. The same attempt that failed a moment ago must now
    // succeed, which shows that the lock was the one thing in the way.
    releaseInstanceLock();
    EXPECT_TRUE(next.tryLock(0));
    next.unlock();
}

// ---- keys ---------------------------------------------------------------------------------

TEST_F(MainCommandsTest, EveryHotKeyActsExactlyForItsSlotAndPanelState)
{
    // Every key case runs for each permission set with the panel parked and open, so a key is
    // checked both where it should act and where it should stay silent.
    for (const PermissionSet& p : permissionSets()) {
        login(p);
        for (bool open : {false, true}) {
            for (const KeyCase& k : keyCases()) {
                SCOPED_TRACE(QString(p.name + QStringLiteral(" shift %1 key %2 open %3").arg(k.shift).arg(k.code).arg(open))
                                 .toStdString());
                windowServices().clearRecorded();
                // Without this a key taken in the previous round would make the handler swallow
                // the next one and fail a case that is right.
                host.keyHandled = false;
                // Set afresh in each round, since a key may have moved the panel through goster().
                host.top = open ? MainWindowHost::tab1OpenTopTwips : MainWindowHost::tab1ParkedTopTwips;
                commands.Form_KeyDown(k.code, k.shift);
                const WindowRequest* r = windowServices().last(QString::fromLatin1(k.window));
                // Both conditions must hold. With the panel open, even an administrator gets no
                // window from a key whose case lacks actsOnOpenPanel.
                const bool acts = grants(p, k.gates) && (!open || k.actsOnOpenPanel);
                EXPECT_EQ(r != nullptr, acts);
                if (r && k.listNo.isValid()) {
                    // The list number travels under a different member name for frmOdunc than for
                    // the other windows in the table.
                    const QString member = QString::fromLatin1(k.window) == QLatin1String("frmOdunc")
                                               ? QStringLiteral("tabOdunc") : QStringLiteral("ListNo");
                    EXPECT_EQ(r->value(member), k.listNo);
                }
                // A failed slot test leaves the taken-key flag clear.
                if (!grants(p, k.gates)) { EXPECT_FALSE(host.keyHandled); }
            }
        }
    }
}

TEST_F(MainCommandsTest, OtherShiftStatesAndTheQuickSearchBox)
{
    // The second argument of Form_KeyDown is a bit mask: 1 is Shift, 2 is Ctrl and 4 is Alt, so 3
    // means Ctrl+Shift. These combinations have no action, and the flag must stay clear for them.
    login({QStringLiteral("admin"), -2});
    commands.Form_KeyDown(116, 1);   // Shift+F5
    commands.Form_KeyDown(75, 4);    // Alt+K
    commands.Form_KeyDown(75, 3);    // Ctrl+Shift+K
    EXPECT_TRUE(windowServices().requests().empty());
    EXPECT_FALSE(host.keyHandled);

    // With the focus in the search box a digit is text. The "1" alone would not show in mainTab,
    // which is 0 already, but selectMainTab() would log "tab0", so the empty list catches it.
    host.searchFocus = true;
    commands.Form_KeyDown(49, 0);    // "1" typed into the box
    commands.Form_KeyDown(50, 0);
    EXPECT_EQ(host.mainTab, 0);
    EXPECT_TRUE(host.calls.isEmpty());
    commands.Form_KeyDown(122, 0);   // F11 still acts
    EXPECT_NE(windowServices().last(QStringLiteral("frmOdunc")), nullptr);
    EXPECT_TRUE(host.keyHandled);
    // A set flag means the key event was already taken: the handler only clears it
    // (the main window clears it after each key event, so no later key is lost).
    commands.Form_KeyDown(122, 2);
    EXPECT_FALSE(host.keyHandled);
    EXPECT_EQ(windowServices().last(QStringLiteral("frmExcelKitapAl")), nullptr);
    commands.Form_KeyDown(122, 2);   // Ctrl+F11 acts from the box as well
    EXPECT_NE(windowServices().last(QStringLiteral("frmExcelKitapAl")), nullptr);
}

TEST_F(MainCommandsTest, DigitsChooseTabsAndBShowsTheBarcodeFrame)
{
    login({QStringLiteral("slot0"), 0});
    // A digit selects the tab one below it. Code 51 is "3" and gives tab 2; on the keypad the
    // codes start at 96 for 0, so 102 is 6 and gives tab 5.
    commands.Form_KeyDown(51, 0);
    EXPECT_EQ(host.mainTab, 2);
    host.keyHandled = false;
    commands.Form_KeyDown(102, 0);   // keypad 6
    EXPECT_EQ(host.mainTab, 5);
    host.keyHandled = false;
    commands.Form_KeyDown(55, 0);    // 7 needs slot 7
    EXPECT_EQ(host.mainTab, 5);
    // The flag is not reset here on purpose: the refused 7 left it clear. Had it been set, this
    // key and the later 7 would not be tested properly.
    commands.Form_KeyDown(66, 0);    // B needs slot 7
    EXPECT_FALSE(host.frame);

    login({QStringLiteral("slot7"), 7});
    commands.Form_KeyDown(55, 0);
    EXPECT_EQ(host.mainTab, 6);
    host.keyHandled = false;
    commands.Form_KeyDown(66, 0);
    EXPECT_TRUE(host.frame);
    host.keyHandled = false;
    commands.Form_KeyDown(84, 2);    // Ctrl+T hides the frame and opens the book labels
    EXPECT_FALSE(host.frame);
    EXPECT_NE(windowServices().last(QStringLiteral("frmBarkodYap")), nullptr);

    host.keyHandled = false;
    // Opening the panel by hand leaves mainTab at 6 from the 7 pressed earlier, so a 3 that got
    // through would show as tab 2.
    host.top = MainWindowHost::tab1OpenTopTwips;
    commands.Form_KeyDown(51, 0);    // digits do nothing on the open panel
    EXPECT_EQ(host.mainTab, 6);
    EXPECT_FALSE(host.keyHandled);
}

// F1 where no browser opens the page: a box says where the help is, by its address.
TEST_F(MainCommandsTest, HelpWithoutABrowserNamesTheHelpAddress)
{
    struct NoBrowser final : Shell {
        bool openUrl(const QUrl&) override { return false; }
        bool openFile(const QString&) override { return false; }
        bool startDetached(const QString&, const QStringList&) override { return false; }
        void restartSelf() override {}
        void powerOff() override {}
        void quit(int) override {}
    } noBrowser;
    setShell(&noBrowser);
    login({QStringLiteral("admin"), -2});
    dialogs.expectMessage(MsgResult::Ok);
    commands.Form_KeyDown(112, 0);
    // Put back before the first ASSERT, which returns from the test on failure and would leave the
    // shell pointing at a local object that no longer exists.
    setShell(&shell);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const MessageRequest& box = dialogs.messages().front();
    EXPECT_EQ(box.title, QStringLiteral("Yardım"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Yardım sayfası açılamadı"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(helpAddress(QStringLiteral("frmMain")))) << box.text.toStdString();
}

TEST_F(MainCommandsTest, HelpSaveAndPanelPages)
{
    login({QStringLiteral("admin"), -2});
    commands.Form_KeyDown(113, 0);   // F2 on the parked panel: nothing
    EXPECT_TRUE(host.calls.isEmpty());
    // No flag reset is needed after the F2 above: a key that does nothing on the parked panel does
    // not count as taken.
    commands.Form_KeyDown(112, 0);   // F1 on the parked panel: help tab and "frmMain"
    EXPECT_EQ(host.mainTab, 7);
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_TRUE(shell.urls.last().endsWith(QStringLiteral("sayfa=frmMain")));

    host.keyHandled = false;
    host.calls.clear();
    // Ctrl with a digit selects the page one below it, so Ctrl+2 gives page 1. The page is chosen
    // before the panel slides in, and the comparison fixes that order.
    commands.Form_KeyDown(50, 2);    // Ctrl+2 on the parked panel: page 1, slides in
    EXPECT_EQ(host.calls, (QStringList{"page1", "in"}));
    host.calls.clear();
    host.keyHandled = false;
    commands.Form_KeyDown(52, 2);    // Ctrl+4 on the open panel: switches pages only
    EXPECT_EQ(host.calls, (QStringList{"page3"}));
    host.keyHandled = false;
    commands.Form_KeyDown(113, 0);   // F2 on the open panel saves
    EXPECT_TRUE(host.calls.contains(QStringLiteral("kaydet")));
    host.keyHandled = false;
    // The help page follows what is on screen: the parked panel gives frmMain, the open one
    // frmAyarlar, and the list of due books takes precedence over the open panel.
    commands.Form_KeyDown(112, 0);
    EXPECT_TRUE(shell.urls.last().endsWith(QStringLiteral("sayfa=frmAyarlar")));
    host.keyHandled = false;
    host.dueShown = true;
    commands.Form_KeyDown(112, 0);
    EXPECT_TRUE(shell.urls.last().endsWith(QStringLiteral("sayfa=frmBugunGeriGelecek")));

    host.calls.clear();
    host.keyHandled = false;
    host.top = MainWindowHost::tab1ParkedTopTwips;
    // Unlike Ctrl+2 to Ctrl+4 this does not go through selectTab1Page(). It leaves the same calls
    // as the "ayar" command on a parked panel.
    commands.Form_KeyDown(49, 2);    // Ctrl+1: settings preset, reload, slide in
    EXPECT_EQ(host.calls, (QStringList{"preset", "yukle", "in"}));

    // Without slots 6 and 7 the panel is hidden: Ctrl+2 shows nothing.
    login({QStringLiteral("slot0"), 0});
    host.calls.clear();
    host.keyHandled = false;
    host.top = MainWindowHost::tab1ParkedTopTwips;
    host.panelVisible = false;
    commands.Form_KeyDown(50, 2);
    EXPECT_TRUE(host.calls.isEmpty());
    // Saving the settings from the open panel needs the settings permission.
    host.panelVisible = true;
    host.top = MainWindowHost::tab1OpenTopTwips;
    host.keyHandled = false;
    commands.Form_KeyDown(113, 0);
    EXPECT_FALSE(host.calls.contains(QStringLiteral("kaydet")));
}

TEST_F(MainCommandsTest, MaintenanceKeyIsForAdministratorsOnly)
{
    login({QStringLiteral("slot9"), 9});
    // L leads to the same question as the "bakim" command. The refused press leaves the flag
    // clear, so the administrator's press below needs no reset.
    commands.Form_KeyDown(76, 0);
    EXPECT_TRUE(dialogs.messages().empty());
    login({QStringLiteral("admin"), -2});
    dialogs.expectMessage(MsgResult::No);
    commands.Form_KeyDown(76, 0);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// ---- tool bars and gating -----------------------------------------------------------------

class ToolbarsTest : public MainCommandsTest {
protected:
    QWidget parent;
    QStringList ran;
    // Declared last because it takes the parent's address and its callback writes to ran; it is
    // also destroyed first. The callback notes the key and runs no command.
    MainToolbars bars{&parent, [this](const QString& key) { ran << key; }};
};

TEST_F(ToolbarsTest, GatingPerPermissionSet)
{
    login({QStringLiteral("none"), -1});
    // planGating() works the plan out from the current session, and applyGating() puts it on the
    // bars. After each login both steps are needed, or the bars still show the previous user's
    // buttons.
    GatingPlan plan = planGating();
    bars.applyGating(plan);
    EXPECT_FALSE(bars.TabMain->isTabVisible(6));
    // Tab 6 is left out because it is hidden as a whole. The other tabs stay, since each of them
    // still carries the exit button.
    for (int tab : {0, 2, 3, 4, 5}) EXPECT_EQ(bars.visibleKeys(tab), QStringList{"kapat"}) << tab;
    EXPECT_EQ(bars.visibleKeys(1), (QStringList{"user", "kapat"}));
    EXPECT_EQ(bars.visibleKeys(7), (QStringList{"bilgi", "yardim", "kapat"}));
    EXPECT_FALSE(plan.tab1Visible);

    login({QStringLiteral("admin"), -2});
    plan = planGating();
    bars.applyGating(plan);
    EXPECT_TRUE(bars.TabMain->isTabVisible(6));
    EXPECT_EQ(bars.visibleKeys(4), (QStringList{"ayar", "tahsilat", "yedek", "kasa", "bakim", "kapat"}));
    EXPECT_EQ(bars.visibleKeys(6).size(), 8);
    EXPECT_TRUE(plan.tab1Visible);
    EXPECT_EQ(plan.tab1Pages, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(plan.yazdirVisible && plan.iptalVisible);

    login({QStringLiteral("slot4"), 4});
    bars.applyGating(planGating());
    // The same key sits on two tabs, so gating has to reach both buttons. The check uses the
    // action's own visibility, which is why the parent widget need not be shown.
    EXPECT_TRUE(bars.button(3, QStringLiteral("tahsilat"))->isVisible());
    EXPECT_TRUE(bars.button(4, QStringLiteral("tahsilat"))->isVisible());
    EXPECT_FALSE(bars.button(4, QStringLiteral("yedek"))->isVisible());

    // Lists without printing: tab 6 without "Barkod[B]", list pages without their print keys.
    resetSession();
    // Set directly, so slot 7 is the single permission in force. The settings page, index 0,
    // depends on slot 6 and the other three on slot 7, as the second half below shows from the
    // other side.
    permissions[7] = true;
    plan = planGating();
    bars.applyGating(plan);
    EXPECT_TRUE(bars.TabMain->isTabVisible(6));
    EXPECT_FALSE(bars.button(6, QStringLiteral("barkod"))->isVisible());
    EXPECT_EQ(plan.tab1Pages, (std::array<bool, 4>{false, true, true, true}));
    EXPECT_FALSE(plan.yazdirVisible);
    EXPECT_FALSE(plan.iptalVisible);

    resetSession();
    permissions[6] = true;
    plan = planGating();
    EXPECT_EQ(plan.tab1Pages, (std::array<bool, 4>{true, false, false, false}));
}

TEST_F(ToolbarsTest, ButtonsMenusAndTheBarcodeFrame)
{
    EXPECT_EQ(bars.TabMain->count(), 8);
    // The label shows the digit key, which is one above the index: tab 6 reads [7].
    EXPECT_EQ(bars.TabMain->tabText(6), QStringLiteral("Liste ve Raporlar[7]"));
    EXPECT_EQ(bars.button(0, QStringLiteral("kapat"))->toolTip(), QStringLiteral("Programı kapatmak için tıklayın"));

    // The bars handle this button themselves: it opens the frame, and the callback hears nothing
    // of it.
    bars.button(6, QStringLiteral("barkod"))->trigger();
    EXPECT_TRUE(bars.barcodeFrameVisible());
    EXPECT_TRUE(ran.isEmpty());
    // A choice inside the frame does both: it passes its key on and closes the frame. The menu
    // item below must close it as well, although it lies outside.
    bars.frameButton(QStringLiteral("kbarkod"))->trigger();
    EXPECT_EQ(ran, QStringList{"kbarkod"});
    EXPECT_FALSE(bars.barcodeFrameVisible());

    bars.setBarcodeFrameVisible(true);
    bars.menuItem(QStringLiteral("kayip"))->trigger();
    EXPECT_EQ(ran.last(), QStringLiteral("kayip"));
    EXPECT_FALSE(bars.barcodeFrameVisible());

    bars.button(0, QStringLiteral("odunc"))->trigger();
    EXPECT_EQ(ran.last(), QStringLiteral("odunc"));
    bars.button(6, QStringLiteral("kitapLst"))->trigger();
    EXPECT_EQ(ran.last(), QStringLiteral("kitapLst"));

    bars.setBarcodeFrameVisible(true);
    // Moving to another tab closes the frame too, so it cannot stay open over a tab it does not
    // belong to.
    bars.TabMain->setCurrentIndex(3);
    EXPECT_FALSE(bars.barcodeFrameVisible());
    // The texts are compared raw, with the "&" that marks the menu's access key and with the
    // trailing spaces.
    EXPECT_EQ(bars.menuItem(QStringLiteral("borclu"))->text(), QStringLiteral("Borcu Olan Üyeler &Listesi[Ctrl+L]"));
    EXPECT_EQ(bars.frameButton(QStringLiteral("gizle"))->text(), QStringLiteral("Kapat[ESC]                    "));
}

} // namespace
} // namespace vk
