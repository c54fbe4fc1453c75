/*
 * Checks how the settings panel of the main window travels between its boxes, the ayarlar table,
 * the pledge text file and the live values that other code reads. yukle() fills the panel from the
 * table and kaydet() writes it back, so a typical test edits boxes, saves, and reads the result
 * through column() or through a new window from reloaded(). A setting is known by the position of
 * its row in id order, 0 to 27, not by its caption. A message box is announced with
 * dialogs.expectMessage() before the call that shows it.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "main/frmMain.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "StartupFixture.h"

using namespace vk;

namespace {

// Windows starts the programs listed under this key at logon. The tests look here, under the
// LocalMachine root, for the entry that a save adds when chkAcilis is ticked and removes when it
// is not.
const QString kRunKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

class SettingsTest : public test::MainTest {
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        // kaydet() refuses a user without the settings permission, so the tests run as
        // administrator; SavingNeedsTheSettingsPermission takes this back for itself.
        isAdmin = true;
    }
    // Returns one column of the table in id order, so an index in the list is the row's position.
    // NULL becomes "<null>" to keep it apart from an empty string. The name goes into the SQL text
    // as it stands, so pass a plain column name.
    QStringList column(const QString& name)
    {
        QStringList out;
        ResultSet rs = appDb()->query(QStringLiteral("select ") + name + QStringLiteral(" from ayarlar order by id"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << (rs.value(0).isNull() ? QStringLiteral("<null>") : rs.value(0).toString());
        return out;
    }
    // A fresh main window, as at the next start, loaded from the table.
    frmMain& reloaded()
    {
        // Both resets come before the new window is made, so neither a box nor a live value left
        // by the previous one can pass for something yukle() read. Work with the returned window
        // afterwards, not with a reference taken earlier.
        Forms::reset();
        resetLiveSettings();
        frmMain& m = form<frmMain>();
        m.yukle();
        return m;
    }
    QString ek1() const { return Paths::dataFile(QStringLiteral("ek1.ini")); }
};

TEST_F(SettingsTest, FirstSaveWritesTheTwentyEightRows)
{
    frmMain& m = form<frmMain>();
    m.yukle();
    m.toolAyarKaydet_ButtonClick(QStringLiteral("kaydet"));

    const QStringList captions = column(QStringLiteral("ayaradi"));
    const QStringList values = column(QStringLiteral("ayar"));
    // An ASSERT, because the code below indexes captions[16] and would run past the end of a
    // shorter list.
    ASSERT_EQ(captions.size(), 28);
    const QStringList expectedCaptions = {
        QStringLiteral("Kurum Adı"), QStringLiteral("Kurum Yetkilisi"), QStringLiteral("1. Sorumlu"), QStringLiteral("2. Sorumlu"),
        QStringLiteral("3. Sorumlu"), QStringLiteral("Kitabın En Fazla Ödünç Kalacağı Gün"), QStringLiteral("Barkod Etiketi"),
        QStringLiteral("(Gecikme Bedeli)"), QStringLiteral("Üyenin Alabileceği Kitap Sayısı"),
        QStringLiteral("Bloke sınırı(VIP Üyelere uygulanmaz)"), QStringLiteral("Çalışma Dönemi Başlangıcı"),
        QStringLiteral("Çalışma Dönemi Bitişi"), QStringLiteral("Günlük Gecikme Bedeli Uygula"),
        QStringLiteral("Bilgisayarı Açtığımda Programı Otomatik Olarak Çalıştır"),
        QStringLiteral("Program Güncellemelerini İnternetten Takip Et"), QStringLiteral("Program Kapatılınca Bilgisayarıda Kapat"),
        QStringLiteral("Üye Bilgilerinde Grup Yerine Sınıfı Alanını Kullan (Okul Kullanıcıları"),
        QStringLiteral("Gecikme bedeli uygulama"), QStringLiteral("Kitap alma sınırı uygulama"),
        QStringLiteral("Kitabın En Fazla Ödünç Kalacağı Gün(VIP)"),
        QStringLiteral("Üyenin hesabı                              TL olduğunda üyeyi bloke et"), QStringLiteral("ayar23"),
        QStringLiteral("Kitap İşlemlerimde Barkod Okuyucu Kullanıyorum"), QStringLiteral("Üye İşlemlerimde Barkod Okuyucu Kullanıyorum"),
        QStringLiteral("Kitap Kayıtta Kayıt Tarihini Görüntüle(Yöneticiler için)"),
        QStringLiteral("Ödünç Kitap Geri Almada Süre Uzatımını Etkinleştir"), QStringLiteral("BÜYÜK/küçük Harf Dönüştüme"),
        QStringLiteral("Ödünç Verilemez ve Sadece VIP üye ayarlarını etkinleştir")};
    EXPECT_EQ(captions, expectedCaptions);
    // The row 16 caption ends without a closing parenthesis, at exactly 70 characters; this pins
    // the length apart from the comparison of the whole list.
    EXPECT_EQ(captions[16].size(), 70);
    // Start values of a new panel (blank text fields are stored empty; update checking was ticked by the load).
    const QStringList expectedValues = {
        "", "", "", "", "", "0", "", "0", "2", "0", "01.09.2025", "30.06.2026", "0", "0", "1", "0", "1", "0", "0", "0", "0",
        "<null>", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(values, expectedValues);
    // The notice that an empty table brings up goes away once the rows are saved.
    EXPECT_TRUE(m.lblActive[1]->isHidden());
    // The lines inside the file are parted by a bare \n, as the text box hands them over, and one
    // \r\n closes the text. Hence the replacement in the expected value and the separate ending.
    EXPECT_EQ(readTextFile(ek1()), QString(frmMain::builtInPledgeText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                                       QStringLiteral("\r\n"))
        << "the first save writes the pledge";
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SettingsTest, EveryRowComesBackAsSaved)
{
    frmMain& m = form<frmMain>();
    m.yukle();
    // The blanks around the text test the trimming, which happens at the save: the reloaded boxes
    // show the value without them. The Turkish letters show that the text survives the trip
    // through the database unharmed.
    for (int i = 0; i <= 4; ++i) m.txtAyar[size_t(i)]->setText(QStringLiteral("  Değer %1 İıŞğ ").arg(i));
    m.txtAyar[5]->setText(QStringLiteral("15"));
    m.txtAyar[6]->setText(QStringLiteral("etiket"));
    m.chkGecikme->setChecked(true);
    m.txtAyar[7]->setText(QStringLiteral("1,25"));
    m.txtAyar[8]->setText(QStringLiteral("4"));
    m.chkBloke->setChecked(true);
    m.txtAyar[9]->setText(QStringLiteral("30"));
    // chkDtDonem is indexed by row position, so 10 and 11 are the start and the end of the working
    // period.
    m.chkDtDonem[10]->setDate(QDate(2025, 9, 8));
    m.chkDtDonem[11]->setDate(QDate(2026, 6, 19));
    m.chkAcilis->setChecked(true);
    m.chkUpdate->setChecked(false);
    m.chkKapat->setChecked(true);
    m.chkSinif->setChecked(false);
    m.chkVip[0]->setChecked(true);
    m.chkVip[1]->setChecked(true);
    // Box and row numbers part ways here: txtAyar[10] is the loan period for VIP members and is
    // stored in row 19, while rows 10 and 11 hold the two dates.
    m.txtAyar[10]->setText(QStringLiteral("30"));
    m.chkBarkodKitap->setChecked(true);
    m.chkBarkodUye->setChecked(true);
    m.chkKayittar->setChecked(true);
    m.chkSureUzat->setChecked(true);
    m.cmbBuyukKucuk->setCurrentIndex(2);
    m.chkOduncVerilmez->setChecked(true);
    m.txtEk1->setPlainText(QStringLiteral("Kitapları 15 günde getiririm,\r\nyırtmam."));
    // Set back to 0 so that the 2 expected below can only come from the save. The same is done
    // before the reload, to show that a load sets it too.
    textCaseMode = 0;
    m.kaydet();
    EXPECT_EQ(textCaseMode, 2);
    EXPECT_EQ(SettingsStore::readString(RegRoot::LocalMachine, kRunKey, QStringLiteral("Velmora Kütüphane")), Paths::programFile());

    textCaseMode = 0;
    frmMain& r = reloaded();
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(r.txtAyar[size_t(i)]->text(), QStringLiteral("Değer %1 İıŞğ").arg(i));
    const QStringList texts = {"15", "etiket", "1,25", "4", "30", "30"};
    int k = 0;
    // The loop pairs box numbers with texts in order: box 5 gets "15", box 6 "etiket", box 7
    // "1,25", box 8 "4", and boxes 9 and 10 "30".
    for (int i : {5, 6, 7, 8, 9, 10}) EXPECT_EQ(r.txtAyar[size_t(i)]->text(), texts[k++]) << i;
    EXPECT_EQ(r.chkDtDonem[10]->date(), QDate(2025, 9, 8));
    EXPECT_EQ(r.chkDtDonem[11]->date(), QDate(2026, 6, 19));
    for (QCheckBox* c : {r.chkGecikme, r.chkBloke, r.chkAcilis, r.chkKapat, r.chkVip[0], r.chkVip[1], r.chkBarkodKitap,
                         r.chkBarkodUye, r.chkKayittar, r.chkSureUzat, r.chkOduncVerilmez})
        EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
    EXPECT_FALSE(r.chkUpdate->isChecked());
    EXPECT_FALSE(r.chkSinif->isChecked());
    EXPECT_EQ(r.cmbBuyukKucuk->currentIndex(), 2);
    EXPECT_EQ(textCaseMode, 2);
    // The edit gives its line breaks back as \n, although the text was set with \r\n.
    EXPECT_EQ(r.txtEk1->toPlainText(), QStringLiteral("Kitapları 15 günde getiririm,\nyırtmam."));
    // The two amount boxes can be edited because their check boxes, chkGecikme and chkBloke, came
    // back ticked.
    EXPECT_TRUE(r.txtAyar[7]->isEnabled());
    EXPECT_TRUE(r.txtAyar[9]->isEnabled());
    EXPECT_FALSE(r.fraUyarilar->isHidden());
    EXPECT_FALSE(r.lblKbarkod[1]->isHidden());
    EXPECT_FALSE(r.lblKbarkod[0]->isHidden());
    EXPECT_TRUE(r.lblActive[1]->isHidden());
    // The other windows read the loaded values.
    EXPECT_EQ(liveSettings().txtAyar[5], QStringLiteral("15"));
    EXPECT_TRUE(liveSettings().chkBarkodKitap);
    EXPECT_EQ(liveSettings().chkSinif, 0);
    EXPECT_EQ(liveSettings().donemBitis, QDate(2026, 6, 19));

    // Saving again neither grows the table nor the pledge text's line ends.
    r.chkAcilis->setChecked(false);
    r.kaydet();
    EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 28);
    // Saving with the box unticked takes the autostart entry away again; Type::None means that no
    // such value is there.
    EXPECT_EQ(SettingsStore::type(RegRoot::LocalMachine, kRunKey, QStringLiteral("Velmora Kütüphane")), SettingsStore::Type::None);
    EXPECT_EQ(reloaded().txtEk1->toPlainText(), QStringLiteral("Kitapları 15 günde getiririm,\nyırtmam."));
}

// The lending rules follow the boxes while they are being edited, before a save. yukle() then puts
// the stored values back into the boxes, and the rules follow again.
TEST_F(SettingsTest, AnUnsavedEditAppliesAtOnceAndALoadBringsBackTheStoredValue)
{
    frmMain& m = form<frmMain>();
    m.yukle();
    m.kaydet(); // stored: 0 days, 0 TL, 2 books
    // With 0 as the profile the rules give the values of the settings panel itself.
    qint64 profile = 0;
    m.txtAyar[5]->setText(QStringLiteral("14"));
    m.txtAyar[7]->setText(QStringLiteral("2,5"));
    m.txtAyar[8]->setText(QStringLiteral("5"));
    m.txtAyar[10]->setText(QStringLiteral("21"));
    // The first argument picks the VIP period: false reads box 5 with 14 days, true reads box 10
    // with 21.
    EXPECT_EQ(loanDays(false, profile), 14);
    EXPECT_EQ(loanDays(true, profile), 21);
    // The fee is counted in kurus, a hundredth of a lira, so "2,5" becomes 250.
    EXPECT_EQ(lateFeePerDay(profile).kurus(), 250);
    EXPECT_EQ(maxBooksPerMember(profile), 5);
    m.chkSinif->setChecked(false);
    EXPECT_EQ(groupLabel(), QStringLiteral("Grup"));
    m.cmbBuyukKucuk->setCurrentIndex(1);
    EXPECT_EQ(textCaseMode, 0); // the letter case reaches the others only at a load or save

    m.yukle();
    EXPECT_EQ(loanDays(false, profile), 0);
    EXPECT_EQ(maxBooksPerMember(profile), 2);
    // The stored tick of chkSinif is back, which turns the label from "Grup" to "Sınıf ", trailing
    // blank included.
    EXPECT_EQ(groupLabel(), QStringLiteral("Sınıf "));
}

TEST_F(SettingsTest, LoadOfAnEmptyTableShowsTheNoticeAndTicksTheUpdateCheckOnly)
{
    // A value that differs from the combo box's index 0, so the check below shows that a load of
    // an empty table leaves the letter case alone.
    textCaseMode = 3;
    frmMain& m = form<frmMain>();
    // Emptied beforehand, so that any value written by the later part of the load would be
    // noticed.
    m.txtAyar[5]->setText(QString());
    m.yukle();
    EXPECT_FALSE(m.lblActive[1]->isHidden());
    EXPECT_FALSE(m.fraUyarilar->isHidden());
    EXPECT_TRUE(m.chkUpdate->isChecked());
    EXPECT_EQ(m.cmbBuyukKucuk->currentIndex(), 0);
    EXPECT_EQ(textCaseMode, 3);
    EXPECT_EQ(m.txtEk1->toPlainText(), QString(frmMain::builtInPledgeText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
        << "a new installation shows the built-in pledge";
    EXPECT_TRUE(m.txtAyar[5]->text().isEmpty()); // the rest of the load does not run
    EXPECT_TRUE(m.txtAyar[7]->isEnabled());
    // The program folder is recorded only by a load that finds rows; the next test sees it written
    // after a load of ten.
    EXPECT_TRUE(reg(settings(), QStringLiteral("AppPath")).isEmpty());
    EXPECT_TRUE(liveSettings().chkUpdate);
}

// A table with too few rows is filled up to 28, and rows beyond 28 are left alone. Rows are
// matched by position, so captions of another wording, such as "eski0", do no harm.
TEST_F(SettingsTest, ShortAndLongTablesKeepTheirRowsInPlace)
{
    for (int i = 0; i < 10; ++i) sql("insert into ayarlar (ayaradi, ayar) values (?, ?)", {QStringLiteral("eski%1").arg(i), QStringLiteral(" 1 ")});
    frmMain& m = form<frmMain>();
    m.yukle();
    EXPECT_EQ(m.txtAyar[9]->text(), QStringLiteral(" 1 ")); // text rows load unchanged
    EXPECT_FALSE(m.chkGecikme->isChecked());                // row 12 is not there yet
    EXPECT_EQ(reg(settings(), QStringLiteral("AppPath")), Paths::appRoot());
    m.kaydet();
    const QStringList captions = column(QStringLiteral("ayaradi"));
    ASSERT_EQ(captions.size(), 28);
    // Added rows first get running names from ayar2 on, and the save then writes the real captions
    // over them. Row 21 is reserved and keeps its running name. Here the first added row is row
    // 10, so row 21 is the twelfth and stays ayar13; on an empty table row 0 is ayar2 and row 21
    // becomes ayar23.
    EXPECT_EQ(captions[21], QStringLiteral("ayar13")); // appended 18 rows: ayar2 .. ayar19
    EXPECT_EQ(captions[27], QStringLiteral("Ödünç Verilemez ve Sadece VIP üye ayarlarını etkinleştir"));
    // The load kept the blanks around " 1 "; the save trimmed them.
    EXPECT_EQ(column(QStringLiteral("ayar"))[9], QStringLiteral("1"));

    sql("insert into ayarlar (ayaradi, ayar) values ('fazla1', 'x')");
    sql("insert into ayarlar (ayaradi, ayar) values ('fazla2', 'y')");
    // The row is picked by its offset in id order, since ids need not run without gaps. Offset 15
    // is chkKapat.
    sql("update ayarlar set ayar=' 1 ' where id=(select id from ayarlar order by id limit 1 offset 15)");
    frmMain& r = reloaded();
    EXPECT_TRUE(r.chkKapat->isChecked()); // " 1 " in a check-box row is ticked
    r.kaydet();
    EXPECT_EQ(column(QStringLiteral("ayaradi")).mid(28), (QStringList{QStringLiteral("fazla1"), QStringLiteral("fazla2")}));
    EXPECT_EQ(column(QStringLiteral("ayar")).mid(28), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

// Covers what stands in for a missing value: blank text stays empty, a blank number is saved as
// "0", a NULL letter case gives the first entry, and a pledge file that is missing or empty gives
// the built-in text.
TEST_F(SettingsTest, BlankAndNullRowsAndTheMissingPledgeFile)
{
    frmMain& m = form<frmMain>();
    m.yukle();
    m.txtAyar[5]->setText(QString());
    m.txtAyar[0]->setText(QStringLiteral("   "));
    m.kaydet();
    QFile::remove(ek1());
    // Offset 26 is the row of the letter case combo box.
    sql("update ayarlar set ayar=NULL where id=(select id from ayarlar order by id limit 1 offset 26)");
    sql("update ayarlar set ayar='3' where id=(select id from ayarlar order by id limit 1 offset 21)"); // reserved row is never read

    frmMain& r = reloaded();
    EXPECT_EQ(r.txtAyar[0]->text(), QString());
    EXPECT_EQ(r.txtAyar[5]->text(), QStringLiteral("0"));
    EXPECT_EQ(r.cmbBuyukKucuk->currentIndex(), 0);
    const QString builtIn = QString(frmMain::builtInPledgeText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(r.txtEk1->toPlainText(), builtIn);
    // An empty file (or one of blanks and a line end) reads as a missing one.
    writeTextFile(QString(), ek1());
    EXPECT_EQ(reloaded().txtEk1->toPlainText(), builtIn);
}

TEST_F(SettingsTest, NumericBoxesAreFilteredAndTheBookLimitIsAWholeNumber)
{
    frmMain& m = form<frmMain>();
    // The filter also works on text set by code, not just on typed keys: the letter is dropped
    // from a number box, while the name box 0 keeps it.
    m.txtAyar[5]->setText(QStringLiteral("1a2"));
    EXPECT_EQ(m.txtAyar[5]->text(), QStringLiteral("12"));
    m.txtAyar[0]->setText(QStringLiteral("Okul 1a2"));
    EXPECT_EQ(m.txtAyar[0]->text(), QStringLiteral("Okul 1a2"));
    m.txtAyar[8]->setText(QStringLiteral("3,5"));
    // The comma passes the filter, so the whole number is made when the box is validated: "3,5" is
    // cut to 3, not rounded to 4, and an empty box becomes 0.
    m.txtAyar_Validate(8);
    EXPECT_EQ(m.txtAyar[8]->text(), QStringLiteral("3"));
    m.txtAyar[8]->setText(QString());
    m.txtAyar_Validate(8);
    EXPECT_EQ(m.txtAyar[8]->text(), QStringLiteral("0"));
    EXPECT_FALSE(m.txtAyar[9]->isEnabled());
    // A click on the greyed amount leaves the box as it was.
    m.chkBloke->resize(m.chkBloke->sizeHint()); // laid out as on screen: the amount lies inside the caption
    // If the disabled amount box let the click through to the caption around it, chkBloke would be
    // ticked.
    QTest::mouseClick(m.txtAyar[9], Qt::LeftButton);
    EXPECT_FALSE(m.chkBloke->isChecked());
    m.chkBloke->setChecked(true);
    EXPECT_TRUE(m.txtAyar[9]->isEnabled());
    // Ticked first on purpose: setChecked(false) on a box that is already off changes nothing and
    // sends no signal, so the greying would not be exercised.
    m.chkGecikme->setChecked(true);
    m.chkGecikme->setChecked(false);
    EXPECT_FALSE(m.txtAyar[7]->isEnabled());
    EXPECT_FALSE(m.lblInfo[1]->isEnabled());
}

TEST_F(SettingsTest, AmountsTakeACommaOrAPointAndNegativeValuesAreRefused)
{
    frmMain& m = form<frmMain>();
    // Both boxes are ticked so that the amount fields are enabled and take the typed keys.
    m.chkGecikme->setChecked(true);
    m.chkBloke->setChecked(true);
    // Boxes 7 and 9 hold amounts, where a typed point turns into a comma. Boxes 8 and 5 hold whole
    // numbers and drop what is no digit, so "2.5" ends as 25 and "1a4" as 14.
    const struct { int box; const char* typed; const char* shown; } typing[] = {
        {7, ",5", ",5"}, {9, ",5", ",5"}, {7, "2.5", "2,5"}, {9, "1.25", "1,25"}, {8, "2.5", "25"}, {5, "1a4", "14"},
    };
    for (const auto& t : typing) {
        SCOPED_TRACE(t.typed);
        m.txtAyar[size_t(t.box)]->clear();
        // The keys go in one by one, as from a keyboard, because the point is exchanged during
        // typing.
        QTest::keyClicks(m.txtAyar[size_t(t.box)], QString::fromUtf8(t.typed));
        EXPECT_EQ(m.txtAyar[size_t(t.box)]->text(), QString::fromUtf8(t.shown));
    }
    qint64 noProfile = 0;
    // Box 7 was last left at "2,5", which gives 250 kurus.
    EXPECT_EQ(lateFeePerDay(noProfile).kurus(), 250);

    const struct { int box; const char* name; } negative[] = {
        {5, "\"Kitabın En Fazla Ödünç Kalacağı Gün\""}, {10, "\"Kitabın En Fazla Ödünç Kalacağı Gün(VIP)\""},
        {8, "\"Üyenin Alabileceği Kitap Sayısı\""}, {7, "\"Gecikme Bedeli\""}, {9, "\"Bloke sınırı\""},
    };
    for (const auto& n : negative) {
        SCOPED_TRACE(n.name);
        const QString before = m.txtAyar[size_t(n.box)]->text();
        // The minus sign passes the filter, so it is the save that must refuse it. The message
        // names the field, and the check runs before anything is written, which keeps the table
        // empty.
        m.txtAyar[size_t(n.box)]->setText(QStringLiteral("-5"));
        dialogs.expectMessage(MsgResult::Ok);
        m.kaydet();
        EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QString::fromUtf8(n.name) + QStringLiteral(" eksi")));
        EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 0) << "nothing is saved";
        // The old value goes back, so that the next round has a single negative box and the
        // message can name no other.
        m.txtAyar[size_t(n.box)]->setText(before);
    }
    m.kaydet();
    EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 28);

    // A stored value longer than the box's typing limit (3) loads whole.
    sql("update ayarlar set ayar='12345' where id=(select id from ayarlar order by id limit 1 offset 5)");
    EXPECT_EQ(reloaded().txtAyar[5]->text(), QStringLiteral("12345"));
}

TEST_F(SettingsTest, SavingNeedsTheSettingsPermission)
{
    isAdmin = false;
    permissions.fill(true);
    // Every permission but number 6 is granted, which shows that this one alone decides for a user
    // who is no administrator.
    permissions[6] = false;
    frmMain& m = form<frmMain>();
    dialogs.expectMessage(MsgResult::Ok);
    m.kaydet();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 0);
    permissions[6] = true;
    // No message is announced here: with the permission given, the save goes through silently.
    m.kaydet();
    EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 28);
}

TEST_F(SettingsTest, AFailedSaveWritesNothingAndSaysSo)
{
    // The trigger lets inserts pass and stops the first update. The save adds missing rows before
    // it updates them, so an empty table afterwards shows that the inserts were rolled back along
    // with the failed update.
    sql("create trigger no_write before update on ayarlar begin select raise(abort, 'read only'); end");
    frmMain& m = form<frmMain>();
    m.yukle();
    m.txtAyar[0]->setText(QStringLiteral("Okul"));
    dialogs.expectMessage(MsgResult::Ok);
    m.kaydet();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:AyarKaydet01")));
    EXPECT_EQ(scalar("select count(*) from ayarlar").toInt(), 0);
    // After the failure the notice still stands, the typed text is kept for another try, and the
    // pledge file has not been written either.
    EXPECT_FALSE(m.lblActive[1]->isHidden());
    EXPECT_EQ(m.txtAyar[0]->text(), QStringLiteral("Okul"));
    EXPECT_FALSE(QFile::exists(ek1()));
}

} // namespace
