#pragma once
// The step after the main window is shown: with an argument exactly
// "-KelvoSelfTest" the self-test is scheduled and nothing else; otherwise
// the move to Applications is offered once the main window has painted.

#include <QStringList>
#include <QWidget>

#include <string>

#include "KelvoMacApp/launch/move_prompt.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

// `appFolder` and `home` are the running app folder and the person's home.
// `window` is the main window, just shown. `defaults` and `prompt` must live
// until the event loop ends.
void finishLaunching(const QStringList& arguments, const std::string& appFolder, const std::string& home,
                     platform::Defaults& defaults, MovePrompt& prompt, QWidget& window);

}  // namespace kelvo::app
