/*
 * Checks a window that lists titles, copies and loans in nine kinds, numbered 0 to 8. A test
 * stores its extra rows, permissions and settings first, opens the window with a kind, then works
 * the widgets or calls the handlers directly. Results are read back from the model behind the
 * grid, the database, the recorded reports and messages, or the written workbook. The window
 * object is shared by all openings within a test, so what one opening leaves behind can be checked
 * at the next.
 */
#include "support/PrintedPdf.h"
#include "BookListFixture.h"
#include "catalogue/frmKitapLst.h"
#include "platform/Paths.h"
#include "shared/ExcelExport.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/PrintPreview.h"
#include "shared/ResultModel.h"
#include "shared/Stores.h"
#include "shared/PeriodFilter.h"
#include "support/XlsxReadBack.h"
#include "support/ListChecks.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>

using namespace vk;

namespace {

class KitapLstTest : public test::BookListFixture {
protected:
    frmKitapLst& open(int kind)
    {
        // The same window comes back on each call within a test, so a reference kept from an
        // earlier open is still good after close and a second open.
        auto& w = form<frmKitapLst>();
        // The kind is set before show because the window lists while it opens. Qt does nothing
        // when a visible widget is shown again, so a test closes the window before it opens
        // another kind this way; on an open window the kind changes through cmbListtip.
        w.ListNo = kind;
        w.show();
        return w;
    }
    // Each row as the values of `fields` joined by "|".
    static QStringList rows(frmKitapLst& w, const QStringList& fields) { return test::joinedRows(*w.adoAra, fields); }
    static QStringList captions(frmKitapLst& w)
    {
        QStringList out;
        // Model and grid share one column numbering, so the hidden state of grid column c belongs
        // to the model's column c. Hidden columns still hold values that rows can read, such as a
        // title's id.
        for (int c = 0; c < w.adoAra->columnCount(); ++c)
            if (!w.gridListe->isColumnHidden(c)) out << w.adoAra->columns()[c].caption;
        return out;
    }
    static void tickOnly(frmKitapLst& w, const QStringList& classes)
    {
        // Items that are not named are unticked, and names that the list does not hold are
        // ignored. The ticks are set without opening the class list, so the window's caption for
        // the condition is not expected to follow until the list is closed.
        for (int i = 0; i < w.lstSinif->count(); ++i)
            w.lstSinif->item(i)->setCheckState(classes.contains(w.lstSinif->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
};

QStringList u8(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list) out << QString::fromUtf8(s);
    return out;
}

TEST_F(KitapLstTest, EachKindListsExactlyItsRowsInOrder)
{
    struct Case {
        int kind;
        QStringList fields;
        QStringList expected;
        int sortItem; // -1 keeps the first item
    };
    // The first sort item is the barcode, so the titles run in barcode order and not by name:
    // "Ali'nin Günlüğü" comes after "İnce Memed" in kind 0. Fields are joined with a bar, so "Ali
    // Baba|101" is one row with its title and member number.
    const Case cases[] = {
        {0, {"adi"}, u8({"Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"}), -1},
        // Due before today only; a deleted member's or title's overdue loan is listed.
        {1, {"adi", "numara"}, u8({"Ali Baba|101", "İnce Memed|103", "Kayıp Şehir|101"}), -1},
        // Every loan in the period of the copies lent now, returned or not; sorted by the lend date.
        {2, {"adi", "numara"},
         u8({"Ali Baba|102", "İnce Memed|103", "Kayıp Şehir|101", "Ali Baba|101", "Çalıkuşu|102", "Ali'nin Günlüğü|102"}), 3},
        {3, {"adi", "okunma"}, u8({"Ali Baba|3", "Çalıkuşu|1", "İnce Memed|1", "Kayıp Şehir|1", "Ali'nin Günlüğü|1"}), -1},
        // Open loans without deleted members, titles or copies.
        {4, {"adi", "numara"}, u8({"Ali Baba|101", "Çalıkuşu|102", "Ali'nin Günlüğü|102"}), -1},
        // A lost copy of a deleted title is listed.
        {5, {"adi", "kodnum"}, u8({"İnce Memed|2", "Kayıp Şehir|1"}), -1},
        // Two worn copies numbered alike are one row; a deleted worn copy is not listed.
        {6, {"adi", "kodnum"}, u8({"Çalıkuşu|7", "Ali'nin Günlüğü|1"}), -1},
        {7, {"adi"}, u8({"Kayıp Şehir"}), -1},
        // Opens sorted descending on its first column.
        {8, {"isbn"}, u8({"978-5", "978-3", "978-2", "978-1"}), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        frmKitapLst& w = open(c.kind);
        // Choosing another sort item lists again without the button. The change is skipped for -1,
        // so those cases check what the opening alone brings.
        if (c.sortItem >= 0) w.cmbAlan->setCurrentIndex(c.sortItem);
        EXPECT_EQ(rows(w, c.fields), c.expected);
        EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("Toplam %1 adet kayıt listelendi").arg(c.expected.size()));
        // Closed so that the next round is a real opening, which starts from the new kind and from
        // fresh filters.
        w.close();
    }
}

TEST_F(KitapLstTest, LoanListsShowMemberNamesAndDatesAsTheGridShowsThem)
{
    frmKitapLst& w = open(1);
    EXPECT_EQ(captions(w), u8({"Barkod", "Kitap Adı", "Yazarı", "Veriliş Tarihi", "Geleceği Tarih", "Sıra No", "Sınıfı",
                               "Üye No", "Ödünç Alan Üye", "Sepet"}));
    // Cell numbers are one ahead of the captions above: "Veriliş Tarihi" is caption 3 counted from
    // 0 and cell 4, "Sepet" is caption 9 and cell 10.
    EXPECT_EQ(w.cellText(0, 4), QStringLiteral("20.02.2026"));
    EXPECT_EQ(w.cellText(0, 5), QStringLiteral("05.03.2026"));
    EXPECT_EQ(w.cellText(0, 9), QStringLiteral("Şule Işık"));
    EXPECT_EQ(w.cellText(0, 10), QStringLiteral("[  ]"));
    EXPECT_EQ(w.gridCaption(), QStringLiteral("Gecikme Listesi"));

    // From here the kind changes in the open window. Kind 2 has nine captions instead of ten: it
    // has no basket column, so the borrower comes last, and the return date stands where kind 1
    // shows the due date.
    w.cmbListtip->setCurrentIndex(2);
    EXPECT_EQ(captions(w).size(), 9);
    EXPECT_EQ(captions(w).last(), QStringLiteral("Ödünç Alan Üye"));
    EXPECT_EQ(captions(w)[4], QStringLiteral("Geldiği Tarih"));
    w.cmbListtip->setCurrentIndex(7);
    EXPECT_EQ(captions(w), u8({"Barkod", "Kitap Adı", "Yazarı", "Yayın Evi", "Bulunduğu Dolap", "Türü", "Basım", "Adet"}));
    // The sort box follows the visible columns of the kind: eight captions give eight items, and
    // the basket of kind 3 is its last item.
    EXPECT_EQ(w.cmbAlan->count(), 8);
    w.cmbListtip->setCurrentIndex(3);
    EXPECT_EQ(w.cmbAlan->itemText(w.cmbAlan->count() - 1), QStringLiteral("Sepet"));
    EXPECT_EQ(w.cmbAlan->itemText(6), QStringLiteral("Okunma"));
}

TEST_F(KitapLstTest, PeriodAndLimitNarrowTheMostReadList)
{
    frmKitapLst& w = open(3);
    // The dates are set before the kind of period, because setting the period may list at once and
    // would then use the old dates.
    w.tarih->setPickers(QDate(2026, 2, 1), QDate(2026, 2, 28));
    w.tarih->setKind(PeriodFilter::ThisPeriod);
    w.btnGoster_Click();
    // Ali Baba falls from 3 loans to the 2 lent in February, and "Ali'nin Günlüğü" drops out since
    // its only loan lies outside the month.
    EXPECT_EQ(rows(w, {"adi", "okunma"}), u8({"Ali Baba|2", "Çalıkuşu|1", "İnce Memed|1", "Kayıp Şehir|1"}));

    w.chkSinir->setChecked(true);
    // Leaving the field turns the text into a whole number: the leading zeros go and the part
    // after the comma is cut, so "001,5" becomes "1".
    w.txtSinir->setText(QStringLiteral("001,5"));
    w.txtSinir_LostFocus();
    EXPECT_EQ(w.txtSinir->text(), QStringLiteral("1"));
    w.btnGoster_Click();
    // The limit works on the count within the period: Ali Baba with 2 is dropped, the three titles
    // with 1 stay.
    EXPECT_EQ(rows(w, {"adi"}), u8({"Çalıkuşu", "İnce Memed", "Kayıp Şehir"}));

    // "Tüm Kayıtları" counts every loan ever; sorting by the count.
    w.chkSinir->setChecked(false);
    w.tarih->setKind(PeriodFilter::All);
    // Index 1 is the descending order. A first row of 3 needs both changes: February alone would
    // give Ali Baba 2, and ascending order would begin with a title read once.
    w.optOlcut[1]->setChecked(true);
    w.cmbAlan->setCurrentIndex(6);
    EXPECT_EQ(rows(w, {"okunma"}).first(), QStringLiteral("3"));
}

TEST_F(KitapLstTest, ReopeningStartsFromTheDesignedState)
{
    frmKitapLst& w = open(8);
    // Kind 8 opens descending by itself. That gives the later check of the ascending button
    // something to undo.
    ASSERT_TRUE(w.optOlcut[1]->isChecked());
    w.cmbListtip->setCurrentIndex(0);
    w.chkOdunc->setChecked(true);
    w.txtAra->setText(QStringLiteral("ali"));
    w.tarih->tektrh_Click(false);
    w.btnGoster_Click();
    // The leftover filters empty the list. If one of them outlived the closing, the four titles
    // expected at the end could be missing.
    ASSERT_EQ(w.rowCount(), 0);
    w.close();

    // The returned reference is not needed, since w is the same window. Its fields are checked
    // before its rows, so a failure shows which setting was carried over.
    open(0);
    EXPECT_TRUE(w.txtAra->text().isEmpty());
    EXPECT_TRUE(w.optOlcut[0]->isChecked());
    EXPECT_FALSE(w.chkOdunc->isChecked());
    EXPECT_EQ(w.txtSinir->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.tarih->tektrh->isChecked());
    EXPECT_EQ(w.tarih->cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem Kayıtları"));
    EXPECT_EQ(rows(w, {"adi"}), u8({"Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"}));
}

TEST_F(KitapLstTest, ClassConditionTakesTheClassAsTheClassListShowsIt)
{
    // "5-ç" and "5-Ç" are one item of the class list; ticking it lists the loans of both.
    const qint64 member = insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif) values ('9', 'Ada', 'Kaya', ?)"),
                                 {QString::fromUtf8("5-ç")});
    // A second copy of the same title, so this loan shares its barcode with the loan of member
    // 101. Both the copy and the loan must be open for kind 4 to list it.
    const qint64 copy = insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc, gelecek) values (?, '9', 1, ?)"),
                               {t1, QStringLiteral("2026-03-20 00:00:00")});
    insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, gelecek, geldi) values (?,?,?,?,0)"),
           {copy, member, QStringLiteral("2026-03-06 00:00:00"), QStringLiteral("2026-03-20 00:00:00")});
    frmKitapLst& w = open(4);
    // Three classes, as many as without the new member: "5-ç" has not become a fourth item.
    ASSERT_EQ(w.lstSinif->count(), 3);
    // Both spellings are given because the one item may show either of them; the one that is not
    // in the list does nothing.
    tickOnly(w, u8({"5-Ç", "5-ç"}));
    w.btnGoster_Click();
    // The new loan comes first because its title has the lowest barcode. Member 101 is left out,
    // being in class 5-A.
    EXPECT_EQ(rows(w, {"numara"}), u8({"9", "102", "102"}));
}

