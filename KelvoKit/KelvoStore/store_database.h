#pragma once
// The store's state and its operations, run synchronously: LibraryStore hands
// each call to its worker thread, which runs it here. Internal to KelvoStore.

#include <memory>

#include "KelvoKit/KelvoStore/library_store.h"
#include "KelvoKit/KelvoStore/sqlite_connection.h"

namespace kelvo::kit {

class StoreDatabase {
public:
    // Opens the connection and creates the schema when the version is 0 or less.
    static SQLiteResult<std::unique_ptr<StoreDatabase>> open(const std::string& path, Calendar calendar);

    SQLiteResult<void> replaceAllAssets(const std::vector<AssetRecord>& records);
    SQLiteResult<void> upsertAssets(const std::vector<AssetRecord>& records);
    SQLiteResult<void> removeAssets(const std::vector<std::string>& ids);
    SQLiteResult<std::vector<AssetRecord>> allAssets();
    SQLiteResult<std::int64_t> assetCount();
    SQLiteResult<void> setDecision(const DecisionRecord& record);
    SQLiteResult<void> clearDecision(const std::string& id);
    SQLiteResult<void> clearDecisions(const std::vector<std::string>& ids);
    SQLiteResult<std::unordered_map<std::string, DecisionRecord>> decisions();
    SQLiteResult<void> saveSignals(const std::vector<ImageSignals>& signals);
    SQLiteResult<std::unordered_map<std::string, ImageSignals>> allSignals();
    SQLiteResult<void> addReceipt(const DeletionReceipt& receipt);
    SQLiteResult<std::vector<DeletionReceipt>> receipts();
    SQLiteResult<std::int64_t> totalFreedBytes();
    SQLiteResult<void> markActive(Date on);
    SQLiteResult<std::unordered_set<DateComponents>> activityDays();
    SQLiteResult<void> setMeta(const std::string& key, const std::optional<Bytes>& value);
    SQLiteResult<std::optional<Bytes>> meta(const std::string& key);

private:
    StoreDatabase(std::unique_ptr<SQLiteConnection> db, Calendar calendar)
        : db_(std::move(db)), calendar_(std::move(calendar)) {}

    // "%04d-%02d-%02d" of the date's year, month and day here; 0 for a
    // component the calendar does not give.
    std::string dayKey(Date date) const;
    SQLiteResult<std::int64_t> singleInteger(const char* sql);

    std::unique_ptr<SQLiteConnection> db_;
    Calendar calendar_;
};

}  // namespace kelvo::kit
