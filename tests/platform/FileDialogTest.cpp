#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QFileDialog>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "support/LibraryTest.h"

namespace vk::test {
namespace {

void write(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// What a folder holds, below it too, each file with its content.
QStringList contents(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QString entry = QDir(folder).relativeFilePath(it.filePath());
        if (it.fileInfo().isFile()) {
            QFile f(it.filePath());
            if (f.open(QIODevice::ReadOnly)) entry += QLatin1Char('=') + QString::fromUtf8(f.readAll());
        }
        out << entry;
    }
    out.sort();
    return out;
}

QWidget* focused(QWidget* fallback) { return QApplication::focusWidget() ? QApplication::focusWidget() : fallback; }

// The program's file dialogs, shown for real and driven by a librarian's keys and mouse.
class FileDialogTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        folder = root() + QStringLiteral("/Belgeler/Listeler");
        makeFolder();
        // A box the dialog raises itself ("delete?", "replace?") is answered Yes, as a
        // librarian in a hurry would.
        answerer.setInterval(20);
        QObject::connect(&answerer, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
            else box->accept();
        });
        answerer.start();
    }
    void TearDown() override
    {
        answerer.stop();
        LibraryTest::TearDown();
    }

    // The librarian's folder: an empty folder, a folder with a photo, a workbook.
    void makeFolder()
    {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Boş")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Eski")));
        write(folder + QStringLiteral("/uyeler.xlsx"), "liste");
        write(folder + QStringLiteral("/Eski/a.jpg"), "foto");
    }
    // The dialog for `kind` opened on the folder, once it lists what the folder holds.
    std::unique_ptr<QFileDialog> open(FileRequest::Kind kind)
    {
        FileRequest r;
        r.kind = kind;
        r.title = QStringLiteral("Dosya Seç");
        r.directory = folder;
        r.suggested = QStringLiteral("Rapor.pdf");
        auto dlg = makeFileDialog(r, nullptr);
        dlg->show();
        QApplication::setActiveWindow(dlg.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        (void)QTest::qWaitFor([&] { return fileList(*dlg) != nullptr; }, 30000);
        return dlg;
    }
    // The shown view of the folder, once it lists the folder's entries.
    static QAbstractItemView* fileList(const QFileDialog& dlg)
    {
        for (auto* v : dlg.findChildren<QAbstractItemView*>())
            if ((v->objectName() == QLatin1String("treeView") || v->objectName() == QLatin1String("listView")) &&
                v->isVisible() && v->model()->rowCount(v->rootIndex()) >= 2)
                return v;
        return nullptr;
    }
    // Tab until the file list has the focus, then End and Home: its first entry, "Boş", chosen.
    static QAbstractItemView* toTheFirstEntry(QFileDialog& dlg)
    {
        QAbstractItemView* list = fileList(dlg);
        for (int i = 0; i < 20 && list && focused(&dlg) != list; ++i) QTest::keyClick(focused(&dlg), Qt::Key_Tab);
        EXPECT_EQ(focused(&dlg), list) << "Tab never reaches the file list";
        if (!list || focused(&dlg) != list) return nullptr;
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Home);
        EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Boş"));
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        return list;
    }
    // Right-click on the current entry and click `action` of the menu that comes up.
    static void fromTheMenu(QFileDialog& dlg, QAbstractItemView* list, const char* action)
    {
        bool shown = false, offered = false, enabled = true;
        // The menu runs a loop of its own: it is clicked from inside it, then closed.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            shown = true;
            QAction* entry = dlg.findChild<QAction*>(QString::fromLatin1(action));
            offered = entry && menu->actions().contains(entry);
            enabled = offered && entry->isEnabled();
            if (offered) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
            if (QApplication::activePopupWidget() == menu) QTest::keyClick(menu, Qt::Key_Escape);
        });
        const QPoint at = list->visualRect(list->currentIndex()).center();
        QContextMenuEvent right(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &right);
        EXPECT_TRUE(shown) << "no menu on a right-click";
        EXPECT_TRUE(offered) << action;
        EXPECT_FALSE(enabled) << action << " offered";
    }
    // A new name typed where the focus is, ended by Enter (as after F2 or "Rename").
    static void typeName(QFileDialog& dlg)
    {
        QTest::keyClicks(focused(&dlg), QStringLiteral("Yeni"));
        QTest::keyClick(focused(&dlg), Qt::Key_Return);
    }

    QString folder;
    QTimer answerer;
};

