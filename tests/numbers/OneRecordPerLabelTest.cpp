// A printed label names its own record alone, and a number shown names its record: book entry
// and the book import refuse a number that another book's label is read as first, a book whose
// code would be a member's card prints its number as text, a library that already holds such
// labels is told which, and a member's number looks the same, and finds him, in every window.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include "cards/CardWindows.h"
#include "cards/frmUyeKimlik.h"
#include "catalogue/TitleStore.h"
#include "catalogue/frmKitapKayit.h"
#include "import/BookImport.h"
#include "import/SheetFixture.h"
#include "labels/LabelFixture.h"
#include "main/SchemaUpgrade.h"
#include "members/frmUye.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/LiveSettings.h"
#include "shared/Numbers.h"
#include "support/SymbolDecode.h"

namespace vk::test {
namespace {

class OneRecordPerLabel : public LabelTest {
protected:
    void SetUp() override
    {
        LabelTest::SetUp();
        isAdmin = true;
        currentUserId = 4;
        currentUserLabel = QStringLiteral("Ayşe Kaya (ayse)");
        TitleStore(*appDb()).prepareSchema();
        connectCardWindows();
    }

    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    static void keys(const QString& s)
    {
        for (QChar c : s) QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    }

    // A new title entered by keys as a librarian enters it: F3, its number and the scanner's
    // Enter, its title, F10. The messages shown on the way are answered by `answers` and kept
    // in `said`; the stored number of the new title, empty when none was stored.
    QString enterBook(const QString& number, bool reader, const QList<MsgResult>& answers, QStringList* said)
    {
        frmKitapKayit& w = form<frmKitapKayit>();
        if (!w.isVisible()) {
            w.frmTip = QStringLiteral("frmMain");
            w.show();
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        w.chkHizli[8]->setChecked(true); // a title without a copy number gets copy 1
        const qint64 before = scalar(QStringLiteral("select count(*) from kitap")).toLongLong();
        key(Qt::Key_F3);
        EXPECT_EQ(QApplication::focusWidget(), w.txtBarkod);
        w.chkBarkodKitap->setChecked(reader);
        for (const MsgResult a : answers) dialogs.expectMessage(a);
        keys(number);
        key(Qt::Key_Return);
        m_symbol = decodeImage(w.peanImage());
        key(Qt::Key_Tab);
        keys(QStringLiteral("Yeni Kitap"));
        key(Qt::Key_F10);
        for (const MessageRequest& m : dialogs.messages()) *said << m.text;
        dialogs.clear();
        if (w.newRecordMode()) key(Qt::Key_F12);
        if (scalar(QStringLiteral("select count(*) from kitap")).toLongLong() == before) return {};
        return scalar(QStringLiteral("select barkod from kitap order by id desc limit 1")).toString();
    }

    ImportOutcome importBook(const QString& number, bool reader)
    {
        QStringList header;
        for (int c = 1; c <= 15; ++c) header << QStringLiteral("Alan %1").arg(c);
        auto sheet = sheetOf(m_dir, {header, {number, QStringLiteral("Aktarılan")}});
        EXPECT_TRUE(sheet);
        ImportLayout l;
        for (int c = 1; c <= 15; ++c) l.columns << c;
        BookImport::Options o;
        o.readerOption = reader;
        o.sameName = BookImport::SameName::AddAgain;
        o.user = currentUserLabel;
        o.today = QDate(2026, 3, 10);
        BookImport run(*appDb(), o);
        return runImport(*appDb(), *sheet, l, run, false);
    }

    // The codes a printed sheet of the book label window's list carries, read back from the
    // page as a scanner reads them ("" for a label that carries its number as text).
    QStringList printedBookLabels(frmBarkodYap& w)
    {
        const std::shared_ptr<LabelSheet> sheet = w.buildSheet(false);
        QStringList read;
        for (int p = 0; p < sheet->pageCount(); ++p) {
            const QImage page = renderPage(*sheet, p);
            for (const LabelSlot& s : sheet->slotsOf(p)) read << decodeArea(page, s.picture);
        }
        return read;
    }

    QString m_symbol; // the symbol the entry drew beside its number box, read back
    QTemporaryDir m_dir;
};

bool saysAll(const QString& text, const QStringList& words)
{
    for (const QString& w : words)
        if (!text.contains(w)) return false;
    return true;
}

// Under each option, in book entry and in the import: a number whose stored form is what a
// stored book's label is read as first is refused naming the number and that book, and the
// label keeps lending its own book; a book whose code would be a member's card is stored,
// and its label carries its number as text instead of the card's code.
TEST_F(OneRecordPerLabel, ANumberThatWouldTakeOverAnotherBooksLabelIsRefusedByName)
{
    const QString code = QStringLiteral("9786051234564");
    const qint64 kuyucakli = insert(QStringLiteral("insert into kitap (barkod, adi, adet) values (?, 'Kuyucaklı Yusuf', 1)"), {code});
    struct Entry {
        const char* typed;
        bool reader;
        const char* stored; // "" when nothing may be stored
        const char* said;   // a word of the one message, "" for none
    };
    const Entry entries[] = {
        {"978605123456", false, "", "kaydedilemez"},   // 12 digits: padded, it would be the label's reading
        {"0978605123456", false, "", "kaydedilemez"},  // the reading itself
        {"978605123456", true, "", "kontrol hanesi"},  // a scan: its last digit is no check digit
        {"9786051234564", true, "", "Girmiş olduğunuz Kitap/Barkod numarası bir başka kitaba aittir"}, // the code itself
        {"200000000001", false, "0200000000001", ""},  // its code would be member 1's card
        {"2000000000015", true, "0200000000001", ""},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::string(e.typed) + (e.reader ? " reader" : " plain"));
        sql(QStringLiteral("update kitap set silindi=1 where id<>?"), {kuyucakli});
        liveSettings().chkBarkodKitap = e.reader;
        QStringList said;
        const bool refused = *e.said != 0;
        // Refused on leaving the box and again at the save; a number another book holds is
        // asked about (No empties the box) and the save then asks for a number.
        const bool held = QString::fromLatin1(e.typed) == code;
        const QList<MsgResult> answers = !refused ? QList<MsgResult>{}
                                         : held   ? QList<MsgResult>{MsgResult::No, MsgResult::Ok}
                                                  : QList<MsgResult>{MsgResult::Ok, MsgResult::Ok};
        const QString stored = enterBook(QString::fromLatin1(e.typed), e.reader, answers, &said);
        EXPECT_EQ(stored, QString::fromLatin1(e.stored));
        if (refused && said.isEmpty()) {
            ADD_FAILURE() << "stored with no word";
        } else if (refused) {
            EXPECT_TRUE(said.first().contains(QString::fromUtf8(e.said))) << said.first().toStdString();
            if (!e.reader) {
                EXPECT_TRUE(saysAll(said.first(), {QString::fromLatin1(e.typed), code, QStringLiteral("Kuyucaklı Yusuf")}))
                    << said.first().toStdString();
                EXPECT_EQ(m_symbol, QString()); // the entry draws no other book's code
            }
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
            // Neither the entry's symbol nor its printed label carries member 1's card.
            EXPECT_EQ(m_symbol, QString());
            EXPECT_EQ(printedBookCode(stored, e.reader), std::nullopt);
            EXPECT_EQ(bookBarcodeSymbol(stored), std::nullopt);
            frmBarkodYap& w = books();
            w.workList->clear();
            w.txtMiktar->setText(QStringLiteral("1"));
            w.txtBarkod->setText(stored);
            // Its code is member 1's card: the list says so as the book is added.
            dialogs.expectMessage(MsgResult::Ok);
            w.btnEkle_Click();
            EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("bir üye kartı olarak okunur")));
            dialogs.clear();
            ASSERT_EQ(w.workList->rows(), 1);
            EXPECT_GT(w.workList->row(0).id, 0);
            EXPECT_EQ(printedBookLabels(w), QStringList{QString()});
        }
        // The label printed for Kuyucaklı Yusuf still names it alone.
        EXPECT_EQ(findBookNumber(code, e.reader), code);
        EXPECT_EQ(printedBookCode(code, e.reader), code);
    }

