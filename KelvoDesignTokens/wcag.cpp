/*
 * Turns colours into luminances through linear() and divides the lighter by the darker after
 * adding 0.05 to each, so two opaque colours give one ratio in either order: black and white give
 * 1.05 / 0.05 = 21.
 */
#include "KelvoDesignTokens/wcag.h"

#include <algorithm>
#include <cmath>

namespace kelvo::wcag {

namespace {

double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

double luminance(RGBA colour) {
    return (0.2126 * linear(colour.r) + 0.7152 * linear(colour.g)) + 0.0722 * linear(colour.b);
}

double contrast(RGBA foreground, RGBA background) {
    const RGBA seen = foreground.a < 1 ? foreground.over(background) : foreground;
    const double l1 = luminance(seen);
    const double l2 = luminance(background);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

}  // namespace kelvo::wcag
