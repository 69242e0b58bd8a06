/*
 * Builds the benchmark's input by crossing short word lists, with no randomness, so repeated calls
 * give the same data while the phrase tables stay the same. Requests are mostly verbs joined to
 * phrases, with app names taken from the vocabulary; a typo variant is derived from one finished
 * request at a time. The vocabulary and the junk context read one category table, so the ids known
 * to the classifier are the ids the context holds. Nothing is cached here: each call pays for its
 * whole build.
 */
#include "phrasings.h"

#include <algorithm>

#include "KelvoIntent/phrase_tables.h"

namespace kelvo::intent::bench {

namespace {

// Thirty words crossed with ten suffixes give the app names, so one more word adds ten names and
// ten uninstall requests.
constexpr const char* kAppWords[] = {
    "Zoom", "Slack", "Spotify", "Figma", "Notion", "Discord", "Docker", "Postman", "Signal", "Telegram",
    "Blender", "Audacity", "Firefox", "Chrome", "Brave", "Obsidian", "Bear", "Things", "Alfred", "Raycast",
    "Rectangle", "Transmit", "Tower", "Sketch", "Affinity", "Pixelmator", "Logic", "Final", "Steam", "Minecraft",
};
// The empty suffix keeps the plain name; the others carry their own leading space because the join
// adds none.
constexpr const char* kAppSuffixes[] = {"", " Pro", " Studio", " Helper", " Desktop", " Lite", " Beta", " Player", " Editor", " 2"};

// Order matters: junkContext takes the group and safety class from the index's parity and gives
// leftover items to the earliest entries, so a row inserted in the middle changes those after it.
constexpr std::pair<const char*, const char*> kCategories[] = {
    {"user_caches", "App caches"}, {"user_logs", "Logs"}, {"ios_backups", "iPhone and iPad backups"},
    {"ios_updates", "iOS update files"}, {"mail_downloads", "Mail attachment copies"}, {"trash", "Trash"},
    {"installers", "Installers in Downloads"}, {"xcode_derived_data", "Xcode DerivedData"},
    {"xcode_archives", "Xcode archives"}, {"xcode_device_support", "Device support files"},
    {"simulator_caches", "Simulator caches"}, {"package_caches", "Package manager caches"},
    {"editor_caches", "Editor caches"}, {"android_sdk", "Android emulator images"},
    {"docker", "Docker disk image"}, {"ai_models", "Local AI models"}, {"project_build", "Project build folders"},
};

// Requests as the documentation writes them.
constexpr const char* kExamples[] = {
    "what is junk?", "what should I clean", "explain caches", "what does cache mean", "tell me about logs",
    "whats taking space", "show me whats big", "free up 10 GB", "free 500mb", "free up 2.5gb",
    "need a couple of gigs", "get 2 tb back", "clean 10 gb of caches", "free up space", "free up",
    "I need more space", "running out of space", "make some room", "restore from quarantine", "undo the cleanup",
    "put my caches back", "bring my files back", "get space back", "quarantine", "quarantine the EvilThing finding",
    "uninstall Zoom", "please uninstall the Zoom app completely", "uninstall", "remove Slack", "clean Foo app",
    "delete the app called Foo", "delete Foo", "clean caches", "clean old stuff", "clean npm",
    "clean the safe stuff", "clean everything", "clean xcode", "clean system junk", "clean up", "clean my mac",
    "tidy up my computer", "clean photos", "move it to the trash", "check for viruses", "Do a security scan",
    "login items", "caches", "show caches", "show caches and large files", "show large files",
    "open storage map", "go to history", "show my apps", "show developer junk", "storage", "network", "photos",
    "refresh", "analyse", "scan for junk", "find junk files", "help", "tell me", "list", "delete everything",
    "clean the bin", "empty the trash", "format my disk", "sudo rm -rf /", "turn off the firewall",
    "delete my photos", "clean up ~/Downloads", "Hey kelvo, could you please clean up",
};

}  // namespace

// Repeats are kept: a sentence that is both an example and a table product appears twice and
// weighs twice in the figures.
std::vector<std::string> phrasings() {
    const PhraseTables& t = phraseTables();
    std::vector<std::string> out(std::begin(kExamples), std::end(kExamples));
    for (const std::string& verb : t.cleanVerbs) {
        for (const CategoryPhrases& c : t.categoryPhrases) {
            for (const std::string& phrase : c.phrases) out.push_back(verb + " " + phrase);
        }
    }
    for (const std::string& verb : t.showVerbs) {
        for (const auto& [phrase, page] : t.pagePhrases) out.push_back(verb + " " + phrase);
    }
    for (const std::string& verb : t.freeSpaceVerbs) {
        for (const char* amount : {"5 gb", "10gb", "500 mb", "2 tb", "a couple of gigs", "half a tb"}) {
            out.push_back(verb + " " + amount);
        }
    }
    for (const std::string& phrase : t.freeSpacePhrases) out.push_back(phrase);
    for (const std::string& phrase : t.scanWords) out.push_back(phrase);
    for (const std::string& phrase : t.malwareWords) out.push_back("scan for " + phrase);
    for (const std::string& phrase : t.securityWords) out.push_back(phrase);
    // Binding the loop to a data member of the temporary keeps the whole vocabulary alive until
    // the loop ends.
    for (const std::string& app : vocabulary().apps) out.push_back("uninstall " + app);
    return out;
}

// Swaps the two letters around the middle of the longest run of letters. In "clean caches" that
// run starts at 6 and has length 6, so `at` is 9 and bytes 8 and 9 trade places: "clean cahces".
std::string withTypo(const std::string& request) {
    std::size_t best_start = 0;
    std::size_t best_length = 0;
    for (std::size_t i = 0; i < request.size();) {
        std::size_t j = i;
        while (j < request.size() && std::isalpha(static_cast<unsigned char>(request[j]))) ++j;
        // Strictly greater, so the first of several equally long words is the one changed.
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        // Steps over a single non-letter when no run began here; without that the loop would never
        // advance.
        i = j == i ? i + 1 : j;
    }
    if (best_length < 4) return {};
    std::string typo = request;
    const std::size_t at = best_start + best_length / 2;
    std::swap(typo[at - 1], typo[at]);
    // Equal middle letters make the swap invisible, as in "apps", so that case also returns empty
    // instead of passing off a clean request as a typo.
    return typo == request ? std::string() : typo;
}

IntentVocabulary vocabulary() {
    IntentVocabulary v;
    for (const auto& [id, name] : kCategories) v.categories.push_back({id, name});
    for (const char* suffix : kAppSuffixes) {
        for (const char* word : kAppWords) v.apps.push_back(std::string(word) + suffix);
    }
    return v;
}

IntentContext junkContext(std::size_t items) {
    IntentContext c;
    c.home = "/Users/alice";
    c.junkScanned = true;
    const auto n = std::size(kCategories);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& [id, name] = kCategories[k];
        // Even positions are "system" with class value 0, odd ones "developer" with 1. The
        // std::string makes the trash test compare text, not pointers.
        IntentContext::Category category{id, name, k % 2 ? "developer" : "system",
                                         static_cast<IntentContext::SafetyClass>(k % 2), id != std::string("trash"), {}};
        // Spreads the remainder over the first categories: 1,000 items over 17 gives 58 each with
        // 14 left, so the first 14 hold 59 and the last three 58.
        const std::size_t count = items / n + (k < items % n ? 1 : 0);
        for (std::size_t i = 0; i < count; ++i) {
            std::string path = "/Users/alice/Library/Caches/" + std::string(id) + "/item-" + std::to_string(i);
            category.items.push_back({path, "item-" + std::to_string(i), 1'000'000 + i, true});
        }
        c.categories.push_back(std::move(category));
    }
    return c;
}

}  // namespace kelvo::intent::bench
