/*
 * Maps each font role to a size and weight of the desktop's general font, or to its fixed-width
 * font for mono. The font database is asked on each call and nothing is cached here.
 */
#include "KelvoMacApp/theme/theme_font.h"

#include <QFontDatabase>

namespace kelvo::app {

namespace {
QFont sized(int pixels, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Replaces whatever size the system font came with, point size included.
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
}  // namespace

QFont themeFont(FontRole role) {
    switch (role) {
    case FontRole::largeTitle: return sized(26, QFont::Bold);
    case FontRole::title: return sized(20, QFont::DemiBold);
    case FontRole::title2: return sized(17, QFont::DemiBold);
    case FontRole::headline: return sized(13, QFont::DemiBold);
    case FontRole::body: return sized(13, QFont::Normal);
    case FontRole::bodyEmphasis: return sized(13, QFont::Medium);
    case FontRole::callout: return sized(12, QFont::Normal);
    case FontRole::calloutEmphasis: return sized(12, QFont::DemiBold);
    case FontRole::caption: return sized(11, QFont::Normal);
    case FontRole::captionEmphasis: return sized(11, QFont::DemiBold);
    case FontRole::eyebrow: return sized(10, QFont::DemiBold);
    // The system font's digits are tabular, which keeps numbers from jittering.
    case FontRole::number: return sized(13, QFont::Normal);
    case FontRole::numberEmphasis: return sized(13, QFont::DemiBold);
    case FontRole::numberSmall: return sized(12, QFont::Normal);
    // Built apart from sized(), which always starts from the general font; the weight stays the
    // system's own.
    case FontRole::mono: {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        return font;
    }
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a new role is not handled.
    return sized(13, QFont::Normal);
}

}  // namespace kelvo::app
