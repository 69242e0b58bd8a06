#pragma once
// Starting the app in the background when no live server is found.

#include <filesystem>
#include <optional>
#include <string_view>

namespace kelvo::bridge {

// The app's desktop entry id, for starting it when the bridge lies outside
// an app folder.
inline constexpr std::string_view kDesktopId = "app.kelvo.Kelvo";
// The argument that tells the app to start without a window in front.
inline constexpr std::string_view kBackgroundArgument = "--background";

// The ".app" folder that holds `executable` (.../X.app/Contents/MacOS/exe,
// symbolic links resolved), or nothing.
std::optional<std::filesystem::path> enclosingApp(const std::filesystem::path& executable);

// Starts Contents/MacOS/Kelvo of the enclosing app detached (its own
// session, standard streams on /dev/null, never the bridge's stdout), or,
// with no enclosing app, runs `gtk-launch` with the desktop id and waits for
// it. Failures are ignored: the caller polls for the server.
void launchApp();

}  // namespace kelvo::bridge
