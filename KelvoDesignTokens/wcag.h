#pragma once
// The WCAG 2.0 relative luminance and contrast ratio, by which every text
// colour of the interface is judged legible (4.5 or more).

#include "KelvoDesignTokens/rgba.h"

namespace kelvo::wcag {

// The contrast ratio a text colour must reach on its background to count as
// legible.
inline constexpr double kMinimumContrast = 4.5;

// Relative luminance, 0...1. Alpha is not read. Channels are linearised with
// the 0.03928 threshold of WCAG 2.0 (a channel equal to it is linear).
double luminance(RGBA colour);

// Contrast ratio, 1...21. A translucent foreground (alpha below 1) is first
// composited over the background; the background's alpha is never read, so a
// translucent background is judged as if it were opaque.
double contrast(RGBA foreground, RGBA background);

}  // namespace kelvo::wcag
