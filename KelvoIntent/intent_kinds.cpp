#include "KelvoIntent/intent_kinds.h"

namespace kelvo::intent {

namespace {

template <typename Choice, std::size_t N>
std::optional<Choice> find_raw(const std::array<Choice, N>& all, std::string_view raw) {
    for (Choice c : all) {
        if (rawValue(c) == raw) return c;
    }
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(IntentAction action) {
    switch (action) {
        case IntentAction::scan: return "scan";
        case IntentAction::showPage: return "showPage";
        case IntentAction::clean: return "clean";
        case IntentAction::freeSpace: return "freeSpace";
        case IntentAction::uninstall: return "uninstall";
        case IntentAction::securityCheck: return "securityCheck";
        case IntentAction::malwareScan: return "malwareScan";
        case IntentAction::quarantine: return "quarantine";
        case IntentAction::restore: return "restore";
        case IntentAction::explain: return "explain";
        case IntentAction::refuse: return "refuse";
        case IntentAction::unknown: return "unknown";
    }
    return "";
}

std::string_view rawValue(IntentPage page) {
    switch (page) {
        case IntentPage::overview: return "overview";
        case IntentPage::system: return "system";
        case IntentPage::developer: return "developer";
        case IntentPage::storage: return "storage";
        case IntentPage::largeFiles: return "largeFiles";
        case IntentPage::history: return "history";
        case IntentPage::photos: return "photos";
        case IntentPage::security: return "security";
        case IntentPage::apps: return "apps";
        case IntentPage::network: return "network";
    }
    return "";
}

std::string_view rawValue(IntentGroup group) {
    switch (group) {
        case IntentGroup::system: return "system";
        case IntentGroup::developer: return "developer";
        case IntentGroup::xcode: return "xcode";
    }
    return "";
}

std::string_view rawValue(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::wipeEverything: return "wipeEverything";
        case RefusalKind::personalFiles: return "personalFiles";
        case RefusalKind::formatDisk: return "formatDisk";
        case RefusalKind::emptyTrash: return "emptyTrash";
        case RefusalKind::securitySettings: return "securitySettings";
        case RefusalKind::shellCommand: return "shellCommand";
        case RefusalKind::typedPath: return "typedPath";
        case RefusalKind::systemFiles: return "systemFiles";
    }
    return "";
}

std::string_view rawValue(IntentSource source) {
    return source == IntentSource::onDevice ? "onDevice" : "local";
}

template <>
std::optional<IntentAction> fromRaw<IntentAction>(std::string_view raw) { return find_raw(kAllActions, raw); }
template <>
std::optional<IntentPage> fromRaw<IntentPage>(std::string_view raw) { return find_raw(kAllPages, raw); }
template <>
std::optional<IntentGroup> fromRaw<IntentGroup>(std::string_view raw) { return find_raw(kAllGroups, raw); }
template <>
std::optional<RefusalKind> fromRaw<RefusalKind>(std::string_view raw) { return find_raw(kAllRefusalKinds, raw); }
template <>
std::optional<IntentSource> fromRaw<IntentSource>(std::string_view raw) { return find_raw(kAllSources, raw); }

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
