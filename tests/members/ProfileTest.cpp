/*
 * Loan profiles are checked here from two sides: the rule functions that turn a profile id into
 * days, fee and book limit, and the store and windows that write those ids. Tests add rows through
 * the fixture, drive a window by its handlers, then read the table back with plain SQL, so a
 * window cannot vouch for itself. Message boxes and modal windows are answered by the fixture,
 * which means an answer has to be queued before the click that needs it. Profile id 0 stands for
 * the general settings throughout.
 */
#include <QAction>
#include <QTableView>
#include "members/MemberStore.h"
#include "members/ProfileStore.h"
#include "members/frmProfilTasi.h"
#include "members/frmUyeYetki.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/ResultModel.h"
#include "MembersFixture.h"

namespace vk::test {
namespace {

class ProfileTest : public MembersTest {
protected:
    // The base SetUp runs first so that the values below lie on top of whatever it prepares. They
    // are chosen to differ from the profiles' own numbers: a result of 15 days, 25 kuruş or 3
    // books can then be traced to entry 5, 7 or 8, not to a profile.
    void SetUp() override
    {
        MembersTest::SetUp();
        auto& s = liveSettings();
        s.txtAyar[5] = QStringLiteral("15");
        s.txtAyar[7] = QStringLiteral("0,25");
        s.txtAyar[8] = QStringLiteral("3");
        s.txtAyar[10] = QStringLiteral("30");
    }
    frmUyeYetki& editor() { return form<frmUyeYetki>(); }
    frmProfilTasi& mover() { return form<frmProfilTasi>(); }
    // A null QVariant also converts to 0, the id of the general settings, so a 0 from here proves
    // a move only for a member known to exist.
    qint64 profileOf(qint64 member) { return scalar("select profilId from uye where id=?", {member}).toLongLong(); }
    // Calls the toolbar handler directly with the button's key; whether the button is visible
    // plays no part, so visibility needs its own check.
    void press(const char* key) { editor().bar_ButtonClick(QString::fromLatin1(key)); }
    // Compares the name exactly, letter case included, and returns the first match. The -1 for a
    // missing name doubles as the proof that a deleted profile has left the list.
    int rowOf(const QString& name)
    {
        for (int r = 0; r < editor().listCount(); ++r)
            if (editor().adoForm->value(r, QStringLiteral("profil")).toString() == name) return r;
        return -1;
    }
};

TEST_F(ProfileTest, AMembersProfileDecidesDaysFeeAndLimit)
{
    // The numbers after the name are days, fee per day in kuruş and book limit. Zero is a real
    // value for days and fee, while a book limit of 0 falls back to the general 3.
    const qint64 staff = addProfile(QStringLiteral("Öğretmen"), 0, 0, 10);
    const qint64 weekly = addProfile(QStringLiteral("Haftalık"), 7, 150, 0);
    // The member window saves the profile chosen in its list.
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("1"));
    w().yetkibul(staff);
    ASSERT_TRUE(w().kaydet());
    qint64 p = profileOf(lastMember());
    ASSERT_EQ(p, staff);
    EXPECT_EQ(loanDays(false, p), 0);            // same day, 0 included
    EXPECT_EQ(lateFeePerDay(p), Money());          // no fee, 0 included
    EXPECT_EQ(maxBooksPerMember(p), 10);
    p = weekly;
    EXPECT_EQ(loanDays(true, p), 7);              // the profile wins over the VIP days
    EXPECT_EQ(lateFeePerDay(p), Money::fromKurus(150));
    EXPECT_EQ(maxBooksPerMember(p), 3);            // 0: the general limit
    // A deleted profile no longer counts: the general settings apply and the id falls to 0.
    sql("update uyeprofil set silindi=true where id=?", {weekly});
    // loanDays writes through its second argument, which is why p is a variable and is loaded
    // again before each lookup. Without the reload after the first call, the fee would be asked
    // for id 0 and the deleted profile would go untested.
    p = weekly;
    EXPECT_EQ(loanDays(false, p), 15);
    EXPECT_EQ(p, 0);
    p = weekly;
    EXPECT_EQ(lateFeePerDay(p), Money::fromKurus(25));
}

TEST_F(ProfileTest, StoreRefusalsAndTheLimitOfTwenty)
{
    // Nineteen live profiles and one deleted make twenty rows, yet one more save must succeed: the
    // limit counts live profiles.
    for (int i = 1; i <= 19; ++i) addProfile(QStringLiteral("P%1").arg(i), 1, 0, 0);
    addProfile(QStringLiteral("Eski"), 1, 0, 0, true);
    LoanProfile p;
    p.profil = QStringLiteral("   ");
    EXPECT_EQ(ProfileStore::save(p).status, ProfileStore::Status::EmptyName);
    p.profil = QStringLiteral("p1");
    EXPECT_EQ(ProfileStore::save(p).status, ProfileStore::Status::NameTaken); // letter case ignored
    p.profil = QStringLiteral(" Eski ");                                        // a deleted profile's name is free
    const ProfileStore::Result twentieth = ProfileStore::save(p);
    ASSERT_EQ(twentieth.status, ProfileStore::Status::Done);
    // The name comes back without its outer blanks. silen and silinme are already filled by the
    // insert, not just by a delete, and the time of day is stored as midnight.
    EXPECT_EQ(scalar("select profil || '|' || silen || '|' || silinme from uyeprofil where id=?", {twentieth.id}).toString(),
              QStringLiteral("Eski|4|2026-03-10 00:00:00"));
    // The name is free and valid, so the count is the one thing left that can refuse this save.
    p.profil = QStringLiteral("Yeni");
    EXPECT_EQ(ProfileStore::save(p).status, ProfileStore::Status::LimitReached);
    // Editing one of the twenty, also under its own name, is still possible.
    p.id = twentieth.id;
    p.profil = QStringLiteral("ESKİ");
    p.gun = 9;
    EXPECT_EQ(ProfileStore::save(p).status, ProfileStore::Status::Done);
    // The same p was accepted a moment ago, so the refusal can only come from the missing
    // permission. The store checks it in each of the three calls itself and does not leave it to
    // the windows.
    isAdmin = false;
    EXPECT_EQ(ProfileStore::save(p).status, ProfileStore::Status::NoPermission);
    EXPECT_EQ(ProfileStore::moveMembers(0, twentieth.id).status, ProfileStore::Status::NoPermission);
    EXPECT_EQ(ProfileStore::remove(twentieth.id).status, ProfileStore::Status::NoPermission);
}

TEST_F(ProfileTest, EditorSavesAFeeWithItsFractionAndKeepsARefusedEntry)
{
    addProfile(QStringLiteral("Öğrenci"), 15, 0, 2);
    editor().Form_Load();
    EXPECT_TRUE(editor().newMode());
    // What gets stored is cleaned up first: outer blanks go, 12,7 days are cut to 12 and not
    // rounded to 13, a fee of 2,5 becomes 250 kuruş and an empty book limit becomes 0.
    editor().txtProfil->setText(QStringLiteral("  Personel "));
    editor().txtGun->setText(QStringLiteral("12,7"));
    editor().txtGecikme->setText(QStringLiteral("2,5"));
    editor().txtSayi->setText(QString());
    press("kaydet");
    EXPECT_EQ(scalar("select profil || '|' || gun || '|' || gecikme || '|' || sayi from uyeprofil where profil='Personel'")
                  .toString(),
              QStringLiteral("Personel|12|250|0"));
    EXPECT_TRUE(editor().newMode());
    EXPECT_TRUE(editor().txtProfil->text().isEmpty());
    editor().selectRow(rowOf(QStringLiteral("Personel")));
    EXPECT_FALSE(editor().newMode());
    // The way back: 250 kuruş must show as 2,5 again, or opening and saving a profile would change
    // its fee.
    EXPECT_EQ(editor().txtGecikme->text(), QStringLiteral("2,5"));
    EXPECT_FALSE(editor().barButtons[QStringLiteral("yeni")]->isVisible());
    editor().Form_KeyDown(Qt::Key_F3); // does nothing while a profile is loaded
    EXPECT_FALSE(editor().newMode());

    // A name in use is refused; what was typed stays for correcting.
    editor().txtProfil->setText(QStringLiteral("öğrenci"));
    // The typed name differs from the stored Öğrenci in the case of its first letter alone, a
    // letter outside ASCII, so a comparison that folds just A to Z would let it through.
    dialogs.expectMessage(MsgResult::Ok);
    press("kaydet");
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Yazdığınız profil adı zaten kullanımda lütfen profil adını değiştiriniz"));
    EXPECT_EQ(editor().txtProfil->text(), QStringLiteral("öğrenci"));
    EXPECT_EQ(scalar("select count(*) from uyeprofil where profil='Personel'").toInt(), 1);
}

TEST_F(ProfileTest, MovingAllMembersOfAProfileMovesExactlyThem)
{
    const qint64 a = addProfile(QStringLiteral("A"), 5, 0, 1);
    const qint64 b = addProfile(QStringLiteral("B"), 9, 0, 4);
    const qint64 inA1 = addMember(QStringLiteral("1"), QStringLiteral("Can"), a);
    const qint64 inA2 = addMember(QStringLiteral("2"), QStringLiteral("Ece"), a);
    // A deleted member still carries a profile id and has to move too; otherwise it would go on
    // pointing at a profile that is about to be removed.
    const qint64 deletedInA = addMember(QStringLiteral("3"), QStringLiteral("Eski"), a, true);
    const qint64 general = addMember(QStringLiteral("4"), QStringLiteral("Nur"), 0);
    const qint64 inB = addMember(QStringLiteral("5"), QStringLiteral("Su"), b);

    mover().yetkiId = a;
    mover().Form_Load();
    EXPECT_EQ(mover().cmbYetkiGrb[0]->currentText(), QStringLiteral("A"));
    // No target is preselected. The click below must therefore stop at a single message, before
    // the question and before the table is touched.
    EXPECT_EQ(mover().cmbYetkiGrb[1]->currentIndex(), -1);
    dialogs.expectMessage(MsgResult::Ok);
    mover().btnTasi_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Hangi Profile Taşınacağını Seçiniz"));

    mover().cmbYetkiGrb[1]->setCurrentIndex(0); // "Genel Ayarları Kullan"
    // Answers are used in the order queued: Yes for the question, Ok for the report that follows.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    mover().Form_KeyDown(Qt::Key_F5);
    // Index 1, because the message of the refused click is still at index 0. The text says 2
    // members although three rows move: the deleted one is left out of the count but not out of
    // the update.
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Bu profili kullanan 2 adet üye mevcut.\r\nProfili Genel Ayarları "
                                                         "Kullan profiline taşımak istediğinize eminmisiniz."));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Profil başarıyla taşındı."));
    EXPECT_EQ(profileOf(inA1), 0);
    EXPECT_EQ(profileOf(inA2), 0);
    EXPECT_EQ(profileOf(deletedInA), 0);
    EXPECT_EQ(profileOf(inB), b);

    // From the general settings: every member on profile 0, and only them, moves.
    mover().yetkibul(0, 0);
    // The second argument picks the box, 0 for the source and 1 for the target, so this sets up a
    // move from the general settings to B.
    mover().yetkibul(b, 1);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    mover().btnTasi_Click();
    for (qint64 m : {inA1, inA2, deletedInA, general, inB}) EXPECT_EQ(profileOf(m), b) << m;
    qint64 p = profileOf(general);
    EXPECT_EQ(loanDays(false, p), 9);

    // Nobody left on A.
    mover().yetkibul(a, 0);
    // The first move emptied A. One answer is queued since no question may come when there is
    // nobody to move.
    dialogs.expectMessage(MsgResult::Ok);
    mover().btnTasi_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu profili kullanan üye bulunamadı"));
}

