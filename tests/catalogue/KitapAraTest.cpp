/*
 * Drives the title search window over the fixture's five titles, one of which is deleted, and
 * compares what it lists, stores and exports. Tests open the window, act through its controls or
 * handlers, and read the result model, the registry, the database or the written workbook.
 * Registry values and permissions are set before the window opens. Dialogs, opened files and
 * requests to other windows are recorded by the test support, so the tests can also check that
 * nothing happened.
 */
#include "BookListFixture.h"
#include "catalogue/frmKitapAra.h"
#include "platform/Paths.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/ResultModel.h"
#include "shared/Stores.h"
#include "support/XlsxReadBack.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTableView>
#include <QToolBar>

using namespace vk;

namespace {

class KitapAraTest : public test::BookListFixture {
protected:
    // Hands out the same window object on a later call: the reopening test goes on using its first
    // reference after closing the window and calling this again.
    frmKitapAra& open()
    {
        auto& w = form<frmKitapAra>();
        w.show();
        return w;
    }
    // Reads the rows in model order, so comparing the result checks the sorting as well as the
    // selection.
    static QStringList titles(frmKitapAra& w)
    {
        QStringList out;
        for (int r = 0; r < w.rowCount(); ++r) out << w.adoAra->value(r, QStringLiteral("adi")).toString();
        return out;
    }
    // Runs the query last, after both lists and the text are set. Criterion 0 is "begins with" and
    // 1 is "contains"; place 0 is the title, 2 the publisher and 4 the summary.
    void search(frmKitapAra& w, const QString& text, int criterion, int place)
    {
        w.cmbOlcut->setCurrentIndex(criterion);
        w.cmbYer->setCurrentIndex(place);
        w.txtAra->setText(text);
        w.btnGoster_Click();
    }
    // Reads the registry rather than the check box, so a test proves that the choice was really
    // stored.
    static QString setting(const char* name)
    {
        return QString::number(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QString::fromLatin1(name)));
    }
};

QStringList u8(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list) out << QString::fromUtf8(s);
    return out;
}

TEST_F(KitapAraTest, OpensOnEveryTitleSortedByBarcode)
{
    frmKitapAra& w = open();
    // Kayıp Şehir is missing because it is marked deleted; the others follow their barcodes 1, 2,
    // 3 and 5.
    EXPECT_EQ(titles(w), u8({"Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"}));
    EXPECT_EQ(w.lblAranan->text(), QStringLiteral("Tüm Kayıtlar Listeleniyor"));
    EXPECT_EQ(w.cmbAlan->count(), 8);
    EXPECT_EQ(w.cmbAlan->itemText(7), QStringLiteral("Sepet"));
    EXPECT_EQ(w.cmbYer->count(), 5);
    // Column 9 holds the basket mark, drawn as "[  ]" when clear and "[X]" when set.
    EXPECT_EQ(w.adoAra->data(w.adoAra->index(0, 9), Qt::DisplayRole).toString(), QStringLiteral("[  ]"));
    EXPECT_TRUE(w.gridListe->isColumnHidden(8));
}

