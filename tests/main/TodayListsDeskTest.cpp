#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include "CirculationFixture.h"
#include "circulation/CirculationWindows.h"
#include "circulation/frmOdunc.h"
#include "main/DueBooksPanel.h"
#include "main/TodayLists.h"
#include "main/frmMain.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/ResultModel.h"

namespace vk {
namespace {

// However the loan desk is opened from the main window (its command keys, the quick search,
// the books-due panel), what it wrote is in today's lists once it closes: a wrong return is
// on "Bugün Geri Alınan Kitaplar" at once, to be undone there.
class TodayListsDeskTest : public test::CirculationTest {
protected:
    void SetUp() override
    {
        CirculationTest::SetUp();
        connectCirculationWindows();
        LiveSettings& s = liveSettings();
        s.txtAyar[5] = QStringLiteral("15");
        s.txtAyar[8] = QStringLiteral("3");
        s.txtAyar[9] = QStringLiteral("5");
        s.txtAyar[10] = QStringLiteral("30");
        for (size_t p = 0; p < 10; ++p) permissions[p] = true;
        // One copy out to Ali, due today; a title with its one copy in; Veli holds nothing.
        const qint64 out = title(QStringLiteral("Çalıkuşu"), false, QStringLiteral("0000000000001"));
        outCopy = copy(out, QStringLiteral("1"));
        const qint64 in = title(QStringLiteral("İnce Memed"), false, QStringLiteral("0000000000002"));
        copy(in, QStringLiteral("1"));
        const qint64 ali = member(QStringLiteral("100"), QStringLiteral("Ali"));
        member(QStringLiteral("200"), QStringLiteral("Veli"));
        sql(QStringLiteral("UPDATE uye SET borcu = 0, aktif = 1, suresiz = 1"));
        outLoan = lend(outCopy, ali, 1, 10);

        frmMain& m = form<frmMain>();
        m.slidePauseMs = 0;
        m.dueBooks->slidePauseMs = 0;
        m.show();
        QApplication::setActiveWindow(&m);
        m.Listeler(); // the start's first fill, before any desk
        m.dueBooks->prepare();
    }
    void TearDown() override
    {
        setModalRunner({});
        QCoreApplication::processEvents();
        Forms::reset();
        CirculationTest::TearDown();
    }

    // The desk, opened modally, is worked by `keys` (sent as the librarian and the scanner
    // send them, to whatever has the focus) and closed with Esc.
    void workDesk(const QStringList& keys)
    {
        setModalRunner([keys](QDialog& d) {
            ASSERT_NE(qobject_cast<frmOdunc*>(&d), nullptr);
            d.show();
            QApplication::setActiveWindow(&d);
            for (const QString& k : keys) {
                if (k == QLatin1String("Enter")) press(Qt::Key_Return);
                else {
                    for (const QChar c : k) press(Qt::Key(c.unicode()));
                    press(Qt::Key_Return);
                }
            }
            press(Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible()) << "Esc closes the desk";
        });
    }
    static void press(Qt::Key key)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, key);
    }
    static QList<qint64> loansOf(const ResultModel* model)
    {
        QList<qint64> ids;
        for (int r = 0; r < model->rowCount(); ++r) ids << model->value(r, QStringLiteral("oduncno")).toLongLong();
        return ids;
    }
    qint64 newestLoan() { return scalar(QStringLiteral("SELECT max(id) FROM odunc")).toLongLong(); }

    qint64 outCopy = 0, outLoan = 0;
};

TEST_F(TodayListsDeskTest, AReturnAtTheDeskIsOnTheReturnedListWhenTheDeskCloses)
{
    struct Way {
        const char* name;
        std::function<void(frmMain&)> open; // opens the desk from the main window
        QStringList keys;                    // what the librarian does at the desk
    };
    const Way ways[] = {
        {"F11, the label, Enter", [](frmMain& m) { QTest::keyClick(&m, Qt::Key_F11); }, {"0000000000001", "Enter"}},
        {"the quick search, Enter",
         [](frmMain& m) {
             QTest::mouseClick(m.txtAra, Qt::LeftButton);
             QTest::keyClicks(m.txtAra, QStringLiteral("1"));
             QTest::keyClick(m.txtAra, Qt::Key_Return);
         },
         {"Enter"}},
        {"the books-due panel's Geri Al, Enter",
         [](frmMain& m) {
             m.dueBooks->btnOduncGoster[0]->click();
             ASSERT_EQ(m.dueBooks->dataRows(), 1);
             m.dueBooks->liste->setCurrentCell(0, 9);
             m.dueBooks->liste_MouseDown(1, 9);
         },
         {"Enter"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        sql(QStringLiteral("UPDATE odunc SET geldi = 0, alinma = NULL, alan = NULL, gelecek = ? WHERE id = ?"), {day(10), outLoan});
        sql(QStringLiteral("UPDATE kodlist SET odunc = 1, gelecek = ? WHERE id = ?"), {day(10), outCopy});
        frmMain& m = form<frmMain>();
        QApplication::setActiveWindow(&m); // the window manager gives the main window back its focus
        m.yenile(); // the lists as the librarian last saw them: nothing back today
        ASSERT_TRUE(loansOf(m.todayLists->adoAlinan).isEmpty());

        workDesk(way.keys);
        way.open(m);
        ASSERT_EQ(scalar(QStringLiteral("SELECT geldi FROM odunc WHERE id = ?"), {outLoan}).toInt(), 1) << "the desk took it back";
        EXPECT_EQ(loansOf(m.todayLists->adoAlinan), QList<qint64>{outLoan});
        if (m.dueBooks->shown()) m.dueBooks->btnOduncGoster[1]->click();
    }
}

TEST_F(TodayListsDeskTest, ALendAtTheDeskIsOnTodaysLendingListsWhenTheDeskCloses)
{
    frmMain& m = form<frmMain>();
    ASSERT_TRUE(loansOf(m.todayLists->adoOdunc).isEmpty());
    workDesk({QStringLiteral("0000000000002"), QStringLiteral("200"), QStringLiteral("Enter")});
    QTest::keyClick(&m, Qt::Key_F11);
    const qint64 lent = newestLoan();
    ASSERT_NE(lent, outLoan) << "the desk lent the book";
    EXPECT_EQ(loansOf(m.todayLists->adoOdunc), QList<qint64>{lent});
    EXPECT_EQ(m.todayLists->adoUyeler->rowCount(), 1);
    EXPECT_EQ(m.todayLists->lblInfo[0]->text(), QStringLiteral("Bügün 1 Adet Kitap Ödünç Verildi"));
}

} // namespace
} // namespace vk
