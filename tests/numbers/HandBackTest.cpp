#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <functional>
#include "bulk/BulkWindows.h"
#include "bulk/frmTopluKitap.h"
#include "bulk/frmTopluUye.h"
#include "bulk/frmTopluUyeFoto.h"
#include "cards/frmUyeKimlik.h"
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapKayit.h"
#include "catalogue/frmKitapLst.h"
#include "circulation/CirculationWindows.h"
#include "circulation/frmOdunc.h"
#include "histories/HistoryWindows.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "labels/WorkList.h"
#include "labels/frmBarkodUye.h"
#include "labels/frmBarkodYap.h"
#include "main/DueBooksPanel.h"
#include "main/TodayLists.h"
#include "main/frmAra.h"
#include "platform/Paths.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/ResultModel.h"
#include "shared/Session.h"
#include "shared/WindowServices.h"
#include "support/LibraryTest.h"

// Every window that hands a book or a member to another hands over the record chosen, on a
// library where books n and 10·n + c (c the check digit of n) are both stored: book 7's
// label is 0000000000079, the stored number of book 79, and book 3's label is book 31's
// number. The members carry the same numbers (member 3 has been given a card of the
// members' range). Each row of the table hands over each of the four books (members) under
// each of the four pairs of reader options and reads back which record the receiving window
// took.
//
// The rows marked `desk` hand records to the loan desk, which takes a record handed over as
// itself (the finder's pick, a copy by its id) only once its own part of this change is in.

namespace vk::test {
namespace {

class HandBackTest : public LibraryTest {
public:
    // The table's rows drive the windows through these.
    using LibraryTest::dialogs;
    using LibraryTest::scalar;
    using LibraryTest::sql;

protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        windowServices().reset();
        connectHistoryWindows();
        connectCirculationWindows();
        currentUserLabel = QStringLiteral("Ayşe Kaya(ayse)");
        for (int p = 0; p < int(permissions.size()); ++p) permissions[size_t(p)] = true;
        LiveSettings& s = liveSettings();
        s.txtAyar[5] = QStringLiteral("15");
        s.txtAyar[8] = QStringLiteral("3");
        s.txtAyar[9] = QStringLiteral("5");
        s.txtAyar[10] = QStringLiteral("30");
        s.donemBaslangic = QDate(2026, 1, 1);
        s.donemBitis = QDate(2026, 6, 30);
        auto title = [this](const char* barkod, const char* adi) {
            return insert(QStringLiteral("INSERT INTO kitap (barkod, adi, yazari, dolap, turu, yayinevi, adet) "
                                         "VALUES (?, ?, 'Yazar', 'Raf 1', 'Roman', 'Yayın', 1)"),
                          {QString::fromLatin1(barkod), QString::fromUtf8(adi)});
        };
        books = {title("0000000000007", "Kuyucaklı Yusuf"), title("0000000000079", "Sefiller"),
                 title("0000000000003", "Çalıkuşu"), title("0000000000031", "Pinokyo")};
        bookNames = {QStringLiteral("Kuyucaklı Yusuf"), QStringLiteral("Sefiller"), QString::fromUtf8("Çalıkuşu"),
                     QStringLiteral("Pinokyo")};
        auto member = [this](const char* numara, const char* ad, int yenikart) {
            return insert(QStringLiteral("INSERT INTO uye (numara, ad, soyadi, sinif, borcu, aktif, suresiz, yenikart) "
                                         "VALUES (?, ?, 'Kaya', '9-A', 0, 1, 1, ?)"),
                          {QString::fromLatin1(numara), QString::fromUtf8(ad), yenikart});
        };
        members = {member("7", "Deniz", 0), member("79", "Eylül", 0), member("3", "Mert", 1), member("31", "Zeynep", 0)};
        memberNames = {QStringLiteral("Deniz"), QString::fromUtf8("Eylül"), QStringLiteral("Mert"),
                       QStringLiteral("Zeynep")};
        // Each book's one copy is out, due today, to the member of the other number.
        for (int i = 0; i < 4; ++i) {
            copies[size_t(i)] = insert(QStringLiteral("INSERT INTO kodlist (kitapId, kodnum, odunc, gelecek) "
                                                      "VALUES (?, '1', 1, '2026-03-10 00:00:00')"),
                                       {books[size_t(i)]});
            loans[size_t(i)] = insert(QStringLiteral("INSERT INTO odunc (kodlistId, uyeId, verilis, gelecek, veren) "
                                                     "VALUES (?, ?, '2026-03-01 00:00:00', '2026-03-10 00:00:00', 'x')"),
                                      {copies[size_t(i)], members[size_t(3 - i)]});
        }
    }
    void TearDown() override
    {
        frmAra::setModalRunner(nullptr);
        setModalRunner(nullptr);
        QCoreApplication::processEvents();
        Forms::reset();
        windowServices().reset();
        LibraryTest::TearDown();
    }

public:
    // Every loan open again, as the library was set up.
    void reopenLoans()
    {
        sql(QStringLiteral("UPDATE odunc SET geldi = 0, alinma = NULL, gelecek = '2026-03-10 00:00:00'"));
        sql(QStringLiteral("UPDATE kodlist SET odunc = 1, gelecek = '2026-03-10 00:00:00'"));
    }
    // The title whose loan was closed since the set-up; 0 when none or more than one was.
    qint64 titleTakenBack()
    {
        const QVariant n = scalar(QStringLiteral("SELECT count(*) FROM odunc WHERE geldi <> 0"));
        if (n.toInt() != 1) return 0;
        return scalar(QStringLiteral("SELECT kodlist.kitapId FROM odunc JOIN kodlist ON kodlist.id = odunc.kodlistId "
                                     "WHERE odunc.geldi <> 0"))
            .toLongLong();
    }

