/*
 * Checks the bulk changes of members and titles by writing a few rows, calling one bulk function
 * and comparing whole columns afterwards. The fixture's column() and table() list rows in id
 * order, so each position in an expected string such as "6-A|5-A" is a row in the order the test
 * inserted it. Deleted rows are listed as well, which shows whether a change reached them. Tests
 * run with admin rights unless they switch them off.
 */
#include "BulkFixture.h"
#include "bulk/BulkUpdates.h"

using namespace vk;

namespace {

class BulkUpdatesTest : public test::BulkFixture {};

TEST_F(BulkUpdatesTest, MemberChangeWritesOnlyTheGivenIdsAndCountsThem)
{
    const qint64 a = member("1", "5-A"), b = member("2", "5-A"), c = member("3", "5-A", true);
    // Not among the ids passed below, so this last row must keep its values.
    member("4", "5-A");
    MemberChanges ch;
    ch.sinif = QStringLiteral("6-A");
    ch.bitis = QDate(2027, 6, 30);
    ch.profilId = 0;
    ch.bayan = true;
    const BulkResult r = updateMembers(*appDb(), {a, b, c}, ch);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.changed, 3);
    EXPECT_EQ(column("uye", "sinif"), "6-A|6-A|6-A|5-A"); // a deleted member listed by id is changed too
    EXPECT_EQ(column("uye", "bitis"), "2027-06-30 00:00:00|2027-06-30 00:00:00|2027-06-30 00:00:00|2026-06-30 00:00:00");
    EXPECT_EQ(column("uye", "bayan"), "1|1|1|0");
    EXPECT_EQ(column("uye", "aktif"), "1|1|1|1"); // fields without a change stay
}

TEST_F(BulkUpdatesTest, ClassIsMatchedWholeUnderTurkishCaseNeverAsPattern)
{
    member("1", "9-Ç_%");
    member("2", "9-ç_%");     // the same class in other letters
    member("3", "9-ÇAB");     // what "9-Ç_%" would match as a LIKE pattern
    member("4", "9-Ç_%", true);
    member("5", "9-CI");
    // Rows 1 and 2 count; row 4 has the same class but is deleted. Choosing by class skips deleted
    // members, while choosing by id does not.
    EXPECT_EQ(countClassMembers(*appDb(), QStringLiteral("9-Ç_%")), 2);
    MemberChanges ch;
    ch.vip = true;
    const BulkResult r = updateClassMembers(*appDb(), QStringLiteral("9-Ç_%"), ch);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 2);
    EXPECT_EQ(column("uye", "vip"), "1|1|0|0|0");
}

