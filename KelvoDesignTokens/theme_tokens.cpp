/*
 * Completes a theme's given colours with the four cost labels, and lists the fields for hashing
 * and checks. The constructor first works out each cost tile as it appears on the canvas, then
 * picks a label for that opaque colour and has it repaired. The given colours must therefore be
 * stored before the labels are computed.
 */
#include "KelvoDesignTokens/theme_tokens.h"

#include <span>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo {

namespace {

// The legible label for a tile: light or dark text, whichever of white and
// black reads better on it (a tie wants light), starting from the candidate on
// the wanted side that contrasts more, and repaired toward white or black.
RGBA costLabel(RGBA tile, std::pair<RGBA, RGBA> candidates) {
    // By the contrast formula white wins or ties up to a tile luminance of about 0.179, so many
    // mid-tone tiles take dark text.
    const bool wantLight = wcag::contrast(kWhite, tile) >= wcag::contrast(kBlack, tile);
    const double tileLuminance = wcag::luminance(tile);
    const auto qualifies = [&](RGBA candidate) {
        const double luminance = wcag::luminance(candidate);
        // A candidate exactly as bright as the tile counts as dark, so it can never qualify as a
        // light label.
        return wantLight ? luminance > tileLuminance : !(luminance > tileLuminance);
    };
    const bool firstQualifies = qualifies(candidates.first);
    const bool secondQualifies = qualifies(candidates.second);

    const RGBA target = wantLight ? kWhite : kBlack;
    // Used when neither candidate lies on the wanted side, for example two dark colours on a dark
    // tile. The repair then starts at pure white or black.
    RGBA start = target;
    if (firstQualifies && secondQualifies) {
        // The comparison is strict, so on equal contrast the first candidate, the theme's text
        // colour, is kept.
        start = wcag::contrast(candidates.second, tile) > wcag::contrast(candidates.first, tile)
                    ? candidates.second
                    : candidates.first;
    } else if (firstQualifies) {
        start = candidates.first;
    } else if (secondQualifies) {
        start = candidates.second;
    }
    // The tile is the only background, passed as a span of one that points at the local parameter
    // and is valid for this call.
    return color_themes::readable(start, std::span<const RGBA>(&tile, 1), target, wcag::kMinimumContrast);
}

}  // namespace

// The base is initialised before the members, so cost1 to cost4 and canvas already hold their
// values when the labels read them.
ThemeTokens::ThemeTokens(const ThemeTokenColours& colours, std::pair<RGBA, RGBA> onCost)
    : ThemeTokenColours(colours),
      onCost1(costLabel(costTile(cost1, 1, canvas), onCost)),
      onCost2(costLabel(costTile(cost2, 2, canvas), onCost)),
      onCost3(costLabel(costTile(cost3, 3, canvas), onCost)),
      onCost4(costLabel(costTile(cost4, 4, canvas), onCost)) {}

RGBA ThemeTokens::costTile(RGBA colour, int step, RGBA canvas) {
    // Steps 1 and 2 ignore the colour's own alpha. An opaque black step-1 colour on white gives 0
    // * 0.85 + 1 * 0.15 = 0.15 per channel, whereas as step 3 it stays 0.
    const double weight = step < 3 ? 0.85 : colour.a;
    return {colour.r * weight + canvas.r * (1 - weight), colour.g * weight + canvas.g * (1 - weight),
            colour.b * weight + canvas.b * (1 - weight), 1};
}

// The size is fixed at 40, so a forgotten entry would still compile and leave a null member
// pointer at the end, which hashing would then dereference. A new field needs both an entry and a
// larger size here and in the header.
const std::array<ThemeTokenField, 40> kThemeTokenFields{{
    {"canvas", &ThemeTokens::canvas},
    {"surface", &ThemeTokens::surface},
    {"surfaceHover", &ThemeTokens::surfaceHover},
    {"overlay", &ThemeTokens::overlay},
    {"inset", &ThemeTokens::inset},
    {"sidebar", &ThemeTokens::sidebar},
    {"separator", &ThemeTokens::separator},
    {"border", &ThemeTokens::border},
    {"borderStrong", &ThemeTokens::borderStrong},
    {"fillHover", &ThemeTokens::fillHover},
    {"fillPressed", &ThemeTokens::fillPressed},
    {"neutralSoft", &ThemeTokens::neutralSoft},
    {"textPrimary", &ThemeTokens::textPrimary},
    {"textSecondary", &ThemeTokens::textSecondary},
    {"textTertiary", &ThemeTokens::textTertiary},
    {"textDisabled", &ThemeTokens::textDisabled},
    {"sidebarLabel", &ThemeTokens::sidebarLabel},
    {"accent", &ThemeTokens::accent},
    {"accentHover", &ThemeTokens::accentHover},
    {"accentPressed", &ThemeTokens::accentPressed},
    {"accentText", &ThemeTokens::accentText},
    {"accentSubtle", &ThemeTokens::accentSubtle},
    {"focusRing", &ThemeTokens::focusRing},
    {"onAccent", &ThemeTokens::onAccent},
    {"success", &ThemeTokens::success},
    {"successSoft", &ThemeTokens::successSoft},
    {"warning", &ThemeTokens::warning},
    {"warningSoft", &ThemeTokens::warningSoft},
    {"danger", &ThemeTokens::danger},
    {"dangerSoft", &ThemeTokens::dangerSoft},
    {"ai", &ThemeTokens::ai},
    {"aiSoft", &ThemeTokens::aiSoft},
    {"cost1", &ThemeTokens::cost1},
    {"cost2", &ThemeTokens::cost2},
    {"cost3", &ThemeTokens::cost3},
    {"cost4", &ThemeTokens::cost4},
    {"onCost1", &ThemeTokens::onCost1},
    {"onCost2", &ThemeTokens::onCost2},
    {"onCost3", &ThemeTokens::onCost3},
    {"onCost4", &ThemeTokens::onCost4},
}};

void hashAppend(std::size_t& seed, const ThemeTokens& tokens) {
    // Uses the table's order, so reordering entries changes the hash values, though equal tokens
    // still hash alike.
    for (const ThemeTokenField& field : kThemeTokenFields) hashAppend(seed, tokens.*field.member);
}

}  // namespace kelvo
