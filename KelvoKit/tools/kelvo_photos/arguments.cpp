/*
 * Splits a subcommand's words into positional arguments, valued options and flags in one pass from
 * left to right, and stops at the first error. Numbers stay text here until a command hands them
 * to parse_integer.
 */
#include "KelvoKit/tools/kelvo_photos/arguments.h"

#include <charconv>

namespace kelvo::photos_tool {

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::expected<Arguments, std::string> parse_arguments(const std::vector<std::string>& args,
                                                      const std::set<std::string>& valued,
                                                      const std::set<std::string>& flags) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!arg.starts_with("--")) {
            parsed.positional.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        if (flags.contains(name)) {
            parsed.flags.insert(name);
        } else if (valued.contains(name)) {
            if (i + 1 >= args.size()) return std::unexpected(arg + " needs a value");
            // Takes the next word as it stands, even one that starts with "--", and steps over it.
            // A repeated option keeps its last value.
            parsed.values[name] = args[++i];
        } else {
            return std::unexpected("unknown option " + arg);
        }
    }
    return parsed;
}

std::optional<long long> parse_integer(const std::string& text) {
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12x" parses as 12 and only the end
    // check turns it away.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace kelvo::photos_tool
