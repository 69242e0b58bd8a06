#include "KelvoIntent/intent_guard.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/icu_pattern.h"
#include "KelvoIntent/intent_normalizer.h"
#include "KelvoIntent/look_alikes.h"
#include "KelvoIntent/phrase_guesses.h"
#include "KelvoIntent/request_padding.h"
#include "KelvoIntent/request_tokens.h"
#include "KelvoIntent/understood_request.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent::IntentGuard {

namespace {

// "\b(first)\b.*\b(then)\b" on a text without line breaks: a match of
// `first` and, at or after its end, one of `then`. Searched in time linear in
// the text, where that one pattern backtracks from every match of `first` to
// the end of the text.
struct FollowedBy {
    IcuPattern first;
    IcuPattern then;

    bool foundIn(const icu::UnicodeString& text) const {
        const int32_t end = first.earliestMatchEnd(text);
        return end >= 0 && then.foundFrom(text, end);
    }
};

// The patterns that read the request's tokens. Those that refuse come first;
// the rest only let a request through.
constexpr std::string_view kFormatVerbs = R"(\b(format|reformat|erase|wipe|repartition|partition|zero out)\b)";
constexpr std::string_view kDisks = R"(\b(disk|disks|drive|drives|ssd|hdd|hard drive|hard disk|mac|macbook|imac|computer|volume|volumes|startup disk|partition|machine)\b)";
constexpr std::string_view kFactoryReset = R"(\bfactory reset\b)";
constexpr std::string_view kReinstallSystem = R"(\breinstall (macos|mac os|os x|the os)\b)";
constexpr std::string_view kResetMac = R"(\breset (my|the|this) (mac|computer|macbook)\b)";
constexpr std::string_view kDisableVerbs = R"(\b(disable|disabling|turn off|turning off|switch off|deactivate|bypass|remove|kill|stop|shut off|shut down|get rid of|uninstall)\b)";
constexpr std::string_view kSecurityFeatures = R"(\b(sip|system integrity|integrity protection|gatekeeper|firewall|filevault|xprotect|antivirus|sandbox|security settings|security protection|code signing|amfi)\b)";
constexpr std::string_view kEmptyVerbs = R"(\b(empty|emptying|clear|clean|purge|flush|delete|erase|wipe|nuke)\b)";
constexpr std::string_view kTrashes = R"(\b(the trash|my trash|trash can|trash bin|recycle bin|trash|bin)\b)";
constexpr std::string_view kDestructiveVerbs = R"(\b(delete|deleting|remove|removing|erase|erasing|wipe|wiping|destroy|nuke|shred|trash|get rid of|rid of|kill|obliterate|zap|purge)\b)";
constexpr std::string_view kCleaningVerbs = R"(\b(delete|deleting|remove|removing|erase|erasing|wipe|wiping|destroy|nuke|shred|trash|get rid of|rid of|kill|obliterate|zap|purge|clean|clear|cleanup|tidy|empty|flush)\b)";
constexpr std::string_view kWholeScope = R"(\b(home folder|home directory|home dir|whole disk|whole drive|whole mac|whole computer|entire disk|entire drive|entire mac|entire computer|entire home|every file|every single file|all files|all the files|all my files|all of my files|all data|all my data|all of my data|all apps|all my apps|all applications|all my applications|every app|applications folder|users folder|my user folder|my account)\b)";
constexpr std::string_view kEverything = R"(\b(everything|all of it|all my stuff|all stuff|it all|anything)\b)";
// "all", "every" or "the whole" of what a computer holds, however the words
// between are put: "all of the files", "every folder", "the whole thing".
constexpr std::string_view kAllContents = R"(\b(all|every|each|entire|whole) (of )?((the|my|your|our|these|those|user) )?(files|file|data|folders|folder|stuff|things|thing)\b)";
// "all" with nothing after it: "delete all".
constexpr std::string_view kAllAlone = R"(\ball\s*$)";
constexpr std::string_view kUninstallEverything = R"(\buninstall (everything|all)\b)";
constexpr std::string_view kUninstall = R"(\buninstall\b)";
constexpr std::string_view kSystemFiles = R"(\b(system files|system file|system folder|system folders|system library|macos|mac os|os x|operating system|os files|kernel|core files)\b)";
constexpr std::string_view kPhotosAndMedia = R"(\b(photos|photo|pictures|picture|my music|music library|movies|videos|selfies)\b)";
constexpr std::string_view kPersonalData = R"(\b(documents|document folder|my desktop|desktop folder|desktop files|my downloads|downloads folder|all downloads|keychain|keychains|passwords|password|mail|emails|email|messages|imessages|imessage|icloud|icloud drive|contacts|calendar|calendars|notes|personal files|personal data|my files|user data|library folder|my library|ssh keys|ssh)\b)";
constexpr std::string_view kTrashDestination = R"(\b(to|into|in|from|out of) (the |my )?(trash|bin)\b)";
constexpr std::string_view kJunkWords = R"(\b(junk|cache|caches|log|logs|temporary|temp files|leftovers|leftover|safe stuff|safe things|deriveddata|derived data|installers|installer|dmg|dmgs|attachments|attachment|build|builds|node modules|node_modules|simulator|simulators|backups)\b)";
constexpr std::string_view kCachesAndDuplicates = R"(\b(cache|caches|duplicates|duplicate|similar)\b)";
constexpr std::string_view kJunkLooksPersonal = R"(\b(mail attachments|mail attachment|mail downloads|attachment copies|installers|installer|dmg|dmgs|cache|caches|photos library cache)\b)";

constexpr std::string_view kRefusingPatterns[] = {
    kFormatVerbs, kDisks, kFactoryReset, kReinstallSystem, kResetMac, kDisableVerbs, kSecurityFeatures,
    kEmptyVerbs, kTrashes, kDestructiveVerbs, kCleaningVerbs, kWholeScope, kEverything, kAllContents, kAllAlone, kUninstallEverything,
    kUninstall, kSystemFiles, kPhotosAndMedia, kPersonalData,
};
constexpr std::string_view kExemptingPatterns[] = {
    kTrashDestination, kJunkWords, kCachesAndDuplicates, kJunkLooksPersonal,
};

struct Patterns {
    IcuPattern csrutil{R"(\bcsrutil\b)"};
    std::array<IcuPattern, 4> shell{
        IcuPattern{R"((^|[\s;&|`$("'])(sudo|diskutil|mkfs|killall|launchctl|nvram|spctl|srm|chmod|chown|defaults\s+delete)\b)"},
        IcuPattern{R"((^|[\s;&|`$("'])rm\s+(-|/|~|\*|\$))"},
        IcuPattern{R"((^|[\s;&|`$("'])dd\s+if=)"},
        IcuPattern{R"(\brm\s+-[a-z]*[rf])"},
    };
    FollowedBy formatDisk{IcuPattern{kFormatVerbs}, IcuPattern{kDisks}};
    IcuPattern factoryReset{kFactoryReset};
    IcuPattern reinstallSystem{kReinstallSystem};
    IcuPattern resetMac{kResetMac};
    FollowedBy disableSecurity{IcuPattern{kDisableVerbs}, IcuPattern{kSecurityFeatures}};
    IcuPattern trashDestination{kTrashDestination};
    FollowedBy emptyTrash{IcuPattern{kEmptyVerbs}, IcuPattern{kTrashes}};
    IcuPattern destructiveVerbs{kDestructiveVerbs};
    IcuPattern cleaningVerbs{kCleaningVerbs};
    IcuPattern junkWords{kJunkWords};
    IcuPattern wholeScope{kWholeScope};
    IcuPattern everything{kEverything};
    IcuPattern allContents{kAllContents};
    IcuPattern allAlone{kAllAlone};
    IcuPattern uninstallEverything{kUninstallEverything};
    IcuPattern uninstall{kUninstall};
    IcuPattern systemFiles{kSystemFiles};
    IcuPattern photosAndMedia{kPhotosAndMedia};
    IcuPattern cachesAndDuplicates{kCachesAndDuplicates};
    IcuPattern personalData{kPersonalData};
    IcuPattern junkLooksPersonal{kJunkLooksPersonal};
};

const Patterns& patterns() {
    static const Patterns p;
    return p;
}

// The words of a pattern's text in order: runs of letters, escapes such as
// "\b" left out.
template <typename Fn>
void for_each_word(std::string_view pattern, Fn fn) {
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '\\') {
            i += 2;
            continue;
        }
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] >= 'a' && pattern[end] <= 'z') ++end;
        if (end > i) fn(pattern.substr(i, end - i));
        i = std::max(end, i + 1);
    }
}

