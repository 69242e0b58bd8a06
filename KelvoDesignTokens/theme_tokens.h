#pragma once
// The complete set of 40 interface colours of one theme in one mode. Every
// colour a view draws comes from one of these fields. The four cost labels are
// not given but chosen here, so that a label is always legible on its tile.

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "KelvoDesignTokens/rgba.h"
#include "KelvoDesignTokens/theme_token_colours.h"

namespace kelvo {

struct ThemeTokens : ThemeTokenColours {
    RGBA onCost1;  // label colour on a step-1 cost tile
    RGBA onCost2;
    RGBA onCost3;
    RGBA onCost4;

    // Stores the 36 colours unchanged and picks each onCostN from the two
    // candidates in `onCost` (the theme's text colour first, its canvas
    // second), repaired toward white or black until it reads at 4.5 on the
    // step-N tile as drawn on `colours.canvas`.
    ThemeTokens(const ThemeTokenColours& colours, std::pair<RGBA, RGBA> onCost);

    // The opaque colour of a cost tile of `step` drawn on `canvas`: the
    // colour at weight 0.85 for steps below 3 (whatever its alpha), at its own
    // alpha for steps 3 and up.
    static RGBA costTile(RGBA colour, int step, RGBA canvas);

    bool operator==(const ThemeTokens&) const = default;
};

// The 40 fields by name, in field order: for hashing, printing and checks
// that walk every colour.
struct ThemeTokenField {
    std::string_view name;
    RGBA ThemeTokens::*member;
};
extern const std::array<ThemeTokenField, 40> kThemeTokenFields;

// Feeds the four channels of each field, in field order.
void hashAppend(std::size_t& seed, const ThemeTokens& tokens);

}  // namespace kelvo

template <>
struct std::hash<kelvo::ThemeTokens> {
    std::size_t operator()(const kelvo::ThemeTokens& tokens) const {
        std::size_t seed = 0;
        kelvo::hashAppend(seed, tokens);
        return seed;
    }
};
