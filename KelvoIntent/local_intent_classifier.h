#pragma once
// Reads a typed request with fixed rules, without any model: the palette's
// live suggestion and the router's fallback. Synchronous and pure.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/phrase_tables.h"

namespace kelvo::intent {

class LocalIntentClassifier {
public:
    // Always an intent of source local whose utterance is the trimmed request;
    // only its first 2,000 characters are read.
    Intent classify(std::string_view text, const IntentVocabulary& vocabulary) const;

    // Category id to its phrases, in the table's printed order.
    static const std::vector<CategoryPhrases>& categoryPhrases();

    // The request's tokens in the case the person typed them.
    static std::vector<std::string> rawTokens(std::string_view text);
    // An amount in decimal gigabytes ("10gb", "2 tb", "a couple of gigs").
    static std::optional<double> gigabytes(const std::vector<std::string>& tokens);
    // The raw words after `index` with filler words trimmed from both ends.
    static std::optional<std::string> object(std::size_t index, const std::vector<std::string>& raw,
                                             const std::unordered_set<std::string>& drop);
    // object() for an app: when the raw words after `index` hold an installed
    // app's whole name around the trimmed words and longer than them ("mac
    // mouse fix" and "Mac Mouse Fix"), that name as the app spells it:
    // fillers never cut into a name.
    static std::optional<std::string> appObject(std::size_t index, const std::vector<std::string>& raw,
                                                const std::unordered_set<std::string>& drop,
                                                const std::vector<std::string>& appNames);
    // The longest verb present: the position of its last word, and the verb.
    static std::optional<std::pair<std::size_t, std::string>> verbSpan(const std::vector<std::string>& tokens,
                                                                        const Phrases& verbs);
    // The category the request names: the longest table phrase, else a
    // vocabulary name.
    static std::optional<std::string> category(const std::vector<std::string>& tokens,
                                               const IntentVocabulary& vocabulary);
    static std::optional<CleanTarget> cleanTarget(const std::vector<std::string>& tokens);
    // Drops "to the trash" and the like from both lists; true when it did.
    static bool dropTrashDestination(std::vector<std::string>& tokens, std::vector<std::string>& raw);
};

}  // namespace kelvo::intent