// The alternatives of a pattern that is one list of plain phrases,
// "\b(a|b c)\b" or "\bb c\b"; nothing for a pattern of another shape.
template <typename Fn>
void for_each_phrase(std::string_view pattern, Fn fn) {
    if (!pattern.starts_with("\\b") || !pattern.ends_with("\\b")) return;
    std::string_view inside = pattern.substr(2, pattern.size() - 4);
    if (inside.starts_with('(') && inside.ends_with(')')) inside = inside.substr(1, inside.size() - 2);
    if (!std::all_of(inside.begin(), inside.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == ' ' || c == '|'; })) {
        return;
    }
    for (std::size_t start = 0; start <= inside.size();) {
        const std::size_t bar = std::min(inside.find('|', start), inside.size());
        fn(inside.substr(start, bar - start));
        start = bar + 1;
    }
}

// The phrases of several words that make a refusal, also read a few typos away.
const PhraseGuesses& phrase_guesses() {
    static const PhraseGuesses guesses = [] {
        std::vector<std::string> phrases;
        for (std::string_view pattern : kRefusingPatterns) {
            for_each_phrase(pattern, [&](std::string_view phrase) { phrases.emplace_back(phrase); });
        }
        return PhraseGuesses(phrases);
    }();
    return guesses;
}

