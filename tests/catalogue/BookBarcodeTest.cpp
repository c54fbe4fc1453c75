#include <gtest/gtest.h>
#include "shared/Ean13.h"
#include "shared/Numbers.h"

namespace vk {
namespace {

struct BarcodeCase {
    const char* typed;
    bool reader;
    const char* stored;
    const char* shown; // the number box's text for the stored number with the same reader option
};

// The stored book number and its display form, over the worked cases of the book-number rule.
TEST(BookBarcode, StoredFormAndDisplayForm)
{
    const BarcodeCase cases[] = {
        {"123", false, "0000000000123", "0000000000123"},
        {"123", true, "0000000000123", "0000000001236"},           // 123 first becomes 0000000001236
        {"8691234567890", true, "0869123456789", "8691234567890"}, // a scanned EAN-13 comes back as scanned
        {"8691234567890", false, "8691234567890", "8691234567890"},// without the reader: stored unchanged
        {"869123456789", true, "0086912345678", "0869123456787"},  // 12 digits: the leading 0 was left off
        {"12A", true, "0000000000012", "0000000000123"},           // letters: the leading number only
        {"  42 ", false, "0000000000042", "0000000000042"},
        {"0000000001236", true, "0000000000123", "0000000001236"},
    };
    for (const BarcodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.reader ? " with reader" : " without reader"));
        const QString stored = storedBookBarcode(QString::fromLatin1(c.typed), c.reader);
        EXPECT_EQ(stored, QLatin1String(c.stored));
        EXPECT_EQ(stored.size(), 13);
        EXPECT_EQ(bookBarcodeDisplay(stored, c.reader), QLatin1String(c.shown));
    }
}

// A number typed with 13 characters without the reader does not begin with "0"; shown with the
// reader it is the EAN-13 of its first 12 digits, and saved again that way it is "0" and those digits.
TEST(BookBarcode, ThirteenDigitsTypedWithoutReaderSurviveTheReader)
{
    const QString stored = storedBookBarcode(QStringLiteral("9781234567897"), false);
    EXPECT_EQ(stored, QStringLiteral("9781234567897"));
    const QString shown = bookBarcodeDisplay(stored, true);
    EXPECT_EQ(shown, ean13(QStringLiteral("978123456789")));
    EXPECT_EQ(storedBookBarcode(shown, true), QStringLiteral("0978123456789"));
}

} // namespace
} // namespace vk
