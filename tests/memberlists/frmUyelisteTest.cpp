#include "support/PrintedPdf.h"
#include "MemberListFixture.h"
#include "platform/Paths.h"
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/PrintPreview.h"
#include "shared/Stores.h"
#include "shared/zamanAyarla.h"
#include "support/XlsxReadBack.h"
#include "support/ListChecks.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QTest>
#include <string_view>

using namespace vk;
using vk::test::u8;

namespace {

class UyelisteTest : public test::MemberListFixture {};

TEST_F(UyelisteTest, EachKindListsExactlyItsRowsInOrder)
{
    struct Case {
        int kind;
        QStringList fields;
        QStringList expected;
    };
    const Case cases[] = {
        // Open memberships only at first: the closed member 104 and the deleted 103 are missing.
        {0, {"numara", "ad", "sinif", "cinsiyet", "aktifUye"},
         u8({"101|Şule|5-Ç|Bayan|Açık", "102|İpek|5-Ç|Bayan|Açık", "105|Ilgaz|5-A|Erkek|Açık", "106|Zeynep|5-A|Bayan|Açık"})},
        // Members holding a copy, once each; the deleted member who holds one is listed.
        {1, {"numara", "soyadi"}, u8({"101|Işık", "102|Çınar", "103|Ünal"})},
        // Loans lent and returned in the work period, with their pages.
        {2, {"numara", "kitapsay", "toplamsayfa"}, u8({"101|2|400", "102|1|300", "105|2|400"})},
        {3, {"numara", "borcu", "vipUye"}, u8({"102|250|Evet", "106|1200|Hayır"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        frmUyeliste& w = open(c.kind);
        EXPECT_EQ(rows(w, c.fields), c.expected);
        EXPECT_EQ(w.lblbilgi->text(), QStringLiteral("Toplam %1 Adet Kayıt Listelendi").arg(c.expected.size()));
        w.close();
    }
}

TEST_F(UyelisteTest, GridColumnsCaptionsAndTitleFollowTheKind)
{
    frmUyeliste& w = open(0);
    auto shown = [&w]() {
        QStringList out;
        for (int c = 0; c < w.adoAra->columnCount(); ++c)
            if (!w.gridListe->isColumnHidden(c)) out << w.adoAra->columns()[c].caption;
        return out;
    };
    const QStringList ten = u8({"Numarası", "Üye Adı", "Soyadı", "Cinsiyet", "Sınıfı", "Üyelik Bitiş", "VIP Üye", "Durum", "Bloke"});
    EXPECT_EQ(shown(), ten + QStringList{QStringLiteral("Sepet")});
    EXPECT_EQ(w.cellText(0, 6), QStringLiteral("01.12.2026"));
    EXPECT_EQ(w.cellText(0, 11), QStringLiteral("[  ]"));
    EXPECT_EQ(w.gridCaption(), QStringLiteral("Üye Listesi(Tüm Üyeler)"));
    EXPECT_TRUE(w.tbSepet->isVisible());
    EXPECT_TRUE(w.gridKitap->isHidden());

    w.cmbListtip->setCurrentIndex(3);
    EXPECT_EQ(shown(), ten + u8({"Borcu", "Sepet"}));
    EXPECT_EQ(w.cellText(0, 10), QStringLiteral("2,50 TL"));
    w.cmbCinsiyet->setCurrentIndex(2);
    w.btnGoster_Click();
    EXPECT_EQ(w.gridCaption(), QStringLiteral("Borcu Olan Üyeler Listesi(Bayan Üyeler)"));

    w.cmbListtip->setCurrentIndex(2);
    EXPECT_EQ(shown(), ten + u8({"Kitap Say.", "Tpl Sayfa"}));
    EXPECT_FALSE(w.tbSepet->isVisible());
    EXPECT_FALSE(w.tarih->isHidden());
    EXPECT_FALSE(w.pictureOlcut->isHidden());

    w.cmbListtip->setCurrentIndex(1);
    EXPECT_EQ(shown(), ten);
    EXPECT_FALSE(w.gridKitap->isHidden());
    w.close();

    // Members kept in groups: the column and its remembered width go by "Grubu".
    liveSettings().chkSinif = 0;
    writeIni(QStringLiteral("UyeGridWith"), QStringLiteral("Grubu"), QStringLiteral("3000"), Paths::settingsIni());
    frmUyeliste& g = open(0);
    EXPECT_EQ(g.adoAra->columns()[5].caption, QStringLiteral("Grubu"));
    EXPECT_EQ(g.adoAra->columns()[5].width, 200);
    EXPECT_EQ(g.cmbYer->itemText(3), QStringLiteral("Üye Grubuna Göre Ara "));
}

TEST_F(UyelisteTest, StatusAndGenderNarrowTheScreenList)
{
    frmUyeliste& w = open(0);
    EXPECT_EQ(w.lbDurumAcikla[0]->text(), QStringLiteral("Tümü Gösterilecek"));
    EXPECT_EQ(w.lbDurumAcikla[1]->text(), QStringLiteral("Üyeliği Açık Üyeler"));
    struct Case {
        std::array<bool, 6> durum;
        int gender;
        QStringList expected;
    };
    const Case cases[] = {
        {{true, true, false, false, false, false}, 0, u8({"101", "102", "104", "105", "106"})},
        {{false, false, false, true, false, false}, 0, u8({"104"})},
        {{true, false, true, false, false, false}, 0, u8({"102"})},
        {{false, true, true, false, true, false}, 0, u8({"105"})},
        {{false, false, true, false, false, true}, 2, u8({"101", "102", "106"})},
        {{false, false, false, false, false, false}, 1, u8({"104", "105"})},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 6; ++i) w.chkUyeDurum[i]->setChecked(c.durum[i]);
        w.cmbCinsiyet->setCurrentIndex(c.gender);
        w.chkUyeDurum_Click();
        w.btnGoster_Click();
        EXPECT_EQ(numbers(w), c.expected);
    }
    EXPECT_EQ(w.lbDurumAcikla[2]->text(), QStringLiteral("Tümü Gösterilecek"));
}

TEST_F(UyelisteTest, SearchTextIsMatchedAsTypedTurkishAndWithoutRegardToCase)
{
    frmUyeliste& w = open(0);
    w.chkUyeDurum[3]->setChecked(true); // closed memberships too
    struct Case {
        int place, criterion;
        const char* text;
        QStringList expected;
    };
    const Case cases[] = {
        {1, 0, "IŞ", u8({"101"})},          // Işık, not İnce
        {1, 0, "i", u8({"105"})},           // İnce, not Işık
        {0, 1, "EY", u8({"106"})},
        {3, 0, "5-ç", u8({"101", "102"})},
        {3, 2, "HAZIRLIK", u8({"104"})},
        {2, 2, "10", u8({})},
        {0, 1, "%", u8({})},                // a wildcard typed matches itself
        {0, 1, "_", u8({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.cmbYer->setCurrentIndex(c.place);
        w.cmbOlcut->setCurrentIndex(c.criterion);
        w.txtAra->setText(QString::fromUtf8(c.text));
        w.btnGoster_Click();
        EXPECT_EQ(numbers(w), c.expected);
        EXPECT_EQ(w.txtAra->text(), QString::fromUtf8(c.text)); // never rewritten
    }
    sql(QStringLiteral("update uye set ad='100%_x' where id=?"), {m6});
    w.txtAra->setText(QStringLiteral("0%_"));
    w.btnGoster_Click();
    EXPECT_EQ(numbers(w), u8({"106"}));

    // With automatic listing each keystroke narrows the list.
    w.chkotoList->click();
    w.cmbYer->setCurrentIndex(0);
    w.cmbOlcut->setCurrentIndex(0);
    w.txtAra->setText(QStringLiteral("ı"));
    EXPECT_EQ(numbers(w), u8({"105"}));
    w.txtAra->clear();
    EXPECT_EQ(w.rowCount(), 5);
}

TEST_F(UyelisteTest, ReaderOptionSearchesTheStoredMemberNumber)
{
    liveSettings().chkBarkodUye = true;
    frmUyeliste& w = open(0);
    w.cmbYer->setCurrentIndex(2);
    w.cmbOlcut->setCurrentIndex(2);
    for (const char* typed : {"0000000001021", "102"}) {
        w.txtAra->setText(QString::fromLatin1(typed));
        w.btnGoster_Click();
        EXPECT_EQ(w.txtAra->text(), QStringLiteral("102"));
        EXPECT_EQ(numbers(w), u8({"102"}));
    }
    w.txtAra->clear();
    w.btnGoster_Click();
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("0"));
    EXPECT_EQ(w.rowCount(), 0);
}

TEST_F(UyelisteTest, AScannedCardBecomesTheMemberNumberOnlyWhenTheScanIsComplete)
{
    // Automatic listing narrows the list at every key of the scan; the card is turned into
    // the stored member number only by the Enter that ends it, or by a listing asked for.
    liveSettings().chkBarkodUye = true;
    // Member 10's number begins 101 … 106: his card lists him alone.
    sql(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, vip, aktif, bloke, borcu, bayan, silindi) values ('10', 'On', 'Numara', '5-A', 0, 1, 0, 0, 0, 0)"));
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
    frmUyeliste& w = open(0);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.chkotoList->isChecked());
    w.cmbYer->setCurrentIndex(2); // by member number
    struct Case {
        const char* card;
        Qt::Key end;
        const char* number;
    };
    for (const Case& c : {Case{"0000000001021", Qt::Key_Return, "102"}, Case{"0000000001052", Qt::Key_Return, "105"},
                          Case{"0000000001069", Qt::Key_Return, "106"}, Case{"0000000001014", Qt::Key_F5, "101"},
                          Case{"0000000001021", Qt::Key_Enter, "102"}, Case{"0000000000109", Qt::Key_Return, "10"}}) {
        SCOPED_TRACE(c.card);
        ASSERT_EQ(QApplication::focusWidget(), w.txtAra);
        // A pile of cards, nothing pressed between them: each scan replaces the number before.
        for (const char ch : std::string_view(c.card)) QTest::keyClick(QApplication::focusWidget(), ch);
        EXPECT_EQ(w.txtAra->text(), QString::fromLatin1(c.card)); // never rewritten under the caret
        QTest::keyClick(QApplication::focusWidget(), c.end);
        EXPECT_EQ(w.txtAra->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(numbers(w), QStringList{QString::fromLatin1(c.number)});
    }
}

TEST_F(UyelisteTest, AScanAfterChoosingTheNumberFieldReplacesItsZero)
{
    // Choosing the member number field writes "0" into the empty box; the first scan
    // replaces it rather than being typed after it.
    liveSettings().chkBarkodUye = true;
    regWriteDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List"), 1);
    frmUyeliste& w = open(0);
    QApplication::setActiveWindow(&w);
    w.cmbYer->setCurrentIndex(2); // as the librarian picks it from the list
    Q_EMIT w.cmbYer->activated(2);
    ASSERT_EQ(QApplication::focusWidget(), w.txtAra);
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("0"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0000000001052"));
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("0000000001052"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("105"));
    EXPECT_EQ(numbers(w), QStringList{QStringLiteral("105")});
}

// With the reader option a number is looked up as the loan desk looks it up: as typed
// first, then as the stored number of a scanned card, so each finds its own member.
TEST_F(UyelisteTest, TypedAndScannedNumbersFindTheirOwnMemberWithTheReaderOption)
{
    for (const char* numara : {"12", "12-A", "000123", "123"})
        insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, aktif) values (?, 'Ad', 'Soyad', '5-A', 1)"),
               {QString::fromLatin1(numara)});
    liveSettings().chkBarkodUye = true;
    frmUyeliste& w = open(0);
    QApplication::setActiveWindow(&w);
    w.cmbOlcut->setCurrentIndex(2); // equals
    w.cmbYer->setCurrentIndex(2);   // by member number
    Q_EMIT w.cmbYer->activated(2);
    const struct { const char* typed; const char* number; } cases[] = {
        {"12-A", "12-A"}, {"0000000000123", "12"}, {"000123", "000123"}, {"0000000001236", "123"}, {"xyz", "xyz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(QApplication::focusWidget(), w.txtAra);
        for (const char ch : std::string_view(c.typed)) QTest::keyClick(QApplication::focusWidget(), ch);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.txtAra->text(), QString::fromLatin1(c.number));
        EXPECT_EQ(numbers(w), c.number == std::string("xyz") ? QStringList() : QStringList{QString::fromLatin1(c.number)});
    }
}

TEST_F(UyelisteTest, SortFollowsTheSortListHeadersAndTheEndDate)
{
    frmUyeliste& w = open(0);
    // The membership end sorts by date: 02.01.2025, 15.06.2025, 01.12.2026 (an empty end first).
    w.cmbAlan->setCurrentIndex(5);
    EXPECT_EQ(numbers(w), u8({"106", "102", "105", "101"}));
    w.optOlcut[1]->setChecked(true);
    EXPECT_EQ(numbers(w), u8({"101", "105", "102", "106"}));

    // Header "Soyadı" once sorts in the current direction (Turkish order: Çınar, Işık, İnce, Şen),
    // twice reverses it.
    w.gridListe_HeadClick(3);
    EXPECT_EQ(numbers(w), u8({"106", "105", "101", "102"}));
    w.gridListe_HeadClick(3);
    EXPECT_TRUE(w.optOlcut[0]->isChecked());
    EXPECT_EQ(numbers(w), u8({"102", "101", "105", "106"}));
    // The basket's header lies behind the hidden debt column: nothing happens.
    w.gridListe_HeadClick(11);
    EXPECT_EQ(w.cmbAlan->currentIndex(), 2);

    // Top readers by the number of loans, most first; ties by member number.
    w.cmbListtip->setCurrentIndex(2);
    w.cmbListOlcut->setCurrentIndex(0);
    w.optOlcut[1]->setChecked(true);
    EXPECT_EQ(rows(w, {"numara", "kitapsay"}), u8({"105|2", "101|2", "102|1"}));
}

TEST_F(UyelisteTest, PeriodClassAndBookTypeNarrowTheTopReaders)
{
    frmUyeliste& w = open(2);
    PeriodFilter& p = *w.tarih;
    // "Bugünkü Kayıtları" is today: a loan lent yesterday and returned today does not count.
    p.cmbsinirtur->setCurrentIndex(0);
    Q_EMIT p.cmbsinirtur->activated(0);
    EXPECT_EQ(p.alt->date(), QDate(2026, 3, 10));
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"numara", "kitapsay", "toplamsayfa"}), u8({"105|1|300"}));
    EXPECT_EQ(w.frame4Tag, QStringLiteral("10.03.2026 Tarihinde En Çok Kitap okuyanlar Listesi"));

    // Every returned loan, the closed member's too once "Kapalı" is allowed.
    p.setKind(PeriodFilter::All);
    w.chkUyeDurum[3]->setChecked(true);
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"numara", "kitapsay"}), u8({"101|2", "102|1", "104|1", "105|2"}));

    // The classes of the members not deleted; a ticked class takes its members whatever their letter case.
    EXPECT_EQ(w.lstSinif->count(), 3);
    sql(QStringLiteral("update uye set sinif='HAZIRLIK' where id=?"), {m4});
    tickOnly(w.lstSinif, u8({"hazırlık", "5-A"}));
    w.btnGoster_Click();
    EXPECT_EQ(numbers(w), u8({"104", "105"}));
    w.toolIsaret_ButtonClick(QStringLiteral("kaldir")); // none ticked: no condition
    EXPECT_EQ(w.rowCount(), 4);

    // Book types through their panel: only the novels.
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_FALSE(w.frameOlcut->isHidden());
    tickOnly(w.lstKitapTur, u8({"Roman"}));
    w.btnGoster_Click();
    EXPECT_EQ(rows(w, {"numara", "kitapsay", "toplamsayfa"}), u8({"101|1|100", "105|1|100"}));
    EXPECT_EQ(w.lblFiltreBilgi->text(), QStringLiteral("Filtrelenen Kitap Türleri: Roman"));
    EXPECT_EQ(w.chkSinifSec->text(), QStringLiteral("Filtreyi Değiştir [F3]"));
    w.handleKey(Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(w.rowCount(), 4);
}

