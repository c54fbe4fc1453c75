#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QHeaderView>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <functional>
#include "backup/frmBakim.h"
#include "backup/frmYedek.h"
#include "bulk/frmSinifAtla.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluRaf.h"
#include "bulk/frmTopluUye.h"
#include "bulk/frmTopluUyeFoto.h"
#include "bulk/frmTopluUyeGrp.h"
#include "cards/frmUyeKimlik.h"
#include "catalogue/BookListFixture.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapKayit.h"
#include "catalogue/frmKitapLst.h"
#include "circulation/frmKasaListe.h"
#include "circulation/frmOdunc.h"
#include "circulation/frmTahsilat.h"
#include "circulation/frmkasa.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "import/frmExcelKitapAl.h"
#include "import/frmExcelUyeAl.h"
#include "labels/frmBarkodUye.h"
#include "labels/WorkList.h"
#include "labels/frmBarkodYap.h"
#include "main/DueBooksPanel.h"
#include "main/frmAra.h"
#include "main/frmAraTest.h"
#include "main/frmLogin.h"
#include "main/frmMain.h"
#include "main/frmNews.h"
#include "main/frmSplash.h"
#include "main/frmUser.h"
#include "main/hakkinda.h"
#include "memberlists/frmUyeliste.h"
#include "members/frmFoto.h"
#include "members/frmProfilTasi.h"
#include "members/frmUye.h"
#include "members/frmUyeYetki.h"
#include "members/frmWebCam.h"
#include "preview/frmRapor.h"
#include "reports/frmRaporlar.h"
#include "shared/Forms.h"
#include "shared/ResultModel.h"
#include "shared/WindowFit.h"
#include "statistics/frmIstatistik.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

const QRect kWideScreen(0, 0, 1366, 768 - 40);   // 1366x768 less a task bar
const QRect kNarrowScreen(0, 0, 1024, 768 - 40); // 1024x768 less a task bar

struct Window {
    const char* name;
    std::function<QWidget*()> make;
};

template <class T> Window window(const char* name)
{
    return {name, [] { return static_cast<QWidget*>(&form<T>()); }};
}

// Every top-level window of the program, made as the program makes it.
std::vector<Window> everyWindow(std::unique_ptr<frmRapor>& preview)
{
    return {
        window<frmMain>("frmMain"), window<frmLogin>("frmLogin"), window<frmAra>("frmAra"),
        window<frmSplash>("frmSplash"), window<hakkinda>("hakkinda"), window<frmNews>("frmNews"),
        window<frmUser>("frmUser"), window<frmKitapAra>("frmKitapAra"), window<frmKitapKayit>("frmKitapKayit"),
        window<frmKitapLst>("frmKitapLst"), window<frmUye>("frmUye"), window<frmUyeYetki>("frmUyeYetki"),
        window<frmFoto>("frmFoto"), window<frmOnizle>("frmOnizle"), window<frmProfilTasi>("frmProfilTasi"),
        window<frmWebCam>("frmWebCam"), window<frmOdunc>("frmOdunc"), window<frmTahsilat>("frmTahsilat"),
        window<frmkasa>("frmkasa"), window<frmKasaListe>("frmKasaListe"), window<frmBarkodUye>("frmBarkodUye"),
        window<frmBarkodYap>("frmBarkodYap"), window<frmUyeKimlik>("frmUyeKimlik"),
        window<frmTopluKitap>("frmTopluKitap"), window<frmTopluUyeFoto>("frmTopluUyeFoto"),
        window<frmSinifAtla>("frmSinifAtla"), window<frmTopluUye>("frmTopluUye"), window<frmTopluRaf>("frmTopluRaf"),
        window<frmTopluUyeGrp>("frmTopluUyeGrp"), window<frmUyeliste>("frmUyeliste"),
        window<frmIstatistik>("frmIstatistik"), window<frmExcelUyeAl>("frmExcelUyeAl"),
        window<frmExcelKitapAl>("frmExcelKitapAl"), window<frmBakim>("frmBakim"), window<frmYedek>("frmYedek"),
        window<frmRaporlar>("frmRaporlar"), window<frmKunye>("frmKunye"), window<frmKunyeUye>("frmKunyeUye"),
        // The print preview is made per request, outside the window registry.
        {"frmRapor",
         [&preview] {
             preview = std::make_unique<frmRapor>();
             fitToScreen(preview.get());
             return static_cast<QWidget*>(preview.get());
         }},
    };
}

