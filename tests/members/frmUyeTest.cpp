/*
 * The member window is driven here the way a librarian uses it: typing, keys, toolbar clicks, the
 * record finder, photos and opening from other windows. Each test brings it into browsing, new or
 * edit mode, acts, and then compares both the screen and the stored row, because a refused save
 * must leave the two alone. The window object lives on between openings, so state left over from
 * an earlier entry is itself a subject of several tests. Dialogs, the finder, the camera and the
 * file chooser are replaced by queued answers or callbacks, which must be in place before the
 * action that triggers them.
 */
#include <QTest>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include "support/Watchdog.h"
#include <unistd.h>
#include "support/PrintedPdf.h"
#include "main/frmAra.h"
#include "members/MembersWindows.h"
#include "members/PhotoStore.h"
#include "platform/Paths.h"
#include "platform/Clock.h"
#include <QFileInfo>
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/PrintPreview.h"
#include "shared/Stores.h"
#include "MembersFixture.h"
#include "support/PictureFiles.h"

namespace vk::test {
namespace {

using Mode = frmUye::Mode;

// The stored number for what the librarian typed, with the reader option on or off,
// as the window's save stores it.
TEST_F(MembersTest, SaveStoresTheMemberNumberInItsStoredForm)
{
    struct Case { const char* typed; bool reader; const char* stored; };
    // With the reader option on, 12 or 13 digits are taken as a scanned code: the last digit is a
    // check digit and is dropped along with the leading zeros, so 0000000000178 gives 17. Shorter
    // input loses just its zeros, as 0017 does, and 1234567890 stays whole. With the option off,
    // 007 is kept as typed and blanks around the text are removed.
    const Case cases[] = {
        {"1", true, "1"},           {"0017", true, "17"},        {"0000000000178", true, "17"},
        {"000000000178", true, "17"}, {"1234567890", true, "1234567890"}, {"0012345678905", true, "1234567890"},
        {"0", true, "0"}, {"0000000000017", true, "1"},
        {"007", true, "7"},         {"007", false, "007"},       {" ab12 ", false, "ab12"},
    };
    load();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sql("update uye set silindi=true"); // each case starts with its number free
        w().chkBarkodUye->setChecked(c.reader);
        w().bar_ButtonClick(QStringLiteral("yeni"));
        type(QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("5-A"), QString::fromLatin1(c.typed));
        ASSERT_TRUE(w().kaydet());
        EXPECT_EQ(row(lastMember(), "numara"), QString::fromLatin1(c.stored));
        ++n;
    }
    // Counts deleted rows as well, so it equals n only if each case inserted one new row and none
    // wrote over an earlier member.
    EXPECT_EQ(scalar("select count(*) from uye").toInt(), n);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(MembersTest, ReaderOptionShowsAndConvertsTheNumber)
{
    const qint64 id = addMember(QStringLiteral("1"));
    // Set before the member is loaded, since loading decides in which form the number is shown.
    liveSettings().chkBarkodUye = true;
    edit(id);
    // Member 1 padded to twelve digits plus the EAN-13 check digit: the 1 stands in a place of
    // weight 3, and 3 needs 7 to reach 10.
    EXPECT_EQ(w().txtNumara->text(), QStringLiteral("0000000000017"));
    w().chkBarkodUye->setChecked(false);
    EXPECT_EQ(w().txtNumara->text(), QStringLiteral("1"));
    w().chkBarkodUye->setChecked(true);
    EXPECT_EQ(w().txtNumara->text(), QStringLiteral("0000000000017"));
    // The box takes more than any number under either option: a longer one is refused by
    // name at the save, never cut by the box.
    EXPECT_GT(w().txtNumara->maxLength(), 13);
    // An unchanged member saves again under its own number.
    ASSERT_TRUE(w().kaydet());
    // The duplicate check has to leave out the member's own row, and the shown code has to shrink
    // back to 1 on its way to the table.
    EXPECT_EQ(row(id, "numara"), QStringLiteral("1"));
}

// A member opened and saved with nothing touched keeps its row, whatever form its
// number was stored in and whichever way the reader option stands; an edited number
// follows the rule of the option.
TEST_F(MembersTest, AnUntouchedNumberIsSavedAsStoredUnderEitherOption)
{
    struct Case { const char* stored; const char* shownWithReader; };
    // A number is shown as a code only if the code leads back to it. 123 becomes 0000000001236,
    // while 000123 and 0123456789 would lose their leading zeros and ki2 and 12-A hold other
    // characters, so these are shown as stored.
    const Case cases[] = {
        {"ki2", "ki2"},           {"12-A", "12-A"},           {"000123", "000123"},
        {"0", "0000000000000"},   {"1234567890", "0012345678905"}, {"0123456789", "0123456789"},
        {"123", "0000000001236"},
    };
    // Joined into one text with separators, so that a single comparison covers the row and a value
    // slipping from one column into the next is noticed.
    const QString columns = QStringLiteral("numara||'/'||numara2||'/'||ad||'/'||soyadi||'/'||sinif||'/'||aktif");
    for (const Case& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        for (const bool reader : {false, true}) {
            for (const bool fromList : {false, true}) { // opened for one member, or through the finder
                SCOPED_TRACE(std::string(c.stored) + (reader ? " reader" : " plain") + (fromList ? " list" : " finder"));
                sql("update uye set silindi=true");
                const qint64 id = addMember(stored);
                // A save copies the previous number into numara2. Making the two equal beforehand
                // means that an untouched save has nothing to change in the compared columns.
                sql("update uye set numara2=numara where id=?", {id});
                const QString before = row(id, columns.toLatin1().constData());
                liveSettings().chkBarkodUye = reader;
                w().kayitDuzenle = fromList;
                w().kno = id;
                // With kayitDuzenle set, Form_Load fetches member kno by itself; without it the
                // load stops at browsing and kayityukle must be called, as after a choice in the
                // finder.
                w().Form_Load();
                if (!fromList) w().kayityukle();
                EXPECT_EQ(w().txtNumara->text(), reader ? QString::fromLatin1(c.shownWithReader) : stored);
                // Sent as a key event to the name box, so the test also covers the way from a
                // focused field to the window's save key.
                QTest::keyClick(w().txtAdi, Qt::Key_F10);
                EXPECT_EQ(w().mode(), Mode::Browsing);
                EXPECT_EQ(row(id, columns.toLatin1().constData()), before);
                EXPECT_TRUE(dialogs.messages().empty());
            }
        }
    }
    // Ticking the option on an untouched number keeps it as stored; an edited number follows the rule.
    sql("update uye set silindi=true");
    const qint64 id = addMember(QStringLiteral("000123"));
    liveSettings().chkBarkodUye = false;
    w().kayitDuzenle = false;
    w().Form_Load();
    edit(id);
    w().chkBarkodUye->setChecked(true);
    // Ticking converts what can be converted, and this number cannot be without losing its zeros.
    EXPECT_EQ(w().txtNumara->text(), QStringLiteral("000123"));
    w().txtNumara->setText(QStringLiteral("00042"));
    QTest::keyClick(w().txtAdi, Qt::Key_F10);
    // The edited text follows the reader rule: five digits are too few for a code, so 00042 just
    // loses its zeros.
    EXPECT_EQ(row(id, "numara"), QStringLiteral("42"));
    // The previous number is kept exactly as it was stored, zeros included.
    EXPECT_EQ(row(id, "numara2"), QStringLiteral("000123"));
}

TEST_F(MembersTest, RefusedSavesKeepTheWindowAndWhatWasTyped)
{
    // Two members are needed: 55 is the number the last case collides with, and the other member
    // is the one being edited in every round.
    addMember(QStringLiteral("55"));
    const qint64 other = addMember(QStringLiteral("66"), QStringLiteral("Ece"));
    struct Case { const char* name; QString ad, soyadi, sinif, numara; int cins; QString message; std::nullptr_t unused; };
    // Each case spoils one field and keeps the others valid, so the message names the check that
    // fired. Hazırlık-12A has 12 characters against a limit of 10, and a gender index of -1 means
    // nothing chosen.
    const Case cases[] = {
        {"empty name", QString(), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("70"), 0,
         QStringLiteral("Lütfen Üyenin Adını Giriniz."), nullptr},
        {"name of blanks", QStringLiteral("   "), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("70"), 0,
         QStringLiteral("Lütfen Üyenin Adını Giriniz."), nullptr},
        {"surname of blanks", QStringLiteral("Can"), QStringLiteral("  "), QStringLiteral("5-A"), QStringLiteral("70"), 0,
         QStringLiteral("Lütfen Üyenin Soyadını Giriniz."), nullptr},
        {"no class", QStringLiteral("Can"), QStringLiteral("Er"), QString(), QStringLiteral("70"), 0,
         QStringLiteral("Lütfen Üyenin Sınıfını Giriniz."), nullptr},
        {"over-long class", QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("Hazırlık-12A"),
         QStringLiteral("70"), 0, QStringLiteral("Üyenin Sınıfı bilgisi en fazla 10 karakter olabilir."), nullptr},
        {"no number", QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QString(), 0,
         QStringLiteral("Lütfen Üyenin Numarasını Giriniz."), nullptr},
        {"no gender", QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("70"), -1,
         QStringLiteral("Lütfen Üyenin Cinsiyetini Seçiniz."), nullptr},
        {"duplicate number", QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("55"), 0,
         QStringLiteral("Girmiş olduğunuz Üye numarası bir başka Üyeye aittir. Lütfen bilgilerinizi kontrol ediniz."),
         nullptr},
    };
    // Runs parallel to the cases by index, so a case added or moved there needs the same change
    // here. The null entry for the duplicate number means that no focus is expected.
    const std::vector<QWidget*> focus = {w().txtAdi, w().txtAdi, w().txtSoyadi, w().cmbSinif, w().cmbSinif,
                                         w().txtNumara, w().cmbCins, nullptr};
    // Opened for one member, as the member lists and the loan desk open it.
    w().kayitDuzenle = true;
    w().kno = other;
    w().Form_Load();
    // The window must really be shown: the rounds below check that a refusal leaves it open, and a
    // hidden window would fail that check at once.
    w().show();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Fields without a check of their own are filled too, to catch a refusal that reloads the
        // member and wipes them.
        w().txtTelefon->setText(QStringLiteral("555 12 12"));
        w().txtAdres->setPlainText(QStringLiteral("Okul Sk. 3"));
        type(c.ad, c.soyadi, c.sinif, c.numara, c.cins);
        w().txtTelefon->setFocus(); // somewhere else than the failing field
        dialogs.expectMessage(MsgResult::Ok);
        w().bar_ButtonClick(QStringLiteral("kaydet"));
        EXPECT_EQ(dialogs.lastMessage().text, c.message);
        EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Velmora Kütüphane Kelbrin"));
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_TRUE(w().isVisible());
        // kayitDuzenle must survive the refusal. It marks the opening for one member, which makes
        // the final corrected save close the window.
        EXPECT_TRUE(w().kayitDuzenle);
        EXPECT_EQ(w().mode(), Mode::Edit);
        EXPECT_EQ(w().txtAdi->text(), c.ad);
        EXPECT_EQ(w().cmbSinif->currentText(), c.sinif);
        EXPECT_EQ(w().txtNumara->text(), c.numara);
        EXPECT_EQ(w().txtTelefon->text(), QStringLiteral("555 12 12"));
        EXPECT_EQ(w().txtAdres->toPlainText(), QStringLiteral("Okul Sk. 3"));
        if (focus[i]) { EXPECT_EQ(w().focusWidget(), focus[i]); }
    }
    // Eight refused saves later the row still holds its first name and number, so none of them was
    // written in part.
    EXPECT_EQ(row(other, "ad || numara"), QStringLiteral("Ece66"));
    // Corrected, the same opening saves and closes.
    type(QStringLiteral("Ece"), QStringLiteral("Er"), QStringLiteral("5-B"), QStringLiteral("67"));
    w().bar_ButtonClick(QStringLiteral("kaydet"));
    EXPECT_FALSE(w().isVisible());
    EXPECT_FALSE(w().kayitDuzenle);
    EXPECT_EQ(row(other, "sinif || numara"), QStringLiteral("5-B67"));
}

TEST_F(MembersTest, ReaderOptionRefusesLettersAndShowsTheStoredFormBeforeTheDuplicateCheck)
{
    addMember(QStringLiteral("17"));
    startNew();
    w().chkBarkodUye->setChecked(true);
    // The text holds a letter, so it cannot be read as a code; with the option off the same text
    // would be an ordinary number.
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("12A"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum  seçenği işaretli iken\r\n"
                             "Üye Numarası sayısal olmayan karakterler içeremez."));
    // The code for member 17: without its check digit 8 and the zeros it is 17, which is taken. A
    // duplicate check on the raw text would find nothing and let a second 17 in.
    w().txtNumara->setText(QStringLiteral("0000000000178"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    EXPECT_EQ(w().txtNumara->text(), QStringLiteral("17"));
    // Still the one member from the start, so neither refusal inserted a row.
    EXPECT_EQ(scalar("select count(*) from uye").toInt(), 1);
    dialogs.clear();
}

TEST_F(MembersTest, NumbersDifferingInLetterCaseAreOneNumberAndADeletedMembersNumberIsFree)
{
    addMember(QStringLiteral("ab12"));
    // Marked deleted by the last argument; its number must no longer block a new member.
    addMember(QStringLiteral("x9"), QStringLiteral("Eski"), 0, true);
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("AB12"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    w().txtNumara->setText(QStringLiteral("X9"));
    EXPECT_TRUE(w().kaydet());
    // Letter case is ignored for the comparison alone. The number is stored as typed.
    EXPECT_EQ(row(lastMember(), "numara"), QStringLiteral("X9"));
    dialogs.clear();
}

TEST_F(MembersTest, EditTrailAfterInsertTwoEditsAndADelete)
{
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("10"));
    ASSERT_TRUE(w().kaydet());
    const qint64 id = lastMember();
    // ifnull turns a missing value into a dash. In SQL, joining text with NULL gives NULL, so one
    // empty column would otherwise blank the whole line.
    const char* trail = "numara2 || '|' || ad2 || '|' || soyadi2 || '|' || ifnull(silen,'-') || '|' || "
                        "ifnull(silinme,'-') || '|' || olusturan || '|' || kayittar || '|' || silindi";
    // After an insert the columns ending in 2 hold the values just entered, and silen and silinme
    // are still empty.
    EXPECT_EQ(row(id, trail), QStringLiteral("10|Can|Er|-|-|Ayşe Kaya (ayse)|2026-03-10 00:00:00|0"));

    // User and date change before each step, so the trail shows which step wrote which column.
    currentUserLabel = QStringLiteral("Mert Ak (mert)");
    Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
    edit(id);
    w().txtSoyadi->setText(QStringLiteral("Eren"));
    ASSERT_TRUE(w().kaydet());
    // The surname kept is Er, the one before this edit. The editor's name goes into silen as well
    // as olusturan, although nothing was deleted.
    EXPECT_EQ(row(id, trail),
              QStringLiteral("10|Can|Er|Mert Ak (mert)|2026-03-11 00:00:00|Mert Ak (mert)|2026-03-11 00:00:00|0"));

    currentUserLabel = QStringLiteral("Su Ay (su)");
    Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    edit(id);
    w().txtAdi->setText(QStringLiteral("Cem"));
    w().txtNumara->setText(QStringLiteral("11"));
    ASSERT_TRUE(w().kaydet());
    EXPECT_EQ(row(id, "numara || ad || soyadi"), QStringLiteral("11CemEren"));
    // The trail reaches back one step, not to the beginning: the kept surname is now Eren, while
    // number and first name are those from before this edit.
    EXPECT_EQ(row(id, trail), QStringLiteral("10|Can|Eren|Su Ay (su)|2026-03-12 00:00:00|Su Ay (su)|2026-03-12 00:00:00|0"));

    // The delete goes through the record finder in delete mode.
    currentUserLabel = QStringLiteral("Deniz Su (deniz)");
    Clock::setFixed(QDateTime(QDate(2026, 3, 13), QTime(9, 0)));
    bool deleteMode = false;
    frmAra::setModalRunner([&](frmAra& f) {
        // isVisibleTo asks whether a button would show if the finder were shown. Plain isVisible
        // would be false for both, because the runner is called without the window on screen.
        deleteMode = !f.btnTamam->isVisibleTo(&f) && f.btnSil->isVisibleTo(&f);
        f.btnSil_Click();
    });
    dialogs.expectMessage(MsgResult::Yes);
    w().bar_ButtonClick(QStringLiteral("sil"));
    // The runner holds a reference to the local deleteMode and outlives this test unless it is
    // taken out here.
    frmAra::setModalRunner(nullptr);
    EXPECT_TRUE(deleteMode);
    // A delete touches silen, silinme and silindi. olusturan and kayittar still name the last
    // edit, and the kept values stay as they were.
    EXPECT_EQ(row(id, trail),
              QStringLiteral("10|Can|Eren|Deniz Su (deniz)|2026-03-13 00:00:00|Su Ay (su)|2026-03-12 00:00:00|1"));
}

TEST_F(MembersTest, FinderHandBackLoadsTheMemberForEditing)
{
    const qint64 p = addProfile(QStringLiteral("Öğretmen"), 30, 0, 5);
    // Written by hand so that each column gets a value that can be recognised on screen: an end
    // date, active and blocked set, VIP not set, and the member's own profile.
    const qint64 id = insert("insert into uye (numara, ad, soyadi, sinif, bitis, suresiz, vip, aktif, bloke, bayan, "
                             "profilId, telefon, eposta, adres) values ('42', 'Ela', 'Tan', '7-C', "
                             "'2027-06-30 00:00:00', 0, 0, 1, 1, 1, ?, '0212', 'e@x.tr', 'Ev')",
                             {p});
    load();
    // Plays the user in the finder: search for the number, then accept. Accepting must hand the id
    // back in kno and load the member.
    frmAra::setModalRunner([](frmAra& f) {
        f.txtAra->setText(QStringLiteral("42"));
        f.btnTamam_Click();
    });
    w().bar_ButtonClick(QStringLiteral("duzelt"));
    frmAra::setModalRunner(nullptr);
    EXPECT_EQ(w().kno, id);
    EXPECT_EQ(w().mode(), Mode::Edit);
    EXPECT_EQ(w().txtAdi->text() + w().txtSoyadi->text() + w().cmbSinif->currentText(), QStringLiteral("ElaTan7-C"));
    EXPECT_EQ(w().cmbDtBitis->date(), QDate(2027, 6, 30));
    EXPECT_TRUE(w().chkDurum->isChecked() && w().chkBloke->isChecked() && !w().chkVIP->isChecked());
    EXPECT_EQ(w().chkDurum->text(), frmUye::durumOnCaption());
    EXPECT_EQ(w().cmbCins->currentText(), QStringLiteral("Bayan"));
    EXPECT_EQ(w().cmbYetkiGrb->currentText(), QStringLiteral("Öğretmen"));
    EXPECT_EQ(w().txtEposta->text() + w().txtAdres->toPlainText(), QStringLiteral("e@x.trEv"));
    // A deleted profile loads as the general settings and saves as 0.
    sql("update uyeprofil set silindi=true");
    // The SQL above goes past the window, so its list has to be refilled before the member is
    // loaded again.
    w().combodoldur();
    edit(id);
    EXPECT_EQ(w().cmbYetkiGrb->currentIndex(), 0);
    EXPECT_EQ(w().cmbYetkiGrb->currentText(), QStringLiteral("Genel Ayarları Kullan"));
    ASSERT_TRUE(w().kaydet());
    // Up to this save the row still named the deleted profile; loading alone corrects the screen,
    // not the table.
    EXPECT_EQ(row(id, "profilId"), QStringLiteral("0"));
}

TEST_F(MembersTest, KeysActOnlyInTheirMode)
{
    load();
    EXPECT_EQ(w().mode(), Mode::Browsing);
    // The absence of a queued answer matters: a save attempted here would meet the empty name
    // field and ask for one.
    w().Form_KeyDown(Qt::Key_F10, Qt::NoModifier); // nothing to save while browsing
    w().Form_KeyDown(Qt::Key_B, Qt::ControlModifier);
    EXPECT_FALSE(w().chkBloke->isChecked());
    w().Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(w().mode(), Mode::New);
    // These keys start or look up a record while browsing. During an entry they must do nothing,
    // or a stray key would throw away what was typed.
    for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F9}) w().Form_KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(w().mode(), Mode::New);
    w().Form_KeyDown(Qt::Key_B, Qt::ControlModifier);
    w().Form_KeyDown(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(w().chkBloke->isChecked());
    EXPECT_TRUE(w().chkVIP->isChecked());
    EXPECT_FALSE(w().cmbYetkiGrb->isEnabled()); // VIP members take the VIP settings
    w().Form_KeyDown(Qt::Key_F6, Qt::NoModifier);
    // F6 and F11 are a pair, one taking the active tick away and the other setting it, unlike the
    // toggling Ctrl and Alt keys.
    EXPECT_FALSE(w().chkDurum->isChecked());
    EXPECT_EQ(w().chkDurum->text(), frmUye::durumOffCaption());
    w().Form_KeyDown(Qt::Key_F11, Qt::NoModifier);
    EXPECT_TRUE(w().chkDurum->isChecked());
    // Alt+K toggles "&Kaydet ve Yeni kayıt aç" both ways and remembers it.
    w().Form_KeyDown(Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(w().chkHizli[0]->isChecked());
    // Written the moment the box changes, without a save. The caption itself, ampersand included,
    // is the key in the settings file, so rewording a caption loses the remembered tick.
    EXPECT_EQ(readIni(QStringLiteral("UyeHızlıGiris"), QStringLiteral("&Kaydet ve Yeni kayıt aç"), Paths::settingsIni()),
              QStringLiteral("1"));
    w().Form_KeyDown(Qt::Key_K, Qt::AltModifier);
    EXPECT_FALSE(w().chkHizli[0]->isChecked());
    // Leaving the entry must also clear its ticks, or the next member would start out blocked.
    w().Form_KeyDown(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(w().mode(), Mode::Browsing);
    EXPECT_FALSE(w().chkBloke->isChecked());
}

TEST_F(MembersTest, QuickEntryOptionsCarryOverAndComeBack)
{
    writeIni(QStringLiteral("UyeHızlıGiris"), frmUye::hizliCaptions()[5], QStringLiteral("0"), Paths::settingsIni());
    // Ticks must be in the file before the window loads, because that is when the boxes are read.
    for (int i : {0, 1, 2, 7, 8})
        writeIni(QStringLiteral("UyeHızlıGiris"), frmUye::hizliCaptions()[size_t(i)], QStringLiteral("1"),
                 Paths::settingsIni());
    startNew();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w().chkHizli[size_t(i)]->isChecked(), i == 0 || i == 1 || i == 2 || i == 7 || i == 8) << i;
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("9-B"), QStringLiteral("1"), 1);
    w().cmbDtBitis->setDate(QDate(2026, 6, 19));
    // Block and status are set by hand against their usual state, to show below that they do not
    // follow into the next entry.
    w().chkBloke->setChecked(true);
    w().chkDurum->setChecked(false);
    ASSERT_TRUE(w().kaydet());
    const qint64 first = lastMember();
    // Read in column order: marked, not active, blocked, female.
    EXPECT_EQ(row(first, "isaretli || aktif || bloke || bayan"), QStringLiteral("1011"));
    // Straight into new mode with the class, end date and gender kept; block and status not.
    EXPECT_EQ(w().mode(), Mode::New);
    EXPECT_EQ(w().cmbSinif->currentText(), QStringLiteral("9-B"));
    EXPECT_EQ(w().cmbDtBitis->date(), QDate(2026, 6, 19));
    EXPECT_EQ(w().cmbCins->currentText(), QStringLiteral("Bayan"));
    EXPECT_FALSE(w().chkBloke->isChecked());
    EXPECT_FALSE(w().chkDurum->isChecked());
    EXPECT_TRUE(w().txtAdi->text().isEmpty());
    // Every box comes back as it was left.
    w().toolIsaret_ButtonClick(QStringLiteral("kaldir"));
    w().chkHizli[8]->setChecked(true);
    w().done(0);
    // After the reset the window is loaded anew, so the ticks can come back from the settings file
    // but not from the old object.
    Forms::reset();
    load();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(w().chkHizli[size_t(i)]->isChecked(), i == 8) << i;
}

// "Daima" is every new member, the first after the window opens as well, whether the options
// were left ticked at an earlier session or are ticked after the window opened: a pupil typed
// in by keys after F3 and saved with F10 is stored unlimited, VIP and active.
TEST_F(MembersTest, DaimaOptionsActForTheFirstMemberAfterTheWindowOpens)
{
    // Keys go to whatever holds the focus, so a wrong focus order sends the text into the wrong
    // field and shows up in the stored row.
    auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); };
    // Hides the fixture's type, which fills the fields directly; here the text has to arrive as
    // keystrokes.
    auto type = [](const char* text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text)); };
    struct Way {
        const char* what;
        bool leftTicked;
        const char* name;
        const char* number;
    };
    for (const Way& way : {Way{"left ticked at an earlier session", true, "Elif", "12"},
                           Way{"ticked after the window opened", false, "Can", "13"}}) {
        SCOPED_TRACE(way.what);
        // The second way writes 0 explicitly because the first one left these entries at 1.
        for (int i : {3, 4, 5})
            writeIni(QStringLiteral("UyeHızlıGiris"), frmUye::hizliCaptions()[size_t(i)],
                     way.leftTicked ? QStringLiteral("1") : QStringLiteral("0"), Paths::settingsIni());
        Forms::reset();
        w().show();
        // Without an active window QApplication::focusWidget() is null and the key helper would
        // have no target.
        QApplication::setActiveWindow(&w());
        if (!way.leftTicked)
            for (int i : {3, 4, 5}) {
                ASSERT_FALSE(w().chkHizli[size_t(i)]->isChecked());
                // A real click, so that the box's own signal runs as it would for a user.
                QTest::mouseClick(w().chkHizli[size_t(i)], Qt::LeftButton);
                ASSERT_TRUE(w().chkHizli[size_t(i)]->isChecked());
            }
        press(Qt::Key_F3);
        ASSERT_EQ(QApplication::focusWidget(), w().txtAdi);
        EXPECT_TRUE(w().chkSure->isChecked());
        // A membership without limit has no end date to enter, so the date box is locked.
        EXPECT_FALSE(w().cmbDtBitis->isEnabled());
        type(way.name);
        press(Qt::Key_Return);
        type("Sahin");
        press(Qt::Key_Return);
        type("5-A");
        press(Qt::Key_Return);
        type(way.number);
        // Steps with Return up to the gender box, whatever fields lie between. The bound of 8
        // turns a broken focus order into a failed assertion instead of an endless loop.
        for (int i = 0; i < 8 && QApplication::focusWidget() != w().cmbCins; ++i) press(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), w().cmbCins);
        type("B"); // Bayan
        press(Qt::Key_F10);
        // The text after the arrows is built only when the check fails, so lastMessage() is not
        // asked for while the list is empty.
        ASSERT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
        const qint64 id = lastMember();
        EXPECT_EQ(row(id, "ad || numara || bayan"), QString::fromUtf8(way.name) + QString::fromUtf8(way.number) + "1");
        EXPECT_EQ(row(id, "suresiz || vip || aktif"), QStringLiteral("111"));
    }
}

