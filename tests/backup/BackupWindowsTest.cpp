/*
 * Drives the backup window, the restore picker and the maintenance window through their own
 * handlers and through key events, then checks the settings, archives and library files they
 * leave. Answers to message boxes are queued before the action that raises them, so the order of
 * the expectMessage calls is part of each test. A restore takes two stages: the window stores a
 * request under the Open key and asks for a restart, and a later start carries it out, which the
 * tests play by closing the database and calling the start code in the same process or in a killed
 * child.
 */
#include "BackupFixture.h"
#include "ZipMaker.h"
#include "backup/Archive.h"
#include "backup/BackupWindows.h"
#include "backup/ProgressWindow.h"
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QElapsedTimer>
#include "backup/Compaction.h"
#include "backup/RestoreRequest.h"
#include "backup/frmBakim.h"
#include "backup/frmGeriYukle.h"
#include "backup/frmYedek.h"
#include "main/frmSplash.h"
#include "main/BackupService.h"
#include "main/RestoreRequestCheck.h"
#include "main/Startup.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include "platform/SettingsStore.h"
#include "support/KillLoop.h"
#include <unistd.h>

namespace vk::test {

namespace {

// The settings keep dates as whole day counts, so days are added directly: kToday + 7 is 46098,
// which is 17 March 2026.
constexpr qint32 kToday = 46091; // 10 March 2026 as a date serial

// The static readers go to the stored settings and not to the window's fields, which lets a test
// tell what was saved from what is only shown.
class BackupWindowTest : public BackupWindowsFixture {
protected:
    static QString reg(const char* name) { return regReadString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QString::fromLatin1(name)); }
    static qint32 dword(const char* name) { return regReadDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QString::fromLatin1(name)); }
    // A restore request lives under this separate Open key, apart from the backup settings; the
    // tests take an empty string here to mean that no request is pending.
    static QString openValue(const QString& name) { return regReadString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Open"), name); }

    // The window object is shared: a second call loads the same frmYedek again, so a reference
    // taken from an earlier call still shows the current state.
    frmYedek& open()
    {
        frmYedek& w = form<frmYedek>();
        // Because the window object outlives one opening, the flag is cleared before Form_Load
        // runs and does not depend on what an earlier use left in it.
        w.dbgeriyukle = false;
        w.Form_Load();
        return w;
    }
    // The file must already be listed, so the folder is browsed with Dir1_Change first. ASSERT_EQ
    // returns from the function it stands in and needs it to be void; a missing file therefore
    // ends this helper with a recorded failure, while the calling test runs on.
    static void choose(frmYedek& w, const QString& file)
    {
        const auto items = w.File1->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << file.toStdString();
        w.File1->setCurrentItem(items.first());
    }
};

// Ayar stores the index of the ticked yedscnk button and OWrite that of the ticked optSecenek
// button, so the stored 2 and 1 must match yedscnk[2] and optSecenek[1] on screen. With
// yedscnk[2], backup by hand, there is no next date to edit and sonraki is disabled.
TEST_F(BackupWindowTest, FirstOpeningWritesTheDefaults)
{
    frmYedek& w = open();
    EXPECT_EQ(reg("Yedekleme"), QStringLiteral("Yes"));
    EXPECT_EQ(reg("Ayar"), QStringLiteral("2"));
    EXPECT_EQ(reg("Path"), Paths::appRoot());
    EXPECT_EQ(reg("File"), QStringLiteral("VivovorIzuviriruYedek"));
    // No backup has been made: no date of one is kept or shown.
    EXPECT_EQ(dword("Day"), 0);
    EXPECT_EQ(w.sonydk->text(), QStringLiteral("Yedekleme Yapılmadı"));
    // DayLast starts at today although Day is 0: the two are separate values, and only Day tells
    // whether a backup has been made.
    EXPECT_EQ(dword("DayLast"), kToday);
    EXPECT_EQ(reg("DayNumber"), QStringLiteral("3"));
    EXPECT_EQ(dword("OWrite"), 1);
    EXPECT_TRUE(w.yedscnk[2]->isChecked());
    EXPECT_EQ(w.gun->value(), 3);
    EXPECT_TRUE(w.optSecenek[1]->isChecked());
    EXPECT_EQ(w.txtFileName->text(), QStringLiteral("VivovorIzuviriruYedek"));
    EXPECT_EQ(w.currentFolder(), Paths::appRoot());
    EXPECT_FALSE(w.sonraki->isEnabled());
}

// The number of days and the next date are two views of one value, counted from the fixed today,
// 10 March 2026. Five days give 15 March, and changing the number also moves the choice from
// backup by hand to yedscnk[1].
TEST_F(BackupWindowTest, ScheduleFieldsFollowEachOtherAndSaveWithoutTheName)
{
    frmYedek& w = open();
    w.gun->setValue(5);
    EXPECT_TRUE(w.yedscnk[1]->isChecked());
    EXPECT_TRUE(w.sonraki->isEnabled());
    EXPECT_EQ(w.sonraki->date(), QDate(2026, 3, 15));
    // Today itself is zero days away, below the smallest interval. The number is raised to 1 and
    // the date is then pushed on to 11 March, so the two fields still agree.
    w.sonraki->setDate(QDate(2026, 3, 10));
    EXPECT_EQ(w.gun->value(), 1);
    EXPECT_EQ(w.sonraki->date(), QDate(2026, 3, 11));
    // From 10 March there are 21 days to the end of the month and 2 more in April, which makes 23;
    // a date in range is kept as it was set.
    w.sonraki->setDate(QDate(2026, 4, 2));
    EXPECT_EQ(w.gun->value(), 23);
    EXPECT_EQ(w.sonraki->date(), QDate(2026, 4, 2));

    w.gun->setValue(7);
    w.optSecenek[0]->setChecked(true);
    w.txtFileName->setText(QStringLiteral("Baska"));
    w.Dir1_Change(backupDir);
    w.handleKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(reg("DayNumber"), QStringLiteral("7"));
    // DayLast holds the next due date and not the date of the last backup: 46091 + 7 = 46098.
    EXPECT_EQ(dword("DayLast"), kToday + 7);
    EXPECT_EQ(dword("OWrite"), 0);
    EXPECT_EQ(reg("Ayar"), QStringLiteral("1"));
    EXPECT_EQ(reg("Path"), backupDir);
    // F2 stores the schedule, the layout and the folder, but the name typed above stays out: File
    // keeps its default although the field reads Baska.
    EXPECT_EQ(reg("File"), QStringLiteral("VivovorIzuviriruYedek"));

    w.yedscnk[2]->setChecked(true);
    EXPECT_FALSE(w.sonraki->isEnabled());
}

// The folder layout is a choice of its own, made by a click or by the arrow keys; the
// schedule stays as it was.
TEST_F(BackupWindowTest, EachFolderLayoutIsChosenByAClickOrByTheArrowKeysAndSaved)
{
    frmYedek& w = open(); // by hand, dated folders
    w.show();
    QApplication::setActiveWindow(&w);
    // Gives one character for each button, first the three schedule choices and then the two
    // layouts. "--x-x" reads as backup by hand with dated folders, so one comparison shows both
    // that the layout changed and that the schedule did not.
    auto ticked = [&w] {
        QString t;
        for (QRadioButton* b : {w.yedscnk[0], w.yedscnk[1], w.yedscnk[2], w.optSecenek[0], w.optSecenek[1]})
            t += b->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
        return t;
    };
    // The key goes to the focused widget, as a real key press would, so this also checks that F2
    // reaches the window from a radio button; the window itself is the target when nothing has the
    // focus.
    auto save = [&w] { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F2); };
    ASSERT_EQ(ticked(), QStringLiteral("--x-x"));

