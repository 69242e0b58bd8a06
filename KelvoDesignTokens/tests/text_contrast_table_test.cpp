// One row per theme and mode: every text colour the system derives or repairs
// must read at 4.5 or more on each background it is drawn on.
//
// Derived themes are held to the backgrounds their repairs test. The default
// theme is not repaired; its fixed text pairs are held to the backgrounds of
// the palette's text contrast table, and its on-accent and cost labels to the
// same backgrounds as any other theme's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/palette.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo {
namespace {

// The name only appears in failure messages; the colour is what gets measured.
struct Background {
    std::string name;
    RGBA colour;
};

// One text colour with every background it must read on.
struct Requirement {
    std::string token;
    RGBA text;
    std::vector<Background> backgrounds;
};

// The theme is a borrowed pointer into the list returned by color_themes::all(), so that list has
// to outlive the tests.
struct Case {
    const ColorTheme* theme;
    ThemeMode mode;
};

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (const ColorTheme& theme : color_themes::all()) {
        for (const ThemeMode mode : kAllThemeModes) cases.push_back({&theme, mode});
    }
    return cases;
}

// The left list is taken by value, so adding to it never changes the caller's list. That lets
// derivedRequirements reuse panels and statusFills in many rows: panels + statusFills + accentTint
// makes a new list of 5 + 8 + 1 = 14 backgrounds.
std::vector<Background> operator+(std::vector<Background> a, const std::vector<Background>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows shared by the default and the derived themes. Each cost label is measured on its own tile,
// and the step passed to costTile must match the cost number, since steps 1 and 2 are blended into
// the canvas at 85% while 3 and 4 use the colour's own alpha.
std::vector<Requirement> labelRequirements(const ThemeTokens& t) {
    return {
        {"onAccent", t.onAccent,
         {{"accent", t.accent}, {"accentHover", t.accentHover}, {"accentPressed", t.accentPressed}}},
        {"onCost1", t.onCost1, {{"cost tile 1", ThemeTokens::costTile(t.cost1, 1, t.canvas)}}},
        {"onCost2", t.onCost2, {{"cost tile 2", ThemeTokens::costTile(t.cost2, 2, t.canvas)}}},
        {"onCost3", t.onCost3, {{"cost tile 3", ThemeTokens::costTile(t.cost3, 3, t.canvas)}}},
        {"onCost4", t.onCost4, {{"cost tile 4", ThemeTokens::costTile(t.cost4, 4, t.canvas)}}},
    };
}

// Lists which text tokens of a derived theme are held to which backgrounds. A token without a row,
// such as textPrimary, is not measured for these themes.
std::vector<Requirement> derivedRequirements(const ThemeTokens& t) {
    const std::vector<Background> panels{{"canvas", t.canvas},
                                         {"surface", t.surface},
                                         {"sidebar", t.sidebar},
                                         {"inset", t.inset},
                                         {"overlay", t.overlay}};
    // The soft fills are composited first, because the colour behind the text is the blend and not
    // the fill alone. Four fills over two grounds give eight backgrounds.
    const std::vector<Background> statusFills{
        {"successSoft over canvas", t.successSoft.over(t.canvas)},
        {"successSoft over surface", t.successSoft.over(t.surface)},
        {"warningSoft over canvas", t.warningSoft.over(t.canvas)},
        {"warningSoft over surface", t.warningSoft.over(t.surface)},
        {"dangerSoft over canvas", t.dangerSoft.over(t.canvas)},
        {"dangerSoft over surface", t.dangerSoft.over(t.surface)},
        {"aiSoft over canvas", t.aiSoft.over(t.canvas)},
        {"aiSoft over surface", t.aiSoft.over(t.surface)}};
    // Kept apart from the status fills because only accentText is held to it.
    const std::vector<Background> accentTint{
        {"accentSubtle over surface", t.accentSubtle.over(t.surface)}};

    std::vector<Requirement> requirements{
        {"textSecondary", t.textSecondary, panels + statusFills},
        {"textTertiary", t.textTertiary, panels},
        {"sidebarLabel", t.sidebarLabel, panels},
        {"accentText", t.accentText, panels + statusFills + accentTint},
        {"success", t.success, panels + statusFills},
        {"warning", t.warning, panels + statusFills},
        {"danger", t.danger, panels + statusFills},
        {"ai", t.ai, panels + statusFills},
        {"cost2", t.cost2, panels},
    };
    // The returned list lives until the loop ends, so its rows can be moved out instead of copied.
    for (Requirement& label : labelRequirements(t)) requirements.push_back(std::move(label));
    return requirements;
}

// Takes the rows from the palette's contrast table but the colours from the finished tokens, so a
// token built from the wrong pair can be caught even when the palette itself reads well.
std::vector<Requirement> defaultRequirements(const ThemeTokens& t) {
    // The text contrast table names palette pairs; these are the tokens made
    // from them.
    const std::vector<std::pair<std::string_view, RGBA>> tokenOfPair{
        {"textPrimary", t.textPrimary}, {"textSecondary", t.textSecondary},
        {"textTertiary", t.textTertiary}, {"accentText", t.accentText},
        {"successText", t.success},     {"warningText", t.warning},
        {"dangerText", t.danger},       {"aiText", t.ai},
        {"canvas", t.canvas},           {"surface", t.surface},
        {"inset", t.inset},             {"overlay", t.overlay}};
    const auto token = [&](std::string_view name) {
        for (const auto& [pairName, colour] : tokenOfPair) {
            if (pairName == name) return colour;
        }
        // Records a failure and hands back a placeholder colour, so an unknown name fails the test
        // while the remaining rows are still measured.
        ADD_FAILURE() << "no token for " << name;
        return RGBA{};
    };

    std::vector<Requirement> requirements;
    for (const palette::TextContrastPair& entry : palette::textContrastPairs) {
        Requirement requirement{std::string(entry.name), token(entry.name), {}};
        for (const palette::NamedTokenPair& background : entry.backgrounds) {
            requirement.backgrounds.push_back(
                {std::string(background.name), token(background.name)});
        }
        requirements.push_back(std::move(requirement));
    }
    for (Requirement& label : labelRequirements(t)) requirements.push_back(std::move(label));
    return requirements;
}

// Holds no state; it only gives the parameterised test its Case type.
class TextContrastTable : public ::testing::TestWithParam<Case> {};

TEST_P(TextContrastTable, EveryTextColourReadsOnItsBackgrounds) {
    const ColorTheme& theme = *GetParam().theme;
    const ThemeMode mode = GetParam().mode;
    const ThemeTokens tokens = color_themes::tokens(theme, mode);
    // The default theme is recognised by its id and measured by the palette's own table; every
    // other theme goes through the derived rows.
    const std::vector<Requirement> requirements = theme.id == color_themes::defaultID
                                                      ? defaultRequirements(tokens)
                                                      : derivedRequirements(tokens);
    for (const Requirement& requirement : requirements) {
        for (const Background& background : requirement.backgrounds) {
            // Not fatal, so one run reports every pair that falls short in this theme and mode.
            EXPECT_GE(wcag::contrast(requirement.text, background.colour), 4.5)
                << requirement.token << " on " << background.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllThemes, TextContrastTable, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so hyphens in ids are replaced: "rose-pine" starts
                             // its name as "rose_pine_", followed by the mode. Names must also be
                             // unique, so two ids may not differ only by a hyphen against an
                             // underscore.
                             std::string name =
                                 info.param.theme->id + "_" + std::string(rawValue(info.param.mode));
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace kelvo
