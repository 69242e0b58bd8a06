// The pages a request can open are the app's own: each one's raw value names
// an app page (a request opens it by that name) and its title is the one the
// app registers; the assistant's page is the one app page no request opens.
#include <gtest/gtest.h>

#include <set>

#include "KelvoIntent/intent_kinds.h"
#include "KelvoMacApp/app/register_pages.h"
#include "KelvoMacApp/model/page.h"
#include "KelvoMacApp/shell/registry.h"

namespace kelvo::app {
namespace {

TEST(IntentPages, AreTheAppsPagesByNameAndTitle) {
    Registry registry;
    registerPages(registry);
    std::set<Page> opened;
    for (intent::IntentPage page : intent::kAllPages) {
        std::optional<Page> appPage = pageFromRaw(intent::rawValue(page));
        ASSERT_TRUE(appPage) << intent::rawValue(page) << " is no page of the app";
        EXPECT_EQ(registry.title(*appPage), intent::title(page)) << rawValue(*appPage);
        opened.insert(*appPage);
    }
    std::set<Page> notOpened;
    for (const auto& [page, name] : pageNames)
        if (!opened.contains(page)) notOpened.insert(page);
    EXPECT_EQ(notOpened, std::set<Page>{Page::sidekick});
}

}  // namespace
}  // namespace kelvo::app
