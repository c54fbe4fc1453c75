// One number rule for storing: book entry, member entry and both imports store a number
// in one form under one option, refuse with a reason naming the number what the rule
// would cut or change, and never take a number that a scan or a look-up of it gives to
// another record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "catalogue/TitleStore.h"
#include "catalogue/frmKitapKayit.h"
#include "import/BookImport.h"
#include "import/MemberImport.h"
#include "import/SheetFixture.h"
#include "members/frmUye.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

class NumberStoringTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        currentUserId = 4;
        currentUserLabel = QStringLiteral("Ayşe Kaya (ayse)");
        TitleStore(*appDb()).prepareSchema();
    }

    // Keys as the keyboard or the scanner sends them, to whatever has the focus.
    static void key(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    static void keys(const QString& s)
    {
        for (QChar c : s) QTest::keyClick(QApplication::focusWidget(), char(c.unicode()));
    }
    template <class W> W& shown()
    {
        W& w = form<W>();
        if (!w.isVisible()) {
            w.frmTip = QStringLiteral("frmMain");
            w.show();
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        return w;
    }

    // A new title entered by keys: its number, Enter (the scanner's), then its title and F10.
    // The stored number of the new title, empty when none was stored; `said` gets the
    // messages shown on the way.
    QString enterBook(const QString& number, bool reader, int messages, QStringList* said)
    {
        frmKitapKayit& w = shown<frmKitapKayit>();
        w.chkHizli[8]->setChecked(true); // a title without a copy number gets copy 1
        const qint64 before = scalar(QStringLiteral("select count(*) from kitap")).toLongLong();
        key(Qt::Key_F3);
        EXPECT_EQ(QApplication::focusWidget(), w.txtBarkod);
        w.chkBarkodKitap->setChecked(reader);
        for (int i = 0; i < messages; ++i) dialogs.expectMessage(MsgResult::Ok);
        keys(number);
        key(Qt::Key_Return);
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.txtKitapAdi);
        keys(QStringLiteral("Kitap"));
        key(Qt::Key_F10);
        for (const MessageRequest& m : dialogs.messages()) *said << m.text;
        dialogs.clear();
        if (w.newRecordMode()) key(Qt::Key_F12);
        if (scalar(QStringLiteral("select count(*) from kitap")).toLongLong() == before) return {};
        return scalar(QStringLiteral("select barkod from kitap order by id desc limit 1")).toString();
    }

    // A new member entered by keys: names, class, number, F10.
    // F3 and a new member's names and class by keys: the focus is then in the number box.
    frmUye& newMember(bool reader)
    {
        frmUye& w = shown<frmUye>();
        key(Qt::Key_F3);
        EXPECT_EQ(QApplication::focusWidget(), w.txtAdi);
        w.chkBarkodUye->setChecked(reader);
        keys(QStringLiteral("Ali"));
        key(Qt::Key_Tab);
        keys(QStringLiteral("Veli"));
        key(Qt::Key_Tab);
        keys(QStringLiteral("5-A"));
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.txtNumara);
        return w;
    }

    QString enterMember(const QString& number, bool reader, QStringList* said)
    {
        const qint64 before = scalar(QStringLiteral("select count(*) from uye")).toLongLong();
        frmUye& w = newMember(reader);
        keys(number);
        w.cmbCins->setCurrentIndex(0);
        if (said) dialogs.expectMessage(MsgResult::Ok);
        key(Qt::Key_F10);
        for (const MessageRequest& m : dialogs.messages())
            if (said) *said << m.text;
        dialogs.clear();
        if (w.txtNumara->isEnabled()) key(Qt::Key_F12);
        if (scalar(QStringLiteral("select count(*) from uye")).toLongLong() == before) return {};
        return scalar(QStringLiteral("select numara from uye order by id desc limit 1")).toString();
    }

    // One row through the import's real run; the failed row's code and reason, if any.
    template <class Import, class Options>
    ImportOutcome importRow(const QStringList& row, const Options& o, int fields)
    {
        QStringList header;
        for (int c = 1; c <= fields; ++c) header << QStringLiteral("Alan %1").arg(c);
        auto sheet = sheetOf(dir, {header, row});
        EXPECT_TRUE(sheet);
        ImportLayout l;
        for (int c = 1; c <= fields; ++c) l.columns << c;
        Import run(*appDb(), o);
        return runImport(*appDb(), *sheet, l, run, false);
    }
    ImportOutcome importBook(const QString& number, bool reader, bool overwrite = false)
    {
        BookImport::Options o;
        o.readerOption = reader;
        o.overwriteBarcode = overwrite;
        o.sameName = BookImport::SameName::AddAgain;
        o.user = currentUserLabel;
        o.today = QDate(2026, 3, 10);
        return importRow<BookImport>({number, QStringLiteral("Aktarılan")}, o, 15);
    }
    ImportOutcome importMember(const QStringList& row, bool reader, bool refuseTooLong = false)
    {
        MemberImport::Options o;
        o.readerOption = reader;
        o.refuseTooLong = refuseTooLong;
        o.user = currentUserLabel;
        o.now = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        return importRow<MemberImport>(row, o, 10);
    }
    QString lastBarkod() { return scalar(QStringLiteral("select barkod from kitap order by id desc limit 1")).toString(); }
    QString lastNumara() { return scalar(QStringLiteral("select numara from uye order by id desc limit 1")).toString(); }

    QTemporaryDir dir;
};

