#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTabWidget>
#include "labels/LabelFixture.h"
#include "main/frmAra.h"
#include "platform/SettingsStore.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "shared/ResultModel.h"
#include "shared/Stores.h"

using namespace vk;
using namespace vk::test;

namespace {
// The record finder played by the librarian: picks the record with `id` and confirms,
// or (id 0) sends the basket.
void finderPicks(qint64 id)
{
    frmAra::setModalRunner([id](frmAra& f) {
        if (id == 0) {
            f.btnSepetYolla_Click();
            return;
        }
        for (int r = 0; r < f.listCount(); ++r)
            if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == id) f.gridListe->setCurrentIndex(f.adoAra->index(r, 0));
        f.btnTamam_Click();
    });
}

QList<qint64> ids(const WorkList& list)
{
    QList<qint64> r;
    for (int i = 0; i < list.rows(); ++i) r << list.row(i).id;
    return r;
}

class Adding : public LabelTest {
protected:
    void TearDown() override
    {
        frmAra::setModalRunner(nullptr);
        LabelTest::TearDown();
    }
    void type(LabelWindow& w, const QString& number, const char* copies = "1")
    {
        w.txtMiktar->setText(QString::fromLatin1(copies));
        w.txtBarkod->setText(number);
        w.btnEkle_Click();
    }
};
} // namespace

TEST_F(Adding, TypedAndScannedBookNumbers)
{
    const qint64 sefiller = addBook(QStringLiteral("0000000001234"), QStringLiteral("Sefiller"), 3);
    const qint64 calikusu = addBook(QStringLiteral("0123456789012"), QStringLiteral("Çalıkuşu"));
    frmBarkodYap& w = books();
    w.chkMiktar->setChecked(false);
    type(w, QStringLiteral("1234"), "2");
    type(w, QStringLiteral("0000000001234"), "1"); // the same title: merged
    EXPECT_EQ(ids(*w.workList), QList<qint64>({sefiller}));
    EXPECT_EQ(w.workList->cell(0, 8), QStringLiteral("3"));
    EXPECT_EQ(w.workList->row(0).rowData, 0);

    // A scanned label (its EAN-13 with the check digit) finds its title.
    type(w, QStringLiteral("1234567890128"));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({sefiller, calikusu}));

    // A number no title carries: an unregistered row, padded, without a message.
    type(w, QStringLiteral("99"), "4");
    EXPECT_EQ(w.workList->row(2).id, kUnregisteredRow);
    EXPECT_EQ(w.workList->cell(2, 1), QStringLiteral("0000000000099"));
    EXPECT_EQ(w.workList->cell(2, 2), QStringLiteral("Düzenle"));
    EXPECT_EQ(w.baskimiktar, 3 + 1 + 4);

    // Copies as the title's volumes: 3, and 3 more on a repeat.
    w.workList->clear();
    w.chkMiktar->setChecked(true);
    type(w, QStringLiteral("1234"), "0");
    type(w, QStringLiteral("1234"), "0");
    EXPECT_EQ(w.workList->cell(0, 8), QStringLiteral("6"));
    EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 6 Adet Barkod Etiketi 1 sayfada yazdırılacak"));
}

TEST_F(Adding, BadBookInputChangesNothing)
{
    addBook(QStringLiteral("0000000000055"), QStringLiteral("A"));
    addBook(QStringLiteral("0000000000055"), QStringLiteral("B")); // two titles, one number
    frmBarkodYap& w = books();
    w.chkMiktar->setChecked(false);
    const struct { const char* code; const char* copies; QString message; } cases[] = {
        {"", "1", QStringLiteral("Lütfen kitap numarasını giriniz")},
        {"5", "0", QStringLiteral("Lütfen yazdırılacak miktarı giriniz")},
        {"1234567890123", "1", bookNumberTooLongText()}, // 13 digits: more than 12
        {".123456789012", "1", bookNumberTooLongText()},
        {"55", "1", ambiguousNumberText()},
    };
    for (const auto& c : cases) {
        dialogs.expectMessage(MsgResult::Ok);
        type(w, QString::fromLatin1(c.code), c.copies);
        EXPECT_EQ(dialogs.lastMessage().text, c.message) << c.code;
        EXPECT_EQ(w.txtBarkod->text(), QString::fromLatin1(c.code)); // kept for correction
    }
    EXPECT_EQ(w.workList->rows(), 0);
    EXPECT_EQ(w.baskimiktar, 0);
}

