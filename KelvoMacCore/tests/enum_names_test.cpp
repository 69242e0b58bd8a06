// The leftover kinds' stored names read back as their kinds.
#include <gtest/gtest.h>

#include "KelvoMacCore/leftover_kind.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo {
namespace {

TEST(EnumNames, LeftoverKind) {
    kelvo::testing::expectNamesRoundTrip(
        "leftover kind", kLeftoverKindNames, kAllLeftoverKinds.size(),
        [](LeftoverKind kind) { return rawValue(kind); }, leftoverKindFromRawValue);
}

}  // namespace
}  // namespace kelvo
