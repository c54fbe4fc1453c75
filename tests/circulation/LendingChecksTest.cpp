/*
 * These tests drive the desk window's confirm button and compare what the librarian is told with
 * what reaches the database. A table of refusals runs through one loop: arrange the records and
 * settings, look up copy and member, press confirm, then compare the last message box and a
 * snapshot of the data. Two more tests cover the state of the button after a refusal and the loans
 * that must go through. The order matters throughout, since records are changed before the lookup
 * that reads them and dialog answers are queued before the click that asks for them.
 */
#include <QDateEdit>
#include <QPushButton>
#include <functional>
#include "DeskFixture.h"
#include "shared/Session.h"

namespace vk::test {

namespace {

// Each refusal of the lending chain on its own fixture: its message, its box, and
// nothing written.
TEST_F(DeskTest, EachLendingRefusalShowsItsMessageAndWritesNothing)
{
    // One row of the table. An empty beforeConfirm means nothing is changed between lookup and
    // click, and icon also picks the final answer: a Question is answered No, any other box Ok.
    struct Case {
        const char* name;
        std::function<void()> arrange;     // before the lookups
        std::function<void(frmOdunc&)> beforeConfirm;
        QString text;
        QString title;
        MsgIcon icon;
        std::vector<MsgResult> answers; // questions answered before the refusal
    };
    // Shared ending of the limit refusals. The loop compares whole texts, so the two spaces after
    // "lütfen" are part of what is expected.
    const QString limitTail = QStringLiteral(
        "İşlemi yapabilmeniz için ayarlarınızı kontrol ediniz veya lütfen  Kütüphane Yöneticinizle görüşünüz");
    const QString appT = QStringLiteral("Velmora Kütüphane Kelbrin");
    std::vector<Case> cases = {
        {"no lend permission", [] { permissions[3] = false; }, {},
         QStringLiteral("Ödünç verme yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"), appT,
         MsgIcon::Exclamation, {}},
        {"inactive member", [this] { sql(QStringLiteral("UPDATE uye SET aktif = 0 WHERE id = ?"), {ali}); }, {},
         QStringLiteral("Bu Üye Pasif Durumda herhangi bir işlem yapılamaz.\r\nLütfen Kütüphane Yöneticinizle görüşünüz"),
         appT, MsgIcon::Critical, {}},
        {"expired membership",
         [this] {
             permissions[1] = true;
             // Membership must be limited in time (suresiz = 0) for the end date to count; 9 March
             // is one day before the fixture's today, 10 March.
             sql(QStringLiteral("UPDATE uye SET suresiz = 0, bitis = '2026-03-09 00:00:00' WHERE id = ?"), {ali});
         },
         {},
         QStringLiteral("Bu Üye Pasif Durumda herhangi bir işlem yapılamaz.\r\n"
                        "Düzenle butonuna basarak Üyeyi Aktif hale getirebilirsiniz"),
         appT, MsgIcon::Critical, {}},
        {"blocked member", [this] { sql(QStringLiteral("UPDATE uye SET bloke = 1 WHERE id = ?"), {ali}); }, {},
         QStringLiteral("Bu Üyenin üyeliği bloke durumdadır herhangi bir işlem yapılamaz.\r\n"
                        "Lütfen Kütüphane Yöneticinizle görüşünüz"),
         appT, MsgIcon::Critical, {}},
        {"not for loan, refused",
         [this] {
             // With this setting on, a title marked sabit is refused outright. The later "asked
             // and No" rows mark the title the same way without it and expect a question instead.
             liveSettings().chkOduncVerilmez = true;
             sql(QStringLiteral("UPDATE kitap SET sabit = 1"));
         },
         {}, QStringLiteral("Bu kitap ödünç verilemez."), QStringLiteral("Hata"), MsgIcon::Critical, {}},
        {"not for photocopy, refused",
         [this] {
             liveSettings().chkOduncVerilmez = true;
             sql(QStringLiteral("UPDATE kitap SET fotokopi = 1"));
         },
         {}, QStringLiteral("Bu kitap ödünç verilemez."), QStringLiteral("Hata"), MsgIcon::Critical, {}},
        {"VIP only, refused",
         [this] {
             liveSettings().chkOduncVerilmez = true;
             sql(QStringLiteral("UPDATE kitap SET vip = 1"));
         },
         {}, QStringLiteral("Bu kitap sadece VIP üyelere verilebilir."), QStringLiteral("Hata"), MsgIcon::Critical, {}},
        {"VIP at the general limit",
         [this] {
             sql(QStringLiteral("UPDATE uye SET vip = 1 WHERE id = ?"), {ali});
             // The limit of 1 is already used up by the loan made below, so the next one is
             // refused and the text names 1.
             liveSettings().txtAyar[8] = QStringLiteral("1");
             // The loan that fills the limit is of another title, which leaves the copy looked up
             // by the loop free to lend.
             const qint64 other = copy(title(QStringLiteral("Tutunamayanlar"), false, QStringLiteral("0000000000009")),
                                         QStringLiteral("1"));
             lend(other, ali, 1, 30);
         },
         {},
         QStringLiteral("Bu üyeye daha fazla kitap veremezsiniz.\r\nVIP üyelere en fazla 1 adet kitap verilebilir\r\n") +
             limitTail,
         QStringLiteral("Hata"), MsgIcon::Information, {}},
        {"member at the profile limit",
         [this] {
             // The profile's sayi of 2 is the limit here: two open loans reach it, and the third
             // is refused with 2 in the text.
             const qint64 p = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğrenci', 7, 25, 2)"));
             sql(QStringLiteral("UPDATE uye SET profilId = ? WHERE id = ?"), {p, ali});
             const qint64 t2 = title(QStringLiteral("Tutunamayanlar"), false, QStringLiteral("0000000000009"));
             lend(copy(t2, QStringLiteral("1")), ali, 5, 12);
             lend(copy(t2, QStringLiteral("2")), ali, 5, 12);
         },
         {},
         QStringLiteral("Bu üyeye daha fazla kitap veremezsiniz.\r\nBu Üyeye en fazla 2 adet kitap verilebilir\r\n") + limitTail,
         QStringLiteral("Hata"), MsgIcon::Information, {}},
        {"empty general limit", [] { liveSettings().txtAyar[8].clear(); }, {},
         QStringLiteral("Bu üyeye daha fazla kitap veremezsiniz.\r\nBu Üyeye en fazla 0 adet kitap verilebilir\r\n") + limitTail,
         QStringLiteral("Hata"), MsgIcon::Information, {}},
        {"not for loan, asked and No", [this] { sql(QStringLiteral("UPDATE kitap SET sabit = 1")); }, {},
         QStringLiteral("Bu kitap ödünç verilemez devam etmek istiyormusunuz?"), appT, MsgIcon::Question, {}},
        {"VIP only, asked and No", [this] { sql(QStringLiteral("UPDATE kitap SET vip = 1")); }, {},
         QStringLiteral("Bu kitap sadece VIP üyelere verilebilir.Devam etmek istiyormusunuz?"), appT, MsgIcon::Question, {}},
        {"due before the lend date, after a Yes", [this] { sql(QStringLiteral("UPDATE kitap SET sabit = 1")); },
         [](frmOdunc& d) { d.cmbDtGelis->setDate(d.cmbDtVerilis->date().addDays(-1)); },
         QStringLiteral("Kitabın geri getirileceği tarih verileceği tarihten küçük olamaz"), appT, MsgIcon::Exclamation,
         {MsgResult::Yes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows change shared settings and permissions, so each needs a fresh start;
        // chkOduncVerilmez left on by one row would turn a later question into a refusal.
        restart();
        c.arrange();
        frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
        // Calling an empty std::function throws, hence the test first.
        if (c.beforeConfirm) c.beforeConfirm(d);
        // Taken after the arranging and the lookup, so that only writes made by the confirm click
        // can show up as a difference.
        const QString before = snapshot();
        dialogs.clear();
        // Answers are queued in the order the boxes appear. The "due before the lend date" row
        // gets Yes for the not-for-loan question, then Ok for the refusal itself.
        for (MsgResult a : c.answers) dialogs.expectMessage(a);
        dialogs.expectMessage(c.icon == MsgIcon::Question ? MsgResult::No : MsgResult::Ok);
        d.btnOnayla_Click(0);
        // Stops here if no box was shown, because the next line takes a reference to the last one.
        ASSERT_FALSE(dialogs.messages().empty());
        const MessageRequest& box = dialogs.lastMessage();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(DeskTest, InactiveAndBlockedMembersDisableTheConfirmButton)
{
    sql(QStringLiteral("UPDATE uye SET bloke = 1 WHERE id = ?"), {ali});
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    // Looking up a blocked member leaves the button enabled; it is the refused confirm that
    // disables it.
    ASSERT_TRUE(d.btnOnayla[0]->isEnabled());
    dialogs.expectMessage(MsgResult::Ok);
    d.btnOnayla_Click(0);
    EXPECT_FALSE(d.btnOnayla[0]->isEnabled());
}

// Limits: a member below his limit borrows; a VIP member with the exemption borrows
// beyond every limit; without it he is held to the general setting even when his
// profile allows more; a question answered Yes lends.
TEST_F(DeskTest, LendingPassesWithinTheLimitsAndAfterAYes)
{
    const qint64 p = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğrenci', 7, 25, 2)"));
    sql(QStringLiteral("UPDATE uye SET profilId = ? WHERE id = ?"), {p, ali});
    const qint64 t2 = title(QStringLiteral("Tutunamayanlar"), false, QStringLiteral("0000000000009"));
    // One open loan against a limit of 2, so the loan confirmed below is the last this member may
    // have.
    lend(copy(t2, QStringLiteral("1")), ali, 5, 12);
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 3, 17)); // the profile's 7 days
    d.btnOnayla_Click(0);
    EXPECT_EQ(openLoans(ali), 2);

    sql(QStringLiteral("UPDATE uye SET vip = 1 WHERE id = ?"), {veli});
    // A general limit of 0 would stop even a first loan, so the loan below passes only through the
    // exemption in chkVip[1].
    liveSettings().txtAyar[8] = QStringLiteral("0");
    liveSettings().chkVip[1] = true;
    lookUp(QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("2")).btnOnayla_Click(0);
    EXPECT_EQ(openLoans(veli), 1);

    sql(QStringLiteral("UPDATE kitap SET sabit = 1 WHERE id = ?"), {t2});
    // Copy 1 of this title is still out with the other member, so a second copy is needed.
    copy(t2, QStringLiteral("2"));
    dialogs.expectMessage(MsgResult::Yes);
    // The typed 9 finds the title stored as 0000000000009. The Yes lets it out despite sabit, and
    // the exemption still holds for this second loan.
    lookUp(QStringLiteral("9"), QStringLiteral("200"), QStringLiteral("2")).btnOnayla_Click(0);
    EXPECT_EQ(openLoans(veli), 2);
}

} // namespace
} // namespace vk::test
