#include "KelvoIntent/local_intent_classifier.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "KelvoIntent/fuzzy.h"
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
    if (dot == std::string_view::npos ? !digits(text) : !(digits(text.substr(0, dot)) && digits(text.substr(dot + 1)))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> finite(double value) {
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

std::optional<double> LocalIntentClassifier::gigabytes(const std::vector<std::string>& tokens) {
    const PhraseTables& t = phraseTables();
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
                const auto value = plain_amount(toUtf8(number));
                const auto factor = unit(toUtf8(suffix));
                if (value && factor) {
                    if (auto g = finite(*value * *factor)) return g;
                }
            }
        }
        if (i + 1 >= tokens.size()) continue;
        const auto factor = unit(tokens[i + 1]);
        if (!factor) continue;
        if (auto value = plain_amount(token)) {
            if (auto g = finite(*value * *factor)) return g;
        } else if (auto word = number_word(token)) {
            return *word * *factor;
        } else if (token == "of" && i > 0) {
            if (auto before = number_word(tokens[i - 1])) return *before * *factor;
        }
    }
    return std::nullopt;
}

std::optional<std::string> LocalIntentClassifier::object(std::size_t index, const std::vector<std::string>& raw,
                                                         const std::unordered_set<std::string>& drop) {
    if (index + 1 >= raw.size()) return std::nullopt;
    std::size_t first = index + 1;
    std::size_t last = raw.size();
    while (first < last && drop.contains(lower(raw[first]))) ++first;
    while (last > first && drop.contains(lower(raw[last - 1]))) --last;
    if (first == last) return std::nullopt;
    std::string joined;
    for (std::size_t i = first; i < last; ++i) {
        if (!joined.empty()) joined += ' ';
        joined += raw[i];
    }
    const std::vector<std::string_view> chars = graphemes(joined);
    if (chars.size() <= kObjectLimit) return joined;
    std::string cut;
    for (std::size_t i = 0; i < kObjectLimit; ++i) cut.append(chars[i]);
    return cut;
}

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
            if ((!best_id || length > best_length) && padded.has(phrase)) {
                best_id = &c.id;
                best_length = length;
            }
        }
    }
    if (best_id) return *best_id;
    for (const auto& c : vocabulary.categories) {
        if (padded.has(lower(c.name))) return c.id;
    }
    return std::nullopt;
}

