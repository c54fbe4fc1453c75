#include <gtest/gtest.h>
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
        frmAra::setModalRunner(nullptr);
        HistoryTest::TearDown();
    }
    static int rowOf(const ResultModel& m, const QString& barkod)
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.value(r, QStringLiteral("barkod")).toString() == barkod) return r;
        return -1;
    }
    void closeHistory(QDialog& w)
    {
        w.close();
        QCoreApplication::processEvents();
    }
};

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

TEST_F(HistoryCallersTest, FinderKeyPicksATitle)
{
    liveSettings().chkBarkodKitap = true;
    form<frmMain>().runCommand(QStringLiteral("kunye"));
    frmKunye& w = form<frmKunye>();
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
    EXPECT_EQ(w.k_adi, QStringLiteral("Deniz Ak"));
    EXPECT_EQ(w.rowCount(), 2);
    closeHistory(w);
    EXPECT_TRUE(main.isVisible());
}

} // namespace
} // namespace vk::test