    // The librarian chooses the record's row in the finder and hands it back; the finder
    // hands the record itself to its opener, and its text table only to an opener that
    // does not take records.
    void pickInFinder(qint64 id)
    {
        frmAra::setModalRunner([id](frmAra& f) {
            int row = -1;
            for (int r = 0; r < f.listCount(); ++r)
                if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == id) row = r;
            ASSERT_GE(row, 0);
            f.gridListe->setCurrentIndex(f.adoAra->index(row, 1));
            FinderPick pick;
            pick.kind = f.frmTip;
            pick.target = f.frmtipAlt;
            pick.id = id;
            pick.number = f.adoAra->value(row, f.frmTip == 1 ? QStringLiteral("barkod") : QStringLiteral("numara")).toString();
            if (!f.opener || !f.opener->finderPicked(pick)) f.btnTamam_Click();
        });
    }

    static void press(QWidget& window, int key)
    {
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key(key));
        else QTest::keyClick(window.windowHandle(), Qt::Key(key));
    }
    // Digits stamped `gap` ms apart, then Enter, each to the control that holds the focus
    // inside the window (active or not): a person's pace (400) or a scanner's (8).
    static void keysAt(QWidget& window, const QString& text, quint64 gap)
    {
        const QString keys = text + QLatin1Char('\n');
        for (const QChar c : keys) {
            const bool enter = c == QLatin1Char('\n');
            QWidget* focus = QApplication::focusWidget();
            if (!focus) focus = window.focusWidget();
            QKeyEvent e(QEvent::KeyPress, enter ? int(Qt::Key_Return) : int(Qt::Key_0) + c.digitValue(), Qt::NoModifier,
                        enter ? QStringLiteral("\r") : QString(c));
            e.setTimestamp(stamp += gap);
            QApplication::sendEvent(focus ? focus : &window, &e);
        }
        stamp += 2000; // what comes next is another run
    }
    static void typeSlowly(QWidget& window, const QString& text) { keysAt(window, text, 400); }
    static void scanned(QWidget& window, const QString& text) { keysAt(window, text, 8); }
    static inline quint64 stamp = 5000000;

    template <class W> W& history(const char* name)
    {
        WindowRequest r(QString::fromLatin1(name), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"));
        windowServices().open(r);
        W& w = form<W>();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // The desk, opened as the librarian finds it; `then` runs on it and closes it.
    frmOdunc& shownDesk()
    {
        frmOdunc& d = form<frmOdunc>();
        d.Form_Load();
        d.show();
        QApplication::setActiveWindow(&d);
        return d;
    }
    // The one member of the four whom the desk's member grids show (a cell holds his first
    // name; the desk may show a member picked on the lending tab on its return tab); 0 when
    // none or several.
    qint64 memberShownByDesk(frmOdunc& d)
    {
        qint64 found = 0;
        for (const QTableWidget* grid : d.grdUye)
            for (int i = 0; i < 4; ++i)
                for (int r = 0; r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c)
                        if (const QTableWidgetItem* item = grid->item(r, c); item && item->text() == memberNames[size_t(i)]) {
                            if (found && found != members[size_t(i)]) return 0;
                            found = members[size_t(i)];
                        }
        return found;
    }

    std::array<qint64, 4> books{}, members{}, copies{}, loans{};
    std::array<QString, 4> bookNames, memberNames;
};

struct Row {
    const char* name;
    bool desk; // passes once the desk takes records handed over as themselves
    // Hands record `chosen` (index 0..3) over and returns the id the receiving window took.
    std::function<qint64(HandBackTest&, int chosen)> handBack;
};

class HandBackTable : public HandBackTest {
protected:
    void runTable(bool ofBooks, const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            for (int options = 0; options < 4; ++options) {
                for (int chosen = 0; chosen < 4; ++chosen) {
                    SCOPED_TRACE(std::string(row.name) + " options " + std::to_string(options) + " chosen " +
                                 (ofBooks ? bookNames : memberNames)[size_t(chosen)].toStdString());
                    liveSettings().chkBarkodKitap = options & 1;
                    liveSettings().chkBarkodUye = options & 2;
                    reopenLoans();
                    dialogs.clear();
                    const qint64 got = row.handBack(*this, chosen);
                    EXPECT_EQ(got, (ofBooks ? books : members)[size_t(chosen)]);
                    EXPECT_EQ(dialogs.pending(), 0);
                    frmAra::setModalRunner(nullptr);
                    setModalRunner(nullptr);
                    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
                    QCoreApplication::processEvents();
                }
            }
        }
    }
};

