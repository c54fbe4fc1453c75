#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <algorithm>
#include <memory>
#include <QGroupBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpression>
#include <functional>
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
#include "platform/Clock.h"
#include "preview/PreviewWindows.h"
#include "preview/Report.h"
#include "preview/frmRapor.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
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

// On a fresh database the settings command proposes a work period of twelve months from
// today, however often it is run and whatever end the picker showed before.
TEST_F(frmMainDispatchTest, AFreshWorkPeriodRunsTwelveMonthsFromToday)
{
    login({QStringLiteral("admin"), -2});
    ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM ayarlar")).toInt(), 0);
    const QDate days[][2] = {{QDate(2026, 3, 10), QDate(2027, 3, 10)},
                             {QDate(2026, 12, 18), QDate(2027, 12, 18)},
                             {QDate(2026, 12, 18), QDate(2027, 12, 18)}};
    for (const auto& d : days) {
        Clock::setFixed(QDateTime(d[0], QTime(9, 0)));
        m->runCommand(QStringLiteral("ayar"));
        EXPECT_EQ(m->chkDtDonem[10]->date(), d[0]);
        EXPECT_EQ(m->chkDtDonem[11]->date(), d[1]) << d[0].toString(Qt::ISODate).toStdString();
    }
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
        if (c.link) { EXPECT_EQ(m->lblActive[1]->y(), 240 / 15); }
        if (c.bookTop >= 0) { EXPECT_EQ(m->lblKbarkod[1]->y(), c.bookTop / 15); }
        if (c.memberTop >= 0) { EXPECT_EQ(m->lblKbarkod[0]->y(), c.memberTop / 15); }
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

// Every hot key runs its command once, also when the window it opens takes the
// focus from the main window before the key has finished its way up the main window.
TEST_F(frmMainDispatchTest, EachHotKeyOpensItsWindowOnce)
{
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    m->show();
    QApplication::setActiveWindow(m);
    m->TabMain->setFocus(); // the librarian is on the tool-bar tabs, where keys are no text

    std::vector<std::unique_ptr<QLineEdit>> open;
    auto opener = [&open](const WindowRequest& r) {
        // A real window: it shows and takes the focus; a modal one is closed again
        // before the key goes on.
        auto w = std::make_unique<QLineEdit>();
        w->show();
        QApplication::setActiveWindow(w.get());
        w->setFocus();
        if (r.mode != WindowMode::Modal) open.push_back(std::move(w));
    };
    for (const KeyCase& k : keyCases()) windowServices().setHandler(QString::fromLatin1(k.window), opener);
    setModalRunner([this](QDialog& d) {
        modals << QString::fromLatin1(d.metaObject()->className());
        QLineEdit box(&d);
        d.show();
        QApplication::setActiveWindow(&d);
        box.setFocus();
        d.hide();
    });

    for (const KeyCase& k : keyCases()) {
        SCOPED_TRACE(QStringLiteral("shift %1 key %2").arg(k.shift).arg(k.code).toStdString());
        windowServices().clearRecorded();
        modals.clear();
        ASSERT_TRUE(m->TabMain->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == m->TabMain);
        press(k.shift, k.code);
        const QString window = QString::fromLatin1(k.window);
        const long opened = std::count_if(windowServices().requests().begin(), windowServices().requests().end(),
                                          [&window](const WindowRequest& r) { return r.window == window; }) +
                            modals.count(QStringLiteral("vk::") + window);
        EXPECT_EQ(opened, 1);
        // The window closes; the main window is back with its focus where it was.
        open.clear();
        m->setBarcodeFrameVisible(false);
        windowServices().showMainWindow();
        QApplication::setActiveWindow(m);
    }
    m->hide();
}

// Esc slides the settings panel out and takes the focus out with it: the hot key
// pressed next acts, and the box typed in before keeps its value and its live setting.
TEST_F(frmMainDispatchTest, AHotKeyAfterEscNeverTypesIntoTheHiddenSettings)
{
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    m->chkGecikme->setChecked(true);
    m->chkBloke->setChecked(true);
    m->show();
    QApplication::setActiveWindow(m);

    auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, mods);
    };
    auto live = [] {
        const LiveSettings& l = liveSettings();
        QStringList v(l.txtAyar.begin(), l.txtAyar.end());
        v << l.donemBaslangic.toString(Qt::ISODate) << l.donemBitis.toString(Qt::ISODate)
          << QString::number(l.cmbBuyukKucuk) << l.txtEk1;
        return v;
    };
    auto valueOf = [](QWidget* w) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
        if (auto* e = qobject_cast<QDateEdit*>(w)) return e->date().toString(Qt::ISODate);
        if (auto* e = qobject_cast<QComboBox*>(w)) return QString::number(e->currentIndex());
        return QString();
    };

    QList<QWidget*> boxes;
    for (QLineEdit* t : m->txtAyar) boxes << t;
    boxes << m->txtEk1 << m->chkDtDonem[10] << m->chkDtDonem[11] << m->cmbBuyukKucuk;
    int tried = 0;
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString() + " #" + std::to_string(boxes.indexOf(box)));
        key(Qt::Key_1, Qt::ControlModifier); // the settings slide in
        ASSERT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << "the first box of the page in view";
        for (int page = 0; page < m->SSTab1->count(); ++page)
            if (m->SSTab1->widget(page)->isAncestorOf(box)) m->SSTab1->setCurrentIndex(page);
        if (!box->isVisible() || !box->isEnabled()) {
            key(Qt::Key_Escape);
            continue;
        }
        ++tried;
        if (qobject_cast<QComboBox*>(box)) box->setFocus(Qt::TabFocusReason); // a click would open its list
        else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) QTest::mouseClick(text->viewport(), Qt::LeftButton);
        else QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box == QApplication::focusWidget() || box->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), qobject_cast<QComboBox*>(box) ? QStringLiteral("b") : QStringLiteral("7"));
        const QString typed = valueOf(box);
        const QStringList settings = live();

        key(Qt::Key_Escape);
        EXPECT_EQ(m->tab1Top(), frmMain::tab1ParkedTop);
        key(Qt::Key_5); // tool-bar tab 5
        key(Qt::Key_B); // the barcode frame
        EXPECT_EQ(m->TabMain->currentIndex(), 4);
        EXPECT_FALSE(m->frameBarkod->isHidden());
        EXPECT_EQ(valueOf(box), typed);
        EXPECT_EQ(live(), settings);
        key(Qt::Key_Escape); // the frame goes
        m->TabMain->setCurrentIndex(0);
    }
    EXPECT_GE(tried, 13);
    m->hide();
}