TEST_F(BulkUpdatesTest, AFailureHalfWayLeavesEveryRowAsBefore)
{
    const qint64 a = member("1", "5-A"), b = member("2", "5-A"), c = member("3", "5-A");
    book("0000000000001");
    book("0000000000002");
    failOnNthUpdate("uye", 2);
    MemberChanges ch;
    ch.sinif = QStringLiteral("6-A");
    BulkResult r = updateMembers(*appDb(), {a, b, c}, ch);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(column("uye", "sinif"), "5-A|5-A|5-A");
    // The trigger goes on refusing, and the class has three members, so this call also reaches a
    // refused row.
    r = updateClassMembers(*appDb(), QStringLiteral("5-A"), ch);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(column("uye", "sinif"), "5-A|5-A|5-A");

    // Two replacements: the second is refused, so the first is undone.
    failOnNthUpdate("kitap", 2);
    // The counter was set back to 0 and counts rows, not replacements. Each replacement matches
    // both books, so the second row written is refused.
    r = replaceBookValues(*appDb(), {{"dolap", "A1", "B2"}, {"yazari", "Yazar", "Başka"}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(column("kitap", "dolap"), "A1|A1");
    EXPECT_EQ(column("kitap", "yazari"), "Yazar|Yazar");
}

TEST_F(BulkUpdatesTest, ChangesNeedTheEditingRight)
{
    const qint64 a = member("1", "5-A");
    const qint64 k = book("0000000000001");
    isAdmin = false;
    permissions[0] = true; // books only
    MemberChanges ch;
    ch.vip = true;
    // `refused` tells a missing right apart from a change that was tried and failed.
    EXPECT_TRUE(updateMembers(*appDb(), {a}, ch).refused);
    EXPECT_TRUE(renameClasses(*appDb(), {{"5-A", "6-A"}}).refused);
    BookChanges bc;
    bc.vip = true;
    EXPECT_TRUE(updateBooks(*appDb(), {k}, bc).ok);
    // Clears the books right, so the same updateBooks call that has just succeeded must now be
    // refused.
    permissions = {};
    permissions[1] = true;
    EXPECT_TRUE(updateBooks(*appDb(), {k}, bc).refused);
    EXPECT_TRUE(replaceBookValues(*appDb(), {{"dolap", "A1", "B"}}).refused);
    EXPECT_EQ(column("uye", "vip"), "0");
}

TEST_F(BulkUpdatesTest, BookChangeAndReplacementWriteExactlyTheirRows)
{
    const qint64 a = book("0000000000001", "O'Neil", "A1");
    book("0000000000002", "o'neil", "a1");
    const qint64 c = book("0000000000003", "Başka", "A1", true);
    BookChanges bc;
    bc.sabit = false;
    bc.fotokopi = true;
    bc.yayinevi = QStringLiteral("Can");
    BulkResult r = updateBooks(*appDb(), {a, c}, bc);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.changed, 2);
    // The middle book was not listed and keeps the publisher the fixture gave it.
    EXPECT_EQ(table("kitap", "fotokopi, yayinevi"), "1,Can|0,Yayınevi|1,Can");

    // One value, wherever it stands (deleted titles too), letter case ignored.
    r = replaceBookValues(*appDb(), {{"dolap", "A1", "Raf 3"}, {"yazari", "O'NEİL", "O'Neill"}});
    ASSERT_TRUE(r.ok);
    // Rows are counted once per replacement: three shelves (A1, a1 and the deleted title's A1)
    // plus two authors make 5, though only three titles exist. The author matches because İ is the
    // capital of i in Turkish.
    EXPECT_EQ(r.changed, 5);
    EXPECT_EQ(column("kitap", "dolap"), "Raf 3|Raf 3|Raf 3");
    EXPECT_EQ(column("kitap", "yazari"), "O'Neill|O'Neill|Başka");
    EXPECT_FALSE(replaceBookValues(*appDb(), {{"adi", "x", "y"}}).ok); // only the four value columns
}

TEST_F(BulkUpdatesTest, ValueListsShowEmptyAndMissingValues)
{
    book("1", "Yazar", "A1");
    book("2", "Yazar", "");
    insert(QStringLiteral("INSERT INTO kitap(barkod, dolap) VALUES('3', NULL)"));
    book("4", "Yazar", "Z9", true);
    const QStringList all = bookColumnValues(*appDb(), QStringLiteral("dolap"), true);
    // The three values come from the titles that are not deleted; Z9 stands only on a deleted one.
    // QString() equals an empty text in Qt, so the check below accepts either form.
    EXPECT_EQ(all.size(), 3);
    EXPECT_TRUE(all.contains(QStringLiteral("--BOŞ KAYIT--")));
    EXPECT_TRUE(all.contains(QStringLiteral("A1")));
    EXPECT_TRUE(all.contains(QString()));
    // With the last argument false, both the empty and the missing value drop out.
    EXPECT_EQ(bookColumnValues(*appDb(), QStringLiteral("dolap"), false), QStringList{QStringLiteral("A1")});
}

TEST_F(BulkUpdatesTest, PromotionPlansByLevel)
{
    struct Case {
        // The plan follows the order of `classes`: 8-A, 7-A, 5-B, Hazırlık. For 5 to 8, the top
        // level 8 graduates, 7-A becomes 8-A, 5-B becomes 6-B, and level 0 lies outside. In the
        // last case no level is both at least 9 and at most 3, so nothing changes.
        int smallest, largest;
        const char* expected;
    } cases[] = {
        {5, 8, "Mezun|8-A|6-B|Değişiklik Yok"},
        {0, 8, "Mezun|8-A|6-B|Hazırlık"}, // no level text to raise: planned unchanged
        {9, 3, "Değişiklik Yok|Değişiklik Yok|Değişiklik Yok|Değişiklik Yok"},
    };
    member("1", "Hazırlık");
    member("2", "5-B");
    member("3", "8-A");
    member("4", "7-A");
    const QList<ClassLevel> classes = classLevels(*appDb());
    ASSERT_EQ(classes.size(), 4);
    EXPECT_EQ(classes[0].sinif, "8-A");
    EXPECT_EQ(classes[3].level, 0);
    for (const Case& c : cases)
        EXPECT_EQ(planPromotion(classes, c.smallest, c.largest, QStringLiteral("Mezun")).join(QLatin1Char('|')),
                  QString::fromUtf8(c.expected))
            << c.smallest << ".." << c.largest;
    // Both 3s are raised, not just the leading one.
    EXPECT_EQ(planPromotion({{"3-3", 3}}, 1, 8, "M"), QStringList{"4-4"});
    // The leading space is skipped and both digits are read, giving 10 rather than 1.
    EXPECT_EQ(classLevel(QStringLiteral(" 10-B")), 10);
}

} // namespace
