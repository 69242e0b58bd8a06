#pragma once
// The composition root: makes the desktop services, the theme, the model,
// the registry and the main window, starts the model and runs the event
// loop. Answers the process's exit status.

namespace kelvo::app {

int run(int argc, char** argv);

}  // namespace kelvo::app