// The short number a person types for a record: its number without leading zeros.
QString typedNumber(int chosen)
{
    static const char* const n[4] = {"7", "79", "3", "31"};
    return QString::fromLatin1(n[chosen]);
}

// The inspect key (Ctrl+K) of the book search or a book list on the row of book `id`: the
// book whose history opened (0 when the row is not listed).
template <class List> qint64 inspected(List& list, qint64 id)
{
    int row = -1;
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.adoAra->value(r, QStringLiteral("id")).toLongLong() == id) row = r;
    if (row < 0) return 0;
    list.setCurrentRow(row);
    list.handleKey(Qt::Key_K, Qt::ControlModifier);
    return form<frmKunye>().shownRecordId();
}

TEST_F(HandBackTable, EveryWindowHandsOverTheBookChosen)
{
    const QList<Row> rows = {
        {"book history: its finder", false,
         [](HandBackTest& t, int i) {
             frmKunye& w = t.history<frmKunye>("frmKunye");
             t.pickInFinder(t.books[size_t(i)]);
             t.press(w, Qt::Key_F3);
             return w.shownRecordId();
         }},
        {"book history: its finder, then F5 on the box", false,
         [](HandBackTest& t, int i) {
             frmKunye& w = t.history<frmKunye>("frmKunye");
             t.pickInFinder(t.books[size_t(i)]);
             t.press(w, Qt::Key_F3);
             t.press(w, Qt::Key_F5);
             return w.shownRecordId();
         }},
        {"book history: the number typed, then F5 on the number it shows", false,
         [](HandBackTest& t, int i) {
             frmKunye& w = t.history<frmKunye>("frmKunye");
             t.typeSlowly(w, typedNumber(i));
             t.press(w, Qt::Key_F5);
             return w.shownRecordId();
         }},
        {"book history: the book search's inspect key", false,
         [](HandBackTest& t, int i) {
             frmKitapAra& s = form<frmKitapAra>();
             s.show();
             return inspected(s, t.books[size_t(i)]);
         }},
        {"book history: the book lists' inspect key", false,
         [](HandBackTest& t, int i) {
             frmKitapLst& l = form<frmKitapLst>();
             l.ListNo = 0;
             l.show();
             l.cmbListtip->setCurrentIndex(0);
             return inspected(l, t.books[size_t(i)]);
         }},
        {"bulk book update: its finder", false,
         [](HandBackTest& t, int i) {
             frmTopluKitap& w = form<frmTopluKitap>();
             w.show();
             t.pickInFinder(t.books[size_t(i)]);
             w.cmdBul->click();
             return w.dataRows() == 1 ? w.rowId(0) : 0;
         }},
        {"book labels: its finder", false,
         [](HandBackTest& t, int i) {
             frmBarkodYap& w = form<frmBarkodYap>();
             w.Form_Load();
             w.show();
             t.pickInFinder(t.books[size_t(i)]);
             w.cmdBul->click();
             return w.workList->rows() == 1 ? w.workList->row(0).id : 0;
         }},
        {"today's returned books: undoing the return of a row", false,
         [](HandBackTest& t, int i) {
             // Every book came back today; the librarian undoes the return of the chosen one.
             t.sql(QStringLiteral("UPDATE odunc SET geldi = 1, alinma = '2026-03-10 00:00:00', gelecek = NULL"));
             t.sql(QStringLiteral("UPDATE kodlist SET odunc = 0, gelecek = NULL"));
             TodayLists lists;
             lists.Listeler();
             int row = -1;
             for (int r = 0; r < lists.adoAlinan->rowCount(); ++r)
                 if (lists.adoAlinan->value(r, QStringLiteral("kodlistId")).toLongLong() == t.copies[size_t(i)]) row = r;
             if (row < 0) return qint64(0);
             lists.gridKitaplar[1]->selectRow(row);
             t.dialogs.expectMessage(MsgResult::Yes);
             t.dialogs.expectMessage(MsgResult::Ok);
             lists.toolform_ButtonClick(2, QStringLiteral("iptal"));
             const QVariant reopened = t.scalar(QStringLiteral(
                 "SELECT group_concat(kodlist.kitapId) FROM odunc JOIN kodlist ON kodlist.id = odunc.kodlistId "
                 "WHERE odunc.geldi = 0"));
             return reopened.toString().contains(QLatin1Char(',')) ? qint64(0) : reopened.toLongLong();
         }},
        {"books due today: Geri Al, then the desk's confirm key", true,
         [](HandBackTest& t, int i) {
             QWidget host;
             DueBooksPanel panel(&host);
             panel.slidePauseMs = 0;
             panel.prepare();
             panel.btnOduncGoster_Click(0);
             int row = -1;
             for (int r = 0; r < panel.dataRows(); ++r)
                 if (panel.liste->item(r, 3)->text() == t.bookNames[size_t(i)]) row = r;
             if (row < 0) return qint64(0);
             setModalRunner([](QDialog& d) {
                 if (auto* desk = qobject_cast<frmOdunc*>(&d)) {
                     desk->show();
                     desk->btnOnayla[0]->click();
                     desk->hide();
                 }
             });
             panel.liste->setCurrentCell(row, 9);
             panel.liste_MouseDown(row + 1, 9);
             return t.titleTakenBack();
         }},
        {"loan desk: its book finder, then its confirm key", true,
         [](HandBackTest& t, int i) {
             frmOdunc& d = t.shownDesk();
             t.pickInFinder(t.books[size_t(i)]);
             d.cmdBarBulButton[0]->trigger();
             d.btnOnayla[0]->click();
             return t.titleTakenBack();
         }},
    };
    runTable(true, rows);
}