// The two small buttons without a caption of their own are reached by key: F8 brings
// the books-due panel in (for who may take books back), Ctrl+Z undoes a return while
// the returned-today page is in view.
TEST_F(frmMainDispatchTest, BooksDuePanelAndUndoOfAReturnHaveTheirKeys)
{
    m->dueBooks->slidePauseMs = 0;
    login({QStringLiteral("slot7"), 7});
    m->Yetkilendirme();
    m->dueBooks->prepare();
    press(0, 119);
    EXPECT_FALSE(m->dueBooks->shown()) << "no take-back permission, no panel";

    login({QStringLiteral("slot2"), 2});
    permissions[7] = true; // the today's lists
    m->Yetkilendirme();
    m->dueBooks->prepare();
    EXPECT_TRUE(m->btnOduncGoster[0]->toolTip().contains(QStringLiteral("[F8]")));
    press(0, 119);
    EXPECT_TRUE(m->dueBooks->shown());
    press(0, 27);
    EXPECT_FALSE(m->dueBooks->shown());

    press(2, 51); // the borrowers' page: Ctrl+Z does nothing there
    ASSERT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
    press(2, 90);
    EXPECT_TRUE(dialogs.messages().empty());
    press(2, 52); // the returned-today page: the undo runs (on an empty list it says so)
    dialogs.expectMessage(MsgResult::Ok);
    press(2, 90);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Geri Alınacak Kayıt Yok"));
}

