// The raw values and case names of the security check's enums read back as
// their values.
#include <gtest/gtest.h>

#include "KelvoSecurity/area.h"
#include "KelvoSecurity/finding.h"
#include "KelvoSecurity/severity.h"
#include "KelvoSecurity/signature_kind.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo::security {
namespace {

using kelvo::testing::expectNamesRoundTrip;

// Builds the name-to-value function for enums whose test passes no parser of its own. The lambda
// keeps a reference to the table, so the table must outlive it, as the namespace-scope ones used
// here do.
template <typename Enum, std::size_t Count>
auto reader(const EnumNames<Enum, Count>& names) {
    return [&names](std::string_view name) { return enumFromName(names, name); };
}

TEST(EnumNames, Area) {
    expectNamesRoundTrip(
        "area", kAreaNames, kAllAreas.size(), [](Area area) { return rawValue(area); }, areaFromRaw);
}

TEST(EnumNames, Severity) {
    expectNamesRoundTrip(
        "severity", kSeverityNames, kAllSeverities.size(), [](Severity s) { return caseName(s); },
        reader(kSeverityNames));
}

TEST(EnumNames, FindingActionKind) {
    using Kind = FindingAction::Kind;
    // The count is taken from the last enumerator, which holds only while trash stays last and the
    // values run from 0 without gaps.
    expectNamesRoundTrip(
        "finding action", kFindingActionNames, std::size_t(Kind::trash) + 1, [](Kind k) { return caseName(k); },
        reader(kFindingActionNames));
}

TEST(EnumNames, SignatureKindCase) {
    using Case = SignatureKind::Case;
    // unreadable has the value 8, giving 9, the size of the table; a case added after it must take
    // its place here.
    expectNamesRoundTrip(
        "signature kind", kSignatureCaseNames, std::size_t(Case::unreadable) + 1,
        [](Case c) { return caseName(c); }, reader(kSignatureCaseNames));
}

}  // namespace
}  // namespace kelvo::security
