/*
 * Binds values to a prepared statement, steps it and reads the columns of the current row. A usual
 * round is bind, step until false while reading columns after each true, then bind again, which
 * resets the statement first. Failures carry the connection's latest message, so they are turned
 * into errors straight after the call that failed.
 */
#include "platform/sqlite/sqlite_statement.h"

#include <type_traits>

namespace kelvo::platform {

std::expected<void, SqliteError> SqliteStatement::checked(int rc) const {
    if (rc == SQLITE_OK) return {};
    const char* message = sqlite3_errmsg(db_);
    return std::unexpected(SqliteError{rc, message ? message : "unknown"});
}

// Both calls are needed: a reset alone keeps the old bindings, and a statement that has been
// stepped refuses new ones until it is reset. The result of sqlite3_reset merely repeats the last
// step's failure, so it is not looked at.
void SqliteStatement::reset() {
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

std::expected<void, SqliteError> SqliteStatement::bindInteger(int index, std::int64_t value) {
    return checked(sqlite3_bind_int64(statement_.get(), index, value));
}

std::expected<void, SqliteError> SqliteStatement::bindReal(int index, double value) {
    return checked(sqlite3_bind_double(statement_.get(), index, value));
}

std::expected<void, SqliteError> SqliteStatement::bindText(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's text may go away
    // before the step. The explicit length keeps zero bytes inside the text.
    return checked(
        sqlite3_bind_text(statement_.get(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

std::expected<void, SqliteError> SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> value) {
    // A null pointer would bind NULL; an empty value is an empty blob.
    const void* data = value.empty() ? static_cast<const void*>("") : static_cast<const void*>(value.data());
    return checked(sqlite3_bind_blob(statement_.get(), index, data, static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

std::expected<void, SqliteError> SqliteStatement::bindNull(int index) {
    return checked(sqlite3_bind_null(statement_.get(), index));
}

// Values {7, "x"} go to parameters 1 and 2. Parameters beyond the values stay NULL because of the
// reset, and more values than parameters fail with SQLite's range error.
std::expected<void, SqliteError> SqliteStatement::bind(std::span<const SqliteValue> values) {
    reset();
    int index = 1;
    for (const auto& value : values) {
        auto bound = std::visit(
            [&](const auto& v) -> std::expected<void, SqliteError> {
                using V = std::decay_t<decltype(v)>;
                // The branches must be chosen at compile time, since each bind call fits one type.
                // std::monostate reaches the last one and becomes NULL.
                if constexpr (std::is_same_v<V, std::int64_t>) return bindInteger(index, v);
                else if constexpr (std::is_same_v<V, double>) return bindReal(index, v);
                else if constexpr (std::is_same_v<V, std::string>) return bindText(index, v);
                else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) return bindBlob(index, v);
                else return bindNull(index);
            },
            value);
        if (!bound) return bound;
        ++index;
    }
    return {};
}

std::expected<bool, SqliteError> SqliteStatement::step() {
    const int rc = sqlite3_step(statement_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // sqlite3_step does not report success as SQLITE_OK, so checked yields an error here.
    return std::unexpected(checked(rc).error());
}

std::expected<void, SqliteError> SqliteStatement::run(std::span<const SqliteValue> values) {
    if (auto bound = bind(values); !bound) return bound;
    // Rows are stepped over and dropped; stopping at the first could leave the work unfinished.
    // The statement is not reset at the end, which the next bind does.
    for (;;) {
        auto row = step();
        if (!row) return std::unexpected(row.error());
        if (!*row) return {};
    }
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the size has
    // to be that of the converted text. NULL becomes an empty string; optionalText keeps the two
    // apart.
    const auto* p = sqlite3_column_text(statement_.get(), column);
    return p ? std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)))
             : std::string();
}

std::optional<std::string> SqliteStatement::optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

// Keeps NULL apart from 0.0, which real returns for both.
std::optional<double> SqliteStatement::optionalReal(int column) const {
    if (isNull(column)) return std::nullopt;
    return real(column);
}

std::span<const std::uint8_t> SqliteStatement::blobView(int column) const {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const int n = sqlite3_column_bytes(statement_.get(), column);
    // SQLite gives a null pointer for an empty blob as well as for NULL, so both come out empty
    // and isNull is needed to tell them apart.
    if (p == nullptr || n <= 0) return {};
    return {p, static_cast<std::size_t>(n)};
}

// Copies the bytes, so the result outlives the next step.
std::vector<std::uint8_t> SqliteStatement::blob(int column) const {
    const auto bytes = blobView(column);
    return {bytes.begin(), bytes.end()};
}

}  // namespace kelvo::platform