// The least size a window can take, and the size it opens at.
QSize least(QWidget* w)
{
    if (w->layout()) w->layout()->activate();
    QSize s = w->minimumSize();
    if (w->minimumSizeHint().isValid()) s = s.expandedTo(w->minimumSizeHint());
    return s;
}
QSize opening(QWidget* w) { return w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint(); }
bool within(const QSize& s, const QSize& room) { return s.width() <= room.width() && s.height() <= room.height(); }
QString text(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
QScrollArea* fitScroll(QWidget* w) { return w->findChild<QScrollArea*>(QStringLiteral("fitScrollArea")); }

class WindowFitTest : public LibraryTest {
protected:
    void TearDown() override
    {
        preview.reset();
        setAvailableScreenArea(kWideScreen);
        LibraryTest::TearDown();
    }
    std::unique_ptr<frmRapor> preview;
};

TEST_F(WindowFitTest, EveryWindowFitsA1366x768Screen)
{
    setAvailableScreenArea(kWideScreen);
    const QSize room = windowContentsRoom();
    for (const Window& w : everyWindow(preview)) {
        QWidget* win = w.make();
        EXPECT_TRUE(within(least(win), room)) << w.name << " needs at least " << text(least(win)).toStdString();
        EXPECT_TRUE(within(opening(win), room)) << w.name << " opens at " << text(opening(win)).toStdString();
        EXPECT_EQ(fitScroll(win), nullptr) << w.name << " scrolls on a 1366x768 screen";
    }
}

TEST_F(WindowFitTest, OnA1024x768ScreenAWindowTooBigScrollsRatherThanCuts)
{
    setAvailableScreenArea(kNarrowScreen);
    const QSize room = windowContentsRoom();
    QStringList scrolled;
    for (const Window& w : everyWindow(preview)) {
        QWidget* win = w.make();
        EXPECT_TRUE(within(least(win), room)) << w.name << " needs at least " << text(least(win)).toStdString();
        EXPECT_TRUE(within(opening(win), room)) << w.name << " opens at " << text(opening(win)).toStdString();
        if (QScrollArea* scroll = fitScroll(win)) {
            scrolled << QString::fromLatin1(w.name);
            // Only a window whose contents need more than the screen scrolls.
            EXPECT_FALSE(within(least(scroll->widget()), room)) << w.name;
        }
    }
    // The book entry and the book lists are wider than 1024 pixels with everything they show.
    EXPECT_TRUE(scrolled.contains(QStringLiteral("frmKitapKayit"))) << scrolled.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(scrolled.contains(QStringLiteral("frmKitapLst"))) << scrolled.join(QLatin1Char(' ')).toStdString();
}

TEST_F(WindowFitTest, AScrolledWindowKeepsItsControlsAndShowsThemByScrolling)
{
    setAvailableScreenArea(kNarrowScreen);
    frmKitapKayit& w = form<frmKitapKayit>();
    QScrollArea* scroll = fitScroll(&w);
    ASSERT_NE(scroll, nullptr);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(within(w.size(), windowContentsRoom()));
    for (QWidget* control : {static_cast<QWidget*>(w.bar), static_cast<QWidget*>(w.txtBarkod),
                             static_cast<QWidget*>(w.Frame5), static_cast<QWidget*>(w.StatusBar1)}) {
        EXPECT_TRUE(scroll->widget()->isAncestorOf(control));
        EXPECT_TRUE(control->isVisible());
    }
    // What lies beyond the right edge is reached by scrolling.
    EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    scroll->ensureWidgetVisible(w.Frame5);
    const QPoint at = w.Frame5->mapTo(scroll->viewport(), QPoint(w.Frame5->width() - 1, 0));
    EXPECT_TRUE(scroll->viewport()->rect().contains(at));
}

// ---------------------------------------------------------------------------------
// Keys in sight, nothing drawn over another, the window on the screen

QString describe(const QWidget* w)
{
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    else if (const auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char(' ') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(30) + QLatin1Char('"');
    return name;
}

// The keys of the shown tool bars that are folded away behind a bar's extension arrow.
QStringList foldedKeys(const QWidget* win)
{
    QStringList folded;
    for (const QToolBar* bar : win->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QWidget* button = bar->widgetForAction(a);
            if (!button || !button->isVisible()) folded << a->text().trimmed();
        }
    }
    return folded;
}

// A plain container whose children the window places itself (a control's own parts,
// such as a grid's scroll bars or a tab widget's tab bar, are the control's business).
bool placesItsChildren(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    return w->isWindow() || m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w) ||
           w->objectName() == QLatin1String("fitScrollBody");
}

