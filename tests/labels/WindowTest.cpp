/*
 * Exercises the book and member label windows through the fixture, from building the work list to
 * previewing, saving settings and exporting. Some tests call the windows' handlers directly;
 * others open the window through windowServices() and send real key events, so focus and
 * activation count too. Answers to input and message boxes are queued in dialogs before the step
 * that raises them, and the texts are read back afterwards. Results are then checked in the work
 * list, the running total baskimiktar, the recorded reports, the registry or the exported
 * workbook.
 */
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include "labels/LabelFixture.h"
#include "shared/LiveSettings.h"
#include "shared/Stores.h"
#include "shared/WindowServices.h"
#include "support/ShownMessageBoxes.h"
#include "support/XlsxReadBack.h"

using namespace vk;
using namespace vk::test;

namespace {
// Three rows: a title with 2 copies, a blank label, a number no title carries.
void fill(frmBarkodYap& w)
{
    // With chkMiktar off, the copies come from txtMiktar; left on, a registered book would bring
    // its own number of copies and the totals expected by the tests would change.
    w.chkMiktar->setChecked(false);
    for (auto [code, copies, blank] : {std::tuple{"7", "2", false}, std::tuple{"", "1", true}, std::tuple{"8", "3", false}}) {
        // The blank flag, the copies and the number must all be in place before btnEkle_Click,
        // which reads them for the row it adds.
        w.chkBos->setChecked(blank);
        w.txtMiktar->setText(QString::fromLatin1(copies));
        w.txtBarkod->setText(QString::fromLatin1(code));
        w.btnEkle_Click();
    }
    // Callers rely on chkBos ending unchecked: the preview test toggles it once with Ctrl+B and
    // expects it checked.
    w.chkBos->setChecked(false);
}
} // namespace

