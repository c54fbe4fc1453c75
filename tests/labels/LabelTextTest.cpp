/*
 * Checks label text at two levels: the placeholder and caret functions run on plain strings from
 * case tables, then the book and member windows show the filled text in their sample label. In the
 * window test the book steps build on each other, each working on the text box as the step before
 * left it.
 */
#include <QLabel>
#include <QTextEdit>
#include "labels/LabelFixture.h"
#include "labels/LabelText.h"
#include "shared/LiveSettings.h"

using namespace vk;
using namespace vk::test;

TEST(LabelText, PlaceholdersInTheirOrder)
{
    LabelFields f;
    // The title and the institution name hold placeholders themselves, so the result reveals the
    // order: for a book [K] gives "Okul [E]", that [E] gives "Sefiller [Y]", and that [Y] gives
    // "Hugo".
    f.title = QStringLiteral("Sefiller [Y]");
    f.author = QStringLiteral("Hugo");
    f.type = QStringLiteral("Roman");
    f.shelf = QStringLiteral("D1");
    f.year = QStringLiteral("1999");
    f.name = QStringLiteral("Ali Veli");
    f.group = QStringLiteral("9-A");
    const QString inst = QStringLiteral("Okul [E]");
    const struct { LabelKind kind; const char* text; const char* expected; } cases[] = {
        {LabelKind::Book, "[K]\n[E]/[Y]", "Okul Sefiller Hugo\nSefiller Hugo/Hugo"}, // each works on the result before
        {LabelKind::Book, "[k] [ E ] [U] [B][T][D]", "[k] [ E ] [U] 1999RomanD1"},
        {LabelKind::Member, "[U] [S] [K] [E]", "Ali Veli 9-A Okul [E] [E]"},           // [K] comes last for members
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.text), c.kind, inst, f), QString::fromUtf8(c.expected)) << c.text;
    EXPECT_EQ(sampleFields(false).year, QStringLiteral("Basım Yılı"));
    EXPECT_EQ(sampleFields(true).year, QStringLiteral("Basım"));
}

TEST(LabelText, InsertionAtTheCaret)
{
    // The caret moves on by three whatever the piece's length, capped at the end of the text: 3 +
    // 3 = 6 inside "abcAnkara Kol", but 2 + 3 = 5 becomes 3 in "abK".
    const struct { const char* text; int at; const char* piece; const char* result; int caret; } cases[] = {
        {"", 0, "[E]", "[E]", 3},
        {"abc", 1, "[Y]", "a[Y]bc", 4},
        {"abc", 3, "Ankara Kol", "abcAnkara Kol", 6},
        {"ab", 2, "K", "abK", 3}, // the caret never passes the end
    };
    for (const auto& c : cases) {
        const TextInsertion r = insertAtCaret(QString::fromLatin1(c.text), c.at, QString::fromLatin1(c.piece));
        EXPECT_EQ(r.text, QString::fromLatin1(c.result));
        EXPECT_EQ(r.caret, c.caret) << c.text;
    }
}

TEST_F(LabelTest, SampleLabelFollowsTheText)
{
    liveSettings().txtAyar[0] = QStringLiteral("Velmora Lisesi");
    frmBarkodYap& w = books();
    EXPECT_EQ(w.lblKurum->text(), QStringLiteral("Kurum Adınız")); // nothing stored: unchanged
    w.txtEtktMetin->setPlainText(QStringLiteral("[K]\n[E]/[Y] [B]"));
    EXPECT_EQ(w.lblKurum->text(), QStringLiteral("Velmora Lisesi\nKitap Adı/Kitap Yazarı Basım Yılı"));
    // setPlainText left the caret at the start, so the name lands before the existing text.
    w.cmdKeyEkle_Click(QStringLiteral("kurum"));
    EXPECT_TRUE(w.txtEtktMetin->toPlainText().startsWith(QStringLiteral("Velmora Lisesi")));
    // Replaces the whole text instead of inserting at the caret.
    w.btnKurumGetir_Click();
    EXPECT_EQ(w.txtEtktMetin->toPlainText(), QStringLiteral("Velmora Lisesi"));

    frmBarkodUye& m = members();
    m.txtEtktMetin->setPlainText(QStringLiteral("[U] [S] [E]"));
    // Members have no [E], so it stays as typed.
    EXPECT_EQ(m.lblKurum->text(), QStringLiteral("Üye Adı Üye Sınıfı [E]"));
}