    // The import refuses the same numbers, naming the number and the book.
    struct Imported {
        const char* cell;
        bool reader;
        int code; // -1: accepted
    };
    const Imported rows[] = {
        {"978605123456", false, BookImport::LabelTakenOver}, {"0978605123456", false, BookImport::LabelTakenOver},
        {"978605123456", true, BookImport::BarcodeCheckDigit}, {"9786051234564", true, BookImport::LabelTakenOver},
        {"9786051234564", false, BookImport::BarcodeTaken},    {"200000000001", false, -1},
    };
    for (const Imported& r : rows) {
        SCOPED_TRACE(std::string(r.cell) + (r.reader ? " reader" : " plain"));
        sql(QStringLiteral("update kitap set silindi=1 where id<>?"), {kuyucakli});
        const ImportOutcome out = importBook(QString::fromLatin1(r.cell), r.reader);
        if (r.code < 0) {
            EXPECT_EQ(out.counts.accepted, 1);
            continue;
        }
        ASSERT_EQ(out.failed.size(), 1u);
        EXPECT_EQ(out.failed[0].code, r.code);
        if (r.code == BookImport::LabelTakenOver) {
            EXPECT_TRUE(saysAll(out.failed[0].reason, {QString::fromLatin1(r.cell), code, QStringLiteral("Kuyucaklı Yusuf")}))
                << out.failed[0].reason.toStdString();
        }
        EXPECT_EQ(findBookNumber(code, r.reader), code);
    }
}

