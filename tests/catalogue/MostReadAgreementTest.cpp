/*
 * Checks the statement that booklist::sqlCmd builds for the most-read list against a hand-written
 * join run on the same filled library. For each case the options and the plain SQL are made from
 * the same period, limit and sort; both go through rows(), and the two lists of "id|okunma"
 * strings must be equal, order included. The expected values come from the database and not from
 * fixed numbers, so the sample data may change as long as the periods outside 2023 still hold
 * loans.
 */
#include "catalogue/BookListQueries.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"
#include "support/MixedLibrary.h"

using namespace vk;

namespace {

class MostReadAgreementTest : public test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // A fatal failure here keeps the test body from running on an unfilled database.
        ASSERT_TRUE(test::fillMixedLibrary(*appDb()));
    }
    static QStringList rows(const QString& sql, const QVariantList& params)
    {
        ResultSet rs = appDb()->query(sql, params);
        // A statement that fails is reported here, because two empty lists would compare equal.
        EXPECT_TRUE(rs.isOpen()) << appDb()->lastError().toStdString();
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.at(r, QStringLiteral("id")).toString() + QLatin1Char('|') + rs.at(r, QStringLiteral("okunma")).toString();
        return out;
    }
};

// The most-read list against the plain statement that joins every loan to its copy and
// title and groups by title: the same titles, counts and order (ties by title in the
// list's direction) for every period, limit and sort.
TEST_F(MostReadAgreementTest, ListEqualsThePlainJoinOfEveryLoan)
{
    struct Case {
        QDate start, end; // invalid: every loan
        int limit;
        const char* sortField;
        const char* plainSort;
        bool ascending;
    };
    const Case cases[] = {
        {{}, {}, 0, "", "kitap.barkod", true},
        {QDate(2025, 1, 1), QDate(2025, 12, 31), 0, "", "kitap.barkod", true},
        {QDate(2025, 1, 1), QDate(2025, 12, 31), 0, "okunma", "Count(odunc.kodlistId)", false},
        {QDate(2025, 3, 1), QDate(2025, 5, 31), 3, "adi", "kitap.adi", true},
        {QDate(2025, 3, 1), QDate(2025, 5, 31), 0, "turu", "kitap.turu", false},
        {QDate(2024, 12, 3), QDate(2024, 12, 3), 0, "yazari", "kitap.yazari", true},
        {QDate(2023, 1, 1), QDate(2023, 12, 31), 0, "", "kitap.barkod", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.start.toString(Qt::ISODate), QLatin1String(c.sortField)).arg(c.limit).toStdString());
        booklist::Options o;
        o.kind = booklist::MostRead;
        // An invalid start date picks 5, and the plain statement below then gets no WHERE.
        o.periodKind = c.start.isValid() ? 4 : 5;
        o.periodStart = c.start;
        o.periodEnd = c.end;
        o.limitOn = c.limit > 0;
        o.limit = c.limit;
        o.sortField = QString::fromLatin1(c.sortField);
        o.ascending = c.ascending;
        o.today = QDate(2026, 3, 10);
        const booklist::Statement st = booklist::sqlCmd(o, false);

        const QString dir = c.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        QString plain = QStringLiteral("SELECT kitap.id AS id, Count(odunc.kodlistId) AS okunma FROM kitap INNER JOIN kodlist"
                                       " ON kitap.id = kodlist.kitapId INNER JOIN odunc ON kodlist.id = odunc.kodlistId");
        QVariantList params;
        if (c.start.isValid()) {
            plain += QStringLiteral(" WHERE odunc.verilis >= ? AND odunc.verilis <= ?");
            params << dbDate(c.start) << dbDate(c.end);
        }
        plain += QStringLiteral(" GROUP BY kitap.id");
        if (c.limit > 0) {
            // The limit is a ceiling on a title's loan count, not on the number of rows: 3 keeps
            // the titles lent one to three times.
            plain += QStringLiteral(" HAVING Count(odunc.kodlistId) <= ?");
            params << c.limit;
        }
        plain += QStringLiteral(" ORDER BY ") + QLatin1String(c.plainSort) + dir + QStringLiteral(", kitap.id") + dir;
        const QStringList expected = rows(plain, params);
        // The 2023 case alone may be empty. An invalid date has year 0, so the case with every
        // loan is checked too.
        if (c.start.year() != 2023) { EXPECT_FALSE(expected.isEmpty()); }
        EXPECT_EQ(rows(st.sql, st.params), expected);
    }
}

} // namespace
