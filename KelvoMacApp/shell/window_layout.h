#pragma once
// Which pieces the main window shows, from the model and the window's width
// at each refresh.

#include "KelvoMacApp/model/app_model.h"

namespace kelvo::app {

// The inspector column with its hairline; it never gives way to the assistant.
inline constexpr int kInspectorColumnWidth = 281;
// What the page keeps beside a docked assistant; the narrowest the rows are drawn at.
inline constexpr int kPageMinimumWidth = 400;
// Narrower than this the docked chat is no use, and the card in the corner stands in.
inline constexpr int kDockedMinimumWidth = 300;
// The docked panel's divider, left of it.
inline constexpr int kDockedDividerWidth = 8;

struct WindowLayout {
    bool sidekickCorner;  // not on the assistant page: closed, floating, or docked without room for the panel
    bool sidekickDocked;  // docked, not on the assistant page, with room for the panel beside the page
    int dockedWidth;      // the panel's width while docked: its own, less when the page needs the room
    bool cornerStrip;     // the pill shows: the page ends above it, so it covers nothing
    bool planBar;         // not on Photos, and a selection or a last report
    bool inspector;       // wanted (a docked assistant never takes its place)
};

// `besideSidebar`: the window's width right of the sidebar and its hairline.
WindowLayout windowLayout(AppModel& model, int besideSidebar);

}  // namespace kelvo::app
