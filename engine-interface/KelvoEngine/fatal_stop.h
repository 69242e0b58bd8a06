#pragma once
// The application side's stop for faults it cannot go on from: a boundary that
// does not match, a failure where an operation has no way to report one. The
// message goes to standard error, then the process aborts.

#include <string_view>

namespace kelvo::client {

[[noreturn]] void fatal_stop(std::string_view message);

}  // namespace kelvo::client
