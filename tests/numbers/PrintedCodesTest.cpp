// Member cards in a code range of their own, and printed codes that name their own record
// for good: a card is never a book label, the old code of a member given a new card is only
// a book's label, and a label keeps naming its book however the library grows.
#include "platform/Database.h"
#include "shared/Db.h"
#include "shared/Numbers.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

class PrintedCodes : public LibraryTest {
protected:
    qint64 book(const QString& barkod) { return insert(QStringLiteral("INSERT INTO kitap(barkod, adi) VALUES(?, 'Kitap')"), {barkod}); }
    qint64 member(const QString& numara, bool newCard = false, bool deleted = false)
    {
        return insert(QStringLiteral("INSERT INTO uye(numara, ad, soyadi, yenikart, silindi) VALUES(?, 'Ad', 'Soyad', ?, ?)"),
                      {numara, newCard ? 1 : 0, deleted ? 1 : 0});
    }
};

TEST(MemberRangeCode, CarriesTheMemberNumberInARangeNoBookLabelTakes)
{
    struct Case {
        const char* stored;
        const char* code; // null: no code of the range
    };
    for (const Case& c : {Case{"1", "2000000000015"}, Case{"2", "2000000000022"}, Case{"0", "2000000000008"},
                          Case{"1234567890", "2012345678903"}, Case{"0012", nullptr}, Case{"12-A", nullptr},
                          Case{"", nullptr}}) {
        SCOPED_TRACE(c.stored);
        const std::optional<QString> code = memberRangeCode(QString::fromLatin1(c.stored));
        EXPECT_EQ(code.value_or("<none>"), c.code ? QString::fromLatin1(c.code) : QStringLiteral("<none>"));
        // Printed and exported under either option alike; it carries its number back.
        EXPECT_EQ(memberBarcodeSymbol(QString::fromLatin1(c.stored)), code);
        for (const bool reader : {false, true}) EXPECT_EQ(printedMemberCode(QString::fromLatin1(c.stored), reader), code);
        if (code) { EXPECT_EQ(memberOfRangeCode(*code), QString::fromLatin1(c.stored)); }
    }
    struct Typed {
        const char* text;
        bool range;
        const char* member; // null: it carries no member number
    };
    for (const Typed& t : {Typed{" 2000000000015 ", true, "1"}, Typed{"2000000000016", false, nullptr}, // not its check digit
                           Typed{"0000000000017", false, nullptr}, // the old card, a book's label too
                           Typed{"200000000001", false, nullptr}, Typed{"200000000001A", false, nullptr},
                           Typed{"2123456789010", true, nullptr}}) { // eleven digits: nobody's number
        SCOPED_TRACE(t.text);
        const QString text = QString::fromLatin1(t.text);
        EXPECT_EQ(isMemberRangeCode(text), t.range);
        EXPECT_EQ(memberOfRangeCode(text).value_or("<none>"), t.member ? QString::fromLatin1(t.member) : QStringLiteral("<none>"));
    }
    // A range code is the member's under either option, in looking up and in storing.
    for (const bool reader : {false, true}) {
        EXPECT_EQ(memberNumberLookups(QStringLiteral("2000000000015"), reader), QStringList{QStringLiteral("1")});
        EXPECT_EQ(memberNumberToStore(QStringLiteral("2000000000015"), reader).number, QStringLiteral("1"));
    }
}

// The member a typed or scanned number names: a range code names its member under either
// option; a member given a new card is no longer named by his old card's code (a book's
// label), while one who still holds an old card is.
TEST_F(PrintedCodes, TheOldCodeOfAMemberGivenANewCardNamesNobody)
{
    const qint64 burak = member(QStringLiteral("1"), true);
    const qint64 elif = member(QStringLiteral("2"));
    member(QStringLiteral("3"), true, true); // deleted
    struct Case {
        const char* typed;
        bool reader;
        qint64 expected;
    };
    const Case cases[] = {
        {"2000000000015", false, burak}, {"2000000000015", true, burak}, // his new card
        {"0000000000017", true, 0},      {"000000000017", true, 0},      // his old card: a book's label
        {"0000000000017", false, 0},     {"1", true, burak},             // a typed number is his
        {"1", false, burak},             {"2000000000022", false, elif}, // a new code before its card is printed
        {"2000000000022", true, elif},   {"0000000000024", true, elif},  // an old card still in a pupil's hand
        {"2000000000039", true, 0},      {"2000000000016", true, 0},     // a deleted member; a wrong check digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.reader ? " reader" : " plain"));
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(memberNamedBy(*appDb(), typed, c.reader).value_or(-1), c.expected);
        // Every window that finds a member by number asks the same.
        EXPECT_EQ(findMemberNumber(typed, c.reader).has_value(), c.expected != 0);
    }
    // Nor is his old card an unregistered number where a window lists numbers.
    for (const char* old : {"0000000000017", "000000000017"})
        EXPECT_FALSE(memberNumberNamed(QString::fromLatin1(old), true)) << old;
    EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("2000000000015"), true, burak).value_or(-1), 0);

    // Printing a card records it: from then on Elif's old card is a book's label only.
    ASSERT_TRUE(markNewCards(*appDb(), {elif}));
    EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("0000000000024"), true).value_or(-1), 0);
    EXPECT_EQ(memberNamedBy(*appDb(), QStringLiteral("2000000000022"), false).value_or(-1), elif);

    // A database that cannot answer says so rather than naming nobody.
    sql(QStringLiteral("ALTER TABLE uye RENAME TO uye_eski"));
    EXPECT_FALSE(memberNamedBy(*appDb(), QStringLiteral("2000000000015"), true));
    EXPECT_FALSE(markNewCards(*appDb(), {elif}));
}