TEST_F(MembersTest, AddressCounterAndClassLabel)
{
    // Has to be set before the window loads, which is when the label is chosen.
    liveSettings().chkSinif = 0;
    startNew();
    EXPECT_EQ(w().lblForm[2]->text(), QStringLiteral("Grubu"));
    // The counter starts with its caption and shows the bare rest once text is entered: 255 less
    // the 5 letters typed leaves 250.
    EXPECT_EQ(w().lblKalan->text(), QStringLiteral("Kalan Harf Sayısı:255"));
    w().txtAdres->setPlainText(QStringLiteral("abcde"));
    EXPECT_EQ(w().lblKalan->text(), QStringLiteral("250"));
}

TEST_F(MembersTest, Ek1GoesToThePrintPreviewWithTheMemberId)
{
    const qint64 id = addMember(QStringLiteral("3"));
    w().frmTip = QStringLiteral("frmMain");
    isAdmin = false;
    // One permission lets the member window load but does not bring up the Ek1 button. Adding
    // entry 8 does.
    permissions[1] = true;
    load();
    EXPECT_FALSE(w().barButtons[QStringLiteral("Ek1")]->isVisible());
    // Closed and loaded again, because the button's visibility is checked as the load with the new
    // permission leaves it.
    w().done(0);
    permissions[8] = true;
    edit(id);
    EXPECT_TRUE(w().barButtons[QStringLiteral("Ek1")]->isVisible());
    w().Form_KeyDown(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports()[0].kind, QStringLiteral("Ek1"));
    EXPECT_EQ(recordedReports()[0].params.value(QStringLiteral("uyeId")).toLongLong(), id);
    // Printed, the card names the member.
    const QString card = printThroughPreview(recordedReports()[0], dialogs, root() + QStringLiteral("/ek1.pdf")).join(QLatin1Char(' ')).simplified();
    // The colon ties each value to the end of a label, so a bare 3 elsewhere on the card does not
    // count.
    for (const char* text : {":Er", ":Can", ":5-A", ":3"}) EXPECT_TRUE(card.contains(QString::fromUtf8(text))) << text;
}

