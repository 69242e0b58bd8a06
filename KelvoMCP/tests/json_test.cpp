/*
 * Pins down the JSON value type: the exact text it writes, what its getters and lookups answer,
 * when two values are equal, and what the parser accepts. Writing has one fixed form, with keys
 * sorted and numbers in a set notation, so tests elsewhere can compare whole strings. Getters and
 * lookups answer with nothing on a mismatch instead of converting or throwing. Several tests feed
 * written text back to the parser, so a change to one side must keep the other in step.
 */
#include "KelvoMCP/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kelvo::mcp {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Whole numbers below 9.007e15 are written without an exponent; from there on the shortest double
// form is used, so 9.007e15 - 1 gives 9006999999999999 and 9.007e15 gives 9.007e+15. Minus zero
// loses its sign, a repeated key keeps its last value, and slashes and non-ASCII text are not
// escaped.
TEST(JSONTest, WritesTheFixedCompactForm) {
    const struct {
        JSON value;
        std::string expected;
    } cases[] = {
        {JSON::pairs({{"b", 1}, {"a", 2}}), R"({"a":2,"b":1})"},
        {JSON::fromInteger(3), "3"},
        {JSON(3.0), "3"},
        {JSON(2.5), "2.5"},
        {JSON(-0.0), "0"},
        {JSON(8'999'999'999'999'999.0), "8999999999999999"},
        {JSON(9.007e15 - 1), "9006999999999999"},
        {JSON(9.007e15), "9.007e+15"},
        {JSON(1e16), "1e+16"},
        {JSON(0.1), "0.1"},
        {JSON("line\nbreak \"quoted\" back\\slash tab\t"), R"("line\nbreak \"quoted\" back\\slash tab\t")"},
        {JSON("~/Library/Caches"), R"("~/Library/Caches")"},
        {JSON(std::string("\x01\x1f", 2)), R"("\u0001\u001f")"},
        {JSON("naïve ☃ 😀"), "\"naïve ☃ 😀\""},
        {JSON("\"é\\\n"), R"("\"é\\\n")"},
        {JSON::list({1, true, nullptr, "x"}), R"([1,true,null,"x"])"},
        {JSON(JSON::Array{}), "[]"},
        {JSON(JSON::Object{}), "{}"},
        {JSON::pairs({{"a", 1}, {"a", 2}}), R"({"a":2})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.data(), c.expected);
}

// Each bad byte gets its own replacement character, so a three-byte surrogate becomes three of
// them and a sequence cut after two bytes becomes two.
TEST(JSONTest, BytesThatAreNotUTF8AreWrittenAsReplacementCharacters) {
    // A Linux file name may hold any bytes; the writer must still give valid JSON.
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},                 // Latin-1 byte
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},       // overlong "/"
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
        {"ab\xE2\x98", "\"ab\xEF\xBF\xBD\xEF\xBF\xBD\""},  // cut short at the end
    };
    for (const auto& c : cases) {
        const std::string written = JSON(c.bytes).data();
        EXPECT_EQ(written, c.expected);
        EXPECT_TRUE(JSON::parse(written).has_value());
    }
}

TEST(JSONTest, ANonFiniteNumberAnywhereMakesTheWholeTextNull) {
    // The bad number sits three objects and a list deep. JSON has no way to write NaN or infinity,
    // and the whole text is given up rather than one member.
    const JSON deep = JSON::pairs({{"a", JSON::pairs({{"b", JSON::list({JSON::pairs({{"c", kNaN}})})}})}});
    EXPECT_EQ(deep.data(), "null");
    EXPECT_EQ(deep.text(true), "null");
    EXPECT_EQ(JSON::list({1, kInfinity}).data(), "null");
}

TEST(JSONTest, PrettyFormHasOneMemberPerLineAndCompactFormNone) {
    const JSON value = JSON::pairs({{"b", JSON::list({1, 2})}, {"a", "x\ny"}});
    EXPECT_EQ(value.data(true), "{\n  \"a\": \"x\\ny\",\n  \"b\": [\n    1,\n    2\n  ]\n}");
    // A line break inside a string is written as an escape, so compact text always fits on one
    // line.
    EXPECT_EQ(value.data().find('\n'), std::string::npos);
}

TEST(JSONTest, GettersNeverConvertBetweenCases) {
    // integer() cuts toward zero and does not round, so 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(JSON(2.9).integer(), 2);
    EXPECT_EQ(JSON(-2.9).integer(), -2);
    EXPECT_FALSE(JSON("7").integer());
    EXPECT_FALSE(JSON(true).number());
    EXPECT_FALSE(JSON(1).boolean());
    EXPECT_FALSE(JSON(1).string());
    EXPECT_FALSE(JSON().array());
    EXPECT_FALSE(JSON::list({}).object());
    // Outside the signed 64-bit range, or not finite: nothing.
    EXPECT_FALSE(JSON(kNaN).integer());
    EXPECT_FALSE(JSON(kInfinity).integer());
    EXPECT_FALSE(JSON(9.3e18).integer());
    EXPECT_FALSE(JSON(-9.3e18).integer());
    // -2^63 is exactly a double and the lowest value in range, so it passes where -9.3e18 does
    // not.
    EXPECT_EQ(JSON(-9223372036854775808.0).integer(), INT64_MIN);
    // The largest unsigned value has no exact double; number() gives the nearest one, 2^64.
    EXPECT_EQ(*JSON::fromInteger(UINT64_MAX).number(), 18446744073709551616.0);
}

TEST(JSONTest, KeyLookupAnswersOnlyOnObjects) {
    const JSON object = JSON::pairs({{"a", JSON::pairs({{"b", 1}})}});
    ASSERT_NE(object["a"], nullptr);
    EXPECT_EQ(object.find({"a", "b"})->number(), 1.0);
    EXPECT_EQ(object["missing"], nullptr);
    // A path stops with null at the first missing key, so the keys after it are never looked up on
    // nothing.
    EXPECT_EQ(object.find({"a", "missing", "c"}), nullptr);
    for (const JSON& other : {JSON::list({1}), JSON("a"), JSON(), JSON(1)}) EXPECT_EQ(other["a"], nullptr);
}

TEST(JSONTest, EqualityComparesCasesAndPayloads) {
    // Member order does not matter in objects, but element order does in lists.
    EXPECT_EQ(*JSON::parse(R"({"a":1,"b":2})"), *JSON::parse(R"({"b":2,"a":1})"));
    EXPECT_NE(JSON::list({1, 2}), JSON::list({2, 1}));
    // Numbers compare as doubles do: NaN differs from itself, and the two zeros are equal.
    EXPECT_NE(JSON(kNaN), JSON(kNaN));
    EXPECT_EQ(JSON(0.0), JSON(-0.0));
    EXPECT_NE(JSON(1), JSON(true));
    EXPECT_NE(JSON(), JSON(false));
    EXPECT_NE(JSON("1"), JSON(1));
}

TEST(JSONTest, ParsesAnyTopLevelValue) {
    const auto array = JSON::parse("[1, true, null]");
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, JSON::list({1, true, nullptr}));
    EXPECT_EQ(*JSON::parse("5"), JSON(5));
    EXPECT_EQ(*JSON::parse(R"("x")"), JSON("x"));
    EXPECT_EQ(*JSON::parse(R"({"a":1,"a":2})"), JSON::pairs({{"a", 2}}));
    EXPECT_EQ(*JSON::parse("123456789012345678901234567890"), JSON(1.2345678901234568e29));
}

