/*
 * Checks how the loan, lost and worn marks of a copy combine into one status code and one label,
 * and how the book entry window changes them. The first three tests call the helper functions
 * directly with tables of input and result. The others store a title with its copies or start a
 * new one, act through the window's boxes and buttons, then compare the listed texts and codes. A
 * message the window will raise is announced to the dialogs object before the action that raises
 * it.
 */
#include <QCheckBox>
#include <QLineEdit>
#include "catalogue/CopyList.h"
#include "KitapKayitFixture.h"

namespace vk::test {
namespace {

// Toggling twice normally gives the first code back: 0 becomes 5 and then 0 for lost, 0 becomes 7
// and then 0 for worn. A copy that is both breaks the symmetry. Taking worn off 12 gives 5, but 5
// has no worn toggle, so wear can be removed from a lost copy and not added to it.
TEST(CopyCodes, TogglesOverEveryCode)
{
    // An empty optional means the toggle does not exist for that code, which differs from a toggle
    // that leads to code 0.
    struct Row { int code; std::optional<int> lost; std::optional<int> worn; };
    const Row rows[] = {
        {0, 5, 7},  {1, 6, 8},   {2, {}, 9},  {3, {}, {}}, {4, {}, {}},  {5, 0, {}},  {6, 1, {}},
        {7, 12, 0}, {8, 13, 1},  {9, {}, 2},  {10, {}, {}}, {11, {}, {}}, {12, 7, 5}, {13, 8, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(lostToggledCode(r.code), r.lost);
        EXPECT_EQ(wornToggledCode(r.code), r.worn);
    }
    // Builds a code from each of the eight flag combinations and takes it apart again, so the
    // builder and the three predicates cannot drift apart unnoticed.
    for (bool onLoan : {false, true})
        for (bool lost : {false, true})
            for (bool worn : {false, true}) {
                const int code = copyStatusCode(onLoan, lost, worn);
                EXPECT_EQ(copycode::isOnLoan(code), onLoan) << code;
                EXPECT_EQ(copycode::isLost(code), lost) << code;
                EXPECT_EQ(copycode::isWorn(code), worn) << code;
            }
    EXPECT_EQ(copyStatusSuffix(true, true, true), QStringLiteral("(Ö)(K)(Y)"));
}

TEST(CopyCodes, CopyNumberOfAnItemOrATypedText)
{
    // Marks go in either letter case and in any order, as brackets or as words, and a dotless ı in
    // the number itself survives. Blanks are kept at this stage: "5 (Y)" gives "5 " with its
    // trailing blank.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"5 (Y)", u"5 "},           {u"5(Ö)(K)(Y)", u"5"},   {u"c-1(y)(k)", u"c-1"},
        {u"3 YIPRANMIŞ", u"3 "},     {u"Dışarıda7", u"7"},    {u"kayıp 8", u" 8"},
        {u"(12)", u"12"},            {u"A-ı(ö)", u"A-ı"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(copyNumberOf(QString::fromUtf16(in)), QString::fromUtf16(out));
}

TEST(CopyCodes, RangeNumbers)
{
    // An empty range is first 0 and last -1, so a loop from first to last does nothing. Because a
    // count without digits and a range that is too large both give that pair, fits is what tells
    // them apart.
    struct Case { const char* start; const char* count; qint64 first; qint64 last; bool fits; };
    // The last number fits start + count - 1, rounded at the end: 2 and 2.5 give 3.5, hence 4,
    // whereas rounding the count first would give 3. The upper limit is 32767, so 32767 with a
    // count of 2 would reach 32768 and is refused.
    const Case cases[] = {
        {"1", "3", 1, 3, true},        {"1", "2,5", 1, 2, true},      // a comma ends the number
        {"2", "2.5", 2, 4, true},      {"7", "abc", 0, -1, true},     // no digits: nothing
        {"2.5", "1", 2, 2, true},      {"3.5", "1", 4, 4, true},      // halves to even
        {"32767", "1", 32767, 32767, true},
        {"32767", "2", 0, -1, false},  {"1", "40000", 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.count);
        const CopyRange r = copyRangeOf(QString::fromLatin1(c.start), QString::fromLatin1(c.count));
        EXPECT_EQ(r.fits, c.fits);
        EXPECT_EQ(r.first, c.first);
        EXPECT_EQ(r.last, c.last);
    }
}

// Each lost or worn action, taken with the mouse on each kind of copy of a stored title.
TEST_F(KitapKayitTest, LostAndWornActionsOnEveryCode)
{
    // The flags after the copy number are on loan, lost and worn. Copies 1 to 8 cover the eight
    // combinations, so the table below can start from any of them.
    const qint64 t = addTitle(QStringLiteral("0000000000001"), QStringLiteral("Kitap"));
    addCopy(t, QStringLiteral("1"));
    addCopy(t, QStringLiteral("2"), true);
    addCopy(t, QStringLiteral("3"), false, true);
    addCopy(t, QStringLiteral("4"), true, true);
    addCopy(t, QStringLiteral("5"), false, false, true);
    addCopy(t, QStringLiteral("6"), true, false, true);
    addCopy(t, QStringLiteral("7"), false, true, true);
    addCopy(t, QStringLiteral("8"), true, true, true);

    // ForceLost sets the box from code, because a click on a disabled box does nothing and would
    // never reach the refusal message.
    enum Action { Lost, Worn, ForceLost };
    struct Case { const char* copy; Action action; int code; const char16_t* text; const char16_t* message; };
    // A newly set mark goes to the end of the label: worn copy 5 becomes "5(Y)(K)", while copy 7,
    // loaded with both marks, reads "7(K)(Y)". The text therefore depends on the order of actions,
    // but the code is 12 in both cases.
    const Case cases[] = {
        {"1", Lost, 5, u"1(K)", nullptr},      {"2", Lost, 6, u"2(Ö)(K)", nullptr},
        {"3", Lost, 0, u"3", nullptr},         {"4", Lost, 1, u"4(Ö)", nullptr},
        {"5", Lost, 12, u"5(Y)(K)", nullptr},  {"6", Lost, 13, u"6(Ö)(Y)(K)", nullptr},
        {"7", Lost, 7, u"7(Y)", nullptr},      {"8", Lost, 8, u"8(Ö)(Y)", nullptr},
        {"1", Worn, 7, u"1(Y)", nullptr},      {"2", Worn, 8, u"2(Ö)(Y)", nullptr},
        {"5", Worn, 0, u"5", nullptr},         {"6", Worn, 1, u"6(Ö)", nullptr},
        {"3", Worn, 5, u"3(K)", nullptr},      // lost: the worn box is disabled
        {"7", Worn, 12, u"7(K)(Y)", nullptr},
        {"N", Worn, 9, u"N(Y)", nullptr},      {"NY", Worn, 2, u"NY", nullptr},
        {"N", Lost, 2, u"N", nullptr},         // new copies: the lost box is disabled
        {"N", ForceLost, 2, u"N", u"Yeni eklenen kayıtı kayboldu olarak işaretleyemezsiniz."},
        {"NY", ForceLost, 9, u"NY(Y)", u"Yeni eklenen kayıtı kayboldu olarak işaretleyemezsiniz."},
    };
    for (const Case& c : cases) {
        const QString copy = QString::fromLatin1(c.copy);
        SCOPED_TRACE(copy.toStdString() + " action " + std::to_string(c.action));
        edit(t);
        typeCopy(QStringLiteral("N"));
        // Ticking the box between the two entries makes NY start as a worn new copy, code 9, while
        // N starts as 2.
        w().chkYipranmis->setChecked(true);
        typeCopy(QStringLiteral("NY"));
        select(copy);
        // Drops what earlier steps recorded, so the message count below belongs to this case
        // alone.
        dialogs.clear();
        if (c.message) dialogs.expectMessage(MsgResult::Ok);
        if (c.action == Lost) w().chkKayip->click();
        else if (c.action == Worn) w().chkYipranmis->click();
        else w().chkKayip->setChecked(true);
        const int r = row(copy);
        // Stops here if the copy is not listed, since a negative row would become a huge index in
        // the cast below.
        ASSERT_GE(r, 0);
        EXPECT_EQ(w().copyItems()[size_t(r)].code, c.code);
        EXPECT_EQ(w().copyItems()[size_t(r)].text, QString::fromUtf16(c.text));
        if (c.message) {
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf16(c.message));
            EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);
            // The refused tick is taken back, so the box agrees with the unchanged code.
            EXPECT_FALSE(w().chkKayip->isChecked());
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
        }
        // Cancels the edit so that marks changed in this case do not carry over into the next one.
        w().bar_ButtonClick(QStringLiteral("vazgec"));
    }
}

TEST_F(KitapKayitTest, SelectingACopyShowsItsMarks)
{
    const qint64 t = addTitle(QStringLiteral("0000000000001"), QStringLiteral("Kitap"));
    addCopy(t, QStringLiteral("1"), false, true, false);
    addCopy(t, QStringLiteral("2"), false, true, true);
    edit(t);
    select(QStringLiteral("1"));
    EXPECT_TRUE(w().chkKayip->isChecked());
    EXPECT_FALSE(w().chkYipranmis->isEnabled());
    // Code 5 goes back to 0, which also frees the worn box that was disabled while the copy was
    // lost.
    w().chkKayip->click(); // unticking a lost copy
    EXPECT_EQ(w().copyItems()[0].text, QStringLiteral("1"));
    EXPECT_EQ(w().copyItems()[0].code, 0);
    EXPECT_TRUE(w().chkYipranmis->isEnabled());
    select(QStringLiteral("2"));
    // Only the lost mark goes: 12 becomes 7 and the wear is kept.
    w().chkKayip->click();
    EXPECT_EQ(w().copyItems()[1].text, QStringLiteral("2(Y)"));
    EXPECT_EQ(w().copyItems()[1].code, 7);
}

TEST_F(KitapKayitTest, AddingCopiesOneByOneAndByRange)
{
    startNew();
    EXPECT_FALSE(w().chkKayip->isEnabled());
    // A typed mark has no effect on the status. It is cut off together with the blank before it,
    // and the copy is listed as plain "5".
    typeCopy(QStringLiteral("5 (Y)"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("5")});
    EXPECT_TRUE(w().txtSira->text().isEmpty());
    EXPECT_FALSE(w().btnEkle->isEnabled());

    // Worn box ticked in a new title: the copy is added worn with code 7.
    w().chkYipranmis->setChecked(true);
    typeCopy(QStringLiteral("2"));
    EXPECT_EQ(texts().last(), QStringLiteral("2(Y)"));
    EXPECT_EQ(codes().last(), 7);

    // The same copy number again, typed with marks.
    dialogs.expectMessage(MsgResult::Ok);
    typeCopy(QStringLiteral("2(Ö)"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Bu kitap zaten listede mevcut"));
    // The comparison ignores marks, so "2(Ö)" collides with "2(Y)". The refused number stays in
    // the box without its mark and has to be cleared before going on.
    EXPECT_EQ(w().txtSira->text(), QStringLiteral("2"));
    w().txtSira->clear();

    // Ranges: C-1..C-3, then again (nothing new, no message); 7 + 3 over a worn 7.
    w().txtSabit->setText(QStringLiteral("C-"));
    w().txtBsl->setText(QStringLiteral("1"));
    w().txtAdet->setText(QStringLiteral("3"));
    w().btnGonder_Click();
    w().btnGonder_Click();
    EXPECT_EQ(texts(), (QStringList{"5", "2(Y)", "C-1", "C-2", "C-3"}));
    // With the box clear, 7 is added unmarked and the click after selecting it turns the wear on.
    // Had it been added worn, the same click would remove the mark.
    w().chkYipranmis->setChecked(false);
    typeCopy(QStringLiteral("7"));
    select(QStringLiteral("7"));
    w().chkYipranmis->click();
    w().txtSabit->clear();
    // The count is still 3 from the range above, giving 7, 8 and 9. The listed 7 is skipped and
    // keeps its mark, so two copies are added.
    w().txtBsl->setText(QStringLiteral("7"));
    w().btnGonder_Click();
    EXPECT_EQ(texts().mid(5), (QStringList{"7(Y)", "8", "9"}));
    EXPECT_EQ(codes().mid(5), (QList<int>{7, 0, 0}));

    // Missing start or count, and numbers beyond what a range holds.
    w().txtBsl->clear();
    dialogs.expectMessage(MsgResult::Ok);
    w().btnGonder_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Başlangıç numarasını giriniz"));
    w().txtBsl->setText(QStringLiteral("32760"));
    w().txtAdet->clear();
    dialogs.expectMessage(MsgResult::Ok);
    w().btnGonder_Click();
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen kaç adet gireceğinizi yazınız"));
    w().txtAdet->setText(QStringLiteral("10"));
    dialogs.expectMessage(MsgResult::Ok);
    // 32760 with a count of 10 would end at 32769. The range is refused as a whole, which is why
    // the list still holds 8 copies afterwards.
    w().btnGonder_Click();
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Sıra numaraları 0 ile 32767 arasında")));
    EXPECT_EQ(texts().size(), 8);
}

TEST_F(KitapKayitTest, RemovingCopies)
{
    const qint64 t = addTitle(QStringLiteral("0000000000001"), QStringLiteral("Kitap"));
    addCopy(t, QStringLiteral("1"), true, false, true);
    const qint64 c2 = addCopy(t, QStringLiteral("2"), false, true, true);
    edit(t);

    dialogs.expectMessage(MsgResult::Ok);
    w().btnCikar_Click(); // two copies, none selected
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen listeden seçim yapınız"));
    EXPECT_EQ(dialogs.lastMessage().title, QStringLiteral("Hata"));

    dialogs.expectMessage(MsgResult::Ok);
    // Being on loan is what blocks removal; the copy's wear plays no part, as the worn copy 2 goes
    // below.
    remove(QStringLiteral("1"));
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("1(Ö)(Y) sıra numaralı kitap ödünç verilmiş durumda. Bu kaydı silemezsiniz.\r\n"
                             "Silmek için önce geri alma işlemi uygulayınız\r\n"
                             "Eğer kitap kaybolmuş ise Kitap Kayıp işlemi yapınız"));
    EXPECT_EQ(texts().size(), 2);

    remove(QStringLiteral("2")); // lost and worn, not on loan: it goes, marked in the table
    EXPECT_EQ(texts(), QStringList{QStringLiteral("1(Ö)(Y)")});
    // Taking a stored copy off the list sets gecici and leaves silindi at 0, so the row is not yet
    // marked as deleted at this point.
    EXPECT_EQ(scalar(QStringLiteral("select gecici from kodlist where id=?"), {c2}).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select silindi from kodlist where id=?"), {c2}).toInt(), 0);

    // A new title: the only item goes without a selection.
    w().bar_ButtonClick(QStringLiteral("vazgec"));
    startNew();
    typeCopy(QStringLiteral("1"));
    // Clears any selection left by typing, so the removal below has to work without one. With two
    // copies listed, the same button asked for a selection.
    w().lstSira->clearSelection();
    w().btnCikar_Click();
    EXPECT_TRUE(texts().isEmpty());
}

} // namespace
} // namespace vk::test