// Shown children drawn over one another. A panel laid over others on purpose (it pops up
// over a grid, as the book lists' class list does) may cover them, but it must be opaque,
// so nothing below shows through it.
QStringList drawnOver(const QWidget* win)
{
    QStringList found;
    QList<const QWidget*> parents{win};
    for (const QWidget* w : win->findChildren<QWidget*>()) parents << w;
    for (const QWidget* parent : parents) {
        // A picture with parts drawn on it (the splash, a sample label) is one control.
        if (!parent->isVisible() || !placesItsChildren(parent) || parent->property("canvas").toBool()) continue;
        QList<const QWidget*> kids;
        for (const QWidget* k : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (k->isVisible() && !k->isWindow() && !k->geometry().isEmpty()) kids << k;
        for (int i = 0; i < kids.size(); ++i) {
            for (int j = i + 1; j < kids.size(); ++j) {
                if (!kids[i]->geometry().intersects(kids[j]->geometry())) continue;
                const bool overlay = kids[i]->property("overlay").toBool() || kids[j]->property("overlay").toBool();
                const QWidget* panel = kids[i]->property("overlay").toBool() ? kids[i] : kids[j];
                if (overlay && panel->autoFillBackground()) continue;
                found << describe(kids[i]) + QStringLiteral(" / ") + describe(kids[j]);
            }
        }
    }
    return found;
}

// Checks a shown window: its keys in sight, nothing drawn over another, inside the screen.
void expectInSightAndOnScreen(QWidget* win, const std::string& name)
{
    QCoreApplication::processEvents();
    EXPECT_EQ(foldedKeys(win), QStringList()) << name << ": keys folded away";
    EXPECT_EQ(drawnOver(win), QStringList()) << name << ": drawn over another";
    const QRect area = availableScreenArea(win);
    const QRect outer = outerGeometry(win);
    EXPECT_TRUE(area.contains(outer)) << name << " lies at " << outer.x() << "," << outer.y() << " "
                                      << text(outer.size()).toStdString();
}

class WindowsInSightTest : public BookListFixture {
protected:
    void SetUp() override
    {
        BookListFixture::SetUp();
        setAvailableScreenArea(kWideScreen);
        isAdmin = true;
        permissions.fill(true);
    }
    void TearDown() override
    {
        preview.reset();
        LibraryTest::TearDown();
    }
    std::unique_ptr<frmRapor> preview;
};

TEST_F(WindowsInSightTest, EveryWindowShowsEveryKeyDrawsNothingOverAnotherAndStaysOnTheScreen)
{
    for (const Window& w : everyWindow(preview)) {
        QWidget* win = w.make();
        win->show();
        expectInSightAndOnScreen(win, w.name);
        win->hide();
    }
}

TEST_F(WindowsInSightTest, ListsInEveryKindAndTheirPanelsShowEveryKey)
{
    for (int kind = 0; kind <= 3; ++kind) {
        frmUyeliste& w = form<frmUyeliste>();
        w.ListNo = kind;
        w.show();
        expectInSightAndOnScreen(&w, "frmUyeliste kind " + std::to_string(kind));
        w.close();
    }
    frmKitapLst& books = form<frmKitapLst>();
    books.show();
    books.chkSinifSec->click(); // the class list over the grid
    expectInSightAndOnScreen(&books, "frmKitapLst with its class list");
}

// Each choice of the backup window lies whole inside the window at its full size, with
// nothing over it: a click on its caption reaches it and chooses it.
TEST_F(WindowsInSightTest, TheBackupWindowsChoicesAreWholeInSightAndAClickChoosesEach)
{
    frmYedek& w = form<frmYedek>();
    w.dbgeriyukle = false;
    w.Form_Load();
    w.show();
    QCoreApplication::processEvents();
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(w.yedscnk[0]), static_cast<QAbstractButton*>(w.yedscnk[1]),
                               static_cast<QAbstractButton*>(w.yedscnk[2]), static_cast<QAbstractButton*>(w.optSecenek[0]),
                               static_cast<QAbstractButton*>(w.optSecenek[1])}) {
        SCOPED_TRACE(b->text().toStdString());
        ASSERT_TRUE(b->isVisible());
        EXPECT_GE(b->height(), b->sizeHint().height()) << "cut at the bottom";
        EXPECT_GE(b->width(), b->sizeHint().width()) << "cut at the right";
        for (const QWidget* c = b; c != &w; c = c->parentWidget())
            EXPECT_TRUE(c->parentWidget()->rect().contains(c->geometry())) << describe(c).toStdString() << " sticks out";
        // The round mark and the end of the caption.
        const QPoint mark(6, b->height() / 2), captionEnd(std::min(b->sizeHint().width(), b->width()) - 4, b->height() / 2);
        for (const QPoint& at : {mark, captionEnd}) {
            const QWidget* hit = w.childAt(b->mapTo(&w, at));
            EXPECT_EQ(hit, b) << (hit ? describe(hit).toStdString() : std::string("nothing")) << " at the click";
        }
        QTest::mouseClick(b, Qt::LeftButton, {}, captionEnd);
        EXPECT_TRUE(b->isChecked());
    }
    EXPECT_TRUE(w.optSecenek[1]->isChecked());
    EXPECT_FALSE(w.optSecenek[0]->isChecked());
    expectInSightAndOnScreen(&w, "frmYedek");
}

