/*
 * Checks how an argument list becomes a usage request, an invocation with its options, or an error
 * text. Two helpers unwrap the result of parse_arguments, one for the error and one for the
 * options, and the tests compare those with expected values. The usage text is pinned here too.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include "cli/usage.h"

namespace kelvo::cli {
namespace {

using Args = std::vector<std::string>;

// An empty string means the arguments parsed, so a test expecting an error fails if none came.
std::string error_of(const Args& args) {
    const auto parsed = parse_arguments(args);
    return parsed ? "" : parsed.error();
}

// Only for arguments that name a command: a usage request holds no Invocation to take options
// from.
Options options_of(const Args& args) {
    const auto parsed = parse_arguments(args);
    EXPECT_TRUE(parsed && std::holds_alternative<Invocation>(*parsed));
    return std::get<Invocation>(*parsed).options;
}

TEST(Usage, IsTheFixedText) {
    EXPECT_EQ(kUsage.size(), 581u);
    // Guards the column where descriptions start: two spaces of indent, 35 characters of command
    // and flags, then four spaces make 41.
    EXPECT_EQ(kUsage.find("Junk by category"), 41u + kUsage.find("  kelvo cleanup"));
}

TEST(Options, HelpFormsOnlyFirst) {
    for (const Args& args : {Args{}, Args{"-h"}, Args{"help"}, Args{"--help", "x"}}) {
        const auto parsed = parse_arguments(args);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(std::holds_alternative<ShowUsage>(*parsed));
    }
    EXPECT_EQ(error_of({"map", "--help"}), "unknown option --help");
    // After the command, a single-dash word is taken as a path, while an unknown double-dash word
    // is an error.
    EXPECT_EQ(options_of({"map", "-h"}).paths, Args{"-h"});
}

TEST(Options, ParsesEveryOptionInAnyOrder) {
    // --rules takes the next word whatever it looks like, so the second --json is its value and
    // only the first sets the flag. A lone dash and an empty word are kept as paths.
    const Options o = options_of({"large", "/a", "--json", "--top", "+5", "--min-mb", "0", "-", "", "--projects",
                                  "--rules", "--json", "--top", "7"});
    EXPECT_TRUE(o.json);
    EXPECT_TRUE(o.projects);
    EXPECT_EQ(o.top, 7u);  // the later value wins
    EXPECT_EQ(o.min_mb, 0u);
    EXPECT_EQ(o.rules, "--json");
    EXPECT_EQ(o.paths, (Args{"/a", "-", ""}));
    const Options defaults = options_of({"cleanup"});
    EXPECT_EQ(defaults, Options{});
    EXPECT_EQ(defaults.top, 20u);
    EXPECT_EQ(defaults.min_mb, 100u);
}

TEST(Options, ErrorsNameTheOption) {
    struct Case { Args args; const char* error; };
    const Case cases[] = {
        {{"map", "--top"}, "--top needs a number"},
        {{"map", "--top", "--json"}, "--top needs a number"},
        {{"map", "--top", "-5"}, "--top needs a number"},
        {{"map", "--top", "5x"}, "--top needs a number"},
        {{"map", "--top", ""}, "--top needs a number"},
        {{"map", "--top", "+"}, "--top needs a number"},
        {{"map", "--top", "18446744073709551616"}, "--top needs a number"},
        {{"large", "--min-mb", " 1"}, "--min-mb needs a number"},
        {{"cleanup", "--rules"}, "--rules needs a folder"},
        {{"map", "--top=5"}, "unknown option --top=5"},
        {{"map", "--"}, "unknown option --"},
        {{"bogus", "--nope"}, "unknown option --nope"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.args), c.error);
    // The largest 64-bit value still parses; one more, in the table above, is refused rather than
    // wrapped.
    EXPECT_EQ(parse_count("18446744073709551615"), 18446744073709551615u);
}

}  // namespace
}  // namespace kelvo::cli
