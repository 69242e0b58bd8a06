#pragma once
// Which sandboxed apps the desktop portal's permission store lets use the
// camera, the microphone, the location, the screen or the background, as
// `flatpak permissions` lists the store. Apps outside a sandbox ask nobody,
// so only sandboxed apps appear here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/security/tool_answer.h"

namespace kelvo::platform {

enum class PortalPermission { camera, microphone, location, screenshot, screenCast, remoteDesktop, background };

// One app allowed one permission.
struct PortalGrant {
    std::string app;  // the sandboxed app's id, e.g. "org.mozilla.firefox"
    PortalPermission permission;

    bool operator==(const PortalGrant&) const = default;
};

// The grants in a listing of the store (no title line when not printed to a
// terminal; Table, Object, App, Permissions and Data separated by tabs, the
// permissions joined by commas), in listing order. Rows of other tables,
// refusals ("no", "ask", location "NONE"), rows naming no app and lines that
// are not rows (warnings on standard error) give nothing.
std::vector<PortalGrant> parse_permission_listing(std::string_view listing);

// The store's grants; none when flatpak is not installed or cannot read the
// store (no session bus, no store service, out of time).
std::optional<std::vector<PortalGrant>> portal_grants(const ProgramRunner& run, double timeout);

// The folder of an installed sandboxed app: the person's installation
// (`data_home`/flatpak/app/ID) first, then the system's under `root`; none
// when neither holds it or the id could climb out of the folder.
std::optional<std::string> sandboxed_app_folder(const std::string& app, const std::string& data_home,
                                                const std::string& root);

}  // namespace kelvo::platform
