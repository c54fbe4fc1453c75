/*
 * Drives the bulk-edit windows through their own widgets and keys and then reads the tables uye
 * and kitap to see exactly which rows changed. Covered are the update of one class, the title
 * list, the replacement of one value and the yearly class promotion. Answers to dialogs are queued
 * with expectMessage or expectInput before the action that opens them, in the order they will
 * appear, and lastMessage is read afterwards. Failure cases let failOnNthUpdate break a write part
 * of the way through and expect the old values in every row, so each apply has to be one
 * transaction.
 */
#include "BulkFixture.h"
#include "bulk/frmSinifAtla.h"
#include "bulk/frmTopluKitap.h"
#include "shared/Ean13.h"
#include "bulk/frmTopluRaf.h"
#include "bulk/frmTopluUye.h"
#include "bulk/frmTopluUyeGrp.h"
#include "main/frmAra.h"
#include "shared/Forms.h"
#include "shared/Stores.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace vk;

namespace {

class BulkWindowsTest : public test::BulkFixture {};

// ------------------------------------------------------------------ by class

TEST_F(BulkWindowsTest, ClassUpdateTouchesExactlyThatClass)
{
    // The class names are chosen to catch a pattern match: read as a LIKE pattern, "9-Ç_%" would
    // also cover "9-ÇAB", because _ stands for one character and % for any rest. Member 2 differs
    // only in the case of Ç and has to be found; member 4 is deleted and has to stay out.
    member("1", "9-Ç_%");
    member("2", "9-ç_%");
    member("3", "9-ÇAB");
    member("4", "9-Ç_%", true);
    auto& w = form<frmTopluUyeGrp>();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Toplu Sınıf  Üye Bilgisi Güncelleme");
    EXPECT_EQ(w.cmbUyeBitis->currentIndex(), 0);
    // The blanks around the class are trimmed before the comparison; kept, they would match no
    // member.
    w.cmbSinif->setEditText(" 9-Ç_% ");
    w.cmbSinif2->setEditText("10-Ğ");
    w.cmbDtBitis->setDate(QDate(2027, 1, 31)); // choosing a date marks it for writing
    EXPECT_EQ(w.cmbUyeBitis->currentText(), "Değişecek");
    // Two dialogs follow in this order: the question whether to go on, answered Yes, and the
    // report with the count, closed with Ok.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.cmbSinif, Qt::Key_F2);
    EXPECT_EQ(dialogs.lastMessage().text, "2 adet kayıt değiştirildi");
    // Members 1 and 2 are the two records counted. "9-ÇAB" and the deleted member keep both class
    // and end date, so the comparison ignores case but takes _ and % literally.
    EXPECT_EQ(table("uye", "sinif, bitis"), "10-Ğ,2027-01-31 00:00:00|10-Ğ,2027-01-31 00:00:00|"
                                            "9-ÇAB,2026-06-30 00:00:00|9-Ç_%,2026-06-30 00:00:00");
    EXPECT_TRUE(w.cmbSinif->currentText().isEmpty()); // fields reset, lists read again
    // The lists are built from the stored classes: the new one can now be chosen. The old one is
    // gone although the deleted member 4 still carries it, so deleted members add nothing to the
    // list.
    EXPECT_NE(w.cmbSinif->findText("10-Ğ"), -1);
    EXPECT_EQ(w.cmbSinif->findText("9-Ç_%"), -1);
}

TEST_F(BulkWindowsTest, ClassUpdateRefusalsAndFailure)
{
    member("1", "5-A");
    member("2", "5-A");
    auto& w = form<frmTopluUyeGrp>();
    w.show();
    // VIP is chosen first, so there is a change to write in every step below and each refusal
    // comes from the class fields.
    w.cmbVip->setCurrentIndex(1);
    w.cmbSinif->setEditText("   "); // blanks alone name no class
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Lütfen değişiklik yapacağınız sınıf"));
    w.cmbSinif->setEditText("5-A");
    // A new class of blanks alone is refused even though the VIP choice would be a valid change by
    // itself. An empty field, set a few lines further down, means the class stays as it is.
    w.cmbSinif2->setEditText("  ");
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Yalnızca boşluklardan"));
    w.cmbSinif2->setEditText("");
    // As a pattern "5-%" would match both members of 5-A. Taken literally it names no one, which
    // shows only after the confirmation, hence the Yes before the Ok.
    w.cmbSinif->setEditText("5-%");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Değişiklik yapılacak kayıt bulunamadı."));

    w.cmbSinif->setEditText("5-A");
    // Both members match, so the first update has gone through when the second fails. Reading
    // "0|0" afterwards proves that the first one was undone as well.
    failOnNthUpdate("uye", 2);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:TopluUyeGrp001"));
    EXPECT_EQ(column("uye", "vip"), "0|0");
}

// ------------------------------------------------------------------ books

TEST_F(BulkWindowsTest, BookListNormalisesCodesAndToggles)
{
    // Numbers are stored with 13 digits, padded with zeros on the left. The second and third are
    // picked so that the twelve digits 123456789012 can mean either of them, depending on whether
    // the last digit counts as a check digit.
    book("0000000000123");
    book("0123456789012");
    book("0012345678901");
    auto& w = form<frmTopluKitap>();
    w.show();
    const auto add = [&w](const QString& typed) {
        w.txtKey->setText(typed);
        w.btnEkle->click();
    };
    // The reader option is still off, so "123" is only padded to 0000000000123.
    add("123");
    EXPECT_EQ(w.dataRows(), 1);
    w.chkBarkod->setChecked(true);
    // With the reader option on, the check digit 8 is dropped and the rest padded: 1234567890128
    // becomes 123456789012 and then 0123456789012, the number expected in row 1.
    add("1234567890128"); // a scanned EAN-13
    // Twelve characters: read as a code (its check digit dropped) they are the label of
    // 0012345678901, as stored they are another book's number; typed, both are named.
    dialogs.expectMessage(MsgResult::Yes); // "Etiketin Kitabı"
    add("123456789012");
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("(0012345678901)")));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("(0123456789012)")));
    EXPECT_EQ(w.dataRows(), 3);
    // Row 2 holds the label's book, as the Yes chose. Had the number been taken as stored,
    // 0123456789012 would have been toggled out and one row would be left instead of three.
    EXPECT_EQ(w.cell(1, 2), "0123456789012");
    EXPECT_EQ(w.cell(2, 2), "0012345678901");
    add("123"); // listed: out again, the box keeps the normalised code
    EXPECT_EQ(w.dataRows(), 2);
    EXPECT_EQ(w.txtKey->text(), "0000000000123");
    // No title has this number. The running Timer1 is the sign for a number that was not found,
    // and no dialog is queued because none may open.
    w.listeyeEkle("0000000000999", true);
    EXPECT_TRUE(w.Timer1->isActive());
    // The click goes to the viewport, since visualRect gives viewport coordinates. Column 3 is not
    // the tick column, and the row starts ticked, so one click has to leave it unticked.
    const QPoint adi = w.liste->visualRect(w.liste->model()->index(0, 3)).center();
    QTest::mouseClick(w.liste->viewport(), Qt::LeftButton, {}, adi); // any column toggles the tick
    EXPECT_FALSE(w.isTicked(0));
}

