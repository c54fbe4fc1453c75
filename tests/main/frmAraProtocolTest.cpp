/*
 * Drives the finder window without a person: choosing a record and handing it back to the opener,
 * deleting records, and marking them for the work basket. Each test starts from the records made
 * in SetUp and opens the window by a kind (1 books, 2 members, 3 accounts) and a target, which
 * decides how the opener receives the record. Actions go through the window's handlers, signals or
 * key events. Results are read from the fake opener's calls and boxes, the recorded messages, and
 * the database tables. An expected message needs its button queued before the action that raises
 * it.
 */
#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include "main/frmAraTest.h"
#include <functional>

using namespace vk;
using namespace vk::test;

namespace {

// Supplies two records of each kind, so that a test can tell the chosen record from the other one.
// The signed-in user is the first account.
class FinderProtocolTest : public FinderTest {
protected:
    void SetUp() override
    {
        FinderTest::SetUp();
        // Stored as 13 characters with a leading zero and no check digit, which is why the EAN-13
        // read by a scanner looks different from this text.
        bookA = book("0123456789012", "Küçük Prens");
        bookB = book(" 000000000077", "Boşluklu Barkod"); // 13 characters, a blank first
        memberA = member("123", "Ömer", "Şahin");
        // The 300 makes this member the only one listed on the debt target, which the mark-all
        // test relies on.
        memberB = member("456", "Gül", "Işık", 300);
        userSelf = account("Ayşe Yönetici", "ayse", true);
        userOther = account("Can Yönetici", "can", true);
        currentUserId = userSelf;
        // This label, not the id, is what a deletion writes into the column silen.
        currentUserLabel = "Ayşe Yönetici(ayse)";
        isAdmin = true;
    }
    qint64 bookA = 0, bookB = 0, memberA = 0, memberB = 0, userSelf = 0, userOther = 0;
};

// ---------------------------------------------------------------------------------
// Hand-back

struct HandBackCase {
    // Kind and target belong together: target 3 means one thing for books and another for members.
    quint8 kind, target;
    // It has to narrow the list to a single row, which the test asserts before handing back.
    QString search;                                   // picks the record
    std::function<void(FakeOpener&)> setup;           // the opener's state before
    // Both this list and the boxes below are compared whole, so an extra call or an extra filled
    // box fails the case too.
    QStringList calls;
    QMap<FinderBox, QString> boxes;
};

TEST_F(FinderProtocolTest, HandBackToEveryOpener)
{
    // The leading zero is dropped, leaving 123456789012. The digits in odd places add up to 26,
    // those in even places to 22, and 26 + 3 * 22 = 92, so the check digit is 8.
    const QString ean = "1234567890128"; // EAN-13 of the stored 0123456789012
    auto none = [](FakeOpener&) {};
    // The opener's own check box, which makes the loan desk receive the EAN-13 in place of the
    // stored number.
    auto deskReader = [](FakeOpener& o) { o.checks[FinderCheck::chkBarkodKitap] = true; };
    // Book target 4 and member targets 6 and 8 refuse an opener without a quantity, so these cases
    // need one.
    auto qty = [](FakeOpener& o) { o.boxes[FinderBox::txtMiktar] = "2"; };
    // For book target 2 the box keeps the stored blank, " 000000000077", while the call gets the
    // trimmed "000000000077". Book target 5 and member target 7 are the ones openBasket uses; a
    // double-click there closes the window and hands nothing back.
    const QList<HandBackCase> cases = {
        {1, 0, "01234", none, {QString("kayityukle(%1)").arg(bookA)}, {}},
        {1, 1, "01234", none, {"islemyap(0)"}, {{FinderBox::txtBarkod, "0123456789012"}, {FinderBox::txtSira, ""}}},
        {1, 1, "01234", deskReader, {"islemyap(0)"}, {{FinderBox::txtBarkod, ean}, {FinderBox::txtSira, ""}}},
        {1, 2, "Boş", none, {"listeyeEkle(000000000077,true)"}, {{FinderBox::txtBarkod, " 000000000077"}}},
        {1, 3, "01234", none, {"btnGoster_Click"}, {{FinderBox::txtAra, "0123456789012"}}},
        {1, 4, "01234", qty, {"listeyeEkle(0123456789012)"}, {{FinderBox::txtBarkod, "0123456789012"}, {FinderBox::txtMiktar, "2"}}},
        {1, 5, "01234", none, {}, {}},
        {2, 0, "456", none, {QString("kayityukle(%1)").arg(memberB)}, {}},
        {2, 1, "456", none, {"islemyap(1)"}, {{FinderBox::txtNumara0, "456"}}},
        {2, 2, "456", none, {"islemyap(2)"}, {{FinderBox::txtNumara1, "456"}}},
        {2, 3, "456", none, {QString("kayityukle(%1)").arg(memberB)}, {}},
        {2, 4, "456", none, {"listeyeEkle(456)"}, {{FinderBox::txtNumara, "456"}}},
        {2, 5, "456", none, {"btnGoster_Click"}, {{FinderBox::txtAra, "456"}}},
        {2, 6, "456", qty, {"listeyeEkle(456)"}, {{FinderBox::txtBarkod, "456"}, {FinderBox::txtMiktar, "2"}}},
        {2, 7, "456", none, {}, {}},
        {2, 8, "456", qty, {"listeyeEkle(456)"}, {{FinderBox::txtBarkod, "456"}, {FinderBox::txtMiktar, "2"}}},
        {2, 9, "456", none, {"listeyeEkle(456)"}, {{FinderBox::txtNumara, "456"}}},
        {3, 0, "can", none, {QString("kayityukle(%1)").arg(userOther)}, {}},
        {2, 10, "456", none, {}, {}}, // an unknown target hands nothing back
        {1, 100, "01234", none, {}, {}}, // nor one that merely looks like another kind's
    };
    for (const HandBackCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.kind).arg(c.target).toStdString());
        // Calls and boxes would otherwise carry over from the previous case and spoil the whole
        // comparisons below.
        opener = FakeOpener();
        c.setup(opener);
        frmAra& f = prepare(c.kind, c.target);
        // Index 1 searches books by title, the way to reach the one with the blank in its barcode,
        // and finds the account by "can". The other cases search by number at index 0.
        f.cmbOlcut->setCurrentIndex(c.kind == 1 && c.search == "Boş" ? 1 : c.kind == 3 ? 1 : 0);
        f.txtAra->setText(c.search);
        ASSERT_EQ(f.listCount(), 1);
        f.gridListe_DblClick(); // works in every mode
        EXPECT_EQ(opener.calls, c.calls);
        EXPECT_EQ(opener.boxes, c.boxes);
        EXPECT_FALSE(f.isOpen());
        // A double-click must not count as sending the basket, not even on the two basket targets.
        EXPECT_FALSE(basketConfirmed);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FinderProtocolTest, BookRecordHistoryFollowsTheMainReaderOption)
{
    // This target follows the program-wide option. The opener's check box is left unset to show
    // that it plays no part.
    liveSettings().chkBarkodKitap = true;
    frmAra& f = prepare(1, 3);
    // The scanned EAN-13 has to find the stored 0123456789012, and the opener gets it back in its
    // scanned form.
    f.txtAra->setText("1234567890128"); // scanned
    f.btnTamam_Click();
    EXPECT_EQ(opener.boxes.value(FinderBox::txtAra), "1234567890128");
    EXPECT_EQ(opener.calls, QStringList{"btnGoster_Click"});
}

