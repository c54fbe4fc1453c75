#include "import/frmExcelUyeAl.h"
#include "backup/frmYedek.h"
#include "shared/Stores.h"
#include "import/MemberImport.h"
#include "import/SheetFixture.h"
#include "shared/Db.h"
#include "shared/Forms.h"
#include "shared/LiveSettings.h"
#include "shared/Session.h"
#include "support/LibraryTest.h"
#include "support/SmallDisk.h"
#include "support/XlsxReadBack.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <set>
#include "platform/Paths.h"
#include "platform/Spreadsheet.h"

namespace vk::test {
namespace {

class ExcelImportWizardTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        currentUserLabel = QStringLiteral("Yönetici (admin)");
    }
    // Opens the member wizard on a sheet and walks it to the last step by its keys.
    frmExcelUyeAl& openOn(const QList<QStringList>& rows)
    {
        auto sheet = sheetOf(dir, rows, QStringLiteral("uyeler.xlsx"));
        EXPECT_TRUE(sheet);
        frmExcelUyeAl& w = form<frmExcelUyeAl>();
        w.show();
        dialogs.expectFile(dir.filePath(QStringLiteral("uyeler.xlsx")));
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_TRUE(w.btnAdim[0]->isEnabled());
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_TRUE(w.btnAdim[1]->isEnabled());
        QTest::keyClick(&w, Qt::Key_F12);
        w.chkOnay->click();
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_EQ(w.tabAdim->currentIndex(), 3);
        return w;
    }
    QTemporaryDir dir;
};

const QStringList header = {"Numara", "Ad", "Soyad", "Cinsiyet", "Sınıf", "Bitiş", "Süresiz", "VIP", "Aktif", "Bloke"};

TEST_F(ExcelImportWizardTest, TestRunThenImportFromTheKeyboard)
{
    sql("INSERT INTO uye (numara, ad, soyadi) VALUES ('7', 'Var', 'Olan')");
    frmExcelUyeAl& w = openOn({header, {"1", "Çağla", "Işık", "K", "9-A", "30.06.2027", "", "", "evet"},
                               {"7", "İkinci", "Kez", "E", "9-A"}, {"2", "Ümit", "Öz", "E", "10-B"}});
    EXPECT_EQ(w.cmbBuyukKucuk->currentIndex(), int(textCaseMode));

    QTest::keyClick(&w, Qt::Key_F5); // test run
    EXPECT_TRUE(w.lastOutcome().ok);
    EXPECT_EQ(w.lastOutcome().counts.accepted, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 1);
    EXPECT_EQ(w.lblBilgi[2]->text(), QStringLiteral(": 1"));
    EXPECT_EQ(w.liste[0]->item(2, 1)->text(), QStringLiteral("7"));
    EXPECT_TRUE(w.barBaslat->isVisible());

    dialogs.expectMessage(MsgResult::Ok);
    w.liste[0]->setCurrentCell(2, 1);
    w.liste_DblClick(0);
    EXPECT_EQ(dialogs.lastMessage().text, MemberImport::failureTextOf(MemberImport::NumberTaken));

    QTest::keyClick(&w, Qt::Key_F2); // the import
    EXPECT_EQ(w.lastOutcome().counts.accepted, 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 3);
    EXPECT_FALSE(w.cmdBarBul1->isVisible()) << "after an import the run keys wait for step 4 to be entered again";
    EXPECT_EQ(w.lblOkunuyor->text(), QStringLiteral("Aktarma  İşlemi Tamamlandı"));

    // The failed rows go back to a workbook in the columns they were read from.
    ASSERT_TRUE(w.ExcelYaz(true));
    ASSERT_EQ(shell.files.size(), 1);
    const XlsxSheet back = readXlsx(shell.files.last());
    EXPECT_EQ(back.text(QStringLiteral("A1")), QStringLiteral("Numarası"));
    EXPECT_EQ(back.text(QStringLiteral("A2")), QStringLiteral("7"));
    EXPECT_EQ(back.text(QStringLiteral("B2")), QStringLiteral("İkinci"));
}

