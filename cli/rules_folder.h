#pragma once

#include <string>

namespace kelvo::cli {

// The folder holding the running executable joined with "../Resources/rules"
// (not resolved further): the app folder's rules when the tool sits in its
// Contents/MacOS. "rules" when the executable's path cannot be found.
std::string default_rules_folder();

}  // namespace kelvo::cli
