#pragma once
// The inspector's idle content: what to do to fill it, the page's own keys
// (the command palette's key after them on every page) and Kelvo's promise.

#include <QWidget>

#include <span>
#include <string_view>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

// One line of the keyboard list: the keys in glyphs ("⌘↩") and what they do.
struct KeyHintLine {
    std::string_view keys;
    std::string_view label;
};

// The idle note of the pages whose rows the inspector shows.
inline constexpr std::string_view kSelectRowNote =
    "Select a row to see what it is, how much space it takes and whether it's safe to remove.";

struct InspectorIdle {
    std::span<const KeyHintLine> keys;
    // What picking something on the page shows here; empty for a page
    // without an inspector of its own.
    std::string_view note = kSelectRowNote;
};

QWidget* makeInspectorPlaceholder(const ThemeStore& theme, InspectorIdle idle, QWidget* parent);

}  // namespace kelvo::app
