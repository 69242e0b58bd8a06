/*
 * Turns what the system's language model generates into an Intent, and says in plain words why the
 * model can't be used. A request first passes the availability check; only then does it go, with
 * the model, to the generator, whose answer or error is returned unchanged. Mapping one generated
 * record is a separate static step that needs no model, since it works on the record's plain
 * strings and numbers alone. Words it doesn't know become an unknown action or an absent target,
 * not an error.
 */
#include "KelvoIntent/on_device_intent_model.h"

#include "KelvoIntent/intent_text.h"
#include "KelvoIntent/on_device_intent_generator.h"
#include "KelvoIntent/phrase_tables.h"
#include "KelvoMacCore/unicode_text.h"
#include "platform/unavailable_language_model.h"

namespace kelvo::intent {

namespace {

constexpr int kNameLimit = 80;

// "none" is tested after shortening and in lower case, so "None" and "NONE" also count as no name.
std::optional<std::string> clean(const std::string& text) {
    std::string shortened = IntentText::display(text, kNameLimit);
    if (shortened.empty() || maccore::lowercased(shortened) == "none") return std::nullopt;
    return shortened;
}

// The match is exact and case-sensitive: "show_page" is known, "Show_Page" is not. intent() turns
// an empty result into the unknown action.
std::optional<IntentAction> generated_action(const std::string& text) {
    using enum IntentAction;
    // Inside this function `clean` is the enumerator brought in by `using enum`, which hides the
    // function above.
    static const std::pair<const char*, IntentAction> kActions[] = {
        {"scan", scan}, {"show_page", showPage}, {"clean", clean}, {"free_space", freeSpace},
        {"uninstall", uninstall}, {"security_check", securityCheck}, {"malware_scan", malwareScan},
        {"quarantine", quarantine}, {"restore", restore}, {"explain", explain}, {"refuse", refuse},
    };
    for (const auto& [name, action] : kActions) {
        if (text == name) return action;
    }
    return std::nullopt;
}

std::optional<CleanTarget> generated_target(const std::string& text) {
    if (text == "safe") return CleanTarget::safe();
    if (text == "recommended") return CleanTarget::recommended();
    if (text == "group_developer") return CleanTarget::group(IntentGroup::developer);
    if (text == "group_system") return CleanTarget::group(IntentGroup::system);
    if (text == "group_xcode") return CleanTarget::group(IntentGroup::xcode);
    // Anything else must be a category id of the phrase table: "docker" becomes that category,
    // while "none" is no id and so gives no target.
    if (phraseTables().phrasesOf(text)) return CleanTarget::category(text);
    return std::nullopt;
}

}  // namespace

OnDeviceIntentModel::OnDeviceIntentModel() : model_(std::make_shared<platform::UnavailableLanguageModel>()) {}

// The pointer must not be null, because unavailableReason() follows it without a test.
OnDeviceIntentModel::OnDeviceIntentModel(std::shared_ptr<const platform::SystemLanguageModel> model)
    : model_(std::move(model)) {}

std::optional<std::string> OnDeviceIntentModel::unavailableReason() const {
    using enum platform::LanguageModelAvailability;
    // Asked first, so a system without support is never asked for its availability.
    if (!model_->systemSupportsModel()) return "The on-device model needs a newer system.";
    switch (model_->availability()) {
        case available: return std::nullopt;
        case notOnThisSystem: return "The on-device model isn't available on this system.";
        case deviceNotEligible: return "This computer can't run the on-device model.";
        case appleIntelligenceNotEnabled: return "The on-device model is turned off.";
        case modelNotReady: return "The on-device model is still downloading.";
        case otherReason: break;
    }
    // Reached for otherReason, and for a value that has no case above.
    return "The on-device model isn't available.";
}

std::expected<Intent, std::string> OnDeviceIntentModel::interpret(std::string_view text) const {
    // One call serves as both test and message; asking twice could give two different answers.
    if (auto reason = unavailableReason()) return std::unexpected(*reason);
    return OnDeviceIntentGenerator::interpret(*model_, text);
}

// A record of "clean", page "none", target "user_logs", 0 gigabytes and both names "none" gives a
// clean of that category, with page, size and names left unset.
Intent OnDeviceIntentModel::intent(const std::string& action, const std::string& page, const std::string& target,
                                   double gigabytes, const std::string& appName, const std::string& finding,
                                   double confidence, const std::string& utterance) {
    Intent i;
    i.action = generated_action(action).value_or(IntentAction::unknown);
    if (page != "none") i.page = fromRaw<IntentPage>(page);
    i.target = generated_target(target);
    // Not-a-number fails this test too.
    if (gigabytes > 0) i.gigabytes = gigabytes;
    i.appName = clean(appName);
    i.findingName = clean(finding);
    i.confidence = confidence;
    i.source = IntentSource::onDevice;
    i.utterance = utterance;
    return i;
}

}  // namespace kelvo::intent
