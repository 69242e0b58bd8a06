/*
 * Builds the picker label for a theme, converts its kind to and from a raw word through one shared
 * table, and folds its fields into a running hash seed.
 */
#include "KelvoDesignTokens/color_theme.h"

#include <array>

#include "engine/base/hash_mix.h"

namespace kelvo {

std::string ColorTheme::modesLabel() const {
    if (light.name == dark.name) return name;
    return light.name + " \u00B7 " + dark.name;
}

std::string_view rawValue(ColorTheme::Kind kind) { return enumName(kColorThemeKindNames, kind); }

std::optional<ColorTheme::Kind> colorThemeKindFromRaw(std::string_view raw) {
    return enumFromName(kColorThemeKindNames, raw);
}

void hashAppend(std::size_t& seed, const ColorTheme::Credit& credit) {
    hash_mix(seed, std::string_view{credit.source});
    hash_mix(seed, std::string_view{credit.url});
    hash_mix(seed, std::string_view{credit.licence});
}

void hashAppend(std::size_t& seed, const ColorTheme& theme) {
    hash_mix(seed, std::string_view{theme.id});
    hash_mix(seed, std::string_view{theme.name});
    hash_mix(seed, rawValue(theme.kind));
    hash_mix(seed, std::string_view{theme.summary});
    // Without this marker a theme with no credit and one whose credit strings are empty would
    // differ only by the three empty strings mixed in.
    hash_mix(seed, std::size_t{theme.credit.has_value()});
    if (theme.credit) hashAppend(seed, *theme.credit);
    hashAppend(seed, theme.light);
    hashAppend(seed, theme.dark);
}

}  // namespace kelvo
