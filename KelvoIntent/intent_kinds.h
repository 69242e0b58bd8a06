#pragma once
// The closed choices an understood request is built from. Each case has a raw
// text equal to its name; that text is also its stored form.

#include <array>
#include <optional>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::intent {

enum class IntentAction {
    scan, showPage, clean, freeSpace, uninstall, securityCheck,
    malwareScan, quarantine, restore, explain, refuse, unknown,
};
inline constexpr std::array kAllActions = {
    IntentAction::scan, IntentAction::showPage, IntentAction::clean, IntentAction::freeSpace,
    IntentAction::uninstall, IntentAction::securityCheck, IntentAction::malwareScan,
    IntentAction::quarantine, IntentAction::restore, IntentAction::explain, IntentAction::refuse,
    IntentAction::unknown,
};

enum class IntentPage { overview, system, developer, storage, largeFiles, history, photos, security, apps, network };
inline constexpr std::array kAllPages = {
    IntentPage::overview, IntentPage::system, IntentPage::developer, IntentPage::storage,
    IntentPage::largeFiles, IntentPage::history, IntentPage::photos, IntentPage::security,
    IntentPage::apps, IntentPage::network,
};

enum class IntentGroup { system, developer, xcode };
inline constexpr std::array kAllGroups = {IntentGroup::system, IntentGroup::developer, IntentGroup::xcode};

enum class RefusalKind {
    wipeEverything, personalFiles, formatDisk, emptyTrash, securitySettings, shellCommand, typedPath, systemFiles,
};
inline constexpr std::array kAllRefusalKinds = {
    RefusalKind::wipeEverything, RefusalKind::personalFiles, RefusalKind::formatDisk,
    RefusalKind::emptyTrash, RefusalKind::securitySettings, RefusalKind::shellCommand,
    RefusalKind::typedPath, RefusalKind::systemFiles,
};

enum class IntentSource { onDevice, local };
inline constexpr std::array kAllSources = {IntentSource::onDevice, IntentSource::local};

// Each choice's raw texts, one table per enum.
inline constexpr EnumNames<IntentAction, 12> kActionNames{{
    {IntentAction::scan, "scan"},
    {IntentAction::showPage, "showPage"},
    {IntentAction::clean, "clean"},
    {IntentAction::freeSpace, "freeSpace"},
    {IntentAction::uninstall, "uninstall"},
    {IntentAction::securityCheck, "securityCheck"},
    {IntentAction::malwareScan, "malwareScan"},
    {IntentAction::quarantine, "quarantine"},
    {IntentAction::restore, "restore"},
    {IntentAction::explain, "explain"},
    {IntentAction::refuse, "refuse"},
    {IntentAction::unknown, "unknown"},
}};
inline constexpr EnumNames<IntentPage, 10> kPageNames{{
    {IntentPage::overview, "overview"},
    {IntentPage::system, "system"},
    {IntentPage::developer, "developer"},
    {IntentPage::storage, "storage"},
    {IntentPage::largeFiles, "largeFiles"},
    {IntentPage::history, "history"},
    {IntentPage::photos, "photos"},
    {IntentPage::security, "security"},
    {IntentPage::apps, "apps"},
    {IntentPage::network, "network"},
}};
inline constexpr EnumNames<IntentGroup, 3> kGroupNames{{
    {IntentGroup::system, "system"},
    {IntentGroup::developer, "developer"},
    {IntentGroup::xcode, "xcode"},
}};
inline constexpr EnumNames<RefusalKind, 8> kRefusalNames{{
    {RefusalKind::wipeEverything, "wipeEverything"},
    {RefusalKind::personalFiles, "personalFiles"},
    {RefusalKind::formatDisk, "formatDisk"},
    {RefusalKind::emptyTrash, "emptyTrash"},
    {RefusalKind::securitySettings, "securitySettings"},
    {RefusalKind::shellCommand, "shellCommand"},
    {RefusalKind::typedPath, "typedPath"},
    {RefusalKind::systemFiles, "systemFiles"},
}};
inline constexpr EnumNames<IntentSource, 2> kSourceNames{{
    {IntentSource::onDevice, "onDevice"},
    {IntentSource::local, "local"},
}};

std::string_view rawValue(IntentAction action);
std::string_view rawValue(IntentPage page);
std::string_view rawValue(IntentGroup group);
std::string_view rawValue(RefusalKind kind);
std::string_view rawValue(IntentSource source);

// The case whose raw value is `raw` exactly; nothing for any other text.
template <typename Choice>
std::optional<Choice> fromRaw(std::string_view raw);

// True for the five actions that change something on disk.
bool changesSomething(IntentAction action);

// Display titles: a page's own title; a group's title for use inside a sentence.
std::string_view title(IntentPage page);
std::string_view title(IntentGroup group);

}  // namespace kelvo::intent