// Each text a column of fixed texts shows fits the column whole, in the grid's font: the
// book window's "Verilemez" and "Verilebilir", the member window's "Süresiz Üye" and dates.
TEST_F(BulkWindowsTest, FixedTextsShowWholeInTheirColumns)
{
    // Compares the width each cell asks for with the real column width, so a change of font, text
    // or column width that would cut a text off fails here with its row and column.
    const auto fits = [](WorkListWindow& w, const QList<int>& columns) {
        for (int r = 0; r < w.dataRows(); ++r)
            for (int c : columns) {
                const QModelIndex cell = w.liste->model()->index(r, c);
                EXPECT_GE(w.liste->columnWidth(c), w.liste->sizeHintForIndex(cell).width())
                    << "row " << r << " column " << c << ": " << w.cell(r, c).toStdString();
            }
    };
    // One title has the flags set and the other keeps the defaults, so column 8 shows both of its
    // texts. The assertion on the joined cells makes sure both are really there before the widths
    // are measured.
    sql(QStringLiteral("UPDATE kitap SET fotokopi=1, vip=1 WHERE id=?"), {book("1")});
    book("2");
    auto& books = form<frmTopluKitap>();
    books.show();
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2")}) books.listeyeEkle(n, true);
    ASSERT_EQ(books.dataRows(), 2);
    ASSERT_EQ(books.cell(0, 8) + books.cell(1, 8), QStringLiteral("VerilemezVerilebilir"));
    fits(books, {8, 9, 10});

    // Member 5 has suresiz set and shows "Süresiz Üye" in column 7 despite the stored end date;
    // member 6 shows a date there. Column 7 is thus measured with both kinds of text.
    insert(QStringLiteral("INSERT INTO uye(numara, ad, soyadi, bitis, suresiz, aktif, bayan) "
                          "VALUES('5', 'Ayşe', 'Işık', '2026-12-30 00:00:00', 1, 0, 1)"));
    member("6", "10-B");
    auto& members = form<frmTopluUye>();
    members.show();
    for (const QString& n : {QStringLiteral("5"), QStringLiteral("6")}) members.listeyeEkle(n);
    ASSERT_EQ(members.dataRows(), 2);
    fits(members, {5, 7, 8, 9, 10});
}