TEST_F(KitapAraTest, SearchNarrowsAndNamesWhatIsShown)
{
    frmKitapAra& w = open();
    struct Case {
        const char* text;
        int criterion, place;
        QStringList expected;
        const char* caption;
    };
    // The text is trimmed before matching: the publisher is stored with one blank on each side, so
    // "  yapı kredi " with two leading blanks could not be found inside it as typed. If "%" worked
    // as a wildcard, "10%" would find the summary that begins with "100%".
    const Case cases[] = {
        {"ali", 0, 0, u8({"Ali Baba", "Ali'nin Günlüğü"}),
         "Kitap Adı 'ali' ile başlayan kayıtlar listeleniyor(2 Adet kayıt gösteriliyor)"},
        {"ab", 1, 4, u8({"Ali'nin Günlüğü"}), "Kitap İçeriği'ab' içeren  kayıtlar listeleniyor(1 Adet kayıt gösteriliyor)"},
        {"100%", 0, 4, u8({"Ali'nin Günlüğü"}), "Kitap İçeriği'100%' ile başlayan kayıtlar listeleniyor(1 Adet kayıt gösteriliyor)"},
        {"10%", 0, 4, QStringList(), nullptr},                  // "%" matches itself only
        {"  yapı kredi ", 1, 2, u8({"Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"}), nullptr},
        {"İNCE MEMED", 2, 0, u8({"İnce Memed"}), nullptr},      // Turkish letter case
        // Blanks only: every row whose field has a value; a title without a summary drops out.
        {"   ", 0, 4, u8({"Ali Baba", "Çalıkuşu", "Ali'nin Günlüğü"}),
         "Kitap İçeriği'' ile başlayan kayıtlar listeleniyor(3 Adet kayıt gösteriliyor)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        search(w, QString::fromUtf8(c.text), c.criterion, c.place);
        EXPECT_EQ(titles(w), c.expected);
        if (c.caption) {
            EXPECT_EQ(w.lblAranan->text(), QString::fromUtf8(c.caption));
        }
        EXPECT_EQ(w.txtAra->text(), QString::fromUtf8(c.text)); // never rewritten
    }
}

TEST_F(KitapAraTest, AutomaticListingNarrowsAsTheLibrarianTypes)
{
    // Has to be written before the window opens, because the box takes its state from the registry
    // on opening.
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
    frmKitapAra& w = open();
    ASSERT_TRUE(w.chkotoList->isChecked());
    w.txtAra->setText(QStringLiteral("a"));
    EXPECT_EQ(w.rowCount(), 2);
    // The apostrophe is matched as an ordinary character and leaves one of the two titles that
    // begin with "ali".
    w.txtAra->setText(QStringLiteral("ali'"));
    EXPECT_EQ(titles(w), u8({"Ali'nin Günlüğü"}));
    w.chkotoList->click();
    EXPECT_EQ(setting("Auto List"), QStringLiteral("0"));
}

TEST_F(KitapAraTest, CopiesPanelShowsTheCurrentTitlesCopies)
{
    frmKitapAra& w = open();
    // "Show Detay" missing: the box is clear, so the panel stays closed.
    EXPECT_FALSE(w.chkDetay->isChecked());
    w.setCurrentRow(2);
    EXPECT_TRUE(w.Frame1->isHidden());

    w.handleKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(w.chkDetay->isChecked());
    EXPECT_EQ(setting("Show Detay"), QStringLiteral("1"));
    // Row 2 is already current from the step above, so the test leaves it and returns to cause a
    // real row change with the box now ticked.
    w.setCurrentRow(0);
    w.setCurrentRow(2); // İnce Memed: one copy lent, one lost
    EXPECT_FALSE(w.Frame1->isHidden());
    EXPECT_EQ(w.lblDetayCaption->text(), QStringLiteral("Kitap Bilgisi:İnce Memed"));
    ASSERT_EQ(w.adoKodlar->rowCount(), 2);
    auto cell = [&](int r, int c) { return w.adoKodlar->data(w.adoKodlar->index(r, c), Qt::DisplayRole).toString(); };
    EXPECT_EQ(cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("Ödünç Durumda"));
    // The due date comes from the copy's gelecek value, 2026-03-08, shown as day, month and year
    // without the time.
    EXPECT_EQ(cell(0, 3), QStringLiteral("08.03.2026"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("Mevcut")); // lost but not on loan
    EXPECT_EQ(cell(1, 3), QString());
    EXPECT_TRUE(w.txtInfo->toPlainText().isEmpty()); // no summary

    w.setCurrentRow(0);
    EXPECT_EQ(w.txtInfo->toPlainText(), QStringLiteral("Kırk haramiler ve mağara"));

    // X closes the panel and still reaches the search box.
    EXPECT_FALSE(w.handleKey(Qt::Key_X, Qt::NoModifier));
    EXPECT_TRUE(w.Frame1->isHidden());

    // Scrolling the list either way closes the panel too.
    for (QScrollBar* bar : {w.gridListe->verticalScrollBar(), w.gridListe->horizontalScrollBar()}) {
        w.setCurrentRow(1);
        w.setCurrentRow(0);
        ASSERT_FALSE(w.Frame1->isHidden());
        // A scroll bar reports a change only when its value really changes. The range makes room
        // for one even if the whole list fits, and 60 is used when the bar already stands at 50.
        bar->setRange(0, 100);
        bar->setValue(bar->value() == 50 ? 60 : 50);
        EXPECT_TRUE(w.Frame1->isHidden());
    }
}

TEST_F(KitapAraTest, AClickBringsTheCopiesPanelOrTheSummaryToTheFront)
{
    frmKitapAra& w = open();
    w.handleKey(Qt::Key_S, Qt::ControlModifier);
    w.setCurrentRow(1);
    w.setCurrentRow(0);
    ASSERT_FALSE(w.Frame1->isHidden());
    // Raising a widget in Qt moves it to the end of its parent's child list, so the last child is
    // the one in front.
    auto front = [&]() { return w.children().last(); };
    QWidget* summary = w.txtInfo->parentWidget();

    // Clicks go to the viewport, since that is the part of a scrolling widget that receives the
    // mouse. It is the frame around the summary that is raised, not the text box alone.
    QTest::mouseClick(w.txtInfo->viewport(), Qt::LeftButton);
    EXPECT_EQ(front(), summary);
    QTest::mouseClick(w.gridDetay->viewport(), Qt::LeftButton);
    EXPECT_EQ(front(), w.Frame1);
}

TEST_F(KitapAraTest, ReopeningStartsFromTheDesignedState)
{
    frmKitapAra& w = open();
    search(w, QStringLiteral("ali"), 1, 0);
    // Turns the barcode order round, so barcode 5 comes before barcode 1. Çalıkuşu is not found by
    // "ali" even with "contains", because its dotless ı is a different letter from i.
    w.mnuSira_Click(1);
    ASSERT_EQ(titles(w), u8({"Ali'nin Günlüğü", "Ali Baba"}));
    w.close();

    // A stored value the box cannot take is ignored: "Show Detay" stays ticked as designed.
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Show Detay"), 7);
    open();
    EXPECT_TRUE(w.txtAra->text().isEmpty());
    // optOlcut[0] is the ascending order and optOlcut[1] the descending one, as the header test
    // below shows; neither is the search criterion.
    EXPECT_TRUE(w.optOlcut[0]->isChecked());
    EXPECT_EQ(w.lblAranan->text(), QStringLiteral("Tüm Kayıtlar Listeleniyor"));
    EXPECT_EQ(titles(w), u8({"Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"}));
    // A missing value clears this box, as the copies panel test shows, whereas an unusable one
    // leaves it ticked.
    EXPECT_TRUE(w.chkDetay->isChecked());
    EXPECT_FALSE(w.chkotoList->isChecked());
}

TEST_F(KitapAraTest, BasketMarkIsWrittenAtOnce)
{
    frmKitapAra& w = open();
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    // Asks the database straight after the key press, with no save in between, so the mark must
    // already be in the title's row.
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap where id=?"), {t2}).toInt(), 1);
    EXPECT_EQ(w.adoAra->data(w.adoAra->index(1, 9), Qt::DisplayRole).toString(), QStringLiteral("[X]"));
    w.handleKey(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap where id=?"), {t2}).toInt(), 0);
}

TEST_F(KitapAraTest, SecondClickOnAHeaderSortsTheOtherWay)
{
    frmKitapAra& w = open();
    w.gridListe_HeadClick(2); // remembered only
    EXPECT_EQ(titles(w).first(), QStringLiteral("Ali Baba"));
    // The second click on the same column chooses the field and reverses the order in one step.
    // Ascending was set, so the titles come out descending, and the third click turns them back.
    w.gridListe_HeadClick(2);
    EXPECT_EQ(w.cmbAlan->currentText(), QStringLiteral("Kitap Adı"));
    EXPECT_TRUE(w.optOlcut[1]->isChecked());
    EXPECT_EQ(titles(w), u8({"İnce Memed", "Çalıkuşu", "Ali'nin Günlüğü", "Ali Baba"}));
    w.gridListe_HeadClick(2);
    EXPECT_EQ(titles(w), u8({"Ali Baba", "Ali'nin Günlüğü", "Çalıkuşu", "İnce Memed"}));
}

TEST_F(KitapAraTest, PermissionsGateEditingInspectingAndExport)
{
    QList<qint64> edited;
    QStringList inspected;
    // The null argument leaves out the frmTip of each edit request, which this test does not need.
    recordBookEntryAndHistory(&edited, nullptr, &inspected);
    {
        frmKitapAra& w = open();
        EXPECT_FALSE(w.tbKkunye->isVisible());
        EXPECT_FALSE(w.tbExcel->isVisible());
        // Goes through the handlers directly, because hiding the buttons does not stop a double
        // click or a shortcut. Each route has to check the permission itself.
        w.gridListe_DblClick();
        w.handleKey(Qt::Key_K, Qt::ControlModifier);
        w.handleKey(Qt::Key_K, Qt::AltModifier);
        w.handleKey(Qt::Key_F7, Qt::NoModifier);
        EXPECT_TRUE(edited.isEmpty());
        EXPECT_TRUE(inspected.isEmpty());
        EXPECT_TRUE(shell.files.isEmpty());
        // Closes the window so that the next open() runs with the permissions granted below.
        w.close();
    }
    permissions[0] = permissions[7] = true;
    frmKitapAra& w = open();
    w.setCurrentRow(1);
    w.gridListe_DblClick();
    EXPECT_EQ(edited, QList<qint64>{t2});
    w.setCurrentRow(2);
    w.handleKey(Qt::Key_K, Qt::AltModifier);
    // The request carries the title's id and this window's name as the opener, and the window
    // hides itself once the history has been asked for.
    EXPECT_EQ(inspected, QStringList{QString::number(t3) + QStringLiteral("@frmKitapAra")});
    EXPECT_TRUE(w.isHidden());

    w.show();
    // No title begins with "yok", so the list is empty and the shortcut has no row to work on; it
    // must answer with a message.
    search(w, QStringLiteral("yok"), 0, 0);
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("İncelenecek Kayıt Yok"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
}

TEST_F(KitapAraTest, ExportOfTheListedRows)
{
    permissions[8] = true;
    // Gives the export two awkward values: a barcode that would lose its leading zeros as a
    // number, and a publisher that a spreadsheet could take for a formula.
    sql(QStringLiteral("update kitap set yayinevi=?, barkod='0000000000042' where id=?"), {QStringLiteral("=1+1"), t5});
    frmKitapAra& w = open();
    search(w, QStringLiteral("ali"), 0, 0);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = test::readXlsx(shell.files[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Kitap Listesi"));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:H1")});
    EXPECT_EQ(sheet.row(2, 8), u8({"Sıra No", "Barkod", "Kitap Adı", "Türü", "Yazarı", "Yayın Evi", "Bulunduğu Dolap", "Adeti"}));
    // The publisher is stored with a blank on each side and appears here without them.
    EXPECT_EQ(sheet.row(3, 8), u8({"1", "0000000000001", "Ali Baba", "Roman", "Ahmet Ümit", "Yapı Kredi", "A1", "2"}));
    EXPECT_EQ(sheet.row(4, 8), u8({"2", "0000000000042", "Ali'nin Günlüğü", "Anı", "Zeki Ab", "=1+1", "D4", "2"}));
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B4")).isString);
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("F4")).hasFormula);
    // One merged title row, one heading row and the two titles found make four rows.
    EXPECT_EQ(sheet.lastRow, 4);
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("%100"));
    // When the export ends, the progress bar is hidden and the search area can be used again.
    EXPECT_TRUE(w.frameBar->isHidden());
    EXPECT_TRUE(w.fraArama->isEnabled());
}