TEST_F(KitapLstTest, AutomaticListingFollowsThePeriodAndTheStoredSetting)
{
    // Stored before the window opens, because the check box takes its state from the registry at
    // opening.
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
    frmKitapLst& w = open(2);
    EXPECT_TRUE(w.chkotoList->isChecked());
    EXPECT_FALSE(w.tarih->isHidden());
    w.tarih->setPickers(QDate(2026, 2, 1), QDate(2026, 2, 28));
    w.tarih->setKind(PeriodFilter::ThisPeriod); // lists by itself
    // No button is pressed, so four rows can only come from the listing that setKind starts. The
    // same month holds five loans in the most read list; kind 2 leaves out loans of copies that
    // are not lent now.
    EXPECT_EQ(w.rowCount(), 4);
    // Qt sends clicked for click but not for setChecked, so this goes the way of a real user, and
    // the new state is written back as 0.
    w.chkotoList->click();
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List")), 0);
}

TEST_F(KitapLstTest, ClassListNarrowsTheLoanListsAndNamesTheCondition)
{
    frmKitapLst& w = open(4);
    EXPECT_FALSE(w.chkSinifSec->isHidden());
    EXPECT_FALSE(w.chkGrupla->isHidden());
    ASSERT_EQ(w.lstSinif->count(), 3);
    EXPECT_EQ(w.lstSinif->item(1)->text(), QStringLiteral("5-Ç"));

    // F3 opens the class list and closes it again. The caption is compared after the second press,
    // when the new ticks have become the condition.
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_TRUE(w.classListOpen());
    tickOnly(w, {QStringLiteral("5-Ç")});
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_FALSE(w.classListOpen());
    EXPECT_EQ(w.chkSinifSec->text(), QStringLiteral("Filtreyi Değiştir [F3]"));
    w.btnGoster_Click();
    // Kind 4 has three open loans here; the one of class 5-A is filtered out.
    EXPECT_EQ(rows(w, {"adi", "sinif"}), u8({"Çalıkuşu|5-Ç", "Ali'nin Günlüğü|5-Ç"}));

    // F11 while the list is open ticks every class: no condition again.
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    // The key depends on the state of the window: with the class list closed, F11 marks titles for
    // the basket instead.
    w.handleKey(Qt::Key_F11, Qt::NoModifier);
    w.btnGoster_Click(); // closes the list first
    EXPECT_FALSE(w.classListOpen());
    EXPECT_EQ(w.chkSinifSec->text(), QStringLiteral("Filtrele [F3]"));
    EXPECT_EQ(w.rowCount(), 3);

    // Two clicks on the class header: sorted by class, then reversed, and the class list opens.
    const int sinif = w.adoAra->columnOf(QStringLiteral("sinif"));
    // The column is looked up by its field name, so the test does not depend on where the class
    // stands in this kind.
    w.gridListe_HeadClick(sinif);
    EXPECT_EQ(rows(w, {"sinif"}).first(), QStringLiteral("5-A"));
    w.gridListe_HeadClick(sinif);
    EXPECT_EQ(rows(w, {"sinif"}).first(), QStringLiteral("5-Ç"));
    EXPECT_TRUE(w.classListOpen());

    // A condition left at closing is gone at the next opening, and so is its caption.
    tickOnly(w, {QStringLiteral("5-A")});
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    ASSERT_EQ(w.chkSinifSec->text(), QStringLiteral("Filtreyi Değiştir [F3]"));
    w.close();
    open(4);
    // All classes ticked means no condition, so the states and the caption have to come back
    // together.
    for (int i = 0; i < w.lstSinif->count(); ++i) EXPECT_EQ(w.lstSinif->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(w.chkSinifSec->text(), QStringLiteral("Filtrele [F3]"));
}

TEST_F(KitapLstTest, BorrowerNamesSortInTurkishOrder)
{
    // Every Turkish letter, in either case, against its neighbours in byte order.
    const qint64 book = insert(QStringLiteral("insert into kitap (barkod, adi, silindi) values ('0000000000009', 'Sözlük', 0)"));
    // Given name and surname are joined into isim for sorting. The list runs roughly backwards, so
    // rows left in the order of entry would fail. Plain byte order would put Ç, Ö, Ü, İ and Ş
    // behind z.
    const char* const names[][2] = {{"zeynep", "Ak"}, {"Volkan", "Us"}, {"Ümit", "Sağ"}, {"Tuna", "Kaya"},
                                    {"Tuğba", "Ok"},  {"Pelin", "Su"},  {"Ömer", "Gül"}, {"İlker", "Ün"},
                                    {"Işıl", "Şen"},  {"ılgaz", "Ok"},  {"Dağhan", "Ay"}, {"Çağla", "Er"},
                                    {"Cem", "Ağ"}};
    int n = 0;
    for (const auto& name : names) {
        // Member numbers use n before the copy's statement raises it: the first name gets member
        // 200 and copy 1, the last one member 212 and copy 13.
        const qint64 member = insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, silindi) values (?,?,?,'',0)"),
                                     {QString::number(200 + n), QString::fromUtf8(name[0]), QString::fromUtf8(name[1])});
        const qint64 copy = insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc, gelecek, kayip, yipranmis, silindi) "
                                                  "values (?,?,1,'2026-03-20 00:00:00',0,0,0)"),
                                   {book, QString::number(++n)});
        insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, gelecek, geldi) "
                              "values (?,?,'2026-03-01 00:00:00','2026-03-20 00:00:00',0)"),
               {copy, member});
    }
    frmKitapLst& w = open(4);
    // Found by caption, which keeps the test free of the item's position. Choosing it lists again.
    w.cmbAlan->setCurrentIndex(w.cmbAlan->findText(QStringLiteral("Ödünç Alan Üye")));
    // Sixteen rows: the thirteen names above and the fixture's three open loans, two of which
    // belong to İpek Çınar. Dotless ı comes before dotted i, so "Işıl" stands before "İlker"; ğ
    // comes before n, so "Tuğba" stands before "Tuna".
    EXPECT_EQ(rows(w, {"isim"}),
              u8({"Cem Ağ", "Çağla Er", "Dağhan Ay", "ılgaz Ok", "Işıl Şen", "İlker Ün", "İpek Çınar", "İpek Çınar",
                  "Ömer Gül", "Pelin Su", "Şule Işık", "Tuğba Ok", "Tuna Kaya", "Ümit Sağ", "Volkan Us", "zeynep Ak"}));
}

