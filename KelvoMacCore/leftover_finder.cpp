/*
 * Builds candidate paths from an app's identifier, name and team, and keeps those that exist on
 * disk. The passes feed one shared Accepted in a fixed order: exact keys in three folders,
 * identifier paths, shared containers, then the XDG folders. The order matters, because a path
 * reached twice keeps the kind and owner of its first acceptance. Where a folder is checked
 * against the locked paths, that check comes before any look inside it.
 */
#include "KelvoMacCore/leftover_finder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "KelvoMacCore/bundle_identifier.h"
#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/library_layout.h"
#include "KelvoMacCore/locked_paths.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app_leftovers {

namespace {

using namespace maccore::library_layout;

// Shorter names match too much to search for.
constexpr std::size_t kShortestNameKey = 4;

// Collects candidates: the first acceptance of a path wins.
class Accepted {
public:
    void accept(std::string path, Leftover::Kind kind, const std::string& owner) {
        // Testing the set first spares a second disk lookup for a path already found.
        if (seen_.contains(path) || !maccore::somethingExists(path)) return;
        // The set takes its copy before the next line moves the path away; the two lines must keep
        // this order.
        seen_.insert(path);
        found_.push_back({std::move(path), kind, owner});
    }

    // Empties the list, so it is called once, after the last pass.
    std::vector<Leftover> take() { return std::move(found_); }

private:
    std::unordered_set<std::string> seen_;
    std::vector<Leftover> found_;
};

// The app's name as a search key, or none when it is too short or too common. A three-character
// name is refused for length, and "Notes" because its lower-cased form is in the word list. A name
// that passes keeps its own case, since it becomes part of a path.
std::optional<std::string> nameKey(const InstalledApp& app) {
    if (maccore::characterCount(app.name) < kShortestNameKey) return std::nullopt;
    if (genericNames().contains(maccore::lowercased(app.name))) return std::nullopt;
    return app.name;
}

// Entries of `folder` whose lower-cased name begins with the lower-cased
// identifier followed by ".".
void acceptDottedPrefix(const std::string& folder, const std::string& identifier, Leftover::Kind kind,
                        Accepted& accepted) {
    // The closing dot marks the end of the identifier: "org.example.app" matches
    // "org.example.app.helper.plist" but not "org.example.apple.plist". The accepted path keeps
    // the entry's spelling on disk.
    const std::string prefix = maccore::lowercased(identifier) + ".";
    for (const std::string& entry : maccore::listNames(folder)) {
        if (maccore::lowercased(entry).starts_with(prefix)) accepted.accept(folder + "/" + entry, kind, identifier);
    }
}

// Requires an `id` that is usable in paths, which the caller has checked, because it is joined
// onto folders as it stands. It also serves as the owner of whatever is found.
void acceptIdentifierPaths(const std::string& library, const std::string& id, const std::vector<std::string>& skip,
                           Accepted& accepted) {
    using Kind = Leftover::Kind;
    const std::string preferences = library + "/" + kPreferences;
    const std::string httpStorages = library + "/" + kHTTPStorages;
    accepted.accept(preferences + "/" + id + kPlistEnding, Kind::preferences, id);
    accepted.accept(library + "/" + kSavedApplicationState + "/" + id + kSavedStateEnding, Kind::savedState, id);
    accepted.accept(httpStorages + "/" + id, Kind::webData, id);
    accepted.accept(httpStorages + "/" + id + kCookiesEnding, Kind::webData, id);
    accepted.accept(library + "/" + kWebKit + "/" + id, Kind::webData, id);
    accepted.accept(library + "/" + kApplicationScripts + "/" + id, Kind::scripts, id);
    // Even testing whether an entry exists would look inside the folder, so the lock is checked
    // first.
    if (const std::string containers = library + "/" + kContainers; !maccore::isLocked(containers, skip)) {
        accepted.accept(containers + "/" + id, Kind::container, id);
    }
    if (const std::string cookies = library + "/" + kCookies; !maccore::isLocked(cookies, skip)) {
        accepted.accept(cookies + "/" + id + kCookiesEnding, Kind::webData, id);
    }

    const std::array<std::pair<std::string, Kind>, 5> prefixFolders = {{
        {library + "/" + kPreferencesByHost, Kind::preferences},
        {library + "/" + kCaches, Kind::caches},
        {library + "/" + kApplicationSupport, Kind::support},
        {library + "/" + kLaunchAgents, Kind::loginItem},
        {preferences, Kind::preferences},
    }};
    // The preferences folder is scanned although its exact file was tried above, to catch names
    // with further parts after the identifier. The exact file matches here again and is dropped as
    // already seen.
    for (const auto& [folder, kind] : prefixFolders) acceptDottedPrefix(folder, id, kind, accepted);
}

// The team is compared only with names from the listing and never joined into a path, so it needs
// no check for path use. The comparison is case-sensitive, unlike the one for identifiers.
void acceptGroupContainers(const std::string& library, const std::string& teamID, const std::string& owner,
                           const std::vector<std::string>& skip, Accepted& accepted) {
    // An empty team would match every entry that starts with ".".
    if (teamID.empty()) return;
    const std::string folder = library + "/" + kGroupContainers;
    if (maccore::isLocked(folder, skip)) return;
    const std::string prefix = teamID + ".";
    for (const std::string& entry : maccore::listNames(folder)) {
        if (entry.starts_with(prefix)) accepted.accept(folder + "/" + entry, Leftover::Kind::groupContainer, owner);
    }
}

}  // namespace

