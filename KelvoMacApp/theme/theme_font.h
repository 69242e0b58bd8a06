#pragma once
// The fixed fonts of every view: the system font at fixed pixel sizes (they
// do not follow the desktop's text size), so layouts measured in points hold.

#include <QFont>

namespace kelvo::app {

enum class FontRole {
    largeTitle, title, title2, headline, body, bodyEmphasis, callout, calloutEmphasis, caption, captionEmphasis,
    eyebrow, number, numberEmphasis, numberSmall, mono,
};

QFont themeFont(FontRole role);

}  // namespace kelvo::app