TEST_F(HandBackTable, EveryWindowHandsOverTheMemberChosen)
{
    const QList<Row> rows = {
        {"member history: its finder", false,
         [](HandBackTest& t, int i) {
             frmKunyeUye& w = t.history<frmKunyeUye>("frmKunyeUye");
             t.pickInFinder(t.members[size_t(i)]);
             t.press(w, Qt::Key_F3);
             return w.shownMemberId();
         }},
        {"member history: its finder, then F5 on the box", false,
         [](HandBackTest& t, int i) {
             frmKunyeUye& w = t.history<frmKunyeUye>("frmKunyeUye");
             t.pickInFinder(t.members[size_t(i)]);
             t.press(w, Qt::Key_F3);
             t.press(w, Qt::Key_F5);
             return w.shownMemberId();
         }},
        {"member history: the number typed, then F5 on the number it shows", false,
         [](HandBackTest& t, int i) {
             frmKunyeUye& w = t.history<frmKunyeUye>("frmKunyeUye");
             t.typeSlowly(w, typedNumber(i));
             t.press(w, Qt::Key_F5);
             return w.shownMemberId();
         }},
        {"member lists: the history of a row", false,
         [](HandBackTest& t, int i) {
             // The lists hand the history window the member of the row as himself.
             WindowRequest r(QStringLiteral("frmKunyeUye"), WindowMode::Beside);
             r.set(QStringLiteral("frmName"), QStringLiteral("frmUyeliste"))
                 .set(QStringLiteral("alt"), QDate(2026, 1, 1))
                 .set(QStringLiteral("ust"), QDate(2026, 6, 30))
                 .set(QStringLiteral("uyeId"), t.members[size_t(i)]);
             windowServices().open(r);
             return form<frmKunyeUye>().shownMemberId();
         }},
        {"bulk member update: its finder", false,
         [](HandBackTest& t, int i) {
             frmTopluUye& w = form<frmTopluUye>();
             w.show();
             t.pickInFinder(t.members[size_t(i)]);
             w.cmdBul->click();
             return w.dataRows() == 1 ? w.rowId(0) : 0;
         }},
        {"bulk photo import: its finder", false,
         [](HandBackTest& t, int i) {
             frmTopluUyeFoto& w = form<frmTopluUyeFoto>();
             w.show();
             t.pickInFinder(t.members[size_t(i)]);
             w.cmdBul->click();
             return w.dataRows() == 1 ? w.rowId(0) : 0;
         }},
        {"member labels: its finder", false,
         [](HandBackTest& t, int i) {
             frmBarkodUye& w = form<frmBarkodUye>();
             w.Form_Load();
             w.show();
             t.pickInFinder(t.members[size_t(i)]);
             w.openMemberSearch();
             return w.workList->rows() == 1 ? w.workList->row(0).id : 0;
         }},
        {"member cards: its finder", false,
         [](HandBackTest& t, int i) {
             frmUyeKimlik& w = form<frmUyeKimlik>();
             w.Form_Load();
             w.show();
             t.pickInFinder(t.members[size_t(i)]);
             w.openMemberSearch();
             return w.workList->rows() == 1 ? w.workList->row(0).id : 0;
         }},
        {"loan desk: the lending tab's member finder", true,
         [](HandBackTest& t, int i) {
             frmOdunc& d = t.shownDesk();
             t.pickInFinder(t.members[size_t(i)]);
             d.cmdBarBulButton[1]->trigger();
             return t.memberShownByDesk(d);
         }},
        {"loan desk: the return tab's member finder", true,
         [](HandBackTest& t, int i) {
             frmOdunc& d = t.shownDesk();
             d.tabOdunc->setCurrentIndex(1);
             t.pickInFinder(t.members[size_t(i)]);
             d.cmdBarBulButton[2]->trigger();
             return t.memberShownByDesk(d);
         }},
    };
    runTable(false, rows);
}

