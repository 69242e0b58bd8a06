#pragma once
// Registers the command palette as the window's palette overlay.

#include "KelvoMacApp/pages/palette/command_palette.h"

namespace kelvo::app {

class Registry;

void registerPaletteViews(Registry& registry, PaletteMotion motion = PaletteMotion::fades);

}  // namespace kelvo::app