TEST_F(UyelisteTest, HeldBooksFollowTheCurrentMember)
{
    frmUyeliste& w = open(1);
    ASSERT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.adoKitap->rowCount(), 2); // Şule holds two copies
    EXPECT_EQ(w.adoKitap->columns()[2].caption, QStringLiteral("Kitap Adı"));
    w.setCurrentRow(1);
    ASSERT_EQ(w.adoKitap->rowCount(), 1);
    EXPECT_EQ(w.adoKitap->value(0, QStringLiteral("adi")).toString(), QStringLiteral("Çalıkuşu"));
}

TEST_F(UyelisteTest, BasketMarkIsWrittenAtOnce)
{
    frmUyeliste& w = open(0);
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from uye where id=?"), {m2}).toInt(), 1);
    EXPECT_EQ(w.cellText(1, 11), QStringLiteral("[X]"));
    w.toolform_ButtonClick(QStringLiteral("sepet"));
    EXPECT_EQ(scalar(QStringLiteral("select isaretli from uye where id=?"), {m2}).toInt(), 0);

    w.cmbListtip->setCurrentIndex(2); // no basket in the top readers
    w.handleKey(Qt::Key_F6, Qt::NoModifier);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uye where isaretli=1")).toInt(), 0);
}

TEST_F(UyelisteTest, ColumnWidthsAreSharedByCaptionAcrossKinds)
{
    const QString ini = Paths::settingsIni();
    struct Case {
        const char* value;
        int twips;
    };
    for (const Case& c : {Case{"1814.74", 1815}, Case{"1814,74", 1814}, Case{"1812.5", 1812}, Case{"abc", 1500}, Case{"0", 1500}}) {
        writeIni(QStringLiteral("UyeGridWith"), QString::fromUtf8("Numarası"), QString::fromLatin1(c.value), ini);
        frmUyeliste& w = open(3);
        EXPECT_EQ(w.genislikoku(1, 1500), c.twips) << c.value;
        w.close();
    }
    frmUyeliste& w = open(3);
    w.gridListe->setColumnWidth(1, 150);
    EXPECT_EQ(readIni(QStringLiteral("UyeGridWith"), QString::fromUtf8("Numarası"), ini), QStringLiteral("2250"));
    w.cmbListtip->setCurrentIndex(0);
    EXPECT_EQ(w.gridListe->columnWidth(1), 150);
}

