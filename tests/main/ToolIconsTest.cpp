/*
 * Checks that the program's tool bars carry the expected icons, show captions beside them and hide
 * no key. The first tests work on the icon functions and on a MainToolbars object built directly;
 * the rest open real windows through form<T>() on the LibraryTest fixture. Exact key lists are
 * compared as text through keys(), while expectIconBarsWhole() walks whatever bars a window has
 * and tests only those with icons. The arrow checks need the window shown and its events processed
 * first, because Qt settles the extension arrow during layout.
 */
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <typeinfo>
#include "backup/frmYedek.h"
#include "bulk/frmSinifAtla.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluRaf.h"
#include "bulk/frmTopluUye.h"
#include "bulk/frmTopluUyeFoto.h"
#include "bulk/frmTopluUyeGrp.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapKayit.h"
#include "catalogue/frmKitapLst.h"
#include "circulation/frmOdunc.h"
#include "circulation/frmTahsilat.h"
#include "labels/frmBarkodUye.h"
#include "labels/frmBarkodYap.h"
#include "main/MainCommands.h"
#include "main/MainToolbars.h"
#include "main/frmAra.h"
#include "main/frmUser.h"
#include "memberlists/frmUyeliste.h"
#include "members/frmFoto.h"
#include "members/frmUye.h"
#include "members/frmUyeYetki.h"
#include "statistics/frmIstatistik.h"
#include "shared/Forms.h"
#include "shared/ToolIcons.h"
#include "support/LibraryTest.h"

namespace vk {
namespace {

// Each key of a tool bar as "caption|icon name" (no icon: nothing after the bar).
QStringList keys(const QToolBar* bar)
{
    QStringList out;
    // Separators and embedded widgets are not keys, so they are left out. A key without an icon
    // ends in a bare bar, as in "Ek-&1|", because the name of a null QIcon is empty.
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) out << a->text() + QLatin1Char('|') + a->icon().name();
    return out;
}

// A tool bar that shows icons must show the captions with them.
void expectCaptionsBesideIcons(const QWidget* window)
{
    for (const QToolBar* bar : window->findChildren<QToolBar*>()) {
        bool icons = false;
        for (const QAction* a : bar->actions()) icons = icons || !a->icon().isNull();
        // A bar with captions only passes without a check; one icon among its keys is enough to
        // bring it in.
        if (icons) { EXPECT_NE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << bar->objectName().toStdString(); }
    }
}

TEST(ToolIcons, EveryMeaningDrawsFromTheProgramsTheme)
{
    // The theme is the program's own, whatever the desktop says.
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(kToolIconTheme));
    EXPECT_TRUE(toolIcon(ToolIcon::None).isNull());
    int meanings = 0;
    // Walks the enumerators upwards from the one after None and stops at the first value with no
    // name, so the meanings must be numbered without gaps: a nameless one in the middle would hide
    // all that follow it from this test.
    for (int m = int(ToolIcon::None) + 1; !toolIconName(ToolIcon(m)).isEmpty(); ++m, ++meanings) {
        const QIcon icon = toolIcon(ToolIcon(m));
        EXPECT_FALSE(icon.pixmap(22).isNull()) << toolIconName(ToolIcon(m)).toStdString();
    }
    // Without this the test would pass even if the very first name were empty, since the loop
    // would then run zero times.
    EXPECT_GT(meanings, 10);
}

TEST(ToolIcons, KeyNamesWithoutOneMeaningGetNoIcon)
{
    QAction a(QStringLiteral("Ek-&1"));
    setToolIconForKey(&a, QStringLiteral("Ek1"));
    EXPECT_TRUE(a.icon().isNull());
    setToolIcon(&a, ToolIcon::None);
    EXPECT_TRUE(a.icon().isNull());
    // A key name that does have a meaning puts an icon on the same action, which shows that the
    // null results above came from the names and not from the action.
    setToolIconForKey(&a, QStringLiteral("kaydet"));
    EXPECT_EQ(a.icon().name(), QStringLiteral("document-save"));
}

TEST(ToolIcons, MainWindowKeysAndTabs)
{
    QWidget parent;
    MainToolbars bars(&parent, [](const QString&) {});
    EXPECT_EQ(keys(bars.menubars[0]),
              (QStringList{"Kitap Kayıt [K]|documentation", "Üye Kayıt [Y]|user", "Ödünç Verme [F11]|go-next",
                           "Kitap Alma[F12]|go-previous", "Kitap Arama [F3]|edit-find", "İşlem Raporları [H]|view-history",
                           "Kapat[ESC]|window-close"}));
    EXPECT_EQ(keys(bars.menubars[7]),
              (QStringList{"Bilgi [Ctrl+B]|help-about", "Yardım [F1]|help-contents", "Kapat[ESC]|window-close"}));
    // Every key of the eight tabs has an icon.
    for (int t = 0; t < 8; ++t)
        for (const QAction* a : bars.menubars[size_t(t)]->actions())
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    expectCaptionsBesideIcons(&parent);
}

