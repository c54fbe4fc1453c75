#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "DeskFixture.h"
#include "circulation/CirculationWindows.h"
#include "circulation/frmTahsilat.h"
#include "main/Startup.h"
#include "main/frmAra.h"
#include "shared/Numbers.h"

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
    // The library afresh for one case: the librarian may handle cash, Ali (100) owes `aliDebt`
    // kuruş and Veli (200) `veliDebt`, and the windows are connected as the program connects them.
    void afresh(qint64 aliDebt, qint64 veliDebt = 300)
    {
        restart();
        dialogs.clear();
        permissions[4] = true;
        sql(QStringLiteral("UPDATE uye SET borcu = ? WHERE id = ?"), {aliDebt, ali});
        sql(QStringLiteral("UPDATE uye SET borcu = ? WHERE id = ?"), {veliDebt, veli});
        connectCirculationWindows();
    }
    // Opens the window modally, loaded with the member, as the desk does after a late return;
    // the modal runner set before plays the librarian's part.
    void openLoaded(qint64 id)
    {
        windowServices().open(WindowRequest(QStringLiteral("frmTahsilat"), WindowMode::Modal)
                                  .set(QStringLiteral("kno"), id)
                                  .call(QStringLiteral("kayityukle"), QVariant()));
        setModalRunner(nullptr);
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
                                                             "Üyenin Borcu: 12,50 TL\r\n"
                                                             "İşlemi onaylıyor musunuz?"));
    EXPECT_EQ(debt(ali), 1250);
    EXPECT_EQ(w.kno, ali);

    // A pasted minus is no amount: the mode gives the sign.
    w.txtTahsil->clear();
    w.txtTahsil->insert(QStringLiteral("-3"));
    dialogs.expectMessage(MsgResult::Ok);
    w.Form_KeyDown(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Girilen tutar \"-3\" sıfırdan küçük.")));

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

