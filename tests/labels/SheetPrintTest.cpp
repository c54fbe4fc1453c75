#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QDir>
#include <QStandardPaths>
#include "circulation/LoanDesk.h"
#include "labels/LabelFixture.h"
#include "shared/Db.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"
#include "shared/Session.h"
#include "support/XlsxReadBack.h"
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
    liveSettings().chkBarkodUye = true; // cards are read by the member-number rule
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
              QStringList({"2000000000121", "2000000000121", "2000000001234", "2000000001234"}));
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

// Every barcode of a sheet, read back as the desk reads a scan, names the record whose
// label it is; a number that no code reads back to (letters, leading zeros kept as
// stored) is printed as text, never as the code of another number. The export writes
// the same: the code, or the number itself.
TEST_F(LabelTest, BarcodesReadBackOnlyToTheirOwnRecord)
{
    const QString typedCode = ean13(QStringLiteral("869000000002")); // a printed code kept unchanged
    for (const QString& b : {QStringLiteral("0000000000012"), QStringLiteral("000000000012A"), QStringLiteral("0000000000A17"),
                             typedCode})
        addBook(b, b);
    for (const char* n : {"12", "12-A", "A17", "000123", "123"})
        addMember(QString::fromLatin1(n), QString::fromLatin1(n), QStringLiteral("Soyadı"));

    struct Expect { const char* number; const char* code; };
    auto check = [&](LabelWindow& w, const QStringList& typed, const QList<Expect>& expected, bool books) {
        sheetOnA6(w);
        for (const QString& t : typed) {
            w.txtBarkod->setText(t);
            w.btnEkle_Click();
        }
        ASSERT_EQ(w.workList->rows(), expected.size());
        const auto sheet = w.buildSheet(false);
        const QImage page = renderPage(*sheet, 0);
        const std::vector<LabelSlot> slots = sheet->slotsOf(0);
        ASSERT_EQ(slots.size(), size_t(expected.size()));
        LoanDesk desk(*appDb());
        for (size_t i = 0; i < slots.size(); ++i) {
            const QString number = QString::fromLatin1(expected[i].number);
            SCOPED_TRACE(number.toStdString());
            EXPECT_EQ(slots[i].label.number, number);
            const QString read = decodeArea(page, slots[i].picture);
            EXPECT_EQ(read, QString::fromLatin1(expected[i].code));
            if (read.isEmpty()) { // the number is printed as text in the barcode's place
                const QImage box = page.copy(QRect(slots[i].picture.topLeft() * (300.0 / 1440.0),
                                                   slots[i].picture.size() * (300.0 / 1440.0)));
                int dark = 0;
                for (int y = 8; y < box.height() - 2; ++y) // below the frame line
                    for (int x = 2; x < box.width() - 2; ++x) dark += qGray(box.pixel(x, y)) < 128;
                EXPECT_GT(dark, 50);
                continue;
            }
            // Scanned at the desk under the reader option, the code finds this record.
            ResultSet rows;
            QString found;
            const Match m = books ? desk.titleCopies(bookBarcodeLookups(read, true), {}, rows, &found)
                                  : desk.memberByNumber(memberNumberLookups(read, true), rows, &found);
            EXPECT_EQ(m, Match::One);
            EXPECT_EQ(found, number);
        }
        w.ExcelYaz(true);
        const XlsxSheet x = readXlsx(shell.files.last());
        for (int i = 0; i < expected.size(); ++i) {
            const QString code = QString::fromLatin1(expected[i].code);
            EXPECT_EQ(x.row(i + 2, 1).value(0), code.isEmpty() ? QString::fromLatin1(expected[i].number) : code);
        }
    };
    liveSettings().chkBarkodUye = true;
    liveSettings().chkBarkodKitap = true;
    // Each member whose number carries no code is named as he is added.
    for (int i = 0; i < 3; ++i) dialogs.expectMessage(MsgResult::Ok);
    check(members(), {"12", "12-A", "A17", "000123", "123"},
          {{"12", "2000000000121"}, {"12-A", ""}, {"A17", ""}, {"000123", ""}, {"123", "2000000001234"}}, false);
    // Books need copies under each title for the desk to find them.
    for (int id = 1; id <= 4; ++id) insert(QStringLiteral("INSERT INTO kodlist(kitapId,kodnum) VALUES(?, '1')"), {id});
    const QByteArray code = typedCode.toLatin1();
    check(books(), {"12", "000000000012A", "A17", typedCode},
          {{"0000000000012", "0000000000123"}, {"000000000012A", ""}, {"0000000000A17", ""}, {code.constData(), code.constData()}},
          true);
}

