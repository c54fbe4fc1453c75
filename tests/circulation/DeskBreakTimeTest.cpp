// The desk at break time, key by key as the librarian and the scanner send them, in a school
// whose books and pupils are both numbered from 1: labels and cards as the program prints
// them, a scanner that sends a label as its 12 UPC-A digits, a quick typist, two copies of a
// title, a late book, a lost copy. Each case checks the loans afterwards: nothing is written
// or closed that the pupil in front of the desk did not bring.
#include <functional>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QLabel>
#include "DeskFixture.h"
#include "shared/Ean13.h"

namespace vk::test {
namespace {

class DeskBreakTimeTest : public DeskTest {
protected:
    // Book n is stored as its number in 13 digits, pupil n's number is n. Book 79's number is
    // book 7's label. Küçük Prens (3) has two copies, copy 1 out to Elif; Martı (5) is late.
    // Momo (6): copy 1 out to Ayşe and marked lost, copy 2 out to Veli.
    void build(bool oldCardsInHands)
    {
        struct Pupil {
            int n;
            const char* name;
        };
        for (const Pupil& p : {Pupil{2, "Elif"}, {3, "Ayşe"}, {4, "Mert"}, {7, "Umut"}, {8, "Burak"}, {9, "Deniz"},
                               {10, "Veli"}, {11, "Kerem"}, {12, "Selin"}})
            pupil[p.n] = member(QString::number(p.n), QString::fromUtf8(p.name));
        sql(QStringLiteral("UPDATE uye SET numara = '1' WHERE id = ?"), {ali});
        pupil[1] = ali;
        sql(QStringLiteral("UPDATE uye SET numara = '100', silindi = 1 WHERE id = ?"), {veli});
        auto book = [&](int n, const char* name, int copies) {
            const qint64 t = title(QString::fromUtf8(name), false, QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0')));
            std::vector<qint64> c;
            for (int i = 1; i <= copies; ++i) c.push_back(copy(t, QString::number(i)));
            return c;
        };
        prens = book(3, "Küçük Prens", 2);
        lend(prens[0], pupil[2], 5, 25);
        lend(book(5, "Martı", 1)[0], pupil[11], 1, 5); // late
        momo = book(6, "Momo", 2);
        lend(momo[0], pupil[3], 5, 25);
        lend(momo[1], pupil[10], 5, 25);
        sql(QStringLiteral("UPDATE kodlist SET kayip = 1 WHERE id = ?"), {momo[0]});
        lend(book(7, "Kuyucaklı Yusuf", 1)[0], pupil[9], 5, 25);
        book(12, "Kırmızı Başlıklı Kız", 1);
        lend(book(79, "Sefiller", 1)[0], pupil[8], 5, 25);
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1, eskikart = ?"), {oldCardsInHands ? 1 : 0});
        sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE id = ?"), {pupil[4]});
    }
    static QString label(int n) { return labelOf(QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'))); }
    static QString card(int n) { return cardOf(QString::number(n)); }
    // A person's keys, `gap` ms apart, the last pair rolled `rolled` ms apart when given.
    static void typesAt(const QString& keys, quint64 gap, quint64 rolled = 0)
    {
        for (int i = 0; i < keys.size(); ++i) stamped(keys.mid(i, 1), rolled && i == keys.size() - 1 ? rolled : gap);
    }
    static void librarianEnter() { stamped(QStringLiteral("\n"), 600); }

    std::map<int, qint64> pupil;
    std::vector<qint64> prens, momo;
};

TEST_F(DeskBreakTimeTest, WhatIsWrittenIsWhatThePupilInFrontBrought)
{
    const QStringList before{QStringLiteral("Kuyucaklı Yusuf/1:Deniz"), QStringLiteral("Küçük Prens/1:Elif"),
                             QStringLiteral("Martı/1:Kerem"),           QStringLiteral("Momo/1:Ayşe"),
                             QStringLiteral("Momo/2:Veli"),             QStringLiteral("Sefiller/1:Burak")};
    auto without = [&](const QString& loan) {
        QStringList l = before;
        l.removeAll(loan);
        return l;
    };
    auto with = [&](const QString& loan) { return before + QStringList{loan}; };
    const QString which = QStringLiteral("hem bir kitabın hem bir üyenin numarası");
    const QString twoBooks = QStringLiteral("iki kitabı gösteriyor");
    struct Case {
        const char* name;
        bool oldCards;   // the library's pupils may still hold cards of the old form
        int options;     // 0 none, 1 the member option alone, 2 both
        std::function<void(frmOdunc&)> keys;
        QList<MsgResult> answers;
        QStringList asked; // a piece of each box, in order
        QStringList after;
    };
    const Case cases[] = {
        {"book 7's label sent as its 12 UPC-A digits is book 7: Enter closes Deniz's loan, never Burak's book 79",
         false, 0,
         [](frmOdunc&) {
             scannerReads(QStringLiteral("000000000079"));
             librarianEnter();
         },
         {}, {}, without(QStringLiteral("Kuyucaklı Yusuf/1:Deniz"))},
        {"the same with both options", false, 2,
         [](frmOdunc&) {
             scannerReads(QStringLiteral("000000000079"));
             librarianEnter();
         },
         {}, {}, without(QStringLiteral("Kuyucaklı Yusuf/1:Deniz"))},
        {"a card first, then the label of Küçük Prens (copy 1 out to Elif), Enter: copy 2 is lent to the pupil in front",
         false, 0,
         [](frmOdunc&) {
             scannerReads(card(12));
             librarianEnter();
             scannerReads(label(3));
             librarianEnter();
         },
         {}, {}, with(QStringLiteral("Küçük Prens/2:Selin"))},
        {"the same with an old card in a library whose pupils had them, both options: asked, Üye; the label, which is "
         "Ayşe's old card too: asked, Kitap; then the lend to him",
         true, 2,
         [](frmOdunc&) {
             scannerReads(ean13(QStringLiteral("12")));
             scannerReads(label(3));
             librarianEnter();
         },
         {MsgResult::No, MsgResult::Yes}, {which, which}, with(QStringLiteral("Küçük Prens/2:Selin"))},
        {"the book first, then the card, Enter: the lend to the pupil whose card came", false, 2,
         [](frmOdunc&) {
             scannerReads(label(3));
             scannerReads(card(12));
             librarianEnter();
         },
         {}, {}, with(QStringLiteral("Küçük Prens/2:Selin"))},
        {"the pupil in front brings Kuyucaklı Yusuf, out to Deniz: shown, nothing armed, Enter closes nothing", false, 0,
         [](frmOdunc&) {
             scannerReads(card(12));
             scannerReads(label(7));
             librarianEnter();
         },
         {}, {}, before},
        {"13 digits typed at 150 ms a key over the confirm key: asked which book, İptal, Enter closes nothing", false, 0,
         [](frmOdunc& d) {
             scannerReads(label(3));
             scannerReads(card(12));
             ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(d.btnOnayla[0]));
             typesAt(QStringLiteral("0000000000079"), 150);
             librarianEnter();
             librarianEnter();
         },
         {MsgResult::Cancel}, {twoBooks}, before},
        {"the same at 85 ms a key with the last pair rolled 16 ms apart", false, 0,
         [](frmOdunc& d) {
             scannerReads(label(3));
             scannerReads(card(12));
             ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(d.btnOnayla[0]));
             typesAt(QStringLiteral("0000000000079"), 85, 16);
             librarianEnter();
             librarianEnter();
         },
         {MsgResult::Cancel}, {twoBooks}, before},
        {"the 12 digits of book 7's label typed by hand: asked which book, İptal, Enter closes nothing", false, 0,
         [](frmOdunc&) {
             typesAt(QStringLiteral("000000000079"), 150);
             librarianEnter();
             librarianEnter();
         },
         {MsgResult::Cancel}, {twoBooks}, before},
        {"a quick typist at 40 ms a key in the book box is asked too", false, 2,
         [](frmOdunc&) {
             typesAt(QStringLiteral("0000000000079"), 40);
             librarianEnter();
             librarianEnter();
         },
         {MsgResult::Cancel}, {twoBooks}, before},
        {"the lost copy of Momo handed over by its id: named as lost, nothing armed, Enter closes neither copy's loan",
         false, 0,
         [this](frmOdunc& d) {
             d.showCopyById(momo[0]);
             librarianEnter();
         },
         {MsgResult::Ok}, {QStringLiteral("kayıp olarak işaretli")}, before},
        {"labels of books numbered like pupils who never held an old card: no question, on either tab", false, 2,
         [](frmOdunc&) {
             press(Qt::Key_2, Qt::ControlModifier);
             scannerReads(label(7));
             scannerReads(label(12));
             scannerReads(label(3));
         },
         {}, {}, before},
        {"Deniz on the return tab, the label of his own book 7 (Umut's old card too): his return, no question", true, 2,
         [](frmOdunc&) {
             press(Qt::Key_2, Qt::ControlModifier);
             scannerReads(card(9));
             scannerReads(label(7));
             librarianEnter();
         },
         {}, {}, without(QStringLiteral("Kuyucaklı Yusuf/1:Deniz"))},
        {"the member option off, in a library whose pupils had old cards: the label (Ayşe's old card too) asked, Kitap; "
         "Selin's old card asked, İptal; Enter closes nothing",
         true, 0,
         [](frmOdunc&) {
             scannerReads(label(3));
             scannerReads(ean13(QStringLiteral("12")));
             librarianEnter();
         },
         {MsgResult::Yes, MsgResult::Cancel}, {which, which}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        dialogs.clear();
        liveSettings().chkBarkodKitap = c.options == 2;
        liveSettings().chkBarkodUye = c.options >= 1;
        build(c.oldCards);
        for (const MsgResult a : c.answers) dialogs.expectMessage(a);
        frmOdunc& d = shownDesk();
        d.Form_Activate();
        c.keys(d);
        QStringList expected = c.after, open = openLoanList();
        expected.sort();
        open.sort();
        EXPECT_EQ(open, expected);
        EXPECT_EQ(dialogs.pending(), 0);
        const std::vector<MessageRequest>& boxes = dialogs.messages();
        EXPECT_EQ(boxes.size(), size_t(c.asked.size())) << (boxes.empty() ? std::string() : dialogs.lastMessage().text.toStdString());
        for (int i = 0; i < c.asked.size() && i < int(boxes.size()); ++i)
            EXPECT_TRUE(boxes[size_t(i)].text.contains(c.asked[i])) << boxes[size_t(i)].text.toStdString();
        d.hide();
    }
}

// The due date picker keeps what a person types, quickly too: "30" is the 30th, the lend stays
// armed and nothing is asked.
TEST_F(DeskBreakTimeTest, ADatePickerKeepsWhatAPersonTypes)
{
    build(false);
    frmOdunc& d = shownDesk();
    scannerReads(label(3));
    scannerReads(card(12));
    ASSERT_TRUE(d.deskState().armed[0]);
    QTest::mouseClick(d.cmbDtGelis, Qt::LeftButton, {}, QPoint(6, d.cmbDtGelis->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), d.cmbDtGelis);
    typesAt(QStringLiteral("30"), 40);
    EXPECT_EQ(d.cmbDtGelis->date().day(), 30);
    EXPECT_TRUE(d.deskState().armed[0]);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
    press(Qt::Key_F12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT gelecek FROM odunc WHERE uyeId = ?"), {pupil[12]}).toString(), day(30));
}

// A scanner's code read while a question is up answers nothing: the question stays, and the
// code is named as not read.
TEST_F(DeskBreakTimeTest, ACodeReadWhileAQuestionIsUpIsNamedAsNotRead)
{
    QWidget box;
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus();
    QuestionScanGuard guard;
    int enters = 0;
    struct Count : QObject {
        int& n;
        explicit Count(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) ++n;
            return false;
        }
    } count(enters);
    box.installEventFilter(&count);
    scannerReads(card(12));
    EXPECT_EQ(guard.dropped(), QStringList{card(12)});
    EXPECT_EQ(enters, 0) << "the scan's Enter does not answer";
    stamped(QStringLiteral("\n"), 600); // the librarian's own Enter does
    EXPECT_EQ(enters, 1);
}

} // namespace
} // namespace vk::test
