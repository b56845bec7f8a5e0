#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

// Every message box of the program goes through here, so that tests can read each
// message and answer it.
class MessageService {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    enum class Buttons { Ok, Yes, YesNo };

    struct Message {
        Kind kind;
        Buttons buttons;
        QString text;
        bool defaultNo = false;  // Yes/No: Enter answers No
    };

    virtual ~MessageService() = default;

    // Shows one box and waits for its answer: true for OK or Yes.
    virtual bool show(const Message& message) = 0;
    // Asks for one line of text in a box with a title, a prompt and a starting value;
    // nothing when the operator cancels.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& value = {}) = 0;
    // Asks where to save a file (a title, a suggested name, a filter such as
    // "Planilha (*.xlsx)"); nothing when the operator cancels.
    virtual std::optional<QString> saveFileName(const QString& title, const QString& suggested,
                                                const QString& filter) = 0;

    void information(const QString& text, Buttons buttons = Buttons::Ok) {
        show({Kind::Information, buttons, text, false});
    }
    void warning(const QString& text, Buttons buttons = Buttons::Ok) {
        show({Kind::Warning, buttons, text, false});
    }
    void error(const QString& text) { show({Kind::Error, Buttons::Ok, text, false}); }
    // A confirmation box with Yes and No; true for Yes.
    bool confirm(const QString& text) {
        return show({Kind::Confirmation, Buttons::YesNo, text, false});
    }
    // A Yes/No question in a box of the given kind (information, warning); with
    // defaultNo, Enter answers No (a question whose Yes cannot be undone).
    bool ask(Kind kind, const QString& text, bool defaultNo = false) {
        return show({kind, Buttons::YesNo, text, defaultNo});
    }
};

// Records every message and answers Yes/No questions from a queue (Yes when it is
// empty, unless told otherwise). For tests.
class RecordingMessageService : public MessageService {
public:
    using Message = MessageService::Message;

    bool show(const Message& message) override;
    // Records the prompt in prompts; answered from typed (Cancel when it is empty, or for
    // an entry of nothing).
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& value = {}) override;
    // Answered from files (Cancel when it is empty); the titles are kept in prompts.
    std::optional<QString> saveFileName(const QString& title, const QString& suggested,
                                        const QString& filter) override;

    void answer(bool yes) { answers.push_back(yes); }
    void type(const std::optional<QString>& text) { typed.push_back(text); }
    QStringList texts() const;
    QString last() const { return messages.empty() ? QString() : messages.back().text; }
    void clear() {
        messages.clear();
        prompts.clear();
    }

    std::vector<Message> messages;
    std::vector<bool> answers;
    std::vector<std::optional<QString>> typed;
    std::vector<QString> files;
    QStringList prompts;
    bool defaultAnswer = true;
};

// The service in use; the program installs its dialogs at start-up (see
// DialogMessageService); until then messages are recorded only.
MessageService& messages();
// Installs a service and returns the one it replaces.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);

}  // namespace kit
