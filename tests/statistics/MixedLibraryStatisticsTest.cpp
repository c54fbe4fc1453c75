#include "StatisticsFixture.h"
#include "support/ListChecks.h"
#include "support/MixedLibrary.h"

namespace vk::test {
namespace {


class MixedLibraryStatisticsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(fillMixedLibrary(*appDb()));
    }

    struct SummaryCase {
        StatPeriod period;
        QStringList types;
        QStringList rows13to20;
    };
    // The summary of each case: rows 0 to 12 as `totals`, rows 13 to 20 as the case says.
    void expectSummaries(const QStringList& totals, std::initializer_list<SummaryCase> cases)
    {
        StatisticsQueries q(*appDb());
        for (const SummaryCase& c : cases) {
            SCOPED_TRACE(c.period.all ? std::string("all") : c.period.start.toString(Qt::ISODate).toStdString());
            const QStringList v = q.summaryValues(c.period, c.types);
            EXPECT_EQ(v.mid(0, 13), totals);
            EXPECT_EQ(v.mid(13), c.rows13to20);
        }
    }
};

// The summary and the yearly tables of a library full of names that the Turkish
// collation takes as one, empty values and ties, as they read before the loans carried
// their titles: the same counts, leaders, their order and the names shown for them.
TEST_F(MixedLibraryStatisticsTest, SummaryAndYearlyTablesKeepTheirValues)
{
    // Three types: a type left empty is no type.
    expectSummaries(u8({"72 adet", "36 adet", "3 adet", "5 adet", "5 adet", "7 adet", "27 adet", "12 adet", "15 adet", "17 adet",
                        "9 adet", "18 adet", "9 adet"}),
                    {
                        {StatPeriod::everything(), {},
                         u8({"576 adet", "124 adet", "ağaç(58 defa)", "ÖYKÜ(295 adet)", "Öz(177 defa)", "inci(178 defa)",
                             "114-Işık ,126-İnci Ilgın(31 adet)", "HAZIRLIK(213 adet)"})},
                        {StatPeriod::between(QDate(2025, 1, 1), QDate(2025, 12, 31)), {},
                         u8({"430 adet", "124 adet", "ağaç(34 defa)", "ÖYKÜ(176 adet)", "Öz(117 defa)", "inci(120 defa)",
                             "114-Işık ,118-öz Işık(21 adet)", "HAZIRLIK(124 adet)"})},
                        {StatPeriod::between(QDate(2025, 3, 1), QDate(2025, 3, 31)),
                         {QStringLiteral("roman"), QString::fromUtf8("Şiir")},
                         u8({"26 adet", "124 adet", "Ilık,İlik,Şiir(3 defa)", "ÖYKÜ(14 adet)", "Öz(7 defa)", "Ilgın,Öz(8 defa)",
                             "107-inci İnci,108-Işık ışık,126-İnci Ilgın(2 adet)", "HAZIRLIK(4 adet)"})},
                        {StatPeriod::between(QDate(2025, 4, 9), QDate(2025, 4, 9)), {},
                         u8({"2 adet", "124 adet", "ağaç,ILIK(1 defa)", "Öykü(1 adet)", "ışık(1 defa)", "Çelik,inci(1 defa)",
                             "108-Işık ışık,127-Çelik (1 adet)", ",HAZIRLIK(1 adet)"})},
                    });

    StatisticsQueries q(*appDb());
    using Months = std::array<qint64, 12>;
    struct Year {
        int year;
        QStringList types;
        Months months;
        QList<StatCount> classes;
    };
    const QString none, hazirlik = QString::fromUtf8("Hazırlık"), HAZIRLIK = QString::fromUtf8("HAZIRLIK");
    const QStringList oyku{QString::fromUtf8("öykü")};
    const Year years[] = {
        {2024, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 54},
         {{none, 14}, {QString(""), 6}, {"10", 12}, {"9-a", 6}, {"9-I", 9}, {"9-i", 21}, {HAZIRLIK, 26}}},
        {2024, oyku, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 21},
         {{none, 5}, {QString(""), 1}, {"10", 4}, {"9-a", 3}, {"9-I", 3}, {"9-i", 12}, {HAZIRLIK, 9}}},
        {2025, {}, {51, 40, 35, 52, 43, 33, 33, 50, 47, 52, 47, 33},
         {{none, 70}, {QString(""), 33}, {"10", 54}, {"9-a", 57}, {"9-I", 63}, {"9-i", 81}, {hazirlik, 158}}},
        {2025, oyku, {16, 18, 14, 25, 24, 11, 12, 16, 21, 24, 27, 18},
         {{none, 24}, {QString(""), 13}, {"10", 29}, {"9-a", 24}, {"9-I", 30}, {"9-i", 36}, {HAZIRLIK, 70}}},
        {2026, {}, {38, 34, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{none, 10}, {QString(""), 3}, {"10", 13}, {"9-a", 12}, {"9-I", 7}, {"9-i", 13}, {HAZIRLIK, 29}}},
        {2026, oyku, {11, 14, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {{none, 4}, {QString(""), 1}, {"10", 5}, {"9-a", 4}, {"9-I", 3}, {QString::fromUtf8("9-İ"), 5}, {HAZIRLIK, 10}}},
    };
    for (const Year& y : years) {
        SCOPED_TRACE(y.year);
        const YearlyReading got = q.yearly(y.year, y.types);
        EXPECT_EQ(got.months, y.months);
        // Class rows in Turkish order with their counts; a class written in two cases
        // ("Hazırlık", "HAZIRLIK") is one row shown under one of its spellings.
        ASSERT_EQ(got.classes.size(), y.classes.size());
        for (qsizetype i = 0; i < got.classes.size(); ++i) {
            EXPECT_EQ(trCompare(got.classes[i].name, y.classes[i].name), 0) << got.classes[i].name.toStdString();
            EXPECT_EQ(got.classes[i].name.isNull(), y.classes[i].name.isNull()) << i;
            EXPECT_EQ(got.classes[i].count, y.classes[i].count) << y.classes[i].name.toStdString();
        }
    }
}

