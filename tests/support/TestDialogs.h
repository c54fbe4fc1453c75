#pragma once
#include <QString>
#include <deque>
#include <functional>
#include <vector>
#include "platform/Dialogs.h"

namespace vk::test {

// Records every box and dialog a window opens and answers from a queue that the
// test fills beforehand. A request with no answer queued fails the test and is
// answered with Cancel (or the only button), so no test ever waits on a modal window.
class TestDialogs final : public Dialogs {
public:
    struct Answer {
        enum Kind { Message, Input, File, Print } kind;
        MsgResult result = MsgResult::Ok;
        std::optional<QString> text;
        bool accept = false;
        std::function<void(QPrinter&)> choose; // what the librarian sets in the print dialog
    };

    void expectMessage(MsgResult r) { m_answers.push_back({Answer::Message, r, std::nullopt, false, {}}); }
    void expectInput(std::optional<QString> text) { m_answers.push_back({Answer::Input, MsgResult::Ok, std::move(text), false, {}}); }
    void expectFile(const QString& path) { m_answers.push_back({Answer::File, MsgResult::Ok, path, false, {}}); }
    // `choose` plays the librarian's choices in the print dialog (range, copies, paper, file).
    void expectPrint(bool accept, std::function<void(QPrinter&)> choose = {})
    {
        m_answers.push_back({Answer::Print, MsgResult::Ok, std::nullopt, accept, std::move(choose)});
    }

    MsgResult message(const MessageRequest& request, QWidget* parent) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial,
                                 QWidget* parent) override;
    QString file(const FileRequest& request, QWidget* parent) override;
    bool print(QPrinter* printer, QWidget* parent) override;

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const MessageRequest& lastMessage() const;
    QStringList inputPrompts() const { return m_inputs; }
    std::vector<FileRequest> fileRequests() const { return m_files; }
    // The folder each file dialog opened in, as the program's dialog would have.
    QStringList fileStarts() const { return m_fileStarts; }
    QList<int> printPageCounts() const { return m_printPages; } // the pages each print dialog offered
    int pending() const { return int(m_answers.size()); }
    void clear()
    {
        m_messages.clear();
        m_inputs.clear();
        m_files.clear();
        m_fileStarts.clear();
        m_answers.clear();
        m_printPages.clear();
    }

private:
    std::optional<Answer> take(Answer::Kind kind, const QString& what);
    std::deque<Answer> m_answers;
    std::vector<MessageRequest> m_messages;
    QStringList m_inputs;
    std::vector<FileRequest> m_files;
    QStringList m_fileStarts;
    QList<int> m_printPages;
};

} // namespace vk::test
