#pragma once
// The enums of the junk category table. Their numeric order is fixed: the
// engine interface copies a value's position unchanged, and the command-line
// tool's JSON writes the serialized names.

#include <cstdint>
#include <string_view>

#include "engine/base/enum_names.h"

namespace kelvo::cleanup {

enum class CategoryGroup : std::uint8_t {
    System = 0,
    Developer = 1,
    Ai = 2,
    Downloads = 3,
};

enum class CategoryAction : std::uint8_t {
    MoveToTrash = 0,
    // Shown for information only: none of its items is ever selected.
    AdviceOnly = 1,
};

// How costly it is to lose an item.
enum class JunkSafety : std::uint8_t {
    Regenerates = 0,
    Redownloads = 1,
    CostlyToRebuild = 2,
    Personal = 3,
};

inline constexpr EnumNames<CategoryGroup, 4> kCategoryGroupNames{{
    {CategoryGroup::System, "system"},
    {CategoryGroup::Developer, "developer"},
    {CategoryGroup::Ai, "ai"},
    {CategoryGroup::Downloads, "downloads"},
}};
inline constexpr EnumNames<CategoryAction, 2> kCategoryActionNames{{
    {CategoryAction::MoveToTrash, "move_to_trash"},
    {CategoryAction::AdviceOnly, "advice_only"},
}};
inline constexpr EnumNames<JunkSafety, 4> kJunkSafetyNames{{
    {JunkSafety::Regenerates, "regenerates"},
    {JunkSafety::Redownloads, "redownloads"},
    {JunkSafety::CostlyToRebuild, "costly_to_rebuild"},
    {JunkSafety::Personal, "personal"},
}};

// The lower-case names used in serialized output ("system", "move_to_trash",
// "costly_to_rebuild", ...).
std::string_view serialized_name(CategoryGroup group);
std::string_view serialized_name(CategoryAction action);
std::string_view serialized_name(JunkSafety safety);

}  // namespace kelvo::cleanup
