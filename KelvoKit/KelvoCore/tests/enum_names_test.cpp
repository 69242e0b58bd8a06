// The stored names of the core's enums read back as their values.
#include <gtest/gtest.h>

#include "KelvoKit/KelvoCore/decision.h"
#include "KelvoKit/KelvoCore/media_kind.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo::kit {
namespace {

using kelvo::testing::expectNamesRoundTrip;

TEST(EnumNames, MediaKind) {
    expectNamesRoundTrip("media kind", media_kind::names, media_kind::allCases.size(), media_kind::rawValue,
                         media_kind::fromRawValue);
}

TEST(EnumNames, Decision) {
    expectNamesRoundTrip("decision", decision::names, decision::allCases.size(), decision::rawValue,
                         decision::fromRawValue);
}

}  // namespace
}  // namespace kelvo::kit
