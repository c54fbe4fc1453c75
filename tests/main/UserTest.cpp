/*
 * Tests the account window frmUser against the tbuser table: creating, loading and editing
 * accounts, the permission list, and what a librarian may do compared with an administrator. Each
 * test sets the session with logInAs() before it opens the window, then drives it by keys, by its
 * widgets or by direct calls, and mostly reads the result back from the table with field().
 * Message boxes are answered from a queue in dialogs, so expectMessage() has to come before the
 * key or call that brings the message up.
 */
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include "main/frmUser.h"
#include "platform/Clock.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "StartupFixture.h"

using namespace vk;

namespace {

// Gives each test two accounts: an administrator, and a librarian whose rights text "0010000100"
// means that rows 2 and 7 of the permission list, counted from zero, are ticked.
class UserTest : public test::MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        admin = addAccount(QStringLiteral("Zeynep Kaya"), QStringLiteral("zeynep"), QStringLiteral("z"), true);
        librarian = addAccount(QStringLiteral("Ömer Çelik"), QStringLiteral("ömer"), QStringLiteral("eski"), false,
                               QStringLiteral("0010000100"));
    }
    // Sets the session variables directly, without a password check. The label is the text that a
    // save later writes into olusturan or silen, so tests compare those columns with it.
    void logInAs(qint64 id, bool admin_, const QString& label)
    {
        currentUserId = id;
        isAdmin = admin_;
        currentUserLabel = label;
    }
    frmUser& open()
    {
        // Hands back the same window object until Forms::reset() is called;
        // EachOpeningStartsEmptyAndUnticked relies on this when it goes on using its first
        // reference after a second open().
        frmUser& u = form<frmUser>();
        u.btnKapat = false;
        u.show();
        return u;
    }
    void fill(frmUser& u, const QString& name, const QString& login, const QString& pw, const QString& pw2)
    {
        u.txtAdi->setText(name);
        u.txtUsername->setText(login);
        u.txtSifre->setText(pw);
        u.txtSifre2->setText(pw2);
    }
    // Turns the ticks into the format of the yetkiler column: one character per row in row order,
    // '1' for ticked. Ticks on rows 3 and 9 of ten give "0001000001".
    QString rights(frmUser& u)
    {
        QString s;
        for (int i = 0; i < u.lstYetki->count(); ++i) s += u.lstYetki->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return s;
    }
    QVariant field(qint64 id, const char* column)
    {
        return scalar(QStringLiteral("select ") + QLatin1String(column) + QStringLiteral(" from tbuser where id=?"), {id});
    }
    qint64 admin = 0, librarian = 0;
};

