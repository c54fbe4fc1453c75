#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "DeskFixture.h"
#include "circulation/CirculationWindows.h"
#include "circulation/frmTahsilat.h"
#include "main/Startup.h"
#include "main/frmAra.h"

namespace vk::test {

namespace {

// Collection and refund for Ali, who owes 12,50 TL; the librarian may handle cash.
class CollectionTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        permissions[4] = true;
        sql(QStringLiteral("UPDATE uye SET borcu = 1250 WHERE id = ?"), {ali});
    }
    frmTahsilat& loaded(qint64 id)
    {
        frmTahsilat& w = form<frmTahsilat>();
        w.Form_Load();
        w.kno = id;
        w.kayityukle();
        return w;
    }
    // Types into the amount box as the librarian does, through its filter.
    static void type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    QString entries()
    {
        QString s;
        ResultSet rs = appDb()->query(QStringLiteral("SELECT miktar, girdi, tahsileden, tarih, bilgi FROM kasa ORDER BY id"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            for (int c = 0; c < rs.columnCount(); ++c) s += rs.value(c).toString() + (c + 1 < rs.columnCount() ? QStringLiteral("|") : QStringLiteral("\n"));
        return s;
    }
};

TEST_F(CollectionTest, AmountsAsTypedGiveTheDebtEntryAndMessage)
{
    const QString ok = QStringLiteral("Tahsilat işlemi başarıyla gerçekleştirildi");
    const QString zero = QStringLiteral("Tahsilat tutarı sıfır girilemez.");
    const QString note = QStringLiteral("Ali Yılmaz Gecikme Bedeli Tahsilatı\n");
    struct Case {
        const char* typed;
        bool refund, addToDebt;
        qint64 debtBefore;
        qint64 debtAfter;
        QString entry; // "" for none
        QString message;
    } cases[] = {
        {"5", false, false, 1250, 750, QStringLiteral("500|Girdi|"), ok},
        {"2,5", false, false, 1250, 1000, QStringLiteral("250|Girdi|"), ok},
        {"1.234,50", false, false, 200000, 76550, QStringLiteral("123450|Girdi|"), ok},
        {"20", false, false, 1250, -750, QStringLiteral("2000|Girdi|"), ok}, // more than the debt: a credit
        {"-3", false, false, 1250, 950, QStringLiteral("300|Girdi|"), ok},   // the box takes no minus sign
        {"0", false, false, 1250, 1250, QString(), zero},
        {"abc", false, false, 1250, 1250, QString(), zero},
        {"10", true, false, 1250, 1250, QStringLiteral("-1000|Girdi|"), ok},
        {"10", true, true, 1250, 2250, QStringLiteral("-1000|Girdi|"), ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        restart();
        permissions[4] = true;
        sql(QStringLiteral("UPDATE uye SET borcu = ? WHERE id = ?"), {c.debtBefore, ali});
        frmTahsilat& w = loaded(ali);
        if (c.refund) {
            w.Form_KeyDown(Qt::Key_T, Qt::ControlModifier);
            if (c.addToDebt) w.Form_KeyDown(Qt::Key_G, Qt::ControlModifier);
        }
        type(w.txtTahsil, QString::fromLatin1(c.typed));
        if (!c.entry.isEmpty()) dialogs.expectMessage(MsgResult::Yes);
        dialogs.expectMessage(MsgResult::Ok);
        w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
        EXPECT_EQ(dialogs.lastMessage().text, c.message);
        EXPECT_EQ(debt(ali), c.debtAfter);
        const QString written = entries();
        if (c.entry.isEmpty()) {
            EXPECT_TRUE(written.isEmpty());
            EXPECT_EQ(w.kno, ali) << "a refused collection keeps the member";
            continue;
        }
        const QString expectedNote = !c.refund ? note
                                     : c.addToDebt ? QStringLiteral("Ali Yılmaz Geri Ödeme- Geri ödenen tutar Üye Borcuna Eklendi")
                                                   : QStringLiteral("Ali Yılmaz Geri Ödeme");
        EXPECT_EQ(written, c.entry + currentUserLabel + QStringLiteral("|2026-03-10 00:00:00|") + expectedNote + QLatin1Char('\n'));
        EXPECT_EQ(w.kno, 0);
        EXPECT_TRUE(w.lblAdi->text().isEmpty());
    }
}

TEST_F(CollectionTest, LoadingShowsTheMemberAndProposesTheDebt)
{
    frmTahsilat& w = loaded(ali);
    EXPECT_EQ(w.lblAdi->text(), QStringLiteral("Ali"));
    EXPECT_EQ(w.lblBorc->text(), QStringLiteral("12,50 TL"));
    EXPECT_EQ(w.txtTahsil->text(), QStringLiteral("12,5"));
    EXPECT_EQ(w.txtAciklama->toPlainText(), QStringLiteral("Gecikme Bedeli Tahsilatı\n"));
    EXPECT_TRUE(w.chkBorcEkle->isHidden());
    w.Form_KeyDown(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(w.barButtons[QStringLiteral("tahsilat")]->text(), QStringLiteral("Geri Öde[F5]  "));
    EXPECT_FALSE(w.chkBorcEkle->isHidden());
    w.Form_KeyDown(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.chkGeri->isChecked());

    sql(QStringLiteral("UPDATE uye SET vip = 1, borcu = 0 WHERE id = ?"), {veli});
    dialogs.expectMessage(MsgResult::Ok);
    loaded(veli);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Seçmiş olduğunuz üye VIP ayrıcalıklarına sahiptir.")));
    EXPECT_TRUE(w.txtTahsil->text().isEmpty());

    dialogs.expectMessage(MsgResult::Ok);
    w.kno = 999999;
    w.kayityukle();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:T001")));
    EXPECT_EQ(w.kno, 0);
}

TEST_F(CollectionTest, AskingAndRefusingWriteNothing)
{
    frmTahsilat& w = loaded(ali);
    dialogs.expectMessage(MsgResult::No);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Sn.") + currentUserLabel +
                                              QStringLiteral("\r\nTahsilat işlemi sizin adınıza gerçekleştirilecek\r\n"
                                                             "Tahsil Edilecek Tutar: 12,50 TL\r\n"
                                                             "İşlemi onaylıyor musunuz?"));
    EXPECT_EQ(debt(ali), 1250);
    EXPECT_EQ(w.kno, ali);

    // A pasted minus is no amount: the mode gives the sign.
    w.txtTahsil->clear();
    w.txtTahsil->insert(QStringLiteral("-3"));
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Tahsilat tutarı sıfırdan büyük olmalıdır.")));

    permissions[4] = false;
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Kasa işlemleri yetkiniz")));
    EXPECT_EQ(debt(ali), 1250);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa")).toLongLong(), 0);

    // No member: the finder opens.
    permissions[4] = true;
    w.temizle();
    bool finderOpened = false;
    frmAra::setModalRunner([&finderOpened](frmAra& f) { finderOpened = f.frmTip == 2 && f.frmtipAlt == 3; });
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    frmAra::setModalRunner(nullptr);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Önce Bir Üye Seçiniz."));
    EXPECT_TRUE(finderOpened);
}

TEST_F(CollectionTest, ReactivationIsOfferedBelowTheBlockLimit)
{
    permissions[1] = true;
    struct Case {
        const char* amount;
        bool asked;
    } cases[] = {{"7,5", false}, {"7,51", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        sql(QStringLiteral("UPDATE uye SET borcu = 1250, aktif = 0, bloke = 1 WHERE id = ?"), {ali});
        frmTahsilat& w = loaded(ali);
        type(w.txtTahsil, QString::fromLatin1(c.amount));
        dialogs.expectMessage(MsgResult::Yes);
        dialogs.expectMessage(MsgResult::Yes);
        w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
        if (c.asked) {
            EXPECT_TRUE(dialogs.lastMessage().text.endsWith(QStringLiteral("Üyeyi Şimdi Aktif hale getirmek istiyormusunuz?")));
            EXPECT_EQ(scalar(QStringLiteral("SELECT aktif || bloke FROM uye WHERE id = ?"), {ali}).toString(), QStringLiteral("10"));
        } else {
            EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Tahsilat işlemi başarıyla gerçekleştirildi"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT aktif || bloke FROM uye WHERE id = ?"), {ali}).toString(), QStringLiteral("01"));
        }
        dialogs.clear();
    }
    // Without the member-editing permission the member stays as he is.
    permissions[1] = false;
    sql(QStringLiteral("UPDATE uye SET borcu = 1250, aktif = 0 WHERE id = ?"), {ali});
    frmTahsilat& w = loaded(ali);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Tahsilat işlemi başarıyla gerçekleştirildi"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT aktif FROM uye WHERE id = ?"), {ali}).toInt(), 0);
}