// A sheet whose every row fails on texts far past its fields: the run keeps each failed
// row cut to its fields (marked "…"), its reason quoting the number cut the same way, lists
// failed rows up to its bound and counts the rest on one line, and the status texts are cut
// and never widen the window.
TEST_F(ExcelImportWizardTest, ARunOfLongFailingRowsStaysBounded)
{
    const QString number = QString(5000, u'7'), name = QString(5000, u'Ş');
    QList<QStringList> rows = {header};
    for (int r = 0; r < kFailedRowsListed + 2; ++r) rows << QStringList{number, name, name, name, name, name};
    frmExcelUyeAl& w = openOn(rows);
    const int width = w.width();
    QTest::keyClick(&w, Qt::Key_F5);

    const ImportOutcome& out = w.lastOutcome();
    EXPECT_EQ(out.counts.failed, kFailedRowsListed + 2);
    ASSERT_EQ(out.failed.size(), kFailedRowsListed);
    EXPECT_EQ(out.failedNotListed, 2);
    const FailedImportRow& first = out.failed.first();
    EXPECT_EQ(first.code, MemberImport::NumberTooLong);
    const QString numberCut = QString(20, u'7') + u'…'; // numbers to 20 digits are listed whole
    EXPECT_EQ(first.cells.value(0), numberCut);
    EXPECT_EQ(first.cells.value(1), QString(30, u'Ş') + u'…');
    EXPECT_EQ(first.cells.value(4), QString(20, u'Ş') + u'…');
    EXPECT_EQ(first.cells.value(5), QString(255, u'Ş') + u'…') << "a field of its own keeps 255 letters";
    EXPECT_TRUE(first.reason.contains(numberCut)) << first.reason.toStdString();
    EXPECT_LT(first.reason.size(), 300);
    EXPECT_LT(first.reason.capacity(), 1000) << "the reason holds no room for the whole cell";

    // The grid: two title rows, the listed rows, then the line that counts the rest.
    ASSERT_EQ(w.liste[0]->rowCount(), kFailedRowsListed + 3);
    const int last = kFailedRowsListed + 2;
    EXPECT_EQ(w.liste[0]->item(last - 1, 1)->text(), numberCut);
    EXPECT_EQ(w.liste[0]->item(last, 1)->text(), QStringLiteral("… ve 2 satır daha"));
    EXPECT_FALSE(w.liste[0]->item(last, 0));
    EXPECT_LT(w.liste[0]->columnWidth(1), 300) << "the key column fits the cut keys";

    EXPECT_EQ(w.lblBilgi[3]->text(), QStringLiteral(":") + QString(kStatusLetters, u'7') + u'…');
    EXPECT_EQ(w.lblBilgi[4]->text(), QStringLiteral(":") + QString(kStatusLetters, u'Ş') + u'…');
    EXPECT_LE(w.width(), width) << "the status texts do not widen the window";
}

// Runs start only from the last step; a mapping with two fields on one column is refused.
TEST_F(ExcelImportWizardTest, RunsOnlyFromTheLastStepAndMappingIsChecked)
{
    auto sheet = sheetOf(dir, {header, {"1", "A", "B"}}, QStringLiteral("uyeler.xlsx"));
    ASSERT_TRUE(sheet);
    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    EXPECT_FALSE(w.tabAdim->isTabVisible(1));
    dialogs.expectFile(dir.filePath(QStringLiteral("uyeler.xlsx")));
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 0);
    EXPECT_EQ(w.lastOutcome().counts.read, 0);

    w.cmbSutunAdi[4]->setCurrentIndex(1); // "Sınıfı" on B, as "Adı"
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_FALSE(w.btnAdim[1]->isEnabled());
    EXPECT_TRUE(w.lblInfo1->isVisible());
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Adı alanı ile Sınıfı alanlarda aynı sütunlar seçilmiş durumda.\n Lütfen birbirinden farklı "
                             "sütunları seçiniz"));

    // The fill key beside "Adı" puts the following fields on the following letters.
    w.btnDoldur_Click(1);
    EXPECT_EQ(w.cmbSutunAdi[4]->currentText(), QStringLiteral("E"));
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(w.liste[1]->item(2, 2)->text(), QStringLiteral("A"));
}

TEST_F(ExcelImportWizardTest, AFileThatIsNoWorkbookIsRefusedWithAMessage)
{
    QFile bad(dir.filePath(QStringLiteral("bozuk.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("düz metin");
    bad.close();
    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    dialogs.expectFile(bad.fileName());
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("ExcelU001")));
    EXPECT_FALSE(w.btnAdim[0]->isEnabled());
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 0);
}

