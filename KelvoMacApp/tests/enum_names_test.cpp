// Every stored enum name reads back as its value, and no two values share a
// name: a renamed or added value cannot lose what preferences hold.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KelvoMacApp/model/app_model.h"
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

}  // namespace
}  // namespace kelvo::app
