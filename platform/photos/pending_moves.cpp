/*
 * Keeps a journal of file moves in the database and a cross-process lock on the database folder. A
 * writer holds the lock, records its moves, makes them and forgets the record as part of its own
 * change. If it dies in between, the rows remain and settle_pending_moves() uses them to undo
 * whatever was moved.
 */
#include "platform/photos/pending_moves.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/photos/folder_library_session.h"

namespace kelvo::platform {

std::expected<ChangeLock, int> ChangeLock::open(LibraryRoot& root) {
    const int fd = root.openFolder("database");
    if (fd < 0) return std::unexpected(errno);
    return ChangeLock(fd);
}

ChangeLock::ChangeLock(ChangeLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ChangeLock::~ChangeLock() {
    if (fd_ >= 0) ::close(fd_);
}

// A flock belongs to the open descriptor, so a second hold() on the same ChangeLock does not wait,
// and the first Held to end releases it for both. Keep holds on one object from overlapping.
ChangeLock::Held ChangeLock::hold() {
    // A signal can interrupt the wait, which then starts again.
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    return Held(fd_);
}

ChangeLock::Held::~Held() { ::flock(fd_, LOCK_UN); }

std::expected<void, PhotoPlatformError> record_pending_moves(SqliteDatabase& db, const std::vector<PlannedMove>& moves) {
    // Synced in full: the record must be on disk before the first file moves.
    if (auto full = db.execute("PRAGMA synchronous = FULL"); !full) return std::unexpected(sqlite_failure(full.error()));
    // The lambda gives every early return one exit, so the synchronous setting below is restored
    // on failure too. It also ends the transaction first, as SQLite does not change this setting
    // inside one.
    auto recorded = [&]() -> std::expected<void, PhotoPlatformError> {
        auto transaction = SqliteTransaction::begin(db);
        if (!transaction) return std::unexpected(sqlite_failure(transaction.error()));
        auto insert = db.prepare("INSERT INTO pending_moves (from_path, to_path) VALUES (?, ?)");
        if (!insert) return std::unexpected(sqlite_failure(insert.error()));
        for (const auto& move : moves) {
            const std::vector<SqliteValue> values{move.from, move.to};
            if (auto done = insert->run(values); !done) return std::unexpected(sqlite_failure(done.error()));
        }
        if (auto done = transaction->commit(); !done) return std::unexpected(sqlite_failure(done.error()));
        return {};
    }();
    // An error from recording takes precedence over one from restoring the setting.
    if (auto normal = db.execute("PRAGMA synchronous = NORMAL"); !normal && recorded)
        return std::unexpected(sqlite_failure(normal.error()));
    return recorded;
}

std::expected<void, PhotoPlatformError> forget_pending_moves(SqliteDatabase& db) {
    if (auto done = db.execute("DELETE FROM pending_moves"); !done) return std::unexpected(sqlite_failure(done.error()));
    return {};
}

bool has_pending_moves(SqliteDatabase& db) {
    auto read = db.prepare("SELECT 1 FROM pending_moves LIMIT 1");
    if (!read) return false;
    auto row = read->step();
    return row && *row;
}

std::expected<void, PhotoPlatformError> settle_pending_moves(LibraryRoot& root, SqliteDatabase& db) {
    auto read = db.prepare("SELECT from_path, to_path FROM pending_moves ORDER BY rowid DESC");
    if (!read) return std::unexpected(sqlite_failure(read.error()));
    std::vector<PlannedMove> moves;
    while (true) {
        auto row = read->step();
        if (!row) return std::unexpected(sqlite_failure(row.error()));
        if (!*row) break;
        moves.push_back(PlannedMove{read->text(0), read->text(1)});
    }
    if (moves.empty()) return {};
    // Another process may have replaced folders since they were cached, and the moves must act on
    // what is on disk now.
    root.forgetFolders();
    for (const auto& move : moves) {
        // Made: put back. Not made, or already put back: nothing to do.
        if (!root.status(move.to) || root.status(move.from)) continue;
        // Stopping here keeps all rows. The next call can run through them again, because moves
        // already put back are skipped.
        if (const int error = root.move(move.to, move.from); error != 0)
            return std::unexpected(posix_failure(error, move.to));
    }
    return forget_pending_moves(db);
}

}  // namespace kelvo::platform