// 0000000000079 is book 7's label and book 79's stored number (and 0000000000031 book 3's
// label and book 31's number). In every window that takes a book number, a scan of it reads
// the label; the same digits typed by hand are asked about, both titles named, and the
// librarian's answer is the book taken.
TEST_F(HandBackTest, TypedDigitsOfTwoBooksAreAskedAndAScanReadsTheLabel)
{
    struct Window {
        const char* name;
        std::function<QWidget&(HandBackTest&)> open;
        std::function<qint64(QWidget&)> taken; // the book the window took, 0 for none
    };
    const QList<Window> windows = {
        {"book history",
         [](HandBackTest& t) -> QWidget& { return t.history<frmKunye>("frmKunye"); },
         [](QWidget& w) { return static_cast<frmKunye&>(w).shownRecordId(); }},
        {"bulk book update",
         [](HandBackTest&) -> QWidget& {
             frmTopluKitap& w = form<frmTopluKitap>();
             w.show();
             w.activateWindow();
             return w;
         },
         [](QWidget& w) {
             auto& b = static_cast<frmTopluKitap&>(w);
             return b.dataRows() == 1 ? b.rowId(0) : qint64(0);
         }},
        {"book labels",
         [](HandBackTest&) -> QWidget& {
             frmBarkodYap& w = form<frmBarkodYap>();
             w.Form_Load();
             w.showReadyToScan();
             return w;
         },
         [](QWidget& w) {
             auto& b = static_cast<frmBarkodYap&>(w);
             return b.workList->rows() == 1 ? b.workList->row(0).id : qint64(0);
         }},
    };
    for (const Window& win : windows) {
        for (int options = 0; options < 4; ++options) {
            for (int pair = 0; pair < 2; ++pair) {
                const qint64 label = books[size_t(2 * pair)], stored = books[size_t(2 * pair + 1)];
                const QString digits = pair == 0 ? QStringLiteral("0000000000079") : QStringLiteral("0000000000031");
                liveSettings().chkBarkodKitap = options & 1;
                liveSettings().chkBarkodUye = options & 2;
                struct Way {
                    const char* how;
                    bool scan;
                    std::optional<MsgResult> answer;
                    qint64 expected;
                };
                const Way ways[] = {
                    {"scanned", true, std::nullopt, label},
                    {"typed, the label's book", false, MsgResult::Yes, label},
                    {"typed, the number's book", false, MsgResult::No, stored},
                    {"typed, İptal", false, MsgResult::Cancel, 0},
                };
                for (const Way& way : ways) {
                    SCOPED_TRACE(std::string(win.name) + " options " + std::to_string(options) + " " + digits.toStdString() +
                                 " " + way.how);
                    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
                    dialogs.clear();
                    QWidget& w = win.open(*this);
                    if (way.answer) dialogs.expectMessage(*way.answer);
                    if (way.scan) scanned(w, digits);
                    else typeSlowly(w, digits);
                    EXPECT_EQ(win.taken(w), way.expected);
                    EXPECT_EQ(dialogs.pending(), 0);
                    if (way.answer) {
                        ASSERT_FALSE(dialogs.messages().empty());
                        const QString asked = dialogs.messages().front().text;
                        EXPECT_TRUE(asked.contains(bookNames[size_t(2 * pair)]) && asked.contains(bookNames[size_t(2 * pair + 1)]))
                            << asked.toStdString();
                    } else {
                        EXPECT_TRUE(dialogs.messages().empty());
                    }
                    QCoreApplication::processEvents();
                }
            }
        }
    }
}