TEST_F(KitapLstTest, SearchNarrowsTheFetchedRowsWithTheTextAsTyped)
{
    frmKitapLst& w = open(0);
    // Blanks around the text do not count for the search, and the case of letters is ignored, so
    // this finds both titles that begin with "Ali".
    w.txtAra->setText(QStringLiteral("  ali "));
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"adi"}), u8({"Ali Baba", "Ali'nin Günlüğü"}));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("Toplam 2 adet kayıt listelendi"));

    struct Case {
        const char* text;
        int criterion;
        // The place selects the column that is searched: 0 the title, 1 the author, 2 the type and
        // 3 the shelf on the title list.
        int place;
        QStringList expected;
    };
    const Case cases[] = {
        {"ali baba", 2, 0, u8({"Ali Baba"})},
        {"Ali'", 0, 0, u8({"Ali'nin Günlüğü"})},        // the apostrophe is part of the title
        {"ince", 0, 0, u8({"İnce Memed"})},             // Turkish dotted capital I
        {"ŞAT", 1, 1, u8({"Çalıkuşu"})},                // author "Reşat Nuri", contains
        {"%", 1, 0, QStringList()},                     // a wildcard matches itself only
        {"anı", 2, 2, u8({"Ali'nin Günlüğü"})},         // the type
        {"a1", 2, 3, u8({"Ali Baba", "İnce Memed"})},   // the shelf
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both boxes are set in each round, so no case inherits the criterion or the place of the
        // one before.
        w.cmbOlcut->setCurrentIndex(c.criterion);
        w.cmbYer->setCurrentIndex(c.place);
        w.txtAra->setText(QString::fromUtf8(c.text));
        w.btnGoster_Click();
        EXPECT_EQ(rows(w, {"adi"}), c.expected);
        EXPECT_EQ(w.txtAra->text(), QString::fromUtf8(c.text)); // never rewritten
    }

    // On the loan lists the third place is the member's class, and the shelf is the title's.
    w.cmbListtip->setCurrentIndex(4);
    EXPECT_EQ(w.cmbYer->itemText(2), QStringLiteral("Üye Sınıfına Göre Ara"));
    w.cmbYer->setCurrentIndex(2);
    w.txtAra->setText(QStringLiteral("5-ç"));
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"adi"}), u8({"Çalıkuşu", "Ali'nin Günlüğü"}));
    w.cmbYer->setCurrentIndex(3);
    w.txtAra->setText(QStringLiteral("b2"));
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"adi"}), u8({"Çalıkuşu"}));
}