// Every form of book number, with and without the reader option: book entry and the
// import store it in the same form, or both refuse it with a reason that names it.
TEST_F(NumberStoringTest, BookEntryAndImportStoreOneFormOrRefuseNamingTheNumber)
{
    // A refused number: the import's code for it (entry says the same reason).
    constexpr int checkDigit = BookImport::BarcodeCheckDigit;
    constexpr int tooLong = BookImport::BarcodeTooLong;
    const struct { const char* typed; bool reader; const char* stored; int refusal = 0; } cases[] = {
        {"123", false, "0000000000123"},           {"123", true, "0000000000123"},
        {"8690000000012", false, "8690000000012"}, {"8690000000012", true, "0869000000001"},
        {"8690000000011", false, "8690000000011"}, {"8690000000011", true, nullptr, checkDigit},
        {"036000291452", false, "0036000291452"},  {"036000291452", true, "0003600029145"},
        {"036000291453", true, nullptr, checkDigit}, {"0000000000012", true, nullptr, checkDigit},
        {"0000000000123", true, "0000000000012"},  {"000000001231", true, nullptr, checkDigit},
        // Zero-led, longer than any number: never shortened into book 123's or 12's.
        {"00000000000123", false, nullptr, tooLong}, {"00000000000123", true, nullptr, tooLong},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        SCOPED_TRACE(c.typed + std::string(c.reader ? " with the reader option" : " without it"));
        // Refused, the number is named when the box is left and again at the save.
        QStringList said;
        EXPECT_EQ(enterBook(typed, c.reader, c.stored ? 0 : 2, &said), QString::fromLatin1(c.stored));
        if (!c.stored) {
            ASSERT_EQ(said.size(), 2);
            EXPECT_TRUE(said[0].contains(u'"' + typed + u'"')) << said[0].toStdString();
            EXPECT_EQ(said[1], said[0]);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
        }
        sql(QStringLiteral("delete from kodlist"));
        sql(QStringLiteral("delete from kitap"));

        const ImportOutcome out = importBook(typed, c.reader);
        if (c.stored) {
            EXPECT_EQ(out.counts.accepted, 1);
            EXPECT_EQ(lastBarkod(), QString::fromLatin1(c.stored));
        } else {
            ASSERT_EQ(out.failed.size(), 1);
            EXPECT_EQ(out.failed[0].code, c.refusal);
            EXPECT_TRUE(out.failed[0].reason.contains(u'"' + typed + u'"'));
            // The same reason as book entry's; for a last digit, the import names its reader box,
            // which reads every number of the sheet as a scanned label.
            EXPECT_EQ(out.failed[0].reason, c.refusal == checkDigit ? BookImport::readAsScannedLabel(typed) : said.value(0));
        }
        sql(QStringLiteral("delete from kodlist"));
        sql(QStringLiteral("delete from kitap"));
    }
}

