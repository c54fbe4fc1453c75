#pragma once
#include <QString>
#include <deque>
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
    };

    void expectMessage(MsgResult r) { m_answers.push_back({Answer::Message, r, std::nullopt, false}); }
    void expectInput(std::optional<QString> text) { m_answers.push_back({Answer::Input, MsgResult::Ok, std::move(text), false}); }
    void expectFile(const QString& path) { m_answers.push_back({Answer::File, MsgResult::Ok, path, false}); }
    void expectPrint(bool accept) { m_answers.push_back({Answer::Print, MsgResult::Ok, std::nullopt, accept}); }

    MsgResult message(const MessageRequest& request, QWidget* parent) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial,
                                 QWidget* parent) override;
    QString file(const FileRequest& request, QWidget* parent) override;
    bool print(QPrinter* printer, QWidget* parent) override;

    const std::vector<MessageRequest>& messages() const { return m_messages; }
    const MessageRequest& lastMessage() const;
    QStringList inputPrompts() const { return m_inputs; }
    std::vector<FileRequest> fileRequests() const { return m_files; }
    int pending() const { return int(m_answers.size()); }
    void clear() { m_messages.clear(); m_inputs.clear(); m_files.clear(); m_answers.clear(); }

private:
    std::optional<Answer> take(Answer::Kind kind, const QString& what);
    std::deque<Answer> m_answers;
    std::vector<MessageRequest> m_messages;
    QStringList m_inputs;
    std::vector<FileRequest> m_files;
};

} // namespace vk::test
