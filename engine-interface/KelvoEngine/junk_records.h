#pragma once
// The junk scan's records and enums. An enum case's value is its code on the
// wire: its position in the list, counting from 1.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine-interface/KelvoEngine/record_hash.h"

namespace kelvo::client {

// How costly it is to lose a junk item.
enum class Safety : std::int32_t { regenerates = 1, redownloads = 2, costlyToRebuild = 3, personal = 4 };
enum class CategoryGroup : std::int32_t { system = 1, developer = 2, ai = 3, downloads = 4 };
// Whether a category's items may be planned for the Trash or are advice only.
enum class CategoryAction : std::int32_t { moveToTrash = 1, adviceOnly = 2 };

struct JunkItem {
    std::string path;  // the file system's bytes
    std::string name;  // shown text: what is not UTF-8 reads U+FFFD
    std::uint64_t bytes;
    std::uint64_t files;
    std::int64_t newestMtime;
    Safety safety;
    bool selected;                    // in the default selection
    std::optional<std::string> note;  // why it is (not) selected, when the scanner says

    bool operator==(const JunkItem&) const = default;
    auto fields() const { return std::tie(path, name, bytes, files, newestMtime, safety, selected, note); }
};

struct JunkCategory {
    std::string id;
    std::string name;
    CategoryGroup group;
    Safety safety;
    CategoryAction action;
    std::string explain;
    std::vector<JunkItem> items;  // largest first
    std::uint64_t bytes;
    std::uint64_t selectedBytes;

    bool operator==(const JunkCategory&) const = default;
    auto fields() const { return std::tie(id, name, group, safety, action, explain, items, bytes, selectedBytes); }
};

struct JunkScan {
    std::vector<JunkCategory> categories;
    std::vector<std::string> needsAccess;  // what was left out for want of Full Disk Access

    bool operator==(const JunkScan&) const = default;
    auto fields() const { return std::tie(categories, needsAccess); }
};

}  // namespace kelvo::client

template <>
struct std::hash<kelvo::client::JunkItem> : kelvo::client::RecordHash<kelvo::client::JunkItem> {};
template <>
struct std::hash<kelvo::client::JunkCategory> : kelvo::client::RecordHash<kelvo::client::JunkCategory> {};
template <>
struct std::hash<kelvo::client::JunkScan> : kelvo::client::RecordHash<kelvo::client::JunkScan> {};