// What the librarian types, pastes or a scanner sends into the amount box, then F5, the
// questions answered as listed. Ali owes 7,00 TL and the box proposes "7". Keys go to whatever
// has the focus, stamped as the platform stamps them: "T…" typed by hand (150 ms apart), "S…" a
// scanner's symbol (15 ms apart, then its Enter), "Q…" a scanner's keys without the Enter,
// "W…" a pause in ms (after a "Q…" the scan's own stall), "Paste…" the clipboard's text pasted with Ctrl+V, "Bksp", "Tab", "F5".
TEST_F(CollectionTest, WhatReachesTheAmountBoxIsBookedOnlyAsAnAmountTheLibrarianConfirmed)
{
    const QString card = QStringLiteral("0000000001106");
    const QString zero = QStringLiteral("Tahsilat tutarı sıfır girilemez.");
    auto noAmount = [](const char* text) -> QString {
        return QStringLiteral("Girilen tutar \"") + QString::fromUtf8(text) + QStringLiteral("\" geçerli bir para tutarı değil.");
    };
    const QString asked = QStringLiteral("Tahsil Edilecek Tutar: %1\r\nÜyenin Borcu: 7,00 TL\r\n");
    const QString over = QStringLiteral("üyenin borcundan (7,00 TL) fazla");
    struct Box {
        MsgResult answer;
        QString text; // a part of the box's text
    };
    struct Row {
        const char* name;
        QString keys;
        std::vector<Box> boxes;
        qint64 written; // kuruş booked
    } rows[] = {
        {"the proposed debt", "F5", {{MsgResult::Yes, asked.arg(QStringLiteral("7,00 TL"))}, {MsgResult::Ok, "başarıyla"}}, 700},
        {"a part typed", "T2,5 F5", {{MsgResult::Yes, asked.arg(QStringLiteral("2,50 TL"))}, {MsgResult::Ok, "başarıyla"}}, 250},
        {"two short scans at scanner speed: asked twice, Hayır", "S12 W800 S110 F5",
         {{MsgResult::Yes, asked.arg(QStringLiteral("12.110,00 TL"))}, {MsgResult::No, over}}, 0},
        {"more than the debt, confirmed twice: a credit", "T20 F5",
         {{MsgResult::Yes, asked.arg(QStringLiteral("20,00 TL"))}, {MsgResult::Yes, "üyenin 13,00 TL alacağı olacak"}, {MsgResult::Ok, "başarıyla"}}, 2000},
        // A scan that stalls is no scan: its digits are typing, kept as far as the box holds
        // them, and F5 names them as no amount.
        {"a scan that stalls after its 10th digit", "Q0000000001 W200 S106 F5", {{MsgResult::Ok, noAmount("000000000110")}}, 0},
        {"a scan that stalls after its 7th digit", "Q0000000 W200 S001106 F5", {{MsgResult::Ok, noAmount("000000000110")}}, 0},
        {"an amount typed, then a scan that stalls", "T5 Q0000000 W300 S001106 F5", {{MsgResult::Ok, noAmount("500000000011")}}, 0},
        {"a card typed by hand with no Enter: as many digits as the box holds, no amount", "T" + card + " F5",
         {{MsgResult::Ok, noAmount("000000000110")}}, 0},
        {"a minus", "T-5 F5", {{MsgResult::Ok, "Girilen tutar \"-5\" sıfırdan küçük."}}, 0},
        {"a second comma", "T5,5,5 F5", {{MsgResult::Ok, noAmount("5,5,5")}}, 0},
        {"a point for the comma", "T2.5 F5", {{MsgResult::Ok, noAmount("2.5")}}, 0},
        {"three decimals", "T0,001 F5", {{MsgResult::Ok, noAmount("0,001")}}, 0},
        {"letters", "Tabc F5", {{MsgResult::Ok, noAmount("abc")}}, 0},
        {"twenty 9s pasted: as many as the box holds", "Paste99999999999999999999 F5", {{MsgResult::Ok, noAmount("999999999999")}}, 0},
        {"twenty 9s typed into the emptied box: as many as the box holds, named, not taken for zero",
         "Bksp T99999999999999999999 F5", {{MsgResult::Ok, noAmount("999999999999")}}, 0},
        {"zero", "T0 F5", {{MsgResult::Ok, zero}}, 0},
        {"nothing", "Bksp F5", {{MsgResult::Ok, zero}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        afresh(700);
        for (const Box& b : row.boxes) dialogs.expectMessage(b.answer);
        setModalRunner([&](QDialog& d) {
            if (!qobject_cast<frmTahsilat*>(&d)) return;
            d.show();
            QApplication::setActiveWindow(&d);
            QCoreApplication::processEvents(); // the amount box takes the focus with its text selected
            quint64 at = 1000;
            auto send = [&at](int code, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent e(type, code, mods, text);
                    e.setTimestamp(at);
                    QApplication::sendEvent(QApplication::focusWidget(), &e);
                }
            };
            auto character = [&send](QChar c) {
                const int code = c.isDigit() ? int(Qt::Key_0) + c.digitValue()
                                 : c.isLetter() ? int(Qt::Key_A) + (c.toLatin1() - 'a')
                                 : c == QLatin1Char(',') ? int(Qt::Key_Comma)
                                 : c == QLatin1Char('.') ? int(Qt::Key_Period) : int(Qt::Key_Minus);
                send(code, QString(c));
            };
            for (const QString& key : row.keys.split(QLatin1Char(' '))) {
                if (key == QLatin1String("F5")) send(Qt::Key_F5, {});
                else if (key == QLatin1String("Tab")) send(Qt::Key_Tab, QStringLiteral("\t"));
                else if (key == QLatin1String("Bksp")) send(Qt::Key_Backspace, QStringLiteral("\b"));
                else if (key.startsWith(QLatin1String("Paste"))) {
                    QApplication::clipboard()->setText(key.mid(5));
                    send(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
                } else if (key.startsWith(QLatin1Char('W'))) {
                    at += key.mid(1).toULongLong();
                    continue;
                } else if (key.startsWith(QLatin1Char('T'))) {
                    for (const QChar c : key.mid(1)) { at += 150; character(c); }
                } else {
                    for (const QChar c : key.mid(1)) { at += 15; character(c); }
                    if (key.startsWith(QLatin1Char('Q'))) continue; // the scan goes on
                    at += 15;
                    send(Qt::Key_Return, QStringLiteral("\r"));
                }
                at += 400; // the librarian's next move
            }
            d.hide();
        });
        openLoaded(ali);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(), row.written);
        EXPECT_EQ(debt(ali), 700 - row.written);
        ASSERT_EQ(dialogs.messages().size(), row.boxes.size());
        for (size_t i = 0; i < row.boxes.size(); ++i)
            EXPECT_TRUE(dialogs.messages()[i].text.contains(row.boxes[i].text)) << dialogs.messages()[i].text.toStdString();
        if (row.boxes.size() > 1 && row.boxes[1].text == over) {
            EXPECT_EQ(dialogs.messages()[1].defaultButton, 1) << "Hayır first";
        }
    }
}

// A scanner never types money. The window is opened as the desk opens it after a late
// return of 3,00 TL, and keys go to whatever has the focus: "S" is the next pupil's card
// (a run of digits ended by Enter), "T…" text the librarian types, "Tab" and "F5" keys.
// F5 and Evet then write what the librarian meant, and the question names that sum; a card's
// digits with no Enter are typing, which F5 refuses by name.
TEST_F(CollectionTest, AScanNeverTypesMoney)
{
    const QString card = QStringLiteral("0000000001106");
    struct Case {
        const char* name;
        const char* keys;
        qint64 written; // kuruş
    } cases[] = {
        {"a card over the proposed amount", "S F5", 300},
        {"a typed partial amount", "T1,5 F5", 150},
        // Digits typed and a card straight after them are one run: the amount before both.
        {"a card straight after typed digits", "T2 S F5", 300},
        {"a card into the note", "Tab S F5", 300},
        // With no Enter the keys are no scan: typing, which F5 names as no amount.
        {"a card whose Enter did not come", "TC F5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        afresh(300);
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
        // The card names no member: it is said to have been dropped, before anything else.
        const bool scanned = QString::fromLatin1(c.keys).split(QLatin1Char(' ')).contains(QStringLiteral("S"));
        if (scanned) dialogs.expectMessage(MsgResult::Ok);
        dialogs.expectMessage(c.written ? MsgResult::Yes : MsgResult::Ok);
        if (c.written) dialogs.expectMessage(MsgResult::Ok);
        openLoaded(ali);
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(), c.written);
        EXPECT_EQ(debt(ali), 300 - c.written);
        const size_t q = scanned ? 1 : 0;
        ASSERT_GT(dialogs.messages().size(), q);
        if (scanned) {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("bir üye kartı değil")));
        }
        if (!c.written) {
            EXPECT_TRUE(dialogs.messages()[q].text.contains(QStringLiteral("\"000000000110\" geçerli bir para tutarı değil")))
                << dialogs.messages()[q].text.toStdString();
            continue;
        }
        EXPECT_TRUE(dialogs.messages()[q].text.contains(Money::fromKurus(c.written).format()))
            << dialogs.messages()[q].text.toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT bilgi FROM kasa")).toString(),
                  QStringLiteral("Ali Yılmaz Gecikme Bedeli Tahsilatı\n"));
    }
}

