#pragma once
// The step after the main window is shown: the move to Applications is
// offered once the event loop runs.

#include <string>

#include "KelvoMacApp/launch/move_prompt.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

// `appFolder` and `home` are the running app folder and the person's home.
// `defaults` and `prompt` must live until the event loop ends.
void finishLaunching(const std::string& appFolder, const std::string& home,
                     platform::Defaults& defaults, MovePrompt& prompt);

}  // namespace kelvo::app