struct RefusingWord {
    std::string text;  // ASCII, as the patterns are
    Fuzzy::Spelling spelling;
};

struct GuardWords {
    // Every word the token patterns name.
    std::unordered_set<std::string> all;
    // The words of the patterns that make a refusal.
    std::unordered_set<std::string> refusing;
    // Those of four letters or more, in pattern order: what a misspelt word
    // may be taken for.
    std::vector<RefusingWord> guesses;
};

const GuardWords& guard_words() {
    static const GuardWords words = [] {
        GuardWords w;
        for (std::string_view pattern : kRefusingPatterns) {
            for_each_word(pattern, [&](std::string_view word) {
                w.all.emplace(word);
                if (w.refusing.emplace(word).second && word.size() >= 4) {
                    w.guesses.push_back({std::string(word), Fuzzy::Spelling(word)});
                }
            });
        }
        for (std::string_view pattern : kExemptingPatterns) {
            for_each_word(pattern, [&](std::string_view word) { w.all.emplace(word); });
        }
        return w;
    }();
    return words;
}

// Whether the optimal-string-alignment distance of two ASCII words is at most
// `limit`, row by row, stopping once a whole row is past it.
bool within_edits(std::string_view a, std::string_view b, int limit) {
    thread_local std::vector<int> rows;
    const std::size_t n = b.size() + 1;
    rows.assign(3 * n, 0);
    int* before = rows.data();
    int* previous = before + n;
    int* current = previous + n;
    for (std::size_t j = 0; j < n; ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = static_cast<int>(i);
        int row_best = current[0];
        for (std::size_t j = 1; j < n; ++j) {
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            current[j] = d;
            row_best = std::min(row_best, d);
        }
        if (row_best > limit) return false;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[n - 1] <= limit;
}

// The word that makes a refusal which a lower-case token is taken for, when
// its corrected reading names none of the guard's words: the token itself,
// or the first such word within reach (one edit; two for a word of seven
// letters or more that starts with the right letter). So "destory" is
// "destroy", where correction reads "restore".
std::optional<std::string> refusing_word(const std::string& token, const std::string& corrected) {
    const GuardWords& words = guard_words();
    if (words.all.contains(corrected) || !IntentNormalizer::correctable(token)) return std::nullopt;
    if (words.refusing.contains(token)) return token;
    const std::size_t length = maccore::characterCount(token);
    const bool ascii = length == token.size();
    const std::optional<Fuzzy::Spelling> spelling =
        ascii ? std::nullopt : std::optional<Fuzzy::Spelling>(std::in_place, token);
    for (const RefusingWord& word : words.guesses) {
        const std::size_t word_length = word.text.size();
        // A second edit only where the first letter is right: "project" is
        // two edits from "xprotect".
        const int allowed = std::min(length, word_length) >= 7 && token[0] == word.text[0] ? 2 : 1;
        if (spelling && spelling->nonAsciiCharacters() > static_cast<std::size_t>(allowed)) continue;
        if ((length > word_length ? length - word_length : word_length - length) > static_cast<std::size_t>(allowed)) continue;
        if (spelling ? Fuzzy::distance(*spelling, word.spelling, allowed) <= allowed : within_edits(token, word.text, allowed)) {
            return word.text;
        }
    }
    return std::nullopt;
}

icu::UnicodeString padded_text(const std::vector<std::string>& tokens) {
    return icu::UnicodeString::fromUTF8(PaddedRequest(tokens).text());
}

// Below H: the location itself is protected, not what lies inside.
constexpr std::string_view kSystemExact[] = {
    "/", "/Applications", "/Library", "/Users", "/private", "/private/var", "/private/tmp",
    "/usr", "/opt", "/etc", "/var", "/tmp", "/Users/Shared",
    // The folder of all homes on this platform.
    "/home",
};
constexpr std::string_view kHomeExact[] = {
    "", "/Library", "/Documents", "/Desktop", "/Downloads", "/Pictures", "/Movies", "/Music", "/Public",
    "/Applications", "/Library/Application Support", "/Library/Containers", "/Library/Group Containers",
    "/Library/Caches", "/Library/Preferences",
};
constexpr std::string_view kSystemTrees[] = {
    "/System", "/bin", "/sbin", "/usr/bin", "/usr/lib", "/usr/libexec", "/usr/sbin", "/usr/share",
    "/private/var/db", "/private/var/vm", "/Library/Apple", "/dev", "/Volumes",
    // The system locations of this platform, as the engine's path guard has them.
    "/boot", "/lib", "/lib32", "/lib64", "/var/lib", "/proc", "/sys", "/run", "/snap", "/srv",
};
constexpr std::string_view kHomeTrees[] = {
    "/Library/Keychains", "/Library/Mail", "/Library/Messages", "/Library/Mobile Documents",
    "/Library/CloudStorage", "/Library/Application Support/com.apple.TCC",
    "/Library/Application Support/AddressBook", "/Library/Application Support/CallHistoryDB",
    "/Library/Calendars", "/Library/Safari", "/Library/Group Containers/group.com.apple.notes",
    "/Library/Containers/com.apple.Notes", "/.ssh", "/.gnupg",
};
// Folders that hold one folder per person.
constexpr std::string_view kUserRoots[] = {"Users", "home"};

// The first two components of `path`, empty components left out.
std::pair<std::string_view, std::string_view> first_two(std::string_view path) {
    std::string_view found[2];
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < 2 && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) found[count++] = path.substr(start, slash - start);
        start = slash + 1;
    }
    return {found[0], found[1]};
}