TEST_F(LabelTest, WorkListMarksRemovalsEditsAndMoves)
{
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    frmBarkodYap& w = books();
    fill(w);
    WorkList& l = *w.workList;
    const int mark = l.layout().markColumn;
    // New rows start out marked, and the total sums the copies of marked rows: 2 + 1 + 3 = 6.
    EXPECT_EQ(w.baskimiktar, 6);

    // A click in the mark column toggles the row. Row 0 carries 2 copies, so the total drops from
    // 6 to 4.
    w.liste_MouseDown(0, mark);
    EXPECT_EQ(w.baskimiktar, 4);
    w.liste->setCurrentIndex(l.index(0, 2));
    w.liste_KeyDown(Qt::Key_Space); // toggled back by the keyboard
    EXPECT_EQ(w.baskimiktar, 6);
    w.toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir"));
    EXPECT_EQ(w.baskimiktar, 0);
    // Row 2 is marked again before everything is marked, which shows that "tumu" sets marks rather
    // than toggling them, and counts no row twice: the total is 6, not 3 or 9.
    w.liste_MouseDown(2, mark);
    w.toolKitapTurIsaret_ButtonClick(QStringLiteral("tumu"));
    EXPECT_EQ(w.baskimiktar, 6);

    // Copies edits take whole numbers from 0 to 999 only.
    for (const char* bad : {"2,5", "-1", "1000", "iki"}) {
        // Each bad entry uses two queued answers in order, the typed text and then the OK to the
        // range message. The row keeps its old copies, so the total is still 6 after the loop.
        dialogs.expectInput(QString::fromLatin1(bad));
        dialogs.expectMessage(MsgResult::Ok);
        w.liste_DblClick(0, l.layout().copiesColumn);
        EXPECT_EQ(dialogs.lastMessage().text, copiesRangeText());
    }
    EXPECT_EQ(w.baskimiktar, 6);
    // Spaces around the entry are dropped. Row 0 goes from 2 to 5 copies, which makes the total 5
    // + 1 + 3 = 9.
    dialogs.expectInput(QStringLiteral(" 5 "));
    w.liste_DblClick(0, l.layout().copiesColumn);
    EXPECT_EQ(w.baskimiktar, 9);
    dialogs.expectInput(QStringLiteral(" Can Yayınları "));
    w.liste_DblClick(2, 7);
    EXPECT_EQ(dialogs.inputPrompts().last(), QStringLiteral("Yeni Yayınevi Düzenle"));
    EXPECT_EQ(l.cell(2, 7), QStringLiteral("Can Yayınları"));
    w.liste_DblClick(0, 1); // the number is not edited: no box

    // Moving keeps the total; the first row does not move up.
    w.liste->setCurrentIndex(l.index(0, 1));
    w.Form_KeyDown(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(l.row(0).id, 1);
    w.Form_KeyDown(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(l.row(1).id, 1);
    // The selection travels with the moved row, so pressing the key again would move the same row
    // and not the one that took its place.
    EXPECT_EQ(w.liste->currentIndex().row(), 1);
    EXPECT_EQ(w.baskimiktar, 9);

    // Removing the marked rows after the question keeps the unmarked ones in order.
    w.liste_MouseDown(1, mark);
    dialogs.expectMessage(MsgResult::No);
    w.btnCikar_Click();
    EXPECT_EQ(l.rows(), 3);
    dialogs.expectMessage(MsgResult::Yes);
    w.btnCikar_Click();
    EXPECT_EQ(l.rows(), 1);
    EXPECT_EQ(l.row(0).id, 1);
    EXPECT_EQ(w.baskimiktar, 0);
    // A click in the remove column deletes its row even though the row is unmarked, and no answer
    // to a question is queued for it.
    w.liste_MouseDown(0, l.layout().removeColumn);
    EXPECT_EQ(l.rows(), 0);
}

TEST_F(LabelTest, PreviewRefusalsKeysAndClosing)
{
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    bool mainShown = false;
    windowServices().setMainWindowShower([&] { mainShown = true; });
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmBarkodYap"), WindowMode::Beside)));
    frmBarkodYap& w = form<frmBarkodYap>();
    EXPECT_TRUE(w.isVisible());

    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Mevcut Değil."));
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F9, Qt::NoModifier); // F9 is the button "Baskı Önizleme[F9]"
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Mevcut Değil."));
    // The sample goes out as a report of one page while the list is still empty, so the count of 1
    // becomes the baseline for the refusal below.
    w.Form_KeyDown(Qt::Key_M, Qt::ControlModifier); // the sample sheet needs no list
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("barkodOnizle"));
    EXPECT_EQ(recordedReports().back().pages->pageCount(), 1);

    fill(w);
    // The list now has rows but none is marked, which gives a different refusal from the empty
    // list, and no further report is recorded.
    w.toolKitapTurIsaret_ButtonClick(QStringLiteral("kaldir"));
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("barkod"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Seçiminizde yazdırılacak barkod yok"));
    EXPECT_EQ(recordedReports().size(), 1u);

    // No to the clearing question leaves the list.
    dialogs.expectMessage(MsgResult::No);
    w.Form_KeyDown(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(w.workList->rows(), 3);
    w.Form_KeyDown(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(w.chkBos->isChecked());
    w.Form_KeyDown(Qt::Key_F2, Qt::ShiftModifier); // combinations do nothing

    // Keys other than Esc do nothing while a run shows its progress; Esc stops it.
    w.frameBar->show();
    // Ctrl+B would uncheck the box if it got through, so the box staying checked shows that the
    // key was ignored.
    w.Form_KeyDown(Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(w.chkBos->isChecked());
    w.Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(w.isVisible());
    // While frameBar is visible, Esc goes to the run and leaves the window open. It has to be
    // hidden again for the next Esc to close the window and bring back the main one.
    w.frameBar->hide();

    w.Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(mainShown);
    // The callback refers to the local mainShown, so it must be replaced before that variable goes
    // out of scope.
    windowServices().setMainWindowShower({});
}

TEST_F(LabelTest, EachOpeningCountsABooksLabelsByItsCopiesAgain)
{
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"), 3);
    auto open = [] {
        EXPECT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmBarkodYap"), WindowMode::Beside)));
        // QApplication::focusWidget() returns null unless a window of the application is active,
        // and the key clicks below are sent to that widget.
        QApplication::setActiveWindow(&form<frmBarkodYap>());
        return &form<frmBarkodYap>();
    };
    frmBarkodYap* w = open();
    ASSERT_TRUE(w->chkMiktar->isChecked());
    // click() emits clicked as a user's click would, whereas setChecked() would change the state
    // without that signal.
    w->chkMiktar->click();
    ASSERT_FALSE(w->chkMiktar->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(w->isVisible());

    w = open();
    EXPECT_TRUE(w->chkMiktar->isChecked());
    QTest::keyClicks(w->txtBarkod, QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(w->workList->rows(), 1);
    // The 3 is the number of copies given to addBook, which shows that the reopened window counts
    // by the book again although the option was switched off before closing.
    EXPECT_EQ(w->workList->copies(0), 3);
}

TEST_F(LabelTest, EachOpeningIsReadyForAScan)
{
    // A scan right after the window opens lands in the number box, and so does the next.
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    addBook(QStringLiteral("0000000000008"), QStringLiteral("Sekiz"));
    ASSERT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmBarkodYap"), WindowMode::Beside)));
    frmBarkodYap& w = form<frmBarkodYap>();
    QApplication::setActiveWindow(&w);
    for (const char* code : {"7", "8"}) {
        // Focus is checked at the start of each round and never set by the test, so the second
        // round proves that adding a row returns the focus to the number box.
        ASSERT_EQ(QApplication::focusWidget(), w.txtBarkod) << code;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(code));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ(w.workList->rows(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.txtBarkod);
}

// Enter in the number box adds the number, also after a refusal whose box took the
// window's activation and gave it up again as a box on screen does; and a refused number
// never runs on into the next scan.
TEST_F(LabelTest, EnterAddsAfterEveryRefusal)
{
    for (const char* n : {"7", "8", "9"}) {
        addBook(QString::fromLatin1(n).rightJustified(13, QLatin1Char('0')), QStringLiteral("Kitap ") + QLatin1String(n));
        addMember(QString::fromLatin1(n), QStringLiteral("Üye"), QString::fromLatin1(n));
    }
    // Being a named local, this lasts until the test ends and so covers the boxes of both windows.
    const ShownMessageBoxes boxes;
    struct Case {
        const char* window;
        QString empty;            // the refusal of an empty Enter
        const char* tooLongForLabel;
        QString tooLongForLabelText;
    } cases[] = {
        {"frmBarkodYap", QStringLiteral("Lütfen kitap numarasını giriniz"), "1234567890123", bookNumberTooLongText()},
        {"frmBarkodUye", QStringLiteral("Lütfen üye numarasını giriniz"), "12345678901", memberNumberTooLongText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(windowServices().open(WindowRequest(QString::fromLatin1(c.window), WindowMode::Beside)));
        // Comparing with a string_view compares the characters, not the pointers. The cast gives
        // both branches the common type LabelWindow, without which the two window classes could
        // not share one conditional expression.
        LabelWindow& w = c.window == std::string_view("frmBarkodYap") ? static_cast<LabelWindow&>(form<frmBarkodYap>())
                                                                       : form<frmBarkodUye>();
        QApplication::setActiveWindow(&w);
        // Each step types a number that is refused and then a good one. An empty refusal text
        // means that a message must appear but its wording is not compared.
        const struct Step {
            QString refused, refusal, next;
        } steps[] = {
            {QStringLiteral("\n"), c.empty, QStringLiteral("7\n")},
            {QStringLiteral("123456789012345\n"), QString(), QStringLiteral("8\n")}, // longer than any number
            {QString::fromLatin1(c.tooLongForLabel) + QLatin1Char('\n'), c.tooLongForLabelText, QStringLiteral("9\n")},
        };
        int rows = 0;
        for (const Step& s : steps) {
            dialogs.expectMessage(MsgResult::Ok);
            sendKeys(w, s.refused);
            // No pending answer means the box really was raised and consumed the queued OK.
            ASSERT_EQ(dialogs.pending(), 0) << "no refusal for " << s.refused.toStdString();
            if (!s.refusal.isEmpty()) { EXPECT_EQ(dialogs.lastMessage().text, s.refusal); }
            sendKeys(w, s.next);
            // One row more per step shows that the good number was added alone. Had the refused
            // digits stayed in the box, "8" would have been appended to them and no row added.
            EXPECT_EQ(w.workList->rows(), ++rows) << "after " << s.refused.toStdString();
        }
        w.close();
    }
}

TEST_F(LabelTest, SettingsSurviveSaveAndLoad)
{
    const QString bookKey = registryRoot + QStringLiteral("\\Settings\\Barkod");
    frmBarkodYap& w = books();
    // First opening: A3, 44 × 31, zero gaps and margins, the first border.
    EXPECT_EQ(w.cmbKagitTur->currentIndex(), 0);
    EXPECT_EQ(w.txtEn->text(), QStringLiteral("297"));
    EXPECT_EQ(w.txtBrkdEn->text(), QStringLiteral("44"));
    EXPECT_EQ(w.txtBrkdBoy->text(), QStringLiteral("31"));
    EXPECT_EQ(w.cmbCizgi->currentIndex(), 0);
    EXPECT_TRUE(w.txtEtktMetin->toPlainText().isEmpty());

    // Only the outer spaces are lost on saving; the line break between the two fields must come
    // back.
    w.txtEtktMetin->setPlainText(QStringLiteral("  [K]\n[E]  "));
    w.cmbKagitTur->setCurrentIndex(kCustomPaper);
    w.cmbKagitTur_Click();
    w.txtEn->setText(QStringLiteral("100"));
    w.txtBoy->setText(QStringLiteral("150"));
    // Sizes are stored as whole numbers, with halves going to the even neighbour: 44,5 becomes 44
    // here, while 13,5 below becomes 14. Empty text and text that is no number both come back as
    // 0.
    w.txtBrkdEn->setText(QStringLiteral("44,5"));
    w.txtBrkdBoy->setText(QStringLiteral("30"));
    w.txtBoslukSag->setText(QStringLiteral("13,5"));
    w.txtBoslukAlt->setText(QString());
    w.txtUstten->setText(QStringLiteral("abc"));
    w.txtSoldan->setText(QStringLiteral("5"));
    w.cmbCizgi->setCurrentIndex(kNoBorder);
    w.Form_KeyDown(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, bookKey, QStringLiteral("EnBarkod")), 44);
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, bookKey, QStringLiteral("SagBosluk")), 14);

    // Loading again overwrites the boxes from the registry, so the values below are the stored
    // ones and not those typed above.
    w.Form_Load();
    EXPECT_EQ(w.txtEtktMetin->toPlainText(), QStringLiteral("[K]\n[E]"));
    EXPECT_EQ(w.cmbKagitTur->currentIndex(), kCustomPaper);
    EXPECT_TRUE(w.txtEn->isEnabled());
    EXPECT_EQ(w.txtEn->text(), QStringLiteral("100"));
    EXPECT_EQ(w.txtBoy->text(), QStringLiteral("150"));
    EXPECT_EQ(w.txtBrkdEn->text(), QStringLiteral("44"));
    EXPECT_EQ(w.txtBrkdBoy->text(), QStringLiteral("30"));
    EXPECT_EQ(w.txtBoslukSag->text(), QStringLiteral("14"));
    EXPECT_EQ(w.txtBoslukAlt->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txtUstten->text(), QStringLiteral("0"));
    EXPECT_EQ(w.cmbCizgi->currentIndex(), kNoBorder);

    // The member window keeps its own key and never opens below 44 × 31.
    const QString memberKey = registryRoot + QStringLiteral("\\Settings\\BarkodUye");
    // 40 × 25 lies below the minimum on both sides, so each size is raised on its own to 44 and
    // 31. The paper index 2 is taken as stored and gives the width 148.
    regWriteDword(RegRoot::CurrentUser, memberKey, QStringLiteral("EnBarkod"), 40);
    regWriteDword(RegRoot::CurrentUser, memberKey, QStringLiteral("BoyBarkod"), 25);
    regWriteDword(RegRoot::CurrentUser, memberKey, QStringLiteral("Kağıt Tipi"), 2);
    frmBarkodUye& m = members();
    EXPECT_EQ(m.txtBrkdEn->text(), QStringLiteral("44"));
    EXPECT_EQ(m.txtBrkdBoy->text(), QStringLiteral("31"));
    EXPECT_EQ(m.txtEn->text(), QStringLiteral("148"));
}

TEST_F(LabelTest, ExportsTheListAsText)
{
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    liveSettings().chkBarkodUye = true; // member codes read back under the member option
    frmBarkodYap& w = books();
    dialogs.expectMessage(MsgResult::Ok);
    w.ExcelYaz(true);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede Kayıt Mevcut Değil."));
    // The refusal comes before any file is written.
    EXPECT_TRUE(shell.files.isEmpty());

    fill(w);
    w.liste_MouseDown(2, w.workList->layout().markColumn); // unmark the unregistered row
    w.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);             // every row
    ASSERT_EQ(shell.files.size(), 1);
    XlsxSheet all = readXlsx(shell.files.last());
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.row(1, 8), QStringList({"Barkod", "Adı", "Yazarı", "Türü", "Bulunduğu Dolap", "Basım", "Yayınevi",
                                           "Baskı Adeti"}));
    // The exported code is the printed one: the last 12 digits of the number plus an EAN-13 check
    // digit. The 7 has weight 3, giving 21, and 9 brings that to 30.
    EXPECT_EQ(all.row(2, 8), QStringList({"0000000000079", "Yedi", "Yedi Yazar", "Roman", "D1", "1999", "Yayınevi", "2"}));
    EXPECT_EQ(all.row(3, 2), QStringList({"0000000000000", "-------"}));
    // 49 is the built-in text format of a workbook. Together with the string type it keeps the
    // leading zeros, which a numeric cell would drop.
    EXPECT_EQ(all.cells.value(QStringLiteral("A2")).numFmtId, 49);
    EXPECT_TRUE(all.cells.value(QStringLiteral("A2")).isString);
    EXPECT_TRUE(all.cells.value(QStringLiteral("A1")).bold);
    // The heading and three rows: the unmarked row is exported too. The "sepet" export below
    // leaves it out and ends at row 3.
    EXPECT_EQ(all.lastRow, 4);

    w.excelMenu_Click(QStringLiteral("sepet")); // the marked rows only
    ASSERT_EQ(shell.files.size(), 2);
    EXPECT_EQ(readXlsx(shell.files.last()).lastRow, 3);

    frmBarkodUye& m = members();
    m.txtBarkod->setText(QStringLiteral("12"));
    m.btnEkle_Click();
    m.ExcelYaz(true);
    ASSERT_EQ(shell.files.size(), 3);
    const XlsxSheet ms = readXlsx(shell.files.last());
    EXPECT_EQ(ms.row(1, 4), QStringList({"Üye Numarası", "Üye Adı", "Üye Soyadı", "Sınıf "}));
    // The member code is 2, the number padded to 11 digits, and the check digit: 2 + 1 + 2 × 3 =
    // 9, so 1 completes the 10.
    EXPECT_EQ(ms.row(2, 4), QStringList({"2000000000121", "Ali", "Veli", "9-A"}));
}
