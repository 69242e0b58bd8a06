#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent {

std::string_view rawValue(IntentAction action) { return enumName(kActionNames, action); }
std::string_view rawValue(IntentPage page) { return enumName(kPageNames, page); }
std::string_view rawValue(IntentGroup group) { return enumName(kGroupNames, group); }
std::string_view rawValue(RefusalKind kind) { return enumName(kRefusalNames, kind); }
std::string_view rawValue(IntentSource source) { return enumName(kSourceNames, source); }

template <>
std::optional<IntentAction> fromRaw<IntentAction>(std::string_view raw) { return enumFromName(kActionNames, raw); }
template <>
std::optional<IntentPage> fromRaw<IntentPage>(std::string_view raw) { return enumFromName(kPageNames, raw); }
template <>
std::optional<IntentGroup> fromRaw<IntentGroup>(std::string_view raw) { return enumFromName(kGroupNames, raw); }
template <>
std::optional<RefusalKind> fromRaw<RefusalKind>(std::string_view raw) { return enumFromName(kRefusalNames, raw); }
template <>
std::optional<IntentSource> fromRaw<IntentSource>(std::string_view raw) { return enumFromName(kSourceNames, raw); }

bool changesSomething(IntentAction action) {
    switch (action) {
        case IntentAction::clean:
        case IntentAction::freeSpace:
        case IntentAction::uninstall:
        case IntentAction::quarantine:
        case IntentAction::restore: return true;
        default: return false;
    }
}

std::string_view title(IntentPage page) {
    switch (page) {
        case IntentPage::overview: return "Overview";
        case IntentPage::system: return "System junk";
        case IntentPage::developer: return "Developer";
        case IntentPage::storage: return "Storage map";
        case IntentPage::largeFiles: return "Large files";
        case IntentPage::history: return "History";
        case IntentPage::photos: return "Photos";
        case IntentPage::security: return "Security check";
        case IntentPage::apps: return "Uninstaller";
        case IntentPage::network: return "Network activity";
    }
    return "";
}

std::string_view title(IntentGroup group) {
    switch (group) {
        case IntentGroup::system: return "system junk";
        case IntentGroup::developer: return "developer junk";
        case IntentGroup::xcode: return "Xcode files";
    }
    return "";
}

}  // namespace kelvo::intent