TEST_F(KitapLstTest, ColumnWidthsAreRememberedPerCaption)
{
    const QString ini = Paths::settingsIni();
    // Widths are stored under the column's caption. The three values cover a zero, a decimal comma
    // and a decimal point.
    writeIni(QStringLiteral("KitapGridWith"), QStringLiteral("Yazarı"), QStringLiteral("0"), ini);
    writeIni(QStringLiteral("KitapGridWith"), QStringLiteral("Kitap Adı"), QStringLiteral("1814,74"), ini);
    writeIni(QStringLiteral("KitapGridWith"), QStringLiteral("Türü"), QStringLiteral("1814.74"), ini);
    frmKitapLst& w = open(5);
    // The second argument is the width to use when nothing usable is stored. A zero counts as
    // such, so the column cannot come back invisible.
    EXPECT_EQ(w.genislikoku(4, 2000), 2000); // "Yazarı" stored as 0
    // Reading stops at the comma and gives 1814; with a point the fraction is read as well and
    // 1814.74 is rounded to 1815.
    EXPECT_EQ(w.genislikoku(3, 3700), 1814);
    EXPECT_EQ(w.genislikoku(5, 1000), 1815);

    // Dragging "Kitap Adı" in the lost-copies list gives it to every kind.
    const int adi = w.adoAra->columnOf(QStringLiteral("adi"));
    // Stored widths are 15 times the pixels: 200 pixels are written as 3000. In the other
    // direction the default 2000 gives 2000 / 15, which is 133 pixels in whole numbers.
    w.gridListe->horizontalHeader()->resizeSection(adi, 200);
    EXPECT_EQ(readIni(QStringLiteral("KitapGridWith"), QStringLiteral("Kitap Adı"), ini), QStringLiteral("3000"));
    w.cmbListtip->setCurrentIndex(1);
    EXPECT_EQ(w.gridListe->columnWidth(w.adoAra->columnOf(QStringLiteral("adi"))), 200);
    EXPECT_EQ(w.gridListe->columnWidth(w.adoAra->columnOf(QStringLiteral("yazari"))), 2000 / 15);
}

