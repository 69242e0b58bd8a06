#pragma once
// Internal to FolderPhotoPlatform: moves of files into and out of Recently
// Deleted survive a crash. Before the first file moves, the moves are
// recorded durably in the database ("pending_moves"); the change that makes
// them takes the record away in its own transaction. A record still there
// when no writer holds the change lock belongs to a change that never
// committed, so its moves are put back and every photo is where its rows say.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "platform/photos/library_root.h"
#include "platform/photos/photo_platform.h"
#include "platform/sqlite/sqlite_database.h"

namespace kelvo::platform {

// Held by every writer that moves files, across processes: a lock on the
// library's database folder (flock), let go when its holder ends, also by a
// crash.
class ChangeLock {
public:
    // The database folder, reached without following links.
    static std::expected<ChangeLock, int> open(LibraryRoot& root);
    ChangeLock(ChangeLock&& other) noexcept;
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
    ChangeLock& operator=(ChangeLock&&) = delete;
    ~ChangeLock();

    class Held {
    public:
        explicit Held(int fd) : fd_(fd) {}
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held();

    private:
        int fd_;
    };
    // Waits until no other process holds it.
    [[nodiscard]] Held hold();

    int folder() const { return fd_; }

private:
    explicit ChangeLock(int fd) : fd_(fd) {}
    int fd_;
};

struct PlannedMove {
    std::string from;
    std::string to;
};

inline constexpr const char* kPendingMovesSchema =
    "CREATE TABLE IF NOT EXISTS pending_moves (from_path TEXT NOT NULL, to_path TEXT NOT NULL);";

// Records the moves in a transaction of their own, synced to disk.
std::expected<void, PhotoPlatformError> record_pending_moves(SqliteDatabase& db, const std::vector<PlannedMove>& moves);
// Forgets the record; for the change's own transaction, or after it rolled back.
std::expected<void, PhotoPlatformError> forget_pending_moves(SqliteDatabase& db);
// True when a record is there.
bool has_pending_moves(SqliteDatabase& db);
// Puts back the recorded moves of a change that never committed, newest
// first, then forgets them. Call it holding the change lock.
std::expected<void, PhotoPlatformError> settle_pending_moves(LibraryRoot& root, SqliteDatabase& db);

}  // namespace kelvo::platform
