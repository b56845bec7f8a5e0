#pragma once

#include "kit/core/messages.h"

namespace kit {

// The boxes the operator sees: modal, over the active window, Portuguese buttons.
class DialogMessageService : public MessageService {
public:
    bool show(const Message& message) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& value = {}) override;
    std::optional<QString> saveFileName(const QString& title, const QString& suggested,
                                        const QString& filter) override;
};

}  // namespace kit
