#pragma once
#include <QCoreApplication>
#include "histories/HistoryWindows.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"

namespace vk::test {

// A small library for the loan histories (today is Tuesday 10 March 2026, the work
// period the first half of 2026): two librarians, loans over two years, a deleted
// copy, a deleted title and a deleted member each sharing its number with a live
// record, loans still out, and a member whose loans are all still out.
class HistoryTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        liveSettings().donemBaslangic = QDate(2026, 1, 1);
        liveSettings().donemBitis = QDate(2026, 6, 30);
        liveSettings().chkSinif = 1;
        auto title = [this](const char* barkod, const char* adi, const char* yazari, const char* turu, int silindi) {
            return insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, turu, silindi) VALUES (?,?,?,?,?)"),
                          {QString::fromUtf8(barkod), QString::fromUtf8(adi), QString::fromUtf8(yazari), QString::fromUtf8(turu), silindi});
        };
        t1 = title("0000000000111", "Çalıkuşu", "Reşat Nuri", "Roman", 0);
        t2 = title("0000000000222", "Eski Kitap", "Eski Yazar", "Tarih", 1);  // deleted, its number reused by t3
        t3 = title("0000000000222", "Yeni Kitap", "Yazar Y", "Deneme", 0);
        t4 = title("0000000000333", "Sinekli Bakkal", "Halide Edib", "Roman", 0);
        t5 = title("0000000000444", "Silinmiş", "Kimse", "Roman", 1);        // deleted, number not reused
        auto copy = [this](qint64 kitapId, int silindi) {
            return insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, silindi) VALUES (?,?,?)"), {kitapId, 1, silindi});
        };
        const qint64 c1 = copy(t1, 0), c2 = copy(t1, 1), c3 = copy(t2, 1), c4 = copy(t3, 0), c5 = copy(t4, 0), c6 = copy(t5, 1);
        auto member = [this](const char* numara, const char* ad, const char* soyadi, const char* sinif, int silindi) {
            return insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, silindi) VALUES (?,?,?,?,?)"),
                          {QString::fromUtf8(numara), QString::fromUtf8(ad), QString::fromUtf8(soyadi), QString::fromUtf8(sinif), silindi});
        };
        m1 = member("100", "Ali", "Kaya", "9-A", 0);
        m2 = member("101", "Ayşe", "Şen", "10", 0);
        m3 = member("102", "Can", "Öz", "8", 1);     // deleted, its number reused by m4
        m4 = member("102", "Deniz", "Ak", "11", 0);
        m5 = member("103", "Eda", "Su", "9-A", 0);   // only loans still out
        m6 = member("104", "Fikret", "Gül", "7", 1); // deleted, number not reused
        auto loan = [this](qint64 copyId, qint64 memberId, const char* lent, bool back, const char* veren) {
            insert(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, geldi, alinma, veren) VALUES (?,?,?,?,?,?)"),
                   {copyId, memberId, QVariant(QString::fromLatin1(lent) + QStringLiteral(" 00:00:00")), back ? 1 : 0,
                    back ? QVariant(QStringLiteral("2026-03-10 00:00:00")) : QVariant(), QString::fromUtf8(veren)});
        };
        loan(c1, m1, "2026-01-05", true, kAyla);   // L1
        loan(c2, m2, "2026-02-02", true, kBora);   // L2 deleted copy
        loan(c1, m3, "2026-03-09", true, kAyla);   // L3 deleted member
        loan(c1, m2, "2026-03-10", false, kBora);  // L4 still out
        loan(c3, m4, "2026-01-20", true, kAyla);   // L5 deleted title
        loan(c4, m3, "2026-02-10", true, kBora);   // L6 deleted member
        loan(c4, m4, "2026-03-02", true, kAyla);   // L7
        loan(c5, m5, "2026-03-03", false, kAyla);  // L8 still out
        loan(c5, m1, "2025-12-31", true, kBora);   // L9 last year
        loan(c2, m1, "2025-12-31", true, kAyla);   // L10 last year, deleted copy
        loan(c4, m1, "2026-02-15", true, kAyla);   // L11
        loan(c3, m1, "2026-03-04", true, kBora);   // L12 deleted title
        loan(c4, m1, "2026-03-06", false, kBora);  // L13 still out
        loan(c6, m6, "2026-02-01", true, kAyla);   // L14 deleted title and member
        loan(c6, m1, "2026-02-20", false, kAyla);  // L15 deleted title, still out
        permissions[7] = true;
        permissions[8] = true;
        connectHistoryWindows();
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        Forms::reset();
        windowServices().reset();
        LibraryTest::TearDown();
    }

    static constexpr const char* kAyla = "Ayla Yıldız(ayla)";
    static constexpr const char* kBora = "Bora Tan(bora)";
    qint64 t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    qint64 m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0;
};

} // namespace vk::test