TEST_F(UserTest, ChecksRunInOrderAndWriteNothing)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    addAccount(QStringLiteral("Silinmiş"), QStringLiteral("geri"), QStringLiteral("x"), false, QStringLiteral("0000000000"), false, true);
    // This login is largely made up of characters special to LIKE, GLOB or SQL text, so the search
    // for a taken name finds it only if it compares the characters as they are.
    addAccount(QStringLiteral("Joker"), QStringLiteral("a%_*[?'"), QStringLiteral("x"));
    const int before = scalar("select count(*) from tbuser").toInt();
    struct Case {
        const char* what;
        QString name, login, pw, pw2;
        QString message; // empty: saved
    } cases[] = {
        {"no name", {}, QStringLiteral("yeni"), QStringLiteral("a"), QStringLiteral("a"),
         QStringLiteral("Lütfen Kullanıcının Adını ve Soyadını Giriniz.")},
        {"no login", QStringLiteral("Ad"), {}, QStringLiteral("a"), QStringLiteral("a"),
         QStringLiteral("Lütfen Programa Girişte Kullanacağınız Kullanıcı Adınızı Giriniz.")},
        {"no password", QStringLiteral("Ad"), QStringLiteral("yeni"), {}, QStringLiteral("a"), QStringLiteral("Lütfen Şifrenizi Giriniz.")},
        {"password of blanks only", QStringLiteral("Ad"), QStringLiteral("yeni"), QStringLiteral("   "), QStringLiteral("   "),
         QStringLiteral("Lütfen Şifrenizi Giriniz.")},
        {"no repeat", QStringLiteral("Ad"), QStringLiteral("yeni"), QStringLiteral("a"), {}, QStringLiteral("Lütfen Şifrenizi Tekrar Giriniz.")},
        {"repeat differs", QStringLiteral("Ad"), QStringLiteral("yeni"), QStringLiteral("a"), QStringLiteral("A"),
         QStringLiteral("Şifreleriniz birbiriyle uyuşmuyor. Lütfen Yeniden Giriniz")},
        {"login taken, other letter case and blanks", QStringLiteral("Ad"), QStringLiteral(" ÖMER "), QStringLiteral("a"),
         QStringLiteral("a"), QStringLiteral("Girmiş olduğunuz Kullanıcı Adı bir başka Kullanıcıya aittir. Lütfen bilgilerinizi kontrol ediniz.")},
        {"pattern characters match only themselves", QStringLiteral("Ad"), QStringLiteral("a%_*[?'"), QStringLiteral("a"),
         QStringLiteral("a"), QStringLiteral("Girmiş olduğunuz Kullanıcı Adı bir başka Kullanıcıya aittir. Lütfen bilgilerinizi kontrol ediniz.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new window and an emptied message list; otherwise messages of the
        // previous case would still be there and the count of one below would be wrong.
        Forms::reset();
        dialogs.clear();
        frmUser& u = open();
        u.handleKey(Qt::Key_F3);
        fill(u, c.name, c.login, c.pw, c.pw2);
        dialogs.expectMessage(MsgResult::Ok);
        u.handleKey(Qt::Key_F10);
        // Exactly one message means that the first failed check ends the save. The count is also
        // asserted before element 0 is read.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, c.message);
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(u.newAccountMode);
        // The box still holds the login as typed: " ÖMER " loses its blanks and its letter case
        // for the comparison, not on the screen.
        EXPECT_EQ(u.txtUsername->text(), c.login);
        EXPECT_EQ(scalar("select count(*) from tbuser").toInt(), before);
    }
    // A deleted account's login name and a name that a pattern would match are free.
    for (const char* login : {"geri", "a%"}) {
        Forms::reset();
        frmUser& u = open();
        u.handleKey(Qt::Key_F3);
        fill(u, QStringLiteral("Yeni Kişi"), QString::fromUtf8(login), QStringLiteral("p"), QStringLiteral("p"));
        u.handleKey(Qt::Key_F10);
        EXPECT_FALSE(u.newAccountMode) << login;
    }
    EXPECT_EQ(scalar("select count(*) from tbuser").toInt(), before + 2);
}

TEST_F(UserTest, AdministratorCreatesAnAccountWithItsPermissions)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    frmUser& u = open();
    EXPECT_TRUE(u.barYeni->isVisible());
    EXPECT_FALSE(u.txtAdi->isEnabled()); // idle
    u.handleKey(Qt::Key_F3);
    EXPECT_TRUE(u.txtAdi->isEnabled());
    EXPECT_FALSE(u.barYeni->isEnabled());
    // Blanks surround all four texts, so the checks on the stored row also prove the trimming. The
    // blanks inside the password must survive it.
    fill(u, QStringLiteral("  Fatma Şahin "), QStringLiteral(" fatma "), QStringLiteral(" Gül 7 "), QStringLiteral(" Gül 7 "));
    u.lstYetki->item(3)->setCheckState(Qt::Checked);
    u.lstYetki->item(9)->setCheckState(Qt::Checked);
    u.handleKey(Qt::Key_F10);
    EXPECT_TRUE(dialogs.messages().empty());

    const qint64 id = scalar("select id from tbuser where username='fatma'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(field(id, "adi").toString(), QStringLiteral("Fatma Şahin"));
    EXPECT_EQ(field(id, "yetkiler").toString(), QStringLiteral("0001000001"));
    // For a new account adi2 and username2 equal the current name and login. After an edit adi2
    // holds the earlier name while adi has the new one.
    EXPECT_EQ(field(id, "adi2").toString(), QStringLiteral("Fatma Şahin"));
    EXPECT_EQ(field(id, "username2").toString(), QStringLiteral("fatma"));
    EXPECT_EQ(field(id, "olusturan").toString(), QStringLiteral("Zeynep Kaya(zeynep)"));
    EXPECT_EQ(field(id, "kayittar").toString(), QStringLiteral("2026-03-10 10:00:00"));
    EXPECT_TRUE(field(id, "silen").isNull());
    // The password is kept without the blanks around it, as a salted record.
    EXPECT_TRUE(verifyPassword(QStringLiteral("Gül 7"), field(id, "sifre").toString()));
    // Idle again, boxes empty; the ticks stay in sight until the next "Yeni".
    EXPECT_FALSE(u.newAccountMode);
    EXPECT_TRUE(u.txtAdi->text().isEmpty());
    EXPECT_EQ(rights(u), QStringLiteral("0001000001"));
}

TEST_F(UserTest, EveryNewAccountStartsWithoutTheAdministratorTickAndWithoutPermissions)
{
    // Within one opening: after an administrator was saved, after a librarian with every
    // permission was saved, and after an account with permissions was loaded.
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    frmUser& u = open();
    // Qt reports a focus widget only while one of the application's windows is active, and both
    // press() and expectBare() ask for it.
    QApplication::setActiveWindow(&u);
    // Sends a real key event to the widget with the focus, as typing would, where other tests call
    // handleKey() directly. The key therefore has to take effect even while a box inside the
    // window has the focus.
    auto press = [&u](Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &u, key);
    };
    // Describes the state after F3 on a used window: no administrator tick, ten clear slots, the
    // permission frame in place and the focus in the name box. The trace text tells which account
    // came before, since the helper runs three times.
    auto expectBare = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_TRUE(u.newAccountMode);
        EXPECT_FALSE(u.chkAdmin->isChecked());
        EXPECT_EQ(rights(u), QStringLiteral("0000000000"));
        EXPECT_FALSE(u.Frame2->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), u.txtAdi);
    };
    press(Qt::Key_F3);
    fill(u, QStringLiteral("Ali Yönetici"), QStringLiteral("ali"), QStringLiteral("a"), QStringLiteral("a"));
    u.chkAdmin->setChecked(true);
    press(Qt::Key_F10);
    ASSERT_EQ(field(scalar("select id from tbuser where username='ali'").toLongLong(), "yonetici").toInt(), 1);
    press(Qt::Key_F3);
    expectBare("an administrator saved");

    fill(u, QStringLiteral("Veli Tam"), QStringLiteral("veli"), QStringLiteral("v"), QStringLiteral("v"));
    press(Qt::Key_F7); // every permission
    press(Qt::Key_F10);
    ASSERT_EQ(field(scalar("select id from tbuser where username='veli'").toLongLong(), "yetkiler").toString(),
              QStringLiteral("1111111111"));
    press(Qt::Key_F3);
    expectBare("a librarian with every permission saved");

    press(Qt::Key_F12);
    u.kayityukle(librarian); // the record finder's hand-back
    ASSERT_EQ(rights(u), QStringLiteral("0010000100"));
    press(Qt::Key_F3);
    expectBare("an account loaded");
    // The loaded texts stay; what is saved from them has no rights.
    u.txtUsername->setText(QStringLiteral("ömer2"));
    u.txtSifre->setText(QStringLiteral("o"));
    u.txtSifre2->setText(QStringLiteral("o"));
    press(Qt::Key_F10);
    const qint64 id = scalar("select id from tbuser where username='ömer2'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(field(id, "yonetici").toInt(), 0);
    EXPECT_EQ(field(id, "yetkiler").toString(), QStringLiteral("0000000000"));
}

