#pragma once
// What a system tool answered, and how the stand-ins run a real program.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvo::platform {

struct ToolAnswer {
    std::int32_t status = -1;
    std::string output;
};

// Runs a program with arguments within a time limit in seconds: the caller's
// time-limited runner, passed in.
using ProgramRunner =
    std::function<ToolAnswer(const std::string& path, const std::vector<std::string>& args, double timeout)>;

}  // namespace kelvo::platform