    QTest::mouseClick(w.optSecenek[0], Qt::LeftButton);
    EXPECT_EQ(ticked(), QStringLiteral("--xx-"));
    save();
    EXPECT_EQ(dword("OWrite"), 0);
    EXPECT_EQ(reg("Ayar"), QStringLiteral("2"));
    QTest::mouseClick(w.optSecenek[1], Qt::LeftButton);
    EXPECT_EQ(ticked(), QStringLiteral("--x-x"));
    save();
    EXPECT_EQ(dword("OWrite"), 1);

    // By keys: Tab to the chosen layout, then the arrow keys.
    for (int i = 0; i < 30 && QApplication::focusWidget() != w.optSecenek[1]; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Tab);
    // The Tab loop gives up after 30 presses. Stopping here keeps the arrow keys below from going
    // to some other widget and failing with a misleading message.
    ASSERT_EQ(QApplication::focusWidget(), w.optSecenek[1]);
    // The arrow must move the tick within the layout pair alone; if all five buttons formed one
    // group, the schedule part of the string would change too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(ticked(), QStringLiteral("--xx-"));
    save();
    EXPECT_EQ(dword("OWrite"), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(ticked(), QStringLiteral("--x-x"));

    // Opened again, the window shows the stored layout alone.
    w.hide();
    // The last F2 stored layout 0, and the Down key after it ticked the other layout without
    // saving. Loading again must drop that unsaved tick, which is why "--xx-" is expected and not
    // "--x-x".
    open();
    EXPECT_EQ(ticked(), QStringLiteral("--xx-"));
}

TEST_F(BackupWindowTest, ManualBackupGoesToTheBrowsedFolder)
{
    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    w.txtFileName->clear();
    dialogs.expectMessage(MsgResult::Ok);
    // With an empty name F3 only warns and puts the default name back; a single answer is queued
    // because the backup question must not follow.
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen bir dosya adı giriniz. Dosya adı vearsayılan ayarlanacak"));
    EXPECT_EQ(w.txtFileName->text(), QStringLiteral("VivovorIzuviriruYedek"));

    // A value that is neither 0 nor today, so the check on Day further down can pass only if the
    // backup itself wrote the date.
    regWriteDword(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Day"), 100);
    w.txtFileName->setText(QStringLiteral("Elle"));
    // Yes answers the question whether to start, and Ok closes the box that tells where the
    // archive went.
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    w.handleKey(Qt::Key_F3, Qt::NoModifier);
    // The stored layout is dated (1) although nothing was saved: a dated folder in the browsed one.
    const QString dated = QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00"));
    EXPECT_TRUE(QFileInfo::exists(QDir(dated).filePath(QStringLiteral("Elle.zip"))));
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Dosyalarınız ") + dated + QStringLiteral(" klasörüne\r\nElle.zip adıyla yedeklendi"));
    EXPECT_EQ(dword("Day"), kToday);
    EXPECT_EQ(w.sonydk->text(), QStringLiteral("10.03.2026"));
    // The folder list must be read again after the backup, or the new dated folder would be
    // missing from the window until the next browse.
    EXPECT_TRUE(w.Dir1->findItems(QStringLiteral("Velmora Kütüphane Yedek10_03_2026-10_00_00"), Qt::MatchExactly).size() == 1);
}

// The history starts with the program folder at index 0, and the three changes put A, B and C at 1
// to 3. Two steps back, one by key and one by toolbar, lead from index 3 to index 1, which is A.
TEST_F(BackupWindowTest, FolderHistoryOverwritesTheNextEntry)
{
    frmYedek& w = open();
    QStringList folders;
    for (const char* n : {"A", "B", "C", "D"}) {
        folders << QDir(root()).filePath(QString::fromLatin1(n));
        QDir().mkpath(folders.last());
    }
    for (int i = 0; i < 3; ++i) w.Dir1_Change(folders[i]);
    w.handleKey(Qt::Key_Left, Qt::ControlModifier);
    w.Toolbar1_ButtonClick(QStringLiteral("geri"));
    EXPECT_EQ(w.currentFolder(), folders[0]);
    // Going somewhere new from index 1 writes D over B at index 2 and moves there. The entry
    // behind it is not cut off, so C at index 3 stays reachable with the forward button.
    w.Dir1_Change(folders[3]);
    EXPECT_EQ(w.history(), (QStringList{Paths::appRoot(), folders[0], folders[3], folders[2]}));
    EXPECT_EQ(w.historyIndex(), 2);
    EXPECT_TRUE(w.btnIleri->isEnabled());
    EXPECT_EQ(w.btnIleri->toolTip(), QStringLiteral("İleri:") + folders[2]);
    // Ctrl with Shift does nothing.
    EXPECT_FALSE(w.handleKey(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(w.currentFolder(), folders[3]);
}

TEST_F(BackupWindowTest, ArchiveInformationComesFromTheFolderIndex)
{
    backUp(QStringLiteral("Ayarlar"));
    // No backup run wrote this file, so the folder's index has no entry for it. The date must then
    // be blank, not left over from the archive chosen before.
    writeFile(QDir(backupDir).filePath(QStringLiteral("yabanci.zip")), "x");
    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    choose(w, QStringLiteral("Ayarlar.zip"));
    EXPECT_EQ(w.lblYdkTarih->text(), QStringLiteral("10.03.2026"));
    EXPECT_EQ(w.lblYdkSaat->text(), QStringLiteral("10:00:00"));
    EXPECT_EQ(w.lblYdkInfo->text(), QStringLiteral("Elle yedekleme yapıldı"));
    choose(w, QStringLiteral("yabanci.zip"));
    EXPECT_TRUE(w.lblYdkTarih->text().isEmpty());
    EXPECT_EQ(w.lblYdkInfo->text(), QStringLiteral("Dosya bilgisine ulaşılamadı"));
}

TEST_F(BackupWindowTest, NewFolderReportsTheRealCause)
{
    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    // The blanks around the name are trimmed, so the folder made and entered is Mart.
    dialogs.expectInput(QStringLiteral(" Mart "));
    w.handleKey(Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(dialogs.inputPrompts().last(), QStringLiteral("Yeni oluşturulacak olan klasörün adını giriniz"));
    EXPECT_EQ(w.currentFolder(), QDir(backupDir).filePath(QStringLiteral("Mart")));

    w.Dir1_Change(backupDir);
    const struct {
        QString name, text;
    } cases[] = {
        {QStringLiteral("Mart"), QStringLiteral("Hata Kodu:17\r\nBu klasör zaten mevcut")},
        {QStringLiteral("../disari"), QStringLiteral("Hata Kodu:22\r\nKlasör adı geçersiz")},
    };
    // After either refusal the window must still stand in backupDir: a failed creation may not
    // browse to the folder that was asked for.
    for (const auto& c : cases) {
        dialogs.expectInput(c.name);
        dialogs.expectMessage(MsgResult::Ok);
        w.handleKey(Qt::Key_F7, Qt::NoModifier);
        EXPECT_EQ(dialogs.lastMessage().text, c.text);
        EXPECT_EQ(w.currentFolder(), backupDir);
    }
    // Joined to the browsed folder as it stands, "../disari" would be made one level up, outside
    // the folder the librarian chose.
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath(QStringLiteral("disari"))));
}

TEST_F(BackupWindowTest, RestoreRequestThenTheNextStartRestores)
{
    // Read before the backup, so it is the content the restore at the end must bring back.
    const auto backedUp = tables(Paths::databaseFile());
    backUp();
    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    // Nothing is selected yet, so the restore button only asks for a file and must leave no
    // request.
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("geri"));
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Lütfen Geri Yüklemek için dosya seçiniz"));

    choose(w, QStringLiteral("Yedek.zip"));
    dialogs.expectMessage(MsgResult::Yes);
    w.handleKey(Qt::Key_F5, Qt::NoModifier);
    // Nothing is restored in the running program: the window records the request and asks for one
    // restart, and the live library stays as it is until then.
    EXPECT_EQ(shell.restarts, 1);
    // The name is built from the moment of the question and shown to the librarian, so the restore
    // has to use this very name later.
    const QString keptName = QStringLiteral("Geri Yükleme Öncesi 10_03_2026-10_00_00");
    EXPECT_TRUE(dialogs.lastMessage().text.endsWith(QStringLiteral("Mevcut verileriniz silinmeyecek: ") + Paths::appRoot() +
                                                    QStringLiteral(" klasöründe \"") + keptName + QStringLiteral("\" adıyla saklanacak.")))
        << dialogs.lastMessage().text.toStdString();
    EXPECT_EQ(openValue(QStringLiteral("BackUpPath")), backupDir);
    EXPECT_EQ(openValue(QStringLiteral("BackUpFile")), QStringLiteral("Yedek.zip"));
    EXPECT_TRUE(restartRequestValid(QStringLiteral("BackUp")));

    // Changes the library after the request was made; without a difference, the comparison with
    // backedUp would pass even if the restore did nothing.
    sql(QStringLiteral("DELETE FROM uye"));
    closeAppDb();
    Forms::reset();
    // One minute is added so that a name worked out afresh during the restore would end in
    // 10_01_00 and fail the check on keptName.
    Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 1, 0)));
    // The next start: the request verifies and the restore window restores at once.
    ASSERT_TRUE(restoreRequestAccepted());
    backupService().showRestoreWindow();
    frmYedek& r = form<frmYedek>();
    EXPECT_EQ(r.Label7->text(), QStringLiteral("Geri Yükleme Tamamlandı.\r\nProgramınızı yeniden başlatınız."));
    // isVisibleTo asks whether the button would show inside its window, which holds whether or not
    // the window itself is on screen.
    EXPECT_TRUE(r.btniptal->isVisibleTo(&r));
    EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
    // The replaced library is kept under the name the question gave, a minute later too.
    EXPECT_TRUE(QFileInfo::exists(QDir(Paths::appRoot()).filePath(keptName + QStringLiteral(".zip"))));
    // Every value of the request has to go, or the following start would find it and restore again
    // over newer data.
    for (const char* v : {"BackUp", "BackUpPath", "BackUpFile", "BackUpSize", "BackUpSha256", "BackUpKeep"})
        EXPECT_TRUE(openValue(QString::fromLatin1(v)).isEmpty()) << v;
}

