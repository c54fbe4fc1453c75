#include <QPushButton>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "labels/LabelFixture.h"
#include "shared/LiveSettings.h"
#include "main/frmAra.h"
#include "members/PhotoStore.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"
#include "shared/ResultModel.h"
#include "shared/WindowServices.h"
#include "shared/Session.h"
#include "support/PrintedPdf.h"
#include "support/ShownMessageBoxes.h"
#include "support/XlsxReadBack.h"
#include <QPrinter>

using namespace vk;
using namespace vk::test;

namespace {
class CardWindow : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        connectCardWindows();
        // Cards are scanned by the member-number rule: their codes read back under this option.
        liveSettings().chkBarkodUye = true;
    }
    void TearDown() override
    {
        frmAra::setModalRunner(nullptr);
        LabelTest::TearDown();
    }
    frmUyeKimlik& cards()
    {
        frmUyeKimlik& w = form<frmUyeKimlik>();
        if (!m_loaded) w.Form_Load();
        m_loaded = true;
        return w;
    }
    static void type(frmUyeKimlik& w, const QString& number, const char* copies = "1")
    {
        w.txtMiktar->setText(QString::fromLatin1(copies));
        w.txtBarkod->setText(number);
        w.btnEkle_Click();
    }
    static bool blinking(const frmUyeKimlik& w) { return w.Timer1->isActive(); }
    static void tick(frmUyeKimlik& w) { QMetaObject::invokeMethod(w.Timer1, "timeout"); }

private:
    bool m_loaded = false;
};
} // namespace

TEST_F(CardWindow, MainCommandOpensTheWindowWithAnEmptyList)
{
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUyeKimlik"), WindowMode::Beside)));
    frmUyeKimlik& w = form<frmUyeKimlik>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Üye Kimlik Kartı Basımı"));
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 0 Adet Kimlik Kartı 1 sayfada yazdırılacak"));
    EXPECT_EQ(w.cmbSablon->currentText(), QStringLiteral("Mavi"));
    EXPECT_EQ(w.lblOnYuz->text(), QStringLiteral("KÜTÜPHANE KİMLİK KARTI"));
    EXPECT_FALSE(w.txtArkaYazi->isEnabled());
    w.close();
}

