/*
 * Moves a colour toward a target in bounded steps until no given background fails the contrast
 * test or the moves run out.
 */
#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo::color_themes {

namespace {

constexpr int kMaxMoves = 24;
// Each move leaves 85% of the distance, so 24 moves leave about 2% of it.
constexpr double kStep = 0.15;

}  // namespace

RGBA readable(RGBA colour, std::span<const RGBA> backgrounds, RGBA toward, double minimum) {
    for (int move = 0; move < kMaxMoves; ++move) {
        bool failed = false;
        for (const RGBA& background : backgrounds) {
            // Written so that a NaN ratio does not fail.
            if (wcag::contrast(colour, background) < minimum) {
                failed = true;
                break;
            }
        }
        if (!failed) return colour;
        colour = colour.mix(toward, kStep);
    }
    return colour;
}

}  // namespace kelvo::color_themes