// Every key a tool-bar button or drop-down item shows in its caption does what the
// button does: the key read from the caption ("[K]", "[F11]", "[Crtl+R]", "(Ctrl+N)")
// and pressed on the main window has the effect of the button's command.
TEST_F(frmMainDispatchTest, EveryKeyShownInACaptionRunsItsCommand)
{
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    static const QRegularExpression shown(
        QStringLiteral("[\\[(]\\s*(?:(Ctrl|Crtl|CTRL)\\s*\\+\\s*)?(F1[0-2]|F[1-9]|[A-Z0-9])\\s*[\\])]"));
    // Each caption with the way its button is pressed.
    struct Caption {
        QString caption, key;
        std::function<void(const QString&)> click;
    };
    QList<Caption> captions;
    for (const ToolTabSpec& tab : toolTabs())
        for (const ToolButtonSpec& b : tab.buttons)
            captions << Caption{b.caption, b.key, [this](const QString& key) { m->toolbars->menubars_ButtonClick(0, key); }};
    for (const char* button : {"kitapLst", "uyelist", "barkod"})
        for (const MenuItemSpec& i : dropDownItems(QString::fromLatin1(button)))
            captions << Caption{i.caption, i.key, [this](const QString& key) { m->toolbars->menubars_ButtonMenuClick(key); }};
    for (const MenuItemSpec& i : barcodeFrameButtons())
        captions << Caption{i.caption, i.key, [this](const QString& key) { m->toolbars->altmenubars_ButtonClick(key); }};

    auto reset = [&] {
        windowServices().clearRecorded();
        modals.clear();
        dialogs.clear();
        if (m->tab1Top() != frmMain::tab1ParkedTop) m->goster(true);
        m->frameBarkod->hide();
        m->keyHandled = false;
    };
    // What a command did: the windows it opened, the panel or frame it showed, what it asked.
    auto effect = [&] {
        QStringList e;
        for (const WindowRequest& r : windowServices().recorded())
            e << r.window + QLatin1Char('/') + r.value(QStringLiteral("ListNo")).toString() + QLatin1Char('/') +
                     r.value(QStringLiteral("tabOdunc")).toString();
        e << modals;
        if (m->tab1Top() == frmMain::tab1OpenTop) e << QStringLiteral("ayarlar paneli");
        if (!m->frameBarkod->isHidden()) e << QStringLiteral("barkod çerçevesi");
        for (const MessageRequest& q : dialogs.messages()) e << q.text;
        return e.join(QStringLiteral(", "));
    };
    int tried = 0;
    for (const Caption& c : captions) {
        const QRegularExpressionMatch k = shown.match(c.caption);
        if (!k.hasMatch() || c.key == QLatin1String("kapat") || c.key == QLatin1String("yardim")) continue;
        SCOPED_TRACE(c.caption.toStdString());
        const QString name = k.captured(2);
        const int code = name.size() > 1 ? 111 + name.mid(1).toInt() : name.at(0).unicode();
        const bool asks = c.key == QLatin1String("bakim"); // the maintenance asks first
        reset();
        if (asks) dialogs.expectMessage(MsgResult::No);
        c.click(c.key);
        const QString byCommand = effect();
        EXPECT_FALSE(byCommand.isEmpty());
        reset();
        if (asks) dialogs.expectMessage(MsgResult::No);
        press(k.captured(1).isEmpty() ? 0 : 2, code);
        EXPECT_EQ(effect(), byCommand);
        ++tried;
    }
    EXPECT_GE(tried, 50);
    reset();
}

// "Yazdır [Ctrl+P]" of the today-lists answers Ctrl+P on the list in view: the preview
// opens with that list's report. Not on the settings page, nor with the panel parked,
// nor without the printing permission that shows the key.
TEST_F(frmMainDispatchTest, CtrlPPrintsTheTodayListInView)
{
    const qint64 book = insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, dolap) "
                                              "VALUES ('0000000000001', 'Çalıkuşu', 'Reşat Nuri', 'Raf 1')"));
    const qint64 copyId = insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, odunc, gelecek) "
                                                "VALUES (?, '1', 1, '2026-03-25 00:00:00')"), {book});
    const qint64 pupil = insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif) VALUES ('12', 'Selin', 'Ak', '5-A')"));
    insert(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, veren) "
                          "VALUES (?, ?, '2026-03-10 00:00:00', '2026-03-25 00:00:00', 'Ayşe Kaya(ayse)')"),
           {copyId, pupil});
    connectPreviewWindows();
    login({QStringLiteral("admin"), -2});
    m->Yetkilendirme();
    m->Listeler();
    auto printed = []() -> QString {
        frmRapor* preview = openPreview();
        if (!preview || !preview->report()) return QString();
        RecordingCanvas page;
        preview->report()->drawPage(0, page);
        return preview->frmTip + QLatin1Char(':') + page.texts().join(QLatin1Char('|'));
    };
    const struct {
        int ctrlDigit;
        const char* kind;
        const char* title;
        bool lists; // the loan of today is on the list
    } lists[] = {{50, "Odunc Kitaplar", "Ödünç Kitap Listesi", true},
                 {51, "Kitap Alanlar", "Üye Listesi", true},
                 {52, "Kitap Teslim", "Teslim Alınan Kitap Listesi", false}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.kind);
        press(2, l.ctrlDigit);
        press(2, 80);
        const QString page = printed();
        EXPECT_TRUE(page.startsWith(QString::fromUtf8(l.kind) + QLatin1Char(':'))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromUtf8(l.title))) << page.toStdString();
        EXPECT_EQ(page.contains(QStringLiteral("Çalıkuşu")), l.lists) << page.toStdString();
        closePreview();
    }
    // The parked panel shows no print key.
    press(0, 27);
    ASSERT_EQ(m->tab1Top(), frmMain::tab1ParkedTop);
    press(2, 80);
    EXPECT_EQ(openPreview(), nullptr);
    // A librarian with the lists but without the printing permission has no print key.
    login({QStringLiteral("slot7"), 7});
    m->Yetkilendirme();
    press(2, 50);
    ASSERT_EQ(m->tab1Top(), frmMain::tab1OpenTop);
    ASSERT_FALSE(m->todayLists->toolButton(0, QStringLiteral("yazdir"))->isVisible());
    press(2, 80);
    EXPECT_EQ(openPreview(), nullptr);
    closePreview();
    setPrintPreview(nullptr);
}

} // namespace
} // namespace vk