TEST_F(FinderProtocolTest, ScannerEnterHandsTheFirstMatchToTheLoanDesk)
{
    liveSettings().chkBarkodKitap = true;
    opener.checks[FinderCheck::chkBarkodKitap] = true;
    // A second book that the scanned number must not match.
    book("0999999999999", "Başka");
    frmAra& f = prepare(1, 1);
    f.txtAra->setText("1234567890128");
    EXPECT_TRUE(f.Form_KeyDown(Qt::Key_Return));
    EXPECT_EQ(opener.boxes.value(FinderBox::txtBarkod), "1234567890128");
    EXPECT_EQ(opener.calls, QStringList{"islemyap(0)"});
    EXPECT_FALSE(f.isOpen());
}

TEST_F(FinderProtocolTest, HandBackTakesTheGridsCurrentRow)
{
    frmAra& f = prepare(2, 0);
    // Rows count from 0, so this is the second member. Without the move the first row would be
    // handed back.
    f.gridListe->setCurrentIndex(f.adoAra->index(1, 1));
    f.Form_KeyDown(Qt::Key_F10);
    EXPECT_EQ(opener.calls, QStringList{QString("kayityukle(%1)").arg(memberB)});
}

TEST_F(FinderProtocolTest, EmptyListRefusesHandBack)
{
    frmAra& f = prepare(1, 0);
    f.txtAra->setText("999");
    // One box is expected, and the window stays open behind it so that the search can be
    // corrected.
    dialogs.expectMessage(MsgResult::Ok);
    f.Form_KeyDown(Qt::Key_Return);
    EXPECT_EQ(dialogs.lastMessage().text, "Listede Kayıt Yok");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(dialogs.lastMessage().title, "Velmora Kütüphane Kelbrin");
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(opener.calls.isEmpty());
    // The next number typed or scanned takes the place of the one that found nothing.
    QTest::keyClicks(f.txtAra, "12");
    EXPECT_EQ(f.txtAra->text(), "12");
}

