#include <gtest/gtest.h>
#include "shared/Ean13.h"
#include "shared/Money.h"
#include "shared/Numbers.h"

using namespace vk;

TEST(Ean13, CheckDigitCases)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"1234567890123", "1234567890128"}, {"0123456789012", "1234567890128"}, {"123", "0000000001236"},
        {"0000000000123", "0000000001236"}, {"", "0000000000000"},            {"abc", "0000000000000"},
        {"12 34", "0000000012348"},         {"12A34", "0000000000123"},       {"999999999999999", "9999999999994"},
        {"1", "0000000000017"},
    };
    for (const auto& c : cases) EXPECT_EQ(ean13(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
}

TEST(StoredBookBarcode, WorkedCases)
{
    const struct { const char* typed; bool reader; const char* stored; const char* shown; } cases[] = {
        {"123", false, "0000000000123", "0000000000123"},
        {"123", true, "0000000000123", "0000000001236"},
        {"8691234567890", true, "0869123456789", "8691234567890"},
        {"869123456789", true, "0086912345678", "0869123456787"},
        {"0000000000123", false, "0000000000123", "0000000000123"},
        {"1234567890123", false, "1234567890123", "1234567890123"},
        {"12a", true, "0000000000012", "0000000000123"}, // the leading number only
    };
    for (const auto& c : cases) {
        const QString stored = storedBookBarcode(QString::fromLatin1(c.typed), c.reader);
        EXPECT_EQ(stored, QLatin1String(c.stored)) << c.typed << " reader " << c.reader;
        EXPECT_EQ(bookBarcodeDisplay(stored, c.reader), QLatin1String(c.shown)) << c.typed;
    }
    // A number typed without the reader that does not begin with 0 is shown with the reader
    // as the code of its first 12 digits and stored as "0" and those digits when saved that way.
    const QString shown = bookBarcodeDisplay("1234567890123", true);
    EXPECT_EQ(shown, "1234567890128");
    EXPECT_EQ(storedBookBarcode(shown, true), "0123456789012");
}

TEST(MemberCardNumber, WorkedCases)
{
    const struct { const char* typed; const char* stored; } withReader[] = {
        {"1", "1"},           {"0017", "17"},         {"0000000000178", "17"}, {"000000000178", "17"},
        {"1234567890", "1234567890"}, {"12345678901", "<none>"}, {"8691234567890", "<none>"},
        {"2012345678907", "<none>"}, {"0012345678905", "1234567890"}, {"00000000012345", "<none>"},
        {"0", "0"},           {"0000000000017", "1"}, {"007", "7"},            {" 42 ", "42"},
        // A last digit that is no check digit would be dropped: no card, never member 123 or 12.
        {"000000001231", "<none>"}, {"0000000000124", "<none>"},
    };
    for (const auto& c : withReader)
        EXPECT_EQ(memberCardNumber(QString::fromLatin1(c.typed), true).value_or("<none>"), QLatin1String(c.stored)) << c.typed;
    EXPECT_FALSE(memberCardNumber("12a", true).has_value());
    EXPECT_FALSE(memberCardNumber("", true).has_value());
    EXPECT_EQ(*memberCardNumber(" 007 ", false), "007");
    EXPECT_EQ(*memberCardNumber("ab12", false), "ab12");
    // Normalising a stored number again keeps it, so a repeated save keeps the number.
    for (const char* n : {"1", "17", "2345678901", "9123456789"})
        EXPECT_EQ(*memberCardNumber(*memberCardNumber(n, true), true), QLatin1String(n));
}

// The forms a typed book number is looked up by, and the code a label of a stored number
// carries: a code is printed only when its scan is looked up back to that very number.
TEST(BookNumbers, LookupFormsAndPrintedCodes)
{
    const struct { const char* typed; bool reader; QStringList forms; } lookups[] = {
        {"12", false, {"0000000000012"}},
        {"8690000000012", false, {"0869000000001", "8690000000012"}}, // valid check digit: the label first
        {"8690000000012", true, {"0869000000001", "8690000000012"}},
        {"8690000000011", false, {"8690000000011"}},                  // wrong check digit
        {"8690000000011", true, {"8690000000011"}},                   // no scan: as typed
        {"0000000000123", false, {"0000000000012", "0000000000123"}},
        {"000000000012A", false, {"000000000012A"}},
        {"000000000012A", true, {"000000000012A"}}, // letters are no scan: as typed
        {"12A", true, {"000000000012A"}},
        // 12 digits with the option: the scan rule first, then the number as stored; a last
        // digit that is no check digit is no scan, as storing refuses it, never book 123.
        {"123456789012", true, {"0012345678901", "0123456789012"}},
        {"000000001231", true, {"0000000001231"}},
        // More than 13 characters are never cut to a stored number.
        {"86900000000123", true, {"86900000000123"}},
        {"86900000000123", false, {"86900000000123"}},
    };
    for (const auto& c : lookups)
        EXPECT_EQ(bookBarcodeLookups(QString::fromLatin1(c.typed), c.reader), c.forms) << c.typed << " " << c.reader;

    const struct { const char* stored; const char* code; } codes[] = {
        {"0000000000012", "0000000000123"}, {"0869000000001", "8690000000012"}, {"8690000000012", "8690000000012"},
        {"0000000000000", "0000000000000"}, {"000000000012A", nullptr},         {"0000000000A17", nullptr},
        {"8690000000011", nullptr},         {"1234567890123", nullptr},
    };
    for (const auto& c : codes) {
        const std::optional<QString> code = bookBarcodeSymbol(QString::fromLatin1(c.stored));
        EXPECT_EQ(code.value_or("<none>"), c.code ? QString::fromLatin1(c.code) : QStringLiteral("<none>")) << c.stored;
        // Whatever is printed is looked up back to the stored number under either option,
        // and so is the text a number box is handed for the stored number.
        for (bool reader : {false, true}) {
            if (code) { EXPECT_TRUE(bookBarcodeLookups(*code, reader).contains(QString::fromLatin1(c.stored))) << c.stored; }
            const QString handed = bookLookupText(QString::fromLatin1(c.stored), reader);
            EXPECT_TRUE(bookBarcodeLookups(handed, reader).contains(QString::fromLatin1(c.stored))) << c.stored << reader;
        }
    }
}

// What storing takes a typed or scanned number for is what looking it up reads it as first,
// but for a whole code: that is read first as the label it is, and only then as the number
// stored without the option. A number storing refuses is never read by the scan rule into
// another number.
TEST(NumberRule, LookupAndStoringAgree)
{
    const char* texts[] = {"1",          "12",          "123",           "0123456789",     "123456789012",
                           "000000001231", "0000000000123", "0000000000124", "8690000000012", "8690000000011",
                           "00000000000123", "00000000077715", "12A",         "12-A",           "000123",
                           "1234567890",   "12345678901", "0012345678905", "2012345678907",  " 42 "};
    for (const char* text : texts)
        for (const bool reader : {false, true}) {
            SCOPED_TRACE(text + std::string(reader ? " with the reader option" : " without it"));
            const QString typed = QString::fromLatin1(text);
            const QStringList books = bookBarcodeLookups(typed, reader);
            const NumberToStore book = bookNumberToStore(typed, reader);
            if (book.ok()) {
                // A whole code (or the 12 digits of its UPC-A symbol) is read first as the label it is.
                const QString code = scannedCode(typed.trimmed());
                EXPECT_EQ(books.first(), isValidEan13(code) ? storedBookBarcode(code, true) : book.number);
            }
            if (book.ok()) EXPECT_TRUE(books.contains(book.number));
            else EXPECT_EQ(books, QStringList{storedBookBarcode(typed, false)}); // as typed only
            const QStringList members = memberNumberLookups(typed, reader);
            const NumberToStore member = memberNumberToStore(typed, reader);
            if (member.ok()) EXPECT_TRUE(members.contains(member.number));
            else EXPECT_EQ(members, QStringList{typed.trimmed()}); // as typed only
        }
}

TEST(MemberNumbers, ReaderFormLookupFormsAndPrintedCodes)
{
    const struct { const char* stored; const char* code; } codes[] = {
        {"12", "2000000000121"}, {"0", "2000000000008"}, {"1234567890", "2012345678903"},
        {"12-A", nullptr},       {"A17", nullptr},       {"000123", nullptr},
        {"0123456789", nullptr}, {"ki2", nullptr},       {"", nullptr},
    };
    for (const auto& c : codes) {
        const QString stored = QString::fromLatin1(c.stored);
        EXPECT_EQ(memberBarcodeSymbol(stored).value_or("<none>"), c.code ? QString::fromLatin1(c.code) : QStringLiteral("<none>"))
            << c.stored;
        EXPECT_EQ(isReaderMemberNumber(stored), c.code != nullptr) << c.stored;
        if (c.code) { EXPECT_EQ(memberCardNumber(QString::fromLatin1(c.code), true), stored); }
    }
    EXPECT_EQ(memberNumberLookups(" 000123 ", true), QStringList({"000123", "123"}));
    EXPECT_EQ(memberNumberLookups("0000000000123", true), QStringList({"0000000000123", "12"}));
    EXPECT_EQ(memberNumberLookups("12-A", true), QStringList({"12-A"}));
    EXPECT_EQ(memberNumberLookups("000123", false), QStringList({"000123"}));
    EXPECT_EQ(memberNumberLookups("12", true), QStringList({"12"}));
}

// A label's code is printed only when its scan, under the option in force, reaches the
// label's own number before any number another record holds.
TEST(PrintedCodes, ScanBackToTheirOwnNumberUnderTheOptionInForce)
{
    const QStringList books = {"0000000000012", "0000000000123", "000000000012A", "1234567890128"};
    const QStringList members = {"12", "123", "000123", "0123456789", "12-A"};
    auto heldIn = [](const QStringList& list) { return [list](const QString& n) { return list.contains(n); }; };
    const struct { const char* stored; const char* off; const char* on; } bookCases[] = {
        {"0000000000012", "0000000000123", "0000000000123"}, // book 123's number as stored, read as the label first
        {"0000000000123", "0000000001236", "0000000001236"},
        {"000000000012A", nullptr, nullptr},
        {"1234567890128", "1234567890128", "1234567890128"}, // 0123456789012 is nobody's
        {"0000000000042", "0000000000420", "0000000000420"}, // nobody holds it: it will read back
    };
    for (const auto& c : bookCases)
        for (bool reader : {false, true}) {
            const char* want = reader ? c.on : c.off;
            EXPECT_EQ(printedBookCode(c.stored, reader, heldIn(books)).value_or("<text>"), want ? want : "<text>")
                << c.stored << " reader " << reader;
        }
    const struct { const char* stored; const char* off; const char* on; } memberCases[] = {
        {"12", "2000000000121", "2000000000121"}, // the member range under either option
        {"123", "2000000001234", "2000000001234"},
        {"000123", nullptr, nullptr}, // its code reads as member 123
        {"0123456789", nullptr, nullptr},
        {"12-A", nullptr, nullptr},
    };
    for (const auto& c : memberCases)
        for (bool reader : {false, true}) {
            const char* want = reader ? c.on : c.off;
            EXPECT_EQ(printedMemberCode(c.stored, reader, heldIn(members)).value_or("<text>"), want ? want : "<text>")
                << c.stored << " reader " << reader;
        }
}

TEST(ScannedCode, TwelveDigitsEndingInTheirUpcCheckAreTheLabelsThirteen)
{
    const struct { const char* in; const char* out; } cases[] = {
        {"000000000079", "0000000000079"}, // book 7's label as a UPC-A reader sends it
        {"000000000031", "0000000000031"}, // book 3's
        {"000000000130", "0000000000130"}, // book 13's
        {"000000000078", "000000000078"},  // no check digit: read as it came
        {"0000000000079", "0000000000079"}, {"2000000000046", "2000000000046"}, {"79", "79"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(scannedCode(QString::fromLatin1(c.in)), QLatin1String(c.out)) << c.in;
    // The 13-digit form is then the label under either option: book 7, never book 79's number.
    for (bool option : {false, true})
        EXPECT_EQ(bookBarcodeLookups(scannedCode(QStringLiteral("000000000079")), option).first(),
                  QStringLiteral("0000000000007"));
}

TEST(Money, ParseAndFormat)
{
    const struct { const char* in; qint64 kurus; } ok[] = {
        {"2,5", 250}, {"2,50", 250}, {"12", 1200}, {"1.234,5", 123450}, {"0,005", 1}, {"-3", -300},
        {" 7,25 TL", 725}, {",5", 50}, {"12,", 1200},
    };
    for (const auto& c : ok) {
        const auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->kurus(), c.kurus) << c.in;
    }
    for (const char* bad : {",", "", "abc", "1.23,4", "2.5"}) EXPECT_FALSE(Money::parse(bad).has_value()) << bad;
    EXPECT_EQ(Money::fromKurus(123450).format(), "1.234,50 TL");
    EXPECT_EQ(Money::fromKurus(5).format(), "0,05 TL");
    EXPECT_EQ(Money::fromKurus(-100000050).format(), "-1.000.000,50 TL");
    EXPECT_EQ(Money::fromKurus(50).timesSeconds(86400).kurus(), 50);
    EXPECT_EQ(Money::fromKurus(100).timesSeconds(43200).kurus(), 50);
}
