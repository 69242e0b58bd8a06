#pragma once
// A home folder laid out as the junk scan expects (Library/Caches, Downloads,
// Xcode data, projects, ...) under a scratch folder, with chosen sizes and
// modification times.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/guard/home_folders.h"
#include "test-support/scratch_dir.h"

namespace kelvo::cleanup::testing {

inline constexpr std::int64_t kDay = 86'400;

class FakeHome {
public:
    // Times are given as ages before `now`, the time the scan's clock reads.
    explicit FakeHome(std::int64_t now);

    const std::string& home() const { return home_; }
    // The home with its XDG folders where they are by default.
    HomeFolders folders() const { return HomeFolders::under(home_); }
    std::string path(std::string_view relative) const;

    // A file of `bytes` bytes modified `age` seconds before now (negative: in
    // the future), with its missing parent folders.
    void file(std::string_view relative, std::size_t bytes, std::int64_t age);
    // A folder whose own modification lies `age` seconds before now.
    void folder(std::string_view relative, std::int64_t age);
    void symlink(std::string_view relative, const std::string& target);

    // Gives every folder made so far its time, deepest first so that later
    // changes inside do not move it: the age given to folder(), else a
    // thousand days. Call after the last change.
    void settle();

    // What the storage walk counts for a path: its own allocated bytes plus
    // those of every file and link below it (folders below count 0).
    std::uint64_t walked_bytes(std::string_view relative) const;

private:
    void note_folders(const std::string& absolute);

    std::int64_t now_;
    kelvo::testing::ScratchDir dir_;
    std::string home_;
    std::map<std::string, std::int64_t> folder_ages_;  // absolute path -> age
};

}  // namespace kelvo::cleanup::testing
