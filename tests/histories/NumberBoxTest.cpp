#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include "histories/HistoryFixture.h"
#include "histories/frmKunye.h"
#include "histories/frmKunyeUye.h"
#include "shared/Ean13.h"
#include "support/ShownMessageBoxes.h"

namespace vk::test {
namespace {

class HistoryNumberBoxTest : public HistoryTest {};

// Keys as a scanner sends them, to whatever has the focus; when no window is active (a
// message box has closed and nothing activated the history again) the platform still
// delivers them to the control that holds the focus inside the window.
template <class Key>
void press(QWidget& window, Key key)
{
    if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, key);
    else QTest::keyClick(window.windowHandle(), key);
}

void scan(QWidget& window, const QString& code)
{
    for (const QChar c : code) press(window, c.toLatin1());
    press(window, Qt::Key_Return);
}

// Scan after scan in both histories: whatever the last look-up found (a record, or nothing
// with its message), the next scan takes the place of the number in the box instead of
// running on after it, and finds its own record.
TEST_F(HistoryNumberBoxTest, EachScanTakesThePlaceOfTheNumberBefore)
{
    const ShownMessageBoxes boxes;
    struct Step {
        QString code;
        const char* found; // the name shown, or nullptr for the not-found message
    };
    struct Case {
        const char* window;
        bool reader;
        QList<Step> steps;
        const char* notFound;
    };
    const Case cases[] = {
        {"frmKunye", false,
         {{"0000000000111", "Çalıkuşu"}, {"0000000000333", "Sinekli Bakkal"}, {"0000000000999", nullptr},
          {"0000000000222", "Yeni Kitap"}},
         "Aradığınız Kitap Bulunamadı"},
        {"frmKunyeUye", false,
         {{"100", "Ali Kaya"}, {"101", "Ayşe Şen"}, {"999", nullptr}, {"103", "Eda Su"}},
         "Aradığınız Üye Bulunamadı"},
        // Members' cards under the reader option: the box shows the number the card names.
        {"frmKunyeUye", true,
         {{ean13(QStringLiteral("101")), "Ayşe Şen"}, {ean13(QStringLiteral("100")), "Ali Kaya"},
          {ean13(QStringLiteral("999")), nullptr}, {ean13(QStringLiteral("103")), "Eda Su"}},
         "Aradığınız Üye Bulunamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.reader ? " with the reader option" : ""));
        liveSettings().chkBarkodKitap = c.reader;
        liveSettings().chkBarkodUye = c.reader;
        WindowRequest r(QString::fromLatin1(c.window), WindowMode::Beside);
        r.set(QStringLiteral("frmName"), QStringLiteral("frmMain"));
        ASSERT_TRUE(windowServices().open(r));
        HistoryWindow& w = c.window == std::string_view("frmKunye") ? static_cast<HistoryWindow&>(form<frmKunye>())
                                                                    : form<frmKunyeUye>();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.code.toStdString());
            dialogs.clear();
            if (!s.found) dialogs.expectMessage(MsgResult::Ok);
            scan(w, s.code);
            if (s.found) {
                EXPECT_TRUE(dialogs.messages().empty());
                EXPECT_TRUE(w.lblGridCaption->text().endsWith(QString::fromUtf8(s.found)))
                    << w.lblGridCaption->text().toStdString();
            } else {
                ASSERT_EQ(dialogs.messages().size(), 1u);
                EXPECT_EQ(dialogs.lastMessage().text, QString::fromUtf8(c.notFound));
                // Nothing found shows nothing: neither the name nor the count of the record before.
                EXPECT_EQ(w.lblGridCaption->text(), c.window == std::string_view("frmKunye") ? QStringLiteral("Kitap Künyesi")
                                                                                              : QStringLiteral("Üye Künyesi"));
                EXPECT_TRUE(w.lblBilgi->text().startsWith(QStringLiteral("0 "))) << w.lblBilgi->text().toStdString();
            }
            EXPECT_EQ(w.txtAra->selectedText(), w.txtAra->text()) << "the number stays chosen whole";
        }
        w.close();
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace vk::test
