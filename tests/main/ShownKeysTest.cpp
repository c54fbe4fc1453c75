/*
 * Checks that a key printed in a button's caption does what a click on that button does.
 * shownKey() reads the key out of the caption, and a table of rows says how to open a window, find
 * its button and put the button's effect into text. One loop runs the rows: it clicks, opens the
 * window afresh, presses the key and compares the two effects. Where a row can open the window
 * without a usable button, the key must change nothing. The rows share the database, the recorded
 * reports and the message boxes, so these are brought back to the same start before a comparison.
 */
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <functional>
#include "labels/LabelWindows.h"
#include "labels/frmBarkodYap.h"
#include "main/frmUser.h"
#include "memberlists/MemberListsWindows.h"
#include "memberlists/frmUyeliste.h"
#include "shared/Forms.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "statistics/StatisticsWindows.h"
#include "statistics/frmIstatistik.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

// The key a caption shows: "[F6] Sepete Ekle/Çıkar", "Tümünü Kaldır[F12]", "Yazdır [Ctrl+P]".
std::pair<Qt::Key, Qt::KeyboardModifiers> shownKey(const QString& caption)
{
    // Takes an optional Ctrl, in the spellings found in captions including "Crtl", then F1 to F12,
    // ESC or a single capital letter or digit. Blanks inside the brackets are allowed; a small
    // letter does not match.
    static const QRegularExpression shown(
        QStringLiteral("\\[\\s*(?:(Ctrl|Crtl|CTRL)\\s*\\+\\s*)?(F1[0-2]|F[1-9]|ESC|[A-Z0-9])\\s*\\]"));
    const QRegularExpressionMatch m = shown.match(caption);
    // Key_unknown tells the caller that the caption shows no key; the test stops there instead of
    // pressing something meaningless.
    if (!m.hasMatch()) return {Qt::Key_unknown, Qt::NoModifier};
    const QString name = m.captured(2);
    const Qt::KeyboardModifiers mods = m.captured(1).isEmpty() ? Qt::NoModifier : Qt::ControlModifier;
    if (name == QLatin1String("ESC")) return {Qt::Key_Escape, mods};
    // After ESC, a name longer than one character is a function key. Qt numbers these in a row, so
    // "F6" gives Key_F1 + 6 - 1, which is Key_F6.
    if (name.size() > 1) return {Qt::Key(Qt::Key_F1 + name.mid(1).toInt() - 1), mods};
    // Qt's codes for A to Z and 0 to 9 equal the characters' Unicode values, so 'P' is Key_P.
    return {Qt::Key(name.at(0).unicode()), mods};
}

// Writes the check marks as one character per row, such as "101", so a comparison also shows which
// rows differ.
QString ticks(const QListWidget* list)
{
    QString s;
    for (int i = 0; i < list->count(); ++i) s += list->item(i)->checkState() == Qt::Checked ? '1' : '0';
    return s;
}

// Windows whose shown keys were mended, each with the button the key belongs to.
class ShownKeysTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        permissions.fill(true);
        currentUserId = 1;
        currentUserLabel = QStringLiteral("Ayşe Kaya(ayse)");
        // These must run before a test asks windowServices() to open a window by its name;
        // TearDown() drops them again.
        connectMemberListsWindows();
        connectLabelWindows();
        connectStatisticsWindows();
        // Just one member, so the query for isaretli without a condition reads the row that the
        // basket key marks.
        insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, aktif) VALUES ('101', 'Şule', 'Işık', '5-A', 1)"));
        insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, turu, dolap) VALUES ('0000000000001', 'Yaban', 'Yazar', 'Roman', 'A1')"));
        insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, turu, dolap) VALUES ('0000000000002', 'Masal', 'Yazar', 'Öykü', 'A1')"));
    }
    void TearDown() override
    {
        windowServices().reset();
        LibraryTest::TearDown();
    }
    // The window as the librarian finds it: shown, active, the focus where it opens.
    template <class W> static W& shown(W& w)
    {
        // Activates a window that is already visible; it does not show it. The events are
        // processed so that the focus has settled before a key is sent.
        QApplication::setActiveWindow(&w);
        QCoreApplication::processEvents();
        return w;
    }
    static void press(QWidget* window, std::pair<Qt::Key, Qt::KeyboardModifiers> key)
    {
        // The key goes to the focused control when it belongs to this window, otherwise to the
        // window itself. A control that swallows the key therefore makes the test fail, as it
        // would fail the user.
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to && to->window() == window ? to : window, key.first, key.second);
    }
    // Finds a toolbar action by its data or its object name. It returns null when neither fits,
    // and the callers use the result unchecked.
    static QAction* barKey(QToolBar* bar, const QString& key)
    {
        for (QAction* a : bar->actions())
            if (a->data().toString() == key || a->objectName() == key) return a;
        return nullptr;
    }
    QString reportsAndMessages()
    {
        QStringList e;
        for (const ReportRequest& r : recordedReports()) e << r.kind;
        for (const MessageRequest& m : dialogs.messages()) e << m.text;
        return e.join(QLatin1Char('|'));
    }
};