// A refusal isn't final: it sets the quantity to 1, and the next press goes through with it.
TEST_F(FinderProtocolTest, QuantityCheckOfLabelAndCardTargets)
{
    struct Q { quint8 kind, target; QString miktar; bool chkMiktar; bool refused; };
    // Text that isn't a number is refused like an empty box. A 0 passes for books only because
    // chkMiktar is set; the same 0 with the same check box is refused for member target 6.
    const QList<Q> cases = {
        {1, 4, "", false, true},
        {1, 4, "abc", false, true},
        {1, 4, "0", true, false}, // the title's number of copies is used
        {2, 6, "0", true, true},  // member labels look at no check box
        {2, 8, "", false, true},
        {2, 8, "3", false, false},
    };
    for (const Q& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2) '%3'").arg(c.kind).arg(c.target).arg(c.miktar).toStdString());
        opener = FakeOpener();
        opener.boxes[FinderBox::txtMiktar] = c.miktar;
        opener.checks[FinderCheck::chkMiktar] = c.chkMiktar;
        dialogs.clear();
        frmAra& f = prepare(c.kind, c.target);
        // For books the search holds only the beginning, "01234", so a full number in the box
        // shows that it came from the record and not from the search text.
        const QString code = c.kind == 1 ? "0123456789012" : "123";
        f.txtAra->setText(c.kind == 1 ? "01234" : "123");
        if (c.refused) dialogs.expectMessage(MsgResult::Ok);
        f.btnTamam_Click();
        // Checked for refused cases too: the number box is filled before the quantity is looked
        // at.
        EXPECT_EQ(opener.boxes.value(FinderBox::txtBarkod), code);
        if (!c.refused) {
            EXPECT_EQ(opener.calls, QStringList{"listeyeEkle(" + code + ")"});
            EXPECT_FALSE(f.isOpen());
            continue;
        }
        EXPECT_EQ(dialogs.lastMessage().text, "Lütfen yazdırılacak miktarı giriniz");
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(opener.boxes.value(FinderBox::txtMiktar), "1");
        EXPECT_TRUE(opener.calls.isEmpty());
        EXPECT_TRUE(f.isOpen());
        f.btnTamam_Click(); // again: added with the quantity 1
        EXPECT_EQ(opener.calls, QStringList{"listeyeEkle(" + code + ")"});
        EXPECT_FALSE(f.isOpen());
    }
}

TEST_F(FinderProtocolTest, CancelHandsNothingBack)
{
    frmAra& f = prepare(2, 1);
    f.btniptal_Click();
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(opener.calls.isEmpty());
    EXPECT_TRUE(opener.boxes.isEmpty());
}

// ---------------------------------------------------------------------------------
// Opening

TEST_F(FinderProtocolTest, OpenRunsModallyAndEachOpeningStartsAfresh)
{
    int runs = 0;
    // The runner stands in for the modal loop. open() calls it with the window already open and
    // returns once it's done, so all the user's actions have to happen inside.
    frmAra::setModalRunner([&](frmAra& f) {
        ++runs;
        EXPECT_TRUE(f.isOpen());
        // The first opening is in delete mode and leaves a search text and another criterion
        // behind, which the second must not show.
        if (runs == 1) {
            EXPECT_TRUE(f.btnSil->isVisibleTo(&f));
            EXPECT_FALSE(f.btnTamam->isVisibleTo(&f));
            f.txtAra->setText("Küçük");
            f.cmbOlcut->setCurrentIndex(1);
            f.btniptal_Click();
        } else {
            EXPECT_FALSE(f.btnSil->isVisibleTo(&f));
            EXPECT_TRUE(f.btnTamam->isVisibleTo(&f));
            EXPECT_EQ(f.txtAra->text(), "");
            EXPECT_EQ(f.cmbOlcut->currentIndex(), 0);
            EXPECT_EQ(f.listCount(), 2);
            // No row was chosen, so the first one is handed back. That is the book whose barcode
            // starts with a blank, as a blank sorts before "0".
            f.btnTamam_Click();
        }
    });
    // The fourth argument switches delete mode on; leaving it out gives the normal mode.
    frmAra::open(&opener, 1, 0, true);
    EXPECT_TRUE(opener.calls.isEmpty());
    frmAra::open(&opener, 1, 0);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(finder().frmTip, 1);
    EXPECT_EQ(finder().frmtipAlt, 0);
    EXPECT_EQ(opener.calls, QStringList{QString("kayityukle(%1)").arg(bookB)});
}

// ---------------------------------------------------------------------------------
// Deletes