TEST_F(UserTest, EditKeepsTheTrailAndThePasswordWhenNoneIsTyped)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    // The stored password is a salted record, so hashing the same password again would give
    // another text. Equality with this copy after the save proves that the column was left
    // untouched.
    const QString oldSecret = field(librarian, "sifre").toString();
    frmUser& u = open();
    u.kayityukle(librarian); // the record finder's hand-back
    EXPECT_TRUE(u.editAccountMode);
    EXPECT_FALSE(u.txtUsername->isEnabled());
    EXPECT_TRUE(u.txtAdi->isEnabled());
    EXPECT_EQ(rights(u), QStringLiteral("0010000100"));
    EXPECT_FALSE(u.Frame2->isHidden());
    u.txtAdi->setText(QStringLiteral("Ömer Faruk Çelik"));
    u.txtUsername->setText(QStringLiteral("başkası")); // locked box; the login name never changes
    u.chkBlok->setChecked(true);
    u.lstYetki->item(0)->setCheckState(Qt::Checked);
    u.handleKey(Qt::Key_F10);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(field(librarian, "adi").toString(), QStringLiteral("Ömer Faruk Çelik"));
    EXPECT_EQ(field(librarian, "username").toString(), QStringLiteral("ömer"));
    EXPECT_EQ(field(librarian, "adi2").toString(), QStringLiteral("Ömer Çelik"));
    EXPECT_EQ(field(librarian, "username2").toString(), QStringLiteral("ömer"));
    // An edit fills silen with the label of the logged-in user and silinme with the day only, so
    // its time part is midnight, unlike the full time that kayittar gets.
    EXPECT_EQ(field(librarian, "silen").toString(), QStringLiteral("Zeynep Kaya(zeynep)"));
    EXPECT_EQ(field(librarian, "silinme").toString(), QStringLiteral("2026-03-10 00:00:00"));
    EXPECT_EQ(field(librarian, "bloke").toInt(), 1);
    EXPECT_EQ(field(librarian, "yetkiler").toString(), QStringLiteral("1010000100"));
    EXPECT_EQ(field(librarian, "sifre").toString(), oldSecret);

    // Only one password box filled: refused at the repeat or the comparison.
    u.kayityukle(librarian);
    // In edit mode two empty password boxes mean keep the old password, so the checks apply once
    // either is filled. With the first filled and the repeat empty, the missing repeat is
    // reported; the other way round, the two are found to differ.
    u.txtSifre->setText(QStringLiteral("yeni"));
    dialogs.expectMessage(MsgResult::Ok);
    u.kaydet();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Şifrenizi Tekrar Giriniz."));
    u.txtSifre->clear();
    u.txtSifre2->setText(QStringLiteral("yeni"));
    dialogs.expectMessage(MsgResult::Ok);
    u.kaydet();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Şifreleriniz birbiriyle uyuşmuyor. Lütfen Yeniden Giriniz"));
}

