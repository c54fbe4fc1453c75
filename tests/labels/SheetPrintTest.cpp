#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include "labels/LabelFixture.h"
#include "shared/LiveSettings.h"

using namespace vk;
using namespace vk::test;

namespace {
void sheetOnA6(LabelWindow& w)
{
    w.cmbKagitTur->setCurrentIndex(3); // A6: 2 across, 4 down with 44 × 31 mm labels
    w.cmbKagitTur_Click();
    w.txtBrkdEn->setText(QStringLiteral("44"));
    w.txtBrkdBoy->setText(QStringLiteral("31"));
    w.txtSoldan->setText(QStringLiteral("3"));
    w.txtUstten->setText(QStringLiteral("4"));
}

// Every barcode of every page read back at 300 dpi, in slot order.
QStringList decodeSheet(const LabelSheet& sheet)
{
    QStringList read;
    for (int p = 0; p < sheet.pageCount(); ++p) {
        const QImage page = renderPage(sheet, p);
        for (const LabelSlot& s : sheet.slotsOf(p)) read << (s.label.blank ? QStringLiteral("-") : decodeArea(page, s.picture));
    }
    return read;
}
} // namespace

TEST_F(LabelTest, BookSheetPrintsEveryBarcodeInSlotOrder)
{
    liveSettings().txtAyar[0] = QStringLiteral("Velmora Lisesi");
    addBook(QStringLiteral("0000000001234"), QStringLiteral("Sefiller"));
    addBook(QStringLiteral("0123456789012"), QStringLiteral("Çalıkuşu"));
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Kuyucaklı Yusuf"));
    frmBarkodYap& w = books();
    w.chkMiktar->setChecked(false);
    sheetOnA6(w);
    w.txtEtktMetin->setPlainText(QStringLiteral("  [K]\n[E] - [Y] [b]  "));

    auto add = [&](const char* code, const char* copies, bool blank = false) {
        w.chkBos->setChecked(blank);
        w.txtMiktar->setText(QString::fromLatin1(copies));
        w.txtBarkod->setText(QString::fromLatin1(code));
        w.btnEkle_Click();
    };
    add("1234", "3");
    add("", "2", true);               // two empty slots keep their places
    add("0123456789012", "4");
    add("7", "2");
    add("42", "1");                   // no title carries it: printed as typed
    w.liste_MouseDown(3, w.workList->layout().markColumn); // unmark book 7: no labels
    EXPECT_EQ(w.baskimiktar, 10);
    EXPECT_EQ(w.pageCount, 2);

    const auto sheet = w.buildSheet(false);
    ASSERT_EQ(sheet->pageCount(), 2);
    EXPECT_EQ(sheet->counts().perPage(), 8);
    const QStringList expected = {"0000000012348", "0000000012348", "0000000012348", "-", "-", "1234567890128",
                                  "1234567890128", "1234567890128", "1234567890128", "0000000000420"};
    EXPECT_EQ(decodeSheet(*sheet), expected);

    const std::vector<LabelSlot> first = sheet->slotsOf(0);
    EXPECT_EQ(first[0].label.text, QStringLiteral("Velmora Lisesi\nSefiller - Sefiller Yazar [b]"));
    EXPECT_EQ(first[5].label.text, QStringLiteral("Velmora Lisesi\nÇalıkuşu - Çalıkuşu Yazar [b]"));
    EXPECT_EQ(sheet->slotsOf(1)[1].label.text, QStringLiteral("Velmora Lisesi\nDüzenle - Düzenle [b]"));
    EXPECT_EQ(first[0].frame.topLeft(), QPoint(mmToTwips(3), mmToTwips(4)));
    EXPECT_EQ(first[0].picture.left() - first[0].frame.left(), (2494 - 1815) / 2);
    EXPECT_EQ(sheet->slotsOf(1).size(), 2u); // the last page holds the rest only

    // The preview gets the same pages as a page kind.
    w.bar_ButtonClick(QStringLiteral("barkod"));
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest& r = recordedReports().back();
    EXPECT_EQ(r.kind, QStringLiteral("barkodBaskiOnizle"));
    ASSERT_TRUE(r.pages);
    EXPECT_EQ(r.pages->pageCount(), 2);
    EXPECT_EQ(r.pages->paperSizeTwips(), QSizeF(5952, 8390));
}