// A history's box names the record it shows only while the librarian leaves it: the stored
// number of book 79 cleared by keys and typed again by hand is a typed number, asked about.
TEST_F(HandBackTest, ANumberRetypedInAHistorysBoxIsReadAsTyped)
{
    for (int options = 0; options < 4; ++options) {
        SCOPED_TRACE("options " + std::to_string(options));
        liveSettings().chkBarkodKitap = options & 1;
        liveSettings().chkBarkodUye = options & 2;
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        dialogs.clear();
        frmKunye& w = history<frmKunye>("frmKunye");
        pickInFinder(books[1]);
        press(w, Qt::Key_F3);
        ASSERT_EQ(w.shownRecordId(), books[1]);
        const QString shown = w.txtAra->text();
        for (int i = 0; i < shown.size(); ++i) press(w, Qt::Key_Backspace);
        ASSERT_TRUE(w.txtAra->text().isEmpty());
        dialogs.expectMessage(MsgResult::Yes); // the label's book
        typeSlowly(w, QStringLiteral("0000000000079"));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(w.shownRecordId(), books[0]);
        QCoreApplication::processEvents();
    }
}

// Many readers send a label beginning with "0" as its 12-digit UPC-A symbol: in a history's
// box that scan is the label it read (book 7's label is book 7, never book 79's number), under
// every option; the same 12 digits typed by hand name the label's book and the number's, and are
// asked about.
TEST_F(HandBackTest, ALabelScannedAsTwelveDigitsIsTheSameLabelInAHistory)
{
    for (int options = 0; options < 4; ++options) {
        liveSettings().chkBarkodKitap = options & 1;
        liveSettings().chkBarkodUye = options & 2;
        struct Case {
            const char* digits;
            qint64 scan;  // the book a scan of them shows
            qint64 typed; // the book the same digits typed show, 0 when they are asked about
        };
        const Case cases[] = {{"000000000079", books[0], 0}, {"000000000031", books[2], 0}};
        for (const Case& c : cases) {
            for (bool scan : {true, false}) {
                SCOPED_TRACE("options " + std::to_string(options) + " " + c.digits + (scan ? " scanned" : " typed"));
                for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
                dialogs.clear();
                frmKunye& w = history<frmKunye>("frmKunye");
                const qint64 expected = scan ? c.scan : c.typed;
                if (!expected) dialogs.expectMessage(MsgResult::No); // asked: the number's book
                if (scan) scanned(w, QString::fromLatin1(c.digits));
                else typeSlowly(w, QString::fromLatin1(c.digits));
                EXPECT_EQ(dialogs.pending(), 0);
                EXPECT_EQ(w.shownRecordId(), expected ? expected : (c.scan == books[0] ? books[1] : books[3]));
                if (expected) {
                    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
                }
                QCoreApplication::processEvents();
            }
        }
    }
}

