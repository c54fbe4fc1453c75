#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include "labels/LabelFixture.h"

using namespace vk;
using namespace vk::test;

namespace {
void setBox(QLineEdit* box, const QString& text) { box->setText(text); }

void choosePaper(LabelWindow& w, int index)
{
    w.cmbKagitTur->setCurrentIndex(index);
    w.cmbKagitTur_Click();
}
} // namespace

TEST(LabelGeometry, MillimetresToTwips)
{
    const struct { double mm; int twips; } cases[] = {{210, 11905}, {297, 16837}, {44, 2494}, {25.4, 1440}, {0, 0}, {2, 113}};
    for (const auto& c : cases) EXPECT_EQ(mmToTwips(c.mm), c.twips) << c.mm;
    EXPECT_EQ(sizeValue(QStringLiteral("12,5")), 12);  // a comma ends the number
    EXPECT_EQ(sizeValue(QStringLiteral("215.9")), 215.9);
    EXPECT_EQ(sizeValue(QStringLiteral("abc")), 0);
}

// Every paper and a custom page, with a left margin of 5 mm and a top margin of
// 10 mm: the margins come off the page before the labels are counted, so the last
// column and row end inside the paper.
TEST_F(LabelTest, CountsForEveryPaperWithMargins)
{
    const struct { int paper; double w, h; int across, down, pages; } cases[] = {
        {0, 0, 0, 6, 12, 2},  {1, 0, 0, 4, 8, 4},  {2, 0, 0, 3, 6, 6},   {3, 0, 0, 2, 4, 13}, {4, 0, 0, 7, 14, 2},
        {5, 0, 0, 5, 10, 2},  {6, 0, 0, 3, 7, 5},  {7, 0, 0, 4, 8, 4},   {8, 100, 150, 2, 4, 13},
    };
    frmBarkodYap& w = books();
    w.chkBos->setChecked(true);
    w.txtMiktar->setText(QStringLiteral("100"));
    w.btnEkle_Click(); // one blank label row of 100 copies
    setBox(w.txtBrkdEn, QStringLiteral("44"));
    setBox(w.txtBrkdBoy, QStringLiteral("31"));
    setBox(w.txtBoslukSag, QStringLiteral("2"));
    setBox(w.txtBoslukAlt, QStringLiteral("2"));
    setBox(w.txtSoldan, QStringLiteral("5"));
    setBox(w.txtUstten, QStringLiteral("10"));
    for (const auto& c : cases) {
        choosePaper(w, c.paper);
        if (c.paper == kCustomPaper) {
            setBox(w.txtEn, QString::number(c.w));
            setBox(w.txtBoy, QString::number(c.h));
        }
        const QString paper = w.cmbKagitTur->currentText();
        EXPECT_EQ(w.counts.across, c.across) << paper.toStdString();
        EXPECT_EQ(w.counts.down, c.down) << paper.toStdString();
        EXPECT_EQ(w.pageCount, c.pages) << paper.toStdString();
        EXPECT_TRUE(w.lblBilgi->text().endsWith(QStringLiteral("%1 x %2=%3 Adet barkod yazdırılacak")
                                                    .arg(c.across).arg(c.down).arg(c.across * c.down)))
            << w.lblBilgi->text().toStdString();
        EXPECT_EQ(w.lblInfo->text(), QStringLiteral("Toplam 100 Adet Barkod Etiketi %1 sayfada yazdırılacak").arg(c.pages));

        const auto sheet = w.buildSheet(false);
        ASSERT_EQ(sheet->pageCount(), c.pages);
        for (int p = 0; p < sheet->pageCount(); ++p)
            for (const LabelSlot& s : sheet->slotsOf(p)) {
                EXPECT_LE(s.frame.left() + s.frame.width(), w.pageWidthTwips) << paper.toStdString();
                EXPECT_LE(s.frame.top() + s.frame.height(), w.pageHeightTwips) << paper.toStdString();
            }
    }
}

