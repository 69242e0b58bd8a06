// The serialized names of the category table's enums read back as their
// values.
#include <gtest/gtest.h>

#include "engine/cleanup/junk_enums.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo::cleanup {
namespace {

using kelvo::testing::expectNamesRoundTrip;

// The returned lambda holds names by reference, so the table must outlive it.
template <typename Enum, std::size_t Count>
auto reader(const EnumNames<Enum, Count>& names) {
    return [&names](std::string_view name) { return enumFromName(names, name); };
}

// Gives each enum a single function, name<Enum>, that can be passed as an argument.
template <typename Enum>
std::string_view name(Enum value) {
    return serialized_name(value);
}

TEST(EnumNames, CategoryGroup) {
    // The expected count is the value of Downloads plus one, which relies on values running from 0
    // with Downloads last. An enumerator added after it has to replace it here; the same goes for
    // the two tests below.
    expectNamesRoundTrip("group", kCategoryGroupNames, std::size_t(CategoryGroup::Downloads) + 1,
                         name<CategoryGroup>, reader(kCategoryGroupNames));
}

TEST(EnumNames, CategoryAction) {
    expectNamesRoundTrip("action", kCategoryActionNames, std::size_t(CategoryAction::AdviceOnly) + 1,
                         name<CategoryAction>, reader(kCategoryActionNames));
}

TEST(EnumNames, JunkSafety) {
    expectNamesRoundTrip("safety", kJunkSafetyNames, std::size_t(JunkSafety::Personal) + 1, name<JunkSafety>,
                         reader(kJunkSafetyNames));
}

}  // namespace
}  // namespace kelvo::cleanup
