/*
 * Checks PeriodFilter, which turns a kind of period and its date pickers into a first day, a last
 * day and two captions. The tests set the pickers, choose a kind and read periodStart, periodEnd
 * and the labels; the week and month kinds also need the current day, which setToday pins. Further
 * tests cover which pickers show for a kind, the box that switches between a span and a single
 * day, and the All kind, which lifts the limit but leaves the dates alone. The captions are
 * expected in Turkish, weekday names included.
 */
#include "platform/Clock.h"
#include "shared/PeriodFilter.h"
#include "support/LibraryTest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using namespace vk;

namespace {

class ZamanAyarlaTest : public test::LibraryTest {
protected:
    // Pins the clock, so the week and month cases give the same days whenever the tests run.
    void setToday(const QDate& d) { Clock::setFixed(QDateTime(d, QTime(10, 0))); }
};

TEST_F(ZamanAyarlaTest, EachKindGivesItsSpanAndCaptions)
{
    struct Case {
        const char* name;
        QDate today;
        int kind;
        // The two day pickers and the month/year picker; a date left empty marks a picker the kind
        // does not depend on.
        QDate alt, ust, ayYil;
        QDate start, end;
        const char* label2;
        const char* label3;
    };
    // Kind 0 takes its day from the first picker, not from the clock. Kind 2 takes the month from
    // the picker and the year from the clock: a picker at 7 January 2019 with today in 2026 gives
    // January 2026. Kind 3 takes the picker's year, so 5 May 2010 gives the whole of 2010.
    const Case cases[] = {
        {"today is the day in the first picker", QDate(2026, 3, 10), 0, QDate(2011, 12, 5), QDate(2026, 3, 1), {},
         QDate(2011, 12, 5), QDate(2011, 12, 5), "05 Aralık 2011 Pazartesi", "Tarihdeki kayıtlar"},
        {"this week on a Sunday runs from the Monday before", QDate(2026, 3, 15), 1, {}, {}, {},
         QDate(2026, 3, 9), QDate(2026, 3, 15), "09 Mart 2026 Pazartesi ile", "15 Mart 2026 Pazar arasındaki kayıtlar"},
        {"this week on a Monday runs to the next Sunday", QDate(2026, 3, 16), 1, {}, {}, {},
         QDate(2026, 3, 16), QDate(2026, 3, 22), "16 Mart 2026 Pazartesi ile", "22 Mart 2026 Pazar arasındaki kayıtlar"},
        {"January of the current year, whatever the picker's year", QDate(2026, 1, 20), 2, {}, {}, QDate(2019, 1, 7),
         QDate(2026, 1, 1), QDate(2026, 1, 31), "01 Ocak 2026 Perşembe ile", "31 Ocak 2026 Cumartesi arasındaki kayıtlar"},
        {"February of a leap year has 29 days", QDate(2028, 6, 1), 2, {}, {}, QDate(2026, 2, 14),
         QDate(2028, 2, 1), QDate(2028, 2, 29), "01 Şubat 2028 Salı ile", "29 Şubat 2028 Salı arasındaki kayıtlar"},
        {"a year picked in 2010", QDate(2026, 3, 10), 3, {}, {}, QDate(2010, 5, 5),
         QDate(2010, 1, 1), QDate(2010, 12, 31), "01 Ocak 2010 Cuma ile", "31 Aralık 2010 Cuma arasındaki kayıtlar"},
        {"a reversed range runs from the earlier day", QDate(2026, 3, 10), 4, QDate(2026, 3, 20), QDate(2026, 3, 1), {},
         QDate(2026, 3, 1), QDate(2026, 3, 20), "01 Mart 2026 Pazar ile", "20 Mart 2026 Cuma arasındaki kayıtlar"},
        {"one day in both pickers", QDate(2026, 3, 10), 4, QDate(2026, 3, 4), QDate(2026, 3, 4), {},
         QDate(2026, 3, 4), QDate(2026, 3, 4), "04 Mart 2026 Çarşamba", "Tarihdeki kayıtlar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setToday(c.today);
        PeriodFilter f;
        f.setPickers(c.alt, c.ust);
        if (c.ayYil.isValid()) f.setMonthYear(c.ayYil);
        // Chosen after the pickers, so the span is worked out from the dates of this case.
        f.setKind(c.kind);
        EXPECT_EQ(f.periodStart, c.start);
        EXPECT_EQ(f.periodEnd, c.end);
        EXPECT_EQ(f.Label2->text(), QString::fromUtf8(c.label2));
        EXPECT_EQ(f.Label3->text(), QString::fromUtf8(c.label3));
        EXPECT_TRUE(f.limits());
    }
}

TEST_F(ZamanAyarlaTest, PickersShowForTheirKindsOnly)
{
    PeriodFilter f;
    f.setKind(PeriodFilter::ThisMonth);
    // isHidden is asked because the filter itself is not shown: isVisible would be false for each
    // child, whatever the kind.
    EXPECT_FALSE(f.ay_yil->isHidden());
    EXPECT_TRUE(f.alt->isHidden());
    // One picker serves both the month and the year kind; its display format is what tells them
    // apart.
    EXPECT_EQ(f.ay_yil->displayFormat(), QStringLiteral("MMMM"));
    f.setKind(PeriodFilter::ThisYear);
    EXPECT_EQ(f.ay_yil->displayFormat(), QStringLiteral("yyyy"));
    f.setKind(PeriodFilter::ThisPeriod);
    EXPECT_TRUE(f.ay_yil->isHidden());
    EXPECT_FALSE(f.alt->isHidden());
    EXPECT_FALSE(f.ust->isHidden());
    EXPECT_TRUE(f.ust->isEnabled());
    EXPECT_TRUE(f.tektrh->isEnabled());
    f.setKind(PeriodFilter::Today);
    EXPECT_TRUE(f.ust->isHidden());
    EXPECT_TRUE(f.tektrh->isHidden());
}

TEST_F(ZamanAyarlaTest, ClearingTheSpanBoxGivesTheSingleDayOfTheFirstPicker)
{
    PeriodFilter f;
    // The first picker holds the later day on purpose: a single day must be 5 March, while the
    // span must be turned round to run from 1 to 5 March.
    f.setPickers(QDate(2026, 3, 5), QDate(2026, 3, 1));
    f.setKind(PeriodFilter::ThisPeriod);
    EXPECT_EQ(f.cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem Kayıtları")); // the designed text until the first click

    f.tektrh_Click(false);
    EXPECT_EQ(f.cmbsinirtur->itemText(4), QStringLiteral("Bu Tarih"));
    EXPECT_FALSE(f.ust->isEnabled());
    EXPECT_EQ(f.periodStart, QDate(2026, 3, 5));
    EXPECT_EQ(f.periodEnd, QDate(2026, 3, 5));

    f.tektrh_Click(true);
    // This text has two spaces before the last word, unlike the one the list starts with.
    EXPECT_EQ(f.cmbsinirtur->itemText(4), QStringLiteral("Bu Dönem  Kayıtları"));
    EXPECT_TRUE(f.ust->isEnabled());
    EXPECT_EQ(f.periodStart, QDate(2026, 3, 1));
    EXPECT_EQ(f.periodEnd, QDate(2026, 3, 5));
}

TEST_F(ZamanAyarlaTest, AllRecordsKeepsTheDatesAndLiftsTheLimit)
{
    PeriodFilter f;
    f.setPickers(QDate(2026, 2, 1), QDate(2026, 2, 28));
    f.setKind(PeriodFilter::ThisPeriod);
    int changes = 0;
    // Connected after the first choice of kind, so that set-up is not counted.
    QObject::connect(&f, &PeriodFilter::periodChanged, [&]() { ++changes; });
    f.setKind(PeriodFilter::All);
    EXPECT_EQ(f.Label2->text(), QStringLiteral("Tarih sınırlaması yok"));
    EXPECT_TRUE(f.Label3->text().isEmpty());
    EXPECT_EQ(f.periodStart, QDate(2026, 2, 1));
    EXPECT_EQ(f.periodEnd, QDate(2026, 2, 28));
    EXPECT_FALSE(f.limits());
    // A picker the user changes recomputes with the chosen kind and tells the owner.
    f.setKind(PeriodFilter::Today);
    f.alt->setDate(QDate(2026, 2, 10));
    EXPECT_EQ(f.periodStart, QDate(2026, 2, 10));
    // One change each for choosing All, choosing Today and moving the picker.
    EXPECT_EQ(changes, 3);
}

} // namespace
