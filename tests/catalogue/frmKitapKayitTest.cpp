/*
 * Drives the title entry window through its boxes, toolbar commands and keys, and checks what
 * reaches the database. The usual path is startNew() or edit() to open a record, filled boxes and
 * typeCopy() for the copies, then a save, after which kitap, kodlist, odunc and sira are read with
 * SQL. Answers to message and input boxes are queued on dialogs before the step that raises them.
 * EditFixture adds copies with loans for edits that take copies out and put them back. The last
 * three tests send key events to the focused widget or open list and need an active window.
 */
#include <QAction>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QStatusBar>
#include <QPainter>
#include <QTest>
// Has to stand before the ZXing header, since a macro defined after the include has no effect on
// it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include "support/PrintedPdf.h"
#include "support/SymbolDecode.h"
#include "KitapKayitFixture.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/Stores.h"

namespace vk::test {
namespace {

QString decode(const QImage& image) { return decodeImage(image); }

// The literals are UTF-16 already, so Turkish letters reach the QString without a decoding step.
QString text(const char16_t* s) { return QString::fromUtf16(s); }

TEST_F(KitapKayitTest, LoadShowsTheTitleAndItsCopies)
{
    const qint64 t = insert(QStringLiteral(
        "insert into kitap (barkod, adi, isbn, yazari, yayinevi, turu, dolap, basim, demirbas, aciklama, sayfa, adet, "
        "fotokopi, sabit, vip) values ('0869123456789', ' Çalıkuşu ', '975', 'Reşat Nuri', 'İnkılap', 'Roman', 'A1', "
        "1922, 'D-7', 'Özet', 320, 4, 1, 0, 1)"));
    // The flags after the number are on loan, lost and worn; the list shows them as (Ö), (K) and
    // (Y).
    addCopy(t, QStringLiteral("2"), true, false, true);
    addCopy(t, QStringLiteral("10"), false, true);
    addCopy(t, QStringLiteral("1"));
    // A soft-deleted copy, which must not turn up in the list checked below.
    sql(QStringLiteral("insert into kodlist (kitapId, kodnum, silindi) values (?, '3', 1)"), {t});
    liveSettings().chkBarkodKitap = true;
    edit(t);

    // The stored number loses its leading 0 and gains a check digit: 869123456789 gives a weighted
    // sum of 37 + 3 * 31 = 130, so the digit is 0 and the box shows 8691234567890.
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("8691234567890"));
    EXPECT_EQ(w().txtKitapAdi->toPlainText(), text(u"Çalıkuşu"));
    EXPECT_EQ(w().cmbYazar->currentText(), QStringLiteral("Reşat Nuri"));
    EXPECT_EQ(w().cmbYayinevi->currentText(), text(u"İnkılap"));
    EXPECT_EQ(w().txtBasim->text(), QStringLiteral("1922"));
    EXPECT_EQ(w().txtSayfa->text(), QStringLiteral("320"));
    EXPECT_EQ(w().lblAdet->text(), QStringLiteral("4"));
    // Photocopy without loan flag: the two boxes' coupling leaves neither ticked.
    EXPECT_FALSE(w().chkFotokopi->isChecked());
    EXPECT_FALSE(w().chkSabit->isChecked());
    EXPECT_TRUE(w().ChkVIP->isChecked());
    // The list is in text order, not number order, so 10 stands before 2.
    EXPECT_EQ(texts(), (QStringList{"1", "10(K)", text(u"2(Ö)(Y)")}));
    // State codes run beside the texts: 0 is a plain stored copy, 5 a lost one, 8 one that is worn
    // and on loan. Other tests here meet 1 (on loan), 2 (newly typed), 6 (lost while on loan), 7
    // (worn) and 9 (newly typed and worn).
    EXPECT_EQ(codes(), (QList<int>{0, 5, 8}));
    EXPECT_EQ(w().selectedCopy(), -1);
    EXPECT_TRUE(w().editMode());
    EXPECT_FALSE(w().newRecordMode());
    EXPECT_EQ(w().barButtons[QStringLiteral("kaydet")]->text(), text(u"Değiştir[F10]"));
    EXPECT_TRUE(w().dtKayitTar->isHidden());

    // Without the reader option the stored form is shown.
    w().bar_ButtonClick(QStringLiteral("vazgec"));
    w().chkBarkodKitap->setChecked(false);
    edit(t);
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("0869123456789"));
}

TEST_F(KitapKayitTest, NewTitleIsSavedWithItsCopiesAndAdvancesTheCounter)
{
    // Starting from 41 shows that the save takes exactly one step, to 42, even though the book
    // number is typed by hand.
    sql(QStringLiteral("update sira set sira=41"));
    startNew();
    EXPECT_EQ(w().barButtons[QStringLiteral("kaydet")]->text(), QStringLiteral("Kaydet[F10]"));
    w().txtBarkod->setText(QStringLiteral("777"));
    w().txtKitapAdi->setPlainText(QStringLiteral(" Nutuk "));
    w().cmbYazar->setEditText(text(u"Mustafa Kemal Atatürk"));
    w().txtBasim->setText(QStringLiteral("1927"));
    w().txtSayfa->clear();
    // Just the photocopy box is ticked, yet sabit is expected in the saved row as well: ticking
    // this box brings the other with it.
    w().chkFotokopi->setChecked(true);
    typeCopy(QStringLiteral("1"));
    typeCopy(QStringLiteral("2"));
    // Ticked after copies 1 and 2 were added, so it applies to copy 3 alone.
    w().chkYipranmis->setChecked(true);
    w().txtSira->setText(QStringLiteral("3")); // still in the box: the save takes it in
    ASSERT_TRUE(w().kaydet());

    const qint64 id = w().kno;
    ResultSet r = appDb()->query(QStringLiteral("select * from kitap where id=?"), {id});
    ASSERT_EQ(r.count(), 1);
    // The typed 777 is filled with zeros on the left to 13 digits.
    EXPECT_EQ(r.text(QStringLiteral("barkod")), QStringLiteral("0000000000777"));
    EXPECT_EQ(r.text(QStringLiteral("adi")), QStringLiteral("Nutuk"));
    EXPECT_EQ(r.integer(QStringLiteral("basim")), 1927);
    // The emptied page box is stored as 0.
    EXPECT_EQ(r.integer(QStringLiteral("sayfa")), 0);
    EXPECT_EQ(r.integer(QStringLiteral("adet")), 3);
    EXPECT_TRUE(r.flag(QStringLiteral("fotokopi")));
    EXPECT_TRUE(r.flag(QStringLiteral("sabit")));
    EXPECT_FALSE(r.flag(QStringLiteral("isaretli")));
    EXPECT_EQ(r.text(QStringLiteral("olusturan")), QStringLiteral("Ayşe Kaya (ayse)"));
    EXPECT_EQ(r.text(QStringLiteral("kayittar")), QStringLiteral("2026-03-10 00:00:00"));
    ResultSet c = appDb()->query(QStringLiteral("select kodnum, yipranmis from kodlist where kitapId=? order by id"), {id});
    ASSERT_EQ(c.count(), 3);
    EXPECT_EQ(c.at(2, 0).toString(), QStringLiteral("3"));
    // A sum of 1 over the three rows, together with a 1 in the third, means that copies 1 and 2
    // are not worn.
    EXPECT_EQ(c.at(0, 1).toInt() + c.at(1, 1).toInt() + c.at(2, 1).toInt(), 1);
    EXPECT_EQ(c.at(2, 1).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 42);

    // Idle and cleared; the author typed is now in its list.
    EXPECT_FALSE(w().newRecordMode());
    EXPECT_FALSE(w().barButtons[QStringLiteral("kaydet")]->isEnabled());
    EXPECT_TRUE(w().barButtons[QStringLiteral("yeni")]->isEnabled());
    EXPECT_TRUE(w().txtBarkod->text().isEmpty());
    EXPECT_TRUE(w().copyItems().empty());
    EXPECT_GE(w().cmbYazar->findText(text(u"Mustafa Kemal Atatürk")), 0);
    EXPECT_EQ(w().StatusBar1Panel6->text(), QStringLiteral("Toplam Kitap Adeti:1          "));
}

