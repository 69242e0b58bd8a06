/*
 * Turns intents and clean targets into JSON values and back, checking every member's type on the
 * way in. Writing goes straight from fields to keys; reading passes each member through small
 * helpers that return either a value or an error text, and the first error ends the whole read.
 * Intents nest through their alternatives, so both directions call themselves for each one. The
 * two directions must stay in step: a key the reader requires has to be one the writer puts out
 * every time.
 */
#include "KelvoIntent/intent_json.h"

namespace kelvo::intent {

namespace {

using nlohmann::json;

// `"text"`, built by appending: GCC 12 warns falsely about prepending to a string.
std::string in_quotes(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

// Maps a JSON string to an enum value through `fromRaw`. The error names both the text found and
// the key, so an unmatched action "x" gives `"x" is not a valid value for "action"`.
template <typename Choice>
std::expected<Choice, std::string> choice_from(const json& value, std::string_view key) {
    // Must come before `get_ref`, which throws on a value of another type instead of returning an
    // error.
    if (!value.is_string()) return std::unexpected(in_quotes(key) + " is not a string");
    const auto raw = value.get_ref<const std::string&>();
    if (auto c = fromRaw<Choice>(raw)) return *c;
    return std::unexpected(in_quotes(raw) + " is not a valid value for " + in_quotes(key));
}

// A key that is missing or null reads as absent.
const json* optional_member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Unlike `optional_member`, a null counts as present here, so it fails the caller's type check
// rather than being reported as missing. The pointer refers into `object` and is good only while
// that lives unchanged.
std::expected<const json*, std::string> required_member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::unexpected("missing key " + in_quotes(key));
    return &*it;
}

// A required member of the JSON type that `T` reads from.
template <typename T>
std::expected<T, std::string> required_value(const json& object, const char* key) {
    auto member = required_member(object, key);
    if (!member) return std::unexpected(member.error());
    const json& v = **member;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return std::unexpected(in_quotes(key) + " is not a Boolean");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return std::unexpected(in_quotes(key) + " is not a string");
    } else {
        // Any `T` other than bool or string lands here. Integers pass too, so a confidence stored
        // as 1 reads as 1.0.
        if (!v.is_number()) return std::unexpected(in_quotes(key) + " is not a number");
    }
    // The checks above make sure the type fits, since `get` throws on a mismatch.
    return v.get<T>();
}

// Takes the text out of the inner object of a group or category, so {"_0": "xcode"} gives xcode.
// Other keys beside "_0" are ignored.
std::expected<std::string, std::string> payload(const json& inner, std::string_view key) {
    if (!inner.is_object()) return std::unexpected(in_quotes(key) + " is not an object");
    auto it = inner.find("_0");
    if (it == inner.end() || !it->is_string()) {
        return std::unexpected(in_quotes(key) + " needs a string \"_0\"");
    }
    return it->get<std::string>();
}

}  // namespace

json toJson(const CleanTarget& target) {
    switch (target.kind) {
        case CleanTarget::Case::safe: return {{"safe", json::object()}};
        case CleanTarget::Case::recommended: return {{"recommended", json::object()}};
        case CleanTarget::Case::group: return {{"group", {{"_0", rawValue(target.groupValue)}}}};
        case CleanTarget::Case::category: return {{"category", {{"_0", target.categoryID}}}};
    }
    // Reached only if `kind` holds none of the listed cases. The empty object would be refused by
    // `cleanTargetFromJson`, which needs exactly one key.
    return json::object();
}

json toJson(const Intent& intent) {
    json out = json::object();
    out["action"] = rawValue(intent.action);
    // Unset optionals get no key at all, which the reader takes as absent.
    if (intent.page) out["page"] = rawValue(*intent.page);
    if (intent.target) out["target"] = toJson(*intent.target);
    if (intent.gigabytes) out["gigabytes"] = *intent.gigabytes;
    if (intent.appName) out["appName"] = *intent.appName;
    if (intent.findingName) out["findingName"] = *intent.findingName;
    if (intent.refusal) out["refusal"] = rawValue(*intent.refusal);
    out["confidence"] = intent.confidence;
    out["source"] = rawValue(intent.source);
    out["utterance"] = intent.utterance;
    out["chosenByPerson"] = intent.chosenByPerson;
    // Written even when empty, because `intentFromJson` treats a missing "alternatives" as an
    // error.
    json alternatives = json::array();
    for (const Intent& a : intent.alternatives) alternatives.push_back(toJson(a));
    out["alternatives"] = std::move(alternatives);
    return out;
}

