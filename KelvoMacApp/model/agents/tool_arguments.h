#pragma once
// How the agent tools read their arguments: counts, sizes, paths, string
// lists and the reason shown to the person. A missing key or a value of
// another JSON type counts as not given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMCP/json.h"

namespace kelvo::app {

// A count argument: a JSON number truncated toward zero and clamped to
// 1...maximum (as a double first, so 1e300 gives the maximum); `fallback`
// for anything else.
std::uint32_t countArgument(const mcp::JSON* value, std::uint32_t fallback, std::uint32_t maximum);

// The smallest size of find_large_files from `min_mb`: 100 MB by default,
// 1 MB for a number not above 1, the largest size past 64 bits.
std::uint64_t minimumBytes(const mcp::JSON* minMb);

// "~" and "~/…" start at `home`; "~user" and every other path stay as given.
std::string expandTilde(const std::string& path, const std::string& home);

// A path after "~" expansion without one final "/" (a lone "/" stays).
std::string agentPath(const std::string& path, const std::string& home);

// The string elements of an array argument, in order; none for anything else.
std::vector<std::string> stringElements(const mcp::JSON* value);

// The first `limit` user-perceived characters of a string argument, each
// kept to its first 32 code points (a letter under endless stacked marks).
std::optional<std::string> reasonArgument(const mcp::JSON* value, std::size_t limit = 300);

// Whole seconds since 1970 as "YYYY-MM-DDTHH:MM:SSZ".
std::string isoTime(std::int64_t seconds);

}  // namespace kelvo::app
