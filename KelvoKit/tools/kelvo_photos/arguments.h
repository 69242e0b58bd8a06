#pragma once
// The arguments of one subcommand: positional words and "--name [value]"
// options, checked against the options the subcommand takes.

#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvo::photos_tool {

struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // options with a value
    std::set<std::string> flags;                // options without one

    std::optional<std::string> value(const std::string& name) const;
    bool flag(const std::string& name) const { return flags.contains(name); }
};

// An unknown option or a missing value is a usage error, with its text.
std::expected<Arguments, std::string> parse_arguments(const std::vector<std::string>& args,
                                                      const std::set<std::string>& valued,
                                                      const std::set<std::string>& flags);

// A whole decimal number; none for anything else.
std::optional<long long> parse_integer(const std::string& text);

}  // namespace kelvo::photos_tool
