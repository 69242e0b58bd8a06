#pragma once
// What the theme settings need of the windows, without knowing widgets:
// paint every app window's background for the current theme, and keep
// painting each window that becomes active later.

namespace kelvo::app {

// The window property that marks a window as the app's own (its content is
// drawn by the app's views): only such windows are painted.
inline constexpr const char* kThemedWindowProperty = "kelvoThemedWindow";

class WindowStyling {
public:
    virtual ~WindowStyling() = default;
    // Paints the background of every open window of the app.
    virtual void styleAll() = 0;
    // Starts painting each app window as it becomes active; called once per
    // process.
    virtual void watch() = 0;
};

}  // namespace kelvo::app
