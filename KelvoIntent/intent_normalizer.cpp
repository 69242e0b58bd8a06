#include "KelvoIntent/intent_normalizer.h"

#include <optional>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/graphemes.h"
#include "KelvoIntent/request_tokens.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent::IntentNormalizer {

namespace {

constexpr std::string_view kCommonWords[] = {
    "lots", "load", "last", "list", "look", "like", "make", "more", "most", "need", "show", "some", "safe", "sure",
    "them", "then", "this", "that", "what", "when", "with", "your", "from", "have", "into", "just", "keep", "know",
    "mean", "much", "only", "over", "said", "same", "take", "tell", "they", "time", "very", "want", "well", "were",
    "will", "also", "back", "been", "both", "each", "even", "give", "good", "help", "here", "home", "kind", "long",
    "many", "next", "open", "part", "seen", "such", "than", "used", "using", "view", "ways", "week", "work", "year",
    "files", "file", "apps", "data", "disk", "please", "could", "would", "should", "anything", "something", "folder",
    "folders", "things", "stuff", "clear", "free", "room", "logo", "dogs", "case", "base", "chase", "space", "places",
    "faces", "races", "pages", "page", "map", "maps", "drive", "lean", "clan", "call", "cell", "sell", "mail", "male",
    "scam", "scar", "span", "scab", "seam", "undone", "unto", "erased", "format", "formal", "normal", "store", "story",
    "stores", "stored", "storm", "history", "photo", "phone", "phones", "photon", "music", "check", "chuck", "cheek",
    "virtue", "virtual", "vitals", "stash", "large", "lager", "larger", "barge", "charge", "range", "models", "modes",
    "model", "motels", "hotels", "novels", "delta", "deleted", "deletes", "removed", "removes", "cleaned", "cleans",
    "cleaner", "chrome", "zoom", "slack", "spotify", "safari", "notes", "mailbox", "these", "those", "there", "their",
    "where", "which", "while", "about", "again", "after", "before", "every", "first", "never", "other", "right",
    "still", "think", "under", "until", "maybe", "really", "thanks", "thank", "hello", "start", "stop", "running",
    "run", "today", "why", "how", "who", "can", "you", "app", "the", "and", "for", "are", "but", "not", "all", "any",
    "big", "get", "got", "has", "had", "her", "his", "its", "let", "may", "new", "now", "old", "our", "out", "own",
    "see", "too", "use", "way", "yes", "yet", "set", "put", "bring", "away", "gone", "update", "updates", "trash",
    "means", "safety", "items", "item", "sizes", "size", "code", "codes", "node", "nodes", "cash", "lags", "vase",
    "mode", "modal", "studio", "visual", "games", "game", "steam", "team", "teams", "word", "words", "excel", "figma",
    "docs", "doc", "checks", "chess", "scans", "logic", "mean", "case", "base", "slack",
    // One edit or two from a vocabulary word of the opposite meaning
    // ("install" from "uninstall", "restart" from "restore", "recover" and
    // "remote" from "remove"): corrected, they would invert the request.
    "install", "reinstall", "restart", "recover", "undelete", "unclean", "unquarantine", "remote",
};

constexpr std::string_view kVocabulary[] = {
    "uninstall", "remove", "delete", "clean", "cleanup", "quarantine", "isolate", "malware", "virus", "viruses",
    "security", "scan", "rescan", "refresh", "restore", "undo", "caches", "cache", "logs", "developer", "derived",
    "simulator", "simulators", "installers", "backups", "archives", "network", "history", "storage", "photos",
    "duplicates", "large", "largest", "junk", "space", "gigabytes", "gigabyte", "explain", "everything",
    "recommended", "xcode", "docker", "models", "trash", "format", "erase", "wipe", "empty", "disable", "gatekeeper",
    "firewall", "integrity", "protection", "documents", "desktop", "downloads", "applications", "uninstaller",
    "overview", "activity", "check", "infected", "spyware", "adware", "trojan", "system", "connections", "temporary",
    "leftovers", "application", "android", "emulator", "packages", "package", "attachments", "update", "updates",
    "malicious", "quarantined",
};

struct VocabularyWord {
    std::string_view text;
    std::size_t characters;
    Fuzzy::Spelling spelling;
};

const std::vector<VocabularyWord>& vocabulary_characters() {
    static const std::vector<VocabularyWord> words = [] {
        std::vector<VocabularyWord> out;
        for (std::string_view w : kVocabulary) out.push_back({w, graphemes(w).size(), Fuzzy::Spelling(w)});
        return out;
    }();
    return words;
}

}  // namespace

const std::unordered_set<std::string>& common() {
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> out;
        for (std::string_view w : kCommonWords) out.emplace(w);
        return out;
    }();
    return words;
}

const std::vector<std::string>& correctionVocabulary() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        for (std::string_view w : kVocabulary) out.emplace_back(w);
        return out;
    }();
    return words;
}

bool correctable(std::string_view word) {
    const std::vector<std::string_view> chars = graphemes(word);
    if (chars.size() < 4) return false;
    for (std::string_view ch : chars) {
        if (!isLetter(ch)) return false;
    }
    const std::string key(word);
    static const std::unordered_set<std::string> vocabulary_set(correctionVocabulary().begin(),
                                                                correctionVocabulary().end());
    return !common().contains(key) && !vocabulary_set.contains(key);
}

std::string correct(std::string_view word) {
    const std::string key(word);
    if (!correctable(word)) return key;
    const std::vector<std::string_view> chars = graphemes(word);
    const std::size_t allowed = chars.size() < 7 ? 1 : 2;
    // The vocabulary is plain ASCII: a word of other letters is split once,
    // and one with more such letters than edits allowed matches no word.
    const bool ascii = chars.size() == word.size();
    const std::optional<Fuzzy::Spelling> spelling =
        ascii ? std::nullopt : std::optional<Fuzzy::Spelling>(std::in_place, word);
    if (spelling && spelling->nonAsciiCharacters() > allowed) return key;
    const VocabularyWord* best = nullptr;
    int best_distance = 0;
    for (const VocabularyWord& candidate : vocabulary_characters()) {
        const std::size_t a = chars.size();
        const std::size_t b = candidate.characters;
        if ((a > b ? a - b : b - a) > allowed) continue;
        const int d = spelling ? Fuzzy::distance(*spelling, candidate.spelling, static_cast<int>(allowed))
                               : Fuzzy::distance(key, candidate.text, static_cast<int>(allowed));
        if (d <= static_cast<int>(allowed) && (!best || d < best_distance)) {
            best = &candidate;
            best_distance = d;
        }
    }
    return best ? std::string(best->text) : key;
}

std::vector<std::string> normalize(std::string_view text) {
    std::vector<std::string> tokens = splitTokens(withoutApostrophes(maccore::lowercased(text)));
    for (std::string& token : tokens) token = correct(token);
    return tokens;
}

}  // namespace kelvo::intent::IntentNormalizer
