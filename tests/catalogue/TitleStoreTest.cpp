/*
 * Exercises TitleStore directly against the test database: saving new titles and edits, loading,
 * the taken-out marks on copies and the title counter. A save gets a record, the wanted copies and
 * a title id, where 0 means a new title, and gives back a status and the id; the tests then read
 * kitap, kodlist and sira with plain SQL. An edit has two steps: markCopyTakenOut sets gecici on a
 * copy, and the next save soft-deletes (silindi) the marked copies that are not among the wanted
 * ones.
 */
#include <gtest/gtest.h>
#include "catalogue/TitleStore.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

// The title store with no window: plain values in, one transaction, a result out.
class TitleStoreTest : public test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        store = std::make_unique<TitleStore>(*appDb());
        store->prepareSchema();
    }
    TitleRecord record(const char* barkod, const char* adi)
    {
        TitleRecord t;
        t.barkod = QString::fromLatin1(barkod);
        t.adi = QString::fromUtf8(adi);
        t.kayittar = QDate(2026, 3, 10);
        return t;
    }
    // Looks among the live rows only, so the id of a copy that a save is about to delete has to be
    // fetched before that save.
    qint64 copyRow(qint64 title, const char* kodnum)
    {
        return scalar(QStringLiteral("select id from kodlist where kitapId=? and kodnum=? and silindi=false"),
                      {title, QString::fromLatin1(kodnum)})
            .toLongLong();
    }
    // A column name cannot be bound as a parameter, so it is put into the statement text.
    int flag(qint64 copy, const char* column)
    {
        return scalar(QStringLiteral("select %1 from kodlist where id=?").arg(QString::fromLatin1(column)), {copy}).toInt();
    }
    std::unique_ptr<TitleStore> store;
};

TEST_F(TitleStoreTest, NewTitleWithItsCopiesAdvancesTheCounterAndLoadsBack)
{
    EXPECT_EQ(store->counter(), 0);
    TitleRecord t = record("0000000000777", " Nutuk ");
    t.yazari = QStringLiteral(" Atatürk ");
    t.basim = 1927;
    t.sabit = true;
    t.olusturan = QStringLiteral(" Ayşe ");
    // A copy entry is a number, a state code and a row id, 0 when none is given. Code 7 loads back
    // as worn, code 0 as not worn.
    const TitleSaveResult r = store->save(t, {{"1", 0, 0}, {"2", 7, 0}}, 0, QString(), QDate(2026, 3, 10));
    ASSERT_TRUE(r);
    EXPECT_EQ(store->counter(), 1);

    const std::optional<StoredTitle> back = store->load(r.titleId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record.adi, QStringLiteral("Nutuk"));
    EXPECT_EQ(back->record.yazari, QStringLiteral("Atatürk"));
    EXPECT_EQ(back->record.olusturan, QStringLiteral("Ayşe"));
    EXPECT_EQ(back->record.basim, 1927);
    EXPECT_EQ(back->record.kayittar, QDate(2026, 3, 10));
    EXPECT_TRUE(back->record.sabit);
    EXPECT_EQ(back->adetText, QStringLiteral("2"));
    ASSERT_EQ(back->copies.size(), 2u);
    EXPECT_FALSE(back->copies[0].worn);
    EXPECT_TRUE(back->copies[1].worn);
    EXPECT_EQ(store->lookupList(QStringLiteral("yazari")), QStringList{QStringLiteral("Atatürk")});
    EXPECT_TRUE(store->lookupList(QStringLiteral("adi; drop table kitap")).isEmpty());
    // One past the id of the only title, so there is nothing to load.
    EXPECT_FALSE(store->load(r.titleId + 1));
}

TEST_F(TitleStoreTest, ANumberHeldByAnotherLiveTitleIsRefusedAndNothingIsWritten)
{
    ASSERT_TRUE(store->save(record("0000000000555", "Bir"), {{"1", 0, 0}}, 0, QString(), QDate(2026, 3, 10)));
    const TitleSaveResult second = store->save(record("0000000000555", "İki"), {{"1", 0, 0}}, 0, QString(), QDate(2026, 3, 10));
    EXPECT_EQ(second.status, TitleSaveResult::BarcodeTaken);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 1);
    // Still 1 from the first save: the refused one takes no step.
    EXPECT_EQ(store->counter(), 1);
    // A deleted title's number is free again.
    sql(QStringLiteral("update kitap set silindi=true"));
    EXPECT_EQ(store->barcodeTaken(QStringLiteral("0000000000555")), false);
    EXPECT_TRUE(store->save(record("0000000000555", "İki"), {{"1", 0, 0}}, 0, QString(), QDate(2026, 3, 10)));
}