std::optional<CleanTarget> LocalIntentClassifier::cleanTarget(const std::vector<std::string>& tokens) {
    const PaddedRequest padded(tokens);
    for (const auto& [phrases, target] : phraseTables().targetPhrases) {
        if (padded.hasAny(phrases)) return target;
    }
    return std::nullopt;
}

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
                if (raw.size() > e) raw.erase(raw.begin() + from, raw.begin() + to);
                dropped = true;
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
    if (auto kind = IntentGuard::refusal(read)) {
        Intent refused = make(IntentAction::refuse, 0.95, utterance);
        refused.refusal = *kind;
        return refused;
    }

    std::vector<std::string> raw = rawTokens(read);
    std::vector<std::string> tokens = IntentNormalizer::normalize(read);
    double p = 0;
    for (std::size_t i = 0; i < std::min(raw.size(), tokens.size()); ++i) {
        if (tokens[i] != lower(raw[i])) {
            p = 0.1;
            break;
        }
    }

    for (bool trimmed_one = true; trimmed_one && !tokens.empty();) {
        trimmed_one = false;
        for (const Phrases& filler : t.leadingFillers) {
            if (filler.size() <= tokens.size() && std::equal(filler.begin(), filler.end(), tokens.begin())) {
                const auto n = static_cast<std::ptrdiff_t>(filler.size());
                tokens.erase(tokens.begin(), tokens.begin() + n);
                raw.erase(raw.begin(), raw.begin() + std::min<std::ptrdiff_t>(n, static_cast<std::ptrdiff_t>(raw.size())));
                trimmed_one = true;
                break;
            }
        }
    }
    if (tokens.empty()) return Intent::unknown(utterance, IntentSource::local);

    const bool destination_dropped = dropTrashDestination(tokens, raw);
    const PaddedRequest padded(tokens);
    const std::size_t n = tokens.size();
    using enum IntentAction;

    // 1: a question or a request to explain.
    if (t.questionWords.contains(tokens[0]) ||
        std::find(t.explainVerbs.begin(), t.explainVerbs.end(), tokens[0]) != t.explainVerbs.end() ||
        padded.has("tell me about") || padded.has("what does") || padded.has("meaning of")) {
        return make(explain, 0.8, utterance);
    }
    const bool space_or_room = padded.has("space") || padded.has("room");
    // 2: an amount of space.
    if (auto g = gigabytes(tokens); g && (padded.hasAny(t.freeSpaceVerbs) || space_or_room || n <= 4)) {
        Intent i = make(freeSpace, 0.9 - p, utterance);
        i.gigabytes = *g;
        return i;
    }
    // 3: out of quarantine.
    if (padded.has("quarantine") && padded.hasAny(t.quarantineRestoreWords)) {
        Intent i = make(showPage, 0.8, utterance);
        i.page = IntentPage::security;
        return i;
    }
    // 4: put the last cleanup back.
    if (padded.hasAny(t.restoreWords) ||
        (((padded.has("back") && padded.hasAny(t.backVerbs)) || padded.has("recover")) && !space_or_room)) {
        return make(restore, 0.9 - p, utterance);
    }
    // 5: quarantine a finding.
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens[i] == "quarantine" || tokens[i] == "isolate") {
            Intent q = make(quarantine, 0.9 - p, utterance);
            q.findingName = object(i, raw, t.findingFillers);
            return q;
        }
    }
    // 6: the cleaning verbs of this request.
    Phrases verbs = t.cleanVerbs;
    if (tokens[0] == "trash") verbs.push_back("trash");
    if (destination_dropped) verbs.push_back("move");
    const bool clean_verb = padded.hasAny(verbs);
    // 7: uninstall, named.
    for (std::size_t i = 0; i < n; ++i) {
        if (tokens[i] == "uninstall") {
            auto name = object(i, raw, t.appFillers);
            Intent u = make(uninstall, (name ? 0.92 : 0.6) - p, utterance);
            u.appName = std::move(name);
            return u;
        }
    }
    const auto named_category = clean_verb || n < 4 || padded.hasAny(t.showVerbs)
                                    ? category(tokens, vocabulary)
                                    : std::nullopt;
    const auto target = clean_verb ? cleanTarget(tokens) : std::nullopt;
    // 8: a cleaning verb aimed at an installed app.
    if (clean_verb && !named_category && !target) {
        if (auto span = verbSpan(tokens, verbs)) {
            if (auto name = object(span->first, raw, t.appFillers)) {
                const bool explicit_app = tokens.back() == "app" || tokens.back() == "application" ||
                                          padded.has("app called") || padded.has("application called") ||
                                          padded.has("the app");
                double best = 0;
                for (const std::string& app : vocabulary.apps) best = std::max(best, Fuzzy::score(*name, app));
                if (best >= 0.85 || explicit_app) {
                    Intent u = make(uninstall, (explicit_app ? 0.88 : 0.8) - p, utterance);
                    u.appName = std::move(name);
                    return u;
                }
            }
        }
    }
    // 9, 10: a category, or a named set of categories.
    if (clean_verb && named_category) {
        Intent c = make(clean, 0.9 - p, utterance);
        c.target = CleanTarget::category(*named_category);
        return c;
    }
    if (clean_verb && target) {
        Intent c = make(clean, 0.88 - p, utterance);
        c.target = *target;
        return c;
    }
    // 11, 12: space without an amount.
    if (padded.hasAny(t.freeSpacePhrases) || (padded.has("free") && padded.has("up") && n < 4)) {
        return make(freeSpace, 0.8 - p, utterance);
    }
    if (space_or_room && padded.hasAny(t.spaceVerbs)) return make(freeSpace, 0.78 - p, utterance);
    // 13 to 15: cleaning without a target.
    const bool generic = padded.hasAny(t.genericObjects) || n <= 2;
    if (clean_verb && generic) {
        if (!padded.hasAny(t.photoWords)) return make(clean, 0.6 - p, utterance);
        Intent photos = make(showPage, 0.75, utterance);
        photos.page = IntentPage::photos;
        return photos;
    }
    if (clean_verb && padded.hasAny(t.photoPageWords)) {
        Intent photos = make(showPage, 0.75, utterance);
        photos.page = IntentPage::photos;
        return photos;
    }
    // 16, 17: malware and security.
    if (padded.hasAny(t.malwareWords)) return make(malwareScan, 0.9 - p, utterance);
    const bool show = padded.hasAny(t.showVerbs);
    if (!show && padded.hasAny(t.securityWords)) return make(securityCheck, 0.88 - p, utterance);
    // 18, 19: a category or a page to show.
    if (show || n < 4) {
        const bool long_page_phrase = std::any_of(t.pagePhrases.begin(), t.pagePhrases.end(), [&](const auto& entry) {
            return maccore::characterCount(entry.first) > 7 && padded.has(entry.first);
        });
        if (named_category && !long_page_phrase) {
            Intent s = make(showPage, (show ? 0.88 : 0.75) - p, utterance);
            s.page = t.developerCategories.contains(*named_category) ? IntentPage::developer : IntentPage::system;
            s.target = CleanTarget::category(*named_category);
            return s;
        }
        for (const auto& [phrase, page] : t.pagePhrases) {
            if (padded.has(phrase)) {
                Intent s = make(showPage, (show ? 0.9 : 0.78) - p, utterance);
                s.page = page;
                return s;
            }
        }
    }
    // 20 to 23.
    if (padded.hasAny(t.scanWords)) return make(scan, 0.85 - p, utterance);
    if (padded.hasAny(t.explainPhrases)) return make(explain, 0.75, utterance);
    if (clean_verb) return make(clean, 0.5 - p, utterance);
    return make(unknown, 0, utterance);
}

}  // namespace kelvo::intent
