#pragma once
// One prepared statement, finalized when it goes. Parameters are numbered
// from 1, result columns from 0. Used by one thread at a time, on the
// connection that prepared it; it must not outlive that connection.

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlite/sqlite_error.h"
#include "platform/sqlite/sqlite_value.h"

namespace kelvo::platform {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement, sqlite3_finalize) {}

    // Resets, clears and binds values to parameters 1, 2, ...
    std::expected<void, SqliteError> bind(std::span<const SqliteValue> values);
    // Resets the statement and clears its bindings, for the next run.
    void reset();
    // One value to one parameter. A zero-length blob is bound as an empty
    // blob, not NULL.
    std::expected<void, SqliteError> bindInteger(int index, std::int64_t value);
    std::expected<void, SqliteError> bindReal(int index, double value);
    std::expected<void, SqliteError> bindText(int index, std::string_view value);
    std::expected<void, SqliteError> bindBlob(int index, std::span<const std::uint8_t> value);
    std::expected<void, SqliteError> bindNull(int index);

    // True for a row, false when done.
    std::expected<bool, SqliteError> step();
    // Binds, then steps to the end; for statements that return no rows.
    std::expected<void, SqliteError> run(std::span<const SqliteValue> values = {});

    bool isNull(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
    double real(int column) const { return sqlite3_column_double(statement_.get(), column); }
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    std::optional<double> optionalReal(int column) const;
    std::vector<std::uint8_t> blob(int column) const;
    // The blob's bytes in place, good until the next step or reset.
    std::span<const std::uint8_t> blobView(int column) const;

private:
    std::expected<void, SqliteError> checked(int rc) const;

    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_;
};

}  // namespace kelvo::platform
