#include <array>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/palette.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo::ColorThemes {

namespace {

// The default theme is not derived: its tokens are the fixed palette pairs.
ThemeTokens defaultTokens(ThemeMode mode) {
    const auto S = [mode](const TokenPair& pair) { return pair.in(mode); };
    const ThemeTokenColours colours{
        .canvas = S(Palette::canvas),
        .surface = S(Palette::surface),
        .surfaceHover = S(Palette::surfaceHover),
        .overlay = S(Palette::overlay),
        .inset = S(Palette::inset),
        .sidebar = S(Palette::sidebar),
        .separator = S(Palette::separator),
        .border = S(Palette::border),
        .borderStrong = S(Palette::borderStrong),
        .fillHover = S(Palette::fillHover),
        .fillPressed = S(Palette::fillPressed),
        .neutralSoft = S(Palette::neutralSoft),
        .textPrimary = S(Palette::textPrimary),
        .textSecondary = S(Palette::textSecondary),
        .textTertiary = S(Palette::textTertiary),
        .textDisabled = S(Palette::textDisabled),
        .sidebarLabel = S(Palette::sidebarLabel),
        .accent = S(Palette::accent),
        .accentHover = S(Palette::accentHover),
        .accentPressed = S(Palette::accentPressed),
        .accentText = S(Palette::accentText),
        .accentSubtle = S(Palette::accentSubtle),
        .focusRing = S(Palette::focusRing),
        .onAccent = kWhite,
        .success = S(Palette::successText),
        .successSoft = S(Palette::successSoft),
        .warning = S(Palette::warningText),
        .warningSoft = S(Palette::warningSoft),
        .danger = S(Palette::dangerText),
        .dangerSoft = S(Palette::dangerSoft),
        .ai = S(Palette::aiText),
        .aiSoft = S(Palette::aiSoft),
        .cost1 = S(Palette::dataBad1),
        .cost2 = S(Palette::dataBad2),
        .cost3 = S(Palette::dataBad3),
        .cost4 = S(Palette::dataBad4),
    };
    return ThemeTokens(colours, {S(Palette::textPrimary), S(Palette::canvas)});
}

ThemeTokens derivedTokens(const ColorTheme& theme, ThemeMode mode) {
    const bool dark = mode == ThemeMode::Dark;
    const ThemePalette& p = theme.palette(mode);
    const ThemePalette& fallback = kelvo().palette(mode);
    const auto S = [mode](const TokenPair& pair) { return pair.in(mode); };

    const RGBA overlay = dark ? p.surface.mix(p.text, 0.07) : p.surface;
    const RGBA accentSubtle = p.accent.opacity(dark ? 0.22 : 0.12);

    // Everything text-like must read on every panel, and status and secondary
    // text also inside the tinted status fills; accent text also on the accent
    // tint. One list serves all three: each repair reads the prefix it needs.
    const std::array<RGBA, 14> backgrounds{
        p.canvas,
        p.surface,
        p.sidebar,
        p.inset,
        overlay,
        S(Palette::successSoft).over(p.canvas),
        S(Palette::successSoft).over(p.surface),
        S(Palette::warningSoft).over(p.canvas),
        S(Palette::warningSoft).over(p.surface),
        S(Palette::dangerSoft).over(p.canvas),
        S(Palette::dangerSoft).over(p.surface),
        S(Palette::aiSoft).over(p.canvas),
        S(Palette::aiSoft).over(p.surface),
        accentSubtle.over(p.surface),
    };
    const std::span<const RGBA> all(backgrounds);
    const std::span<const RGBA> panels = all.first(5);
    const std::span<const RGBA> panelsAndStatusFills = all.first(13);
    const auto R = [&](RGBA colour, std::span<const RGBA> on) {
        return readable(colour, on, p.text, WCAG::kMinimumContrast);
    };

    const RGBA accentHover = p.accent.mix(dark ? p.canvas : p.text, 0.08);
    const RGBA accentPressed = p.accent.mix(dark ? p.canvas : p.text, 0.18);
    const std::array<RGBA, 3> accentFills{p.accent, accentHover, accentPressed};
    // Strictly above 0.5 heads for white; exactly 0.5 heads for black.
    const RGBA onAccentTarget = WCAG::luminance(p.onAccent) > 0.5 ? kWhite : kBlack;

    const RGBA textTertiary = R(p.text3, panels);
    const RGBA accentText = R(p.accentText, all);

    const ThemeTokenColours colours{
        .canvas = p.canvas,
        .surface = p.surface,
        .surfaceHover = p.surface.mix(p.text, dark ? 0.04 : 0.02),
        .overlay = overlay,
        .inset = p.inset,
        .sidebar = p.sidebar,
        .separator = p.text.opacity(0.07),
        .border = p.text.opacity(0.10),
        .borderStrong = p.text.opacity(0.16),
        .fillHover = p.text.opacity(dark ? 0.05 : 0.04),
        .fillPressed = p.text.opacity(dark ? 0.08 : 0.07),
        .neutralSoft = p.text.opacity(dark ? 0.07 : 0.05),
        .textPrimary = p.text,
        .textSecondary = R(p.text2, panelsAndStatusFills),
        .textTertiary = textTertiary,
        .textDisabled = p.text.mix(p.canvas, 0.6),
        .sidebarLabel = textTertiary,
        .accent = p.accent,
        .accentHover = accentHover,
        .accentPressed = accentPressed,
        .accentText = accentText,
        .accentSubtle = accentSubtle,
        .focusRing = dark ? accentText.opacity(0.7) : p.accent.opacity(0.55),
        .onAccent = readable(p.onAccent, accentFills, onAccentTarget, WCAG::kMinimumContrast),
        .success = R(p.success.value_or(*fallback.success), panelsAndStatusFills),
        .successSoft = S(Palette::successSoft),
        .warning = R(p.warning.value_or(*fallback.warning), panelsAndStatusFills),
        .warningSoft = S(Palette::warningSoft),
        .danger = R(p.danger.value_or(*fallback.danger), panelsAndStatusFills),
        .dangerSoft = S(Palette::dangerSoft),
        .ai = R(p.ai.value_or(*fallback.ai), panelsAndStatusFills),
        .aiSoft = S(Palette::aiSoft),
        .cost1 = S(Palette::dataBad1),
        .cost2 = R(S(Palette::dataBad2), panels),
        .cost3 = S(Palette::dataBad3),
        .cost4 = S(Palette::dataBad4),
    };
    return ThemeTokens(colours, {p.text, p.canvas});
}

}  // namespace

ThemeTokens tokens(const ColorTheme& theme, ThemeMode mode) {
    if (theme.id == defaultID) return defaultTokens(mode);
    return derivedTokens(theme, mode);
}

}  // namespace kelvo::ColorThemes
