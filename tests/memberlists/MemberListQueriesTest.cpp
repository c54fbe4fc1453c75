/*
 * Pins the SQL text and bound values that the member list query builders return. Each case adjusts
 * an Options value, passes it to sqlYap, filtre or uyeFiltreAl and compares strings; no statement
 * is run, so spacing and key order matter exactly.
 */
#include "memberlists/MemberListQueries.h"
#include <gtest/gtest.h>

using namespace vk;
using namespace vk::memberlist;

namespace {

Options debtors()
{
    Options o;
    o.kind = Debtors;
    return o;
}

TEST(MemberListQueries, DirectionStandsAfterTheLastKeyOnly)
{
    Options o = debtors();
    // In SQL a direction applies to one sort key, so uye.numara stays ascending and Desc reaches
    // uye.sinif alone.
    o.ascending = false;
    EXPECT_TRUE(sqlYap(o, false).sql.endsWith(QStringLiteral(" ORDER BY uye.numara, uye.sinif Desc")));
    // Gender as sort field while searching the class: the number follows, ascending.
    o.sortField = QStringLiteral("cinsiyet");
    o.searchPlace = 3;
    EXPECT_TRUE(sqlYap(o, false).sql.endsWith(QString::fromUtf8(" ORDER BY iif(uye.bayan,'Bayan','Erkek') COLLATE TR_CI, uye.numara Desc")));
    // An unknown field never reaches the statement.
    o.sortField = QStringLiteral("numara; drop table uye");
    // The unmatched field falls back to number, then class, even with searchPlace still 3.
    EXPECT_TRUE(sqlYap(o, false).sql.endsWith(QStringLiteral(" ORDER BY uye.numara, uye.sinif Desc")));
    o.kind = -1;
    EXPECT_TRUE(sqlYap(o, false).sql.isEmpty());
}

TEST(MemberListQueries, TypedAndListedTextsAreBoundNeverSpliced)
{
    Options o = debtors();
    o.searchText = QStringLiteral("O'Neil 5%");
    o.criterion = 1;
    o.classes = {QStringLiteral("9'A")};
    const Statement s = sqlYap(o, true);
    EXPECT_FALSE(s.sql.contains(QStringLiteral("O'Neil")));
    EXPECT_FALSE(s.sql.contains(QStringLiteral("9'A")));
    // Values follow placeholder order, class before search text. The typed % is escaped, so it
    // matches literally between the two wildcards.
    EXPECT_EQ(s.params, (QVariantList{QStringLiteral("9'A"), QStringLiteral("%O'Neil 5\\%%")}));
}

TEST(MemberListQueries, DebtorsSearchCarriesTheStatusChoice)
{
    Options o = debtors(); // opening choice: open memberships only
    EXPECT_EQ(filtre(o).sql, QString::fromUtf8("iif(uye.aktif,'Açık','Kapalı')='Açık'"));
    o.searchText = QStringLiteral("ka");
    EXPECT_EQ(filtre(o).sql, QString::fromUtf8("uye.ad LIKE ? and iif(uye.aktif,'Açık','Kapalı')='Açık'"));
    // With both of the first two flags set, open and closed members qualify, so the status
    // condition disappears.
    o.durum = {true, true, false, false, false, false};
    EXPECT_EQ(filtre(o).sql, QStringLiteral("uye.ad LIKE ?"));
    o.kind = AllMembers;
    o.durum = {true, false, true, false, false, true};
    o.gender = 2;
    // For AllMembers the status and gender choices move to uyeFiltreAl, leaving filtre only the
    // search.
    EXPECT_EQ(filtre(o).sql, QStringLiteral("uye.ad LIKE ?"));
    EXPECT_EQ(uyeFiltreAl(o), QString::fromUtf8("iif(uye.vip,'Evet','Hayır')='Evet' and iif(uye.aktif,'Açık','Kapalı')='Açık' and "
                                                "iif(uye.bloke,'Evet','Hayır')='Hayır' and iif(uye.bayan,'Bayan','Erkek')='Bayan'"));
}

} // namespace
