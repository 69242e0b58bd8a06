#include "KelvoIntent/intent_context.h"

namespace kelvo::intent {

std::uint64_t IntentContext::Category::bytes() const {
    std::uint64_t sum = 0;
    for (const Item& i : items) sum += i.bytes;
    return sum;
}

std::vector<IntentContext::Item> IntentContext::Category::selectedItems() const {
    std::vector<Item> out;
    for (const Item& i : items) {
        if (i.selected) out.push_back(i);
    }
    return out;
}

std::uint64_t IntentContext::Category::selectedBytes() const {
    std::uint64_t sum = 0;
    for (const Item& i : items) {
        if (i.selected) sum += i.bytes;
    }
    return sum;
}

std::string IntentContext::Finding::name() const {
    std::string_view path = item;
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A leading dot starts a hidden name, not an extension.
    const auto dot = last.rfind('.');
    if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
    return std::string(last);
}

std::string_view rawValue(IntentContext::SafetyClass safety) { return enumName(kSafetyClassNames, safety); }

std::optional<IntentContext::SafetyClass> safetyClassFromRaw(std::string_view raw) {
    return enumFromName(kSafetyClassNames, raw);
}

IntentVocabulary::IntentVocabulary(const IntentContext& context) {
    for (const auto& c : context.categories) categories.push_back({c.id, c.name});
    for (const auto& a : context.apps) apps.push_back(a.name);
    for (const auto& f : context.findings) findings.push_back(f.name());
}

}  // namespace kelvo::intent
