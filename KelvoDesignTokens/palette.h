#pragma once
// The default theme's fixed colour pairs (graphite with one blue accent), and
// the table of which text colours must stay legible on which backgrounds. The
// default theme's tokens are these pairs; every other theme borrows the status
// tints and the cost scale from them.

#include <array>
#include <span>
#include <string_view>

#include "KelvoDesignTokens/token_pair.h"

namespace kelvo::palette {

// Surfaces
inline constexpr TokenPair canvas = TokenPair::hex(0xF7F7F8, 0x151619);
inline constexpr TokenPair surface = TokenPair::hex(0xFFFFFF, 0x1E1F23);
inline constexpr TokenPair surfaceHover = TokenPair::hex(0xFAFAFB, 0x242529);
inline constexpr TokenPair overlay = TokenPair::hex(0xFFFFFF, 0x2A2B30);
inline constexpr TokenPair inset = TokenPair::hex(0xF1F2F4, 0x101113);
// Dark in both modes: the backdrop of the photo views.
inline constexpr TokenPair stage = TokenPair::hex(0x0E0F11, 0x0B0B0D);
inline constexpr TokenPair stageChrome = TokenPair::hex(0x18191C, 0x141517);
inline constexpr TokenPair sidebar = TokenPair::hex(0xEEEEF0, 0x1A1B1E);

// Lines and neutral fills
inline constexpr TokenPair separator = TokenPair::ink(0.07, 0.07);
inline constexpr TokenPair border = TokenPair::ink(0.1, 0.1);
inline constexpr TokenPair borderStrong = TokenPair::ink(0.16, 0.16);
inline constexpr TokenPair fillHover = TokenPair::ink(0.04, 0.05);
inline constexpr TokenPair fillPressed = TokenPair::ink(0.07, 0.08);

// Text
inline constexpr TokenPair textPrimary = TokenPair::hex(0x1B1C1F, 0xEDEEF0);
inline constexpr TokenPair textSecondary = TokenPair::hex(0x5E626A, 0xA3A6AD);
inline constexpr TokenPair textTertiary = TokenPair::hex(0x6A6E76, 0x90939A);
inline constexpr TokenPair textDisabled = TokenPair::hex(0xA5A8AE, 0x5B5E65);

// Accent
inline constexpr TokenPair accent = TokenPair::both(RGBA::hex(0x2E69FC, 1));
inline constexpr TokenPair accentHover = TokenPair::both(RGBA::hex(0x2A63F2, 1));
inline constexpr TokenPair accentPressed = TokenPair::both(RGBA::hex(0x2455D6, 1));
inline constexpr TokenPair accentText = TokenPair::hex(0x2160E8, 0x7BA8FF);
inline constexpr TokenPair accentSubtle{RGBA::hex(0x2E69FC, 0.12), RGBA::hex(0x2E69FC, 0.22)};
inline constexpr TokenPair focusRing{RGBA::hex(0x2E69FC, 0.55), RGBA::hex(0x5B8BFF, 0.7)};

// Status text and tints
inline constexpr TokenPair successText = TokenPair::hex(0x147A3A, 0x3DD68C);
inline constexpr TokenPair successSoft{RGBA::hex(0x22C55E, 0.12), RGBA::hex(0x22C55E, 0.16)};
inline constexpr TokenPair warningText = TokenPair::hex(0xAD5008, 0xF5B94A);
inline constexpr TokenPair warningSoft{RGBA::hex(0xF59E0B, 0.14), RGBA::hex(0xF59E0B, 0.16)};
inline constexpr TokenPair dangerText = TokenPair::hex(0xCC2A1E, 0xFF6B63);
inline constexpr TokenPair dangerSoft{RGBA::hex(0xEF4444, 0.1), RGBA::hex(0xEF4444, 0.16)};
inline constexpr TokenPair aiText = TokenPair::hex(0x6B46F0, 0xA98BFF);
inline constexpr TokenPair aiSoft{RGBA::hex(0x7C5CFF, 0.1), RGBA::hex(0x7C5CFF, 0.18)};
inline constexpr TokenPair neutralSoft = TokenPair::ink(0.05, 0.07);

inline constexpr TokenPair sidebarLabel = TokenPair::hex(0x666A72, 0x979AA1);

// Data scales. Step 1 always has the most contrast against the canvas, so
// they run strong-to-faint in light mode and light-to-dark in dark mode.
inline constexpr TokenPair dataBad1 = TokenPair::hex(0x7C2D12, 0xFDBA74);
inline constexpr TokenPair dataBad2 = TokenPair::hex(0xC2410C, 0xF08A4B);
inline constexpr TokenPair dataBad3 = TokenPair::hex(0xFDBA74, 0x7C3A1D);
inline constexpr TokenPair dataBad4 = TokenPair::hex(0xFFEDD5, 0x3B2418);
inline constexpr TokenPair dataGood1 = TokenPair::hex(0x1C44B5, 0xABC5FF);
inline constexpr TokenPair dataGood2 = TokenPair::hex(0x2E69FC, 0x6D9AFF);
inline constexpr TokenPair dataGood3 = TokenPair::hex(0xBCD0FF, 0x234089);
inline constexpr TokenPair dataGood4 = TokenPair::hex(0xE5EDFF, 0x1B2846);

struct NamedTokenPair {
    std::string_view name;
    TokenPair pair;
};

// A text colour and the backgrounds it is read on, each by its pair's name.
struct TextContrastPair {
    std::string_view name;
    TokenPair text;
    std::span<const NamedTokenPair> backgrounds;
};

namespace detail {
inline constexpr std::array<NamedTokenPair, 4> kPanelsAndOverlay{{
    {"canvas", canvas}, {"surface", surface}, {"inset", inset}, {"overlay", overlay}}};
inline constexpr std::array<NamedTokenPair, 3> kPanels{{
    {"canvas", canvas}, {"surface", surface}, {"inset", inset}}};
}  // namespace detail

// Every entry reaches a WCAG contrast of 4.5 on each of its backgrounds in
// both modes; the table itself holds no ratio.
inline constexpr std::array<TextContrastPair, 8> textContrastPairs{{
    {"textPrimary", textPrimary, detail::kPanelsAndOverlay},
    {"textSecondary", textSecondary, detail::kPanelsAndOverlay},
    {"textTertiary", textTertiary, detail::kPanels},
    {"accentText", accentText, detail::kPanels},
    {"successText", successText, detail::kPanels},
    {"warningText", warningText, detail::kPanels},
    {"dangerText", dangerText, detail::kPanels},
    {"aiText", aiText, detail::kPanels},
}};

}  // namespace kelvo::palette