TEST_F(UyelisteTest, EditingAndTheHistoryGoThroughTheWindowServices)
{
    permissions[1] = true;
    std::vector<WindowRequest> seen;
    windowServices().setHandler(QStringLiteral("frmUye"), [&](const WindowRequest& r) {
        seen.push_back(r);
        sql(QStringLiteral("update uye set ad='Şükran' where id=?"), {r.value(QStringLiteral("kno"))});
    });
    frmUyeliste& w = open(0);
    w.setCurrentRow(2);
    w.gridListe_DblClick();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value(QStringLiteral("kno")).toLongLong(), m5);
    EXPECT_EQ(w.adoAra->value(2, QStringLiteral("ad")).toString(), QStringLiteral("Şükran"));
    EXPECT_EQ(w.currentRow(), 0);

    // The history, before its window exists: recorded, and the list stays in view.
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_N, Qt::ControlModifier);
    const WindowRequest* h = windowServices().last(QStringLiteral("frmKunyeUye"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->steps.first().member, QStringLiteral("frmName"));
    EXPECT_EQ(h->value(QStringLiteral("frmName")).toString(), QStringLiteral("frmUyeliste"));
    // The member of the row goes as himself (his id), never as his number to be read again.
    EXPECT_EQ(h->value(QStringLiteral("uyeId")).toLongLong(),
              appDb()->scalar(QStringLiteral("SELECT id FROM uye WHERE numara='102'")).toLongLong());
    EXPECT_FALSE(h->value(QStringLiteral("txtAra")).isValid());
    EXPECT_EQ(h->value(QStringLiteral("alt")).toDate(), QDate(2026, 1, 1));
    EXPECT_TRUE(w.isVisible());

    // Once it is installed the list hides in its place; the history shows it again.
    bool served = false;
    windowServices().setHandler(QStringLiteral("frmKunyeUye"), [&](const WindowRequest&) { served = true; });
    w.toolform_ButtonClick(QStringLiteral("uyekunye"));
    EXPECT_TRUE(served);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UyelisteTest, WithoutEditRightOrRowsNothingOpens)
{
    frmUyeliste& w = open(0);
    w.gridListe_DblClick(); // no permission 1
    EXPECT_EQ(windowServices().last(QStringLiteral("frmUye")), nullptr);
    w.txtAra->setText(QStringLiteral("yok"));
    w.btnGoster_Click();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("İncelenecek Kayıt Yok"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));
    // Without permission 8 the print, export and card keys are hidden and dead.
    EXPECT_FALSE(w.tbYazdir->isVisible());
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    w.handleKey(Qt::Key_K, Qt::ControlModifier);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(recordedReports().empty());
    EXPECT_TRUE(shell.files.isEmpty());
}