TEST_F(WindowsInSightTest, TheMainWindowsBarcodeFrameLeavesTheQuickSearchInSight)
{
    frmMain& m = form<frmMain>();
    m.show();
    m.setBarcodeFrameVisible(true);
    ASSERT_TRUE(m.frameBarkod->isVisible());
    expectInSightAndOnScreen(&m, "frmMain with its barcode frame");
}

TEST_F(WindowsInSightTest, TheBlinkingNotFoundWarningMovesNothing)
{
    frmTopluUye& w = form<frmTopluUye>();
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClicks(w.txtKey, QStringLiteral("999"));
    QTest::keyClick(w.txtKey, Qt::Key_Return); // no such member: the warning blinks
    ASSERT_TRUE(w.Timer1->isActive());
    auto places = [&w] {
        QList<QRect> r;
        for (const QWidget* c : w.findChildren<QWidget*>()) r << c->geometry();
        return r;
    };
    QCoreApplication::processEvents();
    const QList<QRect> before = places();
    for (int blink = 0; blink < 3; ++blink) {
        const bool shown = w.lblUyari->isVisible();
        // The blink is the timer's own step: wait for it with a bound, however busy the machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.lblUyari->isVisible() != shown; }, 30000)) << "blink " << blink;
        EXPECT_EQ(places(), before) << "blink " << blink;
    }
    expectInSightAndOnScreen(&w, "frmTopluUye with its warning");
}

TEST_F(WindowsInSightTest, TheAccountsWindowOpensOnTheScreenAfterTheFirstAdministrator)
{
    frmUser& u = form<frmUser>();
    // The first administrator's window: the account frame alone.
    u.btnKapat = true;
    u.chkAdmin->setChecked(true);
    u.show();
    QCoreApplication::processEvents();
    expectInSightAndOnScreen(&u, "frmUser, first administrator");
    u.hide();
    // Later in the same session, both frames.
    u.btnKapat = false;
    u.show();
    expectInSightAndOnScreen(&u, "frmUser");
    ASSERT_FALSE(u.Frame2->isHidden());
}

// ---------------------------------------------------------------------------------
// Column widths

// The least width that shows a text whole in a cell, and a caption whole in the header.
int cellNeed(const QTableView* v, const QString& s)
{
    return v->fontMetrics().horizontalAdvance(s) + 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
}
int captionNeed(const QTableView* v, const QString& s)
{
    // The sections over the selected row are drawn in bold.
    const QHeaderView* h = v->horizontalHeader();
    QFont bold = h->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(s) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin);
}

