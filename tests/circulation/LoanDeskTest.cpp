#include "shared/Numbers.h"
#include <QPushButton>
#include <QRegularExpression>
#include <map>
#include <random>
#include "DeskFixture.h"
#include "circulation/LoanDesk.h"
#include "main/ReturnUndo.h"
#include "platform/Clock.h"
#include "shared/LendingRules.h"

namespace vk::test {

namespace {

// Fines: late days × the daily fee of the member's profile, or of the settings when
// he has none (or it was deleted), exactly in kuruş.
TEST_F(DeskTest, FineIsLateDaysTimesTheDailyFeeOfTheProfile)
{
    const qint64 profile = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğretmen', 20, 125, 5)"));
    const qint64 gone = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi, silindi) VALUES ('Eski', 20, 999, 5, 1)"));
    struct Case {
        int lateDays;
        const char* generalFee;
        qint64 profileId;
        qint64 kurus;
    } cases[] = {
        {0, "0,50", 0, 0},        // due today
        {-4, "0,50", 0, 0},       // not yet due
        {1, "0,50", 0, 50},
        {3, "0,35", 0, 105},      // 1,05 TL, not 1,0499…
        {7, "1,10", 0, 770},
        {400, "2,5", 0, 100000},
        {3, "0,50", profile, 375},
        {3, "0,50", gone, 150},   // a deleted profile gives the general fee
        {5, "", 0, 0},            // no fee set
    };
    const QDate today = Clock::today();
    for (const Case& c : cases) {
        liveSettings().txtAyar[7] = QString::fromLatin1(c.generalFee);
        qint64 p = c.profileId;
        const Money fine = lateFine(today.addDays(-c.lateDays), today, lateFeePerDay(p));
        EXPECT_EQ(fine.kurus(), c.kurus) << c.lateDays << " days, fee " << c.generalFee << ", profile " << c.profileId;
    }
}

// The lists show and the return charges the same fine.
TEST_F(DeskTest, ListedFineIsWhatTheReturnAddsToTheDebt)
{
    sql(QStringLiteral("UPDATE uye SET borcu = 120 WHERE id = ?"), {ali});
    lend(copy1, ali, 1, 7); // three days late on the 10th
    liveSettings().txtAyar[7] = QStringLiteral("0,35");
    permissions[4] = true; // may collect, and chooses to later
    frmOdunc& d = lookUp(QStringLiteral("1"));
    EXPECT_EQ(cellOf(d.liste[0], 0, 8), QStringLiteral("1,05 TL"));
    EXPECT_EQ(d.lblGecikme[0]->text(), QStringLiteral("1,05 TL"));
    dialogs.expectMessage(MsgResult::No); // collect later
    d.btnOnayla_Click(0);
    EXPECT_EQ(debt(ali), 120 + 105);
}

class Invariants : public DeskTest {
protected:
    struct Copy {
        qint64 loan = 0;     // open loan, 0 when in
        qint64 holder = 0;
        QDate due;
        QDate kept;          // silinme: the due date of the last finished loan
    };
    struct Returned {
        qint64 loan, copy;
    };

    void check(const std::map<qint64, Copy>& copies, const std::map<qint64, qint64>& debts, int step)
    {
        SCOPED_TRACE(step);
        static const QRegularExpression dateOnly(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d 00:00:00$"));
        for (const auto& [id, c] : copies) {
            ResultSet k = appDb()->query(QStringLiteral("SELECT odunc, gelecek, silinme FROM kodlist WHERE id = ?"), {id});
            ResultSet open = appDb()->query(QStringLiteral("SELECT id, gelecek, uyeId FROM odunc WHERE kodlistId = ? AND geldi = 0"), {id});
            ASSERT_EQ(k.count(), 1);
            k.moveFirst();
            // 1, 2: at most one open loan, and the copy is out exactly while it has one.
            ASSERT_LE(open.count(), 1);
            EXPECT_EQ(k.flag(QStringLiteral("odunc")), open.count() == 1);
            EXPECT_EQ(open.count() == 1, c.loan != 0);
            if (open.count() == 1) {
                open.moveFirst();
                EXPECT_EQ(open.integer(QStringLiteral("id")), c.loan);
                EXPECT_EQ(open.integer(QStringLiteral("uyeId")), c.holder);
                // 3: both due dates agree.
                EXPECT_EQ(k.text(QStringLiteral("gelecek")), open.text(QStringLiteral("gelecek")));
                EXPECT_EQ(parseDbDate(k.value(QStringLiteral("gelecek"))), c.due);
            } else {
                EXPECT_TRUE(k.value(QStringLiteral("gelecek")).isNull());
            }
            // 4: the copy keeps the finished loan's due date.
            EXPECT_EQ(parseDbDate(k.value(QStringLiteral("silinme"))), c.kept);
        }
        // 4: every closed loan has its return recorded and no due date.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi <> 0 AND "
                                        "(alinma IS NULL OR alan IS NULL OR gelecek IS NOT NULL)")).toLongLong(), 0);
        // 5: ids at full width.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE id <= 32767 OR kodlistId <= 32767 OR uyeId <= 32767"))
                      .toLongLong(), 0);
        // 6: every loan carries the title of its copy, whichever writer wrote it last.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM odunc LEFT JOIN kodlist ON kodlist.id = odunc.kodlistId "
                                        "WHERE odunc.kitapId IS NOT kodlist.kitapId")).toLongLong(), 0);
        // 7: dates carry no time of day.
        ResultSet dates = appDb()->query(QStringLiteral(
            "SELECT verilis AS d FROM odunc UNION ALL SELECT gelecek FROM odunc WHERE gelecek IS NOT NULL "
            "UNION ALL SELECT alinma FROM odunc WHERE alinma IS NOT NULL "
            "UNION ALL SELECT gelecek FROM kodlist WHERE gelecek IS NOT NULL "
            "UNION ALL SELECT silinme FROM kodlist WHERE silinme IS NOT NULL"));
        for (dates.moveFirst(); !dates.eof(); dates.moveNext())
            EXPECT_TRUE(dateOnly.match(dates.text(QStringLiteral("d"))).hasMatch()) << dates.text(QStringLiteral("d")).toStdString();
        for (const auto& [member, kurus] : debts) EXPECT_EQ(debt(member), kurus) << "member " << member;
    }
};

