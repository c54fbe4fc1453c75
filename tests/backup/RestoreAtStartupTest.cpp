/*
 * Runs the program's start against a database that is damaged or gone, and checks which windows
 * open, which boxes appear and what the database file holds afterwards. Dialogs go to a modal
 * runner that a test installs, which presses keys in them, while message boxes take their answers
 * from a queue that must be filled, in order, before the action that raises them. A start test
 * first takes a backup of good data, then calls freshStart(), then spoils the file and calls
 * startProgram(). The progress test needs no start: it opens the picker directly and samples the
 * progress window from a timer.
 */
#include "BackupFixture.h"
#include "backup/BackupWindows.h"
#include "backup/ProgressWindow.h"
#include "backup/frmGeriYukle.h"
#include "main/BackupService.h"
#include "main/Passwords.h"
#include "main/RestoreRequestCheck.h"
#include "main/Startup.h"
#include "main/frmLogin.h"
#include "main/frmMain.h"
#include "platform/Clock.h"
#include "shared/Forms.h"
#include "shared/WindowServices.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace vk::test {

namespace {

// The start on a damaged or missing database with the real backup service behind
// the box's "restore" answer.
class RestoreAtStartupTest : public BackupWindowsFixture {
protected:
    void SetUp() override
    {
        BackupWindowsFixture::SetUp();
        // The login window is later filled with this account, admin and 1. The row must exist
        // before the backup is taken, or the restored database would have nobody to log in.
        sql(QStringLiteral("insert into tbuser (adi, username, sifre, yonetici, bloke, yetkiler, silindi) "
                           "values ('Yönetici', 'admin', ?, 1, 0, '0000000000', 0)"),
            {hashPassword(QStringLiteral("1"), 1000)});
        regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
        regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("news"),
                       QStringLiteral("v.1.6.10"));
        regWriteString(RegRoot::CurrentUser, registryRoot + QStringLiteral("\\Settings"), QStringLiteral("BackupQuery"),
                       QStringLiteral("Yes"));
    }
    // Lets one process go through several starts: the database is closed, the forms are dropped
    // and the instance lock is given up, as if the program had ended.
    void freshStart()
    {
        closeAppDb();
        Forms::reset();
        releaseInstanceLock();
        shell.quits.clear();
        dialogs.clear();
        // Set after Forms::reset(), so that the settings land on the form the coming start uses.
        form<frmMain>().startPauseMs = 0;
        form<frmMain>().versionCheck = [] { return false; };
        form<frmMain>().showReleaseNotes = [] {};
    }
};

TEST_F(RestoreAtStartupTest, TheLibrarianChoosesAnArchiveAndTheProgramStartsOnIt)
{
    const auto backedUp = tables(Paths::databaseFile());
    backUp();
    // A maintenance backup and one chosen by hand are offered too.
    regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), backupDir);
    const QString elsewhere = QDir(root()).filePath(QStringLiteral("usb"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(QFile::copy(QDir(backupDir).filePath(QStringLiteral("Yedek.zip")), QDir(elsewhere).filePath(QStringLiteral("Tasinan.zip"))));
    // The archive lacks this row, so the comparison with backedUp fails if the damaged database
    // was merely reopened and not replaced.
    sql(QStringLiteral("INSERT INTO uye (numara, ad) VALUES ('900', 'Yedekten sonra')"));

    struct Case {
        const char* what;
        std::function<void()> spoil;
        MsgResult answer; // the box's "restore" answer
        // Whether the replaced file is first put into an archive of its own, which the restore
        // question must then announce. With the database missing there is nothing to keep.
        bool keepsData;
        bool byHand;
    } cases[] = {
        {"damaged", [] { closeAppDb(); damageAPage(Paths::databaseFile()); }, MsgResult::Yes, true, false},
        {"missing",
         [] {
             closeAppDb();
             // SQLite's side files go as well, so that nothing of the old database is left beside
             // the missing file.
             for (const char* end : {"", "-wal", "-shm"}) QFile::remove(Paths::databaseFile() + QLatin1String(end));
         },
         MsgResult::No, false, true},
    };
    int minute = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own minute, 11:01 and then 11:02, so the archive kept by the first
        // cannot be mistaken for one made by the second.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(11, minute++, 0)));
        freshStart();
        c.spoil();
        QStringList shown;
        bool loggedIn = false;
        setModalRunner([&](QDialog& d) {
            shown << d.metaObject()->className();
            d.show();
            if (auto* w = qobject_cast<frmGeriYukle*>(&d)) {
                ASSERT_GE(w->lstYedek->topLevelItemCount(), 1);
                QTreeWidgetItem* first = w->lstYedek->currentItem();
                ASSERT_NE(first, nullptr);
                if (c.byHand) {
                    // Queued before the key press, because keyClick returns only after the handler
                    // of F3 has run.
                    dialogs.expectFile(QDir(elsewhere).filePath(QStringLiteral("Tasinan.zip")));
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->lstYedek, Qt::Key_F3);
                    EXPECT_EQ(w->lstYedek->currentItem()->text(0), QStringLiteral("Tasinan.zip"));
                } else {
                    EXPECT_EQ(first->text(0), QStringLiteral("Yedek.zip"));
                    // The time of the backup, not the 11:01 the clock shows during this start.
                    EXPECT_EQ(first->text(1), QStringLiteral("10.03.2026 10:00:00"));
                    EXPECT_EQ(first->text(2), QStringLiteral("Elle yedekleme yapıldı"));
                    EXPECT_TRUE(w->lblBilgi->text().contains(QStringLiteral("Elle yedekleme yapıldı")));
                }
                dialogs.expectMessage(MsgResult::Yes); // the restore question
                dialogs.expectMessage(MsgResult::Ok);  // done
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->lstYedek, Qt::Key_F10);
            } else if (auto* l = qobject_cast<frmLogin*>(&d)) {
                l->rumuzu->setText(QStringLiteral("admin"));
                l->sifre->setText(QStringLiteral("1"));
                l->cmdOK_Click();
                loggedIn = true;
            }
            d.hide();
        });
        dialogs.expectMessage(c.answer);
        ASSERT_TRUE(startProgram());
        EXPECT_TRUE(loggedIn);
        // The exact list also proves the order, and that no further dialog came up.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("vk::frmGeriYukle"), QStringLiteral("vk::frmLogin")}));
        ASSERT_NE(appDb(), nullptr);
        EXPECT_EQ(tables(Paths::databaseFile()), backedUp);
        // Message 0 is the box about the database, answered from the queue above; message 1 is the
        // restore question.
        const QString question = dialogs.messages()[1].text;
        // The minute was already advanced: in the first case it is 2 here, which gives 11_01_00.
        const QString kept = QDir(backupDir).filePath(QStringLiteral("Geri Yükleme Öncesi 10_03_2026-11_0%1_00.zip").arg(minute - 1));
        EXPECT_EQ(QFileInfo::exists(kept), c.keepsData);
        EXPECT_EQ(question.contains(QStringLiteral("adıyla saklanacak")), c.keepsData) << question.toStdString();
        form<frmMain>().hide();
    }
}