// A library whose labels, printed before, now name another record is told which, once at the
// upgrade and again whenever such a book is added to the label list; no row and no number changes.
TEST_F(OneRecordPerLabel, LabelsThatNowNameAnotherRecordAreNamedAtTheUpgradeAndInTheLabelWindow)
{
    const qint64 kuyucakli = insert(QStringLiteral("insert into kitap (barkod, adi, adet, isaretli) values ('9786051234564', 'Kuyucaklı Yusuf', 1, 1)"));
    const qint64 sefiller = insert(QStringLiteral("insert into kitap (barkod, adi, adet, isaretli) values ('0978605123456', 'Sefiller', 1, 1)"));
    insert(QStringLiteral("insert into kitap (barkod, adi, adet) values ('0200000000001', 'Küçük Prens', 1)"));
    insert(QStringLiteral("insert into kitap (barkod, adi, adet) values ('0000000000007', 'Momo', 1)"));
    const QString before = scalar(QStringLiteral("select group_concat(id||barkod, ',') from kitap")).toString();

    // A database of the program before: members carry no record of a new card.
    sql(QStringLiteral("alter table uye drop column yenikart"));
    dialogs.expectMessage(MsgResult::Ok);
    veritabaniGuncelleme(QStringLiteral("yenikart"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString report = dialogs.lastMessage().text;
    EXPECT_TRUE(saysAll(report, {QStringLiteral("\"9786051234564\" Kuyucaklı Yusuf → \"0978605123456\" Sefiller"),
                                 QStringLiteral("\"0200000000001\" Küçük Prens")}))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Momo")));
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(id||barkod, ',') from kitap")).toString(), before);
    dialogs.clear();
    veritabaniGuncelleme(QStringLiteral("yenikart")); // once only
    EXPECT_TRUE(dialogs.messages().empty());

    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "plain");
        liveSettings().chkBarkodKitap = reader;
        frmBarkodYap& w = books();
        w.workList->clear();
        // The basket holds both books: the one whose labels now lend the other is named.
        dialogs.expectMessage(MsgResult::Ok);
        dialogs.expectMessage(MsgResult::Ok); // the print's note of the label printed as text
        w.SepetYukle();
        ASSERT_GE(dialogs.messages().size(), 1u);
        const QString note = dialogs.messages().front().text;
        EXPECT_TRUE(saysAll(note, {QStringLiteral("\"9786051234564\" numaralı \"Kuyucaklı Yusuf\""),
                                   QStringLiteral("\"0978605123456\" numaralı \"Sefiller\"")}))
            << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("Sefiller\" kitabının daha önce")));
        ASSERT_EQ(w.workList->rows(), 2);
        EXPECT_EQ(w.workList->row(0).id, kuyucakli);
        EXPECT_EQ(w.workList->row(1).id, sefiller);
        // Its new label carries its number as text; Sefiller's carries the code that names Sefiller.
        EXPECT_EQ(printedBookLabels(w), (QStringList{QString(), QStringLiteral("9786051234564")}));
        w.bar_ButtonClick(QStringLiteral("barkod"));
        dialogs.clear();
    }
    EXPECT_EQ(scalar(QStringLiteral("select group_concat(id||barkod, ',') from kitap")).toString(), before);
}