// The same library with numbers that the Turkish collation takes as one though written
// apart (letters in them, so no number is compared as it is written), titles without a
// number or a name and a count of copies left empty: the summary's figures as they read
// when every title's counts were grouped by the database.
TEST_F(MixedLibraryStatisticsTest, NumbersWithLettersKeepTheirFigures)
{
    // The three most-read titles take numbers and names that are one under the collation.
    const QString rank = QStringLiteral("(SELECT k FROM (SELECT kitapId AS id, row_number() OVER (ORDER BY count(*) DESC, kitapId) AS k"
                                        " FROM odunc WHERE kitapId IS NOT NULL GROUP BY kitapId) AS r WHERE r.id = kitap.id)");
    sql(QString::fromUtf8("UPDATE kitap SET barkod = CASE %1 WHEN 1 THEN 'ab-1' WHEN 2 THEN 'AB-1' WHEN 3 THEN 'Ab-1'"
                          " WHEN 4 THEN 'ıs' WHEN 5 THEN 'IS' WHEN 6 THEN NULL ELSE barkod END")
            .arg(rank));
    sql(QStringLiteral("UPDATE kitap SET adi = (SELECT adi FROM kitap WHERE barkod = 'ab-1') WHERE barkod = 'Ab-1'"));
    sql(QStringLiteral("UPDATE kitap SET adi = upper((SELECT adi FROM kitap WHERE barkod = 'ab-1')) WHERE barkod = 'AB-1'"));
    sql(QStringLiteral("UPDATE kitap SET adi = NULL WHERE id = (SELECT min(id) FROM kitap WHERE barkod GLOB '[0-9]*')"));
    sql(QStringLiteral("UPDATE kitap SET adet = NULL WHERE id = 8"));
    expectSummaries(u8({"70 adet", "35 adet", "3 adet", "5 adet", "5 adet", "7 adet", "27 adet", "12 adet", "15 adet", "17 adet",
                        "9 adet", "18 adet", "9 adet"}),
                    {
                        {StatPeriod::everything(), {},
                         u8({"576 adet", "124 adet", "AğAç(145 defa)", "ÖYKÜ(295 adet)", "Öz(177 defa)", "inci(178 defa)",
                             "114-Işık ,126-İnci Ilgın(31 adet)", "HAZIRLIK(213 adet)"})},
                        {StatPeriod::between(QDate(2025, 1, 1), QDate(2025, 12, 31)), {QString::fromUtf8("öykü")},
                         u8({"430 adet", "124 adet", "AğAç(80 defa)", "ÖYKÜ(176 adet)", "Öz(117 defa)", "inci(120 defa)",
                             "118-öz Işık(11 adet)", "HAZIRLIK(52 adet)"})},
                        {StatPeriod::between(QDate(2025, 3, 1), QDate(2025, 3, 31)), {},
                         u8({"26 adet", "124 adet", "AğAç(7 defa)", "ÖYKÜ(14 adet)", "Öz(7 defa)", "Ilgın,Öz(8 defa)",
                             "106-öz ,107-inci İnci,118-öz Işık,126-İnci Ilgın(3 adet)", "HAZIRLIK(9 adet)"})},
                    });
}

// The year list reads as the years of every lend date, whatever text a date holds: one
// of four characters or fewer, an empty one, one that is not text.
TEST_F(MixedLibraryStatisticsTest, YearListHoldsTheYearOfEveryLendDate)
{
    StatisticsQueries q(*appDb());
    auto everyYear = [this] {
        QStringList years;
        ResultSet rs = appDb()->query(QStringLiteral("SELECT DISTINCT substr(verilis,1,4) FROM odunc WHERE verilis IS NOT NULL ORDER BY 1"));
        for (int r = 0; r < rs.count(); ++r) years << rs.at(r, 0).toString();
        return years;
    };
    EXPECT_EQ(q.loanYears(), u8({"2024", "2025", "2026"}));
    const char* const steps[] = {
        "UPDATE odunc SET verilis = CASE id WHEN 1 THEN '' WHEN 2 THEN '99' WHEN 3 THEN '202' WHEN 4 THEN '2023-07-01 00:00:00'"
        " WHEN 5 THEN NULL WHEN 6 THEN '2019' ELSE verilis END",
        // A year whose fifth character is the last there is, beside a plain date of that year.
        "UPDATE odunc SET verilis = CASE id WHEN 7 THEN '2022' || char(1114111) || 'x' WHEN 8 THEN '2022-01-01 00:00:00'"
        " ELSE verilis END",
        "UPDATE odunc SET verilis = CAST('2018-01-01' AS BLOB) WHERE id = 9",
    };
    for (const char* step : steps) {
        sql(QString::fromUtf8(step));
        EXPECT_EQ(q.loanYears(), everyYear()) << step;
    }
    EXPECT_EQ(q.loanYears().first(), QString());
}

} // namespace
} // namespace vk::test
