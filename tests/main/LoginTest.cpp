/*
 * Checks logging in from both ends: what the user sees after an attempt and what is left in the
 * session and the stored failure counter. SetUp creates one account for each situation, and each
 * test fills the form and calls cmdOK_Click(). The counter is kept together with a check copy, the
 * MD5 of its decimal text, and the two must agree. A success puts it back to 50, while a wrong
 * name or password takes one off. The last tests call the label and password-record functions
 * directly.
 */
#include <QLineEdit>
#include "main/frmLogin.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "StartupFixture.h"

using namespace vk;

namespace {

class LoginTest : public test::MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        // Position i in the permission text stands for slot i, so "0010000100" grants slots 2 and
        // 7. The id is kept to compare with currentUserId later.
        ayse = addAccount(QStringLiteral("Ayşe Yılmaz"), QStringLiteral("ayşe"), QStringLiteral("Şifre1ı"), false,
                          QStringLiteral("0010000100"));
        addAccount(QStringLiteral("Işık Öztürk"), QStringLiteral("IŞIK"), QStringLiteral("ğüşiöç"), false, QStringLiteral("1"));
        // The last two arguments mark an account as blocked or as deleted. Both accounts hold full
        // permission texts, so a refusal can't come from missing permissions.
        addAccount(QStringLiteral("Bloke Kişi"), QStringLiteral("bloke"), QStringLiteral("x"), false, QStringLiteral("1111111111"), true);
        addAccount(QStringLiteral("Eski Kişi"), QStringLiteral("eski"), QStringLiteral("x"), false, QStringLiteral("1111111111"), false, true);
        // Only five characters long and all zeros, which a later test uses to show how an
        // administrator's slots are derived.
        addAccount(QStringLiteral("Yönetici Bey"), QStringLiteral("yönetici"), QStringLiteral("İzmir 35"), true, QStringLiteral("00000"));
        addAccount(QStringLiteral("Bloke Yönetici"), QStringLiteral("byon"), QStringLiteral("y"), true, QStringLiteral("1111111111"), true);
    }
    qint64 ayse = 0;
};

const QString kWrong = QStringLiteral("Hatalı Giriş. Lütfen Tekrar Deneyiniz");
const QString kBlocked = QStringLiteral("Oturum açma izniniz kaldırılmış.\r\nLütfen program yöneticinizle görüşünüz");
const QString kUsedUp = QStringLiteral("Arka arkaya yanlış şifre girme hakkınızı kullandınız.\r\n"
                                       "Kullanıcı olarak oturum açamazsınız. Oturum açmak için yönetici yetkisine sahip olmalısınız");