// The shown columns whose caption, or whose cells in the named columns, are cut short.
QStringList cutColumns(const QTableView* v, const QStringList& wholeValues)
{
    QStringList cut;
    const QAbstractItemModel* m = v->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c) || v->columnWidth(c) == 0) continue;
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        if (captionNeed(v, caption) > v->columnWidth(c)) cut << caption;
        if (!wholeValues.contains(caption)) continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString value = m->index(r, c).data().toString();
            if (cellNeed(v, value) > v->columnWidth(c)) cut << caption + QLatin1Char('=') + value;
        }
    }
    return cut;
}

TEST_F(WindowFitTest, ADefaultColumnWidthIsTheWidestOfGuideCaptionAndTypicalValue)
{
    QTableView view;
    struct Case {
        int twips;
        QString caption, value;
    };
    for (const Case& c : {Case{3000, "Ad", ""}, Case{600, "Bulunduğu Dolap", ""}, Case{1500, "Barkod", typical::bookNumber},
                          Case{800, "Sıra No", typical::date}, Case{700, "Seç", typical::basketMark}}) {
        const int width = fitColumnWidth(&view, c.twips, c.caption, c.value);
        EXPECT_GE(width, c.twips / 15) << c.caption.toStdString();
        EXPECT_GE(width, captionNeed(&view, c.caption)) << c.caption.toStdString();
        EXPECT_GE(width, cellNeed(&view, c.value)) << c.caption.toStdString();
        // No wider than it must be.
        EXPECT_TRUE(width == c.twips / 15 || width < std::max(captionNeed(&view, c.caption), cellNeed(&view, c.value)) + 12)
            << c.caption.toStdString();
    }
    // A column without a width stays closed.
    EXPECT_EQ(fitColumnWidth(&view, 0, QStringLiteral("Yazarı"), QStringLiteral("x")), 0);
}

// The widths of the shown columns, the row numbers and the frame and scroll bar of a grid,
// against the grid's width.
int sideways(const QTableView* v)
{
    int total = 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!v->verticalHeader()->isHidden()) total += v->verticalHeader()->sizeHint().width();
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c)) total += v->columnWidth(c);
    return total - v->width();
}

class FinderWidthsTest : public FinderTest {};

TEST_F(FinderWidthsTest, AThousandTitlesFitTheFinderGridWithTheirNumbersWhole)
{
    // Four-digit row numbers take room at the grid's left.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                       "INSERT INTO kitap (barkod, adi) SELECT printf('%013d', i), 'Kitap ' || i FROM n"));
    frmAra& f = prepare(1, 0);
    ASSERT_EQ(f.adoAra->rowCount(), 1200);
    EXPECT_EQ(cutColumns(f.gridListe, {"Barkod numarası", "Seç"}), QStringList());
    EXPECT_LE(sideways(f.gridListe), 0) << "the list scrolls sideways";
}

class ListWidthsTest : public BookListFixture {};

TEST_F(ListWidthsTest, EveryBookListShowsItsCaptionsBookNumbersAndDatesWhole)
{
    const QStringList whole = {"Barkod", "ISBN", "Veriliş Tarihi", "Geleceği Tarih", "Geldiği Tarih", "Sıra No", "Üye No", "Sepet"};
    for (int kind = 0; kind <= 8; ++kind) {
        frmKitapLst& w = form<frmKitapLst>();
        w.ListNo = kind;
        w.show();
        w.cmbListtip->setCurrentIndex(kind);
        w.btnGoster_Click();
        EXPECT_GT(w.rowCount(), 0) << kind;
        EXPECT_EQ(cutColumns(w.gridListe, whole), QStringList()) << "kind " << kind;
        w.close();
    }
}

TEST_F(ListWidthsTest, ADraggedWidthStaysAsDraggedEvenWhenNarrowerThanTheCaption)
{
    frmKitapLst& w = form<frmKitapLst>();
    w.ListNo = 1;
    w.show();
    const int column = w.adoAra->columnOf(QStringLiteral("verilis"));
    w.gridListe->setColumnWidth(column, 30);
    w.cmbListtip->setCurrentIndex(0);
    w.cmbListtip->setCurrentIndex(1);
    EXPECT_EQ(w.gridListe->columnWidth(w.adoAra->columnOf(QStringLiteral("verilis"))), 30);
}