TEST_F(KitapLstTest, BasketMarksFromTheLists)
{
    frmKitapLst& w = open(0);
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap where id=?"), {t2}).toInt(), 1);
    // The open list shows the new mark without being fetched by the test.
    EXPECT_EQ(w.cellText(1, 9), QStringLiteral("[X]"));

    // F11 with a search text marks every title that the list would show, and only those.
    w.txtAra->setText(QStringLiteral("Ali"));
    // The button is not pressed after typing, so F11 has to take the search text from the box. The
    // title marked by hand above stays marked, which makes three.
    w.handleKey(Qt::Key_F11, Qt::NoModifier);
    // The inner query sorts the ids first, so that group_concat joins them in a known order.
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(id) from (select id from kitap where isaretli order by id)")).toString(),
              QStringLiteral("%1,%2,%3").arg(t1).arg(t2).arg(t5));
    // F12 obeys the same search: the two titles that match "Ali" lose their mark, the one outside
    // the search keeps it.
    w.handleKey(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(id) from kitap where isaretli")).toString(), QString::number(t2));

    // Kind 3: the mark changes, the list is fetched again, the same title stays current.
    w.txtAra->clear();
    w.cmbListtip->setCurrentIndex(3);
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap where id=?"), {t2}).toInt(), 0);
    // Compared by id and not by row number, since a new fetch may move the title.
    EXPECT_EQ(w.adoAra->value(w.currentRow(), QStringLiteral("id")).toLongLong(), t2);

    // A mark that is not written is reported, whatever the kind.
    appDb()->exec(QStringLiteral("create trigger keep before update of isaretli on kitap begin select raise(ignore); end"));
    // Kinds 2, 4 and 7 are left out because they have no basket column.
    for (int kind : {0, 1, 3, 5, 6, 8}) {
        SCOPED_TRACE(kind);
        // Cleared in each round, so that the count of one message below belongs to this kind
        // alone.
        dialogs.clear();
        dialogs.expectMessage(MsgResult::Ok);
        w.cmbListtip->setCurrentIndex(kind);
        ASSERT_GT(w.rowCount(), 0);
        w.setCurrentRow(0);
        // The mark is kept from before the key press, because the list must go on showing what the
        // database still holds.
        const QVariant before = w.adoAra->value(0, QStringLiteral("isaretli"));
        w.handleKey(Qt::Key_F6, Qt::NoModifier);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("KitapListSepet001")));
        EXPECT_EQ(w.adoAra->value(0, QStringLiteral("isaretli")), before);
    }
    // Dropped before the last check; with the trigger in place no mark could be written and a
    // count of 0 would prove nothing.
    appDb()->exec(QStringLiteral("drop trigger keep"));

    // Kinds without a basket column take no mark.
    w.cmbListtip->setCurrentIndex(4);
    EXPECT_FALSE(w.tbSepet->isVisible());
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap where isaretli")).toInt(), 0);
}