TEST_F(KitapAraTest, BasketExportTakesEveryMarkedTitleThenListsTheSearchAgain)
{
    permissions[8] = true;
    sql(QStringLiteral("update kitap set isaretli=1 where id in (?,?,?)"), {t2, t4, t5}); // t4 is deleted
    frmKitapAra& w = open();
    search(w, QStringLiteral("ali"), 0, 0);
    w.toolform_ButtonMenuClick(QStringLiteral("sepet"));
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = test::readXlsx(shell.files[0]);
    // Three titles are marked but the deleted one is left out, so two rows follow the two heading
    // rows. Çalıkuşu is exported although the search for "ali" does not list it.
    EXPECT_EQ(sheet.lastRow, 4);
    EXPECT_EQ(sheet.row(3, 3), u8({"1", "0000000000002", "Çalıkuşu"}));
    EXPECT_EQ(sheet.row(4, 3), u8({"2", "0000000000005", "Ali'nin Günlüğü"}));
    EXPECT_EQ(titles(w), u8({"Ali Baba", "Ali'nin Günlüğü"}));
}

TEST_F(KitapAraTest, EscStopsTheExportAfterTheRowInHand)
{
    permissions[8] = true;
    frmKitapAra& w = open();
    // The key press is queued before the export starts and is delivered while it runs, which
    // imitates a user pressing Esc midway without needing a second thread.
    QApplication::postEvent(w.gridListe, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.toolform_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = test::readXlsx(shell.files[0]);
    // Two heading rows and one title: the row being written is finished before the stop, and one
    // of four titles gives the 25 percent below. The shortened workbook is still opened.
    EXPECT_EQ(sheet.lastRow, 3);
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("%25"));
    // Esc ended the export and did not close the window, and the toolbar works again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.toolform->isEnabled());
}

TEST_F(KitapAraTest, AnExportWithNothingToWriteShowsTheErrorCode)
{
    permissions[8] = true;
    frmKitapAra& w = open();
    dialogs.expectMessage(MsgResult::Ok);
    w.toolform_ButtonMenuClick(QStringLiteral("sepet")); // nothing in the basket
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:KitapAraExcel001")));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
    EXPECT_TRUE(shell.files.isEmpty());
    // Looks in the output folder as well, since a file could have been left on disk without being
    // opened.
    EXPECT_TRUE(QDir(Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane")).entryList(QDir::Files).isEmpty());
    // The search area must be enabled again on the failure path too, or the window would stay
    // unusable after the message.
    EXPECT_TRUE(w.fraArama->isEnabled());
}

} // namespace
