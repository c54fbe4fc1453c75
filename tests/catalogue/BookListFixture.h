#pragma once
#include "support/LibraryTest.h"
#include "shared/WindowServices.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"

namespace vk::test {

// A small library with something for each of the nine lists (today is 10 March 2026):
//  titles   t1 "Ali Baba" (2 copies, one lent overdue, one back on the shelf)
//           t2 "Çalıkuşu" (not for loan; one copy due today; two worn copies both numbered 7)
//           t3 "İnce Memed" (photocopy, VIP; one copy overdue with a deleted member, one lost)
//           t4 "Kayıp Şehir" (deleted; a lost copy and an overdue loan)
//           t5 "Ali'nin Günlüğü" (a worn copy, a deleted worn copy, a copy lent to 5-Ç)
//  members  m1 Şule Işık 5-A, m2 İpek Çınar 5-Ç, m3 Ömer Ünal Hazırlık (deleted), m4 Can Öz Hazırlık
class BookListFixture : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        windowServices().reset();
        liveSettings().donemBaslangic = QDate(2026, 1, 1);
        liveSettings().donemBitis = QDate(2026, 3, 31);
        auto title = [&](const char* barkod, const char* adi, const char* yazari, const char* dolap, const char* turu,
                         const char* isbn, const char* aciklama, int sabit, int fotokopi, int vip, int silindi) {
            return insert(QStringLiteral("insert into kitap (barkod, adi, yazari, yayinevi, dolap, turu, basim, adet, isbn, "
                                         "aciklama, sabit, fotokopi, vip, silindi) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {QString::fromUtf8(barkod), QString::fromUtf8(adi), QString::fromUtf8(yazari),
                           QStringLiteral(" Yapı Kredi "), QString::fromUtf8(dolap), QString::fromUtf8(turu), 2001, 2,
                           QString::fromUtf8(isbn), aciklama ? QVariant(QString::fromUtf8(aciklama)) : QVariant(),
                           sabit, fotokopi, vip, silindi});
        };
        t1 = title("0000000000001", "Ali Baba", "Ahmet Ümit", "A1", "Roman", "978-1", "Kırk haramiler ve mağara", 0, 0, 0, 0);
        t2 = title("0000000000002", "Çalıkuşu", "Reşat Nuri", "B2", "Roman", "978-2", "Feride öğretmen olur", 1, 0, 0, 0);
        t3 = title("0000000000003", "İnce Memed", "Yaşar Kemal", "A1", "Roman", "978-3", nullptr, 0, 1, 1, 0);
        t4 = title("0000000000004", "Kayıp Şehir", "Ayla Kutlu", "C3", "Öykü", "978-4", nullptr, 0, 0, 0, 1);
        t5 = title("0000000000005", "Ali'nin Günlüğü", "Zeki Ab", "D4", "Anı", "978-5", "100% ab anı", 0, 0, 0, 0);

        auto copy = [&](qint64 book, const char* kodnum, int odunc, const char* gelecek, int kayip, int yipranmis, int silindi) {
            return insert(QStringLiteral("insert into kodlist (kitapId, kodnum, odunc, gelecek, kayip, yipranmis, silindi) "
                                         "values (?,?,?,?,?,?,?)"),
                          {book, QString::fromLatin1(kodnum), odunc, gelecek ? QVariant(QString::fromLatin1(gelecek)) : QVariant(),
                           kayip, yipranmis, silindi});
        };
        const qint64 c1 = copy(t1, "1", 1, "2026-03-05 00:00:00", 0, 0, 0);
        const qint64 c2 = copy(t1, "2", 0, nullptr, 0, 0, 0);
        const qint64 c3 = copy(t2, "1", 1, "2026-03-10 00:00:00", 0, 0, 0);
        const qint64 c4 = copy(t3, "1", 1, "2026-03-08 00:00:00", 0, 0, 0);
        copy(t3, "2", 0, nullptr, 1, 0, 0);
        copy(t4, "1", 0, nullptr, 1, 0, 0);
        copy(t5, "1", 0, nullptr, 0, 1, 0);
        copy(t5, "2", 0, nullptr, 0, 1, 1);
        const qint64 c9 = copy(t4, "2", 1, "2026-03-01 00:00:00", 0, 0, 0);
        copy(t2, "7", 0, nullptr, 0, 1, 0);
        copy(t2, "7", 0, nullptr, 0, 1, 0);
        const qint64 c12 = copy(t5, "3", 1, "2026-03-25 00:00:00", 0, 0, 0);

