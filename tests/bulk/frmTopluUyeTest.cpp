/*
 * Checks the bulk window for members: how numbers typed or scanned get into its list, how ticks
 * and keys act on the rows, and what an apply writes to the table uye. Entering a number works as
 * a toggle, so the same number adds a member the first time and takes it out the next, and loading
 * the basket follows the same rule. An apply goes over the ticked rows only, after checks for an
 * empty list, a missing change, blank values and the user's right. The tests read the list as
 * short texts such as "5+" and the result straight from the database.
 */
#include "BulkFixture.h"
#include "bulk/BulkWindows.h"
#include "bulk/frmTopluUye.h"
#include "main/frmAra.h"
#include "shared/ExcelExport.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/WindowServices.h"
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

class frmTopluUyeTest : public test::BulkFixture {
protected:
    frmTopluUye& open()
    {
        auto& w = form<frmTopluUye>();
        w.show();
        return w;
    }
    // Enters a number as the button does. setText replaces what is in the box, so leftovers of an
    // earlier number play no part here.
    static void add(frmTopluUye& w, const QString& typed)
    {
        w.txtKey->setText(typed);
        w.btnEkle->click();
    }
    // Gives each row as its number with "+" for ticked or "-" for not ticked, in list order, so
    // one comparison covers content, order and ticks.
    static QStringList numbers(const frmTopluUye& w)
    {
        QStringList out;
        for (int r = 0; r < w.dataRows(); ++r) out << w.cell(r, 2) + (w.isTicked(r) ? "+" : "-");
        return out;
    }
};

TEST_F(frmTopluUyeTest, TypedNumbersToggleAndMissingOnesBlink)
{
    member("123", "5-A");
    member("12", "5-A");
    member("77", "5-A", true);
    auto& w = open();
    w.txtKey->setText("  123 ");
    QTest::keyClick(w.txtKey, Qt::Key_Return); // a scanner's final Enter adds once
    EXPECT_EQ(numbers(w), QStringList{"123+"});
    EXPECT_TRUE(w.txtKey->text().isEmpty());
    add(w, "77"); // deleted: not found, the number stays for correction
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.txtKey->text(), "77");
    // A number that is found also stops the blinking left by the failed one before.
    add(w, "123"); // listed: taken out again
    EXPECT_TRUE(numbers(w).isEmpty());
    EXPECT_FALSE(w.Timer1->isActive());

    // A scanned card is looked up by the member-number rule of the window's own reader option.
    add(w, "0000000000123");
    EXPECT_TRUE(numbers(w).isEmpty());
    w.chkBarkod->setChecked(true);
    // With the reader option on, the last digit is dropped as the check digit and the leading
    // zeros go: 0000000000123 becomes 12. Member 123 exists too, so a wrong reading would list him
    // instead.
    add(w, "0000000000123");
    EXPECT_EQ(numbers(w), QStringList{"12+"});
    // The box belongs to this window; checking it must not change the setting the rest of the
    // program uses.
    EXPECT_FALSE(liveSettings().chkBarkodUye);
    add(w, "12"); // the same member, typed: toggles out
    EXPECT_TRUE(numbers(w).isEmpty());

    dialogs.expectMessage(MsgResult::Ok);
    add(w, "");
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen üye numarasını giriniz");
}

