/*
 * Produces the interface colours for a theme and a mode. The default theme copies fixed palette
 * pairs; another theme starts from its small palette, mixes or fades those colours, and passes the
 * text-like ones through readable against the backgrounds they may appear on. Overlay and accent
 * tint come first because they are among those backgrounds, and the accent text is repaired before
 * the focus ring that uses it. Both routes end in the ThemeTokens constructor, which adds the cost
 * labels.
 */
#include <array>

#include "KelvoDesignTokens/color_themes.h"
#include "KelvoDesignTokens/palette.h"
#include "KelvoDesignTokens/wcag.h"

namespace kelvo::color_themes {

namespace {

// The default theme is not derived: its tokens are the fixed palette pairs.
ThemeTokens defaultTokens(ThemeMode mode) {
    // Takes the light or dark half of a pair for the mode requested.
    const auto S = [mode](const TokenPair& pair) { return pair.in(mode); };
    const ThemeTokenColours colours{
        .canvas = S(palette::canvas),
        .surface = S(palette::surface),
        .surfaceHover = S(palette::surfaceHover),
        .overlay = S(palette::overlay),
        .inset = S(palette::inset),
        .sidebar = S(palette::sidebar),
        .separator = S(palette::separator),
        .border = S(palette::border),
        .borderStrong = S(palette::borderStrong),
        .fillHover = S(palette::fillHover),
        .fillPressed = S(palette::fillPressed),
        .neutralSoft = S(palette::neutralSoft),
        .textPrimary = S(palette::textPrimary),
        .textSecondary = S(palette::textSecondary),
        .textTertiary = S(palette::textTertiary),
        .textDisabled = S(palette::textDisabled),
        .sidebarLabel = S(palette::sidebarLabel),
        .accent = S(palette::accent),
        .accentHover = S(palette::accentHover),
        .accentPressed = S(palette::accentPressed),
        .accentText = S(palette::accentText),
        .accentSubtle = S(palette::accentSubtle),
        .focusRing = S(palette::focusRing),
        .onAccent = kWhite,
        .success = S(palette::successText),
        .successSoft = S(palette::successSoft),
        .warning = S(palette::warningText),
        .warningSoft = S(palette::warningSoft),
        .danger = S(palette::dangerText),
        .dangerSoft = S(palette::dangerSoft),
        .ai = S(palette::aiText),
        .aiSoft = S(palette::aiSoft),
        .cost1 = S(palette::dataBad1),
        .cost2 = S(palette::dataBad2),
        .cost3 = S(palette::dataBad3),
        .cost4 = S(palette::dataBad4),
    };
    // The order matters: text first, canvas second, since the label choice keeps the first on
    // equal contrast.
    return ThemeTokens(colours, {S(palette::textPrimary), S(palette::canvas)});
}

ThemeTokens derivedTokens(const ColorTheme& theme, ThemeMode mode) {
    const bool dark = mode == ThemeMode::Dark;
    const ThemePalette& p = theme.palette(mode);
    // The default theme's palette for the same mode, so a dark theme borrows dark status colours.
    const ThemePalette& fallback = kelvo().palette(mode);
    const auto S = [mode](const TokenPair& pair) { return pair.in(mode); };

    // Computed ahead of the token list because text is also repaired against it. In light mode it
    // equals the surface, and the repeated background changes nothing.
    const RGBA overlay = dark ? p.surface.mix(p.text, 0.07) : p.surface;
    // Translucent, so it is laid over the surface before it joins the backgrounds below. Contrast
    // ignores a background's alpha and would otherwise judge the text against the full accent.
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
        S(palette::successSoft).over(p.canvas),
        S(palette::successSoft).over(p.surface),
        S(palette::warningSoft).over(p.canvas),
        S(palette::warningSoft).over(p.surface),
        S(palette::dangerSoft).over(p.canvas),
        S(palette::dangerSoft).over(p.surface),
        S(palette::aiSoft).over(p.canvas),
        S(palette::aiSoft).over(p.surface),
        accentSubtle.over(p.surface),
    };
    const std::span<const RGBA> all(backgrounds);
    // The first five entries are canvas, surface, sidebar, inset and overlay. The prefixes go by
    // position, so inserting or moving an entry above means adjusting these counts.
    const std::span<const RGBA> panels = all.first(5);
    // The five panels plus the four status tints on two panels each, 5 + 8 = 13. Only the accent
    // tint is left out.
    const std::span<const RGBA> panelsAndStatusFills = all.first(13);
    // Repairs move toward this theme's own text colour, which keeps the result within its palette,
    // unlike the accent label and cost labels, which head for white or black.
    const auto R = [&](RGBA colour, std::span<const RGBA> on) {
        return readable(colour, on, p.text, wcag::kMinimumContrast);
    };

    // Dark themes move the accent toward the canvas and light ones toward the text. Pressed uses
    // the same direction with a larger share, so it reads as a further step.
    const RGBA accentHover = p.accent.mix(dark ? p.canvas : p.text, 0.08);
    const RGBA accentPressed = p.accent.mix(dark ? p.canvas : p.text, 0.18);
    // The label keeps one colour while the fill changes under the pointer, so it is repaired
    // against all three states at once.
    const std::array<RGBA, 3> accentFills{p.accent, accentHover, accentPressed};
    // Strictly above 0.5 heads for white; exactly 0.5 heads for black.
    const RGBA onAccentTarget = wcag::luminance(p.onAccent) > 0.5 ? kWhite : kBlack;

    // Repaired once and used for both tertiary text and the sidebar label.
    const RGBA textTertiary = R(p.text3, panels);
    // Held to the full list, accent tint included, and computed here because the dark focus ring
    // fades the repaired colour.
    const RGBA accentText = R(p.accentText, all);

    // Disabled text is deliberately not passed through the repair. For the status colours,
    // value_or evaluates its argument even when the theme has its own colour, so the default theme
    // must define all four in both modes. Of the cost colours only cost2 is repaired, and only
    // against the panels.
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
        .onAccent = readable(p.onAccent, accentFills, onAccentTarget, wcag::kMinimumContrast),
        .success = R(p.success.value_or(*fallback.success), panelsAndStatusFills),
        .successSoft = S(palette::successSoft),
        .warning = R(p.warning.value_or(*fallback.warning), panelsAndStatusFills),
        .warningSoft = S(palette::warningSoft),
        .danger = R(p.danger.value_or(*fallback.danger), panelsAndStatusFills),
        .dangerSoft = S(palette::dangerSoft),
        .ai = R(p.ai.value_or(*fallback.ai), panelsAndStatusFills),
        .aiSoft = S(palette::aiSoft),
        .cost1 = S(palette::dataBad1),
        .cost2 = R(S(palette::dataBad2), panels),
        .cost3 = S(palette::dataBad3),
        .cost4 = S(palette::dataBad4),
    };
    // The raw text and canvas are the label candidates; the constructor does any repair for each
    // tile.
    return ThemeTokens(colours, {p.text, p.canvas});
}

}  // namespace

ThemeTokens tokens(const ColorTheme& theme, ThemeMode mode) {
    // An exact string match: a copy of the default theme under another id is derived like any
    // other theme.
    if (theme.id == defaultID) return defaultTokens(mode);
    return derivedTokens(theme, mode);
}

}  // namespace kelvo::color_themes