// The program killed at each step of a restore's swap: the next start finishes the
// restore without running it again, the library it replaced stays in the archive kept
// for it (and only there), and the library is what the archive held.
TEST_F(BackupWindowTest, ARestoreKilledDuringItsSwapIsFinishedAtTheNextStartAndKeepsTheWayBack)
{
    const auto backedUp = tables(Paths::databaseFile());
    backUp();
    const QString marker = QStringLiteral("Geri Dönüş İşareti");
    // Tells a kept archive of the replaced library from the backup being restored: the marker book
    // is added after the backup, so only the replaced library has it. The database is extracted to
    // one fixed path, hence the removal first, and an archive that cannot be opened or read counts
    // as not holding it.
    const auto holdsMarker = [&](const QString& archive) {
        const QString db = QDir(root()).filePath(QStringLiteral("saklanan.db"));
        QFile::remove(db);
        ZipReader r;
        if (!r.open(archive, nullptr) || !r.extract(QStringLiteral("vivovorizuviriru.db"), db, nullptr)) return false;
        auto kept = Database::open(db, nullptr, false);
        return kept && kept->scalar(QStringLiteral("SELECT count(*) FROM kitap WHERE adi = ?"), {marker}).toInt() == 1;
    };
    int round = 0;
    for (const char* step : {"before-swap", "database-swapped", "files-swapped", "photos-swapped"}) {
        SCOPED_TRACE(step);
        // Each round gets its own minute, 11:01 to 11:04, so that the kept archives have four
        // different names and can be counted at the end of the round.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(11, ++round, 0)));
        // The library goes on after the backup; then a restore of the backup is asked for.
        ASSERT_TRUE(openAppDb());
        // The same barcode can be used in each round because the restore of the round before put
        // back a library without this book.
        sql(QStringLiteral("INSERT INTO kitap (barkod, adi) VALUES ('0000000000777', ?)"), {marker});
        // This text and the photo below are changed along with the database, so that the checks at
        // the end of the round also cover the file and photo parts of the swap.
        writeFile(Paths::dataFile(QStringLiteral("ek1.ini")), "yeni metin");
        writeFile(photo(1), QByteArray(100, 'z'));
        const QString keepAs = BackupEngine::keptDataName(Clock::now());
        ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip"), keepAs));
        closeAppDb();
        Forms::reset();

        // The restarted program restores and is killed at this step.
        const int kills = killLoop(
            1, 0,
            [&](const std::function<void()>& ready) {
                // Nothing is painted here: painting waits on threads a forked process lacks.
                form<frmSplash>().setUpdatesEnabled(false);
                form<frmYedek>().setUpdatesEnabled(false);
                // The hook is set inside the process that will be killed, so the next start in the
                // test process runs without it. False lets the restore go on; at the chosen step
                // it reports ready and waits there to be killed.
                BackupEngine::restoreInterruption() = [&](const QString& at) {
                    if (at != QLatin1String(step)) return false;
                    ready();
                    // pause() returns after a handled signal, so it is repeated to make sure the
                    // restore cannot move past this step.
                    for (;;) ::pause();
                };
                formInitialize();
            },
            [](int) {});
        ASSERT_EQ(kills, 1);
        // The window's first opening made the program folder the backup folder.
        const QString kept = QDir(Paths::appRoot()).filePath(keepAs + QStringLiteral(".zip"));
        // Checked before the next start, so the kept archive must be complete already at
        // "before-swap": the way back exists before the first live file is replaced.
        ASSERT_TRUE(holdsMarker(kept));

        // The next start.
        SettingsStore::reload();
        // False means the start ended at the restore window and did not go on into the program.
        // The settings are reloaded just before, since the killed process changed them on its own.
        EXPECT_FALSE(formInitialize());
        EXPECT_EQ(form<frmYedek>().Label7->text(), QStringLiteral("Geri Yükleme Tamamlandı.\r\nProgramınızı yeniden başlatınız."));
        EXPECT_TRUE(holdsMarker(kept));
        // One archive is added per round, so the third round expects three. One more would mean
        // that the next start had run the restore again and packed the library a second time.
        EXPECT_EQ(QDir(Paths::appRoot()).entryList({QStringLiteral("Geri Yükleme Öncesi*")}, QDir::Files).size(), round)
            << "the replaced library is kept once";
        EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
        EXPECT_EQ(readFile(Paths::dataFile(QStringLiteral("ek1.ini"))), QByteArray("taahhut metni"));
        // The backup's photo is 3000 bytes of 'a' and the live one was overwritten with 100 bytes
        // of 'z', so a photo folder left unswapped shows up here.
        EXPECT_EQ(readFile(photo(1)), QByteArray(3000, 'a'));
        EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
        releaseInstanceLock();
    }
}

