#pragma once
// A small SQLite layer for the folder photo library's own database: one
// connection, prepared statements with bound values, errors as values.

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::platform {

struct SqliteError {
    int code = 0;
    std::string message;
};

using SqliteValue = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>>;

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement, sqlite3_finalize) {}

    // Resets, clears and binds values to parameters 1, 2, ...
    std::expected<void, SqliteError> bind(std::span<const SqliteValue> values);
    // True for a row, false when done.
    std::expected<bool, SqliteError> step();
    // Steps to the end; for statements that return no rows.
    std::expected<void, SqliteError> run(std::span<const SqliteValue> values = {});

    bool isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    double real(int column) const { return sqlite3_column_double(statement_.get(), column); }
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::vector<std::uint8_t> blob(int column) const;

private:
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_;
};

class SqliteDatabase {
public:
    // Opens (creating when missing) in serialised mode with WAL and NORMAL
    // sync; a link at `path` is refused (SQLITE_CANTOPEN_SYMLINK).
    static std::expected<SqliteDatabase, SqliteError> open(const std::string& path);

    std::expected<void, SqliteError> execute(const std::string& sql);
    std::expected<SqliteStatement, SqliteError> prepare(std::string_view sql);
    sqlite3* handle() const { return db_.get(); }

private:
    explicit SqliteDatabase(sqlite3* db) : db_(db, sqlite3_close) {}
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_;
};

// Runs BEGIN IMMEDIATE; rolls back on destruction unless committed.
class SqliteTransaction {
public:
    static std::expected<SqliteTransaction, SqliteError> begin(SqliteDatabase& db);
    SqliteTransaction(SqliteTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    ~SqliteTransaction();
    std::expected<void, SqliteError> commit();

private:
    explicit SqliteTransaction(SqliteDatabase* db) : db_(db) {}
    SqliteDatabase* db_;
};

}  // namespace kelvo::platform