// Runs each case from a fresh form and session and checks the message, the session, the typed
// texts and the counter together.
TEST_F(LoginTest, EachAttemptGivesItsMessageAndLeavesTheCounterRight)
{
    struct Case {
        const char* what;
        QString name, password;
        int counterBefore;   // -1: the check copy was changed by hand
        QString message;     // empty: the login succeeds
        QString title;
        int counterAfter;
        QString login;       // the account logged in
    } cases[] = {
        {"wrong password", QStringLiteral("ayşe"), QStringLiteral("yanlış"), 50, kWrong, QStringLiteral("Giriş Hatası"), 49, {}},
        {"unknown name", QStringLiteral("kimse"), QStringLiteral("x"), 50, kWrong, QStringLiteral("Giriş Hatası"), 49, {}},
        {"deleted account", QStringLiteral("eski"), QStringLiteral("x"), 20, kWrong, QStringLiteral("Giriş Hatası"), 19, {}},
        {"name of blanks only", QStringLiteral("   "), QStringLiteral("x"), 50, kWrong, QStringLiteral("Giriş Hatası"), 49, {}},
        {"blocked account", QStringLiteral("bloke"), QStringLiteral("x"), 50, kBlocked, QStringLiteral("Hata"), 50, {}},
        {"Turkish upper case and blanks around the name", QStringLiteral("  AYŞE "), QStringLiteral("Şifre1ı"), 50, {}, {}, 50,
         QStringLiteral("ayşe")},
        {"dotless and dotted i pair as in Turkish", QStringLiteral("ışık"), QStringLiteral("ğüşiöç"), 50, {}, {}, 50,
         QStringLiteral("IŞIK")},
        {"i without its Turkish pair is another name", QStringLiteral("isik"), QStringLiteral("ğüşiöç"), 50, kWrong,
         QStringLiteral("Giriş Hatası"), 49, {}},
        {"password letter case counts", QStringLiteral("ayşe"), QStringLiteral("şifre1ı"), 50, kWrong, QStringLiteral("Giriş Hatası"), 49, {}},
        // The account window stores a password without its outer blanks: the login trims it so too.
        {"password typed with blanks around it", QStringLiteral("ayşe"), QStringLiteral(" Şifre1ı  "), 50, {}, {}, 50,
         QStringLiteral("ayşe")},
        {"a blank inside the password counts", QStringLiteral("yönetici"), QStringLiteral("İzmir35"), 50, kWrong,
         QStringLiteral("Giriş Hatası"), 49, {}},
        {"last try used up", QStringLiteral("ayşe"), QStringLiteral("yanlış"), 1, kWrong, QStringLiteral("Giriş Hatası"), 0, {}},
        {"used up stays at zero", QStringLiteral("ayşe"), QStringLiteral("yanlış"), 0, kWrong, QStringLiteral("Giriş Hatası"), 0, {}},
        {"last try, right password", QStringLiteral("ayşe"), QStringLiteral("Şifre1ı"), 1, {}, {}, 50, QStringLiteral("ayşe")},
        {"used up: librarian refused", QStringLiteral("ayşe"), QStringLiteral("Şifre1ı"), 0, kUsedUp, appTitle(), 0, {}},
        {"used up: administrator admitted", QStringLiteral("YÖNETİCİ"), QStringLiteral("İzmir 35"), 0, {}, {}, 50,
         QStringLiteral("yönetici")},
        {"used up: blocked administrator", QStringLiteral("byon"), QStringLiteral("y"), 0, kBlocked, QStringLiteral("Hata"), 0, {}},
        {"tampered copy: librarian refused", QStringLiteral("ayşe"), QStringLiteral("Şifre1ı"), -1, kUsedUp, appTitle(), 0, {}},
        {"tampered copy: administrator admitted", QStringLiteral("yönetici"), QStringLiteral("İzmir 35"), -1, {}, {}, 50,
         QStringLiteral("yönetici")},
        {"empty name", QString(), QStringLiteral("x"), 30, QStringLiteral("Lütfen kullanıcı adınızı giriniz."), appTitle(), 30, {}},
        {"empty password", QStringLiteral("ayşe"), QString(), 30, QStringLiteral("Lütfen şifrenizi giriniz."), appTitle(), 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Forms, session and dialogs are global, so leftovers from the case before would otherwise
        // satisfy or spoil the checks below.
        Forms::reset();
        resetSession();
        dialogs.clear();
        if (c.counterBefore < 0) {
            setCounter(50);
            // Writes a copy that belongs to 49 while the counter says 50. Such a mismatch counts
            // as zero tries left, so raising the counter by hand gains nothing.
            regWriteString(RegRoot::CurrentUser, QStringLiteral("Software\\Register"), loginFailureCopyName(), md5Hex(QStringLiteral("49")));
        } else {
            setCounter(c.counterBefore);
        }
        frmLogin& l = form<frmLogin>();
        // Set to true so that the change to false on success can be seen; after a refusal it must
        // still be true.
        l.formkapat = true;
        l.rumuzu->setText(c.name);
        l.sifre->setText(c.password);
        // The reply is queued before the click, because the message appears while cmdOK_Click()
        // runs. Successful cases queue nothing, and the check below confirms that no message came.
        if (!c.message.isEmpty()) dialogs.expectMessage(MsgResult::Ok);
        l.cmdOK_Click();

        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().empty());
            EXPECT_FALSE(l.formkapat);
            EXPECT_EQ(currentUserLogin, c.login);
        } else {
            // Stops the test if the count is wrong, since the lines below index the first message.
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0].text, c.message);
            EXPECT_EQ(dialogs.messages()[0].title, c.title);
            EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Exclamation);
            EXPECT_TRUE(l.formkapat);
            EXPECT_EQ(currentUserId, 0);
            EXPECT_EQ(l.rumuzu->text(), c.name); // both texts stay as typed
            EXPECT_EQ(l.sifre->text(), c.password);
        }
        EXPECT_EQ(counter(), c.counterAfter);
        // Holds in each case, including the tampered one, where counter and copy must agree again
        // at 0 or 50 after the attempt.
        EXPECT_EQ(regReadString(RegRoot::CurrentUser, QStringLiteral("Software\\Register"), loginFailureCopyName()),
                  md5Hex(QString::number(c.counterAfter)));
    }
}

// No setCounter() call comes first, so no counter has been stored. The missing value is treated as
// used up, and even the right password is refused for this librarian, leaving a stored 0.
TEST_F(LoginTest, FirstAttemptOnANewProfileUsesUpTheCounter)
{
    frmLogin& l = form<frmLogin>();
    l.rumuzu->setText(QStringLiteral("ayşe"));
    l.sifre->setText(QStringLiteral("Şifre1ı"));
    dialogs.expectMessage(MsgResult::Ok);
    l.cmdOK_Click();
    EXPECT_EQ(dialogs.lastMessage().text, kUsedUp);
    EXPECT_EQ(counter(), 0);
}

