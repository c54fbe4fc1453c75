// The desk at break time, driven through its keys as a librarian and a scanner press them:
// books and pupils are both numbered from 1, so that a pupil's old card (the 13-digit code
// of his number) is also the label of the book with his number. Wherever such a code names
// a book and a pupil who has no card of the members' range, the desk asks which is meant;
// İptal leaves nothing armed, and Enter then writes nothing.
#include <functional>
#include <map>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include "DeskFixture.h"
#include "shared/Ean13.h"
#include "shared/Numbers.h"

namespace vk::test {
namespace {

class DeskQueueTest : public DeskTest {
protected:
    // Book n is stored as its number in 13 digits; pupil n's number is n. Çalıkuşu (book 1,
    // two copies) comes from the desk's library: copy 1 is out to Kerem and late, copy 2 in.
    void buildLibrary()
    {
        struct Pupil {
            int n;
            const char* name;
        };
        for (const Pupil& p : {Pupil{2, "Deniz"}, {4, "Mert"}, {5, "Zehra"}, {6, "Pelin"}, {7, "Elif"}, {8, "Eylül"},
                               {11, "Kerem"}, {12, "Selin"}, {13, "Nehir"}, {15, "Umay"}, {16, "Ozan"}, {17, "Umut"},
                               {20, "Zeynep"}})
            pupil[p.n] = member(QString::number(p.n), QString::fromUtf8(p.name));
        struct Book {
            int n;
            const char* name;
            int holder; // 0: in
        };
        for (const Book& b : {Book{3, "Küçük Prens", 20}, {4, "Sefiller", 5}, {6, "Pinokyo", 6}, {12, "Kırmızı Başlıklı Kız", 2},
                              {13, "Heidi", 7}, {14, "Dede Korkut", 0}, {17, "Momo", 0}, {20, "Ateşten Gömlek", 8}}) {
            const qint64 t = title(QString::fromUtf8(b.name), false, QStringLiteral("%1").arg(b.n, 13, 10, QLatin1Char('0')));
            const qint64 c = copy(t, QStringLiteral("1"));
            if (b.holder) lend(c, pupil[b.holder], 5, 25);
        }
        lend(copy1, pupil[11], 1, 5); // late
        // A library whose pupils were given cards of the old form before cards of the range came.
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1, eskikart = 1"));
        // Pupils given a card of the members' range.
        for (int n : {4, 15, 16}) sql(QStringLiteral("UPDATE uye SET yenikart = 1 WHERE id = ?"), {pupil[n]});
    }
    static QString label(int book) { return ean13(QStringLiteral("%1").arg(book, 12, 10, QLatin1Char('0'))); }
    static QString oldCard(int n) { return ean13(QString::number(n)); }
    static QString newCard(int n) { return memberRangeCode(QString::number(n)).value_or(QString()); }
    // The librarian's Enter, a moment after the last scan.
    static void librarianEnter() { stamped(QStringLiteral("\n"), 600); }

