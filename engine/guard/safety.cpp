#include "engine/guard/safety.h"

#include "engine/base/name_extension.h"
#include "engine/base/path_components.h"
#include "engine/fs/resolved_path.h"

namespace kelvo::safety {

namespace {

constexpr std::string_view kSystemPrefixes[] = {
    "/System", "/bin", "/sbin", "/usr/bin", "/usr/lib", "/usr/libexec", "/usr/sbin", "/usr/share",
    "/private/var/db", "/private/var/vm", "/Library/Apple", "/dev", "/Volumes",
};

constexpr std::string_view kHomePrefixes[] = {
    "Library/Keychains",
    "Library/Mail",
    "Library/Messages",
    "Library/Mobile Documents",
    "Library/CloudStorage",
    "Library/Application Support/com.apple.TCC",
    "Library/Application Support/AddressBook",
    "Library/Application Support/CallHistoryDB",
    "Library/Calendars",
    "Library/Safari",
    "Library/Group Containers/group.com.apple.notes",
    "Library/Containers/com.apple.Notes",
    ".ssh",
    ".gnupg",
};

// The system locations of this platform, kept after the fixed list above.
// Programs installed by hand live in /usr/local as packaged ones do in /usr.
constexpr std::string_view kLinuxPrefixes[] = {
    "/etc", "/boot", "/lib", "/lib32", "/lib64", "/var/lib", "/proc", "/sys", "/run", "/snap", "/srv", "/usr/local",
};

// Add-on software lives in /opt. Only what the uninstaller lists there as an
// app may go, and only whole: an app folder or an AppImage directly inside.
constexpr std::string_view kAddOnRoot = "/opt";
constexpr std::string_view kAppEndings[] = {"app", "appimage"};

constexpr std::string_view kSystemExact[] = {
    "/", "/Applications", "/Library", "/Users", "/private", "/private/var", "/private/tmp",
    "/usr", "/usr/local", "/opt", "/opt/homebrew",
};

constexpr std::string_view kHomeExact[] = {
    "Library",
    "Library/Caches",
    "Library/Logs",
    "Library/Application Support",
    "Library/Containers",
    "Library/Group Containers",
    "Library/Preferences",
    "Library/Developer",
    "Library/Developer/Xcode",
    "Library/Developer/Xcode/DerivedData",
    "Library/Developer/Xcode/Archives",
    "Library/Developer/CoreSimulator",
    "Desktop",
    "Documents",
    "Downloads",
    "Movies",
    "Music",
    "Pictures",
    "Public",
    "Applications",
    "Developer",
    ".Trash",
    ".cache",
    ".config",
    ".local",
    ".npm",
    ".cargo",
    ".gradle",
    ".ollama",
};

constexpr std::string_view kPhotosLibrary[] = {"photoslibrary"};

// Folders that hold one folder per person; another person's is never touched.
constexpr std::string_view kUserRoots[] = {"/Users", "/home"};

// For normalised absolute paths: `p` is `prefix` or lies inside it.
bool lies_at_or_under(std::string_view p, std::string_view prefix) {
    if (!p.starts_with(prefix)) return false;
    return p.size() == prefix.size() || prefix.back() == '/' || p[prefix.size()] == '/';
}

// The first component below `root`, when `p` lies strictly under it.
std::optional<std::string_view> first_below(const std::vector<path::Component>& p, const std::vector<path::Component>& root) {
    if (p.size() <= root.size()) return std::nullopt;
    for (std::size_t i = 0; i < root.size(); ++i) {
        if (!(p[i] == root[i])) return std::nullopt;
    }
    return p[root.size()].name;
}

// An app directly in the add-on root, named as the uninstaller names one.
bool is_add_on_app(std::string_view normal) {
    const auto parent = path::parent(normal);
    const auto name = path::file_name(normal);
    if (!parent || !name || !path::equal(*parent, kAddOnRoot)) return false;
    const auto extension = name_extension(*name);
    return extension && extension_in(*extension, kAppEndings, LetterCase::AsciiCapitalsSmall);
}

}  // namespace

bool Safety::lies_below_add_on_root_outside_home(std::string_view normal) const {
    // A home folder kept inside /opt stays the person's own.
    const bool in_home = !home_normal_.empty() && lies_at_or_under(normal, home_normal_);
    return normal.size() > kAddOnRoot.size() && lies_at_or_under(normal, kAddOnRoot) && !in_home;
}

Safety::Safety(std::string home) : home_(std::move(home)) {
    for (auto p : kSystemPrefixes) protected_prefixes_.emplace_back(p);
    for (auto p : kHomePrefixes) protected_prefixes_.push_back(path::join(home_, p));
    for (auto p : kLinuxPrefixes) protected_prefixes_.emplace_back(p);
    for (auto p : kSystemExact) exact_protected_.emplace_back(p);
    exact_protected_.push_back(home_);
    for (auto p : kHomeExact) exact_protected_.push_back(path::join(home_, p));
    exact_protected_.emplace_back("/home");
    home_normal_ = path::normalise(home_);
    // Kept normalised, so each check compares text instead of splitting every
    // entry into components again.
    for (auto& entry : protected_prefixes_) entry = path::normalise(entry);
    for (auto& entry : exact_protected_) entry = path::normalise(entry);
}

std::optional<Refusal> Safety::check_path(std::string_view p) const {
    if (p.empty() || p.front() != '/') return Refusal::NotAbsolute;
    if (path::has_parent_dir(p)) return Refusal::DotDot;
    const std::string normal = path::normalise(p);
    for (const auto& exact : exact_protected_) {
        if (normal == exact) return Refusal::Protected;
    }
    for (const auto& prefix : protected_prefixes_) {
        if (lies_at_or_under(normal, prefix)) return Refusal::Protected;
    }
    if (lies_below_add_on_root_outside_home(normal) && !is_add_on_app(normal)) return Refusal::Protected;
    // The path or an ancestor is a Photos library when any of its components
    // has that extension.
    const auto parts = path::components(normal);
    for (const auto& part : parts) {
        if (part.kind != path::Component::Kind::Normal) continue;
        const auto extension = name_extension(part.name);
        if (extension && extension_in(*extension, kPhotosLibrary, LetterCase::AsciiCapitalsSmall)) return Refusal::PhotosLibrary;
    }
    const auto home_parts = path::components(home_);
    for (std::string_view user_root : kUserRoots) {
        const auto root_parts = path::components(user_root);
        const auto person = first_below(parts, root_parts);
        if (!person) continue;
        const auto own = first_below(home_parts, root_parts);
        if ((!own || *own != *person) && *person != "Shared") return Refusal::Protected;
    }
    return std::nullopt;
}

std::optional<Refusal> Safety::check_resolved(std::string_view p) const {
    if (auto refusal = check_path(p)) return refusal;
    const auto resolved = with_resolved_parent(p);
    if (!resolved) return std::nullopt;
    const auto resolved_home = real_path(home_);
    if (path::equal(*resolved, p) && (!resolved_home || *resolved_home == home_)) return std::nullopt;
    return Safety(resolved_home.value_or(home_)).check_path(*resolved);
}

}  // namespace kelvo::safety
