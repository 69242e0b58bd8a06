#pragma once
// The 36 interface colours of one theme in one mode that are given rather than
// computed: everything of ThemeTokens except the four cost labels.

#include "KelvoDesignTokens/rgba.h"

namespace kelvo {

struct ThemeTokenColours {
    RGBA canvas;        // the window's base background
    RGBA surface;       // cards and panels on the canvas
    RGBA surfaceHover;  // a surface under the pointer
    RGBA overlay;       // floating panels above surfaces
    RGBA inset;         // recessed wells
    RGBA sidebar;       // the sidebar's background
    RGBA separator;     // hairlines
    RGBA border;        // control and card borders
    RGBA borderStrong;  // emphasised borders
    RGBA fillHover;     // fill of a control under the pointer
    RGBA fillPressed;   // fill of a pressed control
    RGBA neutralSoft;   // neutral tint
    RGBA textPrimary;   // body text
    RGBA textSecondary;
    RGBA textTertiary;
    RGBA textDisabled;
    RGBA sidebarLabel;
    RGBA accent;         // the accent fill
    RGBA accentHover;    // the accent fill under the pointer
    RGBA accentPressed;  // the accent fill pressed
    RGBA accentText;     // accent-coloured text
    RGBA accentSubtle;   // accent tint behind content
    RGBA focusRing;      // keyboard focus ring
    RGBA onAccent;       // text and symbols on the accent fill
    RGBA success;
    RGBA successSoft;
    RGBA warning;
    RGBA warningSoft;
    RGBA danger;
    RGBA dangerSoft;
    RGBA ai;  // text and symbols of AI features
    RGBA aiSoft;
    RGBA cost1;  // cost scale, step 1: the costliest share of a bar or map tile
    RGBA cost2;
    RGBA cost3;
    RGBA cost4;  // cost scale, step 4: the cheapest share

    bool operator==(const ThemeTokenColours&) const = default;
};

}  // namespace kelvo