// Alt+1, the access key of "Ek-1", pressed in the name box while a member is typed in:
// it opens the card where the key is shown and does nothing where it is hidden, and
// never types into the box (Alt+1 on the keypad alike).
TEST_F(MembersTest, AltOneOpensTheEk1CardAndNeverTypesIntoTheBox)
{
    // The number of reports doubles as the expectation: 1 where the card key is shown, 0 where the
    // window was opened from the loan desk and hides it.
    struct Case {
        const char* frmTip;
        Qt::KeyboardModifiers modifiers;
        size_t reports;
    } const cases[] = {
        {"frmMain", Qt::AltModifier, 1},
        {"frmMain", Qt::AltModifier | Qt::KeypadModifier, 1},
        {"frmOdunc", Qt::AltModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frmTip) + (c.modifiers & Qt::KeypadModifier ? " keypad" : ""));
        // Recorded reports pile up across rounds; without this the last case would find the two
        // from before.
        clearRecordedReports();
        w().frmTip = QString::fromLatin1(c.frmTip);
        w().show();
        QApplication::setActiveWindow(&w());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        ASSERT_EQ(QApplication::focusWidget(), w().txtAdi);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ali"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, c.modifiers);
        EXPECT_EQ(w().txtAdi->text(), QStringLiteral("Ali"));
        // An ASSERT, since the next line reads the first report and must not run on an empty list.
        ASSERT_EQ(recordedReports().size(), c.reports);
        if (c.reports) { EXPECT_EQ(recordedReports()[0].kind, QStringLiteral("Ek1")); }
        w().done(0);
    }
}