// A printed code, scanned into the box, finds its book whether the book was stored in
// the scanned form (as an import keeps it) or unchanged, with the reader option off and on.
TEST_F(BulkWindowsTest, APrintedCodeFindsItsBookUnderEitherOption)
{
    const QString imported = ean13(QStringLiteral("869000000001"));
    const QString typedIn = ean13(QStringLiteral("869000000002"));
    // The first title is stored the way the reader option turns a scan into a number: twelve
    // digits behind a zero, without the check digit. The second is stored as the whole printed
    // code.
    const qint64 a = book("0869000000001");
    const qint64 b = book(typedIn);
    auto& w = form<frmTopluKitap>();
    w.show();
    // Each round has to end with an empty list, because the same scans add a title that is missing
    // and remove one that is listed. A row left over from the first round would turn the second
    // one round.
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader on" : "reader off");
        w.chkBarkod->setChecked(reader);
        for (const QString& code : {imported, typedIn}) {
            // keyClicks types at the cursor and does not replace text, so the box is emptied first
            // to keep one code from joining the next.
            w.txtKey->clear();
            QTest::keyClicks(w.txtKey, code);
            QTest::keyClick(w.txtKey, Qt::Key_Return);
        }
        ASSERT_EQ(w.dataRows(), 2);
        EXPECT_EQ(w.rowId(0), a);
        EXPECT_EQ(w.rowId(1), b);
        // A running timer would mean that one of the codes was not found.
        EXPECT_FALSE(w.Timer1->isActive());
        for (const QString& code : {imported, typedIn}) { // scanned again: out of the list
            w.txtKey->clear();
            QTest::keyClicks(w.txtKey, code);
            QTest::keyClick(w.txtKey, Qt::Key_Return);
        }
        EXPECT_EQ(w.dataRows(), 0);
    }
}