TEST_F(KitapKayitTest, SaveChecksStopBeforeAnythingIsWritten)
{
    addTitle(QStringLiteral("0000000000555"), QStringLiteral("Var Olan"));
    addTitle(QStringLiteral("0000000000666"), QStringLiteral("Silinmiş"), true);
    startNew();
    struct Case { const char* number; const char* title; const char* copy; const char16_t* message; };
    // The cases follow the order of the checks: each gets past the ones before it, from missing
    // number to missing title to missing copy, and the last is complete but uses the number of a
    // live title.
    const Case cases[] = {
        {"", "", "1", u"Lütfen Kitabın Barkod Numarasını Giriniz."},
        {"9", "", "1", u"Lütfen Kitabın Adını Giriniz."},
        {"9", "Yeni", "", u"Lütfen Kitabın Sıra Numarasını Giriniz."},
        {"555", "Yeni", "1", u"Girmiş olduğunuz barkod numarası veya kitap numarası bir başka kitaba aittir. "
                             u"Lütfen bilgilerinizi kontrol ediniz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        w().txtBarkod->setText(QString::fromLatin1(c.number));
        w().txtKitapAdi->setPlainText(QString::fromLatin1(c.title));
        w().txtSira->setText(QString::fromLatin1(c.copy));
        dialogs.expectMessage(MsgResult::Ok);
        EXPECT_FALSE(w().kaydet());
        EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf16(c.message));
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(w().newRecordMode());
        // A successful save takes the number waiting in the copy box into the list; a refused one
        // must leave the list empty, or the next try would find the copy there already.
        EXPECT_TRUE(w().copyItems().empty());
    }
    // The two titles added at the start, one of them deleted; no case has written a third.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 0);

    // A deleted title's number is free; quick-entry box 8 gives the single copy "1".
    w().chkHizli[8]->setChecked(true);
    w().txtBarkod->setText(QStringLiteral("666"));
    w().txtSira->clear();
    ASSERT_TRUE(w().kaydet());
    EXPECT_EQ(scalar(QStringLiteral("select adet from kitap where id=?"), {w().kno}).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select kodnum from kodlist where kitapId=?"), {w().kno}).toString(), QStringLiteral("1"));
}

// A title with loans: copies keep their rows and loans through removals and put-backs.
class EditFixture : public KitapKayitTest {
protected:
    // The second title shares its name and a copy number 1 with the first, so a step that picked
    // rows by name or copy number alone would touch the wrong title and be noticed. Copy 2 is on
    // loan and copy 4 is worn, which gives the edits states they must keep.
    void SetUp() override
    {
        KitapKayitTest::SetUp();
        title = addTitle(QStringLiteral("0000000000100"), QStringLiteral("Sefiller"));
        c1 = addCopy(title, QStringLiteral("1"));
        c2 = addCopy(title, QStringLiteral("2"), true);
        c3 = addCopy(title, QStringLiteral("3"));
        c4 = addCopy(title, QStringLiteral("4"), false, false, true);
        loan1 = addLoan(c1, true);
        loan2 = addLoan(c2, false);
        other = addTitle(QStringLiteral("0000000000200"), QStringLiteral("Sefiller"));
        o1 = addCopy(other, QStringLiteral("1"));
        sql(QStringLiteral("update kitap set adet=4 where id=?"), {title});
    }
    int flag(qint64 copy, const char* column)
    {
        return scalar(QStringLiteral("select %1 from kodlist where id=?").arg(QString::fromLatin1(column)), {copy}).toInt();
    }
    qint64 title = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0, loan1 = 0, loan2 = 0, other = 0, o1 = 0;
};

TEST_F(EditFixture, RemovedCopyPutBackKeepsItsRowAndLoansAndOtherTitlesMarksStay)
{
    // An edit of the other title is abandoned with a copy taken out: its number box is given the
    // number of the first title and the question is answered Yes.
    edit(other);
    remove(QStringLiteral("1"));
    // Taking a copy out marks its row in the database at once, before any save. That is why an
    // abandoned edit can leave a mark behind.
    EXPECT_EQ(flag(o1, "gecici"), 1);
    w().txtBarkod->setText(QStringLiteral("100"));
    dialogs.expectMessage(MsgResult::Yes);
    w().txtBarkod_LostFocus();
    EXPECT_EQ(dialogs.lastMessage().title, text(u"Kayıt Düzeltme"));
    ASSERT_EQ(w().kno, title);

    remove(QStringLiteral("1"));
    remove(QStringLiteral("3"));
    EXPECT_EQ(flag(c1, "gecici"), 1);
    EXPECT_EQ(flag(c3, "silindi"), 0); // soft-deleted only by the save
    typeCopy(QStringLiteral("1"));
    // A number typed again gets code 2, like a brand-new copy, although its old row still exists;
    // the save has to join the two by number.
    EXPECT_EQ(codes().last(), 2);
    typeCopy(QStringLiteral("5"));
    ASSERT_TRUE(w().kaydet());

    EXPECT_EQ(flag(c1, "silindi"), 0);
    EXPECT_EQ(flag(c1, "gecici"), 0);
    // Counts deleted rows too, so 1 means the old row was used again. The loan points to that
    // row's id and would be cut off from the copy if a new row took its place.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kodlist where kitapId=? and kodnum='1'"), {title}).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select kodlistId from odunc where id=?"), {loan1}).toLongLong(), c1);
    EXPECT_EQ(scalar(QStringLiteral("select kodlistId from odunc where id=?"), {loan2}).toLongLong(), c2);
    EXPECT_EQ(flag(c2, "odunc"), 1);
    EXPECT_EQ(flag(c3, "silindi"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select silen from kodlist where id=?"), {c3}).toString(), QStringLiteral("Ayşe Kaya (ayse)"));
    EXPECT_EQ(scalar(QStringLiteral("select silinme from kodlist where id=?"), {c3}).toString(), QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kodlist where kitapId=? and kodnum='5' and silindi=0"), {title}).toInt(), 1);
    // Copies 1, 2, 4 and 5: one went out and one came in.
    EXPECT_EQ(scalar(QStringLiteral("select adet from kitap where id=?"), {title}).toInt(), 4);
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 0); // an edit is no new title
    // The abandoned edit's mark on the other title is neither deleted nor taken back.
    EXPECT_EQ(flag(o1, "gecici"), 1);
    EXPECT_EQ(flag(o1, "silindi"), 0);
}

TEST_F(EditFixture, PutBackMarkedWornEndsWornNeverLost)
{
    edit(title);
    select(QStringLiteral("1"));
    w().chkKayip->click();
    // The lost mark was made on the list entry that goes away here, so it must not return with the
    // copy.
    remove(QStringLiteral("1"));
    w().chkYipranmis->setChecked(true);
    typeCopy(QStringLiteral("1"));
    // Code 9 is a newly typed copy that is worn, where a plain one would have 2.
    EXPECT_EQ(codes().last(), 9);
    ASSERT_TRUE(w().kaydet());
    EXPECT_EQ(flag(c1, "silindi"), 0);
    EXPECT_EQ(flag(c1, "yipranmis"), 1);
    EXPECT_EQ(flag(c1, "kayip"), 0);
    // Copy 4 was not touched in this edit and keeps its mark.
    EXPECT_EQ(flag(c4, "yipranmis"), 1);
}

TEST_F(EditFixture, LostMarkRoundTripKeepsTheLoanFlag)
{
    edit(title);
    select(QStringLiteral("2"));
    w().chkKayip->click();
    // The copy is on loan, so marking it lost gives 6 instead of the plain 5. The code has to
    // remember the loan, or unmarking the copy later would lose it.
    EXPECT_EQ(codes()[1], 6);
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    EXPECT_EQ(flag(c2, "kayip"), 1);
    EXPECT_EQ(flag(c2, "odunc"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select kayittar from kitap where id=?"), {title}).toString(), QStringLiteral("2026-03-10 00:00:00"));

    edit(title);
    select(QStringLiteral("2"));
    // A second click takes the lost mark off again; the copy must go back to being on loan and not
    // to a plain state.
    w().chkKayip->click();
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    EXPECT_EQ(flag(c2, "kayip"), 0);
    EXPECT_EQ(flag(c2, "odunc"), 1);
}

TEST_F(EditFixture, CancelLeavesEveryCopyAsItWas)
{
    edit(title);
    remove(QStringLiteral("3"));
    select(QStringLiteral("4"));
    w().chkYipranmis->click();
    typeCopy(QStringLiteral("9"));
    // The worn click and the typed copy exist in the window alone and vanish with it, but the mark
    // on copy 3 is already in the database, so cancelling has to clear it there.
    w().bar_ButtonClick(QStringLiteral("vazgec"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kodlist where gecici<>0 or silindi<>0")).toInt(), 0);
    // Four copies of the first title and one of the second: the typed copy 9 got no row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kodlist")).toInt(), 5);
    EXPECT_EQ(flag(c4, "yipranmis"), 1);
    EXPECT_FALSE(w().newRecordMode());
    EXPECT_TRUE(w().copyItems().empty());
}

TEST_F(EditFixture, FailedSaveRollsBackAndKeepsTheWindow)
{
    edit(title);
    remove(QStringLiteral("3"));
    typeCopy(QStringLiteral("6"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Sefiller 2"));
    // Copy 6 needs a new row, which this trigger refuses. The new title text and the deletion of
    // copy 3 belong to the same save and must be undone with it.
    sql(QStringLiteral("create trigger refuse before insert on kodlist begin select raise(abort, 'full'); end"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:KitapKaydet01")));
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap where id=?"), {title}).toString(), QStringLiteral("Sefiller"));
    EXPECT_EQ(flag(c3, "silindi"), 0);
    // The mark was written when the copy was taken out, before the save began, so the rollback
    // does not remove it. The second try below depends on it to delete copy 3.
    EXPECT_EQ(flag(c3, "gecici"), 1);
    EXPECT_TRUE(w().editMode());
    EXPECT_EQ(w().kno, title);
    // The list still holds the edit as the librarian left it, copy 3 out and copy 6 in, so nothing
    // has to be typed again.
    EXPECT_EQ(texts(), (QStringList{"1", text(u"2(Ö)"), "4(Y)", "6"}));
    EXPECT_EQ(codes(), (QList<int>{0, 1, 7, 2}));

    // The same window saves once the database takes it.
    sql(QStringLiteral("drop trigger refuse"));
    ASSERT_TRUE(w().kaydet());
    EXPECT_EQ(flag(c3, "silindi"), 1);
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap where id=?"), {title}).toString(), QStringLiteral("Sefiller 2"));
}

TEST_F(KitapKayitTest, FailedNewTitleLeavesCounterAndTablesUntouched)
{
    startNew();
    w().txtBarkod->setText(QStringLiteral("12"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Kitap"));
    typeCopy(QStringLiteral("1"));
    sql(QStringLiteral("create trigger refuse before insert on kodlist begin select raise(abort, 'full'); end"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    // The trigger lets the title row itself through, so a count of 0 shows that it was rolled back
    // along with the copy.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 0);
    EXPECT_TRUE(w().newRecordMode());
    // The id must stay 0: with the id of the undone row kept, the next save would be taken for an
    // edit of a title that does not exist.
    EXPECT_EQ(w().kno, 0);
    EXPECT_EQ(w().txtKitapAdi->toPlainText(), QStringLiteral("Kitap"));
}

TEST_F(KitapKayitTest, BookNumberBoxStoredFormSymbolAndDuplicates)
{
    const qint64 stored = addTitle(QStringLiteral("0000000000123"), QStringLiteral("Eski"));
    startNew();
    w().txtBarkod->setText(QStringLiteral("124"));
    w().txtBarkod_LostFocus();
    // The tag keeps the 13-digit stored form, whatever form the box itself shows.
    EXPECT_EQ(w().txtBarkodTag, QStringLiteral("0000000000124"));
    EXPECT_EQ(decode(w().peanImage()), ean13(QStringLiteral("124")));

    w().chkBarkodKitap->setChecked(true); // the number gets its check digit
    // 124 becomes 0000000001243: the twelve digits 000000000124 give 3 * 1 + 2 + 3 * 4 = 17, and 3
    // more make a multiple of ten.
    EXPECT_EQ(w().txtBarkod->text(), ean13(QStringLiteral("124")));
    w().chkBarkodKitap->setChecked(false); // and loses it again
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("0000000000124"));
    w().chkBarkodKitap->setChecked(true);
    w().txtBarkod->setText(QStringLiteral("8691234567890"));
    w().txtBarkod_LostFocus();
    // With the reader box ticked the last digit counts as a check digit: it is dropped and a 0 put
    // in front.
    EXPECT_EQ(w().txtBarkodTag, QStringLiteral("0869123456789"));
    EXPECT_EQ(decode(w().peanImage()), QStringLiteral("8691234567890"));

    // Typed 123 with the reader: the box shows its EAN-13 and the stored title is found.
    w().txtBarkod->setText(QStringLiteral("123"));
    // No gives up the typed number: the box is emptied and the new title stays open.
    dialogs.expectMessage(MsgResult::No);
    w().txtBarkod_LostFocus();
    EXPECT_EQ(dialogs.lastMessage().text,
              text(u"Girmiş olduğunuz Kitap/Barkod numarası bir başka kitaba aittir\r\n"
                   u"Bu kitaba ait kayıt üzerinde değişiklik yapmak istiyorsanız EVET butonuna\r\n"
                   u"Değişiklik yapmadan yeni kayıta  devam etmek istiyrosanız HAYIR butonuna basınız"));
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.lastMessage().defaultButton, 1);
    EXPECT_TRUE(w().txtBarkod->text().isEmpty());
    EXPECT_TRUE(w().newRecordMode());

    w().txtBarkod->setText(QStringLiteral("123"));
    // Yes leaves the new title and opens the stored one for editing.
    dialogs.expectMessage(MsgResult::Yes);
    w().txtBarkod_LostFocus();
    EXPECT_EQ(w().kno, stored);
    EXPECT_TRUE(w().editMode());
    EXPECT_EQ(w().txtKitapAdi->toPlainText(), QStringLiteral("Eski"));

    // Editing it, its own number is no duplicate.
    w().txtBarkod_LostFocus();
    // Still the two questions from before, the one answered No and the one answered Yes.
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// A title opened and saved with its number box untouched keeps its number exactly as
// stored, whatever its form and whichever way the reader box stands; the box shows a
// converted number, and a symbol beside it, only where that code reads back to it.
TEST_F(KitapKayitTest, AnUntouchedNumberIsSavedAsStoredUnderEitherOption)
{
    struct Case { const char* stored; const char* shownWithReader; };
    // In 1234567890123 the right check digit would be 8, so no conversion applies and the number
    // is shown as it is. 0000000000012 starts with the 0 of the reader form: the twelve digits
    // after it give 1 + 3 * 2 = 7, so the check digit is 3 and the box shows 0000000000123.
    const Case cases[] = {
        {"000000000012A", "000000000012A"}, {"8690000000012", "8690000000012"}, // letters; a code kept unchanged
        {"1234567890123", "1234567890123"}, {"0000000000012", "0000000000123"}, // wrong check digit; reader form
        {"12", "12"},                       {"000123", "000123"},               // shorter than 13
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        for (const bool reader : {false, true}) {
            SCOPED_TRACE(std::string(c.stored) + (reader ? " reader" : " plain"));
            // Soft-deletes the title of the round before, which frees its number; otherwise
            // storing the same number again would make a duplicate.
            sql(QStringLiteral("update kitap set silindi=true"));
            const qint64 t = addTitle(stored, QStringLiteral("Eski"));
            addCopy(t, QStringLiteral("1"));
            liveSettings().chkBarkodKitap = reader;
            // The option is set first, so that the window loads with it.
            w().Form_Load();
            edit(t);
            const QString shown = reader ? QString::fromLatin1(c.shownWithReader) : stored;
            EXPECT_EQ(w().txtBarkod->text(), shown);
            // Leaving the box without typing must not rewrite its text, or the save would take the
            // number for an edited one.
            w().txtBarkod_LostFocus();
            EXPECT_EQ(w().txtBarkod->text(), shown);
            const std::optional<QString> code = printedBookCode(stored, reader); // as its label prints it
            // A number without a printable code gives no value, and the window's image must then
            // decode to an empty string as well.
            EXPECT_EQ(decode(w().peanImage()), code.value_or(QString()));
            // The key goes to the title box, so the number box is not touched on the way to the
            // save.
            QTest::keyClick(w().txtKitapAdi, Qt::Key_F10);
            EXPECT_FALSE(w().newRecordMode());
            EXPECT_EQ(scalar(QStringLiteral("select barkod from kitap where id=?"), {t}).toString(), stored);
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }

    // Ticking the reader box on an untouched number converts only a number in reader form.
    const struct { const char* stored; const char* ticked; } toggles[] = {
        {"000123", "000123"}, {"0000000000012", "0000000000123"}};
    for (const auto& c : toggles) {
        SCOPED_TRACE(c.stored);
        sql(QStringLiteral("update kitap set silindi=true"));
        const qint64 t = addTitle(QString::fromLatin1(c.stored), QStringLiteral("Eski"));
        addCopy(t, QStringLiteral("1"));
        liveSettings().chkBarkodKitap = false;
        w().Form_Load();
        edit(t);
        w().chkBarkodKitap->setChecked(true);
        EXPECT_EQ(w().txtBarkod->text(), QString::fromLatin1(c.ticked));
        // Unticking has to bring back the stored text exactly; 000123 must not come back filled up
        // to 13 digits.
        w().chkBarkodKitap->setChecked(false);
        EXPECT_EQ(w().txtBarkod->text(), QString::fromLatin1(c.stored));
        // Left ticked for the save, so for the second number the box shows 0000000000123 while the
        // row must keep 0000000000012.
        w().chkBarkodKitap->setChecked(true);
        QTest::keyClick(w().txtKitapAdi, Qt::Key_F10);
        EXPECT_EQ(scalar(QStringLiteral("select barkod from kitap where id=?"), {t}).toString(), QString::fromLatin1(c.stored));
    }

    // An edited number follows the reader box's rule.
    const struct { const char* typed; bool reader; const char* saved; } edits[] = {
        {"8691234567890", true, "0869123456789"}, {"45", true, "0000000000045"}, {"45", false, "0000000000045"}};
    // These numbers are typed over the stored one. With the reader box ticked, 8691234567890 loses
    // its check digit and gets a leading 0; 45 is filled with zeros to 13 digits under either
    // setting.
    for (const auto& c : edits) {
        SCOPED_TRACE(c.typed);
        sql(QStringLiteral("update kitap set silindi=true"));
        const qint64 t = addTitle(QStringLiteral("000000000012A"), QStringLiteral("Eski"));
        addCopy(t, QStringLiteral("1"));
        liveSettings().chkBarkodKitap = c.reader;
        w().Form_Load();
        edit(t);
        w().txtBarkod->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(w().txtKitapAdi, Qt::Key_F10);
        EXPECT_EQ(scalar(QStringLiteral("select barkod from kitap where id=?"), {t}).toString(), QString::fromLatin1(c.saved));
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(KitapKayitTest, AutomaticNumberAndItsCounter)
{
    sql(QStringLiteral("update sira set sira=122"));
    startNew();
    w().btnBarkod_Click();
    // The next number is the counter plus one, 122 + 1, given here as twelve digits without a
    // check digit.
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("000000000123"));
    w().chkBarkodKitap->setChecked(true);
    w().txtBarkod->clear();
    w().btnBarkod_Click();
    // Still 123, since asking for a number does not use it up. The thirteenth digit is the check
    // digit: 3 * 1 + 2 + 3 * 3 = 14, so 6.
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("0000000001236"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Kitap"));
    typeCopy(QStringLiteral("1"));
    ASSERT_TRUE(w().kaydet());
    // The check digit is dropped again and a 0 put in front, so the row holds the number itself.
    EXPECT_EQ(scalar(QStringLiteral("select barkod from kitap")).toString(), QStringLiteral("0000000000123"));
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 123);

    startNew();
    w().chkBarkodKitap->setChecked(false);
    // A cancelled box, the number just saved and a text that is no number must each leave the
    // counter alone.
    for (const auto& answer : {std::optional<QString>(), std::optional<QString>(QStringLiteral("123")),
                               std::optional<QString>(QStringLiteral("abc"))}) {
        dialogs.expectInput(answer);
        w().cmdOtoSira_Click();
        EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 123);
    }
    EXPECT_EQ(dialogs.inputPrompts().last(), text(u"Devam ettirmek istediğiniz sıra numarasını giriniz"));
    dialogs.expectInput(QStringLiteral("500"));
    w().cmdOtoSira_Click();
    // The counter keeps the last number used, so going on at 500 stores 499, and the box already
    // offers 500.
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 499);
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("000000000500"));
}

TEST_F(KitapKayitTest, SameTitleCheckOnlyWhenAsked)
{
    addTitle(QStringLiteral("0000000000001"), text(u"İnce Memed"));
    startNew();
    // Differs from the stored title in capitals alone, including the dotted İ, so the question
    // below shows that the comparison ignores case for Turkish letters too.
    w().txtKitapAdi->setPlainText(text(u"ince memed"));
    w().txtKitapAdi_LostFocus(); // the box is unticked: no question
    EXPECT_TRUE(dialogs.messages().empty());
    w().chkDenetle->setChecked(true);
    // The tick is written to the registry at once, not when the window closes.
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Denetle")), 1);
    // Answering No empties the title box.
    dialogs.expectMessage(MsgResult::No);
    w().txtKitapAdi_LostFocus();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(text(u"Girmiş olduğunuz Kitap Adı Zaten Kayıtlarda Mevcut\r\n")));
    EXPECT_TRUE(w().txtKitapAdi->toPlainText().isEmpty());
    // An apostrophe or a LIKE sign is neither stripped nor a pattern.
    w().txtKitapAdi->setPlainText(QStringLiteral("%"));
    w().txtKitapAdi_LostFocus();
    EXPECT_EQ(w().txtKitapAdi->toPlainText(), QStringLiteral("%"));
}

TEST_F(KitapKayitTest, QuickEntryOptionsLiveInTheIniFile)
{
    w().Form_Load();
    const QString ini = Paths::settingsIni();
    w().chkHizli[3]->setChecked(true);
    // Each tick is written straight away, with the box's caption as the key, so changing a caption
    // would lose the stored choice.
    EXPECT_EQ(readIni(QStringLiteral("KitapHızlıGiris"), QStringLiteral("Yayınevi Bilgisini Değiştirme"), ini), QStringLiteral("1"));
    w().chkHizli[3]->setChecked(false);
    EXPECT_EQ(readIni(QStringLiteral("KitapHızlıGiris"), QStringLiteral("Yayınevi Bilgisini Değiştirme"), ini), QStringLiteral("0"));
    // Box 8 is ticked by hand before the command that ticks all the boxes.
    w().chkHizli[8]->setChecked(true);
    w().toolIsaret_ButtonClick(QStringLiteral("tumu"));
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(readIni(QStringLiteral("KitapHızlıGiris"), frmKitapKayit::hizliCaptions()[size_t(i)], ini), QStringLiteral("1")) << i;
    EXPECT_EQ(readIni(QStringLiteral("KitapHızlıGiris"), QStringLiteral("Kaydet ve &Yeni kayıt aç"), ini), QStringLiteral("1"));
    w().toolIsaret_ButtonClick(QStringLiteral("kaldir"));
    // The command that clears the boxes leaves box 8 ticked, while box 0 is cleared.
    EXPECT_TRUE(w().chkHizli[8]->isChecked());
    EXPECT_FALSE(w().chkHizli[0]->isChecked());

    // Reopened: box 8 is back, the others are not.
    w().done(0);
    w().Form_Load();
    EXPECT_TRUE(w().chkHizli[8]->isChecked());
    EXPECT_FALSE(w().chkHizli[1]->isChecked());
}

TEST_F(KitapKayitTest, QuickEntryShapesTheNextTitle)
{
    w().Form_Load();
    // Box 3, whose ini key names the publisher, is left out, and the publisher is accordingly
    // empty when the next title opens.
    for (int i : {0, 1, 2, 5, 7}) w().chkHizli[size_t(i)]->setChecked(true);
    w().chkDenetle->setChecked(false);
    startNew();
    w().txtBarkod->setText(QStringLiteral("5"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Bir"));
    w().cmbKitaptur->setEditText(QStringLiteral("Roman"));
    w().cmbYazar->setEditText(QStringLiteral("Yaşar Kemal"));
    w().cmbYayinevi->setEditText(QStringLiteral("YKY"));
    w().cmbDolap->setEditText(QStringLiteral("B2"));
    typeCopy(QStringLiteral("1"));
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from kitap")).toInt(), 1);
    // A new title is open at once, keeping type and author, with both loan flags ticked.
    EXPECT_TRUE(w().newRecordMode());
    // With id 0 the next save adds a title instead of changing the one just saved.
    EXPECT_EQ(w().kno, 0);
    EXPECT_EQ(w().cmbKitaptur->currentText(), QStringLiteral("Roman"));
    EXPECT_EQ(w().cmbYazar->currentText(), QStringLiteral("Yaşar Kemal"));
    EXPECT_TRUE(w().cmbYayinevi->currentText().isEmpty());
    EXPECT_TRUE(w().cmbDolap->currentText().isEmpty());
    EXPECT_TRUE(w().chkSabit->isChecked());
    EXPECT_TRUE(w().chkFotokopi->isChecked());
}

// The loan-flag options hold for the first title after opening, not only after a save.
TEST_F(KitapKayitTest, QuickEntryLoanFlagsHoldForTheFirstNewTitle)
{
    // Written straight to the ini file before the window loads, so the ticks can come from nowhere
    // but the stored options.
    for (size_t i : {4u, 6u}) writeIni(QStringLiteral("KitapHızlıGiris"), frmKitapKayit::hizliCaptions()[i], QStringLiteral("1"), Paths::settingsIni());
    startNew();
    EXPECT_TRUE(w().chkSabit->isChecked());
    // The coupling runs one way here: sabit may be ticked without the photocopy box, although
    // ticking the photocopy box ticks sabit.
    EXPECT_FALSE(w().chkFotokopi->isChecked());
    EXPECT_TRUE(w().ChkVIP->isChecked());
    w().txtBarkod->setText(QStringLiteral("1"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Bir"));
    typeCopy(QStringLiteral("1"));
    ASSERT_TRUE(w().kaydet());
    // Packs the three flags into one number: 1 for sabit, 2 for vip and 4 for fotokopi. The
    // expected 3 is sabit and vip without fotokopi.
    EXPECT_EQ(scalar(QStringLiteral("select sabit + 2 * vip + 4 * fotokopi from kitap")).toInt(), 3);
}

TEST_F(KitapKayitTest, KeysActOnlyWhileTheirActionIsAvailable)
{
    const qint64 t = addTitle(QStringLiteral("0000000000001"), QStringLiteral("Bir"));
    // Names the window that opened this one; with this name the Ek5 button shows, provided the
    // user may print.
    w().frmTip = QStringLiteral("frmMain");
    w().Form_Load();
    EXPECT_TRUE(w().barButtons[QStringLiteral("Ek5")]->isVisible());
    w().Form_KeyDown(Qt::Key_F10, Qt::NoModifier); // idle: no save
    EXPECT_TRUE(dialogs.messages().empty());

    int finderCalls = 0;
    // Stands in for the finder window: it checks the arguments of the call and loads a title, as a
    // choice made there would.
    w().openFinder = [&](int tip, int alt, bool deleteMode) {
        ++finderCalls;
        EXPECT_EQ(tip, 1);
        EXPECT_EQ(alt, 0);
        EXPECT_FALSE(deleteMode);
        w().kayityukle(t); // the finder hands the title back
    };
    w().Form_KeyDown(Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(finderCalls, 1);
    EXPECT_TRUE(w().editMode());
    // Book number 1 as a symbol: its weighted sum is 3 * 1 = 3, so the check digit is 7.
    EXPECT_EQ(decode(w().peanImage()), QStringLiteral("0000000000017"));
    w().Form_KeyDown(Qt::Key_F3, Qt::NoModifier); // editing: no new title
    EXPECT_TRUE(w().editMode());

    w().Form_KeyDown(Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].kind, QStringLiteral("Ek5"));
    EXPECT_EQ(recordedReports()[0].params.value(QStringLiteral("txtKitapAdi")).toString(), QStringLiteral("Bir"));
    // Prints the recorded report to a PDF and reads its text back. Joining and simplifying turn
    // line breaks and runs of spaces into single spaces, so the caption and its value can be
    // matched as one string.
    const QString card = printThroughPreview(recordedReports()[0], dialogs, root() + QStringLiteral("/ek5.pdf")).join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(card.contains(QStringLiteral("Kitap Adı:Bir"))) << card.toStdString();

    w().Form_KeyDown(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(w().chkHizli[0]->isChecked());
    w().Form_KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(shell.urls.size(), 1);

    // Without the printing permission, or opened by another window, the card key is hidden.
    w().done(0);
    isAdmin = false;
    permissions[0] = true;
    w().frmTip = QStringLiteral("frmMain");
    w().Form_Load();
    EXPECT_FALSE(w().barButtons[QStringLiteral("Ek5")]->isVisible());
    w().Form_KeyDown(Qt::Key_5, Qt::ControlModifier);
    // Still the one report from before: with the button hidden, the key must do nothing even when
    // the handler gets it.
    EXPECT_EQ(recordedReports().size(), 1u);
    w().done(0);
    isAdmin = true;
    w().frmTip = QStringLiteral("KitapListesi");
    w().Form_Load();
    EXPECT_FALSE(w().barButtons[QStringLiteral("Ek5")]->isVisible());
}

TEST_F(KitapKayitTest, EditOneTitleClosesAfterASuccessfulSaveOnly)
{
    const qint64 t = addTitle(QStringLiteral("0000000000001"), QStringLiteral("Bir"));
    addCopy(t, QStringLiteral("1"));
    // The id and the flag are set before the window is shown, because it opens straight into
    // editing that title.
    w().kno = t;
    w().kayitDuzenle = true;
    w().show();
    ASSERT_TRUE(w().editMode());
    w().txtKitapAdi->clear();
    dialogs.expectMessage(MsgResult::Ok);
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    // The empty title is refused with a message, and the window has to stay open so that it can be
    // corrected.
    EXPECT_TRUE(w().isVisible());
    w().txtKitapAdi->setPlainText(QStringLiteral("Bir İki"));
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    EXPECT_FALSE(w().isVisible());
    // Flag and id are reset on closing, or the next opening would start as an edit of the same
    // title.
    EXPECT_FALSE(w().kayitDuzenle);
    EXPECT_EQ(w().kno, 0);
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap where id=?"), {t}).toString(), text(u"Bir İki"));
}

TEST_F(KitapKayitTest, FieldLengthRulesAndTheRecordDate)
{
    liveSettings().chkKayittar = true;
    startNew();
    EXPECT_FALSE(w().dtKayitTar->isHidden());
    // The shelf is cut to 50 characters as soon as the text is set. The author box below takes 45
    // without cutting, so its limit of 40 has to be caught by the save.
    w().cmbDolap->setEditText(QString(60, QLatin1Char('d')));
    EXPECT_EQ(w().cmbDolap->currentText().size(), 50);
    w().cmbYazar->setEditText(QString(45, QLatin1Char('y')));
    EXPECT_EQ(w().cmbYazar->currentText().size(), 45);
    w().txtBarkod->setText(QStringLiteral("1"));
    w().txtKitapAdi->setPlainText(QString(300, QLatin1Char('k')));
    EXPECT_EQ(w().txtKitapAdi->toPlainText().size(), 255);
    typeCopy(QStringLiteral("1"));
    dialogs.expectMessage(MsgResult::Ok); // the column takes 40: refused with a message, nothing cut silently
    EXPECT_FALSE(w().kaydet());
    EXPECT_EQ(dialogs.lastMessage().text, text(u"Kitabın Yazarı en fazla 40 karakter olabilir."));
    // A focus event sent by hand; on getting it the author box cuts its text to 40, which lets the
    // save below go through.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w().cmbYazar, &in);
    EXPECT_EQ(w().cmbYazar->currentText().size(), 40);
    w().dtKayitTar->setDate(QDate(2026, 1, 5));
    ASSERT_TRUE(w().kaydet());
    // The date comes from the picker and not from the current day.
    EXPECT_EQ(scalar(QStringLiteral("select kayittar from kitap")).toString(), QStringLiteral("2026-01-05 00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("select length(adi) from kitap")).toInt(), 255);
}

TEST_F(KitapKayitTest, WithoutTheBookPermissionNothingIsSaved)
{
    isAdmin = false;
    w().Form_Load();
    bool finderOpened = false;
    w().openFinder = [&](int, int, bool) { finderOpened = true; };
    // Deleting is refused with a message, and the finder must not open after it.
    dialogs.expectMessage(MsgResult::Ok);
    w().bar_ButtonClick(QStringLiteral("sil"));
    EXPECT_FALSE(finderOpened);
    startNew();
    w().txtBarkod->setText(QStringLiteral("1"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Bir"));
    typeCopy(QStringLiteral("1"));
    // Number, title and copy are all filled in, so the missing permission is what stops this save.
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 0);
}

TEST_F(KitapKayitTest, OpeningAnOlderDatabaseAddsCopyFlagsAndTheCounterRow)
{
    // SQLite refuses to drop a column that an index still uses, so the index has to go before the
    // columns.
    sql(QStringLiteral("drop index kodlist_worn")); // an older file has neither the column nor its index
    for (const char* c : {"yipranmis", "fotokopi", "vip", "sabit"})
        sql(QStringLiteral("alter table kodlist drop column %1").arg(QString::fromLatin1(c)));
    sql(QStringLiteral("delete from sira"));
    // Opening the window is what brings the columns and the counter row back.
    startNew();
    EXPECT_TRUE(appDb()->hasColumn(QStringLiteral("kodlist"), QStringLiteral("yipranmis")));
    EXPECT_TRUE(appDb()->hasColumn(QStringLiteral("kodlist"), QStringLiteral("sabit")));
    EXPECT_EQ(scalar(QStringLiteral("select sira from sira")).toInt(), 0);
    w().btnBarkod_Click();
    // The new counter row starts at 0, so the first number offered is 1.
    EXPECT_EQ(w().txtBarkod->text(), QStringLiteral("000000000001"));
}

// A librarian enters a title with the keyboard alone: F3, the scanned number, Tab through the
// fields, copy numbers with Enter, F10.
TEST_F(KitapKayitTest, NewTitleWithTheKeyboardAlone)
{
    // Gives the shelf box a stored shelf to list.
    sql(QStringLiteral("insert into kitap (barkod, adi, dolap) values ('0000000000001', 'Eski', 'A1')"));
    w().frmTip = QStringLiteral("frmMain");
    w().show();
    w().activateWindow();
    // Without an active window there is no focus widget, and the key helpers below would have
    // nothing to send to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    // Sends to whichever widget has the focus at that moment, so a wrong tab order puts text into
    // the wrong box and shows in the saved row.
    auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
    };
    // keyClick with a char covers ASCII letters only; others, such as ü, are sent as an unknown
    // key that carries the text.
    auto type = [](const QString& s) {
        for (QChar c : s) {
            if (c.unicode() < 128) QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
            else QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    };

    key(Qt::Key_F3);
    ASSERT_EQ(QApplication::focusWidget(), w().txtBarkod);
    type(QStringLiteral("9789750719387"));
    key(Qt::Key_Return); // the scanner's Enter moves on
    EXPECT_EQ(w().txtBarkodTag, QStringLiteral("9789750719387"));
    ASSERT_EQ(QApplication::focusWidget(), w().txtISBN);
    type(QStringLiteral("975-07-1938-7"));
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w().txtKitapAdi);
    // Typed in small letters on purpose: title and author must be saved with each word
    // capitalised, and the shelf a3 as A3.
    type(text(u"kürk mantolu madonna"));
    key(Qt::Key_Tab);
    type(QStringLiteral("Roman"));
    key(Qt::Key_Tab);
    type(QStringLiteral("sabahattin ali"));
    for (int i = 0; i < 9; ++i) key(Qt::Key_Tab); // to the shelf, whose list of shelves opens
    // Asks the window for its own focus child, which does not depend on the list that opens beside
    // the box.
    ASSERT_EQ(w().focusWidget(), w().cmbDolap);
    type(QStringLiteral("a3"));
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w().txtSira);
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    type(QStringLiteral("2"));
    key(Qt::Key_Return);
    EXPECT_EQ(texts(), (QStringList{"1", "2"}));
    key(Qt::Key_F10);

    ResultSet r = appDb()->query(QStringLiteral("select * from kitap where adi<>'Eski'"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(QStringLiteral("barkod")), QStringLiteral("9789750719387"));
    EXPECT_EQ(r.text(QStringLiteral("isbn")), QStringLiteral("975-07-1938-7"));
    EXPECT_EQ(r.text(QStringLiteral("adi")), text(u"Kürk Mantolu Madonna"));
    EXPECT_EQ(r.text(QStringLiteral("turu")), QStringLiteral("Roman"));
    EXPECT_EQ(r.text(QStringLiteral("yazari")), QStringLiteral("Sabahattin Ali"));
    EXPECT_EQ(r.text(QStringLiteral("dolap")), QStringLiteral("A3"));
    EXPECT_EQ(r.integer(QStringLiteral("adet")), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kodlist")).toInt(), 2);
    EXPECT_TRUE(dialogs.messages().empty());
    key(Qt::Key_Escape);
    EXPECT_FALSE(w().isVisible());
}

// The list of shelves opens by itself in the shelf box and takes the keys while it is open:
// Esc closes the list only, the window's keys still act.
TEST_F(KitapKayitTest, WindowKeysReachTheOpenShelfList)
{
    sql(QStringLiteral("insert into kitap (barkod, adi, dolap) values ('0000000000001', 'Eski', 'A1')"));
    w().show();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    // The key is sent to the open list directly. A failed ASSERT_NE leaves this lambda only, not
    // the test, and no key is sent then.
    auto keyToOpenList = [](int k) {
        QWidget* list = QApplication::activePopupWidget();
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list, Qt::Key(k));
    };
    // The focus goes to the author box first, because setting it on a box that already has it
    // brings no focus event, and the list would not open the second time.
    auto focusShelf = [this] {
        w().cmbYazar->setFocus();
        w().cmbDolap->setFocus();
        // The shelf list opens right after the focus arrives.
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000);
    };
    w().bar_ButtonClick(QStringLiteral("yeni"));
    w().txtBarkod->setText(QStringLiteral("5"));
    w().txtKitapAdi->setPlainText(QStringLiteral("Yeni"));
    w().txtSira->setText(QStringLiteral("1"));
    focusShelf();
    keyToOpenList(Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Esc was used up by the list, although with no list open the same key can close the window.
    EXPECT_TRUE(w().isVisible());
    focusShelf();
    keyToOpenList(Qt::Key_F10);
    // The title stored at the start and the new one, saved by F10 while the list was open.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 2);
    EXPECT_FALSE(w().newRecordMode());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The list of stored shelves opens beside the shelf box by itself: a new shelf typed and
// ended by Enter is kept; Down then Enter takes the first stored one. The list lies over
// none of the boxes the librarian goes to next.
TEST_F(KitapKayitTest, ATypedShelfIsKeptUnlessASuggestionIsChosen)
{
    // 223 has to be offered before A1, so Down and Enter must pick it in the second case.
    sql(QStringLiteral("insert into kitap (barkod, adi, dolap) values ('0000000000001', 'Eski', '223')"));
    sql(QStringLiteral("insert into kitap (barkod, adi, dolap) values ('0000000000002', 'Eski 2', 'A1')"));
    w().frmTip = QStringLiteral("frmMain");
    w().show();
    w().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
    // Keys go where the keyboard sends them: to the open list while there is one.
    auto target = [] {
        return QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    };
    auto key = [&](int k) { QTest::keyClick(target(), Qt::Key(k)); };
    auto type = [&](const QString& s) {
        for (QChar c : s) QTest::keyClick(target(), char(c.unicode()));
    };
    struct Case {
        const char* what;
        QString typed;
        bool down;
        QString saved;
    } cases[] = {
        {"a new shelf typed", QStringLiteral("C-1"), false, QStringLiteral("C-1")},
        {"the first suggestion chosen", QString(), true, QStringLiteral("223")},
    };
    // Numbers 1 and 2 are taken by the stored titles. The counter goes up after the title is
    // typed, so the number and title of a round share one value, and the look-up at the end of the
    // round uses n - 1.
    int n = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key(Qt::Key_F3);
        ASSERT_EQ(QApplication::focusWidget(), w().txtBarkod);
        type(QString::number(n));
        key(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), w().txtISBN);
        key(Qt::Key_Tab);
        type(QStringLiteral("Kitap ") + QString::number(n++));
        for (int i = 0; i < 11; ++i) key(Qt::Key_Tab); // type, author, … to the shelf
        ASSERT_EQ(w().focusWidget(), w().cmbDolap);
        (void)QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 30000); // it opens right after
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        // The list's geometry is in screen coordinates, so the boxes are mapped to the screen
        // before the two are compared.
        const QRect list = QApplication::activePopupWidget()->geometry();
        for (QWidget* next : {static_cast<QWidget*>(w().txtSira), static_cast<QWidget*>(w().btnEkle),
                              static_cast<QWidget*>(w().lstSira)})
            EXPECT_FALSE(list.intersects(QRect(next->mapToGlobal(QPoint(0, 0)), next->size())))
                << next->objectName().toStdString();
        // The second case types nothing, so its shelf can come from the list alone.
        type(c.typed);
        if (c.down) key(Qt::Key_Down);
        key(Qt::Key_Return);
        // Enter must close the list in both cases, or the following Tab would go to the list and
        // not to the shelf box.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(w().cmbDolap->currentText(), c.saved);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w().txtSira);
        type(QStringLiteral("1"));
        key(Qt::Key_Return);
        key(Qt::Key_F10);
        const QString title = QStringLiteral("Kitap ") + QString::number(n - 1);
        // In the second round the C-1 just saved is a stored shelf as well, and the first
        // suggestion still has to be 223.
        EXPECT_EQ(scalar(QStringLiteral("select dolap from kitap where adi=?"), {title}).toString(), c.saved);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

} // namespace
} // namespace vk::test
