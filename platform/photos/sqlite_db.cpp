/*
 * Wraps the SQLite C API so that handles free themselves and failures come back as SqliteError. A
 * SqliteDatabase opens the connection and prepares statements; a statement is bound, then stepped,
 * and its columns are read after step() answers true. Statements and transactions keep plain
 * pointers, so they must be gone before the connection closes, and a SqliteDatabase must not be
 * moved while a transaction is open on it.
 */
#include "platform/photos/sqlite_db.h"

#include <utility>

namespace kelvo::platform {

namespace {

// Call it right after the failing call, since the next SQLite call on the connection may replace
// the message.
SqliteError lastError(sqlite3* db, int code) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return SqliteError{code, message ? message : "unknown"};
}

}  // namespace

std::expected<void, SqliteError> SqliteStatement::bind(std::span<const SqliteValue> values) {
    sqlite3_stmt* s = statement_.get();
    // SQLite refuses to bind to a statement that was stepped and not reset. Clearing as well
    // leaves parameters beyond the given values null instead of keeping those of the last use.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    int index = 1;
    for (const auto& value : values) {
        int rc = SQLITE_OK;
        if (const auto* i = std::get_if<std::int64_t>(&value)) rc = sqlite3_bind_int64(s, index, *i);
        else if (const auto* d = std::get_if<double>(&value)) rc = sqlite3_bind_double(s, index, *d);
        else if (const auto* t = std::get_if<std::string>(&value))
            rc = sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&value))
            rc = sqlite3_bind_blob(s, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
        else rc = sqlite3_bind_null(s, index);
        if (rc != SQLITE_OK) return std::unexpected(lastError(db_, rc));
        ++index;
    }
    return {};
}

std::expected<bool, SqliteError> SqliteStatement::step() {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return std::unexpected(lastError(db_, rc));
}

std::expected<void, SqliteError> SqliteStatement::run(std::span<const SqliteValue> values) {
    if (auto bound = bind(values); !bound) return bound;
    for (;;) {
        auto row = step();
        if (!row) return std::unexpected(row.error());
        if (!*row) return {};
    }
}

std::string SqliteStatement::text(int column) const {
    // Taken before the byte count, since conversion to UTF-8 can change the length; the count
    // keeps text with embedded zero bytes whole.
    const auto* p = sqlite3_column_text(statement_.get(), column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)))
             : std::string();
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
    // The type is asked before text() reads the column, because a conversion leaves it undefined.
    if (isNull(column)) return std::nullopt;
    return text(column);
}

std::optional<double> SqliteStatement::optionalReal(int column) const {
    if (isNull(column)) return std::nullopt;
    return real(column);
}

std::vector<std::uint8_t> SqliteStatement::blob(int column) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const int n = sqlite3_column_bytes(statement_.get(), column);
    return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>{};
}

std::expected<SqliteDatabase, SqliteError> SqliteDatabase::open(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW,
                                   nullptr);
    // Owns raw before rc is checked, because SQLite usually hands out a handle even when opening
    // fails, and that must be closed.
    SqliteDatabase db(raw);
    if (rc != SQLITE_OK) return std::unexpected(raw ? lastError(raw, rc) : SqliteError{rc, "open failed"});
    sqlite3_busy_timeout(raw, 5000);
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"})
        if (auto done = db.execute(pragma); !done) return std::unexpected(done.error());
    return db;
}

std::expected<void, SqliteError> SqliteDatabase::execute(const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return {};
    SqliteError error{rc, message ? message : "unknown"};
    sqlite3_free(message);
    return std::unexpected(std::move(error));
}

std::expected<SqliteStatement, SqliteError> SqliteDatabase::prepare(std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in a zero byte.
    const int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK) return std::unexpected(lastError(db_.get(), rc));
    return SqliteStatement(db_.get(), statement);
}

std::expected<SqliteTransaction, SqliteError> SqliteTransaction::begin(SqliteDatabase& db) {
    // IMMEDIATE takes the write lock here, so a busy database fails at begin() and not at the
    // first write.
    if (auto done = db.execute("BEGIN IMMEDIATE"); !done) return std::unexpected(done.error());
    return SqliteTransaction(&db);
}

SqliteTransaction::~SqliteTransaction() {
    if (db_) (void)db_->execute("ROLLBACK");
}

std::expected<void, SqliteError> SqliteTransaction::commit() {
    auto done = db_->execute("COMMIT");
    // Stays set when COMMIT fails, so the destructor still rolls back; once it is null, commit()
    // must not be called again.
    if (done) db_ = nullptr;
    return done;
}

}  // namespace kelvo::platform