// A workbook that fails to open leaves no sheet of the previous one to import from.
TEST_F(ExcelImportWizardTest, AFailedOpeningLeavesNothingOfThePreviousWorkbook)
{
    frmExcelUyeAl& w = openOn({header, {"1", "Önceki", "Dosya"}});
    QTest::keyClick(&w, Qt::Key_F11);
    QTest::keyClick(&w, Qt::Key_F11);
    QTest::keyClick(&w, Qt::Key_F11);
    ASSERT_EQ(w.tabAdim->currentIndex(), 0);
    QFile bad(dir.filePath(QStringLiteral("bozuk.xlsx")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("düz metin");
    bad.close();
    dialogs.expectFile(bad.fileName());
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("ExcelU001")));

    EXPECT_EQ(w.cmbKitapSec->count(), 0);
    EXPECT_FALSE(w.btnAdim[0]->isEnabled());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(w.tabAdim->isTabVisible(i)) << i;
    QTest::keyClick(&w, Qt::Key_F12);
    QTest::keyClick(&w, Qt::Key_F2);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.tabAdim->currentIndex(), 0);
    EXPECT_EQ(w.lastOutcome().counts.read, 0);
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toInt(), 0);
}

// The template and the failed-row workbook are written only with the export permission.
TEST_F(ExcelImportWizardTest, WorkbooksAreWrittenOnlyWithTheExportPermission)
{
    for (bool mayExport : {false, true}) {
        SCOPED_TRACE(mayExport);
        isAdmin = false;
        permissions.fill(false);
        permissions[1] = true;
        permissions[8] = mayExport;
        shell.files.clear();
        frmExcelUyeAl& w = openOn({header, {"1", "Ali", "Veli"}, {"1", "Aynı", "Numara"}});
        EXPECT_EQ(w.toolExcel->isVisible(), mayExport);
        QTest::keyClick(&w, Qt::Key_F10);
        QTest::keyClick(&w, Qt::Key_F5);
        ASSERT_EQ(w.lastOutcome().failed.size(), 1);
        QTest::keyClick(&w, Qt::Key_F7);
        EXPECT_EQ(shell.files.size(), mayExport ? 2 : 0);
        w.close();
    }
}

// A library never backed up says so in the wizard's backup step, also after the backup
// window has been opened (and has written its first settings); a backup's date once made.
TEST_F(ExcelImportWizardTest, TheBackupStepShowsNoDateBeforeTheFirstBackup)
{
    frmYedek& backup = form<frmYedek>();
    backup.dbgeriyukle = false;
    backup.Form_Load();
    backup.close();
    frmExcelUyeAl& w = openOn({header, {"1", "Ali", "Veli"}});
    EXPECT_EQ(w.lblSonYedek->text(), QStringLiteral("Yedekleme Yapılmadı"));
    w.close();

    regWriteDword(RegRoot::CurrentUser, settingsKey(QStringLiteral("Yedekleme")), QStringLiteral("Day"), 46091);
    frmExcelUyeAl& again = openOn({header, {"1", "Ali", "Veli"}});
    EXPECT_EQ(again.lblSonYedek->text(), QStringLiteral("10.03.2026"));
}

