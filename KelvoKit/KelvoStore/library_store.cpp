/*
 * Gives callers an asynchronous front to a StoreDatabase. Each operation packs its arguments into
 * a job, enqueue() hands the job to a serial queue, and the caller gets a future while the job
 * runs later against the one open database. Because the queue alone touches the database after
 * opening, the operations need no lock here. Opening and working out paths happen directly on the
 * calling thread.
 */
#include "KelvoKit/KelvoStore/library_store.h"

#include <sqlite3.h>

#include "KelvoKit/KelvoStore/store_database.h"
#include "engine/base/work_queue.h"
#include "platform/app_support.h"

namespace kelvo::kit {

// Runs before any queue exists, so a failure to open comes back at once and no store is made.
StoreResult<std::shared_ptr<LibraryStore>> LibraryStore::open(std::optional<std::string> path, Calendar calendar) {
    auto database = StoreDatabase::open(path.value_or(":memory:"), std::move(calendar));
    if (!database) return std::unexpected(database.error());
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<LibraryStore>(new LibraryStore(std::move(*database)));
}

std::expected<std::filesystem::path, std::error_code> LibraryStore::defaultURL() {
    const std::optional<std::string> support = platform::application_support_dir();
    if (!support) return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    std::error_code error;
    // A folder that already exists is not an error here; only a real failure to create it is
    // returned.
    std::filesystem::create_directories(*support, error);
    if (error) return std::unexpected(error);
    return std::filesystem::path(*support) / "library.sqlite";
}

// Only builds the path: unlike defaultURL(), it creates no folder.
std::optional<std::filesystem::path> LibraryStore::kelvoStorePath() {
    const std::optional<std::string> data = platform::kelvo_data_dir();
    if (!data) return std::nullopt;
    return std::filesystem::path(*data) / "photos.sqlite";
}

// Takes a database that is already open, so the first job can use it without a check.
LibraryStore::LibraryStore(std::unique_ptr<StoreDatabase> database)
    : database_(std::move(database)), executor_(std::make_unique<pool::WorkQueue>(pool::WorkQueue::kSerial)) {}

// The executor goes first: it runs what is queued against the open database.
LibraryStore::~LibraryStore() { executor_.reset(); }

// Nothing crosses back to the caller as an exception: a failure outside
// SQLite (memory running out) comes back as an error value like the others.
template <class Job>
auto LibraryStore::enqueue(Job job) {
    // The job holds a plain pointer to the database. It stays good because the destructor ends the
    // queue while database_ is still alive. The lambda is mutable so that a job may change what it
    // captured.
    return executor_->submit([database = database_.get(), job = std::move(job)]() mutable {
        try {
            return job(*database);
        } catch (const std::exception& e) {
            // Both returns must have the same type for the lambda's type to be deduced, so the
            // error is converted to the job's own result type. The decltype only names that type
            // and does not run the job again.
            return decltype(job(*database))(std::unexpected(SQLiteError{SQLITE_ERROR, e.what()}));
        }
    });
}

// Arguments are taken by value and moved into the job, here and in the calls below: the job may
// run after the caller's own variables are gone, so it must own its data.
StoreFuture<void> LibraryStore::replaceAllAssets(std::vector<AssetRecord> records) {
    return enqueue([records = std::move(records)](StoreDatabase& db) { return db.replaceAllAssets(records); });
}

StoreFuture<void> LibraryStore::upsertAssets(std::vector<AssetRecord> records) {
    return enqueue([records = std::move(records)](StoreDatabase& db) { return db.upsertAssets(records); });
}

StoreFuture<void> LibraryStore::removeAssets(std::vector<std::string> ids) {
    return enqueue([ids = std::move(ids)](StoreDatabase& db) { return db.removeAssets(ids); });
}

// Reads go through the same queue as writes, so a read sees every write called before it without
// waiting on that write's future.
StoreFuture<std::vector<AssetRecord>> LibraryStore::allAssets() {
    return enqueue([](StoreDatabase& db) { return db.allAssets(); });
}

StoreFuture<std::int64_t> LibraryStore::assetCount() {
    return enqueue([](StoreDatabase& db) { return db.assetCount(); });
}

StoreFuture<void> LibraryStore::setDecision(DecisionRecord record) {
    return enqueue([record = std::move(record)](StoreDatabase& db) { return db.setDecision(record); });
}

StoreFuture<void> LibraryStore::clearDecision(std::string id) {
    return enqueue([id = std::move(id)](StoreDatabase& db) { return db.clearDecision(id); });
}

StoreFuture<void> LibraryStore::clearDecisions(std::vector<std::string> ids) {
    return enqueue([ids = std::move(ids)](StoreDatabase& db) { return db.clearDecisions(ids); });
}

StoreFuture<std::unordered_map<std::string, DecisionRecord>> LibraryStore::decisions() {
    return enqueue([](StoreDatabase& db) { return db.decisions(); });
}

StoreFuture<void> LibraryStore::saveSignals(std::vector<ImageSignals> signals) {
    return enqueue([signals = std::move(signals)](StoreDatabase& db) { return db.saveSignals(signals); });
}

StoreFuture<std::unordered_map<std::string, ImageSignals>> LibraryStore::allSignals() {
    return enqueue([](StoreDatabase& db) { return db.allSignals(); });
}

StoreFuture<void> LibraryStore::addReceipt(DeletionReceipt receipt) {
    // The job keeps its own copy of the receipt.
    return enqueue([receipt](StoreDatabase& db) { return db.addReceipt(receipt); });
}

StoreFuture<std::vector<DeletionReceipt>> LibraryStore::receipts() {
    return enqueue([](StoreDatabase& db) { return db.receipts(); });
}

StoreFuture<std::int64_t> LibraryStore::totalFreedBytes() {
    return enqueue([](StoreDatabase& db) { return db.totalFreedBytes(); });
}

StoreFuture<void> LibraryStore::markActive(Date on) {
    return enqueue([on](StoreDatabase& db) { return db.markActive(on); });
}

StoreFuture<std::unordered_set<DateComponents>> LibraryStore::activityDays() {
    return enqueue([](StoreDatabase& db) { return db.activityDays(); });
}

StoreFuture<void> LibraryStore::setMeta(std::string key, std::optional<Bytes> value) {
    // An empty optional travels through unchanged, so the removal of a key keeps its place in the
    // order like any other write.
    return enqueue([key = std::move(key), value = std::move(value)](StoreDatabase& db) {
        return db.setMeta(key, value);
    });
}

StoreFuture<std::optional<Bytes>> LibraryStore::meta(std::string key) {
    return enqueue([key = std::move(key)](StoreDatabase& db) { return db.meta(key); });
}

}  // namespace kelvo::kit
