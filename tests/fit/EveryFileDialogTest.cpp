/*
 * Opens the program's file dialogs by the clicks and calls that lead to them and checks the folder
 * each one starts in. The scripted dialogs hold a prepared answer, a path or a cancel, and record
 * the start folder of every request. One folder is chosen first, and the windows that follow have
 * to start there although each is cancelled. The save dialog of the report preview comes last and
 * has to lie outside the program folder. An answer must be prepared before its window is driven,
 * because the dialog is answered during the call.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include "backup/BackupEngine.h"
#include "backup/frmGeriYukle.h"
#include "bulk/frmTopluUyeFoto.h"
#include "import/frmExcelKitapAl.h"
#include "import/frmExcelUyeAl.h"
#include "members/frmUye.h"
#include "platform/Paths.h"
#include "preview/PreviewWindows.h"
#include "preview/frmRapor.h"
#include "shared/Forms.h"
#include "shared/PrintPreview.h"
#include "shared/Session.h"
#include "shared/Stores.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

// Every file dialog the program opens, opened from its window as a librarian opens it.
class EveryFileDialogTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        isAdmin = true;
        // With every permission on, no window can refuse its dialog for lack of one.
        permissions.fill(true);
        // Links report requests to the real preview window, which the save dialog at the end of
        // the test needs.
        connectPreviewWindows();
        // The backup folder as a first start sets it: the program folder itself.
        regWriteString(RegRoot::CurrentUser, BackupEngine::backupSettingsKey(), QStringLiteral("Path"), Paths::appRoot());
    }
    void TearDown() override
    {
        // The open preview is closed and its link removed before the base tears down, so neither
        // outlives this test.
        closePreview();
        setPrintPreview(nullptr);
        LibraryTest::TearDown();
    }
};

TEST_F(EveryFileDialogTest, OpensOutsideTheProgramFolderWhereTheLibrarianChoseLastAndOnlyChooses)
{
    // Member 7 is the one whose number is typed into the bulk photo window below; without it there
    // would be no row whose photo could be changed.
    insert(QStringLiteral("INSERT INTO uye(numara, ad, soyadi, sinif, bitis, aktif) VALUES('7', 'Ali', 'Er', '5-A', "
                          "'2026-06-30 00:00:00', 1)"));
    const QString pictures = root() + QStringLiteral("/Resimler");
    ASSERT_TRUE(QDir().mkpath(pictures));

    struct Caller {
        // Names the case in the failure trace, since all callers share the same checks.
        const char* dialog;
        std::function<void()> open;
    };
    const Caller callers[] = {
        {"the member window's Dosyadan Resim Bul",
         [] {
             frmUye& w = form<frmUye>();
             w.Form_Load();
             // The picture is looked for while a new member is being entered, so this case needs
             // no stored member.
             w.bar_ButtonClick(QStringLiteral("yeni"));
             w.barFoto_ButtonClick(QStringLiteral("bul"));
         }},
        {"the book import wizard's workbook",
         [] {
             frmExcelKitapAl& w = form<frmExcelKitapAl>();
             w.show();
             w.cmdGozat->click();
         }},
        {"the member import wizard's workbook",
         [] {
             frmExcelUyeAl& w = form<frmExcelUyeAl>();
             w.show();
             w.cmdGozat->click();
         }},
        {"the bulk photo window's folder",
         [] {
             frmTopluUyeFoto& w = form<frmTopluUyeFoto>();
             w.show();
             w.btnGozat->click();
         }},
        {"the bulk photo window's photo",
         [] {
             frmTopluUyeFoto& w = form<frmTopluUyeFoto>();
             w.show();
             // The member has to be in the list before its photo can be changed, so the number is
             // added first; the last click opens the dialog.
             w.txtKey->setText(QStringLiteral("7"));
             w.btnEkle->click();
             w.btnDegistir->click();
         }},
        {"the restore window's other archive",
         [] {
             frmGeriYukle& w = form<frmGeriYukle>();
             w.Form_Load();
             w.cmdDosya_Click();
         }},
    };

    // The first dialog: the bulk photo window's folder, a folder of the librarian's.
    dialogs.expectFile(pictures);
    // Chosen by position: index 3 has to remain the bulk photo window's folder if callers are
    // added or moved.
    callers[3].open();
    ASSERT_EQ(dialogs.fileStarts().size(), 1);
    // Nothing has been chosen yet and the backup path is the program folder itself, so this checks
    // the start folder used without an earlier choice.
    EXPECT_FALSE(insideProgramFolder(dialogs.fileStarts()[0])) << dialogs.fileStarts()[0].toStdString();
    // Every dialog after it opens there (the import wizards and the restore window used
    // to open in the program folder); each is cancelled.
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.dialog);
        // Cancelling must leave the remembered folder alone; otherwise the next caller would no
        // longer start in the pictures folder.
        dialogs.expectFile(QString());
        c.open();
        // An answer still waiting means that no dialog was opened. The test stops here then, as
        // the last recorded start would belong to an earlier caller.
        ASSERT_EQ(dialogs.pending(), 0) << "no file dialog";
        EXPECT_EQ(dialogs.fileStarts().back(), pictures);
    }

    // The report's save dialog opens in the documents folder.
    ReportRequest books;
    books.kind = books.title = QStringLiteral("Kitap Listesi");
    // Two fields with two headers, matched by the two values of the row below: a small list,
    // enough to open a preview.
    books.fields = books.headers = QStringList{QStringLiteral("barkod"), QStringLiteral("adi")};
    books.rows << QStringList{QStringLiteral("1"), QStringLiteral("Kitap")};
    books.params[QStringLiteral("listKind")] = 0;
    printPreview().showReport(books);
    // The preview is used through this pointer below, so the test stops if none was opened.
    ASSERT_NE(openPreview(), nullptr);
    dialogs.expectFile(QString());
    openPreview()->bar_ButtonClick(QStringLiteral("kaydet"));
    // Confirms that the newest request is the save dialog, so that the start folder checked next
    // is not one left by the windows above.
    ASSERT_EQ(dialogs.fileRequests().back().kind, FileRequest::Save);
    EXPECT_FALSE(insideProgramFolder(dialogs.fileStarts().back())) << dialogs.fileStarts().back().toStdString();
}

} // namespace
} // namespace vk::test