// A workbook is read off the window's thread: while it is read the bar moves, help
// answers, and neither another F3 nor a step key does anything; the chosen sheet is
// there at the end. Esc during a reading stops it and closes the window, saying nothing.
TEST_F(ExcelImportWizardTest, AWorkbookIsReadWhileTheWindowAnswers)
{
    const QString path = dir.filePath(QStringLiteral("uyeler.xlsx"));
    {
        SpreadsheetWriter big;
        ASSERT_TRUE(big.create(path));
        for (int c = 0; c < header.size(); ++c) big.writeText(0, c, header[c]);
        for (int r = 1; r <= 30000; ++r) {
            big.writeText(r, 0, QString::number(r));
            big.writeText(r, 1, QStringLiteral("Öğrenci %1").arg(r));
        }
        ASSERT_TRUE(big.close());
    }
    const auto focused = [](QWidget* window) { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };

    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    QList<int> shown;
    bool pressed = false, wasReading = false, movedOn = false;
    QMetaObject::Connection watch = QObject::connect(w.pbarOku, &QProgressBar::valueChanged, [&](int percent) {
        shown << percent;
        if (pressed || percent <= 0 || percent >= 100) return;
        pressed = true;
        wasReading = w.reading() && w.pbarOku->isVisible();
        QTest::keyClick(focused(&w), Qt::Key_F1);
        QTest::keyClick(focused(&w), Qt::Key_F3);
        QTest::keyClick(focused(&w), Qt::Key_F12);
        // While this thread runs no reading code, the reading goes on: the bar's next steps
        // come to it from the reading thread. (The bound only ends a reading that never moves.)
        QDeadlineTimer bound(60000);
        while (!movedOn && !bound.hasExpired()) {
            QCoreApplication::sendPostedEvents(w.pbarOku, QEvent::MetaCall);
            movedOn = w.pbarOku->value() > percent;
            if (!movedOn) QThread::msleep(1);
        }
    });
    dialogs.expectFile(path);
    QTest::keyClick(focused(&w), Qt::Key_F3);
    QObject::disconnect(watch);

    EXPECT_TRUE(pressed && wasReading);
    EXPECT_TRUE(movedOn) << "the workbook is read off the window's thread";
    EXPECT_EQ(shell.urls.size(), 1) << "help opens while the workbook is read";
    EXPECT_EQ(dialogs.fileRequests().size(), 1u) << "a second F3 opens no second dialog";
    EXPECT_GT(std::set<int>(shown.begin(), shown.end()).size(), 3u) << "the bar moves";
    EXPECT_FALSE(w.reading());
    EXPECT_FALSE(w.pbarOku->isVisible());
    EXPECT_EQ(w.tabAdim->currentIndex(), 0);
    ASSERT_TRUE(w.workbook());
    EXPECT_EQ(w.workbook()->lastRow(), 30001);
    EXPECT_EQ(w.workbook()->cell(30001, 2), QStringLiteral("Öğrenci 30000"));
    EXPECT_TRUE(w.btnAdim[0]->isEnabled());

    // Esc while the same workbook is read again.
    QTest::keyClick(focused(&w), Qt::Key_Escape);
    QApplication::processEvents();
    frmExcelUyeAl& again = form<frmExcelUyeAl>();
    again.show();
    pressed = false;
    watch = QObject::connect(again.pbarOku, &QProgressBar::valueChanged, [&](int percent) {
        if (pressed || percent <= 0 || percent >= 100) return;
        pressed = true;
        QTest::keyClick(focused(&again), Qt::Key_Escape);
    });
    dialogs.expectFile(path);
    QTest::keyClick(focused(&again), Qt::Key_F3);
    QObject::disconnect(watch);
    EXPECT_TRUE(pressed);
    (void)QTest::qWaitFor([&] { return !again.isVisible(); }, 30000);
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(again.workbook());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A workbook past a limit is refused with the limit named, under the wizard's code.
TEST_F(ExcelImportWizardTest, AWorkbookPastTheRowLimitIsRefusedWithItsReason)
{
    const QString path = dir.filePath(QStringLiteral("cok.xlsx"));
    {
        SpreadsheetWriter w;
        ASSERT_TRUE(w.create(path));
        w.writeText(0, 0, QStringLiteral("Numara"));
        w.writeText(100000, 0, QStringLiteral("100001"));
        ASSERT_TRUE(w.close());
    }
    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    dialogs.expectFile(path);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Çalışma sayfası okunamadı: Çalışma sayfası okunamayacak kadar çok satır içeriyor (en fazla "
                             "100.000 satır okunur).\n\nHata Kodu:ExcelU001"));
    EXPECT_FALSE(w.btnAdim[0]->isEnabled());
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_EQ(w.tabAdim->currentIndex(), 0);
}

// A sheet of `count` members numbered from 1.
QList<QStringList> manyMembers(int count)
{
    QList<QStringList> rows = {header};
    for (int i = 1; i <= count; ++i) rows << QStringList{QString::number(i), QStringLiteral("Ad"), QStringLiteral("Soyad")};
    return rows;
}

QWidget* focused(QWidget* window) { return QApplication::focusWidget() ? QApplication::focusWidget() : window; }

