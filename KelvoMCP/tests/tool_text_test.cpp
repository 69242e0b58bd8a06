/*
 * Pins the exact text that condense() gives for small JSON values: key order, numbering, skipped
 * values, number formats and the cut at the limit. The first two tests use a limit far above their
 * output, so only the last one exercises cutting.
 */
#include "KelvoMCP/tool_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvo::mcp {
namespace {

using ToolText::condense;

// An array of `count` objects {"n": 0}, {"n": 1} and so on; the printed numbering starts at 1, so
// it runs one ahead of n.
JSON numbers(int count) {
    JSON::Array elements;
    for (int i = 0; i < count; ++i) elements.push_back(JSON::pairs({{"n", i}}));
    return JSON(elements);
}

TEST(ToolText, WritesKeysInOrderArraysNumberedAndNullsSkipped) {
    JSON value = JSON::pairs({{"free", 12.5},
                              {"fda", true},
                              {"items", JSON::list({JSON::pairs({{"name", "a"}, {"size", 3}}), 7, nullptr})}});
    // The null is the third item: it gives no line, and three elements are too few for a "more"
    // line.
    EXPECT_EQ(condense(value, 10'000), "fda: yes\nfree: 12.5\nitems.1. name=a, size=3\nitems.2. 7\n");
}

TEST(ToolText, Shapes) {
    // In the number rows, 2.75 and 0.25 are exact ties and round to the even digit, 2.8 and 0.2.
    // -0.0 loses its sign in the integer cast. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so it comes out right only when taken from its digits.
    const struct {
        const char* what;
        JSON value;
        std::string expected;
    } cases[] = {
        {"nested objects give dotted prefixes", JSON::pairs({{"disk", JSON::pairs({{"free", 1}})}}), "disk.free: 1\n"},
        {"ten elements: eight and a count", numbers(10),
         "1. n=0\n2. n=1\n3. n=2\n4. n=3\n5. n=4\n6. n=5\n7. n=6\n8. n=7\n… 2 more\n"},
        {"only six pairs, in key order",
         JSON::list({JSON::pairs({{"i", 9}, {"h", 8}, {"g", 7}, {"f", 6}, {"e", 5}, {"d", 4}, {"c", 3}, {"b", 2},
                                  {"a", 1}})}),
         "1. a=1, b=2, c=3, d=4, e=5, f=6\n"},
        {"an element without scalars", JSON::list({JSON::pairs({{"x", JSON::list({1})}}), false}), "1. \n2. no\n"},
        {"arrays in arrays are skipped, their number too", JSON::list({JSON::list({1}), "b"}), "2. b\n"},
        {"an array under a key", JSON::pairs({{"a", JSON::list({"x"})}, {"b", nullptr}}), "a.1. x\n"},
        {"a bare scalar", JSON("plain"), "plain\n"},
        {"empty object", JSON(JSON::Object{}), ""},
        {"null", JSON(), ""},
        {"whole numbers", JSON::list({2.0, -3.0, 2.75, 0.25, -0.0, 1e15}), "1. 2\n2. -3\n3. 2.8\n4. 0.2\n5. 0\n6. 1000000000000000\n"},
        {"past 64 bits", JSON::list({1e20, -1e19, *JSON::parse("123456789012345678901"), *JSON::parse("9007199254740993")}),
         "1. 100000000000000000000\n2. -10000000000000000000\n3. 123456789012345683968\n4. 9007199254740993\n"},
        {"an infinite number", JSON(std::numeric_limits<double>::infinity()), "inf\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(condense(c.value, 10'000), c.expected) << c.what;
}

TEST(ToolText, StopsAtTheLimitAndCutsByCharacters) {
    JSON value = JSON::pairs({{"a", "12345"}, {"b", "x"}, {"c", "y"}});
    // "a: 12345\n" is 9 characters: the line that reaches the limit is the last.
    EXPECT_EQ(condense(value, 9), "a: 12345\n");
    EXPECT_EQ(condense(value, 10), "a: 12345\nb…") << "cut to 10 characters";
    // "b: x\n" brings the count from 9 to exactly 14, so nothing is cut and no "…" appears,
    // although c is left out.
    EXPECT_EQ(condense(value, 14), "a: 12345\nb: x\n");
    EXPECT_EQ(condense(value, 4), "a: 1…");
    EXPECT_EQ(condense(value, 0), "");

    // Each flag and each family emoji is one character; the cut never splits one.
    JSON wide = JSON::pairs({{"f", "🇫🇷🇩🇪👨‍👩‍👧e\u0301"}});
    // Three for "f: ", two flags, one family, one accented e and the line feed make 8.
    EXPECT_EQ(condense(wide, 8), "f: 🇫🇷🇩🇪👨‍👩‍👧e\u0301\n");
    EXPECT_EQ(condense(wide, 5), "f: 🇫🇷🇩🇪…");
}

}  // namespace
}  // namespace kelvo::mcp