TEST_F(MembersTest, WithoutMemberPermissionNothingIsSaved)
{
    isAdmin = false;
    // Queued before the window is started, because asking for a new member is already refused, not
    // just its save.
    dialogs.expectMessage(MsgResult::Ok);
    startNew();
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır. Lütfen Kütüphane Yöneticinizle görüşünüz"));
    EXPECT_EQ(w().mode(), Mode::Browsing);
    const qint64 id = addMember(QStringLiteral("8"));
    // Opening an existing member is still allowed, so the save needs a permission check of its
    // own.
    edit(id); // opened by another window for one member
    w().txtAdi->setText(QStringLiteral("Deniz"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w().kaydet());
    EXPECT_EQ(row(id, "ad"), QStringLiteral("Can"));
    // The refused text stays in the box while the row keeps the old name.
    EXPECT_EQ(w().txtAdi->text(), QStringLiteral("Deniz"));
}

TEST_F(MembersTest, WindowsOpenThroughTheWindowServices)
{
    connectMembersWindows();
    const qint64 id = addMember(QStringLiteral("77"), QStringLiteral("Nur"));
    int shown = 0;
    // Serves both modal requests below, one by id and one by member number, and expects the same
    // member in edit mode each time.
    modal = [&](QDialog& d) {
        ASSERT_EQ(&d, static_cast<QDialog*>(&w()));
        ++shown;
        EXPECT_EQ(w().mode(), Mode::Edit);
        EXPECT_EQ(w().txtAdi->text(), QStringLiteral("Nur"));
        // Checked in the second round as well, although that request carries no frmTip.
        EXPECT_EQ(w().frmTip, QStringLiteral("frmOdunc"));
        // Ends the opening as a user would, by cancelling, so the second request does not meet an
        // entry in progress.
        w().bar_ButtonClick(QStringLiteral("vazgec"));
    };
    EXPECT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Modal)
                                          .set(QStringLiteral("frmTip"), QStringLiteral("frmOdunc"))
                                          .set(QStringLiteral("kno"), id)));
    EXPECT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Modal)
                                          .set(QStringLiteral("numara"), QStringLiteral("77"))));
    EXPECT_EQ(shown, 2);
    // From the main window's command: beside the main window, which shows again at the close.
    modal = nullptr;
    int mainShown = 0;
    // Counts how often the main window is brought back. It must happen once, at the close, and not
    // at the opening.
    windowServices().setMainWindowShower([&] { ++mainShown; });
    EXPECT_TRUE(windowServices().open(WindowRequest(QStringLiteral("frmUye"), WindowMode::Beside)
                                          .set(QStringLiteral("frmTip"), QStringLiteral("frmMain"))));
    EXPECT_TRUE(w().isVisible());
    EXPECT_EQ(w().mode(), Mode::Browsing);
    w().Form_KeyDown(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(mainShown, 1);
}

