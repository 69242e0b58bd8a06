/*
 * Lists the entries of certain Library and XDG folders and keeps those whose names pass a chain of
 * rejections, each looking for a sign that the name is malformed or still tied to something in
 * use. orphans() first derives vendors and related words from the installed identifiers and app
 * names, then cuts each entry name down to an identifier and puts it to isOrphan. Matches gather
 * in folder order and are sorted once at the end. The tables and lengths at the top decide how
 * cautious the test is.
 */
#include "KelvoMacCore/orphan_finder.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/library_layout.h"
#include "KelvoMacCore/localized_order.h"
#include "KelvoMacCore/locked_paths.h"
#include "KelvoMacCore/same_or_below.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::app_leftovers {

namespace {

namespace library_layout = maccore::library_layout;

// Compared with the first piece after lowercasing, so an entry with a capital would match nothing.
constexpr std::array<std::string_view, 15> kAllowedFirstParts = {
    "com", "org", "net", "io", "de", "eu", "se", "co", "app", "me", "dev", "ch", "uk", "fr", "jp",
};

// Tool ecosystems whose files are never an app's leftovers.
constexpr std::array<std::string_view, 8> kEcosystemPrefixes = {
    "org.swift.",  "com.breakpad.", "org.cups.",   "org.webkit.",
    "com.github.", "org.python.",   "org.nodejs.", "com.oracle.java",
};

constexpr std::string_view kApplePrefix = "com.apple.";
// Pieces are counted after empty ones are dropped: com.example.tool has three and goes on,
// com..example has two and is rejected.
constexpr std::size_t kMinimumParts = 3;
constexpr std::size_t kShortestIdentifierWord = 5;
constexpr std::size_t kShortestAppNameWord = 5;
// Related words this long also count when they appear inside other words.
constexpr std::size_t kShortestEmbeddedWord = 6;
// A part ending in "cli" below this length names a command-line tool.
constexpr std::size_t kShortestNonToolPart = 7;

struct Location {
    std::string_view folder;  // below the Library folder
    Leftover::Kind kind;
    // An empty ending matches every name and removes nothing, which is how the folders without a
    // fixed ending take part.
    std::string_view requiredEnding;  // removed from the name to give the identifier
};

constexpr std::array<Location, 4> kLocations = {{
    {library_layout::kPreferences, Leftover::Kind::preferences, library_layout::kPlistEnding},
    {library_layout::kSavedApplicationState, Leftover::Kind::savedState, library_layout::kSavedStateEnding},
    {library_layout::kApplicationSupport, Leftover::Kind::support, ""},
    {library_layout::kWebKit, Leftover::Kind::webData, ""},
}};

// `text` split at ".", empty pieces dropped.
std::vector<std::string> splitAtDots(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The step past each dot ends the loop: in "a..b" the pieces start at 0, 2 and 3, the one at 2
    // is empty and dropped, and after "b" the start is 5, beyond the size of 4.
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        if (dot > start) parts.emplace_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    return parts;
}

// The length limit separates short tool names from longer words that happen to end the same way:
// "mycli" has 5 characters and counts as a tool, a 7-character part such as "prezcli" does not,
// while "prez-cli" does at any length.
bool namesCommandLineTool(std::string_view part) {
    if (part == "cli" || part.ends_with("-cli")) return true;
    return part.ends_with("cli") && maccore::characterCount(part) < kShortestNonToolPart;
}

// Whether `lid` is an installed identifier, lies below one, or has one below
// it, with "." between the pieces. Looked up, not searched: `lid` is at or
// below an installed identifier when one of its "." prefixes is installed,
// and the installed identifiers below `lid` sort together, from the first
// that is not less than `lid` + ".".
bool tiedToInstalled(const std::string& lid, const std::set<std::string>& installed) {
    if (installed.contains(lid)) return true;
    for (std::size_t dot = lid.find('.'); dot != std::string::npos; dot = lid.find('.', dot + 1)) {
        if (installed.contains(lid.substr(0, dot))) return true;
    }
    // The added dot matters because "-" sorts before ".": for com.example, a search from the bare
    // identifier could stop at com.example-x and miss com.example.tool behind it. Only the first
    // hit needs checking, since anything below the identifier starts with the searched text.
    const auto firstBelow = installed.lower_bound(lid + ".");
    return firstBelow != installed.end() && maccore::isSameOrBelow(*firstBelow, lid, '.');
}

// Related words long enough to count inside other words too.
std::vector<std::string> embeddableWords(const std::set<std::string>& related) {
    std::vector<std::string> words;
    std::copy_if(related.begin(), related.end(), std::back_inserter(words),
                 [](const std::string& word) { return maccore::characterCount(word) >= kShortestEmbeddedWord; });
    return words;
}

// isOrphan with the embeddable related words given, so that a listing counts
// the characters of each related word once rather than once per entry.
bool isOrphan(std::string_view identifier, const std::set<std::string>& installed,
              const std::set<std::string>& vendors, const std::set<std::string>& related,
              const std::vector<std::string>& embeddable) {
    // The comparisons below are exact, so they rely on this lowercasing and on the installed
    // identifiers, vendors and related words being lower case too.
    const std::string lid = maccore::lowercased(identifier);
    const std::vector<std::string> parts = splitAtDots(lid);

    // Must come before the vendor test, which reads the second piece without checking that it
    // exists.
    if (parts.size() < kMinimumParts) return false;
    for (const std::string& part : parts) {
        if (!maccore::allLettersOrNumbers(part, "-_")) return false;
    }
    if (std::find(kAllowedFirstParts.begin(), kAllowedFirstParts.end(), parts[0]) == kAllowedFirstParts.end()) {
        return false;
    }
    if (lid.starts_with(kApplePrefix)) return false;
    if (tiedToInstalled(lid, installed)) return false;
    if (vendors.contains(parts[0] + "." + parts[1])) return false;
    for (std::string_view prefix : kEcosystemPrefixes) {
        if (lid.starts_with(prefix)) return false;
    }

    // The pieces after the first are run together without dots, so a related word is found even
    // when a dot splits it: com.acme.note.book gives "acmenotebook", which contains "notebook".
    std::string joined;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (namesCommandLineTool(parts[i])) return false;
        joined += parts[i];
    }
    // Whole pieces are matched against all related words, including those of 5 characters that are
    // too short for the embedded search below.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (related.contains(parts[i])) return false;
    }
    return std::none_of(embeddable.begin(), embeddable.end(),
                        [&](const std::string& word) { return joined.find(word) != std::string::npos; });
}

}  // namespace