// A pupil's card of the members' range, scanned into the book label window, is no book: it
// is named as a member's card (with the member it names) and nothing is added, under either
// option; a label carrying it would name that pupil again.
TEST_F(Adding, AMembersCardIsNoBookLabel)
{
    addBook(QStringLiteral("0000000000004"), QStringLiteral("Nutuk"));
    addMember(QStringLiteral("4"), QStringLiteral("Mert"), QStringLiteral("Kaya"));
    const QString card = *memberRangeCode(QStringLiteral("4")); // 2000000000046
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "with the book reader option" : "without it");
        liveSettings().chkBarkodKitap = reader;
        frmBarkodYap& w = books();
        w.workList->clear();
        w.showReadyToScan();
        dialogs.expectMessage(MsgResult::Ok);
        sendKeys(w, card + QLatin1Char('\n'));
        EXPECT_EQ(dialogs.lastMessage().text,
                  card + QStringLiteral(" bir üye kartının kodudur (4 numaralı üye Mert Kaya). Kitap etiketi olarak listeye "
                                        "eklenmedi."));
        EXPECT_EQ(w.workList->rows(), 0);
        EXPECT_EQ(w.txtBarkod->text(), card); // kept, chosen whole, for the next scan to replace
        // The same code of a member nobody holds is still named as a member's card.
        dialogs.expectMessage(MsgResult::Ok);
        type(w, *memberRangeCode(QStringLiteral("77")));
        EXPECT_EQ(dialogs.lastMessage().text, *memberRangeCode(QStringLiteral("77")) +
                                                  QStringLiteral(" bir üye kartının kodudur. Kitap etiketi olarak listeye "
                                                                 "eklenmedi."));
        EXPECT_EQ(w.workList->rows(), 0);
        w.hide();
    }
}

TEST_F(Adding, BookBasketFinderAndRangeRoads)
{
    const qint64 a = addBook(QStringLiteral("0000000000101"), QStringLiteral("A"), 1, true);
    const qint64 b = addBook(QStringLiteral("0000000000101"), QStringLiteral("B"), 1, true); // same number, own id
    addBook(QStringLiteral("0000000000102"), QStringLiteral("C"), 1, true, true);         // deleted: not in the basket
    const qint64 d = addBook(QStringLiteral("0000000000103"), QStringLiteral("D"));
    frmBarkodYap& w = books();
    w.chkMiktar->setChecked(false);

    finderPicks(0);
    dialogs.expectMessage(MsgResult::Yes); // "Sepeti Yolla"
    w.bar_ButtonClick(QStringLiteral("sepet"));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({a, b}));
    EXPECT_FALSE(w.frameBar->isVisible());

    finderPicks(d);
    w.cmdBarBul_ButtonClick(QStringLiteral("kitap"));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({a, b, d}));
    finderPicks(b); // again: merged into b's own row
    w.cmdBarBul_ButtonClick(QStringLiteral("kitap"));
    EXPECT_EQ(w.workList->cell(1, 8), QStringLiteral("2"));

    // A quick range 103..105: the title 103 merges, 104 and 105 become unregistered rows.
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings\\Barkod"), QStringLiteral("SonDeger"), 102);
    dialogs.expectInput(QStringLiteral("103"));
    dialogs.expectInput(QStringLiteral("105"));
    w.cmdBarBul_ButtonClick(QStringLiteral("Hizli"));
    EXPECT_TRUE(dialogs.inputPrompts().first().endsWith(QStringLiteral("(102)")));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({a, b, d, kUnregisteredRow, kUnregisteredRow}));
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings\\Barkod"), QStringLiteral("SonDeger")), 105);
    EXPECT_TRUE(w.picForm->isEnabled());

    // Refused ranges change nothing.
    const struct { const char* from; const char* to; const char* message; } refused[] = {
        {"100", "99", "Bitiş değeri başlangıç değerinden küçük"},
        {"100", "351", "Bitiş değeri ile  başlangıç değeri arasındaki fark 250 den büyük olamaz."},
    };
    for (const auto& r : refused) {
        dialogs.expectInput(QString::fromLatin1(r.from));
        dialogs.expectInput(QString::fromLatin1(r.to));
        dialogs.expectMessage(MsgResult::Ok);
        w.cmdBarBul_ButtonClick(QStringLiteral("Hizli"));
        EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf8(r.message));
    }
    EXPECT_EQ(w.workList->rows(), 5);

    // An empty basket is said so; the list stays.
    sql(QStringLiteral("UPDATE kitap SET isaretli=0"));
    finderPicks(0);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("sepet"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("İşlem Sepeti Boş"));
}

