// kelvo-theme-tokens: prints the 40 interface colours of every theme, light and
// dark side by side, as #RRGGBB (with the alpha after it when not opaque), so
// a person can check a theme's colours at a glance.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "KelvoDesignTokens/color_themes.h"

namespace {

int byte(double channel) {
    return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}

std::string hexText(const kelvo::RGBA& colour) {
    char text[32];
    if (colour.a == 1) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour.r), byte(colour.g),
                      byte(colour.b));
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X a=%.3f", byte(colour.r), byte(colour.g),
                      byte(colour.b), colour.a);
    }
    return text;
}

int run() {
    using namespace kelvo;
    for (const ColorTheme& theme : color_themes::all()) {
        const ThemeTokens light = color_themes::tokens(theme, ThemeMode::Light);
        const ThemeTokens dark = color_themes::tokens(theme, ThemeMode::Dark);
        std::printf("%s (%s)\n", theme.id.c_str(), theme.modesLabel().c_str());
        std::printf("  %-14s %-18s %s\n", "token", "light", "dark");
        for (const ThemeTokenField& field : kThemeTokenFields) {
            std::printf("  %-14.*s %-18s %s\n", static_cast<int>(field.name.size()),
                        field.name.data(), hexText(light.*field.member).c_str(),
                        hexText(dark.*field.member).c_str());
        }
        std::printf("\n");
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main() { return run(); }
