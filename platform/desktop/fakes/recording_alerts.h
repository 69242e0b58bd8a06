#pragma once
// Alerts that are recorded instead of shown; a test closes the open one.

#include <functional>
#include <string>
#include <utility>

#include "platform/desktop/alerts.h"

namespace kelvo::platform {

class RecordingAlerts : public Alerts {
public:
    void show(const std::string& title, const std::string& message, std::function<void()> closed) override {
        this->title = title;
        this->message = message;
        ++shown;
        closed_ = std::move(closed);
    }
    bool isOpen() const { return static_cast<bool>(closed_); }
    void close() {
        auto closed = std::exchange(closed_, nullptr);
        if (closed) closed();
    }

    std::string title;
    std::string message;
    int shown = 0;

private:
    std::function<void()> closed_;
};

}  // namespace kelvo::platform
