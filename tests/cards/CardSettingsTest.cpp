/*
 * Checks that card options survive a save and a reload through the settings ini: the defaults come
 * first, then changed values as they read back, then damaged stored values. The first load needs
 * an ini without saved card options.
 */
#include "cards/CardSettings.h"
#include "platform/Paths.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"

using namespace vk;
using CardSettingsTest = vk::test::LibraryTest;

TEST_F(CardSettingsTest, DefaultsSaveAndLoad)
{
    CardOptions o = loadCardSettings();
    EXPECT_EQ(o.design, 0);
    EXPECT_FALSE(o.barcode || o.frontsOnly || o.photo || o.instructions || o.guides || o.blankTemplate || o.noBackground);
    EXPECT_EQ(o.frontTitle, QStringLiteral("KÜTÜPHANE KİMLİK KARTI"));
    EXPECT_TRUE(o.backText.isEmpty());

    o.design = 3;
    o.frontsOnly = true;
    o.barcode = true;
    o.frontTitle = QStringLiteral("  Velmora Lisesi  ");
    o.backText = QString();
    saveCardSettings(o);
    EXPECT_EQ(readIni(QStringLiteral("VelmoraIdCart"), QStringLiteral("Back"), Paths::settingsIni()), QStringLiteral("1"));
    const CardOptions back = loadCardSettings();
    EXPECT_EQ(back.design, 3);
    EXPECT_TRUE(back.frontsOnly && back.barcode);
    EXPECT_FALSE(back.photo);
    // The title comes back with its outer blanks trimmed and a line end added, so it is not equal
    // to the text that was saved.
    EXPECT_EQ(back.frontTitle, QStringLiteral("Velmora Lisesi\r\n"));
    EXPECT_EQ(back.backText, QStringLiteral("\r\n")); // an empty text is a line end, not "Null"

    // Values the window never writes leave the defaults.
    for (const char* bad : {"9", "abc", "-1"}) {
        // Each bad value overwrites the 3 saved above, so a result of 0 shows the fall back to the
        // default and not a leftover design.
        writeIni(QStringLiteral("VelmoraIdCart"), QStringLiteral("Template"), QString::fromLatin1(bad), Paths::settingsIni());
        EXPECT_EQ(loadCardSettings().design, 0) << bad;
    }
}