// A pupil's number is shown in one form in the member window, the card list and the member
// label list, under either option, and that form, typed or scanned, names him: a pupil given a
// new card is never shown as his old card's code, which is only a book's label now.
TEST_F(OneRecordPerLabel, AMemberNumberShownNamesThatMemberInEveryWindow)
{
    insert(QStringLiteral("insert into kitap (barkod, adi) values ('0000000000003', 'Kitap 3')"));
    insert(QStringLiteral("insert into kitap (barkod, adi) values ('0000000000005', 'Kitap 5')"));
    const qint64 mert = insert(QStringLiteral("insert into uye (numara, ad, soyadi, yenikart) values ('3', 'Mert', 'Can', 1)"));
    const qint64 zeynep = insert(QStringLiteral("insert into uye (numara, ad, soyadi, yenikart) values ('5', 'Zeynep', 'Ak', 0)"));
    struct Case {
        qint64 id;
        const char* card; // what his card carries, scanned into each window
        bool reader;
        const char* shown;
    };
    const Case cases[] = {
        {mert, "2000000000039", true, "2000000000039"}, {mert, "2000000000039", false, "3"},
        {zeynep, "0000000000055", true, "0000000000055"}, {zeynep, "5", false, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + (c.reader ? " reader" : " plain"));
        liveSettings().chkBarkodUye = c.reader;
        const QString shown = QString::fromLatin1(c.shown);
        frmUye& u = form<frmUye>();
        u.kayitDuzenle = false;
        u.kno = c.id;
        u.Form_Load();
        u.kayityukle();
        EXPECT_EQ(u.txtNumara->text(), shown);
        for (LabelWindow* w : {static_cast<LabelWindow*>(&form<frmUyeKimlik>()), static_cast<LabelWindow*>(&members())}) {
            w->Form_Load();
            w->workList->clear();
            w->txtMiktar->setText(QStringLiteral("1"));
            w->txtBarkod->setText(QString::fromLatin1(c.card));
            w->btnEkle_Click();
            ASSERT_EQ(w->workList->rows(), 1);
            EXPECT_EQ(w->workList->row(0).id, c.id);
            EXPECT_EQ(w->workList->cell(0, 1), shown) << w->objectName().toStdString();
        }
        // Typed or scanned where a member is looked up, the number shown names him.
        EXPECT_EQ(memberNamedBy(*appDb(), shown, c.reader), c.id);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// A member label whose number cannot carry a code is printed as text that names no pupil:
// adding him and printing his label name him and say what to change.
TEST_F(OneRecordPerLabel, AMemberLabelPrintedAsTextNamesThePupilAndWhatToChange)
{
    addMember(QStringLiteral("0204"), QStringLiteral("Ali"), QStringLiteral("Yılmaz"), QStringLiteral("5-A"));
    addMember(QStringLiteral("7"), QStringLiteral("Eda"), QStringLiteral("Er"), QStringLiteral("5-A"));
    for (const bool reader : {false, true}) {
        SCOPED_TRACE(reader ? "reader" : "plain");
        liveSettings().chkBarkodUye = reader;
        frmBarkodUye& w = members();
        w.workList->clear();
        w.txtMiktar->setText(QStringLiteral("1"));
        dialogs.expectMessage(MsgResult::Ok);
        w.txtBarkod->setText(QStringLiteral("0204"));
        w.btnEkle_Click();
        w.txtBarkod->setText(QStringLiteral("7"));
        w.btnEkle_Click();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        const QString added = dialogs.lastMessage().text;
        const QStringList words = {QStringLiteral("\"0204\" Ali Yılmaz"), QStringLiteral("Üye Kayıtları"),
                                   QStringLiteral("başında sıfır olmayan")};
        EXPECT_TRUE(saysAll(added, words)) << added.toStdString();
        EXPECT_FALSE(added.contains(QStringLiteral("Eda")));
        dialogs.clear();

        dialogs.expectMessage(MsgResult::Ok);
        w.bar_ButtonClick(QStringLiteral("barkod"));
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(saysAll(dialogs.lastMessage().text, words)) << dialogs.lastMessage().text.toStdString();
        dialogs.clear();
        // Ali's label carries no code; Eda's carries her card's code.
        const std::shared_ptr<LabelSheet> sheet = w.buildSheet(false);
        const QImage page = renderPage(*sheet, 0);
        const auto slots = sheet->slotsOf(0);
        ASSERT_GE(slots.size(), 2u);
        EXPECT_EQ(decodeArea(page, slots[0].picture), QString());
        EXPECT_EQ(decodeArea(page, slots[1].picture), QStringLiteral("2000000000077"));
    }
}

} // namespace
} // namespace vk::test
