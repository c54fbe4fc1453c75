/*
 * Checks what library reports print, from requests filled in by hand. Most checks go through
 * renderPdf, which builds, paginates and saves a report, then reads its pages back as text. Where
 * blanks, alignment or ruled lines matter, a test calls buildReport and paginate itself and draws
 * page 0 on a RecordingCanvas. The card tests also depend on liveSettings and on a database row,
 * both set before the report is built. Expected texts carry 10.03.2026 and 10:00:00, which the
 * requests do not supply, so the tests need the clock to read that moment.
 */
#include "PreviewFixture.h"
#include "shared/LiveSettings.h"

namespace vk::test {
namespace {

// Adds nothing to the fixture: it gives these tests their own suite name and, through TEST_F's
// derived classes, access to the protected renderPdf and words.
class LayoutsTest : public PreviewTest {};

// Rows are matched to these names by position, so a row's third cell is its dolap and its sixth
// its numara. Reordering the names means reordering the cells of the rows that use them.
const QStringList kTodayBookFields{"adi", "yazari", "dolap", "gelecek", "kodnum", "numara", "isim"};

TEST_F(LayoutsTest, TodayListsPrintTitleHeadingsRowsAndCount)
{
    // Nothing in the request states a total; the expected "Toplam 2 adet" has to come from the two
    // rows given here.
    ReportRequest lent = request("Odunc Kitaplar", kTodayBookFields,
                                 {{"Çalıkuşu", "Reşat Nuri", "A-3", "24.03.2026", "2", "1501", "Ayşe Yıldız"},
                                  {"Sefiller", "Victor Hugo", "B-1", "24.03.2026", "1", "1502", "Can Öztürk"}});
    const QStringList pages = renderPdf(lent);
    // renderPdf returns an empty list when no report is built, so this must stop the test before
    // pages[0] is read.
    ASSERT_EQ(pages.size(), 1);
    const QString t = words(pages[0]);
    // The literals are UTF-8 bytes: fromUtf8 decodes them for the search, while the plain char
    // pointer can still be streamed into the failure message.
    for (const char* s : {"Ödünç Kitap Listesi", "Tarih", "10.03.2026", "Kitap Adı", "Yazarı", "Bulunduğu Dolap",
                          "Geleceği Tarih", "Sıra No", "Üye Numarası", "Üye Adı Soyadı", "Çalıkuşu", "Reşat Nuri",
                          "Ayşe Yıldız", "Sefiller", "Victor Hugo", "Can Öztürk", "1502", "Toplam 2 adet kayıt listelendi",
                          "Sayfa No:", "1 / 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    // An empty list must still print its title and a count of zero. value(0) gives an empty string
    // if no page came back, so the checks below fail instead of indexing out of range.
    const QString returned = words(renderPdf(request("Kitap Teslim", kTodayBookFields, {}), "t.pdf").value(0));
    EXPECT_TRUE(returned.contains("Teslim Alınan Kitap Listesi"));
    EXPECT_TRUE(returned.contains("Toplam 0 adet kayıt listelendi"));

    // This kind has its own field order, with the member before the book, so the cells are laid
    // out differently from kTodayBookFields.
    const QString borrowers = words(renderPdf(request("Kitap Alanlar", {"numara", "isim", "sinif", "adi", "yazari", "dolap", "kodnum"},
                                                      {{"1501", "Ayşe Yıldız", "9-A", "Çalıkuşu", "Reşat Nuri", "A-3", "2"}}),
                                              "u.pdf").value(0));
    for (const char* s : {"Üye Listesi", "Sınıfı", "9-A", "Ayşe Yıldız", "Çalıkuşu", "Kitap alan Üye Listesi"})
        EXPECT_TRUE(borrowers.contains(QString::fromUtf8(s))) << s;
    // The member list closes with its own sentence, so the record count of the other two lists
    // must be absent.
    EXPECT_FALSE(borrowers.contains("adet kayıt"));
}

TEST_F(LayoutsTest, CashListPrintsAmountsRightAlignedInMoneyFormat)
{
    // Amounts arrive as text with a decimal comma and are reformatted for print: "1234,5" becomes
    // "1.234,50 TL" with a thousands dot and two decimals, and "-20" becomes "-20,00 TL".
    const ReportRequest cash = request("Kasa", {"miktar", "girdi", "tahsileden", "tarih", "bilgi"},
                                       {{"1234,5", "Giriş", "Ali(ali)", "09.03.2026", "Gecikme cezası"},
                                        {"-20", "Çıkış", "Ali(ali)", "08.03.2026", "İade"}});
    const QString t = words(renderPdf(cash).value(0));
    for (const char* s : {"Kasa Listesi", "Miktar", "Bilgi", "Kullanıcı", "Tarih", "Açıklama", "1.234,50 TL", "-20,00 TL",
                          "Gecikme cezası", "Sayfa No:", "1 / 1", "10.03.2026 - 10:00:00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    // Text read back from a PDF tells nothing of alignment or position, so the same request is
    // built again and drawn on a recording canvas. Pagination comes first, as drawPage needs pages
    // to draw.
    auto report = buildReport(cash);
    ASSERT_TRUE(report->paginate(Report::a4(Orientation::Portrait)));
    RecordingCanvas c;
    report->drawPage(0, c);
    const auto* amount = c.find("1.234,50 TL");
    // find gives a pointer that may be null, so the test stops here before the lines below
    // dereference it.
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->align, Align::Right);
    EXPECT_EQ(amount->rect.left(), 1000 + 255);
}

TEST_F(LayoutsTest, BookOptionSentenceNamesTheTickedOptions)
{
    struct Case { bool a, b, c; const char* sentence; };
    // All eight combinations of the three flags are listed. a alone names the books not for loan,
    // b those not for photocopying, c those for VIP members; pairs and the full set have wordings
    // of their own, not a plain joining of the single ones. No flag gives an empty sentence.
    const Case cases[] = {
        {true, false, false, "Sadece Ödünç verilemez kitaplar göteriliyor"},
        {false, true, false, "Sadece Fotokopi için verilemez kitaplar göteriliyor"},
        {false, false, true, "Sadece VIP üyeleri alabileceği kitaplar göteriliyor"},
        {false, true, true, "Sadece VIP üyeleri alabileceği kitaplar ve Fotokopi için verilemez kitaplar göteriliyor"},
        {true, false, true, "Sadece VIP üyeleri alabileceği kitaplar ve Ödünç verilemez kitaplar göteriliyor"},
        {true, true, false, "Sadece Fotokopi ve Ödünç verilemez kitaplar göteriliyor"},
        {true, true, true, "Fotokopi ve Ödünç verilemez kitaplar ile VIP üyelerin alabileceği kitaplar göteriliyor"},
        {false, false, false, ""}};
    for (const Case& c : cases) EXPECT_EQ(bookOptionSentence(c.a, c.b, c.c), QString::fromUtf8(c.sentence));
}

// Makes a book list of generated rows; kind goes into the listKind parameter, while the request's
// own kind stays "Kitap Listesi". Being a free function, it can call request only because the
// fixture declares that one public and static.
ReportRequest bookList(int kind, int rows, const QString& title)
{
    ReportRequest r = PreviewTest::request("Kitap Listesi", {"barkod", "adi", "yazari", "yayinevi", "dolap", "turu", "basim", "adet", "okunma", "kodnum", "isbn"}, {}, title);
    // Row i is predictable: row 4 gets barcode 000000001004, name "Kitap 4", ISBN 978-4 and 4 % 3
    // + 1 = 2 copies. The copy counts run 1, 2, 3 and repeat, so a total of copies differs from a
    // count of rows.
    for (int i = 0; i < rows; ++i)
        r.rows << QStringList{QStringLiteral("00000000%1").arg(1000 + i), QStringLiteral("Kitap %1").arg(i), "Yazar", "Yayınevi",
                              "D1", "Roman", "1", QString::number(i % 3 + 1), "7", "4", QStringLiteral("978-%1").arg(i)};
    r.params["listKind"] = kind;
    return r;
}

TEST_F(LayoutsTest, AllBooksListPrintsEveryRowCountTotalSentenceAndPageNumbers)
{
    ReportRequest r = bookList(0, 50, "Kitap Listesi");
    r.params["chkOdunc"] = true;
    const QStringList pages = renderPdf(r);
    // Fifty rows are enough to run over to a second page, which the checks on repeated headings
    // and on the last page's totals rely on.
    ASSERT_EQ(pages.size(), 2);
    const QString all = words(pages.join(' '));
    // The blank after the number keeps "Kitap 1 " from being found inside "Kitap 10"; it is there
    // because further columns follow the name.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(all.contains(QStringLiteral("Kitap %1 ").arg(i))) << i;
    int copies = 0;
    // Repeats bookList's formula: 16 full rounds of 1 + 2 + 3 make 96, and rows 48 and 49 add 1
    // and 2, so 99 copies are expected against 50 records.
    for (int i = 0; i < 50; ++i) copies += i % 3 + 1;
    // Headings, the option sentence and the page number must stand on both pages, not just the
    // first.
    for (int p = 0; p < 2; ++p) {
        const QString t = words(pages[p]);
        for (const char* s : {"Barkod", "Kitap Adı", "Kitap Türü", "Yazarı", "Yayınevi", "Bulunduğu Dolap", "Adet",
                              "Sadece Ödünç verilemez kitaplar göteriliyor"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << " page " << p;
        EXPECT_TRUE(t.contains(QStringLiteral("%1 / 2").arg(p + 1)));
    }
    EXPECT_TRUE(words(pages[0]).contains("Tarih:10.03.2026"));
    // The record count and the copy total are looked for on the last page, where the rows end.
    EXPECT_TRUE(words(pages[1]).contains("Toplam 50 adet kayıt listelendi-10.03.2026 10:00:00"));
    EXPECT_TRUE(words(pages[1]).contains(QStringLiteral("Toplam Kitap Sayısı: %1").arg(copies)));
}

TEST_F(LayoutsTest, OtherBookListKindsKeepTheirOwnColumnsAndNoTotal)
{
    ReportRequest mostRead = bookList(3, 2, "En Fazla Okunan Kitaplar Listesi");
    mostRead.params["chkOdunc"] = true; // only the all-books list names its options
    const QString t3 = words(renderPdf(mostRead).value(0));
    EXPECT_TRUE(t3.contains("En Fazla Okunan Kitaplar Listesi"));
    EXPECT_TRUE(t3.contains("Okunma"));
    EXPECT_FALSE(t3.contains("Toplam Kitap Sayısı"));
    EXPECT_FALSE(t3.contains("göteriliyor"));

    // Each further render gets a file name of its own, so it does not write over an earlier PDF in
    // the same folder.
    const QString t5 = words(renderPdf(bookList(5, 1, "Kayıp Kitaplar Listesi"), "k5.pdf").value(0));
    EXPECT_TRUE(t5.contains("Sıra No"));

    // The ISBN list prints under its own title whatever list the window showed before.
    const QString t8 = words(renderPdf(bookList(8, 2, "Kayıp Kitaplar Listesi"), "k8.pdf").value(0));
    EXPECT_TRUE(t8.contains("ISBN Listesi"));
    EXPECT_FALSE(t8.contains("Kayıp"));
    // 978-1 is the ISBN of the second generated row, so this shows that data rows are printed as
    // well as the title.
    EXPECT_TRUE(t8.contains("978-1"));
    EXPECT_FALSE(t8.contains("Barkod"));
}

TEST_F(LayoutsTest, LoanListPrintsItsEightColumns)
{
    // Nine fields go in and eight are printed. The lend and due dates differ, so the missing one
    // can be told from the printed one.
    const ReportRequest r = request("Kitap Listesi2", {"barkod", "adi", "yazari", "verilis", "gelecek", "kodnum", "sinif", "numara", "isim"},
                                    {{"0000000001234", "Nutuk", "Atatürk", "01.03.2026", "08.03.2026", "3", "9-B", "77", "Zeynep Kaya"}},
                                    "Gecikme Listesi");
    const QString t = words(renderPdf(r).value(0));
    for (const char* s : {"Gecikme Listesi", "Tarih: 10.03.2026", "Barkod", "Sıra No", "Kitap Adı", "Yazarı", "Geleceği Tarih",
                          "Sınıfı", "Üye No", "Üye Adı", "0000000001234", "Nutuk", "08.03.2026", "9-B", "Zeynep Kaya",
                          "Toplam 1 adet kayıt listelendi", "Sayfa No: 1/1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains("01.03.2026")); // the lend date has no column here
}

// Makes a request whose data sits in groups, with the plain rows left empty. counts goes in beside
// them by position, the first number belonging to the first group, so both lists must keep the
// same order. The title is fixed here; a caller wanting another sets it afterwards.
ReportRequest grouped(const QString& kind, const QStringList& fields, const QList<ReportGroup>& groups, const QVariantList& counts)
{
    ReportRequest r = PreviewTest::request(kind, fields, {}, "Gecikme Listesi");
    r.groups = groups;
    r.params["Saysinif"] = counts;
    return r;
}

TEST_F(LayoutsTest, GroupedBookListBeginsEveryClassOnItsOwnPage)
{
    const QStringList fields{"barkod", "adi", "yazari", "verilis", "gelecek", "kodnum", "sinif", "numara", "isim"};
    const ReportRequest r = grouped("Grup Üye Kitap Listesi", fields,
                                    {{"9-A", {{"0000000000011", "Nutuk", "Atatürk", "01.03.2026", "08.03.2026", "3", "9-A", "77", "Zeynep Kaya"},
                                              {"0000000000012", "Sefiller", "Hugo", "02.03.2026", "09.03.2026", "1", "9-A", "78", "Ali Er"}}},
                                     {"10-C", {{"0000000000013", "Kürk Mantolu Madonna", "Sabahattin Ali", "03.03.2026", "05.03.2026", "2", "10-C", "90", "Efe Su"}}}},
                                    {2, 1});
    const QStringList pages = renderPdf(r);
    // Three short rows would fit on one page, so two pages show that the break comes from the
    // change of class.
    ASSERT_EQ(pages.size(), 2);
    const QString p1 = words(pages[0]), p2 = words(pages[1]);
    for (const QString& t : {p1, p2}) {
        for (const char* s : {"Gecikme Listesi", "Tarih: 10.03.2026", "Barkod", "Sıra no", "Veriliş Tarih", "Geleceği Tarih", "Üye Adı",
                              "Toplam Sınıf Mevcudu :"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    }
    EXPECT_TRUE(p1.contains("Zeynep Kaya") && p1.contains("Ali Er") && !p1.contains("Efe Su"));
    EXPECT_TRUE(p1.contains("Toplam Sınıf Mevcudu : 2"));
    EXPECT_TRUE(p1.contains("Sayfa No: 1/2"));
    EXPECT_TRUE(p2.contains("Kürk Mantolu Madonna") && p2.contains("Toplam Sınıf Mevcudu : 1") && p2.contains("Sayfa No: 2/2"));
}

TEST_F(LayoutsTest, GroupedMemberListsPrintEveryClassWithItsHeadcount)
{
    const QStringList fields{"numara", "ad", "soyadi", "cinsiyet", "sinif", "bitisTar", "vipUye", "aktifUye", "blokeUye", "borcu"};
    // The headcounts differ from the rows on purpose: 9-A has one row but prints 31, so the figure
    // must come from counts. 9-B has no rows and still gets its page, with 28.
    ReportRequest r = grouped("Grup Üye Listesi", fields,
                              {{"9-A", {{"15", "Ayşe", "Yıldız", "Bayan", "9-A", "30.06.2026", "Hayır", "Açık", "Hayır", "0"}}},
                               {"9-B", {}}},
                              {31, 28});
    r.title = "Üye Listesi(Bayan Üyeler)";
    const QStringList pages = renderPdf(r);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        const QString t = words(page);
        for (const char* s : {"Üye Listesi(Bayan Üyeler)", "Sınıf:", "Tarih", "10.03.2026", "Numarası", "Adı", "Soyadı", "Cinsiyeti",
                              "VIP Üye", "Aktif Üye", "Bloke", "Üyelik Bitiş", "Mevcudu:"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
    }
    EXPECT_TRUE(words(pages[0]).contains("9-A") && words(pages[0]).contains("Yıldız") && words(pages[0]).contains("31"));
    EXPECT_TRUE(words(pages[1]).contains("9-B") && words(pages[1]).contains("28") && words(pages[1]).contains("Sayfa No: 2 / 2"));

    // The footer word follows the class/group setting, blanks as they are joined.
    struct Case { const char* word; const char* footer; };
    // The word is joined as it stands: "Sınıf " brings its own blank and gives two before
    // "Mevcudu:", "Grup" gives one. words() would collapse that difference, so this is checked on
    // a canvas.
    for (const Case& c : {Case{"Sınıf ", "Toplam Sınıf  Mevcudu:"}, Case{"Grup", "Toplam Grup Mevcudu:"}}) {
        r.params["groupLabel"] = QString::fromUtf8(c.word);
        auto report = buildReport(r);
        ASSERT_TRUE(report->paginate(Report::a4(Orientation::Landscape)));
        // A new canvas for each word, so a footer drawn in the earlier round cannot satisfy the
        // search.
        RecordingCanvas canvas;
        report->drawPage(0, canvas);
        EXPECT_TRUE(canvas.find(QString::fromUtf8(c.footer))) << c.footer;
    }

    ReportRequest debtors = grouped("Grup Borçlu Üye Listesi", fields,
                                    {{"9-A", {{"15", "Ayşe", "Yıldız", "Bayan", "9-A", "30.06.2026", "Hayır", "Açık", "Hayır", "12,5"}}}}, {31});
    const QString d = words(renderPdf(debtors, "d.pdf").value(0));
    EXPECT_TRUE(d.contains("Üye Borcu") && d.contains("12,5"));
    EXPECT_FALSE(d.contains("Cinsiyeti"));
}

TEST_F(LayoutsTest, MemberCardTakesTheMemberOrTheTypedBoxes)
{
    // Must be set before rendering, as the card prints this pledge text from the live settings.
    liveSettings().txtEk1 = "Kütüphaneden aldığım kitapları zamanında iade edeceğimi taahhüt ederim.";
    const qint64 id = insert("insert into uye(numara, ad, soyadi, sinif, telefon, adres, silindi) values('42','Ayşe','Yıldız','9-A','5551234','Çiçek Sok. 3',1)");
    ReportRequest stored;
    // A card request has no fields or rows; the id alone leads to the member's data in the
    // database.
    stored.kind = "Ek1";
    stored.params["uyeId"] = id;
    const QStringList pages = renderPdf(stored);
    ASSERT_EQ(pages.size(), 1);
    const QString t = words(pages[0]);
    for (const char* s : {"Ek-1", "KÜTÜPHANE ÜYE KARTI", "MİLLİ EĞİTİM BAKANLIĞI", "Soyadı :Yıldız", "Adı :Ayşe", "Sınıfı :9-A",
                          "Numarası :42", "Telefon :5551234", "Adres :Çiçek Sok. 3", "taahhüt ederim", "Tarih:10.03.2026",
                          "İmza:...............................", "10.03.2026 - 10:00:00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    ReportRequest typed;
    typed.kind = "Ek1";
    // uyeId still points to Ayşe Yıldız, yet the typed values must win: Kaya is printed and Yıldız
    // is not. The number is kept as text, so its leading zeros survive.
    typed.params = {{"txtSoyadi", "Kaya"}, {"txtAdi", "Efe"}, {"cmbSinif", "10-C"}, {"txtNumara", "0000000000437"},
                    {"txtTelefon", ""}, {"txtAdres", ""}, {"uyeId", id}};
    const QString t2 = words(renderPdf(typed, "typed.pdf").value(0));
    EXPECT_TRUE(t2.contains("Soyadı :Kaya") && t2.contains("Numarası :0000000000437"));
    EXPECT_FALSE(t2.contains("Yıldız"));

    ReportRequest missing;
    missing.kind = "Ek1_2";
    // An id beyond the row just inserted finds no member; the card must still come out as one page
    // with its labels. This kind reads "id", where Ek1 reads "uyeId".
    missing.params["id"] = id + 100;
    auto report = buildReport(missing);
    ASSERT_TRUE(report->paginate(Report::a4(Orientation::Portrait)));
    RecordingCanvas c;
    report->drawPage(0, c);
    EXPECT_TRUE(c.find(":"));
    EXPECT_EQ(report->pageCount(), 1);
}

TEST_F(LayoutsTest, BookCardPrintsTheInstitutionAndTheBook)
{
    liveSettings().txtAyar[0] = "Atatürk Lisesi";
    const qint64 id = insert("insert into kitap(barkod, adi, yazari, demirbas, silindi) values('0000000001234','Nutuk','Atatürk','D-77',1)");
    ReportRequest listed;
    // Ek5_2 looks the book up by id, while Ek5 below prints the values typed into the boxes.
    listed.kind = "Ek5_2";
    listed.params["id"] = id;
    const QStringList pages = renderPdf(listed);
    ASSERT_EQ(pages.size(), 1);
    const QString t = words(pages[0]);
    for (const char* s : {"Ek-5", "KİTAP KONTROL FİŞİ", "Atatürk Lisesi", "Kütüphanesi", "Kitap Adı:Nutuk", "Kitap No:0000000001234",
                          "Demirbaş No:D-77", "Yazarı:Atatürk", "Kitabın Getirileceği", "Kitabı Alan Üye Ad Soyadı", "Ön Yüz",
                          "Arka Yüz", "10.03.2026 - 10:00:00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();

    ReportRequest typed;
    typed.kind = "Ek5";
    typed.params = {{"txtKitapAdi", "Sefiller"}, {"txtBarkod", "2000000012340"}, {"txtDno", ""}, {"cmbYazar", "Hugo"}, {"kurum", ""}};
    auto report = buildReport(typed);
    ASSERT_TRUE(report->paginate(Report::a4(Orientation::Portrait)));
    RecordingCanvas c;
    report->drawPage(0, c);
    // These texts hold a line break and leading blanks that words() would strip, so they are
    // looked up on the canvas.
    for (const char* s : {"\r\nKütüphanesi", " Kitap Adı:Sefiller", " Kitap No:2000000012340", " Demirbaş No:", " Yazarı:Hugo"})
        EXPECT_TRUE(c.find(QString::fromUtf8(s))) << s;
    // The card's front has 16 ruled rows under its heads and the back 22.
    int rules = 0;
    // A line of zero height is horizontal, so upright rules are left out. Both sides of the card
    // are drawn on page 0, hence one sum: 21 + 23 = 44.
    for (const auto& i : c.items) rules += i.kind == RecordingCanvas::Item::Line && i.rect.height() == 0 ? 1 : 0;
    EXPECT_EQ(rules, 21 + 23);
}

TEST_F(LayoutsTest, KindsWithoutTheirOwnLayoutYetPrintAPlainRuledList)
{
    ReportRequest r = request("Raporlama", {"numara", "ad", "soyadi"}, {{"15", "Ayşe", "Yıldız"}, {"16", "Can", "Öz"}}, "Üye Listesi(Tüm Üyeler)");
    // request() fills the headers with the raw field names; without this the list would be headed
    // "numara" instead of "Numarası".
    r.headers = QStringList{"Numarası", "Adı", "Soyadı"};
    const QStringList pages = renderPdf(r);
    ASSERT_EQ(pages.size(), 1);
    const QString t = words(pages[0]);
    for (const char* s : {"Üye Listesi(Tüm Üyeler)", "Numarası", "Adı", "Soyadı", "Ayşe", "Yıldız", "16", "Öz",
                          "Toplam 2 adet kayıt listelendi", "Sayfa No: 1 / 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s << "\n" << t.toStdString();
}

} // namespace
} // namespace vk::test