TEST_F(FinderProtocolTest, DeleteBookThroughTheSharedCheck)
{
    // A copy on loan blocks the deletion before any question is asked, so a single Ok is enough.
    lend(bookA, memberA);
    frmAra& f = prepare(1, 0, true);
    f.cmbOlcut->setCurrentIndex(1);
    f.txtAra->setText("Küçük");
    dialogs.expectMessage(MsgResult::Ok); // copies on loan: refused
    f.Form_KeyDown(Qt::Key_F9);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Bu kitap kaydı silinemez."));
    EXPECT_EQ(scalar("select silindi from kitap where id=?", {bookA}).toInt(), 0);

    // Resets the loan mark on the copies directly, so that the same book can now be deleted
    // without going through a return.
    sql("update kodlist set odunc=0");
    dialogs.expectMessage(MsgResult::No);
    f.btnSil_Click();
    EXPECT_EQ(scalar("select silindi from kitap where id=?", {bookA}).toInt(), 0);
    EXPECT_EQ(f.listCount(), 1);

    dialogs.expectMessage(MsgResult::Yes);
    f.btnSil_Click();
    // The row stays in the table: a deletion sets silindi and notes who did it, and the list
    // leaves such rows out.
    EXPECT_EQ(scalar("select silindi from kitap where id=?", {bookA}).toInt(), 1);
    EXPECT_EQ(scalar("select silen from kitap where id=?", {bookA}).toString(), "Ayşe Yönetici(ayse)");
    EXPECT_EQ(f.listCount(), 0);           // reloaded, search text still applied
    EXPECT_EQ(f.txtAra->text(), "Küçük");
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(opener.calls.isEmpty());
}

TEST_F(FinderProtocolTest, DeleteMember)
{
    lend(bookA, memberA);
    frmAra& f = prepare(2, 0, true);
    f.txtAra->setText("123");
    dialogs.expectMessage(MsgResult::Ok);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().text,
              "Bu üyenin elinde ödünç kitap bulunmaktadır. Ödünç verilen kitap geri alınmadan üye kaydı silinemez");
    EXPECT_EQ(dialogs.lastMessage().title, "Silme hatası");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(scalar("select silindi from uye where id=?", {memberA}).toInt(), 0);

    // "45" is only the beginning of 456, but it leaves that member as the single row.
    f.txtAra->setText("45");
    dialogs.expectMessage(MsgResult::No);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().text, "Bu Üyenin kaydını silmek istediğinize emin misiniz?");
    EXPECT_EQ(dialogs.lastMessage().title, "Kayıt Sil");
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Question);
    EXPECT_EQ(scalar("select silindi from uye where id=?", {memberB}).toInt(), 0);

    // After No the member is still listed and current, so F9 can repeat the deletion without a new
    // search.
    dialogs.expectMessage(MsgResult::Yes);
    f.Form_KeyDown(Qt::Key_F9);
    // Joining the columns checks mark, user and time in one query. The time of deletion is stored
    // as midnight.
    EXPECT_EQ(scalar("select silindi || '|' || silen || '|' || silinme from uye where id=?", {memberB}).toString(),
              "1|Ayşe Yönetici(ayse)|2026-03-10 00:00:00");
    EXPECT_EQ(f.listCount(), 0);
    // With the search gone, only the member with the loan is left.
    f.txtAra->clear();
    EXPECT_EQ(listed("numara"), QStringList{"123"});
    EXPECT_TRUE(f.isOpen());
}

TEST_F(FinderProtocolTest, DeleteAccount)
{
    frmAra& f = prepare(3, 0, true);
    // Criterion 1 finds the account by "ayse", and that account is the signed-in one.
    f.cmbOlcut->setCurrentIndex(1);
    f.txtAra->setText("ayse");
    dialogs.expectMessage(MsgResult::Ok);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().text, "Kendinize ait kullanıcı hesabınızı silemezsiniz.\r\n"
                                          "Bir başka yönetici yetkilerine sahip kullanıcı tarafından silinebilir!");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(scalar("select silindi from tbuser where id=?", {userSelf}).toInt(), 0);

    // Another administrator deletes it.
    currentUserId = userOther;
    // Only the signed-in user changes while the window stays open on the same row. The rule
    // against deleting oneself therefore has to look at the user at each press, not once at
    // opening.
    currentUserLabel = "Can Yönetici(can)";
    dialogs.expectMessage(MsgResult::Yes);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().text, "Bu Kullanıcının kaydını silmek istediğinize emin misiniz?");
    EXPECT_EQ(dialogs.lastMessage().title, "Kayıt Sil");
    EXPECT_EQ(scalar("select silindi || '|' || silen || '|' || silinme from tbuser where id=?", {userSelf}).toString(),
              "1|Can Yönetici(can)|2026-03-10 00:00:00");
    EXPECT_EQ(f.listCount(), 0);
}

