#pragma once
// One write transaction: BEGIN IMMEDIATE when made, rolled back when it goes
// unless committed. It must not outlive its connection.

#include <expected>
#include <utility>

#include "platform/sqlite/sqlite_database.h"

namespace kelvo::platform {

class SqliteTransaction {
public:
    static std::expected<SqliteTransaction, SqliteError> begin(SqliteDatabase& db);
    SqliteTransaction(SqliteTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(SqliteTransaction&&) = delete;
    ~SqliteTransaction();
    // A failed commit leaves the transaction open, to be rolled back.
    std::expected<void, SqliteError> commit();

private:
    explicit SqliteTransaction(SqliteDatabase* db) : db_(db) {}
    SqliteDatabase* db_;
};

}  // namespace kelvo::platform