TEST_F(LabelTest, GeometryCasesAndFocusChecks)
{
    frmBarkodYap& w = books();
    choosePaper(w, 1); // A4
    EXPECT_FALSE(w.txtEn->isEnabled());
    EXPECT_EQ(w.txtEn->text(), QStringLiteral("210"));
    const struct { const char* en; const char* boy; const char* sag; const char* alt; int across, down; } cases[] = {
        {"44", "31", "0", "0", 4, 9}, {"44", "31", "2", "2", 4, 9}, {"40", "25", "20", "0", 3, 11},
        {"40", "25", "0", "10", 5, 8}, {"70", "25", "0", "0", 3, 11}, {"70", "25", "2", "0", 2, 11},
        {"30", "25", "0", "0", 5, 11}, // typed below the smallest label: counts use 40
    };
    for (const auto& c : cases) {
        setBox(w.txtBrkdEn, QString::fromLatin1(c.en));
        setBox(w.txtBrkdBoy, QString::fromLatin1(c.boy));
        setBox(w.txtBoslukSag, QString::fromLatin1(c.sag));
        setBox(w.txtBoslukAlt, QString::fromLatin1(c.alt));
        EXPECT_EQ(w.counts.across, c.across) << c.en << "/" << c.sag;
        EXPECT_EQ(w.counts.down, c.down) << c.boy << "/" << c.alt;
    }
    EXPECT_EQ(w.pageCount, 1); // an empty list is one page

    // Leaving the label width box: the typed 30 becomes 40; 12,5 in a gap becomes 12.
    w.geometryBox_LostFocus(w.txtBrkdEn);
    EXPECT_EQ(w.txtBrkdEn->text(), QStringLiteral("40"));
    setBox(w.txtBoslukAlt, QStringLiteral("12,5"));
    w.geometryBox_LostFocus(w.txtBoslukAlt);
    EXPECT_EQ(w.txtBoslukAlt->text(), QStringLiteral("12"));

    // LETTER is counted as 215 × 279 mm.
    choosePaper(w, 7);
    EXPECT_EQ(w.txtEn->text(), QStringLiteral("215,9"));
    EXPECT_EQ(w.pageWidthTwips, 12188);
    EXPECT_EQ(w.pageHeightTwips, 15817);

    // A6 with a 10 mm gap: a label of 100 mm is corrected to 95 with the message.
    choosePaper(w, 3);
    setBox(w.txtBoslukSag, QStringLiteral("10"));
    setBox(w.txtBrkdEn, QStringLiteral("100"));
    dialogs.expectMessage(MsgResult::Ok);
    w.geometryBox_LostFocus(w.txtBrkdEn);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Barkod Etiket genişliği sayfa genişliğinden büyük olamaz"));
    EXPECT_EQ(w.txtBrkdEn->text(), QStringLiteral("95"));
    w.geometryBox_LostFocus(w.txtBrkdEn); // 95 + 10 fits: no message
}

// A page smaller than one label: nothing fits, the window goes on, and the preview
// and the sample sheet are refused with a message instead of printing empty pages.
TEST_F(LabelTest, LabelLargerThanThePageIsRefused)
{
    addBook(QStringLiteral("0000000000001"), QStringLiteral("Kitap"));
    frmBarkodYap& w = books();
    w.txtBarkod->setText(QStringLiteral("1"));
    w.btnEkle_Click();
    choosePaper(w, kCustomPaper);
    setBox(w.txtEn, QStringLiteral("30"));
    EXPECT_EQ(w.counts.perPage(), 0);
    EXPECT_EQ(w.pageCount, 1);
    EXPECT_TRUE(w.lblBilgi->text().contains(QStringLiteral("0 x ")));
    for (const char* key : {"barkod", "ayarOnizle"}) {
        dialogs.expectMessage(MsgResult::Ok);
        if (QLatin1String(key) == QLatin1String("barkod")) w.bar_ButtonClick(QString::fromLatin1(key));
        else w.cmdBarBul_ButtonClick(QString::fromLatin1(key));
        EXPECT_EQ(dialogs.lastMessage().text, labelDoesNotFitText());
    }
    EXPECT_TRUE(recordedReports().empty());
}
