#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include "main/frmAraTest.h"
#include "shared/Numbers.h"

using namespace vk;
using namespace vk::test;

namespace {

// An opener that takes the chosen record itself, as the converted windows do.
class PickingOpener : public FakeOpener {
public:
    QList<FinderPick> picks;
    bool takes = true;
    bool finderPicked(const FinderPick& pick) override
    {
        picks << pick;
        return takes;
    }
};

// A library numbered from 1: books 7 and 79 (book 7's label reads 0000000000079), pupils
// 4 (Mert, given a card of the member range) and 40, 41 whose numbers begin with his.
class FinderScanTest : public FinderTest {
protected:
    void SetUp() override
    {
        FinderTest::SetUp();
        book7 = book("0000000000007", "Kuyucaklı Yusuf");
        book79 = book("0000000000079", "Sefiller");
        for (int n = 100; n < 130; ++n) book(QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')), QStringLiteral("Kitap %1").arg(n));
        mert = member("4", "Mert", "Kaya");
        member("40", "Deniz", "Ak");
        member("41", "Eylül", "Su");
        sql("update uye set yenikart=1, borcu=150 where id=?", {mert});
        isAdmin = true;
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        FinderTest::TearDown();
    }

    // Keys stamped as the platform stamps them (ms), each to whatever has the focus, `gap` ms
    // after the one before: a scanner's come a few ms apart, a person's slowly. "\n" is Enter,
    // "\x1b" Esc. `after` runs after each key (a person looks at the list between keys).
    void keys(const QString& text, quint64 gap, const std::function<void()>& after = {})
    {
        for (const QChar c : text) {
            clock += gap;
            const bool enter = c == QLatin1Char('\n'), esc = c == QChar(0x1b);
            const int code = enter ? int(Qt::Key_Return) : esc ? int(Qt::Key_Escape) : int(Qt::Key_0) + c.digitValue();
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QWidget* w = QApplication::focusWidget();
                if (!w) break; // the key closed the finder
                QKeyEvent e(type, code, Qt::NoModifier, enter ? QStringLiteral("\r") : QString(c));
                e.setTimestamp(clock);
                QApplication::sendEvent(w, &e);
            }
            if (after) after();
        }
        clock += 2000;
    }
    void scan(const QString& code) { keys(code + QLatin1Char('\n'), 8); }
    static void showActive(frmAra& f)
    {
        f.show();
        QApplication::setActiveWindow(&f);
        QCoreApplication::processEvents();
    }

    quint64 clock = 5000000;
    qint64 book7 = 0, book79 = 0, mert = 0;
    PickingOpener picker;
};

// The record chosen goes back as itself, with its id and its stored number, to every opener of
// the table; the opener's boxes are not written and nothing is read again. An opener that does
// not take it (false) gets today's hand-back, and label and card openers are asked for a
// quantity first, as ever.
TEST_F(FinderScanTest, TheChosenRecordIsHandedBackItself)
{
    const qint64 accountId = account("Can Yönetici", "can", true);
    struct Case {
        quint8 kind, target;
        QString search;
        qint64 id;
        QString number;
    };
    const QList<Case> cases = {
        {1, 0, "79", book79, "0000000000079"}, {1, 1, "79", book79, "0000000000079"},
        {1, 2, "79", book79, "0000000000079"}, {1, 3, "79", book79, "0000000000079"},
        {1, 4, "79", book79, "0000000000079"}, {2, 0, "4", mert, "4"},
        {2, 1, "4", mert, "4"}, {2, 2, "4", mert, "4"}, {2, 3, "4", mert, "4"}, {2, 4, "4", mert, "4"},
        {2, 5, "4", mert, "4"}, {2, 6, "4", mert, "4"}, {2, 8, "4", mert, "4"}, {2, 9, "4", mert, "4"},
        {3, 0, "Can", accountId, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.kind).arg(c.target).toStdString());
        picker = PickingOpener();
        picker.boxes[FinderBox::txtMiktar] = "1";
        frmAra& f = finder();
        f.prepare(&picker, c.kind, c.target);
        f.txtAra->setText(c.search);
        f.btnTamam_Click();
        ASSERT_EQ(picker.picks.size(), 1);
        const FinderPick& p = picker.picks.first();
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.target, c.target);
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.number, c.number);
        EXPECT_TRUE(picker.calls.isEmpty());
        EXPECT_EQ(picker.boxes.size(), 1); // the quantity alone: nothing written
        EXPECT_FALSE(f.isOpen());
    }

    // Basket mode hands nothing back, not even to an opener that would take it.
    picker = PickingOpener();
    finder().prepare(&picker, 1, 5);
    finder().gridListe_DblClick();
    EXPECT_TRUE(picker.picks.isEmpty());

    // Not taken: the opener gets the number in its box and its procedure, as before.
    picker = PickingOpener();
    picker.takes = false;
    frmAra& f = finder();
    f.prepare(&picker, 2, 1);
    f.txtAra->setText("4");
    f.btnTamam_Click();
    EXPECT_EQ(picker.picks.size(), 1);
    EXPECT_EQ(picker.boxes.value(FinderBox::txtNumara0), "4");
    EXPECT_EQ(picker.calls, QStringList{"islemyap(1)"});

    // A label opener with no quantity: asked first, nothing handed back until it has one.
    picker = PickingOpener();
    f.prepare(&picker, 1, 4);
    f.txtAra->setText("79");
    dialogs.expectMessage(MsgResult::Ok);
    f.btnTamam_Click();
    EXPECT_EQ(dialogs.lastMessage().text, "Lütfen yazdırılacak miktarı giriniz");
    EXPECT_TRUE(picker.picks.isEmpty());
    EXPECT_EQ(picker.boxes.value(FinderBox::txtMiktar), "1");
    EXPECT_TRUE(f.isOpen());
    f.btnTamam_Click();
    ASSERT_EQ(picker.picks.size(), 1);
    EXPECT_EQ(picker.picks.first().id, book79);
    EXPECT_FALSE(f.isOpen());
}

