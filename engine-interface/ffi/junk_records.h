#pragma once
// The records of a junk scan that cross the engine boundary. Enum cases keep
// the engine's order; on the wire a case is its position counted from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::ffi {

enum class Safety { Regenerates, Redownloads, CostlyToRebuild, Personal };
enum class CategoryGroup { System, Developer, Ai, Downloads };
enum class CategoryAction { MoveToTrash, AdviceOnly };

struct JunkItem {
    std::string path;
    std::string name;
    std::uint64_t bytes;
    std::uint64_t files;
    std::int64_t newest_mtime;
    Safety safety;
    bool selected;
    std::optional<std::string> note;

    bool operator==(const JunkItem&) const = default;
};

struct JunkCategory {
    std::string id;
    std::string name;
    CategoryGroup group;
    Safety safety;
    CategoryAction action;
    std::string explain;
    std::vector<JunkItem> items;
    std::uint64_t bytes;
    std::uint64_t selected_bytes;

    bool operator==(const JunkCategory&) const = default;
};

struct JunkScan {
    std::vector<JunkCategory> categories;
    std::vector<std::string> needs_access;

    bool operator==(const JunkScan&) const = default;
};

}  // namespace kelvo::ffi