TEST_F(TitleStoreTest, AnEditTakesOutPutsBackAndMarksCopiesKeepingTheirRows)
{
    const qint64 id = store->save(record("0000000000100", "Sefiller"), {{"1", 0, 0}, {"2", 0, 0}, {"3", 0, 0}}, 0,
                                  QString(), QDate(2026, 3, 1))
                          .titleId;
    const qint64 c1 = copyRow(id, "1"), c2 = copyRow(id, "2"), c3 = copyRow(id, "3");
    ASSERT_TRUE(store->markCopyTakenOut(c1, id));
    ASSERT_TRUE(store->markCopyTakenOut(c3, id));
    // Copy 1 is put back worn (9), copy 2 marked lost (5), copy 4 is new; copy 3 stays out.
    const std::vector<CopyEntry> copies = {{"2", 5, c2}, {"1", 9, 0}, {"4", 2, 0}};
    // Copy 1 comes without a row id, so the save has to find its marked row by number. The flags
    // read at c1 below show that the old row itself was taken back.
    ASSERT_TRUE(store->save(record("0000000000100", "Sefiller 2"), copies, id, QStringLiteral(" Ayşe "), QDate(2026, 3, 10)));

    EXPECT_EQ(flag(c1, "silindi"), 0);
    EXPECT_EQ(flag(c1, "gecici"), 0);
    EXPECT_EQ(flag(c1, "yipranmis"), 1);
    EXPECT_EQ(flag(c1, "kayip"), 0);
    EXPECT_EQ(flag(c2, "kayip"), 1);
    EXPECT_EQ(flag(c3, "silindi"), 1);
    // The name is stored trimmed and the day as midnight, so " Ayşe " and 10 March 2026 give this
    // text.
    EXPECT_EQ(scalar(QStringLiteral("select silen || '|' || silinme from kodlist where id=?"), {c3}).toString(),
              QStringLiteral("Ayşe|2026-03-10 00:00:00"));
    EXPECT_NE(copyRow(id, "4"), 0);
    // Copies 1, 2 and 4; the deleted copy 3 no longer counts.
    EXPECT_EQ(scalar(QStringLiteral("select adet from kitap where id=?"), {id}).toInt(), 3);
    EXPECT_EQ(store->counter(), 1) << "an edit is no new title";
}

TEST_F(TitleStoreTest, AFailedSaveLeavesTitlesCopiesAndCounterUntouched)
{
    const qint64 id = store->save(record("0000000000100", "Sefiller"), {{"1", 0, 0}}, 0, QString(), QDate(2026, 3, 1)).titleId;
    const qint64 c1 = copyRow(id, "1");
    ASSERT_TRUE(store->markCopyTakenOut(c1, id));
    // The trigger refuses new copy rows but lets writes to kitap through, so an unchanged title
    // below means the whole save was rolled back.
    sql(QStringLiteral("create trigger refuse before insert on kodlist begin select raise(abort, 'full'); end"));
    EXPECT_EQ(store->save(record("0000000000100", "Yeni Ad"), {{"2", 2, 0}}, id, QString(), QDate(2026, 3, 10)).status,
              TitleSaveResult::Failed);
    EXPECT_EQ(store->save(record("0000000000200", "Başka"), {{"1", 0, 0}}, 0, QString(), QDate(2026, 3, 10)).status,
              TitleSaveResult::Failed);
    EXPECT_EQ(scalar(QStringLiteral("select adi from kitap where id=?"), {id}).toString(), QStringLiteral("Sefiller"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from kitap")).toInt(), 1);
    EXPECT_EQ(flag(c1, "silindi"), 0);
    EXPECT_EQ(flag(c1, "gecici"), 1) << "the edit's mark stays for the next try";
    EXPECT_EQ(store->counter(), 1);
    // Clears the marks without a save, so a later edit does not take the copy for one removed.
    ASSERT_TRUE(store->releaseTakenOutMarks());
    EXPECT_EQ(flag(c1, "gecici"), 0);
}

TEST_F(TitleStoreTest, TheCounterContinuesWhereTheLibrarianSays)
{
    ASSERT_TRUE(store->continueCounterAt(500));
    // The counter holds the last number used: to go on at 500 it is set to 499, and the next
    // number is 499 + 1.
    EXPECT_EQ(store->counter(), 499);
    sql(QStringLiteral("delete from sira"));
    EXPECT_FALSE(store->continueCounterAt(7)) << "no counter row: nothing changed";
}

} // namespace
