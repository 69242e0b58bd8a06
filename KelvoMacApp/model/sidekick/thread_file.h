#pragma once
// Where the chats are kept: one file, written whole through a temporary file
// beside it (mode 0600, its folder made 0700). A file that is there but
// can't be read as chats is moved aside, named with ".unreadable-" and the
// UTC time, before the first write replaces it, so one bad chat never costs
// the person all the others. So is anything but a regular file under the name
// (a link, a FIFO, a device) and a file larger than kMaxBytes.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "KelvoMacApp/model/sidekick/sidekick_thread.h"

namespace kelvo::app {

class ThreadFile {
public:
    // Far beyond any person's chats; a larger file is set aside unread.
    static constexpr std::size_t kMaxBytes = 256u << 20;

    // No path: nothing is read or written (no data folder could be named).
    explicit ThreadFile(std::optional<std::string> path) : path_(std::move(path)) {}

    // The chats in file order; none when there is no file or it can't be
    // read, the latter remembered for the first save.
    std::vector<SidekickThread> load();

    // Writes every chat; false when nothing could be written (the chats
    // stay in memory and the next save tries again).
    bool save(const std::vector<SidekickThread>& threads, std::chrono::system_clock::time_point now);

    const std::optional<std::string>& path() const { return path_; }
    // The name an unreadable file is kept under, for a time.
    static std::string keptAsideName(const std::string& path, std::chrono::system_clock::time_point now);

private:
    std::optional<std::string> path_;
    bool unreadable_ = false;
};

}  // namespace kelvo::app
