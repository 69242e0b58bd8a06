#pragma once
// kelvo-photos: an acceptance harness for the photo library work, to try it
// without the app. Each subcommand is one entry of the command table
// (command_table.cpp) with its own file; it writes JSON to standard output,
// diagnostics to standard error, and returns one of the exit codes below.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::photos_tool {

enum ExitCode : int { kDone = 0, kFailure = 1, kUsage = 2, kRefused = 3 };

struct Invocation {
    std::vector<std::string> args;  // after the subcommand's name
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    std::string_view name;
    std::string_view usage;  // the arguments after the name
    int (*run)(const Invocation& invocation);
};

const std::vector<Command>& commands();

// Finds the command named by argv[1] and runs it.
int run(int argc, char** argv, std::ostream& out, std::ostream& err);

// Writes "kelvo-photos: <message>" to err and returns `code`.
int fail(const Invocation& invocation, int code, std::string_view message);

}  // namespace kelvo::photos_tool
