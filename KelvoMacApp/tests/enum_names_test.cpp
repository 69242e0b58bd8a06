// Every stored enum name reads back as its value, and no two values share a
// name: a renamed or added value cannot lose what preferences hold.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/engine_names.h"
#include "KelvoMacApp/theme/theme_settings.h"

namespace kelvo::app {
namespace {

template <typename Enum, typename Values, typename Name, typename FromName>
void expectRoundTrip(const char* what, const Values& values, Name name, FromName fromName) {
    std::set<std::string_view> seen;
    for (Enum value : values) {
        std::string_view text = name(value);
        EXPECT_FALSE(text.empty()) << what << " " << int(value);
        EXPECT_TRUE(seen.insert(text).second) << what << " names two values " << text;
        EXPECT_EQ(fromName(text), value) << what << " " << text;
    }
    EXPECT_EQ(fromName("no such name"), std::nullopt) << what;
}

TEST(EnumNames, EachStoredEnumRoundTrips) {
    std::vector<Page> pages;
    for (const auto& [page, name] : pageNames) pages.push_back(page);
    EXPECT_EQ(pages.size(), std::size_t(Page::sidekick) + 1) << "every page has its raw value";
    expectRoundTrip<Page>("page", pages, rawValue, pageFromRaw);
    using Mode = Sidekick::Mode;
    expectRoundTrip<Mode>("sidekick mode", std::array{Mode::closed, Mode::floating, Mode::docked, Mode::full},
                          Sidekick::rawValue, Sidekick::modeFromRaw);
    using Choice = ThemeSettings::Choice;
    expectRoundTrip<Choice>("appearance", std::array{Choice::system, Choice::light, Choice::dark},
                            ThemeSettings::rawValue, ThemeSettings::choiceFromRaw);
}

// The engine's values keep the names agents and typed requests know them by:
// every group through the engine's table at its wire position, every map
// node kind through the interface's table.
TEST(EnumNames, EngineValuesReadTheEnginesTables) {
    using client::CategoryGroup;
    const std::vector<std::string_view> groups = {groupName(CategoryGroup::system), groupName(CategoryGroup::developer),
                                                  groupName(CategoryGroup::ai), groupName(CategoryGroup::downloads)};
    EXPECT_EQ(groups, (std::vector<std::string_view>{"system", "developer", "ai", "downloads"}));

    std::vector<client::MapNodeKind> kinds;
    for (int code = 1; code <= 8; ++code) kinds.push_back(client::MapNodeKind(code));
    expectRoundTrip<client::MapNodeKind>("map node kind", kinds, kindName, [](std::string_view name) {
        return enumFromName(client::kMapNodeKindNames, name);
    });
    EXPECT_EQ(kindName(client::MapNodeKind::photosLibrary), "photosLibrary");
}

}  // namespace
}  // namespace kelvo::app
