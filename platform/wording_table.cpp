/*
 * Rewrites text in one pass from left to right, using a table of phrases and a table of modifier
 * glyphs. The shown method copies runs of bytes that can start neither, names modifier runs, and
 * otherwise applies the first rule in table order that matches. Replacements go straight to the
 * output and are not scanned again, so one rule's result can't set off another. The first-byte
 * index and this machine's table are each built on first use and only read afterwards.
 */
#include "platform/wording_table.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace kelvo::platform {
namespace {

// With word, the characters on both sides must not be word characters. Phrases that begin with a
// space or punctuation need none: " and XProtect definitions" directly follows a letter, which the
// word check would refuse.
enum class Boundary { word, none };

struct Rewording {
    std::string_view from;
    std::string_view to;  // empty: the distribution's name
    Boundary boundary;
    // Needed because an empty `to` already means the distribution's name, so it can't also mean
    // deletion.
    bool dropped = false;  // the phrase is left out: this system has no such thing
};

// Longer phrases come before the words they contain.
constexpr std::array kRewordings{
    Rewording{"\u201CInstall Security Responses and system files\u201D so XProtect stays current",
              "unattended-upgrades so security fixes install on their own", Boundary::none},
    Rewording{" (XProtect and Gatekeeper)", "", Boundary::none, true},
    Rewording{" and XProtect definitions", "", Boundary::none, true},
    Rewording{" A second opinion on top of Apple's XProtect, not a replacement.", "", Boundary::none, true},
    Rewording{", the firewall and Gatekeeper", " and the firewall", Boundary::none},
    Rewording{"FileVault", "disk encryption", Boundary::word},
    Rewording{"Apple (on this Mac)", "On-device model (on this computer)", Boundary::word},
    Rewording{"Apple's on-device model", "the on-device model", Boundary::word},
    Rewording{"Apple Intelligence", "the on-device model", Boundary::word},
    Rewording{"macOS asks you once more", "Kelvo asks you once more", Boundary::word},
    Rewording{"macOS asks once more", "Kelvo asks once more", Boundary::word},
    Rewording{"Disk Utility", "a disk utility", Boundary::word},
    Rewording{"iCloud copies", "cloud copies", Boundary::word},
    Rewording{"iCloud", "the cloud", Boundary::word},
    Rewording{"System Settings", "Settings", Boundary::word},
    Rewording{"this Mac", "this computer", Boundary::word},
    Rewording{"This Mac", "This computer", Boundary::word},
    Rewording{"your Mac", "your computer", Boundary::word},
    Rewording{"Your Mac", "Your computer", Boundary::word},
    Rewording{"macOS", "Linux", Boundary::word},
    Rewording{"Finder", "Files", Boundary::word},
    Rewording{"Full Disk Access", "file access", Boundary::word},
    Rewording{"Startup disk", "System disk", Boundary::word},
    Rewording{"your Library", "your app data", Boundary::word},
    Rewording{"Keychain", "keyring", Boundary::word},
    Rewording{"Apple", "", Boundary::word},
    Rewording{"Mac", "computer", Boundary::word},
    Rewording{"\u21A9", "Return", Boundary::none},
};

// Modifier keys, written in the order this system's menus name them.
struct Modifier {
    std::string_view glyph;
    std::string_view name;
};
// The position here is both the order in which names are written and the index into modifier_run's
// flags.
constexpr std::array kModifiers{
    Modifier{"\u2318", "Ctrl+"},
    Modifier{"\u2325", "Alt+"},
    Modifier{"\u21E7", "Shift+"},
};

// `at` may equal the text's length, where substr is empty and nothing matches, so a run can end
// the text. Beyond that substr throws.
const Modifier* modifier_at(std::string_view text, std::size_t at) {
    for (const auto& modifier : kModifiers)
        if (text.substr(at, modifier.glyph.size()) == modifier.glyph) return &modifier;
    return nullptr;
}

// A run of modifier glyphs ("⇧⌘", "⌥⌘") from `at`, as names in Ctrl, Alt,
// Shift order; `at` moves past the run.
std::string modifier_run(std::string_view text, std::size_t& at) {
    // One flag per modifier, so a repeated glyph is named once and the typed order is lost: "⇧⌘"
    // sets flags 2 and 0 and comes out as "Ctrl+Shift+".
    std::array<bool, kModifiers.size()> held{};
    while (const Modifier* modifier = modifier_at(text, at)) {
        held[std::size_t(modifier - kModifiers.data())] = true;
        at += modifier->glyph.size();
    }
    std::string names;
    for (std::size_t index = 0; index < kModifiers.size(); ++index)
        if (held[index]) names += kModifiers[index].name;
    return names;
}

bool is_word_char(char c) {
    // ASCII only and independent of the locale; the bytes of an accented UTF-8 letter count as a
    // boundary.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// At the start of the text, or after a sentence's end and spaces.
bool starts_sentence(std::string_view before) {
    std::size_t end = before.size();
    while (end > 0 && (before[end - 1] == ' ' || before[end - 1] == '\n')) --end;
    if (end == 0) return true;
    if (end == before.size()) return false;  // no space: mid-word punctuation
    char last = before[end - 1];
    // `end` is below the length here, so before[end] is the first space or newline after the last
    // character. A newline there starts a sentence even without a full stop, as after a heading.
    return last == '.' || last == '!' || last == '?' || before[end] == '\n';
}

// The rewordings in table order, by their first byte, and whether a byte
// starts a modifier glyph: most bytes start neither and are copied as they
// are, and the others try only the phrases that can start there.
struct FirstBytes {
    // Indices are stored in one byte, so the phrase table must not grow beyond 256 entries.
    std::array<std::vector<std::uint8_t>, 256> rewordings;
    std::array<bool, 256> modifier{};

    FirstBytes() {
        // Walking the table in order keeps each list in table order, which the choice of the
        // longest phrase relies on. Each `from` must be non-empty for front(), and the cast keeps
        // bytes above 127 from becoming negative indices where char is signed.
        for (std::size_t index = 0; index < kRewordings.size(); ++index)
            rewordings[std::uint8_t(kRewordings[index].from.front())].push_back(std::uint8_t(index));
        for (const auto& each : kModifiers) modifier[std::uint8_t(each.glyph.front())] = true;
    }

    bool starts_something(char c) const {
        return modifier[std::uint8_t(c)] || !rewordings[std::uint8_t(c)].empty();
    }
};

const FirstBytes& first_bytes() {
    static const FirstBytes table;
    return table;
}

bool matches_at(std::string_view text, std::size_t at, const Rewording& rule) {
    // Near the end of the text substr returns fewer bytes, which then compare unequal, so a phrase
    // can't match past the end.
    if (text.substr(at, rule.from.size()) != rule.from) return false;
    if (rule.boundary == Boundary::none) return true;
    std::size_t after = at + rule.from.size();
    if (at > 0 && is_word_char(text[at - 1])) return false;
    // "MacBook" fails for "Mac" because B follows, while "Mac's" passes because an apostrophe is
    // not a word character.
    return after >= text.size() || !is_word_char(text[after]);
}

}  // namespace

WordingTable::WordingTable(std::string distribution) : distribution_(std::move(distribution)) {}

std::string WordingTable::shown(std::string_view text) const {
    std::string out;
    out.reserve(text.size() + 16);
    const FirstBytes& first = first_bytes();
    std::size_t at = 0;
    while (at < text.size()) {
        // The byte at `at` is already known to start nothing, so the scan begins one further on.
        // "Good" is copied in a single append, as no phrase starts with G, o or d.
        if (!first.starts_something(text[at])) {
            std::size_t end = at + 1;
            while (end < text.size() && !first.starts_something(text[end])) ++end;
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        // The run moves `at` past at least the glyph just found, so the loop always advances.
        if (modifier_at(text, at)) {
            out += modifier_run(text, at);
            continue;
        }
        const Rewording* hit = nullptr;
        // The first match wins: at "Apple's on-device model" the long rule is tried before plain
        // "Apple".
        for (std::uint8_t index : first.rewordings[std::uint8_t(text[at])]) {
            if (matches_at(text, at, kRewordings[index])) {
                hit = &kRewordings[index];
                break;
            }
        }
        if (!hit) {
            // Only one byte is copied, because a phrase may start at the very next one.
            out += text[at++];
            continue;
        }
        // Must come before the replacement is chosen, or the empty `to` would put the
        // distribution's name where the phrase should vanish.
        if (hit->dropped) {
            at += hit->from.size();
            continue;
        }
        std::string replacement(hit->to.empty() ? std::string_view(distribution_) : hit->to);
        // Looks at the output so far, not the input, so a phrase dropped just before doesn't hide
        // a sentence start. For "Mac is full" the output is still empty and "computer" becomes
        // "Computer".
        if (!replacement.empty() && replacement[0] >= 'a' && replacement[0] <= 'z' && starts_sentence(out)) {
            replacement[0] = static_cast<char>(replacement[0] - 'a' + 'A');
        }
        out += replacement;
        at += hit->from.size();
    }
    return out;
}

std::string distribution_name(const std::string& os_release_path) {
    std::ifstream in(os_release_path);
    std::string line;
    while (std::getline(in, line)) {
        // The key must open the line, so PRETTY_NAME= is not taken for it.
        if (!line.starts_with("NAME=")) continue;
        std::string value = line.substr(5);
        // Quotes are removed only as a matching pair; the length check keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        // An empty name doesn't end the search; if no later line gives one, the fallback below
        // applies.
        if (!value.empty()) return value;
    }
    return "Linux";
}

const WordingTable& wording_table() {
    static const WordingTable table(distribution_name());
    return table;
}

std::string shown_text(std::string_view text) { return wording_table().shown(text); }

}  // namespace kelvo::platform
