#pragma once
// Marks chosen files and folders as cloud placeholders for as long as it
// lives. Shared by the engine's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "engine/fs/fsmeta.h"

namespace kelvo::testing {

// The marker is process-wide, so only one may exist at a time.
class PlaceholderMarks {
public:
    PlaceholderMarks() { fsmeta::set_placeholder_marker(is_marked); }
    ~PlaceholderMarks() {
        fsmeta::set_placeholder_marker(nullptr);
        marked().clear();
    }
    PlaceholderMarks(const PlaceholderMarks&) = delete;
    PlaceholderMarks& operator=(const PlaceholderMarks&) = delete;

    // Marks the entry at `path` itself (a link is not followed), by its device
    // and inode; the entry must exist.
    void mark(const std::string& path) {
        const auto facts = fsmeta::read(path);
        ASSERT_TRUE(facts.has_value()) << path;
        marked().insert({facts->dev, facts->ino});
    }

private:
    using FileId = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

    static std::set<FileId>& marked() {
        static std::set<FileId> ids;
        return ids;
    }
    static bool is_marked(std::uint64_t dev, std::uint64_t ino) { return marked().contains({dev, ino}); }
};

}  // namespace kelvo::testing
