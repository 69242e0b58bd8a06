#pragma once
// One app per data folder, also where no handover can run (no private runtime
// folder: an ssh or su session): while the app runs it holds an exclusive
// flock on "kelvo.lock" in its data folder, so a second app never rewrites
// files the first one keeps (each would write its own chats over the other's).
// The kernel lets the lock go when the process ends, however it ends.

#include <expected>
#include <string>

#include "engine/fs/unique_fd.h"

namespace kelvo::app {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "kelvo.lock";

    struct Refusal {
        enum class Kind {
            heldElsewhere,  // another app runs on this data folder
            unavailable,    // no lock could be taken at all; `text` says why
        };
        Kind kind;
        std::string text;
    };

    // Takes the lock in `dataDir` (made with its parents when missing); the
    // lock file is opened without following a link or waiting, and must be a
    // regular file. Never blocks: a lock another process holds is refused.
    static std::expected<DataFolderLock, Refusal> take(const std::string& dataDir);

private:
    explicit DataFolderLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

}  // namespace kelvo::app
