/*
 * Maps a safety level to fixed wording through a single switch. Both fields point at string
 * literals, so nobody frees them.
 */
#include "KelvoMacApp/model/safety_text.h"

namespace kelvo::app {

SafetyText safetyText(client::Safety safety) {
    switch (safety) {
        case client::Safety::regenerates:
            return {.label = "Rebuilds itself",
                    .help = "The app that made it rebuilds it automatically. It may be slower the first time."};
        case client::Safety::redownloads:
            return {.label = "Downloads again", .help = "Downloaded again when needed, which takes time and bandwidth."};
        case client::Safety::costlyToRebuild:
            return {.label = "Takes work to rebuild", .help = "Takes real work to rebuild, like reinstalling dependencies."};
        // Leaves the switch for the final return, which also catches a value outside the listed
        // cases, so an unknown level gets the sternest wording.
        case client::Safety::personal:
            break;
    }
    return {.label = "Personal", .help = "Can't be rebuilt. Only remove it if you're sure you don't need it."};
}

}  // namespace kelvo::app
