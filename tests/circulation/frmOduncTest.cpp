#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include "DeskFixture.h"
#include "circulation/CirculationWindows.h"
#include "main/frmAra.h"
#include "main/Startup.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"

namespace vk::test {

namespace {

// --------------------------------------------------------------- lookups

TEST_F(DeskTest, BookNumbersAreMatchedExactlyOnTheirStoredForm)
{
    // Typed without the reader option: "1" is ten… "0000000000001".
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_EQ(d.liste[0]->rowCount(), 2);
    EXPECT_EQ(d.shownTitleId(), book);
    EXPECT_TRUE(d.txtBarkod->text().isEmpty());

    // Scanned with the option: its EAN-13 finds the same title.
    d.chkBarkodKitap->setChecked(true);
    d.txtBarkod->setText(ean13(QStringLiteral("000000000001")));
    d.btnGoster_Click(0);
    EXPECT_EQ(d.liste[0]->rowCount(), 2);

    // A copy number narrows the list; a wildcard or a tail of another number finds nothing.
    d.chkBarkodKitap->setChecked(false);
    lookUp(QStringLiteral("1"), {}, QStringLiteral("2"));
    ASSERT_EQ(d.liste[0]->rowCount(), 1);
    EXPECT_EQ(d.chosenCopyId(0), copy2);
    for (const char* miss : {"%", "_", "00000000001%"}) {
        dialogs.expectMessage(MsgResult::Ok);
        lookUp(QString::fromLatin1(miss));
        EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Kitap Bulunamadı"));
        EXPECT_EQ(d.liste[0]->rowCount(), 0);
    }
    // Lost and deleted copies are not listed.
    sql(QStringLiteral("UPDATE kodlist SET kayip = 1 WHERE id = ?"), {copy1});
    sql(QStringLiteral("UPDATE kodlist SET silindi = 1 WHERE id = ?"), {copy2});
    dialogs.expectMessage(MsgResult::Ok);
    lookUp(QStringLiteral("1"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Kitap Bulunamadı"));
}

TEST_F(DeskTest, AmbiguousNumbersAreRefusedNotTakenAsTheFirstRow)
{
    copy(title(QStringLiteral("Kopya"), false, QStringLiteral("0000000000001")), QStringLiteral("1"));
    frmOdunc& d = desk();
    dialogs.expectMessage(MsgResult::Ok);
    lookUp(QStringLiteral("1"));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("birden fazla kitap")));
    EXPECT_EQ(d.liste[0]->rowCount(), 0);

    sql(QStringLiteral("UPDATE kitap SET silindi = 1 WHERE adi = 'Kopya'"));
    member(QStringLiteral("100"), QStringLiteral("İkinci"));
    dialogs.expectMessage(MsgResult::Ok);
    lookUp(QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("birden fazla üye")));
    EXPECT_EQ(d.grdUye[0]->rowCount(), 0);
    EXPECT_FALSE(d.btnOnayla[0]->isEnabled());
    // A wildcard is no member number.
    dialogs.expectMessage(MsgResult::Ok);
    lookUp(QStringLiteral("1"), QStringLiteral("%"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Üye Kaydı Bulunamadı"));
}

TEST_F(DeskTest, MemberCardShowsTheMemberAndScannedCardsFindHim)
{
    sql(QStringLiteral("UPDATE uye SET numara = '12', bayan = 1, borcu = 250 WHERE id = ?"), {ali});
    lend(copy2, ali, 1, 7); // 3 days late: 1,50 TL running
    liveSettings().chkBarkodUye = true;
    frmOdunc& d = desk();
    d.Form_Load();
    ASSERT_TRUE(d.chkBarkodUye->isChecked());
    lookUp(QStringLiteral("1"), ean13(QStringLiteral("12"))); // a scanned card
    ASSERT_EQ(d.grdUye[0]->rowCount(), 1);
    const QStringList expected{QString::number(ali), QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Yılmaz(B)"),
                               QStringLiteral("9-A"), QStringLiteral("4,00 TL"), QStringLiteral("Aktif"), QStringLiteral("Hayır")};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(cellOf(d.grdUye[0], 0, c), expected[c]) << c;
    EXPECT_TRUE(d.txtNumara[0]->text().isEmpty()) << "emptied for the next scan";
    EXPECT_EQ(d.shownMemberId(0), ali);
    EXPECT_FALSE(d.hasPhoto(0));

    // With a photo file it shows.
    QImage photo(40, 50, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QDir().mkpath(QFileInfo(memberPhotoPath(veli)).path());
    ASSERT_TRUE(photo.save(memberPhotoPath(veli), "JPG"));
    lookUp(QStringLiteral("1"), QStringLiteral("200"));
    EXPECT_TRUE(d.hasPhoto(0));
}

TEST_F(DeskTest, ExpiryAndDebtRulesCloseTheMembership)
{
    liveSettings().chkBloke = true;
    struct Case {
        const char* name;
        const char* bitis;  // NULL: unlimited
        const char* fee;    // per day, of one loan a day late; NULL: no loan
        bool vip;
        const char* limit;
        bool closed;
        const char* tag;
    } cases[] = {
        {"ended yesterday", "2026-03-09 00:00:00", nullptr, false, "5", true, "süre"},
        {"ends today", "2026-03-10 00:00:00", nullptr, false, "5", false, ""},
        {"unlimited", nullptr, nullptr, false, "5", false, ""},
        {"fines at the limit", nullptr, "5", false, "5", true, "borc"},
        {"fines below the limit", nullptr, "4,99", false, "5", false, ""},
        {"VIP never blocked", nullptr, "50", true, "5", false, ""},
        {"no block limit", nullptr, "50", false, "", false, ""},
        {"zero block limit", nullptr, nullptr, false, "0", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        liveSettings().chkBloke = true;
        liveSettings().txtAyar[9] = QString::fromLatin1(c.limit);
        sql(QStringLiteral("UPDATE uye SET suresiz = ?, bitis = ?, vip = ? WHERE id = ?"),
            {c.bitis ? 0 : 1, c.bitis ? QVariant(QString::fromLatin1(c.bitis)) : QVariant(), c.vip ? 1 : 0, ali});
        if (c.fee) {
            liveSettings().txtAyar[7] = QString::fromLatin1(c.fee);
            lend(copy2, ali, 1, 9);
        }
        frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
        EXPECT_EQ(cellOf(d.grdUye[0], 0, 6), c.closed ? QStringLiteral("Kapalı") : QStringLiteral("Aktif"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT aktif FROM uye WHERE id = ?"), {ali}).toInt(), c.closed ? 0 : 1);
        EXPECT_EQ(!d.lblUyeUyari->isHidden(), c.closed);
        if (c.closed) {
            EXPECT_EQ(d.lblUyeUyari->property("tag").toString(), QString::fromUtf8(c.tag));
        }
    }
}

TEST_F(DeskTest, ABookOutShowsItsHolderAndTheLoanInReturnMode)
{
    sql(QStringLiteral("UPDATE odunc SET veren = 'x'")); // none yet
    const qint64 loan = lend(copy1, veli, 2, 16);
    sql(QStringLiteral("UPDATE odunc SET veren = 'Mehmet Can(mc)' WHERE id = ?"), {loan});
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_TRUE(d.returnMode());
    EXPECT_EQ(d.btnOnayla[0]->text(), QStringLiteral("Geri Alma İşlemini Tamamla [F12]"));
    EXPECT_EQ(d.chosenLoanId(0), loan);
    EXPECT_EQ(d.shownMemberId(0), veli);
    EXPECT_EQ(d.lblUser->text(), QStringLiteral("Mehmet Can(mc)"));
    EXPECT_EQ(d.cmbDtVerilis->date(), QDate(2026, 3, 2));
    EXPECT_TRUE(d.btnOnayla[0]->isEnabled());
    EXPECT_FALSE(d.txtNumara[0]->isEnabled());
    EXPECT_FALSE(d.cmbDtGelis->isEnabled());

    // Choosing the copy that is in goes back to lend mode with the member's card kept.
    d.liste[0]->setCurrentCell(1, 1);
    d.liste_Click(0);
    EXPECT_FALSE(d.returnMode());
    EXPECT_EQ(d.btnOnayla[0]->text(), QStringLiteral("Ödünç Verme İşlemini Tamamla [F12]"));
    EXPECT_TRUE(d.txtNumara[0]->isEnabled());
    EXPECT_EQ(d.cmbDtVerilis->date(), QDate(2026, 3, 10));
}

// Lookup 1 without a listed copy goes to the return desk for a librarian who takes
// books back, and asks for the book first otherwise.
TEST_F(DeskTest, MemberFirstOnTheLendingTabGoesToTheReturnDesk)
{
    lend(copy1, ali, 2, 20);
    frmOdunc& d = desk();
    d.txtNumara[0]->setText(QStringLiteral("100"));
    d.btnGoster_Click(1);
    EXPECT_EQ(d.tabOdunc->currentIndex(), 1);
    EXPECT_EQ(d.liste[1]->rowCount(), 1);
    EXPECT_TRUE(d.btnOnayla[1]->isEnabled());
    EXPECT_TRUE(d.txtNumara[0]->text().isEmpty());

    permissions[2] = false;
    d.tabOdunc->setCurrentIndex(0);
    d.txtNumara[0]->setText(QStringLiteral("100"));
    dialogs.expectMessage(MsgResult::Ok);
    d.btnGoster_Click(1);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen önce işlem yapacağınız kitabı seçiniz."));
}

// The due date: general days for a copy alone, the member's own period once he is
// known (VIP, profile, or general when his profile is gone), kept when a book is
// looked up after him (he is still in front of the desk, and the book is lent to him at
// once); a return-tab lookup leaves it alone.
TEST_F(DeskTest, ProposedDueDateFollowsTheLendingTabsMember)
{
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 3, 25));
    EXPECT_EQ(d.lblGunSay->text(), QStringLiteral("15\nGün"));

    sql(QStringLiteral("UPDATE uye SET vip = 1 WHERE id = ?"), {veli});
    lookUp(QStringLiteral("1"), QStringLiteral("200"));
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 4, 9));
    lookUp(QStringLiteral("1"));
    EXPECT_EQ(d.grdUye[0]->rowCount(), 1);
    EXPECT_EQ(d.shownMemberId(0), veli);
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 4, 9));
    EXPECT_TRUE(d.btnOnayla[0]->isEnabled());

    lookUp(QStringLiteral("1"), QStringLiteral("200"));
    lend(copy2, ali, 1, 20);
    d.txtNumara[1]->setText(QStringLiteral("100"));
    d.btnGoster_Click(2);
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 4, 9));

    const qint64 p = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Kısa', 3, 0, 5)"));
    sql(QStringLiteral("UPDATE uye SET profilId = ? WHERE id = ?"), {p, ali});
    sql(QStringLiteral("UPDATE kodlist SET odunc = 0 WHERE id = ?"), {copy2}); // list copy 2 as in
    lookUp(QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 3, 13));
    sql(QStringLiteral("UPDATE uyeprofil SET silindi = 1"));
    lookUp(QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 3, 25));
}

// --------------------------------------------------------------- lists

