#include "main/SchemaUpgrade.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Schema.h"
#include "StartupFixture.h"

using namespace vk;

namespace {

// An older library database: the current tables without the columns and the table
// that later releases added, holding rows that must survive the upgrade.
class SchemaUpgradeTest : public test::MainTest {
protected:
    QMap<QString, QStringList> current; // table -> column names of a new database

    QStringList columns(Database& db, const QString& table)
    {
        QStringList out;
        ResultSet rs = db.query(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.text(QStringLiteral("name"));
        return out;
    }

    // Copies the new schema's tables into a fresh file, leaving out `missing` ("table.column" or a table name).
    void openOlder(const QStringList& missing)
    {
        Database& fresh = *appDb();
        for (const char* t : {"kitap", "uye", "uyeprofil", "tbuser"}) current[QLatin1String(t)] = columns(fresh, QLatin1String(t));
        auto older = Database::open(QDir(root()).filePath(QStringLiteral("eski.db")));
        ASSERT_TRUE(older);
        for (auto it = current.cbegin(); it != current.cend(); ++it) {
            if (missing.contains(it.key())) continue;
            QStringList defs;
            ResultSet info = fresh.query(QStringLiteral("PRAGMA table_info(") + it.key() + QLatin1Char(')'));
            for (info.moveFirst(); !info.eof(); info.moveNext()) {
                const QString name = info.text(QStringLiteral("name"));
                if (missing.contains(it.key() + QLatin1Char('.') + name)) continue;
                defs << name + QLatin1Char(' ') + info.text(QStringLiteral("type")) +
                            (info.integer(QStringLiteral("pk")) ? QStringLiteral(" PRIMARY KEY") : QString());
            }
            ASSERT_TRUE(older->exec(QStringLiteral("CREATE TABLE ") + it.key() + QStringLiteral(" (") + defs.join(QLatin1Char(',')) +
                                    QLatin1Char(')')))
                << older->lastError().toStdString();
        }
        setAppDb(std::move(older));
        sql("insert into kitap (barkod, adi) values ('0000000000001', 'Çalıkuşu')");
        sql("insert into uye (numara, ad, soyadi) values ('15', 'İpek', 'Işık')");
        sql("insert into tbuser (adi, username, sifre) values ('Eski Yönetici', 'eski', 'x')");
    }

    void runSteps()
    {
        for (const char* s : {"isaret", "ISBN", "profilId", "cinsiyet", "yenikart", "eskikart"}) veritabaniGuncelleme(QLatin1String(s));
        accountTrailUpgrade();
    }
};

TEST_F(SchemaUpgradeTest, AnOldDatabaseGetsEveryMissingColumnAndTableWithItsRows)
{
    openOlder({QStringLiteral("kitap.isaretli"), QStringLiteral("kitap.isbn"), QStringLiteral("uye.isaretli"),
               QStringLiteral("uye.profilId"), QStringLiteral("uye.bayan"), QStringLiteral("uye.yenikart"), QStringLiteral("uyeprofil"),
               QStringLiteral("tbuser.adi2"), QStringLiteral("tbuser.username2"), QStringLiteral("tbuser.silen"),
               QStringLiteral("tbuser.silinme")});
    ASSERT_FALSE(appDb()->hasTable(QStringLiteral("uyeprofil")));
    runSteps();
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        QStringList have = columns(*appDb(), it.key()), want = it.value();
        have.sort();
        want.sort();
        EXPECT_EQ(have, want) << it.key().toStdString();
    }
    EXPECT_EQ(scalar("select adi from kitap").toString(), QStringLiteral("Çalıkuşu"));
    EXPECT_EQ(scalar("select isaretli from kitap").toInt(), 0);
    EXPECT_EQ(scalar("select ad || '/' || profilId || '/' || bayan || '/' || isaretli from uye").toString(), QStringLiteral("İpek/0/0/0"));
    EXPECT_EQ(scalar("select username from tbuser").toString(), QStringLiteral("eski"));
    // The new columns work as the rest of the program uses them.
    sql("update tbuser set adi2='Eski Yönetici', silen='x(y)' where username='eski'");
    sql("insert into uyeprofil (profil, gun, gecikme, sayi) values ('Öğretmen', 30, 0, 5)");
    EXPECT_EQ(scalar("select count(*) from uye where isaretli=false").toInt(), 1);
}

// Which members may still hold a card of the old form: every member of a library that had
// members before cards of the members' range came; none of a library made with the range; nobody
// added later.
TEST_F(SchemaUpgradeTest, MembersFromBeforeTheRangeMayHoldOldCards)
{
    openOlder({QStringLiteral("uye.eskikart"), QStringLiteral("uye.yenikart")});
    runSteps();
    EXPECT_EQ(scalar("select eskikart from uye").toInt(), 1);
    sql("insert into uye (numara, ad, soyadi) values ('16', 'Ozan', 'Ak')");
    EXPECT_EQ(scalar("select eskikart from uye where numara = '16'").toInt(), 0);
}

TEST_F(SchemaUpgradeTest, MembersOfALibraryMadeWithTheRangeHoldNoOldCards)
{
    openOlder({QStringLiteral("uye.eskikart")});
    runSteps();
    EXPECT_EQ(scalar("select eskikart from uye").toInt(), 0);
}

TEST_F(SchemaUpgradeTest, BasketColumnsPresentButNoProfilesTable)
{
    openOlder({QStringLiteral("uyeprofil"), QStringLiteral("uye.profilId")});
    runSteps();
    EXPECT_TRUE(appDb()->hasTable(QStringLiteral("uyeprofil")));
    EXPECT_TRUE(appDb()->hasColumn(QStringLiteral("uye"), QStringLiteral("profilId")));
    EXPECT_EQ(scalar("select count(*) from uye").toInt(), 1);
}

TEST_F(SchemaUpgradeTest, OnlyTheMissingColumnsOfOneStepAreAdded)
{
    openOlder({QStringLiteral("kitap.isbn"), QStringLiteral("uye.bayan")});
    const QString before = scalar("select group_concat(sql, ';') from sqlite_master where name in ('uyeprofil')").toString();
    runSteps();
    EXPECT_TRUE(appDb()->hasColumn(QStringLiteral("kitap"), QStringLiteral("isbn")));
    EXPECT_TRUE(appDb()->hasColumn(QStringLiteral("uye"), QStringLiteral("bayan")));
    EXPECT_EQ(scalar("select group_concat(sql, ';') from sqlite_master where name in ('uyeprofil')").toString(), before);
}

// A file made before the loans carried their titles gets them at its next opening,
// and from then on the database keeps them whoever writes a loan or moves a copy.
TEST_F(SchemaUpgradeTest, LoansGetTheirCopysTitleAtOpeningAndKeepIt)
{
    // The loans' titles in the order the loans were written.
    auto titles = [this] { return scalar("select group_concat(kitapId) from (select kitapId from odunc order by id)").toString(); };
    sql("insert into kitap (barkod, adi) values ('0000000000001', 'Çalıkuşu'), ('0000000000002', 'Yaban')");
    sql("insert into uye (numara, ad) values ('15', 'İpek')");
    sql("insert into kodlist (kitapId, kodnum) values (1, '1'), (2, '1')");
    sql("insert into odunc (kodlistId, uyeId, verilis) values (1, 1, '2026-01-05 00:00:00'), (2, 1, '2026-01-06 00:00:00')");
    EXPECT_EQ(titles(), QStringLiteral("1,2"));
    // The file as an older release left it: no title column, no triggers.
    for (const char* s : {"drop trigger odunc_title_insert", "drop trigger odunc_title_copy", "drop trigger kodlist_title_loans",
                          "drop index odunc_lent_titles", "drop index odunc_returned_titles", "drop index odunc_lent_readers",
                          "alter table odunc drop column kitapId"})
        sql(QLatin1String(s));
    closeAppDb();
    QString error;
    ASSERT_TRUE(openAppDb(&error)) << error.toStdString();
    EXPECT_EQ(titles(), QStringLiteral("1,2"));

    // Writers that name no title, or a wrong one, and a copy moved to another title.
    sql("insert into odunc (kodlistId, uyeId, verilis) values (2, 1, '2026-02-01 00:00:00')");
    sql("insert into odunc (kodlistId, uyeId, verilis, kitapId) values (1, 1, '2026-02-02 00:00:00', 2)");
    EXPECT_EQ(titles(), QStringLiteral("1,2,2,1"));
    sql("update odunc set kitapId = 7 where id = 4");
    sql("update odunc set kodlistId = 2 where id = 1");
    EXPECT_EQ(titles(), QStringLiteral("2,2,2,1"));
    sql("update kodlist set kitapId = 1 where id = 2");
    EXPECT_EQ(titles(), QStringLiteral("1,1,1,1"));
}

TEST_F(SchemaUpgradeTest, ACurrentDatabaseIsLeftAlone)
{
    const QString before = scalar("select group_concat(sql, ';') from sqlite_master").toString();
    runSteps();
    veritabaniGuncelleme(QStringLiteral("başka"));
    EXPECT_EQ(scalar("select group_concat(sql, ';') from sqlite_master").toString(), before);
}

} // namespace