// Scan after scan: a scan that takes its row out leaves its number chosen whole, so the
// next scan takes its place and finds its own book (never "00000000000020000000", refused
// as longer than any number). A title deleted meanwhile is taken out by its number alike.
TEST_F(BulkWindowsTest, TheScanAfterOneThatTakesARowOutFindsItsOwnBook)
{
    book("0000000000002");
    const qint64 three = book("0000000000003");
    auto& w = form<frmTopluKitap>();
    w.show();
    // QApplication::focusWidget gives null while no window is active, and the scans below are sent
    // to whatever it returns.
    QApplication::setActiveWindow(&w);
    // Types like a hand scanner: into the widget that has the focus, without clearing the box.
    // Writing to txtKey directly would hide a lost focus or a number that is no longer selected.
    const auto scan = [](const QString& code) {
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    scan("0000000000002");
    scan("0000000000003");
    ASSERT_EQ(w.dataRows(), 2);
    // The title is already listed when it is marked deleted. A lookup that skips deleted titles
    // would not find it, so the row has to be matched by the number it shows.
    sql("UPDATE kitap SET silindi=1 WHERE barkod='0000000000002'");
    scan("0000000000002"); // deleted meanwhile: out by its number
    EXPECT_EQ(w.dataRows(), 1);
    // The number stays visible but wholly selected, which is what lets the first key of the next
    // scan replace it.
    EXPECT_EQ(w.txtKey->selectedText(), "0000000000002");
    scan("0000000000003"); // listed: out again
    EXPECT_EQ(w.dataRows(), 0);
    EXPECT_EQ(w.txtKey->selectedText(), "0000000000003");
    scan("0000000000003");
    ASSERT_EQ(w.dataRows(), 1);
    EXPECT_EQ(w.rowId(0), three);
    // No message box may open during the whole run: it would take the focus and swallow the next
    // scan.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(BulkWindowsTest, BookApplyWritesTheTickedTitlesInOneStep)
{
    // SepetYukle loads the titles that have isaretli set, so marking all three fills the list with
    // them.
    const qint64 a = book("0000000000001"), b = book("0000000000002"), c = book("0000000000003");
    sql("UPDATE kitap SET isaretli=1");
    auto& w = form<frmTopluKitap>();
    w.show();
    w.SepetYukle();
    ASSERT_EQ(w.dataRows(), 3);
    // The third title stays listed but unticked; it must keep "Yazar" through every apply in this
    // test.
    w.setTicked(2, false);
    // The apostrophe checks that the value reaches the database as data, not as part of the SQL
    // text; the blanks around it are trimmed.
    w.cmbYazar->setEditText("  D'Artagnan ");
    w.cmbOdunc->setCurrentText("Hayır");
    w.cmbVip->setCurrentText("Evet");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "2 adet kayıt değiştirildi");
    EXPECT_EQ(table("kitap", "yazari, sabit, vip"), "D'Artagnan,0,1|D'Artagnan,0,1|Yazar,0,0");
    // The rows show the new values without being loaded again by the test.
    EXPECT_EQ(w.cell(0, 4), "D'Artagnan");
    EXPECT_EQ(w.cell(0, 10), "Evet");
    (void)a, (void)b, (void)c;

    // Blanks alone are no value; a value the database refuses undoes the whole change.
    w.cmbYazar->setEditText("   ");
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Yalnızca boşluklardan"));
    w.cmbYazar->setEditText("Yeni");
    // Two titles are ticked, so the failure hits the second after the first was written. The
    // stored authors must still be those of the first apply.
    failOnNthUpdate("kitap", 2);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:TopluKitap001"));
    EXPECT_EQ(column("kitap", "yazari"), "D'Artagnan|D'Artagnan|Yazar");

    // Only the right with index 1 is left, and it does not cover titles. A single Ok is queued:
    // the refusal comes before any question to confirm.
    isAdmin = false;
    permissions[1] = true; // members only
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Bu işlem için yetkiniz bulunmamaktadır.");
}

// ------------------------------------------------------------------ value replacement

TEST_F(BulkWindowsTest, ReplacementChangesOneValueEverywhere)
{
    // The last argument that varies here is the shelf (dolap): the same value in two letter cases,
    // a longer value that begins with it, the value on a title created with the extra flag, and an
    // empty one.
    book("1", "Yazar", "A1");
    book("2", "Yazar", "a1");
    book("3", "Yazar", "A1-B");
    book("4", "Yazar", "A1", true);
    book("5", "Yazar", "");
    auto& w = form<frmTopluRaf>();
    w.show();
    // cmbYeni and chkOnay are paired by index: 3 belongs to cmbDolap, 0 to the book type. A new
    // value can be entered only while its box is checked.
    EXPECT_FALSE(w.cmbYeni[3]->isEnabled());
    w.chkOnay[3]->setChecked(true);
    EXPECT_TRUE(w.cmbYeni[3]->isEnabled());
    w.cmbDolap->setCurrentText("A1");
    w.cmbYeni[3]->setEditText(" Raf Ş ");
    w.chkOnay[0]->setChecked(true); // a new type without the old one is refused
    w.cmbYeni[0]->setEditText("Öykü");
    // One incomplete pair stops the whole action, even though the shelf pair is complete; the only
    // dialog is the refusal.
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen Değiştirilecek Kitap Türünü Seçiniz");
    w.chkOnay[0]->setChecked(false);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.cmbDolap, Qt::Key_F2);
    EXPECT_EQ(dialogs.lastMessage().title, "Bilgi");
    // The whole value is compared without regard to case: "a1" changes, "A1-B" does not. The title
    // created with the extra flag changes too, and the empty shelf stays empty.
    EXPECT_EQ(column("kitap", "dolap"), "Raf Ş|Raf Ş|A1-B|Raf Ş|");
    EXPECT_NE(w.cmbDolap->findText("Raf Ş"), -1);
    EXPECT_EQ(w.cmbDolap->findText("A1"), -1);

    // The empty value is chosen by its placeholder; a new value of blanks is refused.
    w.chkOnay[3]->setChecked(true);
    w.cmbDolap->setCurrentText("--BOŞ KAYIT--");
    w.cmbYeni[3]->setEditText("   ");
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen Değiştirilmesini istediğiniz Dolabı Giriniz");
    w.cmbYeni[3]->setEditText("Depo");
    // Only title 5 has an empty shelf, so the very first update has to fail.
    failOnNthUpdate("kitap", 1);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:TopluRaf001"));
    EXPECT_EQ(column("kitap", "dolap"), "Raf Ş|Raf Ş|A1-B|Raf Ş|");
    // The trigger belongs to the connection's temp schema and would still be there for the next
    // attempt. With it gone, the same button runs through; the choices are not entered again, so
    // they must have survived the failure.
    sql("DROP TRIGGER temp.fail_kitap");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(column("kitap", "dolap"), "Raf Ş|Raf Ş|A1-B|Raf Ş|Depo");
}

