/*
 * Keeps the card options between runs, split over one settings section and two text files. Loading
 * starts from the defaults of CardOptions and replaces a number or flag only when the stored value
 * passes its check, so one bad entry does not affect the others.
 */
#include "cards/CardSettings.h"
#include "cards/CardDesign.h"
#include "platform/Paths.h"
#include "shared/Stores.h"

namespace vk {

namespace {
const QString kSection = QStringLiteral("VelmoraIdCart");
const QString kFrontFile = QStringLiteral("frontinstruction.ini");
const QString kBackFile = QStringLiteral("instruction.ini");

// The stored flags in the order they are written.
struct Flag {
    const char* key;
    bool CardOptions::*field;
};
// Used for loading only; saveCardSettings names each key itself, so a new flag must be added in
// both places. Some keys read the other way round: "Background" at 1 sets noBackground, and "Back"
// at 1 sets frontsOnly.
const Flag kFlags[] = {{"Background", &CardOptions::noBackground}, {"Barcode", &CardOptions::barcode},
                       {"Talimatlar", &CardOptions::instructions}, {"Grid", &CardOptions::guides},
                       {"Empty", &CardOptions::blankTemplate},    {"Back", &CardOptions::frontsOnly},
                       {"Photo", &CardOptions::photo}};

// Leaves *out untouched when the value is not a whole number.
bool storedNumber(const QString& key, int* out)
{
    bool ok = false;
    const int v = readIni(kSection, key, Paths::settingsIni()).trimmed().toInt(&ok);
    if (ok) *out = v;
    return ok;
}
} // namespace

CardOptions loadCardSettings()
{
    CardOptions o;
    for (const Flag& f : kFlags) {
        int v = 0;
        if (storedNumber(QString::fromLatin1(f.key), &v) && (v == 0 || v == 1)) o.*f.field = v == 1;
    }
    int design = 0;
    // With seven designs 0 to 6 are accepted; a stored 7 leaves design at 0.
    if (storedNumber(QStringLiteral("Template"), &design) && design >= 0 && design < kCardDesigns) o.design = design;
    o.backText = readTextFile(Paths::dataFile(kBackFile));
    o.frontTitle = readTextFile(Paths::dataFile(kFrontFile));
    // "Null" counts as no stored text: the title falls back to a fixed heading, the back text to
    // nothing.
    if (o.frontTitle == QLatin1String("Null")) o.frontTitle = QStringLiteral("KÜTÜPHANE KİMLİK KARTI");
    if (o.backText == QLatin1String("Null")) o.backText.clear();
    return o;
}

void saveCardSettings(const CardOptions& o)
{
    const QString ini = Paths::settingsIni();
    auto flag = [&](const char* key, bool value) { writeIni(kSection, QString::fromLatin1(key), value ? QStringLiteral("1") : QStringLiteral("0"), ini); };
    flag("Background", o.noBackground);
    flag("Barcode", o.barcode);
    flag("Talimatlar", o.instructions);
    writeIni(kSection, QStringLiteral("Template"), QString::number(o.design), ini);
    flag("Grid", o.guides);
    flag("Empty", o.blankTemplate);
    flag("Back", o.frontsOnly);
    flag("Photo", o.photo);
    writeTextFile(o.backText, Paths::dataFile(kBackFile));
    writeTextFile(o.frontTitle, Paths::dataFile(kFrontFile));
}

} // namespace vk
