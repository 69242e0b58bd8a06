#pragma once
// The tool's command line: the command word, then options and paths in any
// order.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::cli {

struct Options {
    bool json = false;
    bool projects = false;
    std::uint64_t top = 20;
    std::uint64_t min_mb = 100;
    std::optional<std::string> rules;
    std::vector<std::string> paths;

    bool operator==(const Options&) const = default;
};

struct Invocation {
    std::string command;
    Options options;
};

// What the arguments after the program name ask for: the usage (no arguments
// or a help word first), or a command with its options, or the text of the
// first option error.
struct ShowUsage {};
using Parsed = std::variant<ShowUsage, Invocation>;

std::expected<Parsed, std::string> parse_arguments(const std::vector<std::string>& args);

// An unsigned decimal with an optional leading "+", at most 2^64 - 1.
std::optional<std::uint64_t> parse_count(const std::string& text);

}  // namespace kelvo::cli