TEST_F(FinderProtocolTest, DeleteNeedsTheRightAndAList)
{
    // Without administrator rights an account deletion ends in a single box, with no question
    // before it.
    isAdmin = false;
    frmAra& f = prepare(3, 0, true);
    f.txtAra->setText("Can");
    dialogs.expectMessage(MsgResult::Ok);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_EQ(scalar("select silindi from tbuser where id=?", {userOther}).toInt(), 0);

    // A librarian with the member right deletes members.
    permissions[1] = true;
    // The returned reference isn't needed: prepare() works on the same window that f already
    // refers to.
    prepare(2, 0, true);
    f.txtAra->setText("456");
    dialogs.expectMessage(MsgResult::Yes);
    f.btnSil_Click();
    EXPECT_EQ(scalar("select silindi from uye where id=?", {memberB}).toInt(), 1);

    f.txtAra->setText("999");
    // An empty list is reported at once, so only an Ok is queued and no question.
    dialogs.expectMessage(MsgResult::Ok);
    f.btnSil_Click();
    EXPECT_EQ(dialogs.lastMessage().text, "Silinecek Kayıt Yok");
    EXPECT_EQ(dialogs.lastMessage().title, "Kayıt Sil");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
}

TEST_F(FinderProtocolTest, FailedWritesShowTheErrorBoxAndChangeNothing)
{
    // Makes each update of a member row fail. A deletion is such an update, and so is a basket
    // mark, so one trigger covers both.
    sql("CREATE TRIGGER refuse_uye BEFORE UPDATE ON uye BEGIN SELECT RAISE(ABORT, 'refused'); END");
    frmAra& f = prepare(2, 0, true);
    f.txtAra->setText("456");
    // Two buttons in the order of the boxes: Yes to the question, then Ok to the error it leads
    // to.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    f.btnSil_Click();
    // Only the first 16 characters are compared, up to the name of the failing step; the rest of
    // the message is left open.
    EXPECT_EQ(dialogs.lastMessage().text.left(16), "Hata Kodu:AraSil");
    EXPECT_EQ(scalar("select silindi from uye where id=?", {memberB}).toInt(), 0);
    // The list isn't reloaded into something else: row and search text stay, so the user can try
    // again.
    EXPECT_EQ(f.listCount(), 1);
    EXPECT_EQ(f.txtAra->text(), "456");

    dialogs.expectMessage(MsgResult::Ok);
    f.btnSepet_Click();
    // The mark on screen must not run ahead of the database when saving it has failed.
    EXPECT_EQ(cell(0, "isaretli"), "[  ]");
    dialogs.expectMessage(MsgResult::Ok);
    f.toolIsaret_ButtonClick("tumu");
    EXPECT_EQ(dialogs.lastMessage().text.left(19), "Hata Kodu:AraSepet0");
    EXPECT_EQ(scalar("select count(*) from uye where isaretli=1").toInt(), 0);
}

TEST_F(FinderProtocolTest, DoubleClickInDeleteModeLoadsForEditing)
{
    frmAra& f = prepare(1, 0, true);
    f.Form_KeyDown(Qt::Key_F10); // hidden: nothing
    f.Form_KeyDown(Qt::Key_Return);
    EXPECT_TRUE(f.isOpen());
    // The view's own signal is sent, which also tests its connection to the handler.
    // Double-clicking hands the record back even though the button for it is hidden in this mode.
    Q_EMIT f.gridListe->doubleClicked(f.adoAra->index(1, 1));
    EXPECT_EQ(opener.calls, QStringList{QString("kayityukle(%1)").arg(bookA)});
    EXPECT_FALSE(f.isOpen());
}

TEST_F(FinderProtocolTest, EnterPressesTheFocusedButton)
{
    // Cancel focused: Enter closes and hands nothing back.
    frmAra& f = prepare(2, 1);
    f.btniptal->setFocus();
    // Enter goes by the focused widget, so a focus that didn't take hold would make the rest of
    // this test meaningless.
    ASSERT_EQ(f.focusWidget(), f.btniptal);
    EXPECT_TRUE(f.Form_KeyDown(Qt::Key_Return));
    EXPECT_FALSE(f.isOpen());
    EXPECT_TRUE(opener.calls.isEmpty());

    // Delete mode, "[F9] Sil" focused: Enter deletes.
    prepare(2, 0, true);
    f.txtAra->setText("456");
    f.btnSil->setFocus();
    // Answering No keeps the member and the window; the question alone proves that Enter reached
    // the delete button.
    dialogs.expectMessage(MsgResult::No);
    f.Form_KeyDown(Qt::Key_Enter);
    EXPECT_EQ(dialogs.lastMessage().text, "Bu Üyenin kaydını silmek istediğinize emin misiniz?");
    EXPECT_TRUE(f.isOpen());

    // Anywhere else Enter stays the default button.
    prepare(2, 1);
    f.txtAra->setText("456");
    // The list isn't a button, so Enter falls back to handing the record over.
    f.gridListe->setFocus();
    f.Form_KeyDown(Qt::Key_Return);
    EXPECT_EQ(opener.calls, QStringList{"islemyap(1)"});
}

