// The junk category ids are the engine's: the classifier's phrases, its
// developer categories and the Overview's symbols name exactly the engine's
// categories, so a renamed or added category cannot leave one of them behind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KelvoIntent/phrase_tables.h"
#include "KelvoMacApp/pages/overview/category_symbols.h"
#include "engine/cleanup/category_table.h"
#include "engine/cleanup/project_constants.h"

namespace kelvo::intent {
namespace {

std::set<std::string> engineIds() {
    std::set<std::string> ids{std::string(cleanup::kProjectBuildId)};
    for (const auto& category : cleanup::kCategories) ids.emplace(category.id);
    return ids;
}

TEST(CategoryIds, ThePhraseTablesNameEachEngineCategoryOnce) {
    std::set<std::string> named;
    for (const CategoryPhrases& c : phraseTables().categoryPhrases) {
        EXPECT_TRUE(named.insert(c.id).second) << c.id << " has two rows";
        EXPECT_FALSE(c.phrases.empty()) << c.id;
    }
    EXPECT_EQ(named, engineIds());
}

TEST(CategoryIds, DeveloperCategoriesAreTheEnginesDeveloperAndAiGroups) {
    std::set<std::string> developer{std::string(cleanup::kProjectBuildId)};
    for (const auto& category : cleanup::kCategories)
        if (category.group == cleanup::CategoryGroup::Developer || category.group == cleanup::CategoryGroup::Ai)
            developer.emplace(category.id);
    const auto& tables = phraseTables().developerCategories;
    EXPECT_EQ(std::set<std::string>(tables.begin(), tables.end()), developer);
}

TEST(CategoryIds, TheOverviewHasASymbolForEachEngineCategory) {
    std::set<std::string> symbolled;
    for (const auto& [id, symbol] : app::kCategorySymbols) {
        EXPECT_TRUE(symbolled.emplace(id).second) << id << " has two symbols";
        EXPECT_FALSE(symbol.empty()) << id;
    }
    EXPECT_EQ(symbolled, engineIds());
}

}  // namespace
}  // namespace kelvo::intent