// ---------------------------------------------------------------- photos

class MemberPhotoTest : public MembersTest {
protected:
    QString pictureFile(const QString& name, QColor colour)
    {
        QDir().mkpath(root() + QStringLiteral("/pics"));
        const QString path = root() + QStringLiteral("/pics/") + name;
        // QImage::save picks the format from the file name's ending, so the caller chooses BMP or
        // JPEG through the name. The check on it is an EXPECT, because an ASSERT cannot be used in
        // a function that returns a value.
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(path));
        return path;
    }
    void choose(const QString& path)
    {
        // The path has to be queued first: the button asks for a file at once.
        dialogs.expectFile(path);
        w().barFoto_ButtonClick(QStringLiteral("bul"));
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a
    // comparison needs a known non-empty side.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(MemberPhotoTest, SavedWithAPhotoReopenedShowsItClearedRemovesIt)
{
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("1"));
    const QString bmp = pictureFile(QStringLiteral("can.bmp"), Qt::red);
    choose(bmp);
    EXPECT_EQ(dialogs.fileRequests().back().title, QStringLiteral("Fotoğraf Aç"));
    ASSERT_TRUE(w().kaydet());
    const qint64 id = lastMember();
    // Photo files are named by member id, which a new member gets at its save, so the path can be
    // asked for only now.
    const QByteArray stored = bytes(memberPhotoPath(id));
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")); // the bitmap is stored as a JPEG
    EXPECT_TRUE(w().photo().isNull());           // the cleared window shows none

    edit(id);
    ASSERT_FALSE(w().photo().isNull());
    EXPECT_EQ(w().photoTag(), QFileInfo(memberPhotoPath(id)).fileName());
    // JPEG does not keep colours exactly, hence a tolerance of 8 instead of plain equality.
    EXPECT_NEAR(QColor(w().photo().pixel(5, 5)).red(), 255, 8);
    // Saved without touching the photo: the file stays byte for byte.
    w().txtTelefon->setText(QStringLiteral("1"));
    ASSERT_TRUE(w().kaydet());
    // Loading and writing the JPEG again would lose quality at each save, so an untouched photo
    // must not be rewritten.
    EXPECT_EQ(bytes(memberPhotoPath(id)), stored);

    // Another member without a photo shows an empty box.
    const qint64 other = addMember(QStringLiteral("2"));
    // The member with a photo is opened first, so there is a picture in the box that could wrongly
    // stay.
    edit(id);
    edit(other);
    EXPECT_TRUE(w().photo().isNull());
    EXPECT_TRUE(w().photoTag().isEmpty());

    edit(id);
    w().Form_KeyDown(Qt::Key_R, Qt::ControlModifier);
    // Clearing takes the picture out of the box; the file is checked after the save that makes it
    // final.
    ASSERT_TRUE(w().kaydet());
    EXPECT_FALSE(QFile::exists(memberPhotoPath(id)));
    // Clearing a member without a photo is no error.
    edit(other);
    w().barFoto_ButtonClick(QStringLiteral("temizle"));
    ASSERT_TRUE(w().kaydet());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A file that cannot be taken in is refused with its reason, the one the bulk
// import gives for it; the photo stays as it was.
TEST_F(MemberPhotoTest, AFileThatCannotBeTakenInOrLiesInThePhotoFolderLeavesThePhotoAsItWas)
{
    const qint64 id = addMember(QStringLiteral("4"));
    ASSERT_TRUE(PhotoStore::write(id, QImage(pictureFile(QStringLiteral("a.jpg"), Qt::blue))));
    const QByteArray stored = bytes(memberPhotoPath(id));
    edit(id);
    // The tag tells which picture the box holds and is compared after each refusal.
    const QString tag = w().photoTag();

    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
        qint64 stretchedTo; // > 0: extended to this size with a hole (a sparse file, no disk)
    } cases[] = {
        {"notes.jpg", "not a picture at all", "notes.jpg resim olarak okunamadı", 0},
        {"tarama.png", pictures::pngClaiming(20000, 20000),
         "tarama.png çok büyük bir resim (20000 × 20000 nokta); en çok 64 milyon noktalık bir resim alınabilir", 0},
        {"seyrek.jpg", QByteArray::fromHex("FFD8FFDA0008010100003F00"),
         "seyrek.jpg bir fotoğraf için çok büyük bir dosya (20 GB); en çok 50 MB'lık bir resim dosyası alınabilir",
         qint64(20) << 30},
    };
    // Three ways to fail: text under a picture's name, a PNG stating 20000 × 20000, which is 400
    // million points against a limit of 64 million, and a file of 20 GB against 50 MB.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root() + QStringLiteral("/") + QString::fromUtf8(c.name);
        ASSERT_TRUE(pictures::writeFile(path, c.content));
        if (c.stretchedTo > 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // Extends the file without writing data, so the size check can be tested with 20 << 30
            // bytes while the disk stays almost empty.
            ASSERT_EQ(::ftruncate(f.handle(), c.stretchedTo), 0);
        }
        dialogs.expectFile(path);
        dialogs.expectMessage(MsgResult::Ok);
        // The huge cases must be refused before they are read or unpacked. If they are not, the
        // time limit ends the wait.
        Watchdog guard(std::string("choosing ") + c.name + " as a photo", 30);
        w().barFoto_ButtonClick(QStringLiteral("bul"));
        EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf8(c.reason));
        EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
        EXPECT_EQ(w().photoTag(), tag);
    }

    const QString inFolder = QDir(Paths::fotoDir()).filePath(QStringLiteral("other.jpg"));
    QFile::copy(pictureFile(QStringLiteral("b.jpg"), Qt::green), inFolder);
    // Here the picture itself is fine and its place is the reason: choosing from the photo folder
    // is refused with the critical icon, not the exclamation mark.
    dialogs.expectFile(inFolder);
    dialogs.expectMessage(MsgResult::Ok);
    w().barFoto_ButtonClick(QStringLiteral("bul"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu klasöre erişim izniniz yok."));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
    EXPECT_EQ(w().photoTag(), tag);

    // No message is queued, as a cancelled choice has to pass silently and keep the photo.
    dialogs.expectFile(QString()); // cancelled
    w().barFoto_ButtonClick(QStringLiteral("bul"));
    ASSERT_TRUE(w().kaydet());
    EXPECT_EQ(bytes(memberPhotoPath(id)), stored);
}

TEST_F(MemberPhotoTest, AnEntryLeftWithEscIsGoneAtTheNextOpeningWithItsPhoto)
{
    w().show();
    QApplication::setActiveWindow(&w());
    auto press = [](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    };
    const QDate today = Clock::today();
    press(Qt::Key_F3);
    ASSERT_EQ(QApplication::focusWidget(), w().txtAdi);
    // From here on each field is moved off its starting state, so anything surviving the Esc shows
    // in the checks after the reopening.
    QTest::keyClicks(w().txtAdi, QStringLiteral("Eski"));
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kara"));
    w().cmbSinif->setEditText(QStringLiteral("7-C"));
    w().txtNumara->setText(QStringLiteral("70"));
    w().cmbCins->setCurrentIndex(1);
    w().cmbDtBitis->setDate(QDate(2027, 6, 1));
    w().txtAdres->setPlainText(QStringLiteral("Okul Sk."));
    press(Qt::Key_B, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_F6);
    // Queued ahead of Ctrl+D, the key for choosing a photo file.
    dialogs.expectFile(pictureFile(QStringLiteral("eski.bmp"), Qt::red));
    press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_FALSE(w().photo().isNull());
    press(Qt::Key_Escape);
    ASSERT_FALSE(w().isVisible());

    // Opened again: the designed state, nothing of the entry left behind.
    w().show();
    QApplication::setActiveWindow(&w());
    EXPECT_EQ(w().mode(), Mode::Browsing);
    for (QLineEdit* box : {w().txtAdi, w().txtSoyadi, w().txtNumara, w().txtTelefon, w().txtEposta})
        EXPECT_TRUE(box->text().isEmpty()) << box->text().toStdString();
    EXPECT_TRUE(w().txtAdres->toPlainText().isEmpty());
    EXPECT_EQ(w().lblKalan->text(), QStringLiteral("Kalan Harf Sayısı:255"));
    EXPECT_TRUE(w().cmbSinif->currentText().isEmpty());
    EXPECT_EQ(w().cmbCins->currentIndex(), -1);
    // The abandoned entry had a date in 2027, so today's date proves that the field was set back.
    EXPECT_EQ(w().cmbDtBitis->date(), today);
    EXPECT_EQ(w().cmbYetkiGrb->currentIndex(), 0);
    EXPECT_FALSE(w().chkBloke->isChecked());
    EXPECT_FALSE(w().chkVIP->isChecked());
    EXPECT_FALSE(w().chkSure->isChecked());
    // The one tick that is on in the designed state. F6 had taken it away, so it has to be
    // restored, not cleared like the others.
    EXPECT_TRUE(w().chkDurum->isChecked());
    EXPECT_TRUE(w().photo().isNull());
    EXPECT_TRUE(w().photoTag().isEmpty());

    // The next member is typed afresh and stored without the abandoned photo.
    press(Qt::Key_F3);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Yeni"));
    EXPECT_EQ(w().txtAdi->text(), QStringLiteral("Yeni"));
    w().txtSoyadi->setText(QStringLiteral("Üye"));
    w().cmbSinif->setEditText(QStringLiteral("5-A"));
    w().txtNumara->setText(QStringLiteral("71"));
    w().cmbCins->setCurrentIndex(0);
    press(Qt::Key_F10);
    const qint64 id = lastMember();
    // Reads as Yeni, 71, then VIP 0, blocked 0, unlimited 0 and active 1.
    EXPECT_EQ(row(id, "ad || numara || vip || bloke || suresiz || aktif"), QStringLiteral("Yeni710001"));
    EXPECT_FALSE(QFile::exists(memberPhotoPath(id)));
}

TEST_F(MemberPhotoTest, ACameraPictureIsStoredAsJpegInANewPhotoFolder)
{
    // Removes the whole photo folder, so the save has to create it before it can write the
    // picture.
    QDir(Paths::fotoDir()).removeRecursively();
    bool cameraOpened = false;
    // openCamera is a replaceable hook. The real one would show a camera window; this one hands
    // over a finished frame through setCameraPhoto.
    w().openCamera = [&] {
        cameraOpened = true;
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        w().setCameraPhoto(img, 12); // quality 130, clamped to 100
    };
    startNew();
    type(QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("9"));
    w().Form_KeyDown(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(cameraOpened);
    // A camera picture has no file name yet, so the tag holds this fixed word until the save.
    EXPECT_EQ(w().photoTag(), QStringLiteral("webcam"));
    ASSERT_TRUE(w().kaydet());
    const QByteArray jpeg = bytes(memberPhotoPath(lastMember()));
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // A picture smaller than the photo size keeps its own size and is not enlarged.
    EXPECT_EQ(PhotoStore::read(lastMember()).size(), QSize(64, 48));

    // A whole camera frame is brought to the photo size.
    w().openCamera = [&] { w().setCameraPhoto(pictures::filled({4000, 3000}, Qt::yellow), 12); };
    startNew();
    type(QStringLiteral("Ece"), QStringLiteral("Er"), QStringLiteral("5-A"), QStringLiteral("10"));
    w().Form_KeyDown(Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(w().kaydet());
    // Both sides are divided by 5, 4000 to 800 and 3000 to 600, so the proportions stay as they
    // were.
    EXPECT_EQ(PhotoStore::read(lastMember()).size(), QSize(800, 600));
}

} // namespace
} // namespace vk::test