// ---------------------------------------------------------------------------------
// Work basket

TEST_F(FinderProtocolTest, ToggleSavesTheMarkAtOnce)
{
    // The same steps run on both tables that carry the mark, so each kind is shown to write to its
    // own.
    for (quint8 kind : {1, 2}) {
        SCOPED_TRACE(int(kind));
        const QString table = kind == 1 ? "kitap" : "uye";
        frmAra& f = prepare(kind, 0);
        // The id is read before marking, so that the later queries stay with the same record.
        const qint64 id = f.adoAra->value(0, "id").toLongLong();
        f.Form_KeyDown(Qt::Key_F6);
        EXPECT_EQ(scalar("select isaretli from " + table + " where id=?", {id}).toInt(), 1);
        EXPECT_EQ(cell(0, "isaretli"), "[X]");
        // The cell's button.
        Q_EMIT f.gridListe->clicked(f.adoAra->index(0, f.adoAra->columnOf("isaretli")));
        // The second toggle takes the mark back, and it's read from the table because no separate
        // save takes place.
        EXPECT_EQ(scalar("select isaretli from " + table + " where id=?", {id}).toInt(), 0);
        EXPECT_EQ(cell(0, "isaretli"), "[  ]");
        // The argument is a row. That row gets the mark and also becomes the current one.
        f.gridListe_ButtonClick(1);
        EXPECT_EQ(scalar("select count(*) from " + table + " where isaretli=1").toInt(), 1);
        EXPECT_EQ(f.currentRow(), 1);
        // Empty list: nothing.
        f.txtAra->setText("zzz");
        // With no row listed there is nothing to toggle; the mark set on the second row a moment
        // ago must survive.
        f.btnSepet_Click();
        EXPECT_EQ(scalar("select count(*) from " + table + " where isaretli=1").toInt(), 1);
        EXPECT_TRUE(f.isOpen());
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FinderProtocolTest, MarkAllTouchesExactlyTheListedRows)
{
    // Besides the two rows that will be listed, three others watch for marks going too far: a
    // marked title that doesn't match the search, a deleted one without a mark, and a deleted one
    // with a mark.
    book("0000000000100", "Kırmızı Başlıklı Kız");
    book("0000000000101", "Kırlangıç");
    const qint64 other = book("0000000000102", "Masal", false, true);
    const qint64 gone = book("0000000000103", "Kırık", true, false);
    const qint64 goneMarked = book("0000000000104", "Kırık İki", true, true);
    frmAra& f = prepare(1, 5);
    f.cmbOlcut->setCurrentIndex(1);
    // Matches four titles regardless of case, but two of them are deleted, so two rows remain in
    // the list.
    f.txtAra->setText("kır");
    ASSERT_EQ(f.listCount(), 2);
    f.Form_KeyDown(Qt::Key_F11);
    // The last two numbers were marked from the start; 0000000000103 is missing because it's
    // deleted and therefore not listed.
    EXPECT_EQ(scalar("select group_concat(barkod) from (select barkod from kitap where isaretli=1 order by barkod)").toString(),
              "0000000000100,0000000000101,0000000000102,0000000000104");
    EXPECT_EQ(listed("isaretli"), (QStringList{"1", "1"})); // re-queried
    EXPECT_EQ(f.txtAra->text(), "kır");
    EXPECT_EQ(scalar("select isaretli from kitap where id=?", {gone}).toInt(), 0);

    // Unmarking is limited in the same way: only the two listed rows lose their mark, and the two
    // marked beforehand keep theirs.
    f.toolIsaretKaldir->trigger();
    EXPECT_EQ(scalar("select group_concat(id) from kitap where isaretli=1").toString(),
              QString("%1,%2").arg(other).arg(goneMarked));

    // A literal quote and wildcard in the search text mark only the matching row.
    book("0000000000105", "Kır%'ın");
    // Read as a wildcard, the % would not stand for itself, and an unescaped quote would end the
    // SQL text early.
    f.txtAra->setText("Kır%'");
    ASSERT_EQ(f.listCount(), 1);
    f.toolIsaret_ButtonClick("tumu");
    // The two rows marked from the start and the one just found.
    EXPECT_EQ(scalar("select count(*) from kitap where isaretli=1").toInt(), 3);

    // Members on the debt target: the base condition of the list counts.
    prepare(2, 3);
    ASSERT_EQ(f.listCount(), 1);
    f.toolIsaret_ButtonClick("tumu");
    EXPECT_EQ(scalar("select group_concat(id) from uye where isaretli=1").toString(), QString::number(memberB));
    f.chkGizle->click();    // every member
    f.txtAra->setText("1"); // searched: one member
    ASSERT_EQ(f.listCount(), 1);
    f.chkGizle->click();    // debtors, the search not applied
    f.chkGizle->click();    // every member again, the search still not applied
    // The search box still holds "1", but the list shows both members, and marking all has to end
    // with both marked.
    ASSERT_EQ(f.listCount(), 2);
    f.toolIsaret_ButtonClick("tumu");
    EXPECT_EQ(scalar("select count(*) from uye where isaretli=1").toInt(), 2);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(FinderProtocolTest, MarkAllAsksAbove1000Rows)
{
    // The fixture's books would disturb the exact count that the limit is tested with.
    sql("delete from kitap");
    // Creates 1000 books numbered from 0000000000001 in one statement, much faster than 1000 calls
    // of book().
    sql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
        "INSERT INTO kitap (barkod, adi) SELECT printf('%013d', x), 'Kitap ' || x FROM c");
    frmAra& f = prepare(1, 0);
    // Exactly 1000 rows are still marked without a question; one more row brings it up.
    ASSERT_EQ(f.listCount(), 1000);
    f.toolIsaret_ButtonClick("tumu");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(scalar("select count(*) from kitap where isaretli=1").toInt(), 1000);

    book("0000000001001", "Kitap 1001");
    // Each barcode here begins with 0, so this lists everything and at the same time reloads the
    // list with the new book in it.
    f.txtAra->setText("0");
    ASSERT_EQ(f.listCount(), 1001);
    dialogs.expectMessage(MsgResult::No);
    f.toolIsaret_ButtonClick("kaldir");
    const MessageRequest& q = dialogs.lastMessage();
    EXPECT_EQ(q.text, "Çok Fazla sayıda satırı güncellemek istiyorsunuz.\r\n"
                      "Bu işlem bilgisayarınızın performansına göre zaman alabilir.\r\n"
                      "Arama kriterlerini değiştirerek görüntülenen kayıt sayısını azaltabilirsiniz\r\n"
                      "Devam etmek istiyormusunuz ?");
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, 1);
    EXPECT_EQ(q.icon, MsgIcon::Question);
    // No leaves all marks as they were. The book added last never had one, hence 1000 and not
    // 1001.
    EXPECT_EQ(scalar("select count(*) from kitap where isaretli=1").toInt(), 1000);
    dialogs.expectMessage(MsgResult::Yes);
    // F12 does the same as the "kaldir" button, and asks again before it does.
    f.Form_KeyDown(Qt::Key_F12);
    EXPECT_EQ(scalar("select count(*) from kitap where isaretli=1").toInt(), 0);
}

