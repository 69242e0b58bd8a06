#pragma once
// The Fusion palette made from the current theme's tokens, so the few stock
// controls (scroll bars, text fields, menus) match the painted ones.

#include <QPalette>

#include "KelvoMacApp/theme/theme_store.h"

namespace kelvo::app {

QPalette tokenPalette(const ThemeStore& store);

}  // namespace kelvo::app