        auto member = [&](const char* numara, const char* ad, const char* soyadi, const char* sinif, int silindi) {
            return insert(QStringLiteral("insert into uye (numara, ad, soyadi, sinif, silindi) values (?,?,?,?,?)"),
                          {QString::fromLatin1(numara), QString::fromUtf8(ad), QString::fromUtf8(soyadi),
                           QString::fromUtf8(sinif), silindi});
        };
        m1 = member("101", "Şule", "Işık", "5-A", 0);
        m2 = member("102", "İpek", "Çınar", "5-Ç", 0);
        m3 = member("103", "Ömer", "Ünal", "Hazırlık", 1);
        m4 = member("104", "Can", "Öz", "Hazırlık", 0);

        auto loan = [&](qint64 copyId, qint64 memberId, const char* verilis, const char* gelecek, int geldi) {
            insert(QStringLiteral("insert into odunc (kodlistId, uyeId, verilis, gelecek, geldi) values (?,?,?,?,?)"),
                   {copyId, memberId, QString::fromLatin1(verilis), gelecek ? QVariant(QString::fromLatin1(gelecek)) : QVariant(), geldi});
        };
        loan(c1, m1, "2026-02-20 00:00:00", "2026-03-05 00:00:00", 0); // l1 overdue, open
        loan(c1, m2, "2026-01-10 00:00:00", nullptr, 1);               // l2 returned, copy lent again
        loan(c3, m2, "2026-02-25 00:00:00", "2026-03-10 00:00:00", 0); // l3 due today
        loan(c4, m3, "2026-02-01 00:00:00", "2026-03-08 00:00:00", 0); // l4 overdue, deleted member
        loan(c9, m1, "2026-02-10 00:00:00", "2026-03-01 00:00:00", 0); // l5 overdue, deleted title
        loan(c2, m1, "2026-02-15 00:00:00", nullptr, 1);               // l6 returned, copy on the shelf
        loan(c12, m2, "2026-03-01 00:00:00", "2026-03-25 00:00:00", 0); // l7 open
    }
    void TearDown() override
    {
        windowServices().reset();
        LibraryTest::TearDown();
    }

    // Recording handlers for the book entry (the title's id and frmTip of each edit
    // request) and the loan history (barcode@frmName of each request).
    static void recordBookEntryAndHistory(QList<qint64>* ids, QStringList* tips, QStringList* histories)
    {
        windowServices().setHandler(QStringLiteral("frmKitapKayit"), [=](const WindowRequest& r) {
            if (!r.value(QStringLiteral("kayitDuzenle")).toBool()) return;
            *ids << r.value(QStringLiteral("kno")).toLongLong();
            if (tips) *tips << r.value(QStringLiteral("frmTip")).toString();
        });
        // A history is asked for by the title's id: "id@opener".
        windowServices().setHandler(QStringLiteral("frmKunye"), [=](const WindowRequest& r) {
            if (!r.value(QStringLiteral("kitapId")).isValid()) return;
            *histories << QString::number(r.value(QStringLiteral("kitapId")).toLongLong()) + QLatin1Char('@') +
                              r.value(QStringLiteral("frmName")).toString();
        });
    }

    qint64 t1 = 0, t2 = 0, t3 = 0, t4 = 0, t5 = 0;
    qint64 m1 = 0, m2 = 0, m3 = 0, m4 = 0;
};

} // namespace vk::test
