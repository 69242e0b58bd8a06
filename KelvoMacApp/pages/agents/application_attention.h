#pragma once
// The person's attention through the desktop: QApplication::alert on every
// shown window, which asks the window manager to mark it (informational:
// it is not made to jump or grab focus).

#include "KelvoMacApp/model/agents/attention.h"

namespace kelvo::app {

class ApplicationAttention : public Attention {
public:
    void request() override;
};

}  // namespace kelvo::app