// A scanner's keys follow each other within a few milliseconds; a person's come slowly.
// Only a quick run of several keys ended by Enter is dropped, and then back to what the box held
// just before its first key: what the librarian typed by hand stays and is booked.
// Each key goes to whatever has the focus, stamped as the platform stamps it (ms), or
// with no stamp after a real pause (the time it arrives counts then).
TEST_F(CollectionTest, KeysTypedByHandStayAndOnlyAQuickRunIsAScan)
{
    const QString card = QStringLiteral("0000000001106");
    struct Key {
        qint64 at;    // > 0: stamped at this ms; < 0: no stamp, sent after waiting -at ms
        QString text; // "\n" for Enter
    };
    // The card as a scanner sends it from `start` on: a key every 15 ms and Enter `enterAfter` ms later.
    auto scanned = [&card](qint64 start, qint64 enterAfter = 15) {
        std::vector<Key> keys;
        for (const QChar c : card) keys.push_back({start += 15, QString(c)});
        keys.push_back({start + enterAfter, QStringLiteral("\n")});
        return keys;
    };
    auto join = [](std::vector<Key> a, const std::vector<Key>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        qint64 debt;
        std::vector<Key> keys;
        QString box; // the amount box before F5
    } cases[] = {
        {"an amount typed over the debt, then Enter", 300, {{1000, "2"}, {1400, "\n"}}, "2"},
        {"an amount typed, a pause, then the next card", 1200, join({{1000, "1"}, {1300, "0"}}, scanned(4300)), "10"},
        {"a card over the proposed debt", 1200, scanned(1000), "12"},
        {"a card whose Enter trails its digits", 1200, scanned(1000, 150), "12"},
        {"two keys in a quick burst, then Enter", 1200, {{1000, "1"}, {1030, "0"}, {1300, "\n"}}, "10"},
        {"an amount typed with no stamps, then Enter", 300, {{-120, "2"}, {-120, "\n"}}, "2"},
        {"an amount typed with no stamps, then a card", 1200, join({{-120, "1"}, {-120, "0"}, {-120, ""}}, scanned(0)), "10"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        afresh(c.debt);
        QString box;
        setModalRunner([&](QDialog& d) {
            if (!qobject_cast<frmTahsilat*>(&d)) return;
            d.show();
            QApplication::setActiveWindow(&d);
            QCoreApplication::processEvents(); // the amount box takes the focus with its text selected
            for (const Key& k : c.keys) {
                if (k.at < 0) QTest::qWait(int(-k.at));
                if (k.text.isEmpty()) continue; // a pause alone
                const bool enter = k.text == QLatin1String("\n");
                const int code = enter ? int(Qt::Key_Return) : int(Qt::Key_0) + k.text.at(0).digitValue();
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent e(type, code, Qt::NoModifier, enter ? QStringLiteral("\r") : k.text);
                    if (k.at > 0) e.setTimestamp(quint64(k.at));
                    QApplication::sendEvent(QApplication::focusWidget(), &e);
                }
            }
            box = static_cast<frmTahsilat&>(d).txtTahsil->text();
            press(Qt::Key_F5);
            d.hide();
        });
        const bool scanned = c.keys.size() > size_t(card.size()); // the card of no member: said to be dropped
        if (scanned) dialogs.expectMessage(MsgResult::Ok);
        dialogs.expectMessage(MsgResult::Yes);
        dialogs.expectMessage(MsgResult::Ok);
        openLoaded(ali);
        EXPECT_EQ(box, c.box);
        const qint64 written = Money::parse(c.box).value_or(Money()).kurus();
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(), written);
        EXPECT_EQ(debt(ali), c.debt - written);
        const size_t q = scanned ? 1 : 0;
        ASSERT_GT(dialogs.messages().size(), q);
        if (scanned) {
            EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("bir üye kartı değil")));
        }
        EXPECT_TRUE(dialogs.messages()[q].text.contains(Money::fromKurus(written).format())) << dialogs.messages()[q].text.toStdString();
    }
}

