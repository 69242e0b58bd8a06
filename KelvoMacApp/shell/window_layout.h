#pragma once
// Which pieces the main window shows, from the model at each refresh.

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

struct WindowLayout {
    bool sidekickCorner;  // closed or floating, not on the assistant page
    bool sidekickDocked;  // docked, not on the assistant page
    bool planBar;         // not on Photos, and a selection or a last report
    bool inspector;       // wanted and the assistant not docked
};

WindowLayout windowLayout(AppModel& model);

}  // namespace kelvo::app
