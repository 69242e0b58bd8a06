#include "KelvoKit/KelvoStore/sqlite_connection.h"

#include <type_traits>

namespace kelvo::kit {

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;  // 65542
constexpr int kBusyTimeoutMilliseconds = 5000;

std::string messageOr(const char* message, const char* fallback) {
    return message != nullptr ? std::string(message) : std::string(fallback);
}

}  // namespace

std::optional<std::string> SQLiteConnection::Row::text(int column) const {
    const unsigned char* value = sqlite3_column_text(statement_, column);
    if (value == nullptr) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t SQLiteConnection::Row::int64(int column) const { return sqlite3_column_int64(statement_, column); }

double SQLiteConnection::Row::real(int column) const { return sqlite3_column_double(statement_, column); }

Bytes SQLiteConnection::Row::bytes(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr || size <= 0) return {};
    return Bytes(data, data + size);
}

std::span<const std::uint8_t> SQLiteConnection::Row::blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr || size <= 0) return {};
    return {data, static_cast<std::size_t>(size)};
}

bool SQLiteConnection::Row::isNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SQLiteResult<std::unique_ptr<SQLiteConnection>> SQLiteConnection::open(const std::string& path) {
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &handle, kOpenFlags, nullptr);
    if (result != SQLITE_OK) {
        SQLiteError error{result, handle != nullptr ? messageOr(sqlite3_errmsg(handle), "open failed") : "open failed"};
        sqlite3_close(handle);
        return std::unexpected(std::move(error));
    }
    std::unique_ptr<SQLiteConnection> connection(new SQLiteConnection(handle));
    // Another process (a second kelvo-photos, the app) may hold the write
    // lock for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
    for (const char* pragma :
         {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA foreign_keys = ON"}) {
        if (auto done = connection->execute(pragma); !done) return std::unexpected(done.error());
    }
    return connection;
}

SQLiteConnection::~SQLiteConnection() { sqlite3_close(handle_); }

SQLiteError SQLiteConnection::currentError(int code) const {
    return SQLiteError{code, messageOr(sqlite3_errmsg(handle_), "unknown")};
}

SQLiteResult<void> SQLiteConnection::execute(const std::string& sql) {
    char* message = nullptr;
    const int result = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message);
    if (result == SQLITE_OK) return {};
    SQLiteError error{result, messageOr(message, "unknown")};
    sqlite3_free(message);
    return std::unexpected(std::move(error));
}

std::int64_t SQLiteConnection::userVersion() {
    std::int64_t version = 0;
    const auto read = query("PRAGMA user_version", {}, [&](const Row& row) -> SQLiteResult<void> {
        version = row.int64(0);
        return {};
    });
    return read ? version : 0;
}

void SQLiteConnection::setUserVersion(std::int64_t version) {
    // A failed write leaves the version at 0, so the next open runs the
    // schema script again and adds what is missing.
    (void)execute("PRAGMA user_version = " + std::to_string(version));
}

SQLiteResult<void> SQLiteConnection::bind(sqlite3_stmt* statement, const Parameters& parameters) {
    int index = 1;
    for (const SQLValue& value : parameters) {
        const int result = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::int64_t>) {
                    return sqlite3_bind_int64(statement, index, v);
                } else if constexpr (std::is_same_v<V, double>) {
                    return sqlite3_bind_double(statement, index, v);
                } else if constexpr (std::is_same_v<V, std::string>) {
                    return sqlite3_bind_text(statement, index, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
                } else if constexpr (std::is_same_v<V, Bytes>) {
                    // A zero-byte value is a zero-length blob, not NULL.
                    return sqlite3_bind_blob(statement, index, v.empty() ? "" : static_cast<const void*>(v.data()),
                                             static_cast<int>(v.size()), SQLITE_TRANSIENT);
                } else {
                    return sqlite3_bind_null(statement, index);
                }
            },
            value);
        if (result != SQLITE_OK) return std::unexpected(currentError(result));
        ++index;
    }
    return {};
}

SQLiteResult<sqlite3_stmt*> SQLiteConnection::prepare(const std::string& sql, const Parameters& parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK || statement == nullptr) {
        SQLiteError error = currentError(1);
        sqlite3_finalize(statement);
        return std::unexpected(std::move(error));
    }
    if (auto bound = bind(statement, parameters); !bound) {
        sqlite3_finalize(statement);
        return std::unexpected(bound.error());
    }
    return statement;
}

SQLiteResult<void> SQLiteConnection::run(const std::string& sql, const Parameters& parameters) {
    auto statement = prepare(sql, parameters);
    if (!statement) return std::unexpected(statement.error());
    const int result = sqlite3_step(*statement);
    SQLiteResult<void> outcome;
    if (result != SQLITE_ROW && result != SQLITE_DONE) outcome = std::unexpected(currentError(result));
    sqlite3_finalize(*statement);
    return outcome;
}

SQLiteResult<void> SQLiteConnection::query(const std::string& sql, const Parameters& parameters,
                                           const RowReader& reader) {
    auto statement = prepare(sql, parameters);
    if (!statement) return std::unexpected(statement.error());
    const Row row(*statement);
    SQLiteResult<void> outcome;
    for (;;) {
        const int result = sqlite3_step(*statement);
        if (result == SQLITE_DONE) break;
        if (result != SQLITE_ROW) {
            outcome = std::unexpected(currentError(result));
            break;
        }
        if (outcome = reader(row); !outcome) break;
    }
    sqlite3_finalize(*statement);
    return outcome;
}

SQLiteResult<void> SQLiteConnection::runBatch(const std::string& sql, const std::vector<Parameters>& rows) {
    return runBatch(sql, rows.size(), [&](std::size_t i, Parameters&) -> const Parameters& { return rows[i]; });
}

SQLiteResult<void> SQLiteConnection::runBatch(const std::string& sql, std::size_t rowCount, const RowFiller& rowAt) {
    if (rowCount == 0) return {};
    if (auto begun = execute("BEGIN IMMEDIATE"); !begun) return begun;

    sqlite3_stmt* statement = nullptr;
    SQLiteResult<void> outcome;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK || statement == nullptr) {
        outcome = std::unexpected(currentError(1));
    }
    Parameters scratch;
    for (std::size_t i = 0; outcome && i < rowCount; ++i) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        outcome = bind(statement, rowAt(i, scratch));
        if (!outcome) break;
        if (const int result = sqlite3_step(statement); result != SQLITE_DONE) {
            outcome = std::unexpected(currentError(result));
        }
    }
    if (outcome) outcome = execute("COMMIT");
    sqlite3_finalize(statement);
    if (!outcome) (void)execute("ROLLBACK");
    return outcome;
}

}  // namespace kelvo::kit
