// The stored names of the appearance modes and theme kinds read back as
// their values.
#include <gtest/gtest.h>

#include "KelvoDesignTokens/color_theme.h"
#include "KelvoDesignTokens/theme_mode.h"
#include "test-support/enum_names_round_trip.h"

namespace kelvo {
namespace {

using kelvo::testing::expectNamesRoundTrip;

TEST(EnumNames, ThemeMode) {
    expectNamesRoundTrip(
        "theme mode", kThemeModeNames, kAllThemeModes.size(), [](ThemeMode mode) { return rawValue(mode); },
        themeModeFromRaw);
}

TEST(EnumNames, ColorThemeKind) {
    expectNamesRoundTrip(
        "colour theme kind", kColorThemeKindNames, std::size_t(ColorTheme::Kind::Original) + 1,
        [](ColorTheme::Kind kind) { return rawValue(kind); }, colorThemeKindFromRaw);
}

}  // namespace
}  // namespace kelvo
