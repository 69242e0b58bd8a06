#pragma once
// Counting local snapshots with the system's snapshot tool: one per output
// line naming "com.apple.TimeMachine". The tool does not exist on Linux, so
// the count is absent there; the algorithm stays for systems that have it.

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::app {

inline constexpr std::string_view kSnapshotTool = "/usr/bin/tmutil";

// The count in the tool's output; none when it is not UTF-8.
std::optional<int> countSnapshotLines(std::string_view output);

// Runs `tool listlocalsnapshots /` with standard error to the null device and
// a 10 s limit (a hung tool is killed); none when it cannot start, times out
// or exits non-zero. Blocks: call it off the main thread.
std::optional<int> countLocalSnapshots(const std::string& tool = std::string(kSnapshotTool));

}  // namespace kelvo::app
