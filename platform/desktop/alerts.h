#pragma once
// Window-modal alerts: a notice with one "OK" button, and a question with the
// caller's buttons. Texts are shown as plain text, never as markup: messages
// carry file names and engine texts. Neither blocks nor runs a nested event
// loop; the answer arrives through the callback, exactly once.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::platform {

struct AlertQuestion {
    std::string message;
    std::string informativeText;
    std::vector<std::string> buttons;  // in reading order
    // Pressed by Return or Enter when no button has keyboard focus. A question
    // that deletes, moves or quits names its harmless button here.
    std::size_t defaultButton = 0;
    // Pressed by Escape; none: Escape closes the question unanswered.
    std::optional<std::size_t> cancelButton;
};

class Alerts {
public:
    virtual ~Alerts() = default;
    // Shows the alert without blocking; `closed` runs once when it goes away,
    // whichever way it is closed.
    virtual void show(const std::string& title, const std::string& message, std::function<void()> closed) = 0;
    // Asks the question without blocking; `answered` runs once with the index
    // of the pressed button, or none when the question went away unanswered.
    virtual void ask(const AlertQuestion& question, std::function<void(std::optional<std::size_t>)> answered) = 0;
};

}  // namespace kelvo::platform