TEST_F(BackupWindowTest, ForeignArchivesAreRefusedWhenChosen)
{
    // A valid zip without a library database in it: being readable is not enough to be accepted
    // for a restore.
    ASSERT_TRUE(makeZip(QDir(backupDir).filePath(QStringLiteral("resimler.zip")), {{QStringLiteral("a.jpg"), "x"}}));
    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    choose(w, QStringLiteral("resimler.zip"));
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("geri"));
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Seçtiğiniz dosya bu programın")));
    // A bomb says why it is refused.
    ASSERT_TRUE(makeZeroBomb(QDir(backupDir).filePath(QStringLiteral("bomba.zip")), QStringLiteral("vivovorizuviriru.db"), {}, 64 << 20));
    // The folder is browsed again because bomba.zip was written after the file list was filled,
    // and choose() finds listed files only.
    w.Dir1_Change(backupDir);
    choose(w, QStringLiteral("bomba.zip"));
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("geri"));
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Seçtiğiniz yedek güvenli değil: "))) << dialogs.lastMessage().text.toStdString();
    // Holds for both refusals together: neither may ask for a restart or leave a request that the
    // next start would follow.
    EXPECT_EQ(shell.restarts, 0);
    EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
}

// An archive another login owns, picked for a restore in either window that picks one,
// is refused naming its owner, and the refusal says how to restore it all the same.
TEST_F(BackupWindowTest, AnotherLoginsArchiveIsRefusedSayingHowToRestoreIt)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making another login's file needs the superuser";
    const QString archive = backUp(QStringLiteral("Onceki"));
    ASSERT_EQ(::chown(QFile::encodeName(archive).constData(), 54321, 54321), 0);
    const QString copyFirst = QStringLiteral("Bu yedeği geri yüklemek için önce onu kendinize ait bir klasöre kopyalayınız, "
                                             "sonra oradan seçiniz.");
    // Shared by both windows, so they have to give the same three facts: the archive's path, the
    // login that owns it and the advice to copy it first. A refusal must also leave no request and
    // no restart behind.
    const auto refusedSaying = [&](const char* where) {
        SCOPED_TRACE(where);
        const QString text = dialogs.lastMessage().text;
        EXPECT_TRUE(text.contains(archive)) << text.toStdString();
        EXPECT_TRUE(text.contains(loginName(54321))) << text.toStdString();
        EXPECT_TRUE(text.contains(copyFirst)) << text.toStdString();
        EXPECT_EQ(shell.restarts, 0);
        EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
    };

    frmYedek& w = open();
    w.Dir1_Change(backupDir);
    choose(w, QStringLiteral("Onceki.zip"));
    dialogs.expectMessage(MsgResult::Ok);
    w.bar_ButtonClick(QStringLiteral("geri"));
    refusedSaying("the backup window");

    // The picker of a start on a damaged library lists the configured folder's archives.
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    // The configured folder is read in Form_Load, so Path has to be set before this window is
    // loaded.
    frmGeriYukle picker;
    picker.Form_Load();
    const auto listed = picker.lstYedek->findItems(QStringLiteral("Onceki.zip"), Qt::MatchExactly, 0);
    ASSERT_EQ(listed.size(), 1);
    picker.lstYedek->setCurrentItem(listed.first());
    dialogs.expectMessage(MsgResult::Ok);
    picker.cmdGeri_Click();
    refusedSaying("the restore picker");
}

