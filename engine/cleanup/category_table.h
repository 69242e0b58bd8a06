#pragma once
// The fixed table of junk categories: where to look under the home folder,
// what counts as one item there, which names to leave alone, how items are
// selected by default and how the category is presented. Constant data; a
// category's id is a stable key across the system.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

// What one root contributes.
enum class RootKind : std::uint8_t {
    Itself,                 // the root folder or file itself is one item
    Children,               // every entry directly inside the root
    Grandchildren,          // every entry inside each sub-folder of the root
    ChildrenWithExtension,  // entries directly inside whose lower-cased extension is listed
};

struct Root {
    RootKind kind = RootKind::Children;
    // Lower-case extensions without the dot; only for ChildrenWithExtension.
    std::span<const std::string_view> extensions;
    // Relative to the home folder, or taken unchanged when it begins with "/".
    std::string_view path;
    // The item's name for people; only for Itself.
    std::string_view display_name;
};

// The default-selection rule of a category, with its one parameter.
struct Preselect {
    enum class Rule : std::uint8_t {
        Nothing,        // no item is selected
        AllButApple,    // all but names beginning with "com.apple."
        OlderThanDays,  // newest modification at least n whole days old
        KeepNewest,     // the n newest items stay unselected, all others selected
    };
    Rule rule = Rule::Nothing;
    std::uint64_t n = 0;

    bool operator==(const Preselect&) const = default;
};

struct CategoryDef {
    Preselect preselect;
    std::string_view id;
    std::string_view name;
    std::string_view explain;
    std::span<const Root> roots;
    // Entry names that are never items (exact, case-sensitive).
    std::span<const std::string_view> excludes;
    CategoryAction action = CategoryAction::MoveToTrash;
    // The roots overlap more specific categories, whose items win.
    bool broad = false;
    CategoryGroup group = CategoryGroup::System;
    JunkSafety safety = JunkSafety::Regenerates;
    // Under Preselect::Rule::Nothing, the newest item carries the note "Newest".
    bool notes_newest = false;
};

inline constexpr std::size_t kCategoryCount = 16;

// The sixteen categories in their fixed order; a row's position is the
// category index that candidates carry, and results come out in this order.
extern const std::array<CategoryDef, kCategoryCount> kCategories;

// The display name of an Itself root, looked up by the root's relative path
// exactly as the table writes it; none for a path the table does not name.
std::optional<std::string_view> itself_display_name(std::string_view relative_path);

}  // namespace kelvo::cleanup