// A number that no member has adds no row: the number stays in the box and the
// warning blinks until the next add that completes.
TEST_F(CardWindow, UnknownNumberBlinksAndAddsNothing)
{
    addMember(QStringLiteral("42"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    frmUyeKimlik& w = cards();

    type(w, QStringLiteral("77"));
    EXPECT_EQ(w.workList->rows(), 0);
    EXPECT_EQ(w.baskimiktar, 0);
    EXPECT_EQ(w.txtBarkod->text(), QStringLiteral("77"));
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_TRUE(blinking(w));
    EXPECT_TRUE(w.lblUyari->isHidden());
    tick(w);
    EXPECT_FALSE(w.lblUyari->isHidden());
    tick(w);
    EXPECT_TRUE(w.lblUyari->isHidden());
    tick(w);

    // The corrected number is found: the blinking stops and the row holds the stored number.
    type(w, QStringLiteral("42"), "2");
    EXPECT_FALSE(blinking(w));
    EXPECT_TRUE(w.lblUyari->isHidden());
    ASSERT_EQ(w.workList->rows(), 1);
    // The number as the member window shows it under the option: his card's code.
    EXPECT_EQ(w.workList->cell(0, 1), QStringLiteral("0000000000420"));
    EXPECT_EQ(w.workList->cell(0, 6), QStringLiteral("42"));
    EXPECT_EQ(w.workList->cell(0, 5), QStringLiteral("2"));
    EXPECT_EQ(w.baskimiktar, 2);

    // A quick range over 41 to 43 adds only the member's copies; the last number is
    // missing, so the warning blinks again.
    dialogs.expectInput(QStringLiteral("41"));
    dialogs.expectInput(QStringLiteral("43"));
    w.Form_KeyDown(Qt::Key_F10, Qt::NoModifier);
    EXPECT_EQ(w.workList->rows(), 1);
    EXPECT_EQ(w.baskimiktar, 4); // two more copies of member 42
    EXPECT_TRUE(blinking(w));

    // A blank card stops it as well and carries dashes in every member column.
    w.chkBos->setChecked(true);
    type(w, QString());
    EXPECT_FALSE(blinking(w));
    ASSERT_EQ(w.workList->rows(), 2);
    for (int c : {1, 2, 3, 4, 6}) EXPECT_EQ(w.workList->cell(1, c), QStringLiteral("-------")) << c;
    EXPECT_EQ(w.workList->row(1).id, 0);
}

// Keys as the librarian sends them, to whatever has the focus. Del removes the row under
// the list's cursor at once, without a question, and the other rows stay in their order:
// from the empty number box (the cursor is on the row just added), from any cell of the
// list and by the button; a box that holds text keeps Del for editing it. Space and
// Backspace do nothing in the card list. Enter in the number box adds, also after a
// refusal's box took the window's activation and gave it up.
TEST_F(CardWindow, DelRemovesTheRowUnderTheCursorAndNothingElse)
{
    addMember(QStringLiteral("7"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("8"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-A"));
    addMember(QStringLiteral("9"), QStringLiteral("Ece"), QStringLiteral("Ak"), QStringLiteral("9-A"));
    addMember(QStringLiteral("10"), QStringLiteral("Efe"), QStringLiteral("Er"), QStringLiteral("9-A"));
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUyeKimlik"), WindowMode::Beside)));
    frmUyeKimlik& w = form<frmUyeKimlik>();
    EXPECT_EQ(w.btnCikar->text(), QStringLiteral("Seçileni Listeden Çıkar[DEL]"));
    QApplication::setActiveWindow(&w);
    sendKeys(w, QStringLiteral("7\n8\n9\n10\n"));
    ASSERT_EQ(w.workList->rows(), 4);
    auto names = [&w] {
        QStringList n;
        for (int r = 0; r < w.workList->rows(); ++r) n << w.workList->cell(r, 2);
        return n;
    };

    // In the empty number box: the row just added goes, and no box asks (one would fail the test).
    sendKeys(w, QStringLiteral("\x7f"));
    EXPECT_EQ(names(), QStringList({"Ali", "Can", "Ece"}));
    EXPECT_EQ(w.baskimiktar, 3);

    // A number being typed is edited by Del, and the list keeps its rows.
    sendKeys(w, QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    sendKeys(w, QStringLiteral("\x7f"));
    EXPECT_EQ(w.txtBarkod->text(), QStringLiteral("2"));
    EXPECT_EQ(w.workList->rows(), 3);
    sendKeys(w, QStringLiteral("\x7f"));
    EXPECT_EQ(w.txtBarkod->text(), QString());
    EXPECT_EQ(w.workList->rows(), 3);

    // In the list: the cursor on Ali's unmarked row, on its "Sil" cell; Space and Backspace
    // change nothing, Del takes Ali's row alone and the total keeps the marked rows' copies.
    const QRect mark = w.liste->visualRect(w.workList->index(0, w.workList->layout().markColumn));
    QTest::mouseClick(w.liste->viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
    ASSERT_EQ(QApplication::focusWidget(), w.liste);
    ASSERT_FALSE(w.workList->row(0).marked);
    QTest::keyClick(w.liste, Qt::Key_End);
    ASSERT_EQ(w.liste->currentIndex().column(), w.workList->layout().removeColumn);
    ASSERT_EQ(w.liste->currentIndex().row(), 0);
    QTest::keyClick(w.liste, Qt::Key_Space);
    QTest::keyClick(w.liste, Qt::Key_Backspace);
    EXPECT_EQ(names(), QStringList({"Ali", "Can", "Ece"}));
    EXPECT_FALSE(w.workList->row(0).marked);
    EXPECT_EQ(w.baskimiktar, 2);
    sendKeys(w, QStringLiteral("\x7f"));
    EXPECT_EQ(names(), QStringList({"Can", "Ece"}));
    EXPECT_EQ(w.baskimiktar, 2);
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 2 Adet Kimlik Kartı 1 sayfada yazdırılacak"));

    // The cursor is on the row that took Ali's place: the button takes Can's.
    EXPECT_EQ(w.liste->currentIndex().row(), 0);
    QTest::mouseClick(w.btnCikar, Qt::LeftButton);
    EXPECT_EQ(names(), QStringList({"Ece"}));
    EXPECT_EQ(w.baskimiktar, 1);
    EXPECT_TRUE(dialogs.messages().empty());

    // After a refusal whose box took the window's activation and gave it up, the next scan
    // and its Enter list the member.
    const ShownMessageBoxes boxes;
    QTest::mouseClick(w.txtBarkod, Qt::LeftButton);
    dialogs.expectMessage(MsgResult::Ok);
    sendKeys(w, QStringLiteral("\n"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen üye numarasını giriniz"));
    sendKeys(w, QStringLiteral("7\n"));
    EXPECT_EQ(names(), QStringList({"Ece", "Ali"}));
    w.close();
}

// A double click on a row's name, surname or class asks for that row's copies; only an
// answer of at least one card is taken. 0, a negative number, letters, an empty answer and
// Cancel change nothing; more than the list can print is refused with a box.
TEST_F(CardWindow, ADoubleClickAsksForTheCopiesOfTheRow)
{
    addMember(QStringLiteral("7"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("8"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-A"));
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUyeKimlik"), WindowMode::Beside)));
    frmUyeKimlik& w = form<frmUyeKimlik>();
    QApplication::setActiveWindow(&w);
    sendKeys(w, QStringLiteral("7\n8\n"));
    ASSERT_EQ(w.workList->rows(), 2);
    const int copies = w.workList->layout().copiesColumn;
    auto doubleClick = [&w](int row, int column) {
        // As the window system sends a double click: a click, then the second press.
        const QPoint at = w.liste->visualRect(w.workList->index(row, column)).center();
        QTest::mouseClick(w.liste->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(w.liste->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };

    struct Case {
        const char* why;
        int column;
        std::optional<QString> answer;
        const char* copiesAfter;
        int totalAfter;
        bool refused;
    } cases[] = {
        {"three on the name", 2, QStringLiteral("3"), "3", 4, false},
        {"zero", 3, QStringLiteral("0"), "3", 4, false},
        {"below zero", 4, QStringLiteral("-2"), "3", 4, false},
        {"letters", 5, QStringLiteral("abc"), "3", 4, false},
        {"empty", 2, QString(), "3", 4, false},
        {"cancel", 2, std::nullopt, "3", 4, false},
        {"over 999", 2, QStringLiteral("1000"), "3", 4, true},
        {"five with blanks on the copies", 5, QStringLiteral(" 5 "), "5", 6, false},
        {"two and a half counts two", 3, QStringLiteral("2,5"), "2", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const size_t boxes = dialogs.messages().size();
        dialogs.expectInput(c.answer);
        if (c.refused) dialogs.expectMessage(MsgResult::Ok);
        doubleClick(0, c.column);
        ASSERT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(dialogs.inputPrompts().last(), QStringLiteral("Yeni Miktarı Giriniz"));
        EXPECT_EQ(dialogs.messages().size(), boxes + (c.refused ? 1 : 0));
        EXPECT_EQ(w.workList->cell(0, copies), QString::fromLatin1(c.copiesAfter));
        EXPECT_EQ(w.workList->cell(0, 2), QStringLiteral("Ali")); // the name is never edited
        EXPECT_EQ(w.baskimiktar, c.totalAfter);
    }

    // The number column asks nothing (a box would fail the test); an unmarked row's copies
    // change without touching the total.
    const int asked = int(dialogs.inputPrompts().size());
    doubleClick(1, 1);
    EXPECT_EQ(dialogs.inputPrompts().size(), asked);
    w.liste_MouseDown(1, w.workList->layout().markColumn);
    ASSERT_EQ(w.baskimiktar, 2);
    dialogs.expectInput(QStringLiteral("4"));
    doubleClick(1, 2);
    EXPECT_EQ(w.workList->cell(1, copies), QStringLiteral("4"));
    EXPECT_EQ(w.baskimiktar, 2);
    w.liste_MouseDown(1, w.workList->layout().markColumn);
    EXPECT_EQ(w.baskimiktar, 6);
    w.close();
}

// The not-found warning blinks in a place of its own: the list and the lines around it stay
// where they are while it shows and hides.
TEST_F(CardWindow, TheWarningBlinksWithoutMovingTheList)
{
    addMember(QStringLiteral("7"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUyeKimlik"), WindowMode::Beside)));
    frmUyeKimlik& w = form<frmUyeKimlik>();
    QApplication::setActiveWindow(&w);
    sendKeys(w, QStringLiteral("7\n77\n"));
    ASSERT_TRUE(blinking(w));
    auto places = [&w] {
        for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList r;
        for (QWidget* c : std::initializer_list<QWidget*>{w.liste, w.btnCikar, w.lblInfo, w.txtBarkod}) {
            const QPoint at = c->mapTo(&w, QPoint(0, 0));
            r << QStringLiteral("%1 at %2,%3 size %4x%5").arg(c->objectName()).arg(at.x()).arg(at.y()).arg(c->width()).arg(c->height());
        }
        return r;
    };
    const QStringList before = places();
    for (bool shown : {true, false, true}) {
        tick(w);
        ASSERT_EQ(w.lblUyari->isVisible(), shown);
        EXPECT_EQ(places(), before) << (shown ? "shown" : "hidden");
    }
    // It has a place of its own, clear of the list and of the page information.
    auto rect = [&w](QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
    EXPECT_GT(w.lblUyari->width(), 0);
    EXPECT_GT(w.lblUyari->height(), 0);
    EXPECT_FALSE(rect(w.lblUyari).intersects(rect(w.liste)));
    EXPECT_FALSE(rect(w.lblUyari).intersects(rect(w.lblInfo)));
    w.close();
}

TEST_F(CardWindow, FinderBasketAndClassRoadsFillTheCardList)
{
    const qint64 ali = addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("13"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-A"), true);
    frmUyeKimlik& w = cards();

    frmAra::setModalRunner([ali](frmAra& f) {
        EXPECT_EQ(f.frmtipAlt, 8);
        for (int r = 0; r < f.listCount(); ++r)
            if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == ali) f.gridListe->setCurrentIndex(f.adoAra->index(r, 0));
        f.btnTamam_Click();
    });
    w.Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
    ASSERT_EQ(w.workList->rows(), 1);
    EXPECT_EQ(w.workList->cell(0, 6), QStringLiteral("12"));

    frmAra::setModalRunner([](frmAra& f) { f.btnSepetYolla_Click(); });
    dialogs.expectMessage(MsgResult::Yes); // "Sepeti Yolla"
    w.bar_ButtonClick(QStringLiteral("sepet"));
    ASSERT_EQ(w.workList->rows(), 2);
    EXPECT_EQ(w.workList->cell(1, 2), QStringLiteral("Can"));

    w.Form_KeyDown(Qt::Key_S, Qt::ControlModifier);
    w.cmbSinif->setEditText(QStringLiteral("9-A"));
    dialogs.expectMessage(MsgResult::Yes);
    w.btnEkle_Click();
    EXPECT_EQ(w.workList->rows(), 2); // both already listed: their copies grow
    EXPECT_EQ(w.baskimiktar, 4);
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 4 Adet Kimlik Kartı 1 sayfada yazdırılacak"));
}

// The cards the preview prints come from the marked rows, each copy once, with the
// member's barcode, stored number and photo.
TEST_F(CardWindow, PreviewPrintsTheMarkedMembersCards)
{
    const qint64 ali = addMember(QStringLiteral("42"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("1234"), QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("10-B"));
    addMember(QStringLiteral("7"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("8-C"));
    QImage photo(120, 160, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    ASSERT_TRUE(PhotoStore::write(ali, photo));
    frmUyeKimlik& w = cards();

    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Mevcut Değil."));
    EXPECT_TRUE(recordedReports().empty());

    type(w, QStringLiteral("42"));
    type(w, QStringLiteral("1234"), "2");
    type(w, QStringLiteral("7"));
    w.liste_MouseDown(2, w.workList->layout().markColumn); // leave member 7 out
    w.chkBarkod->setChecked(true);
    w.chkUyeFoto->setChecked(true);
    w.chkArkaplan->setChecked(true);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest& r = recordedReports().back();
    EXPECT_EQ(r.kind, QStringLiteral("KimlikKartOnizle"));
    auto sheet = std::dynamic_pointer_cast<const CardSheet>(r.pages);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->pageCount(), 1);
    const std::vector<CardSlot> slots = sheet->slotsOf(0);
    ASSERT_EQ(slots.size(), 3u);
    const QImage page = renderPage(*sheet, 0);
    const char* numbers[] = {"42", "1234", "1234"};
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(memberCardNumber(decodeArea(page, slots[i].barcode), true).value_or(QString()),
                  QString::fromLatin1(numbers[i])) << i;
        EXPECT_EQ(slots[i].card.texts[2], QString::fromLatin1(numbers[i]));
    }
    EXPECT_FALSE(slots[0].card.photo.isNull());
    EXPECT_TRUE(slots[1].card.photo.isNull());

    // Nothing marked: refused with a message, nothing opens.
    w.toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir"));
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Seçiminizde yazdırılacak kimlik kartı yok"));
    EXPECT_EQ(recordedReports().size(), 1u);

    // The design sample is one page whatever the list holds, from Ctrl+M and its button
    // alike; F9 is the print preview of the list, as its button "Baskı Önizleme[F9]".
    w.toolKitapTurIsaret_ButtonClick(QStringLiteral("tumu"));
    type(w, QStringLiteral("7"), "20");
    EXPECT_GT(w.pageCount, 1);
    w.Form_KeyDown(Qt::Key_M, Qt::ControlModifier);
    w.btnOnizleme->click();
    ASSERT_EQ(recordedReports().size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(recordedReports()[i].kind, QStringLiteral("KimlikAyarOnizle"));
        EXPECT_EQ(recordedReports()[i].pages->pageCount(), 1);
    }
    w.Form_KeyDown(Qt::Key_F9, Qt::NoModifier);
    ASSERT_EQ(recordedReports().size(), 4u);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("KimlikKartOnizle"));
}

TEST_F(CardWindow, CardPagesAndTheSamplePrintOnTheCardPaperWhateverTheDialogFallsBackTo)
{
    permissions[8] = true;
    addMember(QStringLiteral("42"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    frmUyeKimlik& w = cards();
    type(w, QStringLiteral("42"), "7"); // front and back: 2 pages
    w.bar_ButtonClick(QStringLiteral("barkod"));
    w.Form_KeyDown(Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 2u);
    // 12096 × 15552 twips, portrait; the sample prints once.
    const int expectedPages[] = {2, 1};
    for (int i = 0; i < 2; ++i) {
        const QString path = root() + QStringLiteral("/kart%1.pdf").arg(i);
        printThroughPreview(recordedReports()[size_t(i)], dialogs, path,
                            [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); });
        const QList<QSizeF> sizes = pdfPageSizesMm(path);
        EXPECT_EQ(sizes.size(), expectedPages[i]);
        for (const QSizeF& mm : sizes) {
            EXPECT_NEAR(mm.width(), 12096 * 25.4 / 1440, 0.3);
            EXPECT_NEAR(mm.height(), 15552 * 25.4 / 1440, 0.3);
        }
    }
}

TEST_F(CardWindow, LayoutOptionAndSavedDesign)
{
    addMember(QStringLiteral("42"), QStringLiteral("Ali"), QStringLiteral("Veli"));
    frmUyeKimlik& w = cards();
    type(w, QStringLiteral("42"), "13");
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 13 Adet Kimlik Kartı 3 sayfada yazdırılacak"));
    w.chkBarkod->setChecked(true);
    w.chkArkaYuz->setChecked(true);
    EXPECT_EQ(w.pageCount, 2);
    EXPECT_EQ(w.pageWidthTwips, 12096);
    EXPECT_EQ(w.pageHeightTwips, 15552);
    EXPECT_FALSE(w.chkBarkod->isEnabled());
    EXPECT_TRUE(w.chkBarkod->isChecked());
    EXPECT_EQ(w.chkBarkod->text(), QStringLiteral("Arka Yüze Üye Barkodu Yazdır(Sadece Ön Yüz İşaretini kaldırınız)"));

    w.cmbSablon->setCurrentIndex(3);
    w.txtOnBaslik->setPlainText(QStringLiteral("Velmora Lisesi"));
    EXPECT_EQ(w.lblOnYuz->text(), QStringLiteral("Velmora Lisesi"));
    w.chkTalimat->setChecked(true);
    w.txtArkaYazi->setPlainText(QStringLiteral("Kaybederseniz bildiriniz"));
    w.chkTalimat->setChecked(false); // the text stays and is saved
    w.Form_KeyDown(Qt::Key_F2, Qt::NoModifier);

    w.chkArkaYuz->setChecked(false);
    w.cmbSablon->setCurrentIndex(0);
    w.Form_Load();
    EXPECT_EQ(w.cmbSablon->currentText(), QStringLiteral("Menekşe"));
    EXPECT_TRUE(w.chkArkaYuz->isChecked());
    EXPECT_FALSE(w.chkBarkod->isEnabled());
    EXPECT_EQ(w.lblOnYuz->text().trimmed(), QStringLiteral("Velmora Lisesi"));
    EXPECT_FALSE(w.txtArkaYazi->isEnabled());
    EXPECT_EQ(w.txtArkaYazi->toPlainText().trimmed(), QStringLiteral("Kaybederseniz bildiriniz"));
    EXPECT_EQ(w.workList->rows(), 0);
}

TEST_F(CardWindow, ExportsTheCardList)
{
    addMember(QStringLiteral("1234"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("5"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-B"));
    frmUyeKimlik& w = cards();
    type(w, QStringLiteral("1234"));
    type(w, QStringLiteral("5"));
    w.liste_MouseDown(0, 7); // the mark column follows the hidden number column
    EXPECT_FALSE(w.workList->row(0).marked);

    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const XlsxSheet all = readXlsx(shell.files.last());
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.row(1, 4), QStringList({"Üye Numarası", "Üye Adı", "Üye Soyadı", "Sınıf "}));
    EXPECT_EQ(all.row(2, 4), QStringList({"2000000012346", "Ali", "Veli", "9-A"}));
    EXPECT_EQ(all.lastRow, 3);

    w.excelMenu_Click(QStringLiteral("sepet"));
    ASSERT_EQ(shell.files.size(), 2);
    const XlsxSheet marked = readXlsx(shell.files.last());
    EXPECT_EQ(marked.lastRow, 2);
    EXPECT_EQ(marked.row(2, 2), QStringList({"2000000000053", "Can"}));
}

// The card of "12" carries the code of 12; the card of "12-A" carries no code (its
// digits would read as 12), only its number, on the card, its back and the export.
TEST_F(CardWindow, ACardsBarcodeReadsBackOnlyToItsOwnMember)
{
    addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("12-A"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-A"));
    frmUyeKimlik& w = cards();
    type(w, QStringLiteral("12"));
    type(w, QStringLiteral("12-A"));
    w.chkBarkod->setChecked(true);
    w.chkArkaplan->setChecked(true);
    dialogs.expectMessage(MsgResult::Ok); // the print run says that one card carries its number as text
    w.bar_ButtonClick(QStringLiteral("barkod"));
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("1 kartta barkod yerine numara")));
    ASSERT_EQ(recordedReports().size(), 1u);
    auto sheet = std::dynamic_pointer_cast<const CardSheet>(recordedReports().back().pages);
    ASSERT_TRUE(sheet);
    const std::vector<CardSlot> slots = sheet->slotsOf(0);
    ASSERT_EQ(slots.size(), 2u);
    const QImage page = renderPage(*sheet, 0);
    EXPECT_EQ(decodeArea(page, slots[0].barcode), QStringLiteral("2000000000121"));
    EXPECT_EQ(decodeArea(page, slots[1].barcode), QString());
    EXPECT_EQ(slots[1].card.texts[2], QStringLiteral("12-A"));
    int dark = 0; // the number is printed in the code's place
    const double k = 300.0 / 1440.0;
    const QRect b = slots[1].barcode;
    for (int y = int(b.top() * k); y < int(b.bottom() * k); ++y)
        for (int x = int(b.left() * k); x < int(b.right() * k); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);

    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const XlsxSheet x = readXlsx(shell.files.last());
    EXPECT_EQ(x.row(2, 2), QStringList({"2000000000121", "Ali"}));
    EXPECT_EQ(x.row(3, 2), QStringList({"12-A", "Can"}));

    // Without the print and export permission nothing is written.
    permissions[8] = false;
    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    w.excelMenu_Click(QStringLiteral("sepet"));
    EXPECT_EQ(shell.files.size(), 1);
}

// The Excel key of the two label windows and the card window is there only for those who
// may export: without permission 8 it is hidden and F7 writes nothing; with it, F7 exports.
TEST_F(CardWindow, TheExcelKeyShowsOnlyWithTheExportPermission)
{
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    struct Window {
        const char* name;
        LabelWindow& (*get)();
        const char* number;
    } windows[] = {
        {"frmBarkodYap", [] () -> LabelWindow& { return form<frmBarkodYap>(); }, "7"},
        {"frmBarkodUye", [] () -> LabelWindow& { return form<frmBarkodUye>(); }, "12"},
        {"frmUyeKimlik", [] () -> LabelWindow& { return form<frmUyeKimlik>(); }, "12"},
    };
    for (bool mayExport : {false, true}) {
        for (const Window& win : windows) {
            SCOPED_TRACE(std::string(win.name) + (mayExport ? " with" : " without"));
            permissions[8] = mayExport;
            shell.files.clear();
            ASSERT_TRUE(windowServices().open(WindowRequest(QString::fromLatin1(win.name), WindowMode::Beside)));
            LabelWindow& w = win.get();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            EXPECT_EQ(w.excelButton->isVisible(), mayExport);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(win.number));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); // "Listeye Ekle"
            ASSERT_EQ(w.workList->rows(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
            EXPECT_EQ(shell.files.size(), mayExport ? 1 : 0);
            w.close();
        }
    }
}

// A number that names no member stays in the box, chosen whole: the next number typed or
// scanned takes its place ("77" not found, then "7" lists Can (7), never member 777), and a
// card with a wrong check digit is refused for that reason, as member entry refuses it.
TEST_F(CardWindow, TheNumberAfterOneNotFoundTakesItsPlace)
{
    addMember(QStringLiteral("7"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("9-A"));
    addMember(QStringLiteral("777"), QStringLiteral("Ece"), QStringLiteral("Ak"), QStringLiteral("9-B"));
    liveSettings().chkBarkodUye = false;
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUyeKimlik"), WindowMode::Beside)));
    frmUyeKimlik& w = form<frmUyeKimlik>();
    QApplication::setActiveWindow(&w);
    sendKeys(w, QStringLiteral("77\n"));
    EXPECT_EQ(w.workList->rows(), 0);
    EXPECT_TRUE(blinking(w));
    sendKeys(w, QStringLiteral("7\n"));
    ASSERT_EQ(w.workList->rows(), 1);
    EXPECT_EQ(w.workList->cell(0, 6), QStringLiteral("7"));

    liveSettings().chkBarkodUye = true;
    dialogs.expectMessage(MsgResult::Ok);
    sendKeys(w, QStringLiteral("0000000007779\n")); // member 777's card with a wrong last digit
    EXPECT_EQ(dialogs.lastMessage().text, memberNumberToStore(QStringLiteral("0000000007779"), true).reason);
    sendKeys(w, QStringLiteral("0000000000079\n")); // Can's card: already listed, one more copy
    EXPECT_EQ(w.workList->rows(), 1);
    EXPECT_EQ(w.workList->cell(0, 5), QStringLiteral("2"));
    w.close();
}
