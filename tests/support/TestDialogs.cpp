/*
 * Plays the user for the program's dialogs: a request is first recorded, then answered by take()
 * from the front of the queue, so even a request that finds no answer can be inspected afterwards.
 * The flag that ShownMessageBoxes sets lives here because message() is what reads it.
 */
#include "support/TestDialogs.h"
#include "support/ShownMessageBoxes.h"
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace vk::test {

namespace {
// A flag and not a count: the first ShownMessageBoxes destroyed turns it off, so their lifetimes
// should not overlap.
bool shownMessageBoxes = false;
}

ShownMessageBoxes::ShownMessageBoxes() { shownMessageBoxes = true; }
ShownMessageBoxes::~ShownMessageBoxes() { shownMessageBoxes = false; }

std::optional<TestDialogs::Answer> TestDialogs::take(Answer::Kind kind, const QString& what)
{
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected dialog: " << what.toStdString();
        return std::nullopt;
    }
    Answer a = m_answers.front();
    m_answers.pop_front();
    // An answer of the wrong kind is already off the queue here, so the next request meets the
    // answer after it.
    if (a.kind != kind) {
        ADD_FAILURE() << "Dialog of another kind than queued: " << what.toStdString();
        return std::nullopt;
    }
    return a;
}

MsgResult TestDialogs::message(const MessageRequest& request, QWidget* parent)
{
    m_messages.push_back(request);
    if (shownMessageBoxes) {
        QDialog box(parent);
        box.setWindowTitle(request.title);
        box.show();
        QApplication::setActiveWindow(&box);
        // Lets the change of activation reach the windows before the box is destroyed at the end
        // of this block.
        QCoreApplication::processEvents();
    }
    const auto a = take(Answer::Message, QStringLiteral("message box: ") + request.text);
    if (a) return a->result;
    return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

std::optional<QString> TestDialogs::input(const QString& prompt, const QString&, const QString&, QWidget*)
{
    m_inputs << prompt;
    const auto a = take(Answer::Input, QStringLiteral("input box: ") + prompt);
    return a ? a->text : std::nullopt;
}

QString TestDialogs::file(const FileRequest& request, QWidget*)
{
    // Each request is made into the dialog the program would show: it must not be able
    // to change a file, and where it opens is kept for the test to see.
    const std::unique_ptr<QFileDialog> shown = makeFileDialog(request, nullptr);
    if (!shown->testOption(QFileDialog::ReadOnly))
        ADD_FAILURE() << "a file dialog that can rename, delete or make files: " << request.title.toStdString();
    m_files.push_back(request);
    m_fileStarts << shown->directory().absolutePath();
    const auto a = take(Answer::File, QStringLiteral("file dialog: ") + request.title);
    // An empty path stands for a cancelled dialog, whether queued so or for want of an answer.
    const QString chosen = a && a->text ? *a->text : QString();
    rememberFileChoice(request.kind, chosen);
    return chosen;
}

bool TestDialogs::print(QPrinter* printer, QWidget*)
{
    // Read before `choose` runs, since that may change the range. A range not starting at page 1
    // is recorded as 0.
    m_printPages << (printer->fromPage() == 1 ? printer->toPage() : 0);
    const auto a = take(Answer::Print, QStringLiteral("print dialog"));
    if (a && a->accept && a->choose) a->choose(*printer);
    return a && a->accept;
}

const MessageRequest& TestDialogs::lastMessage() const
{
    static const MessageRequest none;
    return m_messages.empty() ? none : m_messages.back();
}

} // namespace vk::test