TEST_F(LabelTest, MemberSheetAndSampleSheet)
{
    liveSettings().txtAyar[0] = QStringLiteral("Okul");
    addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"), QStringLiteral("9-A"));
    addMember(QStringLiteral("123"), QStringLiteral("Ayşe"), QStringLiteral("Kaya"), QStringLiteral("10-B"));
    frmBarkodUye& w = members();
    sheetOnA6(w);
    w.txtEtktMetin->setPlainText(QStringLiteral("[U]\n[S] [K]"));
    w.txtMiktar->setText(QStringLiteral("2"));
    for (const char* n : {"12", "123"}) {
        w.txtBarkod->setText(QString::fromLatin1(n));
        w.btnEkle_Click();
    }
    const auto sheet = w.buildSheet(false);
    EXPECT_EQ(decodeSheet(*sheet),
              QStringList({"0000000000123", "0000000000123", "0000000001236", "0000000001236"}));
    EXPECT_EQ(sheet->slotsOf(0)[0].label.text, QStringLiteral("Ali Veli\n9-A Okul"));
    EXPECT_EQ(sheet->slotsOf(0)[3].label.text, QStringLiteral("Ayşe Kaya\n10-B Okul"));

    // The sample sheet: one full page, slot n shows the symbol of n and the sample words.
    w.cmdBarBul_ButtonClick(QStringLiteral("ayarOnizle"));
    ASSERT_EQ(recordedReports().size(), 1u);
    const ReportRequest& r = recordedReports().back();
    EXPECT_EQ(r.kind, QStringLiteral("barkodOnizleUye"));
    ASSERT_EQ(r.pages->pageCount(), 1);
    const auto& sample = static_cast<const LabelSheet&>(*r.pages);
    const QStringList read = decodeSheet(sample);
    ASSERT_EQ(read.size(), 8);
    EXPECT_EQ(read.first(), QStringLiteral("0000000000017"));
    EXPECT_EQ(read.last(), QStringLiteral("0000000000086"));
    EXPECT_EQ(sample.slotsOf(0)[0].label.text, QStringLiteral("Üye Adı\nÜye Sınıfı Okul"));
}

TEST_F(LabelTest, BorderStylesAndBlankSlotsOnThePage)
{
    frmBarkodYap& w = books();
    sheetOnA6(w);
    w.chkBos->setChecked(true);
    w.btnEkle_Click();
    w.chkBos->setChecked(false);
    w.txtBarkod->setText(QStringLiteral("5"));
    w.btnEkle_Click();
    auto darkIn = [](const QImage& img, const QRect& twips) {
        const double k = 300.0 / 1440.0;
        const QRect r(int(twips.left() * k), int(twips.top() * k), int(twips.width() * k), int(twips.height() * k));
        int dark = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    for (int border : {1, kNoBorder}) {
        w.cmbCizgi->setCurrentIndex(border);
        const auto sheet = w.buildSheet(false);
        const QImage page = renderPage(*sheet, 0);
        const auto slots = sheet->slotsOf(0);
        EXPECT_EQ(darkIn(page, slots[0].frame), 0); // the blank label leaves its slot empty
        const QRect edge(slots[1].frame.left(), slots[1].frame.top() + 1200, 15, 200);
        EXPECT_EQ(darkIn(page, edge) > 0, border == 1) << border;
        EXPECT_EQ(decodeArea(page, slots[1].picture), QStringLiteral("0000000000055"));
    }
}