TEST_F(KitapLstTest, PrintingHandsTheRowsToThePreview)
{
    // Index 8 is the printing permission. It is set before opening, because the window decides at
    // that moment which keys work.
    permissions[8] = true;
    frmKitapLst& w = open(3);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    // Asserted and not merely expected, since back on an empty list is undefined.
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Kitap Listesi"));
    EXPECT_EQ(recordedReports().back().title, QStringLiteral("En Fazla Okunan Kitaplar Listesi"));
    EXPECT_EQ(recordedReports().back().rows.size(), 5);

    w.cmbListtip->setCurrentIndex(1);
    w.txtAra->setText(QStringLiteral("kay"));
    w.btnGoster_Click();
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    // The loan list prints with a report kind of its own, and its rows hold the title as the
    // second value.
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Kitap Listesi2"));
    ASSERT_EQ(recordedReports().back().rows.size(), 1);
    EXPECT_EQ(recordedReports().back().rows[0][1], QStringLiteral("Kayıp Şehir"));

    // Grouped by class: the ticked classes, each with its count and its rows.
    w.txtAra->clear();
    w.cmbListtip->setCurrentIndex(4);
    tickOnly(w, {QStringLiteral("5-A"), QStringLiteral("5-Ç")});
    w.chkGrupla->setChecked(true);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    // This refers to an entry of the recorded list. After the next print the test asks for back
    // again instead of using g.
    const ReportRequest& g = recordedReports().back();
    EXPECT_EQ(g.kind, QStringLiteral("Grup Üye Kitap Listesi"));
    EXPECT_EQ(g.title, QStringLiteral("İade Edilmeyen Kitaplar Listesi"));
    ASSERT_EQ(g.groups.size(), 2);
    EXPECT_EQ(g.groups[0].caption, QStringLiteral("5-A"));
    EXPECT_EQ(g.groups[1].caption, QStringLiteral("5-Ç"));
    EXPECT_EQ(g.groups[0].rows.size(), 1);
    EXPECT_EQ(g.groups[1].rows.size(), 2);
    // One count per group, in the order of the groups: 1 row for 5-A and 2 for 5-Ç.
    EXPECT_EQ(g.params.value(QStringLiteral("Saysinif")).toList(), (QVariantList{1, 2}));

    // The same with a search on the class: only that group.
    w.cmbYer->setCurrentIndex(2);
    w.txtAra->setText(QStringLiteral("5-ç"));
    // The button is not pressed after typing, so the grouped print itself has to apply the search.
    // 5-A has no match and must vanish instead of printing as an empty group.
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().back().groups.size(), 1);
    EXPECT_EQ(recordedReports().back().groups[0].caption, QStringLiteral("5-Ç"));

    // An empty list prints nothing.
    w.txtAra->setText(QStringLiteral("yok"));
    w.btnGoster_Click();
    // The answer is queued before the key press, because the message opens and has to be answered
    // inside handleKey.
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Yazdırılacak Kayıt Yok"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
}

TEST_F(KitapLstTest, GroupedPrintCountsMembersWithoutAClassAsOneGroup)
{
    permissions[8] = true;
    // Two members without a class, one given an empty QVariant and one a QString, so that the
    // grouping cannot rest on one way of leaving it out. Each gets an open loan, which puts them
    // on list 4.
    for (const QVariant& sinif : {QVariant(), QVariant(QString())}) {
        const qint64 member = insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif) values ('9', 'Ada', 'Kaya', ?)"),
                                     {sinif});
        const qint64 copy = insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc, gelecek) values (?, '9', 1, ?)"),
                                   {t1, QStringLiteral("2026-03-20 00:00:00")});
        insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, gelecek, geldi) values (?,?,?,?,0)"),
               {copy, member, QStringLiteral("2026-03-06 00:00:00"), QStringLiteral("2026-03-20 00:00:00")});
    }
    frmKitapLst& w = open(4);
    w.chkGrupla->setChecked(true);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    const ReportRequest& g = recordedReports().back();
    ASSERT_EQ(g.groups.size(), 3);
    // The group without a class comes first and has an empty caption.
    EXPECT_EQ(g.groups[0].caption, QString());
    EXPECT_EQ(g.groups[0].rows.size(), 2);
    // Five open loans in three groups: 2 without a class, 1 in 5-A and 2 in 5-Ç. Separate groups
    // for the two new members would give four counts.
    EXPECT_EQ(g.params.value(QStringLiteral("Saysinif")).toList(), (QVariantList{2, 1, 2}));
}