// ------------------------------------------------------------------ promotion

class PromotionTest : public test::BulkFixture {
protected:
    // Fills 24 classes, 1-A to 12-B, with one member each whose number equals the class name.
    // classOf("1-A") therefore tells where the member who started in 1-A is now.
    void SetUp() override
    {
        BulkFixture::SetUp();
        for (int level = 1; level <= 12; ++level)
            for (const char* letter : {"A", "B"}) member(QString::number(level) + "-" + letter, QString::number(level) + "-" + letter);
        // A class without a level number, which a promotion has to leave alone.
        member("h", "Hazırlık");
        member("d", "3-A", true); // deleted members move with their class
    }
    // Gives each grid row as "class>planned class"; a row without a plan ends in ">".
    QStringList plan(frmSinifAtla& w)
    {
        QStringList out;
        for (int r = 0; r < w.gridSiniflar->rowCount(); ++r)
            out << w.gridSiniflar->item(r, 0)->text() + ">" + w.planned(r);
        return out;
    }
    QString classOf(const QString& numara)
    {
        return scalar("SELECT sinif FROM uye WHERE numara=?", {numara}).toString();
    }
};

TEST_F(PromotionTest, PlanShownCorrectedByHandThenAppliedInOneStep)
{
    auto& w = form<frmSinifAtla>();
    w.rowPause = 0;
    w.show();
    // Nothing has been stored under the registry value "Change" yet, so the label says that no
    // promotion was made.
    EXPECT_EQ(w.lblDegisiklik->text(), "En Son Değişiklik yapılmadı");
    EXPECT_EQ(w.cmbEnBuyuk->currentText(), "12");
    EXPECT_EQ(w.cmbEnKucuk->currentText(), "0");
    w.cmbEnKucuk->setCurrentText("1");
    w.txtMezun->setText("  Mezun ");
    QTest::keyClick(w.gridSiniflar, Qt::Key_F2);
    const QStringList p = plan(w);
    // 24 numbered classes and Hazırlık make 25 rows; the deleted member adds none, since 3-A
    // exists anyway. The highest level comes first and the class without a number last.
    ASSERT_EQ(p.size(), 25);
    EXPECT_EQ(p.first(), "12-A>Mezun");
    EXPECT_TRUE(p.contains("11-B>12-B"));
    EXPECT_TRUE(p.contains("1-A>2-A"));
    EXPECT_EQ(p.last(), "Hazırlık>Değişiklik Yok");
    EXPECT_EQ(column("uye", "sinif").count("Mezun"), 0); // nothing written yet

    // One plan corrected by hand: 1-B goes to "2-Ç" instead.
    const int row = int(p.indexOf("1-B>2-B"));
    w.gridSiniflar->setCurrentCell(row, 2);
    dialogs.expectInput(QString(" 2-Ç "));
    QTest::keyClick(w.gridSiniflar, Qt::Key_F5);
    EXPECT_EQ(w.planned(row), "2-Ç");
    EXPECT_EQ(dialogs.inputPrompts(), QStringList{"Yeni Sınıf/Grubu Giriniz"});

    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.gridSiniflar, Qt::Key_F6);
    // 25 classes less Hazırlık, which has no change planned, make 24; the row corrected by hand
    // counts like the others.
    EXPECT_EQ(dialogs.lastMessage().text, "24 adet sınıfta değişiklik yapıldı");
    EXPECT_EQ(classOf("12-A"), "Mezun");
    EXPECT_EQ(classOf("11-A"), "12-A");
    // Every member moves one step only. If 1-A were written to 2-A before the old 2-A had moved
    // on, both groups would end up in 3-A.
    EXPECT_EQ(classOf("1-A"), "2-A");
    EXPECT_EQ(classOf("2-A"), "3-A");
    EXPECT_EQ(classOf("1-B"), "2-Ç");
    EXPECT_EQ(classOf("d"), "4-A");
    EXPECT_EQ(classOf("h"), "Hazırlık");
    const QString change = regReadString(RegRoot::CurrentUser, registryRoot + "\\Settings", "Change");
    EXPECT_EQ(change, "10.03.2026-10:00:00");
    EXPECT_EQ(plan(w).first().section('>', 1), ""); // a fresh grid without plans
}

