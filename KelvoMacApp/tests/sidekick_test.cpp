// The assistant's panel mode: restoring, the mode rule and its preferences.
#include <gtest/gtest.h>

#include "KelvoMacApp/tests/model_fixture.h"

namespace kelvo::app {
namespace {

using Mode = Sidekick::Mode;

// Each row gives the stored strings and the state they must produce. With nothing stored, the
// result is closed, floating as the mode to reopen in, and a width of 380.
TEST(SidekickRestore, ReadsModeReopenModeAndWidth) {
    struct Case {
        std::map<std::string, std::string> stored;
        Mode mode;
        Mode lastOpen;
        double width;
    };
    // In the second row KelvoSidekickMode wins over the other mode key. In the third its value is
    // unknown and the result is docked, although "floating" is stored. In the fourth, "full" isn't
    // accepted as a reopen mode and -3 isn't accepted as a width, so both fall back.
    std::vector<Case> cases{
        {{}, Mode::closed, Mode::floating, 380},
        {{{"KelvoSidekickMode", "full"}, {"Kelvo.Sidekick.Mode", "docked"}}, Mode::full, Mode::floating, 380},
        {{{"KelvoSidekickMode", "odd"}, {"Kelvo.Sidekick.Mode", "floating"}, {"Kelvo.Sidekick.PanelOpen", "true"}},
         Mode::docked, Mode::docked, 380},
        {{{"Kelvo.Sidekick.LastOpen", "full"}, {"Kelvo.Sidekick.PanelWidth", "-3"}}, Mode::closed, Mode::floating, 380},
        {{{"Kelvo.Sidekick.LastOpen", "docked"}, {"Kelvo.Sidekick.PanelWidth", "1000"}}, Mode::closed, Mode::docked, 1000},
    };
    for (const auto& c : cases) {
        platform::MemoryDefaults defaults;
        defaults.values = c.stored;
        Sidekick sidekick(defaults);
        EXPECT_EQ(sidekick.mode(), c.mode);
        EXPECT_EQ(sidekick.lastOpen(), c.lastOpen);
        EXPECT_EQ(sidekick.panelWidth(), c.width);
        // Restoring only reads: even values that were turned down are not written back.
        EXPECT_EQ(defaults.writes, 0);
    }
}

TEST(Sidekick, ToggleReopensInTheLastOpenModeAndStoresIt) {
    platform::MemoryDefaults defaults;
    Sidekick sidekick(defaults);
    sidekick.toggle();
    EXPECT_EQ(sidekick.mode(), Mode::floating);
    EXPECT_EQ(defaults.values["Kelvo.Sidekick.Mode"], "floating");
    sidekick.setMode(Mode::docked);
    // Closing must leave the reopen mode alone, so the open() that follows comes back docked
    // rather than floating.
    sidekick.toggle();
    EXPECT_EQ(sidekick.mode(), Mode::closed);
    sidekick.open();
    EXPECT_EQ(sidekick.mode(), Mode::docked);
    sidekick.open();  // already open: stays
    EXPECT_EQ(sidekick.mode(), Mode::docked);
    EXPECT_EQ(defaults.values["Kelvo.Sidekick.LastOpen"], "docked");
}

// Setting full mode changes the model's page, so the page left behind has to be remembered for the
// way back: storage, then sidekick, then storage again.
TEST(Sidekick, FullModeTakesThePageAndGivesItBack) {
    testing::ModelFixture f;
    auto model = f.make();
    model->setPage(Page::storage);
    model->sidekick().setMode(Mode::full);
    EXPECT_EQ(model->page(), Page::sidekick);
    model->sidekick().toggle();  // from full: closed, back to the page left
    EXPECT_EQ(model->page(), Page::storage);
    EXPECT_EQ(model->sidekick().mode(), Mode::closed);
}

}  // namespace
}  // namespace kelvo::app
