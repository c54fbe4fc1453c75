#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include "platform/Dialogs.h"
#include "platform/QtTranslations.h"
#include "support/QtPrinters.h"

// Qt's own dialogs speak Turkish once the catalogue is loaded: the print dialog, the file
// dialog and its overwrite question.
TEST(QtTranslationsTest, QtDialogTextsComeInTurkish)
{
    ASSERT_TRUE(vk::installQtTurkish());
    EXPECT_TRUE(vk::installQtTurkish()); // once is enough
    struct Text {
        const char* context;
        const char* source;
    };
    for (const Text& t : {Text{"QPrintDialog", "Print"}, Text{"QFileDialog", "Look in:"}, Text{"QFileDialog", "File &name:"},
                          Text{"QFileDialog", "%1 already exists.\nDo you want to replace it?"}}) {
        const QString turkish = QCoreApplication::translate(t.context, t.source);
        EXPECT_NE(turkish, QString::fromUtf8(t.source)) << t.context << ": " << t.source;
    }
}

// A date picker's calendar names the month and the days in Turkish; the file dialog shows a
// folder's kind as "Klasör" and a file's date as "dd.mm.yyyy hh:mm"; a picker's own date
// keeps the program's form.
TEST(QtTranslationsTest, CalendarsAndFileDialogsSpeakTurkish)
{
    ASSERT_TRUE(vk::installQtTurkish());
    QDateEdit picker;
    picker.setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker.setCalendarPopup(true);
    picker.setDate(QDate(2026, 12, 17));
    EXPECT_EQ(picker.text(), QStringLiteral("17.12.2026"));
    QCalendarWidget* calendar = picker.calendarWidget();
    calendar->setSelectedDate(picker.date());
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->text(), QStringLiteral("Aralık"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(days);
    QStringList header;
    for (int c = 0; c < days->model()->columnCount(); ++c) header << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(header.join(QLatin1Char(' ')).contains(QStringLiteral("Pzt Sal Çar Per Cum Cmt Paz"))) << header.join(' ').toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sınıflar")));
    QFile file(dir.filePath(QStringLiteral("uyeler.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.flush();
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 17), QTime(9, 5)), QFileDevice::FileModificationTime));
    file.close();
    vk::FileRequest request;
    request.title = QStringLiteral("Dosya Seç");
    request.directory = dir.path();
    const auto dialog = vk::makeFileDialog(request, nullptr);
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    auto text = [&](const QString& name, int column) {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            if (view->model()->index(r, 0, root).data().toString() == name)
                return view->model()->index(r, column, root).data().toString();
        return QString();
    };
    // The dialog's model reads the folder in the background.
    (void)QTest::qWaitFor([&] { return !text(QStringLiteral("uyeler.xlsx"), 3).isEmpty(); }, 30000);
    EXPECT_EQ(text(QStringLiteral("uyeler.xlsx"), 3), QStringLiteral("17.12.2026 09:05"));
    EXPECT_EQ(text(QStringLiteral("Sınıflar"), 2), QStringLiteral("Klasör"));
}
