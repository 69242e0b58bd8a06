/*
 * Converts the palette's stage colours to QColor. The backdrop is picked afresh from the store's
 * appearance on each call, while the three text colours take the dark value whatever the
 * appearance.
 */
#include "KelvoMacApp/theme/stage_colors.h"

#include "KelvoDesignTokens/palette.h"
#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

namespace {
QColor plain(const RGBA& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }
}  // namespace

QColor stageColor(const ThemeStore& theme) {
    return plain(theme.appearance() == Appearance::dark ? palette::stage.dark : palette::stage.light);
}

QColor onStage() {
    // Converted once, on the first call, and then returned as a copy.
    static const QColor colour = plain(palette::textPrimary.dark);
    return colour;
}

QColor onStageSecondary() {
    static const QColor colour = plain(palette::textSecondary.dark);
    return colour;
}

QColor onStageTertiary() {
    static const QColor colour = plain(palette::textTertiary.dark);
    return colour;
}

}  // namespace kelvo::app
