// The stored names of the intent's choices and of the context's safety
// classes read back as their values.
#include <gtest/gtest.h>

#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/intent_kinds.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo::intent {
namespace {

using kelvo::testing::expectNamesRoundTrip;

// Wraps rawValue in a function template, so that name<IntentAction> names one function with a
// string_view result that can be passed as an argument, next to the matching fromRaw.
template <typename Choice>
std::string_view name(Choice c) {
    return rawValue(c);
}

// The expected count comes from kAllActions and not from the name table, so the two are handed
// over separately.
TEST(EnumNames, IntentAction) {
    expectNamesRoundTrip("action", kActionNames, kAllActions.size(), name<IntentAction>, fromRaw<IntentAction>);
}

TEST(EnumNames, IntentPage) {
    expectNamesRoundTrip("page", kPageNames, kAllPages.size(), name<IntentPage>, fromRaw<IntentPage>);
}

TEST(EnumNames, IntentGroup) {
    expectNamesRoundTrip("group", kGroupNames, kAllGroups.size(), name<IntentGroup>, fromRaw<IntentGroup>);
}

TEST(EnumNames, RefusalKind) {
    expectNamesRoundTrip("refusal", kRefusalNames, kAllRefusalKinds.size(), name<RefusalKind>, fromRaw<RefusalKind>);
}

TEST(EnumNames, IntentSource) {
    expectNamesRoundTrip("source", kSourceNames, kAllSources.size(), name<IntentSource>, fromRaw<IntentSource>);
}

TEST(EnumNames, SafetyClass) {
    using Safety = IntentContext::SafetyClass;
    // The count here is the value of personal plus one. That holds while personal is the last
    // class and the values run from zero without gaps; a class added after it would not be
    // counted.
    expectNamesRoundTrip("safety class", kSafetyClassNames, std::size_t(Safety::personal) + 1, name<Safety>,
                         safetyClassFromRaw);
}

}  // namespace
}  // namespace kelvo::intent