// Entries must be lower-case, because nameKey looks up the lower-cased name.
const std::unordered_set<std::string>& genericNames() {
    static const std::unordered_set<std::string> names = {
        "notes",    "mail",     "photos",    "music",    "code",   "files",     "editor", "preview",
        "settings", "terminal", "calendar",  "messages", "camera", "clock",     "maps",   "news",
        "books",    "safari",   "google",    "microsoft", "adobe", "apple",     "games",  "tools",
        "helper",   "update",   "updater",   "installer", "launcher", "data",   "cache",  "logs",
    };
    return names;
}

std::vector<Leftover> leftovers(const InstalledApp& app, std::string_view home, const std::vector<std::string>& skip) {
    return leftovers(app, home, skip, XdgPlaces::under(home));
}

std::vector<Leftover> leftovers(const InstalledApp& app, std::string_view home, const std::vector<std::string>& skip,
                                const XdgPlaces& places) {
    const std::string library = std::string(home) + "/" + kLibrary;
    Accepted accepted;

    // An identifier from the app's own files is only joined onto a folder when
    // it names a single entry in it.
    const bool identifierUsable = app.bundleID && maccore::isUsableInPaths(*app.bundleID);
    // An identifier that is unusable in paths still names the owner; the app's name stands in only
    // when there is no identifier.
    const std::string& owner = app.bundleID ? *app.bundleID : app.name;

    // Holds the identifier, the name, both or neither. With neither, both loops over the keys do
    // nothing.
    std::vector<std::string> keys;
    if (identifierUsable) keys.push_back(*app.bundleID);
    if (auto name = nameKey(app)) keys.push_back(std::move(*name));
    for (const std::string& key : keys) {
        accepted.accept(library + "/" + kApplicationSupport + "/" + key, Leftover::Kind::support, owner);
        accepted.accept(library + "/" + kCaches + "/" + key, Leftover::Kind::caches, owner);
        accepted.accept(library + "/" + kLogs + "/" + key, Leftover::Kind::logs, owner);
    }

    if (app.bundleID) {
        if (identifierUsable) acceptIdentifierPaths(library, *app.bundleID, skip, accepted);
        // Depends on an identifier being present, not on its being usable in paths.
        if (app.teamID) acceptGroupContainers(library, *app.teamID, owner, skip, accepted);
    }
    // The XDG places are supplied separately and may coincide with a folder searched above.
    // Running last leaves such a path with the kind it already has.
    for (const std::string& key : keys) {
        if (!maccore::isUsableInPaths(key)) continue;
        for (const auto& [folder, kind] : xdgFolders(places)) {
            if (!maccore::isLocked(folder, skip)) accepted.accept(folder + "/" + key, kind, owner);
        }
    }

    std::vector<Leftover> found = accepted.take();
    // Kinds are ordered by their text, not their declaration, so "caches" comes before "support".
    // Paths are unique by now, so no two entries tie and the order is fully determined.
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) {
        const std::string_view kindA = rawValue(a.kind);
        const std::string_view kindB = rawValue(b.kind);
        if (kindA != kindB) return kindA < kindB;
        return a.path < b.path;
    });
    return found;
}

}  // namespace kelvo::app_leftovers