TEST_F(DeskTest, CopyListShowsStatesDueDatesAndFines)
{
    sql(QStringLiteral("UPDATE kodlist SET yipranmis = 1 WHERE id = ?"), {copy2});
    const qint64 loan = lend(copy1, ali, 1, 9); // due yesterday
    frmOdunc& d = lookUp(QStringLiteral("1"));
    ASSERT_EQ(d.liste[0]->rowCount(), 2);
    // Hidden: the copy's id first, its open loan's id last.
    const QStringList out{QString::number(copy1), QStringLiteral("(0000000000001)Çalıkuşu"), QStringLiteral("Yazar"),
                          QStringLiteral("Roman"), QStringLiteral("Raf 1"), QStringLiteral("1"), QStringLiteral("Dışarıda"),
                          QStringLiteral("09.03.2026"), QStringLiteral("0,50 TL"), QString(), QString::number(loan)};
    for (int c = 0; c < 11; ++c) EXPECT_EQ(cellOf(d.liste[0], 0, c), out[c]) << c;
    EXPECT_EQ(cellOf(d.liste[0], 1, 5), QStringLiteral("2(Y)"));
    EXPECT_EQ(cellOf(d.liste[0], 1, 6), QStringLiteral("Mevcut"));
    EXPECT_EQ(cellOf(d.liste[0], 1, 7), QStringLiteral("-"));
    EXPECT_EQ(cellOf(d.liste[0], 1, 8), QStringLiteral("Uygulanmayacak"));
    EXPECT_EQ(d.lblGecikme[0]->text(), QStringLiteral("0,50 TL"));

    // Due today: no fine; fines switched off: none shown.
    sql(QStringLiteral("UPDATE kodlist SET gelecek = '2026-03-10 00:00:00' WHERE id = ?"), {copy1});
    lookUp(QStringLiteral("1"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 8), QStringLiteral("0,00 TL"));
    liveSettings().chkGecikme = false;
    lookUp(QStringLiteral("1"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 8), QStringLiteral("Uygulanmayacak"));
}

TEST_F(DeskTest, ListingARowWithoutDueDateShowsTheDefaultAndWritesNothing)
{
    lend(copy1, ali, 1, 20);
    sql(QStringLiteral("UPDATE kodlist SET gelecek = NULL"));
    sql(QStringLiteral("UPDATE odunc SET gelecek = NULL"));
    const QString before = snapshot();
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 7), QStringLiteral("25.03.2026"));
    d.txtNumara[1]->setText(QStringLiteral("100"));
    d.btnGoster_Click(2);
    EXPECT_EQ(cellOf(d.liste[1], 0, 7), QStringLiteral("25.03.2026"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DeskTest, VipHolderPaysNoFineWhenExempt)
{
    liveSettings().chkVip[0] = true;
    sql(QStringLiteral("UPDATE uye SET vip = 1 WHERE id = ?"), {ali});
    lend(copy1, ali, 1, 5);
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 8), QStringLiteral("2,50 TL"));
    EXPECT_EQ(d.lblGecikme[0]->text(), QStringLiteral("0,00 TL"));
    d.btnOnayla_Click(0); // no question
    EXPECT_EQ(debt(ali), 0);
    EXPECT_EQ(openLoans(ali), 0);
}

TEST_F(DeskTest, MembersBooksPanelListsWhatTheMemberHolds)
{
    lend(copy2, ali, 1, 20);
    frmOdunc& d = lookUp(QStringLiteral("1"));
    d.grdUye_Click(0); // empty card: nothing
    EXPECT_TRUE(d.cerKitap->isHidden());
    d.liste[0]->setCurrentCell(0, 1);
    d.liste_Click(0);
    d.txtNumara[0]->setText(QStringLiteral("100"));
    d.btnGoster_Click(1);
    d.grdUye_Click(0);
    EXPECT_FALSE(d.cerKitap->isHidden());
    ASSERT_EQ(d.liste[2]->rowCount(), 1);
    EXPECT_EQ(cellOf(d.liste[2], 0, 0), QString::number(copy2));
    const qint64 chosen = d.chosenCopyId(0);
    d.liste_Click(2);
    EXPECT_EQ(d.chosenCopyId(0), chosen);
    d.Form_KeyDown(Qt::Key_F9, Qt::NoModifier);
    EXPECT_TRUE(d.cerKitap->isHidden());
}

// --------------------------------------------------------------- lending and return