// The main window is 961 pixels wide: a tab whose keys need more room shows them in
// rows, every key in sight and in its order, none behind an extension arrow.
TEST(ToolIcons, MainWindowTabsShowEveryKey)
{
    QWidget window;
    window.setFixedSize(961, 663);
    MainToolbars bars(&window, [](const QString&) {});
    bars.TabMain->setGeometry(0, 0, 961, 100);
    // isVisible() is true only when the widget and its ancestors are shown, so on a hidden window
    // the arrow check below could not fail.
    window.show();
    for (int t = 0; t < 8; ++t) {
        bars.TabMain->setCurrentIndex(t);
        QApplication::processEvents();
        QStringList shown;
        // A tab may hold several bars, one per row. Their keys are gathered in the order the bars
        // are found, so the joined list matches the specification only if the rows are in order
        // too.
        for (QToolBar* bar : bars.TabMain->widget(t)->findChildren<QToolBar*>()) {
            // This is the object name Qt itself gives the extension button of a QToolBar; a null
            // result also counts as no arrow.
            const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_FALSE(more && more->isVisible()) << "tab " << t << " " << bar->objectName().toStdString();
            EXPECT_LE(bar->sizeHint().width(), 961) << "tab " << t;
            for (QAction* a : bar->actions()) shown << a->data().toString();
        }
        QStringList expected;
        for (const ToolButtonSpec& spec : toolTabs()[t].buttons) expected << spec.key;
        EXPECT_EQ(shown, expected) << "tab " << t;
    }
}

class ToolIconsWindowTest : public test::LibraryTest {};

TEST_F(ToolIconsWindowTest, RecordWindowsShareTheirKeysIcons)
{
    const QStringList record{"Yeni[F3]|document-new",    "Düzelt[F5]|document-edit",  "Sil[F9]|edit-delete",
                             "Kaydet[F10]|document-save", "Vazgeç[F12]|dialog-cancel"};
    frmUye& uye = form<frmUye>();
    EXPECT_EQ(keys(uye.bar), record + QStringList({"Ek-&1|", "Kapat[ESC]|window-close", "Yardım [F1]|help-contents"}));
    EXPECT_EQ(uye.bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // The blanks at the end of the second caption are part of the text and must match.
    EXPECT_EQ(keys(uye.toolIsaret),
              (QStringList{"Tümünü İşaretle[F7]|edit-select-all", "Tümünü Kaldır[F8]    |edit-select-none"}));

    frmUser& user = form<frmUser>();
    EXPECT_EQ(keys(user.bar), record + QStringList({"Kapat[ESC]|window-close", "Yardım [F1]|help-contents"}));
}

TEST_F(ToolIconsWindowTest, BookListsKeys)
{
    frmKitapLst& w = form<frmKitapLst>();
    EXPECT_EQ(keys(w.toolform),
              (QStringList{"&Kitap İncele [CTRL+K]|documentation", "Yazdır [Ctrl+P]|document-print",
                           "Sepete Ekle/Çıkar[F6]|amarok_cart_view", "Excel' e Gönder [F7]|document-export",
                           "Kitap Kartı(Ek-&5)|", "Kapat[ESC]|window-close"}));
    EXPECT_EQ(keys(w.toolIsaretle), (QStringList{"Tümünü İşlem Sepetine Gönder[F11]|amarok_cart_add",
                                                "Tümünü İşlem Sepetinden Kaldır[F12]|amarok_cart_remove"}));
}

// Shows `T` with every panel that holds a tool bar, and checks each bar whose keys carry icons:
// captions beside the icons, and no key folded away behind the bar's extension arrow.
template <class T> void expectIconBarsWhole()
{
    T& w = form<T>();
    w.show();
    for (QToolBar* bar : w.template findChildren<QToolBar*>()) {
        bool icons = false;
        for (const QAction* a : bar->actions()) icons = icons || !a->icon().isNull();
        if (!icons) continue;
        // A bar may sit in a panel that is hidden at first. Everything from the bar up to, but not
        // including, the window is shown, because one hidden ancestor would make the arrow
        // invisible and the check below empty.
        for (QWidget* p = bar; p && p != &w; p = p->parentWidget()) p->show();
        QApplication::processEvents();
        // constFirst() needs a non-empty list, which holds here because a bar without any icon,
        // and so also one without actions, was skipped above.
        const QString where = QString::fromLatin1(typeid(T).name()) + QLatin1Char(' ') + bar->actions().constFirst()->text();
        EXPECT_NE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << where.toStdString();
        const auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_FALSE(more && more->isVisible()) << where.toStdString();
    }
    w.close();
}

TEST_F(ToolIconsWindowTest, KeysWithIconsStayInSight)
{
    expectIconBarsWhole<frmYedek>();
    expectIconBarsWhole<frmSinifAtla>();
    expectIconBarsWhole<frmTopluKitap>();
    expectIconBarsWhole<frmTopluRaf>();
    expectIconBarsWhole<frmTopluUye>();
    expectIconBarsWhole<frmTopluUyeFoto>();
    expectIconBarsWhole<frmTopluUyeGrp>();
    expectIconBarsWhole<frmKitapAra>();
    expectIconBarsWhole<frmKitapKayit>();
    expectIconBarsWhole<frmKitapLst>();
    expectIconBarsWhole<frmOdunc>();
    expectIconBarsWhole<frmTahsilat>();
    expectIconBarsWhole<frmBarkodUye>();
    expectIconBarsWhole<frmBarkodYap>();
    expectIconBarsWhole<frmAra>();
    expectIconBarsWhole<frmUser>();
    expectIconBarsWhole<frmUyeliste>();
    expectIconBarsWhole<frmFoto>();
    expectIconBarsWhole<frmUye>();
    expectIconBarsWhole<frmUyeYetki>();
    expectIconBarsWhole<frmIstatistik>();
}

} // namespace
} // namespace vk
