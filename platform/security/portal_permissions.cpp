#include "platform/security/portal_permissions.h"

#include <sys/stat.h>

#include <array>

namespace kelvo::platform {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// Where each permission lives in the store: its table and object ("" for a
// table whose objects are the screen-sharing restore tokens, where any row
// naming an app lets it share again without asking).
struct StoreEntry {
    std::string_view table;
    std::string_view object;
    PortalPermission permission;
};
constexpr std::array kEntries{
    StoreEntry{"devices", "camera", PortalPermission::camera},
    StoreEntry{"devices", "microphone", PortalPermission::microphone},
    StoreEntry{"location", "location", PortalPermission::location},
    StoreEntry{"screenshot", "screenshot", PortalPermission::screenshot},
    StoreEntry{"screencast", "", PortalPermission::screenCast},
    StoreEntry{"remote-desktop", "", PortalPermission::remoteDesktop},
    StoreEntry{"background", "background", PortalPermission::background},
};

const StoreEntry* entry_for(std::string_view table, std::string_view object) {
    for (const StoreEntry& entry : kEntries)
        if (entry.table == table && (entry.object.empty() || entry.object == object)) return &entry;
    return nullptr;
}

// Devices, screenshots and the background say "yes"; the location portal
// stores the accuracy first ("NONE" refuses); a restore token is a grant
// by being there.
bool grants(PortalPermission permission, std::string_view permissions) {
    std::string_view first = permissions.substr(0, permissions.find(','));
    switch (permission) {
    case PortalPermission::location: return !first.empty() && first != "NONE";
    case PortalPermission::screenCast:
    case PortalPermission::remoteDesktop: return true;
    default: return first == "yes";
    }
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::vector<PortalGrant> parse_permission_listing(std::string_view listing) {
    std::vector<PortalGrant> found;
    for (std::string_view line : split(listing, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The printer trims trailing blanks, so a row without data has four fields.
        std::vector<std::string_view> fields = split(line, '\t');
        if (fields.size() < 4) continue;
        const StoreEntry* entry = entry_for(fields[0], fields[1]);
        if (!entry || fields[2].empty() || !grants(entry->permission, fields[3])) continue;
        found.push_back({std::string(fields[2]), entry->permission});
    }
    return found;
}

std::optional<std::vector<PortalGrant>> portal_grants(const ProgramRunner& run, double timeout) {
    auto listed = run_first(run, {"/usr/bin/flatpak", "/usr/local/bin/flatpak"}, {"permissions"}, timeout);
    if (!listed || listed->status != 0) return std::nullopt;
    return parse_permission_listing(listed->output);
}

std::optional<std::string> sandboxed_app_folder(const std::string& app, const std::string& data_home,
                                                const std::string& root) {
    if (app.empty() || app.find('/') != std::string::npos || app == "." || app == "..") return std::nullopt;
    for (const std::string& installation : {data_home + "/flatpak", root + "/var/lib/flatpak"})
        if (std::string folder = installation + "/app/" + app; is_folder(folder)) return folder;
    return std::nullopt;
}

}  // namespace kelvo::platform
