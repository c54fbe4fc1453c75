/*
 * Drives the program's start and exit without a person and checks what was shown, stored in the
 * database and registry, and recorded as backups and quits. StartupTest seeds accounts and
 * settings, scripts the modal windows and then runs startProgram() or formInitialize(); ExitTest
 * skips the start and works on the main window through prgKapat() and key presses. Both reach
 * windows through form<T>(), which hands out the same window until Forms::reset(), so settings
 * made on a window must come before the run and be repeated after a reset.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include "platform/Paths.h"
#include <QLineEdit>
#include <QLockFile>
#include <QTabWidget>
#include "main/frmMain.h"
#include "main/frmSplash.h"
#include "main/frmUser.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "DispatchTables.h"
#include "StartupFixture.h"
#include "main/DueBooksPanel.h"
#include "shared/WindowServices.h"
#include <QTest>

using namespace vk;

namespace {

class StartupTest : public test::MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        // form<frmMain>() hands out the window the start will use, so the pause is taken off here,
        // before startProgram() runs.
        form<frmMain>().startPauseMs = 0;
    }
    // Object names of the modal windows in the order they opened. freshStart() does not clear it,
    // so a test with several starts would see the names add up.
    QStringList modalOrder;

    // A new run of the program on the same data: fresh windows, nothing recorded yet.
    void freshStart()
    {
        // Settings made on the old window go with it, which is why the pause and the version check
        // are set again below. The lock has to be given up too, or the next start would take
        // itself for a second instance.
        Forms::reset();
        releaseInstanceLock();
        clearRecordedBackupCalls();
        shell.quits.clear();
        form<frmMain>().startPauseMs = 0;
        form<frmMain>().versionCheck = [] { return false; };
    }

    // Answers the two start-up windows as a librarian would.
    void script(std::function<void(frmUser&)> user, std::function<void(frmLogin&)> login)
    {
        // The functions are captured by value because the runner outlives this call. Passing {}
        // suits a window that must not open: calling an empty std::function throws
        // std::bad_function_call, so its appearance cannot pass unnoticed.
        setModalRunner([this, user, login](QDialog& d) {
            modalOrder << d.objectName();
            d.show(); // the window's own load runs as it would in its modal loop
            if (auto* u = qobject_cast<frmUser*>(&d)) user(*u);
            else if (auto* l = qobject_cast<frmLogin*>(&d)) login(*l);
            d.hide();
        });
    }
    static void logIn(frmLogin& l, const QString& name, const QString& password)
    {
        l.rumuzu->setText(name);
        l.sifre->setText(password);
        l.cmdOK_Click();
    }
};

TEST_F(StartupTest, FirstStartForcesAnAdministratorWhoLogsInAndSeesTheMainWindow)
{
    int versionChecks = 0;
    form<frmMain>().versionCheck = [&] { ++versionChecks; return false; };
    ASSERT_TRUE(Paths::ensureDir(Paths::tempDir()));
    const QString leftover = QDir(Paths::tempDir()).filePath(QStringLiteral("kutuphanesurum.txt"));
    QFile f(leftover);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    dialogs.expectMessage(MsgResult::Ok); // no administrator yet
    script(
        [](frmUser& u) {
            EXPECT_TRUE(u.btnKapat);
            EXPECT_TRUE(u.newAccountMode);
            // The first account must be an administrator, so the box is ticked and locked. If it
            // could be unticked, the program could store an account and still have no
            // administrator.
            EXPECT_TRUE(u.chkAdmin->isChecked());
            EXPECT_FALSE(u.chkAdmin->isEnabled());
            EXPECT_TRUE(u.Frame2->isHidden());
            EXPECT_FALSE(u.barYeni->isVisible());
            u.txtAdi->setText(QStringLiteral("Gülşen Işıkçı"));
            u.txtUsername->setText(QStringLiteral("gülşen"));
            u.txtSifre->setText(QStringLiteral("Çınar-2026"));
            u.txtSifre2->setText(QStringLiteral("Çınar-2026"));
            u.handleKey(Qt::Key_F10);
        },
        [&](frmLogin& l) { logIn(l, QStringLiteral("GÜLŞEN"), QStringLiteral("Çınar-2026")); });

    ASSERT_TRUE(startProgram());

    EXPECT_EQ(modalOrder, (QStringList{QStringLiteral("frmUser"), QStringLiteral("frmLogin")}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Programda Yönetici Yetkilerine Sahip Kullanıcı Bulunamadı.\r\nLütfen Yeni Bir Kullanıcı Tanımlayınız"));
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(versionChecks, 1); // a new database has no settings: the check counts as ticked
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(shell.quits.isEmpty());

    // The administrator was stored with a salted digest and is the logged-in user.
    EXPECT_EQ(scalar("select count(*) from tbuser where yonetici=1 and silindi=0").toInt(), 1);
    const QString secret = scalar("select sifre from tbuser").toString();
    EXPECT_GT(secret.size(), 32);
    EXPECT_TRUE(verifyPassword(QStringLiteral("Çınar-2026"), secret));
    EXPECT_EQ(scalar("select olusturan from tbuser").toString(), QString());
    EXPECT_TRUE(isAdmin);
    // The login was typed as GÜLŞEN, but the name kept is the stored spelling, so the comparison
    // ignores case for Turkish letters as well.
    EXPECT_EQ(currentUserLogin, QStringLiteral("gülşen"));
    EXPECT_EQ(currentUserLabel, QStringLiteral("Gülşen Işıkçı(gülşen)"));
    // An administrator gets the ten slots 0 to 9, as many as a rights string has characters; slot
    // 10 stays off even then.
    for (int slot = 0; slot < 10; ++slot) EXPECT_TRUE(permissions[size_t(slot)]) << slot;
    EXPECT_FALSE(permissions[10]);
    EXPECT_EQ(counter(), 50);

    frmMain& m = form<frmMain>();
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Velmora Kütüphane V.1.6.10"));
    EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);
    EXPECT_TRUE(m.tab1->isTabVisible(0));
    EXPECT_FALSE(m.btnOduncGoster[0]->isHidden());
    EXPECT_FALSE(form<frmSplash>().isVisible());
    EXPECT_EQ(reg(settings(), QStringLiteral("news")), QStringLiteral("v.1.6.10"));
    EXPECT_TRUE(reg(settings(), QStringLiteral("BackupQuery")).isEmpty());
    EXPECT_FALSE(m.exitDone);
}

TEST_F(StartupTest, UserWithoutSettingsRightGetsNoSettingsTabNorDuePanel)
{
    addAccount(QStringLiteral("Yönetici"), QStringLiteral("admin"), QStringLiteral("1"), true);
    // The 1 stands at position 7, so slot 7 is held and slot 6, the settings right, is not: the
    // second tab shows and the first does not.
    addAccount(QStringLiteral("Ali Veli"), QStringLiteral("ali"), QStringLiteral("p"), false, QStringLiteral("0000000100"));
    setReg(settings(), QStringLiteral("news"), QStringLiteral("v.1.6.10"));
    setCounter(50);
    int notes = 0;
    form<frmMain>().showReleaseNotes = [&] { ++notes; };
    form<frmMain>().versionCheck = [] { return false; };
    script({}, [](frmLogin& l) { logIn(l, QStringLiteral("ali"), QStringLiteral("p")); });

    ASSERT_TRUE(startProgram());
    frmMain& m = form<frmMain>();
    EXPECT_FALSE(m.tab1->isTabVisible(0));
    EXPECT_TRUE(m.tab1->isTabVisible(1));
    EXPECT_TRUE(m.btnOduncGoster[0]->isHidden());
    EXPECT_EQ(notes, 0); // same version as last time
    EXPECT_TRUE(permissions[7]);
    EXPECT_FALSE(permissions[6]);
}

TEST_F(StartupTest, PanelsAndKeysAfterTheStartForEachPermissionSet)
{
    // A new library: the settings were never saved, so the settings link is shown.
    addAccount(QStringLiteral("Yönetici"), QStringLiteral("admin"), QStringLiteral("p"), true);
    addAccount(QStringLiteral("Liste Okur"), QStringLiteral("liste"), QStringLiteral("p"), false, QStringLiteral("0000000100"));
    addAccount(QStringLiteral("Ayar Yapar"), QStringLiteral("ayar"), QStringLiteral("p"), false, QStringLiteral("0000001000"));
    addAccount(QStringLiteral("Geri Alır"), QStringLiteral("iade"), QStringLiteral("p"), false, QStringLiteral("0010000000"));
    addAccount(QStringLiteral("Yetkisiz"), QStringLiteral("bos"), QStringLiteral("p"), false);
    setReg(settings(), QStringLiteral("news"), QStringLiteral("v.1.6.10"));
    // What one account may see and do. The rights strings above decide it: slot 7 opens the list
    // pages, slot 6 the settings page and slot 2 the books-due panel, so liste, ayar and iade each
    // show exactly one of the three, the administrator all and bos none.
    struct Case {
        const char* login;
        bool settingsPage, listPages, duePanel;
        int fKey;              // a function key this librarian may use
        const char* window;    // the window it opens; null: the help page
    } cases[] = {
        {"admin", true, true, true, 122, "frmOdunc"},
        {"liste", false, true, false, 116, "frmKitapLst"},
        {"ayar", true, false, false, 112, nullptr},
        {"iade", false, false, true, 123, "frmOdunc"},
        {"bos", false, false, false, 112, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        freshStart();
        script({}, [&c](frmLogin& l) { logIn(l, QString::fromLatin1(c.login), QStringLiteral("p")); });
        ASSERT_TRUE(startProgram());
        frmMain& m = form<frmMain>();
        m.slidePauseMs = 0;
        m.dueBooks->slidePauseMs = 0;
        // The key that follows is never swallowed: a digit chooses its tab.
        auto nextKeyActs = [&m](const char* after) {
            // Picks a tab other than the current one, so the check cannot pass by nothing
            // happening. From tab 2 the target is 3 and the key 49 + 3 = 52, the digit 4; from
            // another tab it is 2 and the key 51, the digit 3.
            const int tab = m.TabMain->currentIndex() == 2 ? 3 : 2;
            test::pressKey(&m, 0, 49 + tab);
            EXPECT_EQ(m.TabMain->currentIndex(), tab) << "the key after " << after;
        };

        // Whatever the rights, the start leaves the panels out of view.
        EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);
        EXPECT_TRUE(m.btnGizle->isHidden());
        EXPECT_EQ(m.tab1->isVisible(), c.settingsPage || c.listPages);
        if (c.settingsPage || c.listPages) {
            EXPECT_EQ(m.tab1->isTabVisible(0), c.settingsPage);
            EXPECT_EQ(m.tab1->isTabVisible(1), c.listPages);
        }
        EXPECT_FALSE(m.dueBooks->shown());
        EXPECT_EQ(!m.btnOduncGoster[0]->isHidden(), c.duePanel);

        // The settings link brings in only a settings page this librarian is shown.
        ASSERT_FALSE(m.lblActive[1]->isHidden());
        // The link is shown to every account here, with or without the settings right, so the
        // click itself must respect the right: without it the panel stays parked.
        QTest::mouseClick(m.lblActive[1], Qt::LeftButton);
        EXPECT_EQ(m.tab1Top(), c.settingsPage ? frmMain::tab1OpenTop : frmMain::tab1ParkedTop);
        if (c.settingsPage) {
            test::pressKey(&m, 0, 27);
            EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);
            nextKeyActs("Esc on the settings");
        }
        if (c.listPages) {
            test::pressKey(&m, 2, 50);                       // Ctrl+2: today's loans
            EXPECT_EQ(m.tab1Top(), frmMain::tab1OpenTop);
            test::pressKey(&m, 0, 27);
            EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);
            nextKeyActs("Esc on the lists");
        }

        // Esc on the books-due panel takes that panel out and leaves the program running.
        if (c.duePanel) {
            m.btnOduncGoster[0]->click();
            ASSERT_TRUE(m.dueBooks->shown());
            test::pressKey(&m, 0, 27);
            EXPECT_FALSE(m.dueBooks->shown());
            EXPECT_EQ(m.dueBooks->leftTwips(), -14000);
            EXPECT_FALSE(m.btnOduncGoster[0]->isHidden());
            nextKeyActs("Esc on the books due");
        }

        // The checks below must see the effect of this one key, so what earlier steps opened is
        // forgotten first.
        windowServices().clearRecorded();
        shell.urls.clear();
        test::pressKey(&m, 0, c.fKey);
        if (c.window) EXPECT_NE(windowServices().last(QString::fromLatin1(c.window)), nullptr);
        else EXPECT_EQ(shell.urls.size(), 1);
        nextKeyActs("a function key");

        EXPECT_TRUE(shell.quits.isEmpty());
        // Hidden, not closed: closing the main window would run the exit routine.
        m.hide();
    }
}

TEST_F(StartupTest, CancellingTheLoginEndsThroughTheExitRoutine)
{
    addAccount(QStringLiteral("Yönetici"), QStringLiteral("admin"), QStringLiteral("1"), true);
    // With Ayar at 0 the exit routine makes a backup whatever the schedule says, so a recorded
    // call shows that the program left through that routine and did not just quit.
    setReg(backupKey(), QStringLiteral("Ayar"), QStringLiteral("0"));
    // İptal, and the window manager's close: one way out.
    const std::function<void(frmLogin&)> ways[] = {[](frmLogin& l) { l.cmdCancel_Click(); },
                                                   [](frmLogin& l) { l.close(); }};
    for (const auto& leave : ways) {
        freshStart();
        script({}, leave);

        EXPECT_FALSE(startProgram());
        EXPECT_EQ(shell.quits, QList<int>{0});
        EXPECT_EQ(recordedBackupCalls(), QStringList{QStringLiteral("runBackup||0|VivovorIzuviriruYedek|1")});
        EXPECT_FALSE(form<frmMain>().isVisible());
        EXPECT_EQ(currentUserId, 0);
    }
}

TEST_F(StartupTest, LeavingTheFirstAdministratorWindowEndsTheProgram)
{
    setReg(backupKey(), QStringLiteral("Ayar"), QStringLiteral("0"));
    struct Case {
        int key;                 // key pressed in the window, or 0 for the "kapat" key
        int backups;             // the exit routine runs only through "kapat"
    } cases[] = {{Qt::Key_Escape, 0}, {Qt::Key_F12, 0}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        freshStart();
        dialogs.expectMessage(MsgResult::Ok);
        script(
            [&](frmUser& u) {
                if (c.key) u.handleKey(c.key);
                else u.bar_ButtonClick(QStringLiteral("kapat"));
            },
            [](frmLogin&) { ADD_FAILURE() << "the login must not open"; });
        EXPECT_FALSE(startProgram());
        EXPECT_FALSE(shell.quits.isEmpty());
        EXPECT_EQ(recordedBackupCalls().size(), c.backups);
        // No half-made account may remain: with an administrator stored, the next case would not
        // get the user window at all.
        EXPECT_EQ(scalar("select count(*) from tbuser").toInt(), 0);
    }
}

TEST_F(StartupTest, AnAcceptedUpdateEndsTheStartThroughTheExitRoutine)
{
    setReg(backupKey(), QStringLiteral("Ayar"), QStringLiteral("0"));
    form<frmMain>().versionCheck = [] { return true; };
    // No script and no expected message are set, so the runner from SetUp would report a modal
    // window: the start must end before it asks for an administrator.
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(recordedBackupCalls().size(), 1);
    EXPECT_EQ(shell.quits, QList<int>{0});
    EXPECT_FALSE(form<frmMain>().isVisible());
}

// formInitialize() runs three times. With no news value there is no earlier release and no backup;
// with an older version in news one backup is made and BackupQuery becomes Yes; the third time
// that mark holds a second backup back.
TEST_F(StartupTest, OneTimeBackupBeforeTheFirstStartOfAnUpgrade)
{
    EXPECT_TRUE(formInitialize());
    EXPECT_TRUE(recordedBackupCalls().isEmpty()); // a fresh installation
    EXPECT_TRUE(reg(settings(), QStringLiteral("BackupQuery")).isEmpty());
    // A formInitialize() that succeeds keeps the lock, so it must be released before the next
    // call.
    releaseInstanceLock();

    setReg(settings(), QStringLiteral("news"), QStringLiteral("v.1.5.0"));
    EXPECT_TRUE(formInitialize());
    EXPECT_EQ(recordedBackupCalls(), QStringList{QStringLiteral("runBackup||0|VivovorIzuviriru150OncesiYedek|0")});
    EXPECT_EQ(reg(settings(), QStringLiteral("BackupQuery")), QStringLiteral("Yes"));
    releaseInstanceLock();
    EXPECT_TRUE(formInitialize());
    EXPECT_EQ(recordedBackupCalls().size(), 1);
}

TEST_F(StartupTest, RestartRequestsAreCarriedOutInsteadOfAStart)
{
    // A request is two registry values: one named after the action and holding a number, and a
    // partner whose name is the MD5 of the action's name and whose content is the MD5 of the
    // number. The request counts only when the two agree. Blanks around either are cut first, so "
    // 9 " matches the digest of "9".
    const QString repairPartner = md5Hex(QStringLiteral("Repair"));
    const QString backupPartner = md5Hex(QStringLiteral("BackUp"));
    // An empty text means that the value is not written. repairLeft and backupLeft tell whether
    // the request is still in the registry afterwards: a maintenance request that is carried out
    // is removed, a restore request stays, and a maintenance request without a matching partner is
    // left in place while the start goes on. With both present, maintenance runs alone and the
    // restore request remains.
    struct Case {
        const char* what;
        QString repair, repairPartnerValue, backup, backupPartnerValue;
        bool starts;
        QStringList calls;
        bool repairLeft, backupLeft;
    } cases[] = {
        {"maintenance", QStringLiteral("42"), md5Hex(QStringLiteral("42")), {}, {}, false, {QStringLiteral("maintenance")}, false, false},
        {"restore", {}, {}, QStringLiteral("7"), md5Hex(QStringLiteral("7")), false, {QStringLiteral("restore")}, false, true},
        {"both: maintenance first", QStringLiteral("1"), md5Hex(QStringLiteral("1")), QStringLiteral("2"),
         md5Hex(QStringLiteral("2")), false, {QStringLiteral("maintenance")}, false, true},
        {"blanks around", QStringLiteral(" 9 "), QStringLiteral("  ") + md5Hex(QStringLiteral("9")) + QStringLiteral(" "), {}, {},
         false, {QStringLiteral("maintenance")}, false, false},
        {"no partner", QStringLiteral("42"), {}, {}, {}, true, {}, true, false},
        {"wrong partner", QStringLiteral("42"), md5Hex(QStringLiteral("43")), {}, {}, true, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values left by the case before, such as the restore request that stays, would otherwise
        // decide this one.
        for (const QString& n : {QStringLiteral("Repair"), repairPartner, QStringLiteral("BackUp"), backupPartner})
            regDeleteValue(RegRoot::CurrentUser, openKey(), n);
        if (!c.repair.isEmpty()) setReg(openKey(), QStringLiteral("Repair"), c.repair);
        if (!c.repairPartnerValue.isEmpty()) setReg(openKey(), repairPartner, c.repairPartnerValue);
        if (!c.backup.isEmpty()) setReg(openKey(), QStringLiteral("BackUp"), c.backup);
        if (!c.backupPartnerValue.isEmpty()) setReg(openKey(), backupPartner, c.backupPartnerValue);
        clearRecordedBackupCalls();
        shell.quits.clear();

        EXPECT_EQ(formInitialize(), c.starts);
        EXPECT_EQ(recordedBackupCalls(), c.calls);
        EXPECT_EQ(shell.quits.isEmpty(), c.starts);
        EXPECT_EQ(!reg(openKey(), QStringLiteral("Repair")).isEmpty(), c.repairLeft);
        EXPECT_EQ(!reg(openKey(), QStringLiteral("BackUp")).isEmpty(), c.backupLeft);
        releaseInstanceLock();
    }
    EXPECT_FALSE(form<frmMain>().isVisible());
}

TEST_F(StartupTest, ARestartRequestIsWrittenAndTheProgramStartsAgain)
{
    requestRestart(QStringLiteral("Repair"));
    EXPECT_EQ(shell.restarts, 1);
    EXPECT_TRUE(restartRequestValid(QStringLiteral("Repair")));
    EXPECT_FALSE(restartRequestValid(QStringLiteral("BackUp")));
    // toInt() gives 0 for text that is not a number, so the range alone would accept a missing
    // value; the check of the pair above rules that out.
    const int n = reg(openKey(), QStringLiteral("Repair")).toInt();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 9999);
}

TEST_F(StartupTest, ASecondInstanceEndsSilently)
{
    ASSERT_TRUE(Paths::ensureAppFolders());
    QLockFile other(instanceLockFile());
    // A stale time of 0 keeps a held lock from being taken as abandoned because of its age. A
    // second QLockFile on the same file is enough to play the other instance, even within one
    // process.
    other.setStaleLockTime(0);
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_FALSE(formInitialize());
    EXPECT_EQ(shell.quits, QList<int>{0});
    EXPECT_TRUE(dialogs.messages().empty());
    other.unlock();
    EXPECT_TRUE(formInitialize());
    // The lock of the running instance is owner-only like every file of the library.
    EXPECT_EQ(QFileInfo(instanceLockFile()).permissions() & 0x0077, 0);
}

// A library upgraded from a release that printed them: a book whose labels are read as a
// member's card now is named at the first start, with what to do, and not at the next; a book
// that becomes one later is named at the start after.
TEST_F(StartupTest, BooksWhoseLabelsReadAsMemberCardsAreNamedOnce)
{
    addAccount(QStringLiteral("Yönetici"), QStringLiteral("admin"), QStringLiteral("p"), true);
    setReg(settings(), QStringLiteral("news"), QStringLiteral("v.1.6.10"));
    sql("insert into kitap (barkod, adi) values ('2000000000015', 'Kürk Mantolu Madonna')");
    sql("insert into kitap (barkod, adi) values ('0000000000001', 'Çalıkuşu')");
    struct Start {
        const char* added;   // a book stored before this start (number|title), or nullptr
        const char* named;   // the line naming a book told at this start, or nullptr for no word
        const char* unnamed; // a book such a start does not name again
    };
    // The first start names 2000000000015 and not the ordinary book, and the second is silent. The
    // third, after 0200000000001 was added, names that one alone, and the fourth is silent again.
    // A program that remembered nothing would fail at the second start, and one that gave a single
    // notice per library at the third.
    const Start starts[] = {
        {nullptr, "\"2000000000015\" Kürk Mantolu Madonna", "Çalıkuşu"},
        {nullptr, nullptr, nullptr},
        {"0200000000001|Saatleri Ayarlama Enstitüsü", "\"0200000000001\" Saatleri Ayarlama Enstitüsü", "Kürk Mantolu"},
        {nullptr, nullptr, nullptr},
    };
    int n = 0;
    for (const Start& s : starts) {
        SCOPED_TRACE("start " + std::to_string(++n));
        if (s.added) {
            const QStringList b = QString::fromUtf8(s.added).split(QLatin1Char('|'));
            sql("insert into kitap (barkod, adi) values (?, ?)", {b[0], b[1]});
        }
        freshStart();
        // freshStart() leaves the recorded messages alone, so they are cleared here for the size
        // check below to count this start's.
        dialogs.clear();
        script({}, [](frmLogin& l) { logIn(l, QStringLiteral("admin"), QStringLiteral("p")); });
        if (s.named) dialogs.expectMessage(MsgResult::Ok);
        ASSERT_TRUE(startProgram());
        EXPECT_EQ(dialogs.pending(), 0);
        if (!s.named) {
            EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
            continue;
        }
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString text = dialogs.messages()[0].text;
        // The heading and the book's line are searched as one text, so the named book must come
        // first in the list.
        EXPECT_TRUE(text.contains(QStringLiteral("Etiketi bir üye kartı olarak okunan kitaplar:\r\n") + QString::fromUtf8(s.named)))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(s.unnamed))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("kitaba yeni bir numara verip etiketini yeniden basınız"))) << text.toStdString();
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
    }
}

TEST_F(StartupTest, SplashMarkerRunsAlongTheTrackAndStartsOver)
{
    frmSplash& s = form<frmSplash>();
    s.Timer1->stop();
    EXPECT_EQ(s.barLeft(), frmSplash::trackLeft + 100);
    s.Timer1_Timer();
    EXPECT_EQ(s.barLeft(), frmSplash::trackLeft + 110);
    // The first tick moves the marker from 100 to 110 past trackLeft, and the 41 after it add 90
    // each, giving 110 + 3690 = 3800. Tick 43 starts over at 110, not at the 100 where the marker
    // stood before it ever moved.
    for (int i = 1; i < 42; ++i) s.Timer1_Timer();
    EXPECT_EQ(s.barLeft(), frmSplash::trackLeft + 110 + 41 * 90);
    s.Timer1_Timer();
    EXPECT_EQ(s.barLeft(), frmSplash::trackLeft + 110);
}

// ---- exit routine ---------------------------------------------------------------------

class ExitTest : public test::MainTest {
protected:
    // The main window of a librarian holding `slots`, gated, with the books-due panel
    // prepared and both panels sliding without pauses.
    frmMain& gatedMainWindow(std::initializer_list<int> slots)
    {
        // The rights are set directly, without a login. They must stand before Yetkilendirme(),
        // which shows or hides the panels by them.
        for (int slot : slots) permissions[size_t(slot)] = true;
        frmMain& m = form<frmMain>();
        m.slidePauseMs = 0;
        m.dueBooks->slidePauseMs = 0;
        m.Yetkilendirme();
        m.dueBooks->prepare();
        return m;
    }
};

TEST_F(ExitTest, AutomaticBackupByTheSchedule)
{
    // The registry keeps days as a count from 30 December 1899, so 1 January 1900 is day 2.
    const qint32 todaySerial = qint32(QDate(1899, 12, 30).daysTo(Clock::today()));
    // With Ayar at 1, DayLast is the day from which a backup is due. If it is today and DayNumber
    // is 3, the backup runs and DayLast becomes today + 3. Nine days overdue and with no
    // DayNumber, it becomes today, because the count goes on from today and not from the old date.
    // If it is tomorrow, nothing happens. With Ayar at 0 the backup runs whatever DayLast is and
    // leaves it unchanged.
    struct Case {
        const char* what;
        QString ayar, dayNumber;
        qint32 dayLast;
        int backups;
        qint32 dayLastAfter, dayAfter; // -1: unchanged
    } cases[] = {
        {"every exit", QStringLiteral("0"), QStringLiteral("3"), 5, 1, -1, todaySerial},
        {"every exit with blanks", QStringLiteral(" 0 "), {}, 5, 1, -1, todaySerial},
        {"by hand only", QStringLiteral("2"), {}, 5, 0, -1, -1},
        {"other text", QStringLiteral("x"), {}, 5, 0, -1, -1},
        {"missing", {}, {}, 5, 0, -1, -1},
        {"schedule due", QStringLiteral(" 1 "), QStringLiteral("3"), todaySerial, 1, todaySerial + 3, todaySerial},
        {"schedule overdue, no day count", QStringLiteral("1"), {}, todaySerial - 9, 1, todaySerial, todaySerial},
        {"schedule not yet due", QStringLiteral("1"), QStringLiteral("3"), todaySerial + 1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The backup is made once per run, so each case needs a new main window, or the later
        // cases would record nothing.
        Forms::reset();
        clearRecordedBackupCalls();
        if (c.ayar.isEmpty()) regDeleteValue(RegRoot::CurrentUser, backupKey(), QStringLiteral("Ayar"));
        else setReg(backupKey(), QStringLiteral("Ayar"), c.ayar);
        setReg(backupKey(), QStringLiteral("DayNumber"), c.dayNumber);
        regWriteDword(RegRoot::CurrentUser, backupKey(), QStringLiteral("DayLast"), c.dayLast);
        // 5 lies far from today's serial, so a Day that the exit routine wrote can be told from
        // one it left alone.
        regWriteDword(RegRoot::CurrentUser, backupKey(), QStringLiteral("Day"), 5);

        form<frmMain>().prgKapat();
        EXPECT_EQ(recordedBackupCalls().size(), c.backups);
        if (c.backups) { EXPECT_EQ(recordedBackupCalls()[0], QStringLiteral("runBackup||0|VivovorIzuviriruYedek|1")); }
        EXPECT_EQ(regReadDword(RegRoot::CurrentUser, backupKey(), QStringLiteral("DayLast")),
                  c.dayLastAfter < 0 ? c.dayLast : c.dayLastAfter);
        EXPECT_EQ(regReadDword(RegRoot::CurrentUser, backupKey(), QStringLiteral("Day")), c.dayAfter < 0 ? 5 : c.dayAfter);
    }
}

TEST_F(ExitTest, BackupOncePerRunShutDownQuestionEveryTime)
{
    setReg(backupKey(), QStringLiteral("Ayar"), QStringLiteral("0"));
    frmMain& m = form<frmMain>();
    m.chkKapat->setChecked(true);
    // The routine runs twice on the same window, and the answers are used in this order: No for
    // prgKapat(), Yes for close(). The backup belongs to the run and happens once, while the
    // question returns as long as the box is ticked.
    dialogs.expectMessage(MsgResult::No);
    dialogs.expectMessage(MsgResult::Yes);
    m.prgKapat();
    m.close(); // the window's close runs the routine too
    EXPECT_EQ(recordedBackupCalls().size(), 1);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Bilgisayarınız Kapatılacak.Devam etmek istiyormusunuz?\r\n"
                                                        "Bilgisayarı ve Programı kapatman için EVET\r\n"
                                                        "Bilgisayarı kapatmadan programı kapatmak için HAYIR ı seçiniz"));
    EXPECT_EQ(dialogs.messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(shell.powerOffs, 1); // No keeps the computer on, Yes shuts it down

    // No answer is queued for this call: with the box clear the routine must finish without the
    // question.
    m.chkKapat->setChecked(false);
    m.prgKapat();
    EXPECT_EQ(shell.powerOffs, 1);
}

TEST_F(ExitTest, EscClosesWhatLiesOnTopOneKeyAtATimeThenTheProgram)
{
    // Slots 2 and 6 allow the books-due panel and the settings page. Both are brought in and the
    // barcode frame is shown as well, so three keys are needed to clear the window and the fourth
    // Esc is the first that may end the program.
    frmMain& m = gatedMainWindow({2, 6});
    m.goster(false);
    m.dueBooks->btnOduncGoster_Click(0);
    m.frameBarkod->show();

    test::pressKey(&m, 0, 27);                         // the books-due panel, over the settings
    EXPECT_FALSE(m.dueBooks->shown());
    EXPECT_EQ(m.tab1Top(), frmMain::tab1OpenTop);
    test::pressKey(&m, 0, 27);                         // the settings panel
    EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);
    EXPECT_FALSE(m.frameBarkod->isHidden());
    test::pressKey(&m, 0, 27);                         // the barcode frame: no Esc is swallowed
    EXPECT_TRUE(m.frameBarkod->isHidden());
    EXPECT_TRUE(shell.quits.isEmpty());
    test::pressKey(&m, 0, 27);
    EXPECT_EQ(shell.quits, QList<int>{0});
    EXPECT_TRUE(m.exitDone);
}

TEST_F(ExitTest, AnEscWhileAPanelSlidesOutIsIgnored)
{
    frmMain& m = gatedMainWindow({2, 7});
    // Sends a second Esc during the first. The zero timer fires once the slide lets events be
    // processed, while the outer pressKey() has not yet returned. The nested key must do nothing:
    // taken as a new Esc, it would go on to the next layer or end the program.
    auto escTwice = [&m] {
        bool second = false;
        QTimer::singleShot(0, &m, [&] {
            second = true;
            test::pressKey(&m, 0, 27);
        });
        test::pressKey(&m, 0, 27);
        // The first key press must have processed events by now. Otherwise the second Esc was
        // never tried, and the pending timer would still refer to a local variable that is about
        // to go out of scope.
        EXPECT_TRUE(second);
    };

    m.goster(false);
    escTwice();
    EXPECT_EQ(m.tab1Top(), frmMain::tab1ParkedTop);

    m.dueBooks->btnOduncGoster_Click(0);
    escTwice();
    EXPECT_FALSE(m.dueBooks->shown());
    EXPECT_EQ(m.dueBooks->leftTwips(), -14000);
    // A slide that was disturbed by the second key must not leave a state behind that blocks the
    // next one.
    m.dueBooks->btnOduncGoster_Click(0);               // and it comes back into view
    EXPECT_EQ(m.dueBooks->leftTwips(), 120);
    EXPECT_TRUE(shell.quits.isEmpty());
}

} // namespace