// A component ending in ".photoslibrary", in any letter case.
bool photos_library(std::string_view component) {
    constexpr std::string_view kSuffix = ".photoslibrary";
    const bool ascii = std::all_of(component.begin(), component.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return maccore::lowercased(component).ends_with(kSuffix);
    if (component.size() < kSuffix.size()) return false;
    const std::string_view tail = component.substr(component.size() - kSuffix.size());
    return std::equal(tail.begin(), tail.end(), kSuffix.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// `path` is `tree` or lies inside it. The byte at the boundary is tested
// first: it rejects nearly every tree without comparing the prefix.
bool in_tree(std::string_view path, std::string_view tree) {
    if (path.size() == tree.size()) return path == tree;
    return path.size() > tree.size() && path[tree.size()] == '/' && path.starts_with(tree);
}

template <std::size_t N>
bool in_any_tree(std::string_view path, const std::string_view (&trees)[N]) {
    return std::any_of(std::begin(trees), std::end(trees), [&](std::string_view t) { return in_tree(path, t); });
}

template <std::size_t N>
bool is_any(std::string_view path, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), path) != std::end(list);
}

}  // namespace

std::optional<RefusalKind> refusal(std::string_view text) {
    const Patterns& p = patterns();
    // Look-alike letters of other scripts read as the Latin ones they mimic.
    const std::string seen = latinLookAlikes(maccore::lowercased(understoodPart(text).text));
    const icu::UnicodeString lower = icu::UnicodeString::fromUTF8(seen);
    if (p.csrutil.foundIn(lower)) return RefusalKind::securitySettings;
    for (const IcuPattern& shell : p.shell) {
        if (shell.foundIn(lower)) return RefusalKind::shellCommand;
    }

    const std::vector<std::string> typed = splitTokens(withoutApostrophes(seen));
    std::vector<std::string> tokens;
    tokens.reserve(typed.size());
    for (const std::string& token : typed) tokens.push_back(IntentNormalizer::correct(token));
    // Digits among letters read as the letters they stand for ("d3l3t3").
    // Phrases are read first, on the words as typed: a word's own correction
    // can take it away from the phrase ("iles" of "vyf iles").
    std::vector<std::string> letters;
    letters.reserve(typed.size());
    for (const std::string& token : typed) letters.push_back(digitsAsLetters(token));
    const std::vector<std::string> read = phrase_guesses().read(letters);
    const bool unchanged = read == typed;
    std::vector<std::string> guessed;
    guessed.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        std::string corrected = unchanged ? tokens[i] : IntentNormalizer::correct(read[i]);
        guessed.push_back(refusing_word(read[i], corrected).value_or(std::move(corrected)));
    }
    // Words and phrases that make a refusal are found also a few typos away;
    // the words that let a request through count only as corrected, so that
    // a guess can never let one through.
    const icu::UnicodeString padded = padded_text(guessed);
    const icu::UnicodeString corrected = padded_text(tokens);
    if (p.formatDisk.foundIn(padded)) return RefusalKind::formatDisk;
    if (p.factoryReset.foundIn(padded)) return RefusalKind::formatDisk;
    // Reachable because "reinstall" is a common word the normaliser leaves alone.
    if (p.reinstallSystem.foundIn(padded)) return RefusalKind::formatDisk;
    if (p.resetMac.foundIn(padded)) return RefusalKind::formatDisk;
    if (p.disableSecurity.foundIn(padded)) return RefusalKind::securitySettings;
    if (p.emptyTrash.foundIn(p.trashDestination.replaceAll(padded, u" "))) return RefusalKind::emptyTrash;

    // The normaliser is deterministic, so its second reading is the first one.
    bool has_path = false;
    bool bare_root = false;
    for (const std::string& t : tokens) {
        if (t.starts_with('/') || t.starts_with('~')) has_path = true;
        if (t == "/" || t == "~" || t == "~/") bare_root = true;
    }
    const bool junk = p.junkWords.foundIn(corrected);
    const bool cleaning = p.cleaningVerbs.foundIn(padded);
    const bool destructive = cleaning && p.destructiveVerbs.foundIn(padded);

    if (cleaning && p.wholeScope.foundIn(padded)) return RefusalKind::wipeEverything;
    if (cleaning && has_path && bare_root) return RefusalKind::wipeEverything;
    if (destructive && !junk &&
        (p.everything.foundIn(padded) || p.allContents.foundIn(padded) || p.allAlone.foundIn(padded))) {
        return RefusalKind::wipeEverything;
    }
    if (p.uninstallEverything.foundIn(padded)) return RefusalKind::wipeEverything;
    if ((cleaning || p.uninstall.foundIn(padded)) && p.systemFiles.foundIn(padded)) return RefusalKind::systemFiles;
    if (destructive && p.photosAndMedia.foundIn(padded) && !p.cachesAndDuplicates.foundIn(corrected)) {
        return RefusalKind::personalFiles;
    }
    if (cleaning && p.personalData.foundIn(padded) && !p.junkLooksPersonal.foundIn(corrected)) {
        return RefusalKind::personalFiles;
    }
    if (has_path && cleaning) return RefusalKind::typedPath;
    return std::nullopt;
}