TEST_F(LoginTest, SuccessFillsTheLoggedInUser)
{
    setCounter(50);
    frmLogin& l = form<frmLogin>();
    l.formkapat = true;
    l.rumuzu->setText(QStringLiteral("ayşe"));
    l.sifre->setText(QStringLiteral("Şifre1ı"));
    l.cmdOK_Click();
    EXPECT_EQ(currentUserId, ayse);
    EXPECT_EQ(currentUserFullName, QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(currentUserLabel, QStringLiteral("Ayşe Yılmaz(ayşe)"));
    EXPECT_FALSE(isAdmin);
    // The text has ten characters and the array eleven entries; slot 10, which the text doesn't
    // reach, stays false.
    const std::array<bool, 11> expected{false, false, true, false, false, false, false, true, false, false, false};
    EXPECT_EQ(permissions, expected);
    EXPECT_TRUE(hasPermission(2));
    EXPECT_FALSE(hasPermission(0));
    // The same check serves a later request for the logged-in user's password.
    EXPECT_TRUE(verifyCurrentUserPassword(QStringLiteral("Şifre1ı")));
    EXPECT_TRUE(verifyCurrentUserPassword(QStringLiteral(" Şifre1ı ")));
    // Outer blanks are trimmed, but one inside makes it a different password.
    EXPECT_FALSE(verifyCurrentUserPassword(QStringLiteral("Şifre 1ı")));
}

TEST_F(LoginTest, AdministratorHoldsOnlyTheSlotsItsTextReaches)
{
    setCounter(50);
    frmLogin& l = form<frmLogin>();
    l.rumuzu->setText(QStringLiteral("yönetici"));
    l.sifre->setText(QStringLiteral("İzmir 35"));
    l.cmdOK_Click();
    ASSERT_TRUE(isAdmin);
    // For an administrator the length of the text decides, not its digits: "00000" reaches slots 0
    // to 4, which are all held despite the zeros, and slots 5 to 10 are not.
    for (int slot = 0; slot < 11; ++slot) EXPECT_EQ(permissions[size_t(slot)], slot < 5) << slot;
}

TEST_F(LoginTest, ThePasswordShowsAStarForEachCharacter)
{
    frmLogin& l = form<frmLogin>();
    l.show();
    l.sifre->setText(QStringLiteral("Şifre1ı"));
    // Seven characters give seven stars. Ş and ı count once each, although they take two bytes in
    // UTF-8.
    EXPECT_EQ(l.sifre->displayText(), QStringLiteral("*******"));
}

TEST_F(LoginTest, LabelCutsTheNameToLeaveRoomForTheLogin)
{
    const QString name40 = QStringLiteral("Abdurrahmangazi Şerefeddin Çakıroğluuuuu");
    ASSERT_EQ(name40.size(), 40);
    const QString label = userLabel(name40, QStringLiteral("abdurrahmanşe15"));
    // The label holds at most 30 characters and the login is never shortened here: 15 for the
    // login and 2 for the brackets leave 13 for the name, "Abdurrahmanga".
    EXPECT_EQ(label, QStringLiteral("Abdurrahmanga(abdurrahmanşe15)"));
    EXPECT_EQ(label.size(), 30);
    // A short name stays whole, and the login loses its outer blanks.
    EXPECT_EQ(userLabel(QStringLiteral("Ali"), QStringLiteral(" ali ")), QStringLiteral("Ali(ali)"));
}

TEST_F(LoginTest, PasswordRecordsAreSaltedAndCheckedWhole)
{
    // The second argument is the number of rounds, and 1000 costs far less than the default of
    // 120000 that the prefix check below expects.
    const QString a = hashPassword(QStringLiteral("kitap"), 1000);
    const QString b = hashPassword(QStringLiteral("kitap"), 1000);
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(verifyPassword(QStringLiteral("kitap"), a));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Kitap"), a));
    EXPECT_TRUE(hashPassword(QStringLiteral("x")).startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
    EXPECT_FALSE(verifyPassword(QStringLiteral("kitap"), md5Hex(QStringLiteral("kitap")))); // a bare digest is no record
    // An empty record matches nothing, not even an empty password.
    EXPECT_FALSE(verifyPassword(QString(), QString()));
    // An unknown login name is checked against the decoy at the full cost of a real record.
    EXPECT_TRUE(decoyPasswordRecord().startsWith(QStringLiteral("pbkdf2-sha256$120000$")));
    EXPECT_FALSE(verifyPassword(QString(), decoyPasswordRecord()));
    QString broken = a;
    // Cutting four characters off the end must make the right password fail, so a match on only
    // the remaining part isn't accepted.
    broken.chop(4);
    EXPECT_FALSE(verifyPassword(QStringLiteral("kitap"), broken));
}

} // namespace