TEST_F(KitapLstTest, BookCardIsThatOfTheSelectedRow)
{
    permissions[8] = true;
    frmKitapLst& w = open(0);
    // Not the first row, so a card that took the wrong row would be noticed.
    w.setCurrentRow(2);
    w.handleKey(Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Ek5_2"));
    // The report gets the title's id as a parameter, and the card printed below is filled from it.
    EXPECT_EQ(recordedReports().back().params.value(QStringLiteral("id")).toLongLong(), t3);
    EXPECT_EQ(w.adoAra->value(w.currentRow(), QStringLiteral("id")).toLongLong(), t3);
    // Printed, the card names the book of that row.
    const QString card = printThroughPreview(recordedReports().back(), dialogs, root() + QStringLiteral("/ek5.pdf"))
                             .join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(card.contains(QStringLiteral("Kitap Adı:") + w.adoAra->value(w.currentRow(), QStringLiteral("adi")).toString()))
        << card.toStdString();
    w.handleKey(Qt::Key_5, Qt::NoModifier); // without Ctrl nothing
    // Still the one report from before.
    EXPECT_EQ(recordedReports().size(), 1u);
}

TEST_F(KitapLstTest, GroupedPrintKeyIgnoresTypingInTheSearchBox)
{
    frmKitapLst& w = open(1);
    w.activateWindow();
    w.txtAra->setFocus();
    // The focus change may need the event loop. Where the platform gives no keyboard focus the
    // test is skipped, because the key's meaning depends on the focused widget.
    QApplication::processEvents();
    if (QApplication::focusWidget() != w.txtAra) GTEST_SKIP() << "no keyboard focus on this platform";
    QKeyEvent g(QEvent::KeyPress, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and be sent again to the grid. In the search box it types a letter; on the grid the same key
    // ticks the grouping.
    QApplication::sendEvent(w.txtAra, &g);
    EXPECT_FALSE(w.chkGrupla->isChecked());
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("g"));
    w.gridListe->setFocus();
    QApplication::processEvents();
    QApplication::sendEvent(w.gridListe, &g);
    EXPECT_TRUE(w.chkGrupla->isChecked());
}

TEST_F(KitapLstTest, EditingAndInspectingGoThroughTheLinks)
{
    QStringList inspected;
    QList<qint64> ids;
    QStringList tips;
    // Records the calls to book entry and history in these three lists, so the test sees which
    // title was passed on and from where.
    recordBookEntryAndHistory(&ids, &tips, &inspected);

    frmKitapLst& w = open(7);
    w.gridListe_DblClick(); // no permission: nothing
    EXPECT_TRUE(ids.isEmpty());
    // The window stays open here: this permission is asked at the double click, unlike the
    // printing one, which is taken over at opening.
    permissions[0] = true;
    // Kind 7 lists a deleted title, so with the permission given the double click ends in a
    // message and no id is recorded.
    dialogs.expectMessage(MsgResult::Ok);
    w.gridListe_DblClick();
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Düzenlemeye çalıştığınız kayıt daha önce silinmiş. Düzenleme yapamazsınız."));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_TRUE(ids.isEmpty());

    w.cmbListtip->setCurrentIndex(8);
    w.setCurrentRow(3); // 978-1
    w.gridListe_DblClick();
    EXPECT_EQ(ids, QList<qint64>{t1});
    EXPECT_EQ(tips, QStringList{QStringLiteral("KitapListesi")});

    // The ISBN list has no barcode column: its rows still carry their title.
    w.show();
    w.setCurrentRow(3);
    w.handleKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(inspected, QStringList{QString::number(t1) + QStringLiteral("@frmKitapLst")});
    EXPECT_TRUE(w.isHidden());
}

TEST_F(KitapLstTest, ExportWritesTheListAsTheGridShowsIt)
{
    permissions[8] = true;
    // A title that looks like a formula and a barcode with leading zeros: two values a spreadsheet
    // would change if they were not written as text. The update comes before the opening, which
    // fetches the rows.
    sql(QStringLiteral("update kitap set adi='=HYPERLINK(\"x\")', barkod='0000000000042' where id=?"), {t5});
    frmKitapLst& w = open(0);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    const QString path = shell.files[0];
    EXPECT_TRUE(path.startsWith(Paths::documentsDir() + QStringLiteral("/Velmora Kütüphane/Kitap Listesi ")));
    const auto sheet = test::readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Kitap Listesi"));
    // Row 1 is the title across all columns: the running number and the eight columns of the list.
    // The basket column that the grid shows for this kind is not exported.
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:I1")});
    EXPECT_EQ(sheet.row(2, 9), u8({"Sıra No", "Barkod", "Kitap Adı", "Yazarı", "Yayın Evi", "Bulunduğu Dolap", "Türü",
                                   "Basım", "Adet"}));
    EXPECT_EQ(sheet.row(3, 9), u8({"1", "0000000000001", "Ali Baba", "Ahmet Ümit", "Yapı Kredi", "A1", "Roman", "2001", "2"}));
    EXPECT_EQ(sheet.row(6, 3), u8({"4", "0000000000042", "=HYPERLINK(\"x\")"}));
    // Title, headings and four books make six rows, so the changed book is in row 6.
    EXPECT_EQ(sheet.lastRow, 6);
    // Format 49 is the built-in text format of the workbook standard; it keeps the leading zeros.
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B6")).numFmtId, 49);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("C6")).isString);
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("C6")).hasFormula);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("A2")).bold);
    // The progress bar is gone and the form can be used again once the export has ended.
    EXPECT_TRUE(w.frameBar->isHidden());
    EXPECT_TRUE(w.picForm->isEnabled());

    // The lost copies export their basket column; the worn copies do not.
    w.cmbListtip->setCurrentIndex(5);
    // The toolbar button exports just as F7 does. Each export adds a file to the record, hence
    // last from here on.
    w.toolform_ButtonClick(QStringLiteral("excel"));
    auto lost = test::readXlsx(shell.files.last());
    EXPECT_EQ(lost.merges, QStringList{QStringLiteral("A1:I1")});
    EXPECT_EQ(lost.text(QStringLiteral("I2")), QStringLiteral("Sepet"));
    EXPECT_EQ(lost.text(QStringLiteral("I3")), QStringLiteral("[  ]"));
    w.cmbListtip->setCurrentIndex(6);
    w.toolform_ButtonClick(QStringLiteral("excel"));
    auto worn = test::readXlsx(shell.files.last());
    EXPECT_EQ(worn.merges, QStringList{QStringLiteral("A1:H1")});
    EXPECT_EQ(worn.text(QStringLiteral("H2")), QStringLiteral("Yayın Evi"));
    EXPECT_FALSE(worn.cells.contains(QStringLiteral("I2")));
}

TEST_F(KitapLstTest, EscStopsTheExportAndKeepsTheRowsWritten)
{
    permissions[8] = true;
    frmKitapLst& w = open(0);
    // Posted and not sent: the key waits in the queue until the export lets events through, so it
    // arrives in the middle of the work. Qt deletes posted events, so this one has to come from
    // new.
    QApplication::postEvent(w.txtAra, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.toolform_ButtonClick(QStringLiteral("excel"));
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = test::readXlsx(shell.files[0]);
    EXPECT_EQ(sheet.lastRow, 3); // title, headings and the first row
    EXPECT_EQ(sheet.text(QStringLiteral("A3")), QStringLiteral("1"));
    // One of four rows was done, which is 25 percent. The workbook with that row is still handed
    // over as a file.
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("%25"));
    EXPECT_TRUE(w.isVisible()); // the Esc stopped the export only
}

