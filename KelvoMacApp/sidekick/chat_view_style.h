#pragma once
// The three looks of the chat view and what differs between them, and the
// mode steps its buttons and Escape take. Pure values, no widgets.

#include <optional>

#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/theme/theme_font.h"
#include "KelvoMacApp/theme/theme_token.h"

namespace kelvo::app {

enum class ChatStyle { floating, panel, page };

struct ChatStyleLook {
    Token background;
    bool threadList;        // the chat list column at the left
    bool titleHeader;       // title and privacy line instead of sparkles and chat menu
    bool compactProvider;
    int headerLeading;
    int headerTrailing;
    int headerMinHeight;
    int composerInset;
    int composerMaxWidth;   // 0: the view's width
    // The transcript's part.
    int contentInset;
    int contentMaxWidth;    // 0: the view's width
    int suggestions;
    FontRole introFont;
    int userBubbleGap;      // least free space left of a message of the person
    bool compactCards;
};

ChatStyleLook chatStyleLook(ChatStyle style);

// One size up, one size down: none where the mode is not to be written.
std::optional<Sidekick::Mode> sizeUp(Sidekick::Mode mode);
std::optional<Sidekick::Mode> sizeDown(Sidekick::Mode mode);
// Escape docks the full page and closes the panel and the card.
Sidekick::Mode escapeMode(Sidekick::Mode mode);

}  // namespace kelvo::app