TEST_F(BackupWindowTest, AFailedRestoreSaysSoAndRemovesTheRequest)
{
    const QString archive = backUp();
    ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip")));
    const auto before = tables(Paths::databaseFile());
    // The archive goes only after the request has been written against it, which makes the failure
    // happen in the restore itself.
    QFile::remove(archive);
    closeAppDb();
    dialogs.expectMessage(MsgResult::Ok);
    backupService().showRestoreWindow();
    frmYedek& r = form<frmYedek>();
    EXPECT_EQ(r.Label7->text(), QStringLiteral("Geri Yükleme Yapılamadı."));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("Verileriniz değiştirilmedi")));
    // A failed request is dropped as well; if it stayed, each later start would try the same
    // restore and fail again.
    EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
    EXPECT_EQ(tables(Paths::databaseFile()), before);
}

TEST_F(BackupWindowTest, AChangedRequestIsRefusedAtStartUpAndTheStartGoesOn)
{
    const QString archive = backUp();
    ASSERT_TRUE(RestoreRequest::write(backupDir, QStringLiteral("Yedek.zip")));
    // Two bytes are added at the end after the request recorded the archive's size and SHA-256, so
    // the file no longer matches what the librarian agreed to.
    writeFile(archive, readFile(archive) + "ek");
    closeAppDb();
    // No dialog window may open during this start: a refused request is reported in a message box
    // and must not lead to the restore window.
    setModalRunner([](QDialog& d) { ADD_FAILURE() << "unexpected window " << d.windowTitle().toStdString(); });
    dialogs.expectMessage(MsgResult::Ok);
    // True means the start carries on with the existing library, unlike a start that restores,
    // which returns false.
    EXPECT_TRUE(formInitialize());
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QStringLiteral("Geri yükleme isteği reddedildi")));
    EXPECT_TRUE(openValue(QStringLiteral("BackUp")).isEmpty());
    EXPECT_TRUE(shell.quits.isEmpty());
}

class MaintenanceTest : public BackupWindowTest {
protected:
    // The test's own connection is closed first, because maintenance replaces the database file
    // and needs it free.
    frmBakim& start()
    {
        closeAppDb();
        frmBakim& w = form<frmBakim>();
        w.Form_Load();
        return w;
    }
};

TEST_F(MaintenanceTest, ARunBacksUpThenCompactsKeepingEveryRow)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    // Three hundred rows are added and deleted again, which leaves unused pages in the file for
    // the compaction to drop while the remaining rows stay the same.
    for (int i = 0; i < 300; ++i) sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES (?, 'Geçici')"), {1000 + i});
    sql(QStringLiteral("DELETE FROM uye WHERE ad = 'Geçici'"));
    const auto before = tables(Paths::databaseFile());
    frmBakim& w = start();
    w.handleKey(Qt::Key_F10);
    // The backup before maintenance goes below the program folder even though the configured
    // backup folder is another one.
    const QString folder = QDir(Paths::appRoot()).filePath(QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_10_03_2026-10_00_00"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("BakımOncesiYedek.zip"))));
    EXPECT_EQ(w.lblYedekBilgi->text(), QStringLiteral("Dosyalarınız ") + folder + QStringLiteral(" klasörüne başarıyla yedeklendi"));
    EXPECT_EQ(w.lblBakimBilgi->text(), QStringLiteral("Veritabanına Bakım ve Onarımı tamamlandı."));
    // The maintenance backup counts as a backup: it sets the same date as one made by hand.
    EXPECT_EQ(dword("Day"), kToday);
    EXPECT_EQ(tables(Paths::databaseFile()), before);
    QString damage;
    EXPECT_TRUE(Compaction::checkDatabase(&damage));
    // Neither the compacted copy nor the old database may stay behind once the swap is done.
    EXPECT_FALSE(QFileInfo::exists(Compaction::newFilePath()));
    EXPECT_FALSE(QFileInfo::exists(Paths::dataFile(QStringLiteral("vivovorizuviriru_old.db"))));
    EXPECT_TRUE(w.Command1->isEnabled() && w.btniptal->isEnabled());
}

TEST_F(MaintenanceTest, AFailedCompactionKeepsTheOldFile)
{
    frmBakim& w = start();
    const QByteArray before = readFile(Paths::databaseFile());
    // Something that is not ours stands where the new file would go.
    QDir().mkpath(Compaction::newFilePath());
    dialogs.expectMessage(MsgResult::Ok);
    // Called directly, without the check and backup that F10 runs first, so the only box to answer
    // is the one about the failed compaction.
    w.CompactDB(QStringLiteral("vivovorizuviriru.db"));
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("Veritabanınız olduğu gibi bırakıldı")));
    EXPECT_EQ(readFile(Paths::databaseFile()), before);
}