TEST_F(Adding, MemberNumbersCardsAndAmbiguity)
{
    const qint64 m12 = addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    const qint64 m123 = addMember(QStringLiteral("123"), QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("9-A"));
    const qint64 m012 = addMember(QStringLiteral("012"), QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("9-A"));
    frmBarkodUye& w = members();

    // Without the member option a number is matched as stored, never by its value.
    liveSettings().chkBarkodUye = false;
    type(w, QStringLiteral("123"));
    type(w, QStringLiteral("123"), "2");   // merged
    dialogs.expectMessage(MsgResult::Ok);  // 012's label carries its number as text: named
    type(w, QStringLiteral("012"));        // member 012, not 12
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("\"012\" Can Er")));
    type(w, QStringLiteral("00123"));      // nobody's: an unregistered row, not member 123
    EXPECT_EQ(ids(*w.workList), QList<qint64>({m123, m012, kUnregisteredRow}));
    EXPECT_EQ(w.workList->cell(0, 1), QStringLiteral("123")); // the number that names him
    EXPECT_EQ(w.workList->cell(0, 5), QStringLiteral("3"));
    EXPECT_EQ(w.workList->row(2).number, QStringLiteral("00123"));

    // With it a card is read by the member-number rule after the number as typed.
    liveSettings().chkBarkodUye = true;
    type(w, QStringLiteral("0000000000123")); // member 12's card
    type(w, QStringLiteral("0000000001236")); // member 123's card: merged
    type(w, QStringLiteral("012"));           // as typed first: member 012 again
    EXPECT_EQ(ids(*w.workList), QList<qint64>({m123, m012, kUnregisteredRow, m12}));
    EXPECT_EQ(w.workList->cell(0, 5), QStringLiteral("4"));
    EXPECT_EQ(w.workList->cell(1, 5), QStringLiteral("2"));

    dialogs.expectMessage(MsgResult::Ok);
    type(w, QStringLiteral("12345678901")); // eleven digits: never cut to another's number
    EXPECT_EQ(dialogs.lastMessage().text, memberNumberTooLongText());
    EXPECT_EQ(w.workList->rows(), 4);

    addMember(QStringLiteral("55"), QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("9-A"));
    addMember(QStringLiteral("55"), QStringLiteral("Üç"), QStringLiteral("Dört"), QStringLiteral("9-A"));
    dialogs.expectMessage(MsgResult::Ok);
    type(w, QStringLiteral("55"));
    EXPECT_EQ(dialogs.lastMessage().text, ambiguousNumberText());

    // A blank label.
    w.chkBos->setChecked(true);
    type(w, QString());
    EXPECT_EQ(ids(*w.workList), QList<qint64>({m123, m012, kUnregisteredRow, m12, kBlankRow}));
    EXPECT_EQ(w.workList->cell(4, 4), QStringLiteral("-------"));
}

TEST_F(Adding, MemberClassBasketAndFinderAddByTheirIds)
{
    const qint64 a = addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"), true);
    const qint64 b = addMember(QStringLiteral("012"), QStringLiteral("Can"), QStringLiteral("Er"), QStringLiteral("9-A"));
    addMember(QStringLiteral("40"), QStringLiteral("Eski"), QStringLiteral("Üye"), QStringLiteral("9-A"), true, true);
    const qint64 c = addMember(QStringLiteral("50"), QStringLiteral("Deniz"), QStringLiteral("Ak"), QStringLiteral("10-B"), true);
    frmBarkodUye& w = members();
    EXPECT_EQ(w.cmbSinif->count(), 2);

    // The whole class: Ctrl+S, choose, F5, confirm.
    w.Form_KeyDown(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(w.tabEkle->currentIndex(), 1);
    w.cmbSinif->setCurrentText(QStringLiteral("9-A"));
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok); // after the run: 012's label carries its number as text
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(dialogs.messages().front().text.startsWith(QStringLiteral("Seçtiğiniz Sınıfta  2 adet üye mevcut.")));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("\"012\" Can Er")));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({a, b})); // 012 stays itself

    // The basket: a is merged into its row, c appended; the deleted member is left out.
    finderPicks(0);
    dialogs.expectMessage(MsgResult::Yes);
    w.bar_ButtonClick(QStringLiteral("sepet"));
    EXPECT_EQ(ids(*w.workList), QList<qint64>({a, b, c}));
    EXPECT_EQ(w.workList->cell(0, 5), QStringLiteral("2"));

    // The finder hands back b by its id, although 12 would be found first by number.
    finderPicks(b);
    w.Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(w.workList->cell(1, 5), QStringLiteral("2"));
    EXPECT_EQ(w.baskimiktar, 5);

    // Refusals of the class road.
    w.cmbSinif->setCurrentText(QString());
    dialogs.expectMessage(MsgResult::Ok);
    w.btnEkle_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen önce bir Sınıf  seçiniz"));
    w.cmbSinif->setCurrentText(QStringLiteral("11-C"));
    dialogs.expectMessage(MsgResult::Ok);
    w.btnEkle_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Seçtiğiniz sınıfta kayıtlı üye yok"));
    EXPECT_EQ(w.workList->rows(), 3);
}
