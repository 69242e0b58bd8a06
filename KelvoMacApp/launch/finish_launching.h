#pragma once
// The step after the main window is shown: with an argument exactly
// "-KelvoSelfTest" the self-test is scheduled and nothing else; otherwise
// the move to Applications is offered once the event loop runs.

#include <QStringList>

#include <string>

#include "KelvoMacApp/launch/move_prompt.h"
#include "platform/desktop/defaults.h"

namespace kelvo::app {

// `appFolder` and `home` are the running app folder and the person's home.
// `defaults` and `prompt` must live until the event loop ends.
void finishLaunching(const QStringList& arguments, const std::string& appFolder, const std::string& home,
                     platform::Defaults& defaults, MovePrompt& prompt);

}  // namespace kelvo::app