TEST_F(MaintenanceTest, ADamagedDatabaseIsReportedNotCompacted)
{
    closeAppDb();
    damageAPage(Paths::databaseFile());
    // Taken after the damage, so the comparison shows that maintenance did not write to the
    // damaged file at all.
    const QByteArray bytes = readFile(Paths::databaseFile());
    frmBakim& w = start();
    dialogs.expectMessage(MsgResult::Ok);
    w.Command1_Click();
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("hasarsız bir yedeği geri yükleyiniz")));
    EXPECT_EQ(readFile(Paths::databaseFile()), bytes);
    // The check comes before the backup: with damaged table data not even the maintenance folder
    // is made, so no backup of a broken library is left looking like a good one.
    EXPECT_TRUE(QDir(Paths::appRoot()).entryList({QStringLiteral("Velmora Kütüphane Bakım*")}, QDir::Dirs).isEmpty());
}

TEST_F(MaintenanceTest, ADamagedIndexIsRebuiltOnACopyAndSwappedIn)
{
    closeAppDb();
    damageAnIndex(Paths::databaseFile());
    ASSERT_NE(integrity(Paths::databaseFile()), QStringLiteral("ok"));
    // Only the index is damaged, so the rows can still be read here and compared with those of the
    // rebuilt database.
    const auto before = tables(Paths::databaseFile());
    frmBakim& w = start();
    w.handleKey(Qt::Key_F10);
    // The table data is sound: the backup before the repair is an ordinary one and asks nothing.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(w.lblYedekBilgi->text().endsWith(QStringLiteral(" klasörüne başarıyla yedeklendi"))) << w.lblYedekBilgi->text().toStdString();
    const QStringList folders = QDir(Paths::appRoot()).entryList({QStringLiteral("Velmora Kütüphane Bakım*")}, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    // The archive belongs inside the dated maintenance folder, so none may lie directly in the
    // program folder.
    EXPECT_EQ(QDir(Paths::appRoot()).entryList({QStringLiteral("*.zip")}, QDir::Files).size(), 0);
    EXPECT_EQ(QDir(QDir(Paths::appRoot()).filePath(folders.first())).entryList({QStringLiteral("*.zip")}, QDir::Files),
              QStringList{QStringLiteral("BakımOncesiYedek.zip")});
    EXPECT_EQ(w.lblBakimBilgi->text(), QStringLiteral("Veritabanına Bakım ve Onarımı tamamlandı.\nHasarlı dizinler yeniden oluşturuldu."));
    EXPECT_EQ(integrity(Paths::databaseFile()), QStringLiteral("ok"));
    EXPECT_EQ(tables(Paths::databaseFile()), before);
    // In Qt's permission flags 0x0077 covers read, write and execute for the group and for others.
    // The rebuilt copy takes the place of the library, so it must not open the data to other
    // logins.
    EXPECT_EQ(QFileInfo(Paths::databaseFile()).permissions() & 0x0077, 0);
    for (const auto& m : dialogs.messages()) EXPECT_FALSE(m.text.contains(QStringLiteral("geri yükleyiniz")) && m.title == QStringLiteral("Bakım ve Onarım"));
}

TEST_F(MaintenanceTest, ALockedDatabaseIsInUseNotDamaged)
{
    closeAppDb();
    const QByteArray before = readFile(Paths::databaseFile());
    // Another program holds a write lock on the file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Paths::databaseFile()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The check waits once for the lock, not once more to word its message.
    Compaction::lockWaitMs() = 1000;
    frmBakim& w = start();
    dialogs.expectMessage(MsgResult::Ok);
    QElapsedTimer took;
    took.start();
    w.handleKey(Qt::Key_F10);
    // With the wait set to 1000 ms, one wait ends a little after one second and two would need at
    // least 2000 ms, so 1900 separates them.
    EXPECT_LT(took.elapsed(), 1900);
    // The other connection lets go of its lock before the file is read and compared below.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The wait is a setting for the whole process, so the short value must not reach the tests
    // that run after this one.
    Compaction::lockWaitMs() = 5000;
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("başka bir program tarafından kullanılıyor"))) << dialogs.lastMessage().text.toStdString();
    EXPECT_FALSE(dialogs.lastMessage().text.contains(QStringLiteral("geri yükleyiniz")));
    EXPECT_EQ(readFile(Paths::databaseFile()), before);
    EXPECT_TRUE(QDir(Paths::appRoot()).entryList({QStringLiteral("Velmora Kütüphane Bakım*")}, QDir::Dirs).isEmpty());
    EXPECT_TRUE(w.Command1->isEnabled() && w.btniptal->isEnabled());
}