TEST_F(UserTest, ALibrarianChangesOnlyTheirOwnPassword)
{
    logInAs(librarian, false, QStringLiteral("Ömer Çelik(ömer)"));
    int finderOpened = 0;
    frmUser& u = open();
    u.openFinder = [&](bool) { ++finderOpened; };
    EXPECT_FALSE(u.barYeni->isVisible());
    EXPECT_FALSE(u.barSil->isVisible());
    u.handleKey(Qt::Key_F3);
    u.handleKey(Qt::Key_F9);
    // A key whose button is hidden has no effect, so F3 starts no new account and F9 does not
    // reach the finder.
    EXPECT_FALSE(u.newAccountMode);
    EXPECT_EQ(finderOpened, 0);

    u.handleKey(Qt::Key_F5); // loads their own account at once
    ASSERT_TRUE(u.editAccountMode);
    EXPECT_EQ(u.kno, librarian);
    EXPECT_FALSE(u.txtAdi->isEnabled());
    EXPECT_FALSE(u.txtUsername->isEnabled());
    EXPECT_TRUE(u.Frame2->isHidden());
    EXPECT_EQ(u.heightTwips(), frmUser::collapsedHeightTwips);
    // Granting oneself everything through the hidden list has no effect.
    u.handleKey(Qt::Key_F7);
    u.chkAdmin->setChecked(true);
    u.txtAdi->setText(QStringLiteral("Başka Ad"));
    u.txtSifre->setText(QStringLiteral("yeni şifre"));
    u.txtSifre2->setText(QStringLiteral("yeni şifre"));
    u.handleKey(Qt::Key_F10);
    EXPECT_TRUE(dialogs.messages().empty());
    // For a librarian's own account the save takes over the new password but not the name, the
    // administrator tick or the permissions, so these columns keep their values although the
    // widgets were changed.
    EXPECT_EQ(field(librarian, "yetkiler").toString(), QStringLiteral("0010000100"));
    EXPECT_EQ(field(librarian, "yonetici").toInt(), 0);
    EXPECT_EQ(field(librarian, "adi").toString(), QStringLiteral("Ömer Çelik"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("yeni şifre"), field(librarian, "sifre").toString()));

    // Someone else's account cannot be saved by a librarian, whatever the window holds.
    u.kno = admin;
    // Mode and account number are set by hand, which bypasses what F5 would load. The refusal must
    // therefore come from the save itself and not from a hidden button.
    u.editAccountMode = true;
    fill(u, QStringLiteral("Ele Geçirildi"), QStringLiteral("zeynep"), QStringLiteral("x"), QStringLiteral("x"));
    dialogs.expectMessage(MsgResult::Ok);
    u.kaydet();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    EXPECT_EQ(field(admin, "adi").toString(), QStringLiteral("Zeynep Kaya"));
}

