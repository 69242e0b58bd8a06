/*
 * Works out facts about one request and lists, in kRules, the rows that turn those facts into an
 * intent. A row's condition and its fill function share one RequestReading: conditions that look
 * for a name, an amount or a page leave it there, and the fill copies it into the intent. A fill
 * may therefore run only after its own row's condition has held. The rows depend on their order,
 * since later ones count on earlier ones having failed. At least one token is needed, because the
 * first and the last are read unchecked.
 */
#include "KelvoIntent/classifier_rules.h"

#include <algorithm>
#include <array>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/local_intent_classifier.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent {

// The parameters are moved from, so padded and n must read the members through this->. That works
// because tokens is declared before both and is initialised first. The tables and the vocabulary
// are held by reference and must outlive the reading.
RequestReading::RequestReading(const PhraseTables& tables, const IntentVocabulary& vocabulary,
                               std::vector<std::string> raw, std::vector<std::string> tokens, bool destinationDropped)
    : t(tables),
      vocabulary(vocabulary),
      raw(std::move(raw)),
      tokens(std::move(tokens)),
      padded(this->tokens),
      n(this->tokens.size()),
      destinationDropped(destinationDropped) {}

// "trash" counts as a verb only in first place, so a request that merely mentions the trash isn't
// taken for cleaning. The table's list is copied, so these additions stay with this one request.
const Phrases& RequestReading::verbs() {
    if (!verbs_) {
        verbs_ = t.cleanVerbs;
        if (tokens[0] == "trash") verbs_->push_back("trash");
        if (destinationDropped) verbs_->push_back("move");
    }
    return *verbs_;
}

bool RequestReading::cleanVerb() {
    if (!cleanVerb_) cleanVerb_ = padded.hasAny(verbs());
    return *cleanVerb_;
}

bool RequestReading::show() {
    if (!show_) show_ = padded.hasAny(t.showVerbs);
    return *show_;
}

// The outer optional records that the question was asked, the inner one whether a category was
// found. The nullopt branch becomes an empty inner value, so a miss is remembered too. Three
// tokens qualify by themselves; four or more need a cleaning or show verb.
const std::optional<std::string>& RequestReading::namedCategory() {
    if (!namedCategory_)
        namedCategory_ = cleanVerb() || n < 4 || show() ? LocalIntentClassifier::category(tokens, vocabulary)
                                                        : std::nullopt;
    return *namedCategory_;
}

const std::optional<CleanTarget>& RequestReading::cleanTarget() {
    if (!cleanTarget_) cleanTarget_ = cleanVerb() ? LocalIntentClassifier::cleanTarget(tokens) : std::nullopt;
    return *cleanTarget_;
}

// emplace() stores an empty answer first, so a request without an app is worked out only once as
// well. The position found in tokens is used to read raw, so the two lists must line up index by
// index.
const std::optional<std::string>& RequestReading::appAfterVerb() {
    if (!appAfterVerb_) {
        appAfterVerb_.emplace();
        if (cleanVerb() && !namedCategory() && !cleanTarget()) {
            if (auto span = LocalIntentClassifier::verbSpan(tokens, verbs()))
                *appAfterVerb_ = LocalIntentClassifier::appObject(span->first, raw, t.appFillers, vocabulary.apps);
        }
    }
    return *appAfterVerb_;
}

bool RequestReading::explicitApp() const {
    return tokens.back() == "app" || tokens.back() == "application" || padded.has("app called") ||
           padded.has("application called") || padded.has("the app");
}

// Only phrases of 8 characters or more count. Both category rows of order 18 step aside for one,
// which leaves the request to the page rows of order 19.
bool RequestReading::longPagePhrase() const {
    return std::any_of(t.pagePhrases.begin(), t.pagePhrases.end(), [&](const auto& entry) {
        return maccore::characterCount(entry.first) > 7 && padded.has(entry.first);
    });
}