// The pick inflates every entry of the archive before the restore is asked about: a
// progress window says so and follows the check to its end, then goes.
TEST_F(RestoreAtStartupTest, ThePicksCheckShowsItsStepInAProgressWindow)
{
    backUp();
    frmGeriYukle w;
    w.Form_Load();
    w.show();
    ASSERT_GE(w.lstYedek->topLevelItemCount(), 1);
    QStringList texts, steps;
    int lastPercent = -1;
    QTimer watch;
    // With an interval of 0 the timer fires whenever the check lets events through. Texts and
    // steps are noted once each, while the percentage is overwritten, so it ends as the last value
    // seen.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<ProgressWindow*>(top);
            if (!p || !p->isVisible()) continue;
            if (!texts.contains(p->lblBilgi->text())) texts << p->lblBilgi->text();
            if (!p->lblAdim->text().isEmpty() && !steps.contains(p->lblAdim->text())) steps << p->lblAdim->text();
            lastPercent = p->pbar->value();
        }
    });
    watch.start(0);
    dialogs.expectMessage(MsgResult::No); // the restore question: not now
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.lstYedek, Qt::Key_F10);
    watch.stop();
    EXPECT_EQ(texts, QStringList{QStringLiteral("Seçtiğiniz yedek denetleniyor. Lütfen bekleyiniz.")});
    EXPECT_EQ(steps, QStringList{QStringLiteral("Yedek denetleniyor")});
    EXPECT_EQ(lastPercent, 100);
    // A single box means that the check itself raised none before the question.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Seçtiğiniz yedek geri yüklenecek")));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ProgressWindow*>(top) && top->isVisible()) << "the progress window stays";
    EXPECT_FALSE(w.restored());
}

TEST_F(RestoreAtStartupTest, LeavingThePickerEndsTheStartWithTheFileUntouched)
{
    backUp();
    // Closing comes before the damage, so that no open connection can write to the file after its
    // bytes are read for the comparison.
    freshStart();
    damageAPage(Paths::databaseFile());
    const QByteArray damaged = readFile(Paths::databaseFile());
    setModalRunner([](QDialog& d) {
        d.show();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    // Yes asks for the restore, which opens the picker that Escape then leaves.
    dialogs.expectMessage(MsgResult::Yes);
    EXPECT_FALSE(startProgram());
    // The list was emptied by freshStart(), so this start quit once, with code 1.
    EXPECT_EQ(shell.quits, QList<int>{1});
    EXPECT_EQ(readFile(Paths::databaseFile()), damaged);
}

} // namespace
} // namespace vk::test