// 9007199254740993 is 2^53 + 1, whose nearest double ends in 992, so the sent digits are kept
// beside the number. 9007000000000000 is a double, but the writer would turn it into 9.007e+15, so
// its digits are kept as well.
TEST(JSONTest, IntegersADoubleCannotHoldAreWrittenBackAsSent) {
    for (const char* text : {"9007199254740993", "-9007199254740993", "9007000000000000", "18446744073709551615",
                             "18446744073709551617", "123456789012345678901234567890", "-123456789012345678901234567890"}) {
        const auto value = JSON::parse(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(value->data(), text);
        EXPECT_EQ(*value->number(), std::strtod(text, nullptr)) << text;  // still read as the nearest double
        EXPECT_EQ(JSON::parse(std::string("{\"id\":") + text + "}")->data(), std::string("{\"id\":") + text + "}");
    }
    // Numbers a double holds and the writer puts back keep the fixed form.
    for (const auto& [text, written] : {std::pair{"8999999999999999", "8999999999999999"}, {"1.0", "1"},
                                        {"1e3", "1000"}, {"-0", "0"}, {"1e20", "1e+20"}}) {
        EXPECT_EQ(JSON::parse(text)->data(), written) << text;
    }
    EXPECT_EQ(JSON::wholeNumber("-42")->data(), "-42");
    EXPECT_EQ(*JSON::wholeNumber("-42"), JSON(-42));
    // 400 nines lie beyond the largest double, about 1.8e308, so there is no number to go with the
    // digits.
    const std::string beyondDoubles(400, '9');
    for (const char* text : {"", "-", "1.5", "1e3", "+1", "12a", beyondDoubles.c_str()}) {
        EXPECT_FALSE(JSON::wholeNumber(text)) << text;
    }
}

TEST(JSONTest, MalformedTextGivesNothing) {
    // Besides broken syntax, this covers text left over after a complete value, a string that is
    // not UTF-8, and a number too large for a double.
    for (const char* text : {"", "not json", "{", "[1,]", "{\"a\" 1}", "1 2", "\"\xff\"", "1e400", "nul", "[1]x"}) {
        EXPECT_FALSE(JSON::parse(text).has_value()) << text;
    }
}

TEST(JSONTest, NestingIsLimitedWithoutExhaustingTheStack) {
    // Opening and closing brackets match, so depth is the only reason for the parser to refuse.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JSON::parse(nested(JSON::kMaxDepth)).has_value());
    EXPECT_FALSE(JSON::parse(nested(JSON::kMaxDepth + 1)).has_value());
    // The parser must stop at the depth limit; going one call deeper per bracket could overrun the
    // stack.
    EXPECT_FALSE(JSON::parse(std::string(1'000'000, '[')).has_value());
}

TEST(JSONTest, WrittenValuesParseBackEqual) {
    const JSON value = JSON::pairs({{"text", "a/b \"c\" \u00e9"},
                                    {"numbers", JSON::list({0.1, -1e300, 5e-324, 12345, 9.007e15})},
                                    {"nested", JSON::pairs({{"empty", JSON(JSON::Array{})}, {"flag", false}})}});
    EXPECT_EQ(*JSON::parse(value.data()), value);
    EXPECT_EQ(*JSON::parse(value.data(true)), value);
}

}  // namespace
}  // namespace kelvo::mcp
