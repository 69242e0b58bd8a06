#pragma once
// The running app's own folder (the one holding Contents/), such as
// ".../Kelvo.app".

#include <string>

#include "platform/desktop/bundle.h"

namespace kelvo::app {

std::string appFolder(const platform::Bundle& bundle);

}  // namespace kelvo::app
