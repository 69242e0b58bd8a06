#pragma once
// The tokens the controls' parts are drawn in, named once so that the test of
// their contrast reads the same ones. An unticked box's outline and a chosen
// segment must stand out at 3:1 or more from what is around them, which the
// translucent border tokens do not.

#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app::control_tokens {

// An unticked check box, a segmented control's frame.
inline constexpr Token outline = Token::textTertiary;
// The chosen segment's fill, under onAccent text. The segments not chosen
// show the page (canvas or a surface) inside the frame: a tint there would
// take the accent below 3:1 on dark surfaces.
inline constexpr Token chosenSegment = Token::accent;

}  // namespace kelvo::app::control_tokens
