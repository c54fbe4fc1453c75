// Member cards and member labels carry the member range's code, and printing them records
// which members were given one: from then on a member's old card code is a book's label only.
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include "cards/CardSheet.h"
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "labels/LabelFixture.h"
#include "preview/frmRapor.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "support/PrintedPdf.h"

namespace vk::test {
namespace {

class NewCardPrint : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        connectCardWindows();
        burak = addMember(QStringLiteral("1"), QStringLiteral("Burak"), QStringLiteral("Demir"), QStringLiteral("5-A"));
        elif = addMember(QStringLiteral("2"), QStringLiteral("Elif"), QStringLiteral("Kaya"), QStringLiteral("5-A"));
        can = addMember(QStringLiteral("12-A"), QStringLiteral("Can"), QStringLiteral("Su"), QStringLiteral("5-B"));
    }
    void TearDown() override
    {
        closePreview();
        LabelTest::TearDown();
    }
    static void add(LabelWindow& w, const char* number, const char* copies = "1")
    {
        w.txtMiktar->setText(QString::fromLatin1(copies));
        w.txtBarkod->setText(QString::fromLatin1(number));
        w.btnEkle_Click();
    }
    // The preview of the marked rows, as its key opens it (the note about the one piece that
    // carries its number as text answered).
    const ReportRequest& preview(LabelWindow& w)
    {
        dialogs.expectMessage(MsgResult::Ok);
        w.bar_ButtonClick(QStringLiteral("barkod"));
        dialogs.clear();
        EXPECT_FALSE(recordedReports().empty());
        return recordedReports().back();
    }
    void print(const ReportRequest& r, int fromPage = 0, int toPage = 0)
    {
        printThroughPreview(r, dialogs, root() + QStringLiteral("/basilan.pdf"), [=](QPrinter& p) {
            if (fromPage == 0) return;
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(fromPage, toPage);
        });
    }
    QList<qint64> givenNewCards()
    {
        QList<qint64> ids;
        for (qint64 id : {burak, elif, can})
            if (scalar(QStringLiteral("SELECT yenikart FROM uye WHERE id=?"), {id}).toInt()) ids << id;
        return ids;
    }
    qint64 burak = 0, elif = 0, can = 0;
};

TEST_F(NewCardPrint, PrintedCardsCarryTheRangeCodeAndRecordWhoGotOne)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "member option on" : "member option off");
        sql(QStringLiteral("UPDATE uye SET yenikart=0"));
        liveSettings().chkBarkodUye = reader;
        frmUyeKimlik& w = form<frmUyeKimlik>();
        w.Form_Load();
        w.chkBarkod->setChecked(true);
        w.chkArkaplan->setChecked(true);
        add(w, "1", "6"); // page 1: Burak's six cards
        add(w, "2");      // page 2: Elif's, and Can's with his number as text
        dialogs.expectMessage(MsgResult::Ok); // which is said, naming him, as he is added
        add(w, "12-A");
        EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("\"12-A\" Can Su")));
        dialogs.clear();
        const ReportRequest& r = preview(w);
        auto sheet = std::dynamic_pointer_cast<const CardSheet>(r.pages);
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->pageCount(), 2);
        const std::vector<CardSlot> second = sheet->slotsOf(1);
        ASSERT_EQ(second.size(), 2u);
        const QString code = decodeArea(renderPage(*sheet, 1), second[0].barcode);
        EXPECT_EQ(code, QStringLiteral("2000000000022"));
        for (const bool scanned : {false, true}) EXPECT_EQ(memberNamedBy(*appDb(), code, scanned).value_or(-1), elif);
        EXPECT_EQ(decodeArea(renderPage(*sheet, 1), second[1].barcode), QString()); // Can's number, as text

        // The preview alone hands out nothing; a print of page 1 hands Burak his cards.
        EXPECT_EQ(givenNewCards(), QList<qint64>());
        print(r, 1, 1);
        EXPECT_EQ(givenNewCards(), QList<qint64>{burak});
        EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("0000000000017"), true).value_or(-1), 0);
        EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("0000000000024"), true).value_or(-1), elif); // not printed yet
        print(r);
        EXPECT_EQ(givenNewCards(), (QList<qint64>{burak, elif}));
        EXPECT_TRUE(dialogs.messages().empty());

        // Cards printed without the code on their backs hand out no new card.
        sql(QStringLiteral("UPDATE uye SET yenikart=0"));
        w.chkBarkod->setChecked(false);
        w.bar_ButtonClick(QStringLiteral("barkod"));
        print(recordedReports().back());
        EXPECT_EQ(givenNewCards(), QList<qint64>());
    }
}

TEST_F(NewCardPrint, PrintedMemberLabelsCarryTheRangeCodeAndRecordWhoGotOne)
{
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "member option on" : "member option off");
        sql(QStringLiteral("UPDATE uye SET yenikart=0"));
        liveSettings().chkBarkodUye = reader;
        frmBarkodUye& w = form<frmBarkodUye>();
        w.Form_Load();
        add(w, "2");
        dialogs.expectMessage(MsgResult::Ok); // Can's label carries his number as text: said as he is added
        add(w, "12-A");
        EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("\"12-A\" Can Su")));
        dialogs.clear();
        const ReportRequest& r = preview(w);
        auto sheet = std::dynamic_pointer_cast<const LabelSheet>(r.pages);
        ASSERT_TRUE(sheet);
        const std::vector<LabelSlot> slots = sheet->slotsOf(0);
        ASSERT_EQ(slots.size(), 2u);
        const QImage page = renderPage(*sheet, 0);
        EXPECT_EQ(decodeArea(page, slots[0].picture), QStringLiteral("2000000000022"));
        EXPECT_EQ(decodeArea(page, slots[1].picture), QString());
        EXPECT_EQ(givenNewCards(), QList<qint64>());
        print(r);
        EXPECT_EQ(givenNewCards(), QList<qint64>{elif});
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

// A print whose record cannot be written says so with the standard error box; the pages are
// printed already, and the new code names its member all the same.
TEST_F(NewCardPrint, AFailedRecordIsToldByItsErrorCode)
{
    frmBarkodUye& w = form<frmBarkodUye>();
    w.Form_Load();
    add(w, "1");
    w.bar_ButtonClick(QStringLiteral("barkod"));
    sql(QStringLiteral("CREATE TRIGGER kart_yok BEFORE UPDATE OF yenikart ON uye BEGIN SELECT RAISE(ABORT, 'yok'); END"));
    showPreview(recordedReports().back());
    ASSERT_TRUE(openPreview());
    openPreview()->printToFile = root() + QStringLiteral("/basilan.pdf");
    dialogs.expectPrint(true);
    dialogs.expectMessage(MsgResult::Ok);
    openPreview()->bar_ButtonClick(QStringLiteral("yazdir"));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("BarkodUye003"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(givenNewCards(), QList<qint64>());
    EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("2000000000015"), false).value_or(-1), burak);
}

} // namespace
} // namespace vk::test
