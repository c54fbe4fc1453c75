#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include "platform/Dialogs.h"

using namespace vk;

namespace {

// The box the real dialog layer shows, answered by keys sent to whatever has the focus in it.
MsgResult askWithKeys(const std::function<void(QWidget* box)>& keys, bool* stillOpenAfterKeys = nullptr)
{
    const std::unique_ptr<Dialogs> real = makeQtDialogs();
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        QApplication::setActiveWindow(box);
        keys(box);
        if (stillOpenAfterKeys) *stillOpenAfterKeys = QApplication::activeModalWidget() == box;
        // Whatever the keys left open is closed by the librarian's own Enter.
        if (QApplication::activeModalWidget() == box) {
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClick(target, Qt::Key_Return);
        }
    });
    MessageRequest r;
    r.text = QStringLiteral("Bu kitap ödünç verilemez devam etmek istiyormusunuz?");
    r.title = appTitle();
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNo;
    r.defaultButton = 0;
    return real->message(r, nullptr);
}

void scan(QWidget* box, const char* code)
{
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClicks(target, QString::fromLatin1(code));
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
}

} // namespace

// A question that comes up at the desk while the next pupil's code is being scanned:
// the scan's digits and its Enter never answer it; the librarian's own Enter does.
TEST(QuestionBox, AScanNeverAnswersAQuestion)
{
    bool open = false;
    EXPECT_EQ(askWithKeys([](QWidget* box) { scan(box, "0000000000550"); }, &open), MsgResult::Yes);
    EXPECT_TRUE(open) << "the scan's Enter answered the question";

    open = false;
    EXPECT_EQ(askWithKeys(
                  [](QWidget* box) {
                      scan(box, "0000000000550");
                      scan(box, "0000000003001");
                  },
                  &open),
              MsgResult::Yes);
    EXPECT_TRUE(open) << "a second scan answered the question";

    // Enter alone answers with the default; the arrow keys still choose another answer.
    open = true;
    EXPECT_EQ(askWithKeys([](QWidget* box) { QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return); },
                          &open),
              MsgResult::Yes);
    EXPECT_FALSE(open);
    EXPECT_EQ(askWithKeys([](QWidget* box) {
                  QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Tab);
                  QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Space);
              }),
              MsgResult::No);
}

// A message that names a pupil shows the name as it was typed, tags and all: a first name
// "<s>Ali</s>" is not struck through and a "<font color=white>" surname is not hidden.
TEST(QuestionBox, ANameInAMessageShowsAsTyped)
{
    const QString text = QStringLiteral("<s>Ali</s> <font color=white>Kaya</font> adlı üyenin borcu var.");
    const std::unique_ptr<Dialogs> real = makeQtDialogs();
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == text) {
                shown = label->text();
                format = label->textFormat();
            }
        box->done(QMessageBox::Ok);
    });
    MessageRequest r;
    r.text = text;
    r.title = appTitle();
    r.icon = MsgIcon::Information;
    r.buttons = MsgButtons::Ok;
    real->message(r, nullptr);
    EXPECT_EQ(shown, text);
    EXPECT_EQ(format, Qt::PlainText) << "the name is drawn as markup, not as typed";
}
