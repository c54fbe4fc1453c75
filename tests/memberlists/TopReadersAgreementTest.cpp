/*
 * Compares the SQL that builds the top readers list with a simple hand-written join over the same
 * filled database. Each case sets the options, runs the generated statement, then builds the plain
 * query with matching type and date conditions. The plain results go into a hash by member id,
 * against which the generated rows are checked one by one, along with their order.
 */
#include <QHash>
#include "memberlists/MemberListQueries.h"
#include "platform/Database.h"
#include "shared/Db.h"
#include "support/LibraryTest.h"
#include "support/MixedLibrary.h"

using namespace vk;

namespace {

class TopReadersAgreementTest : public test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(test::fillMixedLibrary(*appDb()));
    }
};

// The top readers' counts against the plain statement that joins every returned loan
// to its copy, title and member: the same members with the same loans and pages, for
// ranges, a single day, every record and a type condition that the collation matches.
TEST_F(TopReadersAgreementTest, CountsEqualThePlainJoinOfEveryReturnedLoan)
{
    struct Case {
        QDate start, end; // invalid: "Tüm Kayıtları"
        QStringList types;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {QDate(2025, 1, 1), QDate(2025, 12, 31), {}},
        {QDate(2025, 2, 1), QDate(2025, 6, 30), {QStringLiteral("roman"), QString::fromUtf8("Öykü")}},
        {QDate(2025, 4, 9), QDate(2025, 4, 9), {}},
        {{}, {}, {QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.start.toString(Qt::ISODate), c.types.join(QLatin1Char(','))).toStdString());
        memberlist::Options o;
        o.kind = memberlist::TopReaders;
        // A case without a valid start date takes kind 5, and its plain query gets no date
        // condition.
        o.periodKind = c.start.isValid() ? 4 : 5;
        o.periodStart = c.start;
        o.periodEnd = c.end;
        o.types = c.types;
        o.topCriterion = 0;
        o.ascending = false;
        const memberlist::Statement st = memberlist::sqlYap(o, false);
        ResultSet got = appDb()->query(st.sql, st.params);
        ASSERT_TRUE(got.isOpen()) << appDb()->lastError().toStdString();

        QString plain = QStringLiteral("SELECT uye.id, Count(odunc.kodlistId), Sum(kitap.sayfa) FROM odunc INNER JOIN kodlist"
                                       " ON kodlist.id = odunc.kodlistId INNER JOIN kitap ON kitap.id = kodlist.kitapId"
                                       " INNER JOIN uye ON uye.id = odunc.uyeId WHERE odunc.geldi = 1");
        QVariantList params;
        if (!c.types.isEmpty()) {
            // One placeholder per type: two types give "IN (?,?)". Types are bound before the
            // dates because their placeholders come first.
            plain += QStringLiteral(" AND kitap.turu IN (") + QStringList(c.types.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                     QLatin1Char(')');
            for (const QString& t : c.types) params << t;
        }
        if (c.start.isValid()) {
            // A loan must be both lent and returned inside the range, so the single-day case
            // counts only loans that did both on 9 April 2025.
            plain += QStringLiteral(" AND odunc.verilis >= ? AND odunc.alinma <= ?");
            params << dbDate(c.start) << dbDate(c.end);
        }
        ResultSet expected = appDb()->query(plain + QStringLiteral(" GROUP BY uye.id"), params);
        QHash<qint64, QString> counts;
        for (int r = 0; r < expected.count(); ++r)
            counts.insert(expected.at(r, 0).toLongLong(), expected.at(r, 1).toString() + QLatin1Char('|') + expected.at(r, 2).toString());
        // Without matching loans the comparison below would pass while checking nothing.
        EXPECT_FALSE(counts.isEmpty());

        ASSERT_EQ(got.count(), counts.size());
        qint64 previous = std::numeric_limits<qint64>::max();
        for (int r = 0; r < got.count(); ++r) {
            const qint64 id = got.at(r, QStringLiteral("id")).toLongLong();
            // A member the join lacks yields an empty string, which can't equal text containing
            // "|", so an extra member fails.
            EXPECT_EQ(got.at(r, QStringLiteral("kitapsay")).toString() + QLatin1Char('|') +
                          got.at(r, QStringLiteral("toplamsayfa")).toString(),
                      counts.value(id))
                << id;
            // Most loans first.
            const qint64 n = got.at(r, QStringLiteral("kitapsay")).toLongLong();
            // Equal counts may follow each other; the maximum start value lets the first row pass.
            EXPECT_LE(n, previous);
            previous = n;
        }
    }
}

} // namespace