// Esc or the stop key pressed while a run goes on stops it before its next row: the status
// says it stopped (not that the import is complete), the rows counted as stored are the rows
// stored, and the window stays open with them; a second Esc closes it.
TEST_F(ExcelImportWizardTest, AStoppedRunSaysItStopped)
{
    const QList<QStringList> rows = manyMembers(20000);
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F6}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Esc" : "F6");
        sql("DELETE FROM uye");
        frmExcelUyeAl& w = openOn(rows);
        // The librarian presses the key as soon as the run first shows its progress.
        QTimer::singleShot(0, &w, [&w, key] { QTest::keyClick(focused(&w), key); });
        QTest::keyClick(&w, Qt::Key_F2);

        EXPECT_TRUE(w.lastOutcome().stopped);
        EXPECT_LT(w.lastOutcome().counts.read, 20000);
        EXPECT_EQ(scalar("SELECT count(*) FROM uye").toLongLong(), w.lastOutcome().counts.accepted);
        EXPECT_EQ(w.lblOkunuyor->text(), QStringLiteral("Aktarma İşlemi Durduruldu"));
        EXPECT_TRUE(w.lblOkunuyor->isVisible());
        EXPECT_FALSE(w.cmdBarBul1->isVisible());
        EXPECT_TRUE(dialogs.messages().empty());
        ASSERT_TRUE(w.isVisible()) << "the window stays with what the run stored";
        QTest::keyClick(focused(&w), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

// A workbook whose name the system refuses as too long is told in Turkish.
TEST_F(ExcelImportWizardTest, AWorkbookNameTooLongIsToldInTurkish)
{
    const QString path = dir.filePath(QString(300, u'ş') + QStringLiteral(".xlsx"));
    frmExcelUyeAl& w = form<frmExcelUyeAl>();
    w.show();
    dialogs.expectFile(path);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F3);
    const QString said = dialogs.lastMessage().text;
    EXPECT_TRUE(said.contains(QStringLiteral("dosyanın adı ya da yolu, sistemin kabul ettiğinden uzun"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("too long"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("ExcelU001")));
    EXPECT_FALSE(w.btnAdim[0]->isEnabled());
}

// The failed list sent to a workbook the system will not make under its name: the box gives
// the wizard's code, the file and the cause in Turkish, and says nothing of an earlier file,
// since none lay under that name.
TEST_F(ExcelImportWizardTest, AFailedListThatCannotBeWrittenSaysWhyInTurkish)
{
    frmExcelUyeAl& w = openOn({header, {"1", "Ali", "Veli"}, {"1", "Aynı", "Numara"}});
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(w.lastOutcome().failed.size(), 1);
    const QString path = dir.filePath(QString(300, u'k') + QStringLiteral(".xlsx"));
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w.writeWorkbook(true, path));
    const QString said = dialogs.lastMessage().text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Hata Kodu:ExcelUyeYaz001"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Dosya yazılamadı: dosyanın adı ya da yolu, sistemin kabul ettiğinden uzun.")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("önceki hali"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("too long"))) << said.toStdString();
    EXPECT_TRUE(shell.files.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
}

using FullDiskWizardTest = OnSmallDisk<ExcelImportWizardTest>;

// An import on a disk with no room left stops at the row whose write found it and reads no
// row after it: the status says it stopped, and a box names the row, the rows stored and the
// cause in Turkish, with what to do.
TEST_F(FullDiskWizardTest, AFullDiskStopsTheImportAndSaysWhy)
{
    frmExcelUyeAl& w = openOn(manyMembers(20000));
    // The log starts empty, so the run's first commit needs room of its own.
    appDb()->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(disk->fill());
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(&w, Qt::Key_F2);
    disk->release();

    const ImportOutcome& out = w.lastOutcome();
    EXPECT_LT(out.counts.read, 20000) << "no row after the one that found the disk full is read";
    EXPECT_EQ(scalar("SELECT count(*) FROM uye").toLongLong(), out.counts.accepted);
    EXPECT_EQ(w.lblOkunuyor->text(), QStringLiteral("Aktarma İşlemi Durduruldu"));
    const QString folder = QDir::toNativeSeparators(QFileInfo(Paths::databaseFile()).absolutePath());
    const QString said = dialogs.lastMessage().text;
    // Sheet row 1 holds the titles: the last row read is the row the run stopped at.
    EXPECT_TRUE(said.startsWith(QStringLiteral("Aktarma, çalışma sayfasının %1. satırında durduruldu: veritabanının "
                                               "bulunduğu diskte yer kalmadı (%2).")
                                    .arg(out.counts.read + 1)
                                    .arg(folder)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Bu satıra kadar %1 kayıt kaydedildi").arg(out.counts.accepted)));
    EXPECT_TRUE(said.contains(QStringLiteral("Diskte yer açıp aktarmayı yeniden başlatınız.")));
    EXPECT_FALSE(said.contains(QStringLiteral("full"))) << said.toStdString();
}

} // namespace
} // namespace vk::test