TEST_F(MaintenanceTest, AFailedBackupAnsweredNoCompactsNothing)
{
    // A file stands where the maintenance backup folder would be made.
    writeFile(QDir(Paths::appRoot()).filePath(QStringLiteral("Velmora Kütüphane Bakım Öncesi Yedek_10_03_2026-10_00_00")), "x");
    frmBakim& w = start();
    const QByteArray before = readFile(Paths::databaseFile());
    dialogs.expectMessage(MsgResult::Ok); // the engine's failure box
    // The second box asks whether to go on without a backup, and No has to stop the run before
    // compaction.
    dialogs.expectMessage(MsgResult::No);
    w.Command1_Click();
    EXPECT_EQ(w.lblYedekBilgi->text(), QStringLiteral("Dosyalarınız belirlenemeyen bir problem nedeniyle yedeklenemedi"));
    // The label still has its opening text, which shows that the compaction step was not entered.
    EXPECT_EQ(w.lblBakimBilgi->text(), QStringLiteral("Bakım ve Onarım  Bilgisi"));
    EXPECT_EQ(readFile(Paths::databaseFile()), before);
    EXPECT_TRUE(w.Command1->isEnabled() && w.btniptal->isEnabled());
    // A backup that failed must not set the date, or the schedule would count it as made.
    EXPECT_EQ(dword("Day"), 0);
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

TEST_F(BackupWindowTest, TheNextStartRemovesWhatAKilledRunLeftAndTheBackupPacksOnlyTheLiveFiles)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    const QString dated = QDir(backupDir).filePath(QStringLiteral("Velmora Kütüphane Yedek09_03_2026-16_00_00"));
    QDir().mkpath(dated);
    // Folders of the librarian's own in the data folder, named like the program's staging:
    // no run of the program recorded them, so they stay whatever their names.
    const QString staging = Paths::dataDir();
    // One process number that has ended and one that still runs, this process's parent: neither
    // state may decide whether a folder or file in the stays list is removed.
    const QString dead = QString::number(endedProcess());
    const QString running = QString::number(::getppid());
    for (const QString& d : {QDir(staging).filePath(QStringLiteral(".restore-Ab12Cd")),
                             QDir(staging).filePath(QStringLiteral(".yedek-") + dead + QStringLiteral("-Ab3Cd4")),
                             QDir(staging).filePath(QStringLiteral(".yedek-") + running + QStringLiteral("-Ef5Gh6")),
                             QDir(staging).filePath(QStringLiteral(".yedek-notlar"))})
        QDir().mkpath(d);
    // These two fixed names in the data folder belong to the compaction and are removed for their
    // names, unlike the entries listed below.
    const QStringList leftovers{
        Compaction::newFilePath(),
        Paths::dataFile(QStringLiteral("vivovorizuviriru_old.db")),
    };
    // In the backup folders nothing goes for its name: files named like partial archives
    // that no run of the program recorded as its own stay.
    const QStringList stays{
        QDir(staging).filePath(QStringLiteral(".restore-Ab12Cd/new")),
        QDir(staging).filePath(QStringLiteral(".yedek-") + dead + QStringLiteral("-Ab3Cd4/vivovorizuviriru.db")),
        QDir(staging).filePath(QStringLiteral(".yedek-notlar/benim.txt")),
        QDir(staging).filePath(QStringLiteral(".yedek-") + running + QStringLiteral("-Ef5Gh6/vivovorizuviriru.db")),
        QDir(backupDir).filePath(QStringLiteral(".Yedek.zip.") + running + QStringLiteral("-1.part")),
        QDir(backupDir).filePath(QStringLiteral(".Yedek.zip.") + dead + QStringLiteral("-1.part")),
        QDir(dated).filePath(QStringLiteral(".Yedek.zip.") + dead + QStringLiteral("-2.part.x7Yq2b")),
    };
    for (const QString& f : leftovers + stays) writeFile(f, "yarım kalmış");
    // Opened to the group and to others on purpose, so the permission check at the end shows that
    // the start closes the file again.
    QFile::setPermissions(Paths::databaseFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);

    // Only the live database's files go into a backup.
    ZipReader reader;
    // This backup runs before the cleaning start, while all the leftovers still lie in the data
    // folder, so they must be left out by the choice of files and not because they are gone.
    ASSERT_TRUE(reader.open(backUp(), nullptr));
    QStringList names = reader.names();
    names.sort();
    // QStringList sorts by character code, so the capital V comes before the small letters.
    EXPECT_EQ(names, (QStringList{QStringLiteral("VivovorIzuviriruFotoYedek.zip"), QStringLiteral("ek1.ini"),
                                  QStringLiteral("vivovorizuviriru.db")}));

    closeAppDb();
    setModalRunner([](QDialog& d) { ADD_FAILURE() << "unexpected window " << d.windowTitle().toStdString(); });
    ASSERT_TRUE(formInitialize());
    for (const QString& f : leftovers) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : stays) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(backupDir).filePath(QStringLiteral("Yedek.zip"))));
    EXPECT_EQ(QFileInfo(Paths::databaseFile()).permissions() & 0x0077, 0);
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// Looks at the screen while long work runs: a timer fires whenever the work lets
// events through.
class Watcher {
public:
    // An interval of 0 fires on each pass of the event loop, so the callback runs only when the
    // work processes events. The callbacks hold references to locals of the test, and the block
    // around each watcher ends it before those go out of use.
    explicit Watcher(std::function<void()> look)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(look));
        m_timer.start(0);
    }
    ~Watcher() { m_timer.stop(); }

private:
    QTimer m_timer;
};

TEST_F(MaintenanceTest, LongWorkShowsItsProgressAndTakesNoNewWork)
{
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    {
        // One transaction for all 2000 rows avoids a commit for each insert; the larger library
        // gives the work more steps to be seen at.
        Transaction tx(*appDb());
        for (int i = 0; i < 2000; ++i) sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES (?, 'Üye')"), {5000 + i});
        ASSERT_TRUE(tx.commit());
    }

    // The exit backup: a window of its own, modal for the whole program, with the step shown.
    QStringList exitSteps;
    {
        const Watcher w([&] {
            // The test looks only at the modal window in front, so a progress window that did not
            // block the rest of the program would leave exitSteps empty.
            if (auto* p = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget()))
                if (p->isVisible()) exitSteps << p->pbar->format();
        });
        EXPECT_TRUE(backupService().runBackup(backupDir, false, QStringLiteral("Cikis"), true));
    }
    EXPECT_FALSE(exitSteps.isEmpty());
    EXPECT_TRUE(exitSteps.join(QLatin1Char('|')).contains(QStringLiteral("Yedek dosyası yazılıyor"))) << exitSteps.join('|').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Maintenance: the bars follow the work, and F10 or Esc meanwhile start or end nothing.
    frmBakim& m = start();
    QStringList bars;
    {
        const Watcher w([&] {
            // The button is enabled before the work starts and after it ends, so looks outside the
            // run are not counted.
            if (m.Command1->isEnabled()) return;
            // Keys are sent at the first look only. A second run started by F10 would make another
            // maintenance folder, which the last check of this test counts.
            if (bars.isEmpty()) {
                QTest::keyClick(&m, Qt::Key_F10);
                QTest::keyClick(&m, Qt::Key_Escape);
            }
            bars << m.pbarYedek->format() + QLatin1Char('/') + m.pbarBakim->format();
        });
        m.handleKey(Qt::Key_F10);
    }
    EXPECT_FALSE(bars.isEmpty());
    const QString all = bars.join(QLatin1Char('|'));
    // Which step a look catches depends on timing, so either of the two texts is accepted.
    EXPECT_TRUE(all.contains(QStringLiteral("Veritabanı denetleniyor")) || all.contains(QStringLiteral("Yedek dosyası yazılıyor")))
        << all.toStdString();
    EXPECT_EQ(m.lblBakimBilgi->text(), QStringLiteral("Veritabanına Bakım ve Onarımı tamamlandı."));
    EXPECT_EQ(QDir(Paths::appRoot()).entryList({QStringLiteral("Velmora Kütüphane Bakım*")}, QDir::Dirs).size(), 1);
}

