#pragma once
// The pages of the main window, as the model navigates between them. The raw
// value is the case's name; it is also what the "KelvoPage" preference holds.
// A page's title, symbol and sidebar place come with its registration
// (`Registry::registerPage`, from the composition root).

#include <optional>
#include <string_view>

#include "KelvoMacApp/foundation/enum_names.h"

namespace kelvo::app {

enum class Page { overview, system, developer, storage, largeFiles, history, photos, security, apps, network, sidekick };

inline constexpr EnumNames<Page, 11> pageNames{{
    {Page::overview, "overview"},
    {Page::system, "system"},
    {Page::developer, "developer"},
    {Page::storage, "storage"},
    {Page::largeFiles, "largeFiles"},
    {Page::history, "history"},
    {Page::photos, "photos"},
    {Page::security, "security"},
    {Page::apps, "apps"},
    {Page::network, "network"},
    {Page::sidekick, "sidekick"},
}};

constexpr std::string_view rawValue(Page page) { return enumName(pageNames, page); }
// The page of exactly that raw value (case-sensitive); none for any other text.
constexpr std::optional<Page> pageFromRaw(std::string_view raw) { return enumFromName(pageNames, raw); }

}  // namespace kelvo::app