// A pupil's card read into the amount box at a scanner's pace is that pupil's look-up: he is
// loaded and named, with his own debt proposed; a code that names no pupil is said to have
// been dropped, and one that is a book's label as well is asked about. Nothing is booked by a
// scan. Ali (100) owes 12,50 TL and is loaded with 5 typed by hand; Veli (200) owes 3,00 TL.
TEST_F(CollectionTest, ACardReadInTheAmountBoxIsThePupilsLookUp)
{
    const QString veliCard = memberRangeCode(QStringLiteral("200")).value();
    const QString aliCard = memberRangeCode(QStringLiteral("100")).value();
    const QString bookLabel = printedBookCode(QStringLiteral("0000000000001"), false).value(); // Çalıkuşu's
    struct Case {
        const char* name;
        bool empty;        // opened from the main window with no pupil
        QString code;
        int setup;         // 1: Veli was given a new card; 2: Zeynep, number 1, holds an old card
        std::vector<std::pair<MsgResult, QString>> boxes; // answered, a part of the text
        QString loaded;    // the pupil shown afterwards
        QString amount;    // the amount box afterwards
        QString notice;    // a part of the line that names the card read
        bool readerOnly = false; // an old card names its pupil under the member reader option alone
    };
    const std::vector<Case> cases = {
        {"the next pupil's card", false, veliCard, 0, {}, "Veli", "3", "yüklendi"},
        {"the next pupil's card into an empty window", true, veliCard, 0, {}, "Veli", "3", "yüklendi"},
        {"the pupil's own card", false, aliCard, 0, {}, "Ali", "5", "zaten yüklü"},
        {"a book's label", false, bookLabel, 0, {{MsgResult::Ok, "bir üye kartı değil, bir kitabın etiketi: 0000000000001 \"Çalıkuşu\""}}, "Ali", "5", ""},
        {"the old card of a pupil given a new one", false, QStringLiteral("0000000002004"),
         1, {{MsgResult::Ok, "eski bir üye kartının barkodudur"}}, "Ali", "5", "", true},
        {"a book's label that is a pupil's old card: Hayır", false, bookLabel,
         2, {{MsgResult::No, "hem bir kitabın etiketi hem bir üyenin kartı"}}, "Ali", "5", "", true},
        {"a book's label that is a pupil's old card: Evet", false, bookLabel,
         2, {{MsgResult::Yes, "Üye: Zeynep Yılmaz (1)"}}, "Zeynep", "2,5", "yüklendi", true},
    };
    for (const bool option : {false, true}) {
        for (const Case& c : cases) {
            if (c.readerOnly && !option) continue;
            SCOPED_TRACE(std::string(c.name) + (option ? " (reader option)" : ""));
            restart();
            dialogs.clear();
            permissions[4] = true;
            liveSettings().chkBarkodUye = option;
            sql(QStringLiteral("UPDATE uye SET borcu = 1250 WHERE id = ?"), {ali});
            sql(QStringLiteral("UPDATE uye SET borcu = 300 WHERE id = ?"), {veli});
            if (c.setup == 1) sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE id = ?"), {veli});
            if (c.setup == 2) member(QStringLiteral("1"), QStringLiteral("Zeynep"));
            connectCirculationWindows();
            for (const auto& b : c.boxes) dialogs.expectMessage(b.first);
            frmTahsilat* shown = nullptr;
            QString loaded, amount, notice;
            setModalRunner([&](QDialog& d) {
                auto* w = qobject_cast<frmTahsilat*>(&d);
                if (!w) return;
                shown = w;
                d.show();
                QApplication::setActiveWindow(&d);
                QCoreApplication::processEvents(); // the amount box takes the focus with its text selected
                if (!c.empty) stamped(QStringLiteral("5"), 400);
                scannerReads(c.code);
                loaded = w->lblAdi->text();
                amount = w->txtTahsil->text();
                notice = w->lblKart->text();
                d.hide();
            });
            WindowRequest r(QStringLiteral("frmTahsilat"), WindowMode::Modal);
            if (!c.empty) r.set(QStringLiteral("kno"), ali).call(QStringLiteral("kayityukle"), QVariant());
            windowServices().open(r);
            setModalRunner(nullptr);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(loaded, c.loaded);
            EXPECT_EQ(amount, c.amount);
            if (c.notice.isEmpty()) {
                EXPECT_EQ(notice, QString());
            } else {
                EXPECT_TRUE(notice.startsWith(QStringLiteral("Okutulan kart ") + c.code)) << notice.toStdString();
                EXPECT_TRUE(notice.contains(c.notice)) << notice.toStdString();
            }
            ASSERT_EQ(dialogs.messages().size(), c.boxes.size());
            for (size_t i = 0; i < c.boxes.size(); ++i)
                EXPECT_TRUE(dialogs.messages()[i].text.contains(c.boxes[i].second)) << dialogs.messages()[i].text.toStdString();
            EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kasa")).toLongLong(), 0);
            EXPECT_EQ(debt(ali), 1250);
            EXPECT_EQ(debt(veli), 300);
        }
    }

    // Veli loaded by his card, then F5 and Evet: his debt is collected, Ali's stays.
    afresh(1250);
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    setModalRunner([&](QDialog& d) {
        if (!qobject_cast<frmTahsilat*>(&d)) return;
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        scannerReads(veliCard);
        press(Qt::Key_F5);
        d.hide();
    });
    openLoaded(ali);
    EXPECT_EQ(debt(veli), 0);
    EXPECT_EQ(debt(ali), 1250);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT bilgi FROM kasa")).toString().startsWith(QStringLiteral("Veli Yılmaz")));
}


