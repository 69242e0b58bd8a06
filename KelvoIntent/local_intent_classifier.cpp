/*
 * Turns a typed request into one Intent by fixed rules. classify trims the text, lets IntentGuard
 * refuse it, then builds two word lists side by side: raw as typed and tokens as normalized.
 * Leading fillers and a trash destination are cut from both, so that an index into one stays
 * comparable with the other. The first entry of classifierRules() that matches decides the action,
 * and its fill step completes the intent. The static methods read amounts, categories, targets,
 * verbs and objects from such lists.
 */
#include "KelvoIntent/local_intent_classifier.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "KelvoIntent/classifier_rules.h"
#include "KelvoIntent/graphemes.h"
#include "KelvoIntent/icu_pattern.h"
#include "KelvoIntent/intent_guard.h"
#include "KelvoIntent/intent_normalizer.h"
#include "KelvoIntent/request_padding.h"
#include "KelvoIntent/request_tokens.h"
#include "KelvoIntent/understood_request.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent {

namespace {

constexpr std::size_t kObjectLimit = 80;

// A plain decimal amount: digits, optionally "." and digits. Spellings that a
// number parser would also take ("nan", "inf", "1e30") are no amount.
std::optional<double> plain_amount(std::string_view text) {
    const auto dot = text.find('.');
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A dot needs digits on both sides: "1.5" passes, ".5" and "5." do not, and "1.2.3" fails
    // because its tail "2.3" still holds a dot.
    if (dot == std::string_view::npos ? !digits(text) : !(digits(text.substr(0, dot)) && digits(text.substr(dot + 1)))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still be too large for a double; from_chars then reports an error and the
    // text counts as no amount.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> finite(double value) {
    // Two finite factors can still multiply to infinity, so the product is checked again.
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

Intent make(IntentAction action, double confidence, const std::string& utterance) {
    Intent i;
    i.action = action;
    i.confidence = confidence;
    i.source = IntentSource::local;
    i.utterance = utterance;
    return i;
}

std::string lower(std::string_view s) { return maccore::lowercased(s); }

std::vector<std::string> words_of(std::string_view phrase) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Runs of spaces give no empty words. An empty phrase gives an empty list, which verbSpan has
    // to skip.
    while (start <= phrase.size()) {
        std::size_t space = phrase.find(' ', start);
        if (space == std::string_view::npos) space = phrase.size();
        if (space > start) out.emplace_back(phrase.substr(start, space - start));
        start = space + 1;
    }
    return out;
}

// Verbs sorted longest first, keeping the given order among equal lengths.
struct SortedVerbs {
    std::string verb;
    std::vector<std::string> words;
};

std::vector<SortedVerbs> sorted_verbs(const Phrases& verbs) {
    std::vector<SortedVerbs> out;
    for (const std::string& v : verbs) out.push_back({v, words_of(v)});
    // Length is in characters of the whole phrase, spaces included, so "get rid of" (10) comes
    // before "remove" (6). verbSpan relies on this order to stop at its first hit.
    std::stable_sort(out.begin(), out.end(), [](const SortedVerbs& a, const SortedVerbs& b) {
        return maccore::characterCount(a.verb) > maccore::characterCount(b.verb);
    });
    return out;
}

}  // namespace

const std::vector<CategoryPhrases>& LocalIntentClassifier::categoryPhrases() {
    return phraseTables().categoryPhrases;
}

std::vector<std::string> LocalIntentClassifier::rawTokens(std::string_view text) {
    return splitTokens(withoutApostrophes(text));
}

// Scans left to right and returns the first amount it can read; later ones are ignored. At each
// position the joined form ("10gb") is tried before the form with a separate unit ("10 gb").
std::optional<double> LocalIntentClassifier::gigabytes(const std::vector<std::string>& tokens) {
    const PhraseTables& t = phraseTables();
    // Only lower-case unit letters match, so the tokens must already be lower case.
    static const IcuPattern amount_with_unit(R"(^(\d+(\.\d+)?)([a-z]+)$)");
    auto unit = [&](const std::string& token) -> std::optional<double> {
        auto it = t.sizeUnits.find(token);
        return it == t.sizeUnits.end() ? std::nullopt : std::optional<double>(it->second);
    };
    auto number_word = [&](const std::string& token) -> std::optional<double> {
        auto it = t.numberWords.find(token);
        return it == t.numberWords.end() ? std::nullopt : std::optional<double>(it->second);
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        // Most tokens start with a letter; only digits can open "10gb".
        if (!token.empty() && token[0] >= '0' && token[0] <= '9') {
            icu::UnicodeString number;
            icu::UnicodeString suffix;
            if (amount_with_unit.matchesWhole(icu::UnicodeString::fromUTF8(token), &number, &suffix)) {
                // ICU's \d also takes digits of other scripts; plain_amount lets only ASCII digits
                // through.
                const auto value = plain_amount(toUtf8(number));
                const auto factor = unit(toUtf8(suffix));
                if (value && factor) {
                    if (auto g = finite(*value * *factor)) return g;
                }
            }
        }
        if (i + 1 >= tokens.size()) continue;
        // From here the unit is the next token, so a number without a known unit right after it is
        // passed over.
        const auto factor = unit(tokens[i + 1]);
        if (!factor) continue;
        if (auto value = plain_amount(token)) {
            if (auto g = finite(*value * *factor)) return g;
        } else if (auto word = number_word(token)) {
            // Unlike typed digits, the table's own numbers are multiplied without a finite check.
            return *word * *factor;
        } else if (token == "of" && i > 0) {
            // In "a couple of gigs" the match comes at "of": the next token is the unit and the
            // one before, "couple", is the number.
            if (auto before = number_word(tokens[i - 1])) return *before * *factor;
        }
    }
    return std::nullopt;
}

namespace {

struct WordSpan {
    std::size_t first;
    std::size_t last;  // one past the final word
};

// The raw words after `index` with fillers trimmed from both ends.
std::optional<WordSpan> objectSpan(std::size_t index, const std::vector<std::string>& raw,
                                   const std::unordered_set<std::string>& drop) {
    // Nothing follows `index`, so there is no object; this also covers an index past the end of a
    // shorter raw list.
    if (index + 1 >= raw.size()) return std::nullopt;
    WordSpan span{index + 1, raw.size()};
    while (span.first < span.last && drop.contains(lower(raw[span.first]))) ++span.first;
    while (span.last > span.first && drop.contains(lower(raw[span.last - 1]))) --span.last;
    // Only fillers were left. Fillers between two kept words are not trimmed, since both loops
    // stop at the first word outside `drop`.
    if (span.first == span.last) return std::nullopt;
    return span;
}

// Counts graphemes rather than bytes, so an accented letter or emoji is never cut in half.
std::string cutToObjectLimit(std::string text) {
    const std::vector<std::string_view> chars = graphemes(text);
    if (chars.size() <= kObjectLimit) return text;
    std::string cut;
    for (std::size_t i = 0; i < kObjectLimit; ++i) cut.append(chars[i]);
    return cut;
}

// Splits an app's name with the same rawTokens that splits the request, so the two can be compared
// word by word.
std::vector<std::string> lowerWords(std::string_view text) {
    std::vector<std::string> words;
    for (std::string& word : LocalIntentClassifier::rawTokens(text)) words.push_back(lower(word));
    return words;
}

}  // namespace

// Keeps the case as typed but joins with single spaces, so the original spacing is lost.
std::optional<std::string> LocalIntentClassifier::object(std::size_t index, const std::vector<std::string>& raw,
                                                         const std::unordered_set<std::string>& drop) {
    const std::optional<WordSpan> span = objectSpan(index, raw, drop);
    if (!span) return std::nullopt;
    std::string joined;
    for (std::size_t i = span->first; i < span->last; ++i) {
        if (!joined.empty()) joined += ' ';
        joined += raw[i];
    }
    return cutToObjectLimit(std::move(joined));
}

std::optional<std::string> LocalIntentClassifier::appObject(std::size_t index, const std::vector<std::string>& raw,
                                                            const std::unordered_set<std::string>& drop,
                                                            const std::vector<std::string>& appNames) {
    // With "uninstall mac mouse fix", index 0, and "mac" and "fix" in `drop`, the trimmed span is
    // [2, 3), just "mouse". The three-word name is tried from start 1, matches words 1 to 3, and
    // is returned in the app's own spelling.
    const std::optional<WordSpan> trimmed = objectSpan(index, raw, drop);
    if (!trimmed) return std::nullopt;
    std::vector<std::string> words;
    for (const std::string& word : raw) words.push_back(lower(word));
    const std::string* longest = nullptr;
    std::size_t longestWords = 0;
    for (const std::string& app : appNames) {
        const std::vector<std::string> name = lowerWords(app);
        // Only a name the trimming cut into; otherwise the words stay as typed.
        if (name.size() <= trimmed->last - trimmed->first || name.size() <= longestWords) continue;
        // Each start from which the name covers the trimmed words.
        const std::size_t lowest = trimmed->last >= name.size() ? trimmed->last - name.size() : 0;
        for (std::size_t start = std::max(index + 1, lowest); start <= trimmed->first; ++start) {
            // Further starts would run past the end as well.
            if (start + name.size() > words.size()) break;
            if (std::equal(name.begin(), name.end(), words.begin() + std::ptrdiff_t(start))) {
                longest = &app;
                longestWords = name.size();
                break;
            }
        }
    }
    if (longest) return cutToObjectLimit(*longest);
    return object(index, raw, drop);
}

// Among verbs the longest wins, and for that verb its leftmost place. The index is that of the
// verb's last word, so object() begins right after it: in "please get rid of slack" the verb
// starts at 1 and has 3 words, giving 3, and the object starts at 4.
std::optional<std::pair<std::size_t, std::string>> LocalIntentClassifier::verbSpan(
    const std::vector<std::string>& tokens, const Phrases& verbs) {
    for (const SortedVerbs& v : sorted_verbs(verbs)) {
        const std::size_t n = v.words.size();
        for (std::size_t i = 0; n > 0 && i + n <= tokens.size(); ++i) {
            if (std::equal(v.words.begin(), v.words.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i))) {
                return std::pair{i + n - 1, v.verb};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> LocalIntentClassifier::category(const std::vector<std::string>& tokens,
                                                           const IntentVocabulary& vocabulary) {
    const PaddedRequest padded(tokens);
    const std::string* best_id = nullptr;
    std::size_t best_length = 0;
    for (const CategoryPhrases& c : categoryPhrases()) {
        for (const std::string& phrase : c.phrases) {
            const std::size_t length = maccore::characterCount(phrase);
            // The length is compared first, so the request is searched only for phrases that could
            // win. On equal length the earlier phrase stays.
            if ((!best_id || length > best_length) && padded.has(phrase)) {
                best_id = &c.id;
                best_length = length;
            }
        }
    }
    if (best_id) return *best_id;
    // Reached only when no table phrase matched. Here the first name found wins, not the longest.
    for (const auto& c : vocabulary.categories) {
        if (padded.has(lower(c.name))) return c.id;
    }
    return std::nullopt;
}

std::optional<CleanTarget> LocalIntentClassifier::cleanTarget(const std::vector<std::string>& tokens) {
    const PaddedRequest padded(tokens);
    // The table's order decides: the first group with a phrase in the request wins, whatever the
    // length of the phrases.
    for (const auto& [phrases, target] : phraseTables().targetPhrases) {
        if (padded.hasAny(phrases)) return target;
    }
    return std::nullopt;
}

// In "move slack to the trash", i is 2 and e moves from 3 past "the" to 4, so words 2 to 4 go and
// "move slack" is left.
bool LocalIntentClassifier::dropTrashDestination(std::vector<std::string>& tokens, std::vector<std::string>& raw) {
    bool dropped = false;
    std::size_t i = 0;
    while (i < tokens.size()) {
        const std::string& word = tokens[i];
        if (word == "to" || word == "into" || word == "in") {
            std::size_t e = i + 1;
            if (e < tokens.size() && (tokens[e] == "the" || tokens[e] == "my")) e = i + 2;
            if (e < tokens.size() && (tokens[e] == "trash" || tokens[e] == "bin")) {
                const auto from = static_cast<std::ptrdiff_t>(i);
                const auto to = static_cast<std::ptrdiff_t>(e + 1);
                tokens.erase(tokens.begin() + from, tokens.begin() + to);
                // The normalized list can be longer than raw, so raw is cut only when it reaches
                // that far.
                if (raw.size() > e) raw.erase(raw.begin() + from, raw.begin() + to);
                dropped = true;
                // i stays put, because the next unread word has moved into its place. `word`
                // refers into the changed list and must not be read after the erase.
                continue;
            }
        }
        ++i;
    }
    return dropped;
}

Intent LocalIntentClassifier::classify(std::string_view text, const IntentVocabulary& vocabulary) const {
    const PhraseTables& t = phraseTables();
    const std::string utterance(trimmed(text));
    if (utterance.empty()) return Intent::unknown(utterance, IntentSource::local);

    // The intent keeps the whole request; only its first part is read.
    const std::string_view read = understoodPart(utterance).text;
    // Runs before any rule and on the text before normalizing, so a refused request never reaches
    // the rules.
    if (auto kind = IntentGuard::refusal(read)) {
        Intent refused = make(IntentAction::refuse, 0.95, utterance);
        refused.refusal = *kind;
        return refused;
    }

    std::vector<std::string> raw = rawTokens(read);
    std::vector<std::string> tokens = IntentNormalizer::normalize(read);
    // The deduction for a request the normalizer changed. One differing position is enough, and it
    // is measured before fillers are cut, so a corrected filler counts too.
    double p = 0;
    for (std::size_t i = 0; i < std::min(raw.size(), tokens.size()); ++i) {
        if (tokens[i] != lower(raw[i])) {
            p = 0.1;
            break;
        }
    }

    // Starts over at the first filler after each cut, so several openings in a row all go. Each
    // filler must hold at least one word: an empty one would match without removing anything and
    // the loop would not end.
    for (bool trimmed_one = true; trimmed_one && !tokens.empty();) {
        trimmed_one = false;
        for (const Phrases& filler : t.leadingFillers) {
            if (filler.size() <= tokens.size() && std::equal(filler.begin(), filler.end(), tokens.begin())) {
                const auto n = static_cast<std::ptrdiff_t>(filler.size());
                tokens.erase(tokens.begin(), tokens.begin() + n);
                // raw may have fewer words than tokens, so the cut is limited to what it holds.
                raw.erase(raw.begin(), raw.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(raw.size())));
                trimmed_one = true;
                break;
            }
        }
    }
    if (tokens.empty()) return Intent::unknown(utterance, IntentSource::local);

    // Must come before the lists are moved into `reading`, which keeps the result because the
    // words themselves are gone.
    const bool destination_dropped = dropTrashDestination(tokens, raw);
    RequestReading reading(t, vocabulary, std::move(raw), std::move(tokens), destination_dropped);
    // Order matters: the first rule whose phrases and condition both pass ends the search. A rule
    // with neither would match every request, so anything placed after it would be dead.
    for (const ClassifierRule& rule : classifierRules()) {
        if (rule.phrases && !reading.padded.hasAny(t.*rule.phrases)) continue;
        if (rule.holds && !rule.holds(reading)) continue;
        // Only rules marked `lowered` pay the deduction: 0.9 would become 0.8 after a corrected
        // word.
        Intent intent = make(rule.action, rule.lowered ? rule.confidence - p : rule.confidence, utterance);
        if (rule.fill) rule.fill(reading, intent);
        return intent;
    }
    return make(IntentAction::unknown, 0, utterance);  // rule 23: nothing understood
}

}  // namespace kelvo::intent
