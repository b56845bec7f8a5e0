/*
 * Keeps one process-wide message service, which starts as a RecordingMessageService until
 * setMessageService installs another. RecordingMessageService stores what it is shown and pops
 * scripted replies from front-first queues.
 */
#include "kit/core/messages.h"

namespace kit {

namespace {

// Until the program installs its dialogs, messages are only recorded.
std::unique_ptr<MessageService>& current() {
    static std::unique_ptr<MessageService> service = std::make_unique<RecordingMessageService>();
    return service;
}

}  // namespace

MessageService& messages() {
    return *current();
}

std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service) {
    // The old service is returned to the caller, so it can be put back later, for example at the
    // end of a test.
    std::unique_ptr<MessageService> old = std::move(current());
    current() = std::move(service);
    return old;
}

bool RecordingMessageService::show(const Message& message) {
    messages.push_back(message);
    // Only Yes/No boxes use an answer; all other boxes count as accepted and leave the queue
    // alone. For example, answer(false) followed by two confirm calls yields false, then
    // defaultAnswer.
    if (message.buttons != Buttons::YesNo)
        return true;
    if (answers.empty())
        return defaultAnswer;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
}

std::optional<QString> RecordingMessageService::input(const QString& title, const QString& prompt,
                                                      const QString&) {
    Q_UNUSED(title);
    prompts << prompt;
    if (typed.empty())
        return std::nullopt;
    // A queued nullopt simulates Cancel on that single prompt.
    const std::optional<QString> t = typed.front();
    typed.erase(typed.begin());
    return t;
}

std::optional<QString> RecordingMessageService::saveFileName(const QString& title, const QString&,
                                                             const QString&) {
    prompts << title;
    if (files.empty())
        return std::nullopt;
    const QString f = files.front();
    files.erase(files.begin());
    return f;
}

QStringList RecordingMessageService::texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

}  // namespace kit
