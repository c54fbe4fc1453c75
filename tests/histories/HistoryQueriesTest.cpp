#include <gtest/gtest.h>
#include "histories/HistoryQueries.h"
#include "histories/HistoryFixture.h"

namespace vk::test {
namespace {

using history::findBook;
using history::findMember;

// A number is one record: compared whole (no pattern), the live record before a deleted
// one that shares it, a deleted one found when it is the only one.
TEST_F(HistoryTest, NumbersFindOneRecordByEquality)
{
    struct Case {
        bool book;
        const char* number;
        HistoryRecord::Outcome outcome;
        qint64 id;
        bool deleted;
        const char* name;
    };
    const Case cases[] = {
        {true, "0000000000111", HistoryRecord::Found, t1, false, "Çalıkuşu"},
        {true, "0000000000222", HistoryRecord::Found, t3, false, "Yeni Kitap"},
        {true, "0000000000444", HistoryRecord::Found, t5, true, "Silinmiş"},
        {true, "0000000000_11", HistoryRecord::NotFound, 0, false, ""},
        {true, "%111", HistoryRecord::NotFound, 0, false, ""},
        {true, "111", HistoryRecord::NotFound, 0, false, ""},
        {false, "100", HistoryRecord::Found, m1, false, "Ali Kaya"},
        {false, "102", HistoryRecord::Found, m4, false, "Deniz Ak"},
        {false, "104", HistoryRecord::Found, m6, true, "Fikret Gül"},
        {false, "10_", HistoryRecord::NotFound, 0, false, ""},
        {false, "10%", HistoryRecord::NotFound, 0, false, ""},
        {false, "00100", HistoryRecord::NotFound, 0, false, ""},
    };
    for (const Case& c : cases) {
        const QString number = QString::fromUtf8(c.number);
        const HistoryRecord r = c.book ? findBook(*appDb(), number) : findMember(*appDb(), number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.outcome != HistoryRecord::Found) continue;
        EXPECT_EQ(r.id, c.id);
        EXPECT_EQ(r.deleted, c.deleted);
        EXPECT_EQ(r.name, QString::fromUtf8(c.name));
        EXPECT_EQ(r.number, number);
    }
    // Two live records on one number cannot be told apart.
    sql(QStringLiteral("UPDATE uye SET silindi=0 WHERE id=?"), {m3});
    EXPECT_EQ(findMember(*appDb(), QStringLiteral("102")).outcome, HistoryRecord::Ambiguous);
    // A deleted title among several deleted ones: the latest.
    sql(QStringLiteral("UPDATE kitap SET barkod='0000000000444' WHERE id=?"), {t2});
    EXPECT_EQ(findBook(*appDb(), QStringLiteral("0000000000444")).id, t5);
}

} // namespace
} // namespace vk::test