TEST_F(UyelisteTest, PrintHandsTheListedRowsToThePreview)
{
    permissions[8] = true;
    frmUyeliste& w = open(3);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest& r = recordedReports().back();
    EXPECT_EQ(r.kind, QStringLiteral("Borçlu Üye"));
    EXPECT_EQ(r.title, QStringLiteral("Borcu Olan Üyeler Listesi(Tüm Üyeler)"));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0][r.fields.indexOf(QStringLiteral("borcu"))], QStringLiteral("2,50 TL"));

    w.cmbListtip->setCurrentIndex(2);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Okuyanlar"));
    EXPECT_EQ(recordedReports().back().params.value(QStringLiteral("Frame4")).toString(),
              QStringLiteral("01.01.2026-31.03.2026 Tarihleri Arasında En Çok Kitap okuyanlar Listesi"));
    w.cmbListtip->setCurrentIndex(1);
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Üye"));
    // Printed, each list holds its rows under the layout's columns.
    for (size_t i = 0; i < recordedReports().size(); ++i) {
        const ReportRequest& printed = recordedReports()[i];
        test::expectRowsPrinted(printed, test::printThroughPreview(printed, dialogs, root() + QStringLiteral("/uye%1.pdf").arg(i)));
    }
}

TEST_F(UyelisteTest, GroupedPrintGivesEveryClassItsPageAndFullCount)
{
    permissions[8] = true;
    frmUyeliste& w = open(3);
    w.handleKey(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(w.chkGrupla->isChecked());
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    const ReportRequest& g = recordedReports().back();
    EXPECT_EQ(g.kind, QStringLiteral("Grup Borçlu Üye Listesi"));
    ASSERT_EQ(g.groups.size(), 3);
    QStringList captions, counts;
    for (int i = 0; i < g.groups.size(); ++i) {
        captions << g.groups[i].caption;
        counts << QString::number(g.groups[i].rows.size());
    }
    EXPECT_EQ(captions, u8({"5-A", "5-Ç", "hazırlık"}));
    // The debtors with an open membership, under all the non-deleted members of their class.
    EXPECT_EQ(counts, u8({"1", "1", "0"}));
    EXPECT_EQ(g.params.value(QStringLiteral("Saysinif")).toList(), (QVariantList{2, 2, 1}));
    // Printed, every class has its page with its debtors.
    const QStringList pages = test::printThroughPreview(g, dialogs, root() + QStringLiteral("/sinif.pdf"));
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pages[i].contains(captions[i])) << i;
    test::expectRowsPrinted(g, pages);

    // A search on the class narrows the printed rows, the pages stay.
    w.cmbYer->setCurrentIndex(3);
    w.txtAra->setText(QStringLiteral("5-a"));
    w.handleKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(recordedReports().back().groups[0].rows.size(), 1);
    EXPECT_EQ(recordedReports().back().groups[1].rows.size(), 0);
    // Typing g leaves the box as it is.
    w.handleKey(Qt::Key_G, Qt::NoModifier);
    EXPECT_TRUE(w.chkGrupla->isChecked());
}

