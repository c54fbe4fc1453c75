/*
 * Builds member list reports from one made-up member row and checks which texts land on the first
 * page. Each test names a report kind and title, has the request filled with the same row and
 * parameter, and gets back a recording canvas holding the drawn texts and their rectangles. No
 * database data is set up here, so the layout alone decides what appears.
 */
#include "preview/ReportKinds.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

class MemberListReportsTest : public test::LibraryTest {
protected:
    // The texts of the first page of the request's report, and where each stands.
    static RecordingCanvas page(const ReportRequest& r)
    {
        RecordingCanvas canvas;
        auto report = buildReport(r);
        // EXPECT is used because a fatal ASSERT can't return from a function that yields a value;
        // a null report gives back an empty canvas instead.
        EXPECT_TRUE(report);
        if (!report) return canvas;
        EXPECT_EQ(report->layout().orientation, Orientation::Landscape);
        EXPECT_TRUE(report->paginate(Report::a4(Orientation::Landscape)));
        report->drawPage(0, canvas);
        return canvas;
    }
    static ReportRequest request(const char* kind, const char* title)
    {
        ReportRequest r;
        r.kind = QString::fromUtf8(kind);
        r.title = QString::fromUtf8(title);
        r.fields = QStringList{"id", "numara", "ad", "soyadi", "cinsiyet", "sinif", "bitisTar", "vipUye", "aktifUye", "blokeUye",
                               "borcu", "isaretli", "kitapsay", "toplamsayfa"};
        // Values match the field names by position, fourteen of each, so "2,50 TL" is borcu and
        // "820" is toplamsayfa.
        r.rows = {{"7", "101", "Şule", "Işık", "Bayan", "5-Ç", "01.12.2026", "Hayır", "Açık", "Evet", "2,50 TL", "0", "4", "820"}};
        r.params.insert(QStringLiteral("Frame4"), QStringLiteral("01.01.2026-31.03.2026 Tarihleri Arasında En Çok Kitap okuyanlar Listesi"));
        return r;
    }
};

TEST_F(MemberListReportsTest, MemberListsPrintTheEndDateOrTheDebtInTheLastColumn)
{
    const RecordingCanvas plain = page(request("Üye", "Üye Listesi(Tüm Üyeler)"));
    const QStringList t = plain.texts();
    for (const char* s : {"Üye Listesi(Tüm Üyeler)", "Numarası", "Adı", "Soyadı", "Cinsiyet", "Sınıfı", "VIP Üye", "Aktif Üye",
                          "Bloke", "Üyelik Bitiş", "101", "Şule", "Işık", "Bayan", "5-Ç", "01.12.2026", "Hayır", "Açık", "Evet",
                          "Sayfa No:", "1 / 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The row does carry this debt, so its absence shows that the kind leaves it out.
    EXPECT_FALSE(t.contains(QStringLiteral("2,50 TL")));
    ASSERT_TRUE(plain.find(QStringLiteral("01.12.2026")));
    // The left edge is 500 + 13185 = 13685, the same place the debt takes in the list below.
    EXPECT_EQ(plain.find(QStringLiteral("01.12.2026"))->rect.left(), 500 + 13185);

    const RecordingCanvas debts = page(request("Borçlu Üye", "Borcu Olan Üyeler Listesi(Tüm Üyeler)"));
    ASSERT_TRUE(debts.find(QStringLiteral("Borcu")));
    ASSERT_TRUE(debts.find(QStringLiteral("2,50 TL")));
    EXPECT_EQ(debts.find(QStringLiteral("2,50 TL"))->rect.left(), 500 + 13185);
    EXPECT_FALSE(debts.find(QString::fromUtf8("Üyelik Bitiş")));
}

TEST_F(MemberListReportsTest, TopReadersPrintTheirCountsAndTheRangeSentence)
{
    const QStringList t = page(request("Okuyanlar", "En Fazla Kitap Okuyanlar Listesi(Bayan Üyeler)")).texts();
    for (const char* s : {"En Fazla Kitap Okuyanlar Listesi(Bayan Üyeler)", "Üyenin", "Okuduğu Toplam", "Cinsiyeti", "Kitap",
                          "Sayfa Sayısı", "4", "820", "01.12.2026",
                          "01.01.2026-31.03.2026 Tarihleri Arasında En Çok Kitap okuyanlar Listesi"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
}

} // namespace