// A number with letters keeps its own number in book entry under either option, and
// switching the option never turns a number into another: the scan rule would make
// "12-A" book 12, and dropping a digit that is no check digit another code's number.
TEST_F(NumberStoringTest, BookEntryKeepsANumberThatIsNoScanAsTyped)
{
    for (bool reader : {false, true}) {
        QStringList said;
        EXPECT_EQ(enterBook(QStringLiteral("12-A"), reader, 0, &said), QStringLiteral("00000000012-A")) << reader;
        EXPECT_TRUE(said.isEmpty());
        sql(QStringLiteral("delete from kodlist"));
        sql(QStringLiteral("delete from kitap"));
    }
    frmKitapKayit& w = shown<frmKitapKayit>();
    key(Qt::Key_F3);
    for (const char* typed : {"12-A", "8690000000011"}) {
        w.txtBarkod->clear();
        keys(QString::fromLatin1(typed));
        w.chkBarkodKitap->setChecked(!w.chkBarkodKitap->isChecked());
        EXPECT_EQ(w.txtBarkod->text(), QString::fromLatin1(typed));
        w.chkBarkodKitap->setChecked(!w.chkBarkodKitap->isChecked());
        EXPECT_EQ(w.txtBarkod->text(), QString::fromLatin1(typed));
    }
}

// One printed code is never taken by two titles: a code imported without the option is
// the number book entry finds when it is typed again, and a title stored in the code's
// scanned form holds the code under either option, for the entry and for the import.
TEST_F(NumberStoringTest, ACodeHeldInEitherFormIsTaken)
{
    ASSERT_EQ(importBook(QStringLiteral("8690000000012"), false).counts.accepted, 1);
    const qint64 imported = scalar(QStringLiteral("select id from kitap")).toLongLong();
    frmKitapKayit& w = shown<frmKitapKayit>();
    for (bool reader : {false, true}) {
        SCOPED_TRACE(reader);
        key(Qt::Key_F3);
        w.chkBarkodKitap->setChecked(reader);
        dialogs.expectMessage(MsgResult::No);
        keys(QStringLiteral("8690000000012"));
        key(Qt::Key_Return);
        EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Kayıt Düzeltme"));
        EXPECT_TRUE(w.txtBarkod->text().isEmpty());
        dialogs.clear();
        key(Qt::Key_F12);
    }

    // The title now holds the code in its scanned form, as the import with the option stores it.
    sql(QStringLiteral("update kitap set barkod='0869000000001', adi='Çalıkuşu' where id=?"), {imported});
    // Without the option the code is read as typed first: another number, which neither
    // joins that title nor overwrites it.
    ImportOutcome out = importBook(QStringLiteral("8690000000012"), false, true);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].code, BookImport::BarcodeTaken);
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap")).toString(), QStringLiteral("Çalıkuşu"));
    // With it the code is that title's own number, so overwriting by number overwrites it.
    out = importBook(QStringLiteral("8690000000012"), true, true);
    EXPECT_EQ(out.counts.accepted, 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap")).toString(), QStringLiteral("Aktarılan"));
}

// Every form of member number: member entry and the import store the member-number
// rule's form, or refuse what it would cut or change, naming the number.
TEST_F(NumberStoringTest, MemberEntryAndImportStoreOneFormOrRefuseNamingTheNumber)
{
    const QString notANumber = QStringLiteral("Üye Numarası sayısal olmayan karakterler içeremez.");
    const struct { const char* typed; bool reader; const char* stored; int code; } cases[] = {
        {"1234567890", false, "1234567890", 0},   {"000123", false, "000123", 0},
        {"1234567890", true, "1234567890", 0},    {"0012345678905", true, "1234567890", 0},
        {"000123", true, "123", 0},               {"12345678901", true, nullptr, MemberImport::NumberTooLong},
        {"3012345678902", true, nullptr, MemberImport::NumberTooLong},
        // A card of the members' range carries its number, with the option or without.
        {"2012345678903", true, "1234567890", 0},
        {"0012345678901", true, nullptr, MemberImport::NumberCheckDigit},
        {"12-a", true, nullptr, MemberImport::NumberNotANumber},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        SCOPED_TRACE(c.typed + std::string(c.reader ? " with the reader option" : " without it"));
        QStringList said;
        EXPECT_EQ(enterMember(typed, c.reader, c.stored ? nullptr : &said), QString::fromLatin1(c.stored));
        if (!c.stored) {
            ASSERT_EQ(said.size(), 1);
            const QString expected = c.code == MemberImport::NumberNotANumber ? notANumber : u'"' + typed + u'"';
            EXPECT_TRUE(said[0].contains(expected)) << said[0].toStdString();
        }
        sql(QStringLiteral("delete from uye"));

        const ImportOutcome out = importMember({typed, QStringLiteral("Ali"), QStringLiteral("Veli")}, c.reader);
        if (c.stored) {
            EXPECT_EQ(out.counts.accepted, 1);
            EXPECT_EQ(lastNumara(), QString::fromLatin1(c.stored));
        } else {
            ASSERT_EQ(out.failed.size(), 1);
            EXPECT_EQ(out.failed[0].code, c.code);
            if (c.code != MemberImport::NumberNotANumber) { EXPECT_TRUE(out.failed[0].reason.contains(u'"' + typed + u'"')); }
        }
        sql(QStringLiteral("delete from uye"));
    }
    // Without the option the box takes 10 characters; the import refuses a longer number.
    const ImportOutcome out = importMember({QStringLiteral("12345678901"), QStringLiteral("Ali")}, false);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].code, MemberImport::NumberTooLong);
    EXPECT_TRUE(out.failed[0].reason.contains(QStringLiteral("\"12345678901\"")));
}