TEST_F(UyelisteTest, MemberCardIsThatOfTheSelectedRow)
{
    permissions[8] = true;
    frmUyeliste& w = open(0);
    w.setCurrentRow(2);
    w.handleKey(Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(recordedReports().size(), 1u);
    EXPECT_EQ(recordedReports().back().kind, QStringLiteral("Ek1_2"));
    EXPECT_EQ(recordedReports().back().params.value(QStringLiteral("uyeId")).toLongLong(), m5);
    EXPECT_EQ(w.adoAra->value(w.currentRow(), QStringLiteral("id")).toLongLong(), m5);
    // Printed, the card names the member of that row.
    const QString card = test::printThroughPreview(recordedReports().back(), dialogs, root() + QStringLiteral("/ek1.pdf"))
                             .join(QLatin1Char(' ')).simplified();
    EXPECT_TRUE(card.contains(QLatin1Char(':') + w.adoAra->value(w.currentRow(), QStringLiteral("numara")).toString()))
        << card.toStdString();

    w.txtAra->setText(QStringLiteral("yok"));
    w.btnGoster_Click();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
    EXPECT_EQ(recordedReports().size(), 1u);
}

TEST_F(UyelisteTest, ExportWritesTheDebtorsAsTheGridShowsThem)
{
    permissions[8] = true;
    sql(QStringLiteral("update uye set numara='0106', ad='=SUM(1)' where id=?"), {m6});
    frmUyeliste& w = open(3);
    w.setCurrentRow(1);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    ASSERT_EQ(shell.files.size(), 1);
    EXPECT_EQ(w.currentRow(), 1); // written from the listed rows: the librarian's row stays chosen
    const auto sheet = test::readXlsx(shell.files[0]);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.text(QStringLiteral("A1")), QStringLiteral("Borcu Olan Üyeler Listesi(Tüm Üyeler)"));
    EXPECT_EQ(sheet.merges, QStringList{QStringLiteral("A1:K1")});
    EXPECT_EQ(sheet.row(2, 11), u8({"Sıra No", "Numarası", "Üye Adı", "Soyadı", "Cinsiyet", "Sınıfı", "Üyelik Bitiş", "VIP Üye",
                                    "Durum", "Bloke", "Borcu"}));
    EXPECT_EQ(sheet.row(3, 11), u8({"1", "0106", "=SUM(1)", "Şen", "Bayan", "5-A", "", "Hayır", "Açık", "Hayır", "12"}));
    EXPECT_EQ(sheet.row(4, 11), u8({"2", "102", "İpek", "Çınar", "Bayan", "5-Ç", "02.01.2025", "Evet", "Açık", "Hayır", "2.5"}));
    // Debts are numbers a spreadsheet can add, shown in the cash exports' money format.
    for (const char* ref : {"K3", "K4"}) {
        EXPECT_FALSE(sheet.cells.value(QLatin1String(ref)).isString) << ref;
        EXPECT_EQ(sheet.cells.value(QLatin1String(ref)).numFmtCode, kMoneySheetFormat) << ref;
    }
    EXPECT_EQ(sheet.lastRow, 4);
    EXPECT_EQ(sheet.cells.value(QStringLiteral("B3")).numFmtId, 49);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("B3")).isString);
    EXPECT_TRUE(sheet.cells.value(QStringLiteral("C3")).isString);
    EXPECT_FALSE(sheet.cells.value(QStringLiteral("C3")).hasFormula);
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("% 100"));
    EXPECT_TRUE(w.frameBar->isHidden());

    // All members: eight columns after "Sıra No"; top readers: eleven.
    w.cmbListtip->setCurrentIndex(0);
    w.toolform_ButtonClick(QStringLiteral("excel"));
    EXPECT_EQ(test::readXlsx(shell.files.last()).merges, QStringList{QStringLiteral("A1:I1")});
    w.cmbListtip->setCurrentIndex(2);
    w.toolform_ButtonClick(QStringLiteral("excel"));
    const auto top = test::readXlsx(shell.files.last());
    EXPECT_EQ(top.merges, QStringList{QStringLiteral("A1:L1")});
    EXPECT_EQ(top.text(QStringLiteral("L2")), QStringLiteral("Tpl Sayfa"));
}

