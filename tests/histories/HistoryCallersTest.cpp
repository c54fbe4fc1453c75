/*
 * Checks how the book and member histories are reached from the main window, the book search and
 * the book lists, and that closing a history brings its opener back. A test sends a command or the
 * inspect key, fetches the history through form<>() and compares its title, rows and captions with
 * the sample records of HistoryTest. Two replaceable modal runners keep dialogs from blocking the
 * run: one shows them without waiting, the other plays the user's part in the finder. Both live
 * outside the fixture, so TearDown clears them.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include "catalogue/CatalogueWindows.h"
#include "catalogue/frmKitapAra.h"
#include "catalogue/frmKitapLst.h"
#include "histories/HistoryFixture.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "main/frmAra.h"
#include "main/frmMain.h"
#include "shared/PeriodFilter.h"
#include "shared/ResultModel.h"

namespace vk::test {
namespace {

// Every window that offers a loan history opens it for real, and gets itself back
// when the history closes.
class HistoryCallersTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        connectCatalogueWindows();
        // A modal opener shown again comes back into view (no loop waits headless).
        setModalRunner([](QDialog& d) { d.show(); });
        form<frmMain>().show();
        // The main window's load reads the stored settings: the work period again.
        liveSettings().donemBaslangic = QDate(2026, 1, 1);
        liveSettings().donemBitis = QDate(2026, 6, 30);
    }
    void TearDown() override
    {
        setModalRunner({});
        // The finder runners set by the tests capture the fixture object, so one left installed
        // would point at a destroyed test.
        frmAra::setModalRunner(nullptr);
        HistoryTest::TearDown();
    }
    // Returns the first row with this number in the barkod column, or -1 when there is none. Two
    // titles can carry one number, so tests about shared numbers select by id through inspectRow
    // instead.
    static int rowOf(const ResultModel& m, const QString& barkod)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("barkod")).toString() == barkod) return r;
        return -1;
    }
    void closeHistory(QDialog& w)
    {
        w.close();
        // Pending events run here, so that whatever the close queued is done before the caller
        // checks which window is visible.
        QCoreApplication::processEvents();
    }
};

// The command carries no book, so the search box is empty, the caption names no title and the
// count reads 0. frmName holds the opener, the window that comes back on closing.
TEST_F(HistoryCallersTest, MainWindowOpensItEmptyAndComesBack)
{
    frmMain& main = form<frmMain>();
    main.runCommand(QStringLiteral("kunye"));
    frmKunye& w = form<frmKunye>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(w.frmName, QStringLiteral("frmMain"));
    EXPECT_TRUE(w.txtAra->text().isEmpty());
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Kitap Künyesi"));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("0 defa okundu"));
    closeHistory(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(main.isVisible());
}

// Book search and book lists hand over the row's title (under the reader option too).
TEST_F(HistoryCallersTest, BookSearchAndBookListsOpenTheRowsTitle)
{
    for (bool reader : {false, true}) {
        liveSettings().chkBarkodKitap = reader;
        for (const char* opener : {"frmKitapAra", "frmKitapLst"}) {
            SCOPED_TRACE(std::string(opener) + (reader ? " reader" : ""));
            QDialog* list = nullptr;
            if (QLatin1String(opener) == QLatin1String("frmKitapAra")) {
                frmKitapAra& s = form<frmKitapAra>();
                s.show();
                const int row = rowOf(*s.adoAra, QStringLiteral("0000000000222"));
                ASSERT_GE(row, 0);
                s.setCurrentRow(row);
                s.handleKey(Qt::Key_K, Qt::ControlModifier);
                list = &s;
            } else {
                frmKitapLst& l = form<frmKitapLst>();
                l.ListNo = 0;
                l.show();
                l.cmbListtip->setCurrentIndex(0);
                const int row = rowOf(*l.adoAra, QStringLiteral("0000000000222"));
                ASSERT_GE(row, 0);
                l.setCurrentRow(row);
                l.handleKey(Qt::Key_K, Qt::ControlModifier);
                list = &l;
            }
            frmKunye& w = form<frmKunye>();
            ASSERT_TRUE(w.isVisible());
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(w.frmName, QString::fromLatin1(opener));
            EXPECT_EQ(w.txtAra->text(), QStringLiteral("0000000000222"));
            // The number belongs to both the deleted t2, Eski Kitap, and the live t3, so the name
            // shows that the live one was opened. Its four rows are loans L6, L7, L11 and L13; t2
            // would give two, L5 and L12.
            EXPECT_EQ(w.k_adi, QStringLiteral("Yeni Kitap"));
            EXPECT_EQ(w.rowCount(), 4);
            closeHistory(w);
            EXPECT_TRUE(list->isVisible());
            EXPECT_FALSE(form<frmMain>().isVisible());
            list->close();
            QCoreApplication::processEvents();
        }
    }
}

// The inspect key of a book list or the book search (Ctrl+K, as the librarian presses it) on
// the row chosen.
void inspectRow(QDialog& list, ResultModel& rows, qint64 titleId)
{
    // Rows are matched by id because a number may name two titles. The assertion below leaves this
    // function but not the calling test, so a caller still has to check that the history opened.
    int row = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("id")).toLongLong() == titleId) row = r;
    ASSERT_GE(row, 0);
    // A dialog that is not a frmKitapAra is cast unchecked to frmKitapLst, so no other window type
    // may be passed in.
    if (auto* search = qobject_cast<frmKitapAra*>(&list)) search->setCurrentRow(row);
    else static_cast<frmKitapLst&>(list).setCurrentRow(row);
    // The key goes to the focused child, as real typing would. With no focus, or with the focus in
    // another window, the list itself receives it.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && list.isAncestorOf(focus) ? focus : &list, Qt::Key_K, Qt::ControlModifier);
}

// "Silinen Kitap Listeleri": a deleted title whose number a live title took over is shown
// itself, as deleted, with its own loans (never the live title on its number).
TEST_F(HistoryCallersTest, TheDeletedBooksListShowsTheDeletedTitle)
{
    struct Case {
        qint64 id;
        const char* name;
        QStringList members; // the borrowers' numbers, in the work period
    };
    // The expected order is not the lending order: for t2, member 102 borrowed on 20 January and
    // member 100 on 4 March, yet 100 comes first. Number 104 belongs to a deleted member, who is
    // listed all the same.
    const Case cases[] = {{t2, "Eski Kitap", {"100", "102"}}, {t5, "Silinmiş", {"100", "104"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmKitapLst& l = form<frmKitapLst>();
        l.ListNo = 7;
        l.show();
        // The application has a focus widget only while one of its windows is active, and
        // inspectRow looks that widget up to send the key.
        QApplication::setActiveWindow(&l);
        ASSERT_EQ(l.cmbListtip->currentIndex(), 7);
        inspectRow(l, *l.adoAra, c.id);
        frmKunye& w = form<frmKunye>();
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.shownRecordId(), c.id);
        EXPECT_EQ(w.k_adi, QString::fromUtf8(c.name));
        EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Kitap Künyesi: ") + QString::fromUtf8(c.name) +
                                                  QStringLiteral(" (Silinmiş Kayıt)"));
        QStringList members;
        for (int r = 0; r < w.rowCount(); ++r) members << w.cellText(r, 3);
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(w.lblBilgi->text(), QString::number(c.members.size()) + QStringLiteral(" defa okundu"));
        EXPECT_TRUE(dialogs.messages().empty());
        closeHistory(w);
        EXPECT_TRUE(l.isVisible());
        l.close();
        QCoreApplication::processEvents();
    }
}

// A row whose number names two books (two live titles on one number; book 79's number, which
// is book 7's label) opens the history of that row's book, with no question.
TEST_F(HistoryCallersTest, TheInspectKeyShowsTheRowsBookWhereItsNumberNamesTwo)
{
    const qint64 twin = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000333', 'İkinci Bakkal')"));
    const qint64 book7 = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000007', 'Kitap Yedi')"));
    const qint64 book79 = insert(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000079', 'Kitap Yetmiş Dokuz')"));
    for (bool reader : {false, true}) {
        liveSettings().chkBarkodKitap = reader;
        for (const char* opener : {"frmKitapAra", "frmKitapLst"}) {
            for (qint64 id : {t4, twin, book7, book79}) {
                SCOPED_TRACE(std::string(opener) + (reader ? " reader " : " ") + std::to_string(id));
                dialogs.clear();
                QDialog* list = nullptr;
                if (QLatin1String(opener) == QLatin1String("frmKitapAra")) {
                    frmKitapAra& s = form<frmKitapAra>();
                    s.show();
                    QApplication::setActiveWindow(&s);
                    inspectRow(s, *s.adoAra, id);
                    list = &s;
                } else {
                    frmKitapLst& l = form<frmKitapLst>();
                    l.ListNo = 0;
                    l.show();
                    QApplication::setActiveWindow(&l);
                    l.cmbListtip->setCurrentIndex(0);
                    inspectRow(l, *l.adoAra, id);
                    list = &l;
                }
                frmKunye& w = form<frmKunye>();
                ASSERT_TRUE(w.isVisible());
                EXPECT_EQ(w.shownRecordId(), id);
                // The name is read back by id, so the expectation does not depend on a number that
                // two books share.
                EXPECT_EQ(w.k_adi, scalar(QStringLiteral("SELECT adi FROM kitap WHERE id=?"), {id}).toString());
                EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
                closeHistory(w);
                list->close();
                QCoreApplication::processEvents();
            }
        }
    }
}

TEST_F(HistoryCallersTest, FinderKeyPicksATitle)
{
    liveSettings().chkBarkodKitap = true;
    form<frmMain>().runCommand(QStringLiteral("kunye"));
    frmKunye& w = form<frmKunye>();
    // The runner must be in place before F3 is sent, because handleKey opens the finder and the
    // choice is made inside that call. It checks the finder's mode, selects the row of t1 by id
    // and accepts it.
    frmAra::setModalRunner([this](frmAra& f) {
        EXPECT_EQ(f.frmTip, 1);
        EXPECT_EQ(f.frmtipAlt, 3);
        for (int r = 0; r < f.listCount(); ++r)
            if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == t1) f.gridListe->setCurrentIndex(f.adoAra->index(r, 0));
        f.btnTamam_Click();
    });
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("0000000000111"));
    EXPECT_EQ(w.k_adi, QStringLiteral("Çalıkuşu"));
    // These are loans L1 to L4, including one on a deleted copy, one to a deleted member and one
    // still out. L10 was lent on 2025-12-31, before the work period.
    EXPECT_EQ(w.rowCount(), 4);
    EXPECT_EQ(w.frmName, QStringLiteral("frmMain"));
}

TEST_F(HistoryCallersTest, MemberHistoryFromTheMainWindowAndItsFinderKey)
{
    frmMain& main = form<frmMain>();
    main.runCommand(QStringLiteral("uyekunye"));
    frmKunyeUye& w = form<frmKunyeUye>();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(w.lblGridCaption->text(), QStringLiteral("Üye Künyesi"));
    EXPECT_EQ(w.lblBilgi->text(), QStringLiteral("0 adet Kitap okundu"));
    frmAra::setModalRunner([this](frmAra& f) {
        EXPECT_EQ(f.frmTip, 2);
        EXPECT_EQ(f.frmtipAlt, 5);
        for (int r = 0; r < f.listCount(); ++r)
            if (f.adoAra->value(r, QStringLiteral("id")).toLongLong() == m4) f.gridListe->setCurrentIndex(f.adoAra->index(r, 0));
        f.btnTamam_Click();
    });
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(w.txtAra->text(), QStringLiteral("102"));
    // Number 102 belongs to the deleted m3, Can Öz, as well as to m4. Both have two loans in the
    // period, so the name, not the row count, shows which member was loaded.
    EXPECT_EQ(w.k_adi, QStringLiteral("Deniz Ak"));
    EXPECT_EQ(w.rowCount(), 2);
    closeHistory(w);
    EXPECT_TRUE(main.isVisible());
}

} // namespace
} // namespace vk::test