TEST_F(ProfileTest, AFailedMoveChangesNothingAndSaysSo)
{
    const qint64 a = addProfile(QStringLiteral("A"), 5, 0, 1);
    const qint64 m1 = addMember(QStringLiteral("1"), QStringLiteral("Can"), a);
    const qint64 m2 = addMember(QStringLiteral("2"), QStringLiteral("Ece"), a);
    // The trigger lets the first member through and aborts on the second. If the move were done
    // row by row without a rollback, m1 would end up on profile 0 and m2 on A.
    sql("CREATE TRIGGER refuse_second BEFORE UPDATE OF profilId ON uye WHEN old.id=" + QString::number(m2) +
        " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    mover().yetkiId = a;
    mover().Form_Load();
    mover().cmbYetkiGrb[1]->setCurrentIndex(0);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    mover().btnTasi_Click();
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("ProfilTasi01")));
    EXPECT_EQ(profileOf(m1), a);
    EXPECT_EQ(profileOf(m2), a);
}

TEST_F(ProfileTest, DeletingAProfileInUseFirstAsksWhereItsMembersGo)
{
    const qint64 used = addProfile(QStringLiteral("Kullanılan"), 5, 0, 1);
    const qint64 unused = addProfile(QStringLiteral("Boş"), 5, 0, 1);
    addMember(QStringLiteral("1"), QStringLiteral("Can"), used);
    editor().Form_Load();

    editor().selectRow(rowOf(QStringLiteral("Kullanılan")));
    bool moveOpened = false;
    // Runs in place of the modal window. The ASSERT leaves just this lambda on failure, so
    // moveOpened is set after it and checked again outside.
    modal = [&](QDialog& d) {
        ASSERT_EQ(&d, static_cast<QDialog*>(&mover()));
        moveOpened = true;
        EXPECT_EQ(mover().cmbYetkiGrb[0]->currentText(), QStringLiteral("Kullanılan"));
    };
    dialogs.expectMessage(MsgResult::Yes);
    press("sil");
    EXPECT_TRUE(moveOpened);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Bu profili kullanan üyeler mevcut.Bu Kaydı Silemezsininiz. \r\n")));
    EXPECT_EQ(dialogs.lastMessage().buttons, MsgButtons::YesNo);
    // The handler closed the move window without moving anyone, so the profile is still in use and
    // must not be deleted.
    EXPECT_EQ(scalar("select silindi from uyeprofil where id=?", {used}).toInt(), 0);

    // An unused profile is deleted after the question; the member window learns of it.
    form<frmUye>();
    // frmTip names the window to be told. The delete must raise yetkiYukle there, so that the
    // member window knows its profile list is out of date.
    editor().frmTip = QStringLiteral("frmUye");
    editor().selectRow(rowOf(QStringLiteral("Boş")));
    dialogs.expectMessage(MsgResult::Yes);
    press("sil");
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu profili silmek istediğinize emin misiniz?"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Profil Sil"));
    // Deleting marks the row and notes who did it; the row itself stays.
    EXPECT_EQ(scalar("select silindi || '|' || silen from uyeprofil where id=?", {unused}).toString(), QStringLiteral("1|4"));
    EXPECT_TRUE(w().yetkiYukle);
    EXPECT_EQ(rowOf(QStringLiteral("Boş")), -1);
}

TEST_F(ProfileTest, TheMemberWindowsProfileButtonRefillsItsList)
{
    const qint64 a = addProfile(QStringLiteral("A"), 5, 0, 1);
    startNew();
    w().yetkibul(a);
    modal = [&](QDialog&) {
        EXPECT_EQ(editor().currentProfileId, a); // preselected from the member window
        EXPECT_EQ(editor().txtProfil->text(), QStringLiteral("A"));
        // Leaves profile A first. With A still loaded, the save would rename it instead of adding
        // a second profile.
        press("vazgec");
        editor().txtProfil->setText(QStringLiteral("Ziyaretçi"));
        press("kaydet");
    };
    w().Form_KeyDown(Qt::Key_E, Qt::ControlModifier);
    // Three entries: the general settings, A and the new profile. The refill has to restore the
    // choice by id, since rebuilding the list discards the old selection.
    ASSERT_EQ(w().cmbYetkiGrb->count(), 3);
    EXPECT_EQ(w().cmbYetkiGrb->itemText(2), QStringLiteral("Ziyaretçi"));
    EXPECT_EQ(w().chosenProfileId(), a);
}

} // namespace
} // namespace vk::test