// Labels and cards printed for a library numbered from 1, which then grows to 3000 books and
// members: every printed code, scanned as the desk and every window looks it up, names the
// record it was printed for, under the option it was printed with and the other alike. A
// member's card names no book, and a member's old card names him only until his new one is
// printed.
TEST_F(PrintedCodes, EveryPrintedCodeNamesItsRecordWhateverIsAddedLater)
{
    constexpr int printed = 300, grown = 3000;
    for (const bool printReader : {false, true}) {
        sql(QStringLiteral("DELETE FROM kitap"));
        sql(QStringLiteral("DELETE FROM uye"));
        QMap<qint64, QString> bookCodes, memberCodes, oldCards;
        QSet<qint64> newCards;
        Transaction tx(*appDb());
        for (int n = 1; n <= printed; ++n) {
            const QString typed = QString::number(n);
            const NumberToStore b = bookNumberToStore(typed, printReader), m = memberNumberToStore(typed, printReader);
            ASSERT_TRUE(b.ok() && m.ok()) << n;
            const qint64 bookId = book(b.number), memberId = member(m.number);
            bookCodes[bookId] = printedBookCode(b.number, printReader).value_or(QString());
            memberCodes[memberId] = printedMemberCode(m.number, printReader).value_or(QString());
            oldCards[memberId] = memberLookupText(m.number, true); // the card a pupil was given before
            if (n % 2 == 0) { // half of them were given a new card
                ASSERT_TRUE(markNewCard(*appDb(), memberId));
                newCards << memberId;
            }
        }
        // Books and members numbered on; among them every 10·n + check digit, whose number
        // as stored is the digits of an earlier label.
        for (int n = printed + 1; n <= grown; ++n) {
            book(bookNumberToStore(QString::number(n), printReader).number);
            member(memberNumberToStore(QString::number(n), printReader).number);
        }
        ASSERT_TRUE(tx.commit());
        ASSERT_EQ(scalar(QStringLiteral("SELECT count(*) FROM kitap")).toInt(), grown);

        for (const bool scanReader : {false, true}) {
            SCOPED_TRACE(std::string("printed ") + (printReader ? "with" : "without") + " the option, scanned " +
                         (scanReader ? "with" : "without"));
            for (auto it = bookCodes.cbegin(); it != bookCodes.cend(); ++it) {
                ASSERT_FALSE(it.value().isEmpty()) << "book " << it.key() << " printed as text";
                EXPECT_EQ(bookHolder(*appDb(), bookBarcodeLookups(it.value(), scanReader)).value_or(-1), it.key())
                    << it.value().toStdString();
                // The same digits are a member's old card: under the member option they name him
                // only while he has no new card (the state of the desk decides between them).
                const qint64 pupil = oldCards.key(it.value());
                EXPECT_EQ(memberNamedBy(*appDb(), it.value(), scanReader).value_or(-1),
                          scanReader && !newCards.contains(pupil) ? pupil : 0)
                    << it.value().toStdString();
            }
            for (auto it = memberCodes.cbegin(); it != memberCodes.cend(); ++it) {
                ASSERT_FALSE(it.value().isEmpty()) << "member " << it.key() << " printed as text";
                EXPECT_EQ(memberNamedBy(*appDb(), it.value(), scanReader).value_or(-1), it.key()) << it.value().toStdString();
                EXPECT_EQ(bookHolder(*appDb(), bookBarcodeLookups(it.value(), scanReader)).value_or(-1), 0)
                    << "a card names a book: " << it.value().toStdString();
            }
        }
    }
}

// Switching the member reader box over a typed number never turns it into another number,
// nor a number the rule refuses into one it takes.
TEST(MemberNumberSwitched, KeepsWhatTheRuleRefuses)
{
    struct Case {
        const char* text;
        bool on;
        const char* shown;
    };
    for (const Case& c : {Case{"000000001231", false, "000000001231"}, Case{"000000001231", true, "000000001231"},
                          Case{"12345678901", true, "12345678901"}, Case{"000000000017", true, "000000000017"},
                          Case{"17", true, "0000000000178"}, Case{"0000000000178", false, "17"},
                          Case{"2000000000015", false, "1"}, Case{"2000000000015", true, "2000000000015"},
                          Case{"12-A", true, "12-A"}}) {
        SCOPED_TRACE(std::string(c.text) + (c.on ? " on" : " off"));
        EXPECT_EQ(memberNumberSwitched(QString::fromLatin1(c.text), c.on), QString::fromLatin1(c.shown));
    }
}

} // namespace
} // namespace vk::test
