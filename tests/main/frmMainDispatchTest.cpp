#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include "DispatchTables.h"
#include "main/DueBooksPanel.h"
#include "main/MainToolbars.h"
#include "main/Startup.h"
#include "main/TodayLists.h"
#include "main/frmMain.h"
#include "main/frmUser.h"
#include "shared/Forms.h"
#include "support/LibraryTest.h"

namespace vk {
namespace {

using namespace vk::test;

class frmMainDispatchTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        windowServices().reset();
        setModalRunner([this](QDialog& d) { modals << QString::fromLatin1(d.metaObject()->className()); });
        m = &form<frmMain>();
        m->slidePauseMs = 0;
        m->dueBooks->slidePauseMs = 0;
    }
    void TearDown() override
    {
        setModalRunner({});
        windowServices().reset();
        LibraryTest::TearDown();
    }

    void press(int shift, int code) { pressKey(m, shift, code); }

    // Whether the window of a command was opened: through the services, or as a modal
    // window of the main window's own subsystem.
    bool opened(const QString& window) const
    {
        return windowServices().last(window) != nullptr || modals.contains(QStringLiteral("vk::") + window);
    }

    frmMain* m = nullptr;
    QStringList modals;
};

TEST_F(frmMainDispatchTest, ButtonsCommandsAndKeysPerPermissionSet)
{
    for (const PermissionSet& p : permissionSets()) {
        login(p);
        m->Yetkilendirme();
        const bool lists = p.slot == -2 || p.slot == 7;
        EXPECT_EQ(m->TabMain->isTabVisible(6), lists) << p.name.toStdString();

        // Which buttons are shown.
        for (const ButtonCase& b : buttonCases()) {
            QAction* a = m->toolbars->button(b.tab, QString::fromLatin1(b.key));
            ASSERT_NE(a, nullptr) << b.key;
            EXPECT_EQ(a->isVisible(), shows(p, b.gate)) << p.name.toStdString() << " " << b.tab << " " << b.key;
        }

        // Which commands act, whatever hides their buttons.
        for (const CommandCase& c : commandCases()) {
            windowServices().clearRecorded();
            modals.clear();
            m->runCommand(QString::fromLatin1(c.key));
            EXPECT_EQ(opened(QString::fromLatin1(c.window)), grants(p, c.gates))
                << p.name.toStdString() << " " << c.key;
        }

        // Which keys act, on the parked and on the open panel (when this librarian has one).
        for (bool open : {false, true}) {
            if (open && m->tab1->isHidden()) continue;
            if (open != (m->tab1Top() == frmMain::tab1OpenTop)) m->goster(!open);
            for (const KeyCase& k : keyCases()) {
                windowServices().clearRecorded();
                modals.clear();
                m->keyHandled = false;
                press(k.shift, k.code);
                EXPECT_EQ(opened(QString::fromLatin1(k.window)), grants(p, k.gates) && (!open || k.actsOnOpenPanel))
                    << p.name.toStdString() << " shift " << k.shift << " key " << k.code << " open " << open;
            }
        }
        if (m->tab1Top() == frmMain::tab1OpenTop) m->goster(true);
    }
}

TEST_F(frmMainDispatchTest, SettingsPanelPagesAndPrintKeysFollowTheSlots)
{
    login({QStringLiteral("none"), -1});
    m->Yetkilendirme();
    EXPECT_TRUE(m->tab1->isHidden());

    resetSession();
    permissions[7] = true;
    m->Yetkilendirme();
    EXPECT_FALSE(m->tab1->isHidden());
    EXPECT_FALSE(m->tab1->isTabVisible(0));
    EXPECT_TRUE(m->tab1->isTabVisible(3));
    EXPECT_FALSE(m->todayLists->toolButton(0, QStringLiteral("yazdir"))->isVisible());
    EXPECT_FALSE(m->todayLists->toolButton(2, QStringLiteral("iptal"))->isVisible());

    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    EXPECT_TRUE(m->tab1->isTabVisible(0));
    EXPECT_TRUE(m->todayLists->toolButton(1, QStringLiteral("yazdir"))->isVisible());
    EXPECT_TRUE(m->todayLists->toolButton(2, QStringLiteral("iptal"))->isVisible());
}

TEST_F(frmMainDispatchTest, PanelBarcodeFrameAndTabsByKeyboard)
{
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    m->Listeler();

    press(2, 51);                                     // Ctrl+3: the borrowers' page slides in
    EXPECT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
    EXPECT_EQ(m->tab1->currentIndex(), 2);
    EXPECT_FALSE(m->btnGizle->isHidden());
    EXPECT_EQ(m->todayLists->lblInfo[1]->text(), QStringLiteral("Bügün 0 Kişiye Kitap Ödünç Verildi"));
    press(0, 27);                                     // Esc slides it out
    EXPECT_EQ(m->tab1Top(), frmMain::tab1ParkedTop);
    EXPECT_TRUE(m->btnGizle->isHidden());

    m->keyHandled = false;
    press(0, 66);                                     // B shows the barcode frame
    EXPECT_FALSE(m->frameBarkod->isHidden());
    press(0, 27);                                     // Esc hides it
    EXPECT_TRUE(m->frameBarkod->isHidden());
    press(0, 51);                                     // 3 chooses the third tab
    EXPECT_EQ(m->TabMain->currentIndex(), 2);
    m->toolbars->button(6, QStringLiteral("barkod"))->trigger();
    EXPECT_FALSE(m->frameBarkod->isHidden());
    press(0, 52);                                     // a tab change hides the frame
    EXPECT_EQ(m->TabMain->currentIndex(), 3);
    EXPECT_TRUE(m->frameBarkod->isHidden());

    m->keyHandled = false;
    m->runCommand(QStringLiteral("ayar"));            // the settings slide in, on the page they show
    EXPECT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
    EXPECT_GT(m->chkDtDonem[11]->date(), m->chkDtDonem[10]->date());
    m->todayLists->toolform_ButtonClick(0, QStringLiteral("kapat"));
    EXPECT_EQ(m->tab1Top(), frmMain::tab1ParkedTop);
}

