/*
 * Opens SQLite connections and runs or compiles SQL on them, turning failures into a result code
 * with a copied message. Both ways of opening go through openWith; the read-write one then sets up
 * waiting and journaling before the caller gets the connection.
 */
#include "platform/sqlite/sqlite_database.h"

#include <utility>

namespace kelvo::platform {

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

}  // namespace

std::expected<SqliteDatabase, SqliteError> SqliteDatabase::openWith(const std::string& name, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    // Takes ownership before the result is checked, since SQLite can hand back a handle even when
    // opening fails, and that too must be closed.
    SqliteDatabase db(raw);
    if (rc != SQLITE_OK) {
        // The text belongs to the handle, so it is copied into the error before db closes it. The
        // handle is null if SQLite had no memory for one.
        const char* message = raw ? sqlite3_errmsg(raw) : nullptr;
        return std::unexpected(SqliteError{rc, message ? message : "open failed"});
    }
    return db;
}

std::expected<SqliteDatabase, SqliteError> SqliteDatabase::open(const std::string& path, SqliteLinks links) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (links == SqliteLinks::refuse) flags |= SQLITE_OPEN_NOFOLLOW;
    auto db = openWith(path, flags);
    if (!db) return db;
    // Another process (a second kelvo-photos, the app) may hold the write
    // lock for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db->db_.get(), kBusyTimeoutMilliseconds);
    // Runs after the timeout is set, because changing the journal mode takes locks itself.
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"})
        if (auto done = db->execute(pragma); !done) return std::unexpected(done.error());
    return db;
}

// Without the create flag a missing file is an error. No busy timeout is set on this connection.
std::expected<SqliteDatabase, SqliteError> SqliteDatabase::openReadOnlyUri(const std::string& uri) {
    return openWith(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

std::expected<void, SqliteError> SqliteDatabase::execute(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    SqliteError error{rc, message ? message : "unknown"};
    // SQLite allocated this text, so it is copied first and then freed here; freeing null does
    // nothing.
    sqlite3_free(message);
    return std::unexpected(std::move(error));
}

std::expected<SqliteStatement, SqliteError> SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed along, so the view need not end in a zero byte.
    const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        const char* message = sqlite3_errmsg(db_.get());
        return std::unexpected(SqliteError{rc, message ? message : "unknown"});
    }
    // Blank or comment-only text compiles without an error but yields a null statement, which must
    // not be wrapped.
    if (statement == nullptr) return std::unexpected(SqliteError{SQLITE_ERROR, "no statement in the text"});
    return SqliteStatement(db_.get(), statement);
}

}  // namespace kelvo::platform