TEST_F(DeskTest, LendingWritesTheLoanAndClearsTheTab)
{
    currentUserLabel = QStringLiteral("Zeynep Uzunisimlioğlu Kaya(zk)");
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    d.cmbDtGelis->setDate(QDate(2026, 3, 10)); // due the same day is allowed
    d.btnOnayla_Click(0);
    ResultSet loan = appDb()->query(QStringLiteral("SELECT * FROM odunc"));
    ASSERT_EQ(loan.count(), 1);
    loan.moveFirst();
    EXPECT_EQ(loan.integer(QStringLiteral("kodlistId")), copy1);
    EXPECT_EQ(loan.integer(QStringLiteral("uyeId")), ali);
    EXPECT_EQ(loan.text(QStringLiteral("verilis")), QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(loan.text(QStringLiteral("gelecek")), QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(loan.text(QStringLiteral("veren")), currentUserLabel.left(30));
    EXPECT_FALSE(loan.flag(QStringLiteral("geldi")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM kodlist WHERE id = ?"), {copy1}).toString(),
              QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(d.liste[0]->rowCount(), 0);
    EXPECT_EQ(d.grdUye[0]->rowCount(), 0);
    EXPECT_FALSE(d.btnOnayla[0]->isEnabled());
}

TEST_F(DeskTest, ReturnAsksForTheFineAndChargesIt)
{
    permissions[4] = true; // may collect
    const qint64 loan = lend(copy1, ali, 1, 6); // 4 days late: 2,00 TL
    frmOdunc& d = lookUp(QStringLiteral("1"));
    // Cancel: nothing changes.
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Cancel);
    d.btnOnayla_Click(0);
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Tahsilat"));
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Üyeden 2,00 TL gecikme bedeli tahsil edilmesi gerekiyor.\r\n")));
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(d.btnOnayla[0]->isEnabled());

    // Yes: the return and the debt are saved, then the collection opens for the member.
    d.liste_Click(0);
    bool savedBeforeCollection = false;
    windowServices().setHandler(QStringLiteral("frmTahsilat"), [&](const WindowRequest&) {
        savedBeforeCollection = debt(ali) == 200 && openLoans(ali) == 0;
    });
    dialogs.expectMessage(MsgResult::Yes);
    d.btnOnayla_Click(0);
    EXPECT_TRUE(savedBeforeCollection);
    const WindowRequest* collect = windowServices().last(QStringLiteral("frmTahsilat"));
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(collect->value(QStringLiteral("kno")).toLongLong(), ali);
    EXPECT_TRUE(collect->calls(QStringLiteral("kayityukle"), QVariant()));
    ResultSet r = appDb()->query(QStringLiteral("SELECT * FROM odunc WHERE id = ?"), {loan});
    r.moveFirst();
    EXPECT_TRUE(r.flag(QStringLiteral("geldi")));
    EXPECT_EQ(r.text(QStringLiteral("alinma")), QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(r.text(QStringLiteral("alan")), currentUserLabel);
    EXPECT_EQ(scalar(QStringLiteral("SELECT silinme FROM kodlist WHERE id = ?"), {copy1}).toString(),
              QStringLiteral("2026-03-06 00:00:00"));
    EXPECT_EQ(d.liste[0]->rowCount(), 0);
}

TEST_F(DeskTest, ReturnTabKeepsTheMemberUntilHisLastLoan)
{
    liveSettings().chkBarkodUye = true;
    lend(copy1, ali, 1, 20);
    lend(copy2, ali, 1, 20);
    frmOdunc& d = desk();
    d.Form_Load();
    d.tabOdunc->setCurrentIndex(1);
    d.txtNumara[1]->setText(ean13(QStringLiteral("100")));
    d.btnGoster_Click(2);
    ASSERT_EQ(d.liste[1]->rowCount(), 2);
    EXPECT_TRUE(d.liste[1]->isColumnHidden(10)) << "the loan id is kept, not shown";
    EXPECT_TRUE(d.txtNumara[1]->text().isEmpty());
    d.liste[1]->setCurrentCell(1, 1);
    d.liste_Click(1);
    EXPECT_EQ(d.chosenCopyId(1), copy2);
    d.btnOnayla_Click(1);
    EXPECT_EQ(openLoans(ali), 1);
    ASSERT_EQ(d.liste[1]->rowCount(), 1);
    EXPECT_EQ(d.grdUye[1]->rowCount(), 1);
    EXPECT_FALSE(d.btnOnayla[1]->isEnabled()) << "after a return nothing is armed";
    d.liste[1]->setCurrentCell(0, 1);
    d.liste_Click(1);
    EXPECT_EQ(d.chosenCopyId(1), copy1);
    d.btnOnayla_Click(1);
    EXPECT_EQ(openLoans(ali), 0);
    EXPECT_EQ(d.grdUye[1]->rowCount(), 0);
    EXPECT_FALSE(d.btnOnayla[1]->isEnabled());
}

// A return on the return tab leaves the lending tab's choices to the lending tab.
TEST_F(DeskTest, TabsKeepTheirOwnChoices)
{
    lend(copy2, veli, 1, 20);
    lend(copy(title(QStringLiteral("Yaban"), false, QStringLiteral("0000000000007")), QStringLiteral("1")), veli, 1, 20);
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    d.tabOdunc->setCurrentIndex(1);
    d.txtNumara[1]->setText(QStringLiteral("200"));
    d.btnGoster_Click(2);
    d.btnOnayla_Click(1);
    EXPECT_EQ(openLoans(veli), 1);
    d.tabOdunc->setCurrentIndex(0);
    d.Form_KeyDown(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(openLoans(ali), 0);
    d.liste_Click(0);
    d.Form_KeyDown(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("SELECT uyeId FROM odunc WHERE geldi = 0 AND kodlistId = ?"), {copy1}).toLongLong(), ali);
}

TEST_F(DeskTest, ReturnNeedsTheTakeBackPermission)
{
    lend(copy1, ali, 1, 20);
    frmOdunc& d = lookUp(QStringLiteral("1"));
    permissions[2] = false;
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Ok);
    d.btnOnayla_Click(0);
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Kitap geri alma yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"));
    EXPECT_EQ(snapshot(), before);
}

// --------------------------------------------------------------- extension

TEST_F(DeskTest, ExtensionAsksAndMovesBothDueDates)
{
    liveSettings().chkSureUzat = true;
    Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    const qint64 loan = lend(copy1, ali, 1, 10); // the fixture's days are in March 2026
    sql(QStringLiteral("UPDATE odunc SET verilis = '2025-03-01 00:00:00', gelecek = '2025-03-10 00:00:00'"));
    sql(QStringLiteral("UPDATE kodlist SET gelecek = '2025-03-10 00:00:00' WHERE id = ?"), {copy1});
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_FALSE(d.btnSureUzat[0]->isHidden());

    struct Case {
        QString answer;
        std::vector<MsgResult> replies;
        QString lastText;
        QString due; // afterwards
    } cases[] = {
        {QStringLiteral("7"), {MsgResult::Yes},
         QStringLiteral("yeni iade tarihi 17.03.2025 olarak değiştirilecek.Devam Etmek İstiyormununuz"), QStringLiteral("2025-03-17")},
        {QStringLiteral("20.03.2025"), {MsgResult::Yes},
         QStringLiteral("3 gün süre ile geri getirme tarihi ertelenecek.Devam Etmek İstiyormununuz"), QStringLiteral("2025-03-20")},
        {QStringLiteral("21/3"), {MsgResult::No},
         QStringLiteral("1 gün süre ile geri getirme tarihi ertelenecek.Devam Etmek İstiyormununuz"), QStringLiteral("2025-03-20")},
        {QStringLiteral("20.03.2025"), {MsgResult::Ok},
         QStringLiteral("Girdiğiniz tarih, geri getireceği tarihten daha önceki bir tarih veya aynı tarih. Lütfen Yeniden giriş yapınız"),
         QStringLiteral("2025-03-20")},
        {QStringLiteral("0"), {MsgResult::Ok}, QStringLiteral("Lütfen geçerli bir tarih veya süre giriniz"), QStringLiteral("2025-03-20")},
        {QStringLiteral("-3"), {MsgResult::Ok}, QStringLiteral("Lütfen geçerli bir tarih veya süre giriniz"), QStringLiteral("2025-03-20")},
        {QStringLiteral("abc"), {MsgResult::Ok}, QStringLiteral("Lütfen geçerli bir tarih veya süre giriniz"), QStringLiteral("2025-03-20")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        dialogs.expectInput(c.answer);
        for (MsgResult r : c.replies) dialogs.expectMessage(r);
        d.btnSureUzat_Click(0);
        EXPECT_EQ(dialogs.lastMessage().text, c.lastText);
        const QString due = c.due + QStringLiteral(" 00:00:00");
        EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM kodlist WHERE id = ?"), {copy1}).toString(), due);
        EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE id = ?"), {loan}).toString(), due);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT verilis FROM odunc WHERE id = ?"), {loan}).toString(),
              QStringLiteral("2025-03-01 00:00:00"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 7), QStringLiteral("20.03.2025")) << "the list is shown again";
    // An empty answer does nothing.
    dialogs.expectInput(QString());
    d.btnSureUzat_Click(0);
}

TEST_F(DeskTest, OverdueLoansAreNotExtendedWhileFinesRun)
{
    liveSettings().chkSureUzat = true;
    lend(copy1, ali, 1, 9);
    frmOdunc& d = desk();
    d.tabOdunc->setCurrentIndex(1);
    d.txtNumara[1]->setText(QStringLiteral("100"));
    d.btnGoster_Click(2);
    dialogs.expectMessage(MsgResult::Ok);
    d.btnSureUzat_Click(1);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Kitabın geri getirme süresi dolduğu")));

    liveSettings().chkGecikme = false;
    dialogs.expectInput(QStringLiteral("5"));
    dialogs.expectMessage(MsgResult::Yes);
    d.btnSureUzat_Click(1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc")).toString(), QStringLiteral("2026-03-14 00:00:00"));
    EXPECT_EQ(cellOf(d.liste[1], 0, 7), QStringLiteral("14.03.2026"));

    permissions[2] = false;
    dialogs.expectMessage(MsgResult::Ok);
    d.btnSureUzat_Click(1);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Süre uzatma yetkiniz")));
}

// --------------------------------------------------------------- keys and roads

TEST_F(DeskTest, KeysActOnlyWhileTheirActionIsThere)
{
    frmOdunc& d = desk();
    d.Form_KeyDown(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(d.tabOdunc->currentIndex(), 1);
    d.Form_KeyDown(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(d.tabOdunc->currentIndex(), 1);
    d.Form_KeyDown(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(d.tabOdunc->currentIndex(), 0);
    // F12 with the confirm button disabled, F4 with its button hidden: nothing (no box, no window).
    d.Form_KeyDown(Qt::Key_F12, Qt::NoModifier);
    d.Form_KeyDown(Qt::Key_F4, Qt::NoModifier);
    EXPECT_TRUE(windowServices().requests().empty());
    d.Form_KeyDown(Qt::Key_F1, Qt::NoModifier);
    d.tabOdunc->setCurrentIndex(1);
    d.Form_KeyDown(Qt::Key_F1, Qt::NoModifier);
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_TRUE(shell.urls[0].endsWith(QStringLiteral("sayfa=frmOdunc")));
    EXPECT_TRUE(shell.urls[1].endsWith(QStringLiteral("sayfa=frmGeriAl")));
}

TEST_F(DeskTest, EditButtonsFollowAChangedNumber)
{
    permissions[0] = permissions[1] = true;
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_FALSE(d.btnDuzenle[1]->isHidden());
    windowServices().setHandler(QStringLiteral("frmUye"), [this](const WindowRequest& r) {
        EXPECT_EQ(r.value(QStringLiteral("frmTip")).toString(), QStringLiteral("frmOdunc"));
        EXPECT_TRUE(r.value(QStringLiteral("kayitDuzenle")).toBool());
        sql(QStringLiteral("UPDATE uye SET numara = '777', ad = 'Ali Rıza' WHERE id = ?"), {r.value(QStringLiteral("kno"))});
    });
    d.Form_KeyDown(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(cellOf(d.grdUye[0], 0, 2), QStringLiteral("Ali Rıza"));
    EXPECT_EQ(d.shownMemberId(0), ali);

    windowServices().setHandler(QStringLiteral("frmKitapKayit"), [this](const WindowRequest& r) {
        EXPECT_TRUE(r.value(QStringLiteral("kayitDuzenle")).toBool());
        sql(QStringLiteral("UPDATE kitap SET barkod = '0000000000042', adi = 'Yeni Ad' WHERE id = ?"),
            {r.value(QStringLiteral("kno"))});
    });
    d.Form_KeyDown(Qt::Key_F4, Qt::NoModifier);
    ASSERT_EQ(d.liste[0]->rowCount(), 2);
    EXPECT_EQ(cellOf(d.liste[0], 0, 1), QStringLiteral("(0000000000042)Yeni Ad"));
}

// Every road into the desk: the main window's requests and the record finder.
TEST_F(DeskTest, CallersOpenTheDeskAsTheyAsk)
{
    connectCirculationWindows();
    lend(copy1, ali, 1, 20);
    struct Seen {
        int tab;
        int copies, loans;
        qint64 member;
    };
    std::vector<Seen> seen;
    setModalRunner([&seen](QDialog& w) {
        auto& d = static_cast<frmOdunc&>(w);
        seen.push_back({d.tabOdunc->currentIndex(), d.liste[0]->rowCount(), d.liste[1]->rowCount(), d.shownMemberId(1)});
    });
    // "kitapAl" / F12, quick member search, quick book search, "Geri Al".
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal).set(QStringLiteral("tabOdunc"), 1));
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal)
                              .set(QStringLiteral("txtNumara(1)"), QStringLiteral("100"))
                              .call(QStringLiteral("bul"), 2)
                              .set(QStringLiteral("tabOdunc"), 1));
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal)
                              .set(QStringLiteral("txtBarkod"), QStringLiteral("1"))
                              .set(QStringLiteral("txtSira"), QStringLiteral("2"))
                              .call(QStringLiteral("bul"), 0)
                              .set(QStringLiteral("tabOdunc"), 0));
    setModalRunner(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].tab, 1);
    EXPECT_EQ(seen[0].loans, 0) << "a new opening starts empty";
    EXPECT_EQ(seen[1].tab, 1);
    EXPECT_EQ(seen[1].loans, 1);
    EXPECT_EQ(seen[1].member, ali);
    EXPECT_EQ(seen[2].tab, 0);
    EXPECT_EQ(seen[2].copies, 1);

    // The record finder hands a title and a member back.
    frmOdunc& d = desk();
    frmAra::setModalRunner([this](frmAra& finder) {
        finder.gridListe->selectRow(0);
        finder.btnTamam_Click();
    });
    d.tabOdunc->setCurrentIndex(1);
    d.Form_KeyDown(Qt::Key_F3, Qt::NoModifier); // the book finder, from either tab
    EXPECT_EQ(d.liste[0]->rowCount(), 2);
    d.cmdBarBul_Click(2);
    frmAra::setModalRunner(nullptr);
    EXPECT_EQ(d.grdUye[1]->rowCount(), 1);
}

// A printed code finds its book whichever form it was stored in (an imported catalogue
// keeps the scanned form, a code typed without the reader option is kept unchanged),
// with the reader option off and on; a member card finds the member whose number it
// shows, never another one that its digits would also name.
TEST_F(DeskTest, PrintedCodesAndCardsFindTheirOwnRecord)
{
    const QString imported = ean13(QStringLiteral("869000000001")); // stored as "0869000000001"
    const QString typedIn = ean13(QStringLiteral("869000000002"));  // stored unchanged
    const qint64 importedBook = title(QStringLiteral("Aktarılan"), false, QStringLiteral("0869000000001"));
    const qint64 typedBook = title(QStringLiteral("Yazılan"), false, typedIn);
    const qint64 book12 = title(QStringLiteral("On İki"), false, QStringLiteral("0000000000012"));
    const qint64 book12a = title(QStringLiteral("On İki A"), false, QStringLiteral("000000000012A"));
    for (qint64 t : {importedBook, typedBook, book12, book12a}) copy(t, QStringLiteral("1"));
    const qint64 m12 = member(QStringLiteral("12"), QStringLiteral("On İki"));
    const qint64 m12a = member(QStringLiteral("12-A"), QStringLiteral("On İki A"));
    const qint64 m000123 = member(QStringLiteral("000123"), QStringLiteral("Sıfırlı"));
    const qint64 m123 = member(QStringLiteral("123"), QStringLiteral("Yüz Yirmi Üç"));
    // Members who may still hold their cards of the old form.
    sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1, eskikart = 1"));

    struct Member { QString typed; qint64 id; };
    const Member members[] = {{ean13(QStringLiteral("12")), m12}, {QStringLiteral("12-A"), m12a},
                              {QStringLiteral("000123"), m000123}, {ean13(QStringLiteral("123")), m123}};
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader option on" : "reader option off");
        liveSettings().chkBarkodKitap = reader;
        liveSettings().chkBarkodUye = true; // the cards are scanned
        frmOdunc& d = desk();
        d.Form_Load();
        d.show();
        QApplication::setActiveWindow(&d);
        d.Form_Activate();
        ASSERT_EQ(QApplication::focusWidget(), d.txtBarkod);
        for (const auto& [code, id] : {std::pair{imported, importedBook}, std::pair{typedIn, typedBook},
                                       std::pair{QStringLiteral("000000000012A"), book12a},
                                       std::pair{ean13(QStringLiteral("000000000012")), book12}}) {
            // Book 12's label is also member 12's old card: asked, and answered Kitap.
            if (id == book12) dialogs.expectMessage(MsgResult::Yes);
            QTest::keyClicks(d.txtBarkod, code);
            QTest::keyClick(d.txtBarkod, Qt::Key_Return);
            EXPECT_EQ(d.shownTitleId(), id) << code.toStdString();
            for (const Member& m : members) {
                // Member 12's old card is also book 12's label: asked, and answered Üye.
                if (m.id == m12) dialogs.expectMessage(MsgResult::No);
                QTest::keyClicks(d.txtNumara[0], m.typed);
                QTest::keyClick(d.txtNumara[0], Qt::Key_Return);
                EXPECT_EQ(d.shownMemberId(0), m.id) << m.typed.toStdString();
            }
        }
        for (const MessageRequest& box : dialogs.messages())
            EXPECT_TRUE(box.text.contains(QStringLiteral("hem bir kitabın hem bir üyenin numarası"))) << box.text.toStdString();
        d.hide();
    }
}

