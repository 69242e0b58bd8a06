/*
 * Turns a chat style into its set of measures and colours, and a mode into the mode that a button
 * or Escape leads to. The functions look up fixed answers and hold no state; writing the new mode
 * is left to the caller.
 */
#include "KelvoMacApp/sidekick/chat_view_style.h"

namespace kelvo::app {

ChatStyleLook chatStyleLook(ChatStyle style) {
    switch (style) {
        case ChatStyle::floating:
        case ChatStyle::panel: {
            // The two share every value but background, suggestions and compactCards, so a change
            // to another line here alters both.
            bool floating = style == ChatStyle::floating;
            return {.background = floating ? Token::overlay : Token::canvas,
                    .threadList = false,
                    .titleHeader = false,
                    .compactProvider = true,
                    .headerLeading = 12,
                    .headerTrailing = 6,
                    .headerMinHeight = 44,
                    .composerInset = 12,
                    .composerMaxWidth = 0,
                    .contentInset = 12,
                    .contentMaxWidth = 0,
                    .suggestions = floating ? 3 : 5,
                    .introFont = FontRole::callout,
                    .userBubbleGap = 30,
                    .compactCards = floating};
        }
        case ChatStyle::page:
            // The page look stands after the switch, where it also covers a value outside the
            // enumerators.
            break;
    }
    return {.background = Token::canvas,
            .threadList = true,
            .titleHeader = true,
            .compactProvider = false,
            .headerLeading = 24,
            .headerTrailing = 16,
            .headerMinHeight = 64,
            .composerInset = 24,
            .composerMaxWidth = 868,
            .contentInset = 24,
            .contentMaxWidth = 820,
            .suggestions = 5,
            .introFont = FontRole::body,
            .userBubbleGap = 80,
            .compactCards = false};
}

std::optional<Sidekick::Mode> sizeUp(Sidekick::Mode mode) {
    using Mode = Sidekick::Mode;
    switch (mode) {
        case Mode::closed: return Mode::floating;
        case Mode::floating: return Mode::docked;
        case Mode::docked: return Mode::full;
        case Mode::full: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Sidekick::Mode> sizeDown(Sidekick::Mode mode) {
    using Mode = Sidekick::Mode;
    switch (mode) {
        case Mode::docked: return Mode::floating;
        case Mode::full: return Mode::docked;
        case Mode::closed:
        // Closing is no size step, so floating gives none although sizeUp() leads from closed to
        // floating.
        case Mode::floating: return std::nullopt;
    }
    return std::nullopt;
}

Sidekick::Mode escapeMode(Sidekick::Mode mode) {
    // Full steps back to docked, and from there a second Escape closes. Closed stays closed.
    return mode == Sidekick::Mode::full ? Sidekick::Mode::docked : Sidekick::Mode::closed;
}

}  // namespace kelvo::app
