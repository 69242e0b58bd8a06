/*
 * Writes and reads asset and signal rows through plain sqlite3 calls, using the SQL texts of
 * store_sql.h. The constructor opens one connection and creates the schema on it, and the other
 * methods share that connection. Writes reset, bind and step a prepared statement once per row
 * inside a transaction; reads step a query and copy its columns into plain structs that are freed
 * on return, so a caller's timing includes that release. Parameters count from 1 and columns from
 * 0: an asset's burst is bound as 12 and read as 11.
 */
#include "bench/kelvokit/store_floor.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "KelvoKit/KelvoStore/store_sql.h"

namespace kelvo::bench {

namespace {

// readAssets fills this by position, so the fields must keep the order of the query's columns. Two
// swapped flags would still compile.
struct PlainAsset {
    std::string id;
    std::string kind;
    std::optional<double> created;
    std::int64_t width, height;
    double duration;
    std::int64_t size;
    bool exact, favorite, screenshot, live;
    std::optional<std::string> burst;
};

// Also filled by position, in readSignals. The two optional scores are doubles because they are
// bound and read as SQLite reals.
struct PlainSignals {
    std::string id;
    std::vector<float> print;
    std::optional<double> aesthetics;
    bool utility;
    std::optional<double> face;
    double sharpness;
    std::int64_t version;
};

std::string text(sqlite3_stmt* s, int column) {
    // The text is fetched before its length, since the fetch may convert the value and change its
    // byte count. NULL becomes an empty string here, so a caller that must tell the two apart
    // checks the column type first, as readAssets does for the burst.
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return value ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::optional<double> optionalReal(sqlite3_stmt* s, int column) {
    // sqlite3_column_double gives 0.0 for NULL, which would turn a missing date into the start of
    // 1970.
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(s, column);
}

}  // namespace

StoreFloor::StoreFloor(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + path);
    }
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("PRAGMA foreign_keys = ON");
    exec(kit::store_sql::kSchema);
    exec("PRAGMA user_version = 1");
}

// Closing the last connection to a WAL database also checkpoints it. In measureRound this happens
// after the timed steps.
StoreFloor::~StoreFloor() { sqlite3_close(db_); }

void StoreFloor::exec(const char* sql) {
    // sqlite3_exec runs all the statements in the text, where a single prepare would compile just
    // the first.
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
    }
}

void StoreFloor::writeAssets(const std::vector<kit::AssetRecord>& records) {
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, kit::store_sql::kUpsertAsset, -1, &s, nullptr);
    for (const kit::AssetRecord& r : records) {
        // A statement that has been stepped refuses new bindings until it is reset. On the first
        // row this changes nothing.
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, r.id.c_str(), static_cast<int>(r.id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, r.kind == kit::MediaKind::video ? "video" : "photo", -1, SQLITE_TRANSIENT);
        if (r.creationDate) {
            sqlite3_bind_double(s, 3, r.creationDate->timeIntervalSince1970);
        } else {
            // Bindings survive a reset, so without this an undated record would take the date of
            // the row before it.
            sqlite3_bind_null(s, 3);
        }
        sqlite3_bind_int64(s, 4, r.pixelWidth);
        sqlite3_bind_int64(s, 5, r.pixelHeight);
        sqlite3_bind_double(s, 6, r.duration);
        sqlite3_bind_int64(s, 7, r.fileSize);
        sqlite3_bind_int64(s, 8, r.fileSizeIsExact);
        sqlite3_bind_int64(s, 9, r.isFavorite);
        sqlite3_bind_int64(s, 10, r.isScreenshot);
        sqlite3_bind_int64(s, 11, r.isLivePhoto);
        if (r.burstIdentifier) {
            sqlite3_bind_text(s, 12, r.burstIdentifier->c_str(), static_cast<int>(r.burstIdentifier->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(s, 12);
        }
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_finalize(s);
    exec("COMMIT");
}

void StoreFloor::writeSignals(const std::vector<kit::ImageSignals>& signals, std::size_t batch) {
    // With 450 signals and a batch of 200 the transactions cover rows 0 to 199, 200 to 399 and 400
    // to 449. The batch must be at least 1, or start would not advance.
    for (std::size_t start = 0; start < signals.size(); start += batch) {
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, kit::store_sql::kUpsertSignals, -1, &s, nullptr);
        for (std::size_t i = start; i < std::min(start + batch, signals.size()); ++i) {
            const kit::ImageSignals& g = signals[i];
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, g.assetID.c_str(), static_cast<int>(g.assetID.size()), SQLITE_TRANSIENT);
            // Little-endian floats are the print blob as they lie in memory here.
            sqlite3_bind_blob(s, 2, g.featurePrint.data(), static_cast<int>(g.featurePrint.size() * 4),
                              SQLITE_TRANSIENT);
            if (g.aesthetics) {
                sqlite3_bind_double(s, 3, *g.aesthetics);
            } else {
                sqlite3_bind_null(s, 3);
            }
            sqlite3_bind_int64(s, 4, g.isUtility);
            if (g.faceQuality) {
                sqlite3_bind_double(s, 5, *g.faceQuality);
            } else {
                sqlite3_bind_null(s, 5);
            }
            sqlite3_bind_double(s, 6, g.sharpness);
            sqlite3_bind_int64(s, 7, g.version);
            if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        }
        sqlite3_finalize(s);
        exec("COMMIT");
    }
}

std::size_t StoreFloor::readAssets() {
    std::vector<PlainAsset> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, kit::store_sql::kAllAssets, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::optional<std::string> burst;
        if (sqlite3_column_type(s, 11) != SQLITE_NULL) burst = text(s, 11);
        rows.push_back(PlainAsset{text(s, 0), text(s, 1), optionalReal(s, 2), sqlite3_column_int64(s, 3),
                                  sqlite3_column_int64(s, 4), sqlite3_column_double(s, 5), sqlite3_column_int64(s, 6),
                                  sqlite3_column_int64(s, 7) != 0, sqlite3_column_int64(s, 8) != 0,
                                  sqlite3_column_int64(s, 9) != 0, sqlite3_column_int64(s, 10) != 0, std::move(burst)});
    }
    sqlite3_finalize(s);
    return rows.size();
}

std::size_t StoreFloor::readSignals() {
    std::vector<PlainSignals> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_, kit::store_sql::kCurrentSignals, -1, &s, nullptr);
    // The query takes the wanted version as its parameter; generateLibrary stamps its signals with
    // this same one.
    sqlite3_bind_int64(s, 1, kit::ImageSignals::currentVersion);
    while (sqlite3_step(s) == SQLITE_ROW) {
        // The pointer belongs to SQLite and holds only until the next step, so the floats are
        // copied out before the loop goes on. A print of 300 floats comes back as 1200 bytes.
        const auto* blob = static_cast<const float*>(sqlite3_column_blob(s, 1));
        const int bytes = sqlite3_column_bytes(s, 1);
        std::vector<float> print(static_cast<std::size_t>(bytes) / 4);
        // An empty blob is returned as a null pointer, which must not be passed to memcpy even for
        // zero bytes.
        if (!print.empty()) std::memcpy(print.data(), blob, print.size() * 4);
        rows.push_back(PlainSignals{text(s, 0), std::move(print), optionalReal(s, 2), sqlite3_column_int64(s, 3) != 0,
                                    optionalReal(s, 4), sqlite3_column_double(s, 5), sqlite3_column_int64(s, 6)});
    }
    sqlite3_finalize(s);
    return rows.size();
}

}  // namespace kelvo::bench