TEST_F(UyelisteTest, EscStopsTheExportAndTheWindowStaysOpenMeanwhile)
{
    permissions[8] = true;
    frmUyeliste& w = open(0);
    bool closedDuring = true;
    bool kindOpen = true, periodOpen = true;
    // While the first row is written: a close and a kind change are refused, Esc stops.
    QTimer::singleShot(0, &w, [&]() {
        w.close();
        closedDuring = !w.isVisible();
        kindOpen = w.cmbListtip->isEnabled();
        periodOpen = w.tarih->isEnabled();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
    });
    w.toolform_ButtonClick(QStringLiteral("excel"));
    EXPECT_FALSE(closedDuring);
    EXPECT_FALSE(kindOpen);
    EXPECT_FALSE(periodOpen);
    ASSERT_EQ(shell.files.size(), 1);
    const auto sheet = test::readXlsx(shell.files[0]);
    EXPECT_EQ(sheet.lastRow, 3);
    EXPECT_EQ(w.frameBar->lblyuzdeBar->text(), QStringLiteral("% 25"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.gridListe->isEnabled());
    w.handleKey(Qt::Key_Escape, Qt::NoModifier); // now Esc closes
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UyelisteTest, ExportFailureAndEmptyListAreReported)
{
    permissions[8] = true;
    frmUyeliste& w = open(0);
    ASSERT_TRUE(test::blockExportFolder());
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:UyeListe01")));
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_TRUE(w.gridListe->isEnabled());

    w.txtAra->setText(QStringLiteral("yok"));
    w.btnGoster_Click();
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Listede kayıt mevcut değil"));
}

TEST_F(UyelisteTest, AutoListIsRememberedAndReopeningStartsAfresh)
{
    frmUyeliste& w = open(0);
    w.chkotoList->click();
    EXPECT_EQ(regReadDword(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("Auto List")), 1);
    w.chkUyeDurum[3]->click(); // lists at once
    EXPECT_EQ(w.rowCount(), 5);
    w.txtAra->setText(QStringLiteral("Can"));
    w.close();
    frmUyeliste& again = open(3);
    EXPECT_TRUE(again.chkotoList->isChecked());
    EXPECT_TRUE(again.txtAra->text().isEmpty());
    EXPECT_FALSE(again.chkUyeDurum[3]->isChecked());
    EXPECT_EQ(again.listKind(), 3);
}

} // namespace
