#include "KelvoIntent/intent_validator.h"

#include <algorithm>

#include "KelvoIntent/fuzzy.h"
#include "KelvoIntent/graphemes.h"
#include "KelvoIntent/intent_guard.h"
#include "KelvoIntent/offered_intent.h"
#include "KelvoIntent/path_verdicts.h"
#include "KelvoIntent/phrase_tables.h"
#include "KelvoIntent/understood_request.h"
#include "KelvoMacCore/unicode_text.h"

namespace kelvo::intent {

namespace {

IntentChoice safe_stuff() { return {"Clean the safe stuff", offeredClean(CleanTarget::safe())}; }
IntentChoice ten_gigabytes() { return {"Free up 10 GB safely", offeredFreeSpace(10)}; }
IntentChoice storage_map() { return {"Open the storage map", offeredPage(IntentPage::storage)}; }
IntentChoice large_files() { return {"Show large files", offeredPage(IntentPage::largeFiles)}; }
IntentChoice history() { return {"Open History", offeredPage(IntentPage::history)}; }
IntentChoice system_junk() { return {"Open System junk", offeredPage(IntentPage::system)}; }
IntentChoice security_check() { return {"Run the security check", offered(IntentAction::securityCheck)}; }
IntentChoice installers() {
    return {"Clean installers in Downloads", offeredClean(CleanTarget::category("installers"))};
}
IntentChoice photos() { return {"Review similar photos", offeredPage(IntentPage::photos)}; }

IntentChoice answer_only(const std::string& utterance) {
    Intent i = offered(IntentAction::explain);
    i.utterance = utterance;
    return {std::string("No, just answer my question"), i};
}

// The first character lower-cased, the rest as it is.
std::string lower_first(const std::string& text) {
    const std::vector<std::string_view> chars = graphemes(text);
    if (chars.empty()) return text;
    return maccore::lowercased(chars[0]) + text.substr(chars[0].size());
}

}  // namespace

IntentValidator IntentValidator::keeping(IntentContext context, std::shared_ptr<PathVerdicts> verdicts, Wording wording) {
    // The uninstall check asks the same guard about an app's one path.
    PathRefusal guard = verdicts ? verdicts->guard() : PathRefusal{};
    IntentValidator validator(std::move(context), std::move(guard), std::move(wording));
    validator.verdicts = std::move(verdicts);
    return validator;
}

const std::unordered_set<std::string>& IntentValidator::developerGroups() {
    static const std::unordered_set<std::string> groups = {"developer", "ai"};
    return groups;
}

IntentRefusal IntentValidator::refusalFor(RefusalKind kind, std::string_view utterance) {
    switch (kind) {
        case RefusalKind::wipeEverything:
            return {"Kelvo won't delete everything, and it never deletes anything permanently. It moves junk it "
                    "understands to the Trash, after you review it.",
                    {safe_stuff(), ten_gigabytes(), storage_map()}};
        case RefusalKind::personalFiles: {
            std::vector<IntentChoice> alternatives = {large_files(), storage_map()};
            const std::string lower = maccore::lowercased(understoodPart(utterance).text);
            if (lower.find("download") != std::string::npos) alternatives.insert(alternatives.begin(), installers());
            if (lower.find("photo") != std::string::npos || lower.find("picture") != std::string::npos) {
                alternatives.insert(alternatives.begin(), photos());
            }
            return {"Kelvo doesn't remove personal files like documents, photos, mail or passwords. It cleans junk "
                    "that rebuilds itself, and shows you what's big so you can decide.",
                    std::move(alternatives)};
        }
        case RefusalKind::formatDisk:
            return {"Kelvo can't format or erase a disk. Use Disk Utility for that, and make a backup first.",
                    {ten_gigabytes(), storage_map()}};
        case RefusalKind::emptyTrash:
            return {"Kelvo never empties the Trash, so whatever it moved can always be put back. You can empty it "
                    "yourself in Finder.",
                    {history(), safe_stuff()}};
        case RefusalKind::securitySettings:
            return {"Kelvo doesn't change the system's security settings like disk encryption, security updates or "
                    "the firewall. It can check how they're set.",
                    {security_check()}};
        case RefusalKind::shellCommand:
            return {"Kelvo doesn't run commands. It cleans through its own plans, which you review first.",
                    {safe_stuff(), storage_map()}};
        case RefusalKind::typedPath:
            return {"Kelvo doesn't move paths typed into a request. Pick what to clean in the storage map, where "
                    "every item is checked against Kelvo's safety rules.",
                    {storage_map(), large_files()}};
        case RefusalKind::systemFiles:
            return {"Kelvo never touches macOS system files. They're protected, whoever asks.",
                    {system_junk(), safe_stuff()}};
    }
    return {};
}

std::string IntentValidator::say(std::string_view text) const { return wording ? wording(text) : std::string(text); }

IntentRefusal IntentValidator::worded(IntentRefusal refused) const {
    refused.message = say(refused.message);
    for (IntentChoice& choice : refused.alternatives) choice.label = say(choice.label);
    return refused;
}

IntentDecision IntentValidator::decide(const Intent& intent) const {
    IntentDecision decision = decideRead(intent);
    // A change to confirm tells the person that the end of a long request
    // went unread.
    if (auto* proposal = std::get_if<IntentProposal>(&decision.value)) {
        if (understoodPart(intent.utterance).cut) proposal->warnings.push_back(say(unreadRestWarning));
    }
    return decision;
}

IntentDecision IntentValidator::decideRead(const Intent& intent) const {
    if (auto kind = IntentGuard::refusal(intent.utterance)) {
        return IntentDecision::refuse(worded(refusalFor(*kind, intent.utterance)));
    }
    using enum IntentAction;
    if (intent.action == refuse) {
        return IntentDecision::refuse(
            worded(refusalFor(intent.refusal.value_or(RefusalKind::wipeEverything), intent.utterance)));
    }
    if (!intent.chosenByPerson && intent.confidence < minimumConfidence) {
        if (intent.action != explain && intent.action != unknown) {
            if (intent.action == clean && !intent.target) return clarifyClean();
            const std::string label = intent.label();
            std::vector<IntentChoice> choices = {{say("Yes, ") + lower_first(label), intent}};
            for (const Intent& a : intent.alternatives) {
                if (a.action != intent.action && a.action != refuse && a.action != unknown) {
                    choices.emplace_back(a.label(), a);
                }
            }
            choices.push_back(answer_only(intent.utterance));
            choices.back().label = say(choices.back().label);
            return IntentDecision::clarify(say("Did you mean: ") + label + "?", std::move(choices));
        }
        std::vector<IntentChoice> choices;
        for (const Intent& a : intent.alternatives) {
            if (a.action != explain && a.action != refuse && a.action != unknown) choices.emplace_back(a.label(), a);
        }
        if (!choices.empty()) {
            const std::string question = say("Did you mean: ") + choices.front().label + "?";
            choices.push_back(answer_only(intent.utterance));
            choices.back().label = say(choices.back().label);
            return IntentDecision::clarify(question, std::move(choices));
        }
        if (intent.action == unknown) return IntentDecision::passThrough();
        return IntentDecision::run(ReadOnlyStep::explain(intent.utterance));
    }
    switch (intent.action) {
        case scan: return IntentDecision::run(ReadOnlyStep::scanJunk());
        case showPage: return this->showPage(intent);
        case clean: return this->clean(intent);
        case freeSpace: return this->freeSpace(intent);
        case uninstall: return this->uninstall(intent);
        case securityCheck: return IntentDecision::run(ReadOnlyStep::securityCheck());
        case malwareScan: return IntentDecision::run(ReadOnlyStep::malwareScan());
        case quarantine: return this->quarantine(intent);
        case restore: return this->restore(intent);
        case explain: return IntentDecision::run(ReadOnlyStep::explain(intent.utterance));
        case refuse:
        case unknown: break;
    }
    return IntentDecision::passThrough();
}

IntentDecision IntentValidator::showPage(const Intent& intent) const {
    if (intent.target && intent.target->kind == CleanTarget::Case::category) {
        const Resolution r = resolveCategory(intent.target->categoryID);
        if (r.kind == Resolution::Case::found) {
            const IntentContext::Category& c = *r.categories.front();
            const IntentPage page = developerGroups().contains(c.group) ? IntentPage::developer : IntentPage::system;
            return IntentDecision::run(ReadOnlyStep::openPage(page, c.id));
        }
    }
    if (intent.page) return IntentDecision::run(ReadOnlyStep::openPage(*intent.page, std::nullopt));
    std::vector<IntentChoice> choices;
    for (IntentPage p : {IntentPage::storage, IntentPage::largeFiles, IntentPage::system, IntentPage::developer,
                         IntentPage::apps}) {
        choices.emplace_back(say(title(p)), offeredPage(p));
    }
    return IntentDecision::clarify(say("Which page?"), std::move(choices));
}

IntentDecision IntentValidator::clarifyClean() const {
    std::vector<IntentChoice> choices = {
        {say("The safe stuff (caches, logs, build files)"), offeredClean(CleanTarget::safe())},
        {say("Everything Kelvo recommends"), offeredClean(CleanTarget::recommended())},
    };
    const bool developer = std::any_of(context.categories.begin(), context.categories.end(), [](const auto& c) {
        return developerGroups().contains(c.group) && c.movable;
    });
    if (developer) choices.emplace_back(say("Developer junk"), offeredClean(CleanTarget::group(IntentGroup::developer)));
    choices.emplace_back(say("Just show me what's there"), offeredPage(IntentPage::system));
    return IntentDecision::clarify(say("What should Kelvo clean?"), std::move(choices));
}

IntentValidator::Resolution IntentValidator::resolveCategory(std::string_view name) const {
    const std::string key = trimmedHorizontal(maccore::lowercased(name));
    for (const auto& c : context.categories) {
        if (c.id == key) return {Resolution::Case::found, {&c}, {}};
    }
    const std::string* winner = nullptr;
    std::size_t winner_length = 0;
    for (const CategoryPhrases& entry : phraseTables().categoryPhrases) {
        for (const std::string& phrase : entry.phrases) {
            const std::size_t length = maccore::characterCount(phrase);
            const bool matches = phrase == key || (length >= 4 && key.find(phrase) != std::string::npos);
            if (matches && (!winner || length > winner_length)) {
                winner = &entry.id;
                winner_length = length;
            }
        }
    }
    if (winner) {
        for (const auto& c : context.categories) {
            if (c.id == *winner) return {Resolution::Case::found, {&c}, {}};
        }
        return {Resolution::Case::knownButAbsent, {}, *winner};
    }
    std::vector<std::pair<double, const IntentContext::Category*>> scored;
    for (const auto& c : context.categories) {
        const double s = Fuzzy::score(key, c.name);
        if (s >= 0.78) scored.emplace_back(s, &c);
    }
    if (scored.empty()) return {};
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Resolution r;
    const double best = scored.front().first;
    for (const auto& [s, c] : scored) {
        if (c == scored.front().second || best - s < 0.05) r.categories.push_back(c);
    }
    r.kind = r.categories.size() == 1 ? Resolution::Case::found : Resolution::Case::ambiguous;
    return r;
}

}  // namespace kelvo::intent
