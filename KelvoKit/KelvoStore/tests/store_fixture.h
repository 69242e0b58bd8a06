#pragma once
// Helpers for the store's tests: a store on a fresh file, a second plain
// SQLite connection to the same file to look at or shape its rows, and
// records to store.

#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "KelvoKit/KelvoStore/library_store.h"
#include "platform/sqlite/sqlite_database.h"
#include "test-support/scratch_dir.h"

namespace kelvo::kit::testing {

// New York, pinned so that day keys do not follow the machine.
Calendar newYorkCalendar();

// Waits for a store call and fails the test on its error.
template <class T>
T await(StoreFuture<T> future) {
    StoreResult<T> result = future.get();
    if (!result) throw std::runtime_error(result.error().description());
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// A plain connection to a database file, for raw SQL from the test side.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path);

    // Runs `sql`; fails the test on an error.
    void exec(const std::string& sql);
    // The first column of every row, as text ("NULL" for NULL).
    std::vector<std::string> column(const std::string& sql);

private:
    std::optional<platform::SqliteDatabase> db_;  // none when it could not be opened
};

// A store on a file of its own in a scratch folder.
struct FileStore {
    kelvo::testing::ScratchDir dir;
    std::string path = (dir / "photos.sqlite").string();
    std::shared_ptr<LibraryStore> store = LibraryStore::open(path, newYorkCalendar()).value();
};

AssetRecord photo(std::string id, std::optional<Date> created = std::nullopt);
ImageSignals signalsFor(std::string id, std::vector<float> print = {0.25f, -1.5f}, std::int64_t version = 2);

}  // namespace kelvo::kit::testing
