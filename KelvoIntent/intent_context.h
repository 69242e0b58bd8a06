#pragma once
// The snapshot of the application's state an intent is checked against.
// Built fresh for each decision, then only read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/enum_names.h"

namespace kelvo::intent {

struct IntentContext {
    enum class SafetyClass { regenerates, redownloads, costlyToRebuild, personal };

    struct Item {
        std::string path;
        std::string name;
        std::uint64_t bytes = 0;
        bool selected = false;  // the junk scan recommends it
        bool operator==(const Item&) const = default;
    };

    struct Category {
        std::string id;
        std::string name;
        std::string group;  // "system", "developer", "ai" or "downloads"
        SafetyClass safety = SafetyClass::regenerates;
        bool movable = false;  // false: the app only gives advice about it
        std::vector<Item> items;

        std::uint64_t bytes() const;
        std::vector<Item> selectedItems() const;
        std::uint64_t selectedBytes() const;
        bool operator==(const Category&) const = default;
    };

    struct App {
        std::string name;
        std::string path;
        std::uint64_t bytes = 0;  // 0 while not measured
        bool operator==(const App&) const = default;
    };

    struct Finding {
        std::string item;  // the path quarantining moves
        std::string rule;
        // The last path component without its extension (Setup.pkg gives Setup).
        std::string name() const;
        bool operator==(const Finding&) const = default;
    };

    struct Batch {
        std::string id;         // 16 lower-case hexadecimal digits
        std::int64_t date = 0;  // seconds since 1970
        std::int64_t items = 0;
        std::uint64_t bytes = 0;
        std::int64_t restorable = 0;
        bool operator==(const Batch&) const = default;
    };

    std::string home;
    std::vector<Category> categories;
    bool junkScanned = false;
    std::vector<App> apps;
    bool appsLoaded = false;
    std::vector<Finding> findings;
    bool malwareScanned = false;
    std::vector<Batch> batches;  // newest first
};

inline constexpr EnumNames<IntentContext::SafetyClass, 4> kSafetyClassNames{{
    {IntentContext::SafetyClass::regenerates, "regenerates"},
    {IntentContext::SafetyClass::redownloads, "redownloads"},
    {IntentContext::SafetyClass::costlyToRebuild, "costlyToRebuild"},
    {IntentContext::SafetyClass::personal, "personal"},
}};

std::string_view rawValue(IntentContext::SafetyClass safety);
// The class whose raw value is `raw` exactly; none for any other text.
std::optional<IntentContext::SafetyClass> safetyClassFromRaw(std::string_view raw);

// The names a request may mention, exactly as the context has them.
struct IntentVocabulary {
    struct CategoryName {
        std::string id;
        std::string name;
        bool operator==(const CategoryName&) const = default;
    };

    IntentVocabulary() = default;
    IntentVocabulary(std::vector<CategoryName> categories, std::vector<std::string> apps, std::vector<std::string> findings)
        : categories(std::move(categories)), apps(std::move(apps)), findings(std::move(findings)) {}
    explicit IntentVocabulary(const IntentContext& context);

    std::vector<CategoryName> categories;
    std::vector<std::string> apps;
    std::vector<std::string> findings;
};

}  // namespace kelvo::intent