// The desk acts only on what the librarian confirmed. Each row starts from a library in
// which some copies are out, then sends keys as the desk gets them: "bN" scans the label
// of title N, "mN" the old card of member N (the library's members may still hold them),
// "tN" types N, "E" is the librarian's Enter, "^2" Ctrl+2, "D" and "U" the arrows, every
// key to whatever has the focus. The boxes that open are
// answered in order. After the row the open loans are exactly the ones that were there
// and the ones confirmed, less the returns confirmed, and no cash was written.
// The classic library numbers its members from 100; in the shared one books and members
// are both numbered from 1, so that a card is also a book's label.
TEST_F(DeskTest, ScansActOnlyOnWhatTheLibrarianConfirmed)
{
    enum Lib { Classic, Shared };
    struct Row {
        const char* name;
        Lib lib;
        QStringList before; // "Title/copy:Member", "!" when the loan is late
        const char* keys;
        QStringList after;
        int tab;                // the tab shown at the end
        QStringList answers;    // "Kitap", "Üye", "İptal", "Evet", "Hayır", "Tamam", or the days typed
        QStringList asked;      // a piece of each box's text, in order
        const char* notices;    // what the desk names as not done
        bool hint;              // several copies out, none chosen
    };
    const QString c1 = QStringLiteral("Çalıkuşu/1"), c2 = QStringLiteral("Çalıkuşu/2");
    const QString y = QStringLiteral("Yaban/1"), s = QStringLiteral("Sinekli Bakkal/1"), k = QStringLiteral("Kuyucaklı Yusuf/1");
    const QString p1 = QStringLiteral("Küçük Prens/1"), p2 = QStringLiteral("Küçük Prens/2");
    const QString r = QStringLiteral("Kırmızı Başlıklı Kız/1"), e7 = QStringLiteral("Saatleri Ayarlama Enstitüsü/1");
    const QString k6 = QStringLiteral("Kitap 6/1"), k9 = QStringLiteral("Kitap 9/1"), k13 = QStringLiteral("Kitap 13/1");
    auto on = [](const QString& copy, const char* who) -> QString { return copy + QLatin1Char(':') + QString::fromUtf8(who); };
    const QString which = QStringLiteral("hem bir kitabın hem bir üyenin numarası");
    const QStringList none;
    const Row rows[] = {
        {"copy 1 out, copy 2 in, another member's card, Enter: copy 2 is lent to him", Classic,
         {on(c1, "Ayşe")}, "b1 m100 E", {on(c1, "Ayşe"), on(c2, "Ali")}, 0, none, none, "", false},
        {"the same without Enter: nothing is closed or lent", Classic, {on(c1, "Ayşe")}, "b1 m100", {on(c1, "Ayşe")}, 0,
         none, none, "", false},
        {"copy 1 out, Enter: it is taken back", Classic, {on(c1, "Ayşe")}, "b1 E", {}, 0, none, none, "", false},
        {"every copy out, a card: the member is shown with the title, nothing armed, nothing closed", Classic,
         {on(c1, "Ayşe"), on(c2, "Veli")}, "b1 m100 E", {on(c1, "Ayşe"), on(c2, "Veli")}, 0, none, none, "", true},
        {"a second card replaces the first before Enter", Classic, {}, "b1 m100 m200 E", {on(c1, "Veli")}, 0, none, none,
         "", false},
        {"a second book in place of Enter: the first lend is named, the second lent to the pupil in front", Classic, {},
         "b1 m100 b2 E", {on(y, "Ali")}, 0, none, none, "Ödünç verilmedi: (0000000000001) Çalıkuşu – Ali Yılmaz", false},
        {"return queue with Enter between the books", Classic, {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")},
         "b2 E b3 E b4 E", {}, 0, none, none, "", false},
        {"return queue without Enter: each book is looked up, none closed", Classic,
         {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")}, "b2 b3 b4", {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")}, 0, none,
         none, "Geri alınmadı: (0000000000002) Yaban – Ali Yılmaz\nGeri alınmadı: (0000000000003) Sinekli Bakkal – Veli Yılmaz",
         false},
        {"return queue without Enter, then Enter: the last book shown comes back", Classic,
         {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")}, "b2 b3 b4 E", {on(y, "Ali"), on(s, "Veli")}, 0, none, none,
         "Geri alınmadı: (0000000000002) Yaban – Ali Yılmaz\nGeri alınmadı: (0000000000003) Sinekli Bakkal – Veli Yılmaz",
         false},
        {"return tab: a second Enter after a return takes nothing back", Classic,
         {on(y, "Ali"), on(s, "Ali"), on(k, "Veli")}, "^2 m100 E E", {on(s, "Ali"), on(k, "Veli")}, 1, none, none, "", false},
        {"return tab: after a return a row chosen by Down arms the next", Classic,
         {on(y, "Ali"), on(s, "Ali"), on(k, "Veli")}, "^2 m100 E D E", {on(k, "Veli")}, 1, none, none, "", false},
        {"return tab: the next pupil's card before Enter (the loan the look-up proposed goes without a word)", Classic,
         {on(y, "Ali"), on(k, "Veli")}, "^2 m100 m200 E", {on(y, "Ali")}, 1, none, none, "", false},
        {"return tab: another pupil's book brought by the pupil in front: shown, nothing armed, nothing closed", Classic,
         {on(y, "Ali"), on(k, "Veli")}, "^2 m100 b4 E", {on(y, "Ali"), on(k, "Veli")}, 0, none, none, "", true},
        {"a holder shown for his book, then a book that is in: Enter lends nothing, a card then lends it", Classic,
         {on(y, "Ali")}, "b2 b3 E m200 E", {on(y, "Ali"), on(s, "Veli")}, 0, none, none,
         "Geri alınmadı: (0000000000002) Yaban – Ali Yılmaz", false},
        {"a holder shown for his book, a copy that is in picked by Down: it waits for a card", Classic,
         {on(c1, "Ayşe")}, "b1 D E m100 E", {on(c1, "Ayşe"), on(c2, "Ali")}, 0, none, none, "", false},
        {"the holder's own card after her book: her copy is taken back, nothing lent", Classic, {on(c1, "Ayşe")},
         "b1 m300 E", {}, 0, none, none, "", false},
        {"two copies out, Enter: nothing is taken back", Classic, {on(c1, "Ayşe"), on(c2, "Veli")}, "b1 E",
         {on(c1, "Ayşe"), on(c2, "Veli")}, 0, none, none, "", true},
        {"two copies out, the pupil's card picks his copy", Classic, {on(c1, "Ayşe"), on(c2, "Veli")}, "b1 m200 E",
         {on(c1, "Ayşe")}, 0, none, none, "", false},
        {"two copies out, picked in the list by Down", Classic, {on(c1, "Ayşe"), on(c2, "Veli")}, "b1 D D E",
         {on(c1, "Ayşe")}, 0, none, none, "", false},
        {"two copies out, Down then Up picks the first", Classic, {on(c1, "Ayşe"), on(c2, "Veli")}, "b1 D D U E",
         {on(c2, "Veli")}, 0, none, none, "", false},
        {"return tab: Down on the confirm key picks the second loan", Classic, {on(y, "Ali"), on(s, "Ali")},
         "^2 m100 D E", {on(y, "Ali")}, 1, none, none, "", false},

        // Books and members numbered alike.
        {"copy 1 out, copy 2 in: the title, then Selin's card, asked and answered Üye: copy 2 is hers", Shared,
         {on(p1, "Ayşe"), on(r, "Kerem")}, "b10 m12 E", {on(p1, "Ayşe"), on(r, "Kerem"), on(p2, "Selin")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Üye")}, {which, which}, "", false},
        {"return tab: Burak's card, then the label of book 12 he brings: that loan comes back", Shared,
         {on(y, "Burak"), on(r, "Burak"), on(s, "Selin")}, "^2 m5 b12 E", {on(y, "Burak"), on(s, "Selin")}, 1, {QStringLiteral("Üye")},
         {which}, "", false},
        {"the holder's own card after his book, answered Üye: his loan comes back, not book 7's", Shared,
         {on(s, "Emre"), on(e7, "Deniz")}, "b3 m7 E", {on(e7, "Deniz")}, 0, {QStringLiteral("Kitap"), QStringLiteral("Üye")}, {which, which},
         "", false},
        {"a card over the confirm key answered İptal: the number leaves, nothing stays armed (the return the title armed "
         "is named as not made), and Enter closes nothing", Shared,
         {on(c1, "Ayşe"), on(r, "Burak")}, "b1 m12 E E E", {on(c1, "Ayşe"), on(r, "Burak")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("İptal")}, {which, which}, "Geri alınmadı: (0000000000001) Çalıkuşu – Ayşe Yılmaz", false},
        {"copy 1 in, copy 2 out to Ayşe: the title, then her card: her return, no lend", Shared, {on(c2, "Ayşe")},
         "b1 m3 E", {}, 0, {QStringLiteral("Kitap"), QStringLiteral("Üye")}, {which, which}, "", false},
        {"Can and the atlas: Hayır, the next pupil's book, Enter: nothing lent to Can", Shared, {}, "b5 m4 E b2 E", {},
         0, {QStringLiteral("Kitap"), QStringLiteral("Üye"), QStringLiteral("Hayır"), QStringLiteral("Kitap")},
         {which, which, QStringLiteral("Bu kitap ödünç verilemez devam etmek istiyormusunuz?"), which}, "", false},
        {"an extension, then Enter: the loan just extended stays open", Shared, {on(y, "Ali")}, "b2 F10 E",
         {on(y, "Ali")}, 0, {QStringLiteral("Kitap"), QStringLiteral("7"), QStringLiteral("Evet")},
         {which, QStringLiteral("yeni iade tarihi")}, "", false},
        {"return tab: an extension, then Enter: the loan stays open", Shared, {on(y, "Ali")}, "^2 m1 F10 E",
         {on(y, "Ali")}, 1, {QStringLiteral("Üye"), QStringLiteral("7"), QStringLiteral("Evet")},
         {which, QStringLiteral("yeni iade tarihi")}, "", false},
        {"return tab: an extension declined, then the label of book 12 he brings: his loan, not Selin's", Shared,
         {on(y, "Burak"), on(r, "Burak"), on(s, "Selin")}, "^2 m5 F10 b12 E", {on(y, "Burak"), on(s, "Selin")}, 1,
         {QStringLiteral("Üye"), QStringLiteral("3"), QStringLiteral("Hayır")}, {which, QStringLiteral("yeni iade tarihi")}, "",
         false},
        {"return tab: an extension made, then the label of book 12 he brings: his loan, not Selin's", Shared,
         {on(y, "Burak"), on(r, "Burak"), on(s, "Selin")}, "^2 m5 F10 b12 E", {on(y, "Burak"), on(s, "Selin")}, 1,
         {QStringLiteral("Üye"), QStringLiteral("3"), QStringLiteral("Evet")}, {which, QStringLiteral("yeni iade tarihi")}, "",
         false},
        {"return tab: a second book he brings before Enter names the return it replaced", Shared,
         {on(y, "Burak"), on(r, "Burak")}, "^2 m5 b2 b12 E", {on(y, "Burak")}, 1, {QStringLiteral("Üye")}, {which},
         "Geri alınmadı: (0000000000002) Yaban – Burak Yılmaz", false},
        {"return tab: a double Enter takes back one loan", Shared, {on(y, "Burak"), on(r, "Burak")}, "^2 m5 E E",
         {on(r, "Burak")}, 1, {QStringLiteral("Üye")}, {which}, "", false},
        {"a return queue without Enter: each title asked about, each return not made named", Shared,
         {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")}, "b2 b3 b4", {on(y, "Ali"), on(s, "Veli"), on(k, "Ayşe")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Kitap"), QStringLiteral("Kitap")}, {which, which, which},
         "Geri alınmadı: (0000000000002) Yaban – Ali Yılmaz\nGeri alınmadı: (0000000000003) Sinekli Bakkal – Veli Yılmaz", false},
        {"two copies out, Enter: the hint", Shared, {on(p1, "Ayşe"), on(p2, "Kerem")}, "b10 E",
         {on(p1, "Ayşe"), on(p2, "Kerem")}, 0, {QStringLiteral("Kitap")}, {which}, "", true},
        {"a late book taken back, the fine left as debt", Shared, {on(k, "Ayşe!")}, "b4 E", {}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Tamam")}, {which, QStringLiteral("gecikme bedeli tahsil edilmesi gerekiyor")},
         "", false},
        {"return tab: the next card replaces the last", Shared, {on(y, "Burak")}, "^2 m12 m5 E",
         {}, 1, {QStringLiteral("Üye"), QStringLiteral("Üye")}, {which, which}, "", false},
        {"a number longer than 13 characters is refused by name, nothing looked up", Shared, {on(y, "Ali")},
         "^2 t00000000077715 m1 E", {}, 1, {QStringLiteral("Tamam"), QStringLiteral("Üye")},
         {QStringLiteral("\"00000000077715\" üye numarası 13 karakterden uzun"), which}, "", false},
        {"a book number longer than 13 characters", Shared, {on(y, "Ali")}, "t12345678901234 b2 E", {}, 0,
         {QStringLiteral("Tamam"), QStringLiteral("Kitap")},
         {QStringLiteral("\"12345678901234\" kitap numarası 13 karakterden uzun"), which}, "", false},

        // Cards of both forms: "nN" is member N's card of the members' range (he has been
        // given one), "*N" says member N has one while the librarian scans something else.
        {"after a refused lend, the next pupil's old card (book 13's label too): asked, İptal; Enter closes nothing",
         Shared, {on(k13, "Ayşe"), on(y, "Ayşe"), on(s, "Ayşe")}, "b14 m3 E m13 E",
         {on(k13, "Ayşe"), on(y, "Ayşe"), on(s, "Ayşe")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Üye"), QStringLiteral("Tamam"), QStringLiteral("İptal")},
         {which, which, QStringLiteral("daha fazla kitap veremezsiniz"), which}, "", false},
        {"after a refused lend, the next pupil's new card: him, never book 13, and the refused pupil's title is not lent "
         "to him", Shared,
         {on(k13, "Ayşe"), on(y, "Ayşe"), on(s, "Ayşe")}, "b14 m3 E n13 E",
         {on(k13, "Ayşe"), on(y, "Ayşe"), on(s, "Ayşe")}, 1,
         {QStringLiteral("Kitap"), QStringLiteral("Üye"), QStringLiteral("Tamam")},
         {which, which, QStringLiteral("daha fazla kitap veremezsiniz")}, "", false},
        {"return tab, first look-up: a label that is also a pupil's old card, asked, Kitap: that book comes back", Shared,
         {on(k, "Ayşe"), on(k6, "Can")}, "^2 m4 E", {on(k6, "Can")}, 0, {QStringLiteral("Kitap")}, {which}, "", false},
        {"return tab, the pupil has a new card: his old code, book 4's label, is asked about there; Kitap: the book "
         "brought comes back", Shared,
         {on(k, "Ayşe"), on(k6, "Can")}, "*4 ^2 b4 E", {on(k6, "Can")}, 0, {QStringLiteral("Kitap")},
         {QStringLiteral("yeni kart verilmiş bir üyenin eski kartı")}, "", false},
        {"return tab: a new card names its member", Shared, {on(k, "Ayşe"), on(k6, "Can")}, "^2 n4 E",
         {on(k, "Ayşe")}, 1, none, none, "", false},
        {"two copies out, the hint, the old card of a holder (book 9's label too): asked, Üye: his copy", Shared,
         {on(p1, "Ayşe"), on(p2, "Kerem"), on(k9, "Deniz")}, "b10 m9 E", {on(p1, "Ayşe"), on(k9, "Deniz")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Üye")}, {which, which}, "", false},
        {"two copies out, the hint, a card that is also a book out to another pupil: asked, İptal, the same card again: "
         "asked again; Enter closes nothing", Shared, {on(p1, "Ayşe"), on(p2, "Kerem"), on(k6, "Can")},
         "b10 m6 m6 E", {on(p1, "Ayşe"), on(p2, "Kerem"), on(k6, "Can")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("İptal"), QStringLiteral("İptal")}, {which, which, which}, "", true},
        {"a lend armed, then a number that is a member and a book out to another pupil: asked, İptal; Enter closes "
         "nothing, and the lend no longer armed is named",
         Shared, {on(k6, "Can")}, "b1 m3 m6 E", {on(k6, "Can")}, 0,
         {QStringLiteral("Kitap"), QStringLiteral("Üye"), QStringLiteral("İptal")}, {which, which, which},
         "Ödünç verilmedi: (0000000000001) Çalıkuşu – Ayşe Yılmaz", false},
        {"two copies out, the new card of a holder: his copy", Shared, {on(p1, "Ayşe"), on(p2, "Kerem"), on(k9, "Deniz")},
         "b10 n9 E", {on(p1, "Ayşe"), on(k9, "Deniz")}, 0, {QStringLiteral("Kitap")}, {which}, "", false},
    };
    for (const Row& row : rows) {
        for (const bool reader : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (reader ? " (reader options on)" : " (reader options off)"));
            restart();
            dialogs.clear();
            liveSettings().chkBarkodKitap = reader;
            liveSettings().chkBarkodUye = reader;
            liveSettings().chkSureUzat = true;
            std::map<QString, qint64> copies{{c1, copy1}, {c2, copy2}};
            std::map<QString, qint64> members{{QStringLiteral("Ali"), ali}, {QStringLiteral("Veli"), veli}};
            auto addTitle = [&](const QString& name, int n, int count = 1) {
                const qint64 t = title(name, false, QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')));
                for (int i = 1; i <= count; ++i) copies[name + QStringLiteral("/%1").arg(i)] = copy(t, QString::number(i));
                return t;
            };
            for (const QString& name : {y, s, k}) addTitle(name.section(QLatin1Char('/'), 0, 0), int(copies.size()));
            if (row.lib == Classic) {
                members[QStringLiteral("Ayşe")] = member(QStringLiteral("300"), QStringLiteral("Ayşe"));
            } else {
                sql(QStringLiteral("UPDATE uye SET numara = '1' WHERE id = ?"), {ali});
                sql(QStringLiteral("UPDATE uye SET numara = '2' WHERE id = ?"), {veli});
                const char* const people[] = {nullptr, nullptr, nullptr, "Ayşe", "Can", "Burak", "Deniz", "Emre", "Üye 8",
                                              "Kerem", "Üye 10", "Üye 11", "Selin", "Üye 13", "Üye 14"};
                for (int n = 3; n <= 14; ++n)
                    members[QString::fromUtf8(people[n])] = member(QString::number(n), QString::fromUtf8(people[n]));
                const qint64 atlas = addTitle(QStringLiteral("Atlas"), 5);
                sql(QStringLiteral("UPDATE kitap SET sabit = 1 WHERE id = ?"), {atlas});
                addTitle(QStringLiteral("Saatleri Ayarlama Enstitüsü"), 7);
                addTitle(QStringLiteral("Küçük Prens"), 10, 2);
                addTitle(QStringLiteral("Kırmızı Başlıklı Kız"), 12);
                for (int n : {6, 8, 9, 11, 13, 14}) addTitle(QStringLiteral("Kitap %1").arg(n), n);
            }
            sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1, eskikart = 1"));
            // Members given a card of the members' range.
            for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(' ')))
                if (key.startsWith(QLatin1Char('n')) || key.startsWith(QLatin1Char('*')))
                    sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE numara = ?"), {key.mid(1)});
            for (const QString& l : row.before) {
                const bool late = l.endsWith(QLatin1Char('!'));
                const QString who = l.section(QLatin1Char(':'), 1).remove(QLatin1Char('!'));
                lend(copies.at(l.section(QLatin1Char(':'), 0, 0)), members.at(who), late ? 1 : 5, late ? 5 : 25);
            }
            for (const QString& a : row.answers) {
                if (a.at(0).isDigit()) dialogs.expectInput(a);
                else if (a == QStringLiteral("Kitap") || a == QStringLiteral("Evet")) dialogs.expectMessage(MsgResult::Yes);
                else if (a == QStringLiteral("Üye") || a == QStringLiteral("Hayır")) dialogs.expectMessage(MsgResult::No);
                else if (a == QStringLiteral("İptal")) dialogs.expectMessage(MsgResult::Cancel);
                else dialogs.expectMessage(MsgResult::Ok);
            }

            frmOdunc& d = shownDesk();
            for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(' '))) {
                const QString n = key.mid(1);
                if (key == QLatin1String("E")) press(Qt::Key_Return);
                else if (key == QLatin1String("^2")) press(Qt::Key_2, Qt::ControlModifier);
                else if (key == QLatin1String("D")) press(Qt::Key_Down);
                else if (key == QLatin1String("U")) press(Qt::Key_Up);
                else if (key == QLatin1String("F10")) press(Qt::Key_F10);
                else if (key.startsWith(QLatin1Char('*'))) continue;
                else if (key.startsWith(QLatin1Char('n'))) scan(memberRangeCode(n).value_or(QString()));
                else if (key.startsWith(QLatin1Char('t'))) stamped(n + QLatin1Char('\n'), 60); // typed
                else if (key.startsWith(QLatin1Char('b'))) scan(ean13(n.rightJustified(12, QLatin1Char('0'))));
                else scan(ean13(n));
            }
            QStringList expected = row.after;
            expected.sort();
            QStringList open = openLoanList();
            open.sort();
            if (getenv("DESKDUMP")) {
                fprintf(stderr, "ROW %s reader=%d tab=%d open=[%s] notices=[%s] hint=%d\n", row.name, int(reader), d.tabOdunc->currentIndex(),
                        qPrintable(open.join(QStringLiteral(", "))), qPrintable(d.lblYapilmadi->text()), int(d.lblIpucu->isVisible()));
                for (const MessageRequest& b : dialogs.messages()) fprintf(stderr, "   BOX %s\n", qPrintable(b.text.left(90)));
            }
            EXPECT_EQ(open, expected);
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa")).toInt(), 0);
            EXPECT_EQ(d.tabOdunc->currentIndex(), row.tab);
            EXPECT_EQ(dialogs.pending(), 0);
            const std::vector<MessageRequest>& boxes = dialogs.messages();
            if (boxes.size() != size_t(row.asked.size())) { // the other rows still run
                ADD_FAILURE() << boxes.size() << " boxes, the last: " << dialogs.lastMessage().text.toStdString();
                d.hide();
                continue;
            }
            for (int i = 0; i < row.asked.size(); ++i)
                EXPECT_TRUE(boxes[size_t(i)].text.contains(row.asked[i])) << boxes[size_t(i)].text.toStdString();
            for (const MessageRequest& box : boxes)
                if (box.text.contains(which)) {
                    EXPECT_EQ(box.captions, (QStringList{QStringLiteral("&Kitap"), QStringLiteral("&Üye"), QStringLiteral("İptal")}));
                    EXPECT_EQ(box.defaultButton, 2);
                }
            EXPECT_EQ(d.lblYapilmadi->text(), QString::fromUtf8(row.notices));
            EXPECT_EQ(d.lblYapilmadi->isVisible(), *row.notices != 0);
            EXPECT_EQ(d.lblIpucu->isVisible(), row.hint);
            if (row.hint) {
                EXPECT_TRUE(d.lblIpucu->text() == DeskFlow::kHint || d.lblIpucu->text() == DeskFlow::kNoneInHint);
            }
            d.hide();
        }
    }
}

// After the record finder hands a member back (its own window active meanwhile), the
// desk's focus is where a scan of the card would have put it: Enter lends.
TEST_F(DeskTest, EnterAfterTheFindersHandBackFinishesTheLoan)
{
    liveSettings().chkBarkodKitap = true;
    liveSettings().chkBarkodUye = true;
    frmOdunc& d = shownDesk();
    scan(ean13(QStringLiteral("000000000001")));
    ASSERT_EQ(QApplication::focusWidget(), d.txtNumara[0]);
    frmAra::setModalRunner([](frmAra& finder) {
        finder.show();
        QApplication::setActiveWindow(&finder);
        finder.txtAra->setFocus();
        QTest::keyClicks(finder.txtAra, QStringLiteral("200"));
        finder.btnTamam_Click();
        finder.hide();
    });
    press(Qt::Key_F5);
    frmAra::setModalRunner(nullptr);
    QApplication::setActiveWindow(&d); // the window manager gives the desk its focus back
    EXPECT_EQ(d.shownMemberId(0), veli);
    press(Qt::Key_Return);
    EXPECT_EQ(openLoanList(), QStringList{QStringLiteral("Çalıkuşu/1:Veli")});
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
}

// "Süre Uzat [F10]" answers F10 on the tab shown, only while its button is there to press.
TEST_F(DeskTest, F10ExtendsWhereTheButtonIsEnabled)
{
    liveSettings().chkSureUzat = true;
    lend(copy1, ali, 5, 25);
    frmOdunc& d = shownDesk();
    press(Qt::Key_F10); // nothing on the desk yet: no question
    scan(QStringLiteral("1"));
    ASSERT_FALSE(d.btnSureUzat[0]->isHidden());
    dialogs.expectInput(QStringLiteral("5"));
    dialogs.expectMessage(MsgResult::Yes);
    press(Qt::Key_F10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE kodlistId = ?"), {copy1}).toString(), day(30));

    press(Qt::Key_2, Qt::ControlModifier);
    scan(QStringLiteral("100"));
    dialogs.expectInput(QStringLiteral("1"));
    dialogs.expectMessage(MsgResult::Yes);
    press(Qt::Key_F10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE kodlistId = ?"), {copy1}).toString(), day(31));

    // Without the extension setting the button is hidden, and F10 does nothing.
    liveSettings().chkSureUzat = false;
    d.Form_Load();
    press(Qt::Key_2, Qt::ControlModifier);
    scan(QStringLiteral("100"));
    press(Qt::Key_F10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE kodlistId = ?"), {copy1}).toString(), day(31));
}

// A queue worked by scanner and keyboard alone, keys sent to whatever has the focus:
// after each lend, return, extension, refusal and the collection window, the next
// scan lands in the number box of the tab.
TEST_F(DeskTest, ScannerWorksAQueueWithoutLosingTheNextScan)
{
    liveSettings().chkBarkodKitap = true;
    liveSettings().chkBarkodUye = true;
    liveSettings().chkSureUzat = true;
    permissions[4] = true;
    const qint64 b = copy(title(QStringLiteral("Yaban"), false, QStringLiteral("0000000000002")), QStringLiteral("1"));
    const qint64 c = copy(title(QStringLiteral("Sinekli Bakkal"), false, QStringLiteral("0000000000003")), QStringLiteral("1"));
    const qint64 e = copy(title(QStringLiteral("Kuyucaklı Yusuf"), false, QStringLiteral("0000000000004")), QStringLiteral("1"));
    frmOdunc& d = shownDesk();

    auto focused = [] { return QApplication::focusWidget(); };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { press(k, mods); };
    auto scan = [](const QString& digits) { DeskTest::scan(ean13(digits)); };
    auto outTo = [this](qint64 copyId) {
        return scalar(QStringLiteral("SELECT uyeId FROM odunc WHERE geldi = 0 AND kodlistId = ?"), {copyId}).toLongLong();
    };
    ASSERT_EQ(focused(), d.txtBarkod);

    // Three lends: book, card, Enter; an unknown book in between is refused.
    const struct { qint64 copyId; const char* book; const char* card; qint64 member; } lends[] = {
        {b, "000000000002", "100", ali}, {c, "000000000003", "200", veli}, {e, "000000000004", "100", ali}};
    for (const auto& l : lends) {
        SCOPED_TRACE(l.book);
        scan(QString::fromLatin1(l.book));
        ASSERT_EQ(focused(), d.txtNumara[0]);
        scan(QString::fromLatin1(l.card));
        ASSERT_EQ(focused(), d.btnOnayla[0]);
        key(Qt::Key_Return);
        EXPECT_EQ(outTo(l.copyId), l.member);
        EXPECT_EQ(focused(), d.txtBarkod);
        if (l.copyId == c) {
            dialogs.expectMessage(MsgResult::Ok);
            scan(QStringLiteral("000000000099"));
            EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Kitap Bulunamadı"));
            EXPECT_EQ(focused(), d.txtBarkod);
        }
    }
    EXPECT_EQ(openLoans(ali), 2);
    EXPECT_EQ(openLoans(veli), 1);

    // A book that is out: scan, Enter takes it back.
    scan(QStringLiteral("000000000002"));
    ASSERT_TRUE(d.returnMode());
    key(Qt::Key_Return);
    EXPECT_EQ(outTo(b), 0);
    EXPECT_EQ(openLoans(ali), 1);
    EXPECT_EQ(focused(), d.txtBarkod);

    // The return tab: its box takes the card; an unknown card is refused.
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(d.tabOdunc->currentIndex(), 1);
    EXPECT_EQ(focused(), d.txtNumara[1]);
    dialogs.expectMessage(MsgResult::Ok);
    scan(QStringLiteral("999"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Üye Kaydı Bulunamadı"));
    EXPECT_EQ(focused(), d.txtNumara[1]);

    // An extension by its button lists the member's loans again with nothing armed: the
    // next scan goes over the list, where a book of his would be that loan.
    scan(QStringLiteral("200"));
    ASSERT_EQ(d.liste[1]->rowCount(), 1);
    dialogs.expectInput(QStringLiteral("7"));
    dialogs.expectMessage(MsgResult::Yes);
    QTest::mouseClick(d.btnSureUzat[1], Qt::LeftButton);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE kodlistId = ?"), {c}).toString(),
              QStringLiteral("2026-04-01 00:00:00")); // due 25.03 + 7 days
    EXPECT_EQ(focused(), d.liste[1]);
    EXPECT_FALSE(d.btnOnayla[1]->isEnabled());

    // A late return collected at once: after the collection window the box again.
    sql(QStringLiteral("UPDATE odunc SET gelecek = ? WHERE kodlistId = ?"), {day(6), e});
    sql(QStringLiteral("UPDATE kodlist SET gelecek = ? WHERE id = ?"), {day(6), e});
    windowServices().setHandler(QStringLiteral("frmTahsilat"), [](const WindowRequest&) {
        QLineEdit collection; // a window of its own takes the focus while it is open
        collection.show();
        QApplication::setActiveWindow(&collection);
        collection.setFocus();
    });
    scan(QStringLiteral("100"));
    ASSERT_EQ(focused(), d.btnOnayla[1]);
    dialogs.expectMessage(MsgResult::Yes);
    key(Qt::Key_Return);
    EXPECT_NE(windowServices().last(QStringLiteral("frmTahsilat")), nullptr);
    EXPECT_EQ(outTo(e), 0);
    EXPECT_EQ(openLoans(ali), 0);
    EXPECT_EQ(debt(ali), 200);
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(focused(), d.txtNumara[1]);

    key(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

// Without the cash permission the late return is offered without "collect now"; the
// fine goes into the member's debt.
TEST_F(DeskTest, LateReturnWithoutCashPermissionOnlyRecordsTheFine)
{
    lend(copy1, ali, 1, 6); // 4 days late: 2,00 TL
    frmOdunc& d = lookUp(QStringLiteral("1"));
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Cancel);
    d.btnOnayla_Click(0);
    const MessageRequest& asked = dialogs.lastMessage();
    EXPECT_EQ(asked.buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(asked.text.contains(QStringLiteral("Şimdi Yapmak")));
    EXPECT_TRUE(asked.text.contains(QStringLiteral("borcuna eklenecek")));
    EXPECT_EQ(snapshot(), before) << "cancelled";

    dialogs.expectMessage(MsgResult::Ok);
    d.liste_Click(0);
    d.btnOnayla_Click(0);
    EXPECT_EQ(openLoans(ali), 0);
    EXPECT_EQ(debt(ali), 200);
    EXPECT_EQ(windowServices().last(QStringLiteral("frmTahsilat")), nullptr);
}

// A scanner never types into a control of the desk: the due date raised by hand stays as
// she chose it when the next pupil's card arrives at scanner speed in the date picker, and
// the card goes into the tab's box as a scan. Under both reader options and none.
TEST_F(DeskTest, AScanOnTheDatePickerLeavesTheChosenDateAndReachesTheBox)
{
    for (const bool reader : {true, false}) {
        SCOPED_TRACE(reader ? "reader options on" : "reader options off");
        restart();
        liveSettings().chkBarkodKitap = reader;
        liveSettings().chkBarkodUye = reader;
        frmOdunc& d = shownDesk();
        scannerReads(labelOf(QStringLiteral("0000000000001")));
        scannerReads(cardOf(QStringLiteral("100")));
        ASSERT_EQ(d.shownMemberId(0), ali);
        QTest::mouseClick(d.cmbDtGelis, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), d.cmbDtGelis);
        const QDate proposed = d.cmbDtGelis->date();
        press(Qt::Key_Up);
        const QDate chosen = d.cmbDtGelis->date();
        ASSERT_NE(chosen, proposed);

        scannerReads(cardOf(QStringLiteral("200")));
        EXPECT_EQ(d.cmbDtGelis->date(), chosen);
        EXPECT_EQ(d.shownMemberId(0), veli) << "the card was read as the next pupil's";
        press(Qt::Key_F12);
        EXPECT_EQ(openLoanList(), QStringList{QStringLiteral("Çalıkuşu/1:Veli")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc")).toString(), dbDate(d.cmbDtGelis->date()))
            << "due on the date the desk shows";
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
        d.hide();
    }
}

// A person's keys, slow, stay with the control she is using: the date she types is the date.
TEST_F(DeskTest, APersonsSlowKeysStayWithTheControl)
{
    frmOdunc& d = shownDesk();
    scannerReads(QStringLiteral("1"));
    QTest::mouseClick(d.cmbDtGelis, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), d.cmbDtGelis);
    press(Qt::Key_Home);
    press(Qt::Key_Right, Qt::ShiftModifier);
    press(Qt::Key_Right, Qt::ShiftModifier); // the day chosen
    stamped(QStringLiteral("28"), 300);
    stamped(QStringLiteral("\n"), 300);
    EXPECT_EQ(d.cmbDtGelis->date(), QDate(2026, 3, 28));
}

// After a click on a control the desk's flow does not know (the member's name, a reader
// option box, the member's books list), the next scan still reaches the tab's box.
TEST_F(DeskTest, TheNextScanAfterAClickOnAnyControlIsNotLost)
{
    lend(copy2, ali, 5, 25);
    const qint64 other = copy(title(QStringLiteral("Yaban"), false, QStringLiteral("0000000000002")), QStringLiteral("1"));
    const struct {
        const char* name;
        std::function<QWidget*(frmOdunc&)> control;
        int clicks;
    } cases[] = {
        {"the member's name", [](frmOdunc& d) -> QWidget* { return d.grdUye[0]->viewport(); }, 1},
        {"the book reader option, ticked and unticked", [](frmOdunc& d) -> QWidget* { return d.chkBarkodKitap; }, 2},
        {"the member reader option, ticked and unticked", [](frmOdunc& d) -> QWidget* { return d.chkBarkodUye; }, 2},
        {"the member's books list", [](frmOdunc& d) -> QWidget* { return d.liste[2]->viewport(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmOdunc& d = shownDesk();
        scannerReads(QStringLiteral("1"));
        scannerReads(QStringLiteral("100")); // Ali, who holds copy 2: his books can be shown
        QTest::mouseClick(d.grdUye[0]->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
        QWidget* w = c.control(d);
        for (int i = 0; i < c.clicks; ++i) QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_NE(QApplication::focusWidget(), d.txtBarkod);
        scannerReads(QStringLiteral("0000000000002"));
        EXPECT_EQ(d.shownTitleId(), scalar(QStringLiteral("SELECT kitapId FROM kodlist WHERE id = ?"), {other}).toLongLong())
            << "the book's label found its title";
        EXPECT_EQ(d.chkBarkodKitap->isChecked(), false);
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
        dialogs.clear();
        d.hide();
    }
}

// F9 brings the keyboard back to the box from a control the desk's flow does not know.
TEST_F(DeskTest, F9BringsTheKeyboardBackFromAnyControl)
{
    frmOdunc& d = shownDesk();
    scannerReads(QStringLiteral("1")); // a copy waits for its borrower
    QTest::mouseClick(d.cmbDtGelis, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), d.cmbDtGelis);
    press(Qt::Key_F9);
    EXPECT_EQ(QApplication::focusWidget(), d.txtNumara[0]);
    QTest::mouseClick(d.chkBarkodKitap, Qt::LeftButton);
    QTest::mouseClick(d.chkBarkodKitap, Qt::LeftButton);
    press(Qt::Key_2, Qt::ControlModifier);
    press(Qt::Key_F9);
    EXPECT_EQ(QApplication::focusWidget(), d.txtNumara[1]);
}

// The extension's days box: a pupil's card read at scanner speed while it is open is no
// answer (the card of member 22 is not 22 days); what the librarian then types is.
TEST_F(DeskTest, AScanIntoTheExtensionsDaysBoxIsNoAnswer)
{
    liveSettings().chkSureUzat = true;
    lend(copy1, ali, 5, 25);
    // The days box as a window of its own, given keys as they come.
    class KeyedDaysBox final : public Dialogs {
    public:
        explicit KeyedDaysBox(TestDialogs& recorded) : m_recorded(recorded) {}
        MsgResult message(const MessageRequest& r, QWidget* p) override { return m_recorded.message(r, p); }
        QString file(const FileRequest& r, QWidget* p) override { return m_recorded.file(r, p); }
        bool print(QPrinter* printer, QWidget* p) override { return m_recorded.print(printer, p); }
        std::optional<QString> input(const QString&, const QString&, const QString&, QWidget*) override
        {
            QDialog box;
            auto* edit = new QLineEdit(&box);
            QObject::connect(edit, &QLineEdit::returnPressed, &box, &QDialog::accept);
            box.show();
            QApplication::setActiveWindow(&box);
            edit->setFocus();
            QCoreApplication::processEvents();
            DeskTest::stamped(cardOf(QStringLiteral("22")) + QLatin1Char('\n'), 8); // a scanner
            DeskTest::stamped(QStringLiteral("3"), 400); // the librarian
            DeskTest::stamped(QStringLiteral("\n"), 400);
            typed = edit->text();
            return box.result() == QDialog::Accepted ? std::optional<QString>(edit->text()) : std::nullopt;
        }
        QString typed;

    private:
        TestDialogs& m_recorded;
    } box(dialogs);
    frmOdunc& d = shownDesk();
    press(Qt::Key_2, Qt::ControlModifier);
    scannerReads(cardOf(QStringLiteral("100")));
    ASSERT_TRUE(d.btnSureUzat[1]->isEnabled());
    setDialogs(&box);
    dialogs.expectMessage(MsgResult::Yes);
    press(Qt::Key_F10);
    setDialogs(&dialogs);
    EXPECT_EQ(box.typed, QStringLiteral("3"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("28.03.2026"))) << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE kodlistId = ?"), {copy1}).toString(), day(28));
}

// The return tab shows what the database holds: a loan of its member closed on the lending
// tab, or at another computer while the tab is shown, is never written again, and Enter or
// F10 on it never ends in the error box: the desk names it, or shows the member anew.
TEST_F(DeskTest, ALoanClosedElsewhereIsRefusedByNameOnTheReturnTab)
{
    const struct {
        const char* name;
        bool onLendingTab; // else at another computer
        Qt::Key key;
    } cases[] = {
        {"closed on the lending tab, Enter", true, Qt::Key_Return},
        {"closed on the lending tab, F10", true, Qt::Key_F10},
        {"closed at another computer, Enter", false, Qt::Key_Return},
        {"closed at another computer, F10", false, Qt::Key_F10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        dialogs.clear();
        liveSettings().chkBarkodKitap = liveSettings().chkBarkodUye = true;
        liveSettings().chkSureUzat = true;
        const qint64 yaban = copy(title(QStringLiteral("Yaban"), false, QStringLiteral("0000000000002")), QStringLiteral("1"));
        const qint64 closed = lend(yaban, ali, 5, 25);
        lend(copy1, ali, 6, 26);
        frmOdunc& d = shownDesk();
        press(Qt::Key_2, Qt::ControlModifier);
        scannerReads(ean13(QStringLiteral("100")));
        ASSERT_EQ(d.liste[1]->rowCount(), 2);
        if (c.onLendingTab) {
            press(Qt::Key_1, Qt::ControlModifier);
            scannerReads(ean13(QStringLiteral("000000000002")));
            press(Qt::Key_Return);
            press(Qt::Key_2, Qt::ControlModifier);
        } else {
            takeBack(closed, 10);
        }
        ASSERT_EQ(openLoanList(), QStringList{QStringLiteral("Çalıkuşu/1:Ali")});
        const size_t before = dialogs.messages().size();
        // Either the tab shows him anew (nothing of the closed loan left to act on), or the
        // loan is refused by name; never the error box, never another loan written.
        dialogs.expectMessage(MsgResult::Ok);
        press(c.key);
        const bool named = dialogs.pending() == 0;
        if (named) {
            ASSERT_EQ(dialogs.messages().size(), before + 1);
            EXPECT_EQ(dialogs.lastMessage().text,
                      QStringLiteral("(0000000000002) Yaban – Ali Yılmaz: bu kitap daha önce geri alınmış, işlem yapılmadı."));
        } else {
            dialogs.clear();
            EXPECT_EQ(d.liste[1]->rowCount(), 1) << "the member is shown as the database holds him";
        }
        for (const MessageRequest& m : dialogs.messages()) EXPECT_FALSE(m.text.contains(QStringLiteral("Hata Kodu")));
        EXPECT_EQ(openLoanList(), QStringList{QStringLiteral("Çalıkuşu/1:Ali")});
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi = 1")).toInt(), 1);
        EXPECT_TRUE(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE id = ?"), {closed}).isNull());
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa")).toInt(), 0);
        d.hide();
    }
}

// --------------------------------------------------------------- records handed over as themselves

// A school library numbered from 1 in which digits are shared: books n and 10·n + c (c the
// check digit of n) are both stored, so book 7's label reads 0000000000079, book 79's stored
// number, and book 4's label is 0000000000048, book 48's number and Mert's old card. Mert (4)
// holds a card of the members' range, 2000000000046. Deniz has book 7 out, Zehra book 48.
class SharedDigitsTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        b7 = title(QStringLiteral("Kuyucaklı Yusuf"), false, QStringLiteral("0000000000007"));
        c7 = copy(b7, QStringLiteral("1"));
        b79 = title(QStringLiteral("Sefiller"), false, QStringLiteral("0000000000079"));
        c79 = copy(b79, QStringLiteral("1"));
        b4 = title(QStringLiteral("Momo"), false, QStringLiteral("0000000000004"));
        c4 = copy(b4, QStringLiteral("1"));
        b48 = title(QStringLiteral("Heidi"), false, QStringLiteral("0000000000048"));
        c48 = copy(b48, QStringLiteral("1"));
        mert = member(QStringLiteral("4"), QStringLiteral("Mert"));
        deniz = member(QStringLiteral("9"), QStringLiteral("Deniz"));
        zehra = member(QStringLiteral("12"), QStringLiteral("Zehra"));
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1"));
        sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE id = ?"), {mert});
        lend(c7, deniz, 8, 20);
        lend(c48, zehra, 8, 20);
    }
    // The finder opened by the desk's key hands back the record chosen in it, as the finder
    // hands a record back: its kind and the desk's target, its id and its stored number.
    void finderChooses(quint8 kind, quint8 target, qint64 id, const QString& number)
    {
        frmAra::setModalRunner([=](frmAra& f) {
            EXPECT_EQ(f.frmTip, kind);
            EXPECT_EQ(f.frmtipAlt, target);
            EXPECT_TRUE(f.opener->finderPicked(FinderPick{kind, target, id, number}));
        });
    }
    bool armedFor(const frmOdunc& d, int tab, Armed kind, qint64 copyId, qint64 memberId) const
    {
        const DeskPending& p = d.deskState().pending[size_t(tab)];
        return d.deskState().armed[size_t(tab)] && p.kind == kind && p.copyId == copyId && p.memberId == memberId;
    }

    qint64 b7 = 0, c7 = 0, b79 = 0, c79 = 0, b4 = 0, c4 = 0, b48 = 0, c48 = 0, mert = 0, deniz = 0, zehra = 0;
};

// Book 79 chosen in "Kitap Bul" and Mert chosen by his new card in "Üye Bul" are the records
// the desk shows and arms, under each pair of reader options; no question is asked.
TEST_F(SharedDigitsTest, TheFindersRecordIsTheRecordTheDeskTakes)
{
    for (const bool bookOption : {false, true}) {
        for (const bool memberOption : {false, true}) {
            SCOPED_TRACE(std::string("book option ") + (bookOption ? "on" : "off") + ", member option " +
                         (memberOption ? "on" : "off"));
            restart();
            liveSettings().chkBarkodKitap = bookOption;
            liveSettings().chkBarkodUye = memberOption;
            frmOdunc& d = shownDesk();

            finderChooses(1, 1, b79, QStringLiteral("0000000000079"));
            press(Qt::Key_F3);
            EXPECT_EQ(d.shownTitleId(), b79);
            ASSERT_EQ(d.liste[0]->rowCount(), 1);
            EXPECT_EQ(cellOf(d.liste[0], 0, 1), QStringLiteral("(0000000000079)Sefiller"));
            EXPECT_EQ(d.chosenCopyId(0), c79);
            EXPECT_FALSE(d.deskState().armed[0]) << "book 79 is in: it waits for its borrower";

            finderChooses(2, 1, mert, QStringLiteral("4"));
            press(Qt::Key_F5);
            EXPECT_EQ(d.shownMemberId(0), mert);
            EXPECT_TRUE(armedFor(d, 0, Armed::Lend, c79, mert));
            press(Qt::Key_F12);
            EXPECT_EQ(openLoans(mert), 1);
            EXPECT_EQ(openLoans(deniz), 1) << "Deniz's loan of book 7 stays out";

            // The return tab's "Üye Bul": Mert, with the book just lent to him.
            press(Qt::Key_2, Qt::ControlModifier);
            finderChooses(2, 2, mert, QStringLiteral("4"));
            d.cmdBarBulButton[2]->trigger();
            EXPECT_EQ(d.shownMemberId(1), mert);
            ASSERT_EQ(d.liste[1]->rowCount(), 1);
            EXPECT_EQ(cellOf(d.liste[1], 0, 1), QStringLiteral("(0000000000079)Sefiller"));
            frmAra::setModalRunner(nullptr);

            EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
            EXPECT_EQ(openLoanList(), (QStringList{QStringLiteral("Heidi/1:Zehra"), QStringLiteral("Kuyucaklı Yusuf/1:Deniz"),
                                                   QStringLiteral("Sefiller/1:Mert")}));
            d.hide();
        }
    }
}

// The main window's lists open the desk on a record by its id: the due list's "Geri Al" on
// book 79 arms the return of book 79's loan (never book 7's), and Enter takes it back.
TEST_F(SharedDigitsTest, TheDeskOpensOnTheRecordACallerNamesById)
{
    connectCirculationWindows();
    lend(c79, mert, 8, 20);
    struct Seen {
        int tab = -1;
        qint64 title = 0, member0 = 0, member1 = 0;
        bool returnArmed = false;
    };
    Seen seen;
    setModalRunner([&](QDialog& w) {
        auto& d = static_cast<frmOdunc&>(w);
        seen = {d.tabOdunc->currentIndex(), d.shownTitleId(), d.shownMemberId(0), d.shownMemberId(1),
                armedFor(d, 0, Armed::Return, c79, mert)};
        d.show();
        QApplication::setActiveWindow(&d);
        press(Qt::Key_Return); // the librarian's Enter
        d.hide();
    });
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal)
                              .set(QStringLiteral("kodlistId"), c79)
                              .set(QStringLiteral("tabOdunc"), 0));
    EXPECT_EQ(seen.tab, 0);
    EXPECT_EQ(seen.title, b79);
    EXPECT_EQ(seen.member0, mert);
    EXPECT_TRUE(seen.returnArmed);
    EXPECT_EQ(openLoanList(), (QStringList{QStringLiteral("Heidi/1:Zehra"), QStringLiteral("Kuyucaklı Yusuf/1:Deniz")}));

    // A title by its id, and a member by his id on the tab asked for: Enter writes nothing here.
    setModalRunner([&](QDialog& w) {
        auto& d = static_cast<frmOdunc&>(w);
        seen = {d.tabOdunc->currentIndex(), d.shownTitleId(), d.shownMemberId(0), d.shownMemberId(1), false};
    });
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal)
                              .set(QStringLiteral("kitapId"), b79)
                              .set(QStringLiteral("tabOdunc"), 0));
    EXPECT_EQ(seen.title, b79);
    windowServices().open(WindowRequest(QStringLiteral("frmOdunc"), WindowMode::Modal)
                              .set(QStringLiteral("uyeId"), zehra)
                              .set(QStringLiteral("tabOdunc"), 1));
    EXPECT_EQ(seen.tab, 1);
    EXPECT_EQ(seen.member1, zehra);
    setModalRunner(nullptr);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
}

// A box that shows a record's number after a look-up names that record when it is read
// again: Mert on the return tab with Momo (book 4) out, his number "4" in the box; Enter on
// the unchanged box shows him again, with no question about book 4.
TEST_F(SharedDigitsTest, AnUnchangedBoxNamesTheRecordItShows)
{
    lend(c4, mert, 8, 20);
    frmOdunc& d = shownDesk();
    press(Qt::Key_2, Qt::ControlModifier);
    // Typed by hand on the empty tab, "4" is asked about; the librarian means the member.
    dialogs.expectMessage(MsgResult::No);
    stamped(QStringLiteral("4\n"), 300);
    ASSERT_EQ(d.shownMemberId(1), mert);
    ASSERT_EQ(d.txtNumara[1]->text(), QStringLiteral("4"));
    const size_t asked = dialogs.messages().size();
    press(Qt::Key_F9); // back to the box
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), asked) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(d.shownMemberId(1), mert);
    EXPECT_FALSE(armedFor(d, 0, Armed::Lend, c4, mert));
    EXPECT_EQ(openLoans(mert), 1);

    // The same from the finder: the number the desk put into the box is Mert's.
    frmAra::setModalRunner([&](frmAra& f) { f.opener->finderPicked(FinderPick{2, 2, mert, QStringLiteral("4")}); });
    d.cmdBarBulButton[2]->trigger();
    frmAra::setModalRunner(nullptr);
    press(Qt::Key_F9);
    press(Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), asked) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(d.shownMemberId(1), mert);
}

// Digits that are book 7's label and book 79's number: scanned, the label's book; typed by
// hand, the librarian is asked, both titles named, and her answer is the book shown.
TEST_F(SharedDigitsTest, TypedDigitsNamingTwoBooksAreAskedAbout)
{
    frmOdunc& d = shownDesk();
    scannerReads(QStringLiteral("0000000000079"));
    EXPECT_EQ(d.shownTitleId(), b7);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();

    press(Qt::Key_F9);
    dialogs.expectMessage(MsgResult::No); // "Numaranın Kitabı"
    stamped(QStringLiteral("0000000000079\n"), 300);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString question = dialogs.lastMessage().text;
    EXPECT_TRUE(question.contains(QStringLiteral("(0000000000007) Kuyucaklı Yusuf"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("(0000000000079) Sefiller"))) << question.toStdString();
    EXPECT_EQ(d.shownTitleId(), b79);
    EXPECT_FALSE(d.deskState().armed[0]) << "Deniz's loan of book 7 is not armed";

    // İptal, on the empty desk: nothing is read, nothing armed.
    press(Qt::Key_Escape);
    shownDesk();
    dialogs.expectMessage(MsgResult::Cancel);
    stamped(QStringLiteral("0000000000079\n"), 300);
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(d.shownTitleId(), 0);
    EXPECT_FALSE(d.deskState().armed[0]);
}

// The extension's days box takes no more than the longest loan a profile allows: more is
// refused naming the number typed and the longest allowed, and nothing is written.
TEST_F(DeskTest, AnExtensionLongerThanTheLongestLoanIsRefusedByName)
{
    liveSettings().chkSureUzat = true;
    insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğretmen', 45, 0, 5)"));
    insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi, silindi) VALUES ('Eski', 400, 0, 5, 1)"));
    const qint64 loan = lend(copy1, ali, 8, 20); // due 20.03.2026
    frmOdunc& d = lookUp(QStringLiteral("1"));
    struct Case {
        const char* answer;
        const char* named; // the number named in the refusal; null: asked and accepted
        const char* due;
    } cases[] = {
        {"999999", "999999", "2026-03-20"},
        {"46", "46", "2026-03-20"},
        {"20.06.2026", "92", "2026-03-20"},
        {"45", nullptr, "2026-05-04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const QString before = snapshot();
        dialogs.expectInput(QString::fromLatin1(c.answer));
        dialogs.expectMessage(c.named ? MsgResult::Ok : MsgResult::Yes);
        d.btnSureUzat_Click(0);
        const QString text = dialogs.lastMessage().text;
        if (c.named) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.named) + QStringLiteral(" gün"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("en fazla 45 gün"))) << text.toStdString();
            EXPECT_EQ(snapshot(), before);
        }
        const QString due = QString::fromLatin1(c.due) + QStringLiteral(" 00:00:00");
        EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE id = ?"), {loan}).toString(), due);
        EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM kodlist WHERE id = ?"), {copy1}).toString(), due);
    }
}

TEST_F(SharedDigitsTest, MergeCheckRealFinder)
{
    for (const bool bookOption : {false, true}) {
        for (const bool memberOption : {false, true}) {
            SCOPED_TRACE(std::string("book ") + (bookOption ? "on" : "off") + ", member " + (memberOption ? "on" : "off"));
            restart();
            liveSettings().chkBarkodKitap = bookOption;
            liveSettings().chkBarkodUye = memberOption;
            frmOdunc& d = shownDesk();
            auto typeIn = [](const QString& text, quint64 gap) {
                frmAra::setModalRunner([=](frmAra& f) {
                    f.show();
                    QApplication::setActiveWindow(&f);
                    stamped(text + QLatin1Char('\n'), gap);
                    f.hide();
                });
            };
            typeIn(bookOption ? ean13(QStringLiteral("000000000079")) : QStringLiteral("79"), 300);
            press(Qt::Key_F3);
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(d.shownTitleId(), b79);
            typeIn(QStringLiteral("2000000000046"), 8);
            press(Qt::Key_F5);
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(d.shownMemberId(0), mert);
            EXPECT_TRUE(armedFor(d, 0, Armed::Lend, c79, mert));
            frmAra::setModalRunner(nullptr);
            for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
            dialogs.clear();
            d.hide();
        }
    }
}

} // namespace
} // namespace vk::test
