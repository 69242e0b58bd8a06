#pragma once
// The check every enum name table gets: each of the enum's `valueCount`
// values has a name, no two share one, and each name reads back as its value
// through the enum's own lookups; an unknown name reads as none.

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::testing {

template <typename Enum, std::size_t Count, typename Name, typename FromName>
void expectNamesRoundTrip(const char* what, const EnumNames<Enum, Count>& names, std::size_t valueCount, Name name,
                          FromName fromName) {
    EXPECT_EQ(Count, valueCount) << what << ": every value has a name";
    std::set<Enum> values;
    std::set<std::string_view> seen;
    for (const auto& [value, text] : names) {
        EXPECT_TRUE(values.insert(value).second) << what << " names a value twice: " << text;
        EXPECT_FALSE(text.empty()) << what;
        EXPECT_TRUE(seen.insert(text).second) << what << " names two values " << text;
        EXPECT_EQ(std::string_view(name(value)), text) << what;
        EXPECT_EQ(fromName(text), std::optional<Enum>(value)) << what << " " << text;
    }
    EXPECT_EQ(fromName("no such name"), std::nullopt) << what;
}

}  // namespace kelvo::testing
