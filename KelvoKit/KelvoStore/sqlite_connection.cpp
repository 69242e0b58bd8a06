/*
 * Runs SQL for the store over the platform's SQLite wrapper and turns its errors into SQLiteError
 * values. Single statements go through prepare(), which compiles and binds, and are then stepped
 * once by run() or to the end by query(). A batch prepares its statement once and binds it anew
 * for each row inside a transaction. The first failure ends the work and is returned.
 */
#include "KelvoKit/KelvoStore/sqlite_connection.h"

#include <type_traits>

namespace kelvo::kit {

namespace {

SQLiteError storeError(const platform::SqliteError& error) { return SQLiteError{error.code, error.message}; }

// Keeps only success or failure. The value is dropped, so for a step it no longer matters whether
// a row came back.
template <class T>
SQLiteResult<void> asStoreResult(const std::expected<T, platform::SqliteError>& done) {
    if (done) return {};
    return std::unexpected(storeError(done.error()));
}

// Binds `parameters` to 1, 2, ... after resetting the statement.
SQLiteResult<void> bind(platform::SqliteStatement& statement, const SQLiteConnection::Parameters& parameters) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so a batch
    // depends on this from its second row on.
    statement.reset();
    // SQLite numbers parameters from 1, while result columns count from 0.
    int index = 1;
    for (const SQLValue& value : parameters) {
        const auto bound = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The type is chosen at compile time, and each branch has to return the same
                // result type for std::visit. SQLNull is the alternative left for the last branch.
                if constexpr (std::is_same_v<V, std::int64_t>) return statement.bindInteger(index, v);
                else if constexpr (std::is_same_v<V, double>) return statement.bindReal(index, v);
                else if constexpr (std::is_same_v<V, std::string>) return statement.bindText(index, v);
                else if constexpr (std::is_same_v<V, Bytes>) return statement.bindBlob(index, v);
                else return statement.bindNull(index);
            },
            value);
        if (!bound) return std::unexpected(storeError(bound.error()));
        ++index;
    }
    return {};
}

}  // namespace

std::optional<std::string> SQLiteConnection::Row::text(int column) const { return statement_.optionalText(column); }

std::int64_t SQLiteConnection::Row::int64(int column) const { return statement_.integer(column); }

double SQLiteConnection::Row::real(int column) const { return statement_.real(column); }

Bytes SQLiteConnection::Row::bytes(int column) const { return statement_.blob(column); }

std::span<const std::uint8_t> SQLiteConnection::Row::blob(int column) const { return statement_.blobView(column); }

bool SQLiteConnection::Row::isNull(int column) const { return statement_.isNull(column); }

SQLiteResult<std::unique_ptr<SQLiteConnection>> SQLiteConnection::open(const std::string& path) {
    // The store's file has always been opened through a link at its path.
    auto db = platform::SqliteDatabase::open(path, platform::SqliteLinks::follow);
    if (!db) return std::unexpected(storeError(db.error()));
    std::unique_ptr<SQLiteConnection> connection(new SQLiteConnection(std::move(*db)));
    // SQLite keeps this setting per connection and not in the file, so it is made at each open. If
    // it fails, the connection is closed again and the error returned.
    if (auto done = connection->execute("PRAGMA foreign_keys = ON"); !done) return std::unexpected(done.error());
    return connection;
}

SQLiteResult<void> SQLiteConnection::execute(const std::string& sql) { return asStoreResult(db_.execute(sql)); }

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

// The statement comes back bound but not yet stepped. When binding fails it is dropped here and
// the caller sees only the error.
SQLiteResult<platform::SqliteStatement> SQLiteConnection::prepare(const std::string& sql,
                                                                  const Parameters& parameters) {
    auto statement = db_.prepare(sql);
    if (!statement) return std::unexpected(storeError(statement.error()));
    if (auto bound = bind(*statement, parameters); !bound) return std::unexpected(bound.error());
    return std::move(*statement);
}

SQLiteResult<void> SQLiteConnection::run(const std::string& sql, const Parameters& parameters) {
    auto statement = prepare(sql, parameters);
    if (!statement) return std::unexpected(statement.error());
    // One step is enough to carry out a statement that returns no rows.
    return asStoreResult(statement->step());
}

SQLiteResult<void> SQLiteConnection::query(const std::string& sql, const Parameters& parameters,
                                           const RowReader& reader) {
    auto statement = prepare(sql, parameters);
    if (!statement) return std::unexpected(statement.error());
    // Row only refers to the statement, so this one object shows each new row after a step. A
    // reader must not keep it, or a blob view taken from it, beyond its call.
    const Row row(*statement);
    for (;;) {
        const auto stepped = statement->step();
        if (!stepped) return std::unexpected(storeError(stepped.error()));
        // False means that no row is left, which also covers a query with no results: the reader
        // is then never called.
        if (!*stepped) return {};
        if (auto read = reader(row); !read) return read;
    }
}

SQLiteResult<void> SQLiteConnection::runBatch(const std::string& sql, const std::vector<Parameters>& rows) {
    // The rows already exist, so each is handed over by reference and the scratch list goes
    // unused.
    return runBatch(sql, rows.size(), [&](std::size_t i, Parameters&) -> const Parameters& { return rows[i]; });
}

SQLiteResult<void> SQLiteConnection::runBatch(const std::string& sql, std::size_t rowCount, const RowFiller& rowAt) {
    // Returns before the transaction begins, so an empty batch does not take the write lock.
    if (rowCount == 0) return {};
    // Rolled back when it goes uncommitted: a failed row undoes the batch.
    auto transaction = platform::SqliteTransaction::begin(db_);
    if (!transaction) return std::unexpected(storeError(transaction.error()));
    // Declared after the transaction, so on an early return the statement is destroyed first and
    // is no longer open when the rollback comes.
    auto statement = db_.prepare(sql);
    if (!statement) return std::unexpected(storeError(statement.error()));
    Parameters scratch;
    for (std::size_t i = 0; i < rowCount; ++i) {
        // The list is read in full before the next call to rowAt, which is why one scratch list
        // can serve all rows. A filler has to replace what the previous row left in it.
        if (auto bound = bind(*statement, rowAt(i, scratch)); !bound) return bound;
        const auto stepped = statement->step();
        if (!stepped) return std::unexpected(storeError(stepped.error()));
        // A batch has nowhere to deliver rows, so a SELECT that finds something fails here, before
        // the commit, and earlier rows are undone too.
        if (*stepped) return std::unexpected(SQLiteError{SQLITE_ROW, "a batch statement returned a row"});
    }
    // The commit can fail as well, and its error is then the result of the batch.
    return asStoreResult(transaction->commit());
}

}  // namespace kelvo::kit