// A number that names no one stays in the box for the librarian to see, and the next
// number typed or scanned takes its place: "77" not found, then "7" lists Can (7), not 777.
TEST_F(frmTopluUyeTest, TheNumberAfterOneNotFoundTakesItsPlace)
{
    member("7", "5-A");
    member("777", "5-B");
    auto& w = open();
    // The keys below go to the focus widget, which is null while no window is active.
    QApplication::setActiveWindow(&w);
    auto typeInFocus = [](const QString& keys) {
        QTest::keyClicks(QApplication::focusWidget(), keys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    typeInFocus("77");
    EXPECT_TRUE(numbers(w).isEmpty());
    // The number stays in the box for the user to see, so the next keys must replace it. Appended,
    // "7" would give 777, which is the number of another member.
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.txtKey->text(), "77");
    typeInFocus("7");
    EXPECT_EQ(numbers(w), QStringList{"7+"});

    // The same under the reader option, with cards: a card that names no one, then Can's.
    w.chkBarkod->setChecked(true);
    // Check digit 2 dropped and zeros removed, this card reads 77; the next one, less its 9, reads
    // 7.
    typeInFocus("0000000000772"); // member 77's card: no member 77
    typeInFocus("0000000000079"); // Can's card
    EXPECT_EQ(numbers(w), QStringList{}) << "Can's card toggles him out again";
    typeInFocus("7"); // takes the place of the card that took him out
    EXPECT_EQ(numbers(w), QStringList{"7+"});
}

TEST_F(frmTopluUyeTest, RowsShowTheMemberAndTicksFollowTheKeys)
{
    // This setting decides the heading of column 6, which reads "Grubu" when it is 0.
    liveSettings().chkSinif = 0;
    insert("INSERT INTO uye(numara, ad, soyadi, sinif, bitis, suresiz, vip, aktif, bayan) "
           "VALUES('5', 'Ayşe', 'Işık', '10-B', '2026-06-30 00:00:00', 1, 1, 0, 1)");
    member("6", "10-B");
    auto& w = open();
    EXPECT_EQ(w.liste->horizontalHeaderItem(6)->text(), "Grubu");
    add(w, "5");
    add(w, "6");
    QStringList cells;
    for (int c = 1; c < w.liste->columnCount(); ++c) cells << w.cell(0, c);
    // The joined text starts with "|" because column 1 is empty. The unlimited membership is shown
    // in place of the stored end date.
    EXPECT_EQ(cells.join("|"), "|5|Ayşe|Işık|Bayan|10-B|Süresiz Üye|Evet|Evet|Kapalı");
    EXPECT_EQ(w.cell(1, 7), "30.06.2026");

    w.liste->setCurrentCell(0, 3);
    QTest::keyClick(w.liste, Qt::Key_Space);
    EXPECT_EQ(numbers(w), (QStringList{"5-", "6+"}));
    // F11 ticks all rows and F12 unticks them. Ticking row 1 alone then shows that Delete removes
    // ticked rows, not the current one, which is row 0.
    QTest::keyClick(w.liste, Qt::Key_F11);
    EXPECT_EQ(numbers(w), (QStringList{"5+", "6+"}));
    QTest::keyClick(w.liste, Qt::Key_F12);
    w.setTicked(1, true);
    dialogs.expectMessage(MsgResult::Yes);
    QTest::keyClick(w.liste, Qt::Key_Delete);
    EXPECT_EQ(dialogs.lastMessage().title, "Sil");
    EXPECT_EQ(numbers(w), QStringList{"5-"});
}

TEST_F(frmTopluUyeTest, BasketLoadsThroughTheToggleAndStops)
{
    // member returns the id of the new record, which the update uses to put that member into the
    // basket.
    for (int i = 1; i <= 4; ++i) sql("UPDATE uye SET isaretli=1 WHERE id=?", {member(QString::number(i), "1-A")});
    auto& w = open();
    // The hook runs after each row and asks for a stop at the second, as a user would during a
    // long load. Rows loaded so far stay in the list.
    w.afterRow = [&w](int row) {
        if (row == 2) w.stopRequested = true;
    };
    w.SepetYukle();
    EXPECT_EQ(numbers(w), (QStringList{"1+", "2+"}));
    EXPECT_TRUE(w.frameBar->isHidden());
    w.afterRow = nullptr;
    w.SepetYukle(); // a second load takes the listed ones out again
    // 1 and 2 were listed and go out, 3 and 4 come in: the basket passes through the same toggle
    // as typed numbers.
    EXPECT_EQ(numbers(w), (QStringList{"3+", "4+"}));
    sql("UPDATE uye SET isaretli=0");
    dialogs.expectMessage(MsgResult::Ok);
    w.SepetYukle();
    EXPECT_EQ(dialogs.lastMessage().text, "İşlem Sepeti Boş");
}

TEST_F(frmTopluUyeTest, ApplyChangesExactlyTheTickedMembers)
{
    const qint64 p = insert("INSERT INTO uyeprofil(profil) VALUES('Öğretmen')");
    for (const char* n : {"1", "2", "3"}) member(n, "5-A");
    // Member 4 is never listed and member 2 is unticked below; both must keep their old values.
    member("4", "5-A");
    auto& w = open();
    add(w, "1");
    add(w, "2");
    add(w, "3");
    w.setTicked(1, false);
    w.cmbSinif->setEditText("  6-Ş ");
    w.cmbUyeBitis->setCurrentIndex(1);
    w.cmbDtBitis->setDate(QDate(2027, 6, 30));
    w.cmbCins->setCurrentText("Bayan");
    w.cmbYetkiGrb->setCurrentText("Öğretmen");
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(w.txtKey, Qt::Key_F2);
    EXPECT_EQ(dialogs.lastMessage().text, "Değişiklikler Tamamlandı. Lütfen Listenizi Kontrol Ediniz\n2 adet kayıt değiştirildi");
    // Both %1 markers take the id of the new profile, as arg replaces every occurrence of the
    // lowest marker.
    EXPECT_EQ(table("uye", "sinif, bitis, bayan, profilId"),
              QString("6-Ş,2027-06-30 00:00:00,1,%1|5-A,2026-06-30 00:00:00,0,0|6-Ş,2027-06-30 00:00:00,1,%1|"
                      "5-A,2026-06-30 00:00:00,0,0").arg(p));
    EXPECT_EQ(w.cell(0, 6), "6-Ş"); // rows show what is stored
    EXPECT_TRUE(w.isTicked(0));
}

TEST_F(frmTopluUyeTest, ApplyRefusesBlanksNoChangeAndMissingRight)
{
    member("1", "5-A");
    auto& w = open();
    // The steps follow the order of the checks: each one repairs the cause of the last refusal so
    // that the next check is reached. Only an Ok is queued each time, since no refusal may be
    // preceded by a question.
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen değişiklik yapmak istediğiniz kayıtları listeye ekleyiniz");
    add(w, "1");
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Hiçbir değişiklik yapılmadı");
    w.cmbSinif->setEditText("   ");
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Yalnızca boşluklardan"));
    w.cmbSinif->setEditText("6-A");
    isAdmin = false;
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_EQ(dialogs.lastMessage().text, "Bu işlem için yetkiniz bulunmamaktadır.");
    EXPECT_EQ(column("uye", "sinif"), "5-A");
}

TEST_F(frmTopluUyeTest, AFailedApplyShowsTheErrorAndChangesNothing)
{
    member("1", "5-A");
    member("2", "5-A");
    auto& w = open();
    add(w, "1");
    add(w, "2");
    w.cmbVip->setCurrentIndex(1);
    // The first member is already written when the second update fails; "0|0" shows that it was
    // undone.
    failOnNthUpdate("uye", 2);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick("duzelt");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:TopluUye001"));
    EXPECT_EQ(column("uye", "vip"), "0|0");
}

TEST_F(frmTopluUyeTest, TheFinderHandsAMemberBackAndTheMainCommandOpensTheWindow)
{
    member("42", "5-A");
    auto& w = open();
    // The finder would normally wait for the user. The runner presses its OK button at once, which
    // hands back the only member there is.
    frmAra::setModalRunner([](frmAra& f) { f.btnTamam_Click(); });
    w.cmdBul_Click();
    // The runner is static and would stay in place for later tests, so it is cleared right after
    // use.
    frmAra::setModalRunner(nullptr);
    EXPECT_EQ(numbers(w), QStringList{"42+"});

    // Handlers are cleared first, so the ones found below can only come from connectBulkWindows.
    windowServices().reset();
    connectBulkWindows();
    for (const char* name : {"frmTopluUye", "frmTopluUyeGrp", "frmTopluKitap", "frmTopluRaf", "frmSinifAtla", "frmTopluUyeFoto"})
        EXPECT_TRUE(windowServices().hasHandler(QString::fromLatin1(name))) << name;
}

} // namespace
