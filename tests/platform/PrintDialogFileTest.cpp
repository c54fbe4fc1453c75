#include <QApplication>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/ChosenFile.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

bool present(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The real print dialog, its output file typed by the librarian and "Yazdır" pressed: the
// program's check of a chosen name runs before Qt opens anything under it.
class PrintDialogFileTest : public LibraryTest {
protected:
    // Runs the print dialog with `typed` in its file box; presses the print key, then (if the
    // dialog is still up) its cancel key. True when the dialog was accepted.
    bool printTo(const QString& typed)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(root() + QStringLiteral("/ilk.pdf"));
        bool pressed = false;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            auto* buttons = dlg->findChild<QDialogButtonBox*>();
            auto* file = dlg->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (!buttons || !file || !file->isEnabled()) return;
            if (!pressed) {
                pressed = true;
                file->setText(typed);
                buttons->button(QDialogButtonBox::Ok)->click();
            } else {
                dlg->reject();
            }
        });
        driver.start();
        const bool accepted = makeQtDialogs()->print(&printer, nullptr);
        driver.stop();
        EXPECT_TRUE(pressed) << "the dialog never offered its output file";
        return accepted;
    }
};

TEST_F(PrintDialogFileTest, TheOutputFileIsCheckedBeforeQtOpensItAndALinkIsNeverWrittenThrough)
{
    const QString target = root() + QStringLiteral("/hedef.pdf");
    const QString dangling = root() + QStringLiteral("/rapor.pdf");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dangling).constData()), 0);

    // A link under the name: refused by name; nothing made where it points; the link stays.
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(printTo(dangling));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("bağlantı"))) << dialogs.messages().front().text.toStdString();
    EXPECT_FALSE(present(target));
    EXPECT_TRUE(present(dangling));
    dialogs.clear();

    // A pipe under the name (another login's, in a shared folder): refused at once, never opened.
    const QString pipe = root() + QStringLiteral("/boru.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(printTo(pipe));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    dialogs.clear();

    // The live database: refused, the file untouched.
    const QByteArray before = [] {
        QFile f(Paths::databaseFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(printTo(Paths::databaseFile()));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    QFile db(Paths::databaseFile());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), before);
    dialogs.clear();

    // A new name of the librarian's own: taken, and nothing is made before the print itself.
    const QString fresh = root() + QStringLiteral("/yeni.pdf");
    EXPECT_TRUE(printTo(fresh));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(present(fresh));

    // Her own file already there: asked first; Hayır keeps the dialog up.
    QFile own(root() + QStringLiteral("/eski.pdf"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("eski");
    own.close();
    dialogs.expectMessage(MsgResult::No);
    EXPECT_FALSE(printTo(own.fileName()));
    EXPECT_EQ(dialogs.pending(), 0);
}

// Another login swaps the chosen folder for a link into the program's data folder after the
// name was checked: the new file is made, checked and renamed in the folder opened at the
// check, and nothing appears in the data folder.
TEST_F(PrintDialogFileTest, AFolderSwappedForALinkAfterTheCheckMovesNothingIntoTheProgramsFolder)
{
    const QString shared = root() + QStringLiteral("/ortak");
    const QString flip = shared + QStringLiteral("/flip");
    ASSERT_TRUE(QDir().mkpath(flip));
    const QStringList dataBefore = QDir(Paths::dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    ChosenFile out(flip + QStringLiteral("/rapor.pdf"));
    ASSERT_TRUE(out.open()) << out.problem().toStdString();
    // The swap, between the check and the writing.
    ASSERT_EQ(::rename(QFile::encodeName(flip).constData(), QFile::encodeName(shared + QStringLiteral("/eski")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(Paths::dataDir()).constData(), QFile::encodeName(flip).constData()), 0);
    // A writer that opens the new file by its name reaches the folder opened at the check.
    QFile byName(out.stagedPath());
    ASSERT_TRUE(byName.open(QIODevice::WriteOnly | QIODevice::Append));
    byName.write("%PDF-1.4 rapor\n");
    byName.close();
    EXPECT_TRUE(out.commit()) << out.problem().toStdString();

    QFile written(shared + QStringLiteral("/eski/rapor.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("%PDF-1.4 rapor\n"));
    EXPECT_EQ(QDir(Paths::dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), dataBefore);
    EXPECT_EQ(QDir(shared + QStringLiteral("/eski")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rapor.pdf")});
}

} // namespace
} // namespace vk::test