TEST_F(BackupWindowTest, AManualBackupShowsItsProgressAndTakesNoNewWork)
{
    {
        Transaction tx(*appDb());
        for (int i = 0; i < 2000; ++i) sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES (?, 'Üye')"), {5000 + i});
        ASSERT_TRUE(tx.commit());
    }
    frmYedek& w = open();
    w.optSecenek[0]->setChecked(true); // overwrite mode, saved with F2
    w.Dir1_Change(backupDir);
    w.handleKey(Qt::Key_F2, Qt::NoModifier);
    w.txtFileName->setText(QStringLiteral("Elle"));
    w.show();
    QApplication::setActiveWindow(&w);
    // Remembered before the backup starts, since the focus may move to the progress window while
    // it runs.
    QWidget* under = QApplication::focusWidget();
    ASSERT_NE(under, nullptr);

    // While it runs: a window over the backup window with the step, and the keys of a
    // librarian who does not wait (another F3, Esc) to the window in front and to the
    // one under it.
    QStringList steps;
    bool overTheWindow = true;
    dialogs.expectMessage(MsgResult::Yes); // "Yedekleme başlatılsın mı?"
    dialogs.expectMessage(MsgResult::Ok);  // where it was written
    {
        const Watcher watch([&] {
            auto* p = qobject_cast<ProgressWindow*>(QApplication::activeModalWidget());
            if (!p || !p->isVisible()) return;
            // One look at a wrong parent makes this false for good. It would also stay true if no
            // progress window were ever seen, which the check on the step text rules out.
            overTheWindow = overTheWindow && p->parentWidget() == &w;
            if (steps.isEmpty()) {
                // The first target is what a real key press would reach, and the second is the
                // widget of the window below, which must ignore the keys as well while the backup
                // runs.
                for (QWidget* target : {QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(p), under}) {
                    QTest::keyClick(target, Qt::Key_F3);
                    QTest::keyClick(target, Qt::Key_Escape);
                }
            }
            steps << p->pbar->format();
        });
        QTest::keyClick(under, Qt::Key_F3);
        // Gives events queued during the run a chance to act before the boxes are counted.
        QCoreApplication::processEvents();
    }
    const QString all = steps.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("Yedek dosyası yazılıyor"))) << all.toStdString();
    EXPECT_TRUE(overTheWindow);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Nothing more was asked or started, and the backup window is still open.
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.lastMessage().text, QStringLiteral("Dosyalarınız ") + backupDir + QStringLiteral(" klasörüne\r\nElle.zip adıyla yedeklendi"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(QDir(backupDir).entryList({QStringLiteral("*.zip")}, QDir::Files), QStringList{QStringLiteral("Elle.zip")});
    // The archive holds the library as it was.
    ZipReader r;
    const QString db = QDir(root()).filePath(QStringLiteral("elle.db"));
    ASSERT_TRUE(r.open(QDir(backupDir).filePath(QStringLiteral("Elle.zip")), nullptr));
    ASSERT_TRUE(r.extract(QStringLiteral("vivovorizuviriru.db"), db, nullptr));
    EXPECT_EQ(tables(db), tables(Paths::databaseFile()));
    w.hide();
}

} // namespace
} // namespace vk::test

namespace vk::test {
namespace {

// A photo too large for a restore, left in the photo folder by an older version: the
// manual backup shows the box that names it and never says "yedeklendi"; once the photo
// is within the limit, the backup says its word again.
TEST_F(BackupWindowTest, AManualBackupSaysYedeklendiOnlyOfAnArchiveItsRestoreTakes)
{
    // Returns a pointer because the test opens the window twice and assigns the result again,
    // which a reference cannot do.
    const auto openInFront = [this] {
        frmYedek& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        return &w;
    };
    frmYedek* w = openInFront();
    w->optSecenek[0]->setChecked(true); // overwrite mode, saved with F2
    w->Dir1_Change(backupDir);
    w->handleKey(Qt::Key_F2, Qt::NoModifier);
    // F3 goes to the focused widget below, so the test stops here if the window did not get the
    // focus.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // One byte over the limit for a small file, the smallest size that has to be turned down.
    writeFile(photo(2), QByteArray(qsizetype(archiveLimits().smallFileBytes + 1), 'j'));

    dialogs.expectMessage(MsgResult::Yes); // "Yedekleme başlatılsın mı?"
    dialogs.expectMessage(MsgResult::Ok);  // why it was not made
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    const QString text = dialogs.lastMessage().text;
    // The box must give the path and also the member the photo belongs to, so that the librarian
    // knows which record to correct.
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(photo(2))) && text.contains(QStringLiteral("102 İlker Çağ"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("yedeklendi")));
    EXPECT_TRUE(QDir(backupDir).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
    // With the archive refused, the stored date stays 0, so the schedule does not take the attempt
    // for a backup.
    EXPECT_EQ(dword("Day"), 0);

    // The librarian makes the photo smaller, opens the window again and backs up.
    w->hide();
    writeFile(photo(2), QByteArray(2000, 'b'));
    w = openInFront();
    // The boxes of the first attempt are dropped, so the count of two below belongs to the second
    // one.
    dialogs.clear();
    dialogs.expectMessage(MsgResult::Yes);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.lastMessage().text,
              QStringLiteral("Dosyalarınız ") + backupDir + QStringLiteral(" klasörüne\r\nVivovorIzuviriruYedek.zip adıyla yedeklendi"));
    w->hide();
}

} // namespace
} // namespace vk::test