TEST_F(UserTest, AnAdministratorOwnAccountKeepsItsRightsAndIsNeverBlocked)
{
    // Gives the administrator a rights text with some ticks, so that a save which cleared or
    // rewrote it would show.
    sql("update tbuser set yetkiler='1100000000' where id=?", {admin});
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    int finder = 0;
    frmUser& u = open();
    // Adds 10 for deleting and 1 for editing. Two key presses can reach 11 only with one call of
    // each kind.
    u.openFinder = [&](bool deleteMode) { finder += deleteMode ? 10 : 1; };
    u.handleKey(Qt::Key_F5);
    u.handleKey(Qt::Key_F9);
    EXPECT_EQ(finder, 11); // the finder opens for editing and for deleting
    u.kayityukle(admin);
    EXPECT_FALSE(u.chkAdmin->isEnabled());
    EXPECT_FALSE(u.chkBlok->isEnabled());
    EXPECT_TRUE(u.Frame2->isHidden());
    // F8 is the key that unticks the whole list; "1100000000" must still be in the table after the
    // save.
    u.handleKey(Qt::Key_F8);
    u.txtAdi->setText(QStringLiteral("Zeynep Kaya Demir"));
    u.handleKey(Qt::Key_F10);
    EXPECT_EQ(field(admin, "yetkiler").toString(), QStringLiteral("1100000000"));
    EXPECT_EQ(field(admin, "yonetici").toInt(), 1);
    EXPECT_EQ(field(admin, "bloke").toInt(), 0);
    EXPECT_EQ(field(admin, "adi").toString(), QStringLiteral("Zeynep Kaya Demir"));
}

TEST_F(UserTest, TheAdministratorBoxFoldsThePermissionFrame)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    // Three characters instead of ten: the load must tick rows 0 and 2 and leave the other eight
    // clear, whatever the list showed before.
    sql("update tbuser set yetkiler='101' where id=?", {librarian});
    frmUser& u = open();
    u.kayityukle(admin);
    EXPECT_EQ(u.heightTwips(), 4495);
    // A second administrator shows that the frame folds for that role and not just for the user's
    // own account.
    const qint64 other = addAccount(QStringLiteral("Başka Yönetici"), QStringLiteral("b"), QStringLiteral("b"), true);
    u.kayityukle(other);
    EXPECT_TRUE(u.Frame2->isHidden());
    u.kayityukle(librarian);
    EXPECT_FALSE(u.Frame2->isHidden());
    EXPECT_EQ(u.heightTwips(), 8715);
    EXPECT_EQ(rights(u), QStringLiteral("1010000000")); // a short text clears the missing slots
    // Saving without a change writes all ten characters, so "101" in the table is replaced by its
    // padded form.
    u.handleKey(Qt::Key_F10);
    EXPECT_EQ(field(librarian, "yetkiler").toString(), QStringLiteral("1010000000"));
}

TEST_F(UserTest, FThreeDuringAnEditStartsANewAccountFromTheLoadedValues)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    frmUser& u = open();
    u.kayityukle(librarian);
    u.handleKey(Qt::Key_F3);
    // The account number goes back to zero, so a save adds a row instead of overwriting the loaded
    // account.
    EXPECT_EQ(u.kno, 0);
    EXPECT_TRUE(u.newAccountMode);
    EXPECT_EQ(u.txtAdi->text(), QStringLiteral("Ömer Çelik"));
    u.txtUsername->setText(QStringLiteral("ömer2"));
    // Loading leaves the password boxes empty, and a new account must have a password, so this
    // save is refused although an edit would accept the same empty boxes.
    dialogs.expectMessage(MsgResult::Ok);
    u.handleKey(Qt::Key_F10);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Şifrenizi Giriniz."));
    u.handleKey(Qt::Key_F12);
    EXPECT_FALSE(u.newAccountMode);
    EXPECT_TRUE(u.txtAdi->text().isEmpty());
    u.handleKey(Qt::Key_F10); // idle: the save key does nothing
}