// A typist is a person at any pace: keys at 40 or 48 ms, or at 85 ms with a pair rolled 16 ms
// apart, are typed. An amount so typed is the amount booked; a pupil's card number typed so,
// with its Enter, is no card read: nobody else is loaded, the box keeps the digits it holds,
// and F5 says they are no amount. Ali (100) owes 12,50 TL; Veli (200) has a card of the range.
TEST_F(CollectionTest, AQuickTypistsKeysAreTyped)
{
    const QString veliCard = memberRangeCode(QStringLiteral("200")).value();
    const QString noAmount = QStringLiteral("Girilen tutar \"") + veliCard.left(12) + QStringLiteral("\" geçerli bir para tutarı değil.");
    struct Case {
        const char* name;
        QString keys; // "\n" is Enter
        std::vector<quint64> gaps; // ms before each key; the last for the rest
        QString box;   // the amount box before F5
        qint64 written; // kuruş booked
    };
    const std::vector<Case> cases = {
        {"an amount at 40 ms", QStringLiteral("2,5"), {40}, QStringLiteral("2,5"), 250},
        {"an amount at 48 ms, then Enter", QStringLiteral("10\n"), {48}, QStringLiteral("10"), 1000},
        {"an amount at 85 ms with a pair rolled 16 ms apart", QStringLiteral("1,25"), {85, 85, 85, 16},
         QStringLiteral("1,25"), 125},
        {"a card's number at 40 ms, then Enter", veliCard + QLatin1Char('\n'), {40}, veliCard.left(12), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        afresh(1250);
        if (c.written) {
            dialogs.expectMessage(MsgResult::Yes);
            dialogs.expectMessage(MsgResult::Ok);
        } else {
            dialogs.expectMessage(MsgResult::Ok);
        }
        QString box, loaded, notice;
        setModalRunner([&](QDialog& d) {
            auto* w = qobject_cast<frmTahsilat*>(&d);
            if (!w) return;
            d.show();
            QApplication::setActiveWindow(&d);
            QCoreApplication::processEvents(); // the amount box takes the focus with its text selected
            static quint64 clock = 7000000;
            for (int i = 0; i < c.keys.size(); ++i) {
                clock += c.gaps[size_t(std::min<int>(i, int(c.gaps.size()) - 1))];
                const QChar k = c.keys[i];
                const bool enter = k == QLatin1Char('\n');
                const int code = enter ? int(Qt::Key_Return) : k.isDigit() ? int(Qt::Key_0) + k.digitValue() : int(Qt::Key_Comma);
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent e(type, code, Qt::NoModifier, enter ? QStringLiteral("\r") : QString(k));
                    e.setTimestamp(clock);
                    QApplication::sendEvent(QApplication::focusWidget(), &e);
                }
            }
            clock += 2000;
            box = w->txtTahsil->text();
            loaded = w->lblAdi->text();
            notice = w->lblKart->text();
            press(Qt::Key_F5);
            d.hide();
        });
        openLoaded(ali);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(loaded, QStringLiteral("Ali"));
        EXPECT_EQ(notice, QString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT ifnull(sum(miktar), 0) FROM kasa")).toLongLong(), c.written);
        EXPECT_EQ(debt(ali), 1250 - c.written);
        EXPECT_EQ(debt(veli), 300);
        EXPECT_EQ(dialogs.pending(), 0);
        ASSERT_FALSE(dialogs.messages().empty());
        EXPECT_TRUE(dialogs.messages().front().text.contains(c.written ? Money::fromKurus(c.written).format() : noAmount))
            << dialogs.messages().front().text.toStdString();
    }
}

} // namespace
} // namespace vk::test