// The desk's road: a return whose fine is collected at once opens the collection
// with the member loaded, and the main window's command opens it empty.
TEST_F(CollectionTest, OpenedFromTheDeskWithTheMemberAndFromTheMainWindowEmpty)
{
    connectCirculationWindows();
    std::vector<std::pair<qint64, QString>> seen;
    setModalRunner([&seen](QDialog& d) {
        if (auto* w = qobject_cast<frmTahsilat*>(&d)) seen.emplace_back(w->kno, w->lblBorc->text());
    });
    lend(copy1, ali, 1, 8); // two days late: 1,00 TL
    frmOdunc& desk = lookUp(QStringLiteral("1"));
    dialogs.expectMessage(MsgResult::Yes);
    desk.btnOnayla_Click(0);
    windowServices().open(WindowRequest(QStringLiteral("frmTahsilat"), WindowMode::Modal));
    setModalRunner(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, ali);
    EXPECT_EQ(seen[0].second, QStringLiteral("13,50 TL"));
    EXPECT_EQ(seen[1].first, 0);
}

// A scanner never types money. The window is opened as the desk opens it after a late
// return of 3,00 TL, and keys go to whatever has the focus: "S" is the next pupil's card
// (a run of digits ended by Enter), "T…" text the librarian types, "Tab" and "F5" keys.
// F5 and Evet then write what the librarian meant, and the question names that sum.
TEST_F(CollectionTest, AScanNeverTypesMoney)
{
    const QString card = QStringLiteral("0000000001106");
    const QString refused = QStringLiteral("Girilen tutar geçerli bir para tutarı değil. Lütfen tutarı kontrol ediniz.");
    struct Case {
        const char* name;
        const char* keys;
        qint64 written; // kuruş; 0: nothing written and the amount refused
    } cases[] = {
        {"a card over the proposed amount", "S F5", 300},
        {"a typed partial amount", "T1,5 F5", 150},
        // Digits typed and a card straight after them are one run: the amount before both.
        {"a card straight after typed digits", "T2 S F5", 300},
        {"a card into the note", "Tab S F5", 300},
        {"a card whose Enter did not come", "TC F5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        dialogs.clear();
        permissions[4] = true;
        sql(QStringLiteral("UPDATE uye SET borcu = 300 WHERE id = ?"), {ali});
        connectCirculationWindows();
        setModalRunner([&](QDialog& d) {
            if (!qobject_cast<frmTahsilat*>(&d)) return;
            d.show();
            QApplication::setActiveWindow(&d);
            QCoreApplication::processEvents(); // the amount box takes the focus with its text selected
            for (const QString& key : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
                if (key == QLatin1String("S")) scan(card);
                else if (key == QLatin1String("F5")) press(Qt::Key_F5);
                else if (key == QLatin1String("Tab")) press(Qt::Key_Tab);
                else if (key == QLatin1String("TC")) QTest::keyClicks(QApplication::focusWidget(), card);
                else QTest::keyClicks(QApplication::focusWidget(), key.mid(1));
            }
            d.hide();
        });
        if (c.written) {
            dialogs.expectMessage(MsgResult::Yes);
            dialogs.expectMessage(MsgResult::Ok);
        } else {
            dialogs.expectMessage(MsgResult::Ok);
        }
        windowServices().open(WindowRequest(QStringLiteral("frmTahsilat"), WindowMode::Modal)
                                  .set(QStringLiteral("kno"), ali)
                                  .call(QStringLiteral("kayityukle"), QVariant()));
        setModalRunner(nullptr);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(), c.written);
        EXPECT_EQ(debt(ali), 300 - c.written);
        ASSERT_FALSE(dialogs.messages().empty());
        if (!c.written) {
            EXPECT_EQ(dialogs.lastMessage().text, refused);
            continue;
        }
        EXPECT_TRUE(dialogs.messages()[0].text.contains(Money::fromKurus(c.written).format()))
            << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT bilgi FROM kasa")).toString(),
                  QStringLiteral("Ali Yılmaz Gecikme Bedeli Tahsilatı\n"));
    }
}

} // namespace
} // namespace vk::test
