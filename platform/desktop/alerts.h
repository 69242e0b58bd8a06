#pragma once
// A window-modal alert with one "OK" button. Title and message are shown as
// plain text, never as markup: messages carry file names and engine texts.

#include <functional>
#include <string>

namespace kelvo::platform {

class Alerts {
public:
    virtual ~Alerts() = default;
    // Shows the alert without blocking; `closed` runs once when it goes away,
    // whichever way it is closed.
    virtual void show(const std::string& title, const std::string& message, std::function<void()> closed) = 0;
};

}  // namespace kelvo::platform
