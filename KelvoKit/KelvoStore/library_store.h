#pragma once
// The photo store: one SQLite database (schema version 1) holding indexed
// assets, analysis signals, decisions, deletion receipts, active days and
// key-value entries. Its operations run one at a time on the store's own
// worker thread, each to its end, in the order they were called; every call
// returns at once with a future of its result. Every write is committed
// before its future is ready; nothing is cached.
//
// Errors are values: each result is a SQLiteError or the operation's value.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KelvoKit/KelvoCore/asset_record.h"
#include "KelvoKit/KelvoCore/calendar.h"
#include "KelvoKit/KelvoCore/date.h"
#include "KelvoKit/KelvoCore/date_components.h"
#include "KelvoKit/KelvoCore/decision_record.h"
#include "KelvoKit/KelvoCore/deletion_receipt.h"
#include "KelvoKit/KelvoCore/export.h"
#include "KelvoKit/KelvoCore/image_signals.h"
#include "KelvoKit/KelvoStore/sql_value.h"
#include "KelvoKit/KelvoStore/sqlite_error.h"

namespace kelvo::pool {
class WorkQueue;
}

namespace kelvo::kit {

template <class T>
using StoreResult = std::expected<T, SQLiteError>;
template <class T>
using StoreFuture = std::future<StoreResult<T>>;

class StoreDatabase;

class KELVOKIT_API LibraryStore {
public:
    // Opens (creating when missing) the database at `path`, or a private
    // in-memory one for none, with day keys reckoned in `calendar`. Creates
    // the schema when the file's version is 0; a file of version 1 is taken
    // as it is.
    static StoreResult<std::shared_ptr<LibraryStore>> open(std::optional<std::string> path, Calendar calendar);

    // "library.sqlite" in the Application Support folder ($XDG_DATA_HOME),
    // which is created when missing. Only names the file.
    static std::expected<std::filesystem::path, std::error_code> defaultURL();

    // Kelvo's own store: "photos.sqlite" in the data folder, shared by the
    // app and its tools; none when there is no home folder.
    static std::optional<std::filesystem::path> kelvoStorePath();

    // Runs every call still queued, then closes the database.
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Empties `assets` on its own, then upserts `records` in one batch. When
    // the batch fails the table stays empty; decisions and signals stay.
    StoreFuture<void> replaceAllAssets(std::vector<AssetRecord> records);
    // One batch; a later record with the same id wins.
    StoreFuture<void> upsertAssets(std::vector<AssetRecord> records);
    // Three batches: the asset rows, their decisions, their signals. A failed
    // batch leaves the earlier ones done.
    StoreFuture<void> removeAssets(std::vector<std::string> ids);
    // Ordered by creation date; assets without one come first.
    StoreFuture<std::vector<AssetRecord>> allAssets();
    StoreFuture<std::int64_t> assetCount();

    // Stores the decision, then marks its day active (two commits).
    StoreFuture<void> setDecision(DecisionRecord record);
    StoreFuture<void> clearDecision(std::string id);
    StoreFuture<void> clearDecisions(std::vector<std::string> ids);
    // Rows without an id or with an unknown decision text are skipped.
    StoreFuture<std::unordered_map<std::string, DecisionRecord>> decisions();

    // One batch; each element keeps its own version.
    StoreFuture<void> saveSignals(std::vector<ImageSignals> signals);
    // Only signals of ImageSignals::currentVersion.
    StoreFuture<std::unordered_map<std::string, ImageSignals>> allSignals();

    // A plain insert: a stored id fails with SQLite's constraint error (19).
    StoreFuture<void> addReceipt(DeletionReceipt receipt);
    // Newest first; an unreadable id reads as a fresh random UUID.
    StoreFuture<std::vector<DeletionReceipt>> receipts();
    StoreFuture<std::int64_t> totalFreedBytes();

    StoreFuture<void> markActive(Date on);
    // Year, month and day of each active day; malformed day texts are skipped.
    StoreFuture<std::unordered_set<DateComponents>> activityDays();

    // With no value the key is removed.
    StoreFuture<void> setMeta(std::string key, std::optional<Bytes> value);
    // None for a missing key and for a NULL or empty value.
    StoreFuture<std::optional<Bytes>> meta(std::string key);

private:
    explicit LibraryStore(std::unique_ptr<StoreDatabase> database);

    template <class Job>
    auto enqueue(Job job);

    std::unique_ptr<StoreDatabase> database_;
    std::unique_ptr<pool::WorkQueue> executor_;  // serial: one operation at a time, in order
};

}  // namespace kelvo::kit
