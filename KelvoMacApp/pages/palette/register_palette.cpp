/*
 * Gives the registry a factory for the palette; the motion is captured by value because the
 * factory outlives this call.
 */
#include "KelvoMacApp/pages/palette/register_palette.h"

#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {

void registerPaletteViews(Registry& registry, PaletteMotion motion) {
    registry.setPaletteOverlay(
        [motion](AppContext& context, QWidget* parent) { return new CommandPalette(context, motion, parent); });
}

}  // namespace kelvo::app
