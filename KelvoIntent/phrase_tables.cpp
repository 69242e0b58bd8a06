// The classifier's phrase data, in one place.
#include "KelvoIntent/phrase_tables.h"

namespace kelvo::intent {

namespace {

// Fills every field of a fresh table, which phraseTables() then keeps. The lists overlap: "free"
// stands in freeSpaceVerbs, cleanVerbs and spaceVerbs, and "system junk" is both a target and a
// page. Changing a word in one list leaves its other uses as they were, so search for them first.
PhraseTables build() {
    PhraseTables t;
    // The ids are also what the on-device model may name as a target, since generated_target looks
    // them up here; a new row widens that set too. Moving a row can change which category wins a
    // tie.
    t.categoryPhrases = {
        {"user_caches", {"app caches", "application caches", "app cache", "user caches", "caches", "cache", "cached files"}},
        {"user_logs", {"logs", "log files", "logfiles", "log"}},
        {"ios_backups", {"iphone backups", "ipad backups", "iphone backup", "ipad backup", "device backups",
                         "ios backups", "backups", "old backups"}},
        {"ios_updates", {"ios updates", "ios update files", "iphone updates", "ipsw", "ipsw files",
                         "software update files", "ios update"}},
        {"mail_downloads", {"mail attachments", "mail attachment copies", "mail downloads", "attachment copies",
                            "mail attachment"}},
        {"trash", {"trash", "the trash", "bin"}},
        {"installers", {"installers", "installer files", "installers in downloads", "dmg files", "dmgs", "dmg",
                        "pkg files", "installer"}},
        {"xcode_derived_data", {"derived data", "deriveddata", "xcode derived data", "xcode build cache",
                                "build cache", "xcode cache", "xcode caches"}},
        {"xcode_archives", {"xcode archives", "archives", "old archives"}},
        {"xcode_device_support", {"device support", "device support files", "ios device support",
                                  "xcode device support"}},
        {"simulator_caches", {"simulator caches", "simulator cache", "simulators", "simulator", "ios simulators"}},
        {"package_caches", {"package caches", "package manager caches", "package cache", "npm cache", "npm",
                            "homebrew cache", "homebrew", "brew cache", "brew", "pip cache", "pip", "cargo cache",
                            "cargo", "yarn cache", "yarn", "gradle cache", "cocoapods cache", "pnpm"}},
        {"editor_caches", {"editor caches", "editor cache", "vscode cache", "vs code cache", "jetbrains caches",
                           "jetbrains cache"}},
        {"android_sdk", {"android emulator images", "android emulator", "android images", "emulator images",
                         "android system images", "avd"}},
        {"docker", {"docker", "docker image", "docker disk image", "docker images"}},
        {"ai_models", {"ai models", "local ai models", "local models", "ollama models", "llm models", "models",
                       "ollama", "lm studio models"}},
        {"project_build", {"project build folders", "build folders", "project builds", "node modules",
                           "node_modules", "build output", "rust target", "pods", "project junk", "dependencies"}},
    };

    // Spelt as normalised tokens, so "whats" and "whos" have no apostrophe.
    t.questionWords = {"what", "whats", "which", "why", "how", "is", "are", "does", "did", "should", "where",
                       "when", "who", "whos", "am", "was", "were"};
    // These ids must match categoryPhrases letter for letter. They are its rows from
    // xcode_derived_data to the end, so a new developer category has to be entered in both places.
    t.developerCategories = {"xcode_derived_data", "xcode_archives", "xcode_device_support", "simulator_caches",
                             "package_caches", "editor_caches", "android_sdk", "docker", "ai_models", "project_build"};
    // Keep these in lower case, as the raw tokens are lowered before the comparison. From "The
    // editor app please" the words "the", "app" and "please" are fillers, which leaves "editor".
    t.appFillers = {"the", "app", "application", "my", "called", "named", "please", "completely", "fully",
                    "for", "me", "from", "mac", "this", "computer", "and", "its", "leftovers", "all", "of",
                    "files", "it", "program", "a", "an", "entirely", "now"};
    // A phrase made wholly of these words names no finding: in "the infected file" each word is a
    // filler, so nothing is left to search for.
    t.findingFillers = {"the", "it", "that", "this", "finding", "file", "threat", "match", "malware", "item",
                        "infected"};
    // "a" counts as 1, so "a gig" is 1 gigabyte, and "half" is the one fraction. Compounds such as
    // "twenty five" have no entry of their own.
    t.numberWords = {{"a", 1}, {"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}, {"five", 5}, {"six", 6},
                     {"seven", 7}, {"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11}, {"twelve", 12},
                     {"fifteen", 15}, {"twenty", 20}, {"thirty", 30}, {"forty", 40}, {"fifty", 50},
                     {"sixty", 60}, {"seventy", 70}, {"eighty", 80}, {"ninety", 90}, {"hundred", 100},
                     {"half", 0.5}, {"couple", 2}, {"few", 3}};
    // The three unit lists must share no spelling: assigning through the index overwrites, so the
    // later loop would win without notice.
    for (const char* u : {"gb", "g", "gig", "gigs", "gigz", "gigabyte", "gigabytes", "gbs", "gib", "gbytes"}) {
        t.sizeUnits[u] = 1;
    }
    // Decimal steps: 500 mb is 500 × 0.001 = 0.5 gigabytes.
    for (const char* u : {"mb", "meg", "megs", "megabyte", "megabytes", "mib", "mbs"}) t.sizeUnits[u] = 0.001;
    // In the same way, 2 tb is 2 × 1000 = 2000 gigabytes.
    for (const char* u : {"tb", "terabyte", "terabytes", "tera", "tib"}) t.sizeUnits[u] = 1000;
    // Each inner list is one run, so "can" is a filler only when "you" or "u" follows; "can" by
    // itself is not listed.
    t.leadingFillers = {
        {"can", "you"}, {"could", "you"}, {"would", "you"}, {"will", "you"}, {"can", "u"}, {"please"}, {"pls"},
        {"plz"}, {"kelvo"}, {"hey"}, {"hi"}, {"ok"}, {"okay"}, {"i", "want", "to"}, {"i", "wanna"},
        {"i", "would", "like", "to"}, {"id", "like", "to"}, {"i", "need", "to"}, {"help", "me"}, {"just"},
        {"go", "ahead", "and"}, {"lets"}, {"let", "us"}, {"sidekick"}, {"kindly"}, {"now"}, {"quickly"},
    };

    t.explainVerbs = {"explain", "describe", "define"};
    // "get back" and "release" here speak of space, yet "get" is also in backVerbs and "release"
    // in quarantineRestoreWords, so neither word settles the action alone.
    t.freeSpaceVerbs = {"free", "free up", "make room", "make space", "reclaim", "get back", "recover", "need",
                        "clear up", "save", "gain", "release"};
    t.restoreWords = {"undo", "restore", "put back", "bring back", "revert", "undelete", "unclean"};
    // The verbs without their "back". As "put back" is one phrase in restoreWords, it does not
    // occur in "put it back", where another word stands between.
    t.backVerbs = {"put", "bring", "get"};
    // Shares "restore", "put back", "bring back" and "undo" with restoreWords; "release" and
    // "unquarantine" are only here, because they suit an item held in quarantine and not a
    // cleanup.
    t.quarantineRestoreWords = {"restore", "put back", "bring back", "release", "unquarantine", "undo"};
    // "free up" and "free" are here as well as in freeSpaceVerbs: "free up the cache" names
    // something to clean, while "free up space" is a whole entry of freeSpacePhrases. The verb
    // alone can't tell the two apart.
    t.cleanVerbs = {"clean", "cleanup", "clear", "delete", "remove", "purge", "rm", "get rid of", "tidy",
                    "tidy up", "wipe out", "free up", "free", "empty", "nuke", "zap", "erase", "dump", "toss",
                    "drop", "flush"};
    t.freeSpacePhrases = {"free up space", "free some space", "free space", "more space", "make space",
                          "make room", "need space", "need more space", "low on space", "out of space",
                          "disk is full", "disk full", "running out of space", "storage full", "reclaim space",
                          "free up room", "free up some space", "get space back", "free up disk space",
                          "free disk space"};
    // Not all are verbs: "more" is here for wordings such as "more space".
    t.spaceVerbs = {"free", "make", "need", "more", "reclaim", "get", "clear", "find", "save", "gain"};
    // Objects that name nothing in particular. "up" is one because cleanVerbs has "clean" and
    // "cleanup" but not "clean up", so that request leaves "up" behind as its object.
    t.genericObjects = {"my mac", "my computer", "my disk", "my drive", "my laptop", "this mac", "up",
                        "my macbook", "stuff", "things"};
    t.photoWords = {"photos", "pictures", "photo library"};
    // Unlike photoWords, this list has the duplicate and similar wordings, which pagePhrases also
    // sends to the photos page.
    t.photoPageWords = {"photos", "pictures", "duplicates", "duplicate photos", "similar photos"};
    t.malwareWords = {"malware", "virus", "viruses", "trojan", "trojans", "spyware", "adware", "infected",
                      "malicious", "infection", "ransomware", "keylogger", "yara"};
    t.showVerbs = {"show", "open", "go to", "goto", "view", "display", "take me to", "navigate to", "bring up",
                   "see", "switch to", "jump to", "look at", "list", "browse", "where are"};
    // "security check" and "security" are page phrases too, so they can name either the check or
    // the page that shows it.
    t.securityWords = {"security check", "security", "secure", "login items", "privacy permissions",
                       "safety check", "security scan", "security audit"};
    t.scanWords = {"scan", "rescan", "re-scan", "refresh", "scan again", "look for junk", "find junk",
                   "check for junk", "search for junk", "find junk files", "look again", "reload", "analyze",
                   "analyse"};
    // Holds all of explainVerbs and adds question forms. Some of those also begin other entries,
    // such as "what is safe" among the targets and "whats big" among the pages.
    t.explainPhrases = {"explain", "tell me about", "tell me", "describe", "define", "meaning of", "what is",
                        "whats", "help"};

    // Narrow targets come before the broad last row, whose "all" and "junk" also turn up in
    // narrower requests. "all developer junk" contains both "developer junk" and "all", and the
    // developer row is tried first. Put a new target above that last row.
    t.targetPhrases = {
        {{"safe stuff", "safe things", "safe junk", "safe ones", "safe items", "the safe", "safely", "safe",
          "whatever is safe", "anything safe", "harmless", "what is safe", "whats safe"},
         CleanTarget::safe()},
        {{"developer junk", "dev junk", "developer files", "developer stuff", "dev stuff", "developer", "dev",
          "coding junk", "programming junk"},
         CleanTarget::group(IntentGroup::developer)},
        {{"xcode junk", "xcode files", "xcode stuff", "xcode"}, CleanTarget::group(IntentGroup::xcode)},
        {{"system junk", "system stuff", "system"}, CleanTarget::group(IntentGroup::system)},
        {{"everything", "all junk", "all the junk", "all of the junk", "junk", "recommended",
          "everything recommended", "all", "all recommended", "the lot", "junk files", "all of it"},
         CleanTarget::recommended()},
    };

    using enum IntentPage;
    // Order matters wherever a request can hold phrases of two pages. The bare "system" stands
    // last, so "system history" finds "history" first and opens the history page; "system junk"
    // stands early, ahead of the other single words it could meet.
    t.pagePhrases = {
        {"large files", largeFiles}, {"big files", largeFiles}, {"largest files", largeFiles},
        {"huge files", largeFiles}, {"biggest files", largeFiles}, {"large file", largeFiles},
        {"big file", largeFiles},
        {"whats big", storage}, {"what is big", storage}, {"whats taking space", storage},
        {"biggest", largeFiles},
        {"storage map", storage}, {"disk map", storage}, {"treemap", storage}, {"disk usage", storage},
        {"storage", storage}, {"map", storage},
        {"system junk", system},
        {"developer junk", developer}, {"dev junk", developer}, {"developer", developer},
        {"uninstaller", apps}, {"installed apps", apps}, {"my apps", apps}, {"app list", apps},
        {"applications", apps}, {"apps", apps},
        {"security check", security}, {"security", security},
        {"network activity", network}, {"internet activity", network}, {"connections", network},
        {"network", network}, {"bandwidth", network},
        {"similar photos", photos}, {"duplicate photos", photos}, {"photo library", photos},
        {"duplicates", photos}, {"photos", photos}, {"pictures", photos},
        {"cleanup history", history}, {"undo history", history}, {"past cleanups", history},
        {"history", history}, {"journal", history},
        {"overview", overview}, {"dashboard", overview}, {"home page", overview}, {"summary", overview},
        {"system", system},
    };

    // Three slots instead of whole phrases: 3 × 2 × 2 gives twelve forms, from "to the trash" to
    // "in my bin". Both trash words also name the trash category above, so the words before them
    // help tell moving something there from cleaning it out.
    t.trashDestinationWords = {"to", "into", "in"};
    t.trashDeterminers = {"the", "my"};
    t.trashWords = {"trash", "bin"};
    return t;
}

}  // namespace

// Compares ids exactly, row by row, which is cheap for so short a table. The pointer leads into
// the table itself, so it lives only as long as that table does.
const Phrases* PhraseTables::phrasesOf(std::string_view id) const {
    for (const CategoryPhrases& c : categoryPhrases) {
        if (c.id == id) return &c.phrases;
    }
    return nullptr;
}

const PhraseTables& phraseTables() {
    // The table is a static local, so references to it, and pointers phrasesOf() takes from it,
    // may be kept while the program runs.
    static const PhraseTables tables = build();
    return tables;
}

}  // namespace kelvo::intent