// On the lowest label the text stops at the label's bottom edge, and the frame's top
// line stays drawn over the barcode box.
TEST_F(LabelTest, TextStopsAtTheLabelsEdgesAndTheFrameStaysWhole)
{
    addBook(QStringLiteral("0000000000005"), QStringLiteral("Beş"));
    frmBarkodYap& w = books();
    sheetOnA6(w);
    w.txtBrkdBoy->setText(QStringLiteral("25"));
    w.cmbCizgi->setCurrentIndex(1);
    w.txtEtktMetin->setPlainText(QStringLiteral("BİRİNCİ SATIR\nİKİNCİ SATIR\nÜÇÜNCÜ SATIR\nDÖRDÜNCÜ SATIR"));
    w.txtBarkod->setText(QStringLiteral("5"));
    w.btnEkle_Click();
    const auto sheet = w.buildSheet(false);
    const std::vector<LabelSlot> slots = sheet->slotsOf(0);
    ASSERT_EQ(slots.size(), 1u);
    const LabelSlot& s = slots[0];
    EXPECT_EQ(s.frame.height(), mmToTwips(25));
    EXPECT_LE(s.textBox.bottom(), s.frame.bottom());

    const QImage page = renderPage(*sheet, 0);
    const double k = 300.0 / 1440.0;
    auto dark = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = int(y1 * k); y <= int(y2 * k); ++y)
            for (int x = int(x1 * k); x <= int(x2 * k); ++x) n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    // Below the frame, where the next label goes, nothing is drawn.
    EXPECT_EQ(dark(s.frame.left(), s.frame.bottom() + 30, s.frame.right(), s.frame.bottom() + 600), 0);
    // The top line is drawn over the whole width of the barcode box.
    const int top = int(s.frame.top() * k) + 1;
    int drawn = 0;
    for (int x = int(s.picture.left() * k); x < int(s.picture.right() * k); ++x) drawn += qGray(page.pixel(x, top)) < 128;
    EXPECT_GT(drawn, int(s.picture.width() * k) - 4);
    EXPECT_EQ(decodeArea(page, s.picture), QStringLiteral("0000000000055"));
}

// Without the print and export permission the lists are not written to a workbook.
TEST_F(LabelTest, ExportNeedsThePrintPermission)
{
    addMember(QStringLiteral("12"), QStringLiteral("Ali"), QStringLiteral("Veli"));
    addBook(QStringLiteral("0000000000007"), QStringLiteral("Yedi"));
    frmBarkodUye& m = members();
    m.txtBarkod->setText(QStringLiteral("12"));
    m.btnEkle_Click();
    frmBarkodYap& b = books();
    b.txtBarkod->setText(QStringLiteral("7"));
    b.btnEkle_Click();
    isAdmin = false;
    permissions.fill(true);
    permissions[8] = false;
    for (LabelWindow* w : {static_cast<LabelWindow*>(&m), static_cast<LabelWindow*>(&b)}) {
        w->Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
        w->excelMenu_Click(QStringLiteral("tumu"));
        w->excelMenu_Click(QStringLiteral("sepet"));
    }
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Velmora Kütüphane"))
                    .entryList(QDir::Files)
                    .isEmpty());
    permissions[8] = true;
    m.Form_KeyDown(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(shell.files.size(), 1);
}
