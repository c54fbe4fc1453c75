/*
 * Fills a small library and gives tests a second way to count it, apart from the queries under
 * test. SetUp() inserts titles, copies, members and loans in that order, since later rows name
 * earlier ones by row id, counted from 1. A test then groups what loanRows() returns in maps of
 * its own, and leaders() turns such a map into the text of a most-read row.
 */
#pragma once
#include <QMap>
#include "platform/TurkishText.h"
#include "shared/Db.h"
#include "statistics/StatisticsQueries.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A small library with deleted titles and members, a title without type, two titles of
// one name, loans around the month's edges, loans still out, and ties for most read.
class StatisticsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        struct Book { const char *barkod, *adi, *yazari, *yayinevi, *turu, *dolap; int adet, silindi; };
        // The entries with silindi 0 hold 3+2+1+1+1 = 8 copies in five titles; the deleted "Eski"
        // would add 5 more.
        const Book books[] = {
            {"111", "Çalıkuşu", "Reşat Nuri", "İnkılap", "Roman", "A1", 3, 0},
            {"222", "Sinekli Bakkal", "Halide Edib", "Can", "Roman", "A1", 2, 0},
            {"333", "Kuyucaklı Yusuf", "Sabahattin Ali", "YKY", "Öykü", "3", 1, 0},
            {"444", "Çalıkuşu", "Reşat Nuri", "İnkılap", "Roman", "B2", 1, 0},
            {"555", "Eski", "Yok Yazar", nullptr, nullptr, nullptr, 5, 1},
            {"666", "Tipsiz", nullptr, nullptr, nullptr, "A1", 1, 0},
        };
        // A null pointer becomes an invalid QVariant, which keeps a missing value apart from an
        // empty text.
        auto v = [](const char* t) { return t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        for (const Book& b : books)
            sql(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, yayinevi, turu, dolap, adet, silindi) VALUES (?,?,?,?,?,?,?,?)"),
                {v(b.barkod), v(b.adi), v(b.yazari), v(b.yayinevi), v(b.turu), v(b.dolap), b.adet, b.silindi});
        // The position in this list is the copy's id: copies 1 and 2 belong to title 1, and copies
        // 3 to 7 to titles 2 to 6. The loans below rely on it, so a new copy goes at the end.
        for (int title : {1, 1, 2, 3, 4, 5, 6})
            sql(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, ?)"), {title, title * 10});
        struct Member { const char *numara, *ad, *soyadi, *sinif; int bayan, vip, aktif, bloke, suresiz, silindi; };
        const Member members[] = {
            {"100", "Ali", "Kaya", "9-A", 0, 1, 1, 0, 0, 0},
            {"101", "Ayşe", "Şen", "9-A", 1, 0, 1, 0, 1, 0},
            {"102", "Can", "Öz", "10", 0, 0, 0, 1, 0, 0},
            {"103", "Deniz", "Ak", nullptr, 1, 0, 1, 0, 0, 0},
            {"104", "Eda", "Su", "10", 1, 1, 0, 0, 0, 1},
        };
        for (const Member& m : members)
            sql(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, bayan, vip, aktif, bloke, suresiz, silindi)"
                               " VALUES (?,?,?,?,?,?,?,?,?,?)"),
                {v(m.numara), v(m.ad), v(m.soyadi), v(m.sinif), m.bayan, m.vip, m.aktif, m.bloke, m.suresiz, m.silindi});
        struct Loan { int copy, member; const char *lent, *back; };
        // January 2026 holds five loans by either date, but not the same five: the first four and
        // the sixth came back in it, the second to the sixth were lent in it.
        const Loan loans[] = {
            {1, 1, "2025-12-20", "2026-01-05"}, // lent in December, back in January
            {3, 1, "2026-01-02", "2026-01-10"},
            {4, 2, "2026-01-03", "2026-01-12"},
            {5, 2, "2026-01-04", "2026-01-31"}, // the period's last day
            {7, 3, "2026-01-05", "2026-02-01"}, // a day after it
            {6, 5, "2026-01-06", "2026-01-15"}, // deleted title and member
            {2, 3, "2026-03-01", nullptr},      // still out
            {4, 4, "2026-03-02", nullptr},
            {1, 4, "2026-03-03", "2026-03-10"},
        };
        for (const Loan& l : loans)
            sql(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma) VALUES (?,?,?,?,?)"),
                {l.copy, l.member, QString(QString::fromLatin1(l.lent) + QStringLiteral(" 00:00:00")), l.back ? 1 : 0,
                 l.back ? QVariant(QString(QString::fromLatin1(l.back) + QStringLiteral(" 00:00:00"))) : QVariant()});
    }

    // Every loan with what the statistics group it by, read plainly row by row.
    struct LoanRow {
        // An open loan has an invalid back date.
        QDate lent, back;
        bool returned;
        // The member text is never empty, as its separators are added even when no member was
        // found; hasMember tells the two apart.
        QString barkod, adi, turu, yazari, yayinevi, sinif, member;
        // Taken from the loan itself, so it is filled even where the member's row is gone.
        qint64 memberId;
        bool hasTitle, hasMember;
    };
    std::vector<LoanRow> loanRows()
    {
        std::vector<LoanRow> out;
        // The left joins keep a loan whose copy, title or member has no row, and deleted ones are
        // not filtered out. The columns are read below by position, so a change to this list must
        // be carried over there.
        ResultSet rs = appDb()->query(QStringLiteral(
            "SELECT o.verilis, o.alinma, o.geldi, k.barkod, k.adi, k.turu, k.yazari, k.yayinevi, u.sinif,"
            " u.numara, u.ad, u.soyadi, o.uyeId, k.id, u.id FROM odunc o LEFT JOIN kodlist c ON c.id = o.kodlistId"
            " LEFT JOIN kitap k ON k.id = c.kitapId LEFT JOIN uye u ON u.id = o.uyeId"));
        for (int r = 0; r < rs.count(); ++r) {
            auto t = [&](int c) { return rs.at(r, c).toString(); };
            auto null = [&](int c) { return rs.at(r, c).isNull() ? QString() : t(c); };
            // The first ten characters of "2026-01-05 00:00:00" are the ISO date.
            out.push_back({QDate::fromString(t(0).left(10), Qt::ISODate), QDate::fromString(t(1).left(10), Qt::ISODate),
                           rs.at(r, 2).toBool(), null(3), null(4), null(5), null(6), null(7), null(8),
                           t(9) + QLatin1Char('-') + t(10) + QLatin1Char(' ') + t(11), rs.at(r, 12).toLongLong(),
                           !rs.at(r, 13).isNull(), !rs.at(r, 14).isNull()});
        }
        return out;
    }

    // The leading names and their count among groups counted in the test itself.
    static QString leaders(const QMap<QString, qint64>& groups, const QString& suffix)
    {
        qint64 best = 0;
        for (qint64 n : groups) best = qMax(best, n);
        QStringList names;
        // Every group that reaches the highest count is kept, so ties name all their leaders; with
        // no groups best stays 0 and no name is taken.
        for (auto it = groups.begin(); it != groups.end(); ++it)
            if (best > 0 && it.value() == best) names << it.key();
        // QMap orders its keys by character code, which puts "Ç" after "Z"; the expected text
        // needs the Turkish order.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return trCompare(a, b) < 0; });
        // The class under test words the text itself, so a comparison with this checks the
        // leaders, their order and their count, not the wording.
        return StatisticsQueries::mostReadValue(names, best, suffix);
    }
};

} // namespace vk::test
