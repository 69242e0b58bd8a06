// The theme store's cache and notifications, cost colours, and the stored
// theme settings.
#include <gtest/gtest.h>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/wcag.h"
#include "KelvoMacApp/foundation/observer.h"
#include "KelvoMacApp/tests/event_loop.h"
#include "KelvoMacApp/theme/control_tokens.h"
#include "KelvoMacApp/theme/theme_settings.h"
#include "platform/desktop/fakes/fixed_appearance.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app {
namespace {

// A theme other than the one the store starts on, so selecting it is a real change. Using at()
// makes a list with a single theme fail with an exception instead of reading past the end.
const ColorTheme& otherTheme() { return color_themes::all().at(1); }

// Each check builds a fresh store, because the stored id is read while the store is constructed.
// The test fills the values map directly, so the write count covers only what the stores did:
// falling back from an unknown id must not store the default in its place.
TEST(ThemeStore, StartsOnTheStoredThemeOrTheDefault) {
    platform::MemoryDefaults defaults;
    defaults.values["colorTheme"] = "no-such-theme";
    EXPECT_EQ(ThemeStore(defaults).theme().id, color_themes::defaultID);
    defaults.values["colorTheme"] = otherTheme().id;
    EXPECT_EQ(ThemeStore(defaults).theme().id, otherTheme().id);
    EXPECT_EQ(defaults.writes, 0);
}

TEST(ThemeStore, BuildsEachThemeOnceAndNotifiesOnlyARealChange) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    // The store already starts on this theme, so the call must leave the notification count at 0.
    store.select(color_themes::kelvo());
    EXPECT_EQ(store.registrar().notifications("theme"), 0);
    store.select(otherTheme());
    store.select(color_themes::kelvo());
    store.select(otherTheme());
    // Three real switches follow each other, other, kelvo, other, but only two token sets are
    // built: the starting one and the other. Going back to either is served from the cache, while
    // each switch still notifies.
    EXPECT_EQ(store.builds(), 2);
    EXPECT_EQ(store.registrar().notifications("theme"), 3);
}

TEST(ThemeStore, ColoursResolveForTheAppearanceAndRepaintReaders) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    ThemeTokens light = color_themes::tokens(color_themes::kelvo(), ThemeMode::Light);
    ThemeTokens dark = color_themes::tokens(color_themes::kelvo(), ThemeMode::Dark);
    int repaints = 0;
    Observer view([&] { ++repaints; });
    // Reading a colour inside track is what ties the view to the store. The read after the change
    // stands outside track and adds no dependency.
    view.track([&] { EXPECT_EQ(store.color(Token::canvas), DynamicColor::fromRGBA(light.canvas)); });
    store.setAppearance(Appearance::dark);
    // The repaint arrives through the event loop, so the count is only checked once the queue has
    // been drained. One appearance change gives one repaint.
    testing::drainEvents();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(store.color(Token::canvas), DynamicColor::fromRGBA(dark.canvas));
}

TEST(ThemeStore, CostStepsOutsideOneToThreeTakeTheFourthColour) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    EXPECT_EQ(store.cost(1), store.color(Token::cost1));
    EXPECT_EQ(store.cost(3), store.color(Token::cost3));
    // The values sit on both sides of the valid range: 4 is the first step above it, 0 and -1 lie
    // below and 9 is far above. All four end on the fourth colour, for the fill and for the text
    // on it.
    for (int step : {4, 0, -1, 9}) {
        EXPECT_EQ(store.cost(step), store.color(Token::cost4)) << step;
        EXPECT_EQ(store.onCost(step), store.color(Token::onCost4)) << step;
    }
}

TEST(ThemeSettings, UnknownStoredValuesFallBackWithoutRewriting) {
    platform::MemoryDefaults defaults;
    defaults.values = {{"colorTheme", "gone"}, {"appearance", "sepia"}};
    ThemeStore store(defaults);
    // A dark desktop, so that the fallback to the system choice can be told from a store left on
    // light.
    platform::FixedAppearance desktop(true);
    ThemeSettings settings(defaults, store, desktop);
    settings.apply();
    EXPECT_EQ(settings.themeID(), color_themes::defaultID);
    EXPECT_EQ(settings.appearance(), ThemeSettings::Choice::system);
    EXPECT_EQ(store.appearance(), Appearance::dark) << "system follows the desktop";
    // The unknown id stays in the defaults after apply; only the running store uses the default
    // theme.
    EXPECT_EQ(defaults.values["colorTheme"], "gone");
}

TEST(ThemeSettings, AssigningWritesAndAppliesEvenWhenUnchanged) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    platform::FixedAppearance desktop(false);
    ThemeSettings settings(defaults, store, desktop);
    settings.setAppearance(ThemeSettings::Choice::dark);
    EXPECT_EQ(store.appearance(), Appearance::dark);
    EXPECT_EQ(defaults.values["appearance"], "dark");
    // The default theme is in use already, yet the id must still reach the defaults, where nothing
    // was stored before.
    settings.setThemeID(std::string(color_themes::defaultID));
    EXPECT_EQ(defaults.values["colorTheme"], color_themes::defaultID);
    // The store is dark from the earlier choice, so ending on light shows that the system choice
    // asks the desktop again instead of keeping the last appearance.
    settings.setAppearance(ThemeSettings::Choice::system);
    EXPECT_EQ(store.appearance(), Appearance::light);
}

// Turns Qt's colour into the fractions from 0 to 1 that the contrast function works on, with alpha
// kept as the fourth part.
RGBA rgba(QColor colour) { return {colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF()}; }

// The controls' parts stand out at 3:1 or more in every theme and mode: an
// unticked box's outline (and a segmented control's frame) on each panel a
// control sits on, and the chosen segment on the page or the settings'
// surface that the other segments show.
TEST(ControlContrast, OutlinesAndTheChosenSegmentStandOutInEveryThemeAndMode) {
    platform::MemoryDefaults defaults;
    ThemeStore store(defaults);
    for (const ColorTheme& theme : color_themes::all()) {
        store.select(theme);
        for (Appearance appearance : {Appearance::light, Appearance::dark}) {
            // Theme and appearance are both set before a colour is read, since the store resolves
            // tokens for its current state.
            store.setAppearance(appearance);
            // Names the theme and mode in a failure message, which the nested loops would
            // otherwise leave unclear.
            const std::string where = theme.id + (appearance == Appearance::dark ? " dark" : " light");
            for (Token panel : {Token::canvas, Token::surface, Token::inset, Token::overlay, Token::sidebar})
                EXPECT_GE(wcag::contrast(rgba(store.color(control_tokens::outline)), rgba(store.color(panel))), 3.0)
                    << where << ", panel " << std::size_t(panel);
            for (Token page : {Token::canvas, Token::surface})
                EXPECT_GE(wcag::contrast(rgba(store.color(control_tokens::chosenSegment)), rgba(store.color(page))), 3.0)
                    << where << ", page " << std::size_t(page);
        }
    }
}

}  // namespace
}  // namespace kelvo::app