// Has to form its result just as isOrphan forms its lookup key, from the first two non-empty
// pieces in lower case; otherwise the vendor test would miss.
std::optional<std::string> vendor(std::string_view identifier) {
    const std::vector<std::string> parts = splitAtDots(maccore::lowercased(identifier));
    if (parts.size() < 2) return std::nullopt;
    return parts[0] + "." + parts[1];
}

std::set<std::string> relatedWords(const std::set<std::string>& installed, const std::vector<std::string>& appNames) {
    std::set<std::string> words;
    for (const std::string& identifier : installed) {
        const std::vector<std::string> parts = splitAtDots(maccore::lowercased(identifier));
        // The first piece is left out because something like "com" ties nothing together. With
        // com.example.tool installed, "example" becomes a related word and "tool", at 4
        // characters, does not.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (maccore::characterCount(parts[i]) >= kShortestIdentifierWord) words.insert(parts[i]);
        }
    }
    for (const std::string& name : appNames) {
        // An app name becomes one word whatever its spacing: "Note Book" gives "notebook", so
        // files named com.acme.notebook are held to belong to it.
        std::string word = maccore::lettersAndNumbers(maccore::lowercased(name));
        if (maccore::characterCount(word) >= kShortestAppNameWord) words.insert(std::move(word));
    }
    return words;
}

// Works out the embeddable words anew on each call, which suits a single question; orphans()
// prepares them once and uses the longer overload.
bool isOrphan(std::string_view identifier, const std::set<std::string>& installed,
              const std::set<std::string>& vendors, const std::set<std::string>& related) {
    return isOrphan(identifier, installed, vendors, related, embeddableWords(related));
}

std::vector<Leftover> orphans(const std::set<std::string>& installed, const std::vector<std::string>& appNames,
                              std::string_view home, const std::vector<std::string>& skip) {
    return orphans(installed, appNames, home, skip, XdgPlaces::under(home));
}

std::vector<Leftover> orphans(const std::set<std::string>& installed, const std::vector<std::string>& appNames,
                              std::string_view home, const std::vector<std::string>& skip, const XdgPlaces& places) {
    std::set<std::string> vendors;
    for (const std::string& identifier : installed) {
        // Several apps of one vendor leave a single entry in the set, and an identifier of fewer
        // than two pieces adds none.
        if (auto v = vendor(identifier)) vendors.insert(std::move(*v));
    }
    const std::set<std::string> related = relatedWords(installed, appNames);
    const std::vector<std::string> embeddable = embeddableWords(related);

    const std::string library = std::string(home) + "/" + library_layout::kLibrary;
    const std::string_view cookiesEnding = library_layout::kCookiesEnding;
    std::vector<Leftover> found;
    for (const Location& location : kLocations) {
        const std::string folder = library + "/" + std::string(location.folder);
        // Tested before the listing, because listing is what opens the folder.
        if (maccore::isLocked(folder, skip)) continue;
        for (const std::string& entry : maccore::listNames(folder)) {
            if (!entry.ends_with(location.requiredEnding)) continue;
            std::string identifier = entry.substr(0, entry.size() - location.requiredEnding.size());
            // Runs after the location's own ending is gone, so that an entry carrying this further
            // ending is judged, and reported, under the plain identifier.
            if (identifier.ends_with(cookiesEnding)) identifier.resize(identifier.size() - cookiesEnding.size());
            if (isOrphan(identifier, installed, vendors, related, embeddable)) {
                // The path keeps the full entry name, since it has to lead to the item on disk;
                // only the owner is the shortened identifier.
                found.push_back({folder + "/" + entry, location.kind, std::move(identifier)});
            }
        }
    }
    // No ending is removed here: the entry name as a whole has to be the identifier, and it also
    // serves as the owner.
    for (const auto& [folder, kind] : xdgFolders(places)) {
        if (maccore::isLocked(folder, skip)) continue;
        for (const std::string& entry : maccore::listNames(folder)) {
            if (isOrphan(entry, installed, vendors, related, embeddable)) found.push_back({folder + "/" + entry, kind, entry});
        }
    }

    // Made anew for each call, so calls on different threads do not share a collator.
    const maccore::LocalizedCaseInsensitiveOrder order;
    std::stable_sort(found.begin(), found.end(),
                     [&](const Leftover& a, const Leftover& b) { return order(a.owner, b.owner); });
    return found;
}

}  // namespace kelvo::app_leftovers