// The label and card windows take the finder's pick only with a quantity to print: without
// one the finder's own check sets it to 1, warns and stays open with the pick chosen, and the
// next hand-back adds the record chosen.
TEST_F(HandBackTest, ALabelPickWaitsForAQuantity)
{
    struct Window {
        const char* name;
        bool ofBooks;
        std::function<LabelWindow&()> open;
    };
    const QList<Window> windows = {
        {"book labels", true,
         []() -> LabelWindow& {
             frmBarkodYap& w = form<frmBarkodYap>();
             w.Form_Load();
             w.chkMiktar->setChecked(false);
             return w;
         }},
        {"member labels", false, []() -> LabelWindow& { return form<frmBarkodUye>(); }},
        {"member cards", false, []() -> LabelWindow& { return form<frmUyeKimlik>(); }},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        LabelWindow& w = win.open();
        if (!win.ofBooks) w.Form_Load();
        w.show();
        w.txtMiktar->setText(QStringLiteral("0"));
        const qint64 chosen = (win.ofBooks ? books : members)[1];
        int handBacks = 0;
        frmAra::setModalRunner([&](frmAra& f) {
            int row = -1;
            for (int r = 0; r < f.listCount(); ++r)
                if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == chosen) row = r;
            ASSERT_GE(row, 0);
            f.gridListe->setCurrentIndex(f.adoAra->index(row, 1));
            FinderPick pick;
            pick.kind = f.frmTip;
            pick.target = f.frmtipAlt;
            pick.id = chosen;
            pick.number = f.adoAra->value(row, win.ofBooks ? QStringLiteral("barkod") : QStringLiteral("numara")).toString();
            for (int i = 0; i < 2; ++i) { // the warning, then the hand-back again
                ++handBacks;
                if (f.opener->finderPicked(pick)) break; // taken: the finder closes
                f.btnTamam_Click();
                if (!f.isOpen()) break;
                EXPECT_EQ(w.txtMiktar->text(), QStringLiteral("1"));
                EXPECT_EQ(w.workList->rows(), 0);
            }
        });
        dialogs.expectMessage(MsgResult::Ok);
        w.Form_KeyDown(Qt::Key_F3, Qt::NoModifier);
        EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf8("Lütfen yazdırılacak miktarı giriniz"));
        EXPECT_EQ(handBacks, 2);
        ASSERT_EQ(w.workList->rows(), 1);
        EXPECT_EQ(w.workList->row(0).id, chosen);
        w.hide();
        frmAra::setModalRunner(nullptr);
    }
}