namespace {

using enum IntentAction;
using R = RequestReading;

// Compares whole tokens and leaves the first hit's position in r.at, from which the callers read
// the name that goes with the verb. Without a hit, r.at is unchanged.
bool tokenAt(R& r, std::initializer_list<std::string_view> words) {
    for (std::size_t i = 0; i < r.n; ++i) {
        if (std::find(words.begin(), words.end(), r.tokens[i]) != words.end()) {
            r.at = i;
            return true;
        }
    }
    return false;
}

// Question words and explaining verbs count only as the first token; the three fixed phrases count
// anywhere.
bool asksOrExplains(R& r) {
    return r.t.questionWords.contains(r.tokens[0]) ||
           std::find(r.t.explainVerbs.begin(), r.t.explainVerbs.end(), r.tokens[0]) != r.t.explainVerbs.end() ||
           r.padded.has("tell me about") || r.padded.has("what does") || r.padded.has("meaning of");
}

bool amountOfSpace(R& r) {
    const auto g = LocalIntentClassifier::gigabytes(r.tokens);
    // In up to 4 tokens an amount is enough by itself. A longer request must also have a
    // space-freeing verb or speak of space or room, as the number may belong to something else.
    if (!g || !(r.padded.hasAny(r.t.freeSpaceVerbs) || r.spaceOrRoom() || r.n <= 4)) return false;
    r.gigabytes = *g;
    return true;
}

// The restore words decide alone. "back" with its verbs, or "recover", gives way when space or
// room is mentioned, so wanting space back is left to the rows for freeing space.
bool putBack(R& r) {
    return r.padded.hasAny(r.t.restoreWords) ||
           (((r.padded.has("back") && r.padded.hasAny(r.t.backVerbs)) || r.padded.has("recover")) && !r.spaceOrRoom());
}

// Holds even when no name follows the verb; the validator then takes the only finding or asks
// which one.
bool findingToQuarantine(R& r) {
    if (!tokenAt(r, {"quarantine", "isolate"})) return false;
    r.name = LocalIntentClassifier::object(r.at, r.raw, r.t.findingFillers);
    return true;
}

// Fails when no name follows, which passes the request on to the unnamed row with its lower
// confidence of 0.6.
bool uninstallNamed(R& r) {
    if (!tokenAt(r, {"uninstall"})) return false;
    r.name = LocalIntentClassifier::appObject(r.at, r.raw, r.t.appFillers, r.vocabulary.apps);
    return r.name.has_value();
}

// Tried after uninstallNamed(), which has left r.name empty by then, so the shared fill sets no
// app and the validator asks.
bool uninstallUnnamed(R& r) { return tokenAt(r, {"uninstall"}); }

// An app that is called one is accepted without being looked up among the installed apps.
bool explicitAppAfterVerb(R& r) {
    if (!r.appAfterVerb() || !r.explicitApp()) return false;
    r.name = r.appAfterVerb();
    return true;
}

// Without the word "app", the name must come close to an installed one: a best score of 0.84 fails
// and leaves the request to the later rows. An empty vocabulary fails too, as best stays 0.
bool installedAppAfterVerb(R& r) {
    if (!r.appAfterVerb()) return false;
    double best = 0;
    for (const std::string& app : r.vocabulary.apps) best = std::max(best, Fuzzy::score(*r.appAfterVerb(), app));
    if (best < 0.85) return false;
    r.name = r.appAfterVerb();
    return true;
}

bool cleanCategory(R& r) { return r.cleanVerb() && r.namedCategory(); }
bool cleanTargetSet(R& r) { return r.cleanVerb() && r.cleanTarget(); }
// The two words need not stand next to each other; the limit of three tokens keeps longer
// sentences out.
bool freeUpShort(R& r) { return r.padded.has("free") && r.padded.has("up") && r.n < 4; }
bool spaceOrRoom(R& r) { return r.spaceOrRoom(); }
bool generic(R& r) { return r.padded.hasAny(r.t.genericObjects) || r.n <= 2; }
// Because this row is tried before cleanGeneric(), that one is reached only by requests with a
// photo word, which go to the photos page.
bool cleanGenericNotPhotos(R& r) { return r.cleanVerb() && generic(r) && !r.padded.hasAny(r.t.photoWords); }
bool cleanGeneric(R& r) { return r.cleanVerb() && generic(r); }
bool cleanVerb(R& r) { return r.cleanVerb(); }
bool notShown(R& r) { return !r.show(); }
bool categoryShown(R& r) { return r.show() && r.namedCategory() && !r.longPagePhrase(); }
bool categoryShort(R& r) { return !r.show() && r.n < 4 && r.namedCategory() && !r.longPagePhrase(); }

// The first phrase present in table order wins, so where one phrase contains another, their order
// in the table decides the page.
bool pageNamed(R& r) {
    for (const auto& [phrase, page] : r.t.pagePhrases) {
        if (r.padded.has(phrase)) {
            r.page = page;
            return true;
        }
    }
    return false;
}

bool pageShown(R& r) { return r.show() && pageNamed(r); }
bool pageShort(R& r) { return !r.show() && r.n < 4 && pageNamed(r); }

void amount(R& r, Intent& i) { i.gigabytes = r.gigabytes; }
void securityPage(R&, Intent& i) { i.page = IntentPage::security; }
void photosPage(R&, Intent& i) { i.page = IntentPage::photos; }
void finding(R& r, Intent& i) { i.findingName = r.name; }
void app(R& r, Intent& i) { i.appName = r.name; }
// Dereferences without a test, as do target() and categoryPage(): they may be paired only with
// conditions that require the value.
void category(R& r, Intent& i) { i.target = CleanTarget::category(*r.namedCategory()); }
void target(R& r, Intent& i) { i.target = *r.cleanTarget(); }
void page(R& r, Intent& i) { i.page = r.page; }

void categoryPage(R& r, Intent& i) {
    i.page = r.t.developerCategories.contains(*r.namedCategory()) ? IntentPage::developer : IntentPage::system;
    i.target = CleanTarget::category(*r.namedCategory());
}

using P = PhraseTables;

// order, phrases, action, confidence, lowered by a corrected spelling, condition, details
constexpr std::array kRules = {
    // A question or a request to explain.
    ClassifierRule{1, nullptr, explain, 0.8, false, asksOrExplains, nullptr},
    // An amount of space.
    ClassifierRule{2, nullptr, freeSpace, 0.9, true, amountOfSpace, amount},
    // Out of quarantine.
    ClassifierRule{3, &P::quarantineRestoreWords, showPage, 0.8, false,
                   [](R& r) { return r.padded.has("quarantine"); }, securityPage},
    // Put the last cleanup back.
    ClassifierRule{4, nullptr, restore, 0.9, true, putBack, nullptr},
    // Quarantine a finding.
    ClassifierRule{5, nullptr, quarantine, 0.9, true, findingToQuarantine, finding},
    // Uninstall, named or not.
    ClassifierRule{7, nullptr, uninstall, 0.92, true, uninstallNamed, app},
    ClassifierRule{7, nullptr, uninstall, 0.6, true, uninstallUnnamed, app},
    // A cleaning verb aimed at an app: named as one, or installed.
    ClassifierRule{8, nullptr, uninstall, 0.88, true, explicitAppAfterVerb, app},
    ClassifierRule{8, nullptr, uninstall, 0.8, true, installedAppAfterVerb, app},
    // A category, or a named set of categories.
    ClassifierRule{9, nullptr, clean, 0.9, true, cleanCategory, category},
    ClassifierRule{10, nullptr, clean, 0.88, true, cleanTargetSet, target},
    // Space without an amount.
    ClassifierRule{11, &P::freeSpacePhrases, freeSpace, 0.8, true, nullptr, nullptr},
    ClassifierRule{11, nullptr, freeSpace, 0.8, true, freeUpShort, nullptr},
    ClassifierRule{12, &P::spaceVerbs, freeSpace, 0.78, true, spaceOrRoom, nullptr},
    // Cleaning without a target; photos go to their page.
    ClassifierRule{13, nullptr, clean, 0.6, true, cleanGenericNotPhotos, nullptr},
    ClassifierRule{14, nullptr, showPage, 0.75, false, cleanGeneric, photosPage},
    ClassifierRule{15, &P::photoPageWords, showPage, 0.75, false, cleanVerb, photosPage},
    // Malware and security.
    ClassifierRule{16, &P::malwareWords, malwareScan, 0.9, true, nullptr, nullptr},
    ClassifierRule{17, &P::securityWords, securityCheck, 0.88, true, notShown, nullptr},
    // A category or a page to show: asked to show, or named in a short request.
    ClassifierRule{18, nullptr, showPage, 0.88, true, categoryShown, categoryPage},
    ClassifierRule{18, nullptr, showPage, 0.75, true, categoryShort, categoryPage},
    ClassifierRule{19, nullptr, showPage, 0.9, true, pageShown, page},
    ClassifierRule{19, nullptr, showPage, 0.78, true, pageShort, page},
    // Scanning, explaining, and cleaning anything.
    ClassifierRule{20, &P::scanWords, scan, 0.85, true, nullptr, nullptr},
    ClassifierRule{21, &P::explainPhrases, explain, 0.75, false, nullptr, nullptr},
    ClassifierRule{22, nullptr, clean, 0.5, true, cleanVerb, nullptr},
};

}  // namespace

// The place in the array decides, not the order number, which two rows may share. In each such
// pair the first row is at least as confident as the second. The array has static storage, so the
// span stays valid.
std::span<const ClassifierRule> classifierRules() { return kRules; }

}  // namespace kelvo::intent
