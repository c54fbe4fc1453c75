/*
 * Checks what the finder lists, shows and answers to, against a small library whose rows are
 * chosen so that a wrong match shows up. SetUp fills that library, then a test opens the finder
 * with prepare(kind, target), drives its controls directly and reads back the list, the captions
 * and the messages. Kind 1 lists books, 2 members and 3 accounts. The finder is one window
 * prepared anew, so a reference taken at the first prepare is still used after a later one.
 */
#include "main/frmAraTest.h"
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

using namespace vk;
using namespace vk::test;

namespace {

class FinderSearchTest : public FinderTest {
protected:
    void SetUp() override
    {
        FinderTest::SetUp();
        // The digits 123 end a zero-padded number, begin a full one, and follow a single zero in
        // the third. A search for "123" must list the first two and leave out the third.
        book("0000000000123", "Çalıkuşu");
        book("1230000000000", "İnce Memed");
        book("0123456789012", "ışıklı Yol");
        book("0000000000045", "O'Neil'in Kitabı");
        // These titles tell a literal % or _ from an SQL wildcard: as wildcards, "100%" would also
        // list "100 Temel Eser" and "a_b" would also list "aXb Kitabı".
        book("0000000000046", "100% Türkçe");
        book("0000000000047", "a_b Kitabı");
        book("0000000000048", "aXb Kitabı");
        book("0000000000049", "100 Temel Eser");
        book("0000000000124", "Silinmiş Kitap", true);

        // Debts decide the debt-only list: 45 owes 250 and 9123 owes 1000, while 123 and 1234 owe
        // nothing, 77 stands at -300, and 1235 owes 500 but is deleted. Only 45 and 9123 belong
        // there.
        member("123", "Ömer", "Şahin");
        member("1234", "İsmail", "Işık");
        member("45", "ılgın", "O'Brien", 250);
        member("9123", "Ayşe", "Yılmaz", 1000);
        member("1235", "Silinen", "Üye", 500, true);
        member("77", "Zeki", "Müren", -300);

        account("Ali Veli", "ali");
        account("Zeynep Kaya", "zey_nep");
        account("Alper Tan", "alper");
        // Written as its own statement because account() has no way to mark a row deleted. The
        // name begins with "Ali", so a search for "al" would list it if deleted accounts were let
        // in.
        insert("insert into tbuser (adi, username, silindi) values ('Ali Silik', 'alisilik', 1)");
    }
};

// One search and the list it must give. The criterion is the index in cmbOlcut; reader sets the
// book and the member option alike, whichever kind is searched.
struct SearchCase {
    quint8 kind;
    int criterion;
    bool reader;
    QString text;
    QStringList expected; // barkod, numara or username, in list order
};

TEST_F(FinderSearchTest, LiveSearchByKindAndCriterion)
{
    // The code 1234567890128 ends in a correct EAN-13 check digit: 26 + 3 x 22 = 92, so 8. Without
    // that digit and with a 0 in front it is the stored 0123456789012. The code 1230000000000 is
    // correct too (4 + 3 x 2 = 10, so 0) but is stored as printed, so the unchanged form has to be
    // tried as well.
    const QList<SearchCase> cases = {
        // Books: whole list in barcode order, deleted title left out.
        {1, 0, false, "", {"0000000000045", "0000000000046", "0000000000047", "0000000000048", "0000000000049",
                           "0000000000123", "0123456789012", "1230000000000"}},
        // Typed number: begins with the text, or with the text padded to 13.
        {1, 0, false, "123", {"0000000000123", "1230000000000"}},
        // Scanned EAN-13 with the reader option: the one stored barcode.
        {1, 0, true, "1234567890128", {"0123456789012"}},
        // A printed code without the option: its stored scanned form too.
        {1, 0, false, "1234567890128", {"0123456789012"}},
        // A printed code kept unchanged is found with the option as well.
        {1, 0, true, "1230000000000", {"1230000000000"}},
        // 13 digits whose last is no check digit: a plain prefix only.
        {1, 0, false, "1234567890123", {}},
        // 12 digits with the option: as without it.
        {1, 0, true, "123456789012", {"0123456789012"}},
        {1, 0, true, "46", {"0000000000046"}},
        // Titles: trimmed, Turkish letter case, quote and wildcards taken literally.
        {1, 1, false, "  çalı ", {"0000000000123"}},
        {1, 1, false, "ince", {"1230000000000"}},
        {1, 1, false, "IŞIK", {"0123456789012"}},
        {1, 1, false, "O'Neil", {"0000000000045"}},
        {1, 1, false, "100%", {"0000000000046"}},
        {1, 1, false, "a_b", {"0000000000047"}},
        {1, 1, false, "\\", {}},
        // Members: number prefix; with the reader a scanned card loses its check digit.
        {2, 0, false, "", {"123", "1234", "45", "77", "9123"}},
        {2, 0, false, " 123 ", {"123", "1234"}},
        {2, 0, true, "0000000001236", {"123", "1234"}},
        {2, 0, true, "123", {"123", "1234"}},
        {2, 0, true, "000000000123", {"123", "1234"}},
        {2, 1, false, "i", {"1234"}},
        {2, 1, false, "I", {"45"}},
        {2, 2, false, "o'b", {"45"}},
        {2, 2, false, "%", {}},
        // Accounts.
        {3, 0, false, "", {"ali", "alper", "zey_nep"}},
        {3, 0, false, "al", {"ali", "alper"}},
        {3, 1, false, "zey_", {"zey_nep"}},
        {3, 1, false, "_", {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 criterion %2 reader %3 text '%4'").arg(c.kind).arg(c.criterion).arg(c.reader).arg(c.text).toStdString());
        // Set before prepare and for both kinds, so that no case runs with the options of the one
        // before it.
        liveSettings().chkBarkodKitap = c.reader;
        liveSettings().chkBarkodUye = c.reader;
        frmAra& f = prepare(c.kind, 0);
        f.cmbOlcut->setCurrentIndex(c.criterion);
        f.txtAra->setText(c.text);
        const QString field = c.kind == 1 ? "barkod" : c.kind == 2 ? "numara" : "username";
        EXPECT_EQ(listed(field), c.expected);
        EXPECT_EQ(f.lblInfo->text(), QStringLiteral("Görüntülenen Kayıt Sayısı:%1").arg(c.expected.size()));
        // An empty list has no row to stand on, so the selection is checked only where something
        // is expected.
        if (!c.expected.isEmpty()) { EXPECT_EQ(f.currentRow(), 0); }
        EXPECT_TRUE(f.txtAra->text() == c.text); // the typed text is never rewritten
    }
    // Even the 13 digits with a wrong check digit must give an empty list silently, not an error.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FinderSearchTest, BarcodeLongerThan13ShowsErrorAndWholeList)
{
    frmAra& f = prepare(1, 0);
    // The answer is queued first because the message comes up while setText is still running.
    dialogs.expectMessage(MsgResult::Ok);
    f.txtAra->setText("12345678901234");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.lastMessage().text, "Gerçersiz Barkod Numarası");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.lastMessage().title, "Velmora Kütüphane Kelbrin");
    // All books but the deleted one: the rejected number must not narrow the list or empty it.
    EXPECT_EQ(f.listCount(), 8);
    // The title criterion takes any length.
    f.cmbOlcut->setCurrentIndex(1);
    // No title begins with these digits, so 0 rows prove that changing the criterion searches
    // again with the text already in the box; a list left alone would still hold 8.
    EXPECT_EQ(f.listCount(), 0);
}

TEST_F(FinderSearchTest, ListReadsCurrentRowsOnEverySearchChange)
{
    frmAra& f = prepare(1, 1);
    f.txtAra->setText("00000000001");
    EXPECT_EQ(f.listCount(), 1);
    // Added while the finder is open. The shorter prefix of ten zeros then fits 45 to 49, 123 and
    // this 111, seven in all; rows kept from the opening would give six.
    book("0000000000111", "Yeni Kitap");
    f.txtAra->setText("0000000000");
    EXPECT_EQ(listed("barkod").size(), 7);
}

TEST_F(FinderSearchTest, LoadSetsCriteriaCaptionsAndColumns)
{
    frmAra& f = prepare(1, 0);
    EXPECT_EQ(f.windowTitle(), "Kayıt Bul");
    EXPECT_EQ(f.cmbOlcut->count(), 2);
    EXPECT_EQ(f.cmbOlcut->itemText(0), "Barkod Numarasına Göre Ara");
    EXPECT_EQ(f.cmbOlcut->itemText(1), "Kitap Adına Göre Ara");
    EXPECT_EQ(f.lblListe->text(), "Kayıtlı  Kitap Listeleri");
    // Compared character for character, so the spaces around the table name below count as well.
    EXPECT_EQ(f.baseCondition(), "silindi=false");
    EXPECT_EQ(f.tableName(), " kitap ");
    // Used again after the second prepare, so the finder must refill this same model rather than
    // replace it.
    const ResultModel& m = *f.adoAra;
    QStringList shown;
    for (int c = 0; c < m.columnCount(); ++c)
        if (!f.gridListe->isColumnHidden(c)) shown << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown, (QStringList{"Barkod numarası", "Kitap Adı", "Seç"}));
    EXPECT_TRUE(f.gridListe->isColumnHidden(m.columnOf("id")));
    // The designed width, widened to show a 13-digit book number whole.
    const int barkod = f.gridListe->columnWidth(m.columnOf("barkod"));
    EXPECT_GE(barkod, 1500 / 15);
    EXPECT_GT(barkod, f.gridListe->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")));
    // Whole-number division: 700 / 15 gives 46, and for the member columns below 2942 / 15 gives
    // 196 and 3892 / 15 gives 259.
    EXPECT_EQ(f.gridListe->columnWidth(m.columnOf("isaretli")), 700 / 15);
    EXPECT_EQ(cell(0, "isaretli"), "[  ]");
    // isVisibleTo asks whether the control would show if the finder did, so these checks do not
    // depend on the window being on screen.
    EXPECT_FALSE(f.chkGizle->isVisibleTo(&f));
    EXPECT_TRUE(f.btnSepet->isVisibleTo(&f));
    EXPECT_TRUE(f.btnTamam->isVisibleTo(&f));
    EXPECT_FALSE(f.btnSil->isVisibleTo(&f));
    EXPECT_FALSE(f.btnSepetYolla->isVisibleTo(&f));

    prepare(2, 0);
    EXPECT_EQ(f.lblListe->text(), "Kayıtlı Üye Listeleri");
    EXPECT_EQ(f.cmbOlcut->count(), 3);
    EXPECT_EQ(f.cmbOlcut->itemText(2), "Üye Soyadına Göre Ara");
    EXPECT_EQ(f.tableName(), " Uye ");
    shown.clear();
    for (int c = 0; c < m.columnCount(); ++c)
        if (!f.gridListe->isColumnHidden(c)) shown << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown, (QStringList{"Numarası", "Adı", "Soyadı", "Seç"}));
    EXPECT_EQ(f.gridListe->columnWidth(m.columnOf("ad")), 2942 / 15);
    EXPECT_EQ(f.gridListe->columnWidth(m.columnOf("soyadi")), 3892 / 15);
}

TEST_F(FinderSearchTest, AccountsHaveNoBasket)
{
    // The marks of the books before any basket key or button is tried; they must read the same
    // afterwards.
    const QString before = scalar("select group_concat(isaretli) from kitap").toString();
    frmAra& f = prepare(3, 0);
    EXPECT_EQ(f.lblListe->text(), "Kayıtlı Kullanıcı Listeleri");
    EXPECT_EQ(f.cmbOlcut->itemText(0), "Ad Soyada Göre Ara");
    EXPECT_EQ(f.cmbOlcut->itemText(1), "Kullanıcı Adına Göre Ara");
    // -1 means that the list has no such column at all, not merely a hidden one.
    EXPECT_EQ(f.adoAra->columnOf("isaretli"), -1);
    EXPECT_EQ(f.gridListe->columnWidth(f.adoAra->columnOf("username")), 4585 / 15);
    EXPECT_FALSE(f.btnSepet->isVisibleTo(&f));
    EXPECT_FALSE(f.toolIsaret->isVisibleTo(&f));
    for (int key : {Qt::Key_F6, Qt::Key_F11, Qt::Key_F12}) f.Form_KeyDown(key);
    f.toolIsaret_ButtonClick("tumu");
    EXPECT_EQ(scalar("select group_concat(isaretli) from kitap").toString(), before);
    EXPECT_TRUE(f.isOpen());
}

TEST_F(FinderSearchTest, DebtCollectionTargetFollowsTheCheckBox)
{
    frmAra& f = prepare(2, 3);
    EXPECT_TRUE(f.chkGizle->isVisibleTo(&f));
    EXPECT_TRUE(f.chkGizle->isChecked());
    EXPECT_EQ(f.chkGizle->text(), "Borcu olmayanları Gizle");
    EXPECT_EQ(listed("numara"), (QStringList{"45", "9123"}));
    EXPECT_EQ(f.lblInfo->text(), "Görüntülenen Kayıt Sayısı:2");

    f.txtAra->setText("9");
    EXPECT_EQ(listed("numara"), (QStringList{"9123"}));
    f.chkGizle->click(); // unticked: every member, the text stays but is not applied
    EXPECT_EQ(f.baseCondition(), " silindi=false");
    EXPECT_EQ(listed("numara"), (QStringList{"123", "1234", "45", "77", "9123"}));
    EXPECT_EQ(f.txtAra->text(), "9");
    EXPECT_EQ(f.lblInfo->text(), "Görüntülenen Kayıt Sayısı:5");
    // Ticking again brings back the debt condition alone: "9" is still in the box, yet 45 is
    // listed too.
    f.chkGizle->click();
    EXPECT_EQ(f.baseCondition(), "borcu>0 and silindi=false");
    EXPECT_EQ(listed("numara"), (QStringList{"45", "9123"}));
    // A newly typed text is combined with the debt condition, so 45 is found.
    f.txtAra->setText("4");
    EXPECT_EQ(listed("numara"), (QStringList{"45"}));

    // Another member target has no debt box.
    prepare(2, 4);
    EXPECT_FALSE(f.chkGizle->isVisibleTo(&f));
    EXPECT_EQ(f.listCount(), 5);
}

TEST_F(FinderSearchTest, KeysAndHelpPages)
{
    frmAra& f = prepare(1, 0);
    EXPECT_TRUE(f.Form_KeyDown(Qt::Key_F1));
    // Target 5 is basket mode, which swaps the OK button for the send button and changes the help
    // page F1 opens.
    prepare(1, 5);
    EXPECT_FALSE(f.btnTamam->isVisibleTo(&f));
    EXPECT_TRUE(f.btnSepetYolla->isVisibleTo(&f));
    f.Form_KeyDown(Qt::Key_F1);
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_TRUE(shell.urls[0].endsWith("sayfa=frmAra"));
    EXPECT_TRUE(shell.urls[1].endsWith("sayfa=frmSepet"));
    // Basket mode: Enter and F10 do nothing.
    f.Form_KeyDown(Qt::Key_Return);
    f.Form_KeyDown(Qt::Key_F10);
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(opener.calls.isEmpty());
    // Keys reach the window before the focused control.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the search box, not the window: the finder closes only if it gets hold of the key
    // meant for its child.
    QCoreApplication::sendEvent(f.txtAra, &esc);
    EXPECT_FALSE(f.isOpen());
}

} // namespace
