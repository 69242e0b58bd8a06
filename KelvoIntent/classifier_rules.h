#pragma once
// The local classifier's rules as a table: each row names the phrase list it
// looks for, the intent it gives with its confidence, and its place in the
// order the rules are tried. The first row whose phrases and condition hold
// decides; when none holds, the request is not understood (rule 23).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "KelvoIntent/intent.h"
#include "KelvoIntent/intent_context.h"
#include "KelvoIntent/phrase_tables.h"
#include "KelvoIntent/request_padding.h"

namespace kelvo::intent {

// One request as the rules read it: its tokens after the leading fillers and
// a trash destination are gone, and what the rules work out of them, each
// worked out once, when a rule first asks.
class RequestReading {
public:
    RequestReading(const PhraseTables& tables, const IntentVocabulary& vocabulary, std::vector<std::string> raw,
                   std::vector<std::string> tokens, bool destinationDropped);

    const PhraseTables& t;
    const IntentVocabulary& vocabulary;
    const std::vector<std::string> raw;
    const std::vector<std::string> tokens;
    const PaddedRequest padded;
    const std::size_t n;
    const bool destinationDropped;

    bool spaceOrRoom() const { return padded.has("space") || padded.has("room"); }
    // The cleaning verbs of this request: the table's, "trash" leading it,
    // and "move" when a trash destination was dropped.
    const Phrases& verbs();
    bool cleanVerb();
    bool show();
    // The category the request names, where a cleaning verb, a show verb or
    // a short request lets it name one.
    const std::optional<std::string>& namedCategory();
    const std::optional<CleanTarget>& cleanTarget();
    // The app a cleaning verb aims at, when it aims at no category or target.
    const std::optional<std::string>& appAfterVerb();
    bool explicitApp() const;
    bool longPagePhrase() const;

    // What a rule's condition found for its intent: a token's position, a
    // name, an amount, a page.
    std::size_t at = 0;
    std::optional<std::string> name;
    double gigabytes = 0;
    IntentPage page = IntentPage::overview;

private:
    std::optional<Phrases> verbs_;
    std::optional<bool> cleanVerb_;
    std::optional<bool> show_;
    std::optional<std::optional<std::string>> namedCategory_;
    std::optional<std::optional<CleanTarget>> cleanTarget_;
    std::optional<std::optional<std::string>> appAfterVerb_;
};

struct ClassifierRule {
    int order;
    // Of these, one must be present; null asks for no phrase.
    const Phrases PhraseTables::* phrases;
    IntentAction action;
    double confidence;
    // Whether a corrected spelling lowers the confidence.
    bool lowered;
    // Any further condition; null when the phrases are enough.
    bool (*holds)(RequestReading&);
    // The intent's details beyond action and confidence; null for none.
    void (*fill)(RequestReading&, Intent&);
};

// The rules in the order they are tried.
std::span<const ClassifierRule> classifierRules();

}  // namespace kelvo::intent