// Mert's card of the member range scanned into the member finder, Enter: Mert himself goes
// back, by his id, through the finder's real opening; and typed "79" in the book finder
// hands back book 79, never book 7 whose label its stored number is.
TEST_F(FinderScanTest, AScannedCardOrATypedNumberHandsBackThatRecord)
{
    const QString card = memberRangeCode("4").value();
    ASSERT_EQ(card, "2000000000046");
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        liveSettings().chkBarkodUye = option;
        picker = PickingOpener();
        frmAra::setModalRunner([&](frmAra& f) {
            showActive(f);
            scan(card);
            f.hide();
        });
        frmAra::open(&picker, 2, 1);
        ASSERT_EQ(picker.picks.size(), 1);
        EXPECT_EQ(picker.picks.first().id, mert);
        EXPECT_TRUE(picker.boxes.isEmpty());
    }

    picker = PickingOpener();
    frmAra::setModalRunner([&](frmAra& f) {
        showActive(f);
        keys("79\n", 150);
        f.hide();
    });
    frmAra::open(&picker, 1, 1);
    ASSERT_EQ(picker.picks.size(), 1);
    EXPECT_EQ(picker.picks.first().id, book79);
    EXPECT_EQ(picker.picks.first().number, "0000000000079");
}

// After a number the finder does not know, each later opening gives the search box the
// keyboard with its text chosen whole, so that the next scans find their records.
TEST_F(FinderScanTest, EachOpeningGivesTheBoxTheKeyboardAndAScanTakesItsPlace)
{
    int opening = 0;
    frmAra::setModalRunner([&](frmAra& f) {
        ++opening;
        showActive(f);
        EXPECT_EQ(QApplication::focusWidget(), f.txtAra) << opening;
        EXPECT_EQ(f.txtAra->selectedText(), f.txtAra->text()) << opening;
        if (opening == 1) {
            // A member's old label into the book finder: found nowhere.
            dialogs.expectMessage(MsgResult::Ok);
            scan("9990000000002");
            EXPECT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(f.isOpen());
            // The librarian moves about the finder, then leaves it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), f.txtAra);
            keys(QString(QChar(0x1b)), 300);
            EXPECT_FALSE(f.isOpen());
        } else {
            scan(opening == 2 ? printedBookCode("0000000000079", false).value() : QStringLiteral("2000000000046"));
            EXPECT_FALSE(f.isOpen());
        }
        f.hide();
    });
    frmAra::open(&picker, 1, 1);
    frmAra::open(&picker, 1, 1);
    frmAra::open(&picker, 2, 1);
    EXPECT_EQ(opening, 3);
    ASSERT_EQ(picker.picks.size(), 2);
    EXPECT_EQ(picker.picks[0].id, book79);
    EXPECT_EQ(picker.picks[1].id, mert);
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

// A scanner's run into the book finder lists once, at its Enter, and the Enter hands back only
// the book holding the number; a person's keys list as they come (a moment after each).
TEST_F(FinderScanTest, AScannersRunIsListedOnceAtItsEnter)
{
    frmAra& f = finder();
    f.prepare(&picker, 1, 1);
    showActive(f);
    const int all = f.listCount();
    QSignalSpy relisted(f.adoAra, &QAbstractItemModel::modelReset);
    int sent = 0;
    keys("0000000000079\n", 8, [&] {
        if (++sent > 13) return; // the Enter
        EXPECT_EQ(relisted.count(), 0);
        EXPECT_EQ(f.listCount(), all); // nothing listed while the run goes on
    });
    EXPECT_EQ(relisted.count(), 1);
    ASSERT_EQ(picker.picks.size(), 1);
    EXPECT_EQ(picker.picks.first().id, book7); // the label of book 7 it is
    f.hide();

    // By hand: each key is listed as it comes, "7" book 7, "79" book 79, and Enter takes it.
    picker = PickingOpener();
    f.prepare(&picker, 1, 1);
    showActive(f);
    const QList<QStringList> seen = {{"0000000000007"}, {"0000000000079"}};
    int k = 0;
    keys("79", 150, [&] {
        const QStringList want = seen[k++];
        // A person's key is listed a moment after it comes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listed("barkod") == want; }, 5000)) << listed("barkod").join(',').toStdString();
    });
    keys("\n", 150);
    ASSERT_EQ(picker.picks.size(), 1);
    EXPECT_EQ(picker.picks.first().id, book79);
    f.hide();
}

} // namespace