TEST_F(frmMainDispatchTest, TheQuickSearchBoxTakesDigitsAndHandsTheNumberOver)
{
    login({QStringLiteral("slot3"), 3});
    m->Yetkilendirme();
    m->show();
    QApplication::setActiveWindow(m);
    m->txtAra->setFocus();
    ASSERT_TRUE(m->txtAra->hasFocus());
    QTest::keyClicks(m->txtAra, QStringLiteral("12"));
    EXPECT_EQ(m->txtAra->text(), QStringLiteral("12"));
    EXPECT_EQ(m->TabMain->currentIndex(), 0);
    QTest::keyClick(m->txtAra, Qt::Key_Return);
    const WindowRequest* desk = windowServices().last(QStringLiteral("frmOdunc"));
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->value(QStringLiteral("txtBarkod")).toString(), QStringLiteral("12"));

    windowServices().clearRecorded();
    QTest::keyClick(m->txtAra, Qt::Key_F11);           // F11 acts from the box as well
    EXPECT_NE(windowServices().last(QStringLiteral("frmOdunc")), nullptr);
    m->hide();
}

TEST_F(frmMainDispatchTest, AccountsAndAboutBoxAreTheRealWindows)
{
    login({QStringLiteral("none"), -1});
    form<frmUser>().btnKapat = true;
    m->runCommand(QStringLiteral("user"));
    m->runCommand(QStringLiteral("bilgi"));
    EXPECT_EQ(modals, (QStringList{"vk::frmUser", "vk::hakkinda"}));
    EXPECT_FALSE(form<frmUser>().btnKapat);
    EXPECT_TRUE(windowServices().requests().empty());
}

TEST_F(frmMainDispatchTest, AWindowBesideTheMainWindowHidesItAndShowsItAgain)
{
    login({QStringLiteral("admin"), -2});
    m->show();
    windowServices().setHandler(QStringLiteral("frmKitapLst"), [](const WindowRequest&) {});
    m->runCommand(QStringLiteral("isbn"));
    EXPECT_TRUE(m->isHidden());
    windowServices().showMainWindow();                 // the list window closes
    EXPECT_FALSE(m->isHidden());
    m->hide();
}

TEST_F(frmMainDispatchTest, WarningsStackTheirLinesAndCloseUntilTheNextLayout)
{
    struct Case {
        bool book, member, link;
        bool frame;
        int bookTop, memberTop;   // twips, for the visible lines
    };
    const QList<Case> cases{
        {true, true, true, true, 720, 1015},
        {false, true, false, true, -1, 240},
        {true, false, false, true, 240, -1},
        {false, false, false, false, -1, -1},
        {false, false, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        m->chkBarkodKitap->setChecked(c.book);
        m->chkBarkodUye->setChecked(c.member);
        m->lblActive[1]->setVisible(c.link);
        m->uyariduzenle();
        EXPECT_EQ(!m->fraUyarilar->isHidden(), c.frame);
        EXPECT_EQ(!m->lblKbarkod[1]->isHidden(), c.book);
        EXPECT_EQ(!m->lblKbarkod[0]->isHidden(), c.member);
        if (c.link) EXPECT_EQ(m->lblActive[1]->y(), 240 / 15);
        if (c.bookTop >= 0) EXPECT_EQ(m->lblKbarkod[1]->y(), c.bookTop / 15);
        if (c.memberTop >= 0) EXPECT_EQ(m->lblKbarkod[0]->y(), c.memberTop / 15);
    }
    m->chkBarkodUye->setChecked(true);
    m->uyariduzenle();
    m->btnuyariGizle_Click();
    EXPECT_TRUE(m->fraUyarilar->isHidden());
    m->chkBarkod_Click();
    EXPECT_FALSE(m->fraUyarilar->isHidden());

    // The settings link brings the panel in, and does nothing once it is in view.
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    m->lblActive_Click(1);
    EXPECT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
    m->lblActive_Click(1);
    EXPECT_EQ(m->tab1Top(), frmMain::tab1OpenTop);

    // A click on the link while the panel is still sliding in starts no second slide.
    m->btnGizle_Click();
    ASSERT_EQ(m->tab1Top(), frmMain::tab1ParkedTop);
    bool clickedDuringSlide = false;
    QTimer::singleShot(0, m, [&] {
        clickedDuringSlide = true;
        m->lblActive_Click(1);
    });
    m->lblActive_Click(1);
    EXPECT_TRUE(clickedDuringSlide);
    EXPECT_EQ(m->tab1Top(), frmMain::tab1OpenTop);

    // The loan profiles open modally over the settings.
    m->cmdYetkiGrup_Click();
    const WindowRequest* profiles = windowServices().last(QStringLiteral("frmUyeYetki"));
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->mode, WindowMode::Modal);
}

} // namespace
} // namespace vk