// Book 7's label read by a scanner that sends its UPC-A symbol as 12 digits ("000000000079",
// the label 0000000000079 without its leading 0) is book 7, never book 79 whose stored number
// the digits pad to, in every window that takes a book number, under either book option. A
// person is never a scanner: the label's 13 digits typed at 40 or 48 ms a key, or at 85 ms
// with a pair of keys rolled 16 ms apart, name two books and are asked about, both named, and
// the answer is the book taken; 12 digits typed are read as typed (under the option they
// name both books again). Book entry then offers the book taken for editing ("Evet").
TEST_F(HandBackTest, ALabelReadAsTwelveDigitsIsItsBookAndATypistIsAsked)
{
    // The keys of `text` and then Enter, each `gaps[i]` ms after the one before (the last gap
    // for the rest), to the control that holds the focus, stamped as the platform stamps them.
    const auto paced = [](QWidget& window, const QString& text, const std::vector<quint64>& gaps) {
        const QString keys = text + QLatin1Char('\n');
        for (int i = 0; i < keys.size(); ++i) {
            const bool enter = keys[i] == QLatin1Char('\n');
            QWidget* focus = QApplication::focusWidget();
            if (!focus) focus = window.focusWidget();
            QKeyEvent e(QEvent::KeyPress, enter ? int(Qt::Key_Return) : int(Qt::Key_0) + keys[i].digitValue(),
                        Qt::NoModifier, enter ? QStringLiteral("\r") : QString(keys[i]));
            e.setTimestamp(stamp += gaps[size_t(std::min<int>(i, int(gaps.size()) - 1))]);
            QApplication::sendEvent(focus ? focus : &window, &e);
        }
        stamp += 2000;
    };
    struct Window {
        const char* name;
        bool offersForEditing; // book entry: the book taken is offered, and "Evet" loads it
        // Opens the window; `keys` then plays the librarian's keys into it.
        std::function<void(HandBackTest&, const std::function<void(QWidget&)>& keys)> run;
        std::function<qint64()> taken; // the book the window took, 0 for none
    };
    const std::function<qint64()> bulkRow = [] {
        frmTopluKitap& b = form<frmTopluKitap>();
        return b.dataRows() == 1 ? b.rowId(0) : qint64(0);
    };
    const QList<Window> windows = {
        {"record finder of the bulk book update", false,
         [](HandBackTest&, const std::function<void(QWidget&)>& keys) {
             frmTopluKitap& w = form<frmTopluKitap>();
             w.show();
             frmAra::setModalRunner([&](frmAra& f) {
                 f.show();
                 QApplication::setActiveWindow(&f);
                 QCoreApplication::processEvents();
                 keys(f);
                 f.hide();
             });
             w.cmdBul->click();
             frmAra::setModalRunner(nullptr);
         },
         bulkRow},
        {"bulk book update", false,
         [](HandBackTest&, const std::function<void(QWidget&)>& keys) {
             frmTopluKitap& w = form<frmTopluKitap>();
             w.show();
             w.activateWindow();
             keys(w);
         },
         bulkRow},
        {"book labels", false,
         [](HandBackTest&, const std::function<void(QWidget&)>& keys) {
             frmBarkodYap& w = form<frmBarkodYap>();
             w.Form_Load();
             w.showReadyToScan();
             keys(w);
         },
         [] {
             frmBarkodYap& b = form<frmBarkodYap>();
             return b.workList->rows() == 1 ? b.workList->row(0).id : qint64(0);
         }},
        {"book entry", true,
         [](HandBackTest& t, const std::function<void(QWidget&)>& keys) {
             frmKitapKayit& w = form<frmKitapKayit>();
             w.frmTip = QStringLiteral("frmMain");
             w.Form_Load();
             w.show();
             QApplication::setActiveWindow(&w);
             EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
             t.press(w, Qt::Key_F3); // a new title: the number box takes the keys
             EXPECT_EQ(QApplication::focusWidget(), w.txtBarkod);
             keys(w);
         },
         [] {
             frmKitapKayit& b = form<frmKitapKayit>();
             return b.editMode() ? b.kno : qint64(0);
         }},
    };
    const std::vector<quint64> scanner{8}, typist40{40}, typist48{48};
    const std::vector<quint64> rolled{85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 16, 85};
    for (const Window& win : windows) {
        for (const bool option : {false, true}) {
            liveSettings().chkBarkodKitap = option;
            liveSettings().chkBarkodUye = false;
            struct Way {
                const char* how;
                QString digits;
                const std::vector<quint64>& gaps;
                bool asked;
                MsgResult answer; // to the question that names both books
                qint64 expected;
            };
            const Way ways[] = {
                {"scanned as 12 digits", QStringLiteral("000000000079"), scanner, false, MsgResult::Ok, books[0]},
                {"scanned as 13 digits", QStringLiteral("0000000000079"), scanner, false, MsgResult::Ok, books[0]},
                {"typed at 40 ms, the number's book", QStringLiteral("0000000000079"), typist40, true, MsgResult::No, books[1]},
                {"typed at 48 ms, the label's book", QStringLiteral("0000000000079"), typist48, true, MsgResult::Yes, books[0]},
                {"typed at 85 ms with a rolled pair, the number's book", QStringLiteral("0000000000079"), rolled, true,
                 MsgResult::No, books[1]},
                // The 12 digits of book 7's UPC-A label typed by hand: the label's book and the number's,
                // under either option.
                {"12 digits typed at 40 ms", QStringLiteral("000000000079"), typist40, true, MsgResult::No, books[1]},
            };
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(win.name) + (option ? " with" : " without") + " the book option, " + way.how);
                for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
                QCoreApplication::processEvents();
                dialogs.clear();
                if (way.asked) dialogs.expectMessage(way.answer);
                if (win.offersForEditing) dialogs.expectMessage(MsgResult::Yes);
                win.run(*this, [&](QWidget& w) { paced(w, way.digits, way.gaps); });
                EXPECT_EQ(win.taken(), way.expected);
                EXPECT_EQ(dialogs.pending(), 0);
                const size_t questions = (way.asked ? 1 : 0) + (win.offersForEditing ? 1 : 0);
                EXPECT_EQ(dialogs.messages().size(), questions);
                if (way.asked && !dialogs.messages().empty()) {
                    const QString asked = dialogs.messages().front().text;
                    EXPECT_TRUE(asked.contains(bookNames[0]) && asked.contains(bookNames[1])) << asked.toStdString();
                }
                QCoreApplication::processEvents();
            }
        }
    }
}

} // namespace
} // namespace vk::test
