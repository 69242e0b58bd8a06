/*
 * Keeps a write transaction tied to an object: db_ is set while a rollback is still owed, and a
 * successful commit clears it.
 */
#include "platform/sqlite/sqlite_transaction.h"

namespace kelvo::platform {

std::expected<SqliteTransaction, SqliteError> SqliteTransaction::begin(SqliteDatabase& db) {
    if (auto done = db.execute("BEGIN IMMEDIATE"); !done) return std::unexpected(done.error());
    return SqliteTransaction(&db);
}

SqliteTransaction::~SqliteTransaction() {
    // A destructor has no way to report a failed rollback, so the result is dropped.
    if (db_) (void)db_->execute("ROLLBACK");
}

std::expected<void, SqliteError> SqliteTransaction::commit() {
    auto done = db_->execute("COMMIT");
    if (done) db_ = nullptr;
    return done;
}

}  // namespace kelvo::platform
