#pragma once
// A path or name as a line of text for a person: the `kelvo` tool's output
// and the app's rows show outside names through this one escape.

#include <string>
#include <string_view>

namespace kelvo::utf8 {

// Invalid UTF-8 as U+FFFD, and control characters escaped ("\n", "\t",
// "\r", else "\xHH") so a file name cannot forge, hide or split lines; a
// backslash is doubled, so a name holding a tab and one holding "\t" stay
// apart.
std::string one_line(std::string_view bytes);

}  // namespace kelvo::utf8
