#pragma once
// One open SQLite connection, closed when it goes; the one place Kelvo opens
// SQLite. Connections are opened in serialised mode, so one may be shared
// between threads, but a statement is used by one thread at a time.

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sqlite/sqlite_error.h"
#include "platform/sqlite/sqlite_statement.h"

namespace kelvo::platform {

// Whether opening a database through a symbolic link is allowed.
enum class SqliteLinks { follow, refuse };

class SqliteDatabase {
public:
    // Opens read-write (creating when missing) with WAL, synchronous NORMAL and
    // a wait of up to five seconds for another connection's write lock. With
    // SqliteLinks::refuse a link at `path` fails (SQLITE_CANTOPEN_SYMLINK).
    static std::expected<SqliteDatabase, SqliteError> open(const std::string& path,
                                                           SqliteLinks links = SqliteLinks::refuse);
    // Opens a "file:" URI read-only (its query may say "immutable=1"); no
    // pragmas are run.
    static std::expected<SqliteDatabase, SqliteError> openReadOnlyUri(const std::string& uri);

    // One text of one or more statements, no results.
    std::expected<void, SqliteError> execute(const std::string& sql);
    // The first statement of `sql`; text with no statement at all is an error.
    std::expected<SqliteStatement, SqliteError> prepare(std::string_view sql);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const { return sqlite3_changes64(db_.get()); }
    // Rows changed since the connection was opened.
    std::int64_t totalChanges() const { return sqlite3_total_changes64(db_.get()); }
    // True when no transaction is open.
    bool autocommit() const { return sqlite3_get_autocommit(db_.get()) != 0; }

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db, sqlite3_close) {}
    static std::expected<SqliteDatabase, SqliteError> openWith(const std::string& name, int flags);

    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_;
};

}  // namespace kelvo::platform
