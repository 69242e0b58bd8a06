#pragma once
// Alerts as window-modal message boxes over the active window, texts always
// plain.

#include "platform/desktop/alerts.h"

namespace kelvo::platform {

class MessageBoxAlerts : public Alerts {
public:
    void show(const std::string& title, const std::string& message, std::function<void()> closed) override;
    void ask(const AlertQuestion& question, std::function<void(std::optional<std::size_t>)> answered) override;
};

}  // namespace kelvo::platform