    std::map<int, qint64> pupil;
};

// Each case: from a new opening, the scans and keys, the boxes answered in order, and what
// each box says; afterwards the open loans are those given (none closed, nothing lent that
// the librarian did not mean) and the notices line is as given.
TEST_F(DeskQueueTest, ACodeThatNamesTwoRecordsIsAskedAboutEverywhereAndIptalArmsNothing)
{
    const QString which = QStringLiteral("hem bir kitabın hem bir üyenin numarası");
    const QString oldOfNew = QStringLiteral("hem bir kitabın etiketi hem yeni kart verilmiş bir üyenin eski kartı");
    const QStringList before{QStringLiteral("Ateşten Gömlek/1:Eylül"), QStringLiteral("Heidi/1:Elif"),
                             QStringLiteral("Kırmızı Başlıklı Kız/1:Deniz"), QStringLiteral("Küçük Prens/1:Zeynep"),
                             QStringLiteral("Pinokyo/1:Pelin"), QStringLiteral("Sefiller/1:Zehra"),
                             QStringLiteral("Çalıkuşu/1:Kerem")};
    struct Case {
        const char* name;
        std::function<void()> keys;
        QList<MsgResult> answers;      // in order: İptal for each question
        QStringList asked;             // a piece of each box's text, in order
        QStringList named;             // what the boxes name
        QStringList lent;              // loans written besides those before
        const char* notices;
    };
    auto returnTab = [] { press(Qt::Key_2, Qt::ControlModifier); };
    const Case cases[] = {
        {"the return tab with a pupil shown who has no loans: Ateşten Gömlek's label, Zeynep's old card, asked; "
         "İptal, the same label again: asked again; Enter on the emptied box closes and says nothing",
         [&] {
             returnTab();
             scannerReads(newCard(15));
             scannerReads(label(20));
             scannerReads(label(20));
             librarianEnter();
         },
         {MsgResult::Cancel, MsgResult::Cancel},
         {which, which}, {QStringLiteral("Ateşten Gömlek"), QStringLiteral("20 Zeynep")},
         {}, ""},
        {"the empty lending tab: Nehir's old card in the book box is Heidi's label, out to Elif: asked",
         [&] {
             scannerReads(oldCard(13));
             librarianEnter();
         },
         {MsgResult::Cancel}, {which}, {QStringLiteral("Heidi"), QStringLiteral("13 Nehir")}, {}, ""},
        {"a copy waiting for its borrower: the pupil's second book, Momo, in the member box: asked, not read as Umut",
         [&] {
             scannerReads(label(14));
             scannerReads(label(17));
             librarianEnter();
         },
         {MsgResult::Cancel}, {which}, {QStringLiteral("Momo"), QStringLiteral("17 Umut")}, {}, ""},
        {"Çalıkuşu's label arms copy 1's return, Selin's card (Kırmızı Başlıklı Kız's label) is asked about; İptal; "
         "Enter closes nothing, and the return not made is named",
         [&] {
             scannerReads(label(1));
             scannerReads(oldCard(12));
             librarianEnter();
             librarianEnter();
         },
         {MsgResult::Cancel}, {which}, {QStringLiteral("Kırmızı Başlıklı Kız"), QStringLiteral("12 Selin")}, {},
         "Geri alınmadı: (0000000000001) Çalıkuşu – Kerem Yılmaz"},
        {"the return tab: Mert's old card (he has a new card) is Sefiller's label, out to Zehra: asked",
         [&] {
             returnTab();
             scannerReads(oldCard(4));
             librarianEnter();
         },
         {MsgResult::Cancel}, {oldOfNew}, {QStringLiteral("Sefiller"), QStringLiteral("4 Mert")}, {}, ""},
        {"the next pupil's card over an armed lend: the lend dropped is named, Enter lends to him",
         [&] {
             scannerReads(label(14));
             scannerReads(newCard(15));
             scannerReads(newCard(16));
             EXPECT_EQ(form<frmOdunc>().lblYapilmadi->text(),
                       QStringLiteral("Ödünç verilmedi: (0000000000014) Dede Korkut – Umay Yılmaz"));
             EXPECT_TRUE(form<frmOdunc>().lblYapilmadi->isVisible());
             librarianEnter(); // the copy is lent, and its line has had its answer
         },
         {}, {}, {}, {QStringLiteral("Dede Korkut/1:Ozan")}, ""},
    };
    for (const bool bookOption : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bookOption ? " (both reader options)" : " (the member option alone)"));
            restart();
            dialogs.clear();
            liveSettings().chkBarkodKitap = bookOption;
            liveSettings().chkBarkodUye = true;
            buildLibrary();
            for (const MsgResult a : c.answers) dialogs.expectMessage(a);
            frmOdunc& d = shownDesk();
            d.Form_Activate();
            c.keys();
            QStringList expected = before + c.lent;
            expected.sort();
            QStringList open = openLoanList();
            open.sort();
            EXPECT_EQ(open, expected);
            EXPECT_EQ(dialogs.pending(), 0);
            const std::vector<MessageRequest>& boxes = dialogs.messages();
            if (boxes.size() != size_t(c.asked.size())) { // the other cases still run
                ADD_FAILURE() << boxes.size() << " boxes"
                              << (boxes.empty() ? std::string() : ", the last: " + dialogs.lastMessage().text.toStdString());
                d.hide();
                continue;
            }
            for (int i = 0; i < c.asked.size(); ++i) {
                const QString& text = boxes[size_t(i)].text;
                EXPECT_TRUE(text.contains(c.asked[i])) << text.toStdString();
                if (text.contains(QStringLiteral("Hangisini okuttunuz?"))) {
                    for (const QString& record : c.named) EXPECT_TRUE(text.contains(record)) << text.toStdString();
                }
            }
            EXPECT_EQ(d.lblYapilmadi->text(), QString::fromUtf8(c.notices));
            d.hide();
        }
    }
}

} // namespace
} // namespace vk::test