TEST_F(FileDialogTest, NoDialogRenamesDeletesOrMakesAnythingByKeyMenuOrButton)
{
    struct Try {
        const char* what;
        std::function<void(QFileDialog&, QAbstractItemView*)> run;
    };
    const Try tries[] = {
        {"F2 and a new name",
         [](QFileDialog& d, QAbstractItemView* list) {
             QTest::keyClick(list, Qt::Key_F2);
             typeName(d);
         }},
        {"Delete", [](QFileDialog&, QAbstractItemView* list) { QTest::keyClick(list, Qt::Key_Delete); }},
        {"the menu's rename",
         [](QFileDialog& d, QAbstractItemView* list) {
             fromTheMenu(d, list, "qt_rename_action");
             typeName(d);
         }},
        {"the menu's delete", [](QFileDialog& d, QAbstractItemView* list) { fromTheMenu(d, list, "qt_delete_action"); }},
        {"the menu's new folder",
         [](QFileDialog& d, QAbstractItemView* list) {
             fromTheMenu(d, list, "qt_new_folder_action");
             typeName(d);
         }},
        {"the new folder button",
         [](QFileDialog& d, QAbstractItemView*) {
             auto* button = d.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
             typeName(d);
         }},
    };
    const QStringList before = contents(folder);
    for (const FileRequest::Kind kind : {FileRequest::Open, FileRequest::Save, FileRequest::Folder}) {
        for (const Try& t : tries) {
            SCOPED_TRACE(std::string(t.what) + " in a dialog of kind " + std::to_string(int(kind)));
            makeFolder();
            const auto dlg = open(kind);
            QAbstractItemView* list = toTheFirstEntry(*dlg);
            ASSERT_NE(list, nullptr);
            t.run(*dlg, list);
            QTest::qWait(50);
            EXPECT_EQ(contents(folder), before);
        }
    }
}

// A save dialog names the file the program writes: never one of the program folder,
// where the database, the photos and the backups are.
TEST_F(FileDialogTest, ASaveDialogNeverNamesAFileOfTheProgramFolder)
{
    const QString database = Paths::databaseFile();
    const QStringList data = contents(Paths::dataDir());
    const auto dlg = open(FileRequest::Save);
    QTest::keyClick(focused(dlg.get()), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(dlg.get()), database);
    dialogs.expectMessage(MsgResult::Ok);
    QTest::keyClick(focused(dlg.get()), Qt::Key_Return);
    // The real reason: the program's own folder, where nothing may be saved.
    EXPECT_TRUE(dialogs.lastMessage().text.startsWith(QDir::toNativeSeparators(database)))
        << dialogs.lastMessage().text.toStdString();
    EXPECT_TRUE(dialogs.lastMessage().text.contains(QStringLiteral("programın kendi klasöründe")))
        << dialogs.lastMessage().text.toStdString();
    EXPECT_FALSE(dialogs.lastMessage().text.contains(QStringLiteral("erişim izniniz yok")));
    EXPECT_EQ(dialogs.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(dlg->isVisible()) << "the dialog took a file of the data folder";
    EXPECT_EQ(dlg->result(), int(QDialog::Rejected));
    EXPECT_EQ(contents(Paths::dataDir()), data);

    // A name outside is taken.
    QTest::keyClick(focused(dlg.get()), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(dlg.get()), folder + QStringLiteral("/Liste.pdf"));
    QTest::keyClick(focused(dlg.get()), Qt::Key_Return);
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg->selectedFiles().value(0), folder + QStringLiteral("/Liste.pdf"));
}

// Where a dialog opens: never in the program folder, which holds the library's data.
TEST_F(FileDialogTest, ADialogOpensWhereTheLibrarianChoseLastOrInTheDocumentsNeverInTheProgramFolder)
{
    const QString documents = Paths::documentsDir();
    const QString elsewhere = root() + QStringLiteral("/Masaüstü");
    const QString linkToData = root() + QStringLiteral("/kısayol");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(Paths::dataDir(), linkToData));

    // No documents folder yet: the home folder.
    EXPECT_EQ(fileDialogStart(QString()), QDir::cleanPath(QDir::homePath()));
    ASSERT_TRUE(QDir().mkpath(documents));
    struct Case {
        const char* what;
        QString proposed, opens;
    } cases[] = {
        {"nothing proposed", QString(), documents},
        {"a folder outside", elsewhere, elsewhere},
        {"the program folder", Paths::appRoot(), documents},
        {"the data folder", Paths::dataDir(), documents},
        {"the photo folder", Paths::fotoDir(), documents},
        {"a link to the data folder", linkToData, documents},
        {"a folder that is gone", root() + QStringLiteral("/yok"), documents},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileDialogStart(c.proposed), c.opens);
    }

    // A choice outside is where the next dialog opens; a choice inside is not kept.
    rememberFileChoice(FileRequest::Open, elsewhere + QStringLiteral("/uyeler.xlsx"));
    EXPECT_EQ(fileDialogStart(QString()), elsewhere);
    EXPECT_EQ(fileDialogStart(Paths::appRoot()), elsewhere);
    rememberFileChoice(FileRequest::Open, Paths::fotoDir() + QStringLiteral("/a.jpg"));
    rememberFileChoice(FileRequest::Folder, linkToData);
    EXPECT_EQ(fileDialogStart(QString()), elsewhere);
    rememberFileChoice(FileRequest::Folder, folder);
    EXPECT_EQ(fileDialogStart(QString()), folder);
}

} // namespace
} // namespace vk::test
