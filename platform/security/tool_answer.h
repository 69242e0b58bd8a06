#pragma once
// What a program answered, and how the Linux facts run one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::platform {

struct ToolAnswer {
    std::int32_t status = -1;
    std::string output;
};

// Runs a program with arguments within a time limit in seconds: the caller's
// time-limited runner, passed in. None when no such program is installed.
using ProgramRunner = std::function<std::optional<ToolAnswer>(const std::string& path,
                                                              const std::vector<std::string>& args, double timeout)>;

// The answer of the first of `paths` that is installed, if any.
std::optional<ToolAnswer> run_first(const ProgramRunner& run, std::initializer_list<const char*> paths,
                                    const std::vector<std::string>& args, double timeout);

}  // namespace kelvo::platform