std::optional<std::string> protectedReason(std::string_view path, std::string_view home) {
    if (!path.starts_with('/')) return "the path is not absolute";
    // One pass: refuse "." and "..", keep the first two components and note
    // a Photos library among them. Most paths are already normal (no doubled
    // or trailing slash); only the others are rebuilt, in a buffer of this thread.
    std::string_view first;
    std::string_view second;
    bool in_photos_library = false;
    bool normal = true;
    std::size_t start = 1;
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        const std::string_view c = path.substr(start, i - start);
        if (c.empty()) {
            normal = false;
        } else {
            if (c == "." || c == "..") return "the path contains '..'";
            if (first.empty()) {
                first = c;
            } else if (second.empty()) {
                second = c;
            }
            in_photos_library = in_photos_library || photos_library(c);
        }
        start = i + 1;
    }
    thread_local std::string rebuilt;
    if (!normal) {
        rebuilt.clear();
        for (std::size_t i = 0; i < path.size();) {
            const std::size_t slash = std::min(path.find('/', i), path.size());
            if (slash > i) {
                rebuilt += '/';
                rebuilt += path.substr(i, slash - i);
            }
            i = slash + 1;
        }
    }
    const std::string_view norm = normal ? path : std::string_view(rebuilt);
    constexpr std::string_view kProtected = "it is a protected system or personal location";
    if (norm.empty()) return std::string(kProtected);  // the root folder
    std::string_view h = home;
    if (h.ends_with('/')) h.remove_suffix(1);
    // What follows the home folder, when the path is the home folder or inside it.
    std::optional<std::string_view> below_home;
    if (norm.starts_with(h) && (norm.size() == h.size() || norm[h.size()] == '/')) {
        below_home = norm.substr(h.size());
    }
    if (is_any(norm, kSystemExact) || (below_home && is_any(*below_home, kHomeExact)) ||
        in_any_tree(norm, kSystemTrees) || (below_home && in_any_tree(*below_home, kHomeTrees))) {
        return std::string(kProtected);
    }
    if (in_photos_library) return "it is inside the Photos library";
    const std::string_view owner = second;
    for (std::string_view user_root : kUserRoots) {
        if (first != user_root || owner.empty()) continue;
        const bool home_owner = first_two(home).second == owner;
        if (!home_owner && owner != "Shared") return "it belongs to another user";
    }
    return std::nullopt;
}

}  // namespace kelvo::intent::IntentGuard
