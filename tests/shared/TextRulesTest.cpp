/*
 * Pins the exact results of the text functions: digests, letter case, replacements in typed text,
 * the filter of number boxes and the reading of a leading number. Four of the five tests walk a
 * table and print the failing input. Each test builds its own values, so their order is free.
 */
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QLineEdit>
#include "shared/Md5.h"
#include "shared/TextRules.h"

using namespace vk;

TEST(Md5, Rfc1321DigestsAndTurkishBytes)
{
    // The last two inputs need a second 64-byte block: 62 bytes plus MD5's padding byte and 8-byte
    // length make 71, and 80 bytes overflow one block by themselves.
    const struct { const char* in; const char* out; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(md5Hex(QString::fromUtf8(c.in)), QLatin1String(c.out)) << c.in;
    // A number is hashed as its decimal digits, not as its eight bytes.
    EXPECT_EQ(md5Hex(qint64(1234)), md5Hex(QStringLiteral("1234")));
    // "şı" is the two Windows-1254 bytes FE FD, not its UTF-8 form.
    EXPECT_EQ(md5Hex(QStringLiteral("şı")),
              QString::fromLatin1(QCryptographicHash::hash("\xfe\xfd", QCryptographicHash::Md5).toHex()));
    // Turkish letters, case and a leading space must all reach the hash unchanged, or different
    // texts would share a digest.
    EXPECT_NE(md5Hex(QStringLiteral("şı")), md5Hex(QStringLiteral("si")));
    EXPECT_NE(md5Hex(QStringLiteral("Ali")), md5Hex(QStringLiteral("ali")));
    EXPECT_NE(md5Hex(QStringLiteral("ali")), md5Hex(QStringLiteral(" ali")));
}

TEST(ApplyTextCase, ModesWithTurkishI)
{
    // Mode 0 raises the letter at the start or after a space and leaves the rest as typed, so
    // "aLi" gives "ALi". Mode 1 raises every letter but ß, where QString::toUpper() would write
    // SS; mode 2 lowers them; 3 and 7 change nothing.
    const struct { const char* in; int mode; const char* out; } cases[] = {
        {"ali veli", 0, "Ali Veli"},
        {"istanbul ırmak", 0, "İstanbul Irmak"},
        {"aLi", 0, "ALi"},
        {"ali  veli", 0, "Ali  Veli"},
        {" ali", 0, " Ali"},
        {"ali-veli", 0, "Ali-veli"},
        {"ahmet a", 0, "Ahmet A"},
        {"a", 0, "A"},
        {"", 0, ""},
        {"kırmızı şiir", 1, "KIRMIZI ŞİİR"},
        {"KIRMIZI ŞİİR", 2, "kırmızı şiir"},
        {"straße", 1, "STRAßE"},
        {"aLi veli", 3, "aLi veli"},
        {"aLi veli", 7, "aLi veli"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applyTextCase(QString::fromUtf8(c.in), c.mode), QString::fromUtf8(c.out)) << c.in << " mode " << c.mode;
}

TEST(SanitizeInput, ReplacementChain)
{
    // A second pass changes the text again: "[Deneme]" becomes "&091;Deneme&093;", and that
    // becomes "Deneme". The word "or" goes, with its spaces, only in lower case, while "Select"
    // goes even from inside "Selected".
    const struct { const char* in; const char* out; } cases[] = {
        {"Ali'nin Kitabı", "Alinin Kitabı"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"Tom &amp; Jerry", "Tom &amp;amp; Jerry"},
        {"[Deneme]", "&091;Deneme&093;"},
        {"&091;Deneme&093;", "Deneme"},
        {"Selected Poems", "ed Poems"},
        {"a like b", "a li-keb"},
        {"100% Doğru!", "100 Doğru"},
        {"x < y", "x &lt; y"},
        {"A or B", "AB"},
        {"A Or B", "A Or B"},
        {"", ""},
        {"DELETE", "&#68ELETE"},
        {"SELECT", ""},
        {"İNSERT", "inser-t"},
    };
    for (const auto& c : cases) {
        QString t = QString::fromUtf8(c.in);
        const QString r = sanitizeInput(t);
        EXPECT_EQ(r, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(t, r) << "the argument is rewritten too";
    }
}

TEST(KeepDigitsAndComma, TypingFilter)
{
    struct Case { const char* before; int caret; const char* after; int caretAfter; bool money = false; };
    const Case cases[] = {
        {"12a", 3, "12", 2},       // a letter typed after 12
        {"12.", 3, "12", 2},       // a point typed after 12
        {"1,2,", 4, "1,2", 3},     // the second comma is dropped
        {" 1a2", 4, "12", 2},      // pasted text: no digit lost
        {"-5", 2, "-5", 2},        // a number stays
        {"12,5", 4, "12,5", 4},
        {",", 1, ",", 1},          // a lone comma stays and the caret stays after it,
        {",5", 2, ",5", 2},        // so that ",5" can be typed
        {"1a,5", 2, "1,5", 1},     // only what was dropped before the caret moves it
        {"2.", 2, "2", 1},         // a point in a count box is dropped
        {"2.", 2, "2,", 2, true},  // in a money box it is the decimal comma
        {"1.5", 3, "1,5", 3, true},
        {"1.234", 5, "1,234", 5, true}, // no thousands grouping in a money box
        {"1,5.", 4, "1,5", 3, true},    // a second separator is dropped
    };
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(QString::fromUtf8(c.before));
        // The caret is set after the text because setText() moves it to the end.
        box.setCursorPosition(c.caret);
        keepDigitsAndComma(&box, c.money);
        EXPECT_EQ(box.text(), QString::fromUtf8(c.after)) << c.before;
        EXPECT_EQ(box.cursorPosition(), c.caretAfter) << c.before;
    }
    // The x stands at index 200 of 301 characters, before the caret at 290, so dropping it leaves
    // 300 sevens and the caret at 289.
    QLineEdit longBox;
    longBox.setMaxLength(1000);
    longBox.setText(QString(200, QLatin1Char('7')) + QLatin1Char('x') + QString(100, QLatin1Char('7')));
    longBox.setCursorPosition(290);
    keepDigitsAndComma(&longBox);
    EXPECT_EQ(longBox.text(), QString(300, QLatin1Char('7')));
    EXPECT_EQ(longBox.cursorPosition(), 289);
}

TEST(LeadingNumber, ReadsLikeVal)
{
    // A comma ends the number but a space inside it is skipped, so "2,5" stops at 2 while "12 34"
    // reads on to 1234.
    EXPECT_EQ(leadingNumber("2,5"), 2.0);
    EXPECT_EQ(leadingNumber("12 34"), 1234.0);
    EXPECT_EQ(leadingNumber("3.5x"), 3.5);
    EXPECT_EQ(leadingNumber("abc"), 0.0);
    qint16 v = 0;
    EXPECT_TRUE(leadingInt16("2.5", &v));
    EXPECT_EQ(v, 2); // halves to even
    EXPECT_TRUE(leadingInt16("3.5", &v));
    // With 2.5 giving 2, this rules out truncation (3 here) and rounding halves up (3 there).
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(leadingInt16("99999", &v));
}