TEST_F(FinderProtocolTest, SendingTheBasket)
{
    // Sent: the opener loads its basket after the finder has closed.
    frmAra::setModalRunner([&](frmAra& f) {
        // At opening nothing is confirmed yet; only Yes to the F7 question sets the flag.
        EXPECT_FALSE(basketConfirmed);
        f.btnSepet_Click(); // marks stay in the database, sending clears nothing
        dialogs.expectMessage(MsgResult::No);
        f.Form_KeyDown(Qt::Key_F7);
        EXPECT_TRUE(f.isOpen());
        dialogs.expectMessage(MsgResult::Yes);
        f.Form_KeyDown(Qt::Key_F7);
        EXPECT_FALSE(f.isOpen());
        // Still inside the modal run: the opener must not load while the finder is closing, only
        // after the runner has returned.
        EXPECT_TRUE(opener.calls.isEmpty());
    });
    // The target isn't passed but follows from the kind: 7 for members here, 5 for books further
    // down.
    frmAra::openBasket(opener, 2);
    EXPECT_EQ(finder().frmtipAlt, 7);
    EXPECT_TRUE(basketConfirmed);
    EXPECT_EQ(opener.calls, QStringList{"SepetYukle"});
    EXPECT_EQ(dialogs.lastMessage().text, "Sepette Seçilmiş olan kayıtlar listeye aktarılacak.Devam etmek istiyormusunuz?");
    EXPECT_EQ(dialogs.lastMessage().title, "Sepeti Yolla");
    // The first member was marked by the toggle inside the runner, and sending must not take that
    // mark away.
    EXPECT_EQ(scalar("select isaretli from uye where id=?", {memberA}).toInt(), 1);

    // Esc, or a double-click: nothing is loaded, and the flag is cleared by the next opening.
    for (int way = 0; way < 2; ++way) {
        opener.calls.clear();
        frmAra::setModalRunner([&](frmAra& f) {
            if (way == 0) f.Form_KeyDown(Qt::Key_Escape);
            else f.gridListe_DblClick();
        });
        frmAra::openBasket(opener, 1);
        EXPECT_EQ(finder().frmtipAlt, 5);
        EXPECT_FALSE(basketConfirmed);
        EXPECT_TRUE(opener.calls.isEmpty());
    }
}

} // namespace

