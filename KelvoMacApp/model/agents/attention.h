#pragma once
// Asks the desktop to draw the person's eye to the window, of the
// informational kind (an agent's proposal is waiting). The app's answer is
// QApplication::alert; tests count the requests.

namespace kelvo::app {

class Attention {
public:
    virtual ~Attention() = default;
    virtual void request() = 0;
};

}  // namespace kelvo::app
