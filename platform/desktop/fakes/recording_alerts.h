#pragma once
// Alerts that are recorded instead of shown; a test closes the open notice or
// answers the open question.

#include <cstddef>
#include <functional>
#include <optional>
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
    void ask(const AlertQuestion& question, std::function<void(std::optional<std::size_t>)> answered) override {
        this->question = question;
        ++asked;
        answered_ = std::move(answered);
    }

    bool isOpen() const { return static_cast<bool>(closed_); }
    void close() {
        auto closed = std::exchange(closed_, nullptr);
        if (closed) closed();
    }

    bool isAsking() const { return static_cast<bool>(answered_); }
    // Presses the button with this text; false when the open question has none.
    bool press(const std::string& button) {
        for (std::size_t i = 0; i < question.buttons.size(); ++i) {
            if (question.buttons[i] == button) {
                answer(i);
                return true;
            }
        }
        return false;
    }
    // What Return does when no button has focus.
    void pressDefault() { answer(question.defaultButton); }
    void answer(std::optional<std::size_t> index) {
        auto answered = std::exchange(answered_, nullptr);
        if (answered) answered(index);
    }

    std::string title;
    std::string message;
    int shown = 0;
    AlertQuestion question;
    int asked = 0;

private:
    std::function<void()> closed_;
    std::function<void(std::optional<std::size_t>)> answered_;
};

}  // namespace kelvo::platform
