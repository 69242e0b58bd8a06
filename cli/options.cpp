/*
 * Turns the argument list into a usage request, a command with its options, or the text of the
 * first error. Command words are not checked here, so an unknown one passes through to run.
 */
#include "cli/options.h"

#include <limits>

namespace kelvo::cli {

std::optional<std::uint64_t> parse_count(const std::string& text) {
    std::size_t i = text.starts_with('+') ? 1 : 0;
    // Refuses both "" and a lone "+".
    if (i == text.size()) return std::nullopt;
    std::uint64_t value = 0;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so value never wraps: after 1844674407370955161 the digit 5
        // still fits, giving 2^64 - 1, while 6 is refused.
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::expected<Parsed, std::string> parse_arguments(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "help" || args[0] == "--help") return ShowUsage{};
    Invocation run{args[0], {}};
    Options& o = run.options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_next = i + 1 < args.size();
        if (arg == "--json") {
            o.json = true;
        } else if (arg == "--projects") {
            o.projects = true;
        } else if (arg == "--top" || arg == "--min-mb") {
            // The next argument is consumed whatever it looks like, so "--top --json" is a missing
            // number.
            const auto value = has_next ? parse_count(args[++i]) : std::nullopt;
            if (!value) return std::unexpected(arg + " needs a number");
            (arg == "--top" ? o.top : o.min_mb) = *value;
        } else if (arg == "--rules") {
            if (!has_next) return std::unexpected(std::string("--rules needs a folder"));
            o.rules = args[++i];
        } else if (arg.starts_with("--")) {
            // Only two dashes mark an option; "-h" after the command word is kept as a path.
            return std::unexpected("unknown option " + arg);
        } else {
            o.paths.push_back(arg);
        }
    }
    return run;
}

}  // namespace kelvo::cli
