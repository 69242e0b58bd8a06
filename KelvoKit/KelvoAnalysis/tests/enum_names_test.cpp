// The smart categories' ids read back as their categories.
#include <gtest/gtest.h>

#include "KelvoKit/KelvoAnalysis/smart_category.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo::kit {
namespace {

TEST(EnumNames, SmartCategory) {
    kelvo::testing::expectNamesRoundTrip("smart category", smart_category::names, smart_category::allCases.size(),
                                         smart_category::id, smart_category::fromRawValue);
}

}  // namespace
}  // namespace kelvo::kit