TEST_F(KitapLstTest, ExportFailuresAndEmptyListsAreReported)
{
    frmKitapLst& w = open(3);
    w.handleKey(Qt::Key_F7, Qt::NoModifier); // without the printing permission: nothing
    EXPECT_TRUE(dialogs.messages().empty());

    permissions[8] = true;
    w.close();
    // w refers to the same window, so the result of open can be dropped.
    open(3); // the keys follow the permissions at the next opening
    // A file standing where the export folder should be: the workbook cannot be written.
    ASSERT_TRUE(test::blockExportFolder());
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:KitapList003")));
    EXPECT_TRUE(shell.files.isEmpty());
    // The form must be released after a failed export too, or the window would stay locked.
    EXPECT_TRUE(w.picForm->isEnabled());

    w.txtAra->setText(QStringLiteral("yok"));
    w.btnGoster_Click();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    // An empty list is refused with its own message, although the export folder is still blocked:
    // the rows are checked before a file is tried.
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    EXPECT_EQ(dialogs.lastMessage().title, appTitle());
}

} // namespace

// Rows that tie on the sort column (Turkish case-blind, as the grid sorts) follow the order
// the titles were entered in, reversed when the list is descending; the counted list and
// the ISBN list keep this whatever their statement's plan.
TEST_F(KitapLstTest, RowsThatTieOnTheSortColumnKeepTheirOrder)
{
    // Two more titles that tie with the others on type, author, count and ISBN.
    const qint64 t6 = insert(QStringLiteral("insert into kitap (barkod, adi, yazari, turu, isbn, silindi) "
                                            "values ('0000000000006', 'Yaprak', 'Ahmet Ümit', 'Roman', '', 0)"));
    // The author and the type differ from the other new title in case only, so they tie just when
    // case is ignored.
    const qint64 t7 = insert(QStringLiteral("insert into kitap (barkod, adi, yazari, turu, isbn, silindi) "
                                            "values ('0000000000007', 'Dalgalar', 'ahmet ümit', 'ROMAN', '', 0)"));
    for (qint64 t : {t6, t7}) {
        // The counted list takes titles that were lent, so each needs a loan. It is returned and
        // the copy is not lent now, which keeps both titles out of the kind 2 cases.
        const qint64 c = insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc) values (?, '1', 0)"), {t});
        insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, geldi) values (?, ?, '2026-02-03 00:00:00', 1)"),
               {c, m4});
    }
    struct Case {
        int kind;
        int sortItem;
        bool ascending;
        QStringList expected;
    };
    // Sort item 2 is the author, 5 the type and 6 the count. With the author ascending, Ali Baba,
    // Yaprak and Dalgalar tie at the front in the order of entry; descending, they end the list as
    // Dalgalar, Yaprak, Ali Baba. On the ISBN list Yaprak stays before Dalgalar in both
    // directions.
    const Case cases[] = {
        {3, 2, true, u8({"Ali Baba", "Yaprak", "Dalgalar", "Kayıp Şehir", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"})},
        {3, 2, false, u8({"Ali'nin Günlüğü", "İnce Memed", "Çalıkuşu", "Kayıp Şehir", "Dalgalar", "Yaprak", "Ali Baba"})},
        {3, 5, true, u8({"Ali'nin Günlüğü", "Kayıp Şehir", "Ali Baba", "Çalıkuşu", "İnce Memed", "Yaprak", "Dalgalar"})},
        {3, 5, false, u8({"Dalgalar", "Yaprak", "İnce Memed", "Çalıkuşu", "Ali Baba", "Kayıp Şehir", "Ali'nin Günlüğü"})},
        {3, 6, true, u8({"Çalıkuşu", "İnce Memed", "Kayıp Şehir", "Ali'nin Günlüğü", "Yaprak", "Dalgalar", "Ali Baba"})},
        {3, 6, false, u8({"Ali Baba", "Dalgalar", "Yaprak", "Ali'nin Günlüğü", "Kayıp Şehir", "İnce Memed", "Çalıkuşu"})},
        {8, 0, false, u8({"Ali'nin Günlüğü", "İnce Memed", "Çalıkuşu", "Ali Baba", "Yaprak", "Dalgalar"})},
        {8, 0, true, u8({"Yaprak", "Dalgalar", "Ali Baba", "Çalıkuşu", "İnce Memed", "Ali'nin Günlüğü"})},
        // Loans of one copy tie on the barcode: the open loan first, in either direction.
        {2, 0, true, u8({"Ali Baba|101", "Ali Baba|102", "Çalıkuşu|102", "İnce Memed|103", "Kayıp Şehir|101", "Ali'nin Günlüğü|102"})},
        {2, 0, false, u8({"Ali'nin Günlüğü|102", "Kayıp Şehir|101", "İnce Memed|103", "Çalıkuşu|102", "Ali Baba|101", "Ali Baba|102"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, sort %2, %3").arg(c.kind).arg(c.sortItem).arg(c.ascending).toStdString());
        frmKitapLst& w = open(c.kind);
        w.optOlcut[c.ascending ? 0 : 1]->setChecked(true);
        w.cmbAlan->setCurrentIndex(c.sortItem);
        // Qt sends no signal when the chosen item is already current, as with sort item 0 after
        // opening, so the button makes sure that the direction is applied.
        w.btnGoster_Click();
        // Kind 2 repeats a title for each of its loans; the member number tells them apart.
        EXPECT_EQ(rows(w, c.kind == 2 ? QStringList{"adi", "numara"} : QStringList{"adi"}), c.expected);
        w.close();
    }
}