// A long random run of lends, returns, extensions and undos of a return keeps every
// invariant of the loan records and the members' debts, whatever it is asked.
TEST_F(Invariants, HoldAfterEveryStepOfARandomRun)
{
    sql(QStringLiteral("UPDATE sqlite_sequence SET seq = 40000 WHERE name IN ('kodlist', 'uye')"));
    sql(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('odunc', 70000)"));
    const qint64 profile = insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğretmen', 20, 125, 5)"));
    permissions[2] = true;

    std::map<qint64, Copy> copies;
    const qint64 t2 = title(QStringLiteral("Sinekli Bakkal"), false, QStringLiteral("0000000000002"));
    for (int i = 0; i < 6; ++i) copies[copy(i < 3 ? book : t2, QString::number(10 + i))] = {};
    std::vector<qint64> members;
    std::map<qint64, qint64> debts;
    for (int i = 0; i < 4; ++i) {
        const qint64 m = member(QString::number(500 + i), QStringLiteral("Üye %1").arg(i));
        members.push_back(m);
        debts[m] = 0;
    }
    sql(QStringLiteral("UPDATE uye SET borcu = 0"));
    sql(QStringLiteral("UPDATE uye SET profilId = ? WHERE id = ?"), {profile, members[3]});
    std::vector<Returned> returns;

    LoanDesk desk(*appDb());
    std::mt19937 rng(20260310);
    auto pick = [&rng](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    QDate today = Clock::today();
    std::vector<qint64> ids;
    for (const auto& [id, c] : copies) ids.push_back(id);

    for (int step = 0; step < 400; ++step) {
        if (pick(5) == 0) {
            today = today.addDays(qint64(pick(4)));
            Clock::setFixed(QDateTime(today, QTime(9, 0)));
        }
        const qint64 copyId = ids[pick(ids.size())];
        Copy& c = copies[copyId];
        switch (pick(4)) {
        case 0: { // lend
            const qint64 m = members[pick(members.size())];
            const QDate due = today.addDays(qint64(pick(21)));
            qint64 loan = 0;
            const DeskResult r = desk.lend({copyId, m, today, due, currentUserLabel}, &loan);
            if (c.loan) {
                EXPECT_EQ(r, DeskResult::NotFound) << "a copy that is out is never lent again";
            } else {
                ASSERT_EQ(r, DeskResult::Done);
                c = {loan, m, due, c.kept};
            }
            break;
        }
        case 1: { // return, now and then by the wrong member
            if (!c.loan) {
                EXPECT_EQ(desk.takeBack({copyId, 70000 + 1, members[0], Money(), today, currentUserLabel}),
                          DeskResult::NotFound);
                break;
            }
            const bool wrongMember = pick(6) == 0;
            const qint64 who = wrongMember ? (c.holder == members[0] ? members[1] : members[0]) : c.holder;
            qint64 p = c.holder == members[3] ? profile : 0;
            const Money fine = lateFine(c.due, today, lateFeePerDay(p));
            const DeskResult r = desk.takeBack({copyId, c.loan, who, fine, today, currentUserLabel});
            if (wrongMember) {
                EXPECT_EQ(r, DeskResult::NotFound);
                break;
            }
            ASSERT_EQ(r, DeskResult::Done);
            debts[c.holder] += fine.kurus();
            returns.push_back({c.loan, copyId});
            c = {0, 0, QDate(), c.due};
            break;
        }
        case 2: { // extension
            const QDate due = (c.loan ? c.due : today).addDays(qint64(1 + pick(10)));
            const DeskResult r = desk.extend(copyId, c.loan, due);
            if (!c.loan) {
                EXPECT_EQ(r, DeskResult::NotFound);
                break;
            }
            ASSERT_EQ(r, DeskResult::Done);
            c.due = due;
            break;
        }
        case 3: { // undo of a return
            if (returns.empty()) break;
            const Returned back = returns[pick(returns.size())];
            Copy& u = copies[back.copy];
            const qint64 latest = scalar(QStringLiteral("SELECT max(id) FROM odunc WHERE kodlistId = ?"), {back.copy}).toLongLong();
            const bool allowed = !u.loan && latest == back.loan;
            if (allowed) {
                dialogs.expectMessage(MsgResult::Yes);
                dialogs.expectMessage(MsgResult::Ok);
            } else {
                dialogs.expectMessage(MsgResult::Ok);
            }
            const UndoResult r = undoReturn(back.copy, back.loan);
            if (allowed) {
                ASSERT_EQ(r, UndoResult::Done);
                const qint64 holder = scalar(QStringLiteral("SELECT uyeId FROM odunc WHERE id = ?"), {back.loan}).toLongLong();
                u = {back.loan, holder, u.kept, QDate()};
            } else {
                EXPECT_EQ(r, latest == back.loan ? UndoResult::LentAgain : UndoResult::NotLatest);
            }
            break;
        }
        }
        check(copies, debts, step);
        if (HasFatalFailure() || HasFailure()) return;
    }
    EXPECT_GT(returns.size(), 40u);
}

// A write that fails half-way leaves every row as it was and shows the error box;
// the desk keeps what the librarian chose.
TEST_F(DeskTest, LendingWhoseSecondWriteFailsChangesNothing)
{
    sql(QStringLiteral("CREATE TRIGGER fail_copy BEFORE UPDATE ON kodlist BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    frmOdunc& d = lookUp(QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_TRUE(d.btnOnayla[0]->isEnabled());
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Ok);
    d.btnOnayla_Click(0);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:Onay002")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(d.liste[0]->rowCount(), 2);
    EXPECT_EQ(d.grdUye[0]->rowCount(), 1);
}

TEST_F(DeskTest, ReturnWhoseSecondWriteFailsChangesNothing)
{
    permissions[4] = true;
    lend(copy1, ali, 1, 8); // two days late
    sql(QStringLiteral("CREATE TRIGGER fail_loan BEFORE UPDATE ON odunc BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    frmOdunc& d = lookUp(QStringLiteral("1"));
    ASSERT_TRUE(d.returnMode());
    const QString before = snapshot();
    dialogs.expectMessage(MsgResult::Yes); // collect now: the collection must not open after a failure
    dialogs.expectMessage(MsgResult::Ok);
    d.btnOnayla_Click(0);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:Onay002")));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(windowServices().last(QStringLiteral("frmTahsilat")), nullptr);
}

TEST_F(DeskTest, ExtensionWhoseSecondWriteFailsChangesNothing)
{
    liveSettings().chkSureUzat = true;
    lend(copy1, ali, 5, 20);
    sql(QStringLiteral("CREATE TRIGGER fail_loan BEFORE UPDATE ON odunc BEGIN SELECT RAISE(ABORT, 'disk'); END"));
    frmOdunc& d = lookUp(QStringLiteral("1"));
    const QString before = snapshot();
    dialogs.expectInput(QStringLiteral("7"));
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    d.btnSureUzat_Click(0);
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Hata Kodu:SureUzat002")));
    EXPECT_EQ(snapshot(), before);
}

// The desk reads the loan it armed by its id before writing: open with what the fine
// needs, or closed (taken back elsewhere) with what names it, or missing.
TEST_F(DeskTest, ALoanIsReadByItsIdAndAClosedOneIsNamed)
{
    sql(QStringLiteral("UPDATE uye SET vip = 1 WHERE id = ?"), {veli});
    const qint64 open = lend(copy1, veli, 2, 16);
    const qint64 closed = lend(copy2, ali, 1, 5);
    takeBack(closed, 8);
    LoanDesk desk(*appDb());

    const LoanDesk::LoanRecord o = desk.loanById(open);
    EXPECT_EQ(o.state, LoanDesk::LoanRecord::Open);
    EXPECT_EQ(o.copyId, copy1);
    EXPECT_EQ(o.memberId, veli);
    EXPECT_EQ(o.due, QDate(2026, 3, 16));
    EXPECT_TRUE(o.vip);

    const LoanDesk::LoanRecord c = desk.loanById(closed);
    EXPECT_EQ(c.state, LoanDesk::LoanRecord::Closed);
    EXPECT_EQ(LoanDesk::closedLoanText(c),
              QStringLiteral("(0000000000001) Çalıkuşu – Ali Yılmaz: bu kitap daha önce geri alınmış, işlem yapılmadı."));
    // Its return is refused whatever it is asked, and nothing changes.
    const QString before = snapshot();
    EXPECT_EQ(desk.takeBack({copy2, closed, ali, Money(), Clock::today(), currentUserLabel}), DeskResult::NotFound);
    EXPECT_EQ(desk.extend(copy2, closed, QDate(2026, 4, 1)), DeskResult::NotFound);
    EXPECT_EQ(snapshot(), before);

    EXPECT_EQ(desk.loanById(closed + 100).state, LoanDesk::LoanRecord::Missing);
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// A number names the first title that holds one of its forms. When that title has no copy
// to show (its only copy lost, or not the copy number typed), the scan finds nothing: it
// never goes on to the title that holds the number's other form.
TEST_F(DeskTest, ANumberWhoseTitleHasNoCopyToShowNamesNoOtherTitle)
{
    const qint64 seven = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000007', 'Yedi')"));
    const qint64 seventyNine = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000079', 'Yetmiş Dokuz')"));
    insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '1')"), {seven});
    insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, kayip) VALUES (?, '1', 1)"), {seventyNine});
    insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum) VALUES (?, '3')"), {seventyNine});
    LoanDesk desk(*appDb());
    const struct { const char* scanned; bool reader; const char* copy; Match match; const char* names; } cases[] = {
        {"79", false, "1", Match::None, "0000000000079"}, // book 79's copy 1 is lost
        {"79", false, "3", Match::One, "0000000000079"},
        // A whole code is read first as the label it is: book 7's, under either option.
        {"0000000000079", false, "1", Match::One, "0000000000007"},
        {"0000000000079", false, "3", Match::None, "0000000000007"},
        {"0000000000079", true, "1", Match::One, "0000000000007"},   // book 7's label under the option
        {"0000000000079", true, "3", Match::None, "0000000000007"},  // book 7 has no copy 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scanned) + (c.reader ? " with the option, copy " : " without it, copy ") + c.copy);
        ResultSet rows;
        QString found;
        EXPECT_EQ(desk.titleCopies(bookBarcodeLookups(QString::fromLatin1(c.scanned), c.reader), QString::fromLatin1(c.copy),
                                   rows, &found),
                  c.match);
        EXPECT_EQ(found, QString::fromLatin1(c.names));
        for (int i = 0; i < rows.count(); ++i) EXPECT_EQ(rows.at(i, QStringLiteral("barkod")).toString(), found);
    }
}

// A title handed over by its id is listed by that id, even where its stored number is held by
// another title too; a copy names its title; the longest loan counts profiles not deleted.
TEST_F(DeskTest, RecordsHandedOverByIdAreReadByTheirId)
{
    const qint64 twin = title(QStringLiteral("Yaban"), false, QStringLiteral("0000000000001")); // the fixture's number again
    const qint64 twinCopy = copy(twin, QStringLiteral("7"));
    const qint64 gone = copy(twin, QStringLiteral("8"), true);
    LoanDesk desk(*appDb());
    ResultSet rows;
    EXPECT_EQ(desk.titleCopies(QStringLiteral("0000000000001"), QString(), rows), Match::Many);
    ASSERT_EQ(desk.titleCopiesOf(twin, QString(), rows), Match::One);
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(rows.integer(QStringLiteral("kodlistId")), twinCopy);
    ASSERT_EQ(desk.titleCopiesOf(book, QStringLiteral("2"), rows), Match::One);
    rows.moveFirst();
    EXPECT_EQ(rows.integer(QStringLiteral("kodlistId")), copy2);
    EXPECT_EQ(desk.titleCopiesOf(twin, QStringLiteral("8"), rows), Match::None);
    EXPECT_EQ(desk.titleIdOfCopy(twinCopy), twin);
    EXPECT_EQ(desk.titleIdOfCopy(gone), 0);

    EXPECT_EQ(desk.longestProfileLoan(), 0);
    insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi) VALUES ('Öğrenci', 21, 0, 3)"));
    insert(QStringLiteral("INSERT INTO uyeprofil (profil, gun, gecikme, sayi, silindi) VALUES ('Eski', 365, 0, 3, 1)"));
    EXPECT_EQ(desk.longestProfileLoan(), 21);
}

} // namespace
} // namespace vk::test
