#pragma once
// One open SQLite database, owned: closed when the connection goes. Opened
// read-write, created when missing, in full-mutex mode, with write-ahead
// logging, synchronous NORMAL, foreign keys on and a wait of up to five
// seconds for another connection's write lock. Internal to KelvoStore.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "KelvoKit/KelvoStore/sql_value.h"
#include "KelvoKit/KelvoStore/sqlite_error.h"
#include "platform/sqlite/sqlite_database.h"
#include "platform/sqlite/sqlite_transaction.h"

namespace kelvo::kit {

template <class T>
using SQLiteResult = std::expected<T, SQLiteError>;

class SQLiteConnection {
public:
    using Parameters = std::vector<SQLValue>;

    // The current result row, read by zero-based column.
    class Row {
    public:
        explicit Row(const platform::SqliteStatement& statement) : statement_(statement) {}
        std::optional<std::string> text(int column) const;  // none for NULL
        std::int64_t int64(int column) const;
        double real(int column) const;
        Bytes bytes(int column) const;
        // The blob's bytes in place, good until the next step.
        std::span<const std::uint8_t> blob(int column) const;
        bool isNull(int column) const;

    private:
        const platform::SqliteStatement& statement_;
    };

    // Each row handed to a reader; a reader that fails ends the reading.
    using RowReader = std::function<SQLiteResult<void>(const Row&)>;

    static SQLiteResult<std::unique_ptr<SQLiteConnection>> open(const std::string& path);
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    // One text of one or more statements, no results.
    SQLiteResult<void> execute(const std::string& sql);

    // SQLite's user_version; 0 when it cannot be read. Writing ignores failure.
    std::int64_t userVersion();
    void setUserVersion(std::int64_t version);

    // One statement run once; a row or done result is success.
    SQLiteResult<void> run(const std::string& sql, const Parameters& parameters);

    // Every result row of one statement, in order.
    SQLiteResult<void> query(const std::string& sql, const Parameters& parameters, const RowReader& reader);

    // One transaction (BEGIN IMMEDIATE), one prepared statement, one execution
    // per row; all or nothing. No rows: nothing is executed at all.
    SQLiteResult<void> runBatch(const std::string& sql, const std::vector<Parameters>& rows);

    // The same batch of `rowCount` rows. `rowAt(index, scratch)` gives row
    // `index`: either filled into `scratch`, one list reused for every row so
    // that a large batch neither holds all its rows at once nor allocates per
    // row, or a list the caller already holds.
    using RowFiller = std::function<const Parameters&(std::size_t, Parameters&)>;
    SQLiteResult<void> runBatch(const std::string& sql, std::size_t rowCount, const RowFiller& rowAt);

private:
    explicit SQLiteConnection(platform::SqliteDatabase db) : db_(std::move(db)) {}

    SQLiteResult<platform::SqliteStatement> prepare(const std::string& sql, const Parameters& parameters);

    platform::SqliteDatabase db_;
};

}  // namespace kelvo::kit
