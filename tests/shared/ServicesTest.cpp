/*
 * Runs the shared services against a test library and checks what they show, store and open. The
 * fixture stands in for the screen and the desktop: a test queues its answers with
 * dialogs.expectMessage before the call that raises the boxes, then reads the texts back from
 * dialogs and the opened targets from shell. Rows come from small insert helpers, and lending
 * settings are changed in memory through liveSettings(). Expected dates and day counts rest on a
 * today of 2026-03-10, except where a test sets the clock itself. The first WindowServices test
 * needs no database or dialogs and runs without the fixture.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/ExcelExport.h"
#include "shared/LendingRules.h"
#include "shared/LiveSettings.h"
#include "shared/Messages.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"

using namespace vk;

namespace {

// The helpers insert just the columns the tests need and hand back the new row's id, which the
// next insert takes as its foreign key.
class ServicesTest : public test::LibraryTest {
protected:
    // Profile 0 stands for no profile, so the general settings apply. Each member gets the number
    // '1'; tell members apart by the returned id.
    qint64 member(qint64 profile = 0)
    {
        return insert("INSERT INTO uye (numara, ad, soyadi, profilId) VALUES ('1', 'Ali', 'Işık', ?)", {profile});
    }
    // Makes a new book for each copy, so two loans in one test never share a copy. The barcode
    // repeats from call to call, and the id returned is that of the kodlist row, not of the book.
    qint64 copy()
    {
        const qint64 book = insert("INSERT INTO kitap (barkod, adi) VALUES ('0000000000001', 'Kitap')");
        return insert("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '1')", {book});
    }
    // A null due string gives a loan without a due date. The lending date is the same for each
    // loan; the fine tests vary the due date and the returned flag.
    void loan(qint64 memberId, const QString& due, bool returned = false)
    {
        sql("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, geldi) VALUES (?, ?, '2026-01-01 00:00:00', ?, ?)",
            {copy(), memberId, due, returned ? 1 : 0});
    }
    // gecikme is in kuruş, while the settings box for the same fee holds lira: 150 here reads back
    // as 150 kuruş, but "2,5" in the box gives 250. A deleted profile keeps its row, with silindi
    // set to 1.
    qint64 profile(const QVariant& gun, const QVariant& gecikme, const QVariant& sayi, bool deleted = false)
    {
        return insert("INSERT INTO uyeprofil (profil, gun, gecikme, sayi, silindi) VALUES ('P', ?, ?, ?, ?)",
                      {gun, gecikme, sayi, deleted ? 1 : 0});
    }
    QString lastText() const { return dialogs.lastMessage().text; }
};

TEST_F(ServicesTest, ErrorBoxHelpAndUpdater)
{
    dialogs.expectMessage(MsgResult::Ok);
    showErrorCode("Rpr01");
    EXPECT_EQ(dialogs.lastMessage().text,
              "Hata Kodu:Rpr01\r\nBeklenmeyen bir hata oluştu. Hata oluşumu devam ederse\r\nLütfen Program Yapımcınızla görüşünüz");
    EXPECT_EQ(dialogs.lastMessage().title, "Hata");
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Critical);

    // The window name is trimmed before it goes into the address, and an empty name still opens
    // the help page, with nothing after "sayfa=".
    showHelp("  frmOdunc ");
    showHelp("");
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_EQ(shell.urls[0], makerSiteAddress() + "/yardim.php?program=kutuphane&sayfa=frmOdunc");
    EXPECT_TRUE(shell.urls[1].endsWith("sayfa="));

    startUpdater(); // no updater file: nothing happens
    EXPECT_TRUE(shell.started.isEmpty());
    // An empty file is enough, since the fake shell only records the path it is asked to start.
    QFile f(updaterFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    startUpdater();
    EXPECT_EQ(shell.started, QStringList{updaterFile()});
}

TEST_F(ServicesTest, AWriteRefusedByAReadOnlyDatabaseSaysSoInsteadOfTheGenericBox)
{
    // The connection refuses writes as a read-only file does (the tests run with rights
    // that file permissions do not stop).
    ASSERT_TRUE(appDb()->execScript("PRAGMA query_only=1"));
    {
        // The scope ends the transaction before showErrorCode runs. The box still has to know that
        // the failed write met a read-only database, so the rollback must not wipe out that cause.
        Transaction tx(*appDb());
        EXPECT_FALSE(appDb()->exec("insert into kitap (adi) values ('Sefiller')"));
    } // rolled back before the box, as a save does
    dialogs.expectMessage(MsgResult::Ok);
    showErrorCode("KitapKaydet01");
    const MessageRequest& m = dialogs.lastMessage();
    EXPECT_TRUE(m.text.startsWith("Veritabanı dosyası salt okunur olduğu için değişiklik kaydedilemedi:\r\n" +
                                  Paths::databaseFile() + "\r\n")) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith("Hata Kodu:KitapKaydet01"));
    EXPECT_EQ(m.icon, MsgIcon::Critical);

    // A failure of another kind keeps the usual box.
    ASSERT_TRUE(appDb()->execScript("PRAGMA query_only=0"));
    // The column yok does not exist, so this fails for a reason unrelated to write access. It also
    // shows that the earlier read-only failure does not stick to later boxes.
    EXPECT_FALSE(appDb()->exec("insert into kitap (yok) values (1)"));
    dialogs.expectMessage(MsgResult::Ok);
    showErrorCode("KitapKaydet01");
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith("Hata Kodu:KitapKaydet01\r\nBeklenmeyen"));
}

TEST_F(ServicesTest, AWorkbookNoProgramOpensSaysWhereItIsAndOffersItsFolder)
{
    // With opens false the fake shell still records each file it is asked to open, but reports
    // failure, which leads to the offer of the folder.
    shell.opens = false; // no spreadsheet program, no file manager
    ExcelSheetLayout layout;
    layout.title = QStringLiteral("Kasa Listesi");
    layout.columnCount = 2;
    layout.headings = {QStringLiteral("Ad")};
    layout.rows = 1;
    layout.rowValues = [](qint64) { return QStringList{QStringLiteral("Ali")}; };
    ExportProgressFrame frame;
    bool stop = false;
    QString path;
    // Yes accepts the offer to open the folder; Ok closes the second box, which appears because
    // the folder cannot be opened either.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    // A workbook that no program opens is still a completed export: the outcome speaks of the
    // writing, and path receives the place of the file.
    EXPECT_EQ(ExcelYaz(layout, frame, stop, {}, &path), ExportOutcome::Completed);
    ASSERT_TRUE(QFile::exists(path));
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    const MessageRequest& where = dialogs.messages()[0];
    EXPECT_TRUE(where.text.contains(QStringLiteral("açabilecek bir program bulunamadı")));
    EXPECT_TRUE(where.text.contains(QStringLiteral("Dosya: ") + path)) << where.text.toStdString();
    EXPECT_EQ(where.buttons, MsgButtons::YesNo);
    EXPECT_EQ(shell.files, (QStringList{path, folder})); // the workbook, then its folder
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Klasör açılamadı: ") + folder);

    // Declined: the folder stays closed; opened: not a word.
    dialogs.expectMessage(MsgResult::No);
    ExcelYaz(layout, frame, stop, {});
    // Two entries came from the first export and one from this one: the workbook was tried, the
    // folder was not.
    EXPECT_EQ(shell.files.size(), 3);
    shell.opens = true;
    ExcelYaz(layout, frame, stop, {});
    // The first export showed two boxes and the declined one a third, so the successful opening
    // added none.
    EXPECT_EQ(dialogs.messages().size(), 3u);
}

TEST_F(ServicesTest, QueryPairs)
{
    EXPECT_TRUE(runQuery("select * from kitap where id < 0", false));
    EXPECT_TRUE(queryRecordset.isOpen());
    EXPECT_EQ(queryRecordset.count(), 0);
    EXPECT_TRUE(closeQuery(1));
    // A failed run leaves the pair without a result, which is why the closeQuery that follows
    // reports failure although the same call succeeded a moment ago.
    EXPECT_FALSE(runQuery("select nothing from nowhere", false));
    EXPECT_FALSE(closeQuery(1)) << "closing a pair without a result is the caller's failure";
    EXPECT_TRUE(closeQuery(3)) << "there is no third channel: nothing happens";
    // A run replaces the pair's earlier result; the other pair is untouched.
    runQuery("select 1 as a", false);
    // The lookup result is opened between two runs of the query pair, so the second runQuery would
    // disturb it if the two pairs shared a recordset.
    runLookup("select 2 as b", false);
    runQuery("select 3 as a", false);
    EXPECT_EQ(queryRecordset.integer("a"), 3);
    EXPECT_EQ(lookupRecordset.integer("b"), 2);
    // Values are bound, never spliced.
    EXPECT_TRUE(runQuery("insert into kitap (barkod, adi) values (?, ?)", true, {"1", "Ali'nin \"Kitabı\""}));
    EXPECT_EQ(scalar("select adi from kitap").toString(), "Ali'nin \"Kitabı\"");
    setMarkFlag(true, scalar("select id from kitap").toLongLong(), true);
    EXPECT_EQ(scalar("select isaretli from kitap").toInt(), 1);
}

TEST_F(ServicesTest, DeleteBookChecksAsksAndMarks)
{
    // The apostrophe in the user label checks that the silen column is written correctly for such
    // a name.
    currentUserLabel = "O'Neil Ayşe(ayse)";
    const qint64 book = insert("INSERT INTO kitap (barkod, adi) VALUES ('0000000000007', 'Deneme')");
    // Four live copies, the first two of them lent. The fifth, added below, is lent but already
    // deleted, so the counts in the messages must be 2 and 4, not 3 and 5.
    for (int i = 0; i < 4; ++i)
        sql("INSERT INTO kodlist (kitapId, kodnum, odunc, silindi) VALUES (?, ?, ?, ?)",
            {book, QString::number(i + 1), i < 2 ? 1 : 0, 0});
    sql("INSERT INTO kodlist (kitapId, kodnum, odunc, silindi) VALUES (?, '9', 1, 1)", {book});

    // Starts as true so that the refusal can be seen to leave it alone. The return value only says
    // that nothing failed: it is true for a refusal, for a No and for a deletion, and the flag
    // tells a No from a deletion.
    bool deleted = true;
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(deleteBook(book, deleted));
    EXPECT_EQ(lastText(), "Bu kitap kaydı silinemez. \r\n2 adet kitap ödünç olarak verilmiş");
    EXPECT_TRUE(deleted) << "the caller's flag keeps its value";
    EXPECT_EQ(scalar("select silindi from kitap").toInt(), 0);

    // With no copy lent the refusal no longer applies, and deleteBook goes on to its question.
    sql("UPDATE kodlist SET odunc = 0");
    dialogs.expectMessage(MsgResult::No);
    EXPECT_TRUE(deleteBook(book, deleted));
    EXPECT_EQ(lastText(), "Bu kitapdan 4 adet kayıtlı.\r\nDevam ederseniz tüm kayıtlar silinecek\r\n"
                          "Bu kitap kaydını silmek istediğinize emin misiniz.");
    EXPECT_FALSE(deleted);
    EXPECT_EQ(scalar("select silindi from kitap").toInt(), 0);

    dialogs.expectMessage(MsgResult::Yes);
    EXPECT_TRUE(deleteBook(book, deleted));
    EXPECT_TRUE(deleted);
    ResultSet rs = appDb()->query("select silindi, silen, silinme from kitap");
    EXPECT_EQ(rs.integer("silindi"), 1);
    EXPECT_EQ(rs.text("silen"), "O'Neil Ayşe(ayse)");
    EXPECT_EQ(rs.text("silinme"), "2026-03-10 00:00:00");
    EXPECT_EQ(scalar("select count(*) from kodlist where silindi = 0").toInt(), 4) << "copies are left as they are";

    // A book without copies gets the short question, without the lines that count them.
    const qint64 empty = insert("INSERT INTO kitap (barkod, adi) VALUES ('0000000000008', 'Boş')");
    dialogs.expectMessage(MsgResult::No);
    deleteBook(empty, deleted);
    EXPECT_EQ(lastText(), "Bu kitap kaydını silmek istediğinize emin misiniz.");
}

TEST_F(ServicesTest, DeleteBookReportsAFailedUpdate)
{
    const qint64 book = insert("INSERT INTO kitap (barkod, adi) VALUES ('0000000000007', 'Deneme')");
    // The trigger aborts any update of kitap but leaves reads alone, so deleteBook gets as far as
    // its question and fails only when it marks the row. Hence two boxes: the question, then the
    // error.
    sql("CREATE TRIGGER no_delete BEFORE UPDATE ON kitap BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    bool deleted = false;
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(deleteBook(book, deleted));
    EXPECT_FALSE(deleted) << "a failed update is never reported as a deletion";
    EXPECT_TRUE(lastText().startsWith("Hata Kodu:"));
}

TEST_F(ServicesTest, LendingRulesTakeTheProfileFirst)
{
    // The boxes used here are 5 for loan days, 10 for the days of VIP members, 7 for the daily
    // fee, 8 for the book limit and 9 for the block limit. The limit is a whole number, so "2,5"
    // gives 2 books, while the same text as a fee gives 250 kuruş.
    LiveSettings& s = liveSettings();
    s.txtAyar[5] = "15";
    s.txtAyar[10] = "30";
    s.txtAyar[7] = "2,5";
    s.txtAyar[8] = "2,5";
    s.txtAyar[9] = "100";

    qint64 none = 0;
    EXPECT_EQ(loanDays(false, none), 15);
    EXPECT_EQ(loanDays(true, none), 30);
    EXPECT_EQ(lateFeePerDay(none).kurus(), 250);
    EXPECT_EQ(maxBooksPerMember(none), 2);
    EXPECT_EQ(blockLimit().kurus(), 10000);

    // Zero is a real value for a profile's days and fee, but not for its book limit, which falls
    // back to box 8.
    qint64 p = profile(0, 0, 0);
    EXPECT_EQ(loanDays(true, p), 0) << "a profile's 0 days holds for VIP members too";
    EXPECT_EQ(lateFeePerDay(p).kurus(), 0);
    EXPECT_EQ(maxBooksPerMember(p), 2) << "a profile limit of 0 means the general setting";
    qint64 q = profile(7, 150, 5);
    EXPECT_EQ(loanDays(true, q), 7);
    EXPECT_EQ(lateFeePerDay(q).kurus(), 150);
    EXPECT_EQ(maxBooksPerMember(q), 5);

    // The rules take the profile id by reference and set it to 0 when no live profile has it, so
    // pass a variable whose change does no harm. An id that never existed, 999 below, is treated
    // the same way.
    qint64 gone = profile(7, 150, 5, true);
    EXPECT_EQ(loanDays(false, gone), 15);
    EXPECT_EQ(gone, 0) << "a deleted profile resets the caller's id";
    qint64 never = 999;
    EXPECT_EQ(maxBooksPerMember(never), 2);
    EXPECT_EQ(never, 0);

    // An unsaved edit of the panel applies at once; empty boxes give 0.
    s.txtAyar[5] = "";
    s.txtAyar[7] = "";
    s.txtAyar[8] = "";
    s.txtAyar[9] = "";
    EXPECT_EQ(loanDays(false, none), 0);
    EXPECT_EQ(lateFeePerDay(none).kurus(), 0);
    EXPECT_EQ(maxBooksPerMember(none), 0);
    EXPECT_EQ(blockLimit().kurus(), 0);

    EXPECT_EQ(groupLabel(), "Sınıf ");
    // Both 0 and 2 give "Grup", so the label does not follow a plain test for nonzero. The other
    // label ends in a space that is part of the expected text.
    s.chkSinif = 0;
    EXPECT_EQ(groupLabel(), "Grup");
    s.chkSinif = 2;
    EXPECT_EQ(groupLabel(), "Grup");
}

TEST_F(ServicesTest, LendingRulesShowTheirErrorBoxes)
{
    LiveSettings& s = liveSettings();
    qint64 none = 0;
    // Each case pairs a box with a text its rule refuses and the code its message must carry.
    // "1,2,3" is no amount, and 99999 is refused as a number of days or books.
    const struct { int box; const char* text; const char* code; } cases[] = {
        {7, "1,2,3", "BRC0"}, {10, "99999", "BRC2"}, {9, "1,2,3", "BRC3"}, {8, "99999", "BRC1"},
    };
    for (const auto& c : cases) {
        // Fresh settings each time, so only the box under test holds a bad text and exactly one
        // message appears.
        s = LiveSettings();
        s.txtAyar[size_t(c.box)] = c.text;
        dialogs.expectMessage(MsgResult::Ok);
        if (c.box == 7) { EXPECT_EQ(lateFeePerDay(none).kurus(), 0); }
        if (c.box == 10) { EXPECT_EQ(loanDays(true, none), 0); }
        if (c.box == 9) { EXPECT_EQ(blockLimit().kurus(), 0); }
        if (c.box == 8) { EXPECT_EQ(maxBooksPerMember(none), 0); }
        EXPECT_TRUE(lastText().startsWith(QString("Hata Kodu:") + c.code + "\r\nİşleminiz gerçekleşti ancak belenmeyen bir hata oluştu.\r\n"))
            << c.code;
        EXPECT_TRUE(lastText().contains("Probleminiz devam ederse üreticinize görüşünüz\r\nBeklenmeyen bir hata oluştu."));
    }
    // This reads the message of the last case, so box 8 has to stay at the end of the table.
    EXPECT_TRUE(lastText().contains("Lütfen ayarlardan Üyenin Alabileceği En Fazla Kitap Sayısı ayarını kontrol ediniz."));

    // A lone comma is an amount still being typed: it reads as 0 without a box.
    s = LiveSettings();
    s.txtAyar[7] = ",";
    s.txtAyar[9] = ",";
    EXPECT_EQ(lateFeePerDay(none).kurus(), 0);
    EXPECT_EQ(blockLimit().kurus(), 0);
}

TEST_F(ServicesTest, OverdueFineSumsOpenOverdueLoans)
{
    liveSettings().txtAyar[7] = "1";
    // overdueFine takes the profile id by reference, like the lending rules; 0 means the general
    // fee, here 1 lira a day.
    qint64 pid = 0;
    const qint64 m = member();
    EXPECT_EQ(overdueFine(m, pid).kurus(), 0);
    EXPECT_FALSE(queryRecordset.isOpen()) << "the pair is left closed";

    loan(m, "2026-03-07 00:00:00");        // 3 days late
    loan(m, "2026-03-05 00:00:00");        // 5 days late
    loan(m, "2026-03-10 00:00:00");        // due today
    loan(m, "2026-03-01 00:00:00", true);  // returned
    loan(m, QString());                    // no due date
    // Only the first two loans count: 3 + 5 days at 100 kuruş make 800.
    EXPECT_EQ(overdueFine(m, pid).kurus(), 800);

    const qint64 half = profile(14, 50, 3);
    const qint64 m2 = member(half);
    loan(m2, "2026-03-09 00:00:00");
    // The profile's own 50 kuruş apply here, not the 1 lira of the settings: one day late gives
    // 50.
    qint64 p2 = half;
    EXPECT_EQ(overdueFine(m2, p2).kurus(), 50);

    // A fee that cannot be read shows its box once for every overdue loan and adds nothing.
    liveSettings().txtAyar[7] = "1,2,3";
    // Two boxes, because this member has two loans that are open and overdue; the other three
    // never reach the fee.
    dialogs.expectMessage(MsgResult::Ok);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_EQ(overdueFine(m, pid).kurus(), 0);
}

TEST_F(ServicesTest, OverdueFineCountsCalendarDaysAcrossAClockChange)
{
    // A zone with summer time: the night of the change is 23 or 25 hours long.
    const QByteArray oldTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library picks up a changed TZ when tzset is called, so it follows the change here and
    // the restoring below.
    tzset();
    liveSettings().txtAyar[7] = "1";
    // By elapsed hours the first case would be 47 hours and the second 49, neither of them two
    // whole days. The count runs to the start of today, not to the clock's 10:00: from noon on the
    // 28th to midnight on the 30th is 1.5 days, or 150 kuruş.
    const struct { QDate today; const char* due; qint64 kurus; } cases[] = {
        {QDate(2026, 3, 30), "2026-03-28 00:00:00", 200},  // spring forward on the 29th
        {QDate(2026, 10, 26), "2026-10-24 00:00:00", 200}, // fall back on the 25th
        {QDate(2026, 3, 30), "2026-03-28 12:00:00", 150},  // a due time counts as its fraction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.due);
        Clock::setFixed(QDateTime(c.today, QTime(10, 0)));
        // A new member for each case keeps the loans of earlier cases out of the sum.
        const qint64 m = member();
        loan(m, c.due);
        qint64 pid = 0;
        EXPECT_EQ(overdueFine(m, pid).kurus(), c.kurus);
    }
    if (hadTz) qputenv("TZ", oldTz);
    else qunsetenv("TZ");
    tzset();
}

TEST_F(ServicesTest, UnexpectedBoxFailsTheTest)
{
    // The macro expects the failure and swallows it, so this passes only if a box nobody queued is
    // reported as a failure. The tests that expect silence depend on that.
    EXPECT_NONFATAL_FAILURE(showErrorCode("X"), "Unexpected dialog");
}

} // namespace

TEST(WindowServicesTest, TheResultSaysWhetherTheTargetOpened)
{
    WindowServices services;
    // There is no dialog fake here, so the message for a window that is not built is switched off.
    services.setTellNotBuilt(false);
    services.setHandler(QStringLiteral("a"), [](const WindowRequest&) {});
    // An opener reports whether its window opened. Without "ok" in the request the value is an
    // invalid QVariant, which reads as false, so the first open of b is declined.
    services.setOpener(QStringLiteral("b"), [](const WindowRequest& r) { return r.value(QStringLiteral("ok")).toBool(); });
    const WindowRequest a(QStringLiteral("a"), WindowMode::Modal);
    WindowRequest b(QStringLiteral("b"), WindowMode::Beside);
    const WindowRequest c(QStringLiteral("c"), WindowMode::Modal);

    EXPECT_TRUE(services.open(a)) << "a handler that reports nothing has opened its window";
    EXPECT_EQ(services.open(b).outcome(), WindowResult::Declined);
    b.set(QStringLiteral("ok"), true);
    EXPECT_EQ(services.open(b).outcome(), WindowResult::Opened);
    const WindowResult missing = services.open(c);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.notBuilt());
    // Every request is kept; only the unserved one counts as recorded.
    EXPECT_EQ(services.requests().size(), 4u);
    ASSERT_EQ(services.recorded().size(), 1u);
    EXPECT_EQ(services.recorded()[0].window, QStringLiteral("c"));
    // Setting a null handler takes the registration away.
    services.setHandler(QStringLiteral("a"), nullptr);
    EXPECT_FALSE(services.hasHandler(QStringLiteral("a")));
}

TEST_F(ServicesTest, AWindowNotBuiltTellsTheLibrarian)
{
    // setTellNotBuilt is not called, so this also checks that the message is shown by default.
    WindowServices services;
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(services.open(WindowRequest(QStringLiteral("frmYok"), WindowMode::Beside)));
    EXPECT_EQ(lastText(), QStringLiteral("Bu pencere henüz kullanılamıyor."));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Information);
}