std::expected<CleanTarget, std::string> cleanTargetFromJson(const json& value) {
    if (!value.is_object()) return std::unexpected("\"target\" is not an object");
    // Also guards the `begin()` calls below, which must not be dereferenced on an empty object. A
    // target with both "safe" and "group" has size 2 and is refused.
    if (value.size() != 1) return std::unexpected("Invalid number of keys found, expected one.");
    const std::string key = value.begin().key();
    const json& inner = value.begin().value();
    if (key == "safe" || key == "recommended") {
        // The object's contents are not looked at; the writer leaves it empty.
        if (!inner.is_object()) return std::unexpected(in_quotes(key) + " is not an object");
        return key == "safe" ? CleanTarget::safe() : CleanTarget::recommended();
    }
    if (key == "group" || key == "category") {
        auto text = payload(inner, key);
        if (!text) return std::unexpected(text.error());
        // A category ID is taken as any string, while a group must match a known raw text.
        if (key == "category") return CleanTarget::category(*text);
        auto group = fromRaw<IntentGroup>(*text);
        if (!group) return std::unexpected(in_quotes(*text) + " is not a valid value for \"group\"");
        return CleanTarget::group(*group);
    }
    return std::unexpected(in_quotes(key) + " is not a clean target");
}

// Fills `out` member by member and returns it only when all have passed, so callers never see a
// half-read intent. Unknown keys are ignored, unlike in a target.
std::expected<Intent, std::string> intentFromJson(const json& value) {
    if (!value.is_object()) return std::unexpected("an intent is not an object");
    Intent out;

    auto action_member = required_member(value, "action");
    if (!action_member) return std::unexpected(action_member.error());
    auto action = choice_from<IntentAction>(**action_member, "action");
    if (!action) return std::unexpected(action.error());
    out.action = *action;

    if (const json* v = optional_member(value, "page")) {
        auto page = choice_from<IntentPage>(*v, "page");
        if (!page) return std::unexpected(page.error());
        out.page = *page;
    }
    if (const json* v = optional_member(value, "target")) {
        auto target = cleanTargetFromJson(*v);
        if (!target) return std::unexpected(target.error());
        out.target = *target;
    }
    if (const json* v = optional_member(value, "gigabytes")) {
        if (!v->is_number()) return std::unexpected("\"gigabytes\" is not a number");
        out.gigabytes = v->get<double>();
    }
    // Each pair holds a key and the address of its field in `out`, so writing through `field`
    // changes `out` even though the pair itself is a copy.
    for (auto [key, field] : {std::pair{"appName", &out.appName}, std::pair{"findingName", &out.findingName}}) {
        if (const json* v = optional_member(value, key)) {
            if (!v->is_string()) return std::unexpected(in_quotes(key) + " is not a string");
            *field = v->get<std::string>();
        }
    }
    if (const json* v = optional_member(value, "refusal")) {
        auto kind = choice_from<RefusalKind>(*v, "refusal");
        if (!kind) return std::unexpected(kind.error());
        out.refusal = *kind;
    }

    auto confidence = required_value<double>(value, "confidence");
    if (!confidence) return std::unexpected(confidence.error());
    out.confidence = *confidence;

    auto source_member = required_member(value, "source");
    if (!source_member) return std::unexpected(source_member.error());
    auto source = choice_from<IntentSource>(**source_member, "source");
    if (!source) return std::unexpected(source.error());
    out.source = *source;

    auto utterance = required_value<std::string>(value, "utterance");
    if (!utterance) return std::unexpected(utterance.error());
    out.utterance = std::move(*utterance);

    auto chosen = required_value<bool>(value, "chosenByPerson");
    if (!chosen) return std::unexpected(chosen.error());
    out.chosenByPerson = *chosen;

    auto alternatives = required_member(value, "alternatives");
    if (!alternatives) return std::unexpected(alternatives.error());
    if (!(*alternatives)->is_array()) return std::unexpected("\"alternatives\" is not an array");
    // Each alternative is a full intent with its own required keys, including its own
    // "alternatives", usually []. One bad alternative fails the outer intent too, with the inner
    // error text passed up unchanged.
    for (const json& a : **alternatives) {
        auto alternative = intentFromJson(a);
        if (!alternative) return std::unexpected(alternative.error());
        out.alternatives.push_back(std::move(*alternative));
    }
    return out;
}

}  // namespace kelvo::intent