// True when a box shows its text whole (a line edit keeps 2 pixels free on each side).
bool showsWhole(const QLineEdit* box)
{
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return box->fontMetrics().horizontalAdvance(box->text()) + 2 * frame + 4 <= box->width();
}

// The bulk book window and the book label window show the numbers scanned into them whole
// on a 1366x768 screen: in their lists and, while one is being typed, in their number box.
TEST_F(ListWidthsTest, BulkAndLabelWindowsShowBookNumbersWhole)
{
    setAvailableScreenArea(kWideScreen);
    auto scan = [](const QString& text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    frmTopluKitap& bulk = form<frmTopluKitap>();
    bulk.Form_Load();
    bulk.show();
    QApplication::setActiveWindow(&bulk);
    for (const char* n : {"1", "2", "3"}) scan(QString::fromLatin1(n));
    EXPECT_EQ(bulk.dataRows(), 3);
    EXPECT_EQ(cutColumns(bulk.liste, {"Barkod"}), QStringList());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0000000000012"));
    EXPECT_EQ(bulk.txtKey->text(), QStringLiteral("0000000000012"));
    EXPECT_TRUE(showsWhole(bulk.txtKey)) << "the number box is " << bulk.txtKey->width() << " pixels wide";

    frmBarkodYap& labels = form<frmBarkodYap>();
    labels.Form_Load();
    labels.showReadyToScan();
    QApplication::setActiveWindow(&labels);
    for (const char* n : {"1", "2", "3"}) scan(QString::fromLatin1(n));
    EXPECT_EQ(labels.workList->rows(), 3);
    EXPECT_EQ(cutColumns(labels.liste, {"Barkod"}), QStringList());
}

TEST_F(ListWidthsTest, BookSearchShowsBookNumbersAndDueDatesWhole)
{
    frmKitapAra& w = form<frmKitapAra>();
    w.show();
    ASSERT_GT(w.rowCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cutColumns(w.gridListe, {"Barkod", "Sepet"}), QStringList());
    // Neither scrolling sideways nor cutting an author short beside free room.
    EXPECT_EQ(sideways(w.gridListe), 0);
    w.setCurrentRow(1); // a title with a copy out on loan
    w.gridListe_RowColChange();
    ASSERT_GT(w.adoKodlar->rowCount(), 0);
    EXPECT_EQ(cutColumns(w.gridDetay, {"Getirileceği Tarih"}), QStringList());
}

TEST_F(ListWidthsTest, BooksDuePanelShowsItsColumnsWholeUnderItsChooser)
{
    QWidget host;
    host.resize(961, 663);
    DueBooksPanel panel(&host);
    panel.grid();
    QTableWidget* liste = panel.liste;
    liste->setRowCount(1);
    liste->setItem(0, 1, new QTableWidgetItem(QStringLiteral("0000000000002")));
    liste->setItem(0, 9, new QTableWidgetItem(QStringLiteral("Geri Al")));
    // A chooser with the same items and font, measured afresh.
    QComboBox chooser;
    chooser.setFont(panel.cmbKolon->font());
    for (int i = 0; i < panel.cmbKolon->count(); ++i) chooser.addItem(panel.cmbKolon->itemText(i));
    for (int item = 0; item < panel.cmbKolon->count(); ++item) {
        panel.cmbKolon->setCurrentIndex(item);
        panel.cmbKolon_Click();
        EXPECT_EQ(cutColumns(liste, {"Barkod", "Geri Al"}), QStringList()) << item;
        const int chosen = 4 + item;
        const int left = liste->columnWidth(1) + liste->columnWidth(2) + liste->columnWidth(3);
        EXPECT_EQ(panel.cmbKolon->geometry(), QRect(left + 1, 0, liste->columnWidth(chosen) - 1, panel.cmbKolon->height()));
        EXPECT_GE(panel.cmbKolon->width() + 1, chooser.sizeHint().width()) << "the chooser cuts its items short";
        EXPECT_LE(sideways(liste), 0) << "the panel's grid scrolls sideways";
    }
}

} // namespace
} // namespace vk::test
