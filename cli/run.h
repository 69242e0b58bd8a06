#pragma once
// One run of the `kelvo` tool: parse, open the engine, run the command.

#include <ostream>
#include <string>
#include <vector>

namespace kelvo::cli {

// The arguments after the program name; results to `out`, diagnostics (each
// a line starting "kelvo: ") to `err`. Returns the exit status: 0 success,
// 1 a failure or malware found, 2 a usage error.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kelvo::cli