// A number longer than a stored number is refused by name at the save: the boxes take
// more characters than any number, so a long scan is never cut silently to another's
// number, and unticking the member option turns only a whole card code back into its number.
TEST_F(NumberStoringTest, ANumberLongerThanAnyIsRefusedNeverCut)
{
    QStringList said;
    EXPECT_EQ(enterBook(QStringLiteral("12345678901234"), false, 2, &said), QString());
    ASSERT_FALSE(said.isEmpty());
    EXPECT_TRUE(said[0].contains(QStringLiteral("\"12345678901234\""))) << said[0].toStdString();
    for (const auto& [typed, reader] : {std::pair{"12345678901", false}, std::pair{"00000000077715", true}}) {
        SCOPED_TRACE(typed);
        said.clear();
        EXPECT_EQ(enterMember(QString::fromLatin1(typed), reader, &said), QString());
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains(u'"' + QString::fromLatin1(typed) + u'"')) << said[0].toStdString();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from uye")).toInt(), 0);
    }

    // A foreign card scanned with the option, then the option unticked by its key.
    frmUye& w = newMember(true);
    keys(QStringLiteral("2012345678907"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(w.chkBarkodUye->isChecked());
    EXPECT_EQ(w.txtNumara->text(), QStringLiteral("2012345678907"));
    w.cmbCins->setCurrentIndex(0);
    dialogs.expectMessage(MsgResult::Ok);
    key(Qt::Key_F10);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().text.contains(QStringLiteral("\"2012345678907\"")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uye")).toInt(), 0);
    dialogs.clear();
    key(Qt::Key_F12);
    // A whole card code still becomes its number.
    newMember(true);
    keys(QStringLiteral("0012345678905"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(w.txtNumara->text(), QStringLiteral("1234567890"));
    key(Qt::Key_F12);
}

// A number that, typed or scanned, finds a member as written is that member's: stored
// under the option in its card form it would be a second member behind the same text.
TEST_F(NumberStoringTest, AMemberFoundByTheTypedNumberHoldsIt)
{
    sql(QStringLiteral("insert into uye (numara, ad, soyadi) values ('000123', 'Eski', 'Üye')"));
    QStringList said;
    EXPECT_EQ(enterMember(QStringLiteral("000123"), true, &said), QString());
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("bir başka Üyeye aittir")));
    const ImportOutcome out = importMember({QStringLiteral("000123"), QStringLiteral("Yeni")}, true);
    ASSERT_EQ(out.failed.size(), 1);
    EXPECT_EQ(out.failed[0].code, MemberImport::NumberTaken);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from uye")).toInt(), 1);
}

// End dates with a two-digit year are read by the century rule, never dropped.
TEST_F(NumberStoringTest, MemberImportReadsTwoDigitYearsWithOneDigitDayAndMonth)
{
    const ImportOutcome a = importMember({"101", "Ali", "Veli", "E", "9-A", "1.1.29"}, false, true);
    const ImportOutcome b = importMember({"102", "Can", "Er", "E", "9-A", "1.1.30"}, false, true);
    EXPECT_EQ(a.counts.accepted + b.counts.accepted, 2);
    EXPECT_EQ(scalar(QStringLiteral("select bitis from uye where numara='101'")).toString(),
              QStringLiteral("2029-01-01 00:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("select bitis from uye where numara='102'")).toString(),
              QStringLiteral("1930-01-01 00:00:00"));
}

} // namespace
} // namespace vk::test