TEST_F(UserTest, EachOpeningStartsEmptyAndUnticked)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    frmUser& u = open();
    u.handleKey(Qt::Key_F3);
    fill(u, QStringLiteral("Eski Ad"), QStringLiteral("eski"), QStringLiteral("gizli"), QStringLiteral("gizli"));
    u.chkAdmin->setChecked(true);
    u.chkBlok->setChecked(true);
    // Closes the window with an unsaved account in it; its texts and ticks must be gone at the
    // next opening.
    u.handleKey(Qt::Key_Escape);
    ASSERT_FALSE(u.isVisible());

    open();
    for (QLineEdit* box : {u.txtAdi, u.txtUsername, u.txtSifre, u.txtSifre2}) EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(u.chkAdmin->isChecked());
    EXPECT_FALSE(u.Frame2->isHidden());
    u.handleKey(Qt::Key_F3);
    u.txtAdi->setText(QStringLiteral("Deniz Ak"));
    u.txtUsername->setText(QStringLiteral("deniz"));
    dialogs.expectMessage(MsgResult::Ok);
    u.handleKey(Qt::Key_F10);   // no password of an earlier opening to fall back on
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Şifrenizi Giriniz."));
    u.txtSifre->setText(QStringLiteral("d"));
    u.txtSifre2->setText(QStringLiteral("d"));
    u.handleKey(Qt::Key_F10);

    const qint64 id = scalar("select id from tbuser where username='deniz'").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(field(id, "adi").toString(), QStringLiteral("Deniz Ak"));
    EXPECT_EQ(field(id, "yonetici").toInt(), 0);
    EXPECT_EQ(field(id, "bloke").toInt(), 0);
    EXPECT_EQ(field(id, "yetkiler").toString(), QStringLiteral("0000000000"));
    EXPECT_TRUE(verifyPassword(QStringLiteral("d"), field(id, "sifre").toString()));
}

TEST_F(UserTest, AFailedSaveKeepsTheWindowAndWhatWasTyped)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    // The trigger makes SQLite reject each insert into tbuser, so the error arises in the
    // statement itself, after the window's own checks have passed.
    sql("create trigger no_insert before insert on tbuser begin select raise(abort, 'disk full'); end");
    frmUser& u = open();
    u.handleKey(Qt::Key_F3);
    fill(u, QStringLiteral("Deniz Ak"), QStringLiteral("deniz"), QStringLiteral("d"), QStringLiteral("d"));
    dialogs.expectMessage(MsgResult::Ok);
    u.handleKey(Qt::Key_F10);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:UserKaydet02")));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
    // The mode and the texts must survive the failure, so that the user can try again without
    // typing everything anew.
    EXPECT_TRUE(u.newAccountMode);
    EXPECT_EQ(u.txtUsername->text(), QStringLiteral("deniz"));
    EXPECT_EQ(u.txtSifre->text(), QStringLiteral("d"));
    EXPECT_TRUE(shell.quits.isEmpty());
}

TEST_F(UserTest, HelpAndTheWindowKeys)
{
    logInAs(admin, true, QStringLiteral("Zeynep Kaya(zeynep)"));
    frmUser& u = open();
    u.handleKey(Qt::Key_F1);
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_TRUE(shell.urls[0].endsWith(QStringLiteral("sayfa=frmUser")));
    // F7 and F8 act while their buttons can be pressed: not on the disabled list of browsing.
    const QString before = rights(u);
    u.handleKey(Qt::Key_F7);
    EXPECT_EQ(rights(u), before);
    // F3 enables the list, and from then on F7 ticks and F8 clears all ten rows.
    u.handleKey(Qt::Key_F3);
    u.handleKey(Qt::Key_F7);
    EXPECT_EQ(rights(u), QStringLiteral("1111111111"));
    u.handleKey(Qt::Key_F8);
    EXPECT_EQ(rights(u), QStringLiteral("0000000000"));
    u.handleKey(Qt::Key_Escape);
    EXPECT_FALSE(u.isVisible());
    EXPECT_TRUE(shell.quits.isEmpty());
}

} // namespace