// Each row: a window opened with its button shown, the button, what the button changes
// (as text), and where the window has the button hidden or disabled. The key read from
// the button's caption, pressed to whatever has the focus, changes exactly what a click
// on the button changes; where the button is not there to press, it changes nothing.
TEST_F(ShownKeysTest, AKeyShownOnAButtonActsAsTheButtonWhileItIsThere)
{
    struct Row {
        const char* name;
        // Brings the window up in the same state each time it is called, because the loop compares
        // a click in one window with a key press in the next.
        std::function<QWidget*()> open;
        std::function<QString(QWidget*)> caption;
        std::function<void(QWidget*)> click;
        std::function<QString()> effect;
        int boxes = 0;                         // message boxes a press of the button shows
        std::function<QWidget*()> openWithout; // null: the button is always there
    };
    auto memberList = [this](int kind) {
        // The basket mark lives in the table and outlasts Forms::reset(), so it is cleared here;
        // otherwise the second opening would start with the member already marked.
        sql(QStringLiteral("UPDATE uye SET isaretli = 0"));
        Forms::reset();
        windowServices().open(WindowRequest(QStringLiteral("frmUyeliste"), WindowMode::Beside)
                                  .set(QStringLiteral("ListNo"), kind));
        frmUyeliste& w = shown(form<frmUyeliste>());
        // The basket key works on the current row, so one has to be chosen.
        w.setCurrentRow(0);
        return static_cast<QWidget*>(&w);
    };
    auto statistics = [](int tab) {
        Forms::reset();
        windowServices().open(WindowRequest(QStringLiteral("frmIstatistik"), WindowMode::Beside));
        frmIstatistik& w = shown(form<frmIstatistik>());
        w.tabMain->setCurrentIndex(tab); // every type is ticked at the opening
        return static_cast<QWidget*>(&w);
    };
    auto accounts = [](bool newAccount) {
        Forms::reset();
        frmUser& w = form<frmUser>();
        w.btnKapat = false;
        w.show();
        shown(w);
        // F3 starts a new account, which enables the permission list and its keys. Without it the
        // window stays in browsing.
        if (newAccount) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F3);
        return static_cast<QWidget*>(&w);
    };
    const Row rows[] = {
        {"member lists: the basket key",
         [&] { return memberList(0); },
         [](QWidget* w) { return static_cast<frmUyeliste*>(w)->tbSepet->text(); },
         [](QWidget* w) { static_cast<frmUyeliste*>(w)->tbSepet->trigger(); },
         [this] { return scalar(QStringLiteral("SELECT isaretli FROM uye")).toString(); },
         0,
         [&] { return memberList(2); }}, // the top readers have no basket
        {"book labels: the print preview of the list",
         [] {
             Forms::reset();
             windowServices().open(WindowRequest(QStringLiteral("frmBarkodYap"), WindowMode::Beside));
             return static_cast<QWidget*>(&shown(form<frmBarkodYap>()));
         },
         [](QWidget* w) { return barKey(static_cast<frmBarkodYap*>(w)->bar, QStringLiteral("barkod"))->text(); },
         [](QWidget* w) { barKey(static_cast<frmBarkodYap*>(w)->bar, QStringLiteral("barkod"))->trigger(); },
         [this] { return reportsAndMessages(); },
         1,
         {}},
        {"statistics: unticking the types of the yearly tab",
         [&] { return statistics(3); },
         [](QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("kaldir1"))->text(); },
         [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("kaldir1"))->click(); },
         [] { return ticks(form<frmIstatistik>().lstKitapTur[1]); },
         0,
         [&] { return statistics(1); }}, // a count tab shows no type list
        {"accounts: ticking every permission",
         [&] { return accounts(true); },
         [](QWidget* w) { return static_cast<frmUser*>(w)->toolTumu->text(); },
         [](QWidget* w) { static_cast<frmUser*>(w)->toolTumu->trigger(); },
         [] { return ticks(form<frmUser>().lstYetki); },
         0,
         [&] { return accounts(false); }}, // browsing: the list and its keys are disabled
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* w = row.open();
        const QString caption = row.caption(w);
        const auto key = shownKey(caption);
        ASSERT_NE(key.first, Qt::Key_unknown) << caption.toStdString();
        // Taken after the opening and before the click. For the basket row this is "0", and the
        // click must turn it into something else.
        const QString before = row.effect();
        for (int i = 0; i < row.boxes; ++i) dialogs.expectMessage(MsgResult::Ok);
        row.click(w);
        const QString clicked = row.effect();
        // Without this, a button that does nothing would match a key that does nothing, and the
        // row would pass for no reason.
        ASSERT_NE(clicked, before) << "the button does something";

        clearRecordedReports();
        dialogs.clear();
        w = row.open();
        // The second window must start where the first did, or equal results would prove nothing
        // about the key.
        ASSERT_EQ(row.effect(), before);
        for (int i = 0; i < row.boxes; ++i) dialogs.expectMessage(MsgResult::Ok);
        press(w, key);
        EXPECT_EQ(row.effect(), clicked) << caption.toStdString();

        if (row.openWithout) {
            clearRecordedReports();
            dialogs.clear();
            w = row.openWithout();
            // Measured anew, since this window may start from another state than the one with the
            // button; only a change caused by the key counts.
            const QString without = row.effect();
            press(w, key);
            EXPECT_EQ(row.effect(), without) << caption.toStdString();
        }
        clearRecordedReports();
        dialogs.clear();
        // Closes the window opened last, so it cannot take the focus or the keys meant for the
        // next row.
        w->close();
    }
}

} // namespace
} // namespace vk::test