TEST_F(PromotionTest, AFailureHalfWayLeavesEveryClassAsBefore)
{
    auto& w = form<frmSinifAtla>();
    w.rowPause = 0;
    w.show();
    QTest::keyClick(w.gridSiniflar, Qt::Key_F2);
    const QString before = column("uye", "sinif");
    // Nine updates succeed before the tenth fails, so several classes have already moved inside
    // the transaction and must be put back.
    failOnNthUpdate("uye", 10);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.uygula();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:SinifAtla001"));
    EXPECT_EQ(column("uye", "sinif"), before);
    // The date of the last promotion is written only on success; otherwise the window would report
    // a promotion that was undone.
    EXPECT_TRUE(regReadString(RegRoot::CurrentUser, registryRoot + "\\Settings", "Change").isEmpty());
    EXPECT_FALSE(plan(w).first().endsWith(">")); // the plan stays for another try
}

TEST_F(PromotionTest, PlanChecksAndClearedRows)
{
    auto& w = form<frmSinifAtla>();
    w.rowPause = 0;
    w.show();
    // The group for the graduates is checked before the lowest level. Blanks count as no group.
    w.txtMezun->setText("   ");
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen Mezun Olacak Sınıfın aktarılacağı Grubu giriniz");
    w.txtMezun->setText("Mezun");
    w.cmbEnKucuk->setCurrentIndex(-1);
    dialogs.expectMessage(MsgResult::Ok);
    w.duzelt();
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen En Küçük Sınıf Düzeyini Seçiniz");
    // Lowest and highest level are now both 12, so only 12-A and 12-B get a plan.
    w.cmbEnKucuk->setCurrentText("12");
    w.duzelt(); // only the top level moves
    // The range is given as top, left, bottom, right, so this selects one cell: row 0, column 2.
    // F9 clears that plan, which leaves 12-B as the one class the report counts.
    w.gridSiniflar->setRangeSelected(QTableWidgetSelectionRange(0, 2, 0, 2), true);
    QTest::keyClick(w.gridSiniflar, Qt::Key_F9);
    EXPECT_EQ(w.planned(0), "");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.uygula();
    EXPECT_EQ(dialogs.lastMessage().text, "1 adet sınıfta değişiklik yapıldı");
}

} // namespace