// A scanned number's Enter hands back only the record that holds the number, as every other
// number box finds it: "01234567", read by a scanner as a code is, names no one, though
// 0123456789 begins with it. The number stays chosen whole and the next scan takes its place.
// Typed by hand, Enter still takes the first row listed.
TEST_F(FinderProtocolTest, AScansEnterHandsBackOnlyTheRecordHoldingTheNumber)
{
    // A member whose number begins with the scanned "01234567" without being equal to it, so that
    // the search lists him but the scan must not accept him.
    member("0123456789", "Ali", "Kaya");
    // Each row has the complete stored number, the box that receives it, and the beginning of the
    // refusal. The book's number comes from the fixture.
    const struct {
        quint8 kind, target;
        const char* whole;
        FinderBox box;
        const char* refusal;
    } cases[] = {
        {2, 5, "0123456789", FinderBox::txtAra, "\"01234567\" numaralı üye bulunamadı."},
        {1, 3, "0123456789012", FinderBox::txtAra, "\"01234567\" numaralı kitap bulunamadı."},
    };
    // The digits and Enter, stamped as the platform stamps keys: a scanner's 8 ms apart, a
    // person's slower.
    quint64 clock = 3000000;
    // Types the digits and then Enter, each key stamped gap milliseconds after the one before. At
    // 8 ms the eight digits and Enter fit into 72 ms, at 80 ms they take 720. Only digits may be
    // passed, because the key code is worked out as Key_0 plus the digit.
    const auto keys = [&clock](const QString& text, quint64 gap = 8) {
        for (const QChar c : QString(text + QLatin1Char('\n'))) {
            const bool enter = c == QLatin1Char('\n');
            QKeyEvent e(QEvent::KeyPress, enter ? int(Qt::Key_Return) : int(Qt::Key_0) + c.digitValue(), Qt::NoModifier,
                        enter ? QStringLiteral("\r") : QString(c));
            e.setTimestamp(clock += gap);
            // sendEvent delivers at once, so the box raised by Enter has come and gone before
            // keys() returns. It needs a focused widget, which is why the window is shown and
            // activated first.
            QApplication::sendEvent(QApplication::focusWidget(), &e);
        }
        // Two seconds on the clock separate one number from the next, so that two scans aren't
        // taken for one.
        clock += 2000;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        opener = FakeOpener();
        dialogs.clear();
        frmAra& f = prepare(c.kind, c.target);
        f.show();
        QApplication::setActiveWindow(&f);
        dialogs.expectMessage(MsgResult::Ok);
        keys("01234567");
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QString::fromUtf8(c.refusal))) << dialogs.lastMessage().text.toStdString();
        EXPECT_TRUE(opener.calls.isEmpty());
        EXPECT_TRUE(f.isOpen());
        // With the whole text selected, the first digit of the next scan replaces it. Otherwise
        // the two numbers would run together and find nothing.
        EXPECT_EQ(f.txtAra->selectedText(), "01234567");

        // The complete number follows in the same window, without any clearing in between, and is
        // handed back.
        keys(QString::fromLatin1(c.whole));
        EXPECT_EQ(opener.boxes.value(c.box), QString::fromLatin1(c.whole));
        EXPECT_EQ(opener.calls, QStringList{"btnGoster_Click"});
        EXPECT_FALSE(f.isOpen());

        // Typed by hand, slower than any scanner: the first row listed, as always.
        opener = FakeOpener();
        frmAra& again = prepare(c.kind, c.target);
        again.show();
        QApplication::setActiveWindow(&again);
        // The same digits at 80 ms count as typed, so the first row that begins with them is
        // handed back and no refusal is queued.
        keys("01234567", 80);
        EXPECT_EQ(opener.boxes.value(c.box), QString::fromLatin1(c.whole));
        EXPECT_FALSE(again.isOpen());
        again.hide();
    }
}
